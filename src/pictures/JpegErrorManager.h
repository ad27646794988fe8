#pragma once

// libjpeg reports a fatal error by calling error_exit, which by default prints and ends the
// process. This error manager turns it into a long jump back to JpegCall, and notes the warnings
// the decoder cares about, so every other file deals only in return values and exceptions.
// Only plain library calls may run inside JpegCall: a long jump skips destructors.

#include <atomic>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <string>
#include <type_traits>

namespace imagesaver {

struct JpegErrorManager {
    jpeg_error_mgr Base; // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX] = {};
    // The data ended before the picture did: the file ended, or a marker (an end-of-image
    // appended to a cut file, say) came where coded data should have been.
    bool Truncated = false;
    bool Cancelled = false; // Cancel was seen set
    jpeg_progress_mgr Progress{};
    const std::atomic<bool>* Cancel = nullptr;
    std::int64_t WorkLeft = 0; // blocks the remaining scans may still code
    int WorkScan = 0;          // the last scan counted
};

// Sets cinfo.err to manager; call before jpeg_create_decompress.
void InstallJpegErrorManager(jpeg_decompress_struct& cinfo, JpegErrorManager& manager);

// A hostile progressive file can hold thousands of scans, each a pass over the coefficients of
// its components; real files code each block a few times. The monitor installed here stops a
// decode after kMaxJpegScans scans, once the scans have coded more than kJpegScanWorkFactor
// times the picture's blocks, or as soon as cancel is set (checked every row of blocks). Call
// after jpeg_read_header.
void InstallJpegScanLimit(jpeg_decompress_struct& cinfo, JpegErrorManager& manager,
                          const std::atomic<bool>* cancel);

// Runs step(context) and returns true, or returns false with manager.Message set when libjpeg
// failed inside it.
bool JpegTry(JpegErrorManager& manager, void (*step)(void* context), void* context);

template <class Step> bool JpegCall(JpegErrorManager& manager, Step&& step) {
    return JpegTry(
        manager, [](void* c) { (*static_cast<std::remove_reference_t<Step>*>(c))(); }, &step);
}

} // namespace imagesaver
