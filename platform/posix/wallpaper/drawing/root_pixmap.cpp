/*
 * Builds a picture of the whole screen in a pixmap on the X server and makes it the root window's
 * background. The constructor settles the pixel format and creates the pixmap, filled with black;
 * Draw and Tile then put pictures on it, packing rows into the server's format and sending them in
 * strips. Publish comes last, as it frees the graphics context that drawing needs. Creating a
 * pixmap is checked at once, while errors of the drawing requests wait in the connection until
 * Sync collects them and throws.
 */
#include "posix/wallpaper/drawing/root_pixmap.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::posix {

namespace {

// Pictures go to the server in requests of about this size.
constexpr std::size_t kStripBytes = 1024 * 1024;
// The part of a put_image request that precedes the pixels; it counts towards the server's request
// limit.
constexpr std::size_t kPutImageHeaderBytes = 24;

std::string Size(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string ErrorName(std::uint8_t code)
{
    switch (code) {
    case XCB_ALLOC:
        return "out of memory";
    case XCB_VALUE:
        return "a value out of range";
    case XCB_LENGTH:
        return "a request too long";
    default:
        return "X error " + std::to_string(code);
    }
}

} // namespace

// The row's bits are rounded up to a whole number of pads. 101 pixels of 24 bits are 2424 bits,
// which a pad of 32 makes 2432, or 304 bytes.
std::size_t RootPixmap::PixelFormat::RowBytes(int width) const
{
    const auto pad = static_cast<std::size_t>(scanlinePad);
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + pad - 1) / pad * pad / 8;
}

// Writes `width` pixels and leaves any padding after them as it was. The parameter hides the
// member of the same name, hence `this->bgrx` for the flag that rows can be copied unchanged.
void RootPixmap::PixelFormat::Pack(const std::uint8_t* bgrx, int width, std::uint8_t* out) const
{
    if (this->bgrx) {
        std::memcpy(out, bgrx, static_cast<std::size_t>(width) * kBgrxBytes);
        return;
    }
    const int bytes = bitsPerPixel / 8;
    for (int x = 0; x < width; ++x, bgrx += kBgrxBytes, out += bytes) {
        std::uint32_t pixel = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            const std::uint32_t mask = masks[i];
            if (mask == 0)
                continue;
            // The widening below repeats an 8-bit value once, which fills 16 bits at most. For 10
            // bits, 0xFF becomes 0xFF << 2 | 0xFF >> 6 = 1023; for 5 bits it becomes 0xFF >> 3 =
            // 31.
            const int bits = std::min(std::popcount(mask), 16);
            const std::uint32_t value = bgrx[i];
            // Fewer bits keep the highest; more repeat them, as 0xFF must
            // stay the brightest.
            const std::uint32_t scaled = bits <= 8 ? value >> (8 - bits) : value << (bits - 8) | value >> (16 - bits);
            pixel |= (scaled << std::countr_zero(mask)) & mask;
        }
        // The bytes are placed one by one in the server's order, which need not be that of the
        // machine running this code.
        for (int i = 0; i < bytes; ++i)
            out[leastSignificantFirst ? i : bytes - 1 - i] = static_cast<std::uint8_t>(pixel >> (8 * i));
    }
}

RootPixmap::RootPixmap(const X11Display& display)
    : display_(display), xcb_(&display.xcb()), c_(display.connection()), screen_(&display.screen())
{
    // This comes first so that a screen with unsuitable colours is refused before anything is
    // created on the server.
    FindPixelFormat();
    // The server's limit is given in units of four bytes.
    mostRequestBytes_ = std::size_t{xcb_->get_maximum_request_length(c_)} * 4;

    pixmap_ = MakePixmap(screen_->width_in_pixels, screen_->height_in_pixels);
    gc_ = xcb_->generate_id(c_);
    // A new pixmap's contents are undefined, so it is filled; whatever the pictures leave
    // uncovered stays black.
    const std::uint32_t black = screen_->black_pixel;
    xcb_->create_gc(c_, gc_, pixmap_, XCB_GC_FOREGROUND, &black);
    const xcb_rectangle_t everything{0, 0, screen_->width_in_pixels, screen_->height_in_pixels};
    xcb_->poly_fill_rectangle(c_, pixmap_, gc_, 1, &everything);
}

// Waits for the server's answer, so that a lack of memory is reported here with the size asked
// for. The depth is the root window's, which a background pixmap for that window must share.
xcb_pixmap_t RootPixmap::MakePixmap(int width, int height)
{
    const xcb_pixmap_t pixmap = xcb_->generate_id(c_);
    const auto made = xcb_->create_pixmap_checked(c_, screen_->root_depth, pixmap, screen_->root,
                                                  static_cast<std::uint16_t>(width),
                                                  static_cast<std::uint16_t>(height));
    if (const ReplyPtr<xcb_generic_error_t> error{xcb_->request_check(c_, made)})
        throw ScreenPictureError("the X server cannot hold a picture of " + Size(width, height)
                                 + " pixels: " + ErrorName(error->error_code));
    return pixmap;
}

void RootPixmap::FindPixelFormat()
{
    const xcb_setup_t* setup = xcb_->get_setup(c_);
    format_.depth = screen_->root_depth;
    format_.leastSignificantFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    const xcb_format_t* formats = xcb_->setup_pixmap_formats(setup);
    for (int i = 0; i < xcb_->setup_pixmap_formats_length(setup); ++i) {
        // Bits per pixel can exceed the depth: a depth of 24 is often stored in 32 bits.
        if (formats[i].depth == format_.depth) {
            format_.bitsPerPixel = formats[i].bits_per_pixel;
            format_.scanlinePad = formats[i].scanline_pad;
        }
    }
    // The visual found points into the connection's own setup data, so it is not freed here.
    const xcb_visualtype_t* visual = nullptr;
    for (auto depths = xcb_->screen_allowed_depths_iterator(screen_); depths.rem && !visual;
         xcb_->depth_next(&depths)) {
        const xcb_visualtype_t* visuals = xcb_->depth_visuals(depths.data);
        for (int i = 0; i < xcb_->depth_visuals_length(depths.data); ++i) {
            if (visuals[i].visual_id == screen_->root_visual)
                visual = &visuals[i];
        }
    }
    // Only these two classes describe a pixel by colour masks, which Pack relies on.
    const bool trueColour = visual
                            && (visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR
                                || visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR);
    const int bits = format_.bitsPerPixel;
    // A pad of at least 8 also keeps RowBytes from dividing by zero.
    if (!trueColour || (bits != 16 && bits != 24 && bits != 32) || format_.scanlinePad < 8)
        throw ScreenPictureError("the X screen's colours are not true colours of 16 bits or more");
    // The same blue, green, red order as the bytes of a BGRX pixel, so Pack can use one index for
    // both.
    format_.masks = {visual->blue_mask, visual->green_mask, visual->red_mask};
    format_.bgrx = bits == 32 && format_.leastSignificantFirst
                   && format_.masks == std::array<std::uint32_t, 3>{0xFFu, 0xFF00u, 0xFF0000u};
}

// `part` is measured in the picture, `x` and `y` on the pixmap; nothing is scaled here.
void RootPixmap::Draw(PictureRows& picture, const ScreenArea& part, int x, int y)
{
    Upload(pixmap_, picture, part, x, y);
}

void RootPixmap::Upload(xcb_drawable_t drawable, PictureRows& picture, const ScreenArea& part, int x, int y)
{
    const std::size_t rowBytes = format_.RowBytes(part.width);
    // Rows of 7680 bytes (1920 pixels of 32 bits) give strips of 136 rows by size alone, but 34
    // when the server takes requests of up to 262140 bytes. The clamp needs a part at least one
    // row high.
    const std::size_t mostRows = (mostRequestBytes_ - kPutImageHeaderBytes) / rowBytes;
    const auto stripRows = static_cast<int>(
        std::clamp<std::size_t>(std::min(kStripBytes / rowBytes, mostRows), 1, static_cast<std::size_t>(part.height)));
    std::vector<std::uint8_t> strip(rowBytes * static_cast<std::size_t>(stripRows));
    for (int top = 0; top < part.height; top += stripRows) {
        const int rows = std::min(stripRows, part.height - top);
        for (int i = 0; i < rows; ++i) {
            // Each row is packed before the next is asked for, because the pointer is valid only
            // until the next call.
            const std::uint8_t* row = picture.Row(part.y + top + i);
            format_.Pack(row + static_cast<std::size_t>(part.x) * kBgrxBytes, part.width,
                         strip.data() + static_cast<std::size_t>(i) * rowBytes);
        }
        // The strip can be filled again afterwards, as xcb has copied or sent its bytes by the
        // time the call returns. The context gc_ also suits the tile, which has the same depth and
        // root.
        xcb_->put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc_, static_cast<std::uint16_t>(part.width),
                        static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y + top), 0, static_cast<std::uint8_t>(format_.depth),
                        static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(rows)), strip.data());
    }
}

void RootPixmap::Tile(PictureRows& picture, const std::vector<ScreenArea>& areas)
{
    // One tile serves every area: the picture, cut to the largest of them.
    int width = 0;
    // `areas` must not be empty, or the tile would have no size. With a picture of 2000 x 500 and
    // areas of 1920 x 1080 and 2560 x 1440, the tile is 2000 x 500. Along each side it is either
    // the full picture or at least as long as every area, so cutting it does not change what is
    // seen.
    int height = 0;
    for (const ScreenArea& area : areas) {
        width = std::max(width, std::min(area.width, picture.width()));
        height = std::max(height, std::min(area.height, picture.height()));
    }
    const xcb_pixmap_t tile = MakePixmap(width, height);
    Upload(tile, picture, {0, 0, width, height}, 0, 0);

    const xcb_gcontext_t tiler = xcb_->generate_id(c_);
    const std::uint32_t tiling[]{XCB_FILL_STYLE_TILED, tile};
    xcb_->create_gc(c_, tiler, pixmap_, XCB_GC_FILL_STYLE | XCB_GC_TILE, tiling);
    for (const ScreenArea& area : areas) {
        // The origin moves to each area's corner, so the pattern starts afresh on every monitor
        // instead of running on across the screen.
        const std::uint32_t origin[]{static_cast<std::uint32_t>(area.x), static_cast<std::uint32_t>(area.y)};
        xcb_->change_gc(c_, tiler, XCB_GC_TILE_STIPPLE_ORIGIN_X | XCB_GC_TILE_STIPPLE_ORIGIN_Y, origin);
        const xcb_rectangle_t rectangle{static_cast<std::int16_t>(area.x), static_cast<std::int16_t>(area.y),
                                        static_cast<std::uint16_t>(area.width),
                                        static_cast<std::uint16_t>(area.height)};
        xcb_->poly_fill_rectangle(c_, pixmap_, tiler, 1, &rectangle);
    }
    // The server handles requests in order, so the fills are done before the tile goes.
    xcb_->free_gc(c_, tiler);
    xcb_->free_pixmap(c_, tile);
}

void RootPixmap::Sync(std::uint8_t ignored)
{
    // The reply itself is of no interest. Once it arrives, the server has handled every earlier
    // request, and their errors are waiting in the queue.
    std::free(xcb_->get_input_focus_reply(c_, xcb_->get_input_focus(c_), nullptr));
    if (display_.Failed())
        throw ScreenPictureError("the X server closed the connection");
    std::uint8_t refused = 0;
    while (const ReplyPtr<xcb_generic_event_t> event{xcb_->poll_for_event(c_)}) {
        const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event.get());
        // A response type of 0 marks an error. The loop empties the queue but keeps only the first
        // error that does not come from the ignored request.
        if (event->response_type == 0 && error->major_code != ignored && refused == 0)
            refused = error->error_code;
    }
    if (refused != 0) {
        throw ScreenPictureError("the X server refused the picture of "
                                 + Size(screen_->width_in_pixels, screen_->height_in_pixels)
                                 + " pixels: " + ErrorName(refused));
    }
}

xcb_atom_t RootPixmap::Atom(const char* name)
{
    // The 0 asks the server to create the atom if it does not exist yet.
    const ReplyPtr<xcb_intern_atom_reply_t> reply{xcb_->intern_atom_reply(
        c_, xcb_->intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr)};
    if (!reply)
        throw ScreenPictureError("the X server closed the connection");
    return reply->atom;
}

// Asks for one 32-bit unit. A missing property, another type or a failed request gives 0, which is
// no valid pixmap.
std::uint32_t RootPixmap::RootPixmapProperty(xcb_atom_t property)
{
    const ReplyPtr<xcb_get_property_reply_t> reply{xcb_->get_property_reply(
        c_, xcb_->get_property(c_, 0, screen_->root, property, XCB_ATOM_PIXMAP, 0, 1), nullptr)};
    if (!reply || reply->type != XCB_ATOM_PIXMAP || reply->format != 32
        || xcb_->get_property_value_length(reply.get()) < 4)
        return 0;
    std::uint32_t pixmap = 0;
    std::memcpy(&pixmap, xcb_->get_property_value(reply.get()), sizeof pixmap);
    return pixmap;
}

void RootPixmap::Publish()
{
    // Resources left at the end stay in the server for good, so the context is freed. The Sync
    // after it throws on drawing errors while the old background is still untouched.
    xcb_->free_gc(c_, gc_);
    Sync();

    const xcb_atom_t rootPixmap = Atom("_XROOTPMAP_ID");
    const xcb_atom_t esetroot = Atom("ESETROOT_PMAP_ID");
    // A setter that kept its picture in the server after it ended names it in
    // both; ending that setter's resources frees it. One that differs may
    // belong to a program still running, which is left alone.
    const std::uint32_t previous = RootPixmapProperty(rootPixmap);
    // The old identifier has to be read before the properties are replaced below. Any resource of
    // a client is enough to name that client here.
    if (previous != 0 && previous == RootPixmapProperty(esetroot))
        xcb_->kill_client(c_, previous);

    for (const xcb_atom_t property : {rootPixmap, esetroot})
        xcb_->change_property(c_, XCB_PROP_MODE_REPLACE, screen_->root, property, XCB_ATOM_PIXMAP, 32, 1, &pixmap_);
    // Setting the background does not repaint the window; clearing it does, and a width and height
    // of 0 reach to its far edges.
    xcb_->change_window_attributes(c_, screen_->root, XCB_CW_BACK_PIXMAP, &pixmap_);
    xcb_->clear_area(c_, 0, screen_->root, 0, 0, 0, 0);
    // The previous setter may have gone without leaving its resources.
    Sync(XCB_KILL_CLIENT);
    // Set only after the server has accepted the new background. If an earlier step throws, the
    // usual close-down mode still applies and the server frees the pixmap with the connection.
    xcb_->set_close_down_mode(c_, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    // Waits until the server has handled the mode change, so that the connection is not closed
    // before it takes effect.
    Sync();
}

} // namespace platform::posix
