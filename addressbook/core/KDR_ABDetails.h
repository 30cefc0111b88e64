// KDR_ABDetails: the logic of an address-book window's details pane: the
// entry of the selected row on the four entry pages, written back with the
// attributes the user changed when the user leaves it (another row, an
// entries notice, closing, exit). A write that fails is reported and
// keeps the entry shown with everything typed, so that no edit is lost.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ABDETAILS_H
#define QV_ADDRESSBOOK_CORE_KDR_ABDETAILS_H

#include "addressbook/core/KDR_AddrBookEntryBook.h"
#include "lib/api/velapi_addrbook.h"

class KDR_ABDetails : public KDR_AddrBookEntryBook {
 public:
  KDR_ABDetails() = default;

  // Shows the entry `id` of `book` (null: "No Selection"), editable when
  // `writable`. Pending edits of the entry shown before are dropped: call
  // MoveTo to keep them. False, with the failure reported, when the entry
  // cannot be read; nothing is shown then.
  bool Show(const VELAPI_xFHId* id, const VELAPI_AddressBook& book, bool writable);
  // Writes the pending edit, then shows `id`. False when the write failed:
  // the entry shown before stays, with its edits.
  bool MoveTo(const VELAPI_xFHId* id, const VELAPI_AddressBook& book, bool writable);
  // Takes the pages' and name fields' edits; true when something differs
  // from what was loaded.
  bool HasPendingEdit();
  // Writes the pending edit of the shown entry (only the changed
  // attributes); true when there was none or it was written.
  bool Commit();
  // Forgets the shown entry without writing (its book is gone).
  void Clear();

  bool HasEntry() const { return m_hasEntry; }
  const VELAPI_xFHId& GetEntryId() const { return m_record.xABEntryId; }

  // Shows the current entry (HasEntry) or "No Selection".
  virtual void ShowEntry() {}

 private:
  void ClearChanged();
  bool Gather();

  bool m_hasEntry = false;
};

#endif
