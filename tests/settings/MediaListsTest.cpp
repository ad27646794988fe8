/*
 * Tests how media entries are resolved, how folders expand into picture lists, how list sections
 * are read from the settings file, and how lists are shuffled. The fixture builds a small tree
 * under the temporary folder. It holds pictures with mixed-case extensions, a folder whose name
 * ends in ".jpg", a folder with "=" in its name, and copies of dog.jpg and cat.jpg under the
 * install and saver folders. Those copies let entries with old drive paths be found again by file
 * name. ResolveMediaEntry rewrites its argument in place and returns whether it is usable, and
 * ReadMediaList builds its lists from the entries it resolves.
 */
#include "settings/MediaLists.h"

#include "SaverFixture.h"
#include "platform/Random.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

namespace imagesaver {
namespace {

using ::testing::ElementsAre;

class MediaListsTest : public testing::SaverFixture {
protected:
    // Load("") opens an empty settings file first, so the install and executable folders point
    // into the temporary tree before the pictures below are written.
    void SetUp() override {
        SaverFixture::SetUp();
        Load("");
        pics_ = temp_.MakeFolder("pics") + "/";
        temp_.Write("pics/b.JPG", "x");
        temp_.Write("pics/a.jpg", "x");
        temp_.Write("pics/c.gif", "x");
        temp_.Write("pics/d.Bmp", "x");
        temp_.Write("pics/e.png", "x");
        // sub.jpg is a folder with a picture extension; it must count neither as a file entry nor
        // as a picture when pics/ is expanded.
        temp_.Write("pics/sub.jpg/inner.jpg", "x");
        // In entries, "**" stands for "=" because "=" separates key and value in a section line;
        // the cases expect "A**B" to come back as this "A=B" folder.
        temp_.Write("A=B/p.jpg", "x");
        temp_.Write("install/sample/dog.jpg", "x");
        temp_.Write("saver/cat.jpg", "x");
        temp_.Write("saver/dog.jpg", "x");
    }
    std::string pics_;
};

// Each case gives the raw entry, whether it is usable and the text it must be rewritten to, even
// when unusable. For drive-letter paths only the file name is kept. dog.jpg exists in both
// install/sample and saver, and the install copy is expected, so that folder is tried first.
// cat.jpg exists only in the saver folder.
TEST_F(MediaListsTest, ResolveMediaEntry) {
    const std::string t = temp_.Path();
    const struct {
        std::string entry;
        bool usable;
        std::string result;
    } cases[] = {
        {"", false, ""},
        {"http://example.org/a.jpg", true, "http://example.org/a.jpg"},
        {"(URL) http://x/**y", true, "http://x/=y"},
        {"(File) http://x", true, "(File) http://x"}, // a link keeps every prefix but "(URL) "
        {t + "A**B/p.jpg", true, t + "A=B/p.jpg"},
        {t + "pics/a.jpg", true, t + "pics/a.jpg"},
        {t + "pics\\a.jpg", true, t + "pics/a.jpg"},
        {t + "pics\\", true, t + "pics/"},
        {t + "pics", false, t + "pics"}, // a folder needs its trailing separator
        {std::string("(Favorites) ") + t + "pics/", true, t + "pics/"},
        {t + "missing/", false, t + "missing/"},
        {std::string("(File) ") + t + "pics/a.jpg", true, t + "pics/a.jpg"},
        {std::string("(URL) ") + t + "pics/a.jpg", true, t + "pics/a.jpg"},
        {std::string("(File) ") + t + "pics/zz.jpg", false, t + "pics/zz.jpg"},
        {std::string("(Resource) ") + t + "pics/a.jpg", true,
         std::string("(Resource) ") + t + "pics/a.jpg"},
        {std::string("(External) ") + t + "pics/zz.jpg", false,
         std::string("(External) ") + t + "pics/zz.jpg"},
        {"C:\\old\\dog.jpg", true, t + "install/sample/dog.jpg"},
        {"C:\\old\\cat.jpg", true, t + "saver/cat.jpg"},
        {"D:cat.jpg", true, t + "saver/cat.jpg"},
        {"C:\\old\\cow.jpg", false, "C:\\old\\cow.jpg"},
        {"C:\\old\\", false, "C:\\old\\"},
        {t + "pics/sub.jpg", false, t + "pics/sub.jpg"}, // a folder is not a file
        {std::string("(file) ") + t + "pics/a.jpg", false,
         std::string("(file) ") + t + "pics/a.jpg"}, // exact case
    };
    // The entry is copied because ResolveMediaEntry edits it; both the return value and the edited
    // text are checked.
    for (const auto& c : cases) {
        std::string entry = c.entry;
        EXPECT_EQ(ResolveMediaEntry(entry), c.usable) << c.entry;
        EXPECT_EQ(entry, c.result) << c.entry;
    }
}

// Expansion keeps only a.jpg, b.JPG, c.gif and d.Bmp, in name order and whatever the extension's
// case; e.png and the sub.jpg folder are left out.
TEST_F(MediaListsTest, FolderExpansionOrderAndDuplicates) {
    TMediaList list;
    AddFolderPictures(pics_, list);
    EXPECT_THAT(list,
                ElementsAre(pics_ + "a.jpg", pics_ + "b.JPG", pics_ + "c.gif", pics_ + "d.Bmp"));
    // A second expansion of the same folder adds nothing, so pictures already in the list are
    // skipped, and a missing folder adds nothing without failing.
    AddFolderPictures(pics_, list);
    EXPECT_EQ(list.size(), 4u) << "a folder's files are added once";
    AddFolderPictures(temp_ / "missing/", list);
    EXPECT_EQ(list.size(), 4u);
}

// The Pictures section names the pics folder three ways and mixes a zero flag, a "yes" flag, an
// unresolvable drive path, a link, and a line with no "=".
TEST_F(MediaListsTest, ReadMediaListFollowsTheSection) {
    const std::string t = temp_.Path();
    Load(std::string("[Pictures]\n") + t + "pics/c.gif=1\n" + t + "pics\\=1\n" + t + "pics/=1\n" +
         t + "pics/a.jpg=1\n" + t + "pics/d.Bmp=0\n" + "C:\\old\\dog.jpg=yes\n" +
         std::string("C:\\old\\cow.jpg=1\n") + "http://example.org/x.jpg=1\n" + t + "A**B/p.jpg\n" +
         std::string("[Music]\n") + t + "pics/=1\n" + t + "pics/e.png=1\n" + t + "pics/e.png=0\n");
    ReadMediaList("Pictures", Settings.PictureList);
    // c.gif comes first. The folder then adds a.jpg, b.JPG and d.Bmp only once, although it is
    // named three times, and skips c.gif, which is already listed. The explicit a.jpg appears
    // again, so file entries are not checked for duplicates, while d.Bmp=0 adds nothing of its
    // own. dog.jpg with "yes" is kept, cow.jpg and the line with no "=" are dropped.
    EXPECT_THAT(Settings.PictureList,
                ElementsAre(t + "pics/c.gif", t + "pics/a.jpg", t + "pics/b.JPG", t + "pics/d.Bmp",
                            t + "pics/a.jpg", t + "install/sample/dog.jpg",
                            "http://example.org/x.jpg"));
    // In the Music section the folder entry stays as the folder itself instead of being expanded
    // into pictures.
    ReadMediaList("Music", Settings.MusicList);
    // Duplicate keys enumerate, and each reads the flag of the first of them.
    EXPECT_THAT(Settings.MusicList, ElementsAre(t + "pics/", t + "pics/e.png", t + "pics/e.png"));
    // A section the file lacks leaves the list empty, discarding what MusicList held before.
    ReadMediaList("Video", Settings.MusicList);
    EXPECT_TRUE(Settings.MusicList.empty());
}

// The shuffle must be a permutation: same items, same counts. An empty list must stay empty.
TEST_F(MediaListsTest, ShuffleKeepsEveryItemOnce) {
    TMediaList list;
    for (int i = 0; i < 50; ++i) list.push_back(std::to_string(i));
    const std::multiset<std::string> before(list.begin(), list.end());
    ShuffleList(list);
    EXPECT_EQ(std::multiset<std::string>(list.begin(), list.end()), before);
    TMediaList empty;
    ShuffleList(empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(MediaListsTest, ShuffleDrawsFromTheSharedGenerator) {
    // Draw i among the remaining items, move it to the end of the new list; replayed here
    // from the seed Randomize set, recovered from the seed after the draws.
    for (const std::size_t size : {1u, 2u, 7u, 64u, 100u}) {
        // Sizes run from a single item, which still takes one draw, up to 100 items.
        TMediaList list;
        for (std::size_t i = 0; i < size; ++i) list.push_back(std::to_string(i));
        const TMediaList original = list;
        ShuffleList(list);
        std::uint32_t seed = RandSeed();
        // One draw is taken per item, so stepping back size times gives the seed ShuffleList
        // started from.
        for (std::size_t i = 0; i < size; ++i) seed = (seed - 1u) * 0xD94FA8CDu; // inverse step
        SetRandSeed(seed);
        TMediaList remaining = original, expected;
        while (!remaining.empty()) {
            // The value Random(n) returns is used as an index into remaining, which holds n items.
            const auto i = static_cast<std::size_t>(Random(static_cast<int>(remaining.size())));
            expected.push_back(remaining[i]);
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
        }
        EXPECT_EQ(list, expected) << size;
    }
}

} // namespace
} // namespace imagesaver
