#pragma once

// The outcome of an operation that can fail in ways a person must hear about (a file that cannot
// be read or written): success, or the reason in words for that person. The platform returns it
// rather than raising; the caller decides how the failure is shown.

#include <string>
#include <utility>

namespace imagesaver {

class [[nodiscard]] Status {
public:
    Status() = default; // success
    static Status Failure(std::string reason) {
        Status status;
        status.reason_ = reason.empty() ? std::string("failed") : std::move(reason);
        return status;
    }

    bool Ok() const { return reason_.empty(); }
    explicit operator bool() const { return Ok(); }
    // Empty on success.
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

} // namespace imagesaver
