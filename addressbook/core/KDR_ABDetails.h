// KDR_ABDetails: the logic of an address-book window's details pane: the
// entry of the selected row on the four entry pages, written back with the
// attributes the user changed when the user leaves it (another row, an
// entries notice, closing, exit). A write that fails is reported and
// keeps the entry shown with everything typed, so that no edit is lost.
// The blank row of a writable book shows a new, empty entry: what is typed
// into it is created as an entry of the book when the user leaves it (and
// the pane then shows that entry); nothing typed creates nothing.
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
  // Shows a new, empty entry of `book` owned by `owner` (the blank row).
  void ShowNew(const VELAPI_AddressBook& book, const VELAPI_xItemId& owner);
  // Writes the pending edit, then shows `id`. False when the write failed:
  // the entry shown before stays, with its edits.
  bool MoveTo(const VELAPI_xFHId* id, const VELAPI_AddressBook& book, bool writable);
  // Takes the pages' and name fields' edits; true when something differs
  // from what was loaded.
  bool HasPendingEdit();
  // Writes the pending edit of the shown entry (only the changed
  // attributes; a new entry is created and then shown as stored); true
  // when there was none or it was written.
  bool Commit();
  // Sets (on) or clears the bookmark of the shown entry together with the
  // pane's edits: the edits are gathered, BOOKMARK joins the changed
  // attributes and the entry is written. The bit is 1 when `user` owns the
  // entry, else 2. False when nothing was written (no stored entry shown,
  // or the write failed: then the edits stay, reported).
  bool SetBookmark(bool on, const VELAPI_xItemId& user);
  // What is typed so far into the blank row's new entry (its pages and
  // names) into `record`, which the pane keeps as pending; false, with
  // `record` unchanged, when the pane shows no new entry.
  bool CopyTypedNew(VELAPI_AddressBookEntry& record);
  // The id of the entry the last Commit created, once: true and the id
  // when there is one, and it is forgotten.
  bool TakeCreated(VELAPI_xFHId& id);
  // Forgets the shown entry without writing (its book is gone).
  void Clear();

  // "No Selection" over the shown entry, which stays with its edits (they
  // are written when the user leaves the entry): the list's selection was
  // emptied, or the window's folders closed. Showing the selection's entry
  // again takes the label away.
  void SetCovered(bool covered);
  bool IsCovered() const { return m_hasEntry && m_covered; }

  bool HasEntry() const { return m_hasEntry; }
  // The shown entry is the blank row's new one, not yet created.
  bool IsNew() const { return m_hasEntry && m_mode == KDR_AB_MODE_NEW; }
  const VELAPI_xFHId& GetEntryId() const { return m_record.xABEntryId; }

  // Shows the current entry (HasEntry, not covered) or "No Selection".
  virtual void ShowEntry() {}

 private:
  void ClearChanged();
  bool Gather();

  bool m_hasEntry = false;
  bool m_covered = false;
  // The book shown last (a new entry is shown again from it).
  VELAPI_AddressBook m_book{};
  bool m_writable = false;
  bool m_created = false;
  VELAPI_xFHId m_createdId{};
};

#endif
