// The result of reading or checking something a user or a file can get wrong: success, or the
// reason to show. It cannot be dropped unread, and no failure reads as success.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "sim/fault.h"

namespace poko {

class [[nodiscard]] Outcome {
  public:
    Outcome() = default;  // success
    // A failure worded once, in English. An empty text still fails: it reads as an unnamed one.
    static Outcome fail(std::string message) {
        if (message.empty()) message = "failed for a reason nobody named";
        return Outcome(std::move(message), std::nullopt);
    }
    // A failure with its reason code, for faces that word it in their own language; message()
    // gives the English.
    static Outcome fail(const Fault& fault) { return Outcome(describe(fault), fault); }
    // The same failure with `context` before its message (a file's name and ": "), its
    // reason kept.
    Outcome within(const std::string& context) const {
        return failed_ ? Outcome(context + message_, fault_) : *this;
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // Empty on success.
    const std::string& message() const { return message_; }
    // The reason and its values, where the failure has them.
    const std::optional<Fault>& fault() const { return fault_; }

  private:
    Outcome(std::string message, std::optional<Fault> fault)
        : failed_(true), message_(std::move(message)), fault_(std::move(fault)) {}
    bool failed_ = false;
    std::string message_;
    std::optional<Fault> fault_;
};

}  // namespace poko
