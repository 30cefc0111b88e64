// The Notes page's logic.
#include "addressbook/core/KDR_ABPageNotes.h"

#include "data/KDR_Database.h"
#include "lib/api/api_abentry.h"

// Keeps the book's four user-field labels and the entry's notes text; the notes arrive through
// LoadNotes, so LoadPage takes nothing from the record.
void KDR_ABPageNotes::LoadPage(VELAPI_AddressBookEntry&) {}

void KDR_ABPageNotes::SetUserLabels(KDR_String label1, KDR_String label2, KDR_String label3,
                                    KDR_String label4) {
  m_labels[0] = label1;
  m_labels[1] = label2;
  m_labels[2] = label3;
  m_labels[3] = label4;
}

void KDR_ABPageNotes::LoadNotes(const VELAPI_AddressBookEntry& record) {
  if (xABEntryIdIsNull(&record.xABEntryId)) {
    m_notes = "";
    return;
  }
  try {
    KDR_Database::GetDatabase()->ABEntryStreamRead(AB_STREAM_GENERAL, record, m_notes);
    m_notesChanged = 0;
  } catch (int kind) {
    m_notes = "";
    m_notesChanged = 0;
    KDR_ABReportFailure("KDR_ABPageNotes", 10, kind);
  }
}

bool KDR_ABPageNotes::IsNotesChanged() const {
  if (m_notesChanged == 0) return false;
  // Emptied notes of an existing entry still count as changed, so clearing them is written too.
  return !(m_notes.IsEmpty() && m_mode == KDR_AB_MODE_NEW);
}
