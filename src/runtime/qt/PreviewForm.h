#pragma once

// The preview windows: inside the X11 window given after "/p" (a settings program's preview
// area) or, when that is 0, an ordinary small window. TPreviewForm runs the slideshow scaled to
// the area; TCommercePreviewForm shows the author's one fixed picture.

#include "runtime/qt/ForeignWindow.h"
#include "runtime/qt/RunTavelscreen.h"
#include "runtime/qt/TerminationSignal.h"

#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

namespace imagesaver {

// The part both preview windows share: embedding, following the host's size, and ending when
// the host goes away.
class PreviewHost : public QWidget {
public:
    PreviewHost(std::uint32_t parentWindow, QSize designSize);
    ~PreviewHost() override;
    bool Embedded() const { return host_ != nullptr; }
    // What runs when the host window is destroyed; by default the process ends, since nothing
    // else would end a window living inside another program's window.
    std::function<void()> OnHostDestroyed;

protected:
    void ShowInHost();

private:
    std::unique_ptr<ForeignWindow> host_;
    TerminationSignal signals_;
};

class TPreviewForm : public PreviewHost {
public:
    explicit TPreviewForm(std::uint32_t parentWindow);
    void FormShow();
    TRunTavelscreen* Slideshow() const { return slideshow_.get(); }

private:
    std::unique_ptr<TRunTavelscreen> slideshow_;
};

class TCommercePreviewForm : public PreviewHost {
public:
    explicit TCommercePreviewForm(std::uint32_t parentWindow);
    // Loads "Build_StaticImage" stretched to 152 × 112 at the host's corner (at (4, 4) in a
    // window of its own); the window stays black when it cannot be read.
    void FormShow();
    QLabel& Image1() { return *image1_; }

private:
    QLabel* image1_;
};

} // namespace imagesaver
