/*
 * Reads a BMP file and hands out its rows as BGRX pixels, top row first. The constructor opens the
 * file, checks its headers and size, and allocates the buffers; after that Row serves rows from a
 * block in memory and reads another block when the wanted row lies outside it. Rows in another
 * pixel format are converted as their block is read, while rows already in BGRX are handed out
 * straight from the read buffer. Refusals and read errors leave as ScreenPictureError.
 */
#include "posix/wallpaper/drawing/bmp_picture.h"

#include "platform/bmp_format.h"
#include "platform/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace platform::posix {

namespace {

// Rows are read in blocks of about this size.
constexpr std::size_t kBlockBytes = 1024 * 1024;
// Wider pictures are refused: each row is held whole, several times over.
constexpr std::int64_t kMostWidth = 1 << 20;
// The headers and the largest colour table lie within this.
constexpr std::size_t kHeadersBytes = kBmpFileHeaderSize + kBmpLargestInfoHeaderSize + 16 + 256 * kBmpColourEntrySize;

// The reason completes a sentence that starts with "the picture", so it must begin with a verb, as
// in "is not a BMP file".
[[noreturn]] void Refuse(const std::string& why)
{
    throw ScreenPictureError("the picture " + why);
}

// The error number comes in as a value, so calls made while the message is built cannot change it
// through errno.
[[noreturn]] void CannotRead(int error)
{
    Refuse("cannot be read: " + SystemErrorMessage(error));
}

std::uint32_t Field(const std::vector<std::uint8_t>& headers, BmpField field)
{
    // The buffer is shorter than the largest headers when the file is small, so each field is
    // checked against the bytes really held.
    if (field.offset + field.size > headers.size())
        Refuse("is not a complete BMP file");
    return ReadBmpField(headers, field);
}

// A channel of `bits` as 8 bits: fewer repeated down to the lowest bit, as
// Qt and ImageMagick widen them, so that the largest value stays 255; more
// cut to their highest 8.
std::uint8_t Widen(std::uint32_t value, int bits)
{
    // Ten bits of 1023 become 1023 >> 2 = 255. Five bits of 10101 become 10101000 in the first
    // round and gain 101 in the second, giving 10101101. With no bits the loop does not run and
    // the result is 0.
    if (bits >= 8)
        return static_cast<std::uint8_t>(value >> (bits - 8));
    std::uint32_t wide = 0;
    for (int filled = 0; filled < 8 && bits > 0; filled += bits)
        wide |= filled + bits <= 8 ? value << (8 - filled - bits) : value >> (filled + bits - 8);
    return static_cast<std::uint8_t>(wide);
}

// Reads exactly `size` bytes at `offset`; false at the end of the file.
bool ReadAt(int fd, std::uint8_t* data, std::size_t size, std::uint64_t offset)
{
    while (size > 0) {
        // One call may return fewer bytes than asked for, or be interrupted by a signal, so
        // reading goes on until the size is reached.
        const ssize_t got = pread(fd, data, size, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            CannotRead(errno);
        }
        if (got == 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

} // namespace

BmpPicture::BmpPicture(const std::string& path) : file_(open(path.c_str(), O_RDONLY | O_CLOEXEC))
{
    if (!file_)
        CannotRead(errno);
    struct stat info {};
    if (fstat(file_.get(), &info) != 0)
        CannotRead(errno);
    // The buffer is no larger than the file, so a small picture is not taken for a cut-off one.
    std::vector<std::uint8_t> start(std::min<std::uint64_t>(kHeadersBytes, static_cast<std::uint64_t>(info.st_size)));
    if (!ReadAt(file_.get(), start.data(), start.size(), 0))
        Refuse("is not a complete BMP file");
    ReadHeaders(start, static_cast<std::uint64_t>(info.st_size));

    // ReadHeaders must have run: it ensures a row size and height of at least 1, which the
    // division and the clamp need. Rows of 5760 bytes (1920 pixels of 24 bits) give blocks of 182
    // rows, or the whole picture if it has fewer.
    const std::size_t blockRows = std::clamp<std::size_t>(kBlockBytes / rowBytes_, 1,
                                                          static_cast<std::size_t>(height_));
    read_.resize(rowBytes_ * blockRows);
    if (!bgrx_)
        converted_.resize(static_cast<std::size_t>(width_) * kBgrxBytes * blockRows);
}

void BmpPicture::ReadHeaders(const std::vector<std::uint8_t>& start, std::uint64_t fileSize)
{
    if (!HasBmpSignature(start))
        Refuse("is not a BMP file");
    pixelOffset_ = Field(start, kBmpPixelOffset);
    const std::uint32_t infoSize = Field(start, kBmpInfoSize);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t compression = kBmpUncompressed;
    std::uint32_t coloursUsed = 0;
    // The colour table follows the info header directly; palettes are accepted only without
    // compression, so no bit field masks lie between them.
    const std::uint64_t paletteAt = std::uint64_t{kBmpFileHeaderSize} + infoSize;
    std::size_t paletteEntryBytes = kBmpColourEntrySize;
    // The core header's sizes are taken as unsigned, so such a picture is bottom first, and its
    // colours take three bytes each.
    if (infoSize == kBmpCoreHeaderSize) {
        width = Field(start, kBmpCoreWidth);
        height = Field(start, kBmpCoreHeight);
        bitsPerPixel_ = static_cast<int>(Field(start, kBmpCoreBitsPerPixel));
        paletteEntryBytes = kBmpCoreColourEntrySize;
    } else if (infoSize >= kBmpInfoHeaderSize) {
        // The cast to 32 signed bits brings back the sign, as a negative height marks rows stored
        // top first. The 64-bit variable lets even the lowest value be negated without overflow.
        width = static_cast<std::int32_t>(Field(start, kBmpWidth));
        height = static_cast<std::int32_t>(Field(start, kBmpHeight));
        bitsPerPixel_ = static_cast<int>(Field(start, kBmpBitsPerPixel));
        compression = Field(start, kBmpCompression);
        coloursUsed = Field(start, kBmpColoursUsed);
    } else {
        Refuse("is not a BMP file");
    }
    topDown_ = height < 0;
    height = topDown_ ? -height : height;
    const bool paletted = bitsPerPixel_ == 1 || bitsPerPixel_ == 4 || bitsPerPixel_ == 8;
    const bool masked = bitsPerPixel_ == 16 || bitsPerPixel_ == 32;
    if (!paletted && !masked && bitsPerPixel_ != 24)
        Refuse("is not a BMP file");
    if (compression != kBmpUncompressed && !(compression == kBmpBitFields && masked))
        Refuse("is a compressed BMP file, which cannot be shown");
    if (width <= 0 || height <= 0)
        Refuse("is not a BMP file");
    if (width > kMostWidth)
        Refuse("is too wide to be shown");
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    rowBytes_ = BmpRowBytes(static_cast<std::uint64_t>(width_), static_cast<std::uint64_t>(bitsPerPixel_));
    // The whole pixel area must lie within the file, so a cut-off picture is refused here and not
    // halfway through drawing. The sum is made in 64 bits, which the largest allowed row times the
    // height does not exceed.
    if (pixelOffset_ + static_cast<std::uint64_t>(rowBytes_) * static_cast<std::uint64_t>(height_) > fileSize)
        Refuse("is not a complete BMP file");

    if (masked) {
        std::array<std::uint32_t, 3> masks{0x1Fu, 0x3E0u, 0x7C00u}; // blue, green, red: 5-5-5
        if (bitsPerPixel_ == 32)
            masks = {0xFFu, 0xFF00u, 0xFF0000u};
        // The masks are put in blue, green, red order, so that index i is also the byte's place in
        // a BGRX pixel.
        if (compression == kBmpBitFields)
            masks = {Field(start, kBmpBlueMask), Field(start, kBmpGreenMask), Field(start, kBmpRedMask)};
        for (std::size_t i = 0; i < 3; ++i) {
            Channel& channel = channels_[i];
            channel.mask = masks[i];
            // An empty mask would give 32 trailing zeros, and shifting by that much is undefined,
            // so it gets shift 0 and 0 bits, and its channel comes out as 0. The mask 0x3E0 gives
            // shift 5 and 5 bits.
            channel.shift = masks[i] ? std::countr_zero(masks[i]) : 0;
            channel.bits = static_cast<int>(std::bit_width(masks[i] >> channel.shift));
        }
        bgrx_ = bitsPerPixel_ == 32 && masks == std::array<std::uint32_t, 3>{0xFFu, 0xFF00u, 0xFF0000u};
    }
    if (paletted) {
        // The table has room for every index the pixel size can express, 16 entries for 4 bits,
        // whatever the file says it uses. Entries the file lacks stay black, and no pixel can
        // point past the end.
        const std::size_t most = std::size_t{1} << bitsPerPixel_;
        const std::size_t entries = coloursUsed > 0 && coloursUsed < most ? coloursUsed : most;
        palette_.assign(most * kBgrxBytes, 0);
        for (std::size_t i = 0; i < entries; ++i) {
            const std::uint64_t at = paletteAt + i * paletteEntryBytes;
            // The table stops where the pixels begin or the header buffer ends.
            if (at + 3 > start.size() || at + 3 > pixelOffset_)
                break;
            std::memcpy(&palette_[i * kBgrxBytes], &start[at], 3);
        }
    }
}

// `y` must lie within the picture. The block starts out with no rows, so the first call reads one.
// A row above the current block starts a new block at that row.
const std::uint8_t* BmpPicture::Row(int y)
{
    if (y < blockTop_ || y >= blockTop_ + blockRows_)
        ReadBlock(y);
    const auto index = static_cast<std::size_t>(y - blockTop_);
    if (!bgrx_)
        return converted_.data() + index * static_cast<std::size_t>(width_) * kBgrxBytes;
    // The block holds its rows in the file's order.
    return read_.data() + (topDown_ ? index : static_cast<std::size_t>(blockRows_) - 1 - index) * rowBytes_;
}

void BmpPicture::ReadBlock(int top)
{
    // The last block may be shorter. In a bottom-first file of 1080 rows, the top 182 rows start
    // at file row 1080 - 0 - 182 = 898; they are contiguous there, so one read fetches them.
    const int count = std::min(static_cast<int>(read_.size() / rowBytes_), height_ - top);
    const int firstInFile = topDown_ ? top : height_ - top - count;
    if (!ReadAt(file_.get(), read_.data(), rowBytes_ * static_cast<std::size_t>(count),
                pixelOffset_ + static_cast<std::uint64_t>(firstInFile) * rowBytes_))
        Refuse("is not a complete BMP file");
    blockTop_ = top;
    blockRows_ = count;
    if (bgrx_)
        return;
    const std::size_t outBytes = static_cast<std::size_t>(width_) * kBgrxBytes;
    for (int i = 0; i < count; ++i) {
        // Converted rows are stored top first whatever the file's order, which is why Row can
        // index them without turning the block round.
        const int inFile = topDown_ ? i : count - 1 - i;
        ToBgrx(read_.data() + static_cast<std::size_t>(inFile) * rowBytes_,
               converted_.data() + static_cast<std::size_t>(i) * outBytes);
    }
}

void BmpPicture::ToBgrx(const std::uint8_t* row, std::uint8_t* out) const
{
    const auto width = static_cast<std::size_t>(width_);
    switch (bitsPerPixel_) {
    case 24:
        for (std::size_t x = 0; x < width; ++x, row += 3, out += kBgrxBytes) {
            std::memcpy(out, row, 3);
            out[3] = 0;
        }
        return;
    case 16:
    case 32: {
        const std::size_t bytes = static_cast<std::size_t>(bitsPerPixel_) / 8;
        for (std::size_t x = 0; x < width; ++x, row += bytes, out += kBgrxBytes) {
            // The bytes are joined from the last to the first, so the file's little-endian order
            // holds on any machine: 0x34, 0x12 gives 0x1234.
            std::uint32_t pixel = 0;
            for (std::size_t i = bytes; i-- > 0;)
                pixel = pixel << 8 | row[i];
            for (std::size_t i = 0; i < 3; ++i) {
                const Channel& channel = channels_[i];
                out[i] = Widen((pixel & channel.mask) >> channel.shift, channel.bits);
            }
            out[3] = 0;
        }
        return;
    }
    default: {
        // Indices fill each byte from its highest bits.
        const int bits = bitsPerPixel_;
        // With 4 bits, pixel 2 starts at bit 8 and is shifted by 4, taking the high half of byte
        // 1; pixel 3 starts at bit 12 and is shifted by 0, taking the low half.
        const unsigned mask = (1u << bits) - 1;
        for (std::size_t x = 0; x < width; ++x, out += kBgrxBytes) {
            const std::size_t bit = x * static_cast<std::size_t>(bits);
            const unsigned index = (row[bit / 8] >> (8 - bits - static_cast<int>(bit % 8))) & mask;
            std::memcpy(out, &palette_[index * kBgrxBytes], kBgrxBytes);
        }
    }
    }
}

} // namespace platform::posix
