/* The decoder library's C interface: nineteen entry points, loaded by name with dlopen/dlsym.
 *
 * Positions and lengths ("Play"'s start and end, "GetCurrentPos", "GetLength", "Seek") are in
 * milliseconds of sound. "GetCurrentPos" tells how far the decoder has got, which runs ahead of
 * what is heard by the output's buffer (a fraction of a second).
 *
 * Booleans are single bytes, nonzero meaning true. Every call sets the code that "LastError"
 * answers afterwards: 0 no error, 1 internal decoder error, 2 incorrect mode, 3 input stream
 * error (also a missing or unreadable file), 4 input stream is non-seekable, 5 output device
 * failure.
 *
 * One stream at a time. A playing thread of the library opens, decodes and writes the sound;
 * the stream callbacks are called on that thread only. The other entry points are meant to be
 * called from one thread. */
#ifndef MPEGDLL_H
#define MPEGDLL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(MPEGDLL_BUILDING)
#define MPEGDLL_EXPORT __attribute__((visibility("default")))
#else
#define MPEGDLL_EXPORT
#endif

/* Stream mode: the first argument of every callback is the user data given to "Open". */
typedef void (*MpegOpenStream)(void* user, unsigned char* nonSeekable, void** context);
typedef void (*MpegCloseStream)(void* user, void* context);
typedef void (*MpegRestartStream)(void* user, void* context, unsigned char* result);
typedef void (*MpegReadStream)(void* user, void* context, void* buffer, int32_t bytesToRead,
                               int32_t* bytesRead, unsigned char* result);
/* moveMethod: 0 from the start, 1 from the current position, 2 from the end; result: the new
 * position, or -1. */
typedef void (*MpegSeekStream)(void* user, void* context, int32_t distance, int32_t moveMethod,
                               int32_t* result);
typedef void (*MpegGetStreamSize)(void* user, void* context, int32_t* result);

/* Output modes of "SetOutputDevice". */
enum { MPEG_OUTPUT_SOUND_SERVER = 0, MPEG_OUTPUT_WAV_FILE = 2 };

/* Player modes of "GetPlayerMode". */
enum {
    MPEG_MODE_CLOSED = 0,
    MPEG_MODE_STOPPED = 1,
    MPEG_MODE_PAUSED = 2,
    MPEG_MODE_PLAYING = 3,
    MPEG_MODE_ENDED = 4 /* played to its end */
};

MPEGDLL_EXPORT unsigned char init(void);
MPEGDLL_EXPORT void deinit(void);
/* File mode: name, 0, and seven nulls. Stream mode: null, 1, the six callbacks, user data. */
MPEGDLL_EXPORT void Open(const char* fileName, int32_t streamMode, MpegOpenStream openStream,
                         MpegCloseStream closeStream, MpegRestartStream restartStream,
                         MpegReadStream readStream, MpegSeekStream seekStream,
                         MpegGetStreamSize getStreamSize, void* user);
/* 0 pauses, 1 resumes. */
MPEGDLL_EXPORT void Pause(int32_t resume);
MPEGDLL_EXPORT void Restart(void);
MPEGDLL_EXPORT void Stop(void);
/* A thread priority on the Windows scale (-15 idle .. 0 normal .. 15 time critical). */
MPEGDLL_EXPORT void SetPriority(int32_t priority);
/* Mode 0: the desktop's sound server (PulseAudio, else ALSA). Mode 2: a WAV file named by
 * outputFile. Takes effect at the next "Play" or "Restart". */
MPEGDLL_EXPORT void SetOutputDevice(int32_t mode, const char* outputFile);
/* Returns 0 once the sound plays, at once; sets *endOfStream nonzero when the stream played to
 * its end (or to endPos). startPos and endPos 0 play the whole stream. */
MPEGDLL_EXPORT int32_t Play(int32_t startPos, int32_t endPos, unsigned char* endOfStream);
MPEGDLL_EXPORT void Close(void);
MPEGDLL_EXPORT int32_t GetFrequency(void); /* Hz */
MPEGDLL_EXPORT int32_t GetBitrate(void);   /* kbit/s */
MPEGDLL_EXPORT int32_t GetLayer(void);     /* 1, 2 or 3 */
MPEGDLL_EXPORT int32_t GetPlayerMode(void);
MPEGDLL_EXPORT int32_t GetCurrentPos(void);
MPEGDLL_EXPORT int32_t GetLength(void);
/* A stream that played to its end reports "stopped" again. */
MPEGDLL_EXPORT void ResetPlayerMode(void);
/* Moves the position of a seekable stream: at once while it plays, else where the next "Play"
 * with start position 0 begins. */
MPEGDLL_EXPORT void Seek(int32_t position);
MPEGDLL_EXPORT int32_t LastError(void);

#ifdef __cplusplus
}
#endif

#endif
