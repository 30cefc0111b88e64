// KDR_ABPagePersonal: the Personal page's logic: the entry's personal note
// (a text stream outside the record) and its four important dates, each of
// which can be tied to a daily note in the agenda of the item the user acts
// for. Add Note creates the note on the date's next occurrence; a changed
// date marks its note to be moved (by Find Note, or by the owner's save);
// a dropped or dangling link is marked changed so the owner's update
// removes it.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ABPAGEPERSONAL_H
#define QV_ADDRESSBOOK_CORE_KDR_ABPAGEPERSONAL_H

#include <cstdint>

#include "addressbook/core/KDR_ABPageBase.h"
#include "foundation/KDR_String.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_date.h"

class KDR_DateControl;
class KDR_Event;

// The four dates, in the order the page handles them.
enum : uint32_t {
  KDR_AB_BIRTHDAY = 0,
  KDR_AB_ANNIVERSARY = 1,
  KDR_AB_DATE1 = 2,
  KDR_AB_DATE2 = 3,
  KDR_AB_DATE_COUNT = 4,
};

class KDR_ABPagePersonal : public KDR_ABPageBase {
 public:
  KDR_ABPagePersonal();

  // Takes the record as the working copy and checks each date's link on
  // the server: a note that is gone drops its link (marked changed, the
  // page modified); another failure is reported with the date's location
  // and the date counts as having no note; the other dates are checked.
  void LoadPage(VELAPI_AddressBookEntry& record) override;
  // The owner's current last and first name.
  virtual void GetNames(KDR_String& last, KDR_String& first) = 0;
  // Shows an agenda entry in an agenda window.
  virtual void ShowInAgenda(KDR_Event* event, uint32_t accessMode) = 0;

  void LoadNote(const VELAPI_AddressBookEntry& record);
  bool IsNoteChanged() const;
  const KDR_String& GetNote();
  void SetNote(const KDR_String& note) { m_note = note; }
  void SetNoteChanged() { m_noteChanged = 1; }
  // The dates whose notes must be moved (bit 1 << date); empty afterwards.
  uint8_t GetChangedDates();
  void UnlinkDeletedEvent(const VELAPI_xEvendId& id);

  void BirthdayChanged() { DateChanged(KDR_AB_BIRTHDAY); }
  void AnniversaryChanged() { DateChanged(KDR_AB_ANNIVERSARY); }
  void Date1Changed() { DateChanged(KDR_AB_DATE1); }
  void Date2Changed() { DateChanged(KDR_AB_DATE2); }
  bool AddBirthdayNote(KDR_DateControl& control);
  bool AddAnniversaryNote(KDR_DateControl& control);
  bool AddDate1Note(KDR_DateControl& control, const KDR_String& name);
  bool AddDate2Note(KDR_DateControl& control, const KDR_String& name);
  void FindBirthdayNote(KDR_DateControl& control);
  void FindAnniversaryNote(KDR_DateControl& control);
  void FindDate1Note(KDR_DateControl& control);
  void FindDate2Note(KDR_DateControl& control);

  // The same by date index, with the date as shown.
  void DateChanged(uint32_t which);
  bool AddDateNote(uint32_t which, const BK_DATE& date, const KDR_String& name);
  void FindDateNote(uint32_t which, const BK_DATE& date);
  // The check box of the date went off: the link goes (the note stays).
  void DropLink(uint32_t which);
  bool NoteExists(uint32_t which) const { return which < 4 && m_noteExists[which] != 0; }
  bool IsMovePending(uint32_t which) const { return which < 4 && (m_pending >> which & 1) != 0; }

  // The link and date fields of a record for a date.
  static VELAPI_xEvInstAttId& LinkOf(VELAPI_AddressBookEntry& record, uint32_t which);
  static VELAPI_Date& DateOf(VELAPI_AddressBookEntry& record, uint32_t which);
  static const char* DateKey(uint32_t which);
  static const char* LinkKey(uint32_t which);

 protected:
  bool CreateDateNote(VELAPI_xEvInstAttId& link, const KDR_String& text, uint16_t titleMessage,
                      BK_DATE date);
  void ShowDateNote(VELAPI_xEvInstAttId link);
  // Moves the linked note to the next occurrence of the date when it
  // starts elsewhere.
  void MoveNote(uint32_t which, const BK_DATE& date);

  KDR_String m_note;
  uint32_t m_noteChanged;
  uint32_t m_noteExists[KDR_AB_DATE_COUNT];
  uint8_t m_pending;
};

#endif
