// KDR_AutoList: destroys a client-library list held in the caller's
// variable when the scope ends and sets the variable to null. Set the
// variable to null first to hand the list elsewhere. The destructor never
// throws: a failure to destroy the list is written to the error log.
#ifndef QV_FOUNDATION_KDR_AUTOLIST_H
#define QV_FOUNDATION_KDR_AUTOLIST_H

#include "lib/base/bk_list.h"

typedef BK_ListHead ListStruct;

class KDR_AutoList {
 public:
  explicit KDR_AutoList(ListStruct*& list) : m_list(list) {}
  ~KDR_AutoList();
  KDR_AutoList(const KDR_AutoList&) = delete;
  KDR_AutoList& operator=(const KDR_AutoList&) = delete;

 private:
  ListStruct*& m_list;
};

#endif
