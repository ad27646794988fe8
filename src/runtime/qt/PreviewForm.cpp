#include "runtime/qt/PreviewForm.h"

#include "settings/Settings.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPixmap>
#include <cstdio>
#include <unistd.h>

namespace imagesaver {

namespace {

void MakeBlack(QWidget& w) {
    QPalette black = w.palette();
    black.setColor(QPalette::Window, Qt::black);
    w.setPalette(black);
    w.setAutoFillBackground(true);
}

} // namespace

PreviewHost::PreviewHost(std::uint32_t parentWindow, QSize designSize)
    : QWidget(nullptr), signals_([this] {
          if (Embedded()) {
              std::fflush(nullptr);
              ::_exit(0);
          }
          close();
      }) {
    MakeBlack(*this);
    resize(designSize);
    OnHostDestroyed = [] {
        // Once reparented into a foreign window, the event loop no longer ends by itself.
        std::fflush(nullptr);
        ::_exit(0);
    };
    if (parentWindow == 0) return;
    auto host = std::make_unique<ForeignWindow>(parentWindow);
    // The client area starts at the host's corner and covers all of it (a child window has no
    // frame to push out of sight).
    if (host->Valid() && host->Embed(*this)) {
        host->OnResize = [this](QSize) { host_->Fit(*this); };
        host->OnDestroyed = [this] {
            if (OnHostDestroyed) OnHostDestroyed();
        };
        host_ = std::move(host);
    }
}

PreviewHost::~PreviewHost() = default;

TPreviewForm::TPreviewForm(std::uint32_t parentWindow) : PreviewHost(parentWindow, {517, 392}) {
}

void PreviewHost::ShowInHost() {
    if (host_)
        host_->Show(*this);
    else
        show();
}

void TPreviewForm::FormShow() {
    ShowInHost();
    if (!slideshow_) slideshow_ = std::make_unique<TRunTavelscreen>(this, true);
}

TCommercePreviewForm::TCommercePreviewForm(std::uint32_t parentWindow)
    : PreviewHost(parentWindow, {696, 480}), image1_(new QLabel(this)) {
    // The picture sits 4 pixels in, where a framed window's client area starts; a framed
    // preview window is moved out by its frame so that the picture lands at the host's corner.
    // Embedded, the window has no frame: the picture goes to the corner itself.
    const int inset = Embedded() ? 0 : 4;
    image1_->setGeometry(inset, inset, 152, 112);
    image1_->setScaledContents(true);
}

void TCommercePreviewForm::FormShow() {
    ShowInHost();
    QImageReader reader(QString::fromLocal8Bit(Settings.Build_StaticImage.c_str()));
    reader.setAutoTransform(Settings.AutoRotate);
    const QImage picture = reader.read();
    if (!picture.isNull()) image1_->setPixmap(QPixmap::fromImage(picture));
}

} // namespace imagesaver
