/*
 * Sets up folders that a test's program cannot write to, by permission bits for an ordinary user
 * and by ownership for root.
 */
#include "unprivileged.h"

#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

bool RunsAsRoot()
{
    return geteuid() == 0;
}

void DenyWriting(const Sandbox& sandbox, const std::vector<fs::path>& denied)
{
    if (!RunsAsRoot()) {
        for (const fs::path& folder : denied)
            fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
        return;
    }
    // Matches a denied folder and its direct children, no deeper: with `pics` denied, `pics/a`
    // stays root's.
    const auto isDenied = [&](const fs::path& path) {
        return std::any_of(denied.begin(), denied.end(),
                           [&](const fs::path& folder) { return path == folder || path.parent_path() == folder; });
    };
    // The iteration below leaves out the sandbox folder itself, so others get read and search on
    // it.
    fs::permissions(sandbox.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(sandbox.path())) {
        // lchown changes a link itself, not its target.
        if (!isDenied(entry.path()) && lchown(entry.path().c_str(), kNobody, kNogroup) != 0)
            throw std::runtime_error("cannot hand " + entry.path().string() + " over to nobody");
    }
}

} // namespace testing_support
