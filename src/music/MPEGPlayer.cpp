/*
 * Wraps an MPEG decoder library loaded at run time with dlopen. LoadDecoder resolves its nineteen
 * entry points and calls init; until that succeeds, every call that goes through CheckLoaded
 * throws. Open hands the library either a file name or the six static stream callbacks, with this
 * object as their user pointer. Play sets priority and output and starts the stream with the
 * address of endReached_, which the library sets at the end. A QTimer owned by this object polls
 * the position and that flag and reports through OnPosUpdate and OnPlayEnd. After each library
 * call, CheckError turns a positive LastError into a TMPEGError.
 */
#include "music/MPEGPlayer.h"

#include "platform/TextUtilities.h"

#include <QTimer>
#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace imagesaver {

namespace {

using OpenCb = void (*)(void*, unsigned char*, void**);
using CloseCb = void (*)(void*, void*);
using RestartCb = void (*)(void*, void*, unsigned char*);
using ReadCb = void (*)(void*, void*, void*, std::int32_t, std::int32_t*, unsigned char*);
using SeekCb = void (*)(void*, void*, std::int32_t, std::int32_t, std::int32_t*);
using SizeCb = void (*)(void*, void*, std::int32_t*);

// Library priority values in TPlayPriority order: Idle gives -15, Normal (index 3) gives 0 and
// TimeCritical gives 15. PlayerPriority maps back by searching this table.
constexpr std::int32_t kPriorities[] = {-15, -2, -1, 0, 1, 2, 15};
// Index of "Incorrect mode" in MPEGErrorMessage's table.
constexpr int kIncorrectMode = 2;
// Lies outside 0 to 5, so this error carries its own message instead of one from MPEGErrorMessage.
constexpr std::uint8_t kNonSpecifiedStream = 254;

// The folder of the running program's file (symbolic links resolved), where the saver is
// installed together with the library.
std::string ProgramFolder() {
    char path[4096];
    // readlink does not add a terminating zero, so the string is built from n. A failure gives an
    // empty folder, and LoadDecoder then looks for the bare library name.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    std::string folder(path, static_cast<std::size_t>(n));
    const auto slash = folder.rfind('/');
    // Keeps the trailing slash so that the library name can be appended directly, e.g.
    // /opt/saver/bin/saver gives /opt/saver/bin/.
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

bool IsFile(const std::string& path) {
    // F_OK tests only that the path exists, not that it is a readable file.
    return access(path.c_str(), F_OK) == 0;
}

} // namespace

// Fields in the same order as the names table in LoadDecoder; found[i] is cast to the i-th field,
// so the two lists must change together.
struct TMPEGPlayer::EntryPoints {
    unsigned char (*init)();
    void (*deinit)();
    void (*Open)(const char*, std::int32_t, OpenCb, CloseCb, RestartCb, ReadCb, SeekCb, SizeCb,
                 void*);
    void (*Pause)(std::int32_t);
    void (*Restart)();
    void (*Stop)();
    void (*SetPriority)(std::int32_t);
    void (*SetOutputDevice)(std::int32_t, const char*);
    std::int32_t (*Play)(std::int32_t, std::int32_t, unsigned char*);
    void (*Close)();
    std::int32_t (*GetFrequency)();
    std::int32_t (*GetBitrate)();
    std::int32_t (*GetLayer)();
    std::int32_t (*GetPlayerMode)();
    std::int32_t (*GetCurrentPos)();
    std::int32_t (*GetLength)();
    void (*ResetPlayerMode)();
    void (*Seek)(std::int32_t);
    std::int32_t (*LastError)();
};

// Starts unloaded with zeroed entry points; Loaded stays false until LoadDecoder succeeds.
TMPEGPlayer::TMPEGPlayer(QObject* owner) : QObject(owner), entries_(new EntryPoints{}) {
}

TMPEGPlayer::~TMPEGPlayer() {
    // Calls the library's Close directly instead of Close(), so no CheckError can throw out of the
    // destructor.
    if (libHandle_ && opened_) entries_->Close();
    delete timer_;
    delete entries_;
}

void TMPEGPlayer::LoadDecoder() {
    std::string path;
    if (!PathToDLL.empty()) {
        path = PathToDLL;
        const char last = path.back();
        // A configured folder gets a separator unless it already ends in one, e.g.
        // "/usr/lib/saver" becomes "/usr/lib/saver/libmpegdll.so".
        if (last != '\\' && last != '/' && last != ':') path += '/';
        path = NativePath(path + kLibraryName);
    } else {
        path = ProgramFolder() + kLibraryName;
        // dlopen resolves a bare name without a slash through the loader's search path.
        if (!IsFile(path)) path = kLibraryName;
    }
    // Recorded before dlopen, so LibraryPath shows the attempted path even when loading fails.
    libraryPath_ = path;
    // RTLD_NOW resolves all of the library's symbols here, so an unresolved dependency fails at
    // load and not at a later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw TMPEGError("Can't load MPEG library", 0);

    static const char* const names[] = {"init",        "deinit",          "Open",
                                        "Pause",       "Restart",         "Stop",
                                        "SetPriority", "SetOutputDevice", "Play",
                                        "Close",       "GetFrequency",    "GetBitrate",
                                        "GetLayer",    "GetPlayerMode",   "GetCurrentPos",
                                        "GetLength",   "ResetPlayerMode", "Seek",
                                        "LastError"};
    void* found[19];
    for (int i = 0; i < 19; ++i) {
        found[i] = dlsym(handle, names[i]);
        // On a missing symbol the module is unloaded and code 0 is thrown. entries_ and libHandle_
        // are untouched, so a library loaded earlier stays in use.
        if (!found[i]) {
            dlclose(handle);
            throw TMPEGError(MPEGErrorMessage(0), 0);
        }
    }
    // Filled locally and copied in one step, so entries_ changes only after every symbol was
    // found.
    EntryPoints e{};
    e.init = reinterpret_cast<decltype(e.init)>(found[0]);
    e.deinit = reinterpret_cast<decltype(e.deinit)>(found[1]);
    e.Open = reinterpret_cast<decltype(e.Open)>(found[2]);
    e.Pause = reinterpret_cast<decltype(e.Pause)>(found[3]);
    e.Restart = reinterpret_cast<decltype(e.Restart)>(found[4]);
    e.Stop = reinterpret_cast<decltype(e.Stop)>(found[5]);
    e.SetPriority = reinterpret_cast<decltype(e.SetPriority)>(found[6]);
    e.SetOutputDevice = reinterpret_cast<decltype(e.SetOutputDevice)>(found[7]);
    e.Play = reinterpret_cast<decltype(e.Play)>(found[8]);
    e.Close = reinterpret_cast<decltype(e.Close)>(found[9]);
    e.GetFrequency = reinterpret_cast<decltype(e.GetFrequency)>(found[10]);
    e.GetBitrate = reinterpret_cast<decltype(e.GetBitrate)>(found[11]);
    e.GetLayer = reinterpret_cast<decltype(e.GetLayer)>(found[12]);
    e.GetPlayerMode = reinterpret_cast<decltype(e.GetPlayerMode)>(found[13]);
    e.GetCurrentPos = reinterpret_cast<decltype(e.GetCurrentPos)>(found[14]);
    e.GetLength = reinterpret_cast<decltype(e.GetLength)>(found[15]);
    e.ResetPlayerMode = reinterpret_cast<decltype(e.ResetPlayerMode)>(found[16]);
    e.Seek = reinterpret_cast<decltype(e.Seek)>(found[17]);
    e.LastError = reinterpret_cast<decltype(e.LastError)>(found[18]);
    *entries_ = e;
    libHandle_ = handle;

    // init returns zero on failure. Its code is read before libHandle_ is cleared, so code 1 is
    // thrown as "Internal decoder error".
    if (!entries_->init()) {
        lastError_ = entries_->LastError();
        // The module stays mapped; the player behaves as if nothing was loaded.
        libHandle_ = nullptr;
        Raise(lastError_);
    }
    // A second load replaces the timer, so only one polling connection exists.
    delete timer_;
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] {
        // A failure while polling has nobody to report to.
        try {
            TimerTick(timer_);
        } catch (const TMPEGError&) {
        }
    });
    timer_->stop();
    // The timer runs only from PlayTail, which skips an interval of 0; with UseTimer off,
    // OnPosUpdate and OnPlayEnd are never called. The interval is read only here.
    timer_->setInterval(UseTimer ? timerFreq_ : 0);
    // The length of the previous stream is discarded; Open fills it in again.
    length_ = 0;
}

void TMPEGPlayer::CheckLoaded() const {
    if (!libHandle_) throw TMPEGError(MPEGErrorMessage(0), 0);
}

void TMPEGPlayer::Raise(int code) {
    // The message uses the full code, but ErrorCode keeps only its low byte: code 300 gives
    // "Internal decoder error" and ErrorCode 44.
    throw TMPEGError(MPEGErrorMessage(code), static_cast<std::uint8_t>(code & 0xff));
}

void TMPEGPlayer::CheckError() {
    lastError_ = entries_->LastError();
    // Only positive codes throw; zero or negative values are still stored in lastError_.
    if (lastError_ > 0) Raise(lastError_);
}

bool TMPEGPlayer::EndReached() const {
    // atomic_ref because the byte is also written by the library's thread through the pointer
    // given to Play. The const_cast is there because atomic_ref needs a non-const reference.
    return std::atomic_ref<unsigned char>(const_cast<unsigned char&>(endReached_))
               .load(std::memory_order_acquire) != 0;
}

void TMPEGPlayer::SetEndReached(bool value) {
    std::atomic_ref<unsigned char>(endReached_).store(value ? 1 : 0, std::memory_order_release);
}

void TMPEGPlayer::Open() {
    CheckLoaded();
    // Reopening closes the previous stream first, which also clears the play count and the playing
    // and paused flags.
    if (opened_) Close();
    if (!FromStream && streamName_.empty())
        throw TMPEGError("Can't play non-specified stream", kNonSpecifiedStream);
    // A new stream has not reached its end, whatever the last one did.
    SetEndReached(false);
    if (FromStream) {
        // Stream mode passes no name, flag 1 and the six callbacks with this as the user pointer,
        // so the object must outlive the open stream.
        entries_->Open(nullptr, 1, &StreamOpen, &StreamClose, &StreamRestart, &StreamRead,
                       &StreamSeek, &StreamSize, this);
    } else {
        // The name is copied into a zeroed 512-byte buffer, so up to 511 bytes keep their
        // terminating zero; a longer name is refused with code 3 before the library sees it.
        if (streamName_.size() >= kStreamNameBuffer)
            throw TMPEGError("Stream name longer than 511 bytes", 3);
        char name[kStreamNameBuffer] = {};
        std::memcpy(name, streamName_.data(), streamName_.size());
        entries_->Open(name, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    CheckError();
    // Opened is set only after CheckError passes. A count of 1 marks a stream opened but never
    // played; the first Play raises it to 2, and later Plays go through Restart.
    opened_ = true;
    playedXTimes_ = 1;
    // Cached for TimerTick, which compares each polled position against it.
    length_ = GetLength();
    if (AutoPlay) Play();
}

void TMPEGPlayer::Play() {
    CheckLoaded();
    // A paused stream resumes in place instead of starting again.
    if (paused_) {
        Pause(false);
        return;
    }
    if (playing_) return;
    if (!opened_) {
        Open();
        // AutoPlay has started it already.
        if (playing_) return;
    }
    // After Stop or an ended play the count is above 1, so Play rewinds through Restart instead of
    // starting anew.
    if (playedXTimes_ > 1) {
        Restart();
        return;
    }
    // The limit is checked only when writing to a file; otherwise the copy below cuts the name to
    // 259 bytes.
    if (outputMode_ != 0 && outFilename_.size() >= kOutFilenameBuffer)
        throw TMPEGError("Output file name longer than 259 bytes", 5);
    entries_->SetPriority(priorityValue_);
    CheckError();
    char out[kOutFilenameBuffer] = {};
    std::memcpy(out, outFilename_.data(), std::min(outFilename_.size(), kOutFilenameBuffer - 1));
    entries_->SetOutputDevice(outputMode_, out);
    CheckError();
    // The library gets the address of endReached_. A nonzero result without a positive LastError
    // raises code 0.
    const std::int32_t result = entries_->Play(StartPos, EndPos, &endReached_);
    lastError_ = entries_->LastError();
    if (result != 0 || lastError_ > 0) Raise(lastError_ > 0 ? lastError_ : 0);
    PlayTail();
}

void TMPEGPlayer::PlayTail() {
    playing_ = true;
    ++playedXTimes_;
    if (UseTimer && timer_ && timer_->interval() != 0) {
        timer_->start();
        // An immediate tick reports the starting position without waiting one interval.
        TimerTick(timer_);
    }
}

void TMPEGPlayer::Pause(bool value) {
    CheckLoaded();
    // Pausing when nothing plays or after the end raises Incorrect mode; resuming in that state
    // only clears paused_.
    if (!playing_ || EndReached()) {
        paused_ = false;
        if (value) Raise(kIncorrectMode);
        return;
    }
    // A value of true is passed as 0 and false as 1.
    entries_->Pause(value ? 0 : 1);
    CheckError();
    paused_ = value;
}

void TMPEGPlayer::Stop() {
    // The play count is kept, so a later Play continues through Restart.
    if (!playing_ || EndReached()) Raise(kIncorrectMode);
    CheckLoaded();
    entries_->Stop();
    CheckError();
    playing_ = false;
    paused_ = false;
}

void TMPEGPlayer::Restart() {
    CheckLoaded();
    if (!opened_) Raise(kIncorrectMode);
    // The end flag is cleared before the library restarts, so the first tick does not see the
    // previous run's end.
    SetEndReached(false);
    entries_->Restart();
    CheckError();
    PlayTail();
}

void TMPEGPlayer::Close() {
    CheckLoaded();
    // State is cleared before the library call, so the object counts as closed even when
    // CheckError then throws.
    opened_ = false;
    paused_ = false;
    playing_ = false;
    playedXTimes_ = 0;
    entries_->Close();
    CheckError();
}

std::int32_t TMPEGPlayer::GetPlayerMode() {
    CheckLoaded();
    const std::int32_t mode = entries_->GetPlayerMode();
    CheckError();
    return mode;
}

std::int32_t TMPEGPlayer::GetCurrentPos() {
    CheckLoaded();
    const std::int32_t pos = entries_->GetCurrentPos();
    CheckError();
    return pos;
}

// Like the other two getters, this throws instead of returning when LastError is positive.
std::int32_t TMPEGPlayer::GetLength() {
    CheckLoaded();
    const std::int32_t length = entries_->GetLength();
    CheckError();
    return length;
}

void TMPEGPlayer::TimerTick(QObject*) {
    // The timer stops itself once the stream is closed or stopped, so one left running after Stop
    // ends at its next tick.
    if (!opened_ || !playing_) {
        if (timer_) timer_->stop();
        return;
    }
    std::int32_t pos = GetCurrentPos();
    const std::int32_t len = length_;
    // A position beyond the cached length is reported as 0: a position of 5000 with a length of
    // 4000 gives (0, 4000).
    if (pos > len) pos = 0;
    if (OnPosUpdate) OnPosUpdate(pos, len);
    if (EndReached()) {
        if (timer_) timer_->stop();
        playing_ = false;
        if (OnPlayEnd) {
            // The flag is cleared before the handler runs, so the handler may start the next play.
            // Without a handler the flag stays set until the next Open or Restart.
            SetEndReached(false);
            OnPlayEnd(this);
        }
    }
}

TPlayPriority TMPEGPlayer::PlayerPriority() const {
    for (int i = 0; i < 7; ++i)
        if (kPriorities[i] == priorityValue_) return static_cast<TPlayPriority>(i);
    // A value not in the table reads as Normal.
    return TPlayPriority::Normal;
}

void TMPEGPlayer::SetPlayerPriority(TPlayPriority value) {
    const int index = static_cast<int>(value);
    // An out-of-range enum value gets 0, Normal's value. It applies at once when loaded, and
    // otherwise at the next Play.
    priorityValue_ = index >= 0 && index < 7 ? kPriorities[index] : 0;
    if (libHandle_) {
        entries_->SetPriority(priorityValue_);
        CheckError();
    }
}

void TMPEGPlayer::SetTimerFreq(std::int32_t value) {
    timerFreq_ = value;
    // Zero turns polling off, and a later nonzero value does not turn it back on.
    if (value == 0) UseTimer = false;
}

void TMPEGPlayer::SetStreamName(const std::string& value) {
    // Closes an open stream so that the next Open uses the new name.
    if (opened_) Close();
    streamName_ = value;
}

TOutputDevice TMPEGPlayer::OutputDevice() const {
    return outputMode_ != 0 ? TOutputDevice::pcmfile : TOutputDevice::wavemapper;
}

void TMPEGPlayer::SetOutputDevice(TOutputDevice value) {
    // Mode 2 needs both pcmfile and a name: pcmfile with an empty name stays at the wave mapper,
    // and setting the name later does not change the mode.
    outputMode_ = value == TOutputDevice::pcmfile && !outFilename_.empty() ? 2 : 0;
}

// The stream callbacks run on the library's playing thread and forward to the events as they
// are; an owner that plays its own stream makes its events safe for that.
void TMPEGPlayer::StreamOpen(void* user, unsigned char* nonSeekable, void** context) {
    auto* self = static_cast<TMPEGPlayer*>(user);
    // Without a handler the library gets a null context, and the non-seekable flag is left as it
    // was.
    if (!self->OnOpenStream) {
        *context = nullptr;
        return;
    }
    bool flag = *nonSeekable != 0;
    self->OnOpenStream(flag, *context);
    *nonSeekable = flag ? 1 : 0;
}

void TMPEGPlayer::StreamClose(void* user, void* context) {
    auto* self = static_cast<TMPEGPlayer*>(user);
    if (self->OnCloseStream) self->OnCloseStream(context);
}

void TMPEGPlayer::StreamRestart(void* user, void* context, unsigned char* result) {
    auto* self = static_cast<TMPEGPlayer*>(user);
    bool res = false;
    // Without a handler the restart reports failure.
    if (self->OnRestartStream) self->OnRestartStream(context, res);
    *result = res ? 1 : 0;
}

void TMPEGPlayer::StreamRead(void* user, void* context, void* buffer, std::int32_t bytesToRead,
                             std::int32_t* bytesRead, unsigned char* result) {
    auto* self = static_cast<TMPEGPlayer*>(user);
    bool res = false;
    // Without a handler, bytesRead is left as the library passed it and the read reports failure.
    if (self->OnReadStream) {
        int read = *bytesRead;
        self->OnReadStream(context, buffer, bytesToRead, read, res);
        *bytesRead = read;
    }
    *result = res ? 1 : 0;
}

void TMPEGPlayer::StreamSeek(void* user, void* context, std::int32_t distance,
                             std::int32_t moveMethod, std::int32_t* result) {
    auto* self = static_cast<TMPEGPlayer*>(user);
    // Without a handler, seeking answers -1.
    if (!self->OnSeekStream) {
        *result = -1;
        return;
    }
    int res = *result;
    self->OnSeekStream(context, distance, moveMethod, res);
    *result = res;
}

void TMPEGPlayer::StreamSize(void* user, void* context, std::int32_t* result) {
    auto* self = static_cast<TMPEGPlayer*>(user);
    // Without a handler, the size is reported as -1.
    if (!self->OnGetStreamSize) {
        *result = -1;
        return;
    }
    int res = *result;
    self->OnGetStreamSize(context, res);
    *result = res;
}

} // namespace imagesaver
