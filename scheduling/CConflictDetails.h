// CConflictDetails: the "Details of Conflict" dialog over
// KDR_ConflictDetailDlog. It lists the people and resources busy at one
// planned time and, for the selected one, the entries that block it.
// The conflict question of a move or duplicate opens it from its View
// button.
//
// Run answers 1 only when the user closed the dialog with OK; 0 when it
// was closed through the window manager and when there was nothing to
// show (the user was told "No conflicts have been found." then). No
// failure leaves Run; the dialog is deleted on every path.
#ifndef QV_SCHEDULING_CCONFLICTDETAILS_H
#define QV_SCHEDULING_CCONFLICTDETAILS_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "data/KDR_Database.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"
#include "platform/bx/bx.h"
#include "scheduling/core/KDR_ConflictDetailDlog.h"
#include "ui/CDialog.h"

template <typename T>
class TListBox;

class CConflictDetails : public BxUIComponent, public CDialog, public KDR_ConflictDetailDlog {
 public:
  CConflictDetails(const char* name, Widget parent, KDR_Database* database);
  ~CConflictDetails() override;

  // `instance` is the instance being moved or duplicated (null for an
  // entry not yet saved: nothing is left out on its account); `items`
  // points to the handle of the client-library item list of the people
  // and resources to check; start in UTC minutes, duration in minutes.
  static int Run(Widget parent, KDR_Database* database, const VELAPI_xInstanceId* instance,
                 BK_LIST* items, uint32_t start, uint32_t duration);
  // Called with each dialog before it is shown (tests).
  static void (*s_onShown)(CConflictDetails* dialog);

  const char* className() override { return "CConflictDetails"; }
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void OnResize() override;
  void OnBeforePopup() override { OnResize(); }

  Widget OkButton() const { return btn_ok; }
  TListBox<VELAPI_xItemId>* People() const { return list_people; }
  TListBox<unsigned int>* Entries() const { return list_entries; }
  Widget DateLabel() const { return s_date; }

 protected:
  int ShowNoConflicts() override;
  void UpdateCounts() override;
  void ShowHeader() override;
  KDR_TListBox<VELAPI_xItemId>& GetPeopleList() override;
  KDR_TListBox<unsigned int>& GetEntryList() override;

 private:
  void create(Widget parent);
  static void OkCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget s_conflictDate = nullptr, s_date = nullptr;
  Widget s_people = nullptr, s_numInConflict = nullptr;
  Widget s_entries = nullptr, s_numEntries = nullptr;
  Widget btn_ok = nullptr, btn_help = nullptr;
  TListBox<VELAPI_xItemId>* list_people = nullptr;
  TListBox<unsigned int>* list_entries = nullptr;
};

#endif
