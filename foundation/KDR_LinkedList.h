// KDR_LinkedList: a thin wrapper over one client-library keyed list that
// reports by result code and never throws. The first failed copy in an
// assignment becomes a sticky error: every later operation returns it and
// does nothing.
#ifndef QV_FOUNDATION_KDR_LINKEDLIST_H
#define QV_FOUNDATION_KDR_LINKEDLIST_H

#include <cstdint>

#include "lib/base/bk_list.h"

class KDR_LinkedList {
 public:
  KDR_LinkedList();
  ~KDR_LinkedList();
  KDR_LinkedList(const KDR_LinkedList&) = delete;
  KDR_LinkedList& operator=(const KDR_LinkedList& other);

  uint32_t Create(uint32_t idSize, uint32_t dataSize, uint32_t flags,
                  BK_CMPFUNC idCompare, BK_CMPFUNC dataCompare);
  uint32_t Copy(BK_LIST source);
  uint32_t Add(const void* id, const void* data);
  uint32_t AddTail(const void* id, const void* data);
  uint32_t ChangeCurrent(const void* id, const void* data);
  uint32_t DeleteCurrent();
  uint32_t DeleteAll();
  uint32_t GetFirst(void* id, void* data);
  uint32_t GetNext(void* id, void* data);
  uint32_t GetLast(void* id, void* data);
  uint32_t GetPrev(void* id, void* data);
  uint32_t Get(const void* id, void* data);
  uint32_t GetCount(uint32_t* count);
  BK_LIST GetList() const { return m_list; }

 private:
  uint32_t m_error;
  BK_LIST m_list;
};

#endif
