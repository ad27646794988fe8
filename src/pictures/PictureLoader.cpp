#include "pictures/PictureLoader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <system_error>

#include "pictures/GifDecoder.h"
#include "pictures/JpegDecoder.h"

namespace imagesaver {

namespace {

[[noreturn]] DecodedPicture NoMetafiles(std::span<const std::uint8_t>, const std::string&,
                                        const PictureLoadOptions&) {
    throw PictureError("metafile pictures (WMF, EMF) cannot be shown on this system");
}

std::vector<PictureDecoder> BuiltInDecoders() {
    return {
        {"JPEG", {".JPG", ".JPEG"}, {0xFF, 0xD8, 0xFF}, DecodeJpeg, DecodeJpegFile},
        {"GIF", {".GIF"}, {'G', 'I', 'F', '8'}, DecodeGif},
        {"metafile", {".WMF", ".EMF"}, {}, NoMetafiles},
    };
}

// Only to say what a mislabelled file really is.
struct KnownSignature {
    const char* Name;
    const char* Bytes;
    std::size_t Size;
};
constexpr KnownSignature kKnown[] = {
    {"JPEG", "\xFF\xD8\xFF", 3},    {"GIF", "GIF8", 4},       {"PNG", "\x89PNG", 4},
    {"BMP", "BM", 2},               {"TIFF", "II*\0", 4},     {"TIFF", "MM\0*", 4},
    {"WebP or another RIFF file", "RIFF", 4}, {"ICO", "\0\0\1\0", 4},
};

std::string WhatItLooksLike(std::span<const std::uint8_t> data) {
    for (const auto& k : kKnown)
        if (data.size() >= k.Size && std::memcmp(data.data(), k.Bytes, k.Size) == 0)
            return std::string(" (the content looks like ") + k.Name + ")";
    return {};
}

const PictureDecoder& DecoderFor(const std::string& extension) {
    const auto& table = PictureDecoders();
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        if (std::find(it->Extensions.begin(), it->Extensions.end(), extension) != it->Extensions.end())
            return *it;
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        if (it->Extensions.empty()) return *it;
    throw PictureError("no picture format is registered for the extension \"" + extension + "\"");
}

// Not value-initialised: the read fills it, and a large photo's bytes need not be written twice.
struct FileBytes {
    std::unique_ptr<std::uint8_t[]> Data;
    std::size_t Size = 0;
    std::span<const std::uint8_t> View() const { return {Data.get(), Size}; }
};

// The file's size after the checks every picture file passes.
std::uint64_t CheckPictureFile(const std::string& fileName) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(fileName, ec);
    if (ec || !fs::exists(status)) throw PictureError("no such file");
    if (fs::is_directory(status)) throw PictureError("it is a folder, not a file");
    if (!fs::is_regular_file(status)) throw PictureError("not a regular file");
    const std::uintmax_t size = fs::file_size(fileName, ec);
    if (ec) throw PictureError("cannot be read");
    if (size == 0) throw PictureError("empty file");
    if (size > static_cast<std::uintmax_t>(kMaxPictureFileBytes)) throw PictureError("file larger than the limit");
    return size;
}

FileBytes ReadPictureFile(const std::string& fileName, std::uint64_t limit) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw PictureError("cannot be opened");
    FileBytes bytes{std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(limit)), 0};
    in.read(reinterpret_cast<char*>(bytes.Data.get()), static_cast<std::streamsize>(limit));
    bytes.Size = static_cast<std::size_t>(in.gcount());
    if (in.bad()) throw PictureError("cannot be read");
    if (bytes.Size == 0) throw PictureError("empty file");
    return bytes;
}

void CheckSignature(const PictureDecoder& decoder, std::span<const std::uint8_t> head) {
    const auto& sig = decoder.Signature;
    if (!sig.empty() && (head.size() < sig.size() || !std::equal(sig.begin(), sig.end(), head.begin())))
        throw PictureError("not a " + decoder.Name + " file" + WhatItLooksLike(head));
}

DecodedPicture Checked(DecodedPicture picture) {
    if (picture.Image.Empty()) throw PictureError("the picture has no pixels");
    if (picture.FullSize.Width <= 0 || picture.FullSize.Height <= 0)
        picture.FullSize = {picture.Image.Width(), picture.Image.Height()};
    return picture;
}

bool IsFlattened(const std::string& extension) {
    return extension != ".JPG" && extension != ".JPEG" && extension != ".GIF" && extension != ".BMP";
}

} // namespace

std::vector<PictureDecoder>& PictureDecoders() {
    static std::vector<PictureDecoder> table = BuiltInDecoders();
    return table;
}

void RegisterPictureDecoder(PictureDecoder decoder) { PictureDecoders().push_back(std::move(decoder)); }

std::string UpperExtension(const std::string& fileName) {
    const std::size_t nameStart = fileName.find_last_of("\\/:");
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart)) return {};
    std::string ext = fileName.substr(dot);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return ext;
}

DecodedPicture DecodePictureData(std::span<const std::uint8_t> data, const std::string& extension,
                                 const PictureLoadOptions& options) {
    const PictureDecoder& decoder = DecoderFor(extension);
    if (data.empty()) throw PictureError("empty file");
    CheckSignature(decoder, data);
    return Checked(decoder.Decode(data, extension, options));
}

void FlattenPicture(DecodedPicture& picture, std::uint32_t color) {
    Pixel* p = picture.Image.Data();
    const std::size_t n = static_cast<std::size_t>(picture.Image.Width()) * picture.Image.Height();
    if (!picture.HasAlpha) return; // decoders hand back opaque pixels then
    const Pixel bg = ColorToPixel(color);
    const unsigned bgc[3] = {(bg >> 16) & 0xffu, (bg >> 8) & 0xffu, bg & 0xffu};
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned a = p[i] >> 24, inv = 255 - a;
        Pixel out = kOpaque;
        for (int c = 0; c < 3; ++c) {
            const unsigned shift = 16 - 8 * c;
            const unsigned v = ((p[i] >> shift) & 0xffu) * a + bgc[c] * inv;
            out |= ((v + 127) / 255) << shift;
        }
        p[i] = out;
    }
    picture.HasAlpha = false;
}

PictureSize LoadPictureFile(Bitmap& target, const std::string& fileName,
                            const PictureLoadOptions& options) {
    const std::string extension = UpperExtension(fileName);
    try {
        const PictureDecoder& decoder = DecoderFor(extension);
        const std::uint64_t size = CheckPictureFile(fileName);
        DecodedPicture picture;
        if (decoder.DecodeFile) {
            CheckSignature(decoder, ReadPictureFile(fileName, std::min<std::uint64_t>(size, 16)).View());
            picture = Checked(decoder.DecodeFile(fileName, extension, options));
        } else {
            picture = DecodePictureData(ReadPictureFile(fileName, size).View(), extension, options);
        }
        if (IsFlattened(extension)) {
            FlattenPicture(picture, options.Color);
        } else if (picture.HasAlpha) {
            // A bitmap keeps its colours as they are; only the alpha byte goes.
            Pixel* p = picture.Image.Data();
            const std::size_t n = static_cast<std::size_t>(picture.Image.Width()) * picture.Image.Height();
            for (std::size_t i = 0; i < n; ++i) p[i] |= kOpaque;
        }
        target = std::move(picture.Image);
        return picture.FullSize;
    } catch (const PictureError& e) {
        throw PictureError(fileName + ": " + e.what());
    } catch (const std::bad_alloc&) {
        throw PictureError(fileName + ": not enough memory for the picture");
    } catch (const std::length_error&) {
        throw PictureError(fileName + ": the picture is larger than the limit");
    }
}

} // namespace imagesaver
