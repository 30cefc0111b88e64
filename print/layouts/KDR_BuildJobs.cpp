// Job building: a print request becomes the jobs of its layouts, agendas
// and periods in the printing context.
#include <cstring>
#include <optional>
#include <vector>

#include "data/CBusyCursor.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/base/bk_date.h"
#include "print/engine/KDR_DeviceContext.h"
#include "print/engine/KDR_Printloop.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/layouts/KDR_PrintSources.h"
#include "print/layouts/KDR_PrintingJobAddrBook.h"
#include "print/layouts/KDR_PrintingJobDaily.h"
#include "print/layouts/KDR_PrintingJobDayList.h"
#include "print/layouts/KDR_PrintingJobGroup.h"
#include "print/layouts/KDR_PrintingJobItems.h"
#include "print/layouts/KDR_PrintingJobMonthly.h"
#include "print/layouts/KDR_PrintingJobTaskList.h"
#include "print/layouts/KDR_PrintingJobWeekly.h"

namespace {

// The codes handed to AddJob along with each job. The requests 21009, 21010 and 22840 share
// kCodeGroup.
enum : uint16_t {
  kCodeDaily = 1, kCodeWeekly = 2, kCodeMonthly = 3, kCodeDayList = 4, kCodeTaskList = 5,
  kCodeGroupDayList = 7,
  kCodeGroupDaily = 8, kCodeEvent = 9, kCodeTask = 10, kCodeGroup = 11, kCodeIntray = 14,
  kCodeSearch = 16, kCodeCalendar = 18, kCodeAddrBook = 20, kCodeABEntries = 21,
  kCodeMultiWeek = 22,
};

// The weekday (0 Sunday) and day of the month of a request day number
// (1 January 1991 = 0).
uint16_t Weekday(uint32_t dayNumber) {
  // The date library counts days from 1, hence the + 1: request day 0 is 1 January 1991, a
  // Tuesday, and gives 2.
  uint16_t w = 0;
  BK_DateDayIdToWeekday(static_cast<uint16_t>(dayNumber + 1), &w);
  return w;
}
// Day 31 is minute 44640, which is 1 February 1991, and gives 1.
uint16_t DayOfMonth(uint32_t dayNumber) {
  BK_DATE date = {};
  KDR_DateAndTime::MinutesToDate(dayNumber * 1440u, date);
  return date.day;
}

// A list in the request wins even if it is empty. Only without one is the current agenda taken,
// and if that cannot be read the result is empty, so no agenda pages are made.
std::vector<VELAPI_xItemId> Agendas(const KDR_PagesToPrint& request, KDR_SharedData* cache) {
  std::vector<VELAPI_xItemId> ids;
  if (request.agendaList != nullptr) {
    VELAPI_xItemId id;
    VELAPI_Item record;
    for (uint32_t rc = BK_ListGetFirst(request.agendaList, &id, &record); rc == 0;
         rc = BK_ListGetNext(request.agendaList, &id, &record))
      ids.push_back(id);
  } else if (cache != nullptr) {
    VELAPI_xItemId current = {};
    uint32_t mode = 0;
    try {
      if (cache->GetCurrentAgenda(&current, &mode, nullptr) == 0) ids.push_back(current);
    } catch (int) {
    }
  }
  return ids;
}

// The pointer has to be that of a KDR_GroupMap, as the cast cannot check it. Null gives no groups;
// only the ids are copied, not the records.
std::vector<VELAPI_xGroupId> Groups(void* items) {
  std::vector<VELAPI_xGroupId> ids;
  auto* map = static_cast<KDR_GroupMap*>(items);
  if (map == nullptr) return ids;
  VELAPI_xGroupId id;
  VELAPI_Group record;
  for (bool more = map->IterStart(id, record); more; more = map->IterContinue(id, record))
    ids.push_back(id);
  return ids;
}

}  // namespace

int KDR_Printloop::BuildJobs(KDR_PrintingContext* context, KDR_DeviceContext* dc,
                             const KDR_PagesToPrint& request, const KDR_PrintingOptions& options) {
  int status = dc->StartDoc();
  if (status == 0) status = context->Init(dc, request, options);
  // Returns before the busy cursor is touched, so a failed start leaves nothing to undo there.
  if (status != 0) {
    context->SetMoreToPrint(0);
    return status;
  }
  // A preview shows the busy cursor while it builds; printed output keeps
  // it off until EndDocument.
  std::optional<CBusyCursor> marker;
  if (dc->IsPreview() != 0) {
    marker.emplace();
    marker->Begin();
  } else {
    CBusyCursor::Enable(false);
  }
  KDR_SharedData* cache = context->GetSharedData();
  KDR_PagesToPrint* r = nullptr;
  context->GetRequest(&r);
  const uint32_t first = r->firstDay, last = r->lastDay;
  // Brings a week start of 7 to 0, the number Weekday uses for Sunday. With a value outside 0 to 6
  // the search for the start of the week below would never end.
  const uint16_t weekStart = r->weekStartDay % 7;
  // Request days count from 0, the days of the jobs from 1.
  const auto day = [](uint32_t n) { return static_cast<uint16_t>(n + 1); };

  if (r->requestKind == 1 || r->requestKind == 2) {
    const std::vector<VELAPI_xItemId> agendas = Agendas(*r, cache);
    // The context holds the layout's weeks per page as the jobs read it.
    KDR_PrintingOptions* held = nullptr;
    context->GetOptions(&held);
    const uint32_t weeksPerPage = held->multiWeekWeeksPerPage;
    // The agendas are the outer loop, so all the periods of one agenda come before those of the
    // next.
    for (const VELAPI_xItemId& agenda : agendas) {
      if (r->printDaily != 0 || r->printWeekly != 0 || r->printMonthly != 0 ||
          r->printMultiWeek != 0) {
        // A range that begins within a month still gets that month's page. With first = 40, 10
        // February 1991, d goes back to 31 and the job gets day 32, 1 February. The search ends at
        // day 0 at the latest, as that is the first of a month.
        if (r->printMonthly != 0 && DayOfMonth(first) != 1) {
          uint32_t d = first;
          while (DayOfMonth(d) != 1) --d;
          auto* job = new KDR_PrintingJobMonthly(cache);
          job->SetSubject(21003, &agenda, day(d));
          context->AddJob(kCodeMonthly, job);
        }
        // The same for a week already begun. With weeks starting on Monday and first = 9, Thursday
        // 10 January 1991, d goes back to 6, the Monday before.
        if (r->printWeekly != 0 && Weekday(first) != weekStart) {
          uint32_t d = first;
          while (Weekday(d) != weekStart) --d;
          auto* job = new KDR_PrintingJobWeekly(cache);
          job->SetSubject(21002, &agenda, day(d));
          context->AddJob(kCodeWeekly, job);
        }
        // If first itself begins a month or week, its page is made here and not above, so none is
        // made twice. Where several periods begin on one day, the order is month, multi-week,
        // week, day.
        for (uint32_t d = first; d <= last; ++d) {
          if (r->printMonthly != 0 && DayOfMonth(d) == 1) {
            auto* job = new KDR_PrintingJobMonthly(cache);
            job->SetSubject(21003, &agenda, day(d));
            context->AddJob(kCodeMonthly, job);
          }
          // Counted from the first day of the range and not from a week start: with 4 weeks per
          // page and first = 100 the jobs begin at 100, 128 and 156.
          if (r->printMultiWeek != 0 && (d - first) % (7 * weeksPerPage) == 0) {
            auto* job = new KDR_PrintingJobMultiWeek(cache);
            job->SetSubject(22830, &agenda, day(d));
            context->AddJob(kCodeMultiWeek, job);
          }
          if (r->printWeekly != 0 && Weekday(d) == weekStart) {
            auto* job = new KDR_PrintingJobWeekly(cache);
            job->SetSubject(21002, &agenda, day(d));
            context->AddJob(kCodeWeekly, job);
          }
          if (r->printDaily != 0) {
            auto* job = new KDR_PrintingJobDaily(cache);
            job->SetSubject(21001, &agenda, day(d));
            context->AddJob(kCodeDaily, job);
          }
        }
      }
      // One job per agenda, outside the day loop, because the day list is not split into a job per
      // day.
      if (r->printDayList != 0) {
        auto* job = new KDR_PrintingJobDayList(cache);
        job->SetSubject(21004, &agenda, day(first));
        context->AddJob(kCodeDayList, job);
      }
    }
    // One calendar for the whole request, whatever the number of agendas, so the job gets none.
    if (r->printCalendar != 0) {
      auto* job = new KDR_PrintingJobCalendar(cache);
      job->SetSubject(21013, nullptr, static_cast<uint16_t>(first));
      context->AddJob(kCodeCalendar, job);
    }
    // The group layouts take all agendas into the same job, so they come after the loop over the
    // agendas. The daily one is made for each day, the day list once.
    if (r->requestKind == 2) {
      if (r->printGroupDaily != 0) {
        for (uint32_t d = first; d <= last; ++d) {
          auto* job = new KDR_PrintingJobCombinedDaily(cache);
          job->SetRequest(21005, day(d), agendas);
          context->AddJob(kCodeGroupDaily, job);
        }
      }
      if (r->printGroupDayList != 0) {
        auto* job = new KDR_PrintingJobCombinedDayList(cache);
        job->SetRequest(21006, day(last), agendas);
        context->AddJob(kCodeGroupDayList, job);
      }
    }
    return 0;
  }

  // Stays all zero if no agenda is current or its id cannot be read; the jobs are built all the
  // same.
  VELAPI_xItemId owner = {};
  if (cache != nullptr && cache->IsCurrentAgendaSet()) {
    try {
      cache->GetActingItemId(owner, nullptr);
    } catch (int) {
      // Cleared again, since the call may have written part of the id before it threw.
      owner = VELAPI_xItemId{};
    }
  }
  // The request id also decides what r->items points to, and the casts below rely on it. An id and
  // its kind of items therefore have to be changed together.
  switch (r->requestId) {
    case 21007: {
      auto* job = new KDR_PrintingJobTaskList(cache);
      job->SetRequest(21007, &owner, r->items);
      context->AddJob(kCodeTaskList, job);
      break;
    }
    case 21009: {
      auto* job = new KDR_PrintingJobGroup(cache);
      // Name, level and owner come as addresses in the request. Each may be missing on its own and
      // is then replaced by an empty name, level 0 or an all-zero owner.
      const auto* name = reinterpret_cast<const KDR_String*>(r->groupName);
      const auto* level = reinterpret_cast<const uint32_t*>(r->groupLevel);
      const auto* groupOwner = reinterpret_cast<const VELAPI_xItemId*>(r->groupOwner);
      job->SetOneGroup(21009, &owner, static_cast<KDR_ItemMap*>(r->items),
                       name != nullptr ? *name : KDR_String(), level != nullptr ? *level : 0,
                       groupOwner != nullptr ? *groupOwner : VELAPI_xItemId{});
      context->AddJob(kCodeGroup, job);
      break;
    }
    case 21010: {
      auto* job = new KDR_PrintingJobGroup(cache);
      // The job gets a copied list of group ids and not the map itself; without a map that list is
      // empty.
      job->SetGroupList(21010, &owner, Groups(r->items));
      context->AddJob(kCodeGroup, job);
      break;
    }
    case 21011: {
      auto* job = new KDR_PrintingJobTask(cache);
      job->SetRequest(21011, &owner, r->items);
      context->AddJob(kCodeTask, job);
      break;
    }
    case 21012: {
      auto* job = new KDR_PrintingJobEvent(cache);
      job->SetRequest(21012, &owner, r->items);
      context->AddJob(kCodeEvent, job);
      break;
    }
    case 21014: {
      auto* job = new KDR_PrintingJobIntray(cache);
      job->SetRequest(21014, &owner, r->items);
      context->AddJob(kCodeIntray, job);
      break;
    }
    case 21140: {
      auto* job = new KDR_PrintingJobSearchResult(cache);
      job->SetRequest(21140, &owner, r->items);
      context->AddJob(kCodeSearch, job);
      break;
    }
    case 22840: {
      auto* job = new KDR_PrintingJobSelectGroups(cache);
      job->SetRequest(22840, &owner, Groups(r->items));
      context->AddJob(kCodeGroup, job);
      break;
    }
    case 22700: {
      // The two address book requests pass on values of the request itself and do not use the
      // owner found above.
      auto* job = new KDR_PrintingJobAddrBook(cache);
      job->SetRequest(22700, r->abParam1, static_cast<KDR_FolderListBox*>(r->items),
                      r->abParam2);
      context->AddJob(kCodeAddrBook, job);
      break;
    }
    case 22717: {
      auto* job = new KDR_PrintingJobABEntries(cache);
      job->SetRequest(22717, r->abParam1, static_cast<KDR_PrintABView*>(r->items));
      context->AddJob(kCodeABEntries, job);
      break;
    }
    default:
      // Any other id prints nothing.
      break;
  }
  // Also reached when no job was added, so 0 does not mean that there is something to print.
  return 0;
}
