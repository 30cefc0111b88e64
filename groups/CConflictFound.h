// CConflictFound: "Conflict Found", the question before a moved or copied
// entry lands in busy time: View... (the conflict details, after which the
// question stays open), Yes, No. Escape and the window manager's close
// answer No.
#ifndef QV_GROUPS_CCONFLICTFOUND_H
#define QV_GROUPS_CCONFLICTFOUND_H

#include <X11/Intrinsic.h>

#include "data/KDR_Database.h"
#include "lib/base/bk_list.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CConflictFound : public BxUIComponent, public CDialog {
 public:
  // The conflict details: (parent, database, instance left out, attendee
  // list, start, duration); true on OK. Null: View does nothing.
  using DetailsRunner = bool (*)(Widget parent, KDR_Database* database,
                                 const VELAPI_xInstanceId* instance, BK_LIST attendees,
                                 uint32_t start, uint32_t duration);
  static void SetDetailsRunner(DetailsRunner runner);
  static const DetailsRunner& GetDetailsRunner();

  CConflictFound(const char* name, Widget parent);
  ~CConflictFound() override;
  // True for Yes.
  static bool Run(Widget parent, KDR_Database* database, const VELAPI_xInstanceId* instance,
                  BK_LIST attendees, uint32_t start, uint32_t duration);
  static void (*s_onCreated)(CConflictFound* dialog);

  const char* className() override { return "CConflictFound"; }
  virtual void create(Widget parent);
  void SetConflict(KDR_Database* database, const VELAPI_xInstanceId* instance, BK_LIST attendees,
                   uint32_t start, uint32_t duration);
  void OnView();

  Widget ViewButton() const { return btn_view; }
  Widget YesButton() const { return btn_yes; }
  Widget NoButton() const { return btn_no; }

 private:
  static void ButtonCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget s_message = nullptr, s_prompt = nullptr;
  Widget btn_view = nullptr, btn_no = nullptr, btn_yes = nullptr;
  KDR_Database* m_conflictDatabase = nullptr;
  const VELAPI_xInstanceId* m_instance = nullptr;
  BK_LIST m_attendees = nullptr;
  uint32_t m_start = 0;
  uint32_t m_duration = 0;
};

#endif
