// KDR_MailMsgDlog: the logic of the mail notice about an entry, and the
// change notices that decide when one is offered.
//
// Load reads the entry (one instance, a whole event, or a set of
// instances); BuildBody writes the text, the owner and creator labels and
// the first distribution list; the user adds and deletes recipients; Send
// hands the text and one recipient per row to the server, which mails it.
// The recipient mask: 1 all attendees, 2 resource designates (also with
// every later addition), 4 the other occurrences in the body, 8 only
// attendees who accept notices of new entries.
//
// The notice for an event or a set posts its subject line to the
// attendees on foreign nodes (60000-60015) as soon as it is loaded; the
// notice for one instance starts its posted text with the entry tag
// "<id=node.event.instance>".
//
// Failures: Load reports (module "KDR_MailMsgDlog", location 100) and
// passes the failure on; additions report (location 50) and stop; Send
// reports a recipients list it cannot make (510) or a failed post (520)
// and answers 0, so that nothing is claimed as sent that was not.
#ifndef QV_SCHEDULING_CORE_KDR_MAILMSGDLOG_H
#define QV_SCHEDULING_CORE_KDR_MAILMSGDLOG_H

#include <cstdint>
#include <functional>

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_group.h"
#include "lists/KDR_TListBox.h"
#include "scheduling/core/KDR_MultiDeleteDialog.h"

class KDR_MailMsgDlog {
 public:
  explicit KDR_MailMsgDlog(KDR_Database* database);
  virtual ~KDR_MailMsgDlog();
  KDR_MailMsgDlog(const KDR_MailMsgDlog&) = delete;
  KDR_MailMsgDlog& operator=(const KDR_MailMsgDlog&) = delete;

  // Exactly one source is read: the instance, else the event, else the set.
  void Load(const VELAPI_xInstanceId* instance, const VELAPI_xEvendId* event,
            KDR_InstanceSet* instances, const KDR_String& subject, uint32_t mask);
  void SetRecipientMask(uint32_t mask);
  virtual void BuildBody();
  // Adds the item (not a resource itself) and, with the designates flag,
  // the item's designates; rows of an equal text are not added twice.
  virtual void AddRecipient(const VELAPI_xItemId& item, bool withDesignates);
  void AddAllAttendees();
  void AddResourceDesignates();
  void AddCreator();
  void AddOwner();
  void AddFromSearch();
  // The person, resource or group resolved under "Other:".
  void AddOtherName();
  void DeleteSelected();
  // 1 when the dialog may close (the mail was handed to the server).
  int Send();
  void CollectAttendees(KDR_AttendanceMap& attendances);

  const KDR_String& GetMessage() const { return m_message; }
  bool LimitReached() const { return m_limit != 0; }

  // The subject line of a change (kinds 0 added, 1 deleted, 2 moved,
  // 3 changed, 4 an instance changed, 5 a message) of an entry kind (0
  // meeting, 4 day event, 3 daily note; others give an empty line); the
  // recipient mask: 13 for an added whole entry, else 5.
  static uint32_t GetChangeSubject(int change, uint16_t entryKind, uint32_t instanceFlag,
                                   KDR_String& subject);
  // The question's title: "Deleted Meeting" and the like.
  static void GetQuestionTitle(uint16_t entryKind, int change, KDR_String& title);
  // Asks whether to mail the attendees; never off-line.
  static bool AskToSendMail(uint16_t entryKind, int change);
  // The question box (message text, title): 0 for Yes. Installed by the
  // toolkit side; unset, the installed application services ask.
  static std::function<int(const KDR_String& message, const KDR_String& title)> s_askQuestion;
  // 1 when the instance concerns somebody besides its owner; the entry
  // kind into *entryKind. 0 when the cache gives no attendance.
  static int HasOtherAttendees(KDR_Database* database, VELAPI_xInstanceId instance,
                               uint16_t* entryKind);
  static void NotifyForeignAttendees(KDR_Database* database, VELAPI_xEvendId event,
                                     const KDR_String* text);
  static void PostToForeignAttendees(KDR_Database* database, KDR_AttendanceMap& attendances,
                                     const KDR_String* text);

  // The flows after a change: the subject, the question, then on Yes
  // `runDialog` (subject, mask), on No the one-line notice to the
  // foreign attendees (of the first instance's event for a set). They ask
  // whenever they are called: whom a change concerns is the callers' test.
  // NotifyEntryChange passes failures of that notice on;
  // NotifyInstancesChange drops every failure.
  typedef std::function<void(const KDR_String& subject, uint32_t mask)> RunDialog;
  static void NotifyEntryChange(KDR_Database* database, int change, uint16_t entryKind,
                                const VELAPI_xEvendId* event,
                                const VELAPI_xInstanceId* instance, const RunDialog& runDialog);
  static void NotifyInstancesChange(KDR_Database* database, int change, uint16_t entryKind,
                                    uint32_t instanceFlag, KDR_InstanceSet* instances,
                                    const RunDialog& runDialog);

 protected:
  virtual KDR_TListBox<VELAPI_xItemId>& GetDistributionList() = 0;
  virtual KDR_String NewLine() { return KDR_String("\n"); }
  virtual void SetOwnerLabel(const KDR_String& text) = 0;
  virtual void SetCreatorLabel(const KDR_String& text) = 0;
  virtual void HideCreator() = 0;
  virtual void SetMessageText(const KDR_String& text) = 0;
  // The directory search for people and groups; true when confirmed.
  virtual bool RunSearch(KDR_ItemMap& chosen) = 0;
  virtual void ShowRefusedPeople(KDR_ItemSet& people, uint16_t titleId, uint16_t textId) = 0;
  // Resolves the "Other:" field: 1 with a person or resource in item, or
  // a group (isGroup); 0 when nothing was resolved.
  virtual int ResolveOtherName(VELAPI_xItemId& item, VELAPI_xGroupId& group, bool& isGroup) = 0;
  // Empties the "Other:" field and gives it the focus.
  virtual void ClearOtherName() = 0;
  // Reads the message field into m_message.
  virtual void GetMessageText() = 0;
  virtual void ShowMailed() = 0;
  virtual void ShowError(uint16_t messageId) = 0;

  KDR_String m_message;
  KDR_Database* m_database;

 private:
  // Adds with the limit: false (and the limit set, the user told) when
  // the list is full.
  bool AddLimited(const VELAPI_xItemId& item, bool withDesignates);
  void AddLine(const KDR_String& text);
  void TimeLine(const VELAPI_EventInstance& instance);
  void ReportFailure(int kind, int location);
  bool HasRowText(const KDR_String& text);

  VELAPI_xInstanceId m_instanceId{};
  uint32_t m_singleInstance = 0;
  KDR_String m_subject;
  VELAPI_Event m_event{};
  VELAPI_EventInstance m_instance{};
  VELAPI_xItemId m_creator{};
  VELAPI_xItemId m_owner{};
  KDR_InstanceMap m_instances;
  KDR_ItemSet m_attendees{false};
  KDR_ItemSet m_refused;
  uint32_t m_userAction = 1;
  uint32_t m_limit = 0;
  uint32_t m_allAttendees = 0;
  uint32_t m_designates = 0;
  uint32_t m_occurrences = 0;
  uint32_t m_newEntry = 0;
};

#endif
