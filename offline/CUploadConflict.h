// CUploadConflict: "Upload Conflict(s) Found...", over the logic of
// KDR_UploadConflictDlg. The move dialog and the delete dialog belong to
// other subsystems and are reached through the static hooks below, which
// the program fills; without a hook the answer is Cancel.
//
// Widgets: the form `CUploadConflict` with `s_entry`, `data_entry`,
// `s_time`, `data_time`, `s_conflictEntries`, `list_events`, `s_people`,
// `list_people`, `btn_ignoreConflicts`, `btn_reshedule`, `btn_removeEntry`.
#ifndef QV_OFFLINE_CUPLOADCONFLICT_H
#define QV_OFFLINE_CUPLOADCONFLICT_H

#include <X11/Intrinsic.h>

#include <functional>

#include "offline/core/KDR_UploadConflictDlg.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

template <class T>
class TListBox;

class CUploadConflict : public BxUIComponent, public CDialog, public KDR_UploadConflictDlg {
 public:
  enum { kResultDone = 3 };
  // The move dialog over the instance (true when moved) and the delete
  // dialog (true when confirmed).
  using MoveHook = std::function<bool(Widget parent, const VELAPI_xInstanceId& id)>;
  using DeleteHook = std::function<bool(Widget parent, const VELAPI_xInstanceId& id)>;
  static void SetMoveHook(MoveHook hook);
  static void SetDeleteHook(DeleteHook hook);
  static const MoveHook& GetMoveHook();
  static const DeleteHook& GetDeleteHook();

  CUploadConflict(const char* name, Widget parent);
  ~CUploadConflict() override;

  static int Run(Widget parent, const VELAPI_Event& event, const VELAPI_EventInstance& instance,
                 BK_LIST conflicts, BK_LIST attendees);
  static void (*s_onCreated)(CUploadConflict* dialog);

  const char* className() override { return "CUploadConflict"; }
  virtual void create(Widget parent);
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void OnResize() override;
  void OnBeforePopup() override;

  Widget GetForm() const { return m_form; }
  Widget GetIgnoreButton() const { return btn_ignoreConflicts; }
  Widget GetRescheduleButton() const { return btn_reshedule; }
  Widget GetRemoveButton() const { return btn_removeEntry; }
  TListBox<VELAPI_xInstanceId>* GetEntryList() const { return list_events; }
  TListBox<VELAPI_xItemId>* GetPeopleList() const { return list_people; }

 protected:
  void SetEntryText(const KDR_String& text) override;
  void SetTimeText(const KDR_String& text) override;
  void AddEntryRow(const KDR_String& text) override;
  void SetEntryRowText(int row, const KDR_String& text) override;
  void ClearEntryRows() override;
  void SelectEntryRow(int row) override;
  int GetSelectedEntryRow() override;
  void AddPersonRow(const KDR_String& text) override;
  void ClearPeopleRows() override;
  void EndDialog() override;
  bool RescheduleEntry() override;
  bool ConfirmRemove(const VELAPI_xInstanceId& id) override;

 private:
  static void IgnoreCallback(Widget, XtPointer, XtPointer);
  static void RescheduleCallback(Widget, XtPointer, XtPointer);
  static void RemoveCallback(Widget, XtPointer, XtPointer);

  VELAPI_xInstanceId m_uploaded{};
  Widget m_form = nullptr;
  Widget data_entry = nullptr;
  Widget data_time = nullptr;
  Widget btn_ignoreConflicts = nullptr;
  Widget btn_reshedule = nullptr;
  Widget btn_removeEntry = nullptr;
  TListBox<VELAPI_xInstanceId>* list_events = nullptr;
  TListBox<VELAPI_xItemId>* list_people = nullptr;
  bool m_filling = false;
};

#endif
