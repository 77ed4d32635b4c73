#pragma once

#include <optional>
#include <string>

namespace testing_support {

// Sets the variable, or removes it when there is no value.
void SetEnvironment(const std::string& name, const std::optional<std::string>& value);

// What the system's profile functions end the lines of a file they write in.
extern const char* const kNewFileLineEnd;

// A new, empty folder of the system's temporary folder.
std::string MakeTemporaryFolder();

} // namespace testing_support
