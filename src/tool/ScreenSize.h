/*
 * Turns a WIDTHxHEIGHT option value into a width and height, throwing ToolError for malformed text
 * or sizes beyond the bitmap limits.
 */
#pragma once

// WIDTHxHEIGHT on the command line, within the bitmap limits.

#include "platform/Limits.h"
#include "tool/ToolCommand.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

namespace imagesaver::tool {

inline std::pair<int, int> ParseScreenSize(const std::string& text, const char* option = "--size") {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // The trailing %c makes "800x600px" yield 4 conversions and fail, while "800x600" yields 3;
    // the 64-bit product keeps w*h from overflowing int.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
        w < 1 || h < 1 || w > kMaxBitmapSide || h > kMaxBitmapSide ||
        std::int64_t{w} * h > kMaxBitmapPixels)
        throw ToolError(std::string(option) + " wants WIDTHxHEIGHT, got \"" + text + "\"");
    return {w, h};
}

} // namespace imagesaver::tool
