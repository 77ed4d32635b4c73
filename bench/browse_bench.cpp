// Browsing speed, side by side in one run:
// - the preview of a 6000 x 4000 JPEG (loading it and drawing it the first
//   time) against a full-size libjpeg decode of the same file; goal at most
//   0.5x the full decode;
// - listing a folder of 10,000 pictures and 10,000 other files into the file
//   browser, against `ls -1` of the same folder; goal under 100 ms.
// - the preview of tiny JPEGs whose headers claim huge pictures; goal under
//   200 ms each.
//   browse_bench [ROUNDS]
#include "file_list_box.h"
#include "picture/jpeg_decoder.h"
#include "platform/file.h"
#include "preview_loader.h"
#include "preview_picture.h"
#include "side_by_side.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Wall time of one call, on the steady clock so that a clock adjustment during the run cannot
// distort it. An exception from the work passes through and no time is returned.
double SecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What a viewer without scaled decoding would do: every pixel at full size.
QImage DecodeFullSize(const std::string& path)
{
    int error = 0;
    const platform::FilePtr file = platform::OpenForReading(path, error);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    // The decoder reads through the raw file pointer; being declared after the file, it is
    // destroyed before the file closes.
    core::JpegDecoder decoder(file.get());
    decoder.ReadHeader();
    jpeg_decompress_struct& info = decoder.info();
    // Has to stand between the two calls: reading the header sets libjpeg's default colour space,
    // and starting fixes the output format. RGB gives the three bytes per pixel that Format_RGB888
    // expects, and the output size used below is known once decoding has started.
    info.out_color_space = JCS_RGB;
    decoder.Start();
    QImage image(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB888);
    // libjpeg advances output_scanline as rows are read, which both ends the loop and picks the
    // next row. Going through scanLine keeps to QImage's row padding.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
        decoder.ReadRows(&row, 1);
    }
    decoder.Finish();
    return image;
}

struct Timings {
    const char* name;
    std::vector<double> seconds;
    double Median() const { return bench::Median(seconds); }
    void Print() const { std::printf("  %-44s %9.1f ms\n", name, Median() * 1000.0); }
};

void BenchmarkPreview(const testing_support::Sandbox& folder, int rounds)
{
    const std::string photo = folder / "photo.jpg";
    bench::MakePhoto(photo);
    const QString path = QString::fromStdString(photo);
    const QSize area(145, 113);
    // Taken from the widget's own class, so that the loader is timed rendering at the size the
    // widget computes for this area.
    const QSize drawn = PreviewPicture::DrawnRect(QSize(6000, 4000), area).size();
    std::printf("Preview: 6000 x 4000 JPEG of %.1f MB drawn %d x %d; %d rounds\n",
                static_cast<double>(fs::file_size(photo)) / (1024.0 * 1024.0), drawn.width(), drawn.height(), rounds);

    PreviewPicture preview;
    preview.resize(area);
    Timings full{"full-size decode (libjpeg, scale 1/1)", {}};
    Timings loader{"LoadPreviewPicture + first Render", {}};
    Timings widget{"preview picture: load + first paint", {}};
    for (int i = 0; i < rounds; ++i) {
        full.seconds.push_back(SecondsOf([&] { DecodeFullSize(photo); }));
        // The loaded picture is a temporary, so releasing it is part of the measured time.
        loader.seconds.push_back(SecondsOf([&] { LoadPreviewPicture(path)->Render(drawn); }));
        // grab() paints the widget at once into a pixmap, so the painting is timed without an
        // event loop.
        widget.seconds.push_back(SecondsOf([&] {
            preview.LoadFromFile(path);
            preview.grab();
        }));
    }
    for (const Timings* timings : {&full, &loader, &widget})
        timings->Print();
    std::printf("time ratio   load + Render %.2fx, load + paint %.2fx the full decode's (goal <= 0.5x)\n",
                loader.Median() / full.Median(), widget.Median() / full.Median());
}

// Processor time of the whole process on POSIX systems: work on several threads adds up and can
// exceed the wall time, while waiting is not counted.
double CpuSecondsOf(const std::function<void()>& work)
{
    const std::clock_t start = std::clock();
    work();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// A small JPEG whose header claims `size`: all but its first blocks are
// missing, and libjpeg makes them up.
std::string ClaimingSize(QSize size, bool progressive)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPG");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    std::string jpeg = bytes.toStdString();
    // The frame header's marker ends in C2 for a progressive JPEG and C0 for a baseline one.
    // Finding none also catches an image that was not written at all.
    const auto frame = jpeg.find(progressive ? "\xFF\xC2" : "\xFF\xC0");
    if (frame == std::string::npos)
        throw std::runtime_error("no frame header in the JPEG");
    // After the marker (2 bytes), the length (2) and the precision (1) come height and width, 16
    // bits each with the high byte first. A height of 26473 is 0x6769, so bytes 5 and 6 become
    // 0x67 and 0x69; a width of 26120 is 0x6608. Sizes above 65535 do not fit.
    jpeg[frame + 5] = static_cast<char>(size.height() >> 8);
    jpeg[frame + 6] = static_cast<char>(size.height() & 0xFF);
    jpeg[frame + 7] = static_cast<char>(size.width() >> 8);
    jpeg[frame + 8] = static_cast<char>(size.width() & 0xFF);
    return jpeg;
}

// Tiny files whose headers claim huge pictures: the preview must stay quick
// (goal under 200 ms); the largest sizes still drawn, and sizes past them.
void BenchmarkHugeHeaders(const testing_support::Sandbox& folder, int rounds)
{
    struct Case {
        const char* name;
        QSize size;
        bool progressive;
    };
    const Case cases[] = {
        {"26120 x 26473 sequential (left undrawn)", {26120, 26473}, false},
        {"16000 x 16000 sequential (drawn)", {16000, 16000}, false},
        {"4000 x 3000 progressive (drawn)", {4000, 3000}, true},
        {"26120 x 26473 progressive (left undrawn)", {26120, 26473}, true},
    };
    std::printf("Preview of tiny JPEGs claiming huge pictures; %d rounds (wall / CPU)\n", rounds);
    for (const Case& c : cases) {
        const std::string file = folder / "claim.jpg";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before it is loaded. The next case overwrites it.
        std::ofstream(file, std::ios::binary) << ClaimingSize(c.size, c.progressive);
        const QString path = QString::fromStdString(file);
        const QSize drawn = PreviewPicture::DrawnRect(c.size, QSize(145, 113)).size();
        std::vector<double> wall;
        std::vector<double> cpu;
        // Both times come from the same load: the processor time is taken inside the wall-clock
        // measurement, which gives one pair per round.
        for (int i = 0; i < rounds; ++i)
            wall.push_back(
                SecondsOf([&] { cpu.push_back(CpuSecondsOf([&] { LoadPreviewPicture(path)->Render(drawn); })); }));
        std::printf("  %-44s %9.1f ms %9.1f ms\n", c.name, bench::Median(wall) * 1000.0, bench::Median(cpu) * 1000.0);
    }
}

void BenchmarkListing(const testing_support::Sandbox& folder, int rounds)
{
    const fs::path pictures = folder.path() / "many";
    fs::create_directories(pictures);
    constexpr int kEach = 10000;
    const char* const pictureKinds[] = {".jpg", ".JPG", ".bmp", ".Bmp"};
    const char* const otherKinds[] = {".txt", ".png", ".jpeg", ".jpg.txt"};
    char name[64];
    // The suffixes rotate with i, 2500 files of each kind: i = 5 makes IMG_00005.JPG and
    // doc_00005.png. Half the pictures have capitals in their suffix, so the mask must match in
    // any letter case, while .jpeg and .jpg.txt must not pass as .jpg.
    for (int i = 0; i < kEach; ++i) {
        std::snprintf(name, sizeof name, "IMG_%05d%s", i, pictureKinds[i % 4]);
        // Creates an empty file and closes it at once, so 20,000 files never hold more than one
        // descriptor open here.
        std::ofstream(pictures / name);
        std::snprintf(name, sizeof name, "doc_%05d%s", i, otherKinds[i % 4]);
        std::ofstream(pictures / name);
    }
    const QString directory = QString::fromStdString(pictures.string());
    const QString mask = QStringLiteral("*.jpg;*.bmp");
    std::printf("Listing: %d pictures and %d other files in one folder; %d rounds\n", kEach, kEach, rounds);

    FileListBox list;
    list.resize(148, 145);
    list.SetItemHeight(13);
    list.SetMask(mask);
    list.show();
    bench::Contender ls{"ls -1", {"ls", "-1", pictures.string()}};
    Timings names{"FileListBox::ListFiles", {}};
    Timings fill{"FileListBox::SetDirectory + first paint", {}};
    qsizetype listed = 0;
    for (int i = 0; i < rounds; ++i) {
        ls.RunOnce();
        // The count leaves the lambda by reference; the last round's value is the one checked at
        // the end.
        names.seconds.push_back(SecondsOf([&] { listed = FileListBox::ListFiles(directory, mask).size(); }));
        fill.seconds.push_back(SecondsOf([&] {
            list.SetDirectory(directory);
            list.grab();
        }));
    }
    std::printf("  %-44s %9.1f ms (a process of its own)\n", ls.name, ls.MedianSeconds() * 1000.0);
    for (const Timings* timings : {&names, &fill})
        timings->Print();
    std::printf("listed %lld pictures, the browser shows %d (goal under 100 ms)\n", static_cast<long long>(listed),
                list.count());
    // A quick listing counts for nothing if it is wrong: one picture too few or one other file too
    // many ends the benchmark with an error, for the bare listing and the browser alike.
    if (listed != kEach || list.count() != kEach)
        throw std::runtime_error("the browser did not list every picture");
}

} // namespace

int main(int argc, char* argv[])
{
    // Five rounds by default. Text that is no number gives 0 from atoi and, like a negative count,
    // is raised to 1, so the medians have at least one value.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    try {
        const testing_support::Sandbox folder;
        // Must come before QApplication, which loads its platform plugin while being constructed.
        // The sandbox, declared first, outlives the application and the widgets of the benchmarks.
        bench::UseOffscreenPlatform(folder);
        QApplication application(argc, argv);
        BenchmarkPreview(folder, rounds);
        BenchmarkHugeHeaders(folder, rounds);
        BenchmarkListing(folder, rounds);
        // The speed goals are printed for the reader and do not affect the status; an exception
        // gives 1.
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
