// CDefPrefs: the entry-defaults dialog. Its class-wide operations
// translate between an option menu's selected entry and a stored value, so
// that every window shows and reads reminder types, reminder units,
// importance and access levels alike. They work only through the menu's
// KDR_PopupMenu side and rely on the entries' order:
//   reminder type   "in a pop-up window", "as a daily note"
//   reminder unit   types 1 and 3: "minute(s)" ... "year(s)" (six);
//                   type 8: "day(s)" ... "year(s)" (four)
//   importance      "Highest", "High", "Normal", "Low", "Lowest"
//   access level    "Personal", "Confidential", "Normal", "Public"
// A getter writes -1 when no entry is selected. Setting selects quietly.
//
// An object of the class is the entry-defaults dialog: the logic of
// KDR_DefaultEntryPrefsDlog with the four pages Meetings, Day Events,
// Daily Notes and Tasks. Its members come with the preference dialogs'
// Motif library, where a companion tab dialog (class name "CDefPrefs")
// holds the widgets and forwards the tab questions, OK, Cancel and Help
// here; this header names no toolkit type.
#ifndef QV_PREFS_CDEFPREFS_H
#define QV_PREFS_CDEFPREFS_H

#include <cstdint>

#include "prefs/KDR_DefaultEntryPrefsDlog.h"

class CDefPrefsEntry;
class CDefPrefsEvent;
class CDefPrefsNote;
class CDefPrefsTask;
class CDefPrefsTabs;
class KDR_DEPPageBase;
class KDR_PopupMenu;
struct _WidgetRec;

class CDefPrefs : public KDR_DefaultEntryPrefsDlog {
 public:
  CDefPrefs(const char* name, _WidgetRec* parent);
  ~CDefPrefs() override;
  // Builds, runs and deletes the dialog; no result.
  static void Run(_WidgetRec* parent);
  // A test may watch the dialog once it is built.
  static void (*s_onCreated)(CDefPrefs* dialog);

  // Code 0: the zero-reminder error box; other codes show nothing.
  void ShowReminderError(uint32_t code) override;
  // The tab dialog's questions: the page's Save, the page's Load.
  bool CanLeaveTab(_WidgetRec* tab);
  void OnTabSelected(_WidgetRec* tab);
  void OnOkButton();
  void OnCancel();
  void OnHelp();
  KDR_DEPPageBase* GetPageForTab(_WidgetRec* tab);

  CDefPrefsTabs* Tabs() const { return m_tabs; }
  CDefPrefsEntry* EntryPage() const { return m_entry; }
  CDefPrefsEvent* EventPage() const { return m_event; }
  CDefPrefsNote* NotePage() const { return m_note; }
  CDefPrefsTask* TaskPage() const { return m_task; }

  // Entry 1 gives 8, any other entry 1.
  static void GetReminderType(KDR_PopupMenu& menu, int32_t& type);
  // 8 or -1 select entry 1; 0, 1 and 3 entry 0; any other type clears the
  // selection.
  static void SetReminderType(KDR_PopupMenu& menu, int32_t type);
  // The entry, plus 2 for type 8; a result above 5 gives 2 (days).
  static void GetReminderUnit(KDR_PopupMenu& menu, int32_t type, int32_t& unit);
  // The unit's entry (2, days, for -1 or any value outside 0 to 5), less 2
  // for type 8; a type 8 menu has no entry for minutes or hours, so units 0
  // and 1 then clear the selection.
  static void SetReminderUnit(KDR_PopupMenu& menu, int32_t type, int32_t unit);
  // Entries 1 to 4 give 1 to 4, any other entry 0.
  static void GetImportance(KDR_PopupMenu& menu, int32_t& importance);
  // 1 to 4 select entries 1 to 4; any other value entry 0.
  static void SetImportance(KDR_PopupMenu& menu, int32_t importance);
  // Entries Personal, Confidential, Normal, Public give the stored levels
  // 2, 3, 0, 1; any other entry 2.
  static void GetAccessLevel(KDR_PopupMenu& menu, int32_t& level);
  // Stored 0, 1, 2, 3 select entries 2, 3, 0, 1; any other value entry 0.
  static void SetAccessLevel(KDR_PopupMenu& menu, int32_t level);

 private:
  CDefPrefsTabs* m_tabs = nullptr;
  CDefPrefsEntry* m_entry = nullptr;
  CDefPrefsEvent* m_event = nullptr;
  CDefPrefsNote* m_note = nullptr;
  CDefPrefsTask* m_task = nullptr;
};

#endif
