// CAdBookBusiness: the Business tab of an address-book entry (tab_business):
// job title, company, department, office, assistant, account number and
// industry type, each stored up to its field's full length.
#ifndef QV_ADDRESSBOOK_CADBOOKBUSINESS_H
#define QV_ADDRESSBOOK_CADBOOKBUSINESS_H

#include <X11/Intrinsic.h>

#include "addressbook/core/KDR_ABPageBase.h"
#include "platform/bx/bx.h"
#include "ui/CListener.h"

class CTextField;

class CAdBookBusiness : public BxUIComponent, public KDR_ABPageBusiness, public CListener {
 public:
  explicit CAdBookBusiness(const char* name);
  ~CAdBookBusiness() override;
  const char* className() override { return "CAdBookBusiness"; }
  virtual void create(Widget parent);
  void ApplyMode();

  bool SavePage(VELAPI_AddressBookEntry& record) override;
  void LoadPage(VELAPI_AddressBookEntry& record) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  enum { kTitle, kCompany, kDepartment, kOffice, kAssistant, kAccountNo, kIndustryType, kCount };
  CTextField* GetField(int index) const { return m_fields[index]; }

 private:
  CTextField* m_fields[kCount] = {};
};

#endif
