// The GStreamer media player through a clock-paced null sink: exactly one notification per
// started play (finished, failed or superseded), none for stop or close, none for a play that
// never started, and "playing" only while a track plays.

#include "music/MediaPlayer.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace imagesaver {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The caller's side: posted calls wait here until the test runs them, as on a GUI thread.
class CallQueue {
public:
    // The returned callback captures this, so the queue must outlive the player that posts through
    // it. Each posted call is only stored and the waiter woken; nothing runs until the test thread
    // calls RunUntil or RunFor.
    TMediaPlayer::Poster Poster() {
        return [this](std::function<void()> call) {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
            ready_.notify_all();
        };
    }
    // Runs posted calls until done() holds or the time is up.
    template <typename Done> bool RunUntil(Done done, std::chrono::milliseconds limit) {
        // The deadline is fixed once, so the limit covers the whole run of calls rather than each
        // wait.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            std::function<void()> call;
            {
                std::unique_lock lock(mutex_);
                // The wait ends early only when a call arrives. On timeout, done() is asked again
                // because conditions such as player.Playing() can change without any posted call.
                if (!ready_.wait_until(lock, until, [this] { return !calls_.empty(); }))
                    return done();
                call = std::move(calls_.front());
                calls_.pop_front();
            }
            // The call runs outside the lock, so a call that posts further calls cannot deadlock
            // on mutex_.
            call();
        }
        return true;
    }
    void RunFor(std::chrono::milliseconds time) {
        // The condition never holds, so every call posted within the time is run; tests use this
        // to catch late or extra notifications.
        RunUntil([] { return false; }, time);
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> calls_;
};

class MediaPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id in the name keeps concurrent test runs from sharing files.
        dir = fs::temp_directory_path() / ("media-player-test-" + std::to_string(getpid()));
        fs::create_directories(dir);
        const std::string wav = (dir / "short.wav").string();
        const std::string ogg = (dir / "short.ogg").string();
        // Requires sox on the path: a 0.4 s, 22050 Hz, mono, 16-bit sine WAV, then the same sound
        // converted to OGG.
        const std::string command = "sox -q -n -r 22050 -c 1 -b 16 '" + wav +
                                    "' synth 0.4 sine 500 && sox -q '" + wav + "' '" + ogg + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // A text file with no audio, used as the track that cannot start.
        std::ofstream(dir / "notes.txt") << "no sound in here\n";
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    void SetUp() override {
        // Records notifications in the order the queue runs them, so tests can compare the whole
        // sequence.
        player.OnNotify = [this](TMPNotifyValue v) { notes.push_back(v); };
    }
    void Start(const char* name) {
        player.FileName = (dir / name).string();
        player.Open();
        player.Play();
    }

    static inline fs::path dir;
    CallQueue queue;
    // Declared after queue, so it is built after the queue and destroyed before it, which keeps
    // the captured this valid.
    TMediaPlayer player{queue.Poster(), "fakesink"};
    std::vector<TMPNotifyValue> notes;
};

TEST_F(MediaPlayerTest, OneNotificationWhenATrackPlaysToItsEnd) {
    for (const char* name : {"short.wav", "short.ogg"}) {
        notes.clear();
        Start(name);
        // Playing() is already true right after Play(), before any posted call has run.
        EXPECT_TRUE(player.Playing());
        ASSERT_TRUE(queue.RunUntil([&] { return !notes.empty(); }, 10s)) << name;
        EXPECT_EQ(notes, std::vector{TMPNotifyValue::nvSuccessful}) << name;
        EXPECT_FALSE(player.Playing());
        // An extra 300 ms of running posted calls shows that no second notification follows the
        // first.
        queue.RunFor(300ms);
        EXPECT_EQ(notes.size(), 1u) << name;
        player.Close();
    }
}

TEST_F(MediaPlayerTest, PlayAgainAfterTheEndPlaysFromTheStart) {
    Start("short.wav");
    ASSERT_TRUE(queue.RunUntil([&] { return notes.size() == 1; }, 10s));
    // Play() is called again without Open(), and the track must still play and finish a second
    // time.
    player.Play();
    EXPECT_TRUE(player.Playing());
    ASSERT_TRUE(queue.RunUntil([&] { return notes.size() == 2; }, 10s));
    EXPECT_EQ(notes[1], TMPNotifyValue::nvSuccessful);
}

struct Ending {
    const char* name;
    bool close; // else Stop
};
class MediaPlayerEndingTest : public MediaPlayerTest,
                              public ::testing::WithParamInterface<Ending> {};

TEST_P(MediaPlayerEndingTest, StopAndCloseNotifyNothing) {
    Start("short.wav");
    // 100 ms in, the 0.4 s track has started but is well short of its end.
    queue.RunFor(100ms);
    if (GetParam().close)
        player.Close();
    else
        player.Stop();
    EXPECT_FALSE(player.Playing());
    // 800 ms is past the track's 0.4 s length, so a finished notification would have arrived by
    // now if one were sent.
    queue.RunFor(800ms);
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(player.Playing());
}

INSTANTIATE_TEST_SUITE_P(Endings, MediaPlayerEndingTest,
                         ::testing::Values(Ending{"Stop", false}, Ending{"Close", true}),
                         [](const auto& param) { return std::string(param.param.name); });

class MediaPlayerUnplayableTest : public MediaPlayerTest,
                                  public ::testing::WithParamInterface<const char*> {};

// A play that never started ends without a word, so a list of such tracks ends silently.
TEST_P(MediaPlayerUnplayableTest, APlayThatCannotStartNotifiesNothing) {
    Start(GetParam());
    // The condition is on Playing() rather than on a notification, because none is expected; the
    // re-check after timeout in RunUntil matters here.
    ASSERT_TRUE(queue.RunUntil([&] { return !player.Playing(); }, 15s));
    queue.RunFor(200ms);
    EXPECT_TRUE(notes.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, MediaPlayerUnplayableTest,
                         ::testing::Values("missing.ogg", "notes.txt"), [](const auto& param) {
                             return std::string(param.param).substr(0, 5) == "notes"
                                        ? std::string("NotSound")
                                        : std::string("Missing");
                         });

TEST_F(MediaPlayerTest, ASupersededPlayIsNotifiedAsAborted) {
    Start("short.wav");
    // The second Play() comes 50 ms in, while the first is still playing: the first gives
    // nvAborted, then the replay gives nvSuccessful.
    queue.RunFor(50ms);
    player.Play();
    ASSERT_TRUE(queue.RunUntil([&] { return notes.size() == 2; }, 10s));
    EXPECT_EQ(notes[0], TMPNotifyValue::nvAborted);
    EXPECT_EQ(notes[1], TMPNotifyValue::nvSuccessful);
    queue.RunFor(300ms);
    EXPECT_EQ(notes.size(), 2u);
}

} // namespace
} // namespace imagesaver
