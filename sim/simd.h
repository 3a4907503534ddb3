// Whether the hot loops use SSE2: on every amd64 build but the plain library (sim_plain), which
// builds the plain code as a machine without SSE2 runs it.
#pragma once

#if defined(__SSE2__) && !defined(POKO_PORTABLE)
#define POKO_SSE2 1
#include <emmintrin.h>
#else
#define POKO_SSE2 0
#endif
