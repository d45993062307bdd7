// Marks memory that a pool keeps while it is free, so that AddressSanitizer still catches a
// use of a dropped block; nothing in other builds. SART_ASAN is 1 in an AddressSanitizer build.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define SART_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SART_ASAN 1
#endif
#endif
#ifndef SART_ASAN
#define SART_ASAN 0
#endif

#if SART_ASAN
#include <sanitizer/asan_interface.h>
#define SART_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define SART_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define SART_POISON(p, n) ((void)(p), (void)(n))
#define SART_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
