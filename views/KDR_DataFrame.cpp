/*
 * Keeps the process-wide list of frames and each frame's list of views, and passes item changes on
 * to them. A frame joins the list in its constructor and leaves it in its destructor, so being
 * listed is what shows that a frame still exists. Both notification loops walk a copy and check
 * each pointer against the live list before using it, because a callback may remove entries.
 */
#include "views/KDR_DataFrame.h"

#include <algorithm>

#include "views/KDR_DataView.h"

namespace {
// Built on first use, so a frame constructed during static initialisation finds it ready.
std::vector<KDR_DataFrame*>& Frames() {
  static std::vector<KDR_DataFrame*> frames;
  return frames;
}
}  // namespace

KDR_DataFrame::KDR_DataFrame(const VELAPI_xItemId& owner, uint32_t accessMode,
                             uint32_t viewKind)
    : m_owner(owner), m_accessMode(accessMode), m_viewKind(viewKind) {
  Frames().push_back(this);
}

// The views are not deleted here; the frame only holds pointers to them.
KDR_DataFrame::~KDR_DataFrame() {
  std::vector<KDR_DataFrame*>& frames = Frames();
  frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
}

void KDR_DataFrame::AddView(KDR_DataView* view) {
  // A view added twice is kept once, so one change rebuilds it once.
  if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void KDR_DataFrame::RemoveView(KDR_DataView* view) {
  m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

const std::vector<KDR_DataFrame*>& KDR_DataFrame::GetFrameList() { return Frames(); }

void KDR_DataFrame::Open() {
  CreateViews();
  Reload(0);
  InitViews();
  SetTitles();
}

void KDR_DataFrame::OnItemChanged() {
  std::vector<KDR_DataView*> views = m_views;
  for (KDR_DataView* view : views)
    if (std::find(m_views.begin(), m_views.end(), view) != m_views.end()) view->Rebuild();
}

void KDR_DataFrame::NotifyItemChanged(const void* record) {
  (void)record;
  std::vector<KDR_DataFrame*> frames = Frames();
  for (KDR_DataFrame* frame : frames)
    if (std::find(Frames().begin(), Frames().end(), frame) != Frames().end())
      frame->OnItemChanged();
}
