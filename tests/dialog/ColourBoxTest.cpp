/*
 * Tests the colour combo box behind the background colour setting: how a stored value is shown (by
 * name, as a byte-reversed #RRGGBB, or as raw hex), how choosing "Custom…" by keyboard or mouse
 * runs a scripted chooser, and what the form saves on OK. Each test replaces the chooser with a
 * lambda that records the colour it was offered and returns a canned colour, or nothing to cancel.
 * The global Settings is reset around every test, so the form rig always starts from defaults.
 */
#include "dialog/ColourBox.h"

#include "FormRig.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <optional>

using namespace imagesaver;

namespace {

constexpr int kNavy = 0x800000; // 8388608, settings colours keep red in the low byte
// With red in the low byte this is pure red; the same order makes 0x123456 read as "#563412",
// since the text reverses the three bytes.
constexpr int kRed = 0x0000FF;
constexpr int kUnnamed = 0x123456;
// With the top byte set the value is no RGB colour, so it is shown as raw hex ("0x80000005") and
// saved unchanged.
constexpr int kSystemColour = static_cast<int>(0x80000005u);
// What the scripted chooser does: leave the box alone, cancel, or pick a colour.
constexpr int kNoChoice = -1;
// Makes the chooser return std::nullopt, as a cancelled dialog does.
constexpr int kCancel = -2;

} // namespace

class ColourBoxTest : public QObject {
    Q_OBJECT

private slots:
    // Resetting before and after keeps one row's stored or saved colour from leaking into the
    // next.
    void init() { Settings = TSettings{}; }
    void cleanup() { Settings = TSettings{}; }

    void customColourFollowsTheChooser_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("answer"); // kNoChoice, kCancel or the colour picked
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("saved");
        QTest::newRow("named") << kNavy << kNoChoice << "Navy" << kNavy;
        QTest::newRow("black") << 0 << kNoChoice << "Black" << 0;
        QTest::newRow("custom") << kUnnamed << kNoChoice << "#563412" << kUnnamed;
        QTest::newRow("system colour")
            << kSystemColour << kNoChoice << "0x80000005" << kSystemColour;
        QTest::newRow("named, cancel") << kNavy << kCancel << "Navy" << kNavy;
        QTest::newRow("black, cancel") << 0 << kCancel << "Black" << 0;
        QTest::newRow("custom, cancel") << kUnnamed << kCancel << "#563412" << kUnnamed;
        QTest::newRow("picked with a name") << kNavy << kRed << "Red" << kRed;
        QTest::newRow("picked without a name") << kNavy << kUnnamed << "#563412" << kUnnamed;
        QTest::newRow("custom, picked with a name") << kUnnamed << kNavy << "Navy" << kNavy;
        QTest::newRow("custom, picked another") << kUnnamed << 0x010203 << "#030201" << 0x010203;
    }
    void customColourFollowsTheChooser() {
        QFETCH(int, stored);
        QFETCH(int, answer);
        QFETCH(QString, shown);
        QFETCH(int, saved);
        Settings.BackgroundColor = stored;
        FormRig rig;
        auto* box = rig.Find<TColourBox>("BackcolorCb");
        QVERIFY(box);
        QList<int> asked;
        // The lambda captures answer and asked by reference, so every row scripts its own reply
        // and sees each colour offered.
        box->SetChooser([&](int current) -> std::optional<int> {
            asked.append(current);
            if (answer == kCancel) return std::nullopt;
            return answer;
        });
        if (answer != kNoChoice) {
            // A person chooses "Custom…" from the keyboard: Home selects the first entry.
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Home);
            // The chooser opens once, on the colour that was shown.
            QCOMPARE(asked, QList<int>{stored});
        }
        QCOMPARE(box->currentText(), shown);
        // Whatever the chooser answers, the box never rests on the Custom entry; on cancel it goes
        // back to the colour shown before.
        QVERIFY(box->currentIndex() != TColourBox::kCustomIndex);
        QCOMPARE(box->Colour(), saved);
        rig.ClickOk();
        QCOMPARE(rig.Saves, 1);
        QCOMPARE(Settings.BackgroundColor, saved);
        // Showing the settings never asks for a colour.
        if (answer == kNoChoice) QVERIFY(asked.isEmpty());
    }

    // The same from the list: clicking "Custom…" in the opened list.
    void customFromTheListCancelled() {
        Settings.BackgroundColor = kNavy;
        FormRig rig;
        auto* box = rig.Find<TColourBox>("BackcolorCb");
        int asked = 0;
        box->SetChooser([&](int current) -> std::optional<int> {
            ++asked;
            // QCOMPARE returns from its enclosing function on failure, and the chooser must return
            // an optional, so the check runs inside its own void lambda.
            [&] { QCOMPARE(current, kNavy); }();
            return std::nullopt;
        });
        box->showPopup();
        QAbstractItemView* list = box->view();
        QVERIFY(list->isVisible());
        // The Custom row's rectangle in the opened list gives the point to click in the list's
        // viewport.
        const QRect custom = list->visualRect(box->model()->index(TColourBox::kCustomIndex, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, custom.center());
        QCOMPARE(asked, 1);
        QCOMPARE(box->currentText(), QStringLiteral("Navy"));
        rig.ClickOk();
        QCOMPARE(Settings.BackgroundColor, kNavy);
    }

    void unnamedColoursReadAsValues_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("dark") << 0x000001 << "#010000";
        QTest::newRow("mixed") << 0xA0B0C0 << "#C0B0A0";
        // As with the system colour above, a set top byte gives lowercase raw hex instead of
        // #RRGGBB.
        QTest::newRow("system") << static_cast<int>(0xFF00000Fu) << "0xff00000f";
    }
    void unnamedColoursReadAsValues() {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(TColourBox::ValueText(value), text);
        TColourBox box;
        box.SetColour(value);
        QCOMPARE(box.currentText(), text);
        QVERIFY(!box.itemIcon(box.currentIndex()).isNull());
        // Only one entry holds a value without a name, however often it changes.
        box.SetColour(0x0A0B0C);
        box.SetColour(value);
        // The count stays at eighteen after switching between two unnamed values, so the unnamed
        // entry is reused rather than added again.
        QCOMPARE(box.count(), 1 + 1 + 16);
    }
};

QTEST_MAIN(ColourBoxTest)
#include "ColourBoxTest.moc"
