// The digest closing a shard: XXH3 of each run's rows, and of those digests in run order, so
// that merge finds any byte of a shard changed after pokosim wrote it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pokosim {

// The rows of one run, fed in pieces.
class RowsDigest {
  public:
    RowsDigest();
    ~RowsDigest();
    RowsDigest(const RowsDigest&) = delete;
    RowsDigest& operator=(const RowsDigest&) = delete;

    void add(std::string_view bytes);
    std::uint64_t value() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The runs of one shard, each by the value of its RowsDigest, in the order they are written.
class ShardDigest {
  public:
    void addRun(std::uint64_t rows);
    std::uint64_t value() const { return value_; }

  private:
    std::uint64_t value_ = 0;
};

// Sixteen lower-case hex digits.
std::string digestText(std::uint64_t digest);

}  // namespace pokosim
