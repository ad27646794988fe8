// The saver's music over the real players on a machine without any sound: starting it must
// not hold up the window (the first picture), and nothing plays or fails loudly.

#include "music/QtMusic.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <dlfcn.h>

using namespace imagesaver;

class QtMusicTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString Make(const QString& name) {
        const QString wav = dir.filePath(name + ".wav");
        const QString target = dir.filePath(name);
        QString command = "sox -q -n -r 44100 -c 2 -b 16 '" + wav + "' synth 1 sine 440";
        if (name.endsWith(".mp3")) command += " && lame --quiet '" + wav + "' '" + target + "'";
        if (name.endsWith(".ogg")) command += " && sox -q '" + wav + "' '" + target + "'";
        if (std::system(command.toUtf8().constData()) != 0) return {};
        return target;
    }

private slots:
    void initTestCase() {
        // No sound server and no sound card.
        qputenv("PULSE_SERVER", "unix:/nonexistent/pulse/native");
        qputenv("ALSA_CONFIG_PATH", "/nonexistent/alsa.conf");
        // ALSA keeps its configuration for the life of the process; kept loaded, the leak
        // checker can name it.
        dlopen("libasound.so.2", RTLD_NOW | RTLD_NODELETE);
        QVERIFY(dir.isValid());
    }

    void startsWithoutSound_data() {
        QTest::addColumn<QString>("first");
        QTest::newRow("MP3 through the decoder library") << "first.mp3";
        QTest::newRow("OGG through the media player") << "first.ogg";
    }
    void startsWithoutSound() {
        QFETCH(QString, first);
        const QString track = Make(first);
        QVERIFY(!track.isEmpty());
        const TSettings saved = Settings;
        Settings.PlayMusic = true;
        Settings.LoopMusic = true;
        Settings.RandomMusic = false;
        Settings.MusicList = {track.toStdString()};
        {
            TQtMusic music;
            QElapsedTimer clock;
            clock.start();
            music.Playback().StartBackgroundMusic();
            // The decoder library gives its output one second at most; the media player opens
            // on its own thread. Generous: a failing server answers in milliseconds.
            QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
            if (first.endsWith(".mp3")) {
                QVERIFY(music.Mp3Player());
                QVERIFY(music.Mp3Player()->Loaded());
                QCOMPARE(music.Mp3Player()->GetPlayerMode() == 3, false);
                QVERIFY(!music.MediaPlayer());
            } else {
                QVERIFY(!music.Mp3Player());
                QVERIFY(music.MediaPlayer());
            }
            // The music ends silently; the window goes on.
            QTest::qWait(1500);
            clock.restart();
            music.Playback().ClearAndStop();
            QVERIFY(clock.elapsed() < 3000);
        }
        Settings = saved;
    }
};

QTEST_GUILESS_MAIN(QtMusicTest)
#include "QtMusicTest.moc"
