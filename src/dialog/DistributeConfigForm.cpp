#include "dialog/DistributeConfigForm.h"

#include "dialog/ColourBox.h"
#include "dialog/HintText.h"
#include "dialog/LinkLabel.h"
#include "platform/TextUtilities.h"
#include "settings/MediaLists.h"
#include "settings/SettingsStore.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace imagesaver {

const char* const kMakerName = "Mirvale";
// No address yet: the name is shown without a link until the maker has a real web site.
const char* const kMakerWebsite = "";

namespace {

constexpr const char* kHintProperty = "hint";
// The share of the banner's line the title keeps when the author's name is long too.
constexpr int kTitleRoom = 280;
// A readme is a page of text; anything far larger is not one, and is cut rather than read whole.
constexpr std::streamsize kMaxReadmeBytes = 4 << 20;

QString Shown(std::string_view bytes) {
    return QString::fromStdString(DisplayText(bytes));
}

// A hint is the author's text: shown as written, never as markup, and kept as given so a click
// opens exactly the address the person saw.
void SetHint(QWidget* widget, const QString& hint) {
    widget->setProperty(kHintProperty, hint);
    widget->setToolTip(HintToolTip(hint));
    widget->setAccessibleDescription(hint);
}

// Selects the button of choice (0 to 2), or none for any other value.
void SelectRadio(QRadioButton* const (&buttons)[3], int choice) {
    for (QRadioButton* button : buttons) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    if (choice >= 0 && choice <= 2) buttons[choice]->setChecked(true);
}

// Why a box is greyed out, or nothing while it can be used.
void ExplainDisabled(QWidget* widget, const QString& reason) {
    const QString shown = widget->isEnabled() ? QString() : reason;
    widget->setToolTip(shown);
    widget->setAccessibleDescription(shown);
}

} // namespace

TDistributeConfigForm::TDistributeConfigForm(TSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FSettings(settings), FSaver([](std::string* error) { return SaveSettings(error); }),
      FLinkOpener([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("DistributeConfigForm"));
    setWindowTitle(QStringLiteral("Image Saver Setting"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(17, 14, 18, 10);
    root->setSpacing(0);
    BuildBanner();
    root->addWidget(Shape1);
    root->addSpacing(11);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    FloorTabs();
    BuildOptionsTab();
    BuildExitTab();
    BuildReadmeTab();
    root->addWidget(PageControl1, 1);
    // Shown in the tabs' place when the author leaves nothing to change and nothing to read.
    NoSettingsLabel =
        new QLabel(QStringLiteral("The author of this screen saver has left no settings to change "
                                  "here. OK and Cancel close this window."),
                   this);
    NoSettingsLabel->setObjectName(QStringLiteral("NoSettingsLabel"));
    NoSettingsLabel->setFrameShape(QFrame::StyledPanel);
    NoSettingsLabel->setAlignment(Qt::AlignCenter);
    NoSettingsLabel->setWordWrap(true);
    NoSettingsLabel->setMargin(12);
    NoSettingsLabel->hide();
    root->addWidget(NoSettingsLabel, 1);
    root->addSpacing(10);
    root->addLayout(BuildButtonRow());

    connect(BtnOK, &QPushButton::clicked, this, &TDistributeConfigForm::accept);
    connect(Button1, &QPushButton::clicked, this, &TDistributeConfigForm::reject);
    for (TLinkLabel* label : {WebsiteLabel, AuthorLabel, TextWebsite})
        label->SetOnActivate(
            [this, label] { OpenLink(label->property(kHintProperty).toString().toStdString()); });
    BannerImage->SetOnActivate([this] { OpenLink(FSettings.Build_BannerURL); });

    TextWebsite->setText(QString::fromLatin1(kMakerName));
    const QString makerSite = QString::fromLatin1(kMakerWebsite);
    TextWebsite->SetLink(!makerSite.isEmpty());
    if (makerSite.isEmpty())
        TextWebsite->setForegroundRole(QPalette::PlaceholderText);
    else
        SetHint(TextWebsite, makerSite);

    FormShow();
    FitToContents();
    Button1->setFocus();
}

void TDistributeConfigForm::SetSaver(TSaver saver) {
    FSaver = std::move(saver);
}

void TDistributeConfigForm::SetLinkOpener(TLinkOpener opener) {
    FLinkOpener = std::move(opener);
}

void TDistributeConfigForm::FormShow() {
    PageControl1->setCurrentIndex(0);
    title_label->setText(Shown(FSettings.ScrName));
    LoadReadme();
    ShowValues(InitialDialogValues(FSettings));

    const bool showMaker = !FSettings.HideMirvaleText;
    Textmirvale->setVisible(showMaker);
    TextWebsite->setVisible(showMaker);

    if (FSettings.NoUserSetting) {
        PageControl1->setTabVisible(0, false);
        PageControl1->setTabVisible(1, false);
        if (memo1->toPlainText().isEmpty()) {
            PageControl1->setTabVisible(2, false);
            // An empty frame would leave the person guessing; say why there is nothing here.
            PageControl1->hide();
            NoSettingsLabel->show();
        }
        PageControl1->setCurrentIndex(2);
    }
    ApplyLinkLabels();
    LoadBanner();
}

void TDistributeConfigForm::LoadReadme() {
    // Without a known installation folder the name would be looked up in the working folder.
    if (FSettings.InstallFolder.empty()) return;
    const std::string path = NativePath(FSettings.InstallFolder + "readme.txt");
    // Only a plain file: a pipe or device of that name would block or never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return;
    std::ifstream file(path, std::ios::binary);
    if (!file) return;
    const auto wanted = static_cast<std::streamsize>(
        std::min<std::uintmax_t>(size, static_cast<std::uintmax_t>(kMaxReadmeBytes)));
    std::string bytes(static_cast<std::size_t>(wanted), '\0');
    file.read(bytes.data(), wanted);
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    memo1->setPlainText(Shown(bytes));
}

void TDistributeConfigForm::ShowValues(const TDialogValues& values) {
    SelectRadio({OptimizationRadio, OriginalRadio, StretchRadio}, values.ImageSizeChoice);
    SelectRadio({NormalizeRadio, RandomizeRadio, IntelliRadio}, values.ImageSequenceChoice);
    BackcolorCb->SetColour(values.BackgroundColor);
    IntervalEdit->setValue(values.ImageInterval);
    SpeedEdit->setValue(values.EffectSpeed);
    PlayMusicCheck->setEnabled(values.PlayMusicEnabled);
    PlayMusicCheck->setChecked(values.PlayMusicTicked);
    CaptionCheck->setEnabled(values.CaptionEnabled);
    CaptionCheck->setChecked(values.CaptionTicked);
    ExplainDisabled(PlayMusicCheck,
                    QStringLiteral("No music file was found for this screen saver."));
    ExplainDisabled(CaptionCheck,
                    QStringLiteral("The author has set no captions for this screen saver."));
    MouseMoveCheck->setChecked(values.MouseMove);
    MousePressCheck->setChecked(values.MousePress);
    KeyboardCheck->setChecked(values.KeyboardPress);
    ShowCursorCheck->setChecked(values.ShowCursor);
    EscKeyCheck->setChecked(values.OnlyEscKeyExit);
    ShowCursorCheckClick();
}

TDialogValues TDistributeConfigForm::ControlValues() const {
    TDialogValues values;
    const auto choice = [](QRadioButton* a, QRadioButton* b, QRadioButton* c) {
        // The last selected one wins, as the buttons are read in order.
        int chosen = -1;
        if (a->isChecked()) chosen = 0;
        if (b->isChecked()) chosen = 1;
        if (c->isChecked()) chosen = 2;
        return chosen;
    };
    values.ImageSizeChoice = choice(OptimizationRadio, OriginalRadio, StretchRadio);
    values.ImageSequenceChoice = choice(NormalizeRadio, RandomizeRadio, IntelliRadio);
    values.BackgroundColor = BackcolorCb->Colour();
    values.ImageInterval = IntervalEdit->value();
    values.EffectSpeed = SpeedEdit->value();
    values.PlayMusicEnabled = PlayMusicCheck->isEnabled();
    values.PlayMusicTicked = PlayMusicCheck->isChecked();
    values.CaptionEnabled = CaptionCheck->isEnabled();
    values.CaptionTicked = CaptionCheck->isChecked();
    values.MouseMove = MouseMoveCheck->isChecked();
    values.MousePress = MousePressCheck->isChecked();
    values.KeyboardPress = KeyboardCheck->isChecked();
    values.ShowCursor = ShowCursorCheck->isChecked();
    values.OnlyEscKeyExit = EscKeyCheck->isChecked();
    return values;
}

void TDistributeConfigForm::ShowCursorCheckClick() {
    const bool enabled =
        ExitEventChecksEnabled(ShowCursorCheck->isChecked(), EscKeyCheck->isChecked());
    MouseMoveCheck->setEnabled(enabled);
    MousePressCheck->setEnabled(enabled);
    KeyboardCheck->setEnabled(enabled);
}

void TDistributeConfigForm::ApplyLinkLabels() {
    const TLinkLabels labels = PlanLinkLabels(FSettings);
    WebsiteLabel->setText(Shown(labels.WebsiteText));
    SetHint(WebsiteLabel, Shown(labels.WebsiteHint));
    AuthorLabel->setText(Shown(labels.AuthorText));
    // A long author name is cut before the title is.
    title_label->setMinimumWidth(std::min(title_label->sizeHint().width(), kTitleRoom));
    if (labels.AuthorIsLink) {
        AuthorLabel->SetLink(true);
        SetHint(AuthorLabel, Shown(labels.AuthorHint));
    }
    if (labels.AuthorMovesDown) {
        // Neither address: the author takes the address's line.
        WebsiteLabel->hide();
        FBannerLayout->removeWidget(AuthorLabel);
        FBannerLayout->addWidget(AuthorLabel, 1, 0, 1, 2, Qt::AlignRight);
    }
}

void TDistributeConfigForm::LoadBanner() {
    std::string file = FSettings.Build_BannerImage;
    if (!FSettings.Build_UseBanner || file.empty() || !ResolveMediaEntry(file)) return;
    QPixmap picture;
    if (!picture.load(QString::fromStdString(NativePath(file)))) return;
    BannerImage->setPixmap(picture);
    // The banner covers the title and links only when the author asked it to.
    if (FSettings.Build_HideTitle) {
        BannerImage->raise();
    } else {
        for (QWidget* label :
             {static_cast<QWidget*>(title_label), static_cast<QWidget*>(AuthorLabel),
              static_cast<QWidget*>(WebsiteLabel)})
            label->raise();
    }
    SetHint(BannerImage, Shown(FSettings.Build_BannerTips));
    BannerImage->setGeometry(Shape1->rect());
    BannerImage->show();
    if (!FSettings.Build_BannerURL.empty()) BannerImage->SetLink(true);
}

bool TDistributeConfigForm::OpenLink(std::string_view hint) {
    const std::string address = OpenableLink(hint);
    if (address.empty()) return false;
    const QUrl url(QString::fromStdString(DisplayText(address)), QUrl::TolerantMode);
    if (!url.isValid()) return false;
    FLinkOpener(url);
    return true;
}

bool TDistributeConfigForm::eventFilter(QObject* watched, QEvent* event) {
    // The banner picture covers the frame, whatever size the fonts give it.
    if (watched == Shape1 && event->type() == QEvent::Resize)
        BannerImage->setGeometry(Shape1->rect());
    return QDialog::eventFilter(watched, event);
}

void TDistributeConfigForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The controls learn of the new font one by one; fit once they all have.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(
            this, [this] { FitToContents(); }, Qt::QueuedConnection);
}

void TDistributeConfigForm::accept() {
    ApplyDialogValues(ControlValues(), FSettings);
    std::string error;
    if (!FSaver(&error)) {
        if (!FSaveErrorBox) {
            FSaveErrorBox = new QMessageBox(QMessageBox::Warning, windowTitle(), QString(),
                                            QMessageBox::Ok, this);
            FSaveErrorBox->setObjectName(QStringLiteral("SaveErrorBox"));
        }
        FSaveErrorBox->setText(QStringLiteral("The settings could not be saved."));
        // The reason comes from the writer; what the person can do is the same for every one.
        FSaveErrorBox->setInformativeText(
            Shown(error) +
            QStringLiteral("\n\nYour choices are still shown. Put the cause right and press OK "
                           "to save them again, or press Cancel to close without saving."));
        FSaveErrorBox->open();
        return;
    }
    QDialog::accept();
}

} // namespace imagesaver
