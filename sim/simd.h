// Whether the hot loops use SSE2: on every amd64 build but the plain library (sim_plain), which
// builds the plain code as a machine without SSE2 runs it.
#pragma once

#if defined(__SSE2__) && !defined(POKO_PORTABLE)
#define POKO_SSE2 1
#include <emmintrin.h>
#else
#define POKO_SSE2 0
#endif

namespace poko {

// a where c holds, else b, in plain arithmetic: the conditions the rules choose by come from
// the draws or from whether a cell is an egg, as good as random to a branch predictor.
constexpr int pick(bool c, int a, int b) {
    return b ^ ((a ^ b) & -static_cast<int>(c));
}

#if POKO_SSE2
// A column of the area is 25 bytes, loaded as 16 and then 16 more: the lanes of the second
// load that hold the area's last 9 rows.
inline __m128i areaTail() {
    return _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0);
}
// The two 64-bit halves of byte sums (_mm_sad_epu8) added up.
inline int sumOfHalves(__m128i sums) {
    return _mm_cvtsi128_si32(_mm_add_epi32(sums, _mm_srli_si128(sums, 8)));
}
#endif

}  // namespace poko
