/*
 * Drives RunSaver end to end with a front end that logs each window request as a string, so each
 * test compares the exact sequence of calls against an expected list. Every test writes a
 * Saver.002 settings file into a temporary folder and passes a Saver.scr path beside it, plus a
 * guard name that carries the process id. The parameterised cases cover each command-line mode.
 * The separate tests check three things: a held guard makes RunSaver return 0 without touching
 * windows or settings, the guard stays held during RunMainWindow and is freed after, and settings
 * come from the file beside the executable.
 */
#include "startup/EntrySequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SaverFolder.h"
#include "settings/Settings.h"

namespace imagesaver {
namespace {

using test_support::SaverFolder;

// Records what the sequence asks of the windows.
class RecordingFrontEnd : public SaverFrontEnd {
public:
    // foreground_ is what ForegroundWindow hands back; cases use 0 to show that the show then
    // restores no foreground window afterwards.
    explicit RecordingFrontEnd(WindowId foreground) : foreground_(foreground) {}
    WindowId ForegroundWindow() override {
        calls.push_back("foreground?");
        return foreground_;
    }
    void RunMainWindow(TMainWindow window) override {
        calls.push_back("run " + std::string(MainWindowName(window)));
    }
    void SetForegroundWindow(WindowId window) override {
        calls.push_back("foreground " + std::to_string(window));
    }
    // The owner is logged in decimal, so "/a 1234" appears as "change password 1234"; the returned
    // 0 is all the sequence gets back.
    std::int32_t ChangePassword(WindowId owner) override {
        calls.push_back("change password " + std::to_string(owner));
        return 0;
    }
    std::vector<std::string> calls;

private:
    WindowId foreground_;
};

// The pid suffix keeps parallel test processes apart. Every test here uses the same name, so a
// guard still held by one test would make RunSaver in the next return before asking for any
// window.
std::string GuardName() {
    return "imagesaver-test-entry-" + std::to_string(::getpid());
}

// args is the command line, staticPreview becomes Build_UseStaticPreview, foreground is what the
// front end reports, and expected is the exact call log.
struct EntryCase {
    const char* what;
    std::vector<std::string> args;
    bool staticPreview;
    WindowId foreground;
    std::vector<std::string> expected;
};

class Entry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(Entry, OpensOneWindowForTheMode) {
    const auto& c = GetParam();
    SaverFolder folder;
    folder.Write("still.jpg");
    // Build_StaticImage names a still.jpg that exists, so in the preview cases only the
    // Build_UseStaticPreview switch decides between TPreviewForm and TCommercePreviewForm.
    folder.Write("Saver.002", std::string("[Set]\r\nBuild_UseStaticPreview=") +
                                  (c.staticPreview ? "1" : "0") +
                                  "\r\nBuild_StaticImage=" + folder.Path("still.jpg") + "\r\n");
    RecordingFrontEnd frontEnd(c.foreground);
    // Saver.scr itself is never written; RunSaver reads the Saver.002 named after it.
    EXPECT_EQ(RunSaver(c.args, folder.Path("Saver.scr"), frontEnd, GuardName()), 0);
    EXPECT_EQ(frontEnd.calls, c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, Entry,
    ::testing::Values(
        EntryCase{"no_arguments", {}, false, 5, {"run TDistributeConfigForm"}},
        EntryCase{"settings", {"/c:99"}, false, 5, {"run TDistributeConfigForm"}},
        EntryCase{"show_gives_the_foreground_back",
                  {"/s"}, false, 5, {"foreground?", "run TFullscreenForm", "foreground 5"}},
        EntryCase{"show_without_a_known_foreground",
                  {"/s"}, false, 0, {"foreground?", "run TFullscreenForm"}},
        EntryCase{"live_preview", {"/p", "1234"}, false, 5, {"run TPreviewForm"}},
        EntryCase{"fixed_preview", {"/p", "1234"}, true, 5, {"run TCommercePreviewForm"}},
        EntryCase{"preview_without_window", {"/p"}, true, 5, {"run TDistributeConfigForm"}},
        EntryCase{"password_change", {"/a", "1234"}, false, 5, {"change password 1234"}},
        EntryCase{"password_change_without_owner", {"/a", "abc"}, false, 5, {}},
        EntryCase{"password_switch_alone", {"/a"}, false, 5, {"run TDistributeConfigForm"}}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(Entry, ASecondInstanceEndsAtOnceWithoutReadingAnything) {
    SaverFolder folder;
    folder.Write("Saver.002", "[Set]\r\nScrName=from the file\r\n");
    // Holding the guard under the same name makes RunSaver see another instance. The checks below
    // show it returns 0 before asking for any window and before loading Saver.002, since ScrName
    // keeps its preset value.
    const InstanceGuard running = InstanceGuard::Acquire(GuardName());
    // clang-format on
    ASSERT_TRUE(running.Held());
    Settings.ScrName = "untouched";
    RecordingFrontEnd frontEnd(5);
    const std::vector<std::string> args{"/s"};
    EXPECT_EQ(RunSaver(args, folder.Path("Saver.scr"), frontEnd, GuardName()), 0);
    EXPECT_TRUE(frontEnd.calls.empty());
    EXPECT_EQ(Settings.ScrName, "untouched");
}

TEST(Entry, TheGuardIsHeldWhileTheWindowRunsAndFreedAfter) {
    SaverFolder folder;
    // Acquire is tried from inside RunMainWindow; AnotherInstanceRuns being true there shows
    // RunSaver still holds the guard while the window runs.
    struct Probe : RecordingFrontEnd {
        Probe() : RecordingFrontEnd(0) {}
        void RunMainWindow(TMainWindow) override {
            guardTakenWhileRunning = InstanceGuard::Acquire(GuardName()).AnotherInstanceRuns();
        }
        bool guardTakenWhileRunning = false;
    } frontEnd;
    EXPECT_EQ(RunSaver({}, folder.Path("Saver.scr"), frontEnd, GuardName()), 0);
    EXPECT_TRUE(frontEnd.guardTakenWhileRunning);
    // Once RunSaver returns the name is free again; this temporary guard releases it at the end of
    // the statement.
    EXPECT_TRUE(InstanceGuard::Acquire(GuardName()).Held());
}

TEST(Entry, ReadsTheSettingsBesideTheExecutable) {
    SaverFolder folder;
    folder.Write("Saver.002", "[Set]\r\nScrName=from the file\r\n");
    RecordingFrontEnd frontEnd(0);
    // The return value is not checked; only Settings.ScrName, loaded from Saver.002 during the
    // run, matters here.
    RunSaver({}, folder.Path("Saver.scr"), frontEnd, GuardName());
    EXPECT_EQ(Settings.ScrName, "from the file");
}

} // namespace
} // namespace imagesaver
