// The driver's choices: picture order, effect set and draw, pace, caption text; the monitor
// layout of the full-screen window.

#include "platform/Random.h"
#include "runtime/CaptionText.h"
#include "runtime/EffectChoice.h"
#include "runtime/EffectSpeed.h"
#include "runtime/MonitorLayout.h"
#include "runtime/PictureChoice.h"

#include <gtest/gtest.h>
#include <vector>

namespace imagesaver {
namespace {

// Starts from -1, meaning nothing shown yet, and feeds each result back in as the previous index;
// for example count 3 and sequence 0 give 0, 1, 2, 0, …
std::vector<int> Walk(int count, std::uint8_t sequence, int turns) {
    std::vector<int> shown;
    int i = -1;
    for (int t = 0; t < turns; ++t) shown.push_back(i = NextPictureIndex(i, count, sequence));
    return shown;
}

TEST(PictureChoice, InOrderWrapsForSequencesOtherThanOne) {
    // Only sequence 1 shuffles, so 0, 2 and 7 are all expected to walk the list in order and wrap
    // after the last index.
    for (std::uint8_t sequence : {0, 2, 7}) {
        EXPECT_EQ(Walk(3, sequence, 7), (std::vector<int>{0, 1, 2, 0, 1, 2, 0})) << int(sequence);
    }
}

TEST(PictureChoice, EmptyListKeepsTheIndex) {
    // With no pictures, the index passed in comes back unchanged whatever the sequence, so callers
    // keep -1.
    EXPECT_EQ(NextPictureIndex(-1, 0, 0), -1);
    EXPECT_EQ(NextPictureIndex(-1, 0, 1), -1);
}

TEST(PictureChoice, OutOfRangeIndexRestartsTheWalk) {
    // An index past the end restarts at 0 instead of advancing from 9.
    EXPECT_EQ(NextPictureIndex(9, 3, 0), 0); // the list shrank under an old index
}

// Over 500 draws for each count, every index must lie in [0, count) and differ from the one before
// it, so with two pictures the walk has to alternate.
TEST(PictureChoice, ShuffleNeverRepeatsWithTwoOrMore) {
    SetRandSeed(12345);
    for (int count : {2, 3, 10}) {
        const auto shown = Walk(count, 1, 500);
        for (std::size_t k = 0; k < shown.size(); ++k) {
            ASSERT_GE(shown[k], 0);
            ASSERT_LT(shown[k], count);
            if (k > 0) {
                ASSERT_NE(shown[k], shown[k - 1]) << "count " << count << " turn " << k;
            }
        }
    }
    // Even with only two candidates and the no-repeat rule, each of six turns still yields an
    // index.
    EXPECT_EQ(Walk(2, 1, 6).size(), 6u);
}

TEST(PictureChoice, ShuffleWithOnePictureShowsIt) {
    // With one picture the no-repeat rule cannot hold, so index 0 is shown every turn.
    EXPECT_EQ(Walk(1, 1, 4), (std::vector<int>{0, 0, 0, 0}));
}

// Reseeding with the same value makes the first shuffled pick equal Random(5), so the choice draws
// once from the shared generator.
TEST(PictureChoice, ShuffleFollowsTheSharedGenerator) {
    SetRandSeed(42);
    const int expected = Random(5);
    SetRandSeed(42);
    EXPECT_EQ(NextPictureIndex(-1, 5, 1), expected); // the first draw may be any index
}

// The key is the last path component after either slash or backslash, with every bracket removed;
// brackets in folder names, as in "/a[b]/c.jpg", play no part.
TEST(EffectKey, FileNameWithoutBrackets) {
    struct Case {
        const char* path;
        const char* key;
    } cases[] = {{"/pics/dog.jpg", "dog.jpg"},
                 {"C:\\x\\[a]b.jpg", "ab.jpg"},
                 {"[[x]].gif", "x.gif"},
                 {"/a[b]/c.jpg", "c.jpg"}};
    for (const Case& c : cases) EXPECT_EQ(EffectKey(c.path), c.key) << c.path;
}

IniFile Profile(const char* text) {
    return IniFile::FromContent("x.002", text);
}

// A picture's own [effects] entry decides alone, matched ignoring case and after brackets are
// stripped; an empty entry gives an empty set instead of falling back, and only a picture with no
// entry gets the UseEffects set.
TEST(EnabledEffects, PerPictureEntryElseUseEffects) {
    const IniFile file = Profile("[effects]\ndog.jpg=12,\nab.jpg=3,4,\nempty.jpg=\n");
    const TEffectSet use = ParseEffectList("5,6,");
    EXPECT_EQ(EnabledEffects(file, "/p/dog.jpg", use).Members(), (std::vector<int>{12}));
    EXPECT_EQ(EnabledEffects(file, "/p/DOG.JPG", use).Members(), (std::vector<int>{12}));
    EXPECT_EQ(EnabledEffects(file, "/p/[a]b.jpg", use).Members(), (std::vector<int>{3, 4}));
    EXPECT_TRUE(EnabledEffects(file, "/p/empty.jpg", use).Empty());
    EXPECT_EQ(EnabledEffects(file, "/p/cat.jpg", use), use);
}

// The counter array holds 151 slots, so any number from 0 to 150 can be counted; 600 draws from
// seed 7 must all be members, and each of the three members must come up.
TEST(ChooseEffect, DrawsOnlyMembers) {
    SetRandSeed(7);
    const TEffectSet set = ParseEffectList("12,47,130,");
    std::vector<int> seen(151, 0);
    for (int k = 0; k < 600; ++k) {
        const int n = ChooseEffect(set);
        ASSERT_TRUE(set.Contains(n)) << n;
        ++seen[n];
    }
    EXPECT_GT(seen[12], 0);
    EXPECT_GT(seen[47], 0);
    EXPECT_GT(seen[130], 0);
}

// 0 and 151 are never drawn, so a set holding only those, an empty set, or "6" without its
// trailing comma yields 0, the one-frame change; 150 and 1 are still drawable.
TEST(ChooseEffect, NoDrawableMemberMeansOneFrameChange) {
    for (const char* list : {"", "0,", "151,", "0,151,", "6"})
        EXPECT_EQ(ChooseEffect(ParseEffectList(list)), 0) << list;
    EXPECT_EQ(ChooseEffect(ParseEffectList("0,150,151,")), 150);
    EXPECT_EQ(ChooseEffect(ParseEffectList("1,")), 1);
}

// Settings 1 to 5 map to fixed pairs, and anything outside that range gives no speed; setting 1 is
// {10, 1}, the step 10 and delay 1 that the window test expects for EffectSpeed2 = 1.
TEST(EffectSpeed, TableAndOutOfRange) {
    struct Case {
        int setting;
        std::optional<TransitionSpeed> speed;
    } cases[] = {{1, TransitionSpeed{10, 1}}, {2, TransitionSpeed{6, 20}},
                 {3, TransitionSpeed{4, 30}}, {4, TransitionSpeed{2, 30}},
                 {5, TransitionSpeed{1, 30}}, {0, std::nullopt},
                 {6, std::nullopt},           {-3, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(SpeedForSetting(c.setting), c.speed) << c.setting;
}

// A [captions] entry wins, matched ignoring case, and an empty entry means no caption; without an
// entry, the file name loses only its last extension. A preview, ForceHide or Position 0 each give
// no caption.
TEST(CaptionFor, Rules) {
    const IniFile file = Profile("[captions]\nsunrise.jpg=Sunrise over the hills\nmosaic.bmp=\n");
    TSettings on;
    on.Position = 1;
    TSettings hidden = on;
    hidden.ForceHide = true;
    TSettings none = on;
    none.Position = 0;
    struct Case {
        const char* path;
        const TSettings* settings;
        bool preview;
        const char* caption;
    } cases[] = {
        {"/d/sunrise.jpg", &on, false, "Sunrise over the hills"},
        {"/d/SUNRISE.JPG", &on, false, "Sunrise over the hills"},
        {"/d/mosaic.bmp", &on, false, ""},               // an empty entry: no caption on purpose
        {"/d/my.holiday.jpg", &on, false, "my.holiday"}, // the file name without its extension
        {"C:\\d\\tower.png", &on, false, "tower"},
        {"/d/sunrise.jpg", &on, true, ""},
        {"/d/sunrise.jpg", &hidden, false, ""},
        {"/d/sunrise.jpg", &none, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionFor(c.path, *c.settings, file, c.preview), c.caption) << c.path;
}

// The first rectangle is the primary. When mirroring, the others become mirrors in order;
// otherwise Main is their bounding box. TRect holds left, top, right, bottom, so b spans 1920 to
// 3200 and the span is 1920 + 1280 wide.
TEST(MonitorLayout, Decisions) {
    const TRect a{0, 0, 1920, 1080}, b{1920, 0, 3200, 1024}, c{3200, 0, 4000, 600};
    {
        const auto one = LayOutMonitors({a}, false);
        EXPECT_EQ(one.Main, a);
        EXPECT_TRUE(one.Mirrors.empty());
    }
    {
        const auto three = LayOutMonitors({a, b, c}, true);
        EXPECT_EQ(three.Main, a);
        EXPECT_EQ(three.Mirrors, (std::vector<TRect>{b, c}));
    }
    {
        const auto span = LayOutMonitors({a, b}, false);
        EXPECT_EQ(span.Main, (TRect{0, 0, 1920 + 1280, 1080}));
        EXPECT_TRUE(span.Mirrors.empty());
    }
    {
        // The primary right of another monitor and lower than a third: the bounding box.
        const TRect primary{640, 0, 1440, 600}, left{0, 0, 640, 480}, tall{1440, -200, 2000, 900};
        EXPECT_EQ(LayOutMonitors({primary, left}, false).Main, (TRect{0, 0, 1440, 600}));
        // The tall monitor reaches from -200 to 900 and out to 2000, so the box grows upward and
        // to the right past the primary.
        EXPECT_EQ(LayOutMonitors({primary, left, tall}, false).Main, (TRect{0, -200, 2000, 900}));
    }
    // With no monitors, Main is the default, empty rectangle.
    EXPECT_EQ(LayOutMonitors({}, true).Main, TRect{});
}

} // namespace
} // namespace imagesaver
