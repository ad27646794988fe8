#pragma once

// The one declaration of every settings field: the reader, the writer and the dump all walk
// this table, so a key is spelled, typed and defaulted in exactly one place.

#include "settings/Settings.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace imagesaver {

enum class FieldKind {
    String,   // verbatim text, at most 2,047 characters
    Integer,  // signed 32-bit
    Colour,   // an integer holding 0x00BBGGRR
    Byte,     // an integer of which the low 8 bits are kept
    Position, // an integer; anything outside 1..5 is 0
    Boolean,  // an integer; any non-zero value is true
    Effects,  // an effect list (ParseEffectList)
    FileName, // a string made absolute with InstallFolder when it is relative
    List,     // a media list (MediaLists.h), not read by ReadSettings
    Derived,  // a path computed by OpenSettingsFile
};

using FieldMember =
    std::variant<std::string TSettings::*, int TSettings::*, std::uint8_t TSettings::*,
                 bool TSettings::*, TEffectSet TSettings::*, TMediaList TSettings::*>;

struct SettingsField {
    const char* Name;    // the record's field name
    const char* Section; // nullptr for lists and derived paths
    const char* Key;
    FieldKind Kind;
    const char* Default; // the default as the file would hold it (nullptr: computed)
    int WriteOrder;      // 1..81 for the keys SaveSettings writes, 0 otherwise
    FieldMember Member;
};

// Every field of TSettings, in the record's order.
std::span<const SettingsField> SettingsFields();

} // namespace imagesaver
