// Late binding to the host's automation objects: members called by name through IDispatch, our
// Variant and UTF-8 text on this side, VARIANT and BSTR on the other, and every failure the host
// raises arriving as the ComError the handler convention logs. Nothing of <windows.h> shows here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Variant.h"

struct IDispatch;

namespace kov::win32 {

class AutoValue;

// What of this module the host can still reach or hold: references to host objects and event
// sink objects the host was given. While above zero the module must stay loaded, or a release
// or an event would call into freed code.
long ModuleUsers();
void AddModuleUser();
void ReleaseModuleUser();

// A counted reference to an automation object. Unset, every call raises error 91.
class Dispatch {
 public:
  Dispatch() = default;
  // Takes a reference of its own; the caller keeps its one.
  explicit Dispatch(IDispatch* object);
  Dispatch(const Dispatch& other);
  Dispatch& operator=(const Dispatch& other);
  ~Dispatch();

  bool IsNothing() const { return object_ == nullptr; }
  IDispatch* Get() const { return object_; }

  // The member's dispatch id as the object's own type information answers it; error 438 when
  // the object has no such member.
  int32_t IdOfName(const std::string& name) const;

  // A method or a property read, as VB's `obj.Name(args)` calls it. An argument of
  // AutoValue::Missing() is an optional argument left out.
  AutoValue Call(const std::string& name, const std::vector<AutoValue>& args = {}) const;
  // A property write; an object is assigned by reference, as VB's Set does, or by value when the
  // member only takes values.
  void Put(const std::string& name, const AutoValue& value) const;

  bool operator==(const Dispatch& other) const { return object_ == other.object_; }

 private:
  IDispatch* object_ = nullptr;
};

// A value that crosses the automation boundary: one of our Variant kinds, an object, a
// one-dimensional array of values, or an optional argument left out.
class AutoValue {
 public:
  enum class Kind { Value, Object, Array, Missing };

  AutoValue() = default;
  AutoValue(Variant value) : value_(std::move(value)) {}
  AutoValue(const char* text) : value_(text) {}
  AutoValue(std::string text) : value_(std::move(text)) {}
  AutoValue(int32_t number) : value_(number) {}
  AutoValue(Dispatch object) : kind_(Kind::Object), object_(std::move(object)) {}
  AutoValue(std::vector<AutoValue> items) : kind_(Kind::Array), items_(std::move(items)) {}
  static AutoValue Missing();

  Kind GetKind() const { return kind_; }
  // The plain value; error 13 (Type mismatch) for an object, an array or a missing argument.
  const Variant& AsVariant() const;
  // The object; error 13 for anything else.
  const Dispatch& AsObject() const;
  // The items of an array; error 13 for anything else.
  const std::vector<AutoValue>& AsArray() const;

  bool operator==(const AutoValue& other) const = default;

 private:
  Kind kind_ = Kind::Value;
  Variant value_;
  Dispatch object_;
  std::vector<AutoValue> items_;
};

}  // namespace kov::win32
