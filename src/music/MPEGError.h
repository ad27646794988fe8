#pragma once

// The MPEG player's failures: a message and the decoder library's error code.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace imagesaver {

class TMPEGError : public std::runtime_error {
public:
    TMPEGError(const std::string& message, std::uint8_t code)
        : std::runtime_error(message), ErrorCode(code) {}
    std::uint8_t ErrorCode;
};

// The library's error codes 0 to 5 as text; any other code reads as an internal decoder error.
const char* MPEGErrorMessage(int code);

} // namespace imagesaver
