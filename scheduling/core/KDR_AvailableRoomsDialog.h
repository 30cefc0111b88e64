// KDR_AvailableRoomsDialog: the logic of "Available Resources": the
// resources of the server that the user may invite and that are free at
// every planned time of the entry (no blocking entry by the conflict
// check's rule), sorted by name; the chosen ones go back as item ids.
//
// Failures while loading are reported (a refused name pattern as 22462)
// and end the loading with what was listed; handing out the selection
// throws library failures as service failures (module
// "KDR_AvailableRoomsDialog").
#ifndef QV_SCHEDULING_CORE_KDR_AVAILABLEROOMSDIALOG_H
#define QV_SCHEDULING_CORE_KDR_AVAILABLEROOMSDIALOG_H

#include <cstdint>

#include "data/KDR_Database.h"
#include "lib/base/bk_list.h"
#include "lists/KDR_TListBox.h"

class KDR_AvailableRoomsDialog {
 public:
  explicit KDR_AvailableRoomsDialog(KDR_Database* database);
  virtual ~KDR_AvailableRoomsDialog();
  KDR_AvailableRoomsDialog(const KDR_AvailableRoomsDialog&) = delete;
  KDR_AvailableRoomsDialog& operator=(const KDR_AvailableRoomsDialog&) = delete;

  // The planned instances: VELAPI_xInstanceId keys with the UTC start
  // and the duration as two words of data (not owned).
  virtual void SetPlannedInstances(BK_LIST instances);
  // The selected rows' item ids, in row order, into *list (emptied when
  // it exists, else created).
  virtual void GetSelectedResources(BK_LIST* list);
  // True when one or more resources were listed.
  virtual bool LoadAvailableResources();

 protected:
  // 0 "No match found.", 1 too many matches (the limit), 2 a refused name.
  virtual void ShowNotice(int code) = 0;
  virtual KDR_TListBox<VELAPI_xItemId>& GetResourceList() = 0;
  virtual void UpdateControls() = 0;
  virtual void UpdateOkButton() = 0;
  // Whether the user (or the person the user acts for) may not invite it.
  virtual bool CannotInvite(const VELAPI_xItemId& item) = 0;

  // Whether the resource has a blocking entry at a planned time.
  bool IsBusy(const VELAPI_xItemId& item);

  KDR_Database* m_database;
  BK_LIST m_planned = nullptr;
};

#endif
