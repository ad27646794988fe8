// TMPEGPlayer against the fake decoder library: loading, the state rules and what each
// operation asks of the library, every error message and code, the poll timer and its events,
// and stream mode forwarding to the six events.

#include "music/MPEGPlayer.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <dlfcn.h>
#include <memory>

using namespace imagesaver;

namespace {

// The fake library's test controls, found by name once in initTestCase.
struct Fake {
    const char* (*log)();
    void (*reset)();
    void (*failNext)(const char*, int);
    void (*setInit)(unsigned char, int);
    void (*setPlayResult)(int);
    void (*setPosition)(int, int);
    void (*end)();
    const char* (*driveStream)();
};

Fake fake;

// QVERIFY2 returns from this helper only, so a missing name fails the test but the remaining
// lookups still run.
template <typename F> void Resolve(void* handle, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    QVERIFY2(f, name);
}

// The calls after "init;".
QString Calls() {
    // Every loaded player logs "init;" first; stripping it lets the expected strings start at the
    // test's own calls.
    QString log = QString::fromUtf8(fake.log());
    if (log.startsWith("init;")) log.remove(0, 5);
    return log;
}

// A code of -1 with an empty message means nothing was raised.
struct Raised {
    bool raised = false;
    QString message;
    int code = -1;
};

// Only TMPEGError is caught; any other exception leaves the test function and fails it.
template <typename F> Raised Catch(F&& f) {
    Raised r;
    try {
        f();
    } catch (const TMPEGError& e) {
        r.raised = true;
        r.message = QString::fromUtf8(e.what());
        r.code = e.ErrorCode;
    }
    return r;
}

} // namespace

class MPEGPlayerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TMPEGPlayer> Loaded() {
        // A player loaded from FAKE_DIR with stream name a.mp3 and nothing opened yet.
        auto player = std::make_unique<TMPEGPlayer>();
        player->PathToDLL = FAKE_DIR;
        player->SetStreamName("a.mp3");
        player->LoadDecoder();
        return player;
    }

private slots:
    void initTestCase() {
        // The same path as the player loads, so the controls act on the same state that the
        // player's calls change.
        void* handle = dlopen(FAKE_DIR "/libmpegdll.so", RTLD_NOW);
        QVERIFY2(handle, dlerror());
        Resolve(handle, "FakeLog", fake.log);
        Resolve(handle, "FakeReset", fake.reset);
        Resolve(handle, "FakeFailNext", fake.failNext);
        Resolve(handle, "FakeSetInit", fake.setInit);
        Resolve(handle, "FakeSetPlayResult", fake.setPlayResult);
        Resolve(handle, "FakeSetPosition", fake.setPosition);
        Resolve(handle, "FakeEnd", fake.end);
        Resolve(handle, "FakeDriveStream", fake.driveStream);
    }
    // Runs before each test function, clearing the log, queued failures and scripted results.
    void init() { fake.reset(); }

    void loadDecoder_data() {
        QTest::addColumn<QString>("pathToDLL");
        QTest::addColumn<bool>("initOk");
        QTest::addColumn<int>("initCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        const QString fakeDir = FAKE_DIR;
        // A code of -1 marks the rows where loading succeeds.
        QTest::newRow("loads") << fakeDir << true << 0 << QString() << -1;
        QTest::newRow("folder ending in a separator")
            << fakeDir + "/" << true << 0 << QString() << -1;
        // With either kind of trailing separator the library path still comes out as FAKE_DIR
        // "/libmpegdll.so".
        QTest::newRow("folder ending in a backslash")
            << fakeDir + "\\" << true << 0 << QString() << -1;
        QTest::newRow("no library there")
            << QString(EMPTY_DIR) << true << 0 << "Can't load MPEG library" << 0;
        // This directory holds the build without Seek: a missing entry point is reported as not
        // loaded, with code 0.
        QTest::newRow("an entry point missing")
            << QString(FAKE_MISSING_DIR) << true << 0 << "MPEG library not loaded" << 0;
        // A failed init with code 0 gives the generic not-loaded message, while a nonzero code
        // picks its own message.
        QTest::newRow("init fails without a code")
            << fakeDir << false << 0 << "MPEG library not loaded" << 0;
        QTest::newRow("init fails with code 3")
            << fakeDir << false << 3 << "Input stream error" << 3;
        QTest::newRow("init fails with code 5")
            << fakeDir << false << 5 << "Output device failure" << 5;
    }
    void loadDecoder() {
        QFETCH(QString, pathToDLL);
        QFETCH(bool, initOk);
        QFETCH(int, initCode);
        QFETCH(QString, message);
        QFETCH(int, code);
        // Set before LoadDecoder, because init is called while loading.
        fake.setInit(initOk, initCode);
        TMPEGPlayer player;
        player.PathToDLL = pathToDLL.toStdString();
        const Raised r = Catch([&] { player.LoadDecoder(); });
        QCOMPARE(r.message, message);
        QCOMPARE(r.code, code);
        // The player counts as loaded and has a timer exactly when nothing was raised.
        QCOMPARE(player.Loaded(), code == -1);
        QCOMPARE(player.Timer() != nullptr, code == -1);
        if (code == -1) {
            QCOMPARE(QString::fromStdString(player.LibraryPath()), FAKE_DIR "/libmpegdll.so");
            // The poll timer defaults to 1000 ms and does not start until playing.
            QCOMPARE(player.Timer()->interval(), 1000);
            QVERIFY(!player.Timer()->isActive());
        }
        // Whatever failed, every later operation reports the library as not loaded.
        if (code != -1) {
            player.SetStreamName("a.mp3");
            // A failed load leaves no partial state: later operations raise the not-loaded error
            // too.
            const Raised later = Catch([&] { player.Open(); });
            QCOMPARE(later.message, QString("MPEG library not loaded"));
            QCOMPARE(later.code, 0);
        }
    }

    void notLoaded_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        // Each of these operations raises before reaching the library.
        for (const char* op : {"Open", "Play", "Pause(true)", "Pause(false)", "Restart", "Close",
                               "GetPlayerMode", "GetCurrentPos", "GetLength"})
            QTest::newRow(op) << op << "MPEG library not loaded" << 0;
        // Stop tests its mode first.
        QTest::newRow("Stop") << "Stop"
                              << "Incorrect mode" << 2;
    }
    void notLoaded() {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        QFETCH(int, code);
        TMPEGPlayer player;
        player.SetStreamName("a.mp3");
        const Raised r = Catch([&] {
            if (operation == "Open") player.Open();
            if (operation == "Play") player.Play();
            if (operation == "Pause(true)") player.Pause(true);
            if (operation == "Pause(false)") player.Pause(false);
            if (operation == "Restart") player.Restart();
            if (operation == "Close") player.Close();
            if (operation == "Stop") player.Stop();
            if (operation == "GetPlayerMode") player.GetPlayerMode();
            if (operation == "GetCurrentPos") player.GetCurrentPos();
            if (operation == "GetLength") player.GetLength();
        });
        QVERIFY(r.raised);
        QCOMPARE(r.message, message);
        QCOMPARE(r.code, code);
        // An empty log proves no entry was called, not even init.
        QCOMPARE(QString::fromUtf8(fake.log()), QString());
    }

    void errorCodes_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("libraryCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        QTest::newRow("Open 1") << "Open" << 1 << "Internal decoder error" << 1;
        QTest::newRow("Open 2") << "Open" << 2 << "Incorrect mode" << 2;
        QTest::newRow("Open 3") << "Open" << 3 << "Input stream error" << 3;
        QTest::newRow("Open 4") << "Open" << 4 << "Input stream is non-seekable" << 4;
        QTest::newRow("Open 5") << "Open" << 5 << "Output device failure" << 5;
        // A library code outside the message table is reported as an internal decoder error with
        // the player's own code 44.
        QTest::newRow("Open beyond the table") << "Open" << 300 << "Internal decoder error" << 44;
        // The GetLength row shows that Play asks for the length after opening, and that its error
        // ends Play.
        QTest::newRow("GetLength after Open") << "GetLength" << 1 << "Internal decoder error" << 1;
        QTest::newRow("SetPriority in Play") << "SetPriority" << 2 << "Incorrect mode" << 2;
        QTest::newRow("SetOutputDevice in Play")
            << "SetOutputDevice" << 5 << "Output device failure" << 5;
        QTest::newRow("Play") << "Play" << 5 << "Output device failure" << 5;
    }
    void errorCodes() {
        QFETCH(QString, entry);
        QFETCH(int, libraryCode);
        QFETCH(QString, message);
        QFETCH(int, code);
        // Play on a stream not yet opened opens it first, so one Play call reaches every entry
        // named in the rows.
        auto player = Loaded();
        fake.failNext(entry.toUtf8().constData(), libraryCode);
        const Raised r = Catch([&] { player->Play(); });
        QCOMPARE(r.message, message);
        QCOMPARE(r.code, code);
        QVERIFY(!player->Playing());
        // The flags that mark success change only after the call succeeded.
        const bool openFailed = entry == "Open";
        QCOMPARE(player->Opened(), !openFailed);
        // PlayedXTimes counts the steps that succeeded: Open makes it 1, and a failure after Open
        // leaves it there.
        QCOMPARE(player->PlayedXTimes(), openFailed ? 0 : 1);
    }

    void playResult_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("libraryCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        // A nonzero Play result with no library code still fails, with the not-loaded message and
        // code 0.
        QTest::newRow("nonzero result, no code") << 1 << 0 << "MPEG library not loaded" << 0;
        QTest::newRow("nonzero result and a code") << -1 << 5 << "Output device failure" << 5;
        // A library code fails Play even when its result is zero.
        QTest::newRow("zero result and a code") << 0 << 3 << "Input stream error" << 3;
    }
    void playResult() {
        QFETCH(int, result);
        QFETCH(int, libraryCode);
        QFETCH(QString, message);
        QFETCH(int, code);
        auto player = Loaded();
        player->Open();
        fake.setPlayResult(result);
        if (libraryCode) fake.failNext("Play", libraryCode);
        const Raised r = Catch([&] { player->Play(); });
        QCOMPARE(r.message, message);
        QCOMPARE(r.code, code);
        QVERIFY(!player->Playing());
        // Open's count is kept, and the failed Play neither counts nor starts the timer.
        QCOMPARE(player->PlayedXTimes(), 1);
        QVERIFY(!player->Timer()->isActive());
    }

    void states_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<int>("playedXTimes");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<int>("raised");
        const QString open = "Open(a.mp3);";
        // After an open, each Play sends the priority, then the output device, then Play(0,0).
        const QString play = "SetPriority(0);SetOutputDevice(0,);Play(0,0);";
        QTest::newRow("open") << "open" << open << 1 << true << false << false << -1;
        QTest::newRow("open play")
            << "open play" << open + play << 2 << true << true << false << -1;
        QTest::newRow("play opens first")
            << "play" << open + play << 2 << true << true << false << -1;
        // A second Play while already playing calls nothing.
        QTest::newRow("play twice plays once")
            << "open play play" << open + play << 2 << true << true << false << -1;
        // With an OnPlayEnd handler the end tick clears the byte, so the next Play goes through
        // Restart and counts a third time.
        QTest::newRow("play after the end restarts")
            << "open play end play" << open + play + "Restart;" << 3 << true << true << false << -1;
        QTest::newRow("pause") << "open play pause" << open + play + "Pause(0);" << 2 << true
                               << true << true << -1;
        QTest::newRow("pause and resume")
            << "open play pause resume" << open + play + "Pause(0);Pause(1);" << 2 << true << true
            << false << -1;
        // Play on a paused stream resumes it with Pause(1) rather than playing again.
        QTest::newRow("play resumes a paused stream")
            << "open play pause play" << open + play + "Pause(0);Pause(1);" << 2 << true << true
            << false << -1;
        QTest::newRow("resume while stopped does nothing")
            << "open resume" << open << 1 << true << false << false << -1;
        // Pause while stopped raises code 2 (Incorrect mode) and calls nothing.
        QTest::newRow("pause while stopped")
            << "open pause" << open << 1 << true << false << false << 2;
        // The end byte is set but no tick has run yet: Playing still reads true, yet Pause and
        // Stop already refuse with code 2.
        QTest::newRow("pause after the end byte")
            << "open play endbyte pause" << open + play << 2 << true << true << false << 2;
        QTest::newRow("stop") << "open play stop" << open + play + "Stop;" << 2 << true << false
                              << false << -1;
        QTest::newRow("stop a paused stream")
            << "open play pause stop" << open + play + "Pause(0);Stop;" << 2 << true << false
            << false << -1;
        QTest::newRow("play after stop restarts")
            << "open play stop play" << open + play + "Stop;Restart;" << 3 << true << true << false
            << -1;
        QTest::newRow("stop while stopped")
            << "open stop" << open << 1 << true << false << false << 2;
        QTest::newRow("stop after the end byte")
            << "open play endbyte stop" << open + play << 2 << true << true << false << 2;
        QTest::newRow("restart") << "open play stop restart" << open + play + "Stop;Restart;" << 3
                                 << true << true << false << -1;
        // Restart with nothing open raises code 2 and leaves the count at 0.
        QTest::newRow("restart with nothing open") << "restart"
                                                   << "" << 0 << false << false << false << 2;
        QTest::newRow("close") << "open play close" << open + play + "Close;" << 0 << false << false
                               << false << -1;
        // A new stream name closes the open stream and resets the count to 0.
        QTest::newRow("a new name closes the stream")
            << "open play name" << open + play + "Close;" << 0 << false << false << false << -1;
        QTest::newRow("open closes the open stream")
            << "open open" << open + "Close;" + open << 1 << true << false << false << -1;
        // With AutoPlay set, Open also plays.
        QTest::newRow("auto play")
            << "autoplay open" << open + play << 2 << true << true << false << -1;
        QTest::newRow("auto play through play")
            << "autoplay play" << open + play << 2 << true << true << false << -1;
        // A stream whose end byte was left set (no OnPlayEnd) does not end the next stream.
        QTest::newRow("a new stream starts with a clear end byte")
            << "open play endbyte tick open play tick" << open + play + "Close;" + open + play << 2
            << true << true << false << -1;
    }
    void states() {
        QFETCH(QString, script);
        QFETCH(QString, calls);
        QFETCH(int, playedXTimes);
        QFETCH(bool, opened);
        QFETCH(bool, playing);
        QFETCH(bool, paused);
        QFETCH(int, raised);
        auto player = Loaded();
        int code = -1;
        // Steps run in order, each in its own Catch so that a raising step does not stop later
        // ones; the last raised code is what gets compared.
        for (const QString& op : script.split(' ')) {
            const Raised r = Catch([&] {
                if (op == "open") player->Open();
                if (op == "play") player->Play();
                if (op == "pause") player->Pause(true);
                if (op == "resume") player->Pause(false);
                if (op == "stop") player->Stop();
                if (op == "restart") player->Restart();
                if (op == "close") player->Close();
                if (op == "name") player->SetStreamName("b.mp3");
                if (op == "autoplay") player->AutoPlay = true;
                if (op == "endbyte") fake.end();
                // A poll run by hand, with no sender, as the timer would.
                if (op == "tick") player->TimerTick(nullptr);
                if (op == "end") {
                    player->OnPlayEnd = [](TMPEGPlayer*) {};
                    fake.end();
                    player->TimerTick(nullptr);
                }
            });
            if (r.raised) {
                code = r.code;
                // Every raise in these scripts must be the mode error.
                QCOMPARE(r.message, QString("Incorrect mode"));
            }
        }
        QCOMPARE(code, raised);
        QCOMPARE(Calls(), calls);
        QCOMPARE(player->PlayedXTimes(), playedXTimes);
        QCOMPARE(player->Opened(), opened);
        QCOMPARE(player->Playing(), playing);
        QCOMPARE(player->Paused(), paused);
    }

    void streamName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        QTest::newRow("empty") << QString() << "Can't play non-specified stream" << 254;
        // 511 bytes is the longest name accepted; 512 raises code 3.
        QTest::newRow("511 bytes") << QString(511, 'n') << QString() << -1;
        QTest::newRow("512 bytes") << QString(512, 'n') << "Stream name longer than 511 bytes" << 3;
    }
    void streamName() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(int, code);
        auto player = Loaded();
        player->SetStreamName(name.toStdString());
        const Raised r = Catch([&] { player->Open(); });
        QCOMPARE(r.message, message);
        QCOMPARE(r.code, code);
        // A rejected name never reaches the library.
        QCOMPARE(Calls(), code == -1 ? "Open(" + name + ");" : QString());
    }

    void outputDevice_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("call");
        QTest::newRow("wave mapper") << "" << 0 << "" << 0 << "SetOutputDevice(0,);";
        // Choosing the PCM file device with no file name set falls back to device 0.
        QTest::newRow("PCM file without a name") << "" << 1 << "" << 0 << "SetOutputDevice(0,);";
        // The PCM file device is passed to the library as mode 2, together with the file name.
        QTest::newRow("PCM file") << "out.wav" << 1 << "" << 1 << "SetOutputDevice(2,out.wav);";
        // The device is decided when it is set: a name given later is passed to the library, but
        // the device stays 0.
        QTest::newRow("name set too late")
            << "" << 1 << "out.wav" << 0 << "SetOutputDevice(0,out.wav);";
        QTest::newRow("259 bytes")
            << QString(259, 'w') << 1 << "" << 1 << "SetOutputDevice(2," + QString(259, 'w') + ");";
        // An empty expected call marks the row where Play raises code 5 for the over-long name.
        QTest::newRow("260 bytes") << QString(260, 'w') << 1 << "" << 1 << "";
    }
    void outputDevice() {
        QFETCH(QString, before);
        QFETCH(int, device);
        QFETCH(QString, after);
        QFETCH(int, expected);
        QFETCH(QString, call);
        auto player = Loaded();
        player->SetOutFilename(before.toStdString());
        player->SetOutputDevice(static_cast<TOutputDevice>(device));
        if (!after.isEmpty()) player->SetOutFilename(after.toStdString());
        QCOMPARE(static_cast<int>(player->OutputDevice()), expected);
        player->Open();
        const Raised r = Catch([&] { player->Play(); });
        if (call.isEmpty()) {
            QCOMPARE(r.message, QString("Output file name longer than 259 bytes"));
            QCOMPARE(r.code, 5);
            // Only Open is logged: the name check comes before SetPriority.
            QCOMPARE(Calls(), QString("Open(a.mp3);"));
        } else {
            QVERIFY(!r.raised);
            QVERIFY(Calls().contains(call));
        }
    }

    void priority_data() {
        QTest::addColumn<int>("member");
        QTest::addColumn<int>("value");
        // The library value for each priority, in the enum's order.
        const int values[] = {-15, -2, -1, 0, 1, 2, 15};
        const char* names[] = {"Idle",        "Lowest",  "BelowNormal", "Normal",
                               "AboveNormal", "Highest", "TimeCritical"};
        for (int i = 0; i < 7; ++i) QTest::newRow(names[i]) << i << values[i];
    }
    void priority() {
        QFETCH(int, member);
        QFETCH(int, value);
        // On an unloaded player the priority is only stored, with no library call.
        TMPEGPlayer unloaded;
        unloaded.SetPlayerPriority(static_cast<TPlayPriority>(member));
        QCOMPARE(static_cast<int>(unloaded.PlayerPriority()), member);
        QCOMPARE(QString::fromUtf8(fake.log()), QString());
        auto player = Loaded();
        player->SetPlayerPriority(static_cast<TPlayPriority>(member));
        QCOMPARE(static_cast<int>(player->PlayerPriority()), member);
        player->Play();
        const QString set = "SetPriority(" + QString::number(value) + ");";
        // On a loaded player SetPriority goes out at once and again in each Play.
        QCOMPARE(Calls(), set + "Open(a.mp3);" + set + "SetOutputDevice(0,);Play(0,0);");
    }

    void positionReports_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("reported");
        QTest::newRow("inside") << 500 << 2000 << 500;
        QTest::newRow("at the end") << 2000 << 2000 << 2000;
        // A position beyond the length is reported as 0.
        QTest::newRow("beyond the length") << 2500 << 2000 << 0;
    }
    void positionReports() {
        QFETCH(int, position);
        QFETCH(int, length);
        QFETCH(int, reported);
        auto player = Loaded();
        // The length is scripted before Open and set to 0 afterwards; the report still shows the
        // first length, so it is the value read at Open.
        fake.setPosition(0, length);
        player->Open();
        QList<QPair<int, int>> reports;
        // The handler is installed after Open, so only Play's reports are counted.
        player->OnPosUpdate = [&](int pos, int len) { reports.append({pos, len}); };
        fake.setPosition(position, 0);
        player->Play();
        // Play reports once at once and leaves the timer running.
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0], qMakePair(reported, length));
        QVERIFY(player->Timer()->isActive());
    }

    void playEndThroughTheTimer() {
        auto player = Loaded();
        // A short interval keeps the waits below in the tens of milliseconds.
        player->Timer()->setInterval(20);
        int ends = 0;
        TMPEGPlayer* sender = nullptr;
        player->OnPlayEnd = [&](TMPEGPlayer* s) {
            ++ends;
            sender = s;
        };
        player->Play();
        // With the byte not yet set, ticks end nothing.
        QTest::qWait(60);
        QCOMPARE(ends, 0);
        fake.end();
        // QTRY_COMPARE runs the event loop until a tick sees the byte and calls the handler.
        QTRY_COMPARE(ends, 1);
        QCOMPARE(sender, player.get());
        QVERIFY(!player->Playing());
        QVERIFY(!player->Timer()->isActive());
        // The timer stopped, so no second end event follows.
        QTest::qWait(60);
        QCOMPARE(ends, 1);
        // The byte was cleared: Play goes through Restart and plays on.
        player->Play();
        QVERIFY(player->Playing());
        QVERIFY(Calls().endsWith("Restart;"));
        // Three counted steps: Open, Play, then Restart.
        QCOMPARE(player->PlayedXTimes(), 3);
    }

    // No OnPlayEnd handler: the tick still stops playing and the timer, but leaves the byte set.
    void playEndWithoutHandlerKeepsTheByte() {
        auto player = Loaded();
        player->Play();
        fake.end();
        player->TimerTick(nullptr);
        QVERIFY(!player->Playing());
        QVERIFY(!player->Timer()->isActive());
        // The byte stays set: the stream counts as ended.
        player->Play();
        QVERIFY(Calls().endsWith("Restart;"));
    }

    void timerFrequencyZero() {
        TMPEGPlayer player;
        player.PathToDLL = FAKE_DIR;
        player.SetStreamName("a.mp3");
        // A frequency of 0 turns UseTimer off; the timer is still made, with interval 0, and never
        // starts, so no reports or end events arrive.
        player.SetTimerFreq(0);
        QVERIFY(!player.UseTimer);
        player.LoadDecoder();
        QCOMPARE(player.Timer()->interval(), 0);
        int reports = 0;
        int ends = 0;
        player.OnPosUpdate = [&](int, int) { ++reports; };
        player.OnPlayEnd = [&](TMPEGPlayer*) { ++ends; };
        player.Play();
        fake.end();
        QTest::qWait(50);
        QVERIFY(!player.Timer()->isActive());
        QCOMPARE(reports, 0);
        QCOMPARE(ends, 0);
    }

    void timerFrequencyAfterLoading() {
        auto player = Loaded();
        // After loading, only the stored frequency changes.
        player->SetTimerFreq(250);
        // The timer already made keeps its interval.
        QCOMPARE(player->Timer()->interval(), 1000);
        QCOMPARE(player->TimerFreq(), 250);
    }

    void streamModeUnassigned() {
        auto player = Loaded();
        player->FromStream = true;
        // In stream mode with an empty name, Open passes no name to the library.
        player->SetStreamName("");
        player->Open();
        QCOMPARE(Calls(), QString("Open(stream);"));
        // With no handlers the callbacks answer: nonSeekable untouched, a null context, size and
        // seek -1, a read of 0 bytes failing, and a failed restart.
        QCOMPARE(QString::fromUtf8(fake.driveStream()),
                 QString("open:7,nil;size:-1;seek:-1;read:0,0,;restart:0;close"));
    }

    void streamModeForwards() {
        auto player = Loaded();
        player->FromStream = true;
        int marker = 0;
        QStringList events;
        // The fake passes 7 for nonSeekable, which the handler sees as true.
        player->OnOpenStream = [&](bool& nonSeekable, void*& context) {
            events << QString("open %1").arg(nonSeekable);
            nonSeekable = false;
            context = &marker;
        };
        player->OnGetStreamSize = [&](void* context, int& res) {
            events << QString("size %1").arg(context == &marker);
            res = 1234;
        };
        player->OnSeekStream = [&](void* context, int numbytes, int moveMethod, int& res) {
            events
                << QString("seek %1 %2 %3").arg(context == &marker).arg(numbytes).arg(moveMethod);
            res = 10;
        };
        player->OnReadStream = [&](void* context, void* buffer, int count, int& read, bool& res) {
            events << QString("read %1 %2").arg(context == &marker).arg(count);
            // Four bytes including the terminator, so the fake's report reads "ID3".
            std::memcpy(buffer, "ID3", 4);
            read = 4;
            res = true;
        };
        player->OnRestartStream = [&](void* context, bool& res) {
            events << QString("restart %1").arg(context == &marker);
            res = true;
        };
        player->OnCloseStream = [&](void* context) {
            events << QString("close %1").arg(context == &marker);
        };
        player->Open();
        QCOMPARE(QString::fromUtf8(fake.driveStream()),
                 QString("open:0,ctx;size:1234;seek:10;read:4,1,ID3;restart:1;close"));
        // Each callback reached its handler with the context OnOpenStream set, and with the fake's
        // arguments (10, 1, 8) passed through.
        QCOMPARE(events, QStringList({"open 1", "size 1", "seek 1 10 1", "read 1 8", "restart 1",
                                      "close 1"}));
    }

    void playerModeAndLength() {
        auto player = Loaded();
        fake.setPosition(0, 4321);
        player->Open();
        QCOMPARE(player->GetLength(), 4321);
        // The fake reports mode 1 after Open and 3 after Play.
        QCOMPARE(player->GetPlayerMode(), 1);
        player->Play();
        QCOMPARE(player->GetPlayerMode(), 3);
        // A failure queued for a getter raises from that getter.
        fake.failNext("GetPlayerMode", 1);
        const Raised r = Catch([&] { player->GetPlayerMode(); });
        QCOMPARE(r.message, QString("Internal decoder error"));
    }

    void destructorClosesAnOpenStream() {
        {
            // The player is destroyed while playing; the log must end with Close and contain no
            // deinit.
            auto player = Loaded();
            player->Play();
        }
        QVERIFY(Calls().endsWith("Close;"));
        QVERIFY(!Calls().contains("deinit"));
    }
};

// QTEST_GUILESS_MAIN makes a QCoreApplication, whose event loop the timer tests need.
QTEST_GUILESS_MAIN(MPEGPlayerTest)
#include "MPEGPlayerTest.moc"
