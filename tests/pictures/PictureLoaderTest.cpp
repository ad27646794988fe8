/*
 * Exercises LoadPictureFile and DecodePictureData end to end on generated JPEG and GIF bytes
 * written into temporary folders. The loader chooses a decoder from the file's extension, matched
 * regardless of case, and compares the bytes with the expected format. It reports the full picture
 * size and, when given fit options from LoadOptionsFor, may decode a JPEG at a reduced scale;
 * PreparePicture must then give the same result as for a full decode. A table of corrupt files
 * checks that each failure throws PictureError naming the file and a reason, and leaves the target
 * bitmap untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "PictureTestFiles.h"
#include "pictures/JpegDecoder.h"
#include "pictures/PictureLoader.h"
#include "pictures/PicturePreparation.h"

namespace imagesaver {
namespace {

using test::Bytes;
using test::Near;

// Dots in folder names, with either separator, do not count; the result is upper-cased and keeps
// its dot.
TEST(UpperExtensionTest, TakesTheLastDotOfTheFileNamePart) {
    EXPECT_EQ(UpperExtension("photo.jpeg"), ".JPEG");
    EXPECT_EQ(UpperExtension("C:\\a.b\\photo"), "");
    EXPECT_EQ(UpperExtension("/x.y/photo"), "");
    EXPECT_EQ(UpperExtension("a.tar.Gif"), ".GIF");
    EXPECT_EQ(UpperExtension("README"), "");
}

TEST(LoadPictureFileTest, LowerCaseJpegExtensionLoadsAsJpeg) {
    test::TempFolder dir;
    const std::string file = dir.Write("photo.jpeg", test::MakeJpeg(test::Quadrants(32, 16)));
    Bitmap picture;
    const PictureSize full = LoadPictureFile(picture, file, {});
    EXPECT_EQ(full, (PictureSize{32, 16}));
    ASSERT_EQ(picture.Width(), 32);
    // The four samples lie inside the 16 × 8 quadrants, three pixels from the outer edges. Near
    // absorbs JPEG error.
    EXPECT_TRUE(Near(picture.At(2, 2), 0xffff0000u));
    EXPECT_TRUE(Near(picture.At(29, 2), 0xff00ff00u));
    EXPECT_TRUE(Near(picture.At(2, 13), 0xff0000ffu));
    EXPECT_TRUE(Near(picture.At(29, 13), 0xffffffffu));
    // The top byte is alpha; a decoded JPEG must come out fully opaque.
    EXPECT_EQ(picture.At(5, 5) >> 24, 0xffu);
}

TEST(LoadPictureFileTest, ProgressiveJpegLoads) {
    test::TempFolder dir;
    // Arguments after the bitmap: quality 90, tag 0, and progressive coding.
    const std::string file = dir.Write("p.JPG", test::MakeJpeg(test::Quadrants(40, 24), 90, 0, true));
    Bitmap picture;
    LoadPictureFile(picture, file, {});
    ASSERT_EQ(picture.Width(), 40);
    EXPECT_TRUE(Near(picture.At(38, 22), 0xffffffffu));
}

// One table of files that must fail cleanly, each named by its fault.
struct CorruptCase {
    // Used as the gtest case name, so it must be a valid identifier.
    const char* name;
    // Its extension chooses the decoder, so several cases give valid data under a wrong name.
    std::string fileName;
    Bytes (*make)();
    // Substring that the PictureError message must contain, next to the file name.
    const char* reason; // part of the message
};

Bytes Empty() { return {}; }
Bytes TruncatedJpeg() {
    Bytes b = test::MakeJpeg(test::Quadrants(64, 64), 90);
    // Cutting at half the length removes the end of the data, including the final EOI marker.
    b.resize(b.size() / 2);
    return b;
}
Bytes TruncatedProgressiveJpeg() {
    Bytes b = test::MakeJpeg(test::Quadrants(64, 64), 90, 0, true);
    b.resize(b.size() * 2 / 3);
    return b;
}
// The SOI marker followed by a lone 0xFF, with no segment after it.
Bytes HeaderOnlyJpeg() { return {0xFF, 0xD8, 0xFF}; }
Bytes GifBehindJpegName() { return test::MakeGif({}); }
Bytes JpegBehindGifName() { return test::MakeJpeg(test::Quadrants(8, 8)); }
// The eight-byte PNG signature plus two zero bytes, given a .jpg name.
Bytes PngBehindJpegName() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0}; }
Bytes TextBehindJpegName() { return {'h', 'e', 'l', 'l', 'o'}; }
Bytes AbsurdJpegDimensions() {
    // The SOF0 marker claims 65000 × 65000 pixels.
    Bytes b = test::MakeJpeg(test::Quadrants(8, 8));
    // The bound i + 8 keeps every write below in range. The search stops at the first SOF0 marker
    // (FF C0), where bytes i+5..i+8 hold height and width, big-endian.
    for (std::size_t i = 0; i + 8 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {
            b[i + 5] = 0xFD; b[i + 6] = 0xE8; b[i + 7] = 0xFD; b[i + 8] = 0xE8;
            break;
        }
    return b;
}
Bytes AbsurdGifScreen() {
    Bytes b = test::MakeGif({});
    b[6] = 0xFF; b[7] = 0xFF; b[8] = 0xFF; b[9] = 0xFF; // 65535 × 65535 logical screen
    return b;
}
Bytes TruncatedGif() {
    test::GifLayout layout;
    layout.ScreenWidth = layout.Width = 64;
    layout.ScreenHeight = layout.Height = 64;
    Bytes b = test::MakeGif(layout);
    // Dropping the last 40 bytes of a 64 × 64 GIF leaves the image data incomplete.
    b.resize(b.size() - 40);
    return b;
}
// A GIF89a header with a 4 × 4 screen, no colour map, and the trailer byte 0x3B straight after, so
// there is no image descriptor.
Bytes GifWithoutImage() { return {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0, 0, 0, 0x3B}; }
Bytes ZeroSizedGifFrame() {
    Bytes b = test::MakeGif({});
    // image descriptor: ',' then left, top, width, height (little endian)
    for (std::size_t i = 13 + 12; i + 9 < b.size(); ++i)
        if (b[i] == 0x2C) { b[i + 5] = 0; b[i + 6] = 0; break; }
    return b;
}
// Shared by both metafile cases; only the extension and its case differ.
Bytes Metafile() { return {0xD7, 0xCD, 0xC6, 0x9A, 0, 0}; }

class CorruptFileTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptFileTest, FailsCleanlyWithAReasonAndLeavesTheTarget) {
    const CorruptCase& c = GetParam();
    test::TempFolder dir;
    const std::string file = dir.Write(c.fileName, c.make());
    // A recognisable fill, so the final comparison shows that the failed load wrote nothing into
    // the target.
    Bitmap target(2, 2, 0xff123456u);
    try {
        LoadPictureFile(target, file, {});
        // Reached only when no exception is thrown. An exception of another type escapes the catch
        // and errors the test.
        FAIL() << "loaded " << c.fileName;
    } catch (const PictureError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(c.fileName), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    // Bitmap equality compares size and pixels, so even a resize of the target is caught.
    EXPECT_EQ(target, Bitmap(2, 2, 0xff123456u));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptFileTest,
    ::testing::Values(
        CorruptCase{"EmptyJpeg", "empty.jpg", Empty, "empty file"},
        CorruptCase{"EmptyGif", "empty.gif", Empty, "empty file"},
        CorruptCase{"TruncatedJpeg", "truncated.jpg", TruncatedJpeg, "truncated"},
        CorruptCase{"TruncatedProgressiveJpeg", "truncated-progressive.jpg", TruncatedProgressiveJpeg, "truncated"},
        CorruptCase{"HeaderOnlyJpeg", "header-only.jpg", HeaderOnlyJpeg, "JPEG"},
        CorruptCase{"GifBehindJpegName", "gif-named.jpg", GifBehindJpegName, "looks like GIF"},
        CorruptCase{"JpegBehindGifName", "jpeg-named.gif", JpegBehindGifName, "looks like JPEG"},
        CorruptCase{"PngBehindJpegName", "png-named.jpg", PngBehindJpegName, "looks like PNG"},
        CorruptCase{"TextBehindJpegName", "text-named.jpeg", TextBehindJpegName, "not a JPEG file"},
        CorruptCase{"AbsurdJpegDimensions", "absurd-dimensions.jpg", AbsurdJpegDimensions, "limit"},
        CorruptCase{"AbsurdGifScreen", "absurd-screen.gif", AbsurdGifScreen, "limit"},
        CorruptCase{"TruncatedGif", "truncated.gif", TruncatedGif, "ends inside"},
        CorruptCase{"GifWithoutImage", "no-image.gif", GifWithoutImage, "no image"},
        CorruptCase{"ZeroSizedGifFrame", "zero-frame.gif", ZeroSizedGifFrame, "GIF"},
        CorruptCase{"Metafile", "drawing.wmf", Metafile, "metafile"},
        CorruptCase{"EnhancedMetafile", "drawing.EMF", Metafile, "metafile"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(LoadPictureFileTest, AFolderNamedLikeAPictureFails) {
    test::TempFolder dir;
    std::filesystem::create_directory(dir.Path("x.jpg"));
    Bitmap target;
    // Called twice: EXPECT_THROW checks the type, and the second call exposes the message.
    EXPECT_THROW(LoadPictureFile(target, dir.Path("x.jpg"), {}), PictureError);
    try {
        LoadPictureFile(target, dir.Path("x.jpg"), {});
    } catch (const PictureError& e) {
        EXPECT_NE(std::string(e.what()).find("folder"), std::string::npos);
    }
}

TEST(LoadPictureFileTest, MissingFileAndUnknownExtensionFail) {
    test::TempFolder dir;
    Bitmap target;
    EXPECT_THROW(LoadPictureFile(target, dir.Path("missing.jpg"), {}), PictureError);
    const std::string file = dir.Write("x.zzz-unknown", {1, 2, 3});
    // Without a registered fallback no format takes it; with one it is that decoder's call.
    if (PictureDecoders().size() == 3) {
        EXPECT_THROW(LoadPictureFile(target, file, {}), PictureError);
    }
}

TEST(LoadPictureFileTest, APictureOverThePixelLimitIsRefused) {
    test::TempFolder dir;
    const std::string file = dir.Write("big.jpg", test::MakeJpeg(Bitmap(100, 100)));
    PictureLoadOptions options;
    // 100 × 100 = 10 000 pixels. A limit of 9 999 refuses the picture and 10 000 accepts it, so a
    // picture exactly at MaxPixels loads.
    options.MaxPixels = 9'999;
    Bitmap target;
    EXPECT_THROW(LoadPictureFile(target, file, options), PictureError);
    options.MaxPixels = 10'000;
    EXPECT_NO_THROW(LoadPictureFile(target, file, options));
}

// A reduced-scale decode gives the same prepared size and position as a full decode; the
// pixels differ only by the resampling.
TEST(ReducedJpegDecodeTest, PreparesLikeAFullDecode) {
    test::TempFolder dir;
    const std::string file = dir.Write("large.jpg", test::MakeJpeg(test::Quadrants(1200, 800), 90));
    PicturePreparation prep;
    PictureControl control;
    control.Width = 320;
    control.Height = 200;

    Bitmap reduced;
    // The options carry the control size, so the loader may decode fewer pixels, yet it still
    // returns the 1200 × 800 full size.
    const PictureSize full = LoadPictureFile(reduced, file, LoadOptionsFor(prep, control));
    EXPECT_EQ(full, (PictureSize{1200, 800}));
    // The asserted range allows any reduced width from the fitted 300 up to just below the full
    // 1200.
    EXPECT_LT(reduced.Width(), 1200); // 3/8 covers 300 × 200
    EXPECT_GE(reduced.Width(), 300);
    Bitmap whole;
    LoadPictureFile(whole, file, {});
    ASSERT_EQ(whole.Width(), 1200);

    PicturePreparation prepA, prepB;
    ASSERT_TRUE(PreparePicture(reduced, prepA, control, full));
    // The reduced decode passes its full size; the whole decode passes {} because the bitmap
    // already is full size.
    ASSERT_TRUE(PreparePicture(whole, prepB, control, {}));
    ASSERT_EQ(reduced.Width(), whole.Width());
    ASSERT_EQ(reduced.Height(), whole.Height());
    EXPECT_EQ(prepA.ImageRect, prepB.ImageRect);
    // Fitting 1200 × 800 into 320 × 200: 200 / 800 is the smaller ratio, so the height limits and
    // the width is 1200 · 200 / 800 = 300.
    EXPECT_EQ(reduced.Width(), 300);
    for (auto [x, y] : {std::pair{20, 20}, std::pair{280, 20}, std::pair{20, 180}, std::pair{280, 180}})
        EXPECT_TRUE(Near(reduced.At(x, y), whole.At(x, y), 12)) << x << "," << y;
}

// A turned photo is decoded at a reduced scale too, turned, then fitted: same size as in full.
TEST(ReducedJpegDecodeTest, TurnedPhotoFitsLikeAFullDecode) {
    test::TempFolder dir;
    const std::string file = dir.Write("turned.jpg", test::MakeJpeg(test::Quadrants(1200, 800), 90, 6));
    PicturePreparation prep;
    PictureControl control;
    control.Width = 320;
    control.Height = 200;
    Bitmap reduced, whole;
    const PictureSize full = LoadPictureFile(reduced, file, LoadOptionsFor(prep, control));
    // Tag 6 swaps the axes, so the reported full size is already the upright 800 × 1200.
    EXPECT_EQ(full, (PictureSize{800, 1200}));
    EXPECT_LT(reduced.Height(), 1200);
    LoadPictureFile(whole, file, {});
    PicturePreparation prepA, prepB;
    ASSERT_TRUE(PreparePicture(reduced, prepA, control, full));
    ASSERT_TRUE(PreparePicture(whole, prepB, control, {}));
    // 800 × 1200 into 320 × 200 is limited by height: 800 · 200 / 1200 = 133.3, cut to 133.
    EXPECT_EQ(reduced.Width(), 133); // Trunc(800 / 6)
    EXPECT_EQ(reduced.Height(), 200);
    ASSERT_EQ(whole.Width(), reduced.Width());
    ASSERT_EQ(whole.Height(), reduced.Height());
    EXPECT_TRUE(Near(reduced.At(10, 10), 0xff0000ffu)); // blue quadrant turned to the top-left
    EXPECT_TRUE(Near(reduced.At(10, 10), whole.At(10, 10), 12));
}

TEST(JpegColourTest, AdobeCmykBecomesRgb) {
    // Four columns: cyan, magenta, yellow, black.
    std::vector<std::uint8_t> cmyk;
    // Rows are cyan, magenta, yellow and black, four bytes each; column x takes ink x / 8.
    const std::uint8_t inks[4][4] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {0, 0, 0, 255}};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            for (int k = 0; k < 4; ++k) cmyk.push_back(inks[x / 8][k]);
    // Decodes bytes directly with an extension, skipping the file system.
    const DecodedPicture p = DecodePictureData(test::MakeCmykJpeg(32, 16, cmyk), ".JPG", {});
    // Samples at x = 3, 11, 19 and 27 lie in the middle of each 8-pixel column, away from the
    // edges where coding mixes neighbouring inks.
    EXPECT_TRUE(Near(p.Image.At(3, 8), 0xff00ffffu));
    EXPECT_TRUE(Near(p.Image.At(11, 8), 0xffff00ffu));
    EXPECT_TRUE(Near(p.Image.At(19, 8), 0xffffff00u));
    EXPECT_TRUE(Near(p.Image.At(27, 8), 0xff000000u));
}

TEST(ReducedJpegDecodeTest, ScaleIsTheSmallestThatCovers) {
    // 6000 × 4000 fits 1920 × 1080 as 1620 × 1080. At 2/8 the decode is 1500 × 1000, too small; at
    // 3/8 it is 2250 × 1500, which covers the target, so 3 is returned.
    EXPECT_EQ(JpegScaleFor(6000, 4000, 1620, 1080), 3);
}

// GIF: first image, clipped to the logical screen, transparency and uncovered area in Color.
TEST(GifTest, FrameOnTheScreenWithTransparency) {
    test::GifLayout layout;
    layout.ScreenWidth = 6;
    layout.ScreenHeight = 5;
    layout.Left = 1;
    layout.Top = 1;
    layout.Width = 4;
    layout.Height = 3;
    layout.Transparent = 3;
    PictureLoadOptions options;
    // Color comes as 0x00BBGGRR and shows up in the bitmap as 0xAARRGGBB with full alpha.
    options.Color = 0x00ffff; // yellow in 0x00BBGGRR
    const DecodedPicture p = DecodePictureData(test::MakeGif(layout), ".GIF", options);
    ASSERT_EQ(p.Image.Width(), 6);
    ASSERT_EQ(p.Image.Height(), 5);
    EXPECT_EQ(p.Image.At(0, 0), 0xffffff00u);     // outside the frame
    EXPECT_EQ(p.Image.At(1, 1), 0xffff0000u);     // index 0 red
    EXPECT_EQ(p.Image.At(2, 1), 0xff00ff00u);     // index 1 green
    // Frame-relative (3, 0) holds index (3 + 0) % 4 = 3, the transparent one, so Color shows
    // through.
    EXPECT_EQ(p.Image.At(4, 1), 0xffffff00u);     // index 3 transparent
    // The frame covers x 1..4 and y 1..3, so (5, 4) lies outside it.
    EXPECT_EQ(p.Image.At(5, 4), 0xffffff00u);
}

TEST(GifTest, FrameReachingPastTheScreenIsClipped) {
    test::GifLayout layout;
    layout.ScreenWidth = 3;
    layout.ScreenHeight = 3;
    layout.Left = 2;
    layout.Top = 2;
    const DecodedPicture p = DecodePictureData(test::MakeGif(layout), ".GIF", {});
    ASSERT_EQ(p.Image.Width(), 3);
    // Screen (2, 2) is frame (0, 0), index 0. Pixels not covered by the frame take ColorToPixel of
    // the default Color.
    EXPECT_EQ(p.Image.At(2, 2), 0xffff0000u);
    EXPECT_EQ(p.Image.At(1, 1), ColorToPixel(0));
}

TEST(GifTest, MissingColourMapGivesGreys) {
    // giflib will not write a file without any colour map: drop the global one afterwards.
    Bytes b = test::MakeGif({});
    // The low three bits of the packed byte at offset 10 give 2^(N+1) entries of 3 bytes each. The
    // map starts at 13, right after the header and the screen descriptor.
    const std::size_t mapBytes = 3u << ((b[10] & 7) + 1);
    b.erase(b.begin() + 13, b.begin() + 13 + static_cast<std::ptrdiff_t>(mapBytes));
    // Clears the top bit, the flag that says a global map follows.
    b[10] &= 0x7f;
    const DecodedPicture p = DecodePictureData(b, ".GIF", {});
    EXPECT_EQ(p.Image.At(0, 0), 0xff000000u);
    // Without a map, index n becomes grey level n: 0 → black, 1 → 0x010101.
    EXPECT_EQ(p.Image.At(1, 0), 0xff010101u);
}

TEST(GifTest, LocalMapAndInterlacedRows) {
    test::GifLayout layout;
    layout.ScreenWidth = layout.Width = 3;
    layout.ScreenHeight = layout.Height = 11;
    // Eleven rows reach all four GIF interlace passes (rows 0, 8; 4; 2, 6, 10; and 1, 3, 5, 7, 9).
    layout.Interlace = true;
    layout.GlobalMap = false;
    layout.LocalMap = true;
    const DecodedPicture p = DecodePictureData(test::MakeGif(layout), ".GIF", {});
    const Pixel colors[4] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu};
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 3; ++x) ASSERT_EQ(p.Image.At(x, y), colors[(x + y) % 4]) << x << "," << y;
}

// A decoder registered for an extension wins; non-JPEG/GIF/BMP pictures are flattened on Color.
TEST(DecoderTableTest, RegisteredDecoderAndFlattening) {
    const std::size_t before = PictureDecoders().size();
    auto alpha = [](std::span<const std::uint8_t>, const std::string&, const PictureLoadOptions&) {
        DecodedPicture p;
        p.Image = Bitmap(2, 1, 0x00ffffffu); // fully transparent white
        p.Image.At(1, 0) = 0x80ffffffu;      // half
        p.HasAlpha = true;
        return p;
    };
    // Claiming .BMP too shows that a registered decoder takes an extension away from the built-in
    // one.
    RegisterPictureDecoder({"test", {".TST", ".BMP"}, {}, alpha});
    test::TempFolder dir;
    PictureLoadOptions options;
    options.Color = 0x000000; // black
    Bitmap picture;
    // The lower-case name still reaches the .TST entry.
    LoadPictureFile(picture, dir.Write("a.tst", {1}), options);
    EXPECT_EQ(picture.At(0, 0), 0xff000000u);
    // Half alpha (0x80) of white over black flattens to 0x80 in each channel. Full transparency
    // leaves pure black.
    EXPECT_EQ(picture.At(1, 0), 0xff808080u);
    LoadPictureFile(picture, dir.Write("a.bmp", {1}), options);
    // The same pixels under .BMP are made opaque without blending, so the transparent white stays
    // white.
    EXPECT_EQ(picture.At(0, 0), 0xffffffffu); // a bitmap keeps its colours
    // Shrinking the table back removes the test decoder, so other tests see the original entries.
    PictureDecoders().resize(before);
}

} // namespace
} // namespace imagesaver
