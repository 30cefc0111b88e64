// CEntryListHooks: the ways out of the entry lists to the windows of their
// siblings: opening an entry in its editor window, the task dialog, the
// move and duplicate dialogs, the multi-delete question and the deletion,
// and printing. main fills each from the library that builds it; an empty
// hook answers as that dialog's Cancel (false), and the row command behind
// it stays insensitive.
#ifndef QV_ENTRIES_CENTRYLISTHOOKS_H
#define QV_ENTRIES_CENTRYLISTHOOKS_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "data/KDR_Database.h"
#include "foundation/KDR_TSimpleSet.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"


class CBroadcaster;
class KDR_FolderListBox;

struct CEntryListHooks {
  // The instance in an editor window: its owner, the user on whose behalf
  // it is opened, the agenda it comes from, the access asked for (2 view,
  // 3 reply, 4 edit).
  std::function<bool(KDR_Database* database, const VELAPI_xInstanceId& instance,
                     const VELAPI_xItemId& owner, const VELAPI_xItemId& user,
                     const VELAPI_xItemId& agenda, int access)>
      openEntry;
  // The task dialog: mode 1 edit, 2 view.
  std::function<bool(Widget parent, int32_t mode, VELAPI_xTaskId& id)> editTask;
  // The move (mode 1) or duplicate (mode 0) dialog of a meeting's instance
  // or of a daily note's or day event's. `notify` is the calling list's
  // broadcaster (none from elsewhere): a move first sends its listeners the
  // deselection notice (22 with 0).
  std::function<bool(Widget parent, CBroadcaster* notify, const VELAPI_xInstanceId& instance,
                     uint32_t mode)>
      operateOnEntry;
  std::function<bool(Widget parent, CBroadcaster* notify, const VELAPI_xInstanceId& instance,
                     uint32_t mode)>
      operateOnNote;
  // The print dialog for an entry's instance or a task (one of the two).
  std::function<void(Widget parent, const VELAPI_xInstanceId* instance,
                     const VELAPI_xTaskId* task)>
      print;

  // The mail notice of a changed entry: change kind 0 added, 2 moved, with
  // the instance, its event record and class.
  std::function<void(Widget parent, uint32_t change, const VELAPI_xInstanceId& instance,
                     const VELAPI_Event& event, uint16_t eventClass)>
      mailEntryChange;
  // The people and resources the user may not invite, listed under title
  // 4435 and text 4436.
  std::function<void(Widget parent, KDR_ItemMap& refused)> showUninvitable;
  // The suggest-time dialog: true with the chosen day (local midnight),
  // time of day and duration.
  std::function<bool(Widget parent, KDR_Database* database, BK_LIST items, uint32_t& day,
                     uint32_t lastDay, uint32_t& duration, uint32_t& timeOfDay)>
      suggestTime;

  // The multi-delete question for an instance of an entry: fills the set
  // with the instances to delete (the single instance only when
  // singleOnly); false when the user cancels.
  std::function<bool(Widget parent, const VELAPI_xInstanceId& instance,
                     KDR_TSimpleSet<VELAPI_xInstanceId>& set, bool singleOnly)>
      askDeleteInstances;
  // Deletes the instances of the set on the server and tells the views.
  std::function<void(KDR_TSimpleSet<VELAPI_xInstanceId>& set)> deleteInstances;
  // The in-tray's ways out. Which of the offered instances to delete (the
  // multi-delete question); false when cancelled.
  std::function<bool(Widget parent, KDR_Database* database,
                     const std::vector<VELAPI_xInstanceId>& offered,
                     std::vector<VELAPI_xInstanceId>& chosen)>
      chooseInstancesToDelete;
  // Deletes the instances (every instance of an event: the whole event).
  std::function<void(KDR_Database* database, const std::vector<VELAPI_xInstanceId>& instances)>
      deleteInstanceList;
  // The mail notice of changed instances of one event (change kind 1
  // deleted, 4 modified); singleOccurrence when the notice is about the one
  // occurrence of an entry that has no other.
  std::function<void(Widget parent, uint32_t change, uint16_t eventClass,
                     const std::vector<VELAPI_xInstanceId>& instances, bool singleOccurrence)>
      notifyInstancesChange;
  // Prints the whole in-tray shown by the tree (its folder list box); the
  // title is the base name of the output file.
  std::function<void(Widget parent, KDR_FolderListBox* tree, const char* title)> printInTray;

  static CEntryListHooks& Get();
};

#endif
