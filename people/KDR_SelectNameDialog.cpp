/*
 * Fills a list box with up to m_count names from a borrowed map, whose own cursor marks where the
 * next batch begins.
 */
#include "people/KDR_SelectNameDialog.h"

#include "prefs/KDR_GenPrefsDlog.h"

void KDR_SelectNameDialog::SetNames(uint32_t count, KDR_ItemMap* names) {
  m_count = count;
  m_names = names;
  FillList(true);
  OnListFilled();
}

void KDR_SelectNameDialog::FillList(bool first) {
  KDR_TListBox<VELAPI_xItemId>* list = GetListBox();
  if (!first) list->DeleteAll();
  if (m_names != nullptr) {
    VELAPI_xItemId id;
    VELAPI_Item record;
    bool more = first ? m_names->IterStart(id, record) : m_names->IterContinue(id, record);
    for (uint32_t n = 0; more && n < m_count; ++n) {
      KDR_String name;
      KDR_GenPrefsDlog::FormatItemDisplayName(record, m_database, name);
      list->AddItem(name, id);
      // Steps only when another row is wanted, since a step after the last row would make the next
      // batch skip an item. With m_count 2, the first fill stops on item 2 and the next one starts
      // at item 3.
      if (n + 1 < m_count) more = m_names->IterContinue(id, record);
    }
  }
  if (list->GetRowCount() != 0) list->SelectRow(0);
}
