/*
 * Tests IniFile writing, first in memory, where WriteString and WriteValues change Content() and
 * the result is compared byte for byte, then on disk through UpdateFile. The parameterized table
 * fixes where new keys and sections go, what an edited line keeps and which line break new lines
 * take. A batch through WriteValues must match the same writes applied one at a time, and a batch
 * with any refused item must change nothing. Names and values the format cannot hold are refused.
 * The UpdateFile tests cover kept permissions, no temporary file left behind, links, UTF-16 files,
 * the size limit, pipes, read-only files and folders, and failures that leave the file untouched.
 */
#include "TempFolder.h"
#include "Unprivileged.h"
#include "platform/Limits.h"
#include "settings/IniFile.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imagesaver {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

// One write applied to the before text, with the exact text expected after it.
struct WriteCase {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

class IniFileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniFileWrite, ChangesOnlyWhatIsWritten) {
    const auto& c = GetParam();
    auto file = IniFile::FromContent("mem.002", c.before);
    ASSERT_TRUE(file.WriteString(c.section, c.key, c.value));
    EXPECT_EQ(file.Content(), c.after);
    // Reading the value back checks that any quoting the writer added is removed again by the
    // reader.
    EXPECT_EQ(file.ReadString(c.section, c.key, "<default>"), c.value) << "reads back as written";
}

// An edited key keeps its place, indentation and spelling, but blanks around '=' and the value are
// rewritten. A new key goes right after the section's last key line, before blank and comment
// lines, or straight after the header when there is none. A new section goes at the end, and a
// missing final break is added first. When the file has no line break at all, new lines use CRLF.
// Values with outer blanks or quotes are wrapped in double quotes. A value that is already equal
// leaves its line untouched.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniFileWrite,
    ::testing::Values(
        WriteCase{"existing key keeps line and spelling", "; top\n[Set]\n  imageSIZE = 1 \nB=2\n",
                  "SET", "ImageSize", "2", "; top\n[Set]\n  imageSIZE=2\nB=2\n"},
        WriteCase{"first of duplicates", "[Set]\nA=1\nA=2\n", "Set", "A", "3", "[Set]\nA=3\nA=2\n"},
        WriteCase{"new key after the last key line", "[Set]\nA=1\n\n; note\n[Music]\nm=1\n", "Set",
                  "B", "x", "[Set]\nA=1\nB=x\n\n; note\n[Music]\nm=1\n"},
        WriteCase{"new key in a section without keys", "[Set]\n; nothing\n[Music]\n", "Set", "B",
                  "x", "[Set]\nB=x\n; nothing\n[Music]\n"},
        WriteCase{"header without final newline", "[Set]", "Set", "B", "x", "[Set]\r\nB=x\r\n"},
        WriteCase{"key without final newline", "[Set]\nA=1", "Set", "B", "x", "[Set]\nA=1\nB=x\n"},
        WriteCase{"replaced last line gets a break", "[Set]\nA=1", "Set", "A", "2", "[Set]\nA=2\n"},
        WriteCase{"new section appended", "[Set]\nA=1\n", "Caption", "X", "10",
                  "[Set]\nA=1\n[Caption]\nX=10\n"},
        WriteCase{"new section after unterminated line", "[Set]\nA=1", "Caption", "X", "10",
                  "[Set]\nA=1\n[Caption]\nX=10\n"},
        WriteCase{"empty file", "", "Set", "A", "1", "[Set]\r\nA=1\r\n"},
        WriteCase{"second duplicate section untouched", "[Set]\nA=1\n[set]\nB=2\n", "Set", "B", "3",
                  "[Set]\nA=1\nB=3\n[set]\nB=2\n"},
        WriteCase{"odd line endings elsewhere survive", "[Set]\r\r\nA=1\n\r\n[x]\rjunk\n", "Set",
                  "A", "2", "[Set]\r\r\nA=2\n\r\n[x]\rjunk\n"},
        WriteCase{"blanks at the ends are quoted", "[Set]\nA=1\n", "Set", "A", " x ",
                  "[Set]\nA=\" x \"\n"},
        WriteCase{"outer quotes are protected", "[Set]\nA=1\n", "Set", "A", "'q'",
                  "[Set]\nA=\"'q'\"\n"},
        WriteCase{"UTF-8 BOM kept", "\xEF\xBB\xBF[Set]\nA=1\n", "Set", "A", "2",
                  "\xEF\xBB\xBF[Set]\nA=2\n"},
        // Line breaks: rewritten lines keep their own, new lines take the file's.
        WriteCase{"CR-only file", "[Set]\rA=1\rB=2\r", "Set", "A", "9", "[Set]\rA=9\rB=2\r"},
        WriteCase{"CR-only file, new key", "[Set]\rA=1\r[Music]\r", "Set", "C", "3",
                  "[Set]\rA=1\rC=3\r[Music]\r"},
        WriteCase{"CR-only file, new section", "[Set]\rA=1", "Caption", "X", "1",
                  "[Set]\rA=1\r[Caption]\rX=1\r"},
        WriteCase{"CR inside a line ends it", "[Set]\r\nPicturePath=C:\\pics\rold\r\n", "Set",
                  "PicturePath", "D:\\p", "[Set]\r\nPicturePath=D:\\p\rold\r\n"},
        WriteCase{"CRLF file", "[Set]\r\nA=1\r\n", "Set", "B", "2", "[Set]\r\nA=1\r\nB=2\r\n"},
        WriteCase{"a rewritten line keeps its own break", "[Set]\nA=1\r\nB=1\n[C]\n", "Set", "A",
                  "2", "[Set]\nA=2\r\nB=1\n[C]\n"},
        WriteCase{"new lines take the first line's break", "[Set]\nA=1\r\nB=1\n", "Set", "N", "2",
                  "[Set]\nA=1\r\nB=1\nN=2\n"},
        WriteCase{"the first line's break, not the most common", "[Set]\r\nA=1\nB=1\n", "Set", "N",
                  "2", "[Set]\r\nA=1\nB=1\nN=2\r\n"},
        WriteCase{"a CR of ours never joins the file's LF", "[Set]\rA=1\r\n\n[D]\r", "Set", "B",
                  "2", "[Set]\rA=1\r\nB=2\r\n\n[D]\r"},
        WriteCase{"nor after a header", "[D]\r[Set]\n\nX\r", "Set", "B", "2",
                  "[D]\r[Set]\nB=2\n\nX\r"},
        WriteCase{"unchanged value keeps its line", "[Set]\n  A = \"1\" \r[C]\n", "Set", "A", "1",
                  "[Set]\n  A = \"1\" \r[C]\n"},
        WriteCase{"unchanged last line keeps no break", "[Set]\nA=1", "Set", "A", "1",
                  "[Set]\nA=1"}));

TEST(IniFile, ABatchOfWritesEqualsTheWritesOneByOne) {
    // Starting texts cover an empty file, a missing final break, mixed breaks with a duplicate
    // section, and a byte-order mark.
    const std::string starts[] = {
        "",
        "[Set]\nA=1",
        "; c\n[Set]\r\nA=1\r\n\r\n[Caption]\nX=1\n[set]\nB=2\n",
        "\xEF\xBB\xBF[Caption]\n[Set]\n",
    };
    // The writes include names differing only in case, a section created and then written again as
    // "NEW", and values that need quoting.
    const std::vector<IniWrite> writes = {
        {"Set", "A", "2"},   {"Set", "B", "x"},   {"Caption", "Y", "3"},
        {"set", "b", "y"},   {"New", "K", " v "}, {"Caption", "X", "9"},
        {"Other", "Z", "0"}, {"NEW", "L", "1"},   {"Set", "C", "'q'"},
    };
    for (const auto& start : starts) {
        auto batch = IniFile::FromContent("mem.002", start);
        auto single = IniFile::FromContent("mem.002", start);
        ASSERT_TRUE(batch.WriteValues(writes));
        for (const auto& w : writes) ASSERT_TRUE(single.WriteString(w.section, w.key, w.value));
        EXPECT_EQ(batch.Content(), single.Content()) << start;
    }
    auto file = IniFile::FromContent("mem.002", "[Set]\nA=1\n");
    // Preset to 99 so the check shows that the index of the refused item was actually written.
    std::size_t refused = 99;
    // The first write is valid and the second holds a newline, so a false result with unchanged
    // content proves the batch is all or nothing.
    EXPECT_FALSE(
        file.WriteValues(std::vector<IniWrite>{{"Set", "A", "2"}, {"Set", "B", "a\nb"}}, &refused));
    EXPECT_EQ(refused, 1u);
    EXPECT_EQ(file.Content(), "[Set]\nA=1\n") << "all or nothing";
}

// Refused: values with CR or LF, and keys that are empty, contain '=', or start with '[', ';' or a
// blank. Section names that are empty or contain ']' or a newline are refused too. Each call must
// return false, and nothing may change.
TEST(IniFile, RefusesWhatTheFormatCannotHold) {
    auto file = IniFile::FromContent("mem.002", "[Set]\nA=1\n");
    const std::string before = file.Content();
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } refused[] = {
        {"Set", "A", "two\nlines"}, {"Set", "A", "cr\r"}, {"Set", "", "x"},   {"Set", "a=b", "x"},
        {"Set", "[Evil]", "x"},     {"Set", ";x", "x"},   {"Set", " A", "x"}, {"Se]t", "A", "x"},
        {"Set\n", "A", "x"},        {"", "A", "x"},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(file.WriteString(r.section, r.key, r.value)) << r.key;
    EXPECT_EQ(file.Content(), before);
}

// UpdateFile must put the new content at the path, keep mode 0640 and leave the folder holding
// only the one file.
TEST(IniFile, UpdateFileReplacesTheFileAndKeepsItsPermissions) {
    TempFolder temp;
    const auto path = temp.Write("Demo.002", "[Set]\nA=1\n");
    ::chmod(path.c_str(), 0640);
    IniFile file(path);
    file.WriteInteger("Set", "A", 2);
    std::string error;
    ASSERT_TRUE(file.UpdateFile(&error)) << error;
    EXPECT_EQ(ReadBytes(path), "[Set]\nA=2\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The 07777 mask keeps the permission and special bits and drops the file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left behind";
}

// A missing file is created, with CRLF breaks because it started empty. A link stays a link, and
// its target takes the new content.
TEST(IniFile, UpdateFileCreatesAMissingFileAndWritesThroughALink) {
    TempFolder temp;
    IniFile created(temp / "New.002");
    created.WriteBool("Set", "PlayMusic", false);
    ASSERT_TRUE(created.UpdateFile());
    EXPECT_EQ(ReadBytes(temp / "New.002"), "[Set]\r\nPlayMusic=0\r\n");

    const auto target = temp.Write("real/Target.002", "[Set]\nA=1\n");
    std::filesystem::create_symlink(target, temp / "Link.002");
    IniFile linked(temp / "Link.002");
    linked.WriteInteger("Set", "A", 5);
    ASSERT_TRUE(linked.UpdateFile());
    EXPECT_TRUE(std::filesystem::is_symlink(temp / "Link.002"));
    EXPECT_EQ(ReadBytes(target), "[Set]\nA=5\n");
}

TEST(IniFile, Utf16FilesAreWrittenBackInTheirEncoding) {
    TempFolder temp;
    // 18 bytes: a little-endian byte-order mark, then UTF-16 units that each have a zero high
    // byte.
    const std::string le("\xFF\xFE[\0S\0]\0\n\0A\0=\0\xE9\0\n\0", 18);
    const auto path = temp.Write("Wide.002", le);
    IniFile file(path);
    ASSERT_TRUE(file.UpdateFile());
    EXPECT_EQ(ReadBytes(path), le) << "an unchanged UTF-16 file keeps its bytes";
    file.WriteString("S", "B", "\xC3\xA9");
    ASSERT_TRUE(file.UpdateFile());
    // After the rewrite, the new key and the old one, stored as a single UTF-16 unit, both read
    // back as the same UTF-8 text.
    EXPECT_EQ(IniFile(path).ReadString("S", "B", ""), "\xC3\xA9");
    EXPECT_EQ(IniFile(path).ReadString("S", "A", ""), "\xC3\xA9");

    // This raw byte cannot be turned into UTF-16, so UpdateFile must fail and name the encoding in
    // its message.
    file.WriteString("S", "C", "\xE9"); // a Windows-1252 byte has no UTF-16 form
    std::string error;
    EXPECT_FALSE(file.UpdateFile(&error));
    EXPECT_NE(error.find("UTF"), std::string::npos) << error;
}

TEST(IniFile, UpdateFileFailuresLeaveTheFileAsItWas) {
    TempFolder temp;
    // A folder that is a file: no temporary file can be made, even by root.
    temp.Write("plain", "x");
    // The parent path is a regular file, so no temporary file can be made next to the target, and
    // the error must name the target path.
    IniFile notAFolder(temp / "plain/Demo.002");
    notAFolder.WriteInteger("Set", "A", 1);
    std::string error;
    EXPECT_FALSE(notAFolder.UpdateFile(&error));
    EXPECT_NE(error.find("plain/Demo.002"), std::string::npos) << error;

    // A file that exists but cannot be read is never replaced by what little we know of it.
    temp.MakeFolder("dir.002");
    IniFile notAFile(temp / "dir.002");
    notAFile.WriteInteger("Set", "A", 1);
    EXPECT_FALSE(notAFile.UpdateFile(&error));
    EXPECT_TRUE(std::filesystem::is_directory(temp / "dir.002"));

    // An IniFile with no path cannot be written.
    EXPECT_FALSE(IniFile().UpdateFile(&error));
}

TEST(IniFile, AFileCutAtTheSizeLimitIsNeverReplaced) {
    // Writing back what was read would drop everything past the limit.
    TempFolder temp;
    std::string text = "[Set]\nA=1\n[Pictures]\n";
    // One comment line longer than kMaxSettingsFileBytes on its own, which pushes last.jpg past
    // the point where reading stops.
    text.append(static_cast<std::size_t>(kMaxSettingsFileBytes), ';');
    text.append("\nlast.jpg=1\n");
    const auto path = temp.Write("big.002", text);
    IniFile file(path);
    EXPECT_EQ(file.ReadString("Set", "A", ""), "1");
    file.WriteInteger("Set", "A", 2);
    std::string error;
    EXPECT_FALSE(file.UpdateFile(&error));
    EXPECT_NE(error.find("size limit"), std::string::npos) << error;
    // The file keeps its full size: refusing means nothing was written.
    EXPECT_EQ(std::filesystem::file_size(path), text.size());
}

TEST(IniFile, ANamedPipeNeitherHangsNorIsReplaced) {
    TempFolder temp;
    const auto path = temp / "pipe.002";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    IniFile file(path);
    // Reading a FIFO must neither block nor fail; it reads as empty, so the default comes back.
    EXPECT_EQ(file.ReadString("Set", "A", "d"), "d");
    file.WriteInteger("Set", "A", 1);
    // UpdateFile must refuse the pipe and leave it a pipe.
    EXPECT_FALSE(file.UpdateFile());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(IniFile, ReadOnlyFileOrFolderIsReported) {
    // As an unprivileged user, so that the modes apply under root too (Unprivileged.h).
    TempFolder temp;
    const auto path = temp.Write("ro.002", "[Set]\nA=1\n");
    const auto folder = temp.MakeFolder("locked");
    const auto inLocked = temp.Write("locked/Demo.002", "[Set]\nA=1\n");
    testing::GiveToChild(temp.Path());
    ::chmod(path.c_str(), 0444);
    IniFile readOnly(path);
    readOnly.WriteInteger("Set", "A", 2);
    // Runs UpdateFile through RunAsChild, returning an empty string on success or "refused: " plus
    // the error, so expectations can match on the message.
    const auto update = [](IniFile& file) {
        return testing::RunAsChild([&] {
            std::string error;
            return file.UpdateFile(&error) ? std::string() : "refused: " + error;
        });
    };
    // A read-only file must be refused with a "not writable" message and keep its bytes.
    EXPECT_THAT(update(readOnly), ::testing::HasSubstr("not writable"));
    EXPECT_EQ(ReadBytes(path), "[Set]\nA=1\n");

    // The folder cannot take a new file, but the file itself is writable: rewritten in place.
    ::chmod(folder.c_str(), 0555);
    IniFile locked(inLocked);
    locked.WriteInteger("Set", "A", 2);
    EXPECT_EQ(update(locked), "");
    EXPECT_EQ(ReadBytes(inLocked), "[Set]\nA=2\n");
    ::chmod(folder.c_str(), 0755);
}

} // namespace
} // namespace imagesaver
