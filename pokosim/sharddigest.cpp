// XXH3 from Debian's libxxhash: fast enough to cost a batch nothing, and no hash of our own.
#include "pokosim/sharddigest.h"

#include <xxhash.h>

#include <array>
#include <cstdio>

namespace pokosim {

struct RowsDigest::State {
    State() : xxh(XXH3_createState()) {
        if (!xxh) throw std::bad_alloc();
        XXH3_64bits_reset(xxh);
    }
    ~State() { XXH3_freeState(xxh); }
    XXH3_state_t* xxh;
};

RowsDigest::RowsDigest() : state_(std::make_unique<State>()) {}
RowsDigest::~RowsDigest() = default;

void RowsDigest::add(std::string_view bytes) {
    XXH3_64bits_update(state_->xxh, bytes.data(), bytes.size());
}

std::uint64_t RowsDigest::value() const {
    return XXH3_64bits_digest(state_->xxh);
}

ShardDigest::ShardDigest(std::string_view head) : value_(XXH3_64bits(head.data(), head.size())) {}

void ShardDigest::addRun(std::uint64_t rows) {
    // The digest so far and the run's, little-endian: the same on every machine.
    std::array<unsigned char, 16> bytes{};
    for (int i = 0; i < 8; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(value_ >> (8 * i));
        bytes[static_cast<std::size_t>(8 + i)] = static_cast<unsigned char>(rows >> (8 * i));
    }
    value_ = XXH3_64bits(bytes.data(), bytes.size());
}

std::string digestText(std::uint64_t digest) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

}  // namespace pokosim
