// CABSettingsDialog: "Address Book Settings", the tab dialog of one
// address-book window's columns, sort keys and letter folders (logic in
// KDR_AddrBookSettingsBook and its pages). It edits a copy of the window's
// block; OK copies it back with the flags of what the window must redo.
#ifndef QV_ADDRESSBOOK_CABSETTINGSDIALOG_H
#define QV_ADDRESSBOOK_CABSETTINGSDIALOG_H

#include <X11/Intrinsic.h>

#include "addressbook/core/KDR_AddrBookSettingsBook.h"
#include "platform/bx/bx.h"
#include "ui/CListener.h"
#include "ui/CTabDialog.h"

// Puts the address-book settings on screen as three tab pages and ties them to the settings logic.
// Each page class joins a widget component, a settings page interface and a listener, so one
// object builds its controls, answers the logic's questions about them and receives their
// messages. The logic reaches the combos through the KDR_TPopupMenu pointers that the getters
// return. CABSettingsDialog joins the tab dialog with the settings book in the same way and keeps
// a pointer to each page. Callers go through Run(), which reports the outcome as an int.
class CU32ComboBox;
class CS32ComboBox;

class CABSettingsColumns : public BxUIComponent, public KDR_ABSettingsPageColumns, public CListener {
 public:
  explicit CABSettingsColumns(const char* name) : BxUIComponent(name) {}
  ~CABSettingsColumns() override;
  const char* className() override { return "CABSettingsColumns"; }
  virtual void create(Widget parent);
  KDR_TPopupMenu<uint32_t>* GetColumnCombo(int index) override;
  // `index` is not checked and must be 0 to 2. The slots start out null, so the result is null
  // until a combo has been stored.
  CU32ComboBox* Combo(int index) const { return m_combo[index]; }
  void ListenToMessage(uint32_t message, uintptr_t param) override;

 private:
  CU32ComboBox* m_combo[3] = {};
};

// The values here are signed ints held in CS32ComboBox, while the columns page uses uint32_t and
// CU32ComboBox, so the combos of the two pages are not interchangeable.
class CABSettingsSorting : public BxUIComponent, public KDR_ABSettingsPageSorting, public CListener {
 public:
  explicit CABSettingsSorting(const char* name) : BxUIComponent(name) {}
  ~CABSettingsSorting() override;
  const char* className() override { return "CABSettingsSorting"; }
  virtual void create(Widget parent);
  KDR_TPopupMenu<int>* GetSortCombo(int index) override;
  void SetTertiarySensitive(bool on) override;
  CS32ComboBox* Combo(int index) const { return m_combo[index]; }
  void ListenToMessage(uint32_t message, uintptr_t param) override;

 private:
  CS32ComboBox* m_combo[3] = {};
};

// The number of letters doubles as the index into m_toggles, so the order of that array is part of
// the logic. Toggle(2) gives btn_twoLetters, and a number of 4 or more falls back to slot 0,
// btn_noFolders.
class CABSettingsFolders : public BxUIComponent, public KDR_ABSettingsPageGrouping, public CListener {
 public:
  explicit CABSettingsFolders(const char* name) : BxUIComponent(name) {}
  ~CABSettingsFolders() override;
  const char* className() override { return "CABSettingsFolders"; }
  virtual void create(Widget parent);
  KDR_TPopupMenu<uint32_t>* GetColumnCombo() override;
  uint32_t GetLettersChoice() override;
  void SetLettersChoice(uint32_t letters) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void ToggleChanged(Widget toggle);
  // The toggle of `letters` a folder, 0 for "No Folders".
  Widget Toggle(uint32_t letters) const { return m_toggles[letters < 4 ? letters : 0]; }
  CU32ComboBox* Combo() const { return m_combo; }

 private:
  static void ToggleCB(Widget, XtPointer, XtPointer);
  // By letters: 0 btn_noFolders, 1 btn_oneLetter, 2 btn_twoLetters, 3 btn_threeLetters.
  Widget m_toggles[4] = {};
  CU32ComboBox* m_combo = nullptr;
};

class CABSettingsDialog : public BxUIComponent, public CTabDialog, public KDR_AddrBookSettingsBook {
 public:
  CABSettingsDialog(const char* name, Widget parent);
  ~CABSettingsDialog() override;
  // 1 after OK with `prefs` and `flags` filled; 0 leaves both untouched.
  // `command` (3 columns, 8 sorting, 4 folders) chooses the first tab.
  static int Run(Widget parent, KDR_ADBOOK_PREFS& prefs, KDR_ADBOOK_PREFSFLAGS& flags,
                 const VELAPI_AddressBook& book, uint32_t command);
  // Static, so one function pointer serves the whole program; setting it replaces the one set
  // before.
  static void (*s_onCreated)(CABSettingsDialog* dialog);

  const char* className() override { return "CABSettingsDialog"; }
  virtual void create(Widget parent);
  KDR_ABSettingsPageBase* PageOf(Widget tab);
  bool CanLeaveTab(Widget tab) override;
  void OnTabSelected(Widget tab) override;
  uint16_t HelpTopic();
  virtual void OnOk();
  virtual void OnCancel();
  virtual void OnHelp();

  CABSettingsColumns* Columns() const { return m_columnsPage; }
  CABSettingsSorting* Sorting() const { return m_sortingPage; }
  CABSettingsFolders* Folders() const { return m_foldersPage; }
  Widget TabStackWidget() const { return tabStack; }
  Widget OkButton() const { return btn_ok; }
  Widget CancelButton() const { return btn_cancel; }

 private:
  // Xt calls plain functions, so these four are static and need the dialog handed to them as a
  // pointer argument. With several base classes, that pointer must be cast back to exactly the
  // type it was passed as, because a base part can lie at another address.
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);
  static void TabCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget tabStack = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
  CABSettingsColumns* m_columnsPage = nullptr;
  CABSettingsSorting* m_sortingPage = nullptr;
  CABSettingsFolders* m_foldersPage = nullptr;
  bool m_closing = false;
};

#endif
