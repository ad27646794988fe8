// A decoder library for the MPEG player's tests, loaded by the player as libmpegdll.so: it logs
// every call that changes something, answers scripted results and error codes, sets the
// end-of-stream byte on request, and drives the stream callbacks. Built once whole and once
// without "Seek" (FAKE_WITHOUT_SEEK), to be a library that lacks an entry point.

#include <cstdint>
#include <map>
#include <string>

// C linkage and default visibility let dlsym find each entry under its plain name.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using OpenCb = void (*)(void*, unsigned char*, void**);
using CloseCb = void (*)(void*, void*);
using RestartCb = void (*)(void*, void*, unsigned char*);
using ReadCb = void (*)(void*, void*, void*, std::int32_t, std::int32_t*, unsigned char*);
using SeekCb = void (*)(void*, void*, std::int32_t, std::int32_t, std::int32_t*);
using SizeCb = void (*)(void*, void*, std::int32_t*);

// One state shared by every entry and control; FakeReset replaces it whole.
struct State {
    std::string log;
    // Entry name to the error code its next call will report.
    std::map<std::string, int> failNext;
    int lastError = 0;
    bool initOk = true;
    int initCode = 0;
    int playResult = 0;
    // The byte the player passed to Play; FakeEnd sets it the way the playing thread would.
    unsigned char* endByte = nullptr;
    int pos = 0;
    int length = 0;
    // Mode reported by GetPlayerMode: 0 after Close, 1 after Open or Stop, 3 after Play or
    // Restart, 4 after FakeEnd.
    int mode = 0;
    OpenCb open = nullptr;
    CloseCb close = nullptr;
    RestartCb restart = nullptr;
    ReadCb read = nullptr;
    SeekCb seek = nullptr;
    SizeCb size = nullptr;
    void* user = nullptr;
    // Holds FakeDriveStream's report so the pointer it returns stays valid until the next drive.
    std::string driven;
};

State& S() {
    static State state;
    return state;
}

// Each logged call ends with ';', so a log reads like "init;Open(a.mp3);Play(0,0);".
void Note(const std::string& call) {
    S().log += call + ";";
}

// Sets LastError for the entry just run: 0 unless a failure was queued for that entry, in which
// case the code is used once and then removed. For example, FakeFailNext("Play", 5) makes the next
// Play report 5 and the one after it 0.
void Done(const char* entry) {
    auto it = S().failNext.find(entry);
    if (it == S().failNext.end()) {
        S().lastError = 0;
        return;
    }
    S().lastError = it->second;
    S().failNext.erase(it);
}

} // namespace

// init skips Done: its error code and result both come from FakeSetInit.
EXPORT unsigned char init() {
    Note("init");
    S().lastError = S().initCode;
    return S().initOk;
}
EXPORT void deinit() {
    Note("deinit");
    Done("deinit");
}
EXPORT void Open(const char* name, std::int32_t stream, OpenCb open, CloseCb close,
                 RestartCb restart, ReadCb read, SeekCb seek, SizeCb size, void* user) {
    // In stream mode the name is not logged.
    Note(stream ? "Open(stream)" : "Open(" + std::string(name ? name : "nil") + ")");
    S().open = open;
    S().close = close;
    S().restart = restart;
    S().read = read;
    S().seek = seek;
    S().size = size;
    S().user = user;
    Done("Open");
    // The mode moves only on success; Close, by contrast, sets 0 even when a failure was queued.
    if (S().lastError == 0) S().mode = 1;
}
EXPORT void Pause(std::int32_t flag) {
    Note("Pause(" + std::to_string(flag) + ")");
    Done("Pause");
}
EXPORT void Restart() {
    Note("Restart");
    Done("Restart");
    if (S().lastError == 0) S().mode = 3;
}
EXPORT void Stop() {
    Note("Stop");
    Done("Stop");
    if (S().lastError == 0) S().mode = 1;
}
EXPORT void SetPriority(std::int32_t priority) {
    Note("SetPriority(" + std::to_string(priority) + ")");
    Done("SetPriority");
}
EXPORT void SetOutputDevice(std::int32_t mode, const char* file) {
    Note("SetOutputDevice(" + std::to_string(mode) + "," + std::string(file ? file : "nil") + ")");
    Done("SetOutputDevice");
}
EXPORT std::int32_t Play(std::int32_t start, std::int32_t end, unsigned char* endByte) {
    Note("Play(" + std::to_string(start) + "," + std::to_string(end) + ")");
    // Stored before the failure check, so FakeEnd can reach the byte even after a failed Play.
    S().endByte = endByte;
    Done("Play");
    if (S().lastError == 0 && S().playResult == 0) S().mode = 3;
    return S().playResult;
}
EXPORT void Close() {
    Note("Close");
    Done("Close");
    S().mode = 0;
}
// The getters are not logged, so the log shows only calls that change something, but they go
// through Done so that failures can be queued for them.
EXPORT std::int32_t GetFrequency() {
    Done("GetFrequency");
    return 44100;
}
EXPORT std::int32_t GetBitrate() {
    Done("GetBitrate");
    return 128;
}
EXPORT std::int32_t GetLayer() {
    Done("GetLayer");
    return 3;
}
EXPORT std::int32_t GetPlayerMode() {
    Done("GetPlayerMode");
    return S().mode;
}
EXPORT std::int32_t GetCurrentPos() {
    Done("GetCurrentPos");
    return S().pos;
}
EXPORT std::int32_t GetLength() {
    Done("GetLength");
    return S().length;
}
EXPORT void ResetPlayerMode() {
    Note("ResetPlayerMode");
    Done("ResetPlayerMode");
}
#ifndef FAKE_WITHOUT_SEEK
EXPORT void Seek(std::int32_t position) {
    Note("Seek(" + std::to_string(position) + ")");
    Done("Seek");
}
#endif
// Reading the code does not clear it.
EXPORT std::int32_t LastError() {
    return S().lastError;
}

// The tests' controls.
EXPORT const char* FakeLog() {
    // The pointer stays valid only until the log next changes.
    return S().log.c_str();
}
EXPORT void FakeReset() {
    S() = State{};
}
EXPORT void FakeFailNext(const char* entry, int code) {
    // A second call for the same entry replaces the queued code.
    S().failNext[entry] = code;
}
EXPORT void FakeSetInit(unsigned char ok, int code) {
    S().initOk = ok;
    S().initCode = code;
}
EXPORT void FakeSetPlayResult(int result) {
    S().playResult = result;
}
EXPORT void FakeSetPosition(int pos, int length) {
    S().pos = pos;
    S().length = length;
}
// The playing thread's part: the stream played to its end.
EXPORT void FakeEnd() {
    S().mode = 4;
    if (S().endByte) *S().endByte = 1;
}
// Calls each stream callback once, as the library's playing thread would, and tells what
// came back.
EXPORT const char* FakeDriveStream() {
    // Needs an earlier Open to have stored every callback.
    State& s = S();
    std::string& out = s.driven;
    out.clear();
    // The starting values 7 and 99 show which outputs a callback left untouched.
    unsigned char nonSeekable = 7;
    // The context starts non-null, so "nil" in the report means the open callback wrote null.
    void* context = reinterpret_cast<void*>(0x1);
    s.open(s.user, &nonSeekable, &context);
    out += "open:" + std::to_string(nonSeekable) + "," + (context ? "ctx" : "nil") + ";";
    std::int32_t size = 99;
    s.size(s.user, context, &size);
    out += "size:" + std::to_string(size) + ";";
    std::int32_t where = 99;
    s.seek(s.user, context, 10, 1, &where);
    out += "seek:" + std::to_string(where) + ";";
    // Zeroed so that a read that writes nothing reports as empty text.
    char buffer[8] = {};
    std::int32_t got = 0;
    unsigned char ok = 7;
    s.read(s.user, context, buffer, 8, &got, &ok);
    out += "read:" + std::to_string(got) + "," + std::to_string(ok) + "," + buffer + ";";
    unsigned char rewound = 7;
    s.restart(s.user, context, &rewound);
    out += "restart:" + std::to_string(rewound) + ";";
    s.close(s.user, context);
    out += "close";
    return out.c_str();
}
