/*
 * Turns libjpeg's callbacks into plain results. A fatal error, or a progressive file past
 * kMaxJpegScans scans, writes Message and long-jumps to the setjmp armed by JpegTry, which then
 * returns false. Warnings are only counted, and an early end of data sets Truncated.
 */
#include "pictures/JpegErrorManager.h"

#include <cstdio>

#include <jerror.h>

namespace imagesaver {

namespace {

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    // The cast holds because Base is the first member, so cinfo->err points at the whole manager.
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->Message);
    std::longjmp(manager->Jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
    // Warnings only (trace messages have level ≥ 1). Most corrupt-data warnings leave a usable
    // picture; running out of data does not.
    if (level < 0) {
        auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
        if (cinfo->err->msg_code == JWRN_JPEG_EOF) manager->Truncated = true;
        ++cinfo->err->num_warnings;
    }
}

void OutputMessage(j_common_ptr) {} // the library never prints

void CheckScans(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    // Compressors and files at or under the limit carry on; scan number 501 fails.
    if (!cinfo->is_decompressor || d->input_scan_number <= kMaxJpegScans) return;
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::snprintf(manager->Message, sizeof manager->Message, "more than %d scans", kMaxJpegScans);
    std::longjmp(manager->Jump, 1);
}

} // namespace

void InstallJpegErrorManager(jpeg_decompress_struct& cinfo, JpegErrorManager& manager) {
    cinfo.err = jpeg_std_error(&manager.Base);
    manager.Base.error_exit = ErrorExit;
    manager.Base.emit_message = EmitMessage;
    manager.Base.output_message = OutputMessage;
}

void InstallJpegScanLimit(jpeg_decompress_struct& cinfo, JpegErrorManager& manager) {
    manager.Progress.progress_monitor = CheckScans;
    cinfo.progress = &manager.Progress;
}

bool JpegTry(JpegErrorManager& manager, void (*step)(void*), void* context) {
    // setjmp returns nonzero only when ErrorExit or CheckScans jump back here, so a failing step
    // ends at the library call that failed.
    if (setjmp(manager.Jump) != 0) return false;
    step(context);
    return true;
}

} // namespace imagesaver
