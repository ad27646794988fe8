/*
 * Checks the plain rules between TSettings and the dialog's controls. InitialDialogValues turns
 * stored settings into what each control shows, and ApplyDialogValues writes the controls back
 * into a TSettings. The named-colour table maps colour values to names and back. Every case builds
 * its own TSettings, so only the fields the case sets differ from their defaults, and the apply
 * tests run InitialDialogValues first so that untouched controls carry what the settings gave
 * them.
 */
#include "dialog/DialogRules.h"

#include "dialog/NamedColours.h"

#include <gtest/gtest.h>
#include <string>

namespace imagesaver {
namespace {

// Stored values 0 to 2 map to the same choice index, and 3 and above, up to 255, the largest a
// uint8_t holds, give -1, meaning no button is checked. The size and sequence fields follow the
// same rule.
TEST(DialogInitialValues, RadioChoicesFollowTheSettingsAndOutOfRangeSelectsNone) {
    struct Case {
        std::uint8_t Stored;
        int Choice;
    };
    for (const Case c :
         {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, -1}, Case{7, -1}, Case{255, -1}}) {
        TSettings settings;
        settings.ImageSize = c.Stored;
        settings.ImageSequence = c.Stored;
        const TDialogValues values = InitialDialogValues(settings);
        EXPECT_EQ(values.ImageSizeChoice, c.Choice) << int(c.Stored);
        EXPECT_EQ(values.ImageSequenceChoice, c.Choice) << int(c.Stored);
    }
}

// From the rows: the music box is enabled only when MusicList has an entry, and ticked only when
// PlayMusic is also set. The caption box is enabled when Position is not 0, and ticked when
// enabled and ForceHide is false. For {true, false, 3, true}, music is enabled but unticked and
// captions are enabled but unticked.
TEST(DialogInitialValues, MusicBoxNeedsMusicAndCaptionBoxNeedsAPosition) {
    struct Case {
        bool HasMusic;
        bool PlayMusic;
        std::uint8_t Position;
        bool ForceHide;
        bool MusicEnabled, MusicTicked, CaptionEnabled, CaptionTicked;
    };
    const Case cases[] = {
        {false, true, 0, false, false, false, false, false},
        {true, true, 1, false, true, true, true, true},
        {true, false, 3, true, true, false, true, false},
        {false, false, 2, false, false, false, true, true},
        {true, true, 0, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        TSettings settings;
        if (c.HasMusic) settings.MusicList = {"/music/a.mp3"};
        settings.PlayMusic = c.PlayMusic;
        settings.Position = c.Position;
        settings.ForceHide = c.ForceHide;
        const TDialogValues values = InitialDialogValues(settings);
        SCOPED_TRACE(testing::Message()
                     << c.HasMusic << c.PlayMusic << int(c.Position) << c.ForceHide);
        EXPECT_EQ(values.PlayMusicEnabled, c.MusicEnabled);
        EXPECT_EQ(values.PlayMusicTicked, c.MusicTicked);
        EXPECT_EQ(values.CaptionEnabled, c.CaptionEnabled);
        EXPECT_EQ(values.CaptionTicked, c.CaptionTicked);
    }
}

// Interval is kept within 1 to 1000 and speed within 1 to 5: 0 and negative values become 1, 5000
// becomes 1000, 9 becomes 5, and values in range stay.
TEST(DialogInitialValues, SpinValuesAreBroughtIntoTheirRanges) {
    struct Case {
        int Interval, Speed, ShownInterval, ShownSpeed;
    };
    for (const Case c : {Case{3, 3, 3, 3}, Case{0, 0, 1, 1}, Case{-5, -1, 1, 1},
                         Case{1000, 5, 1000, 5}, Case{5000, 9, 1000, 5}}) {
        TSettings settings;
        settings.ImageInterval = c.Interval;
        settings.EffectSpeed2 = c.Speed;
        const TDialogValues values = InitialDialogValues(settings);
        EXPECT_EQ(values.ImageInterval, c.ShownInterval) << c.Interval;
        EXPECT_EQ(values.EffectSpeed, c.ShownSpeed) << c.Speed;
    }
}

TEST(DialogInitialValues, ColourIsKeptExactlyEvenWithoutAName) {
    // The colour goes through unchanged whether or not the table names it; 0x123456 has no name,
    // and the cast from 0x8000000F yields a negative int.
    for (int colour : {0, 0x0000FF, 0x123456, static_cast<int>(0x8000000F)}) {
        TSettings settings;
        settings.BackgroundColor = colour;
        EXPECT_EQ(InitialDialogValues(settings).BackgroundColor, colour);
    }
}

TEST(DialogExitChecks, EventsAreChoosableOnlyWithoutCursorAndEscOnly) {
    // The result is true only when both arguments are false.
    EXPECT_TRUE(ExitEventChecksEnabled(false, false));
    EXPECT_FALSE(ExitEventChecksEnabled(true, false));
    EXPECT_FALSE(ExitEventChecksEnabled(false, true));
    EXPECT_FALSE(ExitEventChecksEnabled(true, true));
}

TEST(DialogApply, ImageSizeWithoutSelectionKeepsItsValueAndSequenceBecomesTwo) {
    struct Case {
        int SizeChoice;
        int SequenceChoice;
        std::uint8_t Size, Sequence;
    };
    // A size choice of -1 keeps the stored 7, while a sequence choice of -1 writes 2; the last row
    // mixes the two, giving 7 and 1.
    for (const Case c : {Case{-1, -1, 7, 2}, Case{0, 0, 0, 0}, Case{1, 1, 1, 1}, Case{2, 2, 2, 2},
                         Case{-1, 1, 7, 1}}) {
        TSettings settings;
        settings.ImageSize = 7;
        settings.ImageSequence = 5;
        TDialogValues values = InitialDialogValues(settings);
        values.ImageSizeChoice = c.SizeChoice;
        values.ImageSequenceChoice = c.SequenceChoice;
        ApplyDialogValues(values, settings);
        EXPECT_EQ(settings.ImageSize, c.Size) << c.SizeChoice;
        EXPECT_EQ(settings.ImageSequence, c.Sequence) << c.SequenceChoice;
    }
}

// The values are applied unchanged. The disabled, unticked music box stores PlayMusic false, and
// the unticked caption box stores ForceHide true. MouseMove stays true although its box is
// disabled.
TEST(DialogApply, DisabledBoxesStoreTheirTicks) {
    TSettings settings;
    settings.PlayMusic = true; // but no music: the box is disabled and unticked
    settings.Position = 0;     // no captions: the caption box likewise
    settings.ForceHide = false;
    settings.ShowCursor = true;
    settings.MouseMove = true; // disabled by the cursor box, still ticked
    ApplyDialogValues(InitialDialogValues(settings), settings);
    EXPECT_FALSE(settings.PlayMusic);
    EXPECT_TRUE(settings.ForceHide);
    EXPECT_TRUE(settings.MouseMove);
    EXPECT_TRUE(settings.ShowCursor);
}

// Every control is set away from its initial value and then applied. An unticked caption box gives
// ForceHide true, and EffectSpeed lands in EffectSpeed2.
TEST(DialogApply, CopiesEveryControlAndNothingElse) {
    TSettings settings;
    settings.MusicList = {"/music/a.mp3"};
    settings.Position = 2;
    settings.ScrName = "Mine";
    const TSettings before = settings;
    TDialogValues values = InitialDialogValues(settings);
    values.ImageSizeChoice = 2;
    values.ImageSequenceChoice = 0;
    values.BackgroundColor = 0x00FF00;
    values.ImageInterval = 42;
    values.EffectSpeed = 5;
    values.PlayMusicTicked = false;
    values.CaptionTicked = false;
    values.MouseMove = true;
    values.MousePress = false;
    values.KeyboardPress = false;
    values.ShowCursor = true;
    values.OnlyEscKeyExit = true;
    ApplyDialogValues(values, settings);
    EXPECT_EQ(settings.ImageSize, 2);
    EXPECT_EQ(settings.ImageSequence, 0);
    EXPECT_EQ(settings.BackgroundColor, 0x00FF00);
    EXPECT_EQ(settings.ImageInterval, 42);
    EXPECT_EQ(settings.EffectSpeed2, 5);
    EXPECT_FALSE(settings.PlayMusic);
    EXPECT_TRUE(settings.ForceHide);
    EXPECT_TRUE(settings.MouseMove);
    EXPECT_FALSE(settings.MousePress);
    EXPECT_FALSE(settings.KeyboardPress);
    EXPECT_TRUE(settings.ShowCursor);
    EXPECT_TRUE(settings.OnlyEscKeyExit);
    // Fields the dialog does not show are left alone.
    EXPECT_EQ(settings.ScrName, before.ScrName);
    EXPECT_EQ(settings.Position, before.Position);
    EXPECT_EQ(settings.MusicList, before.MusicList);
    EXPECT_EQ(settings.FontColor, before.FontColor);
}

// Each value must map back to its own index, and the pairwise loop checks that every name and
// every value is unique; a value not in the table gives -1.
TEST(NamedColours, NamesAreUniqueAndIndexFindsEachValue) {
    const auto colours = NamedColours();
    ASSERT_FALSE(colours.empty());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        EXPECT_EQ(NamedColourIndex(colours[i].Value), static_cast<int>(i)) << colours[i].Name;
        for (std::size_t j = i + 1; j < colours.size(); ++j) {
            EXPECT_NE(std::string(colours[i].Name), colours[j].Name);
            EXPECT_NE(colours[i].Value, colours[j].Value);
        }
    }
    EXPECT_EQ(NamedColourIndex(0x123456), -1);
}

// Colour values keep red in the low byte and blue in the high byte, so 0x0000FF is Red and
// 0xFF0000 is Blue.
TEST(NamedColours, RedIsInTheLowByte) {
    const auto colours = NamedColours();
    EXPECT_STREQ(colours[NamedColourIndex(0x0000FF)].Name, "Red");
    EXPECT_STREQ(colours[NamedColourIndex(0xFF0000)].Name, "Blue");
}

} // namespace
} // namespace imagesaver
