/*
 * Fills a list box from a grantor map and turns the selected row back into an item id. LoadList
 * has to run first, because ReadSelection takes the id that LoadList stored with the row.
 */
#include "groups/core/KDR_SelDesigDlog.h"

#include "foundation/KDR_AppServices.h"
#include "prefs/KDR_GenPrefsDlog.h"

KDR_SelDesigDlog::KDR_SelDesigDlog(KDR_Database* database) : m_database(database) {
  if (m_database != nullptr) m_scope.reset(new KDR_SharedDataScope(m_database, 1, 0));
}

KDR_SelDesigDlog::~KDR_SelDesigDlog() = default;

void KDR_SelDesigDlog::LoadList(KDR_ItemMap& grantors) {
  if (m_database == nullptr || m_database->IsOffline()) return;
  KDR_TListBox<VELAPI_xItemId>* list = GetListBox();
  KDR_BusyScope busy;
  VELAPI_xItemId id{};
  VELAPI_Item record;
  for (bool more = grantors.IterStart(id, record); more;
       more = grantors.IterContinue(id, record)) {
    KDR_String text;
    KDR_GenPrefsDlog::FormatItemDisplayName(record, m_database, text);
    list->AddItem(text, id);
    busy.Poll();
  }
}

void KDR_SelDesigDlog::ReadSelection() {
  KDR_TListBox<VELAPI_xItemId>* list = GetListBox();
  // With no rows, m_chosen keeps its earlier value, which is the zeroed id if nothing was read
  // before.
  if (list->GetRowCount() == 0) return;
  uint16_t count = 0;
  uint16_t* rows = list->GetSelectedRows(count);
  const uint16_t row = count != 0 ? rows[0] : 0;
  delete[] rows;
  list->GetItem(row, m_chosen);
}
