#include "profile.h"

#include "file.h"
#include "ini_document.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <map>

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

// A parsed copy of a file, held with the file open: fstat on the open file
// tells an edit in place (a new modification time) or a replacement (no name
// left for the old file) without looking the path up again.
struct ParsedFile {
    FileStamp stamp;
    IniDocument document;
    FilePtr file;
};

FileStamp StampOf(const struct stat& info)
{
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// Parsed copies of the files read so far, reused until a file changes on disk,
// so that reading many values costs one parse.
std::map<std::string, ParsedFile>& Cache()
{
    static std::map<std::string, ParsedFile> cache;
    return cache;
}

// Documents of the batches in progress; writes to their files land here.
std::map<std::string, IniDocument>& Batches()
{
    static std::map<std::string, IniDocument> batches;
    return batches;
}

bool StillCurrent(const ParsedFile& parsed)
{
    struct stat info {};
    return fstat(fileno(parsed.file.get()), &info) == 0 && info.st_nlink > 0 && StampOf(info) == parsed.stamp;
}

// The file's current contents as a document; a missing file is an empty one.
// Null when the file exists but cannot be read.
const IniDocument* Load(const std::string& path)
{
    if (const auto cached = Cache().find(path); cached != Cache().end()) {
        if (StillCurrent(cached->second))
            return &cached->second.document;
        Cache().erase(cached);
    }
    int error = 0;
    FilePtr file = OpenForReading(path, error);
    if (!file) {
        static const IniDocument empty;
        return error == ENOENT || error == ENOTDIR ? &empty : nullptr;
    }
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    if (std::ferror(file.get()))
        return nullptr;
    ParsedFile parsed{StampOf(info), IniDocument::Parse(text), std::move(file)};
    return &Cache().insert_or_assign(path, std::move(parsed)).first->second.document;
}

bool Store(const std::string& path, IniDocument document)
{
    Cache().erase(path);
    if (WriteFileAtomically(path, document.Serialize()) != 0)
        return false;
    int error = 0;
    FilePtr file = OpenForReading(path, error);
    struct stat info {};
    if (file && fstat(fileno(file.get()), &info) == 0)
        Cache().insert_or_assign(path, ParsedFile{StampOf(info), std::move(document), std::move(file)});
    return true;
}

// A line break inside a value would turn the rest of it into lines of its own.
bool HasLineBreak(const char* text)
{
    return text && std::strpbrk(text, "\r\n");
}

void Apply(IniDocument& document, const char* section, const char* key, const char* value)
{
    if (!key)
        document.EraseSection(section);
    else if (!value)
        document.EraseKey(section, key);
    else
        document.Set(section, key, value);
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

} // namespace

// Nothing here caps a value: a path may be as long as the system allows.
const std::size_t kProfileReadSize = std::numeric_limits<std::size_t>::max();

std::string ReadIniString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          std::size_t size, const std::string& path)
{
    const IniDocument* document = nullptr;
    if (const auto batch = Batches().find(path); batch != Batches().end())
        document = &batch->second;
    else
        document = Load(path);
    std::optional<std::string> value;
    if (document)
        value = document->Get(section, key);
    return CutToBytes(value ? std::move(*value) : std::string(defaultValue), size == 0 ? 0 : size - 1);
}

bool WriteIniString(const char* section, const char* key, const char* value, const std::string& path)
{
    if (!section)
        return true; // files are written at once; there is no cached copy to write out
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    if (const auto batch = Batches().find(path); batch != Batches().end()) {
        Apply(batch->second, section, key, value);
        return true;
    }
    const IniDocument* current = Load(path);
    if (!current)
        return false;
    IniDocument changed = *current;
    Apply(changed, section, key, value);
    return Store(path, std::move(changed));
}

ProfileBatch::ProfileBatch(const std::string& path)
    : path_(path)
{
    if (const IniDocument* current = Load(path)) {
        Batches().insert_or_assign(path, *current);
        active_ = true;
    }
}

ProfileBatch::~ProfileBatch()
{
    if (active_)
        Batches().erase(path_);
}

bool ProfileBatch::Commit()
{
    if (!active_)
        return false;
    IniDocument document = std::move(Batches().at(path_));
    Batches().erase(path_);
    active_ = false;
    return Store(path_, std::move(document));
}

} // namespace platform
