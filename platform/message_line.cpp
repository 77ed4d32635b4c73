#include "platform/message_line.h"

#include <ostream>
#include <string>

namespace platform {

void WriteMessageLine(std::ostream& stream, std::string_view message)
{
    std::string line(message);
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    stream << "morvelant: " << line << std::endl;
}

} // namespace platform
