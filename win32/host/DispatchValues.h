// What the host answered, read as the add-in's types: the backends all read values alike, and a
// missing object is VB's 91 in every one of them.
#pragma once

#include <string>

#include "base/ComError.h"
#include "win32/host/Dispatch.h"

namespace kov::win32 {

inline bool AsBool(const AutoValue& value) {
  const Variant& v = value.AsVariant();
  return v.GetKind() == Variant::Kind::Boolean ? v.AsBoolean() : v.ToLong() != 0;
}

inline int32_t AsLong(const AutoValue& value) { return value.AsVariant().ToLong(); }

inline std::string AsText(const AutoValue& value) { return value.AsVariant().ToString(); }

inline Dispatch Checked(const Dispatch& object) {
  if (object.IsNothing()) throw ComError::Vb(vberr::ObjectNotSet);
  return object;
}

// An object the host must answer; 91 when it answered Nothing.
inline Dispatch ObjectOf(const AutoValue& value) {
  if (value.GetKind() != AutoValue::Kind::Object) throw ComError::Vb(vberr::TypeMismatch);
  return Checked(value.AsObject());
}

// An object the host may answer Nothing for (no active window, a cancelled picker): Nothing
// and Empty read as Nothing; anything else that is no object is a type mismatch.
inline Dispatch MaybeObjectOf(const AutoValue& value) {
  if (value.GetKind() == AutoValue::Kind::Object) return value.AsObject();
  if (value.GetKind() == AutoValue::Kind::Value &&
      (value.AsVariant().IsEmpty() || value.AsVariant().IsNull())) {
    return Dispatch();
  }
  throw ComError::Vb(vberr::TypeMismatch);
}

}  // namespace kov::win32
