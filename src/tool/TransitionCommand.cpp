// transition: runs one whole transition through the transition control, on a virtual clock, and
// writes every frame the control presents: an animated GIF or WebP, or numbered PNG files in a
// folder. Authors use it to see an effect at their own pictures and speed without a screen.

#include "control/Tavelscreen.h"
#include "control/VirtualAnimationHost.h"
#include "effects/Effect.h"
#include "pictures/PictureLoader.h"
#include "pictures/qt/QtPictureDecoder.h"
#include "platform/Limits.h"
#include "platform/Random.h"
#include "platform/RectUnion.h"
#include "platform/TextUtilities.h"
#include "tool/ScreenSize.h"
#include "tool/ToolCommand.h"

#include <QImage>
#include <QString>
#include <array>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gif_lib.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace imagesaver::tool {
namespace {

// The last frame stays this long before an animation starts over.
constexpr int kHoldMilliseconds = 1000;

struct TransitionArguments {
    std::string from;
    std::string to;
    int style = 0;
    int step = 4;
    int delay = 30;
    bool reverse = false;
    std::string size;
    std::uint32_t seed = 0;
    std::string output;
    bool time = false;
    int threads = 0;
};

std::string Lower(const std::string& s) {
    return AsciiLowerCase(s);
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// ---- where the frames go ----

class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void Add(const Bitmap& frame, int delayMs) = 0;
    virtual void Finish() = 0;
};

// A fixed 6 × 7 × 6 colour cube: the same palette for every frame, so no frame can shift the
// colours of another, and green, to which the eye is most sensitive, gets the extra level.
class GifSink : public FrameSink {
public:
    GifSink(const std::string& fileName, int width, int height) : width_(width), height_(height) {
        // Opened here rather than by giflib, which would make the file readable by its owner only.
        const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) throw ToolError("cannot write " + fileName);
        int error = 0;
        gif_ = EGifOpenFileHandle(fd, &error);
        if (!gif_) {
            ::close(fd);
            throw ToolError("cannot write " + fileName + ": " + GifErrorString(error));
        }
        for (int v = 0; v < 256; ++v) {
            red_[v] = static_cast<std::uint8_t>((v * 5 + 127) / 255 * 42);
            green_[v] = static_cast<std::uint8_t>((v * 6 + 127) / 255 * 6);
            blue_[v] = static_cast<std::uint8_t>((v * 5 + 127) / 255);
        }
        std::array<GifColorType, 256> colors{};
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 7; ++g)
                for (int b = 0; b < 6; ++b)
                    colors[static_cast<std::size_t>(r * 42 + g * 6 + b)] = {
                        static_cast<GifByteType>(r * 51), static_cast<GifByteType>(g * 255 / 6),
                        static_cast<GifByteType>(b * 51)};
        ColorMapObject* map = GifMakeMapObject(256, colors.data());
        EGifSetGifVersion(gif_, true);
        const bool ok = map && EGifPutScreenDesc(gif_, width, height, 8, 0, map) == GIF_OK;
        GifFreeMapObject(map);
        if (!ok) Fail();
        // Loop for ever (the application extension every viewer understands).
        static const GifByteType netscape[] = "NETSCAPE2.0";
        static const GifByteType loop[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
            EGifPutExtensionBlock(gif_, 11, netscape) != GIF_OK ||
            EGifPutExtensionBlock(gif_, 3, loop) != GIF_OK ||
            EGifPutExtensionTrailer(gif_) != GIF_OK)
            Fail();
        row_.resize(static_cast<std::size_t>(width));
    }
    ~GifSink() override {
        if (gif_) EGifCloseFile(gif_, nullptr);
    }

    void Add(const Bitmap& frame, int delayMs) override {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.DelayTime = std::max(1, (delayMs + 5) / 10); // hundredths of a second
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const std::size_t n = EGifGCBToExtension(&gcb, extension);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), extension) !=
                GIF_OK ||
            EGifPutImageDesc(gif_, 0, 0, width_, height_, false, nullptr) != GIF_OK)
            Fail();
        for (int y = 0; y < height_; ++y) {
            const Pixel* src = frame.Row(y);
            for (int x = 0; x < width_; ++x) {
                const Pixel p = src[x];
                row_[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(
                    red_[(p >> 16) & 0xff] + green_[(p >> 8) & 0xff] + blue_[p & 0xff]);
            }
            if (EGifPutLine(gif_, row_.data(), width_) != GIF_OK) Fail();
        }
    }

    void Finish() override {
        int error = 0;
        GifFileType* gif = std::exchange(gif_, nullptr);
        if (EGifCloseFile(gif, &error) != GIF_OK)
            throw ToolError(std::string("cannot finish the GIF file: ") + GifErrorString(error));
    }

private:
    [[noreturn]] void Fail() {
        throw ToolError(std::string("cannot write the GIF file: ") + GifErrorString(gif_->Error));
    }

    GifFileType* gif_ = nullptr;
    int width_;
    int height_;
    std::array<std::uint8_t, 256> red_{}, green_{}, blue_{};
    std::vector<GifPixelType> row_;
};

class WebPSink : public FrameSink {
public:
    WebPSink(std::string fileName, int width, int height)
        : fileName_(std::move(fileName)), width_(width), height_(height) {
        WebPAnimEncoderOptions options;
        if (!WebPAnimEncoderOptionsInit(&options)) throw ToolError("libwebp version mismatch");
        encoder_ = WebPAnimEncoderNew(width, height, &options);
        if (!encoder_) throw ToolError("cannot start the WebP encoder");
        if (!WebPConfigInit(&config_)) throw ToolError("libwebp version mismatch");
        config_.quality = 85;
    }
    ~WebPSink() override {
        if (encoder_) WebPAnimEncoderDelete(encoder_);
    }

    void Add(const Bitmap& frame, int delayMs) override {
        WebPPicture picture;
        if (!WebPPictureInit(&picture)) throw ToolError("libwebp version mismatch");
        picture.use_argb = 1;
        picture.width = width_;
        picture.height = height_;
        // 0xffRRGGBB in native (little-endian) order is the byte sequence B, G, R, A.
        const bool ok = WebPPictureImportBGRA(
                            &picture, reinterpret_cast<const uint8_t*>(frame.Data()), width_ * 4) &&
                        WebPAnimEncoderAdd(encoder_, &picture, timestamp_, &config_);
        WebPPictureFree(&picture);
        if (!ok)
            throw ToolError(std::string("cannot encode a WebP frame: ") +
                            WebPAnimEncoderGetError(encoder_));
        timestamp_ += delayMs;
    }

    void Finish() override {
        WebPData data;
        WebPDataInit(&data);
        if (!WebPAnimEncoderAdd(encoder_, nullptr, timestamp_, nullptr) ||
            !WebPAnimEncoderAssemble(encoder_, &data))
            throw ToolError(std::string("cannot assemble the WebP file: ") +
                            WebPAnimEncoderGetError(encoder_));
        std::ofstream out(fileName_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.bytes),
                  static_cast<std::streamsize>(data.size));
        WebPDataClear(&data);
        if (!out.flush()) throw ToolError("cannot write " + fileName_);
    }

private:
    std::string fileName_;
    int width_;
    int height_;
    WebPAnimEncoder* encoder_ = nullptr;
    WebPConfig config_{};
    int timestamp_ = 0;
};

class PngFolderSink : public FrameSink {
public:
    explicit PngFolderSink(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::error_code error;
        std::filesystem::create_directories(folder_, error);
        if (!std::filesystem::is_directory(folder_))
            throw ToolError("cannot make the folder " + folder_.string());
    }
    void Add(const Bitmap& frame, int) override {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%04d.png", count_++);
        // Format_RGB32 has the engine's pixel layout: the image wraps the frame without a copy.
        const QImage image(reinterpret_cast<const uchar*>(frame.Data()), frame.Width(),
                           frame.Height(), frame.Width() * 4, QImage::Format_RGB32);
        const std::string file = (folder_ / name).string();
        if (!image.save(QString::fromStdString(file), "PNG"))
            throw ToolError("cannot write " + file);
    }
    void Finish() override {}

private:
    std::filesystem::path folder_;
    int count_ = 0;
};

std::unique_ptr<FrameSink> MakeSink(const std::string& output, int width, int height) {
    const std::string lower = Lower(output);
    if (EndsWith(lower, ".gif")) return std::make_unique<GifSink>(output, width, height);
    if (EndsWith(lower, ".webp")) {
        if (width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION)
            throw ToolError("WebP frames are at most 16383 pixels wide and high");
        return std::make_unique<WebPSink>(output, width, height);
    }
    return std::make_unique<PngFolderSink>(output);
}

// ---- the run ----

// Loads a picture into the control as the slideshow does (prepared for the control's size) or,
// without a size, as it is. A picture that cannot be loaded is an error here, where the saver
// would skip it.
void LoadInto(TTavelscreen& control, const std::string& fileName, bool prepared) {
    if (prepared) {
        control.SetPicture(nullptr);
        control.LoadPicture(fileName);
        if (control.Picture().Empty()) throw ToolError("cannot load picture " + fileName);
        return;
    }
    Bitmap picture;
    try {
        control.LoadPictureFile(picture, fileName);
    } catch (const PictureError& e) {
        throw ToolError(e.what());
    }
    control.SetPicture(std::move(picture));
}

double CpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void Run(const TransitionArguments& a) {
    if (a.output.empty() && !a.time) throw ToolError("--output is required without --time");
    SetRandSeed(a.seed);

    VirtualAnimationHost host;
    TTavelscreen control(host);
    control.Decoders = &DesktopPictureDecoders();
    // Set up as the slideshow driver sets up its control.
    control.SetAutoSize(false);
    control.SetBgMode(bmNone);
    control.SetCenter(true);
    control.Threaded = false; // the frames follow one another on the virtual clock
    control.SetFrameThreads(a.threads);
    const bool prepared = !a.size.empty();
    if (prepared) {
        const auto [w, h] = ParseScreenSize(a.size);
        control.SetAlign(alClient);
        control.SetBounds(0, 0, w, h);
    }

    // The outgoing picture, shown at once.
    LoadInto(control, a.from, prepared);
    if (!prepared) control.SetBounds(0, 0, control.Picture().Width(), control.Picture().Height());
    control.Style = 0;
    control.Start();

    std::unique_ptr<FrameSink> sink =
        a.time ? nullptr : MakeSink(a.output, control.Width(), control.Height());
    // Each presented frame is written when the next one arrives, so the last one can be held.
    std::optional<Bitmap> pending;
    host.OnPaint = [&] {
        if (!control.HandlePaint() || !sink) return;
        if (pending) sink->Add(*pending, a.delay);
        pending = control.Buffer();
    };
    // Timed, the frames go where a window takes them, and only the areas a window repaints:
    // the time is the saver's own.
    Bitmap window;
    if (a.time) {
        window = Bitmap(control.Width(), control.Height());
        host.OnPaint = [&] {
            if (!control.HandlePlainPaint()) {
                control.HandlePaint();
                return;
            }
            for (const TRect& r : BandedUnion(host.PaintArea()))
                control.DrawPlain(window, OffsetRect(r, -control.Left(), -control.Top()));
        };
    }
    control.Invalidate();
    host.UpdateNow(); // what was on show before the transition

    LoadInto(control, a.to, prepared);
    control.Style = static_cast<TShowStyle>(a.style);
    control.SetStep(a.step);
    control.Delay = static_cast<std::uint16_t>(a.delay);
    control.Reverse = a.reverse;
    int frames = 0;
    // The first progress value (0, or 100 reversed) shows the outgoing image unchanged; every
    // later one is a frame of the transition.
    const int first = a.reverse ? 100 : 0;
    control.OnProgress = [&](TCustomTavelscreen& c) { frames += c.Progress() != first; };
    const double start = CpuMilliseconds();
    control.Start();
    host.ProcessMessages(); // areas invalidated by the last frame but not yet painted
    const double spent = CpuMilliseconds() - start;
    if (!sink) {
        const int shown = std::max(frames, 1);
        std::printf("%d frames %dx%d, %.3f CPU ms per frame\n", shown, control.Width(),
                    control.Height(), spent / shown);
        return;
    }
    if (pending) sink->Add(*pending, kHoldMilliseconds);
    sink->Finish();
}

} // namespace

void AddTransitionCommand(CLI::App& app) {
    auto args = std::make_shared<TransitionArguments>();
    auto* cmd = app.add_subcommand(
        "transition", "render one transition between two pictures as an animation or PNG frames");
    cmd->add_option("--from", args->from, "the outgoing picture")->required();
    cmd->add_option("--to", args->to, "the incoming picture")->required();
    cmd->add_option("--style", args->style, "effect number 0.." + std::to_string(kEffectCount))
        ->required()
        ->check(CLI::Range(0, kEffectCount));
    cmd->add_option("--step", args->step, "progress per frame in percent (default 4)")
        ->check(CLI::Range(1, 100));
    cmd->add_option("--delay", args->delay, "milliseconds per frame (default 30)")
        ->check(CLI::Range(0, 65535));
    cmd->add_flag("--reverse", args->reverse, "run from 100 down to 0");
    cmd->add_option("--size", args->size,
                    "WIDTHxHEIGHT: load and prepare both pictures for a screen of that size");
    cmd->add_option("--seed", args->seed, "seed of the random styles and positions (default 0)");
    cmd->add_option("-o,--output", args->output,
                    "OUT.gif, OUT.webp, or a folder for numbered PNG frames");
    cmd->add_option("--threads", args->threads,
                    "threads composing each frame (default 0: one per hardware thread)")
        ->check(CLI::Range(0, 256));
    cmd->add_flag("--time", args->time,
                  "write nothing; print the frame count and the CPU milliseconds per frame");
    cmd->callback([args] { Run(*args); });
}

} // namespace imagesaver::tool
