/*
 * Keeps the process-wide list of data views and spreads changes to them and to their frames.
 * Outside callers can reach it through the notifier that InstallNotifier sets; a change carries a
 * mask of kinds, which is matched with what each view wants before Tell calls the handlers.
 * Broadcasts skip that match and go to every live view. Handlers may close views, so the view
 * loops run over a copy of the list in order of creation and look each view up again before using
 * it.
 */
#include "views/core/KDR_DataView.h"

#include <algorithm>

#include "data/KDR_SharedDataScope.h"

namespace {
std::vector<KDR_DataView*>& Views() {
  static std::vector<KDR_DataView*> views;
  return views;
}

// The views may close while they are told: work on a copy and skip those
// that went away.
bool IsLive(KDR_DataView* view) {
  // Only the pointer value is compared, so a view already destroyed can be asked about.
  const std::vector<KDR_DataView*>& views = Views();
  return std::find(views.begin(), views.end(), view) != views.end();
}

class DataViewNotifier : public KDR_ViewNotifier {
 public:
  void NotifyAllViews(KDR_ViewIdentity* sender, uint32_t mask) override {
    KDR_DataView::NotifyAllViews(static_cast<KDR_DataView*>(sender), mask);
  }
  void NotifyOtherFrames(KDR_FrameIdentity* frame, uint32_t mask) override {
    KDR_DataView::NotifyOtherFrames(static_cast<KDR_DataFrame*>(frame), mask);
  }
  // The cache's reload of everything: every view hears OnReloadAll before
  // the frames reload and OnAfterReloadAll after the views rebuilt.
  void ReloadAllFrames() override {
    KDR_DataView::BroadcastReloadAll();
    KDR_DataView::ReloadAllFrames();
  }
  void RebuildAllViews() override {
    KDR_DataView::RebuildAllViews();
    KDR_DataView::BroadcastAfterReloadAll();
  }
};

void TellAddressBookFrames() {
  std::vector<KDR_DataFrame*> frames = KDR_DataFrame::GetFrameList();
  for (KDR_DataFrame* frame : frames)
    if (frame->GetViewKind() == KDR_VIEW_ADDRESSBOOK) frame->ReloadBooks();
}

void TellFrames() {
  std::vector<KDR_DataFrame*> frames = KDR_DataFrame::GetFrameList();
  for (KDR_DataFrame* frame : frames) frame->ViewsUpdated();
}
}  // namespace

KDR_DataView::KDR_DataView(KDR_DataFrame* frame)
    : m_frame(frame),
      m_wantsEvents(false),
      m_wantsTasks(false),
      m_wantsABEntries(false),
      m_wantsAddressBooks(false) {
  Views().push_back(this);
  if (m_frame != nullptr) m_frame->AddView(this);
}

KDR_DataView::~KDR_DataView() {
  // A frame set on the view must still exist here, so it has to outlive the view.
  if (m_frame != nullptr) m_frame->RemoveView(this);
  std::vector<KDR_DataView*>& views = Views();
  views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

uint32_t KDR_DataView::GetInterestMask(const KDR_DataView* view) {
  uint32_t mask = 0;
  if (view->m_wantsEvents) mask |= KDR_KIND_EVENTS;
  if (view->m_wantsTasks) mask |= KDR_KIND_TASKS;
  if (view->m_wantsABEntries) mask |= KDR_KIND_ABENTRIES;
  if (view->m_wantsAddressBooks) mask |= KDR_KIND_ADDRESSBOOKS;
  return mask;
}

// A handler may close the view, so liveness is tested again before each kind, and once more
// between a true answer from OnAddressBooksChanged and the use of the view's frame.
void KDR_DataView::Tell(KDR_DataView* view, KDR_DataView* sender, uint32_t mask) {
  KDR_SharedDataScope scope(static_cast<KDR_ViewIdentity*>(view));
  if ((mask & KDR_KIND_EVENTS) != 0 && IsLive(view)) view->OnEventsChanged(sender);
  if ((mask & KDR_KIND_TASKS) != 0 && IsLive(view)) view->OnTasksChanged(sender);
  if ((mask & KDR_KIND_ABENTRIES) != 0 && IsLive(view)) view->OnABEntriesChanged(sender);
  if ((mask & KDR_KIND_ADDRESSBOOKS) != 0 && IsLive(view) && view->OnAddressBooksChanged(sender) &&
      IsLive(view) && view->GetFrame() != nullptr)
    view->GetFrame()->ReleaseAddressBooks();
}

void KDR_DataView::NotifyAllViews(KDR_DataView* sender, uint32_t mask) {
  if (mask == 0) return;
  std::vector<KDR_DataView*> views = Views();
  for (KDR_DataView* view : views) {
    if (view == sender || !IsLive(view)) continue;
    // A view wanting events and tasks, told of tasks and address books, gets a hit of tasks alone.
    uint32_t hit = GetInterestMask(view) & mask;
    if (hit != 0) Tell(view, sender, hit);
  }
  // Address-book frames are told after the views and whatever the views want, so such a frame
  // reloads its books even if none of its views asked for them.
  if ((mask & KDR_KIND_ADDRESSBOOKS) != 0) TellAddressBookFrames();
}

void KDR_DataView::NotifyOtherFrames(KDR_DataFrame* frame, uint32_t mask) {
  if (mask == 0) return;
  std::vector<KDR_DataView*> views = Views();
  for (KDR_DataView* view : views) {
    // A null frame excludes nobody; otherwise every view of the given frame is passed over, and
    // the rest hear of the change with no sender.
    if (!IsLive(view) || (frame != nullptr && view->GetFrame() == frame)) continue;
    uint32_t hit = GetInterestMask(view) & mask;
    if (hit != 0) Tell(view, nullptr, hit);
  }
  if ((mask & KDR_KIND_ADDRESSBOOKS) != 0) TellAddressBookFrames();
}

void KDR_DataView::ReloadAllFrames() {
  std::vector<KDR_DataView*> views = Views();
  for (KDR_DataView* view : views) {
    if (!IsLive(view) || view->GetFrame() == nullptr) continue;
    KDR_SharedDataScope scope(static_cast<KDR_FrameIdentity*>(view->GetFrame()));
    // Frames are reached through their views: ReloadData runs once for each view attached, and a
    // frame without views is passed over here, though TellFrames still calls its ViewsUpdated.
    view->GetFrame()->ReloadData();
  }
  TellFrames();
}

void KDR_DataView::RebuildAllViews() {
  std::vector<KDR_DataView*> views = Views();
  for (KDR_DataView* view : views) {
    if (!IsLive(view)) continue;
    KDR_SharedDataScope scope(static_cast<KDR_FrameIdentity*>(view->GetFrame()));
    view->Rebuild();
  }
  TellFrames();
}

namespace {
// Calls the notice on every live view, oldest first, each inside a scope
// of its view.
template <class Notice>
void TellEachView(Notice notice) {
  std::vector<KDR_DataView*> views = Views();
  for (KDR_DataView* view : views) {
    if (!IsLive(view)) continue;
    KDR_SharedDataScope scope(static_cast<KDR_ViewIdentity*>(view));
    notice(view);
  }
}
}  // namespace

bool KDR_DataView::ShowEntryInAnyView(KDR_Event* entry, uint32_t ownerKind) {
  if (entry == nullptr) return false;
  std::vector<KDR_DataView*> views = Views();
  for (KDR_DataView* view : views) {
    if (!IsLive(view)) continue;
    KDR_SharedDataScope scope(static_cast<KDR_ViewIdentity*>(view));
    // The first view that answers true ends the search, so the oldest willing view wins and later
    // ones are not asked.
    if (view->ShowEntry(entry, ownerKind)) return true;
  }
  return false;
}

void KDR_DataView::BroadcastEditState(const VELAPI_xEvInstAttId& eventId,
                                      const VELAPI_xItemId& user, const VELAPI_xItemId& agenda,
                                      uint32_t flag) {
  // Event number 0 is treated as no event, and no view is told.
  if (eventId.xInstanceId.xEventId.number == 0) return;
  TellEachView([&](KDR_DataView* v) { v->OnEditStateChanged(eventId, user, agenda, flag); });
}

void KDR_DataView::BroadcastPeriodicReload() {
  // Views are told before frames refresh, and the frame list is looked at afresh each round
  // because a refresh may close a later frame. Refresh's answer is not used.
  TellEachView([](KDR_DataView* v) { v->OnPeriodicReload(); });
  std::vector<KDR_DataFrame*> frames = KDR_DataFrame::GetFrameList();
  for (KDR_DataFrame* frame : frames) {
    const std::vector<KDR_DataFrame*>& live = KDR_DataFrame::GetFrameList();
    if (std::find(live.begin(), live.end(), frame) == live.end()) continue;
    KDR_SharedDataScope scope(static_cast<KDR_FrameIdentity*>(frame));
    frame->Refresh();
  }
}

void KDR_DataView::BroadcastMinuteTick() {
  TellEachView([](KDR_DataView* v) { v->OnMinuteTick(); });
}

void KDR_DataView::BroadcastReloadAll() {
  TellEachView([](KDR_DataView* v) { v->OnReloadAll(); });
}

void KDR_DataView::BroadcastAfterReloadAll() {
  TellEachView([](KDR_DataView* v) { v->OnAfterReloadAll(); });
}

void KDR_DataView::BroadcastDesignateFrameOpened(const VELAPI_xItemId& owner) {
  TellEachView([&](KDR_DataView* v) { v->OnDesignateFrameOpened(owner); });
}

void KDR_DataView::BroadcastDesignateFrameClosed(const VELAPI_xItemId& owner) {
  TellEachView([&](KDR_DataView* v) { v->OnDesignateFrameClosed(owner); });
}

const std::vector<KDR_DataView*>& KDR_DataView::GetViewList() { return Views(); }

void KDR_DataView::InstallNotifier() {
  // Static, because only its address is handed over and it must stay valid after this call;
  // calling again installs the same object.
  static DataViewNotifier notifier;
  KDR_SetViewNotifier(&notifier);
}
