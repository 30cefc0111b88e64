// The view-settings dialog's logic: the working copy of a window's
// address-book block, edited by the Columns, Sorting and Folders pages and
// handed back with the flags of what the window must redo.
//
// A page is refilled from the working block each time its tab is shown and
// writes its own fields back each time it is left. The Columns and Folders
// pages select their combo boxes' items by column id, so two columns of the
// same heading (a user-field label equal to a built-in heading, two empty
// labels) never turn into each other on OK.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ADDRBOOKSETTINGSBOOK_H
#define QV_ADDRESSBOOK_CORE_KDR_ADDRBOOKSETTINGSBOOK_H

#include <cstdint>

#include "addressbook/core/KDR_AdBookPrefs.h"
#include "controls/core/KDR_TPopupMenu.h"

class KDR_ABSettingsPageBase {
 public:
  virtual ~KDR_ABSettingsPageBase() = default;
  // The controls into the page's copy; true when the page may be left.
  virtual bool ReadControls() = 0;
  // After the page was filled, and after each choice the user made.
  virtual void PageShown() {}
  // The page's own fields of its copy into `prefs`.
  virtual void WriteToPrefs(KDR_ADBOOK_PREFS& prefs) = 0;
  // Takes the block into the page's copy and fills the controls.
  virtual void ReadFromPrefs(const KDR_ADBOOK_PREFS& prefs) { m_prefs = prefs; }
  virtual void SetAddressBook(const VELAPI_AddressBook* book) { m_book = book; }
  const KDR_ADBOOK_PREFS& GetPagePrefs() const { return m_prefs; }

 protected:
  // The heading of a column in the shown book.
  KDR_String Heading(uint32_t column) const;

  KDR_ADBOOK_PREFS m_prefs;
  const VELAPI_AddressBook* m_book = nullptr;
};

// Columns: which column each of the three display positions shows; every
// combo box offers the 25 columns in id order.
class KDR_ABSettingsPageColumns : public KDR_ABSettingsPageBase {
 public:
  // The combo box of display position `index` (0 to 2).
  virtual KDR_TPopupMenu<uint32_t>* GetColumnCombo(int index) = 0;
  void ReadFromPrefs(const KDR_ADBOOK_PREFS& prefs) override;
  bool ReadControls() override;
  void WriteToPrefs(KDR_ADBOOK_PREFS& prefs) override;
};

// Sorting: the three sort keys, display positions (-1 none); the primary
// key is always a column. The tertiary key is none, and its combo box
// off, while the secondary key is none.
class KDR_ABSettingsPageSorting : public KDR_ABSettingsPageBase {
 public:
  // The combo box of key `index` (0 primary, 1 secondary, 2 tertiary).
  virtual KDR_TPopupMenu<int>* GetSortCombo(int index) = 0;
  virtual void SetTertiarySensitive(bool on) = 0;
  void ReadFromPrefs(const KDR_ADBOOK_PREFS& prefs) override;
  bool ReadControls() override { return true; }
  void WriteToPrefs(KDR_ADBOOK_PREFS& prefs) override;
  // The user chose an item of key `index`'s combo box.
  void KeyChanged(int index);
  void UpdateTertiary();
};

// Folders: letter folders of one, two or three letters on a groupable
// column, or none.
class KDR_ABSettingsPageGrouping : public KDR_ABSettingsPageBase {
 public:
  virtual KDR_TPopupMenu<uint32_t>* GetColumnCombo() = 0;
  // The letters a folder of the set toggle (0 for "No Folders").
  virtual uint32_t GetLettersChoice() = 0;
  // Sets the toggle of `letters` (0 "No Folders") without notification;
  // the column's combo box is off without folders.
  virtual void SetLettersChoice(uint32_t letters) = 0;
  void ReadFromPrefs(const KDR_ADBOOK_PREFS& prefs) override;
  bool ReadControls() override;
  void WriteToPrefs(KDR_ADBOOK_PREFS& prefs) override;
  void FillControls();
  // A control changed: the page's copy follows it.
  void ControlChanged();
  static bool IsGroupableColumn(uint32_t column);
};

class KDR_AddrBookSettingsBook {
 public:
  virtual ~KDR_AddrBookSettingsBook() = default;

  void SetPages(KDR_ABSettingsPageBase* columns, KDR_ABSettingsPageBase* sorting,
                KDR_ABSettingsPageBase* folders);
  // Copies the window's block and gives the pages the book.
  void Init(const KDR_ADBOOK_PREFS& prefs, const VELAPI_AddressBook* book);
  void EnterPage(KDR_ABSettingsPageBase* page);
  // ReadControls, then the page's fields into the working block whatever
  // it answered; its answer.
  bool LeavePage(KDR_ABSettingsPageBase* page);
  // Repairs the sort keys to the display columns, sets the flags (the row
  // texts and the order always; the folders when their set-up differs
  // from `prefs`), then copies the working block and the flags out.
  void Finish(KDR_ADBOOK_PREFS& prefs, KDR_ADBOOK_PREFSFLAGS& flags);
  KDR_ADBOOK_PREFS& GetWorking() { return m_working; }
  // Keys at or beyond the display columns move up or become none; a
  // primary key of none becomes the first column.
  static void RepairSortKeys(KDR_ADBOOK_PREFS& prefs);

 protected:
  KDR_ADBOOK_PREFS m_working;
  KDR_ADBOOK_PREFSFLAGS m_flags;
  const VELAPI_AddressBook* m_book = nullptr;
  KDR_ABSettingsPageBase* m_columns = nullptr;
  KDR_ABSettingsPageBase* m_sorting = nullptr;
  KDR_ABSettingsPageBase* m_folders = nullptr;
};

#endif
