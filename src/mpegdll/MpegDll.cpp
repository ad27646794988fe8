// The exported entry points: each records its error code for "LastError" and hands the work to
// the one player.

#define MPEGDLL_BUILDING
#include "MpegDll.h"

#include "DecoderPlayer.h"

#include <atomic>
#include <mpg123.h>

namespace {

// Set by every entry point but LastError and read by LastError; atomic so a read from another
// thread is well defined.
std::atomic<std::int32_t> lastError{0};

mpegdll::DecoderPlayer& Player() {
    // A function-local static, built on first use and destroyed at program exit, when its
    // destructor joins any playing thread.
    static mpegdll::DecoderPlayer player;
    return player;
}

void Report(int code) {
    lastError = code;
}

} // namespace

extern "C" {

unsigned char init(void) {
    // libmpg123 is initialised here, before Open makes any decoder.
    if (mpg123_init() != MPG123_OK) {
        Report(1);
        return 0;
    }
    Report(0);
    Player();
    return 1;
}

void deinit(void) {
    Player().Close();
    Report(0);
}

void Open(const char* fileName, int32_t streamMode, MpegOpenStream openStream,
          MpegCloseStream closeStream, MpegRestartStream restartStream, MpegReadStream readStream,
          MpegSeekStream seekStream, MpegGetStreamSize getStreamSize, void* user) {
    mpegdll::StreamCallbacks callbacks;
    callbacks.open = openStream;
    callbacks.close = closeStream;
    callbacks.restart = restartStream;
    callbacks.read = readStream;
    callbacks.seek = seekStream;
    callbacks.size = getStreamSize;
    callbacks.user = user;
    // Only streamMode 1 selects stream mode; any other value opens fileName as a file.
    Report(Player().Open(fileName, streamMode == 1, callbacks));
}

void Pause(int32_t resume) {
    // resume 0 asks the player to pause, any other value to resume.
    Report(Player().Pause(resume == 0));
}

void Restart(void) {
    Report(Player().Restart());
}

void Stop(void) {
    Report(Player().Stop());
}

void SetPriority(int32_t priority) {
    Player().SetPriority(priority);
    Report(0);
}

void SetOutputDevice(int32_t mode, const char* outputFile) {
    Player().SetOutputDevice(mode, outputFile);
    Report(0);
}

int32_t Play(int32_t startPos, int32_t endPos, unsigned char* endOfStream) {
    const int code = Player().Play(startPos, endPos, endOfStream);
    Report(code);
    // Every error folds into -1 here; LastError tells which one.
    return code == 0 ? 0 : -1;
}

void Close(void) {
    Player().Close();
    Report(0);
}

int32_t GetFrequency(void) {
    // The getters report no error even with nothing open; they then answer 0, since Close clears
    // the stream info.
    Report(0);
    return Player().Frequency();
}

int32_t GetBitrate(void) {
    Report(0);
    return Player().Bitrate();
}

int32_t GetLayer(void) {
    Report(0);
    return Player().Layer();
}

int32_t GetPlayerMode(void) {
    Report(0);
    return Player().PlayerMode();
}

int32_t GetCurrentPos(void) {
    Report(0);
    // The position is an atomic read, taken without the player's lock.
    return Player().CurrentPos();
}

int32_t GetLength(void) {
    Report(0);
    return Player().Length();
}

void ResetPlayerMode(void) {
    Player().ResetPlayerMode();
    Report(0);
}

void Seek(int32_t position) {
    Report(Player().Seek(position));
}

int32_t LastError(void) {
    return lastError;
}

} // extern "C"
