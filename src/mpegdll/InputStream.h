#pragma once

// The MPEG stream being played, over libmpg123: a named file, or the caller's stream read
// through its callbacks. Lives on the playing thread only.

#include "MpegDll.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

struct mpg123_handle_struct;

namespace mpegdll {

struct StreamCallbacks {
    MpegOpenStream open = nullptr;
    MpegCloseStream close = nullptr;
    MpegRestartStream restart = nullptr;
    MpegReadStream read = nullptr;
    MpegSeekStream seek = nullptr;
    MpegGetStreamSize size = nullptr;
    void* user = nullptr;
};

struct StreamInfo {
    long rate = 0;
    int channels = 0;
    int bitrate = 0;
    int layer = 0;
    std::int32_t lengthMs = 0;
};

class InputStream {
public:
    InputStream() = default;
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;
    ~InputStream();

    // Both answer an error code of the library (0 = opened).
    int OpenFile(const std::string& name);
    int OpenStream(const StreamCallbacks& callbacks);
    void Close();

    bool Seekable() const { return !nonSeekable_; }
    const StreamInfo& Info() const { return info_; }
    // Back to the start of the stream: a seek, or for a non-seekable stream the caller's
    // rewind and a fresh start of the decoder. Answers an error code.
    int Rewind();
    int SeekMs(std::int32_t ms);
    std::int32_t PositionMs() const;
    long long PositionSamples() const;
    // Decodes into buffer; answers the bytes decoded, 0 at the end, -1 on a decoder failure.
    // formatChanged is set when the stream changed its rate or channels before these bytes.
    long Read(unsigned char* buffer, std::size_t size, bool& formatChanged);

private:
    int Prepare();
    int StartDecoding();
    static ssize_t ReadCallback(void* handle, void* buffer, std::size_t bytes);
    static off_t SeekCallback(void* handle, off_t offset, int whence);

    mpg123_handle_struct* decoder_ = nullptr;
    StreamCallbacks callbacks_;
    bool streamMode_ = false;
    bool nonSeekable_ = false;
    void* context_ = nullptr;
    StreamInfo info_;
};

} // namespace mpegdll
