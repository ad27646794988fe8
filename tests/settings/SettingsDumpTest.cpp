/*
 * Tests DumpSettings in both forms: JSON with field names as keys and typed values, and text with
 * one name=value line per field plus one line per list item.
 */
#include "settings/SettingsStore.h"
#include "settings/SettingsTable.h"

#include <gtest/gtest.h>
#include <sstream>

namespace imagesaver {
namespace {

// Returns what DumpSettings writes for one record, in JSON or text form.
std::string Dump(const TSettings& settings, bool json) {
    std::ostringstream out;
    DumpSettings(settings, out, json);
    return out.str();
}

TEST(SettingsDump, JsonUsesTheFieldNamesAndProperTypes) {
    TSettings s;
    s.UseEffects = ParseEffectList("9,3,151,");
    s.PictureList = {"/p/a.jpg", "/p/b\"q\".jpg"};
    s.ScrName = "caf\xE9\t\x01"; // Windows-1252 é, a tab and a control byte
    s.ImageSize = 2;
    s.BackgroundColor = -1;
    const auto json = Dump(s, true);
    EXPECT_EQ(json.front(), '{');
    EXPECT_NE(json.find("\"ImageSize\": 2,"), std::string::npos);
    EXPECT_NE(json.find("\"BackgroundColor\": -1,"), std::string::npos);
    EXPECT_NE(json.find("\"PlayMusic\": true,"), std::string::npos);
    EXPECT_NE(json.find("\"UseEffects\": [3, 9, 151],"), std::string::npos);
    EXPECT_NE(json.find("\"PictureList\": [\"/p/a.jpg\", \"/p/b\\\"q\\\".jpg\"],"),
              std::string::npos);
    EXPECT_NE(json.find("\"MusicList\": [],"), std::string::npos);
    EXPECT_NE(json.find("\"ScrName\": \"caf\xC3\xA9\\t\\u0001\","), std::string::npos);
    EXPECT_NE(json.find("\"InstallFolder\": \"\"\n}"), std::string::npos);
    for (const auto& field : SettingsFields()) {
        std::string member = "\"";
        member.append(field.Name).append("\": ");
        EXPECT_NE(json.find(member), std::string::npos) << field.Name;
    }
}

// In text, a list gives a count line and then one "name[i]" line per item, numbered from 1, while
// UseEffects is written in its "5,6," list form. An empty PictureList adds only its count line, so
// the line count is fields plus music items.
TEST(SettingsDump, TextHasOneLinePerFieldInOrder) {
    TSettings s;
    s.UseEffects = ParseEffectList("5,6,");
    s.MusicList = {"a.mp3", "b.mp3"};
    const auto text = Dump(s, false);
    EXPECT_EQ(text.rfind("PictureList=0\nImageSize=0\nAllowReverseTransition=false\n", 0), 0u);
    EXPECT_NE(text.find("\nMusicList=2\nMusicList[1]=a.mp3\nMusicList[2]=b.mp3\nPlayMusic=true\n"),
              std::string::npos);
    EXPECT_NE(text.find("\nUseEffects=5,6,\n"), std::string::npos);
    EXPECT_NE(text.find("\nFontName=MS Sans Serif\n"), std::string::npos);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(lines, SettingsFields().size() + s.MusicList.size());
}

} // namespace
} // namespace imagesaver
