#include "runtime/qt/PreviewForm.h"

#include "pictures/PictureLoader.h"
#include "runtime/qt/BlackBackground.h"
#include "runtime/qt/ProcessEnd.h"
#include "settings/Settings.h"

#include <QImage>
#include <QPixmap>

namespace imagesaver {

PreviewHost::PreviewHost(std::uint32_t parentWindow, QSize designSize)
    : QWidget(nullptr), signals_([this] {
          if (Embedded()) EndProcess();
          close();
      }) {
    MakeBackgroundBlack(*this);
    resize(designSize);
    // Once reparented into a foreign window, the event loop no longer ends by itself.
    OnHostDestroyed = [] { EndProcess(); };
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
    image1_->setGeometry(4, 4, 152, 112);
    image1_->setScaledContents(true);
}

void TCommercePreviewForm::FormShow() {
    ShowInHost();
    // Read by the saver's own loader (its limits and EXIF rule); a picture it cannot read is
    // left out and the preview shows without it.
    PictureLoadOptions options;
    options.AutoRotate = Settings.AutoRotate;
    Bitmap picture;
    try {
        LoadPictureFile(picture, Settings.Build_StaticImage, options);
    } catch (const PictureError&) {
        return;
    }
    // The engine's pixel layout is Format_RGB32's; the pixmap may share the image's pixels, so
    // the image owns a copy rather than the bitmap's memory.
    const QImage image = QImage(reinterpret_cast<const uchar*>(picture.Data()), picture.Width(),
                                picture.Height(), picture.Stride() * 4, QImage::Format_RGB32)
                             .copy();
    image1_->setPixmap(QPixmap::fromImage(image));
}

} // namespace imagesaver
