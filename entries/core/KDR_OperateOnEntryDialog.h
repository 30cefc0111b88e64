// KDR_OperateOnEntryDialog: the logic of the dialog that moves one instance
// of a timed entry to another date and time (mode 1) or copies it there
// into a new event (mode 0). It reads the instance, keeps the new start,
// end and duration consistent while the user types (the duration never
// below five minutes), and on OK writes the move or the copy through the
// data layer: a copy is checked for conflicts, loses the attendees the
// acting user may not invite and the resources busy at its time, then the
// cache reads what changed and the views are told.
//
// The toolkit side fills the controls and the dialogs the logic asks for.
//
// Failures: the data layer's service exceptions pass out of Init and
// Apply (a failed write leaves the remaining steps undone); the item reads
// of the copy's attendees and of the busy check skip an item that fails.
#ifndef QV_ENTRIES_CORE_KDR_OPERATEONENTRYDIALOG_H
#define QV_ENTRIES_CORE_KDR_OPERATEONENTRYDIALOG_H

#include <cstdint>

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"
#include "lib/api/velapi_event.h"
#include "lib/base/bk_list.h"

class KDR_DateControl;
class KDR_TimeControl;

// The dialog's modes.
enum : uint32_t { kOperateDuplicate = 0, kOperateMove = 1 };

// What the move and duplicate dialogs of entries and notes share.
namespace kdr_operate {
// "Duplicate" or "Move", then the entry class's word (none for holidays).
void MakeTitle(uint32_t mode, uint16_t eventClass, KDR_String& title);
// Whether people other than the signed-on user are involved: more than
// one of the attendances read at open (less the removed ones), or one of
// someone else's; none without attendances.
bool InvolvesOthers(KDR_Database* database, BK_LIST attendances, uint32_t removed);
// Signed on to a server, mail enabled by its limits, MailOnModify on.
bool MayOfferMail(KDR_Database* database);
// The instance, its event and its attendances (a new list into
// *attendances, the old one destroyed), on whatever node holds them.
void ReadInstance(KDR_Database* database, const VELAPI_xInstanceId& id, VELAPI_Event& event,
                  VELAPI_EventInstance& instance, BK_LIST* attendances, const char* module);
// The instance's own title, else its event's.
void EntryTitle(const VELAPI_Event& event, const VELAPI_EventInstance& instance,
                KDR_String& out);
}  // namespace kdr_operate

class KDR_OperateOnEntryDialog {
 public:
  static constexpr uint32_t kMinimumDuration = 5;

  explicit KDR_OperateOnEntryDialog(KDR_Database* database);
  virtual ~KDR_OperateOnEntryDialog();
  KDR_OperateOnEntryDialog(const KDR_OperateOnEntryDialog&) = delete;
  KDR_OperateOnEntryDialog& operator=(const KDR_OperateOnEntryDialog&) = delete;

  // Reads the instance, fills the fields and makes the title.
  void Init(const VELAPI_xInstanceId& instance, uint32_t mode);
  // The controls' date, times and duration into start, end (UTC) and
  // duration; the end is on the start's date.
  void ReadFields();
  void OnStartTimeChanged();
  void OnEndTimeChanged();
  void OnDurationChanged();
  void Suggest();
  // OK: 1 when the instance was moved or duplicated; 0 when nothing was
  // written (an unchanged move) or the conflict check refused.
  uint32_t Apply();

  const KDR_String& GetTitle() const { return m_title; }
  uint32_t GetMode() const { return m_mode; }
  const VELAPI_Event& GetEvent() const { return m_event; }
  const VELAPI_EventInstance& GetInstance() const { return m_instance; }
  // The new instance after a duplicate.
  const VELAPI_EventInstance& GetCopy() const { return m_copy; }
  uint32_t GetStart() const { return m_start; }
  uint32_t GetEnd() const { return m_end; }
  uint32_t GetDuration() const { return m_duration; }
  // The title of the instance, else of its event.
  void GetEntryTitle(KDR_String& out) const;

 protected:
  virtual void FillFields() = 0;
  virtual uint32_t GetDurationField() = 0;
  virtual KDR_DateControl& GetDateControl() = 0;
  virtual KDR_TimeControl& GetStartTimeControl() = 0;
  virtual KDR_TimeControl& GetEndTimeControl() = 0;
  // The suggest-time dialog over the attendees: true with a chosen day
  // (local midnight), time of day and duration.
  virtual bool RunSuggestTime(BK_LIST items, uint32_t& day, uint32_t& timeOfDay,
                              uint32_t& duration) = 0;
  virtual void WarnShortDuration() = 0;
  virtual void OfferMail(uint16_t eventClass) = 0;
  virtual void ShowUninvitable(KDR_ItemMap& refused) = 0;
  // Shows that busy resources were left out of the copy.
  virtual void ShowBusyResources() = 0;
  virtual bool PrefaceMove() { return true; }
  // Moves the resources of the list that are busy between the new start
  // and start + duration into the busy map.
  virtual void SplitBusyResources(KDR_ItemMap& people, KDR_ItemMap& busy);

  KDR_Database* m_database;

 private:
  void ToLocal();
  bool WantsMail(uint32_t removed) const;
  uint32_t Duplicate();
  uint32_t Move();

  VELAPI_EventInstance m_instance{};
  VELAPI_EventInstance m_unchanged{};
  VELAPI_EventInstance m_copy{};
  VELAPI_Event m_event{};
  uint32_t m_start = 0;
  uint32_t m_end = 0;
  uint32_t m_duration = 0;
  BK_LIST m_attendances = nullptr;
  uint32_t m_mode = kOperateMove;
  KDR_String m_title;
};

#endif
