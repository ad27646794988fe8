// The play list and the choice of player, without any player: the four track sequences with
// the generator seeded, the player each file goes to, and how the list starts, advances on end
// events and stops.

#include "music/KorMp3Class.h"
#include "platform/Random.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>

namespace imagesaver {
namespace {

namespace fs = std::filesystem;

struct Sequence {
    const char* name;
    bool random;
    bool loop;
    const char* expected; // CurrentFile after each NextMusicFile; "-" when empty
};

class NextMusicFileTest : public ::testing::TestWithParam<Sequence> {};

TEST_P(NextMusicFileTest, FollowsTheOrderAndLoopSettings) {
    TMyMusicSet set;
    // SetMusicList resets both counters to -1, and the assertions below check that.
    SetMusicList(set, {"a", "b", "c"}, GetParam().random, GetParam().loop);
    EXPECT_EQ(set.CurrentIndex, -1);
    EXPECT_EQ(set.PlayedCount, -1);
    // Seeding after SetMusicList and before any draw makes the random cases repeatable.
    // RandomLooped uses all eight draws (a c a a a c c a). RandomOnce uses three draws, gives "-"
    // without drawing, and then uses the next three: 0, 0, 2 gives a a c.
    SetRandSeed(42); // draws 0, 2, 0, 0, 0, 2, 2, 0 from three
    std::string got;
    for (int i = 0; i < 8; ++i) {
        NextMusicFile(set);
        // An empty CurrentFile is recorded as "-" so that the gaps show in the string.
        got += set.CurrentFile.empty() ? "-" : set.CurrentFile;
    }
    EXPECT_EQ(got, GetParam().expected);
}

// In the Once cases the call after the last track gives nothing, and the call after that starts
// over from the beginning.
INSTANTIATE_TEST_SUITE_P(
    Sequences, NextMusicFileTest,
    ::testing::Values(
        // Once through, then nothing starts: the "-" ends the music (no end event follows).
        Sequence{"ListOrderOnce", false, false, "abc-abc-"},
        Sequence{"ListOrderLooped", false, true, "abcabcab"},
        // Count independent draws, repeats possible, then silence.
        Sequence{"RandomOnce", true, false, "aca-aac-"},
        Sequence{"RandomLooped", true, true, "acaaacca"}),
    [](const auto& param) { return std::string(param.param.name); });

// A default set has counters at 0 and no list to read. NextMusicFile then only clears CurrentFile.
// After ClearMusicList the counters go back to -1 and PlayList is an empty list rather than null.
TEST(MusicListTest, AnEmptyOrMissingListChoosesNothingAndKeepsTheCounters) {
    TMyMusicSet set;
    set.CurrentFile = "x";
    NextMusicFile(set);
    EXPECT_EQ(set.CurrentFile, "");
    EXPECT_EQ(set.CurrentIndex, 0);
    EXPECT_EQ(set.PlayedCount, 0);
    SetMusicList(set, {"a"}, false, false);
    NextMusicFile(set);
    ClearMusicList(set);
    EXPECT_EQ(set.CurrentIndex, -1);
    EXPECT_EQ(set.PlayedCount, -1);
    ASSERT_TRUE(set.PlayList);
    EXPECT_TRUE(set.PlayList->empty());
    NextMusicFile(set);
    EXPECT_EQ(set.CurrentFile, "");
    EXPECT_EQ(set.CurrentIndex, -1);
}

TEST(MusicListTest, SetMusicListCopiesTheList) {
    TMyMusicSet set;
    TMediaList list = {"a", "b"};
    SetMusicList(set, list, true, false);
    // Changing the caller's list afterwards leaves the set's two entries unchanged.
    list.push_back("c");
    EXPECT_EQ(set.PlayList->size(), 2u);
    EXPECT_TRUE(set.RandomOrder);
    EXPECT_FALSE(set.LoopList);
}

struct Choice {
    const char* file;
    bool mediaPlayerMp3;
    bool mpeg;
};
class PlayerChoiceTest : public ::testing::TestWithParam<Choice> {};

// Only a last extension that equals "MP3" after upper-casing counts: "/m/mp3" has no extension,
// ".mp3.wav" ends in wav, and a ".mp3" directory is ignored. With mediaPlayerMp3 set, even MP3
// goes to the media player.
TEST_P(PlayerChoiceTest, GoesByTheUpperCasedExtension) {
    EXPECT_EQ(UsesMpegPlayer(GetParam().file, GetParam().mediaPlayerMp3), GetParam().mpeg)
        << GetParam().file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlayerChoiceTest,
    ::testing::Values(Choice{"/m/a.mp3", false, true}, Choice{"/m/a.MP3", false, true},
                      Choice{"/m/a.Mp3", false, true}, Choice{"/m/a.mp3", true, false},
                      Choice{"/m/a.mp2", false, false}, Choice{"/m/a.mpeg", false, false},
                      Choice{"/m/a.ogg", false, false}, Choice{"/m/a.wav", false, false},
                      Choice{"/m/a.mid", false, false}, Choice{"/m/mp3", false, false},
                      Choice{"/m/a.mp3.wav", false, false}, Choice{"/m.mp3/a", false, false}),
    [](const auto& param) {
        // Test names may hold only letters, digits and underscores. The suffix keeps the two
        // "/m/a.mp3" cases apart.
        std::string name = param.param.file;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name + (param.param.mediaPlayerMp3 ? "_MediaPlayerMp3" : "");
    });

// Records what the play list asks of the players; can be told to fail.
class RecordingPlayers : public TMusicPlayers {
public:
    // Only the file name is recorded, so the expected strings do not depend on the temporary
    // directory.
    void Mp3Play(const std::string& f) override { Note("mp3:" + fs::path(f).filename().string()); }
    void Mp3Stop() override { Note("mp3stop"); }
    void MediaPlay(const std::string& f) override {
        Note("media:" + fs::path(f).filename().string());
    }
    void MediaStop() override { Note("mediastop"); }
    std::string calls;
    bool fail = false;

private:
    // The call is recorded before the throw, so failing calls still show in calls.
    void Note(const std::string& call) {
        calls += call + " ";
        if (fail) throw std::runtime_error("device failure");
    }
};

class KorMp3Test : public ::testing::Test {
protected:
    void SetUp() override {
        // Empty files are enough: the list code checks that a file exists, and the recording
        // players never read it.
        dir = fs::temp_directory_path() / ("kormp3-test-" + std::to_string(getpid()));
        fs::create_directories(dir);
        for (const char* name : {"a.mp3", "b.MP3", "c.ogg", "d.wav"}) std::ofstream(dir / name);
        // Settings and UseMediaPlayerForMp3 are globals; they are saved here and restored in
        // TearDown so that one test cannot change the next.
        saved = Settings;
        savedFlag = UseMediaPlayerForMp3;
        Settings.PlayMusic = true;
        Settings.RandomMusic = false;
        Settings.LoopMusic = false;
        UseMediaPlayerForMp3 = false;
    }
    void TearDown() override {
        Settings = saved;
        UseMediaPlayerForMp3 = savedFlag;
        fs::remove_all(dir);
    }
    std::string Path(const char* name) { return (dir / name).string(); }
    // Plays the list to its end, one end event after each start.
    std::string PlayThrough(int ends) {
        music.StartBackgroundMusic();
        // MediaNotify advances the list whichever player played the last track, as the MP3 entries
        // in the first test show.
        for (int i = 0; i < ends; ++i) music.MediaNotify();
        return players.calls;
    }

    fs::path dir;
    TSettings saved;
    bool savedFlag = false;
    RecordingPlayers players;
    // players is declared before music, so the object music plays through outlives it.
    TKorMp3 music{players};
};

TEST_F(KorMp3Test, PlaysEachTrackOnItsPlayerInListOrder) {
    Settings.MusicList = {Path("a.mp3"), Path("c.ogg"), Path("b.MP3"), Path("d.wav")};
    // Starting first stops both players, then plays the first track. Each of the four end events
    // starts the next track, and after the fourth the list (not looped) leaves CurrentFile empty.
    EXPECT_EQ(PlayThrough(4), "mp3stop mediastop mp3:a.mp3 media:c.ogg mp3:b.MP3 media:d.wav ");
    EXPECT_EQ(music.MyMusicSet.CurrentFile, "");
}

TEST_F(KorMp3Test, MediaPlayerMp3SendsEveryTrackToTheMediaPlayer) {
    UseMediaPlayerForMp3 = true;
    Settings.MusicList = {Path("a.mp3"), Path("c.ogg")};
    EXPECT_EQ(PlayThrough(2), "mp3stop mediastop media:a.mp3 media:c.ogg ");
}

TEST_F(KorMp3Test, OneLoopedTrackRestartsAtEachEnd) {
    Settings.LoopMusic = true;
    Settings.MusicList = {Path("a.mp3")};
    music.StartBackgroundMusic();
    // Mp3PlayEnd also advances the list; with one looped track, each end restarts a.mp3, giving
    // three plays in all.
    music.Mp3PlayEnd();
    music.Mp3PlayEnd();
    EXPECT_EQ(players.calls, "mp3stop mediastop mp3:a.mp3 mp3:a.mp3 mp3:a.mp3 ");
}

struct StartCase {
    const char* name;
    bool playMusic;
    int tracks;
    const char* calls;
};
class KorMp3StartTest : public KorMp3Test, public ::testing::WithParamInterface<StartCase> {};

TEST_P(KorMp3StartTest, StartsOnlyWithMusicOnAndATrack) {
    Settings.PlayMusic = GetParam().playMusic;
    Settings.MusicList.clear();
    for (int i = 0; i < GetParam().tracks; ++i) Settings.MusicList.push_back(Path("c.ogg"));
    music.StartBackgroundMusic();
    EXPECT_EQ(players.calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, KorMp3StartTest,
    ::testing::Values(StartCase{"On", true, 1, "mp3stop mediastop media:c.ogg "},
                      StartCase{"Off", false, 1, ""}, StartCase{"EmptyList", true, 0, ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(KorMp3Test, AMissingFileEndsTheMusic) {
    Settings.LoopMusic = true;
    Settings.MusicList = {Path("gone.mp3"), Path("c.ogg")};
    music.StartBackgroundMusic();
    // Only the opening stops appear: the missing first file starts nothing, even with looping on.
    EXPECT_EQ(players.calls, "mp3stop mediastop ");
    // No end event follows, so the next entry is never tried.
}

TEST_F(KorMp3Test, AWebAddressEndsTheMusic) {
    // An address is not a local file, so it is treated like a missing one.
    Settings.MusicList = {"http://example.invalid/a.mp3"};
    music.StartBackgroundMusic();
    EXPECT_EQ(players.calls, "mp3stop mediastop ");
}

TEST_F(KorMp3Test, FailingPlayersAreIgnored) {
    Settings.MusicList = {Path("a.mp3"), Path("c.ogg")};
    players.fail = true;
    EXPECT_NO_THROW(music.StartBackgroundMusic());
    EXPECT_NO_THROW(music.Mp3PlayEnd());
    EXPECT_NO_THROW(music.ClearAndStop());
    // Every player call throws, yet each is made in turn: both stops, a.mp3 at start, c.ogg on the
    // end event, and both stops on ClearAndStop. So each call's failure is caught on its own.
    EXPECT_EQ(players.calls, "mp3stop mediastop mp3:a.mp3 media:c.ogg mp3stop mediastop ");
}

TEST_F(KorMp3Test, ClosingEmptiesTheListBeforeStopping) {
    Settings.LoopMusic = true;
    Settings.MusicList = {Path("c.ogg"), Path("d.wav")};
    music.StartBackgroundMusic();
    // The list is cleared before the players are stopped, so a notification that comes after the
    // stop has nothing left to play.
    music.ClearAndStop();
    EXPECT_EQ(music.MyMusicSet.CurrentFile, "");
    // The stopped media player's late notification finds no next track.
    music.MediaNotify();
    EXPECT_EQ(players.calls, "mp3stop mediastop media:c.ogg mp3stop mediastop ");
}

TEST_F(KorMp3Test, StopMusicForgetsTheCurrentTrackButKeepsTheList) {
    Settings.LoopMusic = true;
    Settings.MusicList = {Path("c.ogg"), Path("d.wav")};
    music.StartBackgroundMusic();
    // StopMusic stops both players but keeps the list. With looping on, a later notification plays
    // the next entry, d.wav.
    music.StopMusic();
    EXPECT_EQ(music.MyMusicSet.CurrentFile, "");
    music.MediaNotify();
    EXPECT_EQ(players.calls, "mp3stop mediastop media:c.ogg mp3stop mediastop media:d.wav ");
}

} // namespace
} // namespace imagesaver
