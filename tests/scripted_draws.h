// Draws scripted by a test: put in front of a world's random stream while the object lives.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "sim/rng.h"

namespace poko::test {

class ScriptedDraws : public DrawSource {
  public:
    ScriptedDraws(Rng& rng, std::vector<float> numbers) : rng_(rng), numbers_(std::move(numbers)) {
        rng_.feed(this);
    }
    ~ScriptedDraws() override {
        if (rng_.source() == this) rng_.feed(nullptr);
    }
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;

    bool next(float& number) override {
        if (pos_ == numbers_.size()) return false;
        number = numbers_[pos_++];
        return true;
    }
    std::size_t left() const { return numbers_.size() - pos_; }

  private:
    Rng& rng_;
    std::vector<float> numbers_;
    std::size_t pos_ = 0;
};

}  // namespace poko::test
