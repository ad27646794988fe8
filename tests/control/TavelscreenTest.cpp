// The control's properties, geometry and painting.

#include "ControlRig.h"
#include "control/TransparentKey.h"
#include "frames/Fade.h"

#include <gtest/gtest.h>
#include <thread>

namespace imagesaver::test {
namespace {

// Checks the control's published defaults, its geometry, its painting of frame buffer and
// background, and the rules for when Clear and paint requests take effect, each test on a fresh
// ControlRig or bare TTavelscreen. Geometry tests work numbers through centring, stretching and
// the control's position in its parent. The later tests cover deferred frames: a frame taken
// straight from the pictures stays pending until a paint, Screen or Stop composes it. DrawPlain
// draws it while it stays pending. When composed, it must match byte for byte a reference control
// whose empty after-frame handler forces every frame to be composed at once.
TEST(Tavelscreen, StartsWithThePublishedInitialValues) {
    VirtualAnimationHost host;
    TTavelscreen c(host);
    EXPECT_TRUE(c.Picture().Empty());
    EXPECT_TRUE(c.BgPicture().Empty());
    EXPECT_EQ(c.BgMode(), bmTiled);
    EXPECT_TRUE(c.AutoSize());
    EXPECT_FALSE(c.Center());
    EXPECT_FALSE(c.Stretch());
    EXPECT_FALSE(c.StretchFine());
    EXPECT_EQ(c.Style, 101);
    EXPECT_EQ(c.Step(), 4);
    EXPECT_EQ(c.Delay, 30);
    EXPECT_FALSE(c.Reverse);
    EXPECT_FALSE(c.Manual());
    EXPECT_TRUE(c.Threaded);
    EXPECT_EQ(c.ThreadPriority, tpNormal);
    EXPECT_EQ(c.Width(), 100);
    EXPECT_EQ(c.Height(), 100);
    EXPECT_EQ(c.Progress(), 0);
    EXPECT_FALSE(c.Busy());
    EXPECT_FALSE(c.Transparent);
    EXPECT_EQ(c.TransparentColor, 0u);
    EXPECT_TRUE(c.Preparation.PrepareImage);
    EXPECT_TRUE(c.Screen().Empty());
}

TEST(Tavelscreen, StepIsKeptBetweenOneAndAHundred) {
    struct Case {
        // set goes to SetStep and read is what Step must report: values below 1 read 1 and values
        // above 100 read 100.
        int set, read;
    };
    for (const Case& k :
         {Case{0, 1}, {1, 1}, {6, 6}, {100, 100}, {101, 100}, {250, 100}, {-3, 1}}) {
        ControlRig rig;
        rig.ctl->SetStep(k.set);
        EXPECT_EQ(rig.ctl->Step(), k.read) << "set " << k.set;
    }
}

TEST(Tavelscreen, PictureIsCopiedAndNoneEmptiesIt) {
    ControlRig rig;
    int changes = 0;
    rig.ctl->OnChange = [&](TCustomTavelscreen&) { ++changes; };
    Bitmap picture = Solid(3, 2, kRed);
    rig.ctl->SetPicture(&picture);
    // Changing the caller's bitmap after SetPicture leaves the control's copy as it was.
    picture.Fill(kBlue);
    EXPECT_EQ(rig.ctl->Picture(), Solid(3, 2, kRed));
    rig.ctl->SetPicture(nullptr);
    EXPECT_TRUE(rig.ctl->Picture().Empty());
    // Setting the picture and clearing it with nullptr each fire OnChange once.
    EXPECT_EQ(changes, 2);
}

TEST(Tavelscreen, AutoSizeFollowsThePictureOnlyWithoutAlign) {
    VirtualAnimationHost host;
    TTavelscreen c(host);
    const Bitmap picture = Solid(30, 20, kRed);
    c.SetPicture(&picture);
    EXPECT_EQ(c.Width(), 30);
    EXPECT_EQ(c.Height(), 20);

    TTavelscreen aligned(host);
    aligned.SetAlign(alClient);
    aligned.SetPicture(&picture);
    // With an align set, the control keeps its default width of 100.
    EXPECT_EQ(aligned.Width(), 100);

    TTavelscreen later(host);
    later.SetAutoSize(false);
    later.SetPicture(&picture);
    EXPECT_EQ(later.Width(), 100);
    // Turning AutoSize on later resizes to the picture already held.
    later.SetAutoSize(true);
    EXPECT_EQ(later.Width(), 30);
}

TEST(Tavelscreen, PictureRectIsCentredOnlyWithCenter) {
    struct Case {
        bool center;
        TRect expected;
    };
    // 640 × 480 centred in 800 × 600 sits at offset ((800 − 640) / 2, (600 − 480) / 2) = (80, 60).
    for (const Case& k : {Case{true, {80, 60, 720, 540}}, Case{false, {0, 0, 640, 480}}}) {
        ControlRig rig(false, 800, 600);
        rig.ctl->SetCenter(k.center);
        rig.Show(Solid(640, 480, kRed));
        EXPECT_EQ(rig.ctl->PictureRect(), k.expected);
    }
}

TEST(Tavelscreen, SwitchingCenterAndResizingRecomputeThePictureRect) {
    ControlRig rig(false, 800, 600);
    rig.Show(Solid(640, 480, kRed));
    rig.ctl->SetCenter(true);
    EXPECT_EQ(rig.ctl->PictureRect(), (TRect{80, 60, 720, 540}));
    rig.host.ClearLog();
    // At 1000 × 700 the centred offset becomes (180, 110), and the whole new client is invalidated
    // last.
    rig.ctl->SetBounds(0, 0, 1000, 700);
    EXPECT_EQ(rig.ctl->PictureRect(), (TRect{180, 110, 820, 590}));
    ASSERT_FALSE(rig.host.Invalidated.empty());
    EXPECT_EQ(rig.host.Invalidated.back(), (TRect{0, 0, 1000, 700}));
}

TEST(Tavelscreen, InvalidatePictureRectMapsThroughStretchAndAddsThePosition) {
    struct Case {
        bool stretch, fine, center;
        TRect r, expected;
    };
    // A 400 × 300 frame buffer in an 800 × 600 control at (10, 20) of its parent.
    const Case cases[] = {
        {true, false, false, {0, 0, 200, 150}, {10, 20, 410, 320}},
        {false, false, false, {0, 0, 200, 150}, {10, 20, 210, 170}},
        {false, false, true, {0, 0, 200, 150}, {210, 170, 410, 320}},
        {false, false, true, {300, 200, 900, 900}, {510, 370, 610, 470}}, // clipped to the picture
    };
    // Stretched, the 400 × 300 buffer doubles to fill 800 × 600, so (0, 0, 200, 150) becomes (0,
    // 0, 400, 300), plus (10, 20). Centred, the picture starts at (200, 150), plus (10, 20) gives
    // (210, 170). The last case clips to (300, 200, 400, 300) before that shift.
    for (const Case& k : cases) {
        ControlRig rig(false, 800, 600);
        rig.ctl->SetBounds(10, 20, 800, 600);
        rig.ctl->SetCenter(k.center);
        rig.Show(Solid(400, 300, kRed));
        rig.ctl->SetStretch(k.stretch);
        rig.ctl->SetStretchFine(k.fine);
        rig.host.ClearLog();
        rig.ctl->InvalidatePictureRect(k.r);
        ASSERT_EQ(rig.host.Invalidated.size(), 1u);
        EXPECT_EQ(rig.host.Invalidated[0], k.expected);
    }
}

TEST(Tavelscreen, ClearDropsThePictureOnlyWhenIdle) {
    ControlRig rig;
    rig.Show(Solid(8, 6, kRed));
    rig.ctl->SetManual(true);
    const Bitmap next = Solid(8, 6, kBlue);
    rig.ctl->SetPicture(&next);
    rig.ctl->Start();
    ASSERT_TRUE(rig.ctl->Busy());
    // Clear while a transition runs keeps the frame buffer.
    rig.ctl->Clear();
    EXPECT_FALSE(rig.ctl->Screen().Empty());
    rig.ctl->Stop();
    rig.host.ClearLog();
    rig.ctl->Clear();
    EXPECT_TRUE(rig.ctl->Screen().Empty());
    // An idle Clear empties the frame buffer and invalidates once; the next paint shows only the
    // background colour.
    EXPECT_EQ(rig.host.Invalidated.size(), 1u);
    EXPECT_EQ(rig.Paint(), Solid(8, 6, ColorToPixel(rig.ctl->Color())));
}

TEST(Tavelscreen, ClearDoesNothingWhileTheCatalogueHoldsTheFrameBuffer) {
    ControlRig rig;
    rig.ShowManually(Solid(8, 6, kRed));
    bool cleared = true;
    rig.ctl->Style = 128; // a catalogue style: the control holds the frame buffer meanwhile
    rig.ctl->SetFrameEngine([&](const FrameState& s, const FrameHandlers&) {
        rig.ctl->Clear(); // as a handler of a locked frame would
        cleared = s.Screen->Empty();
        return FrameOutcome{};
    });
    const Bitmap next = Solid(8, 6, kBlue);
    rig.ctl->SetPicture(&next);
    rig.ctl->Start();
    // The engine still saw a filled frame buffer after its Clear, so the Clear was ignored while
    // the frame ran.
    EXPECT_FALSE(cleared);
    rig.ctl->Stop();
}

TEST(Tavelscreen, PaintDrawsTheFrameBufferUnscaledStretchedOrFitted) {
    ControlRig rig(false, 8, 4);
    rig.ctl->SetColor(0x00ff0000); // blue in settings order
    rig.ctl->SetCenter(true);
    rig.Show(Solid(2, 2, kRed));
    // Unscaled and centred, the 2 × 2 picture covers (3, 1) to (4, 2) of the 8 × 4 client; the
    // samples check both inner corners and neighbours outside.
    const Bitmap& unscaled = rig.Paint();
    EXPECT_EQ(unscaled.At(3, 1), kRed);
    EXPECT_EQ(unscaled.At(4, 2), kRed);
    EXPECT_EQ(unscaled.At(2, 1), kBlue);
    EXPECT_EQ(unscaled.At(3, 0), kBlue);

    rig.ctl->SetStretch(true);
    EXPECT_EQ(rig.Paint(), Solid(8, 4, kRed));

    rig.ctl->SetStretchFine(true); // 2 × 2 fitted into 8 × 4: (2, 0, 6, 4)
    const Bitmap& fitted = rig.Paint();
    EXPECT_EQ(fitted.At(2, 0), kRed);
    EXPECT_EQ(fitted.At(5, 3), kRed);
    EXPECT_EQ(fitted.At(1, 0), kBlue);
    EXPECT_EQ(fitted.At(6, 3), kBlue);
}

// Each pixel holds y * 16 + x under kOpaque, distinct for widths up to 16, so a wrong source pixel
// shows.
Bitmap Numbered(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.At(x, y) = kOpaque | static_cast<Pixel>(y * 16 + x);
    return b;
}

TEST(Tavelscreen, BackgroundPictureByMode) {
    const Bitmap tile = Numbered(3, 2);
    {
        ControlRig rig(false, 7, 5);
        rig.ctl->SetBgPicture(&tile);
        rig.ctl->SetBgMode(bmTiled);
        const Bitmap& b = rig.Paint();
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(b.At(x, y), tile.At(x % 3, y % 2)) << x << "," << y;
    }
    {
        ControlRig rig(false, 6, 4);
        rig.ctl->SetBgPicture(&tile);
        rig.ctl->SetBgMode(bmStretched);
        const Bitmap& b = rig.Paint();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) EXPECT_EQ(b.At(x, y), tile.At(x / 2, y / 2));
    }
    {
        // Larger than the client area: drawn at negative offsets, centres aligned.
        const Bitmap big = Numbered(8, 6);
        ControlRig rig(false, 4, 2);
        rig.ctl->SetBgPicture(&big);
        rig.ctl->SetBgMode(bmCentered);
        const Bitmap& b = rig.Paint();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(b.At(x, y), big.At(x + 2, y + 2));
    }
    {
        ControlRig rig(false, 4, 2);
        rig.ctl->SetBgPicture(&tile);
        rig.ctl->SetBgMode(bmNone);
        // With bmNone the tile is not drawn, so the paint shows only this colour.
        rig.ctl->SetColor(0x0000ff00);
        EXPECT_EQ(rig.Paint(), Solid(4, 2, kGreen));
    }
}

TEST(Tavelscreen, TransparentKeyLeavesOutEveryPixelOfTheKeyColour) {
    const Pixel src[] = {kBlack, kRed, 0xff000001u, kBlack, kWhite};
    std::uint32_t dst[5];
    // Only exact matches of the key become 0; 0xff000001 differs from black in one bit and is
    // kept.
    KeyOutColor(src, dst, 5, ColorToPixel(0)); // TransparentColor black
    EXPECT_EQ(dst[0], 0u);
    EXPECT_EQ(dst[1], kRed);
    EXPECT_EQ(dst[2], 0xff000001u);
    EXPECT_EQ(dst[3], 0u);
    EXPECT_EQ(dst[4], kWhite);
}

TEST(Tavelscreen, PaintRequestsFromAnotherThreadAreIgnored) {
    ControlRig rig;
    bool painted = true;
    // HandlePaint from a thread other than the rig's returns false and composes nothing; the same
    // call on the test thread then succeeds.
    std::thread other([&] { painted = rig.ctl->HandlePaint(); });
    other.join();
    EXPECT_FALSE(painted);
    EXPECT_TRUE(rig.ctl->Buffer().Empty());
    EXPECT_TRUE(rig.ctl->HandlePaint());
}

TEST(Tavelscreen, MouseEnterAndLeaveFireTheirEvents) {
    ControlRig rig;
    std::string seen;
    rig.ctl->OnMouseEnter = [&](TCustomTavelscreen&) { seen += "E"; };
    rig.ctl->OnMouseLeave = [&](TCustomTavelscreen&) { seen += "L"; };
    rig.ctl->MouseEnter();
    rig.ctl->MouseLeave();
    EXPECT_EQ(seen, "EL");
}

} // namespace
} // namespace imagesaver::test

namespace imagesaver::test {
namespace {

TEST(Tavelscreen, AClippedPaintComposesOnlyWhatReachesTheScreen) {
    ControlRig rig(false, 8, 6);
    rig.Show(Solid(8, 6, kRed));
    const TRect clip{2, 1, 5, 4};
    rig.ctl->HandlePaint(&clip); // the first paint at a size composes everything
    EXPECT_EQ(rig.ctl->Buffer(), Solid(8, 6, kRed));
    // With the host's paint callback removed, nothing repaints unless the test asks.
    rig.host.OnPaint = nullptr;
    rig.ShowManually(Solid(8, 6, kBlue)); // the frame buffer is blue now, the back buffer red
    rig.ctl->HandlePaint(&clip);
    const Bitmap& b = rig.ctl->Buffer();
    // Only the clip area is recomposed from the blue frame buffer; the rest of the back buffer
    // keeps its red.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 4;
            EXPECT_EQ(b.At(x, y), inside ? kBlue : kRed) << x << "," << y;
        }
}

} // namespace
} // namespace imagesaver::test

namespace imagesaver::test {
namespace {

// A linear congruential generator; each pixel takes the top 24 bits of the state ORed with
// kOpaque, so different seeds give unrelated images.
Bitmap Noise(int w, int h, std::uint32_t seed) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            b.At(x, y) = kOpaque | (seed >> 8);
        }
    return b;
}

// The frame BlendImages gives at progress p, built as an expected value.
Bitmap Fade(const Bitmap& from, const Bitmap& to, int p) {
    Bitmap out(from.Width(), from.Height());
    BlendImages(out, from, to, p);
    return out;
}

// A frame whose pixels come straight from the pictures (the fade, the pushes) waits for the
// window, which composes it into its own image (here a view of part of a wider one); whoever
// else looks at the frame buffer (Screen, a paint of the back buffer, the end of the
// transition) finds the frame composed, byte for byte as a frame composed at once (an
// after-frame handler sees every frame, so none waits).
TEST(Tavelscreen, AFrameFromThePicturesWaitsForItsPaintAndIsComposedForAnyoneElse) {
    const Bitmap a = Noise(7, 5, 1), b = Noise(7, 5, 2);
    const TRect client{0, 0, 9, 8};
    // Prepares the control under test and the reference identically: centred on a coloured
    // background, a first picture shown, painting left to the test, then a manual transition
    // started.
    const auto start = [&](ControlRig& rig, int style, int threads) {
        rig.ctl->SetCenter(true);
        rig.ctl->SetColor(0x336699);
        rig.ctl->SetFrameThreads(threads);
        rig.Show(a);
        rig.host.OnPaint = nullptr; // from now on nothing paints unless asked
        rig.ctl->Style = static_cast<TShowStyle>(style);
        rig.ctl->SetManual(true);
        rig.ctl->SetPicture(&b);
        rig.ctl->Start();
    };
    // Each of styles 118, 129 and 134 is run with one and with two frame threads.
    for (const int style : {118, 129, 134}) {
        for (const int threads : {1, 2}) {
            ControlRig rig(false, 9, 8), reference(false, 9, 8);
            start(rig, style, threads);
            start(reference, style, threads);
            // The empty after-frame handler makes the reference compose each frame at once, giving
            // the expected pixels.
            reference.ctl->OnAfterNewFrame = [](TCustomTavelscreen&, Bitmap&, Bitmap&) {};
            for (const int p : {1, 37, 99}) {
                rig.ctl->SetProgress(p);
                reference.ctl->SetProgress(p);
                const std::string at = std::to_string(style) + " at " + std::to_string(p);
                ASSERT_TRUE(rig.ctl->FramePending()) << at;
                ASSERT_FALSE(reference.ctl->FramePending()) << at;
                const Bitmap& expected = reference.Paint();
                // The whole client, then one corner of it, into a window 3 pixels right and 2
                // down; around the control the window keeps its pixels.
                for (const TRect area : {client, TRect{2, 1, 5, 3}}) {
                    Bitmap window(14, 11, 0);
                    // Draws into a view offset by (3, 2) inside a 14 × 11 window cleared to 0;
                    // window pixels outside area must stay 0.
                    rig.ctl->DrawPlain(BitmapView(window).Part({3, 2, 12, 10}), area);
                    for (int y = 0; y < 11; ++y)
                        for (int x = 0; x < 14; ++x) {
                            const bool inside = x - 3 >= area.Left && x - 3 < area.Right &&
                                                y - 2 >= area.Top && y - 2 < area.Bottom;
                            ASSERT_EQ(window.At(x, y), inside ? expected.At(x - 3, y - 2) : 0u)
                                << at << " pixel " << x << "," << y;
                        }
                }
                // Drawing into a window leaves the frame pending; the paint below composes it.
                ASSERT_TRUE(rig.ctl->FramePending()) << at;
                EXPECT_TRUE(rig.Paint() == expected) << at; // composes the frame first
                EXPECT_FALSE(rig.ctl->FramePending());
                EXPECT_TRUE(rig.ctl->Screen() == reference.ctl->Screen()) << at;
            }
            rig.ctl->SetProgress(40);
            reference.ctl->SetProgress(40);
            rig.ctl->Stop(); // the pictures go: the frame on show is composed first
            EXPECT_FALSE(rig.ctl->FramePending());
            EXPECT_TRUE(rig.ctl->Screen() == reference.ctl->Screen()) << style;
        }
    }
}

// With an after-frame handler the fade frame is composed before the handler runs, so the handler
// sees the blend at 50 and nothing stays pending.
TEST(Tavelscreen, AFadeFrameWithAnAfterFrameHandlerIsComposedAtOnce) {
    const Bitmap a = Noise(6, 4, 3), b = Noise(6, 4, 4);
    ControlRig rig(false, 6, 4);
    rig.Show(a);
    bool composed = false;
    rig.ctl->OnAfterNewFrame = [&](TCustomTavelscreen& c, Bitmap&, Bitmap& screen) {
        composed = c.Progress() == 50 && screen == Fade(a, b, 50);
    };
    rig.ctl->Style = 118;
    rig.ctl->SetManual(true);
    rig.ctl->SetPicture(&b);
    rig.ctl->Start();
    rig.ctl->SetProgress(50);
    EXPECT_FALSE(rig.ctl->FramePending());
    EXPECT_TRUE(composed);
}

TEST(Tavelscreen, LoadPictureNeverFailsAndKeepsAPictureItCannotReplace) {
    ControlRig rig;
    const Bitmap red = Solid(8, 6, kRed);
    rig.ctl->SetPicture(&red);
    // The failed load is swallowed and the earlier picture stays.
    rig.ctl->LoadPicture("/nonexistent/picture.jpg");
    EXPECT_EQ(rig.ctl->Picture(), red);
    Bitmap target = red;
    // LoadPictureFile reports the same failure as PictureError and leaves its target unchanged.
    EXPECT_THROW(rig.ctl->LoadPictureFile(target, "/nonexistent/picture.jpg"), PictureError);
    EXPECT_EQ(target, red);
}

} // namespace
} // namespace imagesaver::test
