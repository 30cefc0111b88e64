// KDR_ExportCalendarPage: the logic of the export dialog's calendar page:
// the participants whose agendas are exported, the kinds of entries and
// the range (KDR_CalendarRangePage), with the options in "EXPORTCALOPTIONS".
// The text formats take events only: showing the page for one of them sets
// events on, tasks off, and makes both toggles insensitive.
#ifndef QV_EXCHANGE_KDR_EXPORTCALENDARPAGE_H
#define QV_EXCHANGE_KDR_EXPORTCALENDARPAGE_H

#include <vector>

#include "exchange/KDR_CalendarRangePage.h"

class KDR_ExportCalendarPage : public KDR_CalendarRangePage<KDR_EPageBase> {
 public:
  explicit KDR_ExportCalendarPage(KDR_Database* database);
  ~KDR_ExportCalendarPage() override;

  // The participant list: whether a row holds the id; a row inserted in
  // text order; the ids of the selected rows, which are removed.
  virtual bool HasParticipantRow(const VELAPI_xItemId& id) = 0;
  virtual void InsertParticipantRow(const KDR_String& text, const VELAPI_xItemId& id) = 0;
  virtual std::vector<VELAPI_xItemId> RemoveSelectedRows() = 0;
  virtual bool HasSelectedRows() = 0;
  // The name control: resolves its text (false when it is empty); clears it.
  virtual bool ResolveName(VELAPI_xItemId& item, VELAPI_xGroupId& group, bool& isGroup) = 0;
  virtual void ClearName() = 0;
  // The directory search over several names, and the group choice; false
  // when closed without a choice.
  virtual bool RunSearchDialog(KDR_ItemMap& chosen) = 0;
  virtual bool RunGroupDialog(VELAPI_xGroupId& group) = 0;
  virtual void EnableDelete(bool on) = 0;
  virtual void EnableGroupAction(bool on) = 0;
  virtual void EnableSearchAction(bool on) = 0;
  // The Events and Tasks toggles: states and sensitivity.
  virtual void SetKindToggles(bool events, bool tasks, bool sensitive) = 0;

  // The part of showing the page that is not widgets: the text formats'
  // kinds of entries, then the typed name as a participant (an empty name
  // field adds nothing).
  void ApplyTransferType(const KDR_TransferType& type);
  bool IsComplete();

  void AddParticipant(const VELAPI_xItemId& id);
  void AddTypedParticipant();
  void AddSearchedParticipants();
  void AddGroupMembers();
  void DeleteSelectedParticipants();
  const KDR_ItemSet& GetParticipants() const { return m_participants; }

 protected:
  void UpdateOwnControls() override;

 private:
  void AddMembers(const VELAPI_xGroupId& group);

  KDR_ItemSet m_participants;
};

#endif
