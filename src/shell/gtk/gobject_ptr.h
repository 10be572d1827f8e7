/*
 * Move-only holder, so a reference has one owner at a time and is dropped once.
 */
#pragma once
// Owning pointer for GObject references: one reference, released on destruction.
#include <glib-object.h>

#include <utility>

namespace kova::shell::gtk {

template <typename T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over a reference the caller already owns and adds none, so a borrowed pointer needs
  // g_object_ref first.
  explicit GObjectPtr(T* owned) : ptr_(owned) {}
  ~GObjectPtr() { reset(); }
  GObjectPtr(const GObjectPtr&) = delete;
  GObjectPtr& operator=(const GObjectPtr&) = delete;
  GObjectPtr(GObjectPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr&& other) noexcept {
    if (this != &other) {
      reset();
      ptr_ = std::exchange(other.ptr_, nullptr);
    }
    return *this;
  }

  T* get() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  void reset() {
    // The member is cleared before the unref, so a second reset does nothing.
    if (ptr_ != nullptr) g_object_unref(std::exchange(ptr_, nullptr));
  }

 private:
  T* ptr_ = nullptr;
};

}  // namespace kova::shell::gtk
