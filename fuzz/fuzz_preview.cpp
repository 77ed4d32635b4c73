// The window's preview of a picture file (JPEG, BMP, icon): any file loads
// or fails with the program's own error, and a picture loaded draws into the
// preview's rectangle, or stays empty, or fails with the program's own error,
// never taking longer than libFuzzer's time limit per input.
//
// Input: one byte choosing the file's extension, then the file's bytes.
#include "core/error.h"
#include "fields.h"
#include "preview_loader.h"

#include <QCoreApplication>

#include <fstream>
#include <iterator>

using fuzzing::Check;

namespace {

const char* const kExtensions[] = {"jpg", "bmp", "ico", "jpeg", "wmf"};

// The preview's picture area.
const QSize kDrawn(145, 113);

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt finds its image format plugins through the application object.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string path = fuzzing::ScratchFolder() + "/picture." + kExtensions[data[0] % std::size(kExtensions)];
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));

    std::shared_ptr<PreviewSource> picture;
    try {
        picture = LoadPreviewPicture(QString::fromStdString(path));
    } catch (const core::Error&) {
        return 0;
    }
    Check(picture != nullptr, "a load gave no picture and no error");
    const QSize pictureSize = picture->Size();
    Check(pictureSize.width() >= 0 && pictureSize.height() >= 0, "a negative picture size");
    try {
        const QImage image = picture->Render(kDrawn);
        Check(image.isNull() || (image.width() <= pictureSize.width() && image.height() <= pictureSize.height()),
              "the preview drew more than the picture holds");
    } catch (const core::Error&) {
    }
    return 0;
}
