// KDR_NoteView: the strip of day lists under the time grid of the day and
// week views: one KDR_NoteListBox per day column of the frame, each
// showing the daily notes, day events and holidays of its day and the
// reminders due by its end. It keeps the lists dated with the frame's
// columns and current with the cache's event and task notices.
//
// Rebuild makes, dates and fills the lists; a forced Update right after
// it (the reload of the whole cache rebuilds first) is skipped. An event
// notice applies the cache's changed entries, or, when the frame's start
// date moved, re-dates and reloads every list; a reload of the whole cache
// reloads every list.
//
// The entries are read from the frame's loaded map when the frame loads
// one, else from the agenda cache over the frame's days and the four weeks
// after them (the longest reminder lead), and the tasks of the frame's
// owner likewise.
//
// Failures: a failing date copy raises a service exception of module
// "KDR_NoteView", label 100; the lists' date failures pass out.
#ifndef QV_ENTRIES_CORE_KDR_NOTEVIEW_H
#define QV_ENTRIES_CORE_KDR_NOTEVIEW_H

#include <cstdint>
#include <vector>

#include "lib/base/bk_date.h"
#include "views/core/KDR_Column.h"
#include "views/core/KDR_DataView.h"

class KDR_AgendaFrame;
class KDR_NoteListBox;

class KDR_NoteView : public KDR_DataView {
 public:
  // Days read beyond the frame's last day for the reminder rows.
  static constexpr uint16_t kReminderDays = 28;

  explicit KDR_NoteView(KDR_AgendaFrame* frame);
  ~KDR_NoteView() override;

  void Rebuild() override;
  // Whether the start date had changed.
  bool Update(bool force);
  KDR_AgendaFrame* GetAgendaFrame() const { return m_agendaFrame; }
  uint16_t GetListCount() const { return static_cast<uint16_t>(m_lists.size()); }
  KDR_NoteListBox* GetList(uint16_t index) const { return m_lists[index]; }

  void OnEventsChanged(KDR_DataView* sender) override;
  void OnTasksChanged(KDR_DataView* sender) override;
  void OnAfterReloadAll() override { Update(true); }
  void OnPreferencesChanged(const KDR_CalPrefsChanges& changes) override;

 protected:
  virtual void AllocateLists();
  void CreateLists();
  virtual void LoadEvents();
  virtual void LoadTasks();
  void ApplyEventChanges();
  virtual KDR_NoteListBox* CreateList(uint16_t index, const KDR_Column& column,
                                      const BK_DATE& date, const VELAPI_xItemId& owner) = 0;
  virtual void DeleteList(KDR_NoteListBox* list);
  void DeleteLists();

 private:
  bool CheckDateChanged();
  void AssignDates();

  KDR_AgendaFrame* m_agendaFrame;
  std::vector<KDR_NoteListBox*> m_lists;
  BK_DATE m_startDate;
  bool m_skipNextUpdate = false;
};

#endif
