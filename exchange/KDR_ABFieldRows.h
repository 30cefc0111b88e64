// What the address-book transfer pages share: the rows of their field list
// as the pages see them (filled by a list box on screen and by a plain
// table in the tests), the fields they offer, the field lines of their
// profile sections and the user-field labels of a book.
#ifndef QV_EXCHANGE_KDR_ABFIELDROWS_H
#define QV_EXCHANGE_KDR_ABFIELDROWS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/core/KDR_TPopupMenu.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"

// The rows of a field list: each row holds a field id and one or more
// text columns.
class KDR_FieldRows {
 public:
  virtual ~KDR_FieldRows() = default;
  virtual uint16_t GetRowCount() = 0;
  virtual uint32_t GetRowValue(uint16_t row) = 0;
  virtual void SetRowValue(uint16_t row, uint32_t value) = 0;
  virtual void SetRowText(uint16_t row, uint16_t column, const KDR_String& text) = 0;
  // Inserts before `row` (the row count appends) with the column texts.
  virtual void InsertRow(uint16_t row, uint32_t value, const KDR_String* texts,
                         uint16_t count) = 0;
  virtual void DeleteRow(uint16_t row) = 0;
  virtual void SwapRows(uint16_t a, uint16_t b) = 0;
  // The selected rows in ascending order.
  virtual std::vector<uint16_t> GetSelectedRows() = 0;
  virtual void SetRowSelected(uint16_t row, bool selected) = 0;
  virtual void Freeze() {}
  virtual void Thaw() {}
};

typedef KDR_TPopupMenu<VELAPI_xAddressBookId> KDR_ABChooser;

namespace KDR_ABFields {

enum : uint32_t {
  kMaxPositions = 81,  // the field table's rows
  kUserFirst = 25069,
  kUserLast = 25072,
};

// The offered fields in field-table order (71 ids).
std::vector<uint32_t> Catalog();
// The field lines of a profile section: the ids written "%u " each, a
// line ending after every index that is a non-zero multiple of `step`
// and after the last.
std::vector<std::string> FormatLines(const uint32_t* ids, uint32_t count, uint32_t step);
// The ids of one line as read back (a line is cut after 255 characters),
// appended to `ids` while fewer than `maximum` are there.
void ParseLine(const char* line, std::vector<uint32_t>& ids, uint32_t maximum);
// Reads the field lines "<prefix>1" .. "<prefix><lines>" of the profile's
// current section.
std::vector<uint32_t> ReadLines(KDR_Database* database, const char* prefix, uint16_t lines,
                                uint32_t maximum);
// Writes the field lines and answers their number.
uint16_t WriteLines(KDR_Database* database, const char* prefix, const uint32_t* ids,
                    uint32_t count, uint32_t step);
// The keys of a page's options section: the book's number and node, the
// number of field lines, their prefix, and how many ids after the first
// line's index 0 end a line.
struct OptionKeys {
  const char* section;
  const char* bookKey;
  const char* nodeKey;
  const char* linesKey;
  const char* fieldsKey;
  uint32_t step;
};
// The book and the saved field ids (at most 81); false when no field line
// was saved.
bool LoadOptions(KDR_Database* database, const OptionKeys& keys, VELAPI_xAddressBookId& book,
                 std::vector<uint32_t>& ids);
void SaveOptions(KDR_Database* database, const OptionKeys& keys,
                 const VELAPI_xAddressBookId& book, const uint32_t* ids, uint32_t count);
// The chooser's selected book into `book`; false when it has none.
bool ChosenBook(KDR_ABChooser* chooser, VELAPI_xAddressBookId& book);
// The rows (their text `column`) and the menu items of the user fields
// take the book's own labels; nothing when the book cannot be read.
void RelabelUserFields(KDR_Database* database, const VELAPI_xAddressBookId& book,
                       KDR_FieldRows* rows, uint16_t column,
                       const std::function<void(uint32_t, const KDR_String&)>& setMenuLabel);
// The label of a field alone; for the user fields, the book's own label
// when it has one (the catalogue label when the book cannot be read).
KDR_String Label(KDR_Database* database, const VELAPI_xAddressBookId& book, uint32_t fieldId);
// The user's books into the chooser in the walk order of the book map,
// the one equal to `book` selected (the first when none is). False when
// there is no book.
bool FillAddressBooks(KDR_Database* database, KDR_ABChooser& chooser,
                      const VELAPI_xAddressBookId& book);

}  // namespace KDR_ABFields

#endif
