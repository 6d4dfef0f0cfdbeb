// What the test binary was built with, for tests that cannot run under a
// sanitizer (the shadow memory of AddressSanitizer and ThreadSanitizer fits
// no address-space limit).
#ifndef QUILLET_TESTING_SANITIZERS_H_
#define QUILLET_TESTING_SANITIZERS_H_

namespace quillet::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif
#else
inline constexpr bool kThreadSanitizer = false;
#endif

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_SANITIZERS_H_
