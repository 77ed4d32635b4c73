#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace core {

// An error that ends the running handler; its message is shown to the user as
// it stands.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills the "%s" and "%d" places of a message, in order, with the arguments.
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> arguments);

} // namespace core
