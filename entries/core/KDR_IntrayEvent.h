// The in-tray's entry rows: a single entry (or one instance of a repeating
// entry), one row for a repeating entry with its qualifying instances under
// it, and under a single entry the rows of its attendees. The rows build
// their texts, offer and carry out the row commands (open, print, delete,
// show in the agenda, duplicate, accept, refuse, decide later), follow the
// cache's change notices and offer themselves for dragging.
//
// Row commands: 1 edit, 2 view, 3 print, 4 delete, 5 show in an agenda,
// 6 (New, accepted and refused rows: opens the entry as far as the user
// may see it), 10 duplicate, 11 and 12 selected and deselected, 13 accept,
// 14 refuse, 15 decide later.
//
// Failures while loading are thrown as service exceptions with the files
// "KDR_IntrayEvent.cpp" and "KDR_IntrayRepetitiveEvent.cpp"; internal
// errors: "KDR_IntrayEvent.cpp" 100 (an entry class outside 0 to 4), 750
// (a sent-out row lost its attendance), 1111 (a command the row does not
// handle); "KDR_IntrayRepetitiveEvent.cpp" 750.
#ifndef QV_ENTRIES_CORE_KDR_INTRAYEVENT_H
#define QV_ENTRIES_CORE_KDR_INTRAYEVENT_H

#include <cstdint>
#include <vector>

#include "data/KDR_ItemRights.h"
#include "entries/core/KDR_IntrayFolder.h"

class KDR_IntrayRepetitiveEvent;

class KDR_IntrayCoreEvent : public KDR_IntrayFolder {
 public:
  KDR_IntrayCoreEvent(KDR_IntrayFolder* parent, KDR_IntrayEntries* folder, KDR_Event* entry,
                      bool leaf, KDR_FolderCompare compare);
  ~KDR_IntrayCoreEvent() override;

  KDR_Event* GetEntry() const { return m_entry; }
  KDR_IntrayEntries* GetFolder() const { return m_folder; }
  KDR_IntrayUser* GetUser() const;
  const VELAPI_xItemId& GetUserId() const;
  uint32_t GetAgendaMode() const;
  // Latest instance start first.
  static int CompareStart(const void* a, const void* b, uint32_t size);

  virtual void OnSelected() = 0;
  virtual void OnDeselected() = 0;

 protected:
  // Commands 13 to 15 on the row.
  virtual void Reply(uint32_t command) = 0;
  // The selection hooks (11, 12) and the replies (13 to 15), which every
  // entry row answers alike; false for any other action.
  bool DoSelectionOrReply(uint32_t action);
  // Swaps the row's reference for another entry of the same holder.
  void TakeEntry(KDR_Event* entry, uint32_t holder);
  // The title: the instance's own, else the event's.
  static const char* Title(KDR_Event* entry);

  KDR_IntrayEntries* m_folder;
  KDR_Event* m_entry;
};

class KDR_IntrayEvent : public KDR_IntrayCoreEvent {
 public:
  // A row under a folder.
  KDR_IntrayEvent(KDR_IntrayEntries* folder, KDR_Event* entry);
  // An instance row under a repeating entry's row.
  KDR_IntrayEvent(KDR_IntrayRepetitiveEvent* repeating, KDR_Event* entry);
  ~KDR_IntrayEvent() override;

  bool CanDoAction(uint32_t action) override;
  uint32_t GetFolderType() override;
  bool CanDrag() override { return true; }
  KDR_DragObject GetDragObject() override;
  void LoadChildren() override;
  uint32_t DoAction(uint32_t action) override;
  void BuildRow() override;
  bool OnEventChange(void* object, uint32_t flags, bool& remove) override;
  KDR_Folder* Clone() override;

  void OnSelected() override;
  void OnDeselected() override;
  virtual void Duplicate();

  bool IsInstanceRow() const { return m_repeating != nullptr; }
  KDR_IntrayRepetitiveEvent* GetRepeatingRow() const { return m_repeating; }
  // The in-tray user's KDD_EVENTPERMS on the entry, inside the user's
  // agenda switch.
  KDD_EVENTPERMS GetPermission();
  // The reply of commands 13 to 15.
  static void ReplyFor(uint32_t command, uint8_t& confirmed, uint8_t& attending);

  // Attendees: attending first, then refused, then unanswered, each by
  // display name.
  static int CompareAttendees(const void* a, const void* b, uint32_t size);

 private:
  void Open();
  void DeleteEntry();
  void Reply(uint32_t command) override;
  bool HasOneOwnAttendeeRowLeft();

  KDR_IntrayRepetitiveEvent* m_repeating = nullptr;
};

class KDR_IntrayRepetitiveEvent : public KDR_IntrayCoreEvent {
 public:
  KDR_IntrayRepetitiveEvent(KDR_IntrayEntries* folder, KDR_Event* entry);
  ~KDR_IntrayRepetitiveEvent() override;

  bool CanDoAction(uint32_t action) override;
  uint32_t GetFolderType() override { return KDR_INTRAY_REPEATING; }
  bool CanDrag() override { return true; }
  KDR_DragObject GetDragObject() override;
  void LoadChildren() override;
  uint32_t DoAction(uint32_t action) override;
  void BuildRow() override;
  bool OnEventChange(void* object, uint32_t flags, bool& remove) override;
  KDR_Folder* Clone() override;

  // Mode 0 adds a row for each instance the folder accepts, mode 1 only
  // counts them; last receives the last one. The count.
  uint16_t CollectInstances(uint32_t mode, KDR_Event** last);
  // The instances the folder accepts, each with a reference (holder 1)
  // the caller releases.
  void CollectInstances(std::vector<KDR_Event*>& out);
  void OnSelected() override;
  void OnDeselected() override;

 private:
  // The event's instances as the folder's reading gives them.
  void ReadInstances(std::vector<KDR_Event*>& out, bool countOnly);
  void Reply(uint32_t command) override;
};

class KDR_IntrayAttendee : public KDR_IntrayFolder {
 public:
  KDR_IntrayAttendee(KDR_IntrayEvent* row, KDR_Event* attendance);
  ~KDR_IntrayAttendee() override;

  bool CanDoAction(uint32_t action) override;
  uint32_t GetFolderType() override { return KDR_INTRAY_ATTENDEE; }
  uint32_t DoAction(uint32_t action) override;
  void BuildRow() override;
  bool OnEventChange(void* object, uint32_t flags, bool& remove) override;
  KDR_Folder* Clone() override;

  KDR_Event* GetAttendance() const { return m_attendance; }
  KDR_IntrayEvent* GetRow() const { return m_row; }
  // 0 attending, 1 refused, 2 unanswered.
  int ReplyGroup() const;

 private:
  KDR_IntrayEvent* m_row;
  KDR_Event* m_attendance;
};

// The four process-wide switches of the rows' selection hooks: 11 and 12
// of the single rows, 11 and 12 of the repeating rows; all on at start.
struct KDR_IntrayHookSwitches {
  bool singleSelect = true;
  bool singleDeselect = true;
  bool repeatingSelect = true;
  bool repeatingDeselect = true;
  static KDR_IntrayHookSwitches& Get();
};

#endif
