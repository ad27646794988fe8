// Renders every tab of the settings dialog into PNG files, for the documentation and for looking
// at the layout under other fonts: dialog_screenshots OUT_FOLDER [POINT_SIZE...].
// A point size of 0 (the default) keeps the desktop's font. Run it on the offscreen platform.

#include "dialog/DistributeConfigForm.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

using namespace imagesaver;

namespace {

// A saver as an author would describe it: title, author, links, music and captions.
void FillDemoSettings(const QString& installFolder) {
    // Resets every field to its default first, so anything not set below keeps its default value.
    Settings = TSettings{};
    Settings.ScrName = "Autumn Walks";
    Settings.Author = "Ann Example";
    Settings.Website = "http://www.example.org/autumn";
    Settings.ScrEmail = "ann@example.org";
    Settings.MusicList = {"/music/autumn.mp3"};
    Settings.Position = 1;
    Settings.ForceHide = false;
    Settings.PlayMusic = true;
    Settings.ImageSize = 0;
    Settings.ImageSequence = 2;
    Settings.BackgroundColor = 0x800000; // navy
    Settings.ImageInterval = 8;
    Settings.EffectSpeed2 = 3;
    Settings.MouseMove = true;
    Settings.MousePress = true;
    Settings.KeyboardPress = true;
    // InstallFolder is stored absolute and ending in a slash, the same form the readme tests use
    // when pointing the dialog at a readme.txt.
    Settings.InstallFolder = QDir(installFolder).absolutePath().toStdString() + "/";
}

// Gives the readme tab text to show; false only when the file cannot be opened for writing.
bool WriteReadme(const QString& folder) {
    QFile file(QDir(folder).filePath(QStringLiteral("readme.txt")));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write("Autumn Walks\n\nForty photographs of the woods in October.\n\n"
               "Move the mouse or press a key to end the show.\n");
    return true;
}

// A positive size replaces the application font only while this size is rendered; the desktop font
// is restored at the end, so each size starts from the same base. Example: 12 writes
// dialog-options-12pt.png, 0 writes dialog-options-default.png.
bool Render(const QString& outFolder, int pointSize) {
    const QFont desktopFont = QApplication::font();
    if (pointSize > 0) {
        QFont font = desktopFont;
        font.setPointSize(pointSize);
        QApplication::setFont(font);
    }
    const QString suffix =
        pointSize > 0 ? QStringLiteral("%1pt").arg(pointSize) : QStringLiteral("default");
    TDistributeConfigForm form(Settings);
    form.show();
    auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    // Indexed by tab position: 0 options, 1 exit, 2 readme.
    const char* const names[] = {"options", "exit", "readme"};
    bool ok = true;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        // Lets the tab switch and its layout finish before the form is grabbed.
        QApplication::processEvents();
        const QString file = QDir(outFolder).filePath(
            QStringLiteral("dialog-%1-%2.png").arg(QString::fromLatin1(names[tab]), suffix));
        if (!form.grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            ok = false;
        }
    }
    QApplication::setFont(desktopFont);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_FOLDER [POINT_SIZE...]\n", argv[0]);
        return 2;
    }
    const QString outFolder = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir install;
    // mkpath also creates missing parent folders; the temporary install folder lives until main
    // returns, after every size is rendered.
    if (!QDir().mkpath(outFolder) || !install.isValid() || !WriteReadme(install.path())) {
        std::fprintf(stderr, "cannot prepare the folders\n");
        return 1;
    }
    FillDemoSettings(install.path());
    QList<int> sizes;
    // An argument that is not a number converts to 0 and, like a negative size, keeps the desktop
    // font.
    for (int i = 2; i < argc; ++i) sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.isEmpty()) sizes.append(0);
    bool ok = true;
    // Render comes before && so every size is still rendered after an earlier failure.
    for (int size : sizes) ok = Render(outFolder, size) && ok;
    return ok ? 0 : 1;
}
