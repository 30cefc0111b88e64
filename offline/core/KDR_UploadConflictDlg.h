// KDR_UploadConflictDlg: the logic of "Upload Conflict(s) Found...", shown
// when an uploaded meeting overlaps other entries of its attendees. It
// lists the host entries in conflict (one row per instance, "(Unavailable)"
// for one the user may not see fully), the people and resources in both
// entries for the selected row, and carries out the three answers: ignore,
// move the uploaded entry, or remove it from the server.
#ifndef QV_OFFLINE_CORE_KDR_UPLOADCONFLICTDLG_H
#define QV_OFFLINE_CORE_KDR_UPLOADCONFLICTDLG_H

#include <cstdint>
#include <vector>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_list.h"

class KDR_Database;

class KDR_UploadConflictDlg {
 public:
  explicit KDR_UploadConflictDlg(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_UploadConflictDlg() = default;

  // Copies the records; the lists (conflicts: KDR_Event pointers keyed by
  // attendance id; attendees: item records keyed by item id) are borrowed.
  void SetData(const VELAPI_Event& event, const VELAPI_EventInstance& instance, BK_LIST conflicts,
               BK_LIST attendees);
  void Fill();
  void FillPeople();
  void OnEntrySelected() { FillPeople(); }
  void OnIgnoreConflicts();
  void OnReschedule();
  void OnRemoveEntry();

  struct EntryRow {
    KDR_String text;
    VELAPI_xInstanceId id;
    bool full;
  };
  const std::vector<EntryRow>& GetEntryRows() const { return m_entries; }
  const std::vector<VELAPI_xItemId>& GetPeopleIds() const { return m_people; }
  bool IsResourceInConflict() const { return m_resourceInConflict; }

 protected:
  // --- What the window does ----------------------------------------------------------------
  virtual void SetEntryText(const KDR_String& text) = 0;
  virtual void SetTimeText(const KDR_String& text) = 0;
  virtual void AddEntryRow(const KDR_String& text) = 0;
  virtual void SetEntryRowText(int row, const KDR_String& text) = 0;
  virtual void ClearEntryRows() = 0;
  virtual void SelectEntryRow(int row) = 0;
  // -1 when none is selected.
  virtual int GetSelectedEntryRow() = 0;
  virtual void AddPersonRow(const KDR_String& text) = 0;
  virtual void ClearPeopleRows() = 0;
  // Ends the modal loop (result 3).
  virtual void EndDialog() = 0;
  // The move dialog for the uploaded instance: true when it was moved.
  virtual bool RescheduleEntry() = 0;
  // The delete dialog for the instance: true when confirmed.
  virtual bool ConfirmRemove(const VELAPI_xInstanceId& id) = 0;
  virtual void ReportError(int label, uint32_t code);

  bool IsListedPerson(const VELAPI_xItemId& id);
  bool IsResource(const VELAPI_xItemId& id);

  KDR_Database* m_database;

 private:
  void ClearLists();

  VELAPI_Event m_event{};
  VELAPI_EventInstance m_instance{};
  BK_LIST m_conflicts = nullptr;
  BK_LIST m_attendees = nullptr;
  bool m_resourceInConflict = false;
  std::vector<EntryRow> m_entries;
  std::vector<VELAPI_xItemId> m_people;
};

#endif
