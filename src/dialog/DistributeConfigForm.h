#pragma once

// The settings dialog: banner with the saver's title, author and links; the "Options",
// "Exit Conditions" and "Readme" tabs; OK saves the settings, Cancel and the close box do not.
// Controls carry their names as object names. The decisions live in DialogRules.h.
// The pages are built from layouts: at the desktop's usual font the dialog keeps its 503 x 350
// look, and a larger font makes it grow rather than cut its texts.

#include "dialog/DialogRules.h"
#include "settings/Settings.h"

#include <QDialog>
#include <QUrl>
#include <functional>
#include <string>
#include <string_view>

class QCheckBox;
class QFrame;
class QGridLayout;
class QLayout;
class QLabel;
class QMessageBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;

namespace imagesaver {

class TColourBox;
class TLinkLabel;

class TDistributeConfigForm : public QDialog {
public:
    // Writes the settings; false with a reason when the save failed.
    using TSaver = std::function<bool(std::string* error)>;
    // Hands an address to the desktop.
    using TLinkOpener = std::function<void(const QUrl& url)>;

    // Edits settings; by default saves with SaveSettings (which writes the global Settings, so
    // pass Settings itself then) and opens links with QDesktopServices.
    explicit TDistributeConfigForm(TSettings& settings, QWidget* parent = nullptr);

    void SetSaver(TSaver saver);
    void SetLinkOpener(TLinkOpener opener);

    // The controls' current state.
    TDialogValues ControlValues() const;
    // Opens a label's hint when its scheme is allowed; true when it was handed on.
    bool OpenLink(std::string_view hint);
    // The message box of the last failed save, or null.
    QMessageBox* SaveErrorBox() const { return FSaveErrorBox; }

    // OK: copies the controls into the settings and saves. A failed save shows its reason and
    // keeps the dialog open, so nothing the person chose is lost without their knowing.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Building, in DistributeConfigFormBuild.cpp.
    void BuildBanner();
    void BuildOptionsTab();
    void BuildExitTab();
    void BuildReadmeTab();
    QLayout* BuildButtonRow();
    void FloorTabs();
    void FitToContents();

    void FormShow();
    void LoadReadme();
    void ShowValues(const TDialogValues& values);
    void ApplyLinkLabels();
    void LoadBanner();
    void ShowCursorCheckClick();

    TSettings& FSettings;
    TSaver FSaver;
    TLinkOpener FLinkOpener;

    QFrame* Shape1 = nullptr;
    QGridLayout* FBannerLayout = nullptr;
    TLinkLabel* BannerImage = nullptr;
    TLinkLabel* title_label = nullptr;
    TLinkLabel* AuthorLabel = nullptr;
    TLinkLabel* WebsiteLabel = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLabel* NoSettingsLabel = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Textmirvale = nullptr;
    TLinkLabel* TextWebsite = nullptr;

    QRadioButton* OptimizationRadio = nullptr;
    QRadioButton* OriginalRadio = nullptr;
    QRadioButton* StretchRadio = nullptr;
    QRadioButton* NormalizeRadio = nullptr;
    QRadioButton* RandomizeRadio = nullptr;
    QRadioButton* IntelliRadio = nullptr;
    TColourBox* BackcolorCb = nullptr;
    QSpinBox* IntervalEdit = nullptr;
    QSpinBox* SpeedEdit = nullptr;
    QCheckBox* PlayMusicCheck = nullptr;
    QCheckBox* CaptionCheck = nullptr;

    QCheckBox* MouseMoveCheck = nullptr;
    QCheckBox* MousePressCheck = nullptr;
    QCheckBox* KeyboardCheck = nullptr;
    QCheckBox* ShowCursorCheck = nullptr;
    QCheckBox* EscKeyCheck = nullptr;

    QTextEdit* memo1 = nullptr;
    QMessageBox* FSaveErrorBox = nullptr;
};

// The maker named after "- Powered by", and the maker's web address; while the address is
// empty the name is shown without a link.
extern const char* const kMakerName;
extern const char* const kMakerWebsite;

} // namespace imagesaver
