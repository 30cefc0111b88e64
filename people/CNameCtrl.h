// CNameCtrl: the Motif name control: a text field followed by a small tool
// bar of icon buttons (check mark, groups, search), placed as one form in a
// dialog. It fills the UI operations of KDR_NameCtrl and tells its owner,
// as a broadcaster (parameter: the control), what happens:
//   27  the text changed (typed, or written by SetText, Clear, SetItem)
//   33  the search button was pressed
//   34  the groups button was pressed
//   35  the check mark was pressed (after Check when the check flag is set)
//   36  Check resolved the text (sent before 35)
//   38, 39 the text field got or lost the keyboard focus
// Button set bits: 1 check mark, 4 groups, 8 search; other bits are kept
// without effect.
//
// Several matches are offered through the choice hooks below; while none is
// installed a choice counts as cancelled.
#ifndef QV_PEOPLE_CNAMECTRL_H
#define QV_PEOPLE_CNAMECTRL_H

#include <X11/Intrinsic.h>

#include <functional>

#include "people/KDR_NameCtrl.h"
#include "platform/bx/bx.h"
#include "ui/CBroadcaster.h"
#include "ui/CListener.h"

class CIconTable;
class CTextField;

enum : uint32_t {
  kNameMsgTextChanged = 27,
  kNameMsgSearch = 33,
  kNameMsgGroups = 34,
  kNameMsgCheckMark = 35,
  kNameMsgResolved = 36,
  kNameMsgFocusIn = 38,
  kNameMsgFocusOut = 39,
};

enum : uint16_t { kNameBtnCheckMark = 1, kNameBtnGroups = 4, kNameBtnSearch = 8 };

class CNameCtrl : public BxUIComponent, public KDR_NameCtrl, public CListener, public CBroadcaster {
 public:
  // The choice among several people or resources (kind, items, out id) and
  // among several groups (database, groups, out id), over a parent shell;
  // true with the chosen id.
  using SelectNameHook =
      std::function<bool(Widget parent, int kind, KDR_ItemMap& items, VELAPI_xItemId& chosen)>;
  using ChooseGroupHook = std::function<bool(Widget parent, KDR_Database* database,
                                             KDR_GroupMap& groups, VELAPI_xGroupId& chosen)>;
  static void SetSelectNameHook(SelectNameHook hook);
  static const SelectNameHook& GetSelectNameHook();
  static void SetChooseGroupHook(ChooseGroupHook hook);
  static const ChooseGroupHook& GetChooseGroupHook();
  // Shows a help topic (the control's is 10160); none installed: nothing.
  using HelpHook = std::function<void(Widget w, uint16_t topic)>;
  static void SetHelpHook(HelpHook hook);
  static const HelpHook& GetHelpHook();

  // The one action "CNameCtrlDoCheck" (the check mark of the control whose
  // text field the action runs in).
  static void RegisterActions(XtAppContext context);

  CNameCtrl(const char* name, uint32_t checkFlag, uint16_t buttonSet);
  ~CNameCtrl() override;

  const char* className() override;
  virtual void create(Widget parent);
  virtual void SetColumns(int columns);
  virtual void SetMaxLength(int length);
  virtual void SetControlSensitive(bool sensitive);
  virtual void SetSearchSensitive(bool sensitive);
  virtual void FocusOnForm();
  virtual void CreateButtons();
  virtual void ClearText();
  virtual void OnCheckMark();
  virtual void ShowControlHelp();
  virtual void OnSearchButton();
  virtual void OnGroupsButton();
  virtual void OnTextChanged();

  // KDR_NameCtrl's operations on the widgets.
  void FocusText() override;
  void ReadText(KDR_String& text) override;
  void WriteText(const KDR_String& text) override;
  void NotifyResolved() override;
  void ShowError(int code) override;
  bool SelectName(int kind, KDR_ItemMap& items, VELAPI_xItemId& chosen) override;
  bool ChooseGroup(KDR_GroupMap& groups, VELAPI_xGroupId& chosen) override;

  void ListenToMessage(uint32_t message, uintptr_t param) override;

  CTextField* GetTextField() const { return m_textField; }
  Widget GetCheckMarkButton() const { return m_checkMark; }
  Widget GetGroupsButton() const { return m_groups; }
  Widget GetSearchButton() const { return m_search; }
  uint16_t GetButtonSet() const { return m_buttonSet; }

 private:
  static void FocusCallback(Widget, XtPointer, XtPointer);
  static void HelpCallback(Widget, XtPointer, XtPointer);
  static void ButtonCallback(Widget, XtPointer, XtPointer);
  static void DoCheckAction(Widget, XEvent*, String*, Cardinal*);
  Widget MakeButton(const char* name, int icon, bool sensitive, int which);
  Widget ActiveShell() const;

  CTextField* m_textField = nullptr;
  Widget m_toolbar = nullptr;
  Widget m_checkMark = nullptr;
  Widget m_groups = nullptr;
  Widget m_search = nullptr;
  Pixmap m_pixmaps[5] = {0, 0, 0, 0, 0};
  // The pixmaps' display, kept for the destructor: the widgets may be gone.
  Display* m_display = nullptr;
  uint16_t m_buttonSet;
  uint32_t m_checkFlag;
  struct CallbackData {
    CNameCtrl* control;
    int which;
  };
  CallbackData m_callbacks[8];
  Widget m_parent = nullptr;
  CIconTable* m_iconTable = nullptr;
};

#endif
