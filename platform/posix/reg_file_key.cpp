/*
 * Serves registry keys out of one text file. A key object holds only the file's path and its own
 * key path, so each read or change loads and parses the file anew, and a change then stores the
 * whole registry back. Several key objects on one file therefore see each other's stored changes.
 */
#include "posix/reg_file_key.h"

#include "platform/file.h"
#include "posix/reg_file.h"
#include "posix/xdg.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

namespace platform::posix {

namespace {

// The file's current contents; a missing file is an empty registry. Nothing
// when the file exists but cannot be read, so that it is never overwritten.
std::optional<RegFile> Load(const std::string& path)
{
    int error = 0;
    const FilePtr file = OpenForReading(path, error);
    if (!file) {
        if (error == ENOENT || error == ENOTDIR)
            return RegFile::Parse({});
        return std::nullopt;
    }
    struct stat info {};
    // Checks the opened file itself, not its path, so what is tested is what gets read; a folder
    // or device is refused.
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const auto text = ReadWholeFile(file.get());
    if (!text)
        return std::nullopt;
    return RegFile::Parse(*text);
}

// Makes the folder first, since the first write may find none; the result is that of the write
// alone.
bool Store(const std::string& path, const RegFile& registry)
{
    MakeFolders(path.substr(0, path.rfind('/')));
    return WriteFileAtomically(path, registry.Serialize()) == 0;
}

class RegFileKey final : public RegistryKey {
public:
    RegFileKey(std::string file, std::string key) : file_(std::move(file)), key_(std::move(key)) {}

    bool SetString(const std::string& name, const std::string& data) override
    {
        auto registry = Load(file_);
        // Each step runs only if the one before succeeded, so a failed load or a refused name
        // leaves the file untouched. A key removed from the file meanwhile is added again.
        return registry && registry->SetString(key_, name, data) && Store(file_, *registry);
    }

    std::optional<std::string> GetString(const std::string& name) const override
    {
        const auto registry = Load(file_);
        return registry ? registry->GetString(key_, name) : std::nullopt;
    }

    bool DeleteValue(const std::string& name) override
    {
        auto registry = Load(file_);
        // A missing value returns false before anything is written.
        return registry && registry->DeleteValue(key_, name) && Store(file_, *registry);
    }

    bool Flush() override { return true; }

private:
    std::string file_;
    std::string key_;
};

} // namespace

std::string RegistryFilePath()
{
    return ProgramFolder(XdgConfigHome()) + "/registry.reg";
}

std::unique_ptr<RegistryKey> CreateRegFileKey(std::string file, std::string key)
{
    auto registry = Load(file);
    if (!registry)
        return nullptr;
    // A key already present causes no write, so opening it leaves the file as it is.
    if (!registry->HasKey(key)) {
        registry->AddKey(key);
        if (!Store(file, *registry))
            return nullptr;
    }
    return std::make_unique<RegFileKey>(std::move(file), std::move(key));
}

std::unique_ptr<RegistryKey> OpenRegFileKey(std::string file, std::string key)
{
    const auto registry = Load(file);
    if (!registry || !registry->HasKey(key))
        return nullptr;
    return std::make_unique<RegFileKey>(std::move(file), std::move(key));
}

} // namespace platform::posix
