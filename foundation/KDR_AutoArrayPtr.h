// KDR_AutoArrayPtr<T>: owns an array allocated with new[].
#ifndef QV_FOUNDATION_KDR_AUTOARRAYPTR_H
#define QV_FOUNDATION_KDR_AUTOARRAYPTR_H

#include <cstdint>
#include <new>

#include "foundation/KDR_Except.h"

// Frees its array with delete[] on destruction or when another is assigned; copying is disabled
// because both copies would free the same array.
template <class T>
class KDR_AutoArrayPtr {
 public:
  explicit KDR_AutoArrayPtr(uint32_t count) : m_ptr(new (std::nothrow) T[count]) {
    if (m_ptr == nullptr) KDR_Except::MemoryException();
  }
  explicit KDR_AutoArrayPtr(T* adopt = nullptr) : m_ptr(adopt) {}
  ~KDR_AutoArrayPtr() { delete[] m_ptr; }
  KDR_AutoArrayPtr(const KDR_AutoArrayPtr&) = delete;
  KDR_AutoArrayPtr& operator=(const KDR_AutoArrayPtr&) = delete;

  KDR_AutoArrayPtr& operator=(T* adopt) {
    // Assigning the pointer already held does nothing, since freeing it would leave m_ptr pointing
    // at a released array.
    if (adopt != m_ptr) {
      delete[] m_ptr;
      m_ptr = adopt;
    }
    return *this;
  }
  T* GetPtr() const { return m_ptr; }
  T& operator[](uint32_t index) const { return m_ptr[index]; }

 private:
  T* m_ptr;
};

#endif
