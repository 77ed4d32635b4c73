#pragma once

// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace core {

// A libjpeg decompressor reading a file through libjpeg's stdio source, so
// that only a small buffer of the file is held at a time. A libjpeg error
// raises core::Error "JPEG error #%d" with libjpeg's message code; warnings,
// such as a picture whose data is cut short, are ignored and decoding goes on.
class JpegDecoder {
public:
    explicit JpegDecoder(std::FILE* file);
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // The decompression parameters; output settings are made between
    // ReadHeader and Start.
    jpeg_decompress_struct& info() { return handle_.info; }

    void ReadHeader();
    void Start();
    // Decodes up to `count` rows, the next ones from the top; returns how many.
    std::size_t ReadRows(JSAMPARRAY rows, std::size_t count);
    void Finish();

private:
    struct ErrorManager {
        jpeg_error_mgr base;
        std::jmp_buf jump; // where the error exit returns to, through client_data
    };

    // Owns the decompressor's memory from the moment it is created.
    struct Handle {
        jpeg_decompress_struct info{};
        Handle() = default;
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        ~Handle() { jpeg_destroy_decompress(&info); }
    };

    template <typename Call>
    void Run(Call&& call);

    ErrorManager errors_{};
    Handle handle_;
};

} // namespace core
