#pragma once

// Where the decoded sound goes, over libout123: the desktop's sound server or a WAV file.

#include <cstddef>
#include <string>

struct out123_struct;

namespace mpegdll {

class AudioOutput {
public:
    AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    ~AudioOutput();

    // Mode 0: PulseAudio, else ALSA; the drivers are named, because libout123's default list
    // tries modules that can spin for ever on a machine without sound. Mode 2: a WAV file.
    bool Open(int mode, const std::string& wavFile);
    // Prepares for 16-bit signed samples of the given rate and channel count.
    bool Start(long rate, int channels);
    // Writes all bytes; false when the device failed.
    bool Write(const unsigned char* data, std::size_t bytes);
    void Pause();
    void Continue();
    // Waits until everything written has been played, then closes (the WAV file is complete).
    void Finish();
    // Throws away what is still buffered, then closes.
    void Abandon();

private:
    void Close();
    out123_struct* handle_ = nullptr;
    bool started_ = false;
};

} // namespace mpegdll
