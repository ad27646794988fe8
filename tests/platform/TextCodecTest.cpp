/*
 * Tests the text codec: conversion between UTF-16 and UTF-8 in both byte orders, lossy marking of
 * broken UTF-16, refusal of invalid UTF-8, the Windows-1252 table and HexDigit. Utf16 builds the
 * raw byte input the converters take from a u16string, and a parameterised suite runs each
 * Utf16Case both ways in each byte order.
 */
#include "platform/TextCodec.h"

#include "platform/TextUtilities.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace imagesaver {
namespace {

// Each code unit becomes two bytes; for example, 0x20AC is written as 20 AC in big-endian order
// and AC 20 in little-endian order.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : text) {
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xff);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

struct Utf16Case {
    const char* what;
    std::u16string wide;
    std::string utf8;
};

// Names the case in test listings.
void PrintTo(const Utf16Case& c, std::ostream* out) {
    *out << c.what;
}

class Utf16RoundTrip : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16RoundTrip, BothWaysInBothByteOrders) {
    const auto& c = GetParam();
    for (bool bigEndian : {false, true}) {
        // The flag starts false, so the test passes only if the call sets it to true.
        bool lossless = false;
        EXPECT_EQ(Utf16ToUtf8(Utf16(c.wide, bigEndian), bigEndian, &lossless), c.utf8);
        EXPECT_TRUE(lossless);
        EXPECT_EQ(Utf8ToUtf16(c.utf8, bigEndian), Utf16(c.wide, bigEndian));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16RoundTrip,
    ::testing::Values(Utf16Case{"empty", u"", ""}, Utf16Case{"ASCII", u"[Set]\r\n", "[Set]\r\n"},
                      Utf16Case{"two bytes", u"\u00e9", "\xC3\xA9"},
                      Utf16Case{"three bytes", u"\u20ac", "\xE2\x82\xAC"},
                      Utf16Case{"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
                      Utf16Case{"last code point", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"}));

TEST(TextCodec, BrokenUtf16IsMarkedLossy) {
    bool lossless = true;
    // The little-endian bytes 00 D8 make 0xD800, a high surrogate with no low surrogate after it;
    // it becomes U+FFFD (EF BF BD), and the following 'x' is kept.
    EXPECT_EQ(Utf16ToUtf8(std::string("\x00\xD8x\x00", 4), false, &lossless), "\xEF\xBF\xBDx");
    EXPECT_FALSE(lossless) << "an unpaired surrogate";
    lossless = true;
    // "A\0" decodes to 'A', and the lone trailing 0x42 is dropped.
    EXPECT_EQ(Utf16ToUtf8(std::string("A\x00\x42", 3), false, &lossless), "A");
    EXPECT_FALSE(lossless) << "an odd last byte";
}

TEST(TextCodec, Utf8ThatIsNotValidHasNoUtf16Form) {
    // The bad inputs are a lead byte with no continuation, an overlong NUL, an encoded surrogate,
    // a value above U+10FFFF and a truncated three-byte sequence.
    for (const char* bad : {"\xE9", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"})
        EXPECT_FALSE(Utf8ToUtf16(bad, false)) << bad;
}

TEST(TextCodec, Windows1252) {
    EXPECT_EQ(Windows1252CodePoint(0x41), U'A');
    EXPECT_EQ(Windows1252CodePoint(0x80), U'\u20ac');
    // An unassigned byte maps to the code point with the same value.
    EXPECT_EQ(Windows1252CodePoint(0x81), U'\u0081') << "unassigned: the C1 control";
    EXPECT_EQ(Windows1252CodePoint(0x9F), U'\u0178');
    EXPECT_EQ(Windows1252CodePoint(0xE9), U'\u00e9');
    EXPECT_EQ(Windows1252ToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
    std::string all;
    // Runs every one of the 256 byte values, so no byte can produce invalid UTF-8.
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_TRUE(IsValidUtf8(Windows1252ToUtf8(all)));
}

TEST(TextUtilities, HexDigit) {
    const struct {
        char c;
        int value;
    } cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'F', 15}, {'f', 15}, {'g', -1},   {'G', -1},
                 {' ', -1}, {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {'\xC1', -1}};
    for (const auto& c : cases) EXPECT_EQ(HexDigit(c.c), c.value) << c.c;
}

} // namespace
} // namespace imagesaver
