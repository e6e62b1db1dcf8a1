// A zero-filled buffer from the process heap, wiped before it is released.
//
// Every buffer a command allocates may hold material derived from an
// authorization code, so all of them are wiped alike: the rule has no
// exceptions to get wrong. A failed allocation leaves the buffer empty.
#ifndef KELVANE_PLATFORM_HEAP_BUFFER_H
#define KELVANE_PLATFORM_HEAP_BUFFER_H

#include "base/wipe.h"
#include "src/platform/platform.h"

namespace kelvane {

// Allocates `bytes` zero bytes from the process heap; null on failure.
inline void* HeapAllocZeroed(SIZE_T bytes) {
  HANDLE heap = platform::GetProcessHeap();
  return heap != nullptr ? platform::HeapAlloc(heap, HEAP_ZERO_MEMORY, bytes) : nullptr;
}

inline void HeapRelease(void* memory) {
  if (memory != nullptr) platform::HeapFree(platform::GetProcessHeap(), 0, memory);
}

template <typename T>
class HeapBuffer {
 public:
  HeapBuffer() : object_(static_cast<T*>(HeapAllocZeroed(sizeof(T)))) {}
  ~HeapBuffer() {
    if (object_ == nullptr) return;
    SecureWipe(object_, sizeof(T));
    HeapRelease(object_);
  }
  HeapBuffer(const HeapBuffer&) = delete;
  HeapBuffer& operator=(const HeapBuffer&) = delete;

  explicit operator bool() const { return object_ != nullptr; }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }

 private:
  T* object_;
};

}  // namespace kelvane

#endif  // KELVANE_PLATFORM_HEAP_BUFFER_H
