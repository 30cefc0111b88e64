// KDR_TArray<T>: the typed array over KDR_Array. Elements are copy-
// constructed into the buffer and destroyed in place; growth moves them
// bytewise, so T must tolerate a bytewise move (strings, plain records and
// pointers do). Each element is constructed once and destroyed once.
#ifndef QV_FOUNDATION_KDR_TARRAY_H
#define QV_FOUNDATION_KDR_TARRAY_H

#include <new>

#include "foundation/KDR_Array.h"

// Xlib defines DestroyAll as a macro; it must not rename the member here.
#pragma push_macro("DestroyAll")
#undef DestroyAll

template <class T>
class KDR_TArray : public KDR_Array {
 public:
  KDR_TArray() : KDR_Array(sizeof(T)) {}
  explicit KDR_TArray(uint32_t count) : KDR_Array(sizeof(T)) {
    InsertAt(KDR_ARRAY_END, T(), count);
  }
  KDR_TArray(uint32_t count, const T& value) : KDR_Array(sizeof(T)) {
    InsertAt(KDR_ARRAY_END, value, count);
  }
  KDR_TArray(const KDR_TArray& other) : KDR_Array(sizeof(T)) {
    if (other.m_capacity != 0) {
      KDR_Array sized(sizeof(T), other.m_capacity);
      SwapContents(sized);  // a buffer of the source's capacity
      m_size = 0;
      try {
        for (uint32_t i = 0; i < other.m_size; ++i) {
          new (DoGetElemPtr(i)) T(other[i]);
          ++m_size;
        }
      } catch (...) {
        DestroyAll();
        throw;
      }
    }
    m_quantum = other.m_quantum;
  }
  ~KDR_TArray() { DestroyAll(); }

  KDR_TArray& operator=(const KDR_TArray& other) {
    KDR_TArray copy(other);
    SwapContents(copy);
    return *this;
  }

  // Returns the first index used.
  uint32_t InsertAt(uint32_t index, const T& value, uint32_t count = 1) {
    T keep(value);  // the value may live in this array's buffer
    uint32_t at = InsertSpace(index, count);
    for (uint32_t i = 0; i < count; ++i) new (DoGetElemPtr(at + i)) T(keep);
    return at;
  }
  uint32_t Add(const T& value, uint32_t count = 1) {
    return InsertAt(KDR_ARRAY_END, value, count);
  }
  // index is a real index; count must not run past the end.
  uint32_t RemoveAt(uint32_t index, uint32_t count = 1) {
    for (uint32_t i = 0; i < count; ++i)
      static_cast<T*>(DoGetElemPtr(index + i))->~T();
    return RemoveSpace(index, count);
  }
  void RemoveAll() {
    DestroyAll();
    KDR_Array::RemoveAll();
  }

  T& operator[](uint32_t index) { return *static_cast<T*>(GetElemPtr(index)); }
  const T& operator[](uint32_t index) const {
    return *static_cast<const T*>(GetElemPtr(index));
  }

  uint32_t GetSize() const { return DoGetSize(); }
  uint16_t GetQuantum() const { return DoGetQuantum(); }
  void SetQuantum(uint16_t quantum) { DoSetQuantum(quantum); }

 private:
  void DestroyAll() {
    for (uint32_t i = m_size; i > 0; --i)
      static_cast<T*>(DoGetElemPtr(i - 1))->~T();
    m_size = 0;
  }
};

#pragma pop_macro("DestroyAll")

#endif
