// The result of reading or checking something a user or a file can get wrong: success, or the
// message to show. It cannot be dropped unread.
#pragma once

#include <string>
#include <utility>

namespace poko {

class [[nodiscard]] Outcome {
  public:
    Outcome() = default;  // success
    static Outcome fail(std::string message) { return Outcome(std::move(message)); }

    bool ok() const { return message_.empty(); }
    explicit operator bool() const { return ok(); }
    // Empty on success.
    const std::string& message() const { return message_; }

  private:
    explicit Outcome(std::string message) : message_(std::move(message)) {}
    std::string message_;
};

}  // namespace poko
