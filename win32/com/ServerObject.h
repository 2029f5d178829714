// What every COM object of the server shares: its count in the module's live objects (the DLL
// stays loaded while any is alive), reference counting, and the guard that turns anything thrown
// inside a method the platform calls into an HRESULT.
#pragma once

#include <windows.h>

#include <atomic>

namespace kov::win32 {

// Live objects of the server.
std::atomic<long>& ServerObjects();

template <typename F>
HRESULT Guarded(F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return E_UNEXPECTED;
  }
}

class Counted {
 protected:
  Counted() { ++ServerObjects(); }
  // Abstract, so that the compiler never takes a counted object for a bare Counted when it
  // deletes one through a base that is not the last class of its hierarchy.
  virtual ~Counted() = 0;
  ULONG AddRefImpl() { return static_cast<ULONG>(++refs_); }
  ULONG ReleaseImpl() {
    const long left = --refs_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 private:
  std::atomic<long> refs_{1};
};

inline Counted::~Counted() { --ServerObjects(); }

}  // namespace kov::win32
