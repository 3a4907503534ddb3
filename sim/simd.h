// Whether the hot loops use SSE2: on every amd64 build unless the build asks for the plain code.
#pragma once

#if defined(__SSE2__) && !defined(POKO_PORTABLE)
#define POKO_SSE2 1
#include <emmintrin.h>
#else
#define POKO_SSE2 0
#endif
