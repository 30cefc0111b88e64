// KDR_SelDesigDlog: the logic of "Act As Designate": the people who granted
// the signed-on user designate rights, in the order of the caller's map;
// the chosen one is the first selected row, or the first row. Off-line the
// list stays empty. The user's own agenda is current while it lives.
#ifndef QV_GROUPS_CORE_KDR_SELDESIGDLOG_H
#define QV_GROUPS_CORE_KDR_SELDESIGDLOG_H

#include <memory>

#include "data/KDR_Database.h"
#include "data/KDR_SharedDataScope.h"
#include "lists/KDR_TListBox.h"

class KDR_SelDesigDlog {
 public:
  explicit KDR_SelDesigDlog(KDR_Database* database);
  virtual ~KDR_SelDesigDlog();
  KDR_SelDesigDlog(const KDR_SelDesigDlog&) = delete;
  KDR_SelDesigDlog& operator=(const KDR_SelDesigDlog&) = delete;
  virtual KDR_TListBox<VELAPI_xItemId>* GetListBox() = 0;

  void LoadList(KDR_ItemMap& grantors);
  void ReadSelection();
  void GetSelected(VELAPI_xItemId& id) const { id = m_chosen; }

 protected:
  KDR_Database* m_database;
  VELAPI_xItemId m_chosen{};
  std::unique_ptr<KDR_SharedDataScope> m_scope;
};

#endif
