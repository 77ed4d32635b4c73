#include "platform/profile.h"

#include "platform/file.h"
#include "posix/ini_document.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace platform {

namespace {

using posix::IniDocument;

// What tells one version of a file from the next without reading it.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size
               && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
               && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileStamp StampOf(const struct stat& info)
{
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// A parsed copy of a file and the stamp of the version it was parsed from.
struct ParsedFile {
    std::string path;
    FileStamp stamp;
    std::shared_ptr<const IniDocument> document;
};

// Parsed copies of the files read last, so that reading many values costs one
// parse. A copy serves while a stat of its path shows the same version; none
// keeps its file open, and the oldest goes once a few other files were read.
class ParsedFiles {
public:
    // The copy of the file's current version, or null.
    std::shared_ptr<const IniDocument> Find(const std::string& path, const FileStamp& current)
    {
        const auto found = Position(path);
        if (found == files_.end())
            return nullptr;
        if (found->stamp == current)
            return found->document;
        files_.erase(found);
        return nullptr;
    }

    void Keep(std::string path, const FileStamp& stamp, std::shared_ptr<const IniDocument> document)
    {
        Drop(path);
        if (files_.size() == kFiles)
            files_.erase(files_.begin());
        files_.push_back({std::move(path), stamp, std::move(document)});
    }

    void Drop(const std::string& path)
    {
        if (const auto found = Position(path); found != files_.end())
            files_.erase(found);
    }

private:
    static constexpr std::size_t kFiles = 4;

    std::vector<ParsedFile>::iterator Position(const std::string& path)
    {
        return std::find_if(files_.begin(), files_.end(), [&](const ParsedFile& file) { return file.path == path; });
    }

    std::vector<ParsedFile> files_;
};

ParsedFiles& Cache()
{
    static ParsedFiles cache;
    return cache;
}

// The file's current contents as a document; a missing file is an empty one.
// Null when the file exists but cannot be read.
std::shared_ptr<const IniDocument> Load(const std::string& path)
{
    struct stat current {};
    if (stat(path.c_str(), &current) != 0) {
        Cache().Drop(path);
        if (errno == ENOENT || errno == ENOTDIR)
            return std::make_shared<const IniDocument>();
        return nullptr;
    }
    if (auto cached = Cache().Find(path, StampOf(current)))
        return cached;
    int error = 0;
    FilePtr file = OpenForReading(path, error);
    if (!file)
        return error == ENOENT || error == ENOTDIR ? std::make_shared<const IniDocument>() : nullptr;
    // The stamp of what is read, which a replacement since the stat above
    // does not change.
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    const auto text = ReadWholeFile(file.get());
    if (!text)
        return nullptr;
    auto document = std::make_shared<const IniDocument>(IniDocument::Parse(*text));
    Cache().Keep(path, StampOf(info), document);
    return document;
}

bool Store(const std::string& path, IniDocument document)
{
    Cache().Drop(path);
    if (WriteFileAtomically(path, document.Serialize()) != 0)
        return false;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0)
        Cache().Keep(path, StampOf(info), std::make_shared<const IniDocument>(std::move(document)));
    return true;
}

// A line break inside a value would turn the rest of it into lines of its own.
bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool HasLineBreak(std::string_view section, std::string_view key, std::string_view value)
{
    return HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value);
}

// The value as the system's buffer would hold it: up to a NUL byte and at
// most `bytes` long. Where the system's cut would split a character, the
// whole character goes, so that the text stays valid UTF-8.
std::string CutToBytes(std::string text, std::size_t bytes)
{
    text.resize(std::strlen(text.c_str()));
    if (text.size() > bytes) {
        while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
            --bytes;
        text.resize(bytes);
    }
    return text;
}

// A value of `document` (null: a file that cannot be read) as ReadIniString
// gives it.
std::string ReadFrom(const IniDocument* document, std::string_view section, std::string_view key,
                     std::string_view defaultValue, std::size_t size)
{
    std::optional<std::string> value;
    if (document)
        value = document->Get(section, key);
    return CutToBytes(value ? std::move(*value) : std::string(defaultValue), size == 0 ? 0 : size - 1);
}

} // namespace

// Nothing here caps a value: a path may be as long as the system allows.
const std::size_t kProfileReadSize = std::numeric_limits<std::size_t>::max();

std::string ReadIniString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          std::size_t size, const std::string& path)
{
    return ReadFrom(Load(path).get(), section, key, defaultValue, size);
}

bool WriteIniString(std::string_view section, std::string_view key, std::string_view value, const std::string& path)
{
    if (HasLineBreak(section, key, value))
        return false;
    const auto current = Load(path);
    if (!current)
        return false;
    IniDocument changed = *current;
    changed.Set(section, key, value);
    return Store(path, std::move(changed));
}

void FlushIniFile(const std::string&)
{
    // Files are written at once; there is no copy in memory to write out.
}

struct ProfileBatch::Version {
    IniDocument document;
};

ProfileBatch::ProfileBatch(const std::string& path) : path_(path)
{
    if (const auto current = Load(path))
        version_ = std::make_unique<Version>(Version{*current});
}

ProfileBatch::~ProfileBatch() = default;

std::string ProfileBatch::Read(std::string_view section, std::string_view key, std::string_view defaultValue,
                               std::size_t size) const
{
    if (!version_)
        return ReadIniString(section, key, defaultValue, size, path_);
    return ReadFrom(&version_->document, section, key, defaultValue, size);
}

bool ProfileBatch::Write(std::string_view section, std::string_view key, std::string_view value)
{
    if (!version_ || HasLineBreak(section, key, value))
        return false;
    version_->document.Set(section, key, value);
    return true;
}

bool ProfileBatch::EraseSection(std::string_view section)
{
    if (!version_ || HasLineBreak(section))
        return false;
    version_->document.EraseSection(section);
    return true;
}

bool ProfileBatch::Commit()
{
    if (!version_)
        return false;
    const std::unique_ptr<Version> version = std::move(version_);
    return Store(path_, std::move(version->document));
}

} // namespace platform
