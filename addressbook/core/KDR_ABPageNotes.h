// KDR_ABPageNotes: the Notes page's logic: the book's names of the four
// user fields, and the entry's notes, a text stream outside the record,
// with the flag that says they must be written.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ABPAGENOTES_H
#define QV_ADDRESSBOOK_CORE_KDR_ABPAGENOTES_H

#include "addressbook/core/KDR_ABPageBase.h"
#include "foundation/KDR_String.h"

class KDR_ABPageNotes : public KDR_ABPageBase {
 public:
  void LoadPage(VELAPI_AddressBookEntry& record) override;
  virtual void SetUserLabels(KDR_String label1, KDR_String label2, KDR_String label3,
                             KDR_String label4);

  // Reads the entry's notes (empty for an entry not yet created); a failed
  // read is reported ("KDR_ABPageNotes" 10) and empties the notes without
  // marking them changed, so nothing stale is written.
  void LoadNotes(const VELAPI_AddressBookEntry& record);
  // True when the notes must be written: changed by the user, except an
  // empty text of a new entry.
  bool IsNotesChanged() const;
  const KDR_String& GetNotes() const { return m_notes; }
  const KDR_String& GetUserLabel(uint32_t index) const { return m_labels[index < 4 ? index : 3]; }

 protected:
  KDR_String m_labels[4];
  KDR_String m_notes;
  uint32_t m_notesChanged = 0;
};

#endif
