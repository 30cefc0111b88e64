// "User Information" (CUserInfo, logic in KDR_UserInfoDialog) and
// "Resource Information" (CResourceInfo, logic in KDR_ResInfoDialog): a
// person's or resource's directory record. Only the local store owner's
// own record can be edited, off-line; otherwise the fields are read-only
// and there is no Cancel.
#ifndef QV_PEOPLE_CUSERINFO_H
#define QV_PEOPLE_CUSERINFO_H

#include <X11/Intrinsic.h>

#include "people/KDR_UserInfoDialog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CTextField;
class CScrolledText;

// SetFields and GetFields override virtuals, so a base class can reach these controls without
// knowing their widget types.
class CUserInfo : public BxUIComponent, public CDialog, public KDR_UserInfoDialog {
 public:
  CUserInfo(const char* name, Widget parent, const VELAPI_Item& record);
  ~CUserInfo() override;
  const char* className() override { return "CUserInfo"; }
  virtual void create(Widget parent);
  void SetFields() override;
  void GetFields() override;
  // The index is not checked: it must lie from 0 to kAddress - 1, because m_text has kAddress
  // slots. The address has no slot there and is reached through Address(). A slot is null until a
  // field has been put in it.
  CTextField* Field(int field) const { return m_text[field]; }
  CScrolledText* Address() const { return edit_address; }
  Widget Button(const char* name) const;
  static void (*s_onCreated)(CUserInfo* dialog);

 private:
  // Static, since Xt calls plain functions without an object; an instance can reach them through
  // the client data argument.
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);
  Widget m_form = nullptr;
  CTextField* m_text[kAddress] = {};
  CScrolledText* edit_address = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
};

class CResourceInfo : public BxUIComponent, public CDialog, public KDR_ResInfoDialog {
 public:
  CResourceInfo(const char* name, Widget parent, const VELAPI_Item& record);
  ~CResourceInfo() override;
  const char* className() override { return "CResourceInfo"; }
  virtual void create(Widget parent);
  // Each setter is bound to a fixed slot of m_data, from 0 for the name to 8 for the fax, and
  // callers of Data must use the same numbers: Data(3) is the location widget.
  void SetResourceName(const KDR_String& text) override { Set(0, text); }
  void SetResourceNumber(const KDR_String& text) override { Set(1, text); }
  void SetCapacity(const KDR_String& text) override { Set(2, text); }
  void SetLocation(const KDR_String& text) override { Set(3, text); }
  void SetLastName(const KDR_String& text) override { Set(4, text); }
  void SetFirstName(const KDR_String& text) override { Set(5, text); }
  void SetPhone(const KDR_String& text) override { Set(6, text); }
  void SetExtension(const KDR_String& text) override { Set(7, text); }
  void SetFax(const KDR_String& text) override { Set(8, text); }
  Widget Data(int field) const { return m_data[field]; }
  static void (*s_onCreated)(CResourceInfo* dialog);

 private:
  void Set(int field, const KDR_String& text);
  static void OkCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);
  Widget m_form = nullptr;
  // Nine slots match the indices 0 to 8 used by the setters; a further setter needs a larger
  // array, as Data does not check its index.
  Widget m_data[9] = {};
  Widget btn_ok = nullptr, btn_help = nullptr;
};

// Modal over the parent; the dialog is deleted on every path.
void OpenUserInfo(Widget parent, const VELAPI_Item& record);
void OpenResourceInfo(Widget parent, const VELAPI_Item& record);

#endif
