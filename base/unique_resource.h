// One owner for one resource of any kind: a descriptor, a handle, a GDI
// object, a menu, a loaded library.
//
// A kind is a traits type:
//   struct Kind {
//     using Value = ...;                 // what the resource is held as
//     static Value Invalid() noexcept;   // the value that holds nothing
//     static bool Close(Value) noexcept; // releases it; false when that failed
//   };
// Kinds differ in their empty value (-1 for a descriptor, null for most
// handles, INVALID_HANDLE_VALUE for a file), so each kind names its own.
// Nothing here throws or allocates: it serves the library, built without
// exceptions, as well as the tools and the tests.
#ifndef KELVANE_BASE_UNIQUE_RESOURCE_H
#define KELVANE_BASE_UNIQUE_RESOURCE_H

#include <cstdint>

namespace kelvane {

template <typename Kind>
class UniqueResource {
 public:
  using Value = typename Kind::Value;

  UniqueResource() noexcept : value_(Kind::Invalid()) {}
  explicit UniqueResource(Value value) noexcept : value_(value) {}
  ~UniqueResource() { Close(); }

  UniqueResource(UniqueResource&& other) noexcept : value_(other.release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;

  bool valid() const noexcept { return value_ != Kind::Invalid(); }
  explicit operator bool() const noexcept { return valid(); }
  Value get() const noexcept { return value_; }

  // Gives the resource up without closing it.
  Value release() noexcept {
    const Value value = value_;
    value_ = Kind::Invalid();
    return value;
  }

  // Closes what it holds and takes `value` in its place.
  void reset(Value value) noexcept {
    Close();
    value_ = value;
  }
  void reset() noexcept { Close(); }

  // Closes now and holds nothing; reports whether the close succeeded
  // (true when it held nothing).
  bool Close() noexcept { return !valid() || Kind::Close(release()); }

 private:
  Value value_;
};

// The common kind: empty when null, closed by a call that gives nonzero
// on success (CloseHandle, DeleteObject, DestroyMenu and the like).
template <typename Handle, auto close>
struct NullableKind {
  using Value = Handle;
  static Value Invalid() noexcept { return nullptr; }
  static bool Close(Value handle) noexcept { return close(handle) != 0; }
};

// A file handle: empty when all its bits are set (INVALID_HANDLE_VALUE, the
// failure value of CreateFile), closed by a call that gives nonzero on
// success: kernel32's CloseHandle, or the library's seam over it.
template <typename Handle, auto close>
struct FileHandleKind {
  using Value = Handle;
  static Value Invalid() noexcept { return reinterpret_cast<Value>(std::intptr_t{-1}); }
  static bool Close(Value handle) noexcept { return close(handle) != 0; }
};

}  // namespace kelvane

#endif  // KELVANE_BASE_UNIQUE_RESOURCE_H
