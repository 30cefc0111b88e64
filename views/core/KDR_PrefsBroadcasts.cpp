// The preference broadcasts to the open views and frames.
#include <algorithm>
#include <vector>

#include "data/KDR_ErrorCodes.h"
#include "data/KDR_SharedDataScope.h"
#include "views/core/KDR_DataFrame.h"
#include "views/core/KDR_DataView.h"

namespace {
// Compares addresses and never reads through the pointer, so it may be asked about a view that has
// already been deleted.
bool IsOpenView(KDR_DataView* view) {
  const std::vector<KDR_DataView*>& views = KDR_DataView::GetViewList();
  return std::find(views.begin(), views.end(), view) != views.end();
}

bool IsOpenFrame(KDR_DataFrame* frame) {
  const std::vector<KDR_DataFrame*>& frames = KDR_DataFrame::GetFrameList();
  return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

// Calls `tell` for every open view inside a scope of that view. Views may
// close while they are told: the loop works on a copy and skips those that
// went away.
template <class Tell>
void TellEveryView(Tell tell) {
  std::vector<KDR_DataView*> views = KDR_DataView::GetViewList();
  std::vector<KDR_DataFrame*> nodeDown;
  for (KDR_DataView* view : views) {
    if (!IsOpenView(view)) continue;
    // The frame is read before the notice runs, because the notice may delete the view and the
    // handler below still needs to know which frame it belonged to.
    KDR_DataFrame* frame = view->GetFrame();
    try {
      KDR_SharedDataScope scope(static_cast<KDR_ViewIdentity*>(view));
      tell(view);
    } catch (int kind) {
      if (!IsRemoteNodeDownError(ExceptionReportCode(kind))) throw;
      if (frame != nullptr && std::find(nodeDown.begin(), nodeDown.end(), frame) == nodeDown.end())
        nodeDown.push_back(frame);
    }
  }
  // The frames are told only once every view has had its notice. A frame recorded earlier may have
  // closed since, hence the second look in the list.
  for (KDR_DataFrame* frame : nodeDown)
    if (IsOpenFrame(frame)) frame->OnRemoteNodeDown();
}
}  // namespace

void KDR_DataView::BroadcastCalPrefsChanged(const KDR_CalPrefsChanges& changes) {
  TellEveryView([&changes](KDR_DataView* view) { view->OnPreferencesChanged(changes); });
}

void KDR_DataView::BroadcastGenPrefsChanged(bool names, bool resources, bool shortDate,
                                            bool longDate, bool time) {
  TellEveryView([=](KDR_DataView* view) {
    view->OnGenPrefsChanged(names, resources, shortDate, longDate, time);
  });
}

void KDR_DataView::BroadcastIntrayPrefsChanged() {
  TellEveryView([](KDR_DataView* view) { view->OnIntrayPrefsChanged(); });
}

void KDR_DataFrame::OnTimeZoneChanged(const KDR_String& zone) {
  (void)zone;
  // A copy again, because a rebuild may add or remove views of this frame. Nothing is caught here,
  // so a failure in one Rebuild passes out and ends the loop.
  std::vector<KDR_DataView*> views = GetViews();
  for (KDR_DataView* view : views) {
    if (!IsOpenView(view)) continue;
    // The scope is that of the frame, unlike the preference notices, which run in a scope of the
    // view.
    KDR_SharedDataScope scope(static_cast<KDR_FrameIdentity*>(this));
    view->Rebuild();
  }
}

void KDR_DataFrame::BroadcastTimeZoneChanged(const KDR_String& zone) {
  std::vector<KDR_DataFrame*> frames = GetFrameList();
  for (KDR_DataFrame* frame : frames)
    if (IsOpenFrame(frame)) frame->OnTimeZoneChanged(zone);
}
