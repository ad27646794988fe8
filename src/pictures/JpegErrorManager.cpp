#include "pictures/JpegErrorManager.h"

#include "platform/Limits.h"

#include <cstdio>
#include <jerror.h>

namespace imagesaver {

namespace {

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->Message);
    std::longjmp(manager->Jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
    // Warnings only (trace messages have level ≥ 1). Most corrupt-data warnings leave a usable
    // picture; running out of data does not.
    if (level < 0) {
        auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
        if (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER)
            manager->Truncated = true;
        ++cinfo->err->num_warnings;
    }
}

void OutputMessage(j_common_ptr) {
} // the library never prints

std::int64_t BlocksOf(const jpeg_component_info& c) {
    return static_cast<std::int64_t>(c.width_in_blocks) * c.height_in_blocks;
}

void CheckScans(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    if (manager->Cancel && manager->Cancel->load(std::memory_order_relaxed)) {
        manager->Cancelled = true;
        std::snprintf(manager->Message, sizeof manager->Message, "loading abandoned");
        std::longjmp(manager->Jump, 1);
    }
    if (d->input_scan_number == manager->WorkScan) return;
    manager->WorkScan = d->input_scan_number;
    if (d->input_scan_number > kMaxJpegScans) {
        std::snprintf(manager->Message, sizeof manager->Message, "more than %d scans",
                      kMaxJpegScans);
        std::longjmp(manager->Jump, 1);
    }
    for (int i = 0; i < d->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i)
        if (d->cur_comp_info[i]) manager->WorkLeft -= BlocksOf(*d->cur_comp_info[i]);
    if (manager->WorkLeft < 0) {
        std::snprintf(manager->Message, sizeof manager->Message,
                      "its scans code the picture more than %d times over", kJpegScanWorkFactor);
        std::longjmp(manager->Jump, 1);
    }
}

} // namespace

void InstallJpegErrorManager(jpeg_decompress_struct& cinfo, JpegErrorManager& manager) {
    cinfo.err = jpeg_std_error(&manager.Base);
    manager.Base.error_exit = ErrorExit;
    manager.Base.emit_message = EmitMessage;
    manager.Base.output_message = OutputMessage;
}

void InstallJpegScanLimit(jpeg_decompress_struct& cinfo, JpegErrorManager& manager,
                          const std::atomic<bool>* cancel) {
    std::int64_t blocks = 0;
    for (int i = 0; i < cinfo.num_components; ++i) blocks += BlocksOf(cinfo.comp_info[i]);
    // The first scan has been read with the header; a tiny picture may still use many scans.
    manager.WorkLeft = blocks * kJpegScanWorkFactor + 4096;
    manager.WorkScan = 0;
    manager.Cancel = cancel;
    manager.Progress.progress_monitor = CheckScans;
    cinfo.progress = &manager.Progress;
}

bool JpegTry(JpegErrorManager& manager, void (*step)(void*), void* context) {
    if (setjmp(manager.Jump) != 0) return false;
    step(context);
    return true;
}

} // namespace imagesaver
