// The settings dialog's controls and layouts. The sizes and spacings reproduce the dialog's
// look at the desktop's usual font (9 points): a 468 x 60 banner at 17,14, 468 x 220 tabs at
// 17,85, the buttons on the bottom line. Every text sits in a layout, so a larger font grows the
// dialog instead of cutting the text.

#include "dialog/ColourBox.h"
#include "dialog/DistributeConfigForm.h"
#include "dialog/LinkLabel.h"
#include "dialog/RadioGroupFocus.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace imagesaver {

namespace {

constexpr QSize kDialogSize(503, 350);
constexpr const char* kFloorProperty = "floorSize";

// The size a control has at the usual font, kept as a floor: an explicit minimum size would
// hide from the layouts what a larger font needs, so FitToContents raises it to that need.
template <class Widget> Widget* Floored(Widget* widget, QSize floor) {
    widget->setProperty(kFloorProperty, floor);
    widget->setMinimumSize(floor);
    return widget;
}

int Depth(const QWidget* widget) {
    int depth = 0;
    for (; widget; widget = widget->parentWidget()) ++depth;
    return depth;
}

// Layouts keep what they measured and learn of changes one event at a time; this makes every
// layout and every control's place in one measure afresh.
void ForgetMeasures(QWidget* dialog) {
    for (QLayout* layout : dialog->findChildren<QLayout*>()) layout->invalidate();
    for (QWidget* widget : dialog->findChildren<QWidget*>()) widget->updateGeometry();
}

// What a layout may squeeze the widget to, ignoring its explicit minimum size.
QSize NaturalMinimum(const QWidget* widget) {
    const QSize hint = widget->sizeHint();
    const QSize least = widget->minimumSizeHint();
    const QSizePolicy policy = widget->sizePolicy();
    return {policy.horizontalPolicy() & QSizePolicy::ShrinkFlag ? least.width() : hint.width(),
            policy.verticalPolicy() & QSizePolicy::ShrinkFlag ? least.height() : hint.height()};
}

template <class Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A control never narrower than its text: layouts may grow it but not squeeze it.
template <class Widget> Widget* Unsqueezed(Widget* widget) {
    widget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return widget;
}

QGroupBox* Group(const QString& title, QWidget* parent, QSize floor) {
    return Floored(new QGroupBox(title, parent), floor);
}

QVBoxLayout* Column(QWidget* parent, int left, int top, int right, int bottom, int spacing) {
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(left, top, right, bottom);
    column->setSpacing(spacing);
    return column;
}

// Buttons keep their own width: a click beside the text of a stretched box would do nothing.
void AddLeft(QBoxLayout* layout, QWidget* widget) {
    layout->addWidget(Unsqueezed(widget), 0, Qt::AlignLeft);
}

// A label naming the control beside it: a screen reader reads it as the control's name.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = Unsqueezed(new QLabel(text, parent));
    label->setBuddy(buddy);
    return label;
}

} // namespace

void TDistributeConfigForm::BuildBanner() {
    Shape1 = Named(new QFrame(this), "Shape1");
    Shape1->setFrameShape(QFrame::Box);
    Floored(Shape1, {468, 60});
    FBannerLayout = new QGridLayout(Shape1);
    FBannerLayout->setContentsMargins(9, 9, 9, 8);
    FBannerLayout->setHorizontalSpacing(12);
    FBannerLayout->setVerticalSpacing(2);

    title_label = Named(new TLinkLabel(Shape1), "title_label");
    QFont titleFont(QStringLiteral("Comic Sans MS"));
    titleFont.setPixelSize(19);
    title_label->setFont(titleFont);
    AuthorLabel = Named(new TLinkLabel(Shape1), "AuthorLabel");
    AuthorLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    WebsiteLabel = Named(new TLinkLabel(Shape1), "WebsiteLabel");
    WebsiteLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    WebsiteLabel->SetLink(true);
    // The title line holds the author on its right; the address has the line below to itself.
    FBannerLayout->addWidget(title_label, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    FBannerLayout->addWidget(AuthorLabel, 0, 1, Qt::AlignRight | Qt::AlignBottom);
    FBannerLayout->addWidget(WebsiteLabel, 1, 0, 1, 2, Qt::AlignRight);
    FBannerLayout->setRowStretch(0, 1);
    FBannerLayout->setColumnStretch(0, 1);

    // The banner picture covers the whole frame, outside the layout.
    BannerImage = Named(new TLinkLabel(Shape1), "BannerImage");
    BannerImage->setScaledContents(true);
    BannerImage->hide();
    Shape1->installEventFilter(this);
}

void TDistributeConfigForm::BuildOptionsTab() {
    auto* tab = Named(new QWidget, "TabSheet1");
    PageControl1->addTab(tab, QStringLiteral("Options"));
    auto* columns = new QHBoxLayout(tab);
    columns->setContentsMargins(8, 6, 6, 2);
    columns->setSpacing(8);

    auto* sizeGroup = Group(QStringLiteral("Image Size"), tab, {160, 96});
    OptimizationRadio =
        Named(new QRadioButton(QStringLiteral("Optimization")), "OptimizationRadio");
    OriginalRadio = Named(new QRadioButton(QStringLiteral("Original Size")), "OriginalRadio");
    StretchRadio = Named(new QRadioButton(QStringLiteral("Stretch to Screen")), "StretchRadio");
    auto* sizeColumn = Column(sizeGroup, 8, 2, 4, 2, 2);
    for (QRadioButton* button : {OptimizationRadio, OriginalRadio, StretchRadio})
        AddLeft(sizeColumn, button);

    auto* sequenceGroup = Group(QStringLiteral("Image Sequence"), tab, {160, 83});
    NormalizeRadio = Named(new QRadioButton(QStringLiteral("In Order")), "NormalizeRadio");
    RandomizeRadio = Named(new QRadioButton(QStringLiteral("Shuffle")), "RandomizeRadio");
    IntelliRadio = Named(new QRadioButton(QStringLiteral("Intelligent Random")), "IntelliRadio");
    IntelliRadio->setToolTip(QStringLiteral("Show all images in random order"));
    auto* sequenceColumn = Column(sequenceGroup, 8, 0, 4, 0, 0);
    for (QRadioButton* button : {NormalizeRadio, RandomizeRadio, IntelliRadio})
        AddLeft(sequenceColumn, button);
    KeepTabFocusOnChecked({OptimizationRadio, OriginalRadio, StretchRadio});
    KeepTabFocusOnChecked({NormalizeRadio, RandomizeRadio, IntelliRadio});

    auto* left = new QVBoxLayout;
    left->setSpacing(3);
    left->addWidget(sizeGroup);
    left->addWidget(sequenceGroup);
    left->addStretch();
    columns->addLayout(left);

    auto* transitionGroup = Group(QStringLiteral("Transition Setting"), tab, {280, 128});
    BackcolorCb = Unsqueezed(Named(new TColourBox(transitionGroup), "BackcolorCb"));
    Floored(BackcolorCb, {122, 0});
    IntervalEdit = Unsqueezed(Named(new QSpinBox(transitionGroup), "IntervalEdit"));
    IntervalEdit->setRange(kMinImageInterval, kMaxImageInterval);
    Floored(IntervalEdit, {80, 0});
    SpeedEdit = Unsqueezed(Named(new QSpinBox(transitionGroup), "SpeedEdit"));
    SpeedEdit->setRange(kMinEffectSpeed, kMaxEffectSpeed);
    Floored(SpeedEdit, {80, 0});
    auto* fields = new QGridLayout(transitionGroup);
    fields->setContentsMargins(8, 4, 4, 4);
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    fields->setColumnMinimumWidth(0, 130);
    fields->setColumnStretch(2, 1);
    int row = 0;
    for (auto [text, field] : {std::pair<const char*, QWidget*>{"Background Color: ", BackcolorCb},
                               {"Redraw interval (sec):", IntervalEdit},
                               {"Transition Speed:", SpeedEdit}}) {
        fields->addWidget(BuddyLabel(QString::fromLatin1(text), field, transitionGroup), row, 0);
        fields->addWidget(field, row, 1, Qt::AlignLeft);
        ++row;
    }

    PlayMusicCheck =
        Named(new QCheckBox(QStringLiteral("Play background music"), tab), "PlayMusicCheck");
    CaptionCheck = Named(new QCheckBox(QStringLiteral("Show Image Caption"), tab), "CaptionCheck");
    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(transitionGroup);
    auto* checks = new QVBoxLayout;
    checks->setContentsMargins(4, 4, 0, 0);
    checks->setSpacing(2);
    AddLeft(checks, PlayMusicCheck);
    AddLeft(checks, CaptionCheck);
    right->addLayout(checks);
    right->addStretch();
    columns->addLayout(right, 1);
}

void TDistributeConfigForm::BuildExitTab() {
    auto* tab = Named(new QWidget, "TabSheet4");
    PageControl1->addTab(tab, QStringLiteral("Exit Conditions"));
    auto* group = Group(QStringLiteral("Saver Exit Conditions"), tab, {444, 96});
    MouseMoveCheck = Named(new QCheckBox(QStringLiteral("Mouse Move Event")), "MouseMoveCheck");
    MousePressCheck = Named(new QCheckBox(QStringLiteral("Mouse Button Press")), "MousePressCheck");
    KeyboardCheck = Named(new QCheckBox(QStringLiteral("Keyboard Button Press")), "KeyboardCheck");
    auto* events = Column(group, 12, 2, 6, 2, 4);
    for (QCheckBox* box : {MouseMoveCheck, MousePressCheck, KeyboardCheck}) AddLeft(events, box);

    ShowCursorCheck =
        Named(new QCheckBox(QStringLiteral("Show mouse cursor && Ignore mouse events")),
              "ShowCursorCheck");
    EscKeyCheck =
        Named(new QCheckBox(QStringLiteral("Exit only when press ESC key ")), "EscKeyCheck");
    auto* page = Column(tab, 8, 6, 6, 2, 10);
    page->addWidget(group);
    auto* outside = new QVBoxLayout;
    outside->setContentsMargins(6, 0, 0, 0);
    outside->setSpacing(6);
    AddLeft(outside, ShowCursorCheck);
    AddLeft(outside, EscKeyCheck);
    page->addLayout(outside);
    page->addStretch();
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
    Column(tab, 0, 0, 0, 0, 0)->addWidget(memo1);
}

QLayout* TDistributeConfigForm::BuildButtonRow() {
    Textmirvale = Named(new QLabel(QStringLiteral("- Powered by"), this), "_Textmirvale");
    Textmirvale->setForegroundRole(QPalette::PlaceholderText);
    TextWebsite = Named(new TLinkLabel(this), "_TextWebsite");
    BtnOK = Named(new QPushButton(QStringLiteral("&OK"), this), "_BtnOK");
    BtnOK->setDefault(true);
    Button1 = Named(new QPushButton(QStringLiteral("&Cancel"), this), "Button1");
    auto* row = new QHBoxLayout;
    row->setContentsMargins(13, 0, 11, 0);
    row->setSpacing(4);
    row->addWidget(Textmirvale);
    row->addWidget(TextWebsite);
    row->addStretch(1);
    Floored(BtnOK, {73, 25});
    Floored(Button1, {73, 25});
    row->addWidget(BtnOK);
    row->addSpacing(5);
    row->addWidget(Button1);
    return row;
}

void TDistributeConfigForm::FitToContents() {
    ForgetMeasures(this);
    // Inner controls first: a group's need is made of its controls' needs.
    QList<QWidget*> floored;
    for (QWidget* widget : findChildren<QWidget*>())
        if (widget->property(kFloorProperty).isValid()) floored.append(widget);
    std::stable_sort(floored.begin(), floored.end(),
                     [](QWidget* a, QWidget* b) { return Depth(a) > Depth(b); });
    for (QWidget* widget : floored) {
        widget->setMinimumSize(0, 0);
        widget->setMinimumSize(
            widget->property(kFloorProperty).toSize().expandedTo(NaturalMinimum(widget)));
        ForgetMeasures(this);
    }
    // Never smaller than the dialog's own size, and as large as its texts need.
    setFixedSize(kDialogSize.expandedTo(minimumSizeHint()));
}

void TDistributeConfigForm::FloorTabs() {
    Floored(PageControl1, {468, 220});
}

} // namespace imagesaver
