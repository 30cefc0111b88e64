// What the print layouts read from the windows above them, declared here
// so that the print engine includes none of their headers: the rows of a
// task window's list and the rows, list box and view of an address-book
// window. The windows' classes derive from these.
#ifndef QV_PRINT_LAYOUTS_KDR_PRINTSOURCES_H
#define QV_PRINT_LAYOUTS_KDR_PRINTSOURCES_H

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

class KDR_ABSubRec;
class KDR_FolderListBox;
class KDR_String;
class KDR_Task;
struct VELAPI_AddressBook;

// A row of a task window's list: the task it shows (null for none).
class KDR_PrintTaskRow {
 public:
  virtual ~KDR_PrintTaskRow() = default;
  virtual KDR_Task* GetTask() = 0;
};

// A row of an address-book list (a KDR_Folder whose GetFolderType is 3
// for an entry, 2 for a group of entries; other kinds, the blank row
// among them, hold no entry).
class KDR_PrintABRow {
 public:
  // Entry ids (node, number, third) and the cached entries.
  using Entries = std::map<std::tuple<uint16_t, uint32_t, uint32_t>, KDR_ABSubRec*>;
  virtual ~KDR_PrintABRow() = default;
  // An entry row's cached entry (null for other rows).
  virtual KDR_ABSubRec* GetEntry() = 0;
  // A group row's entries (nothing for other rows).
  virtual void GetGroupEntries(Entries& entries) = 0;
};

// The list box of an address-book window (a KDR_FolderListBox, whose
// selection gives the selected rows in the order of selection).
class KDR_PrintABList {
 public:
  virtual ~KDR_PrintABList() = default;
  virtual KDR_FolderListBox* GetListBox() = 0;
  // The record of the book shown.
  virtual const VELAPI_AddressBook* GetShownBook() = 0;
  // The column ids the window's frame shows, in order (0 for none).
  virtual std::vector<uint32_t> GetShownColumns() = 0;
  // The column list of the address-book preferences.
  virtual std::vector<uint32_t> GetPrefsColumns() = 0;
  // The name of a column (1-25) as the preferences give it.
  virtual void GetColumnName(uint32_t column, KDR_String& name) = 0;
  // An entry's text in a column (1-25), and the name the window shows for
  // it.
  virtual void GetColumnText(KDR_ABSubRec* entry, uint32_t column, KDR_String& text) = 0;
  virtual void GetDisplayName(KDR_ABSubRec* entry, KDR_String& name) = 0;
};

// An address-book view: the list it shows.
class KDR_PrintABView {
 public:
  virtual ~KDR_PrintABView() = default;
  virtual KDR_PrintABList* GetPrintList() = 0;
};

#endif
