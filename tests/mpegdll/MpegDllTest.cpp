// libmpegdll.so loaded as the player loads it, playing into WAV files (output mode 2): the
// sound matches mpg123's own decode, positions are honoured, the modes and error codes follow
// the contract, and stream mode reads through the callbacks on the library's thread.

#include "MpegLibrary.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The shared test material: a per-process folder, the MP3 made in it, and mpg123's decode of that
// MP3 as the expected sound.
struct Fixture {
    fs::path dir;
    std::string mp3;
    mpegtest::WavSound reference;
};

// A two-second 440 Hz tone at half scale, made with sox and lame, and mpg123's own decode of it.
const Fixture& Files() {
    // The static local is built once, on the first call, and shared by every test; the folder name
    // carries the process id so that parallel test processes do not write into each other's files.
    static Fixture f = [] {
        Fixture made;
        made.dir = fs::temp_directory_path() / ("mpegdll-test-" + std::to_string(getpid()));
        fs::create_directories(made.dir);
        const std::string tone = (made.dir / "tone.wav").string();
        made.mp3 = (made.dir / "tone.mp3").string();
        const std::string ref = (made.dir / "reference.wav").string();
        // The three tools are chained with &&, so a failing step stops the rest and the status is
        // nonzero; paths are quoted for the shell.
        const std::string command = "sox -q -n -r 44100 -c 2 -b 16 '" + tone +
                                    "' synth 2 sine 440 vol 0.5 && lame --quiet -b 128 '" + tone +
                                    "' '" + made.mp3 + "' && mpg123 -q -w '" + ref + "' '" +
                                    made.mp3 + "'";
        // ADD_FAILURE rather than ASSERT because this runs inside a lambda that returns the
        // fixture; SetUp then asserts that the reference has samples.
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot make the test tone";
        mpegtest::ReadWav(ref, made.reference);
        return made;
    }();
    return f;
}

mpegtest::MpegLibrary& Library() {
    // ALSA, tried when no sound server answers, keeps its configuration for the life of the
    // process; kept loaded, the leak checker can name it and let it be.
    static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NODELETE);
    (void)alsa;
    // The library is loaded once, from MPEGDLL_PATH, and stays loaded for every test, so its state
    // carries from one test to the next unless TearDown resets it.
    static mpegtest::MpegLibrary library(MPEGDLL_PATH);
    return library;
}

// Polls every 5 ms until the flag is set or the limit (10 s by default) passes; the final load
// lets a flag set just at the deadline still count.
bool WaitFor(const std::atomic_ref<unsigned char>& flag, std::chrono::milliseconds limit = 10s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!flag.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(5ms);
    return flag.load() != 0;
}

class MpegDllTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lib.Loaded());
        ASSERT_TRUE(lib.init());
        ASSERT_FALSE(Files().reference.samples.empty());
        out = (Files().dir /
               (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                ".wav"))
                  .string();
        // Parameterised test names contain slashes, such as
        // PlaysFromStartToEndPosition/From500To1500; every slash after the folder part becomes an
        // underscore so that the WAV lands directly in the folder.
        for (char& c : out)
            if (c == '/' && &c > out.data() + Files().dir.string().size()) c = '_';
        // Each test writes to its own WAV file through output mode 2 unless it changes the device
        // itself.
        lib.setOutputDevice(2, out.c_str());
    }
    // Closing after every test leaves the shared library with nothing open for the next one.
    void TearDown() override { lib.close(); }

    // Plays the open stream into the WAV file to its end.
    mpegtest::WavSound PlayToEnd(int start, int end) {
        // The library's thread sets this byte; the wait reads it through an atomic_ref.
        unsigned char ended = 0;
        EXPECT_EQ(lib.play(start, end, &ended), 0);
        EXPECT_EQ(lib.lastError(), 0);
        // The WAV file is read only after the end-of-stream byte is set.
        EXPECT_TRUE(WaitFor(std::atomic_ref<unsigned char>(ended)));
        mpegtest::WavSound sound;
        EXPECT_TRUE(mpegtest::ReadWav(out, sound));
        return sound;
    }

    mpegtest::MpegLibrary& lib = Library();
    std::string out;
};

TEST_F(MpegDllTest, PlaysTheWholeFileAsMpg123DecodesIt) {
    lib.open(Files().mp3.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(lib.lastError(), 0);
    EXPECT_EQ(lib.getFrequency(), 44100);
    EXPECT_EQ(lib.getLayer(), 3);
    // 128 matches the lame -b 128 used to make the tone.
    EXPECT_EQ(lib.getBitrate(), 128);
    EXPECT_NEAR(lib.getLength(), 2000, 60);
    EXPECT_EQ(lib.getPlayerMode(), MPEG_MODE_STOPPED);
    const mpegtest::WavSound sound = PlayToEnd(0, 0);
    const mpegtest::WavSound& ref = Files().reference;
    EXPECT_EQ(sound.rate, ref.rate);
    EXPECT_EQ(sound.channels, ref.channels);
    EXPECT_NEAR(sound.Seconds(), ref.Seconds(), 0.03);
    // The decode must match mpg123's within 2 % RMS and 30 ms of length.
    EXPECT_NEAR(sound.Rms(), ref.Rms(), ref.Rms() * 0.02);
    // Half scale sine: RMS = 0.5 × 32767 / √2.
    EXPECT_NEAR(sound.Rms(), 11585, 600);
    // After the end, the mode stays ENDED until resetPlayerMode returns it to STOPPED.
    EXPECT_EQ(lib.getPlayerMode(), MPEG_MODE_ENDED);
    EXPECT_NEAR(lib.getCurrentPos(), lib.getLength(), 60);
    lib.resetPlayerMode();
    EXPECT_EQ(lib.getPlayerMode(), MPEG_MODE_STOPPED);
}

// Start and end positions in milliseconds and the expected length in seconds; as the values show,
// an end of 0 plays to the end of the file (1200 to 0 gives 0.8 s), and an end past the file stops
// at its 2.0 s.
struct Span {
    int start, end;
    double seconds;
};
class MpegDllSpanTest : public MpegDllTest, public ::testing::WithParamInterface<Span> {};

TEST_P(MpegDllSpanTest, PlaysFromStartToEndPosition) {
    lib.open(Files().mp3.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(lib.lastError(), 0);
    const mpegtest::WavSound sound = PlayToEnd(GetParam().start, GetParam().end);
    EXPECT_NEAR(sound.Seconds(), GetParam().seconds, 0.03);
}

INSTANTIATE_TEST_SUITE_P(Positions, MpegDllSpanTest,
                         ::testing::Values(Span{500, 1500, 1.0}, Span{0, 700, 0.7},
                                           Span{1200, 0, 0.8}, Span{0, 5000, 2.0}),
                         [](const auto& param) {
                             // Builds names such as From500To1500, made only of letters and
                             // digits, which gtest requires.
                             return "From" + std::to_string(param.param.start) + "To" +
                                    std::to_string(param.param.end);
                         });

// A case name, which picks the branch in the test, and the LastError code it must give: 3 for a
// failed Open, 2 for a call in the wrong mode, 5 for an output that cannot be opened.
struct ErrorCase {
    const char* name;
    int code;
};
class MpegDllErrorTest : public MpegDllTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(MpegDllErrorTest, ReportsTheCode) {
    const std::string what = GetParam().name;
    const fs::path text = Files().dir / "notes.txt";
    // A text file with no MPEG frames, written anew in each case.
    std::ofstream(text) << "no sound in here\n";
    unsigned char ended = 0;
    auto openTone = [&] {
        lib.open(Files().mp3.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr);
    };
    if (what == "missing file") {
        lib.open((Files().dir / "absent.mp3").c_str(), 0, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr);
    } else if (what == "not MPEG audio") {
        lib.open(text.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    } else if (what == "no file name") {
        lib.open(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    } else if (what == "play with nothing open") {
        // A failing Play returns nonzero in addition to setting the error code.
        EXPECT_NE(lib.play(0, 0, &ended), 0);
    } else if (what == "pause with nothing playing") {
        openTone();
        lib.pause(0);
    } else if (what == "stop with nothing open") {
        lib.stop();
    } else if (what == "restart before any play") {
        openTone();
        lib.restart();
    } else if (what == "end before start") {
        openTone();
        EXPECT_NE(lib.play(1000, 500, &ended), 0);
    } else if (what == "WAV file in a missing folder") {
        openTone();
        // The bad path is not refused here; the failure shows at the following Play.
        lib.setOutputDevice(2, (Files().dir / "absent" / "out.wav").c_str());
        EXPECT_NE(lib.play(0, 0, &ended), 0);
    }
    EXPECT_EQ(lib.lastError(), GetParam().code) << what;
    // On every failure path the end-of-stream byte stays unset and the player is not playing.
    EXPECT_EQ(ended, 0);
    EXPECT_NE(lib.getPlayerMode(), MPEG_MODE_PLAYING);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, MpegDllErrorTest,
    ::testing::Values(ErrorCase{"missing file", 3}, ErrorCase{"not MPEG audio", 3},
                      ErrorCase{"no file name", 3}, ErrorCase{"play with nothing open", 2},
                      ErrorCase{"pause with nothing playing", 2},
                      ErrorCase{"stop with nothing open", 2},
                      ErrorCase{"restart before any play", 2}, ErrorCase{"end before start", 2},
                      ErrorCase{"WAV file in a missing folder", 5}),
    [](const auto& param) {
        // Replaces spaces and other non-alphanumeric characters so that the case name is a valid
        // gtest name.
        std::string name = param.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// A machine without any sound: the play fails with code 5 at once instead of hanging.
TEST_F(MpegDllTest, NoSoundServerIsOutputFailureAtOnce) {
    // The environment is process-wide; pointing both at missing paths leaves the library no sound
    // output to reach.
    setenv("PULSE_SERVER", "unix:/nonexistent/pulse", 1);
    setenv("ALSA_CONFIG_PATH", "/nonexistent/alsa.conf", 1);
    // Replaces SetUp's WAV output with mode 0 and an empty name.
    lib.setOutputDevice(0, "");
    lib.open(Files().mp3.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    unsigned char ended = 0;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_NE(lib.play(0, 0, &ended), 0);
    // The failure must arrive within 10 s rather than the play hanging.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    EXPECT_EQ(lib.lastError(), 5);
    EXPECT_NE(lib.getPlayerMode(), MPEG_MODE_PLAYING);
    // Unset again so the tests that follow see the normal environment; they run even when the
    // EXPECTs above fail.
    unsetenv("PULSE_SERVER");
    unsetenv("ALSA_CONFIG_PATH");
}

// The caller's stream: the tone's bytes in memory, read slowly so that the play lasts.
struct MemoryStream {
    // The bytes played, the read position, whether Open reports the stream as non-seekable, an
    // optional pause per read, and counters; the set records every thread a callback ran on.
    std::vector<char> bytes;
    long at = 0;
    bool nonSeekable = false;
    std::chrono::milliseconds readDelay{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    int opens = 0, closes = 0, restarts = 0;

    // Locked because the callbacks run on the library's thread.
    void Seen() {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
    }
    static MemoryStream& Of(void* user) { return *static_cast<MemoryStream*>(user); }
    // Reports seekability and hands back the user pointer as the context, so later callbacks reach
    // the same MemoryStream.
    static void Open(void* user, unsigned char* nonSeekable, void** context) {
        auto& s = Of(user);
        s.Seen();
        ++s.opens;
        *nonSeekable = s.nonSeekable;
        *context = user;
    }
    static void Close(void* user, void*) {
        Of(user).Seen();
        ++Of(user).closes;
    }
    // Rewinds to the first byte and reports success with 1.
    static void Restart(void* user, void*, unsigned char* result) {
        auto& s = Of(user);
        s.Seen();
        ++s.restarts;
        s.at = 0;
        *result = 1;
    }
    // Copies at most n bytes from the current position; at the end it copies 0 bytes and still
    // reports success, so got = 0 marks the end of the stream.
    static void Read(void* user, void*, void* buffer, std::int32_t n, std::int32_t* got,
                     unsigned char* result) {
        auto& s = Of(user);
        s.Seen();
        if (s.readDelay.count()) std::this_thread::sleep_for(s.readDelay);
        const long left = static_cast<long>(s.bytes.size()) - s.at;
        const long take = std::min<long>(left, n);
        std::copy_n(s.bytes.data() + s.at, take, static_cast<char*>(buffer));
        s.at += take;
        *got = static_cast<std::int32_t>(take);
        *result = 1;
    }
    // Method 0 counts from the start, 1 from the current position, any other value from the end;
    // with 32000 bytes, method 2 and distance -100 move to 31900, while a target outside 0..size
    // gives -1 and leaves the position unchanged.
    static void Seek(void* user, void*, std::int32_t distance, std::int32_t method,
                     std::int32_t* result) {
        auto& s = Of(user);
        s.Seen();
        const long base = method == 0 ? 0 : method == 1 ? s.at : long(s.bytes.size());
        const long to = base + distance;
        if (to < 0 || to > long(s.bytes.size())) {
            *result = -1;
            return;
        }
        s.at = to;
        *result = static_cast<std::int32_t>(to);
    }
    static void Size(void* user, void*, std::int32_t* result) {
        Of(user).Seen();
        *result = static_cast<std::int32_t>(Of(user).bytes.size());
    }
};

class MpegDllStreamTest : public MpegDllTest {
protected:
    // Loads the whole MP3 into memory for the stream callbacks.
    void SetUp() override {
        MpegDllTest::SetUp();
        std::ifstream in(Files().mp3, std::ios::binary);
        stream.bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Mode 1 with a null name opens the stream through the callbacks, with &stream as the user
    // pointer that each callback receives.
    void OpenStream() {
        lib.open(nullptr, 1, &MemoryStream::Open, &MemoryStream::Close, &MemoryStream::Restart,
                 &MemoryStream::Read, &MemoryStream::Seek, &MemoryStream::Size, &stream);
    }
    // TearDown closes the library before the fixture is destroyed, so no callback can reach this
    // stream after it is gone.
    MemoryStream stream;
};

TEST_F(MpegDllStreamTest, ReadsThroughTheCallbacksOnTheLibrarysThread) {
    OpenStream();
    ASSERT_EQ(lib.lastError(), 0);
    EXPECT_NEAR(lib.getLength(), 2000, 60);
    const mpegtest::WavSound sound = PlayToEnd(0, 0);
    EXPECT_NEAR(sound.Seconds(), Files().reference.Seconds(), 0.03);
    EXPECT_NEAR(sound.Rms(), Files().reference.Rms(), Files().reference.Rms() * 0.02);
    lib.close();
    EXPECT_EQ(stream.opens, 1);
    EXPECT_EQ(stream.closes, 1);
    // No callback ran on the test's thread, so all reading happened on the library's thread.
    EXPECT_EQ(stream.threads.count(std::this_thread::get_id()), 0u);
}

TEST_F(MpegDllStreamTest, NonSeekableStreamRestartsThroughTheRewindCallback) {
    stream.nonSeekable = true;
    OpenStream();
    ASSERT_EQ(lib.lastError(), 0);
    unsigned char ended = 0;
    // Starting at 500 ms needs a seek, which a non-seekable stream refuses with code 4; seek is
    // refused the same way.
    EXPECT_NE(lib.play(500, 0, &ended), 0);
    EXPECT_EQ(lib.lastError(), 4);
    lib.seek(100);
    EXPECT_EQ(lib.lastError(), 4);
    ASSERT_EQ(lib.play(0, 0, &ended), 0);
    EXPECT_TRUE(WaitFor(std::atomic_ref<unsigned char>(ended)));
    // Cleared so that the wait below sees the end of the restarted play rather than the first one.
    std::atomic_ref<unsigned char>(ended).store(0);
    lib.restart();
    EXPECT_EQ(lib.lastError(), 0);
    EXPECT_TRUE(WaitFor(std::atomic_ref<unsigned char>(ended)));
    // The restart rewound through the stream's Restart callback, once.
    EXPECT_EQ(stream.restarts, 1);
}

TEST_F(MpegDllStreamTest, StopPauseAndRestartFollowTheModes) {
    stream.readDelay = 20ms; // about 4 kB per 20 ms: the tone's 32 kB take well over 100 ms
    OpenStream();
    ASSERT_EQ(lib.lastError(), 0);
    unsigned char ended = 0;
    ASSERT_EQ(lib.play(0, 0, &ended), 0);
    // The slow reads keep the play running long enough to see PLAYING, then PAUSED and PLAYING
    // again.
    EXPECT_EQ(lib.getPlayerMode(), MPEG_MODE_PLAYING);
    lib.pause(0);
    EXPECT_EQ(lib.lastError(), 0);
    EXPECT_EQ(lib.getPlayerMode(), MPEG_MODE_PAUSED);
    lib.pause(1);
    EXPECT_EQ(lib.getPlayerMode(), MPEG_MODE_PLAYING);
    lib.stop();
    EXPECT_EQ(lib.lastError(), 0);
    EXPECT_EQ(lib.getPlayerMode(), MPEG_MODE_STOPPED);
    // Stop does not set the end-of-stream byte.
    EXPECT_EQ(ended, 0);
    // The stream stayed open: Restart plays it again from the start, to its end.
    stream.readDelay = 0ms;
    lib.restart();
    EXPECT_EQ(lib.lastError(), 0);
    EXPECT_TRUE(WaitFor(std::atomic_ref<unsigned char>(ended)));
    mpegtest::WavSound sound;
    ASSERT_TRUE(mpegtest::ReadWav(out, sound));
    EXPECT_NEAR(sound.Seconds(), Files().reference.Seconds(), 0.03);
    // One open in all: the restart reused the stream instead of opening it again.
    EXPECT_EQ(stream.opens, 1);
}

} // namespace
