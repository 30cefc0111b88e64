// KDR_IntrayListBox: the in-tray window's data view. It owns the in-tray
// tree, builds it (the signed-on user's node with its New folder open, a
// closed node for each grantor whose agenda is open as a designate), adds
// and removes the grantors' nodes as their agendas open and close, hands
// the cache's event changes to the tree, reloads the open folders after a
// reload of everything or a change of the in-tray preferences, and carries
// out the selection commands delete, move and duplicate. The Motif list
// box derives from it and fills the pure operations.
//
// The change walk's failure is shown as "KDR_IntrayListBox.cpp" 500; a
// failed instance read while collecting a delete is thrown (150).
#ifndef QV_ENTRIES_CORE_KDR_INTRAYLISTBOX_H
#define QV_ENTRIES_CORE_KDR_INTRAYLISTBOX_H

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "entries/core/KDR_IntrayFolder.h"
#include "lib/api/velapi_event.h"
#include "views/core/KDR_DataView.h"

struct KDR_InstanceIdLess {
  bool operator()(const VELAPI_xInstanceId& a, const VELAPI_xInstanceId& b) const {
    return xInstanceIdCompare(&a, &b) < 0;
  }
};
typedef std::map<VELAPI_xInstanceId, VELAPI_EventInstance, KDR_InstanceIdLess>
    KDR_IntrayInstanceMap;

class KDR_Event;

// What the entry popup is given for the selected rows.
struct KDR_IntrayPopup {
  KDR_Event* entry = nullptr;  // the first selected row's entry
  uint32_t perms = 0;          // the signed-on user's KDD_EVENTPERMS on it
  bool reply = false;          // the reply items sensitive
  bool multiEntry = false;     // the menu's "several selected"
};

class KDR_IntrayListBox : public KDR_DataView {
 public:
  explicit KDR_IntrayListBox(KDR_DataFrame* frame);
  ~KDR_IntrayListBox() override;

  void OnDesignateFrameClosed(const VELAPI_xItemId& owner) override;
  void OnDesignateFrameOpened(const VELAPI_xItemId& owner) override;
  void OnEventsChanged(KDR_DataView* sender) override;
  void OnGenPrefsChanged(bool names, bool resources, bool shortDate, bool longDate,
                         bool time) override;
  void OnAfterReloadAll() override;
  void OnIntrayPrefsChanged() override;
  void DeleteSelection() override;
  void DuplicateSelection() override;

  virtual void Build();
  virtual void OnSelectionHook() {}
  virtual KDR_FolderListBox* GetListBox() = 0;
  virtual bool AllSelectedAreMeetings();
  virtual void MoveSelection();
  virtual KDR_IntrayUser* AddUser(KDR_Database* database, const VELAPI_xItemId& user) = 0;
  virtual KDR_IntrayFolder* CreateRoot(KDR_Database* database) = 0;
  virtual void NotifyInstances(KDR_Database* database, uint32_t change, uint16_t eventClass,
                               const std::vector<VELAPI_xInstanceId>& set) = 0;
  virtual bool ConfirmDelete(KDR_Database* database, const KDR_IntrayInstanceMap& instances,
                             std::vector<VELAPI_xInstanceId>& set) = 0;
  virtual bool OperateOnNote(const VELAPI_xInstanceId& instance, uint32_t duplicate) = 0;
  virtual bool OperateOnEntry(const VELAPI_xInstanceId& instance, uint32_t duplicate) = 0;
  // Deletes the instances (every instance of an event: the whole event).
  virtual void DeleteInstances(const std::vector<VELAPI_xInstanceId>& set) = 0;
  // Whether the instance's mail notice is due and the event's class.
  virtual bool NeedsNotice(const VELAPI_xInstanceId& instance, uint16_t& eventClass);

  // The selection as the window and its entry popup see it.
  // No popup while a folder or user row is selected.
  bool AllowsPopup();
  // The first selected row's entry when every selected row is an entry
  // row (one that can be dragged), else null.
  KDR_Event* GetSelectedEntry();
  // Several rows, or one that cannot be shown in an agenda.
  bool IsMultiEntry();
  // Some selected row is an entry row.
  bool CanCopySelection();
  // Exactly one selected row can be shown in an agenda.
  bool CanFindEntry();
  // The selection holds exactly one entry (a closed repeating row: its
  // instances), the user may change it and it is no holiday.
  bool CanRescheduleSelection();
  bool AllSelectedAreHolidays();
  // The popup's entry, the permission of the signed-on user on it (the
  // frame's owner as the agenda) and the reply flag: the first row is an
  // entry row whose in-tray user attends it and the permission is reply
  // or edit. False when no popup is due.
  bool GetPopup(KDR_IntrayPopup& popup);

  KDR_IntrayUser* FindUser(const VELAPI_xItemId& user);
  KDR_IntrayUser* GetOwnUser();
  KDR_IntrayFolder* GetRoot() const { return m_root; }
  bool IsClosing() const { return m_closing; }
  // Deletes the tree without touching the rows: the list box's rows may
  // be gone already. A subclass whose rows die before this class calls it
  // in its own destructor.
  void DeleteTree();
  void ReloadOpenFolders();
  // The new-entries count asked for again (the drop, the designate nodes).
  static void RequestNewEntriesCount();
  // Who asks: the new-entries check installs itself here.
  static std::function<void()>& NewEntriesRecount();

 protected:
  // The selected rows in row order (none: empty).
  std::vector<KDR_Folder*> SelectedRows();
  void OperateOnSelection(uint32_t duplicate);

 private:
  KDR_IntrayFolder* m_root = nullptr;
  bool m_closing = false;
};

#endif
