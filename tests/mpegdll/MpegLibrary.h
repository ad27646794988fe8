#pragma once

// The decoder library as a test sees it: loaded with dlopen, its entry points found by name.

#include "MpegDll.h"

#include <string>
#include <vector>

namespace mpegtest {

struct MpegLibrary {
    explicit MpegLibrary(const std::string& path);
    ~MpegLibrary();
    bool Loaded() const { return handle != nullptr; }

    void* handle = nullptr;
    decltype(&::init) init = nullptr;
    decltype(&::deinit) deinit = nullptr;
    decltype(&::Open) open = nullptr;
    decltype(&::Pause) pause = nullptr;
    decltype(&::Restart) restart = nullptr;
    decltype(&::Stop) stop = nullptr;
    decltype(&::SetPriority) setPriority = nullptr;
    decltype(&::SetOutputDevice) setOutputDevice = nullptr;
    decltype(&::Play) play = nullptr;
    decltype(&::Close) close = nullptr;
    decltype(&::GetFrequency) getFrequency = nullptr;
    decltype(&::GetBitrate) getBitrate = nullptr;
    decltype(&::GetLayer) getLayer = nullptr;
    decltype(&::GetPlayerMode) getPlayerMode = nullptr;
    decltype(&::GetCurrentPos) getCurrentPos = nullptr;
    decltype(&::GetLength) getLength = nullptr;
    decltype(&::ResetPlayerMode) resetPlayerMode = nullptr;
    decltype(&::Seek) seek = nullptr;
    decltype(&::LastError) lastError = nullptr;
};

// Samples of a 16-bit PCM WAV file, all channels interleaved.
struct WavSound {
    int rate = 0;
    int channels = 0;
    std::vector<short> samples;
    double Seconds() const {
        return channels && rate ? double(samples.size()) / channels / rate : 0;
    }
    double Rms() const;
};
bool ReadWav(const std::string& path, WavSound& sound);

} // namespace mpegtest
