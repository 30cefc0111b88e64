// CABDetailsPane: the details pane of an address-book window
// ("addBookEntryForm"): the first and last name fields above a tab stack
// with the General, Business, Personal and Notes pages (the entry dialog's
// pages), or the "No Selection" label when no single entry row is
// selected. The logic (which entry, what is written) is KDR_ABDetails.
#ifndef QV_ADDRESSBOOK_CABDETAILSPANE_H
#define QV_ADDRESSBOOK_CABDETAILSPANE_H

#include <X11/Intrinsic.h>

#include "addressbook/ABEntryControls.h"
#include "addressbook/core/KDR_ABDetails.h"

class KDR_AddrBookView;

class CABDetailsPane : public KDR_ABDetails {
 public:
  // Builds the pane's widgets in `form`; the pages report to `view`.
  CABDetailsPane(Widget form, KDR_AddrBookView* view);
  CABDetailsPane(const CABDetailsPane&) = delete;
  CABDetailsPane& operator=(const CABDetailsPane&) = delete;

  // KDR_AddrBookEntryBook
  void GetNames(KDR_String& last, KDR_String& first) override;
  void SendMail(VELAPI_xInstanceId id, KDR_String subject, uint32_t mask) override;
  void SetMode(uint32_t mode) override;
  bool NamesToRecord() override;
  void RecordToNames() override;
  // KDR_ABDetails
  void ShowEntry() override;

  CTextField* GetLastName() const { return m_controls.lastName; }
  CTextField* GetFirstName() const { return m_controls.firstName; }
  Widget GetTabStack() const { return m_tabStack; }
  Widget GetNoSelectionLabel() const { return m_noSelection; }

 private:
  Widget m_form;
  Widget m_tabStackForm = nullptr;
  Widget m_tabStack = nullptr;
  Widget m_noSelection = nullptr;
  ABEntryControls m_controls;
};

#endif
