#include "runtime/qt/FullscreenForm.h"

#include "platform/Random.h"
#include "runtime/MonitorLayout.h"
#include "runtime/qt/BlackBackground.h"
#include "runtime/qt/ProcessEnd.h"
#include "settings/Settings.h"
#include "startup/ScreenSaverPassword.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace imagesaver {

namespace {

TRect ToRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// The platform's monitors with the primary first: it is the one that holds the main window.
std::vector<QRect> Monitors() {
    std::vector<QRect> list;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) list.push_back(primary->geometry());
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary) list.push_back(s->geometry());
    return list;
}

} // namespace

TFullscreenForm::TFullscreenForm(MusicPlayback* music, std::uint32_t daemonWindow)
    : QWidget(nullptr), music_(music ? music : &noMusic_), daemonWindow_(daemonWindow),
      exitRules_(Settings), signals_([this] { close(); }) {
    // FormCreate
    Randomize();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    MakeBackgroundBlack(*this);
    resize(539, 317);
    mouseTimer_.setInterval(1000);
    connect(&mouseTimer_, &QTimer::timeout, this, &TFullscreenForm::MouseTimerTimer);
    mouseTimer_.start();
    qApp->installEventFilter(this);
}

TFullscreenForm::~TFullscreenForm() {
    qApp->removeEventFilter(this);
    FreeMirrorWindows(false);
    SetCursorHidden(false);
}

void TFullscreenForm::SetCursorHidden(bool hidden) {
    if (hidden == cursorHidden_) return;
    if (hidden)
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    else
        QGuiApplication::restoreOverrideCursor();
    cursorHidden_ = hidden;
}

void TFullscreenForm::ShowSaver() {
    SetCursorHidden(!Settings.ShowCursor);
    bool embedded = false;
    if (daemonWindow_ != 0) {
        // The daemon owns the screens, input and locking; we only draw into its window.
        host_ = std::make_unique<ForeignWindow>(daemonWindow_);
        if (host_->Valid() && host_->Embed(*this)) {
            embedded = true;
            host_->OnResize = [this](QSize) { host_->Fit(*this); };
            host_->OnDestroyed = [this] { close(); };
        } else {
            host_.reset();
        }
    }
    if (!embedded) {
        // No window manager may be there to place us: the geometry is set before showing.
        std::vector<TRect> monitors;
        const std::vector<QRect> screens = Monitors();
        for (const QRect& r : screens) monitors.push_back(ToRect(r));
        const MonitorLayout layout = LayOutMonitors(monitors, Settings.ImageSameMonitor);
        if (!screens.empty()) setGeometry(ToQRect(layout.Main));
        std::vector<QRect> mirrorRects;
        for (const TRect& r : layout.Mirrors) mirrorRects.push_back(ToQRect(r));
        show();
        CreateMirrorWindows(mirrorRects);
    } else {
        host_->Show(*this);
    }
    music_->StartBackgroundMusic();
    if (!slideshow_)
        slideshow_ = std::make_unique<TRunTavelscreen>(this, false);
    else
        slideshow_->TransitionControl().Start();
    slideshow_->ControlWidget()->repaint();
}

void TFullscreenForm::CreateMirrorWindows(const std::vector<QRect>& monitors) {
    if (!mirrors_.empty()) return;
    for (const QRect& r : monitors) {
        auto mirror = std::make_unique<TMultiScreenForm>(this);
        mirror->setGeometry(r);
        mirror->show();
        mirrors_.push_back(std::move(mirror));
    }
}

void TFullscreenForm::FreeMirrorWindows(bool deferred) {
    // The input that ends the show may be on its way to a mirror window: such a window goes
    // once that event is done with it.
    for (auto& mirror : mirrors_) {
        mirror->hide();
        if (deferred) mirror.release()->deleteLater();
    }
    mirrors_.clear();
}

bool TFullscreenForm::FirstSight(QEvent* event) {
    auto* input = static_cast<QInputEvent*>(event);
    QPointF position;
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)
        position = static_cast<QMouseEvent*>(event)->globalPosition();
    const bool same = input->timestamp() != 0 && input->timestamp() == lastTimestamp_ &&
                      event->type() == lastType_ && position == lastPosition_;
    lastType_ = event->type();
    lastTimestamp_ = input->timestamp();
    lastPosition_ = position;
    return !same;
}

bool TFullscreenForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseMove && type != QEvent::MouseButtonPress)
        return false;
    // Real input reaches the QWindow and then the QWidget: only the widget side is counted.
    if (!isVisible() || closed_ || !watched->isWidgetType() || !FirstSight(event)) return false;
    ExitDecision decision;
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        decision =
            exitRules_.Input(TInputKind::KeyDown,
                             key->key() == Qt::Key_Escape ? TExitConditions::kEscKey : key->key());
    } else if (type == QEvent::MouseMove) {
        decision = exitRules_.Input(TInputKind::MouseMove);
    } else {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        decision = exitRules_.Input(button == Qt::LeftButton    ? TInputKind::LeftButtonDown
                                    : button == Qt::RightButton ? TInputKind::RightButtonDown
                                                                : TInputKind::MiddleButtonDown);
    }
    if (decision.Exit) RequestExit();
    return decision.Swallow;
}

void TFullscreenForm::RequestExit() {
    if (closed_) return;
    // The stay-on-top flag stays: changing it re-creates the native window, and the password
    // prompt is a window of our own process shown over it.
    SetCursorHidden(false);
    if (VerifyScreenSaverPassword(static_cast<WindowId>(winId()), true,
                                  DefaultPasswordEnvironment())) {
        close();
        return;
    }
    SetCursorHidden(!Settings.ShowCursor);
    exitRules_.ResetCredit();
}

void TFullscreenForm::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        FreeMirrorWindows(true);
        music_->ClearAndStop();
        if (slideshow_) slideshow_->Stop();
        mouseTimer_.stop();
        SetCursorHidden(false);
    }
    event->accept();
    hide();
    if (host_) {
        // Inside the daemon's window the event loop does not end on request: nothing is left
        // to save, so the process ends here.
        EndProcess();
    }
    // Embedded in another program's window the event loop does not notice the last window
    // closing; it is ended explicitly either way.
    QCoreApplication::exit(0);
}

} // namespace imagesaver
