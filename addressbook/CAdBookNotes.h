// CAdBookNotes: the Notes tab of an address-book entry (tab_notes): the
// four user fields, labelled with the book's names for them, and the
// entry's notes.
#ifndef QV_ADDRESSBOOK_CADBOOKNOTES_H
#define QV_ADDRESSBOOK_CADBOOKNOTES_H

#include <X11/Intrinsic.h>

#include "addressbook/core/KDR_ABPageNotes.h"
#include "platform/bx/bx.h"
#include "ui/CListener.h"

class CScrolledText;
class CTextField;

class CAdBookNotes : public BxUIComponent, public KDR_ABPageNotes, public CListener {
 public:
  explicit CAdBookNotes(const char* name);
  ~CAdBookNotes() override;
  const char* className() override { return "CAdBookNotes"; }
  virtual void create(Widget parent);
  void ApplyMode();

  bool SavePage(VELAPI_AddressBookEntry& record) override;
  void LoadPage(VELAPI_AddressBookEntry& record) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  CTextField* GetUserField(int index) const { return m_user[index]; }
  Widget GetUserLabelWidget(int index) const { return m_labels[index]; }
  CScrolledText* GetNotesText() const { return m_notesText; }

 private:
  CTextField* m_user[4] = {};
  Widget m_labels[4] = {};
  CScrolledText* m_notesText = nullptr;
};

#endif
