#include "FormRig.h"
#include "dialog/LinkLabel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>

using namespace imagesaver;

namespace {

// A saver with every text of the banner filled and every box usable.
void FillSettings() {
    Settings.ScrName = "Autumn Walks";
    Settings.Author = "Ann Example";
    Settings.Website = "http://www.example.org/autumn";
    Settings.ScrEmail = "ann@example.org";
    Settings.MusicList = {"/music/a.mp3"};
    Settings.Position = 1;
}

// Controls whose text must show whole. Banner labels elide on purpose and are checked apart.
bool ShowsText(const QWidget* widget) {
    if (dynamic_cast<const TLinkLabel*>(widget)) return false;
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QSpinBox*>(widget) ||
           qobject_cast<const QGroupBox*>(widget);
}

// What the widget needs to show its text uncut.
QSize Need(const QWidget* widget) {
    // A group needs its title and its contents; the others their whole text.
    if (qobject_cast<const QGroupBox*>(widget)) return widget->minimumSizeHint();
    return widget->sizeHint();
}

QString Describe(const QWidget* widget) {
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) text = group->title();
    return QStringLiteral("%1 \"%2\"").arg(widget->objectName(), text);
}

// The widgets a person sees now: visible, inside the dialog, not Qt's own parts of a control.
QList<QWidget*> SeenWidgets(QWidget* form) {
    QList<QWidget*> seen;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->isWindow()) continue;
        if (widget->objectName().startsWith(QLatin1String("qt_"))) continue;
        seen.append(widget);
    }
    return seen;
}

// On every tab: each control inside its parent, each text with the room it needs, and no text
// covered by another control.
void CheckNothingCut(FormRig& rig) {
    QWidget* form = rig.Form.get();
    auto* tabs = rig.Find<QTabWidget>("PageControl1");
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        const QList<QWidget*> seen = SeenWidgets(form);
        for (QWidget* widget : seen) {
            const QString what = Describe(widget) + QStringLiteral(" on tab %1").arg(tab);
            // Inside its parent: nothing spills out of a group, a page or the dialog.
            const QRect inParent = widget->geometry();
            QVERIFY2(widget->parentWidget()->rect().contains(inParent), qPrintable(what));
            if (!ShowsText(widget)) continue;
            const QSize need = Need(widget);
            QVERIFY2(widget->width() >= need.width() && widget->height() >= need.height(),
                     qPrintable(what + QStringLiteral(" is %1x%2, needs %3x%4")
                                           .arg(widget->width())
                                           .arg(widget->height())
                                           .arg(need.width())
                                           .arg(need.height())));
            // No other control covers it.
            for (QWidget* other : seen) {
                if (other == widget || other->parentWidget() != widget->parentWidget()) continue;
                if (!ShowsText(other) && !dynamic_cast<TLinkLabel*>(other)) continue;
                QVERIFY2(!other->geometry().intersects(inParent),
                         qPrintable(what + QStringLiteral(" touches ") + Describe(other)));
            }
        }
    }
}

} // namespace

class DialogLayoutTest : public QObject {
    Q_OBJECT

    QFont FDesktopFont;

private slots:
    void initTestCase() { FDesktopFont = QApplication::font(); }
    void init() {
        Settings = TSettings{};
        QApplication::setFont(FDesktopFont);
    }
    void cleanup() {
        Settings = TSettings{};
        QApplication::setFont(FDesktopFont);
    }

    void noTextIsCut_data() {
        QTest::addColumn<int>("pointSize"); // 0: the desktop's font
        QTest::newRow("desktop font") << 0;
        QTest::newRow("+11 %") << 10;
        QTest::newRow("+22 %, 11 points") << 11;
        QTest::newRow("12 points") << 12;
        QTest::newRow("16 points") << 16;
    }
    void noTextIsCut() {
        QFETCH(int, pointSize);
        if (pointSize > 0) {
            QFont font = FDesktopFont;
            font.setPointSize(pointSize);
            QApplication::setFont(font);
        }
        FillSettings();
        FormRig rig;
        QWidget* form = rig.Form.get();
        // The dialog's own size at the desktop's font, and never smaller.
        if (pointSize == 0)
            QCOMPARE(form->size(), QSize(503, 350));
        else
            QVERIFY(form->width() >= 503 && form->height() >= 350);
        QCOMPARE(form->minimumSize(), form->maximumSize());

        CheckNothingCut(rig);
        if (QTest::currentTestFailed()) return;
        // The banner's texts have room to show whole.
        for (const char* name : {"title_label", "AuthorLabel", "WebsiteLabel"}) {
            auto* label = rig.Find<TLinkLabel>(name);
            QVERIFY2(!label->IsElided(), name);
            QVERIFY2(label->parentWidget()->rect().contains(label->geometry()), name);
        }
    }

    void aFontChangedWhileOpenGrowsTheDialog() {
        FillSettings();
        FormRig rig;
        QCOMPARE(rig.Form->size(), QSize(503, 350));
        QFont font = FDesktopFont;
        font.setPointSize(12);
        QApplication::setFont(font);
        // The change reaches the controls through the event loop.
        QTRY_VERIFY(rig.Form->width() > 503 && rig.Form->height() > 350);
        CheckNothingCut(rig);
        if (QTest::currentTestFailed()) return;
        // And back again.
        QApplication::setFont(FDesktopFont);
        QTRY_COMPARE(rig.Form->size(), QSize(503, 350));
    }

    void longBannerTextsAreElidedInsideTheFrame_data() {
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("website");
        QTest::addColumn<QString>("email");
        const QString longName = QStringLiteral("Ann ") + QString(80, QLatin1Char('x'));
        const QString longSite = QStringLiteral("http://www.example.org/") + QString(90, 'p');
        QTest::newRow("long author") << longName << "http://a.org"
                                     << "";
        QTest::newRow("long website") << "Ann" << longSite << "";
        QTest::newRow("long e-mail") << "Ann"
                                     << "" << QString(90, 'm') + QStringLiteral("@a.org");
        QTest::newRow("all long") << longName << longSite << QString(90, 'm') + "@a.org";
        QTest::newRow("long author alone") << longName + longName << ""
                                           << "";
    }
    void longBannerTextsAreElidedInsideTheFrame() {
        QFETCH(QString, author);
        QFETCH(QString, website);
        QFETCH(QString, email);
        Settings.ScrName = "Autumn Walks";
        Settings.Author = author.toStdString();
        Settings.Website = website.toStdString();
        Settings.ScrEmail = email.toStdString();
        FormRig rig;
        QCOMPARE(rig.Form->size(), QSize(503, 350));
        auto* frame = rig.Find<QFrame>("Shape1");
        const QRect inside = frame->contentsRect();
        bool anyElided = false;
        for (const char* name : {"title_label", "AuthorLabel", "WebsiteLabel"}) {
            auto* label = rig.Find<TLinkLabel>(name);
            if (!label->isVisible()) continue;
            QVERIFY2(inside.contains(label->geometry()), name);
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->ShownText()) <=
                         label->contentsRect().width(),
                     name);
            if (label->IsElided()) {
                anyElided = true;
                QVERIFY(label->ShownText().endsWith(QChar(0x2026)));
            }
        }
        QVERIFY(anyElided);
        // A short title keeps its room however long the author's name is.
        QVERIFY(!rig.Find<TLinkLabel>("title_label")->IsElided());
        // The whole texts are kept: the author's name as the label's text, the address to open.
        QCOMPARE(rig.Find<QLabel>("AuthorLabel")->text(), author);
        if (!website.isEmpty())
            QCOMPARE(rig.Find<QLabel>("WebsiteLabel")->property("hint").toString(), website);
    }

    void elidedTextShowsWholeAsTooltip() {
        Settings.Author = std::string(200, 'a');
        FormRig rig;
        auto* author = rig.Find<TLinkLabel>("AuthorLabel");
        QVERIFY(author->IsElided());
        QLabel* tip = ShowToolTip(author);
        QVERIFY(tip);
        QCOMPARE(tip->text(), QString(200, QLatin1Char('a')));
    }
};

QTEST_MAIN(DialogLayoutTest)
#include "DialogLayoutTest.moc"
