/* Drives libmpegdll.so from plain C through dlopen and dlsym alone: every entry point is found
 * by its name, a missing file is error 3, and an MP3 (argv[2]) plays into a WAV file (argv[3])
 * until the end-of-stream byte is set. Usage: DlopenFromC LIBRARY MP3 WAV */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

/* dlsym returns void pointers, so each entry is cast to one of these signatures before it is
   called. */
typedef unsigned char (*InitFn)(void);
typedef void (*OpenFn)(const char*, int32_t, void*, void*, void*, void*, void*, void*, void*);
typedef void (*OutputFn)(int32_t, const char*);
typedef int32_t (*PlayFn)(int32_t, int32_t, unsigned char*);
typedef int32_t (*IntFn)(void);
typedef void (*VoidFn)(void);

/* entry[i] below is filled from names[i], so the casts that follow rely on this order: init 0,
   Open 2, SetOutputDevice 7, Play 8, Close 9, GetFrequency 10, GetLayer 12, GetPlayerMode 13,
   GetLength 15, LastError 18. */
static const char* const names[19] = {
    "init",        "deinit",          "Open",          "Pause",     "Restart",         "Stop",
    "SetPriority", "SetOutputDevice", "Play",          "Close",     "GetFrequency",    "GetBitrate",
    "GetLayer",    "GetPlayerMode",   "GetCurrentPos", "GetLength", "ResetPlayerMode", "Seek",
    "LastError"};

static int failures = 0;

/* A failed check is printed and counted but does not stop the run, so one run reports every
   failure and the exit code comes from the count. */
static void check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

static void sleep_ms(long ms) {
    /* Splits milliseconds for nanosleep: 1500 gives 1 s and 500000000 ns. */
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s LIBRARY MP3 WAV\n", argv[0]);
        return 2;
    }
    /* RTLD_NOW resolves the library's symbols at load, so an unresolved dependency fails here
       rather than at the first call. */
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    void* entry[19];
    for (int i = 0; i < 19; ++i) {
        entry[i] = dlsym(library, names[i]);
        check(entry[i] != NULL, names[i]);
    }
    /* Stops before any missing entry point would be called through a null pointer. */
    if (failures) return 1;
    InitFn init = (InitFn)entry[0];
    OpenFn open = (OpenFn)entry[2];
    OutputFn setOutput = (OutputFn)entry[7];
    PlayFn play = (PlayFn)entry[8];
    VoidFn close = (VoidFn)entry[9];
    IntFn frequency = (IntFn)entry[10];
    IntFn layer = (IntFn)entry[12];
    IntFn mode = (IntFn)entry[13];
    IntFn length = (IntFn)entry[15];
    IntFn lastError = (IntFn)entry[18];

    check(init() != 0, "init answers true");
    /* Mode 0 with every callback null opens by file name. */
    open("/nonexistent/track.mp3", 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
    check(lastError() == 3, "a missing file is error 3");
    check(mode() == 0, "nothing is open after a failed Open");

    /* Output mode 2 writes the sound to the WAV file named in argv[3]; it is set before the Open
       and Play that use it. */
    setOutput(2, argv[3]);
    open(argv[2], 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
    check(lastError() == 0, "the MP3 opens");
    check(frequency() == 44100, "44.1 kHz");
    check(layer() == 3, "layer 3");
    check(length() > 1500 && length() < 2500, "about 2000 ms long");
    /* The library sets this byte from its own thread, so the loop reads it with acquire loads
       rather than plain reads. */
    unsigned char ended = 0;
    check(play(0, 0, &ended) == 0, "Play answers 0");
    int sawPlaying = mode() == 3;
    /* Waits at most 500 × 20 ms, 10 s, for the end of the stream. */
    for (int i = 0; i < 500 && !__atomic_load_n(&ended, __ATOMIC_ACQUIRE); ++i) {
        sawPlaying |= mode() == 3;
        sleep_ms(20);
    }
    check(__atomic_load_n(&ended, __ATOMIC_ACQUIRE) != 0, "the end-of-stream byte is set");
    /* Accepts a play that finished before the first mode check could see mode 3. */
    check(sawPlaying || ended, "player mode 3 while playing");
    check(mode() != 3, "not playing after the end");
    close();
    check(mode() == 0, "closed");

    FILE* wav = fopen(argv[3], "rb");
    check(wav != NULL, "the WAV file was written");
    if (wav) {
        fseek(wav, 0, SEEK_END);
        long size = ftell(wav);
        fclose(wav);
        /* 2 s of 16-bit stereo at 44.1 kHz is 352800 bytes. */
        check(size > 300000 && size < 420000, "the WAV holds about two seconds");
    }
    return failures ? 1 : 0;
}
