/*
 * Keeps the number of new entries for the signed-on user and the open grantors, shows it through
 * the frame and raises a notice when new ones turn up. Requests come from the frame, the in-tray's
 * recount hook and opened designate agendas, and meet in CheckNow, which runs the check on the
 * view registered in g_view. m_items holds the users that are counted, so it has to be updated
 * before a count.
 */
#include "entries/core/KDR_NewEntriesView.h"

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "entries/core/KDR_IntrayListBox.h"
#include "lib/api/velapi_lists.h"
#include "prefs/KDR_CalPrefsDlog.h"

namespace {
KDR_NewEntriesView* g_view = nullptr;
bool g_checking = false;  // a check is talking to the server
}  // namespace

// --- KDR_NewEntriesFrame -------------------------------------------------------------

KDR_NewEntriesFrame::KDR_NewEntriesFrame(KDR_Database* database, const VELAPI_xItemId& owner)
    : KDR_DataFrame(database, owner, 1, 10, false, false, false, nullptr) {}

// Runs before the base frame is destroyed, so the view never outlives the frame it points to.
KDR_NewEntriesFrame::~KDR_NewEntriesFrame() { delete m_view; }

void KDR_NewEntriesFrame::CreateViews() {
  if (m_view == nullptr) m_view = new KDR_NewEntriesView(this);
}

void KDR_NewEntriesFrame::CheckNowIfView() {
  if (m_view != nullptr) KDR_NewEntriesView::CheckNow();
}

// --- KDR_NewEntriesView --------------------------------------------------------------

KDR_NewEntriesView::KDR_NewEntriesView(KDR_NewEntriesFrame* frame)
    : KDR_DataView(frame), m_frame(frame) {
  SetEventsInterest(true);
  KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  if (prefs != nullptr) {
    m_popupWarn = prefs->PopupWarn != 0;
    m_referenceTime = prefs->NewEntriesRefTime;
  }
  if (ItemListCreate(&m_items) == 0) {
    // The list starts with the signed-on user; grantors join and leave it as their agendas open
    // and close.
    VELAPI_Item record = {};
    KDR_Database* db = frame->GetDatabase();
    if (db != nullptr) db->SessionItemIdGet(record.ItemKey);
    BK_ListAddTo(m_items, &record.ItemKey, &record);
  }
  g_view = this;
  // The in-tray's replies and its designate nodes ask for a count.
  KDR_IntrayListBox::NewEntriesRecount() = [] { CheckNow(); };
}

KDR_NewEntriesView::~KDR_NewEntriesView() {
  // A view created later has taken over g_view and the hook, so an older one must leave both
  // alone.
  if (g_view == this) {
    g_view = nullptr;
    KDR_IntrayListBox::NewEntriesRecount() = nullptr;
  }
  if (m_items != nullptr) BK_ListDestroy(&m_items);
}

KDR_NewEntriesView* KDR_NewEntriesView::Get() { return g_view; }

void KDR_NewEntriesView::CheckNow() {
  if (g_view != nullptr) g_view->RunCheck();
}

void KDR_NewEntriesView::RunCheck() {
  KDR_Database* db = m_frame->GetDatabase();
  if (db != nullptr) db->HoldRefresh(0);
  Check();
  // Restarted after the check, so a check made on request also puts off the next timed one.
  m_frame->RestartTimerIfRunning();
  if (db != nullptr) db->HoldRefresh(1);
}

void KDR_NewEntriesView::UpdateCount() {
  KDR_Database* db = m_frame->GetDatabase();
  uint32_t count = 0;
  if (db != nullptr && db->GetSharedData() != nullptr &&
      db->GetSharedData()->SelectNewEntries(m_items, count) != 0)
    count = 0;
  m_count = count;
  m_frame->SetInTrayState(m_count);
}

void KDR_NewEntriesView::ShowNotice() { m_frame->ShowNotice(); }

void KDR_NewEntriesView::Check() {
  UpdateCount();
  // The count above is refreshed even when popups are off or a check is already under way; only
  // the notice part is skipped.
  if (g_checking || !m_popupWarn) return;
  KDR_Database* db = m_frame->GetDatabase();
  if (db == nullptr || db->GetSharedData() == nullptr) return;
  g_checking = true;
  uint32_t found = 0;
  if (db->GetSharedData()->HasNewEntriesSince(m_items, found, m_referenceTime) != 0) found = 0;
  // Shown only when the previous check found nothing. Checks finding 2, 1, 0 and 3 entries give a
  // notice at the first and the last.
  if (found != 0 && !m_lastFound) ShowNotice();
  m_referenceTime = db->GetServerTimeDiv60();
  if (KDR_CalPrefs* current = KDR_CalPrefsDlog::GetCalPrefs()) {
    // Changes one field in a copy of the current preferences, so the other settings are applied as
    // they stand. The constructor starts from this stored time.
    KDR_CalPrefs copy = *current;
    copy.NewEntriesRefTime = m_referenceTime;
    KDR_CalPrefsDlog::ApplyCalPrefs(db, copy);
  }
  m_lastFound = found != 0;
  g_checking = false;
}

void KDR_NewEntriesView::OnPreferencesChanged(const KDR_CalPrefsChanges& changes) {
  KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  if (changes[KDR_CPC_POPUP_WARN] != 0 && prefs != nullptr) {
    m_popupWarn = prefs->PopupWarn != 0;
    KDR_Database* db = m_frame->GetDatabase();
    // Turning the warning on moves the reference time to now, so entries that came in while it was
    // off raise no notice.
    if (m_popupWarn && db != nullptr) m_referenceTime = db->GetServerTimeDiv60();
  }
  if (changes[KDR_CPC_CHECK_INTERVAL] != 0) m_frame->RestartTimerIfRunning();
}

void KDR_NewEntriesView::OnDesignateFrameOpened(const VELAPI_xItemId& owner) {
  if (m_items != nullptr) {
    VELAPI_Item record = {};
    record.ItemKey = owner;
    BK_ListAddTo(m_items, &record.ItemKey, &record);
  }
  CheckNow();
}

void KDR_NewEntriesView::OnDesignateFrameClosed(const VELAPI_xItemId& owner) {
  // Taken out before the recount, so the grantor's entries drop out of the number. Only the count
  // is renewed; no notice can come from this call.
  if (m_items != nullptr) BK_ListDeleteFrom(m_items, &owner, nullptr);
  UpdateCount();
}

void KDR_NewEntriesView::OnEventsChanged(KDR_DataView* sender) {
  (void)sender;
  // At zero the walk is skipped, so this handler can never raise the count from zero; that is left
  // to the checks.
  if (m_count == 0) return;
  KDR_Database* db = m_frame->GetDatabase();
  if (db == nullptr || db->GetSharedData() == nullptr) return;
  KDR_SharedData* cache = db->GetSharedData();
  uint32_t flags = 0;
  KDR_Event* entry = nullptr;
  bool noted = false;
  for (uint32_t code = cache->ChangedEventFirst(flags, entry, 0); code == 0;
       code = cache->ChangedEventNext(flags, entry, 0)) {
    if ((flags & KDR_CHANGE_REPLY) == 0) continue;
    if (!entry->IsConfirmed()) return;
    noted = true;
  }
  // Recounts once after the walk, however many replies were noted in it.
  if (noted) UpdateCount();
}
