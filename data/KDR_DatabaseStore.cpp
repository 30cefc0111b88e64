// Checks of the local store before it is used: its files, version and
// damage; repairs (index rebuild, conversion); a new store for the
// signed-on user; the default sections of its profile files; and the move
// of the store to another directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "data/KDR_Database.h"
#include "data/KDR_DatabaseLSTFailures.h"
#include "data/KDR_DownloadFlags.h"
#include "data/KDR_SharedData.h"
#include "foundation/CFile.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Profile.h"
#include "foundation/KDR_ServerProfile.h"
#include "lib/api/api_connect.h"
#include "lib/localstore/ls_datafile.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ls_upgrade.h"

namespace {
using kdr_lst::Check;
using kdr_lst::kFile;

// Most of these numbers are passed straight to a question or warning; kMsgReplaceStore and
// kMsgUnusableDirectory are first filled in with names by FormatMessage and then shown through
// RunOfflineFileAlert.
enum : uint16_t {
  kMsgNoStoreDownload = 22395,
  kMsgRebuild = 22408,
  kMsgNoStoreUpload = 22409,
  kMsgReadOnly = 22410,
  kMsgDamaged = 22411,
  kMsgConvert = 22412,
  kMsgReplaceStore = 22414,
  kMsgCreateNow = 22460,
  kMsgNewerVersion = 22842,
  kMsgUnusableDirectory = 4820,
};

// Closes a temporary store session whatever happens in between.
struct TempSession {
  // Null means there is nothing to close. CreateLocalStore closes its session itself to get the
  // result code, then puts null here so that the destructor does not close it a second time.
  BA_PTR session = nullptr;
  ~TempSession() {
    if (session != nullptr) DisconnectFromLst(&session);
  }
};

// F_OK asks for existence alone, so a file that cannot be read or written still counts as
// existing.
bool Exists(const KDR_String& path) { return access(path.GetBuffer(), F_OK) == 0; }

bool IsDirectory(const KDR_String& path) {
  struct stat st;
  return stat(path.GetBuffer(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Device and inode identify a file whatever path leads to it, through links too. If either path
// cannot be examined, the answer is false.
bool SameFile(const char* a, const char* b) {
  struct stat sa, sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

// --- Classification ------------------------------------------------------------

bool KDR_Database::IsLocalStoreVersionError(uint32_t code) {
  // These codes are also header errors, so ValidateLocalStore first recognises a header error and
  // then uses this test to tell a newer store from an older one.
  return code == 0x13678 || code == KDR_STORE_NEWER;
}

bool KDR_Database::IsLocalStoreHeaderError(uint32_t code) {
  return (code >= 0x15401 && code <= 0x15405) || code == 0x13270 ||
         IsLocalStoreVersionError(code);
}

bool KDR_Database::IsLocalStoreIndexError(uint32_t code) {
  // The mask asks that every bit of 0x16700 be set, so 0x16701 matches. 0x16332 masks to 0x16300
  // and has to be named separately.
  return (code & 0x16700) == 0x16700 || code == 0x16332;
}

// Every index error passes this test too, since 0x16700 contains the bits of 0x16300. Callers must
// therefore ask IsLocalStoreIndexError first, or a store that only needs a new index would count
// as damaged.
bool KDR_Database::IsLocalStoreDataError(uint32_t code) { return (code & 0x16300) == 0x16300; }

// --- Default virtual operations ---------------------------------------------------

bool KDR_Database::AskStoreQuestion(uint16_t messageId) { return AskYesNo(messageId); }
void KDR_Database::ShowMessageBox(uint16_t messageId, int) { ShowWarning(messageId); }
// Unless overridden, a download counts as not done, which makes DoPrepareLocalStore(false) fail
// when the user accepts one.
bool KDR_Database::RunDownload(const KDR_DownloadFlags&) { return false; }
bool KDR_Database::RunUpload() { return false; }

KDR_EventEditorBase* KDR_Database::CreateEventEditor() { return nullptr; }
bool KDR_Database::AskYesNoText(const KDR_String&) { return false; }
int KDR_Database::RunOfflineFileAlert(KDR_String&, const KDR_String&, int) { return 0; }
void KDR_Database::StoreOfflinePrefs(const KDR_String& offlinePath) { SetOfflinePath(offlinePath); }
KDR_StoreProgress KDR_Database::GetProgressCallback() { return nullptr; }
void KDR_Database::HideProgress() {}
// Any failure gives the same code, 116, whatever the system's reason was.
uint32_t KDR_Database::RemoveFile(const KDR_String& path) {
  return std::remove(path.GetBuffer()) == 0 ? 0 : 116;
}
// A missing file also answers true here, because access fails for it. Existence has to be tested
// first, as ValidateLocalStore does.
bool KDR_Database::IsFileReadOnly(const KDR_String& path) {
  return access(path.GetBuffer(), W_OK) != 0;
}

// Only the data and index files decide; the parameters and time zone files can be missing without
// the store counting as absent.
bool KDR_Database::LocalStoreFilesExist() {
  return Exists(GetDataFilePath(false)) && Exists(GetIndexFilePath(false));
}

bool KDR_Database::LocalStoreExists() { return LocalStoreFilesExist(); }

// --- Validation and repair -----------------------------------------------------------

uint32_t KDR_Database::ValidateLocalStore(bool silent) {
  // The result is 0 for a usable store, a KDR_STORE_ value for a known condition, or the raw code
  // of an unclassified failure. This is more than a check: it can delete the index or the data
  // file.
  KDR_String data = GetDataFilePath(false);
  KDR_String index = GetIndexFilePath(false);
  if (!Exists(data) || !Exists(index)) return KDR_STORE_MISSING;
  if (IsFileReadOnly(data) || IsFileReadOnly(index)) {
    // The data file is named first when both files are read-only. The warning is shown even when
    // silent is true.
    uint32_t result = IsFileReadOnly(data) ? KDR_STORE_DATA_READONLY : KDR_STORE_INDEX_READONLY;
    ShowWarning(kMsgReadOnly);
    return result;
  }
  // The files are checked, rebuilt and converted under the store's lock, so
  // that no other process writes them meanwhile.
  void* lock = nullptr;
  uint32_t code = ::LST_StoreLockFiles(data.GetBuffer(), 0, &lock);
  // A lock that fails skips the validation, and its code goes through the same classification
  // below.
  if (code == 0) code = ::LST_Validate(data.GetBuffer(), index.GetBuffer(), 0);
  ::LST_StoreUnlockFiles(&lock);
  uint32_t result = 0;
  if (code != 0) {
    if (IsLocalStoreHeaderError(code)) {
      result = IsLocalStoreVersionError(code) ? KDR_STORE_NEWER : KDR_STORE_OLDER;
    } else if (IsLocalStoreIndexError(code)) {
      // The bad index is deleted, and the store is reported as missing a file. ValidateAndRepair
      // answers that value by rebuilding the index from the data file, so the user's data is kept.
      RemoveFile(index);
      result = KDR_STORE_MISSING;
    } else if (IsLocalStoreDataError(code)) {
      result = KDR_STORE_DAMAGED;
    } else {
      ReportError(kFile, 700, code);
      return code;
    }
  }
  // Only a call that is not silent deletes the damaged data file, after the warning. A silent
  // caller gets the same result with the file still in place.
  if (result == KDR_STORE_DAMAGED && !silent) {
    ShowWarning(kMsgDamaged);
    RemoveFile(data);
  }
  return result;
}

void KDR_Database::RebuildLocalStoreIndex() {
  KDR_String data = GetDataFilePath(false);
  KDR_String index = GetIndexFilePath(false);
  KDR_StoreProgress callback = GetProgressCallback();
  void* lock = nullptr;
  uint32_t code = ::LST_StoreLockFiles(data.GetBuffer(), 1, &lock);
  if (code == 0)
    code = ::LST_IndexFileRebuild(nullptr, 0, data.GetBuffer(), index.GetBuffer(), callback);
  ::LST_StoreUnlockFiles(&lock);
  // The lock is released and the progress display hidden before the code is checked, so neither is
  // left behind when Check raises the failure.
  HideProgress();
  Check(605, code);
  Check(606, PrepareStoreFile(index, 1));
}

void KDR_Database::ConvertLocalStore(const char* dataPath, const char* indexPath) {
  // A null path stands for the corresponding file of the present store, so either one can be given
  // alone.
  KDR_String data = dataPath != nullptr ? KDR_String(dataPath) : GetDataFilePath(false);
  KDR_String index = indexPath != nullptr ? KDR_String(indexPath) : GetIndexFilePath(false);
  ShowMessageBox(kMsgConvert, 1);
  KDR_StoreProgress callback = GetProgressCallback();
  void* lock = nullptr;
  uint32_t code = ::LST_StoreLockFiles(data.GetBuffer(), 1, &lock);
  if (code == 0) code = ::LST_FileConvert(data.GetBuffer(), index.GetBuffer(), 0, callback);
  ::LST_StoreUnlockFiles(&lock);
  HideProgress();
  Check(980820001, code);
}

bool KDR_Database::ValidateAndRepair(bool askBeforeRebuild) {
  // At most one repair is made per call. After a conversion or rebuild the answer is true without
  // a second validation; a repair that fails leaves through Check instead.
  uint32_t result = ValidateLocalStore(false);
  switch (result) {
    case 0:
      return true;
    case KDR_STORE_OLDER:
      ConvertLocalStore(nullptr, nullptr);
      return true;
    case KDR_STORE_MISSING:
      // This value covers both an absent file and an index that validation has just deleted.
      // Callers that have already dealt with a missing index pass false, and the rebuild then runs
      // without a question.
      if (askBeforeRebuild && !AskStoreQuestion(kMsgRebuild)) return false;
      RebuildLocalStoreIndex();
      return true;
    case KDR_STORE_NEWER:
      ShowMessageBox(kMsgNewerVersion, 2);
      return false;
    // Read-only files, damaged data and unclassified codes end here. ValidateLocalStore has
    // already warned about them or reported them, so no further message is shown.
    default:
      return false;
  }
}

// --- Checks ---------------------------------------------------------------------------------

bool KDR_Database::PrepareLocalStore(bool create) { return DoPrepareLocalStore(create) != 0; }

int KDR_Database::DoPrepareLocalStore(bool create) {
  // This stays true while the store can still become usable; once it is false, the remaining steps
  // are skipped and the result is 0.
  bool answer = true;
  if (!DataFileExists()) {
    if (AskStoreQuestion(kMsgNoStoreDownload)) {
      KDR_DownloadFlags flags;
      flags.Clear();
      // With create set, an empty store is made before the download, so a download that fails
      // still leaves a store and its result is ignored. Without create, the download alone
      // decides.
      if (create) {
        CreateLocalStore(GetOfflinePath());
        RunDownload(flags);
      } else {
        answer = RunDownload(flags);
      }
    } else {
      // After a refused download, an empty store is made if the caller allows it; otherwise the
      // preparation ends here.
      answer = create;
      if (create) CreateLocalStore(GetOfflinePath());
    }
  }
  // The two profile files are fetched only when absent, so existing ones keep their contents.
  if (answer && !ParametersFileExists()) CopyServerSections();
  if (answer && !TimeZonesFileExists()) TimeZoneFileDownload(false);
  // The index has not been tested on this path, so the question about a rebuild is left to
  // ValidateAndRepair.
  if (answer) answer = ValidateAndRepair(true);
  return answer ? 1 : 0;
}

bool KDR_Database::CheckLocalStore(bool create) {
  if (!DataFileExists()) {
    if (!create) return false;
    CreateLocalStore(GetOfflinePath());
  }
  if (!IndexFileExists()) {
    if (!AskStoreQuestion(kMsgRebuild)) return false;
    RebuildLocalStoreIndex();
  }
  // A missing index was settled above, so the user is not asked again. An index found bad only now
  // is rebuilt without a question.
  return ValidateAndRepair(false);
}

bool KDR_Database::CheckLocalStoreAtSignIn(bool create, int* declined) {
  if (declined != nullptr) *declined = 0;
  if (!DataFileExists()) {
    if (create) {
      CreateLocalStore(GetOfflinePath());
    } else {
      // The question is put only when an index lies there without its data file. The method
      // returns false for either answer; a no is told apart by *declined being 1, while a yes
      // leaves it 0.
      if (IndexFileExists() && !AskStoreQuestion(kMsgCreateNow) && declined != nullptr)
        *declined = 1;
      return false;
    }
  }
  if (!IndexFileExists()) {
    if (!AskStoreQuestion(kMsgRebuild)) {
      if (declined != nullptr) *declined = 1;
      return false;
    }
    RebuildLocalStoreIndex();
  }
  // The defaults are written locally here, whereas DoPrepareLocalStore copies the sections from
  // the server.
  WriteDefaultSections();
  return ValidateAndRepair(false);
}

bool KDR_Database::CheckLocalStoreForUpload() {
  // An upload needs existing data, so no empty store is offered here.
  if (!DataFileExists()) {
    ShowWarning(kMsgNoStoreUpload);
    return false;
  }
  if (!IndexFileExists()) {
    if (!AskStoreQuestion(kMsgRebuild)) return false;
    RebuildLocalStoreIndex();
  }
  return ValidateAndRepair(false);
}

// --- Default sections ----------------------------------------------------------------------

void KDR_Database::CopyServerSections() {
  KDR_ServerProfile* server = dynamic_cast<KDR_ServerProfile*>(m_serverProfile);
  std::unique_ptr<KDR_ProfileBase> created(OpenProfile(GetParametersFilePath(false)));
  KDR_Profile* target = dynamic_cast<KDR_Profile*>(created.get());
  // Without a server profile or a writable target of the expected type, nothing is copied and no
  // error is raised.
  if (server == nullptr || target == nullptr) return;
  char node[16];
  // The last section is named by the node number in decimal: node 12 gives "12". The array below
  // keeps a pointer to this buffer, so the buffer must last as long as the loop.
  std::snprintf(node, sizeof node, "%d", SessionNodeIdGet());
  const char* sections[4] = {"LIMITS", "TIMEZONE", "LCK", node};
  for (const char* section : sections) {
    try {
      server->CopySectionTo(section, *target);
    } catch (int kind) {
      // A section the server does not have is not copied.
      if (kind != KDR_EXCEPT_SERVICE || KDR_Except::s_code != 0x15202) throw;
    }
  }
}

void KDR_Database::WriteDefaultSections() {
  // Each file is tested separately, and only an absent one is written, so settings already stored
  // are not overwritten.
  if (!ParametersFileExists()) {
    std::unique_ptr<KDR_ProfileBase> created(OpenProfile(GetParametersFilePath(false)));
    KDR_Profile* profile = dynamic_cast<KDR_Profile*>(created.get());
    if (profile == nullptr) KDR_Except::MemoryException();
    profile->SetSection("TIMEZONE");
    // The value must match the name of a section in the time zones file; the section written below
    // has this name. ChooseSessionTimeZone falls back on this entry when the node's section names
    // no zone.
    profile->WriteString("default", "EST5EDT");
  }
  if (!TimeZonesFileExists()) {
    std::unique_ptr<KDR_ProfileBase> created(OpenTextProfile(GetTimeZonesFilePath(false)));
    KDR_Profile* profile = dynamic_cast<KDR_Profile*>(created.get());
    if (profile == nullptr) KDR_Except::MemoryException();
    profile->SetSection("EST5EDT");
    profile->WriteString("end1", "0 1 25-31 10 1991-2075 0   EST5");
    profile->WriteString("begin1", "0 3 1-7   4  1991-2075 0   EDT4");
    profile->WriteString("country",
                         "U.S.A. (Eastern), Canada (Eastern), Bahamas, Haiti, Turks & Caicos");
    profile->WriteString("name", "Eastern Standard Time, Eastern Daylight Time");
    profile->SetULong("index", 29);
  }
}

// --- Creation -------------------------------------------------------------------------------

void KDR_Database::CreateLocalStore(const KDR_String& directory) {
  // The file name is appended without inserting a separator, so the directory text is expected to
  // end in one.
  KDR_String data = directory;
  data += GetDataFileName();
  KDR_String index = directory;
  index += GetIndexFileName();
  Check(1340, ::LST_Create(data.GetBuffer(), index.GetBuffer()));
  TempSession temp;
  const char* profileFile = m_appProfile != nullptr ? m_appProfile->GetFileName() : "";
  ::ConnectToLst(&temp.session, static_cast<int32_t>(0x80000001u), profileFile, "BKSCHED",
                 data.GetBuffer(), index.GetBuffer());
  Check(1341, PrepareStoreFile(data, 0));
  Check(1342, PrepareStoreFile(index, 1));
  // The store keeps only a salted hash of the password: the record carries
  // the text of this run's sign-on into the write, which hashes it and
  // never stores the text.
  VELAPI_Item owner = m_itemRecord;
  // The whole password field is zeroed before the copy, so no bytes of an earlier value remain
  // behind a shorter password. Work is done on a copy of the record, which leaves m_itemRecord
  // unchanged.
  std::memset(owner.texts, 0, ITEM_T_PASSWORD);
  m_password.CopyToBuffer(owner.texts, ITEM_T_PASSWORD);
  uint32_t code = ::LST_ItemAddOrUpdate(temp.session, 0, &owner);
  // The clear text is wiped before the code is checked, because a failure raised by Check would
  // leave the method with the password still in memory.
  explicit_bzero(owner.texts, ITEM_T_PASSWORD);
  Check(1343, code);
  KDR_String host = m_host;
  host.TruncateToSize(64);
  // The shortened host goes back into the session as well, so that later comparisons with the
  // store's owner, as in IsLocalStoreOfUser, use the same text that was stored.
  m_host = host;
  Check(1344, ::LST_OwnerSet(temp.session, &m_itemId, host.GetBuffer()));
  const uint16_t numbers[4] = {1, 2, 3, 6};
  // Each location belongs to the item at the same position above, so a failure shows which item it
  // concerned; item 6, for instance, reports 1390.
  const int locations[4] = {1350, 1370, 1380, 1390};
  for (int i = 0; i < 4; ++i) {
    VELAPI_xItemId id = {numbers[i], m_itemId.node};
    VELAPI_Item record;
    Check(locations[i], m_sharedData->ItemGetById(id, record));
    // The password bytes of these items are cleared, so whatever the source returned there does
    // not reach the store.
    std::memset(record.texts, 0, ITEM_T_PASSWORD);
    Check(locations[i], ::LST_ItemAddOrUpdate(temp.session, 0, &record));
    if (numbers[i] == 1) {
      VELAPI_SecurityKey key = {id, m_itemId, 7};
      VELAPI_ItemSecurity rights;
      std::memset(&rights, 0, sizeof rights);
      // A failed read is not an error: the store simply gets no rights record for this pair.
      if (m_sharedData->SecurityGet(key, rights) == 0) {
        rights.key = key;
        Check(1360, ::LST_SecurityAddOrUpdate(temp.session, 0, &rights));
      }
    }
  }
  // The stamp comes after all records. A failure in any checked step above leaves the method
  // before this call.
  Check(1400, ::LST_FileStampValid(temp.session));
  code = ::DisconnectFromLst(&temp.session);
  temp.session = nullptr;
  Check(1410, code);
}

// --- Move -------------------------------------------------------------------------------------

int KDR_Database::GetDirectoryStoreState(const KDR_String& directory) {
  // The answers are 0 for a directory that cannot be used, 1 for one without store files, 2 for a
  // usable store and 4 for store files that are incomplete or not accessible.
  if (!IsDirectory(directory) || access(directory.GetBuffer(), R_OK | W_OK) != 0) return 0;
  KDR_String paths[4];
  const KDR_String names[4] = {GetDataFileName(), GetIndexFileName(), GetParametersFileName(),
                               GetTimeZonesFileName()};
  int present = 0;
  bool usable[4];
  for (int i = 0; i < 4; ++i) {
    paths[i] = directory;
    paths[i] += names[i];
    bool exists = Exists(paths[i]);
    present += exists ? 1 : 0;
    usable[i] = exists && access(paths[i].GetBuffer(), R_OK | W_OK) == 0;
  }
  if (present == 0) return 1;
  // The parameters and time zones files may be absent, but if present they must be readable and
  // writable. Data and index alone thus give 2, while a data file without its index gives 4.
  bool optionalOk = (!Exists(paths[2]) || usable[2]) && (!Exists(paths[3]) || usable[3]);
  return usable[0] && usable[1] && optionalOk ? 2 : 4;
}

bool KDR_Database::CheckStoreDirectory(KDR_String& directory, bool create) {
  // The search works on a copy, so the caller's directory changes only when a usable one has been
  // found.
  KDR_String candidate = directory;
  for (;;) {
    bool usable = false;
    if (!Exists(candidate)) {
      // A directory that does not exist is made only if the caller allows it. If that is refused
      // or fails, the user is asked for another one below.
      usable = create && KDR_GetAppServices().EnsureDirectory(candidate);
      if (usable) break;
    } else {
      int state = GetDirectoryStoreState(candidate);
      if (state == 1) break;
      if (state == 2) {
        KDR_String name, host;
        // A store that belongs to this user, or was made off-line, is accepted as it is, and no
        // question is put.
        if (LocalStoreOwnerNamesGet(candidate, name, host)) break;
        KDR_String text;
        text.FormatMessage(kMsgReplaceStore, name.GetBuffer(), host.GetBuffer());
        int answer = RunOfflineFileAlert(candidate, text, 0);
        if (answer == 0) return false;
        // Any answer other than 0 or 1 deletes nothing; the loop examines the candidate again,
        // which the alert receives by reference and can change.
        if (answer == 1) {
          // Replacing the other store: its four files go, then the
          // directory is looked at again.
          const KDR_String names[4] = {GetDataFileName(), GetIndexFileName(),
                                       GetParametersFileName(), GetTimeZonesFileName()};
          for (const KDR_String& fileName : names) {
            KDR_String path = candidate;
            path += fileName;
            if (Exists(path)) RemoveFile(path);
          }
        }
        continue;
      }
    }
    // Not usable: the user must choose another directory.
    KDR_String text;
    text.FormatMessage(kMsgUnusableDirectory, candidate.GetBuffer());
    if (RunOfflineFileAlert(candidate, text, 1) == 0) return false;
  }
  directory = candidate;
  return true;
}

bool KDR_Database::CopyStoreFiles(const KDR_String& from, const KDR_String& to) {
  if (GetDirectoryStoreState(from) == 0 || !IsDirectory(to) ||
      access(to.GetBuffer(), W_OK) != 0)
    return false;
  const KDR_String names[4] = {GetDataFileName(), GetIndexFileName(), GetParametersFileName(),
                               GetTimeZonesFileName()};
  KDR_String sources[4], targets[4];
  for (int i = 0; i < 4; ++i) {
    sources[i] = from;
    sources[i] += names[i];
    targets[i] = to;
    targets[i] += names[i];
    // All four or nothing: a missing one fails the move at its copy, with
    // the code of its size (119).
    int code = CFile::CopyFile(sources[i].GetBuffer(), targets[i].GetBuffer(), false);
    // A failed copy raises here, before any original is removed. Copies already made stay in the
    // target directory.
    if (code != 0) KDR_Except::ServiceException("CDatabase", 100, static_cast<uint32_t>(code));
  }
  // The originals go only once every copy is complete. A file that is its
  // own copy (the present directory under another name) is the store
  // itself and stays.
  for (int i = 0; i < 4; ++i)
    if (!SameFile(sources[i].GetBuffer(), targets[i].GetBuffer())) RemoveFile(sources[i]);
  return true;
}

int KDR_Database::MoveLocalStore(KDR_String& directory, bool create) {
  // The identity and both passwords are copied before the sessions are closed, because they are
  // needed to sign on again afterwards.
  VELAPI_xItemId item = m_itemId;
  KDR_String present = GetOfflinePath();
  if (directory.Compare(present) == 0) return 1;
  if (!CheckStoreDirectory(directory, create)) return 0;
  // The settings hold at most 1023 characters: a longer name would be
  // stored cut, and the moved store would lie where nothing names it.
  if (directory.GetLength() > 1023) return 0;
  bool reopenCalendar = IsOffline();
  // An off-line calendar session takes precedence: ReopenStoreSessions then lets the address book
  // share it, so a separate address book session is reopened only when there is none.
  bool reopenAB = !reopenCalendar && m_abState == KDR_STATE_SIGNED_ON;
  KDR_String password = m_password;
  KDR_String abPassword = m_abPassword;
  if (reopenCalendar) {
    ABDisconnect();
    Disconnect();
  } else if (reopenAB) {
    ABDisconnect();
  }
  bool moved = false;
  try {
    // Without a store there is nothing to copy, and only the setting changes. The files are copied
    // after the sessions on them are closed.
    if (LocalStoreFilesExist()) CopyStoreFiles(present, directory);
    KDR_String stored = directory;
    stored.TruncateToSize(1024);
    // The new path is stored only after the copy has succeeded, so a failed copy leaves the old
    // path in force for the reopening below.
    StoreOfflinePrefs(stored);
    moved = true;
  } catch (int) {
    // The store stays where it was; the sessions are opened on it again.
    ReopenStoreSessions(item, password, abPassword, reopenCalendar, reopenAB);
    throw;
  }
  ReopenStoreSessions(item, password, abPassword, reopenCalendar, reopenAB);
  return moved ? 1 : 0;
}

void KDR_Database::ReopenStoreSessions(const VELAPI_xItemId& item, const KDR_String& password,
                                       const KDR_String& abPassword, bool calendar, bool ab) {
  // At most one kind of session is reopened, and none if both flags are false. The store is
  // connected before the sign-on, which needs that connection.
  if (calendar) {
    ConnectToLST();
    SchedBaseOpenForItem(item, password);
    ABUseCalendarSession();
  } else if (ab) {
    ABConnectToLST();
    ABSignOn(item, abPassword);
  }
}
