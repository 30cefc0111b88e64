/*
 * Keeps the process-wide list of frames and drives a frame's life: construction registers it, Open
 * builds, loads and fills its views, and destruction takes it off the list. Loading goes through
 * the database's shared data into the frame's held maps. Loops that call out to views or frames
 * walk a copy of the list and check that each pointer is still listed, because a call may close
 * others.
 */
#include "views/core/KDR_DataFrame.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_CDate.h"
#include "foundation/KDR_DateAndTime.h"
#include "views/core/KDR_DataView.h"

namespace {
std::vector<KDR_DataFrame*>& Frames() {
  static std::vector<KDR_DataFrame*> frames;
  return frames;
}

bool IsDesignateOf(const KDR_DataFrame* frame, const VELAPI_xItemId& owner) {
  VELAPI_xItemId id = frame->GetOwnerId();
  return frame->IsCounted() && frame->GetAccessMode() == 2 &&
         std::memcmp(&id, &owner, sizeof id) == 0;
}

// The other counted designate frames of the owner.
size_t OtherDesignateFrames(const KDR_DataFrame* self) {
  // Skipping self makes the count the same whether or not the frame is listed, so constructor and
  // destructor can both test for 0.
  size_t n = 0;
  for (const KDR_DataFrame* f : Frames())
    if (f != self && IsDesignateOf(f, self->GetOwnerId())) ++n;
  return n;
}

// "YYYYMMDD": false for anything else or a date that does not exist.
bool ParseDateText(const char* text, BK_DATE& out) {
  if (text == nullptr || std::strlen(text) != 8) return false;
  for (int i = 0; i < 8; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  auto num = [&](int from, int count) {
    int v = 0;
    for (int i = from; i < from + count; ++i) v = v * 10 + (text[i] - '0');
    return static_cast<uint16_t>(v);
  };
  // For "20240229" this gives 2024, 2 and 29; the date calls take months from 0, so February goes
  // in as 1.
  uint16_t year = num(0, 4), month = num(4, 2), day = num(6, 2);
  // Month 0 must be refused here, since subtracting 1 would wrap to 65535 in 16 bits.
  if (month < 1 || month > 12) return false;
  if (!KDR_DateAndTime::IsValidDate(day, static_cast<uint16_t>(month - 1), year)) return false;
  // Filled locally so that out stays untouched on failure.
  BK_DATE d{};
  if (BK_DateSet(&d, day, static_cast<uint16_t>(month - 1), year) != 0) return false;
  out = d;
  return true;
}
}  // namespace

KDR_DataFrame::KDR_DataFrame(const VELAPI_xItemId& owner, uint32_t accessMode,
                             uint32_t viewKind)
    : m_owner(owner), m_accessMode(accessMode), m_viewKind(viewKind) {
  Frames().push_back(this);
}

KDR_DataFrame::KDR_DataFrame(KDR_Database* database, const VELAPI_xItemId& owner,
                             uint32_t accessMode, uint32_t viewKind, bool loadEvents,
                             bool loadTasks, bool counted, const char* startDate)
    : m_owner(owner),
      m_accessMode(accessMode),
      m_viewKind(viewKind),
      m_database(database),
      m_loadEvents(loadEvents),
      m_loadTasks(loadTasks),
      m_counted(counted) {
  if (!ParseDateText(startDate, m_startDate)) KDR_DateAndTime::GetToday(m_startDate);
  const bool first = IsDesignateOf(this, owner) && OtherDesignateFrames(this) == 0;
  Frames().push_back(this);
  // Sent once the frame is listed, but still inside this constructor: a view that calls back into
  // the frame reaches this class's virtual methods, not those of a derived class.
  if (first) KDR_DataView::BroadcastDesignateFrameOpened(owner);
}

KDR_DataFrame::~KDR_DataFrame() {
  std::vector<KDR_DataFrame*>& frames = Frames();
  frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
  // Closing one of two designate frames of an owner announces nothing; closing the second finds no
  // other and tells the views.
  if (IsDesignateOf(this, m_owner) && OtherDesignateFrames(this) == 0)
    KDR_DataView::BroadcastDesignateFrameClosed(m_owner);
}

KDR_SharedData* KDR_DataFrame::GetSharedData() const {
  return m_database != nullptr ? m_database->GetSharedData() : nullptr;
}

VELAPI_xItemId KDR_DataFrame::GetUserId() const {
  if (m_accessMode == 2 || m_database == nullptr) return m_owner;
  return m_database->GetItemId();
}

void KDR_DataFrame::GetLoadDays(uint16_t& firstDay, uint16_t& lastDay) const {
  firstDay = lastDay = KDR_CDate(GetStartDate()).GetDayId();
}

uint32_t KDR_DataFrame::MakeAgendaCurrent() {
  KDR_SharedData* cache = GetSharedData();
  if (cache == nullptr) return 0;
  uint32_t code = cache->WorkAsDesignate(m_owner, m_accessMode, m_viewKind);
  if (code != 0) ReportError("KDR_DataFrame", KDR_FRAME_MAKE_CURRENT_LOCATION, code);
  return code;
}

void KDR_DataFrame::Reload(uint32_t flags) {
  (void)flags;
  KDR_SharedData* cache = GetSharedData();
  // Without a cache nothing is read, yet ReloadData below still runs.
  if (cache != nullptr && (m_loadEvents || m_loadTasks)) {
    uint16_t first = 0, last = 0;
    GetLoadDays(first, last);
    if (m_loadEvents) {
      // The old references go before the new ones are taken, so a purge
      // never leaves the map pointing at a freed entry.
      m_events.DeleteAll();
      cache->GetEvents(m_owner, first, last, m_events, 0);
    }
    if (m_loadTasks) cache->GetTasksForDays(m_owner, first, last, 0, m_tasks, 0);
  }
  ReloadData();
}

void KDR_DataFrame::AddView(KDR_DataView* view) {
  if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void KDR_DataFrame::RemoveView(KDR_DataView* view) {
  m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

const std::vector<KDR_DataFrame*>& KDR_DataFrame::GetFrameList() { return Frames(); }

void KDR_DataFrame::Open() {
  // The owner's record is read before CreateViews, so a throw here skips the rest of the opening.
  // Reload precedes InitViews so that the maps are filled when the views take their data.
  if (m_database != nullptr) m_database->ItemGetById(m_owner, m_ownerRecord);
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
  // Frames() itself shrinks when a frame closes, which would invalidate a loop over it.
  std::vector<KDR_DataFrame*> frames = Frames();
  for (KDR_DataFrame* frame : frames)
    if (std::find(Frames().begin(), Frames().end(), frame) != Frames().end())
      frame->OnItemChanged();
}
