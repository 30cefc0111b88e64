/*
 * Fills the list box from a group map in portions of at most m_count rows, relying on the map's
 * own iteration position to go on where the previous fill stopped.
 */
#include "people/KDR_ChooseGroupDialog.h"

void KDR_ChooseGroupDialog::SetGroups(uint32_t count, KDR_GroupMap* groups) {
  m_count = count;
  m_groups = groups;
  FillList(true);
}

void KDR_ChooseGroupDialog::FillList(bool first) {
  KDR_TListBox<VELAPI_xGroupId>* list = GetListBox();
  if (!first) list->DeleteAll();
  if (m_groups != nullptr) {
    VELAPI_xGroupId id;
    VELAPI_Group record;
    bool more = first ? m_groups->IterStart(id, record) : m_groups->IterContinue(id, record);
    for (uint32_t n = 0; more && n < m_count; ++n) {
      record.name[sizeof record.name - 1] = '\0';
      list->AddItem(KDR_String(record.name), id);
      // Stops on the last row added, so the next FillList(false) begins with the first group not
      // yet listed.
      if (n + 1 < m_count) more = m_groups->IterContinue(id, record);
    }
  }
  if (list->GetRowCount() != 0) list->SelectRow(0);
  OnListFilled();
}
