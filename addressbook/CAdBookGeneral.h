// CAdBookGeneral: the General tab of an address-book entry (tab_general):
// one of ten telephone numbers, one of two e-mail addresses and web pages,
// the business or the home address (the country completes as it is
// typed), and the relationship.
#ifndef QV_ADDRESSBOOK_CADBOOKGENERAL_H
#define QV_ADDRESSBOOK_CADBOOKGENERAL_H

#include <X11/Intrinsic.h>

#include "addressbook/core/KDR_ABPageGeneral.h"
#include "platform/bx/bx.h"
#include "ui/CListener.h"

class CPhoneControl;
class CTextField;
class CU32ComboBox;

class CAdBookGeneral : public BxUIComponent, public KDR_ABPageGeneral, public CListener {
 public:
  explicit CAdBookGeneral(const char* name);
  ~CAdBookGeneral() override;
  const char* className() override { return "CAdBookGeneral"; }
  virtual void create(Widget parent);
  void ApplyMode();
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  CU32ComboBox* GetChooser(Chooser chooser) const;
  CU32ComboBox* GetCountry() const { return m_country; }
  CPhoneControl* GetPhoneControl() const { return m_phone; }
  CTextField* GetField(Field field) const;
  // The pixels the page lacks for its rows to show whole: the telephone
  // row on one line, the country box its longest country; 0 when it has
  // them.
  int WidthMissing() const;
  // The choosers as wide as their longest entries in the fonts of the day
  // (again after the page was laid out anew: a row lays its boxes out at
  // the width they were created with).
  void FitChoosers();

 protected:
  bool GetSelected(Chooser chooser, uint32_t& value) override;
  bool SelectRelation(uint16_t type) override;
  void GetPhone(VELAPI_ABPhone& phone, KDR_String& extension) override;
  void SetPhone(const VELAPI_ABPhone& phone, const char* extension) override;
  void GetText(Field field, KDR_String& text) override;
  void SetText(Field field, const KDR_String& text) override;
  void ShowCountry(const KDR_String& country) override;
  void ShowCompletion(const KDR_String& label, uint32_t from, uint32_t to) override;
  void Listen(bool on) override;

 private:
  void InitControls();

  CU32ComboBox* m_choosers[5] = {};
  CU32ComboBox* m_country = nullptr;
  CPhoneControl* m_phone = nullptr;
  CTextField* m_email = nullptr;
  CTextField* m_webPage = nullptr;
  CTextField* m_street = nullptr;
  CTextField* m_city = nullptr;
  CTextField* m_province = nullptr;
  CTextField* m_postalCode = nullptr;
};

#endif
