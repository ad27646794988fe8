// imagesaver-tool settings, end to end: the built tool on a temporary saver folder.

#include "SaverFolder.h"
#include "settings/SettingsTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace imagesaver {
namespace {

using test_support::SaverFolder;

// Result of one tool run; exitCode stays -1 when the process did not exit normally, for example
// when a signal killed it.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Wraps text in single quotes for a POSIX shell, and turns each embedded quote into '\'' (close,
// escaped quote, reopen), so "it's" becomes 'it'\''s' and any path or argument reaches the tool as
// one word.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Reads the whole file as bytes; if the file cannot be opened, the stream yields nothing and the
// result is an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the tool with XDG_CONFIG_HOME inside folder (as SaverFolder set it).
ToolRun RunTool(const SaverFolder& folder, const std::vector<std::string>& args) {
    // The command starts with the IMAGESAVER_TOOL path, and every argument is quoted separately,
    // so names with spaces such as "My Saver.002" stay whole.
    std::string command = Quote(IMAGESAVER_TOOL);
    for (const auto& arg : args) command += " " + Quote(arg);
    // The shell redirection rewrites both capture files on every run, so each ToolRun holds only
    // the output of its own call.
    const std::string out = folder.Path("tool.out"), err = folder.Path("tool.err");
    command += " >" + Quote(out) + " 2>" + Quote(err);
    // std::system returns a wait status rather than an exit code, so WIFEXITED and WEXITSTATUS
    // decode it, and a killed tool maps to -1.
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
}

class SettingsCommand : public ::testing::Test {
protected:
    // Registers "My Saver" with its install folder, then creates a.jpg, b.gif and the music file
    // so that settings entries naming them resolve to real files.
    void SetUp() override {
        install = folder.Path("install");
        folder.SetInstallFolder("My Saver", install);
        a = folder.Write("a.jpg");
        b = folder.Write("b.gif");
        folder.Write("music/theme.mp3");
    }
    // Writes a settings file with CRLF line ends; set lines go before useeffects. The picture
    // section mixes a Windows path that the tests expect the tool to list as the folder's a.jpg,
    // the absolute path of b, and missing.jpg, which does not exist.
    std::string WriteSettings(const std::string& set) {
        return folder.Write(
            "My Saver.002",
            "[Set]\r\n" + set + "useeffects=3,1,2,\r\n[Pictures]\r\nE:\\photos\\a.jpg=1\r\n" + b +
                "=1\r\nmissing.jpg=1\r\n[Music]\r\n" + folder.Path("music/theme.mp3") + "=1\r\n");
    }
    SaverFolder folder;
    std::string install, a, b;
};

// Each search starts where the previous field was found, so a field printed earlier than
// SettingsFields() lists it is reported missing. ImageInterval=0x10 must come out as 16, so a hex
// value in the file is read.
TEST_F(SettingsCommand, PrintsEveryFieldInOrderAsTheSaverReadsThem) {
    const auto file = WriteSettings("ImageInterval=0x10\r\nImageSequence=0\r\n");
    const auto run = RunTool(folder, {"settings", file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::size_t position = 0;
    for (const auto& field : SettingsFields()) {
        const auto at = run.out.find(std::string(field.Name) + "=", position);
        ASSERT_NE(at, std::string::npos) << field.Name << " missing or out of order";
        position = at;
    }
    // InstallFolder is printed with a trailing slash, and ExeFolder is the saver folder itself,
    // folder.Path("").
    for (const std::string& line : std::vector<std::string>{
             "ImageInterval=16\n", "SaverBaseName=My Saver\n", "PictureList[1]=" + a + "\n",
             "PictureList[2]=" + b + "\n", "MusicList[1]=" + folder.Path("music/theme.mp3") + "\n",
             "InstallFolder=" + install + "/\n", "ExeFolder=" + folder.Path("") + "\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
    }
    // missing.jpg names no existing file, so the tool drops it from the list.
    EXPECT_EQ(run.out.find("missing.jpg"), std::string::npos);
}

TEST_F(SettingsCommand, JsonNamesTheMembersAfterTheFields) {
    // "abc" is not a number, so ImageInterval falls back to 3, the same default an empty file
    // gives. PlayMusic=0 must become JSON false, not 0.
    const auto file = WriteSettings("ImageInterval=abc\r\nPlayMusic=0\r\n");
    const auto run = RunTool(folder, {"settings", file, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject object = document.object();
    for (const auto& field : SettingsFields())
        EXPECT_TRUE(object.contains(field.Name)) << field.Name;
    // Equal counts mean the object has no members beyond the named fields.
    EXPECT_EQ(object.size(), static_cast<qsizetype>(SettingsFields().size()));
    EXPECT_EQ(object["ImageInterval"].toInt(-1), 3);
    EXPECT_EQ(object["PlayMusic"], QJsonValue(false));
    // Neither ScrName nor SaverBaseName appears in the file; both come from defaults and from the
    // file name "My Saver.002".
    EXPECT_EQ(object["ScrName"].toString().toStdString(), "Screensaver Setting");
    EXPECT_EQ(object["SaverBaseName"].toString().toStdString(), "My Saver");
    std::vector<int> effects;
    for (const auto& number : object["UseEffects"].toArray()) effects.push_back(number.toInt(-1));
    EXPECT_EQ(effects, (std::vector<int>{1, 2, 3})); // ascending, whatever the file's order
    EXPECT_EQ(object["PictureList"].toArray(),
              (QJsonArray{QString::fromStdString(a), QString::fromStdString(b)}));
    EXPECT_EQ(object["MusicList"].toArray().size(), 1);
}

// The pictures are named p100 to p111 so that sorting them by name gives back the order they were
// written in; ImageSequence=2 asks the tool to list them in a shuffled order.
TEST_F(SettingsCommand, IntelligentRandomShufflesThePictures) {
    std::string pictures;
    std::vector<std::string> inOrder;
    for (int i = 0; i < 12; ++i) {
        inOrder.push_back(folder.Write("p" + std::to_string(100 + i) + ".jpg"));
        pictures += inOrder.back() + "=1\r\n";
    }
    const auto file =
        folder.Write("My Saver.002", "[Set]\r\nImageSequence=2\r\n[Pictures]\r\n" + pictures);
    const auto run = RunTool(folder, {"settings", file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> listed;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // rfind(..., 0) == 0 is a prefix test, so only lines of the form "PictureList[n]=" are
        // kept, each with the value after the '='.
        if (line.rfind("PictureList[", 0) == 0) listed.push_back(line.substr(line.find('=') + 1));
    }
    EXPECT_NE(listed, inOrder); // 1 in 12! to fail by chance
    // After sorting, the list must equal the written order, which shows that the shuffle kept each
    // picture exactly once.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, inOrder);
}

TEST_F(SettingsCommand, AnEmptyFileGivesTheDefaults) {
    const auto run = RunTool(folder, {"settings", folder.Write("My Saver.002", "")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("ImageInterval=3\n"), std::string::npos);
    // With no pictures, the list prints as a single count line, PictureList=0, rather than as
    // indexed entries.
    EXPECT_NE(run.out.find("PictureList=0\n"), std::string::npos);
}

// A lone CR ends a line, so "old" after the last CR in the PicturePath line does not become part
// of the value, which stays C:\pics.
TEST_F(SettingsCommand, LinesEndAtACarriageReturnAsWell) {
    const auto run =
        RunTool(folder, {"settings", folder.Write("My Saver.002", "[Set]\rImageInterval=9\r"
                                                                  "PicturePath=C:\\pics\rold\r")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("ImageInterval=9\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("PicturePath=C:\\pics\n"), std::string::npos) << run.out;
}

TEST_F(SettingsCommand, FilesASaverWouldNotReadAreErrors) {
    folder.Write("sub/keep.txt");
    struct Case {
        std::string file;
    };
    // Each case holds only a path, so the FIFO can be listed here and created just before the
    // loop.
    const Case cases[] = {
        {folder.Path("absent.002")},
        {folder.Path("sub")},
        {folder.Write("notes.ini", "[Set]\r\n")}, // a saver reads BASE.002, never this
        {folder.Path("pipe.002")},                // a named pipe: refused, never waited on
    };
    ASSERT_EQ(::mkfifo(folder.Path("pipe.002").c_str(), 0600), 0);
    // Each refused file must give exit code 1, nothing on stdout, and a message prefixed with the
    // tool's name.
    for (const auto& c : cases) {
        const auto run = RunTool(folder, {"settings", c.file});
        EXPECT_EQ(run.exitCode, 1) << c.file;
        EXPECT_EQ(run.out, "") << c.file;
        EXPECT_NE(run.err.find("imagesaver-tool:"), std::string::npos) << c.file;
    }
    // Leaving out the file argument is also an error with exit code 1.
    const auto noFile = RunTool(folder, {"settings"});
    EXPECT_EQ(noFile.exitCode, 1);
}

} // namespace
} // namespace imagesaver
