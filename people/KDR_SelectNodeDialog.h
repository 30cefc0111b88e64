// KDR_SelectNodeDialog: the logic of the choice of a server node at
// sign-in. The node list (client-library list: the text of a node number
// or alias as id, the 16-bit node number as data) becomes one row per
// element in the list's order, keyed by the node number; an element that
// is the bare number of a node with aliases is left out.
#ifndef QV_PEOPLE_KDR_SELECTNODEDIALOG_H
#define QV_PEOPLE_KDR_SELECTNODEDIALOG_H

#include "data/KDR_Database.h"
#include "lib/base/bk_list.h"
#include "lists/KDR_TListBox.h"

class KDR_SelectNodeDialog {
 public:
  explicit KDR_SelectNodeDialog(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_SelectNodeDialog() = default;
  virtual KDR_TListBox<unsigned int>* GetListBox() = 0;
  // A list failure other than its end raises the service exception
  // ("KDR_SelectNodeDialog", 10 on the first element, 20 later).
  void FillList(BK_LIST nodes);

 protected:
  KDR_Database* m_database;
};

#endif
