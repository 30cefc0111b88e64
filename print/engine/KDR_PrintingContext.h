// KDR_PrintingContext: the state of one print run: the device it prints
// on, its own copies of the layout and the request, the jobs of the run,
// the grid of pages that share one sheet, and the job states saved at the
// start of each sheet so that the preview can step back.
//
// Results: Init answers 0, the status of the page set-up or the font
// loading of the device, or kBadGrid for a layout without columns or
// rows. Sub-page walks answer 0, or 1 at the end of the grid; job walks
// 0, or 2 at the end of the list.
#ifndef QV_PRINT_ENGINE_KDR_PRINTINGCONTEXT_H
#define QV_PRINT_ENGINE_KDR_PRINTINGCONTEXT_H

#include <cstdint>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "print/options/KDR_PagesToPrint.h"
#include "print/options/KDR_PrintingOptions.h"

class KDR_CorePrintingJob;
class KDR_Database;
class KDR_DeviceContext;
class KDR_SharedData;

struct KDR_SubPage {
  int32_t left, top, right, bottom;
  int32_t innerLeft, innerTop, innerRight, innerBottom;
};

class KDR_PrintingContext {
 public:
  enum { kBadGrid = 2001, kEndOfGrid = 1, kEndOfJobs = 2 };
  using JobList = std::vector<std::pair<uint16_t, KDR_CorePrintingJob*>>;

  KDR_PrintingContext(KDR_Database* database, KDR_SharedData* sharedData);
  ~KDR_PrintingContext();
  KDR_PrintingContext(const KDR_PrintingContext&) = delete;
  KDR_PrintingContext& operator=(const KDR_PrintingContext&) = delete;

  int Init(KDR_DeviceContext* deviceContext, const KDR_PagesToPrint& request,
           const KDR_PrintingOptions& options);

  KDR_DeviceContext* GetDeviceContext() const { return m_deviceContext; }
  KDR_Database* GetDatabase() const { return m_database; }
  KDR_SharedData* GetSharedData() const { return m_sharedData; }
  int GetOptions(KDR_PrintingOptions** out) {
    *out = &m_options;
    return 0;
  }
  int GetRequest(KDR_PagesToPrint** out) {
    *out = &m_request;
    return 0;
  }
  uint16_t GetFirstDay() const { return m_request.firstDay; }
  uint16_t GetLastDay() const { return m_request.lastDay; }
  uint16_t GetWeekStartDay() const { return m_request.weekStartDay; }
  uint32_t Uses24HourClock() const { return m_request.use24HourClock; }

  int GetFirstSubPage(int* left, int* top, int* right, int* bottom, int* innerLeft = nullptr,
                      int* innerTop = nullptr, int* innerRight = nullptr,
                      int* innerBottom = nullptr);
  int GetNextSubPage(int* left, int* top, int* right, int* bottom, int* innerLeft = nullptr,
                     int* innerTop = nullptr, int* innerRight = nullptr,
                     int* innerBottom = nullptr);
  void GetSubPageCount(uint16_t* count) const {
    *count = static_cast<uint16_t>(m_subPages.size());
  }

  // The context owns the job from now on.
  void AddJob(uint16_t layout, KDR_CorePrintingJob* job);
  // Walk the saved state of the current sheet when there is one, else the
  // live jobs.
  int GetFirstJob(uint16_t* key, KDR_CorePrintingJob** job);
  int GetNextJob(uint16_t* key, KDR_CorePrintingJob** job);
  // Removes the entry at the walk position (its job is already deleted).
  int DeleteCurrentJob();
  // Stores the clones as the state of the current sheet (owned from now
  // on), replacing and deleting an earlier state of that sheet.
  void SaveSheetState(const JobList& clones);
  void IsLastSheet(int* last, uint16_t sheet) const;
  void SetCurrentSheet(uint16_t sheet) { m_currentSheet = sheet; }
  uint16_t GetCurrentSheet() const { return m_currentSheet; }
  void CommitSheet() { m_committedSheet = m_currentSheet; }
  uint16_t GetCommittedSheet() const { return m_committedSheet; }
  void SetMoreToPrint(int more) { m_moreToPrint = more; }
  int HasMoreToPrint() const { return m_moreToPrint; }

 private:
  JobList* WalkedList();
  int GetSubPage(std::size_t index, int* l, int* t, int* r, int* b, int* il, int* it, int* ir,
                 int* ib);

  JobList m_jobs;
  std::map<uint16_t, JobList> m_sheetStates;
  std::vector<KDR_SubPage> m_subPages;
  std::size_t m_subPageWalk = 0;
  std::map<const JobList*, std::size_t> m_walks;  // each list keeps its own position
  KDR_PrintingOptions m_options;
  KDR_PagesToPrint m_request;
  KDR_DeviceContext* m_deviceContext = nullptr;
  KDR_Database* m_database;
  KDR_SharedData* m_sharedData;
  int m_moreToPrint = 1;
  uint16_t m_committedSheet = 0;
  uint16_t m_currentSheet = 0;
};

#endif
