/*
 * Builds and posts mail about a calendar entry, and runs the question or the short notice that
 * follows a change. Load gathers the records and the attendees, BuildBody turns them into text and
 * a first recipient list, the add methods extend that list, and Send makes its rows the
 * recipients. The window is reached through virtual methods that a derived class supplies. The
 * adding loops share m_limit: once the list is full it stops them until Load, BuildBody or
 * DeleteSelected clears it. The static methods need no dialog object.
 */
#include "data/KDR_ErrorCodes.h"
#include "lib/api/velapi_ids.h"
#include "scheduling/core/KDR_MailMsgDlog.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "data/KDR_AutoSet.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_TimeZones.h"
#include "lib/api/velapi_lists.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
const char kFile[] = "KDR_MailMsgDlog";
// Rows follow the kind of change, columns the result of Column. Change 1 with entry kind 4 takes
// row 1, column 1, which is 20153. Changes 3 and 4 share their texts, and change 5 has one text
// for all three columns.
const uint16_t kSubjects[6][3] = {
    {20149, 20150, 20151}, {20152, 20153, 20154}, {20155, 20156, 20157},
    {20158, 20159, 20160}, {20158, 20159, 20160}, {20173, 20173, 20173},
};

// The -1 for other kinds keeps GetChangeSubject from indexing the table, so the subject stays
// empty.
int Column(uint16_t entryKind) {
  switch (entryKind) {
    case 0: return 0;
    case 4: return 1;
    case 3: return 2;
    default: return -1;
  }
}

// The text ids do not run in step with the levels (0 gives 20127, 2 gives 20125), hence the table.
// A level above 4 gives 0, which Message turns into an empty text.
uint16_t LevelWord(uint32_t level) {
  static const uint16_t words[] = {20127, 20126, 20125, 20128, 20129};
  return level < 5 ? words[level] : 0;
}

// Priorities 0 to 3 map to 20120 to 20123, and every higher value shares 20124.
uint16_t PriorityWord(uint16_t priority) {
  return priority < 4 ? static_cast<uint16_t>(20120 + priority) : 20124;
}

// Id 0 means "no text" and loads nothing, so the word lookups can pass on their result unchecked.
KDR_String Message(uint16_t id) {
  KDR_String text;
  if (id != 0) text.LoadString(id);
  return text;
}

KDR_String DisplayName(const VELAPI_xItemId& id, KDR_Database* database) {
  KDR_String name;
  KDR_GenPrefsDlog::GetItemDisplayName(id, database, name);
  return name;
}

// Takes UTC minutes and converts them itself, unlike TimeOfDay, which expects local minutes.
// Converting before the call would shift the date twice.
KDR_String LongDate(uint32_t utc) {
  BK_DATE date{};
  KDR_DateAndTime::MinutesToDate(KDR_DateAndTime::UtcToLocal(utc), date);
  KDR_String text;
  KDR_GenPrefsDlog::FormatLongDate(date, text);
  return text;
}

KDR_String TimeOfDay(uint32_t local) {
  KDR_String text;
  KDR_GenPrefsDlog::FormatTime(local, text);
  return text;
}
}  // namespace

std::function<int(const KDR_String&, const KDR_String&)> KDR_MailMsgDlog::s_askQuestion;

KDR_MailMsgDlog::KDR_MailMsgDlog(KDR_Database* database) : m_database(database) {}

KDR_MailMsgDlog::~KDR_MailMsgDlog() {}

// Each bit sets one flag, and a clear bit resets it. Mask 13 is 1 + 4 + 8: all attendees, other
// occurrences and the new-entry rule, without designates.
void KDR_MailMsgDlog::SetRecipientMask(uint32_t mask) {
  m_allAttendees = (mask & 1) != 0 ? 1 : 0;
  m_designates = (mask & 2) != 0 ? 1 : 0;
  m_occurrences = (mask & 4) != 0 ? 1 : 0;
  m_newEntry = (mask & 8) != 0 ? 1 : 0;
}

// Only a service failure has its code in s_code; other kinds are reported as internal errors. A
// cancelled service call is passed over in silence.
void KDR_MailMsgDlog::ReportFailure(int kind, int location) {
  if (kind != KDR_EXCEPT_SERVICE)
    ReportInternalError(kFile, location);
  else if (KDR_Except::s_code != KDR_CODE_CANCELLED)
    ReportError(kFile, location, KDR_Except::s_code);
}

// Attendances are keyed by instance and item, so one attendee of a repeated event comes up several
// times. The Contains test keeps one entry for each item, also across several calls.
void KDR_MailMsgDlog::CollectAttendees(KDR_AttendanceMap& attendances) {
  VELAPI_xEvInstAttId key{};
  VELAPI_EventAttendance attendance;
  for (bool more = attendances.IterStart(key, attendance); more;
       more = attendances.IterContinue(key, attendance))
    if (!m_attendees.Contains(key.xItemId)) m_attendees.AddTail(key.xItemId);
}

void KDR_MailMsgDlog::Load(const VELAPI_xInstanceId* instance, const VELAPI_xEvendId* event,
                           KDR_InstanceSet* instances, const KDR_String& subject,
                           uint32_t mask) {
  SetRecipientMask(mask);
  m_subject = subject;
  KDR_BusyScope busy;
  m_limit = 0;
  try {
    if (instance != nullptr) {
      m_singleInstance = 1;
      m_instanceId = *instance;
      KDR_AttendanceMap attendances;
      m_database->EvInstGetByIdAnyNode(*instance, m_event, m_instance, attendances);
      // The single instance goes into the same map as a whole event or a set, so BuildBody needs
      // only one way to walk the instances.
      m_instances.AddTail(*instance, m_instance);
      CollectAttendees(attendances);
    } else if (event != nullptr) {
      KDR_AttendanceMap attendances;
      m_database->EventGetById(*event, m_event, m_instances, attendances);
      CollectAttendees(attendances);
      PostToForeignAttendees(m_database, attendances, &m_subject);
    } else if (instances != nullptr) {
      // Collects the attendances of all instances, so that the foreign attendees get one post for
      // the set and not one for each instance.
      KDR_AttendanceMap all;
      VELAPI_xInstanceId id{};
      for (bool more = instances->IterStart(id); more; more = instances->IterContinue(id)) {
        busy.Poll();
        KDR_AttendanceMap attendances;
        m_database->EvInstGetByIdAnyNode(id, m_event, m_instance, attendances);
        m_instances.AddTail(id, m_instance);
        CollectAttendees(attendances);
        // Row by row: the data layer's lists are built with parameters of
        // their own, which a list merge refuses.
        VELAPI_xEvInstAttId key{};
        VELAPI_EventAttendance attendance{};
        for (bool row = attendances.IterStart(key, attendance); row;
             row = attendances.IterContinue(key, attendance))
          if (!all.Contains(key)) all.Add(key, attendance);
      }
      // The post is inside the try block, so its failure is reported and passed on just like a
      // failed read.
      PostToForeignAttendees(m_database, all, &m_subject);
    }
  } catch (int kind) {
    ReportFailure(kind, 100);
    throw;
  }
}

void KDR_MailMsgDlog::AddLine(const KDR_String& text) {
  m_message += text;
  m_message += NewLine();
}

// The end is the local start plus the duration, not a second conversion: start 540 and duration 90
// give 630. No date is added for an end that falls on a later day. Without a time zone table the
// brackets stay empty.
void KDR_MailMsgDlog::TimeLine(const VELAPI_EventInstance& instance) {
  const uint32_t start = KDR_DateAndTime::UtcToLocal(instance.start);
  KDR_String line = Message(22301);
  line += TimeOfDay(start);
  line += " ";
  line += Message(22302);
  line += TimeOfDay(start + instance.duration);
  line += " (";
  KDR_TimeZones* zones = m_database->GetTimeZones();
  if (zones != nullptr) line += zones->GetSessionTimeZone();
  line += ")";
  AddLine(line);
}

// Needs the records that Load stored. It also replaces the recipient list when m_allAttendees is
// set, so recipients added earlier by hand would be lost.
void KDR_MailMsgDlog::BuildBody() {
  // AddCreator and AddOwner use these two ids, so they depend on this method having run.
  m_creator = m_event.creator;
  m_owner = m_event.owner;
  m_message = "";
  if (!m_subject.IsEmpty()) AddLine(m_subject);
  m_limit = 0;
  // Event class 0 gets the time, location and priority lines; other classes show only the date.
  const bool meeting = m_event.event_class == 0;

  VELAPI_xInstanceId id{};
  // This also loads the first instance into m_instance, from which the title, date and location
  // below are taken.
  bool more = m_instances.IterStart(id, m_instance);
  // The body describes this instance; its comment ends the body.
  const VELAPI_xInstanceId described = id;
  const bool any = more;

  KDR_String line = Message(22300);
  // The instance's own title wins over the event's title.
  line += m_instance.title[0] != '\0' ? m_instance.title : m_event.title;
  AddLine(line);
  AddLine(LongDate(m_instance.start));
  if (meeting) {
    TimeLine(m_instance);
    if (m_instance.location[0] != '\0') {
      line = Message(21083);
      line += ": ";
      line += m_instance.location;
      AddLine(line);
    }
  }
  m_message += NewLine();

  KDR_String owner = DisplayName(m_owner, m_database);
  line = Message(22303);
  line += owner;
  AddLine(line);
  VELAPI_Item record{};
  m_database->ItemGetById(m_owner, record);
  // An owner of item class 1 gets a formatted label around the name, while the body line above
  // keeps the plain name.
  if (record.item_class == 1) {
    KDR_String label;
    label.FormatMessage(22835, owner.GetBuffer());
    SetOwnerLabel(label);
  } else {
    SetOwnerLabel(owner);
  }
  KDR_String creator = owner;
  // The label is hidden when creator and owner are the same, but the body names the creator either
  // way.
  if (!xItemIdIsEqual(&m_creator, &m_owner)) {
    creator = DisplayName(m_creator, m_database);
    SetCreatorLabel(creator);
  } else {
    HideCreator();
  }
  line = Message(22304);
  line += creator;
  AddLine(line);
  line = Message(22305);
  line += Message(LevelWord(m_event.security_level));
  AddLine(line);
  if (meeting) {
    line = Message(22306);
    line += Message(PriorityWord(m_event.priority));
    AddLine(line);
  }

  // The first instance is already described above, so the walk goes on from the second. The
  // heading is written only if there is a second one.
  if (m_occurrences != 0 && more) {
    more = m_instances.IterContinue(id, m_instance);
    if (more) {
      m_message += NewLine();
      AddLine(Message(22307));
    }
    while (more) {
      line = Message(22308);
      line += LongDate(m_instance.start);
      line += ", ";
      if (m_instance.location[0] != '\0') {
        line += Message(21083);
        line += ": ";
        line += m_instance.location;
      }
      AddLine(line);
      if (meeting) TimeLine(m_instance);
      more = m_instances.IterContinue(id, m_instance);
    }
  }

  if (any) {
    KDR_String comment;
    // The saved id is used because the loop above may have moved `id` on to a later instance.
    m_database->EvInstCommentGet(described, comment);
    if (!comment.IsEmpty()) {
      m_message += NewLine();
      AddLine(Message(22309));
      m_message += NewLine();
      m_message += comment;
    }
    // The occurrences loop overwrites m_instance, so the first instance is loaded again to leave
    // the member matching the body.
    m_instances.IterStart(id, m_instance);
  }
  SetMessageText(m_message);

  // This has to come before the designates, because AddAllAttendees empties the list and would
  // remove their rows. While m_userAction is 0, the signed-on user is left out and no list of
  // refused people pops up.
  if (m_allAttendees != 0) {
    m_userAction = 0;
    AddAllAttendees();
    m_userAction = 1;
  }
  if (m_designates != 0) AddResourceDesignates();
}

// Compares the displayed text without regard to case, so two different items with the same text
// count as one row.
bool KDR_MailMsgDlog::HasRowText(const KDR_String& text) {
  KDR_TListBox<VELAPI_xItemId>& list = GetDistributionList();
  for (uint16_t row = 0; row < list.GetRowCount(); ++row) {
    KDR_String existing;
    list.GetRowString(row, existing);
    if (KDR_String::CompareNoCase(existing.GetBuffer(), text.GetBuffer()) == 0) return true;
  }
  return false;
}

void KDR_MailMsgDlog::AddRecipient(const VELAPI_xItemId& item, bool withDesignates) {
  KDR_TListBox<VELAPI_xItemId>& list = GetDistributionList();
  try {
    uint16_t row = 0;
    // An item that already has a row ends the call here, so its designates are not added either.
    if (list.FindItem(item, row)) return;
    if (m_designates != 0 || withDesignates) {
      KDR_ItemMap designates;
      m_database->ItemSelectForGrantor(item, designates);
      VELAPI_xItemId system{};
      m_database->NodeSystemItemIdGet(system);
      VELAPI_xItemId id{};
      VELAPI_Item record;
      for (bool more = designates.IterStart(id, record); more;
           more = designates.IterContinue(id, record)) {
        // The node's system item can appear among the designates but is not offered as a
        // recipient.
        if (xItemIdIsEqual(&id, &system)) continue;
        KDR_String text = DisplayName(id, m_database);
        // The row shows the designate with the grantor in brackets, while its data is the
        // designate's id, so the mail goes to the designate.
        text += "  (";
        text += DisplayName(item, m_database);
        text += ")";
        if (!HasRowText(text)) list.AddItem(text, id);
      }
    }
    uint16_t type = 0;
    m_database->ItemTypeGet(item, type);
    // An item of type 1 gets no row of its own; without the designates flag, adding it changes
    // nothing.
    if (type != 1) {
      KDR_String text = DisplayName(item, m_database);
      if (!HasRowText(text)) list.AddItem(text, item);
    }
  } catch (int kind) {
    // The failure stops here, so AddLimited still answers true and a caller's loop goes on with
    // its next item.
    ReportFailure(kind, 50);
  }
}

// The limit is tested before the call, but one item can bring several rows. With a maximum of 50
// and 49 rows, an ordinary item with 3 new designates leads to 53 rows, which is why Send tests
// the count again.
bool KDR_MailMsgDlog::AddLimited(const VELAPI_xItemId& item, bool withDesignates) {
  if (GetDistributionList().GetRowCount() < m_database->GetMaxMailDistr()) {
    AddRecipient(item, withDesignates);
    return true;
  }
  m_limit = 1;
  ShowError(22318);
  return false;
}

void KDR_MailMsgDlog::AddCreator() { AddLimited(m_creator, false); }

// The owner brings designates along whatever the mask says, so an owner of type 1 can still lead
// to recipients.
void KDR_MailMsgDlog::AddOwner() { AddLimited(m_owner, true); }

void KDR_MailMsgDlog::AddResourceDesignates() {
  KDR_BusyScope busy;
  try {
    VELAPI_xItemId item{};
    for (bool more = m_attendees.IterStart(item); more && m_limit == 0;
         more = m_attendees.IterContinue(item)) {
      busy.Poll();
      uint16_t type = 0;
      m_database->ItemTypeGet(item, type);
      // Only attendees of type 1 are handled here, and only through their designates;
      // AddAllAttendees covers the others.
      if (type == 1) AddLimited(item, true);
    }
  } catch (int kind) {
    ReportFailure(kind, 50);
  }
}

void KDR_MailMsgDlog::AddFromSearch() {
  KDR_ItemMap chosen;
  // A search that is not confirmed leaves the list as it was.
  if (!RunSearch(chosen)) return;
  VELAPI_xItemId id{};
  VELAPI_Item record;
  for (bool more = chosen.IterStart(id, record); more && m_limit == 0;
       more = chosen.IterContinue(id, record))
    AddLimited(id, false);
}

void KDR_MailMsgDlog::AddOtherName() {
  VELAPI_xItemId item{};
  VELAPI_xGroupId group{};
  bool isGroup = false;
  // Returning before ClearOtherName keeps the typed text in the field when nothing was resolved.
  if (ResolveOtherName(item, group, isGroup) == 0) return;
  try {
    if (!isGroup) {
      AddLimited(item, false);
    } else {
      KDR_AutoSet set(m_database);
      uint32_t count = 0;
      // A group is added as its single members, each tested against the limit. An empty group
      // skips the enumeration and adds nothing.
      m_database->ItemSelectByGroupId(group, set, count);
      KDR_ItemMap members;
      uint32_t end = 0;
      if (count != 0) m_database->ItemEnum(set.Get(), true, members, end, count + 1);
      VELAPI_xItemId id{};
      VELAPI_Item record;
      for (bool more = members.IterStart(id, record); more && m_limit == 0;
           more = members.IterContinue(id, record))
        AddLimited(id, false);
    }
  } catch (int kind) {
    ReportFailure(kind, 50);
  }
  // Reached also after a reported failure or a full list, so the field is emptied in those cases
  // too.
  ClearOtherName();
}

void KDR_MailMsgDlog::AddAllAttendees() {
  KDR_BusyScope busy;
  KDR_TListBox<VELAPI_xItemId>& list = GetDistributionList();
  try {
    // The list is rebuilt from nothing, which removes rows added by other means. With the limit
    // already reached it is left alone, since the loop below would not refill it.
    if (m_limit == 0) {
      m_refused.DeleteAll();
      list.DeleteAll();
    }
    VELAPI_xItemId me{};
    m_database->SessionItemIdGet(me);
    VELAPI_xItemId item{};
    for (bool more = m_attendees.IterStart(item); more && m_limit == 0;
         more = m_attendees.IterContinue(item)) {
      busy.Poll();
      VELAPI_Item record{};
      m_database->ItemGetById(item, record);
      const bool accepts = (record.notification & 1) != 0;
      // For a new entry, people whose notification bit 1 is clear are remembered in m_refused and
      // skipped. For other changes that bit has no effect.
      if (m_newEntry != 0 && !accepts) {
        if (!m_refused.Contains(item)) m_refused.Add(item);
        continue;
      }
      // The signed-on user is left out while BuildBody fills the list, but included when the user
      // asks for all attendees. Items of class 1 are left out in both cases.
      if ((m_userAction == 0 && xItemIdIsEqual(&item, &me)) || record.item_class == 1) continue;
      AddLimited(item, false);
    }
    if (m_userAction != 0 && m_newEntry != 0 && m_refused.GetSize() != 0)
      ShowRefusedPeople(m_refused, 22310, 22311);
  } catch (int kind) {
    ReportFailure(kind, 50);
  }
}

void KDR_MailMsgDlog::DeleteSelected() {
  // Deleting may make room, so adding is allowed again; AddLimited tests the real row count.
  m_limit = 0;
  KDR_TListBox<VELAPI_xItemId>& list = GetDistributionList();
  uint16_t count = 0;
  uint16_t* rows = list.GetSelectedRows(count);
  list.FreezeLayout();
  // Works from the last selected row back, because each deletion moves the later rows up. With
  // rows 2 and 5 selected, deleting 2 first would turn 5 into 4.
  for (uint16_t k = count; k > 0; --k) list.DeleteRow(rows[k - 1]);
  list.ThawLayout();
  // The array of row numbers belongs to this method once it is returned.
  delete[] rows;
}

// Every early return answers 0, which keeps the dialog open with its text and list unchanged.
int KDR_MailMsgDlog::Send() {
  GetMessageText();
  if (m_message.IsEmpty()) {
    ShowError(22436);
    return 0;
  }
  KDR_TListBox<VELAPI_xItemId>& list = GetDistributionList();
  // A list of exactly the maximum passes, matching AddLimited, which adds as long as the count is
  // below it.
  if (list.GetRowCount() > m_database->GetMaxMailDistr()) {
    ShowError(22318);
    return 0;
  }
  KDR_String text;
  if (m_singleInstance != 0) {
    // Node 3, event 1200 and instance 2 give "<id=3.1200.2>". Three numbers of up to ten digits
    // need 38 characters with the end mark, so 64 is enough.
    char tag[64];
    std::snprintf(tag, sizeof tag, "<id=%u.%" PRIu32 ".%u>", unsigned(m_instanceId.xEventId.node),
                  m_instanceId.xEventId.number, unsigned(m_instanceId.instance));
    text = tag;
    text += "\n";
  }
  text += m_message;

  BK_LIST recipients = nullptr;
  uint32_t code = ItemListCreate(&recipients);
  if (code != 0) {
    ReportError(kFile, 510, code);
    return 0;
  }
  KDR_AutoList holder(recipients);
  for (uint16_t row = 0; row < list.GetRowCount(); ++row) {
    VELAPI_xItemId id{};
    list.GetItem(row, id);
    VELAPI_Item none{};
    // The id is what matters for each recipient; the item record beside it is left blank.
    code = BK_ListAddLast(recipients, &id, &none);
    if (code != 0) {
      ReportError(kFile, 510, code);
      return 0;
    }
  }
  try {
    m_database->MailMessagePost(recipients, text);
  } catch (int kind) {
    ReportFailure(kind, 520);
    return 0;
  }
  ShowMailed();
  return 1;
}

uint32_t KDR_MailMsgDlog::GetChangeSubject(int change, uint16_t entryKind,
                                           uint32_t instanceFlag, KDR_String& subject) {
  const int column = Column(entryKind);
  subject = "";
  // Both indexes are tested before the table is read. A value outside it leaves the subject empty,
  // but the mask is still answered.
  if (change >= 0 && change < 6 && column >= 0) subject.LoadString(kSubjects[change][column]);
  return instanceFlag != 0 || change != 0 ? 5 : 13;
}

void KDR_MailMsgDlog::GetQuestionTitle(uint16_t entryKind, int change, KDR_String& title) {
  uint16_t kindWord = 0;
  if (entryKind == 0) kindWord = 22328;
  if (entryKind == 3) kindWord = 22330;
  if (entryKind == 4) kindWord = 22329;
  static const uint16_t changeWords[] = {22785, 22786, 22787, 22788, 22788};
  // Change 1 with kind 3 joins texts 22786 and 22330 with a space. Change 5 has no word here, so
  // its title begins with the space.
  title = Message(change >= 0 && change < 5 ? changeWords[change] : 0);
  title += " ";
  title += Message(kindWord);
}

bool KDR_MailMsgDlog::AskToSendMail(uint16_t entryKind, int change) {
  KDR_Database* database = KDR_Database::GetDatabase();
  // Without a connection the answer counts as No, so the notify methods go on to the foreign
  // attendees' notice without asking.
  if (database == nullptr || !database->IsOnline()) return false;
  KDR_String title, message;
  GetQuestionTitle(entryKind, change, title);
  message.LoadString(22315);
  // An installed hook takes precedence and gets the title; the application services are given only
  // the message.
  if (s_askQuestion) return s_askQuestion(message, title) == 0;
  return KDR_GetAppServices().AskQuestion(message, 1131, 0, false) == 0;
}

// *entryKind is written only once an attendance was found, so the caller must set it beforehand.
int KDR_MailMsgDlog::HasOtherAttendees(KDR_Database* database, VELAPI_xInstanceId instance,
                                       uint16_t* entryKind) {
  KDR_SharedData* cache = database->GetSharedData();
  BK_LIST handles = nullptr;
  KDR_AutoList holder(handles);
  VELAPI_xEvInstAttId key{};
  key.xInstanceId = instance;
  const uint32_t code = cache->LoadInstance(key, &handles);
  if (code != 0) KDR_Except::ServiceException(kFile, 610, code);
  KDR_Event* first = nullptr;
  if (handles == nullptr || BK_ListGetFirst(handles, &key, &first) != 0 || first == nullptr)
    return 0;
  uint16_t kind = 0;
  first->GetEvClassIdTo(kind);
  if (entryKind != nullptr) *entryKind = kind;
  uint32_t count = 0;
  BK_ListGetElemNum(handles, &count);
  // A second attendance already proves that somebody else is concerned, and the owner need not be
  // looked up.
  if (count > 1) return 1;
  VELAPI_xEvInstAttId att{};
  first->GetAttIdTo(att);
  VELAPI_Event event;
  first->GetData(&event, nullptr, nullptr);
  // A single attendance still counts when it is not the owner's, as for an entry that stands only
  // in another person's agenda.
  return xItemIdIsEqual(&att.xItemId, &event.owner) ? 0 : 1;
}

void KDR_MailMsgDlog::NotifyForeignAttendees(KDR_Database* database, VELAPI_xEvendId event,
                                             const KDR_String* text) {
  VELAPI_Event record;
  KDR_InstanceMap instances;
  KDR_AttendanceMap attendances;
  // Reads the whole event only for its attendances; the event record and the instances are not
  // used further.
  database->EventGetById(event, record, instances, attendances);
  PostToForeignAttendees(database, attendances, text);
}

void KDR_MailMsgDlog::PostToForeignAttendees(KDR_Database* database,
                                             KDR_AttendanceMap& attendances,
                                             const KDR_String* text) {
  KDR_BusyScope busy;
  KDR_ItemSet foreign;
  VELAPI_xEvInstAttId key{};
  VELAPI_EventAttendance attendance;
  for (bool more = attendances.IterStart(key, attendance); more;
       more = attendances.IterContinue(key, attendance)) {
    busy.Poll();
    // Picks the items that IsLocalNodeRange accepts. The set holds each item once, so an attendee
    // of ten instances gets one mail.
    if (!foreign.Contains(key.xItemId) && database->IsLocalNodeRange(key.xItemId))
      foreign.Add(key.xItemId);
  }
  // Without such attendees nothing is posted, not even to an empty list.
  if (foreign.GetSize() == 0) return;
  // The recipients as the server takes them: item ids with item records.
  BK_LIST recipients = nullptr;
  KDR_AutoList holder(recipients);
  uint32_t code = ItemListCreate(&recipients);
  if (code != 0) KDR_Except::ServiceException(kFile, 700, code);
  VELAPI_xItemId id{};
  for (bool more = foreign.IterStart(id); more; more = foreign.IterContinue(id)) {
    VELAPI_Item none{};
    code = BK_ListAddLast(recipients, &id, &none);
    if (code != 0) KDR_Except::ServiceException(kFile, 710, code);
  }
  // A null text is posted as an empty one.
  database->MailMessagePost(recipients, text != nullptr ? *text : KDR_String(""));
}

void KDR_MailMsgDlog::NotifyEntryChange(KDR_Database* database, int change, uint16_t entryKind,
                                        const VELAPI_xEvendId* event,
                                        const VELAPI_xInstanceId* instance,
                                        const RunDialog& runDialog) {
  // The event id wins when both are given. At least one pointer must be set, since `instance` is
  // read without a test.
  const VELAPI_xEvendId id = event != nullptr ? *event : instance->xEventId;
  KDR_String subject;
  const uint32_t mask = GetChangeSubject(change, entryKind, instance != nullptr ? 1 : 0, subject);
  if (AskToSendMail(entryKind, change)) {
    runDialog(subject, mask);
    // Returning here keeps the short notice from going out besides what the dialog sends.
    return;
  }
  NotifyForeignAttendees(database, id, &subject);
}

void KDR_MailMsgDlog::NotifyInstancesChange(KDR_Database* database, int change,
                                            uint16_t entryKind, uint32_t instanceFlag,
                                            KDR_InstanceSet* instances,
                                            const RunDialog& runDialog) {
  KDR_String subject;
  const uint32_t mask = GetChangeSubject(change, entryKind, instanceFlag, subject);
  const bool yes = AskToSendMail(entryKind, change);
  try {
    if (yes) {
      runDialog(subject, mask);
    } else if (instances != nullptr && instances->GetSize() != 0) {
      VELAPI_xInstanceId first{};
      // One instance is enough, because NotifyForeignAttendees reads the attendances of its whole
      // event.
      instances->IterStart(first);
      NotifyForeignAttendees(database, first.xEventId, &subject);
    }
  } catch (int) {
  }
}
