// One pass over the twister's state: each word is renewed, tempered and handed out at once.
#include "sim/twister.h"

#include "sim/simd.h"

namespace poko {
namespace {

constexpr int kN = Twister::kBlock;
constexpr int kM = 397;
constexpr std::uint32_t kMatrix = 0x9908b0dfu;
constexpr std::uint32_t kUpper = 0x80000000u;
constexpr std::uint32_t kLower = 0x7fffffffu;
constexpr float kScale = 1.0f / 16777216.0f;

constexpr std::uint32_t twist(std::uint32_t cur, std::uint32_t next, std::uint32_t far) {
    const std::uint32_t y = (cur & kUpper) | (next & kLower);
    return far ^ (y >> 1) ^ ((0u - (y & 1u)) & kMatrix);
}

constexpr std::uint32_t temper(std::uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    return y ^ (y >> 18);
}

#if POKO_SSE2
__m128i twist4(__m128i cur, __m128i next, __m128i far) {
    const __m128i y = _mm_or_si128(_mm_and_si128(cur, _mm_set1_epi32(static_cast<int>(kUpper))),
                                   _mm_and_si128(next, _mm_set1_epi32(kLower)));
    const __m128i odd = _mm_sub_epi32(_mm_setzero_si128(), _mm_and_si128(y, _mm_set1_epi32(1)));
    const __m128i mag = _mm_and_si128(odd, _mm_set1_epi32(static_cast<int>(kMatrix)));
    return _mm_xor_si128(_mm_xor_si128(far, _mm_srli_epi32(y, 1)), mag);
}

__m128i temper4(__m128i y) {
    y = _mm_xor_si128(y, _mm_srli_epi32(y, 11));
    y = _mm_xor_si128(
        y, _mm_and_si128(_mm_slli_epi32(y, 7), _mm_set1_epi32(static_cast<int>(0x9d2c5680u))));
    y = _mm_xor_si128(
        y, _mm_and_si128(_mm_slli_epi32(y, 15), _mm_set1_epi32(static_cast<int>(0xefc60000u))));
    return _mm_xor_si128(y, _mm_srli_epi32(y, 18));
}

__m128i load4(const std::uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

struct WordSink {
    std::uint32_t* out;
    void one(int i, std::uint32_t x) { out[i] = temper(x); }
#if POKO_SSE2
    void four(int i, __m128i x) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), temper4(x));
    }
#endif
};

struct FloatSink {
    float* out;
    void one(int i, std::uint32_t x) { out[i] = Twister::toFloat(x); }
#if POKO_SSE2
    void four(int i, __m128i x) {
        // 24 bits fit a signed 32-bit lane, so the signed conversion is exact.
        const __m128 f = _mm_cvtepi32_ps(_mm_srli_epi32(temper4(x), 8));
        _mm_storeu_ps(out + i, _mm_mul_ps(f, _mm_set1_ps(kScale)));
    }
#endif
};

}  // namespace

void Twister::seed(std::uint32_t seed) {
    state_[0] = seed;
    for (int i = 1; i < kN; ++i) {
        const std::uint32_t prev = state_[i - 1];
        state_[i] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<std::uint32_t>(i);
    }
}

float Twister::toFloat(std::uint32_t word) {
    return static_cast<float>(temper(word) >> 8) * kScale;
}

bool Twister::vectorised() {
    return POKO_SSE2 != 0;
}

template <typename Sink>
void Twister::generate(Sink& sink) {
    std::uint32_t* x = state_.data();
    int i = 0;
    // Words below N - M take their far word from the old state ahead, the rest from the words
    // already renewed; the last one wraps to the renewed first word.
#if POKO_SSE2
    for (; i + 4 <= kN - kM; i += 4) {
        const __m128i v = twist4(load4(x + i), load4(x + i + 1), load4(x + i + kM));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(x + i), v);
        sink.four(i, v);
    }
#endif
    for (; i < kN - kM; ++i) {
        x[i] = twist(x[i], x[i + 1], x[i + kM]);
        sink.one(i, x[i]);
    }
#if POKO_SSE2
    // The far words lie 227 back, long renewed; four at a time stay clear of the last word.
    static_assert(kN - kM >= 4, "four far words are all renewed ones");
    for (; i + 4 <= kN - 1; i += 4) {
        const __m128i v = twist4(load4(x + i), load4(x + i + 1), load4(x + i + kM - kN));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(x + i), v);
        sink.four(i, v);
    }
#endif
    for (; i < kN - 1; ++i) {
        x[i] = twist(x[i], x[i + 1], x[i + kM - kN]);
        sink.one(i, x[i]);
    }
    x[kN - 1] = twist(x[kN - 1], x[0], x[kM - 1]);
    sink.one(kN - 1, x[kN - 1]);
}

void Twister::next(std::span<std::uint32_t, kBlock> words) {
    WordSink sink{words.data()};
    generate(sink);
}

void Twister::next(std::span<float, kBlock> numbers) {
    FloatSink sink{numbers.data()};
    generate(sink);
}

}  // namespace poko
