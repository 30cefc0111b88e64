// KDR_ImportBase: the base of every reader that brings data into the
// calendar. Import runs open, read, confirm, store and close under a busy
// cursor; close runs exactly when open succeeded. Run is what paste and
// drop call. The selection protocol over the events and tasks found by
// Read (indexes from 0, events and tasks numbered apart) is filled by the
// vCalendar import and used by its preview.
#ifndef QV_EXCHANGE_KDR_IMPORTBASE_H
#define QV_EXCHANGE_KDR_IMPORTBASE_H

#include <cstdint>

class KDR_Database;

class KDR_ImportBase {
 public:
  explicit KDR_ImportBase(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_ImportBase();
  KDR_ImportBase(const KDR_ImportBase&) = delete;
  KDR_ImportBase& operator=(const KDR_ImportBase&) = delete;

  // The whole import; true when the last step that ran succeeded.
  virtual bool Import();
  bool Run() { return Import(); }

  virtual bool Read() { return false; }
  virtual bool Confirm() { return true; }
  virtual bool Store() { return false; }
  virtual void SelectEvent(uint32_t, bool) {}
  virtual bool IsEventSelected(uint32_t) const { return false; }
  virtual void SelectTask(uint32_t, bool) {}
  virtual bool IsTaskSelected(uint32_t) const { return false; }
  virtual bool Open() { return true; }
  virtual void Close() {}
  // Only take away: an entry out of the range is deselected.
  virtual void SelectEventsInRange(uint32_t start, uint32_t end);
  virtual void SelectTasksInRange(uint32_t start, uint32_t end);
  virtual bool IsEventInRange(uint32_t, uint32_t, uint32_t) { return false; }
  virtual bool IsTaskInRange(uint32_t, uint32_t, uint32_t) { return false; }
  virtual void DeselectAllEvents();
  virtual void DeselectAllTasks();

  uint32_t GetEventCount() const { return m_eventCount; }
  uint32_t GetTaskCount() const { return m_taskCount; }
  uint32_t CountSelectedEvents() const;
  uint32_t CountSelectedTasks() const;
  // The last failing code of a library or parser call; 0 for none.
  uint32_t GetErrorCode() const { return m_errorCode; }
  KDR_Database* GetDatabase() const { return m_database; }

 protected:
  KDR_Database* m_database;
  uint32_t m_eventCount = 0;
  uint32_t m_taskCount = 0;
  uint32_t m_errorCode = 0;
};

#endif
