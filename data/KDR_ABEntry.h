// KDR_ABEntry: one full address-book entry with the static table of its 81
// fields (id, editor page, label, kind, place and size in the record). The
// entry editor, the text and vCard exchange and printing read and write an
// entry field by field through this table.
#ifndef QV_DATA_KDR_ABENTRY_H
#define QV_DATA_KDR_ABENTRY_H

#include <cstdint>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_addrbook.h"

class KDR_Database;

// Kinds of the field table.
enum : uint32_t {
  KDR_ABFIELD_INTERNAL = 0,
  KDR_ABFIELD_TEXT = 1,
  KDR_ABFIELD_DATE = 3,
  KDR_ABFIELD_NOTE = 4,
  KDR_ABFIELD_RELATIONSHIP = 5,
};

// Page message ids; 22695 marks a field shown on no page.
enum : uint32_t {
  KDR_ABPAGE_NONE = 22695,
  KDR_ABPAGE_GENERAL = 22696,
  KDR_ABPAGE_BUSINESS = 22697,
  KDR_ABPAGE_PERSONAL = 22698,
  KDR_ABPAGE_NOTES = 22699,
};

enum : uint32_t { KDR_ABFIELD_COUNT = 81 };

class KDR_ABEntry {
 public:
  // Wraps a copy of an existing record.
  KDR_ABEntry(const VELAPI_xAddressBookId& book, KDR_Database* database,
              const VELAPI_AddressBookEntry& record);
  // Creates a new, empty entry in the book (names a single blank) and puts
  // it into the cache.
  KDR_ABEntry(const VELAPI_xAddressBookId& book, uint32_t value, KDR_Database* database);
  // The same, filled first from 81 texts in table order (null: unset); the
  // two note streams are written after the create.
  KDR_ABEntry(const VELAPI_xAddressBookId& book, uint32_t value, KDR_Database* database,
              const char* const* texts);

  void Update();

  void GetFieldText(uint32_t fieldId, KDR_String& text) const;
  // 81 new[]-allocated texts (null for an empty field); the caller frees
  // them with FreeFieldTexts.
  void GetAllFieldTexts(char** texts) const;
  static void FreeFieldTexts(char** texts);
  void SetFieldTexts(const char* const* texts);

  void GetRecord(VELAPI_AddressBookEntry& out) const { out = m_record; }
  VELAPI_AddressBookEntry* GetRecordRef() { return &m_record; }
  const VELAPI_xAddressBookId& GetBookId() const { return m_bookId; }

  // --- The field table: rows 1-81 ---------------------------------------------
  static uint32_t GetFieldCount() { return KDR_ABFIELD_COUNT; }
  static uint32_t GetFieldIdAt(uint32_t row);
  static uint32_t GetFieldKindAt(uint32_t row);
  static uint32_t GetFieldPageAt(uint32_t row);
  static uint32_t GetFieldOffsetAt(uint32_t row);
  static uint32_t GetFieldSizeAt(uint32_t row);
  static uint32_t GetFieldLabelId(uint32_t fieldId);
  // The row of the id, 0 when it is not in the table.
  static uint32_t FindField(uint32_t fieldId);
  static void GetFieldLabel(uint32_t fieldId, KDR_String& text, bool noPage);
  static void GetFieldLabelForEntry(uint32_t fieldId, KDR_String& text,
                                    const VELAPI_AddressBookEntry& entry, bool noPage);
  static void GetFieldLabelForBook(uint32_t fieldId, KDR_String& text,
                                   const VELAPI_AddressBook& book, bool noPage);
  // The relationship name of index 1-10; empty otherwise.
  static void GetRelationshipName(uint32_t index, KDR_String& text);

  bool IsPageEmpty(uint32_t pageId) const;

  // Reads "m/d/y" into a date field value; false (and a cleared date) when
  // the text is five items but not a valid date, false and `date` unchanged
  // when it is not five items.
  static bool ParseDate(const char* text, VELAPI_Date& date);

 private:
  void CreateOnServer(uint32_t value);

  VELAPI_AddressBookEntry m_record;
  VELAPI_xAddressBookId m_bookId;
  uint32_t m_headerValue;
  KDR_Database* m_database;
  KDR_String m_noteTexts[2];  // "Notes", "Notes - Personal", kept for the create
  bool m_noteSet[2];
};

#endif
