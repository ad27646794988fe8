#pragma once

// A one-line label of the banner. Its text is shown whole when there is room and elided ("…")
// when there is not, so a long author name or address never spills out of its frame; the whole
// text then comes up as its tooltip. As a link it takes the desktop theme's link colour, is
// underlined, can be reached with Tab and is opened by a click, Enter or Space. A label holding
// a picture (the banner) shows the picture instead of text and can be a link the same way.

#include <QLabel>
#include <functional>

namespace imagesaver {

class TLinkLabel : public QLabel {
public:
    explicit TLinkLabel(QWidget* parent = nullptr);

    // A link is underlined, coloured, focusable and calls the activation handler.
    void SetLink(bool link);
    bool IsLink() const { return FLink; }
    void SetOnActivate(std::function<void()> handler);

    // The text as drawn: the whole text, or its elided form when the label is too narrow.
    QString ShownText() const;
    bool IsElided() const { return ShownText() != text(); }

    // The label may be made as narrow as an ellipsis; its size hint stays the whole text.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Activate();

    bool FLink = false;
    std::function<void()> FOnActivate;
};

} // namespace imagesaver
