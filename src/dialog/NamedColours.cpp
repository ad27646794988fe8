/*
 * Holds the sixteen named colours in the order the box lists them, and finds a colour's index by a
 * linear search on its exact settings value.
 */
#include "dialog/NamedColours.h"

#include <array>

namespace imagesaver {

namespace {

// The sixteen standard colours of the desktop's basic palette.
constexpr std::array<TNamedColour, 16> kNamedColours{{
    {"Black", 0x000000},
    {"Maroon", 0x000080},
    {"Green", 0x008000},
    {"Olive", 0x008080},
    {"Navy", 0x800000},
    {"Purple", 0x800080},
    {"Teal", 0x808000},
    {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},
    {"Red", 0x0000FF},
    {"Lime", 0x00FF00},
    {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},
    {"Fuchsia", 0xFF00FF},
    {"Aqua", 0xFFFF00},
    {"White", 0xFFFFFF},
}};

} // namespace

std::span<const TNamedColour> NamedColours() {
    return kNamedColours;
}

// The comparison is exact, so a value that differs in any bit, including the top byte the colours
// leave at zero, gives -1.
int NamedColourIndex(int value) {
    for (std::size_t i = 0; i < kNamedColours.size(); ++i)
        if (kNamedColours[i].Value == value) return static_cast<int>(i);
    return -1;
}

} // namespace imagesaver
