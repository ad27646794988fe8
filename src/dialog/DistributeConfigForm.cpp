#include "dialog/DistributeConfigForm.h"

#include "dialog/ColourBox.h"
#include "platform/TextUtilities.h"
#include "settings/MediaLists.h"
#include "settings/SettingsStore.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace imagesaver {

// A reserved domain: the maker's real address is the distributor's to fill in.
const char* const kMakerWebsite = "https://www.mirvale.example/";

namespace {

constexpr int kLinkRightEdge = 476;
constexpr const char* kHintProperty = "hint";
// A readme is a page of text; anything far larger is not one, and is cut rather than read whole.
constexpr std::streamsize kMaxReadmeBytes = 4 << 20;

QString Shown(std::string_view bytes) {
    return QString::fromStdString(DisplayText(bytes));
}

template <class Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Labels show the author's settings as they are: never as markup that could pull in files.
QLabel* TextLabel(QWidget* parent, const char* name) {
    auto* label = Named(new QLabel(parent), name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* LinkLabel(QWidget* parent, const char* name) {
    auto* label = TextLabel(parent, name);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// A hint is the author's text: shown as written, never as markup, and kept as given so a click
// opens exactly the address the person saw.
void SetHint(QWidget* widget, const QString& hint) {
    widget->setProperty(kHintProperty, hint);
    widget->setToolTip(hint.isEmpty() ? QString() : Qt::convertFromPlainText(hint));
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

} // namespace

TDistributeConfigForm::TDistributeConfigForm(TSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FSettings(settings), FSaver([](std::string* error) { return SaveSettings(error); }),
      FLinkOpener([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("DistributeConfigForm"));
    setWindowTitle(QStringLiteral("Image Saver Setting"));
    setFixedSize(503, 350);

    BuildBanner();
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    PageControl1->setGeometry(17, 85, 468, 220);
    BuildOptionsTab();
    BuildExitTab();
    BuildReadmeTab();

    BtnOK = Named(new QPushButton(QStringLiteral("&OK"), this), "_BtnOK");
    BtnOK->setGeometry(319, 315, 73, 25);
    BtnOK->setDefault(true);
    connect(BtnOK, &QPushButton::clicked, this, &TDistributeConfigForm::accept);
    Button1 = Named(new QPushButton(QStringLiteral("&Cancel"), this), "Button1");
    Button1->setGeometry(401, 315, 73, 25);
    connect(Button1, &QPushButton::clicked, this, &TDistributeConfigForm::reject);

    Textmirvale = Named(new QLabel(QStringLiteral("- Powered by"), this), "_Textmirvale");
    Textmirvale->move(30, 322);
    Textmirvale->setStyleSheet(QStringLiteral("color: gray"));
    TextWebsite = LinkLabel(this, "_TextWebsite");
    TextWebsite->setStyleSheet(QStringLiteral("color: gray"));
    SetHint(TextWebsite, QString::fromLatin1(kMakerWebsite));
    TextWebsite->setText(QString::fromLatin1(kMakerWebsite).section(QStringLiteral("//"), 1));
    TextWebsite->adjustSize();
    // The maker's address follows its lead-in, however wide the desktop's font makes it.
    Textmirvale->adjustSize();
    TextWebsite->move(std::max(95, Textmirvale->x() + Textmirvale->width() + 4), 322);
    TextWebsite->installEventFilter(this);

    FormShow();
    Button1->setFocus();
}

void TDistributeConfigForm::SetSaver(TSaver saver) {
    FSaver = std::move(saver);
}

void TDistributeConfigForm::SetLinkOpener(TLinkOpener opener) {
    FLinkOpener = std::move(opener);
}

void TDistributeConfigForm::BuildBanner() {
    Shape1 = Named(new QFrame(this), "Shape1");
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(18, 14, 468, 60);
    BannerImage = Named(new QLabel(this), "BannerImage");
    BannerImage->setGeometry(18, 14, 468, 60);
    BannerImage->setScaledContents(true);
    BannerImage->hide();
    BannerImage->installEventFilter(this);

    title_label = TextLabel(this, "title_label");
    QFont titleFont(QStringLiteral("Comic Sans MS"));
    titleFont.setPixelSize(19);
    title_label->setFont(titleFont);
    title_label->move(28, 24);
    AuthorLabel = TextLabel(this, "AuthorLabel");
    AuthorLabel->setAlignment(Qt::AlignRight);
    WebsiteLabel = LinkLabel(this, "WebsiteLabel");
    WebsiteLabel->setStyleSheet(QStringLiteral("color: blue"));
    WebsiteLabel->installEventFilter(this);
}

void TDistributeConfigForm::BuildOptionsTab() {
    auto* tab = Named(new QWidget, "TabSheet1");
    PageControl1->addTab(tab, QStringLiteral("Options"));

    auto* sizeGroup = new QGroupBox(QStringLiteral("Image Size"), tab);
    sizeGroup->setGeometry(8, 6, 160, 96);
    OptimizationRadio =
        Named(new QRadioButton(QStringLiteral("Optimization"), sizeGroup), "OptimizationRadio");
    OriginalRadio =
        Named(new QRadioButton(QStringLiteral("Original Size"), sizeGroup), "OriginalRadio");
    StretchRadio =
        Named(new QRadioButton(QStringLiteral("Stretch to Screen"), sizeGroup), "StretchRadio");
    auto* sequenceGroup = new QGroupBox(QStringLiteral("Image Sequence"), tab);
    sequenceGroup->setGeometry(8, 106, 160, 82);
    NormalizeRadio =
        Named(new QRadioButton(QStringLiteral("In Order"), sequenceGroup), "NormalizeRadio");
    RandomizeRadio =
        Named(new QRadioButton(QStringLiteral("Shuffle"), sequenceGroup), "RandomizeRadio");
    IntelliRadio = Named(new QRadioButton(QStringLiteral("Intelligent Random"), sequenceGroup),
                         "IntelliRadio");
    IntelliRadio->setToolTip(QStringLiteral("Show all images in random order"));
    int y = 20;
    for (QRadioButton* button : {OptimizationRadio, OriginalRadio, StretchRadio}) {
        button->move(10, y);
        button->adjustSize();
        y += 24;
    }
    y = 20;
    for (QRadioButton* button : {NormalizeRadio, RandomizeRadio, IntelliRadio}) {
        button->move(10, y);
        button->adjustSize();
        y += 20;
    }

    auto* transitionGroup = new QGroupBox(QStringLiteral("Transition Setting"), tab);
    transitionGroup->setGeometry(176, 6, 280, 128);
    (new QLabel(QStringLiteral("Background Color: "), transitionGroup))
        ->setGeometry(10, 24, 130, 20);
    BackcolorCb = Named(new TColourBox(transitionGroup), "BackcolorCb");
    BackcolorCb->setGeometry(150, 22, 122, 22);
    (new QLabel(QStringLiteral("Redraw interval (sec):"), transitionGroup))
        ->setGeometry(10, 58, 140, 20);
    IntervalEdit = Named(new QSpinBox(transitionGroup), "IntervalEdit");
    IntervalEdit->setRange(kMinImageInterval, kMaxImageInterval);
    IntervalEdit->setGeometry(150, 56, 80, 22);
    (new QLabel(QStringLiteral("Transition Speed:"), transitionGroup))
        ->setGeometry(10, 92, 140, 20);
    SpeedEdit = Named(new QSpinBox(transitionGroup), "SpeedEdit");
    SpeedEdit->setRange(kMinEffectSpeed, kMaxEffectSpeed);
    SpeedEdit->setGeometry(150, 90, 80, 22);

    PlayMusicCheck =
        Named(new QCheckBox(QStringLiteral("Play background music"), tab), "PlayMusicCheck");
    PlayMusicCheck->move(180, 142);
    PlayMusicCheck->adjustSize();
    CaptionCheck = Named(new QCheckBox(QStringLiteral("Show Image Caption"), tab), "CaptionCheck");
    CaptionCheck->move(180, 164);
    CaptionCheck->adjustSize();
}

void TDistributeConfigForm::BuildExitTab() {
    auto* tab = Named(new QWidget, "TabSheet4");
    PageControl1->addTab(tab, QStringLiteral("Exit Conditions"));
    auto* group = new QGroupBox(QStringLiteral("Saver Exit Conditions"), tab);
    group->setGeometry(8, 6, 444, 96);
    MouseMoveCheck =
        Named(new QCheckBox(QStringLiteral("Mouse Move Event"), group), "MouseMoveCheck");
    MousePressCheck =
        Named(new QCheckBox(QStringLiteral("Mouse Button Press"), group), "MousePressCheck");
    KeyboardCheck =
        Named(new QCheckBox(QStringLiteral("Keyboard Button Press"), group), "KeyboardCheck");
    int y = 20;
    for (QCheckBox* box : {MouseMoveCheck, MousePressCheck, KeyboardCheck}) {
        box->move(12, y);
        box->adjustSize();
        y += 24;
    }
    ShowCursorCheck =
        Named(new QCheckBox(QStringLiteral("Show mouse cursor && Ignore mouse events"), tab),
              "ShowCursorCheck");
    ShowCursorCheck->move(14, 112);
    ShowCursorCheck->adjustSize();
    EscKeyCheck =
        Named(new QCheckBox(QStringLiteral("Exit only when press ESC key "), tab), "EscKeyCheck");
    EscKeyCheck->move(14, 138);
    EscKeyCheck->adjustSize();
    for (QCheckBox* box :
         {MouseMoveCheck, MousePressCheck, KeyboardCheck, ShowCursorCheck, EscKeyCheck})
        connect(box, &QCheckBox::clicked, this, &TDistributeConfigForm::ShowCursorCheckClick);
}

void TDistributeConfigForm::BuildReadmeTab() {
    auto* tab = Named(new QWidget, "TabSheet2");
    PageControl1->addTab(tab, QStringLiteral("Readme"));
    memo1 = Named(new QTextEdit(tab), "memo1");
    memo1->setAcceptRichText(false);
    memo1->setLineWrapMode(QTextEdit::NoWrap);
    memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1->setGeometry(0, 0, 462, 192);
}

void TDistributeConfigForm::FormShow() {
    PageControl1->setCurrentIndex(0);
    title_label->setText(Shown(FSettings.ScrName));
    title_label->adjustSize();
    LoadReadme();
    ShowValues(InitialDialogValues(FSettings));

    const bool showMaker = !FSettings.HideMirvaleText;
    Textmirvale->setVisible(showMaker);
    TextWebsite->setVisible(showMaker);

    if (FSettings.NoUserSetting) {
        PageControl1->setTabVisible(0, false);
        PageControl1->setTabVisible(1, false);
        if (memo1->toPlainText().isEmpty()) PageControl1->setTabVisible(2, false);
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
    if (labels.AuthorIsLink) {
        AuthorLabel->setFont(WebsiteLabel->font());
        AuthorLabel->setStyleSheet(WebsiteLabel->styleSheet());
        AuthorLabel->setCursor(WebsiteLabel->cursor());
        SetHint(AuthorLabel, Shown(labels.AuthorHint));
        AuthorLabel->installEventFilter(this);
    }
    WebsiteLabel->adjustSize();
    AuthorLabel->adjustSize();
    WebsiteLabel->move(kLinkRightEdge - WebsiteLabel->width(), 51);
    AuthorLabel->move(kLinkRightEdge - AuthorLabel->width(), labels.AuthorMovesDown ? 51 : 36);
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
    BannerImage->show();
    FBannerClickable = !FSettings.Build_BannerURL.empty();
    if (FBannerClickable) BannerImage->setCursor(Qt::PointingHandCursor);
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
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == BannerImage) {
            if (FBannerClickable) OpenLink(FSettings.Build_BannerURL);
            return true;
        }
        if (watched == WebsiteLabel || watched == AuthorLabel || watched == TextWebsite) {
            OpenLink(watched->property(kHintProperty).toString().toStdString());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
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
        FSaveErrorBox->setInformativeText(Shown(error));
        FSaveErrorBox->open();
        return;
    }
    QDialog::accept();
}

} // namespace imagesaver
