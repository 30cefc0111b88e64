// KDR_AddrBookGrouping: the letter folders of one grouping choice (a column
// and a number of letters a folder) as an ordered list of group
// definitions, each a filter of range criteria on the column's attribute
// and a label: the letter groups from "A" on, then "Other".
#ifndef QV_ADDRESSBOOK_CORE_KDR_ADDRBOOKGROUPING_H
#define QV_ADDRESSBOOK_CORE_KDR_ADDRBOOKGROUPING_H

#include <cstdint>

#include "addressbook/core/KDR_AddrBookFilter.h"
#include "foundation/KDR_String.h"
#include "foundation/KDR_TArray.h"

struct KDR_ABGroupingInfo {
  uint32_t column = 0;
  uint32_t letters = 0;
};

class KDR_AddrBookGrouping : public KDR_TArray<KDR_ABGroupDef> {
 public:
  KDR_AddrBookGrouping() = default;
  // Stores the choice and builds the groups. The column must be groupable
  // and the letters at least 1; otherwise no group is built.
  KDR_AddrBookGrouping(uint32_t column, uint32_t letters);
  KDR_AddrBookGrouping(const KDR_AddrBookGrouping& other) = default;
  KDR_AddrBookGrouping& operator=(const KDR_AddrBookGrouping& other) = default;
  virtual ~KDR_AddrBookGrouping() = default;

  const KDR_ABGroupingInfo* GetInfo() const { return &m_info; }
  uint32_t GetGroupCount() const { return GetSize(); }
  void GetGroup(uint32_t index, KDR_ABGroupDef& out) const { out = (*this)[index]; }
  void AddGroup(const KDR_AddrBookFilter& filter, const KDR_String& label);

  // The attribute key and search key of a groupable column; false for any
  // other column.
  static bool GetColumnKey(uint32_t column, KDR_String& key, uint32_t& searchKey);
  // The letter cursor over "Other", "A" ... "Z".
  static bool NextLabel(KDR_String& text, bool restart);
  static void SetLastLabel(KDR_String& text);
  static void SetOtherLabel(KDR_String& text);

 private:
  void BuildAlphaGroups();

  KDR_ABGroupingInfo m_info;
};

#endif
