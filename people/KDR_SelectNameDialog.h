// KDR_SelectNameDialog: the logic of the choice among several people or
// resources that matched a typed name: one row per item, its display name
// in the user's name format with the item id as key, in the map's order;
// the first row selected.
#ifndef QV_PEOPLE_KDR_SELECTNAMEDIALOG_H
#define QV_PEOPLE_KDR_SELECTNAMEDIALOG_H

#include <cstdint>

#include "data/KDR_Database.h"
#include "lists/KDR_TListBox.h"

class KDR_SelectNameDialog {
 public:
  explicit KDR_SelectNameDialog(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_SelectNameDialog() = default;
  virtual KDR_TListBox<VELAPI_xItemId>* GetListBox() = 0;
  virtual void OnListFilled() = 0;

  // Keeps the map (the caller's) and fills the list from its start.
  void SetNames(uint32_t count, KDR_ItemMap* names);
  // At most `count` names: from the map's start when first, else the next
  // ones after the previous fill, which are deleted from the list.
  void FillList(bool first);

 protected:
  KDR_Database* m_database;
  KDR_ItemMap* m_names = nullptr;
  uint32_t m_count = 0;
};

#endif
