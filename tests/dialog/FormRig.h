#pragma once

// The settings dialog over the global Settings, shown offscreen, with a saver and a link opener
// that record what they are asked to do instead of writing files or starting a browser.

#include "dialog/DistributeConfigForm.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace imagesaver {

// Makes folder the builder's installation folder, holding readme.txt with the given text when
// there is one; false when the readme cannot be written.
inline bool UseInstallFolder(const QString& folder, const std::optional<QByteArray>& readme) {
    if (readme) {
        QFile file(QDir(folder).filePath(QStringLiteral("readme.txt")));
        if (!file.open(QIODevice::WriteOnly) || file.write(*readme) != readme->size()) return false;
    }
    Settings.InstallFolder = folder.toStdString() + "/";
    return true;
}

// The dialog over the global Settings, with a recording saver and link opener.
struct FormRig {
    std::unique_ptr<TDistributeConfigForm> Form;
    int Saves = 0;
    bool SaveResult = true;
    std::string SaveError;
    std::string DumpAtSave;
    std::vector<QUrl> Opened;

    FormRig() {
        Form = std::make_unique<TDistributeConfigForm>(Settings);
        Form->SetSaver([this](std::string* error) {
            ++Saves;
            std::ostringstream dump;
            DumpSettings(Settings, dump, false);
            DumpAtSave = dump.str();
            if (!SaveResult && error) *error = SaveError;
            return SaveResult;
        });
        Form->SetLinkOpener([this](const QUrl& url) { Opened.push_back(url); });
        Form->show();
    }
    template <class T> T* Find(const char* name) const {
        return Form->findChild<T*>(QString::fromLatin1(name));
    }
    QCheckBox* Check(const char* name) const { return Find<QCheckBox>(name); }
    // Clicks a box as a person would: on its tab.
    void ClickOnTab(int tab, QWidget* widget) {
        Find<QTabWidget>("PageControl1")->setCurrentIndex(tab);
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    void ClickOk() { QTest::mouseClick(Find<QPushButton>("_BtnOK"), Qt::LeftButton); }

    // The widgets Tab (or Shift+Tab) visits from start until it comes back to start.
    QList<QWidget*> TabCycle(QWidget* start, bool backward = false) {
        Form->activateWindow();
        if (!QTest::qWaitForWindowActive(Form.get())) return {};
        start->setFocus(Qt::OtherFocusReason);
        QList<QWidget*> visited;
        for (int step = 0; step < 100; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            backward ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* now = QApplication::focusWidget();
            if (!now || now == start) break;
            visited.append(now);
        }
        return visited;
    }
};

// Asks a widget for its tooltip as hovering would, and returns the tooltip's label (or null).
inline QLabel* ShowToolTip(QWidget* widget) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, widget->rect().center(),
                    widget->mapToGlobal(widget->rect().center()));
    QApplication::sendEvent(widget, &help);
    for (QWidget* candidate : QApplication::allWidgets())
        if (candidate->objectName() == QLatin1String("qtooltip_label") && candidate->isVisible())
            return qobject_cast<QLabel*>(candidate);
    return nullptr;
}

} // namespace imagesaver
