// KDR_SuggestTimeDlog: free times for a set of people. Day after day of
// the range it reads everyone's entries in the day's window (the normal
// or the extended working hours of that weekday, or one custom window
// Between / And) and offers the start of each free span at least as long
// as the meeting, until enough are found. Only ordinary timed entries are
// busy; day events, notes and holidays are not.
//
// Dates are local minutes of a day start, times minutes of the day; the
// search works in UTC minutes and lists local starts.
//
// Failures are reported (module "KDR_SuggestTimeDlog") and never thrown:
// the list then stays empty and the dialog open.
#ifndef QV_SCHEDULING_CORE_KDR_SUGGESTTIMEDLOG_H
#define QV_SCHEDULING_CORE_KDR_SUGGESTTIMEDLOG_H

#include <cstdint>

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"
#include "lib/base/bk_list.h"
#include "lists/KDR_TListBox.h"

class KDR_SuggestTimeDlog {
 public:
  static constexpr uint32_t kMinimumDuration = 5;
  static constexpr uint32_t kMostSuggestions = 15;

  explicit KDR_SuggestTimeDlog(KDR_Database* database);
  virtual ~KDR_SuggestTimeDlog();
  KDR_SuggestTimeDlog(const KDR_SuggestTimeDlog&) = delete;
  KDR_SuggestTimeDlog& operator=(const KDR_SuggestTimeDlog&) = delete;

  // `people` is a client-library list of item ids (not owned).
  void Setup(BK_LIST people, uint32_t firstDate, uint32_t lastDate, uint32_t duration);
  void GetResult(uint32_t& date, uint32_t& time, uint32_t& duration);
  // Runs the search with the current settings and refills the list.
  void ListSuggestions();

  virtual void OnOK();
  virtual void OnBetweenChosen();
  virtual void OnDurationChanged();
  virtual void OnNormalHoursChosen();
  virtual void OnExtendedHoursChosen();
  virtual void OnNumberChanged();
  virtual void OnSuggestionSelected();
  virtual void OnSuggestionActivated();

  // One window (UTC minutes): at most `remaining` free spans of at least
  // `duration` appended to the results (start, length); `found` how many.
  uint32_t FindFreeGaps(BK_LIST people, uint32_t windowStart, uint32_t windowEnd,
                        uint32_t duration, uint32_t remaining, BK_LIST results,
                        uint32_t& found);
  // The days from `firstDay` (local) before `stop`.
  uint32_t SearchFreeTimeRange(BK_LIST people, const uint32_t starts[7], const uint32_t ends[7],
                               uint32_t firstDay, uint32_t stop, uint32_t duration,
                               BK_LIST results);
  // "1 h: 30", "45 min(s)", "2 hour(s)".
  static void LengthText(uint32_t minutes, KDR_String& text);

  // The number of day windows read by the last search.
  uint32_t GetReads() const { return m_reads; }

 protected:
  virtual void FocusStartTime() = 0;
  // 0: 4403 (duration too short), 1: 4425 (no suggestions).
  virtual void ShowNotice(int code) = 0;
  virtual void ReadControls() = 0;
  virtual void UpdateControls() = 0;
  virtual KDR_TListBox<unsigned int>& GetSuggestionList() = 0;
  // The error box of a number of suggestions out of range.
  virtual void ShowNumberError();

  KDR_Database* m_database;
  uint32_t m_firstDate = 0;
  uint32_t m_lastDate = 0;
  uint32_t m_custom = 0;
  uint32_t m_between = 480;
  uint32_t m_and = 1080;
  uint32_t m_duration = 60;
  uint32_t m_normal = 1;
  uint32_t m_extended = 0;
  uint32_t m_number = 5;
  uint32_t m_selectedDate = 0;
  uint32_t m_selectedTime = 0;
  BK_LIST m_people = nullptr;

 private:
  void ReadUpdate() {
    ReadControls();
    UpdateControls();
  }
  uint32_t m_reads = 0;
};

#endif
