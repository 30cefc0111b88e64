// The rows of an address-book window's tree list. The root (not shown)
// holds letter-group folders when the window uses folders, else the entry
// rows of the book's entries that pass the window's filter; a writable book
// ends with a blank row, whose opening makes a new entry.
//
// Kinds (GetKind): 1 root, 2 group folder, 3 entry row, 4 blank row.
// Actions answered: 1 open (entry rows; the blank row), 3 print, 4 delete
// and 10 duplicate (writable books only), 11 and 12 mark and unmark,
// 16 and 17 set and remove the bookmark (writable books only).
// Children are ordered by the frame's sort keys, then by entry id; "Other"
// is the last group, the blank row the last row.
//
// Data-layer failures are thrown as the data layer throws them; the tree
// list catches and reports them. A group folder whose selection fails when
// it is opened reports the failure itself and stays closed. An unsupported action on the root reports
// internal error "KDR_AddrBookFolder" 10.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ADDRBOOKFOLDER_H
#define QV_ADDRESSBOOK_CORE_KDR_ADDRBOOKFOLDER_H

#include <cstdint>
#include <vector>

#include "addressbook/core/KDR_AddrBookFilter.h"
#include "addressbook/core/KDR_AddrBookView.h"
#include "lists/KDR_Folder.h"
#include "print/layouts/KDR_PrintSources.h"

class KDR_ABEntryFolder;
class KDR_ABFilterShare;
class KDR_ABSubRec;
class KDR_AddrBookGrouping;
class KDR_AddrBookFrame;

enum : uint32_t {
  KDR_ABFOLDER_ROOT = 1,
  KDR_ABFOLDER_GROUP = 2,
  KDR_ABFOLDER_ENTRY = 3,
  KDR_ABFOLDER_BLANK = 4,
  KDR_ACTION_MARK = 11,
  KDR_ACTION_UNMARK = 12,
  KDR_ACTION_BOOKMARK = 16,
  KDR_ACTION_UNBOOKMARK = 17,
};

// Every row is a print source too: the print job reads an entry row's
// entry and a group folder's entries through it.
class KDR_AddrBookFolder : public KDR_Folder, public KDR_PrintABRow {
 public:
  KDR_AddrBookFolder(KDR_Database* database, KDR_AddrBookView* view, KDR_FolderListBox* listBox,
                     bool leaf = false);
  ~KDR_AddrBookFolder() override;

  KDR_AddrBookView* GetView() const { return m_abView; }
  KDR_AddrBookFrame* GetABFrame() const;
  void SetNotify(bool on) { m_notify = on; }
  bool GetNotify() const { return m_notify; }
  bool IsMarked() const { return m_marked; }

  virtual uint32_t GetKind() { return KDR_ABFOLDER_ROOT; }
  // Whether a new entry belongs under this folder: the root takes it when
  // the window uses no folders and the entry is of the book and passes the
  // window's filter.
  virtual bool MatchesEntry(KDR_ABSubRec* entry);
  // The window's filter changed.
  virtual void ApplyFilter();
  // Where the rows under this root show the entry `record`: the root
  // itself when the window uses no folders, else its letter folder; null
  // when the window's settings (book, filter) show it nowhere.
  KDR_AddrBookFolder* FolderFor(const VELAPI_AddressBookEntry& record);
  KDR_AddrBookFolder* FolderFor(KDR_ABSubRec* entry);
  // The root of a window without folders: a row for each of the book's
  // entries that pass the window's filter, letter group by letter group;
  // `share`, when given, hands out the filter's entries selected once.
  void LoadBookEntries(const KDR_AddrBookGrouping& grouping, KDR_ABFilterShare* share);
  // KDR_PrintABRow: no entry, no entries (the entry rows and the group
  // folders answer theirs).
  KDR_ABSubRec* GetEntry() override { return nullptr; }
  void GetGroupEntries(Entries& entries) override { (void)entries; }

  uint32_t GetFolderType() override { return 7; }
  bool CanDoAction(uint32_t action) override;
  uint32_t DoAction(uint32_t action) override;
  bool OnEntryChange(void* object, uint32_t flags, bool& remove) override;
  void DeleteChildren() override;
  KDR_Folder* Clone() override;

  // A new entry row for the entry: after the last child, or at its sorted
  // place.
  KDR_ABEntryFolder* AppendEntryFolder(KDR_ABSubRec* entry);
  KDR_ABEntryFolder* AddEntryFolder(KDR_ABSubRec* entry);

  static int Compare(const void* a, const void* b, uint32_t size);

 protected:
  // The cache's notice when Notify is set; `fromView` names the view as
  // the originator.
  void NotifyIfSet(bool fromView);
  bool IsWritableBook() const;
  // What entry rows and group folders answer alike: print, mark and unmark
  // always, delete and duplicate in a writable book (1 or 0); -1 leaves
  // the action to the row's kind.
  static int SharedAnswer(uint32_t action, bool writable);

  KDR_AddrBookView* m_abView;
  bool m_notify = true;
  bool m_marked = false;
};

class KDR_ABBlankFolder : public KDR_AddrBookFolder {
 public:
  KDR_ABBlankFolder(KDR_Database* database, KDR_AddrBookView* view, KDR_FolderListBox* listBox)
      : KDR_AddrBookFolder(database, view, listBox, true) {}
  uint32_t GetKind() override { return KDR_ABFOLDER_BLANK; }
  bool MatchesEntry(KDR_ABSubRec*) override { return false; }
  bool CanDoAction(uint32_t action) override { return action == KDR_ACTION_OPEN; }
  uint32_t DoAction(uint32_t action) override;
  KDR_Folder* Clone() override;
};

class KDR_ABEntryFolder : public KDR_AddrBookFolder {
 public:
  // Takes a reference on the cached entry; `format` builds the row text.
  KDR_ABEntryFolder(KDR_Database* database, KDR_AddrBookView* view, KDR_FolderListBox* listBox,
                    KDR_ABSubRec* entry, bool format);
  ~KDR_ABEntryFolder() override;

  KDR_ABSubRec* GetEntry() const { return m_entry; }
  KDR_ABSubRec* GetEntry() override { return m_entry; }
  uint32_t GetKind() override { return KDR_ABFOLDER_ENTRY; }
  bool MatchesEntry(KDR_ABSubRec*) override { return false; }
  bool CanDoAction(uint32_t action) override;
  uint32_t DoAction(uint32_t action) override;
  void BuildRow() override;
  bool OnEntryChange(void* object, uint32_t flags, bool& remove) override;
  KDR_Folder* Clone() override;
  // The cached entry was deleted: the row keeps a copy of its own until
  // the rows are made again, so that the cache may drop the entry.
  void LetGoOfCachedEntry();
  // The row's entry was deleted: it stands for no entry any more.
  bool IsGone() const { return m_gone; }

  // The entry copied with its notes; the new entry read into the cache.
  void Duplicate();
  // Sets or clears the bookmark bit of the signed-on user (1 for the
  // entry's owner, 2 for anyone else).
  void Bookmark(bool on);

 private:
  KDR_ABSubRec* m_entry;
  bool m_gone = false;
};

class KDR_ABGroupFolder : public KDR_AddrBookFolder {
 public:
  KDR_ABGroupFolder(KDR_Database* database, KDR_AddrBookView* view, KDR_FolderListBox* listBox,
                    const KDR_ABGroupDef& group);
  ~KDR_ABGroupFolder() override;

  const KDR_String& GetLabel() const { return m_label; }
  KDR_AddrBookFilter& GetFilter() { return m_filter; }
  uint32_t GetKind() override { return KDR_ABFOLDER_GROUP; }
  bool MatchesEntry(KDR_ABSubRec* entry) override;
  void ApplyFilter() override;
  bool CanExpand() override;
  void OnExpandRefused() override { m_filter.Invalidate(); }
  void LoadChildren() override;
  void DeleteChildren() override;
  bool CanDoAction(uint32_t action) override;
  uint32_t DoAction(uint32_t action) override;
  void BuildRow() override;
  bool OnEntryChange(void* object, uint32_t flags, bool& remove) override;
  KDR_Folder* Clone() override;

  // Expanded: its rows; closed: what its filter counts.
  uint32_t GetEntryCount();
  // At most `limit` copies (0: no limit); answers the copies made.
  uint32_t DuplicateAll(uint32_t limit);
  void DeleteAll();
  void BookmarkAll(bool on);
  // The group's entries sorted on the frame's keys, whether open or not.
  void CollectEntries(KDR_ABEntryMap& map, bool invalidate);
  void GetGroupEntries(Entries& entries) override;

 private:
  bool FrameFilterEmpty();
  void GetEntries(KDR_ABEntryMap** out);
  // The ids of what the filter selects (combined with the window's), read
  // before any of them is changed.
  std::vector<VELAPI_xFHId> FilteredIds();

  KDR_AddrBookFilter m_filter;
  KDR_String m_label;
  VELAPI_xAddressBookId m_book;
  KDR_ABEntryFolder* m_pendingFolder = nullptr;
  KDR_ABSubRec* m_pendingEntry = nullptr;
  // The folder's share of the window filter's entries, between CanExpand
  // and LoadChildren of an opening that takes it.
  bool m_shared = false;
  std::vector<KDR_ABSubRec*> m_share;
};

#endif
