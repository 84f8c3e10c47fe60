// A value holder for one polymorphic object a piece or board owns (a state,
// an emitter): copying the holder copies the object through its clone(), so
// a kind's defaulted copy constructor is a deep copy. Moving moves; it may
// be empty.
//
// The object sits behind a shared_ptr so that a caller about to run it can
// keep it alive with share() while the object replaces itself in the holder.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <utility>

template <class T> class Owned {
public:
  Owned() = default;
  Owned(std::nullptr_t) {}
  template <class U>
  requires std::convertible_to<U*, T*> Owned(std::shared_ptr<U> object) : object_(std::move(object)) {}

  Owned(const Owned& other) : object_(other.copyOf()) {}
  Owned(Owned&&) noexcept = default;
  Owned& operator=(const Owned& other) {
    if (this != &other) object_ = other.copyOf();
    return *this;
  }
  Owned& operator=(Owned&&) noexcept = default;
  ~Owned() = default;

  T* get() const { return object_.get(); }
  T& operator*() const { return *object_; }
  T* operator->() const { return object_.get(); }
  explicit operator bool() const { return object_ != nullptr; }
  // A strong reference to the object held now (not a copy).
  const std::shared_ptr<T>& share() const { return object_; }
  void reset() { object_.reset(); }

  // Identity: the same object, not equal contents.
  friend bool operator==(const Owned& a, const Owned& b) { return a.get() == b.get(); }
  friend bool operator==(const Owned& a, std::nullptr_t) { return a.get() == nullptr; }
  template <class U> friend bool operator==(const Owned& a, const std::shared_ptr<U>& b) {
    return a.get() == b.get();
  }

private:
  std::shared_ptr<T> copyOf() const { return object_ ? std::shared_ptr<T>(object_->clone()) : nullptr; }
  std::shared_ptr<T> object_;
};
