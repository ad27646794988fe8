#pragma once

// The colours the background-colour box offers by name, in the order it lists them. Values are
// settings colours, 0x00BBGGRR (red in the low byte).

#include <span>

namespace imagesaver {

struct TNamedColour {
    const char* Name;
    int Value;
};

std::span<const TNamedColour> NamedColours();

// Index into NamedColours() of the colour with this value, or -1 when it has no name.
int NamedColourIndex(int value);

} // namespace imagesaver
