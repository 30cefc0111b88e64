/*
 * Answers questions about the user's preferences for the menu commands and the popups.
 * InstallPrefsServices fills only the hooks and services that are still unset, so whatever was
 * installed earlier wins. The installed functions fetch the preference block at the time of the
 * call, so they follow later changes without a new installation. Changes go the other way through
 * ApplyAgendaChange, which edits a copy and hands it to the preferences dialog's code to apply.
 */
#include "app/CPrefsServices.h"

#include "app/CApplication.h"
#include "app/CommandHooks.h"
#include "data/KDR_Database.h"
#include "data/KDR_PrefsFormats.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "ui/CPopupServices.h"
#include "views/core/KDR_AgendaGeometry.h"

namespace {

bool MailAppSet() {
  const KDR_GenPrefs* prefs = KDR_GenPrefsDlog::GetGenPrefs();
  return prefs != nullptr && prefs->HasMailApp();
}

bool IconsShown() {
  const KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  return prefs != nullptr && prefs->ShowIcons != 0;
}

// A copy of the agenda block with `change` made, applied when it differs.
template <typename Change>
void ApplyAgendaChange(Change change) {
  const KDR_CalPrefs* current = KDR_CalPrefsDlog::GetCalPrefs();
  if (current == nullptr) return;
  KDR_CalPrefs copy = *current;
  // The change returns false to say there is nothing to apply, and the copy is dropped.
  if (!change(copy)) return;
  KDR_CalPrefsDlog::ApplyCalPrefs(KDR_Database::GetDatabase(), copy);
}

// Only mail, icons and reminders get real answers here. The agenda questions answer null or false
// and their actions do nothing, as this object knows no agenda window.
class PrefsPopupServices : public CPopupServices {
 public:
  CPopupHost* GetAgendaViewHost(XtPointer) override { return nullptr; }
  bool IsNoteListInMonthDay(CPopupHost*) override { return false; }
  void SetNoteListActive(CPopupHost*) override {}
  CEventWindowPopup* ShowEntryPopup(Widget, KDR_Event*, XEvent*) override { return nullptr; }
  void CloseEntryPopup(CEventWindowPopup*) override {}
  bool HasMailApp() override { return MailAppSet(); }
  bool ShowsIcons() override { return IconsShown(); }
  bool RemindersOn() override {
    CApplication* app = CApplication::GetApplication();
    return app != nullptr && app->AreRemindersOn();
  }
};

}  // namespace

void InstallPrefsServices() {
  // The data layer's dates, times and owner names in the user's formats
  // (the status bar's clock among them); its reload (View, Refresh) empties
  // the name caches.
  if (KDR_GetPrefsFormats() == nullptr) KDR_GenPrefsDlog::InstallDataFormats();
  CommandHooks& hooks = CommandHooks::Get();
  if (!hooks.hasMailApp) hooks.hasMailApp = MailAppSet;
  if (!hooks.getShowIcons) hooks.getShowIcons = IconsShown;
  if (!hooks.setShowIcons)
    hooks.setShowIcons = [](bool show) {
      // The change returns true whatever the old value was, so the block is applied even when the
      // flag already matches.
      ApplyAgendaChange([show](KDR_CalPrefs& p) {
        p.ShowIcons = show ? 1 : 0;
        return true;
      });
    };
  if (!hooks.canCompressTimeScale)
    hooks.canCompressTimeScale = [] {
      const KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
      // A slot of 5 is the lower end and 60, tested below, the upper: at 5 only lengthening is
      // offered, at 60 only shortening.
      return p != nullptr && p->TimeSlot > 5;
    };
  if (!hooks.canExpandTimeScale)
    hooks.canExpandTimeScale = [] {
      const KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
      return p != nullptr && p->TimeSlot < 60;
    };
  if (!hooks.stepTimeScale)
    hooks.stepTimeScale = [](int step) {
      ApplyAgendaChange([step](KDR_CalPrefs& p) {
        // A negative step shortens the slot; zero or a positive one lengthens it. If the slot
        // comes back unchanged, nothing is applied.
        uint32_t next = step < 0 ? KDR_NextShorterSlot(p.TimeSlot) : KDR_NextLongerSlot(p.TimeSlot);
        if (next == p.TimeSlot) return false;
        p.TimeSlot = next;
        return true;
      });
    };
  if (!hooks.getRefreshPrefs)
    hooks.getRefreshPrefs = [](bool& autoRefresh, uint16_t& minutes) {
      const KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
      autoRefresh = p != nullptr && p->CheckNewEntries != 0;
      minutes = p != nullptr ? p->CheckInterval : 0;
    };
  if (GetPopupServices() == nullptr) {
    // Static, because the pointer handed over is used long after this function returns.
    static PrefsPopupServices services;
    SetPopupServices(&services);
  }
}
