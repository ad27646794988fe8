/*
 * Plays one MPEG stream on a worker thread that the caller's thread steers through flags shared
 * under one mutex and one condition variable. Open starts the worker, which opens the input and
 * then sleeps until Play or Close posts a request. Each Play runs PlayOnce, which rewinds or
 * seeks, opens the output, publishes its start result and then decodes and writes chunks, looking
 * at the pause, stop and seek flags between chunks. FinishPlaying clears busy_ and wakes a caller
 * waiting in Stop. Close posts the Close request and joins the worker.
 */
#include "DecoderPlayer.h"

#include "AudioOutput.h"

#include <chrono>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace mpegdll {

namespace {

// Error codes answered through LastError; Open passes InputStream's codes straight on, so the same
// numbers in InputStream.cpp must stay equal to these.
constexpr int kNoError = 0;
constexpr int kIncorrectMode = 2;
constexpr int kInputError = 3;
constexpr int kNonSeekable = 4;
constexpr int kOutputError = 5;

// How long "Play" waits for the output to open before it reports the play as started: a
// sound server that does not answer must not hold up the caller's user interface.
constexpr auto kStartWait = std::chrono::milliseconds(1000);
// How long "Stop" waits for the playing thread to let go of the output.
constexpr auto kStopWait = std::chrono::milliseconds(3000);
// About 46 ms of 44.1 kHz stereo: the playing thread looks at requests between two of these.
constexpr std::size_t kChunkBytes = 8192;

// Windows thread priorities on the nice scale.
int NiceValue(std::int32_t priority) {
    // Example: priority 2 passes 1 and is below 15, so it becomes nice -10; 15 and above become
    // -20, and -15 and below become 19.
    if (priority <= -15) return 19;
    if (priority <= -2) return 10;
    if (priority == -1) return 5;
    if (priority == 0) return 0;
    if (priority == 1) return -5;
    if (priority < 15) return -10;
    return -20;
}

} // namespace

DecoderPlayer::~DecoderPlayer() {
    // Close joins the worker; destroying a std::thread that is still joinable would call
    // std::terminate.
    Close();
}

int DecoderPlayer::Open(const char* fileName, bool streamMode, const StreamCallbacks& callbacks) {
    // Close comes first, so an earlier stream's worker is joined before the fields below are reset
    // under the lock.
    Close();
    // File mode needs a non-empty name; stream mode ignores fileName and gives the worker an empty
    // string.
    if (!streamMode && (!fileName || !*fileName)) return kInputError;
    std::unique_lock lock(mutex_);
    openDone_ = false;
    openResult_ = kNoError;
    request_ = Request::None;
    stopRequested_ = false;
    paused_ = false;
    busy_ = false;
    playedOnce_ = false;
    pendingSeek_ = -1;
    endOfStream_ = nullptr;
    playRequested_ = false;
    position_ = 0;
    // std::thread copies the name and the callbacks, so the caller's string need not outlive Open.
    worker_ = std::thread(&DecoderPlayer::Run, this, streamMode ? std::string() : fileName,
                          streamMode, callbacks);
    // Blocks until Run has tried to open the input, however long the callbacks take; the lock is
    // released while waiting.
    changed_.wait(lock, [this] { return openDone_; });
    // On failure Run has already returned, so the join is prompt and leaves worker_ unjoinable,
    // which makes a later Close return at once.
    if (openResult_ != kNoError) {
        const int result = openResult_;
        lock.unlock();
        worker_.join();
        return result;
    }
    // Only a successful open sets opened_, which the other requests check first.
    opened_ = true;
    mode_ = MPEG_MODE_STOPPED;
    return kNoError;
}

void DecoderPlayer::Run(std::string fileName, bool streamMode, StreamCallbacks callbacks) {
    // The InputStream lives on this thread, so the caller's stream callbacks are called only here.
    InputStream input;
    const int result = streamMode ? input.OpenStream(callbacks) : input.OpenFile(fileName);
    {
        // Info and seekability are copied into fields under the lock, because the getters on the
        // caller's thread read these and never the InputStream.
        std::lock_guard lock(mutex_);
        openResult_ = result;
        openDone_ = true;
        info_ = input.Info();
        seekable_ = input.Seekable();
        changed_.notify_all();
    }
    if (result != kNoError) return;
    for (;;) {
        std::unique_lock lock(mutex_);
        // The request is taken and cleared under the lock, so each posted Play runs one PlayOnce.
        changed_.wait(lock, [this] { return request_ != Request::None; });
        const Request request = request_;
        request_ = Request::None;
        // A Close sent during a play also sets stopRequested_; that play ends, and the Close is
        // seen here on the next turn.
        if (request == Request::Close) break;
        lock.unlock();
        PlayOnce(input);
    }
    // In stream mode this also calls the caller's close callback, on this thread.
    input.Close();
}

void DecoderPlayer::PlayOnce(InputStream& input) {
    // Applied on the worker at each play, so SetPriority takes effect at the next Play.
    ApplyPriority();
    std::int32_t startMs;
    std::int32_t endMs;
    std::int32_t seekMs;
    int outputMode;
    std::string outputFile;
    bool rewind;
    {
        // The settings are copied under the lock, so the caller may change them while this play
        // runs without affecting it.
        std::lock_guard lock(mutex_);
        startMs = startMs_;
        endMs = endMs_;
        // A start position wins over a Seek made while stopped, and the pending seek is consumed
        // either way. Example: Seek(2000) then Play(5000, 0) starts at 5000 ms and drops the 2000.
        seekMs = startMs > 0 ? startMs : pendingSeek_;
        pendingSeek_ = -1;
        outputMode = outputMode_;
        outputFile = outputFile_;
        // Each play after the first rewinds, since the previous play left the decoder wherever it
        // stopped.
        rewind = playedOnce_;
    }
    int result = kNoError;
    if (rewind) result = input.Rewind();
    if (result == kNoError && seekMs > 0) result = input.SeekMs(seekMs);
    AudioOutput output;
    if (result == kNoError && (!output.Open(outputMode, outputFile) ||
                               !output.Start(input.Info().rate, input.Info().channels)))
        result = kOutputError;
    position_ = input.PositionMs();
    {
        // Play waits up to kStartWait for this result; a failure clears busy_ here, because
        // FinishPlaying is not reached on that path.
        std::lock_guard lock(mutex_);
        startResult_ = result;
        startDone_ = true;
        if (result == kNoError) {
            playedOnce_ = true;
            if (!paused_) mode_ = MPEG_MODE_PLAYING;
        } else {
            busy_ = false;
        }
        changed_.notify_all();
    }
    if (result != kNoError) return;

    std::vector<unsigned char> buffer(kChunkBytes);
    // The end in samples per channel, or -1 for none. Example: endMs 3000 at 44100 Hz gives
    // 132300.
    const long long endSample =
        endMs > 0 ? static_cast<long long>(endMs) * input.Info().rate / 1000 : -1;
    bool reachedEnd = false;
    for (;;) {
        std::unique_lock lock(mutex_);
        // The output is paused and continued with the lock released, so the caller is not held
        // while libout123 works; the wait in between lasts until a resume or a stop.
        if (paused_ && !stopRequested_) {
            lock.unlock();
            output.Pause();
            lock.lock();
            changed_.wait(lock, [this] { return !paused_ || stopRequested_; });
            lock.unlock();
            output.Continue();
            lock.lock();
        }
        if (stopRequested_) break;
        // Taken and cleared under the lock, then carried out after unlocking, so the caller's Seek
        // never waits on decoding.
        const std::int32_t seekTo = pendingSeek_;
        pendingSeek_ = -1;
        lock.unlock();
        if (seekTo >= 0) input.SeekMs(seekTo);

        bool formatChanged = false;
        long bytes = input.Read(buffer.data(), buffer.size(), formatChanged);
        // Both the end of the stream (0) and a decoder failure (-1) count as reaching the end
        // here.
        if (bytes <= 0) {
            reachedEnd = true;
            break;
        }
        // The output restarts with the new rate and channels before these bytes are written; if
        // that fails, the play ends as stopped.
        if (formatChanged && !output.Start(input.Info().rate, input.Info().channels)) break;
        if (endSample >= 0 && input.Info().rate > 0) {
            // Keep only the samples before the end position.
            const long frameBytes = 2L * input.Info().channels;
            const long long after = input.PositionSamples();
            // Example, stereo so frameBytes is 4: a chunk of 8192 bytes holds 2048 samples; if the
            // decoder now stands at 133000 and endSample is 132300, the chunk began at 130952 and
            // only 1348 samples, 5392 bytes, are written.
            const long long samplesInChunk = bytes / frameBytes;
            const long long firstSample = after - samplesInChunk;
            if (after >= endSample) {
                // keep is zero or less when the chunk began at or after the end, as after a seek
                // past it; nothing is written then.
                const long long keep = endSample - firstSample;
                bytes = keep > 0 ? static_cast<long>(keep * frameBytes) : 0;
                if (bytes > 0 && !output.Write(buffer.data(), static_cast<std::size_t>(bytes)))
                    break;
                reachedEnd = true;
                break;
            }
        }
        if (!output.Write(buffer.data(), static_cast<std::size_t>(bytes))) break;
        position_ = input.PositionMs();
    }
    if (reachedEnd) {
        // Draining waits until the written sound has been played, so the end is reported only
        // after that and a WAV file is complete.
        output.Finish();
        position_ = input.PositionMs();
        FinishPlaying(MPEG_MODE_ENDED);
    } else {
        // Stopped, or the output failed while playing: silence, and no end to report.
        output.Abandon();
        FinishPlaying(MPEG_MODE_STOPPED);
    }
}

void DecoderPlayer::FinishPlaying(int mode) {
    // The end byte is set only for a natural end with no stop asked meanwhile; the atomic release
    // store lets the caller poll that byte from its own thread.
    std::lock_guard lock(mutex_);
    const bool stopped = stopRequested_;
    mode_ = mode;
    busy_ = false;
    paused_ = false;
    stopRequested_ = false;
    if (mode == MPEG_MODE_ENDED && !stopped && endOfStream_)
        std::atomic_ref<unsigned char>(*endOfStream_).store(1, std::memory_order_release);
    changed_.notify_all();
}

int DecoderPlayer::Play(std::int32_t startMs, std::int32_t endMs, unsigned char* endOfStream) {
    std::unique_lock lock(mutex_);
    // Refused while a play is still running; a Stop or the end of the play must come first.
    if (!opened_ || busy_) return kIncorrectMode;
    // endMs 0 means no end; otherwise it must lie after startMs. Example: Play(2000, 2000) is
    // refused, Play(2000, 0) plays from 2 s to the end.
    if (startMs < 0 || endMs < 0 || (endMs > 0 && endMs <= startMs)) return kIncorrectMode;
    if (startMs > 0 && !seekable_) return kNonSeekable;
    startMs_ = startMs;
    endMs_ = endMs;
    endOfStream_ = endOfStream;
    playRequested_ = true;
    stopRequested_ = false;
    paused_ = false;
    startDone_ = false;
    busy_ = true;
    request_ = Request::Play;
    changed_.notify_all();
    // If the start has not finished within kStartWait, Play reports success and the worker carries
    // on; a later start failure then shows only as busy_ clearing with mode_ never becoming
    // playing.
    if (!changed_.wait_for(lock, kStartWait, [this] { return startDone_; })) return kNoError;
    return startResult_;
}

int DecoderPlayer::Pause(bool pause) {
    std::lock_guard lock(mutex_);
    if (!opened_) return kIncorrectMode;
    if (pause) {
        // Pausing needs a playing stream; a resume when not paused is accepted and changes
        // nothing.
        if (mode_ != MPEG_MODE_PLAYING) return kIncorrectMode;
        paused_ = true;
        mode_ = MPEG_MODE_PAUSED;
    } else if (mode_ == MPEG_MODE_PAUSED) {
        paused_ = false;
        mode_ = MPEG_MODE_PLAYING;
    }
    changed_.notify_all();
    return kNoError;
}

int DecoderPlayer::StopLocked(std::unique_lock<std::mutex>& lock) {
    // Waits, with the lock released, up to kStopWait for the worker to clear busy_; success is
    // answered even when that wait times out.
    if (!busy_) return kNoError;
    stopRequested_ = true;
    paused_ = false;
    changed_.notify_all();
    changed_.wait_for(lock, kStopWait, [this] { return !busy_; });
    return kNoError;
}

int DecoderPlayer::Stop() {
    std::unique_lock lock(mutex_);
    if (!opened_) return kIncorrectMode;
    return StopLocked(lock);
}

int DecoderPlayer::Restart() {
    std::unique_lock lock(mutex_);
    // Needs an earlier Play, whose start, end and end-byte pointer it repeats.
    if (!opened_ || !playRequested_) return kIncorrectMode;
    StopLocked(lock);
    // busy_ still set means the stop timed out and the old play is still running.
    if (busy_) return kIncorrectMode;
    const std::int32_t startMs = startMs_;
    const std::int32_t endMs = endMs_;
    unsigned char* endOfStream = endOfStream_;
    // Unlocked because Play takes the same mutex itself.
    lock.unlock();
    return Play(startMs, endMs, endOfStream);
}

void DecoderPlayer::Close() {
    std::unique_lock lock(mutex_);
    // No joinable worker means nothing is open or it was already closed, so a second Close returns
    // at once.
    if (!worker_.joinable()) return;
    stopRequested_ = true;
    paused_ = false;
    request_ = Request::Close;
    changed_.notify_all();
    // The lock must be free before the join, because the worker needs mutex_ to see the request
    // and to finish its play.
    lock.unlock();
    worker_.join();
    lock.lock();
    opened_ = false;
    busy_ = false;
    stopRequested_ = false;
    request_ = Request::None;
    mode_ = MPEG_MODE_CLOSED;
    info_ = {};
    position_ = 0;
}

int DecoderPlayer::Seek(std::int32_t ms) {
    std::lock_guard lock(mutex_);
    if (!opened_ || ms < 0) return kIncorrectMode;
    if (!seekable_) return kNonSeekable;
    // Only stored: the worker takes it between chunks while playing, or the next Play with startMs
    // 0 begins there.
    pendingSeek_ = ms;
    return kNoError;
}

void DecoderPlayer::ResetPlayerMode() {
    std::lock_guard lock(mutex_);
    if (mode_ == MPEG_MODE_ENDED) mode_ = MPEG_MODE_STOPPED;
}

void DecoderPlayer::SetPriority(std::int32_t priority) {
    std::lock_guard lock(mutex_);
    priority_ = priority;
}

void DecoderPlayer::SetOutputDevice(std::int32_t mode, const char* outputFile) {
    std::lock_guard lock(mutex_);
    outputMode_ = mode;
    // A null name is stored as an empty string.
    outputFile_ = outputFile ? outputFile : "";
}

// Raising the priority needs a privilege the saver seldom has; the sound plays all the same.
void DecoderPlayer::ApplyPriority() const {
    std::int32_t priority;
    {
        std::lock_guard lock(mutex_);
        priority = priority_;
    }
    // The result of setpriority is not checked; with gettid it changes only the calling worker
    // thread.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), NiceValue(priority));
}

std::int32_t DecoderPlayer::PlayerMode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

std::int32_t DecoderPlayer::Length() const {
    std::lock_guard lock(mutex_);
    return info_.lengthMs;
}

std::int32_t DecoderPlayer::Frequency() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::int32_t>(info_.rate);
}

std::int32_t DecoderPlayer::Bitrate() const {
    std::lock_guard lock(mutex_);
    return info_.bitrate;
}

std::int32_t DecoderPlayer::Layer() const {
    std::lock_guard lock(mutex_);
    return info_.layer;
}

} // namespace mpegdll
