// Hostile picture files through the real loading path, each in a process of its own (the probe),
// so that its outcome, its time and its peak memory are its own. Every case states what must
// happen (shown, or refused with a reason), the most memory it may cost and a generous time
// bound; docs/robustness.md lists the measured figures.

#include "HostileFiles.h"
#include "PictureTestFiles.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace imagesaver::test {
namespace {

namespace fs = std::filesystem;

// Under the address sanitizer resident memory is mostly the sanitizer's own (shadow memory,
// quarantine) and code runs several times slower: only outcomes are checked strictly then.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
constexpr double kTimeScale = kSanitized ? 10 : 1;

struct ProbeResult {
    std::string Outcome; // "shown W H" or "refused REASON"
    long Ms = -1, PeakMb = -1, KeptMb = -1;
    double WallSeconds = 0;
};

// Runs the probe; a probe that outlives limitSeconds is killed and reported as such.
ProbeResult RunProbe(const std::string& mode, const std::string& file, int fit, int cancelMs,
                     int limitSeconds) {
    const fs::path out = fs::path(file).parent_path() / "probe.out";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen(out.c_str(), "w", stdout);
        const std::string fitText = std::to_string(fit), cancelText = std::to_string(cancelMs);
        if (cancelMs > 0)
            ::execl(IMAGESAVER_PROBE, IMAGESAVER_PROBE, mode.c_str(), file.c_str(), fitText.c_str(),
                    cancelText.c_str(), static_cast<char*>(nullptr));
        else
            ::execl(IMAGESAVER_PROBE, IMAGESAVER_PROBE, mode.c_str(), file.c_str(), fitText.c_str(),
                    static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ProbeResult r;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        r.WallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (done == pid) break;
        if (r.WallSeconds > limitSeconds) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            r.Outcome = "killed after " + std::to_string(limitSeconds) + " s";
            return r;
        }
        ::usleep(20'000);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r.Outcome = "probe failed with status " + std::to_string(status);
        return r;
    }
    std::ifstream in(out);
    std::getline(in, r.Outcome);
    std::string key;
    while (in >> key) {
        long value = 0;
        in >> value;
        if (key == "ms")
            r.Ms = value;
        else if (key == "peak_mb")
            r.PeakMb = value;
        else if (key == "kept_mb")
            r.KeptMb = value;
    }
    return r;
}

Bytes Complemented(Bytes b) {
    for (auto& x : b) x = static_cast<std::uint8_t>(~x);
    return b;
}

std::string Write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    const fs::path path = dir / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// An APP1 block with the EXIF orientation inserted after the start-of-image marker.
Bytes WithOrientation(Bytes jpeg, int orientation) {
    const Bytes exif = ExifBlock(orientation);
    const std::size_t length = exif.size() + 2;
    Bytes segment = {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                     static_cast<std::uint8_t>(length)};
    segment.insert(segment.end(), exif.begin(), exif.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

Bytes Progressive100Mp() {
    return MakeLargeJpeg({10000, 10000, true});
}
Bytes Photo() {
    return MakeLargeJpeg({2000, 1500});
}

struct HostileCase {
    const char* Name;
    std::function<std::string(const fs::path& dir)> Make; // the entry to load
    const char* Mode = "file";                            // file, scrambled or backdrop
    int Fit = 0;
    bool Shown = false;      // else refused
    const char* Reason = ""; // part of the refusal's message
    long MaxPeakMb = 64;
    double MaxSeconds = 5;
    int CancelMs = 0;
    long MaxKeptMb = -1; // resident after the load; -1: not checked
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.Name;
}

class HostilePictureTest : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hostile-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(HostilePictureTest, LoadsWithinItsBounds) {
    const HostileCase& c = GetParam();
    const std::string path = c.Make(dir_);
    ASSERT_FALSE(path.empty());
    // Killed well past the bound, so a hang fails the case instead of the whole run.
    const ProbeResult r =
        RunProbe(c.Mode, path, c.Fit, c.CancelMs, static_cast<int>(c.MaxSeconds * kTimeScale * 6));
    std::printf("[hostile] %-28s %-60s %6ld ms %5ld MB peak %5ld MB kept\n", c.Name,
                r.Outcome.c_str(), r.Ms, r.PeakMb, r.KeptMb);
    if (c.Shown) {
        EXPECT_EQ(r.Outcome.rfind("shown ", 0), 0u) << r.Outcome;
    } else {
        EXPECT_EQ(r.Outcome.rfind("refused ", 0), 0u) << r.Outcome;
        EXPECT_NE(r.Outcome.find(c.Reason), std::string::npos) << r.Outcome;
    }
    EXPECT_LE(r.WallSeconds, c.MaxSeconds * kTimeScale) << r.Outcome;
    EXPECT_GE(r.PeakMb, 0);
    if (kSanitized) return;
    EXPECT_LE(r.PeakMb, c.MaxPeakMb) << r.Outcome;
    if (c.MaxKeptMb >= 0) {
        EXPECT_LE(r.KeptMb, c.MaxKeptMb) << r.Outcome;
    }
}

using Dir = const fs::path&;

INSTANTIATE_TEST_SUITE_P(
    Files, HostilePictureTest,
    ::testing::Values(
        HostileCase{"ZeroByte", [](Dir d) { return Write(d, "zero.jpg", {}); }, "file", 0, false, "empty file"},
        HostileCase{"TruncatedJpeg", [](Dir d) { return Write(d, "cut.jpg", Truncated(Photo(), false)); },
                    "file", 0, false, "truncated"},
        // Refused like the plain cut file; it showed as a grey picture before.
        HostileCase{"TruncatedJpegWithEndMarker",
                    [](Dir d) { return Write(d, "cut-eoi.jpg", Truncated(Photo(), true)); }, "file", 0, false,
                    "truncated"},
        HostileCase{"TruncatedProgressiveWithEndMarker",
                    [](Dir d) { return Write(d, "cut-p.jpg", Truncated(MakeLargeJpeg({2000, 1500, true}), true)); },
                    "file", 0, false, "truncated"},
        HostileCase{"JpegClaiming65000Square", [](Dir d) { return Write(d, "claim.jpg", JpegClaiming(65000, 65000)); },
                    "file", 0, false, "larger than the limit"},
        HostileCase{"Jpeg100MpBaselineFitted",
                    [](Dir d) { return Write(d, "big.jpg", MakeLargeJpeg({10000, 10000})); }, "file", 0, true, "",
                    2 * 8 + 64, 20},
        // 1350 MB before: the whole picture, its turned copy and the coefficients.
        HostileCase{"Progressive100MpTurnedCropped",
                    [](Dir d) { return Write(d, "turned.jpg", WithOrientation(Progressive100Mp(), 6)); }, "file", 1,
                    true, "", 512, 30},
        HostileCase{"Progressive100MpTurnedFullSize",
                    [](Dir d) { return Write(d, "turned-full.jpg", WithOrientation(Progressive100Mp(), 6)); },
                    "file", 3, false, "MB a picture may use"},
        // 45 s before.
        HostileCase{"LastScanRepeated600Times",
                    [](Dir d) { return Write(d, "scans600.jpg", RepeatLastScan(Progressive100Mp(), 600)); }, "file",
                    0, false, "more than", 512, 20},
        // Under the old limit of 500 scans: loaded, in about half a minute, every time it came up.
        HostileCase{"LastScanRepeated450Times",
                    [](Dir d) { return Write(d, "scans450.jpg", RepeatLastScan(Progressive100Mp(), 450)); }, "file",
                    0, false, "times over", 512, 20},
        // "Backing store not supported" before.
        HostileCase{"CmykProgressive100Mp",
                    [](Dir d) { return Write(d, "cmyk.jpg", MakeLargeJpeg({10000, 10000, true, true})); }, "file",
                    0, false, "MB a picture may use"},
        HostileCase{"LoadAbandoned",
                    [](Dir d) { return Write(d, "slow.jpg", RepeatLastScan(Progressive100Mp(), 10)); }, "file", 0,
                    false, "abandoned", 512, 5, 300},
        HostileCase{"Png1BitBomb100Mp", [](Dir d) { return Write(d, "bomb.png", MakeMonoPng(10000, 10000)); },
                    "file", 0, false, "MB a picture may use"},
        HostileCase{"Png1BitBomb49Mp", [](Dir d) { return Write(d, "bomb49.png", MakeMonoPng(7000, 7000)); },
                    "file", 0, true, "", 2 * 196 + 64, 20},
        // 1291 MB before: the whole padded file was read first.
        HostileCase{"PngPaddedTo510Mb",
                    [](Dir d) {
                        const std::string p = Write(d, "padded.png", MakeMonoPng(3000, 3000));
                        fs::resize_file(p, 510u << 20); // sparse: no disk used
                        return p;
                    },
                    "file", 0, true, "", 2 * 36 + 64},
        HostileCase{"PngBombAsBackdrop", [](Dir d) { return Write(d, "back.png", MakeMonoPng(7000, 7000)); },
                    "backdrop", 0, true, "", 2 * 196 + 64, 20, 0, 64},
        HostileCase{"GifBomb64Mp", [](Dir d) { return Write(d, "bomb.gif", MakeFlatGif(8000, 8000)); }, "file", 0,
                    true, "", 64, 20},
        HostileCase{"GifScreenClaiming65535Square",
                    [](Dir d) { return Write(d, "screen.gif", GifScreenClaiming(65535, 65535)); }, "file", 0, false,
                    "larger than the limit"},
        HostileCase{"BmpClaiming30000Square", [](Dir d) { return Write(d, "claim.bmp", BmpClaiming(30000, 30000)); },
                    "file", 0, false, "truncated BMP"},
        // Shown black after 256 MB were allocated for it before.
        HostileCase{"BmpClaiming8000SquareShortData",
                    [](Dir d) { return Write(d, "short.bmp", BmpClaiming(8000, 8000)); }, "file", 0, false,
                    "truncated BMP"},
        // Blocked in open for ever before.
        HostileCase{"Fifo",
                    [](Dir d) {
                        const std::string p = (d / "pipe.jpg").string();
                        return ::mkfifo(p.c_str(), 0600) == 0 ? p : std::string();
                    },
                    "file", 0, false, "not a regular file"},
        HostileCase{"LinkToDevZero",
                    [](Dir d) {
                        fs::create_symlink("/dev/zero", d / "zero.jpg");
                        return (d / "zero.jpg").string();
                    },
                    "file", 0, false, "not a regular file"},
        HostileCase{"LinkToAPicture",
                    [](Dir d) {
                        fs::create_symlink(Write(d, "photo.jpg", Photo()), d / "link.jpg");
                        return (d / "link.jpg").string();
                    },
                    "file", 0, true},
        HostileCase{"ScrambledPicture",
                    [](Dir d) { return Write(d, "secret.jpg", Complemented(Photo())); }, "scrambled", 0, true},
        HostileCase{"ScrambledFifo",
                    [](Dir d) {
                        const std::string p = (d / "pipe.jpg").string();
                        return ::mkfifo(p.c_str(), 0600) == 0 ? p : std::string();
                    },
                    "scrambled", 0, false, "not a readable scrambled picture"},
        // 512 MB written into the saver's folder per cycle before.
        HostileCase{"ScrambledDevZero",
                    [](Dir d) {
                        fs::create_symlink("/dev/zero", d / "zero.jpg");
                        return (d / "zero.jpg").string();
                    },
                    "scrambled", 0, false, "not a readable scrambled picture"}),
    [](const auto& tc) { return std::string(tc.param.Name); });

} // namespace
} // namespace imagesaver::test
