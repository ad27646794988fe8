#pragma once

// libjpeg reports a fatal error by calling error_exit, which by default prints and ends the
// process. This error manager turns it into a long jump back to JpegCall, and notes the warnings
// the decoder cares about, so every other file deals only in return values and exceptions.
// Only plain library calls may run inside JpegCall: a long jump skips destructors.

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <string>
#include <type_traits>

#include <jpeglib.h>

namespace imagesaver {

struct JpegErrorManager {
    jpeg_error_mgr Base; // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX] = {};
    bool Truncated = false; // the data ended before the picture did
    jpeg_progress_mgr Progress{};
};

// Sets cinfo.err to manager; call before jpeg_create_decompress.
void InstallJpegErrorManager(jpeg_decompress_struct& cinfo, JpegErrorManager& manager);

// A hostile progressive file can hold thousands of tiny scans, each a full pass over the
// coefficients; real files have a few dozen. Call after jpeg_create_decompress.
inline constexpr int kMaxJpegScans = 500;
void InstallJpegScanLimit(jpeg_decompress_struct& cinfo, JpegErrorManager& manager);

// Runs step(context) and returns true, or returns false with manager.Message set when libjpeg
// failed inside it.
bool JpegTry(JpegErrorManager& manager, void (*step)(void* context), void* context);

template <class Step>
bool JpegCall(JpegErrorManager& manager, Step&& step) {
    return JpegTry(manager, [](void* c) { (*static_cast<std::remove_reference_t<Step>*>(c))(); },
                   &step);
}

} // namespace imagesaver
