#include "picture/jpeg_decoder.h"

#include "core/error.h"

#include <string>

namespace core {

namespace {

// The most memory libjpeg may take for whole-picture buffers (progressive and
// multi-scan pictures). A header claiming a picture bigger than this can hold
// then fails as a JPEG error instead of taking the machine's memory.
constexpr long kMaxDecoderMemory = 1L << 30;

[[noreturn]] void ErrorExit(j_common_ptr info)
{
    // Jumps back to JpegDecoder::Run; only libjpeg's own frames lie between.
    std::longjmp(*reinterpret_cast<std::jmp_buf*>(info->client_data), 1);
}

void IgnoreMessage(j_common_ptr, int) {}

void NoOutput(j_common_ptr) {}

} // namespace

JpegDecoder::JpegDecoder(std::FILE* file)
{
    handle_.info.err = jpeg_std_error(&errors_.base);
    errors_.base.error_exit = ErrorExit;
    errors_.base.emit_message = IgnoreMessage;
    errors_.base.output_message = NoOutput;
    handle_.info.client_data = &errors_.jump;
    Run([&] {
        jpeg_create_decompress(&handle_.info);
        handle_.info.mem->max_memory_to_use = kMaxDecoderMemory;
        jpeg_stdio_src(&handle_.info, file);
    });
}

// Calls into libjpeg with a way back for its error exit. A longjmp must not
// pass frames holding objects to destroy: nothing here nor in `call` has one.
template <typename Call>
void JpegDecoder::Run(Call&& call)
{
    if (setjmp(errors_.jump) != 0)
        throw Error(FormatMessage("JPEG error #%d", {std::to_string(errors_.base.msg_code)}));
    call();
}

void JpegDecoder::ReadHeader()
{
    Run([&] { jpeg_read_header(&handle_.info, TRUE); });
}

void JpegDecoder::Start()
{
    Run([&] { jpeg_start_decompress(&handle_.info); });
}

std::size_t JpegDecoder::ReadRows(JSAMPARRAY rows, std::size_t count)
{
    JDIMENSION read = 0;
    Run([&] { read = jpeg_read_scanlines(&handle_.info, rows, static_cast<JDIMENSION>(count)); });
    return read;
}

void JpegDecoder::Finish()
{
    Run([&] { jpeg_finish_decompress(&handle_.info); });
}

} // namespace core
