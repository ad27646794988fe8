/*
 * Loads the decoder library from a path and fills a table of function pointers, looking up each
 * entry point by name, and reads 16-bit PCM WAV files so tests can measure what was decoded. If
 * dlopen fails, the constructor returns at once, leaving handle and every pointer null. A name
 * that dlsym cannot find leaves only that pointer null, so callers check Loaded() and each pointer
 * they use. ReadWav walks the RIFF chunks, keeps the fmt chunk's channel count and rate, and
 * copies the data chunk's samples; Seconds and Rms work on what it filled.
 */
#include "MpegLibrary.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <iterator>

namespace mpegtest {

namespace {
// The pointer type is deduced from the member being filled, and dlsym's null for an unknown name
// is stored as it is.
template <typename F> void Resolve(void* handle, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(handle, name));
}
// Little-endian 32-bit read; the top byte is widened before its shift so that bit 31 never lands
// in a signed int. For example, bytes 44 AC 00 00 give 44100.
std::uint32_t Le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}
} // namespace

MpegLibrary::MpegLibrary(const std::string& path) {
    // RTLD_NOW resolves every symbol while loading, so a library with unresolved dependencies
    // fails here and not at its first call.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return;
    Resolve(handle, "init", init);
    Resolve(handle, "deinit", deinit);
    Resolve(handle, "Open", open);
    Resolve(handle, "Pause", pause);
    Resolve(handle, "Restart", restart);
    Resolve(handle, "Stop", stop);
    Resolve(handle, "SetPriority", setPriority);
    Resolve(handle, "SetOutputDevice", setOutputDevice);
    Resolve(handle, "Play", play);
    Resolve(handle, "Close", close);
    Resolve(handle, "GetFrequency", getFrequency);
    Resolve(handle, "GetBitrate", getBitrate);
    Resolve(handle, "GetLayer", getLayer);
    Resolve(handle, "GetPlayerMode", getPlayerMode);
    Resolve(handle, "GetCurrentPos", getCurrentPos);
    Resolve(handle, "GetLength", getLength);
    Resolve(handle, "ResetPlayerMode", resetPlayerMode);
    Resolve(handle, "Seek", seek);
    Resolve(handle, "LastError", lastError);
}

// The library stays loaded: its playing thread may still be winding down.
MpegLibrary::~MpegLibrary() = default;

// Root mean square over all channels together, with an empty sound giving 0 rather than dividing
// by zero. For example, samples {3, -4} give sqrt((9 + 16) / 2), about 3.54.
double WavSound::Rms() const {
    if (samples.empty()) return 0;
    double sum = 0;
    for (short s : samples) sum += double(s) * s;
    return std::sqrt(sum / double(samples.size()));
}

// Returns true only when a fmt chunk declaring 16 bits per sample comes before the data chunk. A
// file that cannot be read gives no bytes and fails the header check.
bool ReadWav(const std::string& path, WavSound& sound) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) ||
        std::memcmp(bytes.data() + 8, "WAVE", 4))
        return false;
    std::size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = Le32(&bytes[at + 4]);
        const unsigned char* body = &bytes[at + 8];
        const std::size_t available = bytes.size() - at - 8;
        // The fmt body needs 16 bytes: channels at offset 2, rate at 4 and bits per sample at 14.
        if (!std::memcmp(&bytes[at], "fmt ", 4) && available >= 16) {
            sound.channels = body[2] | body[3] << 8;
            sound.rate = static_cast<int>(Le32(body + 4));
            haveFormat = (body[14] | body[15] << 8) == 16;
        } else if (!std::memcmp(&bytes[at], "data", 4)) {
            // A declared size larger than the bytes left is cut to what is present, and halving
            // drops an odd trailing byte. For example, size 1001 with 1000 bytes left gives 500
            // samples.
            const std::size_t n = std::min<std::size_t>(size, available) / 2;
            sound.samples.resize(n);
            std::memcpy(sound.samples.data(), body, n * 2);
            return haveFormat;
        }
        // RIFF pads odd-sized chunks to an even length, so a chunk of size 5 advances the scan by
        // 14 bytes.
        at += 8 + size + (size & 1);
    }
    return false;
}

} // namespace mpegtest
