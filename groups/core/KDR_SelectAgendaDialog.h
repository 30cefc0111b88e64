// KDR_SelectAgendaDialog: the logic of "Open Agenda" and "Open Tasks": one
// person or resource (people only for tasks), filled in with the signed-on
// user so that OK at once takes the user's own id. While the dialog lives
// the user's own agenda is current in the agenda cache (a designate
// session is current again afterwards). No access rights are checked.
//
// A name shown by the dialog itself (the user's own, or one picked in the
// search) counts as resolved while its text stands unchanged: OK then
// takes its id without a further search.
#ifndef QV_GROUPS_CORE_KDR_SELECTAGENDADIALOG_H
#define QV_GROUPS_CORE_KDR_SELECTAGENDADIALOG_H

#include <memory>

#include "data/KDR_Database.h"
#include "data/KDR_SharedDataScope.h"
#include "foundation/KDR_String.h"
#include "people/KDR_NameCtrl.h"

class KDR_SelectAgendaDialog {
 public:
  enum : int { kAgenda = 0, kTasks = 1 };

  KDR_SelectAgendaDialog(KDR_Database* database, int mode);
  virtual ~KDR_SelectAgendaDialog();
  KDR_SelectAgendaDialog(const KDR_SelectAgendaDialog&) = delete;
  KDR_SelectAgendaDialog& operator=(const KDR_SelectAgendaDialog&) = delete;

  // Keeps the control, sets its kinds by mode and shows the user's record.
  virtual void AttachNameCtrl(KDR_NameCtrl* control);
  // The directory search for one name (people only in task mode).
  virtual bool RunSearch(VELAPI_xItemId& chosen) = 0;
  virtual void Accept() = 0;
  // 0 "A user name must be specified.", 1 "The user name supplied is not
  // known on this server."; other codes show nothing.
  virtual void ShowNameError(int code) = 0;

  // The search button: the chosen name replaces the text. Failures are
  // reported here.
  void OnSearch();
  // OK: true when the text names a person or resource the server knows.
  // Name failures are reported, 0x31002 and 0x31006 as "not known"; other
  // failures leave.
  bool Validate();
  void GetItemId(VELAPI_xItemId& id) const { id = m_chosen; }
  int GetMode() const { return m_mode; }

 protected:
  void Show(const VELAPI_xItemId& id);

  KDR_Database* m_database;
  VELAPI_xItemId m_chosen{};
  KDR_NameCtrl* m_nameCtrl = nullptr;
  std::unique_ptr<KDR_SharedDataScope> m_scope;
  int m_mode;
  KDR_String m_shownText;
  bool m_shown = false;
};

#endif
