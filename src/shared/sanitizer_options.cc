// In sanitized builds: the leak checker ignores what the terminal libraries
// keep of a terminal description they could not set up (an unknown TERM).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KS_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KS_ADDRESS_SANITIZER 1
#endif

#ifdef KS_ADDRESS_SANITIZER
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libtinfo.so\nleak:libncursesw.so\n";
}
#endif
