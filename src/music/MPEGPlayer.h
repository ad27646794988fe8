#pragma once

// TMPEGPlayer: plays MPEG audio through the decoder library libmpegdll.so, loaded at run time.
// It forwards requests to the library, turns its error codes into TMPEGError, and polls
// position and end of stream with a timer on the GUI thread (OnPosUpdate, OnPlayEnd). It plays
// the file StreamName, or the owner's stream through the six stream events.

#include "music/MPEGError.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

class QTimer;

namespace imagesaver {

enum class TPlayPriority { Idle, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };
enum class TOutputDevice { wavemapper, pcmfile };

class TMPEGPlayer : public QObject {
public:
    using TOpenStreamEvent = std::function<void(bool& nonSeekable, void*& context)>;
    using TCloseStreamEvent = std::function<void(void* context)>;
    using TRestartStreamEvent = std::function<void(void* context, bool& res)>;
    using TGetStreamSizeEvent = std::function<void(void* context, int& res)>;
    using TSeekStreamEvent =
        std::function<void(void* context, int numbytes, int moveMethod, int& res)>;
    using TReadStreamEvent =
        std::function<void(void* context, void* readBuffer, int numberOfBytesToRead,
                           int& numberOfBytesRead, bool& res)>;
    using TPosUpdateEvent = std::function<void(int pos, int len)>;
    using TNotifyEvent = std::function<void(TMPEGPlayer* sender)>;

    // The library's file name, looked for in PathToDLL, else beside the executable, else by
    // the loader's search.
    static constexpr const char* kLibraryName = "libmpegdll.so";
    // The buffers the library's names travel in, terminating zero included.
    static constexpr std::size_t kStreamNameBuffer = 512;
    static constexpr std::size_t kOutFilenameBuffer = 260;

    explicit TMPEGPlayer(QObject* owner = nullptr);
    // Closes a stream still open, so that the library's playing thread never writes into a
    // freed end-of-stream byte; the library stays loaded.
    ~TMPEGPlayer() override;

    // Stored fields.
    bool Seekable = false;
    bool FromStream = false;
    bool UseTimer = true;
    bool AutoPlay = false;
    std::string PathToDLL;
    std::int32_t StartPos = 0;
    std::int32_t EndPos = 0;

    TPlayPriority PlayerPriority() const;
    void SetPlayerPriority(TPlayPriority value);
    std::int32_t TimerFreq() const { return timerFreq_; }
    void SetTimerFreq(std::int32_t value);
    const std::string& StreamName() const { return streamName_; }
    void SetStreamName(const std::string& value);
    TOutputDevice OutputDevice() const;
    void SetOutputDevice(TOutputDevice value);
    const std::string& OutFilename() const { return outFilename_; }
    void SetOutFilename(const std::string& value) { outFilename_ = value; }
    std::int32_t PlayedXTimes() const { return playedXTimes_; }

    TOpenStreamEvent OnOpenStream;
    TCloseStreamEvent OnCloseStream;
    TRestartStreamEvent OnRestartStream;
    TGetStreamSizeEvent OnGetStreamSize;
    TSeekStreamEvent OnSeekStream;
    TReadStreamEvent OnReadStream;
    TPosUpdateEvent OnPosUpdate;
    TNotifyEvent OnPlayEnd;

    void LoadDecoder();
    void Open();
    void Play();
    void Pause(bool value);
    void Stop();
    void Restart();
    void Close();
    std::int32_t GetPlayerMode();
    std::int32_t GetCurrentPos();
    std::int32_t GetLength();
    virtual void TimerTick(QObject* sender);

    bool Loaded() const { return libHandle_ != nullptr; }
    bool Opened() const { return opened_; }
    bool Playing() const { return playing_; }
    bool Paused() const { return paused_; }
    QTimer* Timer() const { return timer_; }
    // The full path LoadDecoder chose last (empty before).
    const std::string& LibraryPath() const { return libraryPath_; }

private:
    struct EntryPoints;
    void CheckLoaded() const;
    void CheckError();
    [[noreturn]] void Raise(int code);
    void PlayTail();
    bool EndReached() const;
    void SetEndReached(bool value);

    static void StreamOpen(void* user, unsigned char* nonSeekable, void** context);
    static void StreamClose(void* user, void* context);
    static void StreamRestart(void* user, void* context, unsigned char* result);
    static void StreamRead(void* user, void* context, void* buffer, std::int32_t bytesToRead,
                           std::int32_t* bytesRead, unsigned char* result);
    static void StreamSeek(void* user, void* context, std::int32_t distance,
                           std::int32_t moveMethod, std::int32_t* result);
    static void StreamSize(void* user, void* context, std::int32_t* result);

    void* libHandle_ = nullptr;
    EntryPoints* entries_ = nullptr;
    std::string libraryPath_;
    bool opened_ = false;
    bool playing_ = false;
    bool paused_ = false;
    // Set by the library's playing thread; accessed atomically.
    unsigned char endReached_ = 0;
    std::int32_t priorityValue_ = 0;
    std::int32_t outputMode_ = 0;
    QTimer* timer_ = nullptr;
    std::int32_t length_ = 0;
    std::int32_t lastError_ = 0;
    std::int32_t timerFreq_ = 1000;
    std::string streamName_;
    std::string outFilename_;
    std::int32_t playedXTimes_ = 0;
};

} // namespace imagesaver
