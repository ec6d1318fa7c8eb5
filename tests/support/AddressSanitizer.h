// VXN_TEST_ADDRESS_SANITIZER is 1 in a build with the address sanitizer,
// whichever compiler made it (g++ names it one way, clang another).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VXN_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VXN_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VXN_TEST_ADDRESS_SANITIZER
#define VXN_TEST_ADDRESS_SANITIZER 0
#endif
