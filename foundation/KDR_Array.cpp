/*
 * Manages one heap block of raw bytes, with size and capacity counted in elements and turned into
 * bytes only for allocating and copying. InsertSpace opens room and RemoveSpace closes it; callers
 * fill the gap through SetElem or an element pointer. Where a call needs another block, it is
 * allocated before the old one is freed, so a throw leaves the array as it was. Bytes move without
 * constructors being run, and a change of block invalidates earlier element pointers.
 */
#include "foundation/KDR_Array.h"

#include <cstring>
#include <new>

#include "foundation/KDR_Except.h"

namespace {

unsigned char* Allocate(uint64_t elements, uint32_t elementSize) {
  uint64_t bytes = elements * elementSize;
  // A zero-byte request becomes one byte, so an array with capacity has a non-null pointer even
  // when the element size is 0.
  if (bytes == 0) bytes = 1;
  unsigned char* p = new (std::nothrow) unsigned char[bytes];
  if (p == nullptr) KDR_Except::MemoryException();
  return p;
}

}  // namespace

KDR_Array::KDR_Array()
    : m_data(nullptr), m_capacity(0), m_size(0), m_quantum(4),
      m_elementSize(0) {}

KDR_Array::KDR_Array(uint32_t elementSize)
    : m_data(nullptr), m_capacity(0), m_size(0), m_quantum(4),
      m_elementSize(elementSize) {}

KDR_Array::KDR_Array(uint32_t elementSize, uint32_t count)
    : m_data(nullptr), m_capacity(0), m_size(0), m_quantum(4),
      m_elementSize(elementSize) {
  if (count != 0) {
    m_data = Allocate(count, elementSize);
    m_capacity = m_size = count;
  }
}

KDR_Array::KDR_Array(const KDR_Array& other)
    : m_data(nullptr), m_capacity(0), m_size(other.m_size),
      m_quantum(other.m_quantum), m_elementSize(other.m_elementSize) {
  if (other.m_capacity != 0) {
    m_data = Allocate(other.m_capacity, m_elementSize);
    m_capacity = other.m_capacity;
    // The copy takes over the spare capacity, but only the elements in use are copied.
    memcpy(m_data, other.m_data, size_t(m_size) * m_elementSize);
  }
}

KDR_Array::~KDR_Array() { delete[] m_data; }

KDR_Array& KDR_Array::operator=(const KDR_Array& other) {
  if (m_data == other.m_data) return *this;
  unsigned char* fresh = nullptr;
  if (other.m_capacity != 0) fresh = Allocate(other.m_capacity, other.m_elementSize);
  delete[] m_data;
  m_data = fresh;
  m_capacity = other.m_capacity;
  m_quantum = other.m_quantum;
  m_size = other.m_size;
  m_elementSize = other.m_elementSize;
  if (m_size != 0) memcpy(m_data, other.m_data, size_t(m_size) * m_elementSize);
  return *this;
}

uint32_t KDR_Array::InsertSpace(uint32_t index, uint32_t count) {
  if (index == KDR_ARRAY_END) index = m_size;
  uint32_t needed = m_size + count;
  size_t es = m_elementSize;
  if (needed <= m_capacity) {
    if (m_size > index)
      memmove(m_data + (size_t(index) + count) * es, m_data + size_t(index) * es,
              size_t(m_size - index) * es);
  } else {
    // Growth is the shortfall or the quantum, whichever is larger: with size, capacity and quantum
    // all 4, inserting 1 gives capacity 8 and inserting 10 gives 14.
    uint32_t growth = needed - m_capacity;
    if (growth < m_quantum) growth = m_quantum;
    unsigned char* fresh = Allocate(uint64_t(m_capacity) + growth, m_elementSize);
    if (m_data != nullptr) {
      // The two halves go straight to their final places, leaving the count elements between them
      // unset.
      memcpy(fresh, m_data, size_t(index) * es);
      memcpy(fresh + (size_t(index) + count) * es, m_data + size_t(index) * es,
             size_t(m_size - index) * es);
    }
    delete[] m_data;
    m_data = fresh;
    m_capacity += growth;
  }
  m_size = needed;
  return index;
}

uint32_t KDR_Array::RemoveSpace(uint32_t index, uint32_t count) {
  if (index == KDR_ARRAY_END && count <= m_size) index = m_size - count;
  uint32_t newSize = m_size - count;
  size_t es = m_elementSize;
  if (newSize == 0) {
    delete[] m_data;
    m_data = nullptr;
    m_capacity = 0;
  } else if (count >= m_quantum) {
    // With a quantum of 4, ten elements less 4 move to a block of exactly 6, while ten less 3 stay
    // in the old block with its capacity kept.
    unsigned char* fresh = Allocate(newSize, m_elementSize);
    memcpy(fresh, m_data, size_t(index) * es);
    memcpy(fresh + size_t(index) * es, m_data + (size_t(index) + count) * es,
           size_t(m_size - index - count) * es);
    delete[] m_data;
    m_data = fresh;
    m_capacity = newSize;
  } else {
    memmove(m_data + size_t(index) * es, m_data + (size_t(index) + count) * es,
            size_t(m_size - index - count) * es);
  }
  m_size = newSize;
  return index;
}

void KDR_Array::RemoveAll() {
  delete[] m_data;
  m_data = nullptr;
  m_capacity = 0;
  m_size = 0;
}

void* KDR_Array::GetElemPtr(uint32_t index) const {
  if (index == KDR_ARRAY_END && m_size != 0) index = m_size - 1;
  return DoGetElemPtr(index);
}

void KDR_Array::SetElem(uint32_t index, const void* source) {
  memcpy(GetElemPtr(index), source, m_elementSize);
}

void KDR_Array::SwapContents(KDR_Array& other) {
  // The element size is not exchanged, so both arrays must hold elements of the same size.
  unsigned char* d = m_data;
  m_data = other.m_data;
  other.m_data = d;
  uint32_t c = m_capacity;
  m_capacity = other.m_capacity;
  other.m_capacity = c;
  uint32_t s = m_size;
  m_size = other.m_size;
  other.m_size = s;
  uint16_t q = m_quantum;
  m_quantum = other.m_quantum;
  other.m_quantum = q;
}
