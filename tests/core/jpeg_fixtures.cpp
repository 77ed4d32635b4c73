/*
 * Builds JPEG test pictures in memory and decodes JPEG data to raw samples, both straight through
 * libjpeg. Both functions use the library's standard error handler, which prints the message and
 * exits the process, so broken input ends the whole test program instead of failing one test.
 */
#include "jpeg_fixtures.h"

namespace testing_support {

std::string MakeJpeg(int width, int height, bool grey, bool progressive)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Starting from null makes libjpeg allocate the buffer itself; it stays the caller's to free,
    // even after the compressor is destroyed.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Picks its defaults from in_color_space, so the input fields have to be set first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * info.input_components);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            const int red = x * 255 / (width > 1 ? width - 1 : 1);
            const int green = y * 255 / (height > 1 ? height - 1 : 1);
            // Switches every 3 columns and every 2 rows: x = 3, y = 0 gives 1 ^ 0, so 230.
            const int blue = ((x / 3) ^ (y / 2)) & 1 ? 230 : 20;
            if (grey) {
                row[x] = static_cast<unsigned char>((red + green + blue) / 3);
            } else {
                row[3 * x] = static_cast<unsigned char>(red);
                row[3 * x + 1] = static_cast<unsigned char>(green);
                row[3 * x + 2] = static_cast<unsigned char>(blue);
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string jpeg(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return jpeg;
}

DecodedJpeg DecodeJpeg(const std::string& jpeg, J_COLOR_SPACE space, bool quantised)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    jpeg_read_header(&info, TRUE);
    // Reading the header sets default output parameters, so these choices must come after it.
    info.out_color_space = space;
    if (quantised) {
        info.quantize_colors = TRUE;
        info.two_pass_quantize = FALSE;
        info.desired_number_of_colors = 236;
    }
    jpeg_start_decompress(&info);
    DecodedJpeg decoded;
    decoded.width = static_cast<int>(info.output_width);
    decoded.height = static_cast<int>(info.output_height);
    // Is 1 for a quantised decode whatever the colour space, since the samples are then palette
    // indexes.
    decoded.components = info.output_components;
    const std::size_t rowSize = static_cast<std::size_t>(decoded.width) * decoded.components;
    decoded.samples.resize(rowSize * decoded.height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {&decoded.samples[info.output_scanline * rowSize]};
        jpeg_read_scanlines(&info, rows, 1);
    }
    if (quantised) {
        // The colour map holds one array per component and belongs to the decoder, so it is copied
        // before the decoder is destroyed. Reading three components means a quantised decode needs
        // a colour space with three.
        for (int i = 0; i < info.actual_number_of_colors; ++i) {
            for (int c = 0; c < 3; ++c)
                decoded.palette.push_back(info.colormap[c][i]);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return decoded;
}

} // namespace testing_support
