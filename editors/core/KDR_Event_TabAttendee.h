// KDR_Event_TabAttendee: the people and resources invited to the selected
// instances, one row per attendee (the key an attendance id with a null
// instance part), with the attendee's reply icons when one instance is
// selected. People are added by typed name, from the people search, as
// the members of a group or as rooms; adding and removing act on every
// selected instance at once. Without attendees the list shows "(None)",
// insensitive. Nothing reaches the server before the window's Schedule.
//
// The Motif class provides the widgets and runs the group picker, the
// people search and the list of people that may not be invited.
#ifndef QV_EDITORS_CORE_KDR_EVENT_TABATTENDEE_H
#define QV_EDITORS_CORE_KDR_EVENT_TABATTENDEE_H

#include <cstdint>

#include "data/KDR_Database.h"
#include "editors/core/KDR_Event_TabBase.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_group.h"
#include "lists/KDR_TListBox.h"

class KDR_NameCtrl;

typedef KDR_TListBox<VELAPI_xEvInstAttId> KDR_AttendeeList;

class KDR_Event_TabAttendee : public KDR_Event_TabBase {
 public:
  enum : uint16_t { kNoRow = 65535 };

  KDR_Event_TabAttendee();
  ~KDR_Event_TabAttendee() override;

  void Reset() override;
  void Load() override;
  virtual void Attach();
  virtual void FocusNameField() = 0;
  virtual bool HasAttendeeList() = 0;
  virtual KDR_NameCtrl* GetNameControl() = 0;
  virtual bool HasNameControl() = 0;
  virtual KDR_AttendeeList* GetAttendeeList() = 0;
  virtual void AddPerson(const VELAPI_xItemId& item);
  virtual void ShowReplyIcons(uint16_t row, const VELAPI_EventAttendance& attendance);
  virtual void RemoveSelected();
  virtual void AddGroupFromPicker();
  virtual void CheckConflicts();
  virtual void AddByName();
  virtual void AddFromSearch();
  virtual void UpdateButtons();
  virtual void AddNonePlaceholder();
  virtual void RemoveNonePlaceholder();
  virtual void RemovePerson(const VELAPI_xItemId& item);
  virtual void AddGroup(const VELAPI_xGroupId& group);
  // Fills the item list with the group's members; false when it is empty.
  virtual bool ExpandGroup(BK_LIST items, const VELAPI_xGroupId& group);
  virtual void SetListSensitive(bool sensitive) = 0;
  virtual void SetRemoveSensitive(bool sensitive) = 0;
  virtual int RunSelectGroup(VELAPI_xGroupId& group) = 0;
  virtual int RunSearchPeople(KDR_ItemMap& chosen) = 0;
  virtual void ShowUnableToInvite(KDR_ItemMap& refused) = 0;
  // The reply icons of a row (columns 0 and 1), for the Motif list.
  virtual void SetRowReplyIcons(uint16_t /*row*/, uint16_t /*reply*/, uint16_t /*time*/) {}

  uint32_t GetCount() const { return m_count; }

 protected:
  template <class Step>
  void Labelled(int label, Step step);
  bool FindRow(const VELAPI_xItemId& item, uint16_t& row);
  uint16_t AddRow(const VELAPI_xItemId& item);
  // With the "None" row out of the list, runs `each` with the person's
  // attendance key on every selected date, last first, and the date's row
  // in the dates list; false, and nothing done, when no date is selected.
  template <class Each>
  bool ForSelectedDates(const VELAPI_xItemId& item, Each each);

  uint32_t m_count;
};

#endif
