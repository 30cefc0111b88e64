// CAdBookPersonal: the Personal tab of an address-book entry
// (tab_personal): the four important dates, each with its check box, date
// control and Add Note / Find Note buttons, the names of the two further
// dates, the nickname, the spouse and the personal note.
#ifndef QV_ADDRESSBOOK_CADBOOKPERSONAL_H
#define QV_ADDRESSBOOK_CADBOOKPERSONAL_H

#include <X11/Intrinsic.h>

#include "addressbook/core/KDR_ABPagePersonal.h"
#include "platform/bx/bx.h"
#include "ui/CListener.h"

class CDateControl;
class CScrolledText;
class CTextField;

class CAdBookPersonal : public BxUIComponent, public KDR_ABPagePersonal, public CListener {
 public:
  explicit CAdBookPersonal(const char* name);
  ~CAdBookPersonal() override;
  const char* className() override { return "CAdBookPersonal"; }
  virtual void create(Widget parent);
  void ApplyMode();

  bool SavePage(VELAPI_AddressBookEntry& record) override;
  void LoadPage(VELAPI_AddressBookEntry& record) override;
  void GetNames(KDR_String& last, KDR_String& first) override;
  void ShowInAgenda(KDR_Event* event, uint32_t accessMode) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  void OnAdd(uint32_t which);
  void OnFind(uint32_t which);
  void OnDateToggled(uint32_t which, bool on);

  CDateControl* GetDateControl(uint32_t which) const { return m_dates[which]; }
  Widget GetToggle(uint32_t which) const { return m_toggles[which]; }
  Widget GetAddButton(uint32_t which) const { return m_add[which]; }
  Widget GetFindButton(uint32_t which) const { return m_find[which]; }
  CTextField* GetDateName(uint32_t which) const { return which >= 2 ? m_names[which - 2] : nullptr; }
  CTextField* GetNickName() const { return m_nickName; }
  CTextField* GetSpouse() const { return m_spouse; }
  CScrolledText* GetNoteText() const { return m_noteText; }
  // How many pixels the form of the four date rows lacks in height for the
  // rows to stand apart in the fonts of the day (0 when it has enough).
  int HeightMissing() const;

 private:
  void SetButtons(uint32_t which, bool boxOn);
  // The height the form of the date rows needs for them to stand apart.
  int DatesHeightNeeded() const;
  void AskForDatesRoom(Widget frame);
  static void AddCB(Widget, XtPointer, XtPointer);
  static void FindCB(Widget, XtPointer, XtPointer);
  static void ToggleCB(Widget, XtPointer, XtPointer);

  // The client data of a row's callbacks: the page and the date.
  struct Row {
    CAdBookPersonal* page;
    uint32_t which;
  };
  Row m_rows[4] = {};
  CDateControl* m_dates[4] = {};
  Widget m_dateForm = nullptr;
  Widget m_bars[4] = {};
  Widget m_toggles[4] = {};
  Widget m_add[4] = {};
  Widget m_find[4] = {};
  CTextField* m_names[2] = {};
  CTextField* m_nickName = nullptr;
  CTextField* m_spouse = nullptr;
  CScrolledText* m_noteText = nullptr;
  bool m_loading = false;
};

#endif
