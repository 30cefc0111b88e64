// KDR_TaskPageGeneral: the General page of the task dialog: start and due
// date and time, completion date, percent complete, priority and access
// level. Percent complete and completion are tied: 100 ticks completion,
// ticking completion makes 100 and unticking restores the earlier value.
// Leaving the page (or OK on it) checks the values and writes them into
// the dialog's record:
//   - a designate may use only the access levels the agenda's owner
//     allows (the owner's record for the user, else the owner's record for
//     everybody, else none): error 22314 and the page stays;
//   - a due before the start and a completion before the start day are
//     asked about (22415, 22413); No keeps the page.
// Dates are local minutes; the record holds UTC minutes.
#ifndef QV_EDITORS_CORE_KDR_TASKPAGEGENERAL_H
#define QV_EDITORS_CORE_KDR_TASKPAGEGENERAL_H

#include <cstdint>

#include "editors/core/KDR_TaskDialog.h"

struct VELAPI_ItemSecurity;

class KDR_TaskPageGeneral : public KDR_TaskPageBase {
 public:
  // The bit of the task rights word that forbids a designate the access
  // level (0 Normal, 1 Public, 2 Personal, 3 Confidential); 0 for any
  // other level, which is always forbidden.
  static uint32_t ForbiddingBit(int32_t level);
  // Whether the rights word lets a designate use the level.
  static bool LevelAllowed(uint32_t rights, int32_t level);

  ~KDR_TaskPageGeneral() override;
  // In the SetDialog slot: stores the dialog, loads the fields from the
  // record (or the defaults of a new task).
  void SetDialog(KDR_TaskDialog* dialog) override { Init(dialog); }
  virtual void Init(KDR_TaskDialog* dialog);
  int OnShow() override;
  int OnLeave() override { return Store(); }
  virtual int Store();
  virtual void FocusDue() = 0;
  virtual void FocusStart() = 0;
  virtual void FocusCompletion() = 0;

  // The slider's value (a multiple of 5).
  void SetPercent(uint16_t value);
  // After the start or due toggle changed.
  void DateToggled();
  // After the completion toggle changed.
  void CompletionToggled();

  // The fields (the Motif page reads and writes them).
  uint32_t m_hasDue = 0;
  uint32_t m_dueDate = 0;
  uint32_t m_dueTime = 0;
  uint32_t m_hasStart = 0;
  uint32_t m_startDate = 0;
  uint32_t m_startTime = 0;
  uint32_t m_hasCompletion = 0;
  uint32_t m_completionDate = 0;
  uint16_t m_percent = 0;
  uint16_t m_previousPercent = 0;
  uint16_t m_priority = 0;
  int32_t m_accessLevel = 0;

 private:
  // Whether the designate may use the chosen level on the owner's agenda.
  bool DesignateMayUse(const VELAPI_xItemId& owner);
};

#endif
