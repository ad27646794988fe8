// Scrambled picture files: unscrambled in memory from regular files only, and their stored form.

#include "pictures/ScrambledPicture.h"

#include "platform/Limits.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace imagesaver {
namespace {

namespace fs = std::filesystem;

// Fixture giving each test its own empty temporary folder, named from the run's random seed and
// the test's name so that different tests never share files.
class ScrambledPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("scrambled-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier run with the same seed and test name left behind, so every
        // test starts from an empty folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string PathOf(const char* name) const { return (dir_ / name).string(); }
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the next call reads it; binary mode keeps every byte, NULs included.
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file through stream iterators; a missing or unreadable file yields an
        // empty string.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir_;
};

// Scrambling complements every byte and keeps the length, so running UnscrambleFile on its own
// output must give back the original bytes exactly.
TEST_F(ScrambledPictureTest, EveryByteComplementedAndBack) {
    std::string plain;
    // The char cast wraps i * 7 modulo 256, and because 7 and 256 share no factor, every one of
    // the 256 byte values occurs; for example i = 1 gives 0x07, which must come out as 0xF8.
    for (int i = 0; i < 200000; ++i) plain.push_back(static_cast<char>(i * 7));
    Write(PathOf("pic.jpg"), plain);
    ASSERT_TRUE(UnscrambleFile(PathOf("pic.jpg"), PathOf("scrambled.jpg")));
    const std::string scrambled = Read(PathOf("scrambled.jpg"));
    ASSERT_EQ(scrambled.size(), plain.size());
    // Checks every 997th byte, about two hundred positions; the final round trip then compares
    // every byte.
    for (std::size_t i = 0; i < plain.size(); i += 997)
        ASSERT_EQ(static_cast<unsigned char>(scrambled[i]),
                  static_cast<unsigned char>(~static_cast<unsigned char>(plain[i])));
    ASSERT_TRUE(UnscrambleFile(PathOf("scrambled.jpg"), PathOf("back.jpg")));
    EXPECT_EQ(Read(PathOf("back.jpg")), plain);
}

// The target starts at 23 bytes, so only a target truncated to the source's 2 bytes leaves nothing
// of the old content.
TEST_F(ScrambledPictureTest, ReplacesALongerTarget) {
    // The explicit length is needed because the literal begins with a NUL, which would otherwise
    // end the string at once.
    Write(PathOf("a.gif"), std::string("\x00\xff", 2));
    Write(PathOf("t.gif"), "much longer old content");
    ASSERT_TRUE(UnscrambleFile(PathOf("a.gif"), PathOf("t.gif")));
    EXPECT_EQ(Read(PathOf("t.gif")), std::string("\xff\x00", 2));
}

TEST_F(ScrambledPictureTest, Failures) {
    // A missing source must fail before anything is created under the target's name.
    EXPECT_FALSE(UnscrambleFile(PathOf("missing.jpg"), PathOf("t.jpg")));
    EXPECT_FALSE(fs::exists(PathOf("t.jpg")));
    Write(PathOf("a.jpg"), "x");
    // The source exists here, so only the missing target folder can cause this failure.
    EXPECT_FALSE(UnscrambleFile(PathOf("a.jpg"), PathOf("no-such-folder/t.jpg")));
}

// What ReadScrambledPicture accepts: only regular files up to the limit, each answered at once.
struct ScrambledSource {
    // Also serves as the generated test's name, so it must hold only letters, digits and
    // underscores.
    const char* Name;
    // Makes the entry in dir and returns its path.
    std::string (*Make)(const fs::path& dir);
    // The result ReadScrambledPicture is expected to return for this entry.
    bool Accepted;
};

std::string RegularFile(const fs::path& dir) {
    const std::string path = (dir / "pic.jpg").string();
    // Three bytes whose complements, 0xFF 0xF0 0x0F, are what the accepted cases expect to read
    // back.
    std::ofstream(path, std::ios::binary) << std::string("\x00\x0f\xf0", 3);
    return path;
}
std::string Fifo(const fs::path& dir) {
    const std::string path = (dir / "fifo.jpg").string();
    // On failure this returns an empty path, which the test rejects before reading.
    if (::mkfifo(path.c_str(), 0600) != 0) return {};
    return path;
}
// An endless character device outside the test folder, so the folder argument goes unused.
std::string EndlessDevice(const fs::path&) {
    return "/dev/zero";
}
// A directory whose name looks like a picture, to show that the extension alone is not enough.
std::string Folder(const fs::path& dir) {
    fs::create_directory(dir / "folder.jpg");
    return (dir / "folder.jpg").string();
}
// A zero-length file is expected to be refused, not read as an empty picture.
std::string EmptyFile(const fs::path& dir) {
    const std::string path = (dir / "empty.jpg").string();
    std::ofstream(path, std::ios::binary);
    return path;
}
// A file one byte larger than kMaxScrambledPictureFileBytes, to be refused on its size.
std::string OverTheLimit(const fs::path& dir) {
    const std::string path = (dir / "huge.jpg").string();
    std::ofstream(path, std::ios::binary) << 'x';
    fs::resize_file(path, kMaxScrambledPictureFileBytes + 1); // sparse: costs no disk
    return path;
}
// A link to a regular file is accepted, so reading follows links and only the kind of the final
// target counts.
std::string LinkToRegularFile(const fs::path& dir) {
    const std::string target = RegularFile(dir);
    fs::create_symlink(target, dir / "link.jpg");
    return (dir / "link.jpg").string();
}

class ScrambledSourceTest : public ScrambledPictureTest,
                            public ::testing::WithParamInterface<ScrambledSource> {};

TEST_P(ScrambledSourceTest, OnlyRegularFilesWithinTheLimitAreRead) {
    const std::string path = GetParam().Make(dir_);
    ASSERT_FALSE(path.empty());
    // Prefilled so the test can tell that output is replaced on success and emptied on refusal,
    // rather than appended to or left as it was.
    std::vector<std::uint8_t> bytes{1, 2, 3};
    // A FIFO or a device would block or never end here before the fix.
    EXPECT_EQ(ReadScrambledPicture(path, bytes), GetParam().Accepted);
    if (GetParam().Accepted) {
        EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xff, 0xf0, 0x0f}));
    } else {
        EXPECT_TRUE(bytes.empty());
    }
}

// The lambda names each generated test after its entry's Name.
INSTANTIATE_TEST_SUITE_P(Sources, ScrambledSourceTest,
                         ::testing::Values(ScrambledSource{"RegularFile", RegularFile, true},
                                           ScrambledSource{"LinkToRegularFile", LinkToRegularFile,
                                                           true},
                                           ScrambledSource{"Fifo", Fifo, false},
                                           ScrambledSource{"EndlessDevice", EndlessDevice, false},
                                           ScrambledSource{"Folder", Folder, false},
                                           ScrambledSource{"EmptyFile", EmptyFile, false},
                                           ScrambledSource{"OverTheLimit", OverTheLimit, false}),
                         [](const auto& tc) { return std::string(tc.param.Name); });

// Making a stored form never writes through a link planted under the target's name.
TEST_F(ScrambledPictureTest, TargetLinkIsReplacedNotFollowed) {
    // The target's name is a link to a separate file; the write must replace the link with a
    // regular file and leave the linked file's content alone.
    Write(PathOf("victim"), "keep me");
    fs::create_symlink(PathOf("victim"), PathOf("t.jpg"));
    Write(PathOf("a.jpg"), "ab");
    ASSERT_TRUE(UnscrambleFile(PathOf("a.jpg"), PathOf("t.jpg")));
    EXPECT_EQ(Read(PathOf("victim")), "keep me");
    EXPECT_FALSE(fs::is_symlink(PathOf("t.jpg")));
    // The bytes expected in the new target: the complements of 'a' and 'b'.
    const std::string expected{static_cast<char>(~'a'), static_cast<char>(~'b')};
    EXPECT_EQ(Read(PathOf("t.jpg")), expected);
}

} // namespace
} // namespace imagesaver
