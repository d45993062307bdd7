// Marks memory that a pool keeps while it is free, so that AddressSanitizer still catches a
// use of a dropped block; nothing in other builds.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SART_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define SART_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define SART_POISON(p, n) ((void)(p), (void)(n))
#define SART_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
