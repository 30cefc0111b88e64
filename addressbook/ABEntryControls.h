// ABEntryControls: the controls an address-book entry is edited with, in
// the entry dialog and in the window's details pane: the first-name and
// last-name fields with their labels and the General, Business, Personal
// and Notes pages; their exchange with an entry record.
#ifndef QV_ADDRESSBOOK_ABENTRYCONTROLS_H
#define QV_ADDRESSBOOK_ABENTRYCONTROLS_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_addrbook.h"

class CAdBookBusiness;
class CAdBookGeneral;
class CAdBookNotes;
class CAdBookPersonal;
class CTextField;
class KDR_AddrBookEntryBook;

class ABEntryControls {
 public:
  ABEntryControls() = default;
  ~ABEntryControls();
  ABEntryControls(const ABEntryControls&) = delete;
  ABEntryControls& operator=(const ABEntryControls&) = delete;

  // "s_firstName"/"edit_firstName" and "s_lastName"/"edit_lastName" at the
  // top of `form` (32 and 40 characters at most; `columns` 0 leaves the
  // fields' width to the resources). The last-name row's top is at
  // `lastNamePosition` of the form's fraction base (100 in both forms).
  void CreateNames(Widget form, short columns, int lastNamePosition);
  // The four pages as managed children of the tab stack, handed to `owner`.
  void CreatePages(Widget tabStack, KDR_AddrBookEntryBook* owner);
  // The name fields editable and the pages' controls in `mode`.
  void ApplyMode(uint32_t mode);
  void GetNames(KDR_String& last, KDR_String& first);
  void NamesToRecord(VELAPI_AddressBookEntry& record);
  // A last name stored as one blank shows empty.
  void RecordToNames(const VELAPI_AddressBookEntry& record);

  CTextField* lastName = nullptr;
  CTextField* firstName = nullptr;
  CAdBookGeneral* general = nullptr;
  CAdBookBusiness* business = nullptr;
  CAdBookPersonal* personal = nullptr;
  CAdBookNotes* notes = nullptr;
};

#endif
