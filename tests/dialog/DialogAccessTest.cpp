// What a desktop user meets beyond the values: tooltips, colours from the theme, reasons for
// greyed and missing controls, names for screen readers, and the keyboard.

#include "FormRig.h"
#include "dialog/HintText.h"
#include "dialog/LinkLabel.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolTip>
#include <algorithm>

using namespace imagesaver;

namespace {

// Writes a 40 by 10 solid dark-green PNG named banner.png into dir and returns its path; the file
// lasts only as long as dir, so callers keep dir alive until the form has been built and used.
QString BannerPicture(const QTemporaryDir& dir) {
    const QString picture = dir.filePath(QStringLiteral("banner.png"));
    QImage image(40, 10, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    image.save(picture);
    return picture;
}

// Counts pixels whose rgb() equals the colour's exactly, so pixels blended at the edges of
// antialiased text or lines are not counted.
int PixelsOf(const QImage& image, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb()) ++count;
    return count;
}

// Reads the colour of the role the widget itself reports as its foreground, so a label that
// switched to Link or PlaceholderText is judged by that colour rather than by WindowText.
QColor Foreground(const QWidget* widget) {
    return widget->palette().color(widget->foregroundRole());
}

} // namespace

// Each test fills the global Settings and then builds a FormRig, whose form reads them as it is
// built, so every setting must be in place before the rig is constructed.
class DialogAccessTest : public QObject {
    Q_OBJECT

    QPalette FDesktopPalette;

private slots:
    // The application palette is captured once, before any test has changed it, so that cleanup
    // can undo coloursComeFromTheTheme.
    void initTestCase() { FDesktopPalette = QApplication::palette(); }
    // Settings is global state shared by every test; resetting it here keeps one row's values from
    // reaching the next.
    void init() { Settings = TSettings{}; }
    void cleanup() {
        // Hides any tooltip a test left up, so the next test starts with none showing.
        QToolTip::hideText();
        QApplication::setPalette(FDesktopPalette);
        Settings = TSettings{};
    }

    // The columns value is the width limit. For "one two three four" at 9: "one two" is 7
    // characters, and adding " three" would make 13, so the line breaks; "three four" would be 10,
    // so "four" stands alone. A word longer than the limit keeps a line of its own, CR LF ends a
    // line, and a run of spaces becomes one.
    void hintsWrapOnlyBetweenWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("short") << "Buy now" << 20 << QStringList{"Buy now"};
        QTest::newRow("two lines")
            << "one two three four" << 9 << QStringList{"one two", "three", "four"};
        QTest::newRow("long word whole")
            << "see https://a.org/very/long/path here" << 10
            << QStringList{"see", "https://a.org/very/long/path", "here"};
        QTest::newRow("own line breaks")
            << "first\r\nsecond line" << 40 << QStringList{"first", "second line"};
        QTest::newRow("spaces collapse") << "a   b" << 40 << QStringList{"a b"};
    }
    void hintsWrapOnlyBetweenWords() {
        QFETCH(QString, text);
        QFETCH(int, columns);
        QFETCH(QStringList, lines);
        QCOMPARE(WrapAtSpaces(text, columns), lines);
    }

    // Each tip is too long for one tooltip line: an address with no spaces, a plain sentence, and
    // text with HTML tags.
    void bannerTooltipKeepsWordsWhole_data() {
        QTest::addColumn<QString>("tips");
        QTest::newRow("long address") << "Visit https://www.example.org/shop/autumn-walks/"
                                         "collection/extended-edition/2026/index.html today";
        QTest::newRow("long sentence") << "A tip long enough that a tooltip must break it into "
                                          "several lines, and it may break it only between "
                                          "its words, never inside one of them.";
        QTest::newRow("markup") << "Buy <b>now</b> at https://www.example.org/a-rather-long-"
                                   "address-without-any-spaces-at-all";
    }
    // The tooltip belongs to the banner picture, so a banner must be switched on with a real image
    // file before the rig is built.
    void bannerTooltipKeepsWordsWhole() {
        QFETCH(QString, tips);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Settings.Build_UseBanner = true;
        Settings.Build_BannerImage = BannerPicture(dir).toStdString();
        Settings.Build_BannerTips = tips.toStdString();
        FormRig rig;
        QLabel* tip = ShowToolTip(rig.Find<QLabel>("BannerImage"));
        QVERIFY(tip);
        // The tip is as wide as its widest word, so no word is broken across lines.
        int widest = 0;
        // Splitting on single spaces measures "<b>now</b>" with its tags, which matches a tip that
        // shows its markup as text.
        for (const QString& word : tips.split(QLatin1Char(' ')))
            widest = std::max(widest, tip->fontMetrics().horizontalAdvance(word));
        // The contents rectangle is used so that the tooltip's margins are not counted as room for
        // the text.
        QVERIFY2(tip->contentsRect().width() >= widest,
                 qPrintable(QStringLiteral("tip %1 px, word %2 px")
                                .arg(tip->contentsRect().width())
                                .arg(widest)));
        // Shown as written: markup stays text.
        QVERIFY(!tip->text().contains(QStringLiteral("<b>")));
    }

    // The author tooltip carries a mailto link, and its text must use the tooltip's ToolTipText
    // colour. Checking both WindowText and the foreground role catches a label that paints with a
    // role other than WindowText, such as Link.
    void authorTooltipKeepsTheTooltipColours() {
        Settings.Author = "Ann";
        Settings.Website = "http://a.org";
        Settings.ScrEmail = "ann@a.org";
        FormRig rig;
        QLabel* tip = ShowToolTip(rig.Find<QLabel>("AuthorLabel"));
        QVERIFY(tip);
        QVERIFY(tip->text().contains(QStringLiteral("mailto:ann@a.org")));
        QCOMPARE(tip->palette().color(QPalette::WindowText),
                 QToolTip::palette().color(QPalette::ToolTipText));
        QCOMPARE(tip->palette().color(tip->foregroundRole()),
                 QToolTip::palette().color(QPalette::ToolTipText));
    }

    // In each theme the four roles get four different colours, so a control that reads the wrong
    // role shows a colour that does not match.
    void coloursComeFromTheTheme_data() {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("link");
        QTest::addColumn<QColor>("quiet");
        QTest::newRow("dark theme") << QColor(0x20, 0x20, 0x24) << QColor(0xee, 0xee, 0xee)
                                    << QColor(0x8a, 0xb4, 0xf8) << QColor(0xa0, 0xa0, 0xa0);
        QTest::newRow("light theme") << QColor(0xfa, 0xfa, 0xf0) << QColor(0x10, 0x10, 0x10)
                                     << QColor(0x00, 0x66, 0x33) << QColor(0x70, 0x70, 0x60);
    }
    void coloursComeFromTheTheme() {
        QFETCH(QColor, window);
        QFETCH(QColor, text);
        QFETCH(QColor, link);
        QFETCH(QColor, quiet);
        // Starts from the style's standard palette and replaces only these four roles, so every
        // other role keeps a coherent value.
        QPalette theme = QApplication::style()->standardPalette();
        theme.setColor(QPalette::Window, window);
        theme.setColor(QPalette::WindowText, text);
        theme.setColor(QPalette::Link, link);
        theme.setColor(QPalette::PlaceholderText, quiet);
        QApplication::setPalette(theme);
        Settings.Author = "Ann";
        Settings.Website = "http://www.example.org";
        Settings.ScrEmail = "ann@example.org";
        FormRig rig;
        // Both link labels must paint with the Link role. More than width/2 pixels in exactly that
        // colour shows the underline follows the theme, and neither theme's link colour is pure
        // blue, so any pure blue pixel counts as a fixed colour.
        for (const char* name : {"WebsiteLabel", "AuthorLabel"}) {
            auto* label = rig.Find<QLabel>(name);
            QCOMPARE(Foreground(label), link);
            // The underline is drawn in exactly the link colour, and nothing in a fixed blue.
            const QImage drawn = label->grab().toImage();
            QVERIFY2(PixelsOf(drawn, link) > label->width() / 2, name);
            QCOMPARE(PixelsOf(drawn, QColor(Qt::blue)), 0);
        }
        // The lead-in and the maker's name use the quiet PlaceholderText colour, and the title
        // uses plain WindowText.
        for (const char* name : {"_Textmirvale", "_TextWebsite"})
            QCOMPARE(Foreground(rig.Find<QLabel>(name)), quiet);
        QCOMPARE(Foreground(rig.Find<QLabel>("title_label")), text);
    }

    // hasMusic decides whether MusicList gets one entry, and position 0 is the only value whose
    // caption tooltip must mention no captions.
    void greyedBoxesSayWhy_data() {
        QTest::addColumn<bool>("hasMusic");
        QTest::addColumn<int>("position");
        QTest::newRow("no music, no captions") << false << 0;
        QTest::newRow("music and captions") << true << 3;
        QTest::newRow("captions only") << false << 1;
    }
    void greyedBoxesSayWhy() {
        QFETCH(bool, hasMusic);
        QFETCH(int, position);
        if (hasMusic) Settings.MusicList = {"/music/a.mp3"};
        Settings.Position = static_cast<std::uint8_t>(position);
        FormRig rig;
        QCheckBox* music = rig.Check("PlayMusicCheck");
        QCheckBox* caption = rig.Check("CaptionCheck");
        QCOMPARE(music->isEnabled(), hasMusic);
        QCOMPARE(music->toolTip().contains(QStringLiteral("No music file was found")), !hasMusic);
        // The accessible description is empty exactly when the box is enabled, so a screen reader
        // gets the same reason the tooltip gives.
        QCOMPARE(music->accessibleDescription().isEmpty(), hasMusic);
        QCOMPARE(caption->toolTip().contains(QStringLiteral("no captions")), position == 0);
        // A greyed box still answers hovering with its reason.
        if (!hasMusic) {
            QLabel* tip = ShowToolTip(music);
            QVERIFY(tip);
            QVERIFY(tip->text().contains(QStringLiteral("No music file was found")));
        }
    }

    // The explanation appears only when user settings are off and no readme exists; a readme, or
    // settings being allowed, shows the tabs instead.
    void noUserSettingWithoutReadmeSaysWhy_data() {
        QTest::addColumn<bool>("noUserSetting");
        QTest::addColumn<bool>("hasReadme");
        QTest::addColumn<bool>("explained");
        QTest::newRow("nothing to change or read") << true << false << true;
        QTest::newRow("readme to read") << true << true << false;
        QTest::newRow("settings allowed") << false << false << false;
    }
    void noUserSettingWithoutReadmeSaysWhy() {
        QFETCH(bool, noUserSetting);
        QFETCH(bool, hasReadme);
        QFETCH(bool, explained);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // hasReadme passes the bytes "hello" for the install folder; otherwise nullopt is passed.
        QVERIFY(UseInstallFolder(dir.path(),
                                 hasReadme ? std::optional<QByteArray>("hello") : std::nullopt));
        Settings.NoUserSetting = noUserSetting;
        FormRig rig;
        auto* why = rig.Find<QLabel>("NoSettingsLabel");
        QVERIFY(why);
        QCOMPARE(why->isVisible(), explained);
        // The label and the tab widget are shown in exactly opposite cases.
        QCOMPARE(rig.Find<QTabWidget>("PageControl1")->isVisible(), !explained);
        if (explained) QVERIFY(why->text().contains(QStringLiteral("no settings")));
        // Even with nothing to change, OK saves exactly once.
        rig.ClickOk();
        QCOMPARE(rig.Saves, 1);
    }

    // Each name only has to begin the label's text, so a trailing colon or other extra text on the
    // label still passes.
    void controlsAreNamedByTheirLabels_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("colour") << "BackcolorCb"
                                << "Background Color";
        QTest::newRow("interval") << "IntervalEdit"
                                  << "Redraw interval (sec)";
        QTest::newRow("speed") << "SpeedEdit"
                               << "Transition Speed";
    }
    void controlsAreNamedByTheirLabels() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        FormRig rig;
        // The QByteArray made by toLatin1 lives until the end of the full expression, so the
        // pointer stays valid during the call.
        auto* widget = rig.Find<QWidget>(control.toLatin1().constData());
        QVERIFY(widget);
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(access);
        // Screen readers on Linux name a control by the label related to it as its label.
        QStringList labels;
        // Collects the Name of every interface related to the control as its label; because the
        // surrounding group is among them, any match is enough.
        for (const auto& [other, relation] : access->relations(QAccessible::Label))
            labels.append(other->text(QAccessible::Name));
        // (The group around it labels it too.)
        QVERIFY2(std::any_of(labels.begin(), labels.end(),
                             [&](const QString& label) { return label.startsWith(name); }),
                 qPrintable(labels.join(QStringLiteral(", "))));
    }

    // With both a website and an e-mail, AuthorLabel opens the mailto address and WebsiteLabel the
    // site. With mail only, WebsiteLabel carries the mailto address instead. The banner row adds
    // BannerImage, which opens Build_BannerURL.
    void linksAreReachableFromTheKeyboard_data() {
        QTest::addColumn<QString>("website");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("bannerUrl");
        QTest::addColumn<QStringList>("links");  // in Tab order
        QTest::addColumn<QStringList>("opened"); // by Enter on each
        QTest::newRow("web site") << "http://a.org"
                                  << ""
                                  << "" << QStringList{"WebsiteLabel"}
                                  << QStringList{"http://a.org"};
        QTest::newRow("web site and mail") << "http://a.org"
                                           << "ann@a.org"
                                           << "" << QStringList{"AuthorLabel", "WebsiteLabel"}
                                           << QStringList{"mailto:ann@a.org", "http://a.org"};
        QTest::newRow("mail only")
            << ""
            << "ann@a.org"
            << "" << QStringList{"WebsiteLabel"} << QStringList{"mailto:ann@a.org"};
        QTest::newRow("banner") << "http://a.org"
                                << ""
                                << "https://a.org/buy" << QStringList{"WebsiteLabel", "BannerImage"}
                                << QStringList{"http://a.org", "https://a.org/buy"};
    }
    void linksAreReachableFromTheKeyboard() {
        QFETCH(QString, website);
        QFETCH(QString, email);
        QFETCH(QString, bannerUrl);
        QFETCH(QStringList, links);
        QFETCH(QStringList, opened);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Settings.Author = "Ann";
        Settings.Website = website.toStdString();
        Settings.ScrEmail = email.toStdString();
        if (!bannerUrl.isEmpty()) {
            Settings.Build_UseBanner = true;
            Settings.Build_BannerImage = BannerPicture(dir).toStdString();
            Settings.Build_BannerURL = bannerUrl.toStdString();
        }
        FormRig rig;
        QStringList reached;
        // Walks the focus chain from Button1 and keeps only link labels, so the order of links is
        // compared as well as which links are there.
        for (QWidget* widget : rig.TabCycle(rig.Find<QPushButton>("Button1")))
            if (dynamic_cast<TLinkLabel*>(widget)) reached.append(widget->objectName());
        QCOMPARE(reached, links);
        for (int i = 0; i < links.size(); ++i) {
            auto* link = rig.Find<QWidget>(links[i].toLatin1().constData());
            // The picture is taken before focusing so that it can be compared with the focused
            // one.
            const QImage unfocused = link->grab().toImage();
            link->setFocus(Qt::TabFocusReason);
            // The link shows that it has the focus.
            QVERIFY(link->hasFocus());
            QVERIFY2(link->grab().toImage() != unfocused, qPrintable(links[i]));
            // Return and then Space on every link put two entries per link into Opened, at 2i and
            // 2i+1. For "web site and mail" that is mailto, mailto, http, http.
            QTest::keyClick(link, Qt::Key_Return);
            QTest::keyClick(link, Qt::Key_Space);
        }
        QCOMPARE(rig.Opened.size(), std::size_t(2 * links.size()));
        for (int i = 0; i < links.size(); ++i) {
            QCOMPARE(rig.Opened[2 * i], QUrl(opened[i]));
            QCOMPARE(rig.Opened[2 * i + 1], QUrl(opened[i]));
        }
        // Enter on a link opens it and does not press the default button.
        QCOMPARE(rig.Saves, 0);
    }

    // Out-of-range stored values check no button, as the 7 in the last row does, and then Tab must
    // enter on a group's first button. backward walks the chain in reverse, so the groups come in
    // the opposite order, and each group shows up once.
    void tabEntersRadioGroupsOnTheCheckedButton_data() {
        QTest::addColumn<int>("imageSize");
        QTest::addColumn<int>("imageSequence");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<QStringList>("reached");
        QTest::newRow("last checked")
            << 2 << 2 << false << QStringList{"StretchRadio", "IntelliRadio"};
        QTest::newRow("middle checked, backward")
            << 1 << 1 << true << QStringList{"RandomizeRadio", "OriginalRadio"};
        QTest::newRow("none checked: the first")
            << 7 << 0 << false << QStringList{"OptimizationRadio", "NormalizeRadio"};
    }
    void tabEntersRadioGroupsOnTheCheckedButton() {
        QFETCH(int, imageSize);
        QFETCH(int, imageSequence);
        QFETCH(bool, backward);
        QFETCH(QStringList, reached);
        Settings.ImageSize = static_cast<std::uint8_t>(imageSize);
        Settings.ImageSequence = static_cast<std::uint8_t>(imageSequence);
        FormRig rig;
        QStringList radios;
        for (QWidget* widget : rig.TabCycle(rig.Find<QPushButton>("Button1"), backward))
            if (qobject_cast<QRadioButton*>(widget)) radios.append(widget->objectName());
        QCOMPARE(radios, reached);
    }

    // Down moves the check from OptimizationRadio to OriginalRadio in the same group. The chain is
    // then rebuilt, and it must now hold the newly checked button and no longer the first.
    void arrowKeysMoveWithinAGroupAndTabFollows() {
        Settings.ImageSize = 0;
        FormRig rig;
        auto* first = rig.Find<QRadioButton>("OptimizationRadio");
        auto* second = rig.Find<QRadioButton>("OriginalRadio");
        QVERIFY(rig.TabCycle(rig.Find<QPushButton>("Button1")).contains(first));
        first->setFocus(Qt::TabFocusReason);
        QTest::keyClick(first, Qt::Key_Down);
        QVERIFY(second->isChecked());
        const QList<QWidget*> cycle = rig.TabCycle(rig.Find<QPushButton>("Button1"));
        QVERIFY(cycle.contains(second));
        QVERIFY(!cycle.contains(first));
    }

    // The maker's name is plain text: no underline, no focus, no tooltip, and a click opens
    // nothing.
    void makerIsNamedWithoutALink() {
        FormRig rig;
        auto* maker = rig.Find<TLinkLabel>("_TextWebsite");
        QCOMPARE(maker->text(), QString::fromLatin1(kMakerName));
        QVERIFY(!maker->IsLink());
        QVERIFY(!maker->font().underline());
        QCOMPARE(maker->focusPolicy(), Qt::NoFocus);
        QVERIFY(maker->toolTip().isEmpty());
        QTest::mouseClick(maker, Qt::LeftButton);
        QVERIFY(rig.Opened.empty());
        // Its lead-in comes before it on the same line.
        auto* leadIn = rig.Find<QLabel>("_Textmirvale");
        // Only the horizontal edges are compared: the lead-in's right edge must lie left of the
        // name's left edge.
        QVERIFY(leadIn->geometry().right() < maker->geometry().left());
    }

    // SaveResult false makes the rig's save fail with SaveError. Only the part after the colon has
    // to appear, and the text must name both ways on: pressing OK again, or Cancel.
    void failedSaveSaysWhatToDo() {
        FormRig rig;
        rig.SaveResult = false;
        rig.SaveError = "Demo.002: the folder cannot be written";
        rig.ClickOk();
        QMessageBox* box = rig.Form->SaveErrorBox();
        QVERIFY(box);
        const QString told = box->informativeText();
        QVERIFY(told.contains(QStringLiteral("the folder cannot be written")));
        QVERIFY(told.contains(QStringLiteral("press OK")));
        QVERIFY(told.contains(QStringLiteral("Cancel")));
    }
};

// QTEST_MAIN builds the application object and runs every private slot. Each slot with a _data
// partner runs once per row, with init before it and cleanup after it. The moc include is needed
// because Q_OBJECT appears in a .cpp file.
QTEST_MAIN(DialogAccessTest)
#include "DialogAccessTest.moc"
