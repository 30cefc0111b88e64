// The address-book pages of the export and import tab dialogs: the widgets
// over KDR_ExportABPage and KDR_ImportABPage. Both have a field list, a
// book chooser and a popup menu of the fields (Add on the export page, Map
// To on the import page) whose items carry their field id as userData.
#ifndef QV_EXCHANGE_CABTRANSFERPAGES_H
#define QV_EXCHANGE_CABTRANSFERPAGES_H

#include <X11/Intrinsic.h>

#include <memory>

#include "exchange/KDR_ExportABPage.h"
#include "exchange/KDR_ImportABPage.h"
#include "platform/bx/bx.h"
#include "ui/CListener.h"

class CXABIDComboBox;
template <typename T>
class TIconStringArrayLB;

// The item of a menu (searched through its cascades) whose userData is the
// value; null when none is.
Widget FindMenuItemByUserData(Widget menu, uintptr_t value);

class CExportAddressBook : public BxUIComponent, public KDR_ExportABPage, public CListener {
 public:
  CExportAddressBook(const char* name, Widget tabStack);
  ~CExportAddressBook() override;
  const char* className() override { return "CExportAddressBook"; }

  // Reads the controls; the tab can always be left.
  bool CanLeavePage();
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  // Shows the Add menu at the Add button.
  void OnOpenAdd();
  Widget GetAddMenu() const { return rootAddMenu; }
  Widget GetButton(const char* name) const;
  TIconStringArrayLB<unsigned int>* GetList() const { return selectedABFields; }
  CXABIDComboBox* GetChooser() const { return selectABComboBox; }

 protected:
  void EnableUp() override;
  void DisableUp() override;
  void EnableDown() override;
  void DisableDown() override;
  void EnableDelete() override;
  void DisableDelete() override;
  KDR_ABChooser* GetAddressBookMenu() override;
  KDR_FieldRows* GetFieldList() override { return m_rows.get(); }
  void EnableFieldMenuItem(uint32_t fieldId, bool enable) override;
  void SetFieldMenuLabel(uint32_t fieldId, const KDR_String& label) override;

 private:
  void create(Widget tabStack);
  static void ButtonCB(Widget, XtPointer, XtPointer);
  static void ItemCB(Widget, XtPointer, XtPointer);

  TIconStringArrayLB<unsigned int>* selectedABFields = nullptr;
  CXABIDComboBox* selectABComboBox = nullptr;
  std::unique_ptr<KDR_FieldRows> m_rows;
  Widget form1 = nullptr;
  Widget rootAddMenu = nullptr;
  Widget btn_OpenAdd = nullptr;
  Widget btn_Delete = nullptr;
  Widget btn_AddAll = nullptr;
  Widget btn_Down = nullptr;
  Widget btn_Up = nullptr;
};

// New... runs the address-book information dialog of the program
// (CommandHooks::addressBookInfo with a null id); while none is installed,
// a prompt for the name of a new personal book.
class CImportAddressBook : public BxUIComponent, public KDR_ImportABPage, public CListener {
 public:
  CImportAddressBook(const char* name, Widget tabStack);
  ~CImportAddressBook() override;
  const char* className() override { return "CImportAddressBook"; }

  bool CanLeavePage();
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  // Shows the Map To menu at the Map To button.
  void OnOpenMapTo();
  Widget GetMapToMenu() const { return rootAddMenu; }
  Widget GetButton(const char* name) const;
  TIconStringArrayLB<unsigned int>* GetList() const { return selectedABFields; }
  CXABIDComboBox* GetChooser() const { return selectABComboBox; }
  Widget GetLimitWarning() const { return limitWarningLabel; }
  Widget GetRecordCount() const { return recordCount; }

 protected:
  void EnableNext() override;
  void DisableNext() override;
  void EnablePrevious() override;
  void DisablePrevious() override;
  void EnableReset() override;
  void DisableReset() override;
  void EnableMapTo() override;
  void DisableMapTo() override;
  void EnableAddressBookChoice() override;
  void DisableAddressBookChoice() override;
  void DisableFieldMenuItem(uint32_t fieldId) override;
  void EnableFieldMenuItem(uint32_t fieldId) override;
  void SetFieldMenuLabel(uint32_t fieldId, const KDR_String& label) override;
  void SetRecordText(const KDR_String& text) override;
  bool RunAddressBookDialog(VELAPI_xAddressBookId& book) override;
  KDR_ABChooser* GetAddressBookMenu() override;
  KDR_FieldRows* GetFieldList() override { return m_rows.get(); }
  void SetLimitWarning(const KDR_String& text) override;
  void ClearLimitWarning() override;
  bool AskQuestion(const KDR_String& text) override;

 private:
  void create(Widget tabStack);
  static void ButtonCB(Widget, XtPointer, XtPointer);
  static void ItemCB(Widget, XtPointer, XtPointer);

  TIconStringArrayLB<unsigned int>* selectedABFields = nullptr;
  CXABIDComboBox* selectABComboBox = nullptr;
  std::unique_ptr<KDR_FieldRows> m_rows;
  Widget form1 = nullptr;
  Widget rootAddMenu = nullptr;
  Widget btn_NewABBook = nullptr;
  Widget btn_MapTo = nullptr;
  Widget btn_Reset = nullptr;
  Widget btn_Previous = nullptr;
  Widget btn_Next = nullptr;
  Widget recordCount = nullptr;
  Widget limitWarningLabel = nullptr;
};

#endif
