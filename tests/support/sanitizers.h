#pragma once

// Which sanitizer a test is built under, for gcc (which defines
// __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__) and clang (which answers
// __has_feature) alike.
#if defined(__SANITIZE_ADDRESS__)
#define POLYCOVER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POLYCOVER_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define POLYCOVER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define POLYCOVER_THREAD_SANITIZER 1
#endif
#endif
