// The Entry Defaults dialog's Motif part: the tab dialog that CDefPrefs
// owns (class name "CDefPrefs", so that its resources and the remembered
// tab keep that name) and the four pages Meetings, Day Events, Daily
// Notes and Tasks.
#ifndef QV_PREFDIALOGS_CDEFPREFSDIALOG_H
#define QV_PREFDIALOGS_CDEFPREFSDIALOG_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "prefdialogs/CPrefTabDialog.h"
#include "prefs/CDefPrefs.h"
#include "prefs/KDR_DEPPages.h"

// Divides the dialog between widgets and logic. CDefPrefsTabs is the window and passes tab changes
// and buttons to the CDefPrefs that owns it; the pages each join a BxUIComponent with a logic base
// that holds the edited values. A page builds its controls in its constructor, so its accessors
// can be used as soon as it exists. Data crosses between fields and controls in ReadControls and
// WriteControls.
class CReminder;
class CU32ComboBox;

// Holds no decisions of its own apart from the help topic. The overrides forward to CDefPrefs,
// which calls back into DefaultOk or DefaultHelp when it wants the standard behaviour.
class CDefPrefsTabs : public CPrefTabDialog {
 public:
  CDefPrefsTabs(const char* name, Widget parent, CDefPrefs* owner);
  const char* className() override { return "CDefPrefs"; }
  bool CanLeaveTab(Widget tab) override { return m_owner->CanLeaveTab(tab); }
  void OnTabSelected(Widget tab) override { m_owner->OnTabSelected(tab); }
  void OnOkButton() override { m_owner->OnOkButton(); }
  void OnCancel() override { m_owner->OnCancel(); }
  void OnHelp() override { m_owner->OnHelp(); }
  // Applying means saving through the owner, since the edited values belong to CDefPrefs and its
  // pages and not to this window.
  void ApplyWorkingCopy() override { m_owner->Save(); }
  uint16_t HelpTopic(Widget tab) override;
  // The common OK: leave the shown tab, apply, result 2.
  void DefaultOk() { CPrefTabDialog::OnOkButton(); }
  // The qualified call bypasses the OnHelp override above, which would otherwise send the request
  // back to the owner.
  void DefaultHelp() { CPrefTabDialog::OnHelp(); }

 private:
  // Not owned: CDefPrefs creates this object and deletes it in its destructor, so the pointer
  // stays valid throughout.
  CDefPrefs* m_owner;
};

class CDefPrefsEntry : public BxUIComponent, public KDR_DEPPageEntries {
 public:
  CDefPrefsEntry(const char* name, Widget tabStack);
  ~CDefPrefsEntry() override;
  const char* className() override { return "CDefPrefsEntry"; }
  virtual void create(Widget tabStack);
  void FocusReminder() override;
  bool ReadControls() override;
  void WriteControls() override;
  // The accessors lend out the controls; the page keeps ownership and deletes them with itself.
  CReminder* ReminderControl() const { return rem_defReminder; }
  CU32ComboBox* Access() const { return combo_accessLevel; }
  CU32ComboBox* Importance() const { return combo_importanceLevel; }

 private:
  // The null defaults are applied before the constructor body runs create, so they do not
  // overwrite what create stores.
  CReminder* rem_defReminder = nullptr;
  CU32ComboBox* combo_accessLevel = nullptr;
  CU32ComboBox* combo_importanceLevel = nullptr;
};

// Day events and daily notes: a reminder and an access level.
template <class Logic>
class CDefPrefsSimplePage : public BxUIComponent, public Logic {
 public:
  // The strings are kept as pointers and not copied, so callers must pass text that outlives the
  // page, such as the literals the two derived classes use.
  CDefPrefsSimplePage(const char* name, const char* className, const char* frameTitle,
                      const char* formName, Widget tabStack);
  ~CDefPrefsSimplePage() override;
  const char* className() override { return m_className; }
  virtual void create(Widget tabStack);
  void FocusReminder() override;
  bool ReadControls() override;
  void WriteControls() override;
  CReminder* ReminderControl() const { return rem_defReminder; }
  CU32ComboBox* Access() const { return combo_accessLevel; }

 private:
  const char* m_className;
  const char* m_frameTitle;
  const char* m_formName;
  CReminder* rem_defReminder = nullptr;
  CU32ComboBox* combo_accessLevel = nullptr;
};

// Adds just the names for this page; layout and data exchange come from the template, combined
// with the day event logic.
class CDefPrefsEvent : public CDefPrefsSimplePage<KDR_DEPPageDayEvent> {
 public:
  explicit CDefPrefsEvent(Widget tabStack);
};

class CDefPrefsNote : public CDefPrefsSimplePage<KDR_DEPPageDailyNote> {
 public:
  explicit CDefPrefsNote(Widget tabStack);
};

// Unlike the other pages it has two reminders, one for the start and one for the due date, so
// focus can be put on either one separately.
class CDefPrefsTask : public BxUIComponent, public KDR_DEPPageTasks {
 public:
  CDefPrefsTask(const char* name, Widget tabStack);
  ~CDefPrefsTask() override;
  const char* className() override { return "CDefPrefsTask"; }
  virtual void create(Widget tabStack);
  void FocusStartReminder() override;
  void FocusDueReminder() override;
  bool ReadControls() override;
  void WriteControls() override;
  CReminder* StartReminder() const { return rem_start; }
  CReminder* DueReminder() const { return rem_due; }
  CU32ComboBox* Access() const { return combo_accessLevel; }
  CU32ComboBox* Priority() const { return combo_priority; }

 private:
  CReminder* rem_due = nullptr;
  CReminder* rem_start = nullptr;
  CU32ComboBox* combo_accessLevel = nullptr;
  CU32ComboBox* combo_priority = nullptr;
};

#endif
