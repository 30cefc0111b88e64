// KDR_AddrBookView: the logic of an address-book window's content, the
// tree list and the details pane with the four entry pages. What the pages
// and the folders ask of it is declared here.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ADDRBOOKVIEW_H
#define QV_ADDRESSBOOK_CORE_KDR_ADDRBOOKVIEW_H

#include "foundation/KDR_String.h"
#include "views/core/KDR_DataView.h"

class KDR_ABFilterShare;
class KDR_ABSubRec;
class KDR_AddrBookFrame;

class KDR_AddrBookView : public KDR_DataView {
 public:
  explicit KDR_AddrBookView(KDR_DataFrame* frame) : KDR_DataView(frame) {}

  // The texts of the details pane's last-name and first-name fields.
  virtual void GetNames(KDR_String& last, KDR_String& first) = 0;

  KDR_AddrBookFrame* GetAddrBookFrame() const;
  // Asked before an entry row deletes its entry; true goes on.
  virtual bool ConfirmDelete() { return true; }
  // True while the view creates an entry (the entry dialog's New, pasted
  // or dropped cards); a group folder then opens to show the new entry.
  virtual bool IsCreatingEntry() { return false; }
  // A group folder showed the entry being created.
  virtual void MarkNewEntryShown() {}
  // An entry row was opened: the entry dialog on its entry.
  virtual void OpenEntry(KDR_ABSubRec* entry) { (void)entry; }
  // Offered before a row changes its entry's bookmark; true when the view
  // made the change itself (the entry is its current one).
  virtual bool SetBookmark(KDR_ABSubRec* entry, bool on) {
    (void)entry, (void)on;
    return false;
  }

  // While the letter folders open together with the window's filter set,
  // the filter's entries selected once for them to share; null otherwise.
  KDR_ABFilterShare* GetFilterShare() const { return m_filterShare; }
  void SetFilterShare(KDR_ABFilterShare* share) { m_filterShare = share; }

 private:
  KDR_ABFilterShare* m_filterShare = nullptr;
};

#endif
