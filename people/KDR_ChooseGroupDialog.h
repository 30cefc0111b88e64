// KDR_ChooseGroupDialog: the logic of the choice among several groups that
// share a typed name. It lists the groups it is given by name (the list box
// sorts them, ignoring case) with each group's id as the row's key and
// selects the first row. Nothing is read from the server.
#ifndef QV_PEOPLE_KDR_CHOOSEGROUPDIALOG_H
#define QV_PEOPLE_KDR_CHOOSEGROUPDIALOG_H

#include <cstdint>

#include "data/KDR_Database.h"
#include "lists/KDR_TListBox.h"

class KDR_ChooseGroupDialog {
 public:
  explicit KDR_ChooseGroupDialog(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_ChooseGroupDialog() = default;
  virtual KDR_TListBox<VELAPI_xGroupId>* GetListBox() = 0;
  virtual void OnListFilled() = 0;

  // Keeps the map (the caller's; it outlives the dialog) and fills the list
  // from its start.
  void SetGroups(uint32_t count, KDR_GroupMap* groups);
  // At most `count` groups: from the map's start when first, else the next
  // ones after the previous fill, which are deleted from the list.
  void FillList(bool first);

 protected:
  KDR_Database* m_database;
  KDR_GroupMap* m_groups = nullptr;
  uint32_t m_count = 0;
};

#endif
