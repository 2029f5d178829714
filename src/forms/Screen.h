// The mouse pointer the whole screen shows: dialogs switch it to the hourglass around long work
// and back. Without a screen only its state is kept, so a person (or a test) can read it.
#pragma once

#include <cstdint>

namespace kov::forms {

inline constexpr int16_t vbDefault = 0;
inline constexpr int16_t vbHourglass = 11;

inline int16_t& ScreenMousePointer() {
  static int16_t pointer = vbDefault;
  return pointer;
}

// Shows the hourglass for its lifetime and then the pointer that was there before.
class ScopedHourglass {
 public:
  ScopedHourglass() : previous_(ScreenMousePointer()) { ScreenMousePointer() = vbHourglass; }
  ~ScopedHourglass() { ScreenMousePointer() = previous_; }
  ScopedHourglass(const ScopedHourglass&) = delete;
  ScopedHourglass& operator=(const ScopedHourglass&) = delete;

 private:
  int16_t previous_;
};

}  // namespace kov::forms
