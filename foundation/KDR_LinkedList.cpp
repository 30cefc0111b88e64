/*
 * Forwards each operation to one client-library list that the object owns and hands the library's
 * code back unchanged. Assignment has no code to return, so it stores a failed copy in m_error;
 * the operations from Copy onward test that field before they touch the list.
 */
#include "foundation/KDR_LinkedList.h"

KDR_LinkedList::KDR_LinkedList() : m_error(0), m_list(nullptr) {}

KDR_LinkedList::~KDR_LinkedList() {
  if (m_list != nullptr) BK_ListDestroy(&m_list);
}

KDR_LinkedList& KDR_LinkedList::operator=(const KDR_LinkedList& other) {
  // Without this test, self-assignment would destroy the list and then copy from it.
  if (&other == this) return *this;
  if (m_list != nullptr) BK_ListDestroy(&m_list);
  m_list = nullptr;
  // With an error already held nothing is copied, and the object is left without a list.
  if (m_error == 0) {
    uint32_t code = BK_ListCopy(&m_list, other.m_list);
    if (code != 0) m_error = code;
  }
  return *this;
}

uint32_t KDR_LinkedList::Create(uint32_t idSize, uint32_t dataSize,
                                uint32_t flags, BK_CMPFUNC idCompare,
                                BK_CMPFUNC dataCompare) {
  // The old list and its elements go first, so they are lost even when the creation fails.
  if (m_list != nullptr) BK_ListDestroy(&m_list);
  return BK_ListCreate(&m_list, idSize, dataSize, flags, idCompare,
                       dataCompare);
}

// A failure here is only returned, not kept in m_error. The source must not be the list held here,
// which is destroyed before the copy.
uint32_t KDR_LinkedList::Copy(BK_LIST source) {
  if (m_error != 0) return m_error;
  if (m_list != nullptr) BK_ListDestroy(&m_list);
  return BK_ListCopy(&m_list, source);
}

uint32_t KDR_LinkedList::Add(const void* id, const void* data) {
  return m_error != 0 ? m_error : BK_ListAddTo(m_list, id, data);
}

uint32_t KDR_LinkedList::AddTail(const void* id, const void* data) {
  return m_error != 0 ? m_error : BK_ListAddLast(m_list, id, data);
}

uint32_t KDR_LinkedList::ChangeCurrent(const void* id, const void* data) {
  return m_error != 0 ? m_error : BK_ListChangeCurrent(m_list, id, data);
}

uint32_t KDR_LinkedList::DeleteCurrent() {
  return m_error != 0 ? m_error : BK_ListDeleteCurrent(m_list);
}

uint32_t KDR_LinkedList::DeleteAll() {
  return m_error != 0 ? m_error : BK_ListDeleteAll(m_list);
}

// Reaching the end also comes back as a non-zero code, and m_error stays 0.
uint32_t KDR_LinkedList::GetFirst(void* id, void* data) {
  return m_error != 0 ? m_error : BK_ListGetFirst(m_list, id, data);
}

uint32_t KDR_LinkedList::GetNext(void* id, void* data) {
  return m_error != 0 ? m_error : BK_ListGetNext(m_list, id, data);
}

uint32_t KDR_LinkedList::GetLast(void* id, void* data) {
  return m_error != 0 ? m_error : BK_ListGetLast(m_list, id, data);
}

uint32_t KDR_LinkedList::GetPrev(void* id, void* data) {
  return m_error != 0 ? m_error : BK_ListGetPrev(m_list, id, data);
}

uint32_t KDR_LinkedList::Get(const void* id, void* data) {
  return m_error != 0 ? m_error : BK_ListGet(m_list, id, data);
}

uint32_t KDR_LinkedList::GetCount(uint32_t* count) {
  return m_error != 0 ? m_error : BK_ListGetElemNum(m_list, count);
}
