// CAddrBookFilter: "Address Book Filter", one to three condition rows
// (CABSearchChoice: field, relation, value) over the window's filter; More
// and Fewer add and remove rows. Logic in KDR_ABFilterDialog.
#ifndef QV_ADDRESSBOOK_CADDRBOOKFILTER_H
#define QV_ADDRESSBOOK_CADDRBOOKFILTER_H

#include <X11/Intrinsic.h>

#include "addressbook/core/KDR_ABFilterDialog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"
#include "ui/CListener.h"

// Declares a condition row and the dialog that owns up to kMaxRows of them. Each joins a widget
// component to a logic base: through the overrides, code that knows only the base can add rows,
// fetch them and read or set their choices. Run is the way in and handles the dialog's whole life,
// from the check of the book to storing the rows.
class CTextField;
class CU32ComboBox;

class CABSearchChoice : public BxUIComponent, public KDR_ABSearchChoice, public CListener {
 public:
  explicit CABSearchChoice(const char* name);
  ~CABSearchChoice() override;
  const char* className() override { return "CABSearchChoice"; }
  virtual void create(Widget parent);
  void GetChoice(uint32_t& kind, uint32_t& qualifier, KDR_String& value) override;
  void SetChoice(uint32_t kind, uint32_t qualifier, const KDR_String& value) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void SetFocus();

  CU32ComboBox* FieldCombo() const { return m_field; }
  CU32ComboBox* RelationCombo() const { return m_relation; }
  CTextField* TextField() const { return m_text; }

 private:
  // Null until create; the row owns all three and deletes them in its destructor.
  CTextField* m_text = nullptr;
  CU32ComboBox* m_relation = nullptr;
  CU32ComboBox* m_field = nullptr;
};

class CAddrBookFilter : public BxUIComponent, public KDR_ABFilterDialog, public CDialog {
 public:
  CAddrBookFilter(const char* name, Widget parent);
  ~CAddrBookFilter() override;
  // 1 when OK rewrote the filter, else 0 (the filter unchanged). A book
  // that cannot be read throws the data layer's failure before any dialog.
  static int Run(Widget parent, KDR_Database* database, KDR_AddrBookFilter& filter);
  // When set, Run calls it after the rows are filled and before the modal loop starts.
  static void (*s_onCreated)(CAddrBookFilter* dialog);

  const char* className() override { return "CAddrBookFilter"; }
  virtual void create(Widget parent);
  uint16_t AddRow() override;
  KDR_ABSearchChoice* GetRow(uint16_t index) override;
  uint16_t GetRowCount() override { return m_rowCount; }
  void RemoveRow();
  void OnBeforePopup() override;

  // The same lookup as GetRow, but typed as the widget row, so its controls can be reached.
  CABSearchChoice* Row(uint16_t index) const { return index < kMaxRows ? m_rows[index] : nullptr; }
  Widget OkButton() const { return btn_ok; }
  Widget MoreButton() const { return btn_more; }
  Widget FewerButton() const { return btn_fewer; }

 private:
  // Xt calls plain functions, so these are static and get the dialog as client data, registered as
  // this in create.
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);
  static void MoreCB(Widget, XtPointer, XtPointer);
  static void FewerCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr, rowColumn = nullptr;
  Widget btn_more = nullptr, btn_fewer = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
  // Slots below this count hold rows; those from it on are null.
  uint16_t m_rowCount = 0;
  CABSearchChoice* m_rows[kMaxRows] = {};
};

#endif
