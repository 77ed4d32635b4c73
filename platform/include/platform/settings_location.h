#pragma once

#include <string>

namespace platform {

// Where a program's settings file is read and written. It belongs beside the
// program; where the program's folder denies the user writing (a program
// installed system-wide), the settings live in a per-user copy instead, as
// Windows itself arranges for such programs.
class SettingsLocation {
public:
    explicit SettingsLocation(std::string besideProgram);

    // The per-user copy once it exists, else the file beside the program, so
    // that a default list shipped there is read until the first write.
    const std::string& ReadPath() const { return read_; }
    const std::string& WritePath() const { return write_; }

    // Readies WritePath() for a write: a new per-user copy starts as a copy of
    // the file beside the program, so that a write keeps everything it held;
    // reads come from the copy from then on. False when that cannot be done.
    bool PrepareWrite();

private:
    std::string read_;
    std::string write_;
};

} // namespace platform
