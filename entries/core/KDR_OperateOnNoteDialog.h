// KDR_OperateOnNoteDialog: the logic of the dialog that moves one instance
// of a daily note or day event to another date (mode 1) or copies it there
// into a new event (mode 0). Only the date is chosen: the new start is
// that day's local midnight, the duration stays. A copy loses the
// attendees the acting user may not invite; then the cache reads the
// moved or new instance and the views are told. No conflict check.
//
// Failures: the data layer's service exceptions pass out of Init and
// Apply.
#ifndef QV_ENTRIES_CORE_KDR_OPERATEONNOTEDIALOG_H
#define QV_ENTRIES_CORE_KDR_OPERATEONNOTEDIALOG_H

#include <cstdint>

#include "entries/core/KDR_OperateOnEntryDialog.h"

class KDR_OperateOnNoteDialog {
 public:
  explicit KDR_OperateOnNoteDialog(KDR_Database* database);
  virtual ~KDR_OperateOnNoteDialog();
  KDR_OperateOnNoteDialog(const KDR_OperateOnNoteDialog&) = delete;
  KDR_OperateOnNoteDialog& operator=(const KDR_OperateOnNoteDialog&) = delete;

  void Init(const VELAPI_xInstanceId& instance, uint32_t mode);
  // The chosen day's local midnight, in UTC.
  void ReadDate();
  // OK: always 1; a move to the instance's own day writes nothing but
  // the cache still reads the instance again.
  uint32_t Apply();

  const KDR_String& GetTitle() const { return m_title; }
  uint32_t GetMode() const { return m_mode; }
  const VELAPI_Event& GetEvent() const { return m_event; }
  const VELAPI_EventInstance& GetCopy() const { return m_copy; }
  uint32_t GetStart() const { return m_start; }
  void GetEntryTitle(KDR_String& out) const;

 protected:
  virtual void FillFields() = 0;
  virtual KDR_DateControl& GetDateControl() = 0;
  virtual void OfferMail(uint16_t eventClass) = 0;
  virtual void ShowUninvitable(KDR_ItemMap& refused) = 0;
  virtual bool PrefaceMove() { return true; }

  KDR_Database* m_database;

 private:
  VELAPI_EventInstance m_instance{};
  VELAPI_EventInstance m_unchanged{};
  VELAPI_EventInstance m_copy{};
  VELAPI_Event m_event{};
  uint32_t m_start = 0;
  BK_LIST m_attendances = nullptr;
  uint32_t m_mode = kOperateMove;
  KDR_String m_title;
};

#endif
