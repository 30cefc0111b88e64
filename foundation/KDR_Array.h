// KDR_Array: a contiguous buffer of fixed-size elements that grows by at
// least its quantum (4) and shrinks only on removals of a quantum or more.
// The raw operations move bytes only; KDR_TArray constructs and destroys.
// Index 0x7FFFFFFF means the end for insertion and the last element for
// access and removal. Indexes are the caller's to keep valid. Allocation
// failures throw KDR_Except::MemoryException.
#ifndef QV_FOUNDATION_KDR_ARRAY_H
#define QV_FOUNDATION_KDR_ARRAY_H

#include <cstdint>

enum : uint32_t { KDR_ARRAY_END = 0x7FFFFFFF };

class KDR_Array {
 public:
  KDR_Array();
  explicit KDR_Array(uint32_t elementSize);
  KDR_Array(uint32_t elementSize, uint32_t count);  // contents unset
  KDR_Array(const KDR_Array& other);
  ~KDR_Array();
  KDR_Array& operator=(const KDR_Array& other);

  // Opens count elements before index (KDR_ARRAY_END: at the end);
  // returns the index used.
  uint32_t InsertSpace(uint32_t index, uint32_t count);
  // Removes count elements from index (KDR_ARRAY_END: the last count);
  // returns the index used.
  uint32_t RemoveSpace(uint32_t index, uint32_t count);
  void RemoveAll();

  void* GetElemPtr(uint32_t index) const;
  void* DoGetElemPtr(uint32_t index) const {
    return m_data + uint64_t(index) * m_elementSize;
  }
  void SetElem(uint32_t index, const void* source);

  uint32_t DoGetSize() const { return m_size; }
  uint32_t DoGetCapacity() const { return m_capacity; }
  uint16_t DoGetQuantum() const { return m_quantum; }
  void DoSetQuantum(uint16_t quantum) { m_quantum = quantum; }
  uint32_t DoGetElementSize() const { return m_elementSize; }

 protected:
  void SwapContents(KDR_Array& other);

  unsigned char* m_data;
  uint32_t m_capacity;
  uint32_t m_size;
  uint16_t m_quantum;
  uint32_t m_elementSize;
};

#endif
