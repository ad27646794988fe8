// Scrambled picture files and their temporary plain copy.

#include "runtime/ScrambledPicture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace imagesaver {
namespace {

namespace fs = std::filesystem;

class ScrambledPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("scrambled-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string PathOf(const char* name) const { return (dir_ / name).string(); }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir_;
};

TEST_F(ScrambledPictureTest, EveryByteComplementedAndBack) {
    std::string plain;
    for (int i = 0; i < 200000; ++i) plain.push_back(static_cast<char>(i * 7));
    Write(PathOf("pic.jpg"), plain);
    ASSERT_TRUE(UnscrambleFile(PathOf("pic.jpg"), PathOf("scrambled.jpg")));
    const std::string scrambled = Read(PathOf("scrambled.jpg"));
    ASSERT_EQ(scrambled.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); i += 997)
        ASSERT_EQ(static_cast<unsigned char>(scrambled[i]),
                  static_cast<unsigned char>(~static_cast<unsigned char>(plain[i])));
    ASSERT_TRUE(UnscrambleFile(PathOf("scrambled.jpg"), PathOf("back.jpg")));
    EXPECT_EQ(Read(PathOf("back.jpg")), plain);
}

TEST_F(ScrambledPictureTest, ReplacesALongerTarget) {
    Write(PathOf("a.gif"), std::string("\x00\xff", 2));
    Write(PathOf("t.gif"), "much longer old content");
    ASSERT_TRUE(UnscrambleFile(PathOf("a.gif"), PathOf("t.gif")));
    EXPECT_EQ(Read(PathOf("t.gif")), std::string("\xff\x00", 2));
}

TEST_F(ScrambledPictureTest, Failures) {
    EXPECT_FALSE(UnscrambleFile(PathOf("missing.jpg"), PathOf("t.jpg")));
    EXPECT_FALSE(fs::exists(PathOf("t.jpg")));
    Write(PathOf("a.jpg"), "x");
    EXPECT_FALSE(UnscrambleFile(PathOf("a.jpg"), PathOf("no-such-folder/t.jpg")));
}

TEST_F(ScrambledPictureTest, TempNameKeepsTheExtension) {
    EXPECT_EQ(TempPictureName("/s/tempimagefile", "C:\\p\\Dog.JPG"), "/s/tempimagefile.JPG");
    EXPECT_EQ(TempPictureName("/s/tempimagefile", "/p/noext"), "/s/tempimagefile");
}

TEST_F(ScrambledPictureTest, TempCopyRemovedWhenDone) {
    Write(PathOf("pic.bmp"), "~~~~");
    const std::string base = PathOf("tempimagefile");
    {
        TempPlainPicture copy(base, PathOf("pic.bmp"));
        ASSERT_TRUE(copy.Ready());
        EXPECT_EQ(copy.Path(), base + ".bmp");
        EXPECT_EQ(Read(copy.Path()), std::string(4, static_cast<char>(~'~')));
    }
    EXPECT_FALSE(fs::exists(base + ".bmp"));
    {
        TempPlainPicture missing(base, PathOf("none.bmp"));
        EXPECT_FALSE(missing.Ready());
    }
    EXPECT_FALSE(fs::exists(base + ".bmp"));
}

} // namespace
} // namespace imagesaver
