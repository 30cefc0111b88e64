// CMailMessage: "Mail Message" over KDR_MailMsgDlog: the body to review
// and edit, the distribution list and the ways of adding recipients
// (all attendees, resource designates, creator, owner, any name typed or
// searched under "Other:"). OK hands the mail to the server.
//
// The static entry points are those the rest of the program calls: Run
// for one entry, the change notices after an entry was added, changed,
// moved or deleted. None lets a failure out; every dialog is deleted on
// every path.
#ifndef QV_SCHEDULING_CMAILMESSAGE_H
#define QV_SCHEDULING_CMAILMESSAGE_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "scheduling/core/KDR_MailMsgDlog.h"
#include "ui/CDialog.h"

class CNameSearch;
class CScrolledText;
template <typename T>
class TListBox;

class CMailMessage : public BxUIComponent, public CDialog, public KDR_MailMsgDlog {
 public:
  CMailMessage(const char* name, Widget parent);
  ~CMailMessage() override;

  // The mail about one entry; with both ids the instance wins.
  static void Run(Widget parent, const VELAPI_xEvendId* event,
                  const VELAPI_xInstanceId* instance, const KDR_String* subject, uint32_t mask);
  static void NotifyEntryChange(Widget parent, int change, uint16_t entryKind,
                                const VELAPI_xEvendId* event,
                                const VELAPI_xInstanceId* instance);
  static void NotifyInstancesChange(Widget parent, int change, uint16_t entryKind,
                                    uint32_t instanceFlag, KDR_InstanceSet* instances);
  static void (*s_onShown)(CMailMessage* dialog);

  const char* className() override { return "CMailMessage"; }
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void OnResize() override;
  void OnBeforePopup() override;
  void AddRecipient(const VELAPI_xItemId& item, bool withDesignates) override;

  Widget OkButton() const { return btn_ok; }
  Widget CancelButton() const { return btn_cancel; }
  Widget DeleteButton() const { return btn_delete; }
  TListBox<VELAPI_xItemId>* Distribution() const { return list_distribution; }
  CScrolledText* MessageField() const { return edit_message; }

 protected:
  KDR_TListBox<VELAPI_xItemId>& GetDistributionList() override;
  void SetOwnerLabel(const KDR_String& text) override;
  void SetCreatorLabel(const KDR_String& text) override;
  void HideCreator() override;
  void SetMessageText(const KDR_String& text) override;
  bool RunSearch(KDR_ItemMap& chosen) override;
  void ShowRefusedPeople(KDR_ItemSet& people, uint16_t titleId, uint16_t textId) override;
  int ResolveOtherName(VELAPI_xItemId& item, VELAPI_xGroupId& group, bool& isGroup) override;
  void ClearOtherName() override;
  void GetMessageText() override;
  void ShowMailed() override;
  void ShowError(uint16_t messageId) override;

 private:
  void create(Widget parent);
  void UpdateButtons();
  void OnDelete();
  // Builds, loads, runs and deletes one dialog.
  static void RunOne(Widget parent, const VELAPI_xInstanceId* instance,
                     const VELAPI_xEvendId* event, KDR_InstanceSet* instances,
                     const KDR_String& subject, uint32_t mask);
  static void ButtonCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  CScrolledText* edit_message = nullptr;
  TListBox<VELAPI_xItemId>* list_distribution = nullptr;
  CNameSearch* nc_other = nullptr;
  Widget m_form = nullptr;
  Widget btn_help = nullptr, btn_cancel = nullptr, btn_ok = nullptr;
  Widget s_message = nullptr, btn_delete = nullptr, s_distributionList = nullptr;
  Widget frame = nullptr, s_addTo = nullptr, form1 = nullptr, s_other = nullptr;
  Widget btn_addDesignates = nullptr, btn_addAllAttendees = nullptr;
  Widget data_creator = nullptr, btn_addCreator = nullptr;
  Widget data_owner = nullptr, btn_addOwner = nullptr;
};

#endif
