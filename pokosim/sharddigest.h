// The digest closing a shard: XXH3 of the lines above its rows (the version, the batch, the world
// and the column header), chained with XXH3 of each run's rows in run order. With the end line,
// which merge checks whole, it covers every byte of a shard: merge finds any byte changed after
// pokosim wrote it.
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

// The lines above a shard's rows, then its runs, each by the value of its RowsDigest, in the order
// they are written.
class ShardDigest {
  public:
    // `head`: the lines above the rows, each with its line break.
    explicit ShardDigest(std::string_view head);
    void addRun(std::uint64_t rows);
    std::uint64_t value() const { return value_; }

  private:
    std::uint64_t value_;
};

// Sixteen lower-case hex digits.
std::string digestText(std::uint64_t digest);

}  // namespace pokosim
