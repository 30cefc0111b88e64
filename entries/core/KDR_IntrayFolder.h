// The in-tray tree: an invisible root, one user node for the signed-on user
// and one for each grantor whose agenda is open as a designate, under each
// user four folders (New, accepted, sent out, refused) that load their
// entries from the agenda cache when opened, follow the cache's change
// notices and turn entries dropped onto them into replies. The entry rows
// below the folders are in KDR_IntrayEvent.h.
//
// Node kinds (GetFolderType): 1 root, 2 holiday, 3 day event, 4 daily note,
// 5 meeting, 9 repeating entry, 10 New, 11 accepted, 12 sent out,
// 13 refused, 14 attendee, 15 user.
//
// Failures while loading are thrown as KDR_Except::ServiceException with
// the file "KDR_IntrayEntries.cpp" and the locations 100, 200, 300, 400
// (the folder's selection), 450 (its list) and 500 (the cache's notice).
#ifndef QV_ENTRIES_CORE_KDR_INTRAYFOLDER_H
#define QV_ENTRIES_CORE_KDR_INTRAYFOLDER_H

#include <cstdint>
#include <vector>

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "lists/KDR_Folder.h"

class KDR_IntrayListBox;
class KDR_IntrayEntries;
class KDR_IntrayUser;
struct KDR_IntrayPrefs;

enum : uint32_t {
  KDR_INTRAY_ROOT = 1,
  KDR_INTRAY_HOLIDAY = 2,
  KDR_INTRAY_DAYEVENT = 3,
  KDR_INTRAY_DAILYNOTE = 4,
  KDR_INTRAY_MEETING = 5,
  KDR_INTRAY_REPEATING = 9,
  KDR_INTRAY_NEW = 10,
  KDR_INTRAY_ACCEPTED = 11,
  KDR_INTRAY_SENT = 12,
  KDR_INTRAY_REFUSED = 13,
  KDR_INTRAY_ATTENDEE = 14,
  KDR_INTRAY_USER = 15,
};

// The folder ids: the message ids of the folders' titles.
enum : uint32_t {
  KDR_INTRAY_FOLDER_NEW = 21301,
  KDR_INTRAY_FOLDER_ACCEPTED = 21302,
  KDR_INTRAY_FOLDER_SENT = 21303,
  KDR_INTRAY_FOLDER_REFUSED = 21304,
};

// The row commands beyond KDR_Folder's actions.
enum : uint32_t {
  KDR_INTRAY_CMD_SHOW = 5,
  KDR_INTRAY_CMD_OPEN_OTHER = 6,
  KDR_INTRAY_CMD_ACCEPT = 13,
  KDR_INTRAY_CMD_REFUSE = 14,
  KDR_INTRAY_CMD_LATER = 15,
};

class KDR_IntrayFolder : public KDR_Folder {
 public:
  KDR_IntrayFolder(KDR_Database* database, KDR_DataView* dataView, KDR_FolderListBox* listBox,
                   KDR_IntrayListBox* view, bool leaf, KDR_FolderCompare compare);

  uint32_t GetFolderType() override { return KDR_INTRAY_ROOT; }
  // Hands the change to every child; a child that asks to go is deleted
  // with its row. True when a child recognised the entry; never asks for
  // its own removal.
  bool OnEventChange(void* object, uint32_t flags, bool& remove) override;
  KDR_Folder* Clone() override;

  KDR_IntrayListBox* GetView() const { return m_intrayView; }
  // The nearest ancestor (or the node itself) of kind 10 to 13, or null.
  KDR_IntrayEntries* GetEntriesFolder();
  // The nearest user node above (or the node itself), or null.
  KDR_IntrayUser* GetUserNode();
  // Deselects every row of the tree outside the folder.
  void DeselectOutside(KDR_Folder* folder);
  // Deselects the attendee rows inside the folder.
  void DeselectAttendeeRows(KDR_Folder* folder);

 protected:
  bool PassChange(void* object, uint32_t flags);
  // No notice while the view takes its tree down.
  void NotifyCache(int label) override;

 private:
  KDR_IntrayListBox* m_intrayView;
};

class KDR_IntrayUser : public KDR_IntrayFolder {
 public:
  KDR_IntrayUser(KDR_Database* database, KDR_DataView* dataView, KDR_FolderListBox* listBox,
                 KDR_IntrayListBox* view, const VELAPI_xItemId& user);
  ~KDR_IntrayUser() override;

  bool CanDoAction(uint32_t action) override;
  uint32_t GetFolderType() override { return KDR_INTRAY_USER; }
  void LoadChildren() override;
  uint32_t DoAction(uint32_t action) override;
  void BuildRow() override;
  bool OnEventChange(void* object, uint32_t flags, bool& remove) override;

  // Filled by the window's side.
  KDR_Folder* Clone() override = 0;
  virtual void ShowInAgenda(KDR_Event* entry) = 0;
  virtual void Print(const VELAPI_xInstanceId& instance) = 0;
  // Asks which instances to delete; fills the set; false when cancelled.
  virtual bool DeleteInstances(const VELAPI_xInstanceId& instance,
                               std::vector<VELAPI_xInstanceId>& set) = 0;
  virtual void NotifyInstances(uint32_t change, uint16_t eventClass,
                               const std::vector<VELAPI_xInstanceId>& set) = 0;
  virtual void OnSelected() {}
  virtual void OnDeselected() {}

  const VELAPI_xItemId& GetUserId() const { return m_user; }
  bool IsDesignate() const { return m_mode == 2; }
  uint32_t GetMode() const { return m_mode; }
  bool GetNodeWideRight();
  // The user's agenda current in the cache between the two; nested begins
  // do nothing. The previous agenda comes back at the end when the begin
  // switched.
  void BeginAgendaSwitch();
  void EndAgendaSwitch();
  // The user's agenda made current, the previous state not kept. The
  // tree's own loads and replies use the switch instead, so that the agenda
  // current before comes back.
  void MakeAgendaCurrent();
  void CopyFrom(KDR_IntrayUser& other);

 private:
  VELAPI_xItemId m_user;
  uint32_t m_mode;
  KDR_AgendaState m_saved;
  bool m_switching = false;
  uint32_t m_switchResult = 1;
  int m_nodeWideRight = -1;  // -1 until first asked
};

// The user node's agenda switch for the length of a scope.
class KDR_IntraySwitch {
 public:
  explicit KDR_IntraySwitch(KDR_IntrayUser* user) : m_user(user) {
    if (m_user != nullptr) m_user->BeginAgendaSwitch();
  }
  ~KDR_IntraySwitch() {
    if (m_user != nullptr) m_user->EndAgendaSwitch();
  }
  KDR_IntraySwitch(const KDR_IntraySwitch&) = delete;
  KDR_IntraySwitch& operator=(const KDR_IntraySwitch&) = delete;

 private:
  KDR_IntrayUser* m_user;
};

class KDR_IntrayEntries : public KDR_IntrayFolder {
 public:
  KDR_IntrayEntries(KDR_Database* database, KDR_DataView* dataView, KDR_FolderListBox* listBox,
                    KDR_IntrayListBox* view, uint32_t folderId);

  bool CanDoAction(uint32_t action) override;
  uint32_t GetFolderType() override;
  void LoadChildren() override;
  uint32_t DoAction(uint32_t action) override;
  void BuildRow() override;
  bool OnEventChange(void* object, uint32_t flags, bool& remove) override;
  KDR_Folder* Clone() override;
  bool CanAcceptDropKind(uint32_t kind, const VELAPI_xItemId& item) override;
  bool CanAcceptDrop(const KDR_DragObject& object) override;
  // Writes the folder's reply for the dropped entry; a refused drop is
  // internal error 1050 and writes nothing, a failed write is shown at
  // 1040 after the views were told. Either way the new-entries count is
  // asked for again.
  void Drop(const KDR_DragObject& object) override;

  uint32_t GetFolderId() const { return m_folderId; }
  bool IsNew() const { return m_folderId == KDR_INTRAY_FOLDER_NEW; }
  bool IsAccepted() const { return m_folderId == KDR_INTRAY_FOLDER_ACCEPTED; }
  bool IsSentOut() const { return m_folderId == KDR_INTRAY_FOLDER_SENT; }
  bool IsRefused() const { return m_folderId == KDR_INTRAY_FOLDER_REFUSED; }
  // The folder's time window in UTC minutes; end 0xFFFFFFFF is open.
  void GetWindow(uint32_t& start, uint32_t& end);
  // Whether the entry belongs in this folder.
  bool Accepts(KDR_Event* entry);
  // The same within a window GetWindow gave (one reading of the clock for
  // many entries).
  bool AcceptsAt(KDR_Event* entry, uint32_t start, uint32_t end);
  // A row for the entry in compare order; true when it is a repeating
  // entry's row. `repeating` 1 says the entry is known to have more than
  // one instance, so the server is not asked; -1 asks it.
  bool AddRow(KDR_Event* entry, int repeating = -1);
  const VELAPI_xItemId& GetUserId();

  // The window's arithmetic, for a given today (local midnight in UTC
  // minutes) and preference block.
  static void ComputeWindow(uint32_t folderId, uint32_t today, const KDR_IntrayPrefs& prefs,
                            uint32_t& start, uint32_t& end);

 private:
  uint32_t m_folderId;
};

#endif
