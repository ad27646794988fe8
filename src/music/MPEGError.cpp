#include "music/MPEGError.h"

namespace imagesaver {

const char* MPEGErrorMessage(int code) {
    static const char* const messages[] = {
        "MPEG library not loaded", "Internal decoder error",       "Incorrect mode",
        "Input stream error",      "Input stream is non-seekable", "Output device failure"};
    // The library may answer codes beyond the table; they must not read past it.
    if (code < 0 || code > 5) return messages[1];
    return messages[code];
}

} // namespace imagesaver
