// Ref is how the add-in holds an object of the host or of its own model: a reference-counted
// pointer whose member access checks that it is set. Using a reference that is not set raises
// VB's error 91 ("Object variable or With block variable not set"), as the original platform
// does, so the caller's handler logs it like any other failure; a null dereference cannot happen.
//
// A Ref converts to and from std::shared_ptr, so code that only passes objects along needs no
// change, and the host interfaces hand out Refs so that a chained call such as
// `explorer->CurrentFolder()->EntryID()` is checked at every step.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <utility>

#include "base/ComError.h"

namespace kov {

template <typename T>
class Ref {
 public:
  using element_type = T;

  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): as a pointer is
  template <typename U>
  requires std::convertible_to<U*, T*> Ref(std::shared_ptr<U> object)
      : object_(std::move(object)) {}  // NOLINT
  template <typename U>
  requires std::convertible_to<U*, T*> Ref(const Ref<U>& other)
      : object_(other.shared()) {}  // NOLINT

  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  explicit operator bool() const { return object_ != nullptr; }

  template <typename U>
  requires std::convertible_to<T*, U*>
  operator std::shared_ptr<U>() const {  // NOLINT(google-explicit-constructor)
    return object_;
  }
  template <typename U>
  requires std::convertible_to<T*, U*>
  operator std::weak_ptr<U>() const {  // NOLINT(google-explicit-constructor)
    return object_;
  }
  const std::shared_ptr<T>& shared() const { return object_; }
  // The raw pointer, possibly null: for identity comparisons only, never to dereference.
  T* get() const { return object_.get(); }
  void reset() { object_.reset(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T& Checked() const {
    if (!object_) throw ComError::Vb(vberr::ObjectNotSet);
    return *object_;
  }

  std::shared_ptr<T> object_;
};

// QueryInterface for a Ref: the object as interface T, or an unset Ref when it is not one.
template <typename T, typename U>
Ref<T> dynamic_pointer_cast(const Ref<U>& object) {
  return std::dynamic_pointer_cast<T>(object.shared());
}

}  // namespace kov
