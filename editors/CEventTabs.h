// The pages of the event window's tab stack and its reply panel on Motif:
//   CEventTabAttendee   the attendee list with the name control (typed
//                       names, search, groups), Delete... and Check
//                       Conflicts; in reply and view modes the list alone;
//   CEventTabOption     importance, access level and the acting user's
//                       reminder;
//   CEventTabAttachment the entry's one attachment with its buttons;
//   CEventTabReply      the summary of the entry and the four answers that
//                       replace the title, date and time fields when an
//                       entry is answered or viewed.
// The logic lives in the KDR_Event_Tab* classes and in the window's logic;
// these build the widgets and route the controls' messages.
#ifndef QV_EDITORS_CEVENTTABS_H
#define QV_EDITORS_CEVENTTABS_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "editors/core/KDR_Event_TabAttachment.h"
#include "editors/core/KDR_Event_TabAttendee.h"
#include "editors/core/KDR_Event_TabOption.h"
#include "lists/TListBox.h"
#include "platform/bx/bx.h"
#include "ui/CListener.h"

class C3stageToggleButton;
class CAttachmentCtrl;
class CEventWindow;
class CNameAllBtn;
class CPeltoReminder;
class CU32ComboBox;

typedef TIconArrayListBox<VELAPI_xEvInstAttId> CAttendeeListBox;

class CEventTabAttendee : public BxUIComponent, public KDR_Event_TabAttendee, public CListener {
 public:
  CEventTabAttendee(const char* name, CEventWindow* window);
  ~CEventTabAttendee() override;
  const char* className() override { return "CEventTabAttendee"; }
  virtual void create(Widget parent);

  void ReadUI() override {}
  void FillUI() override;
  void Attach() override;
  void FocusNameField() override;
  bool HasAttendeeList() override { return list_people != nullptr; }
  KDR_NameCtrl* GetNameControl() override;
  bool HasNameControl() override { return nc_people != nullptr; }
  KDR_AttendeeList* GetAttendeeList() override { return list_people; }
  void SetListSensitive(bool sensitive) override;
  void SetRemoveSensitive(bool sensitive) override;
  int RunSelectGroup(VELAPI_xGroupId& group) override;
  int RunSearchPeople(KDR_ItemMap& chosen) override;
  void ShowUnableToInvite(KDR_ItemMap& refused) override;
  void SetRowReplyIcons(uint16_t row, uint16_t reply, uint16_t time) override;

  virtual void OnDeleteButton();
  virtual void OnConflictsButton();
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  CAttendeeListBox* GetList() const { return list_people; }
  CNameAllBtn* GetNameAllBtn() const { return nc_people; }
  Widget GetDeleteButton() const { return btn_delete; }
  Widget GetConflictsButton() const { return btn_conflicts; }

 private:
  static void DeleteCB(Widget, XtPointer, XtPointer);
  static void ConflictsCB(Widget, XtPointer, XtPointer);
  static void StructureEH(Widget, XtPointer, XEvent*, Boolean*);
  void PlaceDeleteButton();
  CEventWindow* m_window;
  bool m_deleteOverConflicts = false;
  CAttendeeListBox* list_people = nullptr;
  CNameAllBtn* nc_people = nullptr;
  Widget nc_form = nullptr, s_add = nullptr, btn_delete = nullptr, btn_conflicts = nullptr;
};

class CEventTabOption : public BxUIComponent, public KDR_Event_TabOption, public CListener {
 public:
  explicit CEventTabOption(const char* name);
  ~CEventTabOption() override;
  const char* className() override { return "CEventTabOption"; }
  virtual void create(Widget parent);

  void ReadUI() override;
  void FillUI() override;
  void Attach() override;
  void FocusLeadTime() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  // The access combo box's index of an access level (0-3), and back; -1
  // outside.
  static int IndexOfLevel(uint32_t level);
  static int LevelOfIndex(int index);

  CU32ComboBox* GetAccessCombo() const { return combo_access; }
  CU32ComboBox* GetImportanceCombo() const { return combo_importance; }
  CPeltoReminder* GetReminder() const { return reminder; }

 private:
  CU32ComboBox* combo_access = nullptr;
  CU32ComboBox* combo_importance = nullptr;
  CPeltoReminder* reminder = nullptr;
  Widget importance_form = nullptr, access_form = nullptr;
  Widget lblAccess = nullptr, lblImportance = nullptr;
};

class CEventTabAttachment : public BxUIComponent,
                            public KDR_Event_TabAttachment,
                            public CListener {
 public:
  explicit CEventTabAttachment(const char* name);
  ~CEventTabAttachment() override;
  const char* className() override { return "CEventTabAttachment"; }
  virtual void create(Widget parent);

  void ReadUI() override {}
  void FillUI() override;
  void Attach() override { KDR_Event_TabAttachment::Attach(); }
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  // The three buttons' sensitivity for an attachment state (1 attached,
  // 2 none), a mode, on line as a person, the attachment changed and the
  // editor allowing attaching.
  struct Buttons {
    bool attach, saveAs, remove;
  };
  static Buttons ButtonsFor(int state, int mode, bool online, bool changed, bool canAttach);

  CAttachmentCtrl* GetControl() const { return attachment; }

 private:
  CAttachmentCtrl* attachment = nullptr;
};

class CEventTabReply : public BxUIComponent, public CListener {
 public:
  CEventTabReply(const char* name, CEventWindow* window);
  ~CEventTabReply() override;
  const char* className() override { return "CEventTabReply"; }
  virtual void create(Widget parent);

  virtual void ReadReply();
  virtual void FillReply();
  virtual void RunMailMessage(int first, const VELAPI_xInstanceId& instance,
                              const KDR_String& text, uint32_t recipients);
  virtual void OnFormResized();
  void Arrange();
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  // The answers the buttons leave: the saved values and the states read;
  // a, n and l are rewritten as a press of one of them means.
  static void ResolveReply(int32_t savedA, int32_t savedN, int32_t savedL, int32_t& a,
                           int32_t& n, int32_t& l);

  C3stageToggleButton* GetAttendButton() const { return btn_attend; }
  C3stageToggleButton* GetNotAttendButton() const { return btn_notAttend; }
  C3stageToggleButton* GetLaterButton() const { return btn_confirmLater; }
  C3stageToggleButton* GetOtherTimeButton() const { return btn_otherTime; }
  Widget GetTitleLabel() const { return s_title; }
  Widget GetTimeCaption() const { return lblTime; }
  Widget GetButtonFrame() const { return frame; }
  Widget GetLocationLabel() const { return s_location; }
  Widget GetOwnerLabel() const { return s_owner; }

 private:
  static void StructureEH(Widget, XtPointer, XEvent*, Boolean*);
  void FitTitle();
  void FitTime();
  CEventWindow* m_window;
  C3stageToggleButton* btn_otherTime = nullptr;
  C3stageToggleButton* btn_confirmLater = nullptr;
  C3stageToggleButton* btn_notAttend = nullptr;
  C3stageToggleButton* btn_attend = nullptr;
  Widget frame2 = nullptr, lblSummary = nullptr, form4 = nullptr, form2 = nullptr,
         form3 = nullptr;
  Widget lblTitle = nullptr, lblLocation = nullptr, lblTime = nullptr, lblOwner = nullptr;
  Widget s_title = nullptr, s_location = nullptr, s_time = nullptr, s_owner = nullptr;
  Widget frame = nullptr, s_userName = nullptr, form = nullptr;
  KDR_String m_userName, m_owner, m_time;
};

#endif
