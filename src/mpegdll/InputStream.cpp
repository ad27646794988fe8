/*
 * Decodes an MPEG stream with libmpg123, from a named file or through the caller's callbacks,
 * which libmpg123 reaches via the static ReadCallback and SeekCallback with this object as the
 * handle. Prepare creates the decoder and fixes its output format, an Open method attaches the
 * input, and StartDecoding reads the format and length into info_. Read, SeekMs, Rewind and the
 * position getters then work on that decoder until Close.
 */
#include "InputStream.h"

#include <climits>
#include <mpg123.h>

namespace mpegdll {

namespace {

// The same numbers as DecoderPlayer's codes, since Open passes these on unchanged.
constexpr int kNoError = 0;
constexpr int kDecoderError = 1;
constexpr int kInputError = 3;
constexpr int kNonSeekable = 4;

} // namespace

InputStream::~InputStream() {
    Close();
}

// Every stream is decoded to 16-bit signed samples at its own rate, so the output needs no
// conversion of its own.
int InputStream::Prepare() {
    // Closing first releases any earlier decoder and, in stream mode, closes the caller's earlier
    // stream.
    Close();
    int error = MPG123_OK;
    decoder_ = mpg123_new(nullptr, &error);
    if (!decoder_) return kDecoderError;
    mpg123_param(decoder_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Every format is cleared, then each supported rate is allowed with 16-bit signed samples, so
    // libmpg123 keeps the stream's rate and converts only the encoding.
    mpg123_format_none(decoder_);
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i)
        mpg123_format(decoder_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return kNoError;
}

int InputStream::OpenFile(const std::string& name) {
    if (const int error = Prepare()) return error;
    streamMode_ = false;
    // A named file is always treated as seekable.
    nonSeekable_ = false;
    if (mpg123_open(decoder_, name.c_str()) != MPG123_OK) {
        Close();
        return kInputError;
    }
    return StartDecoding();
}

int InputStream::OpenStream(const StreamCallbacks& callbacks) {
    if (const int error = Prepare()) return error;
    callbacks_ = callbacks;
    streamMode_ = true;
    // Without an open callback nonSeekable stays 0, so such a stream counts as seekable.
    unsigned char nonSeekable = 0;
    context_ = nullptr;
    if (callbacks_.open) callbacks_.open(callbacks_.user, &nonSeekable, &context_);
    nonSeekable_ = nonSeekable != 0;
    // No cleanup function is given, because this object, passed as the handle, is not owned by
    // libmpg123.
    if (mpg123_replace_reader_handle(decoder_, &InputStream::ReadCallback,
                                     &InputStream::SeekCallback, nullptr) != MPG123_OK) {
        Close();
        return kDecoderError;
    }
    // Only a positive size is passed on, which lets libmpg123 work out the length; any other
    // answer leaves it unknown.
    if (callbacks_.size) {
        std::int32_t size = -1;
        callbacks_.size(callbacks_.user, context_, &size);
        if (size > 0) mpg123_set_filesize(decoder_, size);
    }
    // A stream that cannot seek must not be read ahead to its end for tags.
    if (nonSeekable_) mpg123_param(decoder_, MPG123_ADD_FLAGS, MPG123_NO_PEEK_END, 0.0);
    if (mpg123_open_handle(decoder_, this) != MPG123_OK) {
        Close();
        return kInputError;
    }
    return StartDecoding();
}

// Reads the first frame, so that a file that holds no MPEG audio fails here, at its opening.
int InputStream::StartDecoding() {
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(decoder_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
        Close();
        return kInputError;
    }
    info_ = {};
    info_.rate = rate;
    info_.channels = channels;
    mpg123_frameinfo2 frame{};
    if (mpg123_info2(decoder_, &frame) == MPG123_OK) {
        info_.bitrate = frame.bitrate;
        info_.layer = frame.layer;
    }
    const off_t samples = mpg123_length(decoder_);
    if (samples > 0) {
        // Example: 13230000 samples at 44100 Hz give 300000 ms; larger results are clamped to
        // INT_MAX.
        const long long ms = static_cast<long long>(samples) * 1000 / rate;
        info_.lengthMs = static_cast<std::int32_t>(ms > INT_MAX ? INT_MAX : ms);
    }
    return kNoError;
}

void InputStream::Close() {
    if (decoder_) {
        mpg123_close(decoder_);
        mpg123_delete(decoder_);
        decoder_ = nullptr;
    }
    // streamMode_ is cleared right after, so the close callback runs once per opened stream and a
    // later Close, as in the destructor, does not call it again.
    if (streamMode_ && callbacks_.close) callbacks_.close(callbacks_.user, context_);
    streamMode_ = false;
    context_ = nullptr;
}

int InputStream::Rewind() {
    if (!decoder_) return kInputError;
    // A seekable stream rewinds by seeking to sample 0.
    if (!nonSeekable_) return mpg123_seek(decoder_, 0, SEEK_SET) < 0 ? kInputError : kNoError;
    unsigned char ok = 0;
    // Without a restart callback ok stays 0, and the rewind answers non-seekable.
    if (callbacks_.restart) callbacks_.restart(callbacks_.user, context_, &ok);
    if (!ok) return kNonSeekable;
    // The decoder starts afresh on the rewound stream; the caller's stream stays open.
    mpg123_close(decoder_);
    // The same handle, callbacks and context are kept, so the decoder reads the caller's rewound
    // stream from its start.
    if (mpg123_open_handle(decoder_, this) != MPG123_OK) return kInputError;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    return mpg123_getformat(decoder_, &rate, &channels, &encoding) == MPG123_OK ? kNoError
                                                                                : kInputError;
}

int InputStream::SeekMs(std::int32_t ms) {
    if (!decoder_) return kInputError;
    if (nonSeekable_) return kNonSeekable;
    // Example: 2500 ms at 44100 Hz is sample 110250.
    const off_t sample = static_cast<off_t>(static_cast<long long>(ms) * info_.rate / 1000);
    return mpg123_seek(decoder_, sample, SEEK_SET) < 0 ? kInputError : kNoError;
}

long long InputStream::PositionSamples() const {
    if (!decoder_) return 0;
    const off_t sample = mpg123_tell(decoder_);
    // A negative position from mpg123_tell reads as 0.
    return sample > 0 ? static_cast<long long>(sample) : 0;
}

std::int32_t InputStream::PositionMs() const {
    if (!decoder_ || info_.rate <= 0) return 0;
    const off_t sample = mpg123_tell(decoder_);
    if (sample <= 0) return 0;
    const long long ms = static_cast<long long>(sample) * 1000 / info_.rate;
    return static_cast<std::int32_t>(ms > INT_MAX ? INT_MAX : ms);
}

long InputStream::Read(unsigned char* buffer, std::size_t size, bool& formatChanged) {
    formatChanged = false;
    if (!decoder_) return -1;
    for (;;) {
        std::size_t done = 0;
        const int result = mpg123_read(decoder_, buffer, size, &done);
        // A format change can come with no bytes; the loop then reads again, so the caller does
        // not get 0 before the real end.
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(decoder_, &rate, &channels, &encoding);
            if (rate != info_.rate || channels != info_.channels) formatChanged = true;
            info_.rate = rate;
            info_.channels = channels;
            if (done > 0) return static_cast<long>(done);
            continue;
        }
        if (result == MPG123_OK) return static_cast<long>(done);
        if (result == MPG123_DONE) return static_cast<long>(done);
        // Bytes decoded before an error are still returned; only an error with nothing decoded
        // gives -1.
        return done > 0 ? static_cast<long>(done) : -1;
    }
}

ssize_t InputStream::ReadCallback(void* handle, void* buffer, std::size_t bytes) {
    auto* self = static_cast<InputStream*>(handle);
    if (!self->callbacks_.read) return -1;
    // The callback takes a 32-bit count, so larger requests are cut to INT_MAX; a failed flag or a
    // count outside 0..want becomes -1.
    const std::int32_t want = bytes > INT_MAX ? INT_MAX : static_cast<std::int32_t>(bytes);
    std::int32_t got = 0;
    unsigned char ok = 0;
    self->callbacks_.read(self->callbacks_.user, self->context_, buffer, want, &got, &ok);
    if (!ok || got < 0 || got > want) return -1;
    return got;
}

off_t InputStream::SeekCallback(void* handle, off_t offset, int whence) {
    auto* self = static_cast<InputStream*>(handle);
    if (self->nonSeekable_ || !self->callbacks_.seek) return -1;
    // Offsets that do not fit the callback's 32-bit distance fail; whence is passed on unchanged
    // as moveMethod.
    if (offset > INT_MAX || offset < INT_MIN) return -1;
    std::int32_t result = -1;
    self->callbacks_.seek(self->callbacks_.user, self->context_, static_cast<std::int32_t>(offset),
                          whence, &result);
    return result;
}

} // namespace mpegdll
