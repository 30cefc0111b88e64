// KDR_List: owns one client-library keyed list and turns every failing
// library code into KDR_Except::ServiceException("KDR_List", location,
// code). The four stepping calls report the end of the list (0x15020) by
// their result and the eol flag instead. No virtual operations.
#ifndef QV_FOUNDATION_KDR_LIST_H
#define QV_FOUNDATION_KDR_LIST_H

#include <cstdint>

#include "lib/base/bk_list.h"

typedef BK_ListHead ListStruct;
typedef BK_CMPFUNC KDR_CompareFunc;  // (a, b, unsigned n) -> <0, 0, >0

class KDR_List;
// Filter of KDR_List::Select: non-zero keeps the element.
typedef int (*KDR_ListFilter)(const KDR_List* list, const void* id,
                              const void* data, void* arg);

class KDR_List {
 public:
  KDR_List();
  KDR_List(uint32_t idSize, uint32_t dataSize, uint32_t flags,
           KDR_CompareFunc idCompare, KDR_CompareFunc dataCompare);
  KDR_List(uint32_t idSize, uint32_t flags, KDR_CompareFunc idCompare);
  KDR_List(const KDR_List& other);
  explicit KDR_List(ListStruct* adopt);
  ~KDR_List();  // never throws
  KDR_List& operator=(const KDR_List& other);
  // Destroys the own list, then owns `adopt`.
  void Attach(ListStruct* adopt);
  ListStruct* GetList() const { return m_list; }

  static const char* CheckLibraryVersion();  // "A.01.06"

  // --- Queries ---------------------------------------------------------------
  uint32_t DoGetEol() const { return m_eol; }
  uint32_t DoGetSize() const;
  uint32_t GetDataSize() const;
  uint32_t GetKeySize() const;
  bool HasAttribute(uint32_t flags) const;
  uint32_t CountOccurrences(const void* id, const void* data) const;
  bool IsMember(const void* id, const void* data) const;
  void DoGetValueAt(const void* id, void* data) const;
  int Compare(const KDR_List& other) const;
  bool IsIncludedIn(const KDR_List& other) const;
  bool IsSameSet(const KDR_List& other) const;
  KDR_List SelectByKey(const void* id) const;
  KDR_List Select(KDR_ListFilter filter, void* arg) const;

  // --- Changes -----------------------------------------------------------------
  void DoAdd(const void* id, const void* data);
  void DoAddTail(const void* id, const void* data);
  void DoInsertAfter(const void* refId, const void* refData, const void* id,
                     const void* data);
  void DoInsertBefore(const void* refId, const void* refData, const void* id,
                      const void* data);
  void DoSetValueAt(const void* id, const void* oldData, const void* newData);
  void DoDelete(const void* id, const void* data);
  void DoDeleteAll();
  void DoMerge(const KDR_List& source);
  void DoQuickSort(KDR_CompareFunc idCompare, KDR_CompareFunc dataCompare);
  void SetCompareFunctions(KDR_CompareFunc idCompare,
                           KDR_CompareFunc dataCompare);
  void SetAttribute(uint32_t flag, uint32_t on);

  // --- Iteration over the list's one cursor ---------------------------------------
  bool DoIterStart(void* id, void* data);
  bool DoIterLast(void* id, void* data);
  bool DoIterContinue(void* id, void* data);
  bool DoIterPrevious(void* id, void* data);
  void DoIterChange(const void* id, const void* data);
  void DoIterDelete();

 private:
  struct FilterArg {
    const KDR_List* self;
    KDR_ListFilter filter;
    void* arg;
  };
  static int SelectThunk(BK_LIST source, const void* id, const void* data,
                         void* arg);
  bool Step(uint32_t code, int location);

  ListStruct* m_list;
  uint32_t m_eol;
};

#endif
