/*
 * Draws the banner label's text by hand, elided to the contents width, and shows the whole text as
 * a tooltip when it is cut. In link mode, a left click released inside the label, or Return, Enter
 * or Space while it has focus, calls the stored handler. SetLink switches the font, colour role,
 * focus policy and cursor together, and paintEvent adds the style's focus frame whenever the label
 * holds focus.
 */
#include "dialog/LinkLabel.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolTip>

namespace imagesaver {

TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent) {
    // The author's texts are shown as written, never as markup.
    setTextFormat(Qt::PlainText);
    // Not focusable until SetLink(true) gives it StrongFocus.
    setFocusPolicy(Qt::NoFocus);
}

void TLinkLabel::SetLink(bool link) {
    FLink = link;
    QFont shown = font();
    shown.setUnderline(link);
    setFont(shown);
    // The theme's own colour roles, so links stay readable on dark themes and follow changes.
    setForegroundRole(link ? QPalette::Link : QPalette::WindowText);
    setFocusPolicy(link ? Qt::StrongFocus : Qt::NoFocus);
    if (link)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void TLinkLabel::SetOnActivate(std::function<void()> handler) {
    FOnActivate = std::move(handler);
}

QString TLinkLabel::ShownText() const {
    // The margin comes off both sides, and a negative room is clamped to 0 so elidedText never
    // gets a negative width.
    const int room = contentsRect().width() - 2 * margin();
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(room, 0));
}

QSize TLinkLabel::minimumSizeHint() const {
    // A picture is never elided, so a picture label keeps QLabel's own minimum.
    if (!pixmap().isNull()) return QLabel::minimumSizeHint();
    const QSize whole = QLabel::minimumSizeHint();
    // This is one ellipsis plus both margins: an ellipsis 12 px wide with a margin of 2 gives 16,
    // unless the whole text is narrower still.
    const int ellipsis = fontMetrics().horizontalAdvance(QChar(0x2026)) + 2 * margin();
    return {std::min(whole.width(), ellipsis), whole.height()};
}

bool TLinkLabel::event(QEvent* event) {
    // A cut text shows itself whole on hovering, unless the label has a tip of its own.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && IsElided()) {
        // Returning true marks the event handled, so the base class does not process this tooltip.
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void TLinkLabel::paintEvent(QPaintEvent* event) {
    if (!pixmap().isNull()) {
        QLabel::paintEvent(event);
    } else {
        QPainter painter(this);
        // The margin comes off every side, matching the width ShownText elided to.
        const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), ShownText(),
                              foregroundRole());
    }
    // Drawn after the text or picture, so the frame lies on top.
    if (hasFocus()) {
        QPainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(backgroundRole());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (FLink && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        Activate();
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void TLinkLabel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (FLink && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        Activate();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TLinkLabel::Activate() {
    // With no handler set, activating does nothing.
    if (FOnActivate) FOnActivate();
}

} // namespace imagesaver
