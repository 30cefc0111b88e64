// CCheckConflictsDialog: "Check Conflicts" over KDR_CheckConflictsDlog:
// the planned dates in conflict and, for the selected one, the attendees
// in conflict with the entries that block them.
//
// Run takes the event window's four parallel lists (rows, attendee item
// lists, UTC starts, durations, keyed by the planned instances' ids) and
// prunes them to the instances in conflict. It answers 1 only when the
// user closed the dialog with OK; 0 with no conflict (the user was told)
// and when the window was closed otherwise. A failure is reported, never
// thrown; the dialog is deleted on every path.
#ifndef QV_SCHEDULING_CCHECKCONFLICTSDIALOG_H
#define QV_SCHEDULING_CCHECKCONFLICTSDIALOG_H

#include <X11/Intrinsic.h>

#include "lib/base/bk_list.h"
#include "platform/bx/bx.h"
#include "scheduling/core/KDR_CheckConflictsDlog.h"
#include "ui/CDialog.h"

template <typename T>
class TListBox;

class CCheckConflictsDialog : public BxUIComponent,
                              public CDialog,
                              public KDR_CheckConflictsDlog {
 public:
  CCheckConflictsDialog(const char* name, Widget parent);
  ~CCheckConflictsDialog() override;

  static int Run(Widget parent, BK_LIST instances, BK_LIST attendees, BK_LIST starts,
                 BK_LIST durations);
  static void (*s_onShown)(CCheckConflictsDialog* dialog);

  const char* className() override { return "CCheckConflictsDialog"; }
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void OnResize() override;
  void OnBeforePopup() override { OnResize(); }

  Widget OkButton() const { return btn_ok; }
  TListBox<VELAPI_xInstanceId>* Dates() const { return cEvInstIdListBox; }
  TListBox<unsigned int>* Details() const { return cU32ListBox; }

 protected:
  void ReportResult(int code) override;
  KDR_TListBox<VELAPI_xInstanceId>& GetInstanceList() override;
  KDR_TListBox<unsigned int>& GetDetailList() override;
  void ShowNoConflicts() override;

 private:
  void create(Widget parent);
  static void OkCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget s_conflicts_found = nullptr, s_conflict_details = nullptr;
  Widget btn_ok = nullptr, btn_help = nullptr;
  TListBox<VELAPI_xInstanceId>* cEvInstIdListBox = nullptr;
  TListBox<unsigned int>* cU32ListBox = nullptr;
};

#endif
