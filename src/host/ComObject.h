// The base of every object the host hands out. Host objects are reference-counted and held
// through Ref, which raises error 91 when an unset one is used; a caller that needs a particular
// interface of an object it was given as a plain object asks for it with dynamic_pointer_cast, as
// COM code asks QueryInterface.
#pragma once

#include "base/Ref.h"

namespace kov::host {

class ComObject {
 public:
  ComObject() = default;
  virtual ~ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
};

using ObjectPtr = Ref<ComObject>;

}  // namespace kov::host
