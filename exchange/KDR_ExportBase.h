// KDR_ExportBase: the export driver every agenda format fills in. For each
// chosen agenda it opens an output, loads the agenda's events (and, where
// the format takes them, tasks) for the range from the agenda cache and
// hands them one by one to the format's hooks.
//
// Results: 0 success, 1 the output was not opened (the file choice was
// cancelled), 2 an error while writing or closing, 3 nothing was exported.
// The range reaches the driver in UTC minutes; the range of all entries is
// the pair 44940, 24674700.
#ifndef QV_EXCHANGE_KDR_EXPORTBASE_H
#define QV_EXCHANGE_KDR_EXPORTBASE_H

#include <cstdint>
#include <string>
#include <vector>

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"

class KDR_Event;
class KDR_Task;
struct VELAPI_AddressBookEntry;

enum : uint32_t {
  kExportDone = 0,
  kExportNotOpened = 1,
  kExportWriteError = 2,
  kExportNothing = 3,
};
enum : uint32_t { kExportAllFirst = 44940, kExportAllLast = 24674700 };

// Outcome of checking a path the user answered in the file dialog.
enum class KDR_PathCheck { kAccepted, kBadPath, kNotWritable };

// An entry a run left out because it could not be converted: when it
// starts (a task's due time; 0 when it has none), its title and the code
// of the failure (0 when none was given).
struct KDR_LeftOutEntry {
  uint32_t when;
  std::string title;
  uint32_t code;
};

class KDR_ExportBase {
 public:
  explicit KDR_ExportBase(KDR_Database* database);
  virtual ~KDR_ExportBase();
  KDR_ExportBase(const KDR_ExportBase&) = delete;
  KDR_ExportBase& operator=(const KDR_ExportBase&) = delete;

  // Each agenda of the set is exported on its own: one with nothing in the
  // range gives no output and the loop goes on; a cancel (1) or a write
  // error (2) ends it. 0 when some output was written, else 3.
  virtual uint32_t Export(uint32_t start, uint32_t end, KDR_ItemSet& agendas, bool events,
                          bool tasks);
  // One event occurrence (in the agenda of its attendance) or one task.
  virtual uint32_t ExportEvent(KDR_Event& event);
  virtual uint32_t ExportTask(KDR_Task& task);
  virtual uint32_t ExportAddressBook(uint32_t value);
  // Lets go of an output not completed; a file completed is never removed.
  virtual void DeleteOutputFile();

  uint32_t GetStart() const { return m_start; }
  uint32_t GetEnd() const { return m_end; }
  uint16_t GetStartDay() const { return m_startDay; }
  uint16_t GetEndDay() const { return m_endDay; }
  const KDR_String& GetPath() const { return m_path; }
  const KDR_String& GetExtension() const { return m_extension; }
  // Entries left out because they failed to convert, over the whole run.
  uint32_t GetFailedCount() const { return m_failed; }
  // The agenda entries among them, in the order the run met them.
  const std::vector<KDR_LeftOutEntry>& GetLeftOut() const { return m_leftOut; }
  // Outputs completed in this run.
  uint32_t GetWrittenCount() const { return m_written; }

  // Value forms shared by the text formats.
  KDR_String FormatDate(uint32_t utc) const;
  KDR_String FormatTime(uint32_t utc) const;
  KDR_String FormatTimeRange(uint32_t start, uint32_t end) const;
  static const char* ChooseTitle(const char* first, const char* second);
  static KDR_String FormatImportance(uint32_t priority);
  static KDR_String FormatAccess(uint32_t level);
  KDR_String GetDisplayName(const VELAPI_xItemId& item) const;

  // The file name suggested for an agenda: its display name with '/' and
  // control bytes as '_', then the extension.
  KDR_String SuggestedName(const VELAPI_xItemId& item) const;
  // Checks a path answered in the file dialog; a path without a directory
  // gets "./" in front.
  static KDR_PathCheck CheckPath(KDR_String& path);

 protected:
  virtual uint32_t OpenForItem(const VELAPI_xItemId& item);
  virtual uint32_t OpenOutput();
  virtual uint32_t CloseOutput();
  // Lets go of the open output without writing it (no file results).
  virtual void DiscardOutput() {}
  virtual uint32_t ExportAgendas(KDR_ItemSet& agendas, uint16_t startDay, uint16_t endDay,
                                 bool events, bool tasks);
  virtual uint32_t ExportAgenda(const VELAPI_xItemId& item, uint16_t startDay, uint16_t endDay,
                                bool events, bool tasks);
  // The agenda's events of the day range, sorted by start, earlier first.
  virtual void GetEvents(const VELAPI_xItemId& item, uint16_t startDay, uint16_t endDay,
                         std::vector<KDR_Event*>& events);
  virtual void GetTasks(const VELAPI_xItemId& item, uint16_t startDay, uint16_t endDay,
                        std::vector<KDR_Task*>& tasks);
  virtual bool WriteFileHeader() { return true; }
  virtual bool WriteFileTrailer() { return true; }
  virtual bool BeginAgenda(const VELAPI_xItemId&) { return true; }
  virtual bool EndAgenda(const VELAPI_xItemId&) { return true; }
  virtual bool BeginEvents(const VELAPI_xItemId&) { return true; }
  virtual bool EndEvents(const VELAPI_xItemId&) { return true; }
  virtual bool WriteEvent(const VELAPI_xItemId&, KDR_Event&) { return true; }
  virtual bool BeginTasks(const VELAPI_xItemId&) { return true; }
  virtual bool EndTasks(const VELAPI_xItemId&) { return true; }
  virtual bool WriteTask(const VELAPI_xItemId&, KDR_Task&) { return true; }
  virtual bool WriteEntry(const VELAPI_AddressBookEntry&) { return false; }
  // The file dialog: from `directory` and `suggested`, until a path is
  // accepted (true) or the user cancels (false).
  virtual bool AskFileName(const KDR_String& directory, const KDR_String& suggested,
                           KDR_String& path);
  virtual void ReadExportPath();
  // A box over the active shell (kinds as ShowMessageBox); answers 1 for
  // a question answered No.
  virtual int ShowMessage(int kind, uint16_t messageId, const char* insert);

  // True when the signed-on user has full access to the entry or task.
  template <class Write>
  uint32_t ExportOne(const VELAPI_xItemId& agenda, bool task, Write write);
  bool HasFullAccess(KDR_Event& event) const;
  // Runs `write` for an event at full access. A failure thrown by the
  // access test or while the line is built (a name whose item cannot be
  // read) goes on to the caller: the run fails rather than leave the event
  // out of a file that would then count as complete.
  template <class Write>
  bool WriteIfFullAccess(KDR_Event& event, Write write) {
    if (HasFullAccess(event)) write();
    return true;
  }
  bool HasFullAccess(KDR_Task& task) const;
  void SetDays(uint32_t start, uint32_t end);
  void CountFailed() { ++m_failed; }
  // Counts an agenda entry that failed to convert and keeps it for the
  // report; `kind` is the exception thrown.
  void LeaveOut(uint32_t when, const std::string& title, int kind);

  KDR_Database* m_database;
  uint32_t m_start = 0;
  uint32_t m_end = 0;
  uint16_t m_startDay = 0;
  uint16_t m_endDay = 0;
  KDR_String m_extension;
  KDR_String m_directory;
  KDR_String m_path;
  uint32_t m_failed = 0;
  uint32_t m_written = 0;
  std::vector<KDR_LeftOutEntry> m_leftOut;
};

// The profile section and key of the directory of the last export.
extern const char kExportOptionsSection[];
extern const char kExportPathKey[];

#endif
