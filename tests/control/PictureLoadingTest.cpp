// Loading pictures away from the UI thread: the two halves of LoadPicture against the whole,
// and the prefetch's hand-over (one load per request, abandoning, delivery on the UI thread).
// CI runs these under ThreadSanitizer.

#include "PictureTestFiles.h"
#include "control/PictureLoadExecutor.h"
#include "control/PictureLoadJob.h"
#include "control/PicturePrefetch.h"
#include "control/Tavelscreen.h"
#include "control/VirtualAnimationHost.h"
#include "pictures/PictureDecoderRegistry.h"
#include "pictures/PicturePreparation.h"
#include "platform/Random.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace imagesaver::test {
namespace {

using namespace std::chrono_literals;

// Each load on a thread of its own; results come back through the virtual host's queue, whose
// thread (the test's) is the UI thread. The threads are joined when the executor goes.
class ThreadExecutor : public PictureLoadExecutor {
public:
    explicit ThreadExecutor(VirtualAnimationHost& host) : host_(host) {}
    ~ThreadExecutor() override {
        for (auto& t : threads_) t.join();
    }
    void Execute(std::function<void()> work) override { threads_.emplace_back(std::move(work)); }
    void PostToUi(std::function<void()> fn) override { host_.PostToUi(std::move(fn)); }
    int Started() const { return static_cast<int>(threads_.size()); }

private:
    VirtualAnimationHost& host_;
    std::vector<std::thread> threads_;
};

// A load that blocks until the test opens the gate: the stand-in for a picture that takes long
// to decode. It notes whether it was cancelled while it waited.
class Gate {
public:
    LoadedPicture Load(const PictureLoadRequest& request, const std::atomic<bool>& cancel) {
        std::unique_lock lock(mutex_);
        ++entered_;
        changed_.notify_all();
        changed_.wait_for(lock, 20s, [&] { return open_; });
        if (cancel.load()) ++cancelled_;
        ++left_;
        changed_.notify_all();
        LoadedPicture result;
        result.Stage = LoadedPicture::Fitted;
        result.Picture = Bitmap(request.Width, request.Height, kOpaque | request.Color);
        return result;
    }
    PictureLoadFunction Function() {
        return
            [this](const PictureLoadRequest& r, const std::atomic<bool>& c) { return Load(r, c); };
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool WaitEntered(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return entered_ >= n; });
    }
    bool WaitLeft(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return left_ >= n; });
    }
    int Entered() {
        std::lock_guard lock(mutex_);
        return entered_;
    }
    int Left() {
        std::lock_guard lock(mutex_);
        return left_;
    }
    int Cancelled() {
        std::lock_guard lock(mutex_);
        return cancelled_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int entered_ = 0, left_ = 0, cancelled_ = 0;
};

PictureLoadRequest RequestFor(const std::string& name, std::uint32_t color = 0x0000ff) {
    PictureLoadRequest r;
    r.FileName = name;
    r.Width = 6;
    r.Height = 4;
    r.Color = color;
    return r;
}

// ---- the two halves against the whole ----

struct HalvesCase {
    const char* Name;
    std::uint8_t FitMode;
    bool RandomPosition;
    bool PadToClient;
    bool PrepareImage;
    std::uint8_t CaptionPosition;
};

class LoadHalves : public ::testing::TestWithParam<HalvesCase> {};

// The files of one run, in the order they are loaded: a photo larger than the control, a small
// GIF, a missing file, a broken JPEG, a scrambled photo, and a small JPEG.
struct RunItem {
    std::string File;
    bool Scrambled = false;
    std::string Plain; // the same picture unscrambled
};

std::vector<RunItem> MakeRun(const TempFolder& dir) {
    const Bytes big = MakeJpeg(Quadrants(240, 160));
    Bytes scrambled = MakeJpeg(Quadrants(120, 200));
    const std::string plain = dir.Write("plain.jpg", scrambled);
    for (auto& b : scrambled) b = static_cast<std::uint8_t>(~b);
    Bytes broken = big;
    broken.resize(broken.size() / 3);
    std::fill(broken.begin() + 20, broken.end(), 0x55);
    return {
        {dir.Write("big.jpg", big)},
        {dir.Write("small.gif", MakeGif({}))},
        {dir.Path("missing.jpg")},
        {dir.Write("broken.jpg", broken)},
        {dir.Write("secret.jpg", scrambled), true, plain},
        {dir.Write("small.jpg", MakeJpeg(Quadrants(30, 20)))},
    };
}

TEST_P(LoadHalves, GiveWhatTheSynchronousLoadGives) {
    const HalvesCase& c = GetParam();
    TempFolder dir;
    const std::vector<RunItem> run = MakeRun(dir);
    VirtualAnimationHost host;
    TTavelscreen control(host);
    control.SetAutoSize(false);
    control.SetBounds(0, 0, 100, 70);
    control.SetColor(0x123456);
    PicturePreparation& prep = control.Preparation;
    prep.FitMode = c.FitMode;
    prep.RandomPosition = c.RandomPosition;
    prep.PadToClient = c.PadToClient;
    prep.PrepareImage = c.PrepareImage;
    prep.CaptionPosition = c.CaptionPosition;
    prep.CaptionText = "caption";

    // The reference: the synchronous load of the pictures library, on its own copies.
    Bitmap expected;
    PicturePreparation reference = prep;
    const PictureControl sync{100, 70, 0x123456, true, nullptr};

    SetRandSeed(77);
    std::uint32_t seed = 77;
    for (const RunItem& item : run) {
        SetRandSeed(seed);
        LoadPicture(expected, item.Scrambled ? item.Plain : item.File, reference, sync);
        const std::uint32_t after = RandSeed();

        SetRandSeed(seed);
        // The pure half on another thread, as the driver runs it.
        LoadedPicture loaded;
        const PictureLoadRequest request = control.LoadRequest(item.File, item.Scrambled);
        std::thread worker([&] {
            const std::atomic<bool> cancel{false};
            loaded = LoadAndFitPicture(request, cancel);
        });
        worker.join();
        EXPECT_EQ(RandSeed(), seed) << item.File << ": the worker's half draws nothing";
        control.AcceptLoadedPicture(std::move(loaded));

        EXPECT_EQ(RandSeed(), after) << item.File;
        EXPECT_TRUE(control.Picture() == expected) << item.File;
        EXPECT_EQ(prep.ImageRect, reference.ImageRect) << item.File;
        EXPECT_TRUE(prep.PreviousPicture == reference.PreviousPicture) << item.File;
        seed = after + 1;
    }
    EXPECT_FALSE(expected.Empty());
}

INSTANTIATE_TEST_SUITE_P(Preparations, LoadHalves,
                         ::testing::Values(HalvesCase{"shrink", 0, false, false, true, 0},
                                           HalvesCase{"shrinkRandom", 0, true, false, true, 0},
                                           HalvesCase{"crop", 1, false, false, true, 1},
                                           HalvesCase{"scaleRandomPadded", 2, true, true, true, 0},
                                           HalvesCase{"leaveRandomCaption", 3, true, false, true,
                                                      5},
                                           HalvesCase{"unprepared", 0, true, false, false, 0}),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST(LoadAndFitPicture, FailuresAndCancellation) {
    TempFolder dir;
    const std::string photo = dir.Write("p.jpg", MakeJpeg(Quadrants(40, 30)));
    const std::atomic<bool> go{false}, stop{true};

    const LoadedPicture missing = LoadAndFitPicture(RequestFor(dir.Path("none.jpg")), go);
    EXPECT_EQ(missing.Stage, LoadedPicture::Failed);
    EXPECT_NE(missing.Error.find("none.jpg"), std::string::npos) << missing.Error;
    EXPECT_TRUE(missing.Picture.Empty());

    PictureLoadRequest scrambledMissing = RequestFor(dir.Path("none.jpg"));
    scrambledMissing.Scrambled = true;
    EXPECT_EQ(LoadAndFitPicture(scrambledMissing, go).Stage, LoadedPicture::Failed);

    const LoadedPicture fitted = LoadAndFitPicture(RequestFor(photo), go);
    EXPECT_EQ(fitted.Stage, LoadedPicture::Fitted);
    EXPECT_EQ(fitted.Picture.Width(), 5); // 40 × 30 into 6 × 4
    EXPECT_EQ(fitted.Picture.Height(), 4);
    EXPECT_EQ(fitted.FullSize, (PictureSize{40, 30}));

    const LoadedPicture cancelled = LoadAndFitPicture(RequestFor(photo), stop);
    EXPECT_EQ(cancelled.Stage, LoadedPicture::Abandoned);
    EXPECT_TRUE(cancelled.Picture.Empty());
}

// The worker's decode runs with the request's registry and the job's cancel flag, so setting the
// flag stops a decode part way; the loader's PictureLoadCancelled is an abandoned load, not a
// failure. Scrambled pictures are unscrambled in memory and go through the same registry.
TEST(LoadAndFitPicture, DecodesWithTheRequestsRegistryAndCancelFlag) {
    struct Case {
        const char* Name;
        bool Scrambled;
        bool CancelInside;
        LoadedPicture::TStage Stage;
    };
    const Case cases[] = {
        {"plain", false, false, LoadedPicture::Fitted},
        {"scrambled", true, false, LoadedPicture::Fitted},
        {"cancelled while decoding", false, true, LoadedPicture::Abandoned},
        {"scrambled, cancelled while decoding", true, true, LoadedPicture::Abandoned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder dir;
        const Bytes plain{'p', 'i', 'c'};
        Bytes stored = plain;
        if (c.Scrambled)
            for (auto& b : stored) b = static_cast<std::uint8_t>(~b);
        const std::string file = dir.Write("p.test", stored);
        std::atomic<bool> cancel{false};
        const std::atomic<bool>* seenCancel = nullptr;
        Bytes seenBytes;
        PictureDecoderRegistry registry;
        registry.Add({"test",
                      {".TEST"},
                      {},
                      [&](PictureInput& input, const std::string&, const PictureLoadOptions& o) {
                          seenCancel = o.Cancel;
                          seenBytes.assign(input.Head().begin(), input.Head().end());
                          if (c.CancelInside) {
                              cancel = true;
                              throw PictureLoadCancelled("stopped");
                          }
                          DecodedPicture d;
                          d.Image = Bitmap(12, 8, 0xff00ff00u);
                          return d;
                      }});
        PictureLoadRequest request = RequestFor(file);
        request.Scrambled = c.Scrambled;
        request.Decoders = &registry;
        const LoadedPicture loaded = LoadAndFitPicture(request, cancel);
        EXPECT_EQ(loaded.Stage, c.Stage);
        EXPECT_EQ(seenCancel, &cancel);
        EXPECT_EQ(seenBytes, plain);
        EXPECT_TRUE(loaded.Error.empty()) << loaded.Error;
        if (c.Stage == LoadedPicture::Fitted)
            EXPECT_EQ(loaded.Picture.Width(), 6);
        else
            EXPECT_TRUE(loaded.Picture.Empty());
    }
}

// ---- the prefetch ----

TEST(PicturePrefetch, OneLoadPerRequestDeliveredOnTheUiThread) {
    VirtualAnimationHost host;
    ThreadExecutor executor(host);
    Gate gate;
    PicturePrefetch prefetch(executor, gate.Function());
    int ready = 0;
    bool onUi = true;
    prefetch.OnReady = [&] {
        ++ready;
        onUi = onUi && host.IsUiThread();
    };
    const PictureLoadRequest a = RequestFor("a.jpg");
    prefetch.Request(a);
    prefetch.Request(a); // already loading
    ASSERT_TRUE(gate.WaitEntered(1));
    EXPECT_TRUE(prefetch.Loading());
    EXPECT_FALSE(prefetch.Ready(a));
    host.ProcessMessages();
    EXPECT_FALSE(prefetch.Ready(a)); // still decoding: nothing arrives, nothing blocks
    gate.Open();
    ASSERT_TRUE(host.ProcessUntil([&] { return prefetch.Ready(a); }));
    prefetch.Request(a); // loaded already
    EXPECT_EQ(executor.Started(), 1);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(onUi);
    PictureLoadRequest other = a;
    other.Width = 7;
    EXPECT_FALSE(prefetch.Ready(other)); // another size is another picture
    const LoadedPicture taken = prefetch.Take();
    EXPECT_EQ(taken.Stage, LoadedPicture::Fitted);
    EXPECT_EQ(taken.Picture.Width(), 6);
    EXPECT_FALSE(prefetch.Ready(a));
    prefetch.Request(a); // taken: loads afresh
    EXPECT_EQ(executor.Started(), 2);
    ASSERT_TRUE(host.ProcessUntil([&] { return prefetch.Ready(a); }));
}

TEST(PicturePrefetch, AnotherRequestAbandonsTheLoadInFlight) {
    VirtualAnimationHost host;
    ThreadExecutor executor(host);
    Gate gate;
    PicturePrefetch prefetch(executor, gate.Function());
    int ready = 0;
    prefetch.OnReady = [&] { ++ready; };
    const PictureLoadRequest a = RequestFor("a.jpg", 0xff), b = RequestFor("b.jpg", 0xff00);
    prefetch.Request(a);
    ASSERT_TRUE(gate.WaitEntered(1));
    prefetch.Request(b); // does not wait for a
    ASSERT_TRUE(gate.WaitEntered(2));
    gate.Open();
    ASSERT_TRUE(host.ProcessUntil([&] { return prefetch.Ready(b); }));
    // Let a's thread end, then handle whatever it might have posted.
    ASSERT_TRUE(gate.WaitLeft(2));
    host.ProcessMessages();
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(gate.Cancelled(), 1); // a saw its cancellation
    EXPECT_FALSE(prefetch.Ready(a));
    EXPECT_EQ(prefetch.Take().Picture.Row(0)[0], kOpaque | 0xff00u);
}

TEST(PicturePrefetch, DestroyedWhileLoadingReturnsAtOnceAndNothingArrives) {
    VirtualAnimationHost host;
    ThreadExecutor executor(host);
    Gate gate;
    int ready = 0;
    auto prefetch = std::make_unique<PicturePrefetch>(executor, gate.Function());
    prefetch->OnReady = [&] { ++ready; };
    prefetch->Request(RequestFor("a.jpg"));
    ASSERT_TRUE(gate.WaitEntered(1));
    prefetch.reset(); // the load still runs: the owner did not wait for it
    EXPECT_EQ(gate.Left(), 0);
    gate.Open();
    ASSERT_TRUE(gate.WaitLeft(1));
    host.ProcessMessages();
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(gate.Cancelled(), 1);
}

TEST(PicturePrefetch, InlineExecutorIsTheSynchronousLoad) {
    TempFolder dir;
    const std::string photo = dir.Write("p.jpg", MakeJpeg(Quadrants(40, 30)));
    InlinePictureLoadExecutor executor;
    PicturePrefetch prefetch(executor);
    int ready = 0;
    prefetch.OnReady = [&] { ++ready; };
    const PictureLoadRequest request = RequestFor(photo);
    prefetch.Request(request);
    EXPECT_TRUE(prefetch.Ready(request));
    EXPECT_EQ(ready, 1);
    const std::atomic<bool> go{false};
    EXPECT_TRUE(prefetch.Take().Picture == LoadAndFitPicture(request, go).Picture);

    // A failure arrives like a picture: the cycle decides what to do with it.
    const PictureLoadRequest missing = RequestFor(dir.Path("none.jpg"));
    prefetch.Request(missing);
    ASSERT_TRUE(prefetch.Ready(missing));
    EXPECT_EQ(prefetch.Take().Stage, LoadedPicture::Failed);
}

} // namespace
} // namespace imagesaver::test
