// The directory search windows: CSearchBase (the tab dialog with the pages,
// the found list and the common buttons), CSearchMany (multiple choice,
// with the list of chosen entries) and CSearchOne (single choice), and
// their entry points.
#ifndef QV_PEOPLE_CSEARCHMANY_H
#define QV_PEOPLE_CSEARCHMANY_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "people/KDR_SearchDialog.h"
#include "platform/bx/bx.h"
#include "ui/CTabDialog.h"

template <typename T>
class TListBox;
class CSearchPeople;
class CSearchResources;
class CSearchGroups;

class CSearchBase : public BxUIComponent, public CTabDialog, public KDR_SearchDialog {
 public:
  CSearchBase(const char* name, Widget parent, bool singleChoice);
  ~CSearchBase() override;
  const char* className() override { return "CSearchBase"; }
  // The form, the buttons, the found list, the tab stack and the pages,
  // then the variant's own widgets.
  virtual void create(Widget parent);
  virtual void CreateExtra() {}
  // The kinds and node flags the pages copy: set before create.
  void PrepareKinds(uint16_t kinds, uint32_t ownNodeOnly, uint32_t withForeignNodes) {
    m_kinds = kinds;
    m_ownNodeOnly = ownNodeOnly;
    m_withForeignNodes = ownNodeOnly != 0 ? 0 : withForeignNodes;
  }
  // Help of the tab shown, by the help context.
  virtual void Help();
  virtual void Print();
  virtual void UpdatePrintButton() {}

  KDR_TListBox<VELAPI_xItemId>* GetResultList() override;
  KDR_TListBox<VELAPI_xItemId>* GetInfoList() override;
  void SetCountLabel(const KDR_String& text) override;
  void SetSelectedLabel(const KDR_String&) override {}
  void UpdateButtons() override {}
  void ShowResourceInfo(const KDR_String& text, const VELAPI_Item& record) override;
  void ShowUserInfo(const KDR_String& text, const VELAPI_Item& record) override;
  bool CanLeaveTab(Widget currentTab) override;
  void OnTabSelected(Widget newTab) override;
  void OnResize() override;
  void OnBeforePopup() override;

  TListBox<VELAPI_xItemId>* Found() const { return list_found; }
  Widget Form() const { return m_form; }
  Widget Button(const char* name) const;
  CSearchPeople* People() const { return m_people; }
  CSearchResources* Resources() const { return m_resources; }
  CSearchGroups* Groups() const { return m_groups; }
  // The help topic shown last (tests).
  uint16_t LastHelpTopic() const { return m_lastHelp; }
  // Called once the dialog is built, before it runs (tests).
  static void (*s_onCreated)(CSearchBase* dialog);

 protected:
  KDR_SearchPageBase* PageOf(Widget tab);
  static void HelpCB(Widget, XtPointer, XtPointer);
  static void PrintCB(Widget, XtPointer, XtPointer);
  static void InfoCB(Widget, XtPointer, XtPointer);
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void TabCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget m_tabStack = nullptr;
  Widget data_found = nullptr;
  TListBox<VELAPI_xItemId>* list_found = nullptr;
  Widget btn_help = nullptr, btn_print = nullptr, btn_information = nullptr;
  Widget btn_cancel = nullptr, btn_ok = nullptr;
  CSearchPeople* m_people = nullptr;
  CSearchResources* m_resources = nullptr;
  CSearchGroups* m_groups = nullptr;
  uint16_t m_lastHelp = 0;
  bool m_closing = false;
};

class CSearchMany : public CSearchBase {
 public:
  CSearchMany(const char* name, Widget parent);
  ~CSearchMany() override;
  const char* className() override { return "CSearchMany"; }
  void CreateExtra() override;
  void Print() override;
  void UpdatePrintButton() override;
  KDR_TListBox<VELAPI_xItemId>* GetChosenList() override;
  KDR_TListBox<VELAPI_xItemId>* GetInfoList() override;
  void SetCountLabel(const KDR_String& text) override;
  void SetSelectedLabel(const KDR_String& text) override;
  void UpdateButtons() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void OnResize() override;
  TListBox<VELAPI_xItemId>* Chosen() const { return list_select; }

 private:
  void AfterRemove();
  static void AddCB(Widget, XtPointer, XtPointer);
  static void AddAllCB(Widget, XtPointer, XtPointer);
  static void RemoveCB(Widget, XtPointer, XtPointer);
  TListBox<VELAPI_xItemId>* list_select = nullptr;
  Widget m_buttonBox = nullptr;
  Widget btn_add = nullptr, btn_addAll = nullptr, btn_remove = nullptr;
  Widget data_selected = nullptr;
};

class CSearchOne : public CSearchBase {
 public:
  CSearchOne(const char* name, Widget parent);
  const char* className() override { return "CSearchOne"; }
  void CreateExtra() override;
  void UpdatePrintButton() override;
  void SetSelectedLabel(const KDR_String& text) override;
  void UpdateButtons() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  // Before sign-on: no Print button, OK insensitive.
  void HidePrint();

 private:
  Widget data_selected = nullptr;
};

// Multiple choice: the caller's map is emptied and follows the chosen list;
// 1 on OK, else 0 (the map keeps what was chosen so far).
int RunSearchMany(Widget parent, KDR_ItemMap& chosen, uint32_t ownNodeOnly, uint16_t kinds,
                  uint32_t withForeignNodes);
// Single choice: 1 with the chosen item on OK, else 0 with `chosen`
// untouched.
int RunSearchOne(Widget parent, VELAPI_xItemId& chosen, uint32_t ownNodeOnly,
                 uint32_t withForeignNodes, uint16_t kinds);
// The menu's Search Directory: the single choice over every kind, its
// result unused.
int RunSearchDirectory(Widget parent, uint32_t ownNodeOnly = 0, uint32_t withForeignNodes = 1,
                       uint16_t kinds = 7);

#endif
