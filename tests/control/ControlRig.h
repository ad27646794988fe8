#pragma once

// A transition control on a virtual-clock host, with its events written to a log, for the
// control's tests.

#include "control/Tavelscreen.h"
#include "control/VirtualAnimationHost.h"

#include <memory>
#include <string>
#include <vector>

namespace imagesaver::test {

// "P40" and the like. (Built by insert: gcc 12 warns falsely on "P" + std::to_string at -O3.)
inline std::string Word(char c, int n) {
    std::string w = std::to_string(n);
    w.insert(w.begin(), c);
    return w;
}

inline Bitmap Solid(int w, int h, Pixel p) {
    return Bitmap(w, h, p);
}

inline constexpr Pixel kRed = 0xffff0000u;
inline constexpr Pixel kGreen = 0xff00ff00u;
inline constexpr Pixel kBlue = 0xff0000ffu;
inline constexpr Pixel kBlack = 0xff000000u;
inline constexpr Pixel kWhite = 0xffffffffu;

struct ControlRig {
    VirtualAnimationHost host;
    std::unique_ptr<TTavelscreen> ctl = std::make_unique<TTavelscreen>(host);
    std::vector<std::string> log;

    explicit ControlRig(bool threaded = false, int width = 8, int height = 6) {
        ctl->Threaded = threaded;
        ctl->SetAutoSize(false);
        ctl->SetBounds(0, 0, width, height);
        host.OnPaint = [this] { ctl->HandlePaint(); };
    }

    // Every event as a word: B<p> before a frame, A<p> after it, P<p> progress, C complete.
    void Record() {
        ctl->OnBeforeNewFrame = [this](TCustomTavelscreen&, Bitmap&, Bitmap&) {
            log.push_back(Word('B', ctl->Progress()));
        };
        ctl->OnAfterNewFrame = [this](TCustomTavelscreen&, Bitmap&, Bitmap&) {
            log.push_back(Word('A', ctl->Progress()));
        };
        ctl->OnProgress = [this](TCustomTavelscreen&) {
            log.push_back(Word('P', ctl->Progress()));
        };
        ctl->OnComplete = [this](TCustomTavelscreen&) { log.push_back("C"); };
    }

    // Starts a transition to picture and, when threaded, handles events until it has ended.
    void Run(const Bitmap& picture) {
        ctl->SetPicture(&picture);
        ctl->Start();
        if (ctl->Threaded) host.ProcessUntil([this] { return !ctl->Busy(); });
    }

    // Shows picture at once (style 0), without recording.
    void Show(const Bitmap& picture) {
        const auto style = ctl->Style;
        const bool threaded = ctl->Threaded;
        ctl->Style = 0;
        ctl->Threaded = false;
        ctl->SetPicture(&picture);
        ctl->Start();
        ctl->Style = style;
        ctl->Threaded = threaded;
        log.clear();
    }

    // Shows picture through a transition driven by hand, leaving Manual set and Progress at 100,
    // so that the next Start draws its progress-0 frame.
    void ShowManually(const Bitmap& picture) {
        ctl->SetManual(true);
        ctl->SetPicture(&picture);
        ctl->Start();
        ctl->SetProgress(100);
        ctl->Stop();
        log.clear();
    }

    const Bitmap& Paint() {
        ctl->HandlePaint();
        return ctl->Buffer();
    }
};

// The events of frames at the given progress values, ending with C when complete is set.
inline std::vector<std::string> Frames(const std::vector<int>& progress, bool complete) {
    std::vector<std::string> out;
    for (int p : progress) {
        out.push_back(Word('B', p));
        out.push_back(Word('A', p));
        out.push_back(Word('P', p));
    }
    if (complete) out.push_back("C");
    return out;
}

inline std::vector<int> Range(int from, int to, int step) {
    std::vector<int> out;
    if (step > 0)
        for (int p = from; p <= to; p += step) out.push_back(p);
    else
        for (int p = from; p >= to; p += step) out.push_back(p);
    return out;
}

} // namespace imagesaver::test
