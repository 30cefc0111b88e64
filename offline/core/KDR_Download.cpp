// The download engine: Start, the work procedure and its ten steps.
#include "lib/localstore/ls_codes.h"
#include "offline/core/KDR_Download.h"

#include <cstdio>
#include <cstring>

#include "data/CBusyCursor.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_ErrorCodes.h"
#include "data/KDR_SharedDataScope.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_List.h"
#include "foundation/KDR_Profile.h"
#include "foundation/KDR_ServerProfile.h"
#include "lib/api/velapi_compare.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/bk_list.h"
#include "offline/core/KDR_OfflinePrefsDlog.h"

namespace {
constexpr char kModule[] = "KDR_Download";
constexpr uint32_t kFirstMinute = 44940;
constexpr uint32_t kLastMinute = 24674700;
constexpr uint32_t kLastStart = 24673260;  // the last minute less one day
constexpr uint32_t kLongText = 32768;      // terminator included
// These four codes are answers rather than failures in the places that test for them: a missing
// section, group, item or event is then skipped, added or deleted. Elsewhere they are raised like
// other codes.
constexpr uint32_t kNoSection = 0x15202;
constexpr uint32_t kNoGroup = 0x1323C;
constexpr uint32_t kNoItem = 0x13205;
constexpr uint32_t kNoEvent = 0x1321A;
enum : uint16_t {
  kMsgOffline = 20003,
  kMsgUploadFirst = 22407,
  kMsgLoseChanges = 22459,
  kMsgOtherOwner = 22414,
  kMsgCancelQuestion = 22397,
  kMsgPasswords = 22795,
  kMsgWorking = 22398,
  kMsgReadingItems = 22760,
  kMsgVerifyingFiles = 22767,
  kMsgRetrievingGroups = 22768,
  kMsgUpdatingGroups = 22769,
  kMsgRetrievingRecords = 22770,
  kMsgUpdatingRecords = 22771,
  kMsgRetrievingTasks = 22772,
  kMsgUpdatingTasks = 22773,
  kMsgFiltering = 22780,
  kMsgVerifyingSecurity = 22781,
};

// Indexed by m_step. Entry 0 is a filler, since the steps count from 1.
const uint16_t kStepMessages[11] = {0,     22713, 22751, 22752, 22753, 22402,
                                    22403, 22404, 22758, 22646, 22759};

// The code does not travel in the exception, which is an int telling the kind; catch blocks read
// it from KDR_Except::s_code.
void Raise(int location, uint32_t code) { KDR_Except::ServiceException(kModule, location, code); }
void Check(int location, uint32_t code) {
  if (code != 0) Raise(location, code);
}

// Packs the number above the 16 bits of the node: number 5, node 3 gives 5 * 65536 + 3 = 327683.
uint64_t EventKey(const VELAPI_xEvendId& e) { return (uint64_t(e.number) << 16) | e.node; }
// Adds the instance below the event's key, so key >> 16 gives the event back. Instance 2 of event
// key 327683 has the key 21475033090. In a sorted map the instances of one event therefore lie
// side by side, which the batches and the access check rely on.
uint64_t InstanceKey(const VELAPI_xInstanceId& i) {
  return (EventKey(i.xEventId) << 16) | i.instance;
}
uint32_t ItemKeyOf(const VELAPI_xItemId& i) { return (uint32_t(i.number) << 16) | i.node; }
bool IsNullItem(const VELAPI_xItemId& i) { return i.number == 0 && i.node == 0; }
bool Same(const VELAPI_xItemId& a, const VELAPI_xItemId& b) {
  return a.number == b.number && a.node == b.node;
}
bool IsHoliday(const VELAPI_Event& e) {
  return e.event_class == EVENT_CLASS_HOLIDAY || e.event_class == EVENT_CLASS_HOLIDAY_ALL;
}

// Every element of a library list, in its order.
template <class Key, class Data, class F>
void ForEach(BK_LIST list, F f) {
  // A null list counts as empty, so callers need not test what an enumeration returned.
  if (list == nullptr) return;
  Key key;
  Data data;
  // Key and Data must be the types the list was made with, because the library fills the two
  // locals. Each element overwrites the one before: a callback that wants to keep a record has to
  // copy it. The loop ends at the first code other than 0, which includes the end of the list.
  for (uint32_t c = BK_ListGetFirst(list, &key, &data); c == 0;
       c = BK_ListGetNext(list, &key, &data))
    f(data);
}

// A long text cut so that it fits the store with its terminator.
void CutLongText(KDR_String& text) {
  // 32767 characters remain, which leaves one byte for the terminator.
  if (text.GetLength() > kLongText - 1) text = text.Left(kLongText - 1);
}

// The holds of the download on agenda refreshes and reminders.
void Hold(KDR_Database* database, int release) {
  // 0 takes the two holds and 1 lets them go. The constructor and Start each take a pair, and each
  // pair needs its own release.
  database->HoldRefresh(release);
  database->HoldReminders(release);
}
}  // namespace

// Takes the first pair of holds, which lasts as long as the object; Start's pair can end earlier.
// The flag tells the destructor that there is something to release.
KDR_Download::KDR_Download(KDR_Database* database) : m_database(database) {
  Hold(m_database, 0);
  m_constructorHolds = true;
  m_cacheScope.reset(new KDR_SharedDataScope(m_database, 1, 0));
}

KDR_Download::~KDR_Download() {
  // A download that did not end leaves no session on its temporary store.
  if (m_step != kFinished && m_database->IsTransferOpen()) {
    try {
      m_database->TransferStoreDisconnect();
    } catch (int) {
      // The store is left as it was; nothing more to close.
    }
  }
  ReleaseStartHolds();
  if (m_constructorHolds) Hold(m_database, 1);
  // StepGroups keeps the server's set between two calls of the work procedure, so a download that
  // ends in between still owns it here. Clear is called explicitly inside the try because an
  // exception that left the destructor would end the program.
  if (m_groupSet != 0) {
    KDR_AutoSet set(m_database);
    set.Reset(m_groupSet);
    m_groupSet = 0;
    try {
      set.Clear();
    } catch (int) {
      // A set the server already dropped has nothing left to free.
    }
  }
}

void KDR_Download::ReleaseStartHolds() {
  // May be called more than once: by a refused Start, by the last step and by the destructor. The
  // flag is cleared first, so the pair is released a single time.
  if (!m_startHolds) return;
  m_startHolds = false;
  Hold(m_database, 1);
}

bool KDR_Download::AskQuestion(uint16_t messageId) { return m_database->AskYesNo(messageId); }
bool KDR_Download::AskQuestion(const KDR_String& text) { return m_database->AskYesNoText(text); }

int KDR_Download::StepCallback(KDR_ProgressDlog* progress, uintptr_t) {
  // The progress dialog handed in is the base part of this very download, so the downcast gives
  // the object back.
  return static_cast<KDR_Download*>(progress)->WorkProc();
}

// --- Start --------------------------------------------------------------------------------

void KDR_Download::Start(const KDR_DownloadFlags& flags) {
  m_step = 1;
  Hold(m_database, 0);
  m_startHolds = true;
  m_host = m_database->GetHost();
  m_me = m_database->GetItemId();
  bool proceed = true;
  if (!m_database->CheckLocalStore(false)) {
    if (KDR_Database::IsLocalStoreVersionError(m_database->ValidateLocalStore(true)))
      proceed = false;
  } else {
    m_storeExisted = 1;
    VELAPI_xItemId owner = {0, 0};
    KDR_String ownerHost, ownerName;
    m_database->LocalStoreOwnerGet(owner, ownerHost, ownerName);
    KDR_String offline;
    offline.LoadString(kMsgOffline);
    // A store whose owner host is the text of kMsgOffline, in any letter case, counts as the
    // user's own whatever its owner id. For other stores both the owner's id and the host must
    // match.
    bool madeOffline = ownerHost.CompareNoCase(offline) == 0;
    bool own = madeOffline || (Same(owner, m_me) && ownerHost.CompareNoCase(m_host) == 0);
    if (own) {
      if (m_database->HasPendingUpload()) {
        // With uploadFirst the upload runs without a question. With askAboutChanges alone the user
        // is first offered the upload and, on No, asked whether the changes may be lost. With
        // neither flag nothing is asked and the download goes on.
        if (flags.uploadFirst != 0 ||
            (flags.askAboutChanges != 0 && AskQuestion(kMsgUploadFirst))) {
          KDR_UploadFlags upload;
          upload.followPreference = 0;
          upload.downloadAfter = 0;
          UploadChanges(upload);
          // What an upload left queued (a cancel, a failure) is not erased
          // without the user's word.
          if (m_database->HasPendingUpload()) proceed = AskQuestion(kMsgLoseChanges);
        } else if (flags.askAboutChanges != 0) {
          proceed = AskQuestion(kMsgLoseChanges);
        }
      }
      m_ownStoreReplaced = madeOffline;
      // The user's own store from this host is copied, and step 4 connects to that copy. A store
      // made off-line is replaced by new files instead, and m_ownStoreReplaced makes step 4 carry
      // over its address books. Another owner's store is replaced without them.
      if (proceed && !madeOffline) {
        m_createStore = 0;
        CBusyCursor busy;
        BackupOfflineFiles(false);
      }
    } else if (flags.askOtherOwner != 0) {
      KDR_String text;
      text.FormatMessage(kMsgOtherOwner, ownerName.GetBuffer(), ownerHost.GetBuffer());
      proceed = AskQuestion(text);
    }
  }
  SetQuestion(kMsgCancelQuestion);
  SetStepCallback(StepCallback, reinterpret_cast<uintptr_t>(this));
  // Setting kFinished makes WorkProc answer 2 at its first call, so a refused download ends like a
  // finished one. The callback is already registered at this point, and no directory or file has
  // been made yet.
  if (!proceed) {
    m_step = kFinished;
    ReleaseStartHolds();
    return;
  }
  CreateOfflineDirectory();
  m_stepCount = 11;
  m_stepsDone = 0;
  // A total of 1 with 0 done keeps the first call of WorkProc in step 1. Were both 0, the step
  // would count as complete and be skipped.
  m_stepTotal = 1;
  m_stepDone = 0;
  m_phaseTotal = 1;
  m_phaseDone = 0;
  m_counter = 0;
  m_entering = 1;
  InitProgress();
}

// --- Progress ------------------------------------------------------------------------------

void KDR_Download::InitProgress() {
  InitProgressDisplay(m_stepCount, m_stepsDone, m_stepCaption, m_stepTotal, m_stepDone,
                      m_operationCaption, m_phaseTotal, m_phaseDone);
}

// An id of 0 leaves that caption alone: its string is not loaded and the display gets a null
// pointer for it. ShowProgress(0, 0) thus moves just the bars.
void KDR_Download::ShowProgress(uint16_t operationId, uint16_t stepId) {
  if (operationId != 0) m_operationCaption.LoadString(operationId);
  if (stepId != 0) m_stepCaption.LoadString(stepId);
  UpdateProgressDisplay(m_phaseDone, m_phaseTotal, m_stepDone, m_stepTotal,
                        operationId != 0 ? &m_operationCaption : nullptr, m_stepsDone,
                        m_stepCount, stepId != 0 ? &m_stepCaption : nullptr);
}

void KDR_Download::OperationCaption(uint16_t id) { ShowProgress(id, 0); }

// --- Work procedure ----------------------------------------------------------------------

int KDR_Download::WorkProc() {
  // Once a failure has set m_stopped no step runs any more, whatever the counters say.
  if (m_stopped != 0) return 0;
  try {
    if (m_step < kFinished && m_stepDone >= m_stepTotal) {
      ++m_step;
      m_entering = 1;
      m_counter = 0;
      m_phaseStarted = 0;
      // These two lists belong to a single step. The agendas, the people and the maps of the
      // store's records stay, because later steps work from them.
      m_groups.clear();
      m_agendaTasks.clear();
      if (m_step != kFinished) {
        ++m_stepsDone;
        m_stepDone = 0;
        m_stepTotal = 1;
        m_phaseTotal = 1;
        m_phaseDone = 0;
        ShowProgress(0, kStepMessages[m_step]);
      }
    }
    if (m_step == kFinished) return 2;
    RunStep();
    ShowProgress(0, 0);
    return 0;
  } catch (int kind) {
    uint32_t code = KDR_Except::s_code;
    // Exceptions other than service ones carry no code worth showing and are reported as an
    // internal error.
    if (!IsServiceException(kind)) {
      ReportInternalError(kModule, 50);
    } else if (code == KDR_DOWNLOAD_FILE_FAILED || code == KDR_CODE_CANCELLED) {
      // Quiet: the file operation or the user already said what happened.
    } else if (IsConnectionLostError(code)) {
      // A lost connection goes through AbortDownload, which also removes the temporary files, and
      // returns without Fail. The flag is set first, so the download counts as stopped even if the
      // abort throws.
      m_stopped = 1;
      try {
        AbortDownload();
      } catch (int) {
        // The loss of the connection is the failure to tell.
      }
      ReportError(kModule, 50, code);
      return 1;
    } else {
      ReportError(kModule, 50, code);
    }
    Fail();
    return 1;
  }
}

// Stops the work procedure for good and closes the session on the temporary store. The temporary
// files are not touched here.
void KDR_Download::Fail() {
  m_stopped = 1;
  if (m_database->IsTransferOpen()) {
    try {
      m_database->TransferStoreDisconnect();
    } catch (int) {
      // The step's failure was reported; the session is gone either way.
    }
  }
}

// Each step method does one piece and reports it by raising m_stepDone. On its first call it finds
// m_entering set, clears it and sets m_stepTotal for itself; the short steps do everything in one
// call.
void KDR_Download::RunStep() {
  switch (m_step) {
    case 1: StepPeriod(); break;
    case 2: StepAgendas(); break;
    case 3: StepServerFiles(); break;
    case 4: StepStoreFiles(); break;
    case 5: StepGroups(); break;
    case 6: StepMeetings(); break;
    case 7: StepTasks(); break;
    case 8: StepPeople(); break;
    case 9: StepDeleted(); break;
    case 10: StepCleanUp(); break;
    default: break;
  }
}

void KDR_Download::AbortDownload() {
  // The session is closed before the files under it are removed.
  if (m_database->IsTransferOpen()) m_database->TransferStoreDisconnect();
  RemoveTemporaryFiles();
}

// --- Step 1: the period ------------------------------------------------------------------

void KDR_Download::StepPeriod() {
  // The whole time base is the default. A limit from the settings replaces one end of it only if
  // it falls inside.
  m_rangeStart = kFirstMinute;
  m_rangeEnd = kLastMinute;
  OperationCaption(kMsgWorking);
  const KDR_OFFLINE_PREFS* prefs = KDR_OfflinePrefsDlog::GetOfflinePrefs();
  if (prefs->DownloadCustom != 0) {
    uint32_t today = KDR_DateAndTime::GetTodayStart();
    uint32_t before = prefs->FromMinutes;
    uint32_t after = prefs->ToMinutes;
    // The first test keeps the unsigned subtraction from wrapping. With today at 20000000 and
    // 10080 minutes (seven days) before, the period starts at 19989920; a longer reach than the
    // time base allows leaves kFirstMinute in place.
    if (today > kFirstMinute && before < today - kFirstMinute) m_rangeStart = today - before;
    // The extra 1440 minutes take in the last day as a whole: today 20000000 and 10080 after end
    // the period at 20011520. Comparing with kLastStart, one day short of the end, keeps the sum
    // below kLastMinute.
    if (today < kLastStart && after < kLastStart - today) m_rangeEnd = today + after + 1440;
  }
  m_stepDone = m_stepTotal;
}

// --- Step 2: the chosen agendas ---------------------------------------------------------

bool KDR_Download::IsAgenda(const VELAPI_xItemId& id) const {
  for (const VELAPI_xItemId& a : m_agendas)
    if (Same(a, id)) return true;
  return false;
}

// Each person the records name is fetched once however many records name
// them (a month of a busy agenda names its owner thousands of times).
void KDR_Download::AddPerson(const VELAPI_xItemId& id) {
  if (IsNullItem(id) || !m_peopleSeen.insert(ItemKeyOf(id)).second) return;
  m_people.push_back(id);
}

// Reads the chosen agendas from the profile, one entry per call, counting down from the last. With
// grpCount 3 the calls take User3, User2 and User1, and a fourth adds the user's own agenda if it
// was not among them; hence the total of m_counter + 1.
void KDR_Download::StepAgendas() {
  KDR_Profile* profile = m_database->GetProfile();
  if (m_entering != 0) {
    m_entering = 0;
    m_agendas.clear();
    m_people.clear();
    m_peopleSeen.clear();
    profile->SetSection("OFFLINEITEMS");
    m_counter = profile->GetULong("grpCount", 0);
    m_stepTotal = m_counter + 1;
    OperationCaption(kMsgReadingItems);
  }
  if (m_counter > 0) {
    char key[32];
    std::snprintf(key, sizeof key, "User%u", m_counter);
    char value[64] = {};
    // The section is set again on each call, because the profile belongs to the database and may
    // have been moved to another section since the last one.
    profile->SetSection("OFFLINEITEMS");
    profile->GetString(key, value, sizeof value, " ");
    unsigned short number = 0, node = 0;
    // The entry reads "number:node". A missing key yields the default " ", which does not parse,
    // so such an entry is passed over.
    if (std::sscanf(value, "%hu:%hu", &number, &node) == 2) {
      VELAPI_xItemId id = {number, node};
      VELAPI_Item record;
      // The record is not kept. ItemGetById raises for an item it cannot read, so an unreadable
      // agenda stops the download here, before the temporary store is opened.
      m_database->ItemGetById(id, record);
      if (!IsAgenda(id)) m_agendas.push_back(id);
    }
    --m_counter;
  } else if (!IsAgenda(m_me)) {
    m_agendas.push_back(m_me);
  }
  ++m_stepDone;
}

// --- Step 3: the server's sections and zone tables --------------------------------------

void KDR_Download::StepServerFiles() {
  static const uint16_t kCaptions[5] = {22762, 22763, 22764, 22765, 22766};
  if (m_entering != 0) {
    m_entering = 0;
    m_stepTotal = 5;
  }
  // The count of finished parts doubles as the index: 0 to 3 are the four sections below, 4 is the
  // time-zone file.
  uint32_t part = m_stepDone;
  OperationCaption(kCaptions[part]);
  if (part < 4) {
    std::unique_ptr<KDR_ProfileBase> target(
        OpenParametersProfile(m_database->GetParametersFilePath(true)));
    KDR_Profile* destination = dynamic_cast<KDR_Profile*>(target.get());
    KDR_ServerProfile* server = dynamic_cast<KDR_ServerProfile*>(m_database->GetServerProfile());
    // Both casts have to succeed, since CopySectionTo is called on the server's profile type and
    // writes to the plain one.
    if (destination == nullptr || server == nullptr) KDR_Except::ResourceException();
    char node[16];
    std::snprintf(node, sizeof node, "%d", m_database->SessionNodeIdGet());
    // The fourth section is named after the session's node, written as a decimal number.
    const char* sections[4] = {"LIMITS", "TIMEZONE", "LCK", node};
    try {
      server->CopySectionTo(sections[part], *destination);
    } catch (int kind) {
      // A section the server does not have is not copied.
      if (kind != KDR_EXCEPT_SERVICE || KDR_Except::s_code != kNoSection) throw;
    }
  } else {
    m_database->TimeZoneFileDownload(true);
    StartSectionsWriteBack();
  }
  ++m_stepDone;
}

// --- Step 4: the temporary store ------------------------------------------------------------

void KDR_Download::StepStoreFiles() {
  // Start set m_createStore to 0 when it backed up the user's own store; then the copy is opened
  // instead of new files being made.
  if (m_createStore != 0) {
    OperationCaption(kMsgVerifyingFiles);
    VELAPI_Item record;
    m_database->ItemGetById(m_me, record);
    // The password's hash, slow by design, is made on a thread of its own
    // while the server's records are read; the first sign-on (step 9)
    // writes it, and a failure of it is raised there.
    m_database->TransferStoreCreate(record, true, true, true);
    // The address book lives in the store: new files that replace the
    // user's own take its books and entries along.
    if (m_ownStoreReplaced) m_database->TransferStoreCopyStoreAddressBooks();
  } else {
    m_database->TransferStoreConnect(true);
    // The copy holds the old store's owner record as it was: its sign-on
    // tells the old store's password state. A copy whose owner refuses
    // this run's password takes it for the length of the download; the
    // user decides at the end which one stays.
    if (!SignOnToCopy()) {
      // The session that was refused is dropped and the copy opened again. The password has to be
      // set before the second sign-on, which then meets the password of this run.
      m_database->TransferStoreDisconnect();
      m_database->TransferStoreConnect(true);
      m_database->TransferStoreOwnerPasswordSet(m_me);
      m_database->TransferStoreSignOn(m_me);
    }
  }
  m_stepDone = m_stepTotal;
}

// --- Step 5: groups ----------------------------------------------------------------------------

void KDR_Download::StepGroups() {
  const uint32_t choice = KDR_OfflinePrefsDlog::GetOfflinePrefs()->DownloadGroupsSel;
  KDR_Profile* profile = m_database->GetProfile();
  if (m_entering != 0) {
    m_entering = 0;
    OperationCaption(kMsgRetrievingGroups);
    m_groups.clear();
    m_counter = 0;
    if (choice == 2) {
      profile->SetSection("OFFLINEGROUPS");
      m_counter = profile->GetULong("grpCount", 0);
    } else if (choice == 1) {
      KDR_AutoSet set(m_database);
      uint32_t count = 0;
      m_database->GroupSelect(0, 0, set, count);
      // The set must outlive this call, so it is moved from the local holder into m_groupSet.
      // Without Release the holder would free it at the end of the block.
      m_groupSet = set.Get();
      set.Release();
      m_counter = count;
    }
    m_stepTotal = m_counter * 2 > 0 ? m_counter * 2 : 1;
  }
  if (m_counter > 0) {
    if (choice == 2) {
      char key[32];
      std::snprintf(key, sizeof key, "Grp%u", m_counter);
      char value[64] = {};
      profile->SetSection("OFFLINEGROUPS");
      profile->GetString(key, value, sizeof value, " ");
      long number = 0;
      unsigned short node = 0;
      // As with the agendas, an entry that does not parse is skipped but still counted, so fewer
      // groups than planned may be left to write.
      if (std::sscanf(value, "%ld:%hu", &number, &node) == 2) {
        VELAPI_xGroupId id = {static_cast<uint32_t>(number), node};
        VELAPI_Group group;
        m_database->GroupGetById(id, group);
        m_groups.push_back(group);
      }
      --m_counter;
      ++m_stepDone;
    } else {
      BK_LIST list = nullptr;
      KDR_AutoList holder(list);
      uint32_t end = 0;
      m_database->GroupEnumRaw(m_groupSet, true, m_counter + 1, &list, end);
      ForEach<VELAPI_xGroupId, VELAPI_Group>(list,
                                             [&](const VELAPI_Group& g) { m_groups.push_back(g); });
      // All groups came in one read, so the whole first half of the step is credited at once.
      m_stepDone += m_counter > 0 ? m_counter : 1;
      m_counter = 0;
    }
    return;
  }
  if (m_phaseStarted == 0) {
    m_phaseStarted = 1;
    OperationCaption(kMsgUpdatingGroups);
    // The groups are read by now. Handing the set to a local holder frees it at the end of the
    // block, and clearing m_groupSet keeps the destructor from freeing it again.
    if (m_groupSet != 0) {
      KDR_AutoSet set(m_database);
      set.Reset(m_groupSet);
      m_groupSet = 0;
    }
  }
  if (!m_groups.empty()) {
    // Copied out, because the next line erases the element.
    VELAPI_Group group = m_groups.front();
    m_groups.erase(m_groups.begin());
    GroupWrite(group);
  }
  ++m_stepDone;
  // Closes the gap that skipped entries leave. Of three listed groups with one unreadable, three
  // reads and two writes make 5 of 6; this line sets 6 so the step can end.
  if (m_groups.empty() && m_stepDone < m_stepTotal) m_stepDone = m_stepTotal;
}

// Writes one group with its members, and notes the members and the group's item1 for step 8, which
// fetches their records.
void KDR_Download::GroupWrite(const VELAPI_Group& group) {
  KDR_ItemMap members;
  KDR_AutoSet set(m_database);
  uint32_t count = 0;
  m_database->ItemSelectByGroupId(group.xGroupId, set, count);
  // An empty group has nothing to enumerate; the empty map is still passed on below.
  if (count > 0) {
    uint32_t end = 0;
    m_database->ItemEnum(set.Get(), true, members, end, count + 1);
  }
  VELAPI_xItemId id;
  VELAPI_Item record;
  for (bool more = members.IterStart(id, record); more; more = members.IterContinue(id, record))
    AddPerson(id);
  AddPerson(group.item1);
  VELAPI_Group stored;
  // The lookup decides between update and put. A code other than 0 or kNoGroup is a real failure
  // of the store and stops the download.
  uint32_t code = m_database->TransferStoreGroupGet(group.xGroupId, stored);
  if (code == 0) {
    m_database->TransferStoreGroupUpdate(group);
  } else if (code == kNoGroup) {
    m_database->TransferStoreGroupPut(group, 2);
  } else {
    Raise(824, code);
  }
  // The members come last, when the group's own record is known to be in the store.
  m_database->TransferStoreGroupAddMembers(group.xGroupId, members);
}

// --- Step 6: meetings ---------------------------------------------------------------------

namespace {
// The order is the order of work, since EndPhase moves on by adding one. Events are written before
// their instances, and instances before their attendances. The eight working phases match the
// m_stepTotal of 8 that StepMeetings sets.
enum MeetingPhase : uint32_t {
  kRetrieve,
  kFilterEvents,
  kFilterInstances,
  kVerify,
  kWriteEvents,
  kWriteInstances,
  kWriteAttendances,
  kStreams,
  kMeetingsDone,
};
}  // namespace

void KDR_Download::EndPhase(size_t nextSize) {
  ++m_stepDone;
  ++m_meetingPhase;
  // An empty next phase still gets a total of 1, so the bar has no zero to divide by.
  m_phaseTotal = nextSize > 0 ? static_cast<uint32_t>(nextSize) : 1;
  m_phaseDone = 0;
}

void KDR_Download::AddAttendances(BK_LIST list, bool onlyAgendas) {
  ForEach<VELAPI_xEvInstAttId, VELAPI_EventAttendance>(list, [&](const VELAPI_EventAttendance& a) {
    if (onlyAgendas && !IsAgenda(a.xEvInstAttId.xItemId)) return;
    // The key is instance and attendee, so an attendance read twice replaces itself instead of
    // being listed double.
    m_attendances[AttKey{InstanceKey(a.xEvInstAttId.xInstanceId),
                         ItemKeyOf(a.xEvInstAttId.xItemId)}] = a;
  });
}

// Fetches the attendances of the given instances in one selection and adds them to m_attendances.
// The events and instances that come along are dropped. With onlyAgendas the attendances of people
// outside the chosen agendas are left out.
void KDR_Download::ReadAttendanceBatch(const std::vector<VELAPI_xInstanceId>& batch,
                                       bool onlyAgendas) {
  if (batch.empty()) return;
  BK_LIST ids = nullptr;
  KDR_AutoList idsHolder(ids);
  Check(9811031, BK_ListCreate(&ids, sizeof(VELAPI_xInstanceId), 0, BK_LIST_PLAIN, nullptr,
                               nullptr));
  for (const VELAPI_xInstanceId& id : batch) Check(9811032, BK_ListAddTo(ids, &id, nullptr));
  KDR_AutoSet set(m_database);
  uint32_t count = 0;
  m_database->AttendSelectForEvInst(ids, set, count);
  if (count == 0) return;
  BK_LIST events = nullptr, instances = nullptr, attendances = nullptr;
  KDR_AutoList h1(events), h2(instances), h3(attendances);
  uint32_t end = 0;
  m_database->AttendEnumRaw(set.Get(), true, count + 1, &events, &instances, &attendances, end);
  AddAttendances(attendances, onlyAgendas);
}

// Loads what the store already holds, so that later phases write just the differences. What is
// left in m_localInstances and m_localAttendances after the comparison is what step 9 considers
// for deletion.
void KDR_Download::ReadLocalRecords() {
  // The agendas' own attendances in the store, by instance.
  std::map<uint64_t, std::vector<VELAPI_EventAttendance>> own;
  // Agenda by agenda: one that the store does not know yet has nothing
  // there.
  auto read = [&](uint32_t start, uint32_t end, bool events, bool instances) {
    for (const VELAPI_xItemId& agenda : m_agendas) {
      BK_LIST one = nullptr;
      Check(1, ItemListCreate(&one));
      KDR_List items(one);
      VELAPI_Item record;
      std::memset(&record, 0, sizeof record);
      record.ItemKey = agenda;
      Check(1, BK_ListAddLast(one, &agenda, &record));
      // The store's calls return codes instead of raising, so each result is tested here.
      uint32_t set = 0, count = 0;
      uint32_t code = m_database->TransferStoreAttendSelect(0, 0, 0, start, end, items, set, count);
      if (code == kNoItem) continue;
      Check(1, code);
      if (count == 0) continue;
      BK_LIST ev = nullptr, in = nullptr, at = nullptr;
      KDR_AutoList h1(ev), h2(in), h3(at);
      uint32_t done = 0;
      // Only the records asked for are read: each costs a lookup.
      Check(1, m_database->TransferStoreAttendEnum(true, &set, count + 1, events ? &ev : nullptr,
                                                   instances ? &in : nullptr, &at, done));
      if (events) {
        ForEach<VELAPI_xEvendId, VELAPI_Event>(
            ev, [&](const VELAPI_Event& e) { m_localEvents[EventKey(e.xEventId)] = e; });
      }
      if (instances) {
        ForEach<VELAPI_xInstanceId, VELAPI_EventInstance>(in, [&](const VELAPI_EventInstance& i) {
          m_localInstances[InstanceKey(i.xInstanceId)] = i;
        });
        ForEach<VELAPI_xEvInstAttId, VELAPI_EventAttendance>(
            at, [&](const VELAPI_EventAttendance& a) {
              // Collected on the same pass as the instances, and compared below with each
              // instance's own count.
              own[InstanceKey(a.xEvInstAttId.xInstanceId)].push_back(a);
            });
      }
    }
  };
  // The events of the period, the instances of the whole time base: one
  // read when the period is the whole time base.
  bool whole = m_rangeStart == kFirstMinute && m_rangeEnd == kLastMinute;
  read(m_rangeStart, m_rangeEnd, true, whole);
  // Reading the instances of all dates lets step 9 find those that the server has dropped outside
  // the period too.
  if (!whole) read(kFirstMinute, kLastMinute, false, true);
  // Without instances from the server there are no attendances to compare. m_localAttendances
  // stays empty, and step 9 then deletes no single attendance.
  if (m_serverInstances.empty()) return;
  BK_LIST wanted = nullptr;
  KDR_AutoList wantedHolder(wanted);
  Check(1, BK_ListCreate(&wanted, sizeof(VELAPI_xInstanceId), 0, BK_LIST_PLAIN, nullptr, nullptr));
  // An instance's record in the store counts its attendances (the
  // server's count in a downloaded one; an attendee added or removed
  // off-line changes it): where the agendas' own attendances reach that
  // count, they are all the store holds of the instance. The attendances
  // of the other instances are read.
  bool any = false;
  for (const auto& i : m_serverInstances) {
    auto stored = m_localInstances.find(i.first);
    auto mine = own.find(i.first);
    // With a stored count of 2 and both attendees among the agendas, own holds 2 records and they
    // are used directly. With a count of 5 and 2 own records the instance goes into wanted.
    if (stored != m_localInstances.end() && mine != own.end() &&
        stored->second.attendees == mine->second.size()) {
      for (const VELAPI_EventAttendance& a : mine->second)
        m_localAttendances[AttKey{i.first, ItemKeyOf(a.xEvInstAttId.xItemId)}] = a;
      continue;
    }
    Check(1, BK_ListAddTo(wanted, &i.second.xInstanceId, nullptr));
    any = true;
  }
  if (!any) return;
  uint32_t set = 0, count = 0;
  m_database->TransferStoreAttendSelectValid(wanted, 0, 0, 0, set, count);
  if (count == 0) return;
  BK_LIST at = nullptr;
  KDR_AutoList holder(at);
  uint32_t done = 0;
  Check(1, m_database->TransferStoreAttendEnum(true, &set, count + 1, nullptr, nullptr, &at, done));
  ForEach<VELAPI_xEvInstAttId, VELAPI_EventAttendance>(at, [&](const VELAPI_EventAttendance& a) {
    m_localAttendances[AttKey{InstanceKey(a.xEvInstAttId.xInstanceId),
                              ItemKeyOf(a.xEvInstAttId.xItemId)}] = a;
  });
}

// Does all the reading of the step in one call: first the server's events, instances and
// attendances, last the store's copies. The remaining phases mostly compare and write what lies in
// the maps filled here.
void KDR_Download::RetrieveMeetings() {
  m_phaseTotal = 15;
  m_phaseDone = 0;
  OperationCaption(kMsgRetrievingRecords);
  BK_LIST items = nullptr;
  Check(1, ItemListCreate(&items));
  KDR_List itemList(items);
  for (const VELAPI_xItemId& id : m_agendas) {
    VELAPI_Item record;
    std::memset(&record, 0, sizeof record);
    record.ItemKey = id;
    Check(1, BK_ListAddLast(items, &id, &record));
  }
  // 1. Every event and instance of the period at once, with the agendas'
  // own attendances of them.
  std::map<uint64_t, std::map<uint32_t, VELAPI_EventAttendance>> agendaAttendances;
  {
    KDR_AutoSet set(m_database);
    uint32_t count = 0;
    m_database->AttendSelect(items, 0, 0, 0, m_rangeStart, m_rangeEnd, set, count);
    ++m_phaseDone;
    if (count > 0) {
      BK_LIST ev = nullptr, in = nullptr, at = nullptr;
      KDR_AutoList h1(ev), h2(in), h3(at);
      uint32_t end = 0;
      m_database->AttendEnumRaw(set.Get(), true, count, &ev, &in, &at, end);
      ForEach<VELAPI_xEvendId, VELAPI_Event>(
          ev, [&](const VELAPI_Event& e) { m_serverEvents[EventKey(e.xEventId)] = e; });
      ForEach<VELAPI_xInstanceId, VELAPI_EventInstance>(in, [&](const VELAPI_EventInstance& i) {
        m_serverInstances[InstanceKey(i.xInstanceId)] = i;
      });
      ForEach<VELAPI_xEvInstAttId, VELAPI_EventAttendance>(
          at, [&](const VELAPI_EventAttendance& a) {
            // Grouped by instance, so the size of an inner map is the number of chosen agendas
            // that attend it.
            agendaAttendances[InstanceKey(a.xEvInstAttId.xInstanceId)]
                             [ItemKeyOf(a.xEvInstAttId.xItemId)] = a;
          });
    }
    ++m_phaseDone;
  }
  // 2. Holidays apart: each is read with every instance of it that is
  // downloaded, so that each date keeps its own attendances.
  std::vector<std::vector<VELAPI_xInstanceId>> holidays;
  std::vector<const VELAPI_EventInstance*> source;
  std::map<uint64_t, size_t> holidayAt;
  for (const auto& entry : m_serverInstances) {
    const VELAPI_EventInstance& inst = entry.second;
    uint64_t event = EventKey(inst.xInstanceId.xEventId);
    auto found = m_serverEvents.find(event);
    if (found != m_serverEvents.end() && IsHoliday(found->second)) {
      // emplace gives the event's place in holidays. The first instance of an event opens a new
      // group at the end; later ones find the index already there and join it.
      auto known = holidayAt.emplace(event, holidays.size());
      if (known.second) holidays.emplace_back();
      holidays[known.first->second].push_back(inst.xInstanceId);
      continue;
    }
    // An instance whose attendance count the agendas' own attendances
    // already reach has no other attendee: it is not read again.
    auto own = agendaAttendances.find(entry.first);
    // An instance with a count of 1 and one own attendance is complete and skips the batches. A
    // count of 0 proves nothing, so such an instance is read like the others.
    if (own != agendaAttendances.end() && inst.attendees != 0 &&
        own->second.size() == inst.attendees) {
      for (const auto& a : own->second) m_attendances[AttKey{entry.first, a.first}] = a.second;
      continue;
    }
    // The pointers lead into m_serverInstances, which must not lose entries while source is in
    // use. They follow the map's key order, so instances of one event are neighbours, as the
    // batching below needs.
    source.push_back(&inst);
  }
  ++m_phaseDone;
  // 3 and 4. Attendances in batches of 800 to 1,599 attendee counts; an
  // event larger than that alone is read whole.
  std::vector<VELAPI_xInstanceId> batch;
  uint32_t sum = 0, sumAtEventChange = 0;
  size_t at = 0;
  while (at < source.size()) {
    batch.clear();
    sum = sumAtEventChange = 0;
    // Starting at `at` also keeps the first comparison below from looking back into the previous
    // batch.
    size_t batchEventStart = at;  // first instance of the last event appended
    // An instance is added whole, whatever its count, so a single large one can take a batch past
    // 1,599. The last batch may stay below 800.
    while (at < source.size() && sum < 800) {
      if (at > batchEventStart &&
          EventKey(source[at]->xInstanceId.xEventId) !=
              EventKey(source[at - 1]->xInstanceId.xEventId)) {
        sumAtEventChange = sum;
        batchEventStart = at;
      }
      batch.push_back(source[at]->xInstanceId);
      sum += source[at]->attendees;
      ++at;
    }
    auto sameEvent = [&](size_t i) {
      return i < source.size() && i > 0 &&
             EventKey(source[i]->xInstanceId.xEventId) ==
                 EventKey(source[i - 1]->xInstanceId.xEventId);
    };
    // The batch may grow past 800 to finish the event it stopped in. At a sum of 810 a further
    // instance of that event with 400 attendees is taken (1210); one with 500 after it would make
    // 1710 and is not.
    while (sameEvent(at) && sum + source[at]->attendees <= 1599) {
      batch.push_back(source[at]->xInstanceId);
      sum += source[at]->attendees;
      ++at;
    }
    if (!sameEvent(at)) {
      ReadAttendanceBatch(batch);
      continue;
    }
    // One event with too many attendees: the earlier events' instances
    // are read at once, then the large event whole by its id.
    size_t earlier = batchEventStart - (at - batch.size());
    std::vector<VELAPI_xInstanceId> before(batch.begin(), batch.begin() + earlier);
    ReadAttendanceBatch(before);
    const VELAPI_xEvendId& large = source[at - 1]->xInstanceId.xEventId;
    BK_LIST ins = nullptr, atts = nullptr;
    KDR_AutoList h1(ins), h2(atts);
    m_database->EventGetByIdRaw(large, nullptr, &ins, &atts);
    AddAttendances(atts, false);
    // The whole read brought the attendances of every date of this event, so its remaining
    // instances are stepped over.
    uint64_t key = EventKey(large);
    while (at < source.size() && EventKey(source[at]->xInstanceId.xEventId) == key) ++at;
  }
  ++m_phaseDone;
  // 5. Holidays: only the attendances of the chosen agendas, on every
  // downloaded date.
  for (const std::vector<VELAPI_xInstanceId>& instances : holidays)
    ReadAttendanceBatch(instances, true);
  ++m_phaseDone;
  // 6. The store's copies.
  ReadLocalRecords();
  m_phaseDone = m_phaseTotal;
  EndPhase(m_serverEvents.size());
  m_phaseStarted = 0;
}

// Decides which records of other people's events the user may see in full. Full access through any
// one attendee that was read is enough. Records that fail are still written, but with their texts
// blanked. This must come before the write phases, which empty the maps it changes.
void KDR_Download::VerifyPrivateRecords() {
  auto fullThrough = [&](uint64_t instanceKey, const VELAPI_Event& event) {
    uint32_t flag = 0;
    // The lowest possible item key, 0, leads to the first attendance of the instance; the loop
    // ends with the instance or at the first attendee who gives access.
    for (auto a = m_attendances.lower_bound(AttKey{instanceKey, 0});
         a != m_attendances.end() && a->first.instance == instanceKey && flag == 0; ++a) {
      const VELAPI_EventAttendance& att = a->second;
      m_database->HasFullEventAccess(att.xEvInstAttId.xItemId, m_me,
                                     att.xEvInstAttId.xInstanceId, &event, flag);
    }
    return flag != 0;
  };
  // Instances go first, because access to one of them also clears its event and saves the event's
  // own check below.
  for (auto it = m_instancesToVerify.begin(); it != m_instancesToVerify.end();) {
    uint64_t eventKey = *it >> 16;
    auto event = m_serverEvents.find(eventKey);
    if (event != m_serverEvents.end() && fullThrough(*it, event->second)) {
      m_eventsToVerify.erase(eventKey);
      it = m_instancesToVerify.erase(it);
    } else {
      ++it;
    }
  }
  ++m_phaseDone;
  for (auto it = m_eventsToVerify.begin(); it != m_eventsToVerify.end();) {
    auto event = m_serverEvents.find(*it);
    bool full = false;
    // Shifting the event's key left by 16 gives the lowest key its instances can have: for 327683
    // the scan starts at 21475033088 and stops when key >> 16 is a different event.
    for (auto i = m_serverInstances.lower_bound(*it << 16);
         !full && i != m_serverInstances.end() && (i->first >> 16) == *it; ++i)
      full = event != m_serverEvents.end() && fullThrough(i->first, event->second);
    it = full ? m_eventsToVerify.erase(it) : std::next(it);
  }
  ++m_phaseDone;
  for (uint64_t key : m_eventsToVerify) {
    auto e = m_eventsToWrite.find(key);
    if (e == m_eventsToWrite.end()) continue;
    std::memset(e->second.title, 0, sizeof e->second.title);
    // With comment_size at 0 the write phase does not queue the event for kStreams, so the
    // comment's text is not fetched either.
    e->second.comment_size = 0;
  }
  for (uint64_t key : m_instancesToVerify) {
    auto i = m_instancesToWrite.find(key);
    if (i == m_instancesToWrite.end()) continue;
    std::memset(i->second.location, 0, sizeof i->second.location);
    std::memset(i->second.title, 0, sizeof i->second.title);
  }
  m_eventsToVerify.clear();
  m_instancesToVerify.clear();
}

// After the first phase, which reads everything, and apart from the access check, each call
// handles one record or closes a phase. The phase number and the cursors carry the position from
// call to call.
void KDR_Download::StepMeetings() {
  if (m_entering != 0) {
    m_entering = 0;
    m_stepTotal = 8;
    m_meetingPhase = kRetrieve;
    m_eventCursor = m_instanceCursor = 0;
  }
  switch (m_meetingPhase) {
    case kRetrieve:
      RetrieveMeetings();
      return;
    case kFilterEvents: {
      if (m_phaseStarted == 0) {
        m_phaseStarted = 1;
        OperationCaption(kMsgFiltering);
      }
      // The position is kept as a key, not as an iterator: the next call looks for the first key
      // from the cursor on.
      auto it = m_serverEvents.lower_bound(m_eventCursor);
      if (it == m_serverEvents.end()) {
        EndPhase(m_serverInstances.size());
        return;
      }
      m_eventCursor = it->first + 1;
      const VELAPI_Event& e = it->second;
      auto local = m_localEvents.find(it->first);
      // Events that are new or differ are queued for writing; unchanged ones cost no write. The
      // user's own events need no access check.
      if (local == m_localEvents.end() || EventCompare(&e, &local->second) != 0) {
        m_eventsToWrite[it->first] = e;
        if (!Same(e.owner, m_me)) m_eventsToVerify.insert(it->first);
      }
      if (local != m_localEvents.end()) m_localEvents.erase(local);
      ++m_phaseDone;
      return;
    }
    case kFilterInstances: {
      auto it = m_serverInstances.lower_bound(m_instanceCursor);
      if (it == m_serverInstances.end()) {
        OperationCaption(kMsgVerifyingSecurity);
        // The 2 stands for the two passes that VerifyPrivateRecords counts on its own.
        EndPhase(m_eventsToVerify.size() + m_instancesToVerify.size() + 2);
        return;
      }
      m_instanceCursor = it->first + 1;
      const VELAPI_EventInstance& inst = it->second;
      auto local = m_localInstances.find(it->first);
      if (local == m_localInstances.end() || EventInstanceCompare(&inst, &local->second) != 0) {
        m_instancesToWrite[it->first] = inst;
        uint64_t eventKey = it->first >> 16;
        auto written = m_eventsToWrite.find(eventKey);
        // Ownership is looked up among the events to be written. An instance whose event is
        // unchanged is therefore checked too, even when the event is the user's own.
        bool ownNewEvent = written != m_eventsToWrite.end() && Same(written->second.owner, m_me);
        if (!ownNewEvent) m_instancesToVerify.insert(it->first);
      }
      // What has a counterpart on the server leaves the map, so the rest are the candidates for
      // step 9.
      if (local != m_localInstances.end()) m_localInstances.erase(local);
      ++m_phaseDone;
      return;
    }
    case kVerify:
      VerifyPrivateRecords();
      OperationCaption(kMsgUpdatingRecords);
      EndPhase(m_eventsToWrite.size());
      return;
    case kWriteEvents: {
      if (m_eventsToWrite.empty()) {
        EndPhase(m_instancesToWrite.size());
        return;
      }
      auto first = m_eventsToWrite.begin();
      const VELAPI_Event& e = first->second;
      // `e` refers into the map, so the people and the comment are noted before the entry is
      // erased.
      m_database->TransferStoreEventAdd(e);
      AddPerson(e.owner);
      AddPerson(e.creator);
      AddPerson(e.last_writer);
      // The value is kept because kStreams passes it to TransferStoreStreamPut as the stream to
      // fill.
      if (e.comment_size != 0) m_streamEvents[first->first] = e.comment_size;
      m_eventsToWrite.erase(first);
      ++m_phaseDone;
      return;
    }
    case kWriteInstances: {
      if (m_instancesToWrite.empty()) {
        EndPhase(m_attendances.size());
        return;
      }
      auto first = m_instancesToWrite.begin();
      m_database->TransferStoreInstanceAdd(first->second, 0);
      m_instancesToWrite.erase(first);
      ++m_phaseDone;
      return;
    }
    case kWriteAttendances: {
      if (m_attendances.empty()) {
        EndPhase(m_streamEvents.size());
        return;
      }
      auto first = m_attendances.begin();
      const VELAPI_EventAttendance& a = first->second;
      auto local = m_localAttendances.find(first->first);
      if (local == m_localAttendances.end() || EventAttendCompare(&a, &local->second) != 0)
        m_database->TransferStoreAttendAdd(a);
      // Removed whether it was rewritten or not: an entry that stays marks an attendance the
      // server did not return.
      if (local != m_localAttendances.end()) m_localAttendances.erase(local);
      // Attendees are noted even when the attendance is unchanged, because their own records may
      // have changed.
      AddPerson(a.xEvInstAttId.xItemId);
      m_attendances.erase(first);
      ++m_phaseDone;
      return;
    }
    case kStreams: {
      if (m_streamEvents.empty()) {
        ++m_stepDone;
        m_meetingPhase = kMeetingsDone;
        // These maps are no longer needed. m_localInstances and m_localAttendances are kept for
        // step 9.
        m_serverEvents.clear();
        m_serverInstances.clear();
        m_localEvents.clear();
        m_stepDone = m_stepTotal;
        return;
      }
      auto first = m_streamEvents.begin();
      // Takes EventKey apart again: 327683 gives number 5 and node 3.
      VELAPI_xEvendId id = {static_cast<uint32_t>(first->first >> 16),
                            static_cast<uint16_t>(first->first & 0xFFFF)};
      uint32_t stream = first->second;
      m_streamEvents.erase(first);
      BK_LIST instances = nullptr;
      KDR_AutoList holder(instances);
      VELAPI_Event event;
      // The server gives a comment by instance, so the event's instances are read to get an id to
      // ask with.
      m_database->EventGetByIdRaw(id, &event, &instances, nullptr);
      KDR_String text;
      VELAPI_xInstanceId key;
      VELAPI_EventInstance inst;
      if (instances != nullptr && BK_ListGetFirst(instances, &key, &inst) == 0)
        m_database->EvInstCommentGet(inst.xInstanceId, text);
      CutLongText(text);
      if (!text.IsEmpty()) {
        m_database->TransferStoreStreamPut(stream, text);
      } else {
        // The event was already written with a comment_size that announces a text. As there is
        // none, the stored record is read back and written again with 0, so it does not point to a
        // stream that was not put.
        VELAPI_Event local;
        VELAPI_xInstanceId firstInstance = {id, 1};
        if (instances != nullptr && BK_ListGetFirst(instances, &key, &inst) == 0)
          firstInstance = inst.xInstanceId;
        Check(1, m_database->TransferStoreEvInstGetById(firstInstance, &local, nullptr, nullptr));
        local.comment_size = 0;
        m_database->TransferStoreEventAdd(local);
      }
      ++m_phaseDone;
      return;
    }
    default:
      m_stepDone = m_stepTotal;
      return;
  }
}

// --- Step 7: tasks --------------------------------------------------------------------------

void KDR_Download::ReadAgendaTasks() {
  const VELAPI_xItemId& agenda = m_agendas[m_position];
  m_agendaTasks.clear();
  {
    // The inner block frees the server's set and list before the store is read.
    KDR_AutoSet set(m_database);
    uint32_t count = 0;
    m_database->TaskSelect(agenda, set, count);
    if (count > 0) {
      BK_LIST list = nullptr;
      KDR_AutoList holder(list);
      uint8_t end = 0;
      m_database->TaskEnum(set.Get(), true, count + 1, &list, end);
      ForEach<VELAPI_xTaskId, VELAPI_Task>(
          list, [&](const VELAPI_Task& t) { m_agendaTasks.push_back(t); });
    }
  }
  m_phaseTotal = m_agendaTasks.empty() ? 1 : static_cast<uint32_t>(m_agendaTasks.size());
  m_phaseDone = 0;
  uint32_t set = 0, count = 0;
  uint32_t code = m_database->TransferStoreTaskSelect(agenda, set, count);
  // An agenda the store does not know yet has no tasks there.
  if (code == kNoItem) return;
  Check(60, code);
  if (count == 0) return;
  BK_LIST list = nullptr;
  KDR_AutoList holder(list);
  uint8_t end = 0;
  Check(61, m_database->TransferStoreTaskEnum(set, true, count + 1, &list, end));
  ForEach<VELAPI_xTaskId, VELAPI_Task>(list, [&](const VELAPI_Task& t) {
    m_localTasks[EventKey({t.xTaskId.number, t.xTaskId.node})] = t;
  });
}

// The first call reads the first agenda, later calls write one task each, and an empty list leads
// to the next agenda. Two agendas with 3 and 0 tasks take six calls: read, three writes, move on
// and read, finish.
void KDR_Download::StepTasks() {
  if (m_entering != 0) {
    m_entering = 0;
    OperationCaption(kMsgRetrievingTasks);
    m_stepTotal = m_agendas.empty() ? 1 : static_cast<uint32_t>(m_agendas.size());
    m_position = 0;
    m_phaseStarted = 0;
    if (m_agendas.empty()) {
      m_stepDone = m_stepTotal;
      return;
    }
    ReadAgendaTasks();
    return;
  }
  if (m_agendaTasks.empty()) {
    ++m_stepDone;
    ++m_position;
    // At the last agenda m_position equals the size, and there is nothing left to read.
    if (m_position < m_agendas.size()) ReadAgendaTasks();
    return;
  }
  if (m_phaseStarted == 0) {
    m_phaseStarted = 1;
    OperationCaption(kMsgUpdatingTasks);
  }
  VELAPI_Task task = m_agendaTasks.front();
  m_agendaTasks.erase(m_agendaTasks.begin());
  // The server still has the task, so step 9 must not delete it.
  m_localTasks.erase(EventKey({task.xTaskId.number, task.xTaskId.node}));
  uint32_t full = 0;
  m_database->HasFullTaskAccess(m_agendas[m_position], m_me, task, full);
  // As with meetings, a task the user may not see in full is stored with its title blanked rather
  // than left out.
  if (full == 0) {
    std::memset(task.title, 0, sizeof task.title);
    task.word18 = 0;
  }
  m_database->TransferStoreTaskAdd(task);
  ++m_phaseDone;
}

// --- Step 8: people and resources -------------------------------------------------------

void KDR_Download::StepPeople() {
  if (m_entering != 0) {
    m_entering = 0;
    uint16_t node = m_database->SessionNodeIdGet();
    VELAPI_Item system;
    m_database->ItemGetById(VELAPI_xItemId{1, node}, system);
    m_database->TransferStoreSecurityCopy(system, m_me, 7);
    for (uint16_t n : {1, 2, 3, 6}) m_people.push_back(VELAPI_xItemId{n, node});
    // Counted after the node's four items were added, so that they are included.
    m_stepTotal = static_cast<uint32_t>(m_agendas.size() + m_people.size());
    m_position = 0;
  }
  size_t at = m_position++;
  // One index runs over both lists. With two agendas, 0 and 1 are agendas and 2 is m_people[0].
  const VELAPI_xItemId id = at < m_agendas.size() ? m_agendas[at] : m_people[at - m_agendas.size()];
  VELAPI_Item server;
  try {
    m_database->ItemGetById(id, server);
  } catch (int kind) {
    // The node's own items are the server's to have: one it does not
    // keep is not copied. Any other item it cannot read stops the download.
    if (kind != KDR_EXCEPT_SERVICE || KDR_Except::s_code != kNoItem ||
        !m_database->IsNodeReservedItem(id))
      throw;
    ++m_stepDone;
    return;
  }
  VELAPI_Item stored;
  uint32_t code = m_database->TransferStoreItemGetById(id, stored);
  if (code != 0 && code != kNoItem) Raise(1, code);
  bool changed = code == kNoItem || ItemCompare(&server, &stored) != 0;
  if (changed) {
    // The rights the item grants the user go with it.
    m_database->TransferStoreItemAdd(server);
  } else if (id.number > 255) {
    // Rights can change while the item's record stays the same, so they are copied separately for
    // an unchanged item. Items numbered 255 or less are left out of this.
    for (uint32_t type : {1u, 6u, 2u, 5u, 3u})
      m_database->TransferStoreSecurityCopy(server, m_me, type);
  }
  ++m_stepDone;
}

// --- Step 9: records the server no longer has --------------------------------------------

void KDR_Download::StepDeleted() {
  if (m_entering != 0) {
    m_entering = 0;
    // A copy of the user's store was signed on to when it was opened.
    if (m_createStore != 0) m_database->TransferStoreSignOn(m_me);
    m_counter = 0;
    // Each list takes one more call than it has records, the call that finds it empty. One
    // instance and nothing else gives 1 + 2 + 1 + 1 = 5; the fourth call empties the last list and
    // sets the step to done.
    m_stepTotal = static_cast<uint32_t>(1 + (m_localInstances.size() + 1) +
                                        (m_localAttendances.size() + 1) +
                                        (m_localTasks.size() + 1));
  }
  switch (m_counter) {
    case 0: {
      if (m_localInstances.empty()) {
        ++m_counter;
        break;
      }
      auto first = m_localInstances.begin();
      VELAPI_xInstanceId id = first->second.xInstanceId;
      m_localInstances.erase(first);
      VELAPI_EventInstance server;
      // A leftover instance need not be gone: the store's were read for all dates, the server's
      // for the period. So the server is asked. It is deleted if the server no longer has it, or
      // has it within the period although the agendas' selection did not return it. One that lies
      // outside the period stays.
      uint32_t code = m_database->EvInstGetByIdNoThrow(id, nullptr, &server, nullptr);
      bool remove = false;
      if (code == 0)
        remove = server.start >= m_rangeStart && server.start <= m_rangeEnd;
      else if (code == kNoEvent || code == LS_NO_INSTANCE)
        remove = true;
      else
        Raise(1, code);
      if (remove) m_database->TransferStoreInstanceDelete(id.xEventId, id.instance);
      break;
    }
    case 1: {
      if (m_localAttendances.empty()) {
        ++m_counter;
        break;
      }
      auto first = m_localAttendances.begin();
      // No question to the server here: these were loaded only for instances just read from it,
      // and the attendances read for them did not include this one.
      VELAPI_xEvInstAttId id = first->second.xEvInstAttId;
      m_localAttendances.erase(first);
      m_database->TransferStoreAttendanceDelete(id.xInstanceId.xEventId, id.xInstanceId.instance,
                                                id.xItemId);
      break;
    }
    case 2: {
      if (m_localTasks.empty()) {
        ++m_counter;
        break;
      }
      auto first = m_localTasks.begin();
      VELAPI_xTaskId id = first->second.xTaskId;
      m_localTasks.erase(first);
      m_database->TransferStoreTaskDelete(id);
      break;
    }
    default:
      m_stepDone = m_stepTotal;
      return;
  }
  ++m_stepDone;
  if (m_counter > 2) m_stepDone = m_stepTotal;
}

// --- Step 10: clean-up ---------------------------------------------------------------------

void KDR_Download::StepCleanUp() {
  OperationCaption(kMsgWorking);
  m_database->TransferStoreClearQueues();
  SynchronisePasswords();
  m_database->TransferStoreStampValid();
  m_database->TransferStoreDisconnect();
  // The address book works on the store's files in every mode: its own
  // session lets go of the old files while they are replaced and opens the
  // new ones afterwards.
  bool addressBook = m_database->IsABOpen() && m_database->GetABSession() != nullptr &&
                     m_database->GetABSession() != m_database->GetSession();
  // Done just when the address book has a session of its own; one shared with the database is left
  // alone.
  if (addressBook) m_database->ABDisconnect();
  try {
    InstallOfflineFiles();
  } catch (int) {
    // The address book gets its session back after a failed exchange as well; the exception then
    // goes on to WorkProc, which reports it.
    if (addressBook) m_database->ABReopenOnStore();
    throw;
  }
  if (addressBook) m_database->ABReopenOnStore();
  // Start's pair of holds ends here on success and in the destructor otherwise. The constructor's
  // pair stays until the object goes.
  ReleaseStartHolds();
  m_stepDone = m_stepTotal;
}

// --- Passwords ----------------------------------------------------------------------------------

// The old store's state as this run sees it, read on the copy of its
// files without reading any password: whether its owner needs one, and
// whether it refuses this run's. False when it refuses it: the session is
// then not signed on.
bool KDR_Download::SignOnToCopy() {
  // The starting values stand for a store with a password that fits. If the check below cannot
  // read the owner record they remain, and the sign-on decides.
  m_oldStoreHasPassword = 1;
  m_oldPasswordDiffers = 0;
  try {
    m_oldStoreHasPassword = m_database->TransferStoreIsPasswordRequired(m_me) ? 1 : 0;
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) throw;
    // An owner record the check cannot read: the sign-on says the rest.
  }
  if (m_oldStoreHasPassword == 0) {
    // Outside a try on purpose: with no password to refuse, a failure here is a real one and goes
    // to the caller.
    m_database->TransferStoreSignOn(m_me);
    return true;
  }
  try {
    m_database->TransferStoreSignOn(m_me);
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) throw;
    // Any service exception of the sign-on counts as a refusal of this run's password; other kinds
    // are passed on.
    m_oldPasswordDiffers = 1;
    return false;
  }
  return true;
}

// Before the temporary store is stamped: the user decides whether the new
// store takes this run's password.
void KDR_Download::SynchronisePasswords() {
  // The old store had a password and accepted this run's, so there is nothing to decide.
  if (m_oldPasswordDiffers == 0 && m_oldStoreHasPassword != 0) return;
  char current[17] = {};
  m_database->GetPassword(current, sizeof current);
  bool emptyPassword = current[0] == '\0';
  // Just the fact that the password is empty is needed, so the buffer is wiped at once. The
  // compiler may drop a plain memset of a buffer that is not read again, but not explicit_bzero.
  explicit_bzero(current, sizeof current);
  // No password before and none now: the two agree and no question is needed.
  if (m_oldStoreHasPassword == 0 && emptyPassword) return;
  if (AskQuestion(kMsgPasswords)) {
    m_database->TransferStoreOwnerPasswordSet(m_me);
    return;
  }
  // On No the old state is kept. A store that had no password is set to have none; otherwise the
  // old owner's hash is copied in, replacing the password that step 4 set for the length of the
  // download.
  if (m_oldStoreHasPassword == 0) {
    char password[17] = {};
    m_database->GetPassword(password, sizeof password);
    KDR_String text(password);
    explicit_bzero(password, sizeof password);
    m_database->TransferStoreSetNoPassword(m_me, text);
  } else {
    m_database->TransferStoreOwnerHashCopy(m_me);
  }
}
