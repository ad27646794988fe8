/*
 * Wraps one libout123 handle that is opened, started with a sample format, written to, then
 * drained or dropped before it is closed. Close clears both the handle and the started flag, so
 * each path that fails or ends leaves the object ready for another Open.
 */
#include "AudioOutput.h"

#include <out123.h>

namespace mpegdll {

namespace {
constexpr const char* kSoundServerDrivers = "pulse,alsa";
}

AudioOutput::~AudioOutput() {
    Close();
}

bool AudioOutput::Open(int mode, const std::string& wavFile) {
    Close();
    handle_ = out123_new();
    if (!handle_) return false;
    out123_param_int(handle_, OUT123_ADD_FLAGS, OUT123_QUIET);
    // Any mode other than 2 goes to the named sound-server drivers, and wavFile is read only in
    // mode 2.
    const int result = mode == 2 ? out123_open(handle_, "wav", wavFile.c_str())
                                 : out123_open(handle_, kSoundServerDrivers, nullptr);
    if (result != OUT123_OK) {
        Close();
        return false;
    }
    return true;
}

bool AudioOutput::Start(long rate, int channels) {
    if (!handle_) return false;
    // A second Start, as after a format change, stops the running output first so it restarts with
    // the new rate and channels.
    if (started_) out123_stop(handle_);
    started_ = out123_start(handle_, rate, channels, MPG123_ENC_SIGNED_16) == OUT123_OK;
    return started_;
}

bool AudioOutput::Write(const unsigned char* data, std::size_t bytes) {
    if (!handle_ || !started_) return false;
    while (bytes > 0) {
        // out123_play may take fewer bytes than offered, so the loop moves past what it took and
        // offers the rest.
        const std::size_t written = out123_play(handle_, const_cast<unsigned char*>(data), bytes);
        if (written == 0 && out123_errcode(handle_) != OUT123_OK) return false;
        if (written == 0) return false;
        data += written;
        bytes -= written;
    }
    return true;
}

void AudioOutput::Pause() {
    if (handle_) out123_pause(handle_);
}

void AudioOutput::Continue() {
    if (handle_) out123_continue(handle_);
}

void AudioOutput::Finish() {
    if (handle_ && started_) out123_drain(handle_);
    Close();
}

void AudioOutput::Abandon() {
    if (handle_ && started_) out123_drop(handle_);
    Close();
}

void AudioOutput::Close() {
    if (!handle_) return;
    if (started_) out123_stop(handle_);
    started_ = false;
    out123_close(handle_);
    out123_del(handle_);
    handle_ = nullptr;
}

} // namespace mpegdll
