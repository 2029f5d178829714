// A library under the maker's library's name that lacks most functions: built once with LogMsg
// alone (the missing-function case) and once with Init alone (a start whose log cannot write).
#include <cstdint>

#if defined(KOVELIN_PARTIAL_INIT_ONLY)
extern "C" __attribute__((visibility("default"))) int32_t LibZenquorInit(uint32_t, void*,
                                                                         std::uintptr_t,
                                                                         const char*) {
  return 0;
}
#else
extern "C" __attribute__((visibility("default"))) int32_t LibZenquorLogMsg(uint32_t, const char*,
                                                                           int32_t, const char*,
                                                                           int32_t, int32_t) {
  return 0;
}
#endif
