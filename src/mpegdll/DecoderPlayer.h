#pragma once

// The library's one player: the caller's thread asks, a playing thread owns the stream and the
// output and does the work. The playing thread lives from "Open" to "Close".

#include "InputStream.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace mpegdll {

class DecoderPlayer {
public:
    DecoderPlayer() = default;
    DecoderPlayer(const DecoderPlayer&) = delete;
    DecoderPlayer& operator=(const DecoderPlayer&) = delete;
    ~DecoderPlayer();

    // Each answers an error code of the library (0 = done).
    int Open(const char* fileName, bool streamMode, const StreamCallbacks& callbacks);
    int Play(std::int32_t startMs, std::int32_t endMs, unsigned char* endOfStream);
    int Pause(bool pause);
    int Restart();
    int Stop();
    void Close();
    int Seek(std::int32_t ms);
    void ResetPlayerMode();
    void SetPriority(std::int32_t priority);
    void SetOutputDevice(std::int32_t mode, const char* outputFile);

    std::int32_t PlayerMode() const;
    std::int32_t CurrentPos() const { return position_.load(); }
    std::int32_t Length() const;
    std::int32_t Frequency() const;
    std::int32_t Bitrate() const;
    std::int32_t Layer() const;

private:
    enum class Request { None, Play, Close };

    void Run(std::string fileName, bool streamMode, StreamCallbacks callbacks);
    void PlayOnce(InputStream& input);
    void FinishPlaying(int mode);
    int StopLocked(std::unique_lock<std::mutex>& lock);
    void ApplyPriority() const;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::thread worker_;
    // Guarded by mutex_.
    bool opened_ = false;
    bool openDone_ = false;
    int openResult_ = 0;
    Request request_ = Request::None;
    bool busy_ = false; // the playing thread is inside a play
    bool startDone_ = false;
    int startResult_ = 0;
    bool stopRequested_ = false;
    bool paused_ = false;
    int mode_ = 0;
    bool playedOnce_ = false;
    bool playRequested_ = false;
    std::int32_t startMs_ = 0;
    std::int32_t endMs_ = 0;
    std::int32_t pendingSeek_ = -1;
    unsigned char* endOfStream_ = nullptr;
    int outputMode_ = 0;
    std::string outputFile_;
    std::int32_t priority_ = 0;
    StreamInfo info_;
    bool seekable_ = true;
    // Written by the playing thread, read by anyone.
    std::atomic<std::int32_t> position_{0};
};

} // namespace mpegdll
