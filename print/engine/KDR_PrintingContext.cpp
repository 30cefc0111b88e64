/*
 * Keeps the state that drives a print run: Init turns the layout into a grid of page rectangles
 * and drops the jobs of an earlier run, AddJob fills the live list, and first and next calls then
 * walk grid and jobs. The job walks go through WalkedList, so the current sheet decides whether
 * they see the live jobs or the state saved for that sheet. Walk positions are keyed by the
 * address of their list, so a list that goes away has to take its position with it.
 */
#include "print/engine/KDR_PrintingContext.h"

#include <algorithm>

#include "print/engine/KDR_CorePrintingJob.h"
#include "print/engine/KDR_DeviceContext.h"

namespace {
void DeleteJobs(KDR_PrintingContext::JobList& list) {
  for (auto& entry : list) delete entry.second;
  list.clear();
}
}  // namespace

KDR_PrintingContext::KDR_PrintingContext(KDR_Database* database, KDR_SharedData* sharedData)
    : m_database(database), m_sharedData(sharedData) {}

KDR_PrintingContext::~KDR_PrintingContext() {
  DeleteJobs(m_jobs);
  // Saved states hold clones and not the live jobs, so no job is deleted twice.
  for (auto& state : m_sheetStates) DeleteJobs(state.second);
}

int KDR_PrintingContext::Init(KDR_DeviceContext* deviceContext, const KDR_PagesToPrint& request,
                              const KDR_PrintingOptions& options) {
  m_deviceContext = deviceContext;
  m_options = options;
  // A page shows one to five weeks; a layout record from elsewhere (a
  // hand-edited profile) may hold any number. Taken once here, so that the
  // job building and every job read the same number.
  m_options.multiWeekWeeksPerPage =
      std::min<uint32_t>(std::max<uint32_t>(options.multiWeekWeeksPerPage, 1), 5);
  m_request = request;
  KDR_SheetValues s = {options.cutLines,    options.orientation, options.sheetWidth,
                       options.sheetHeight, options.columns,     options.rows,
                       options.marginTop,   options.marginBottom, options.marginRight,
                       options.marginLeft,  options.innerTop,    options.innerBottom,
                       options.innerRight,  options.innerLeft};
  // The grid divides by both; a layout from outside may hold anything.
  if (s.columns < 1 || s.rows < 1) return kBadGrid;
  int status = deviceContext->SetupPage(s);
  if (status != 0) return status;
  m_subPages.clear();
  m_subPageWalk = 0;
  // Whole-number division: what is left over stays free at the right and bottom. A sheet 2100 wide
  // with margins of 50 and 2 columns has cells of 1000; with inner margins of 20 the second page
  // runs from 1070 to 2030.
  int colW = (s.sheetWidth - s.marginLeft - s.marginRight) / s.columns;
  int rowH = (s.sheetHeight - s.marginTop - s.marginBottom) / s.rows;
  for (int r = 0; r < s.rows; ++r) {
    for (int c = 0; c < s.columns; ++c) {
      KDR_SubPage p;
      p.left = colW * c + s.marginLeft + s.innerLeft;
      p.top = rowH * r + s.marginTop + s.innerTop;
      p.right = p.left + colW - s.innerRight - s.innerLeft;
      p.bottom = p.top + rowH - s.innerTop - s.innerBottom;
      p.innerLeft = s.innerLeft;
      p.innerTop = s.innerTop;
      p.innerRight = s.innerRight;
      p.innerBottom = s.innerBottom;
      m_subPages.push_back(p);
    }
  }
  // The usable size of one page picks the font scheme: 7000 by 8000 gives 70 * 80 = 5600 and
  // scheme 2, results from 3001 to 5500 give scheme 1, smaller ones scheme 0.
  long area = static_cast<long>((colW - s.innerRight - s.innerLeft) / 100) *
              ((rowH - s.innerTop - s.innerBottom) / 100);
  int scheme = area >= 5501 ? 2 : (area <= 3000 ? 0 : 1);
  status = deviceContext->SetFonts(scheme, options.bodyTypeface,
                                   static_cast<int>(options.bodyFontSize),
                                   options.headlineTypeface,
                                   static_cast<int>(options.headlineFontSize));
  if (status != 0) return status;
  // Reached only once page and fonts are set up; an earlier return leaves jobs and saved states in
  // place.
  DeleteJobs(m_jobs);
  for (auto& state : m_sheetStates) DeleteJobs(state.second);
  m_sheetStates.clear();
  m_walks.clear();
  return 0;
}

int KDR_PrintingContext::GetSubPage(size_t index, int* l, int* t, int* r, int* b, int* il,
                                    int* it, int* ir, int* ib) {
  if (index >= m_subPages.size()) return kEndOfGrid;
  const KDR_SubPage& p = m_subPages[index];
  *l = p.left;
  *t = p.top;
  *r = p.right;
  *b = p.bottom;
  if (il != nullptr) *il = p.innerLeft;
  if (it != nullptr) *it = p.innerTop;
  if (ir != nullptr) *ir = p.innerRight;
  if (ib != nullptr) *ib = p.innerBottom;
  // Moves on only after a page was given, so a finished walk keeps answering kEndOfGrid until it
  // is restarted.
  m_subPageWalk = index + 1;
  return 0;
}

int KDR_PrintingContext::GetFirstSubPage(int* l, int* t, int* r, int* b, int* il, int* it,
                                         int* ir, int* ib) {
  m_subPageWalk = 0;
  return GetSubPage(0, l, t, r, b, il, it, ir, ib);
}

int KDR_PrintingContext::GetNextSubPage(int* l, int* t, int* r, int* b, int* il, int* it,
                                        int* ir, int* ib) {
  return GetSubPage(m_subPageWalk, l, t, r, b, il, it, ir, ib);
}

void KDR_PrintingContext::AddJob(uint16_t layout, KDR_CorePrintingJob* job) {
  m_jobs.emplace_back(layout, job);
}

KDR_PrintingContext::JobList* KDR_PrintingContext::WalkedList() {
  auto state = m_sheetStates.find(m_currentSheet);
  return state != m_sheetStates.end() ? &state->second : &m_jobs;
}

int KDR_PrintingContext::GetFirstJob(uint16_t* key, KDR_CorePrintingJob** job) {
  JobList* list = WalkedList();
  m_walks[list] = 0;
  return GetNextJob(key, job);
}

int KDR_PrintingContext::GetNextJob(uint16_t* key, KDR_CorePrintingJob** job) {
  JobList* list = WalkedList();
  size_t& next = m_walks[list];
  if (next >= list->size()) return kEndOfJobs;
  if (key != nullptr) *key = (*list)[next].first;
  *job = (*list)[next].second;
  ++next;
  return 0;
}

int KDR_PrintingContext::DeleteCurrentJob() {
  JobList* list = WalkedList();
  size_t& next = m_walks[list];
  // The position is one past the entry given out last; 0 means that there is none to remove.
  if (next == 0 || next > list->size()) return kEndOfJobs;
  list->erase(list->begin() + static_cast<long>(next - 1));
  --next;  // the following entry comes next
  return 0;
}

void KDR_PrintingContext::SaveSheetState(const JobList& clones) {
  auto state = m_sheetStates.find(m_currentSheet);
  if (state != m_sheetStates.end()) {
    // The position has to go with the list: a state created later could get the same address and
    // would inherit it.
    m_walks.erase(&state->second);
    DeleteJobs(state->second);
    m_sheetStates.erase(state);
  }
  m_sheetStates[m_currentSheet] = clones;
}

// Writes nothing but 1, so the caller sets 0 first. If sheet 3 used up the live jobs and the
// preview steps back to sheet 2, the saved state of sheet 3 tells that more follows.
void KDR_PrintingContext::IsLastSheet(int* last, uint16_t sheet) const {
  if (m_jobs.empty() && m_sheetStates.find(static_cast<uint16_t>(sheet + 1)) ==
                            m_sheetStates.end())
    *last = 1;
}
