/*
 * Qt Test suite for the settings dialog. Each test fills the global Settings, builds the dialog
 * through FormRig (whose saver and link opener only record what they are asked to do), acts on
 * widgets found by object name, then checks the widgets, the global Settings, the settings dump
 * captured at save time, or the files a real save writes. init and cleanup reset the globals
 * around every test function so no test sees another's values. Dump, Lines and ChangedNames turn
 * DumpSettings text into sets of lines, so a test can name exactly which fields an OK click
 * changed.
 */
#include "dialog/DistributeConfigForm.h"

#include "FormRig.h"
#include "dialog/ColourBox.h"
#include "dialog/SettingsDialog.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace imagesaver;

namespace {

// Snapshot of the global Settings as DumpSettings text (third argument false); tests compare it
// before and after the dialog runs.
std::string Dump() {
    std::ostringstream dump;
    DumpSettings(Settings, dump, false);
    return dump.str();
}

// A set, so line order and repeated lines do not matter to the comparison.
std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

// "Name=value" lines of after that are not in before, by name only.
std::set<std::string> ChangedNames(const std::string& before, const std::string& after) {
    // Example: before "A=1\nB=2", after "A=1\nB=3\nC=4" gives {"B","C"}; lines that only
    // disappeared are not reported, and a line without '=' yields the whole line as its name
    // because find returns npos.
    const std::set<std::string> old = Lines(before);
    std::set<std::string> names;
    for (const std::string& line : Lines(after))
        if (!old.count(line)) names.insert(line.substr(0, line.find('=')));
    return names;
}

} // namespace

class DistributeConfigFormTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so every case starts from default
    // settings.
    void init() { Settings = TSettings{}; }
    // SettingsFile is reset as well because the real-save tests open a settings file through
    // OpenSettingsFile.
    void cleanup() {
        Settings = TSettings{};
        SettingsFile = IniFile{};
    }

    // One stored number goes into both ImageSize and ImageSequence; each row names the radio
    // expected to be checked in each group, and an empty name matches no radio, so for 7 all six
    // must be unchecked.
    void radioGroupsFollowTheSettings_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("sizeRadio");
        QTest::addColumn<QString>("sequenceRadio");
        QTest::newRow("0") << 0 << "OptimizationRadio"
                           << "NormalizeRadio";
        QTest::newRow("1") << 1 << "OriginalRadio"
                           << "RandomizeRadio";
        QTest::newRow("2") << 2 << "StretchRadio"
                           << "IntelliRadio";
        QTest::newRow("7 selects none") << 7 << ""
                                        << "";
    }
    void radioGroupsFollowTheSettings() {
        QFETCH(int, stored);
        QFETCH(QString, sizeRadio);
        QFETCH(QString, sequenceRadio);
        Settings.ImageSize = static_cast<std::uint8_t>(stored);
        Settings.ImageSequence = static_cast<std::uint8_t>(stored);
        // The rig is built only after Settings is filled, since the form reads the settings when
        // it is constructed.
        FormRig rig;
        for (const char* name : {"OptimizationRadio", "OriginalRadio", "StretchRadio"})
            QCOMPARE(rig.Find<QRadioButton>(name)->isChecked(), sizeRadio == name);
        for (const char* name : {"NormalizeRadio", "RandomizeRadio", "IntelliRadio"})
            QCOMPARE(rig.Find<QRadioButton>(name)->isChecked(), sequenceRadio == name);
    }

    // Checks the state the dialog opens in: the controls mirror Settings, the first tab is current
    // and focus starts on Button1, the button cancelWritesNothing clicks to cancel.
    void controlsShowTheSettings() {
        Settings.BackgroundColor = 0x0000FF;
        Settings.ImageInterval = 17;
        Settings.EffectSpeed2 = 4;
        Settings.MusicList = {"/music/a.mp3"};
        Settings.PlayMusic = true;
        Settings.Position = 1;
        Settings.ForceHide = false;
        Settings.MouseMove = true;
        Settings.MousePress = false;
        Settings.KeyboardPress = true;
        FormRig rig;
        // The test expects 0x0000FF to be shown as "Red", so the stored value keeps red in its low
        // byte.
        QCOMPARE(rig.Find<QComboBox>("BackcolorCb")->currentText(), QStringLiteral("Red"));
        QCOMPARE(rig.Find<QSpinBox>("IntervalEdit")->value(), 17);
        QCOMPARE(rig.Find<QSpinBox>("SpeedEdit")->value(), 4);
        QVERIFY(rig.Check("PlayMusicCheck")->isEnabled());
        QVERIFY(rig.Check("PlayMusicCheck")->isChecked());
        QVERIFY(rig.Check("CaptionCheck")->isEnabled());
        QVERIFY(rig.Check("CaptionCheck")->isChecked());
        QVERIFY(rig.Check("MouseMoveCheck")->isChecked());
        QVERIFY(!rig.Check("MousePressCheck")->isChecked());
        QVERIFY(rig.Check("KeyboardCheck")->isChecked());
        QCOMPARE(rig.Find<QTabWidget>("PageControl1")->currentIndex(), 0);
        QCOMPARE(rig.Form->focusWidget(), rig.Find<QPushButton>("Button1"));
        QCOMPARE(rig.Form->windowTitle(), QStringLiteral("Image Saver Setting"));
    }

    // A colour with no name must not select the custom-colour entry, and OK must write the value
    // back untouched.
    void unnamedColourIsSavedUnchanged() {
        Settings.BackgroundColor = 0x123456;
        FormRig rig;
        // Shown as its value with a swatch, not as the "Custom…" command.
        auto* box = rig.Find<QComboBox>("BackcolorCb");
        QVERIFY(box->currentIndex() != TColourBox::kCustomIndex);
        // Same byte order as above: 0x123456 is expected to read as "#563412".
        QCOMPARE(box->currentText(), QStringLiteral("#563412"));
        rig.ClickOk();
        QCOMPARE(Settings.BackgroundColor, 0x123456);
    }

    // Rows give whether music exists, the caption position, and the values expected after OK;
    // since PlayMusic starts true and ForceHide false, a change shows that a disabled box was
    // saved off (no music gives PlayMusic false, position 0 gives ForceHide true).
    void uselessBoxesAreDisabledAndSavedOff_data() {
        QTest::addColumn<bool>("hasMusic");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("playMusic");
        QTest::addColumn<bool>("forceHide");
        QTest::newRow("no music, no captions") << false << 0 << false << true;
        QTest::newRow("music, no captions") << true << 0 << true << true;
        QTest::newRow("captions, no music") << false << 2 << false << false;
    }
    void uselessBoxesAreDisabledAndSavedOff() {
        QFETCH(bool, hasMusic);
        QFETCH(int, position);
        QFETCH(bool, playMusic);
        QFETCH(bool, forceHide);
        if (hasMusic) Settings.MusicList = {"/music/a.mp3"};
        Settings.PlayMusic = true;
        Settings.Position = static_cast<std::uint8_t>(position);
        Settings.ForceHide = false;
        FormRig rig;
        // PlayMusicCheck is expected enabled only with a music list, CaptionCheck only for a
        // nonzero position.
        QCOMPARE(rig.Check("PlayMusicCheck")->isEnabled(), hasMusic);
        QCOMPARE(rig.Check("CaptionCheck")->isEnabled(), position != 0);
        rig.ClickOk();
        QCOMPARE(rig.Saves, 1);
        QCOMPARE(Settings.PlayMusic, playMusic);
        QCOMPARE(Settings.ForceHide, forceHide);
    }

    // Rows give the box to click, the starting ShowCursor and OnlyEscKeyExit, and whether the
    // three exit-event boxes are enabled after the click.
    void exitEventBoxesFollowTheCursorAndEscBoxes_data() {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("showCursor");
        QTest::addColumn<bool>("escOnly");
        QTest::addColumn<bool>("enabledAfter");
        QTest::newRow("tick Esc") << "EscKeyCheck" << false << false << false;
        QTest::newRow("untick Esc") << "EscKeyCheck" << false << true << true;
        QTest::newRow("untick Esc, cursor stays") << "EscKeyCheck" << true << true << false;
        QTest::newRow("tick cursor") << "ShowCursorCheck" << false << false << false;
        QTest::newRow("untick cursor") << "ShowCursorCheck" << true << false << true;
    }
    // The exit-event boxes are enabled only while neither ShowCursor nor OnlyEscKeyExit is ticked;
    // in "untick Esc, cursor stays" both start ticked, so unticking Esc still leaves them
    // disabled.
    void exitEventBoxesFollowTheCursorAndEscBoxes() {
        QFETCH(QString, clicked);
        QFETCH(bool, showCursor);
        QFETCH(bool, escOnly);
        QFETCH(bool, enabledAfter);
        Settings.ShowCursor = showCursor;
        Settings.OnlyEscKeyExit = escOnly;
        Settings.MouseMove = true;
        Settings.MousePress = true;
        Settings.KeyboardPress = false;
        FormRig rig;
        const bool enabledBefore = !showCursor && !escOnly;
        for (const char* name : {"MouseMoveCheck", "MousePressCheck", "KeyboardCheck"})
            QCOMPARE(rig.Check(name)->isEnabled(), enabledBefore);
        // The click is made on tab 1, where these boxes live, so it reaches a visible widget.
        rig.ClickOnTab(1, rig.Check(clicked.toLatin1().constData()));
        for (const char* name : {"MouseMoveCheck", "MousePressCheck", "KeyboardCheck"})
            QCOMPARE(rig.Check(name)->isEnabled(), enabledAfter);
        // Ticks stay as they were and are saved as shown.
        QVERIFY(rig.Check("MouseMoveCheck")->isChecked());
        QVERIFY(rig.Check("MousePressCheck")->isChecked());
        QVERIFY(!rig.Check("KeyboardCheck")->isChecked());
        // OK saves the ticks as shown even when their boxes are disabled.
        rig.ClickOk();
        QVERIFY(Settings.MouseMove);
        QVERIFY(Settings.MousePress);
        QVERIFY(!Settings.KeyboardPress);
    }

    // MusicList and Position are set so neither the music box nor the caption box is disabled;
    // otherwise the saved-off rule could add PlayMusic or ForceHide to the changed names.
    void okWritesExactlyTheChangedFields() {
        Settings.MusicList = {"/music/a.mp3"};
        Settings.Position = 1;
        Settings.ImageSize = 0;
        Settings.ImageSequence = 1;
        const std::string before = Dump();
        FormRig rig;
        rig.Find<QSpinBox>("IntervalEdit")->setValue(42);
        // StretchRadio stands for ImageSize 2 (see the radio data rows), a change from the stored
        // 0.
        rig.Find<QRadioButton>("StretchRadio")->click();
        rig.ClickOnTab(1, rig.Check("EscKeyCheck"));
        rig.ClickOk();
        QCOMPARE(rig.Saves, 1);
        QCOMPARE(rig.Form->result(), int(QDialog::Accepted));
        // One name per edit: the spin box, the size radio and the Esc box; ImageSequence stays out
        // because its radio is untouched.
        const std::set<std::string> expected{"ImageInterval", "ImageSize", "OnlyEscKeyExit"};
        // DumpAtSave is captured inside the recording saver, so this checks what was handed to the
        // save, not what Settings holds later.
        QCOMPARE(ChangedNames(before, rig.DumpAtSave), expected);
    }

    // OK with no edits must still call the saver once, and the dump it sees must equal the
    // starting dump exactly.
    void okWithoutChangesChangesNothing() {
        Settings.MusicList = {"/music/a.mp3"};
        Settings.Position = 1;
        const std::string before = Dump();
        FormRig rig;
        rig.ClickOk();
        QCOMPARE(rig.Saves, 1);
        QCOMPARE(rig.DumpAtSave, before);
    }

    // The two groups treat out-of-range values differently: ImageSize 7 (no radio checked) is
    // kept, while ImageSequence 5 is saved as 2.
    void outOfRangeSelectionsFollowTheRules() {
        Settings.ImageSize = 7;
        Settings.ImageSequence = 5;
        FormRig rig;
        rig.ClickOk();
        QCOMPARE(int(Settings.ImageSize), 7);
        QCOMPARE(int(Settings.ImageSequence), 2);
    }

    // A saver returning false with a reason must leave the dialog open and not accepted, and show
    // the reason in the box from SaveErrorBox.
    void failingSaveKeepsTheDialogOpenAndShowsTheReason() {
        FormRig rig;
        rig.SaveResult = false;
        rig.SaveError = "disk is full";
        rig.ClickOk();
        QCOMPARE(rig.Saves, 1);
        QVERIFY(rig.Form->isVisible());
        QVERIFY(rig.Form->result() != QDialog::Accepted);
        QMessageBox* box = rig.Form->SaveErrorBox();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QVERIFY(box->informativeText().contains(QStringLiteral("disk is full")));
        // Retrying after the cause is gone closes the dialog.
        box->close();
        // After the box is closed, a second OK that succeeds counts as the second save and closes
        // the dialog as accepted.
        rig.SaveResult = true;
        rig.ClickOk();
        QCOMPARE(rig.Saves, 2);
        QCOMPARE(rig.Form->result(), int(QDialog::Accepted));
        QVERIFY(!rig.Form->isVisible());
    }

    // Uses the dialog's own saver, not FormRig's; XDG_CONFIG_HOME is pointed into the temporary
    // folder so the run writes nothing into the user's configuration.
    void realSaveWritesTheFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        OpenSettingsFile(dir.filePath(QStringLiteral("Demo.scr")).toStdString());
        ReadSettings();
        TDistributeConfigForm form(Settings);
        form.show();
        form.findChild<QSpinBox*>(QStringLiteral("IntervalEdit"))->setValue(42);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("_BtnOK")), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The test expects a successful save next to Demo.scr to produce Demo.002 holding the
        // edited interval.
        QFile file(dir.filePath(QStringLiteral("Demo.002")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("ImageInterval=42"));
    }

    // The folder "gone" is never created, so the real save fails and the dialog must stay open
    // with a non-empty reason.
    void realSaveIntoAMissingFolderIsReported() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        OpenSettingsFile(dir.filePath(QStringLiteral("gone/Demo.scr")).toStdString());
        ReadSettings();
        TDistributeConfigForm form(Settings);
        form.show();
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("_BtnOK")), Qt::LeftButton);
        QVERIFY(form.isVisible());
        QVERIFY(form.SaveErrorBox());
        QVERIFY(!form.SaveErrorBox()->informativeText().isEmpty());
    }

    // Both ways out must reject without calling the saver.
    void cancelWritesNothing_data() {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Cancel button") << true;
        QTest::newRow("close box") << false;
    }
    void cancelWritesNothing() {
        QFETCH(bool, byButton);
        const std::string before = Dump();
        FormRig rig;
        // Edits are made first so the unchanged dump afterwards shows they stayed in the widgets
        // and never reached Settings.
        rig.Find<QSpinBox>("IntervalEdit")->setValue(99);
        rig.ClickOnTab(1, rig.Check("MouseMoveCheck"));
        if (byButton)
            QTest::mouseClick(rig.Find<QPushButton>("Button1"), Qt::LeftButton);
        else
            rig.Form->close();
        QCOMPARE(rig.Saves, 0);
        QCOMPARE(rig.Form->result(), int(QDialog::Rejected));
        QCOMPARE(Dump(), before);
    }

    // Rows give the website and email settings, the label clicked, and the address the opener must
    // receive, or empty when nothing may be opened.
    void linksOpenOnlyWebAndMail_data() {
        QTest::addColumn<QString>("website");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("opened");
        QTest::newRow("web") << "http://www.a.org"
                             << ""
                             << "WebsiteLabel"
                             << "http://www.a.org";
        QTest::newRow("https") << "HTTPS://a.org/x"
                               << ""
                               << "WebsiteLabel"
                               << "HTTPS://a.org/x";
        QTest::newRow("mail only") << ""
                                   << "me@a.org"
                                   << "WebsiteLabel"
                                   << "mailto:me@a.org";
        // With both fields set, the author label carries the mail link; with no email ("plain
        // author") clicking it opens nothing.
        QTest::newRow("author mail") << "http://a.org"
                                     << "me@a.org"
                                     << "AuthorLabel"
                                     << "mailto:me@a.org";
        QTest::newRow("file") << "file:///etc/passwd"
                              << ""
                              << "WebsiteLabel"
                              << "";
        QTest::newRow("program") << "/usr/bin/xterm"
                                 << ""
                                 << "WebsiteLabel"
                                 << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << ""
                                << "WebsiteLabel"
                                << "";
        QTest::newRow("plain author") << "http://a.org"
                                      << ""
                                      << "AuthorLabel"
                                      << "";
    }
    void linksOpenOnlyWebAndMail() {
        QFETCH(QString, website);
        QFETCH(QString, email);
        QFETCH(QString, label);
        QFETCH(QString, opened);
        Settings.Author = "Ann";
        Settings.Website = website.toStdString();
        Settings.ScrEmail = email.toStdString();
        FormRig rig;
        // Opened collects every address the form hands to its link opener, so an empty list means
        // the click was refused.
        QTest::mouseClick(rig.Find<QLabel>(label.toLatin1().constData()), Qt::LeftButton);
        if (opened.isEmpty()) {
            QVERIFY(rig.Opened.empty());
        } else {
            QCOMPARE(rig.Opened.size(), std::size_t(1));
            QCOMPARE(rig.Opened[0], QUrl(opened));
        }
    }

    // The shown text drops the scheme, whatever its case, while the hint property and tooltip keep
    // the address as typed.
    void websiteIsShownWithoutItsSchemeAndRightAligned() {
        Settings.Author = "Ann";
        Settings.Website = "HTTP://www.a.org";
        FormRig rig;
        auto* website = rig.Find<QLabel>("WebsiteLabel");
        QCOMPARE(website->text(), QStringLiteral("www.a.org"));
        QCOMPARE(website->property("hint").toString(), QStringLiteral("HTTP://www.a.org"));
        QVERIFY(website->toolTip().contains(QStringLiteral("HTTP://www.a.org")));
        // Both end 10 pixels inside the banner frame's right edge.
        auto* frame = rig.Find<QFrame>("Shape1");
        // The reference edge is 10 pixels inside the frame's right side, mapped into form
        // coordinates so labels in other parents compare directly.
        const int edge = frame->mapTo(rig.Form.get(), QPoint(frame->width() - 10, 0)).x();
        const auto rightEdge = [&](QWidget* label) {
            return label->mapTo(rig.Form.get(), QPoint(label->width(), 0)).x();
        };
        QCOMPARE(rightEdge(website), edge);
        QCOMPARE(rightEdge(rig.Find<QLabel>("AuthorLabel")), edge);
    }

    void bannerOpensOnlySafeAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("web") << "https://a.org/buy" << true;
        QTest::newRow("file") << "file:///etc/shadow" << false;
        QTest::newRow("empty") << "" << false;
    }
    // A real 40 by 10 picture is written so the banner loads; the tip holds markup to check it is
    // kept raw in the hint but escaped in the tooltip.
    void bannerOpensOnlySafeAddresses() {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString picture = dir.filePath(QStringLiteral("banner.png"));
        QImage image(40, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));
        Settings.Build_UseBanner = true;
        Settings.Build_BannerImage = picture.toStdString();
        Settings.Build_BannerURL = url.toStdString();
        Settings.Build_BannerTips = "Buy <b>now</b>";
        FormRig rig;
        auto* banner = rig.Find<QLabel>("BannerImage");
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->property("hint").toString(), QStringLiteral("Buy <b>now</b>"));
        QVERIFY(banner->toolTip().contains(QStringLiteral("&lt;b&gt;now&lt;/b&gt;")));
        QVERIFY(!banner->toolTip().contains(QStringLiteral("<b>")));
        QTest::mouseClick(banner, Qt::LeftButton);
        // Only the web row may reach the opener; the file address and the empty one must open
        // nothing.
        QCOMPARE(rig.Opened.size(), std::size_t(opened ? 1 : 0));
    }

    // Text bytes under a picture name cannot be loaded, and the banner label must then stay
    // hidden.
    void unreadableBannerStaysHidden() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString picture = dir.filePath(QStringLiteral("banner.jpg"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        Settings.Build_UseBanner = true;
        Settings.Build_BannerImage = picture.toStdString();
        FormRig rig;
        QVERIFY(!rig.Find<QLabel>("BannerImage")->isVisible());
    }

    // Each row pairs raw readme bytes with the text the memo must show; the row name gives the
    // encoding the bytes are in, and markup must appear as literal text.
    void readmeIsShownAsText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9 <b>x</b>")
                               << QStringLiteral("café <b>x</b>");
        QTest::newRow("windows-1252") << QByteArray("caf\xe9 \x80") << QStringLiteral("café €");
    }
    void readmeIsShownAsText() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(UseInstallFolder(dir.path(), bytes));
        FormRig rig;
        QCOMPARE(rig.Find<QTextEdit>("memo1")->toPlainText(), shown);
    }

    void noUserSettingHidesTheOptionTabs_data() {
        QTest::addColumn<bool>("hasReadme");
        QTest::newRow("with readme") << true;
        QTest::newRow("without readme") << false;
    }
    // NoUserSetting is expected to hide the two option tabs; the readme tab stays visible only
    // when a readme exists.
    void noUserSettingHidesTheOptionTabs() {
        QFETCH(bool, hasReadme);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(UseInstallFolder(dir.path(),
                                 hasReadme ? std::optional<QByteArray>("hello") : std::nullopt));
        Settings.NoUserSetting = true;
        Settings.PlayMusic = true; // no music: saved off even with the tabs hidden
        FormRig rig;
        auto* tabs = rig.Find<QTabWidget>("PageControl1");
        QVERIFY(!tabs->isTabVisible(0));
        QVERIFY(!tabs->isTabVisible(1));
        QCOMPARE(tabs->isTabVisible(2), hasReadme);
        rig.ClickOk();
        QCOMPARE(rig.Saves, 1);
        QVERIFY(!Settings.PlayMusic);
    }

    // Title and author labels use plain text, so markup in the settings is shown as written, not
    // rendered.
    void settingsTextIsShownAsPlainText() {
        Settings.ScrName = "<img src=\"/etc/x.png\">Caf\xe9";
        Settings.Author = "<b>Ann</b>";
        FormRig rig;
        auto* title = rig.Find<QLabel>("title_label");
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(title->text(), QStringLiteral("<img src=\"/etc/x.png\">Café"));
        QCOMPARE(rig.Find<QLabel>("AuthorLabel")->textFormat(), Qt::PlainText);
    }

    // A folder named readme.txt is not a readable file, so the memo must stay empty.
    void readmeThatIsNotAFileIsSkipped() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("readme.txt")));
        Settings.InstallFolder = dir.path().toStdString() + "/";
        FormRig rig;
        QVERIFY(rig.Find<QTextEdit>("memo1")->toPlainText().isEmpty());
    }

    // Rows give the folder prefix for the settings file, whether the timer presses OK, the
    // expected return of RunSettingsDialog, and whether the error box appeared.
    void runSettingsDialogReportsWhetherItSaved_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("errorShown");
        QTest::newRow("Cancel") << "" << false << 0 << false;
        QTest::newRow("OK") << "" << true << 1 << false;
        // A folder that does not exist: the save fails, the dialog stays until cancelled.
        QTest::newRow("OK fails, then Cancel") << "gone/" << true << 0 << true;
    }
    void runSettingsDialogReportsWhetherItSaved() {
        QFETCH(QString, folder);
        QFETCH(bool, ok);
        QFETCH(int, result);
        QFETCH(bool, errorShown);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        OpenSettingsFile(dir.filePath(folder + QStringLiteral("Demo.scr")).toStdString());
        ReadSettings();
        bool sawErrorBox = false;
        // A zero-delay timer fires only once the event loop runs, by then inside the modal dialog,
        // which is why the active modal widget is the form.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(form);
            if (ok) {
                form->accept();
                // The box is looked up right after accept, before the reject below can close the
                // form.
                sawErrorBox = form->findChild<QMessageBox*>(QStringLiteral("SaveErrorBox"));
            }
            // Rejecting whenever the form is still open ends the modal loop even after a failed
            // save, so RunSettingsDialog always returns.
            if (form->isVisible()) form->reject();
        });
        QCOMPARE(RunSettingsDialog(), result);
        QCOMPARE(sawErrorBox, errorShown);
        // Demo.002 must exist exactly when the dialog reported a save.
        QCOMPARE(QFile::exists(dir.filePath(folder + QStringLiteral("Demo.002"))), result == 1);
    }

    void makerLineFollowsHideMirvaleText_data() {
        QTest::addColumn<bool>("hide");
        QTest::newRow("shown") << false;
        QTest::newRow("hidden") << true;
    }
    // Both maker labels are expected visible exactly when HideMirvaleText is false.
    void makerLineFollowsHideMirvaleText() {
        QFETCH(bool, hide);
        Settings.HideMirvaleText = hide;
        FormRig rig;
        QCOMPARE(rig.Find<QLabel>("_Textmirvale")->isVisible(), !hide);
        QCOMPARE(rig.Find<QLabel>("_TextWebsite")->isVisible(), !hide);
    }
};

// Supplies main, creating the application object the widget tests need.
QTEST_MAIN(DistributeConfigFormTest)
#include "DistributeConfigFormTest.moc"
