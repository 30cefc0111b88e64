// Local store connect and disconnect.
#include <cstdio>
#include <cstring>

#include "lib/api/api_connect.h"
#include "lib/api/lst_twins.h"
#include "lib/base/bk_profile.h"
#include "lib/base/bk_text.h"
#include "lib/base/errlog.h"

// Opens a local store as a session and closes it again. The connect checks its arguments,
// allocates the session, sets up logging from the profile, then opens the data file, the index
// file and the structures around them step by step. The first step that fails puts its text in
// step, which makes the later ones skip, and a shared exit logs that text and hands the half-built
// session to the disconnect. The disconnect can therefore meet a session at various stages, and
// tests each handle before closing it.
uint32_t ConnectToLst(BA_PTR* session, int32_t log_switch, const char* profile_file,
                      const char* section, const char* data_file, const char* index_file) {
  if (*session != nullptr) {
    WriteErrLog(2, API_SESSION_NOT_NULL, "ConnectToLst: baPtr is not null");
    return API_SESSION_NOT_NULL;
  }
  // The scan stops after 256 bytes, so 255 characters pass and 256 are refused. A null name passes
  // and is stored below as an empty string. Refusing before BaseAccessAlloc leaves nothing to
  // release.
  if (profile_file != nullptr && strnlen(profile_file, 256) > 255) {
    WriteErrLog(2, API_FILE_TOO_LONG, "ConnectToLst: inifilename too long");
    return API_FILE_TOO_LONG;
  }
  if (section != nullptr && strnlen(section, 32) > 31) {
    WriteErrLog(2, API_SECTION_TOO_LONG, "ConnectToLst: Section name too long");
    return API_SECTION_TOO_LONG;
  }
  uint32_t rc = BaseAccessAlloc(session);
  if (rc != 0) {
    WriteErrLog(2, rc, "ConnectToLst: Can't allocate base access");
    return rc;
  }
  BA_PTR s = *session;
  BK_StrNCopy(s->profile_file, profile_file != nullptr ? profile_file : "",
              sizeof s->profile_file);
  BK_StrNCopy(s->section, section != nullptr ? section : "", sizeof s->section);
  s->local = 1;
  // A negative value leaves logging as the caller has it, and the flag makes DisconnectFromLst
  // leave it running too.
  if (log_switch < 0) {
    s->flags |= BA_FLAG_KEEP_LOGGING;
  } else {
    uint32_t on = 1;
    rc = BK_GetProfileBool(profile_file, section, "errlog", &on, 1);
    if (ProfileCodeIsError(rc)) {
      WriteErrLog(2, rc, "ConnectToLst: BK_GetProfileBool(errlog)");
      DisconnectFromLst(session);
      return rc;
    }
    if (on && EnableLogging(LibLogTableGet) == 0) {
      char master[128];
      rc = BK_GetProfileStr(profile_file, section, "masterlog", master, sizeof master,
                            BA_DEFAULT_MASTERLOG);
      // A failed lookup of the master log name just skips SetLog, whereas a failed errlog lookup
      // ends the connect.
      if (!ProfileCodeIsError(rc)) SetLog(2, 1, master);
    }
  }
  s->file_io_area_size = 0;
  const char* step = nullptr;
  // A store whose last writer was killed half-way is repaired before it is
  // read, or refused when it cannot be.
  if (data_file != nullptr && index_file != nullptr &&
      (rc = LsRecoverCutWriter(data_file, index_file)) != 0)
    step = "ConnectToLst: the store is damaged and could not be repaired";
  if (step == nullptr) rc = LsFileOpen(data_file, &s->lst_data, LsCellKeyCompare);
  if (step == nullptr && rc != 0) step = "ConnectToLst: LsFileOpen";
  if (step == nullptr && (rc = LsLockAttach(s->lst_data)) != 0)
    step = "ConnectToLst: the store's lock file";
  if (step == nullptr && (rc = LsSetListCreate(&s->lst_sets)) != 0)
    step = "ConnectToLst: Can't create set list";
  if (step == nullptr && (rc = LST_IndexesCreate(s)) != 0)
    step = "ConnectToLst: Can't create indexes";
  // Bits 24 to 30 of log_switch go to the index open. The mask drops the sign bit tested above:
  // 0x85000000 is negative and passes 5.
  if (step == nullptr &&
      (rc = KDR_NdxFileOpen(&s->lst_index, (static_cast<uint32_t>(log_switch) >> 24) & 0x7F,
                            index_file, 64, 1024)) != 0)
    step = "ConnectToLst: KDR_NdxFileOpen";
  // The index blocks a session may keep: the block cache grows to this
  // bound before it evicts.
  if (step == nullptr &&
      (rc = KDR_NdxCacheLimitSet(s->lst_index, BA_DEFAULT_INDEX_CACHE_MB * 512u)) != 0)
    step = "ConnectToLst: KDR_NdxCacheLimitSet";
  if (step == nullptr && (rc = LsFreeCellHandlingInit(s->lst_data, s->lst_index)) != 0)
    step = "ConnectToLst:LsFreeCellHandlingInit";
  if (step != nullptr) {
    WriteErrLog(2, rc, step);
    DisconnectFromLst(session);
    return rc;
  }
  BK_StrNCopy(s->service, BA_LOCAL_SERVICE, sizeof s->service);
  s->trh = nullptr;
  s->item_number = 0;
  s->node_id = 0;
  s->socket_file[0] = '\0';
  s->host[0] = '\0';
  s->base_open = 1;
  return 0;
}

uint32_t DisconnectFromLst(BA_PTR* session) {
  if (session == nullptr || *session == nullptr) return API_NOT_LOCAL_FORM;
  BA_PTR s = *session;
  // Read before BaseAccessFree, because the flag lives in the session.
  bool keep_logging = (s->flags & BA_FLAG_KEEP_LOGGING) != 0;
  uint32_t rc;
  // A close that fails is logged and the remaining ones still run; the function returns 0
  // regardless. The tests rely on handles that were not opened being null.
  if (s->lst_data != nullptr && (rc = LsFileClose(&s->lst_data)) != 0)
    WriteErrLog(2, rc, "DisconnectFromLst:Can't close data file");
  if (s->lst_index != nullptr && (rc = KDR_NdxFileClose(&s->lst_index, 0)) != 0)
    WriteErrLog(2, rc, "DisconnectFromLst:Can't close index file");
  if (s->lst_sets != nullptr && (rc = LsSetListDelete(&s->lst_sets)) != 0)
    WriteErrLog(2, rc, "DisconnectFromLst:Can't delete list set");
  if (s->lst_indexes != nullptr && (rc = LST_IndexesDestroy(s)) != 0)
    WriteErrLog(2, rc, "DisconnectFromLst:  LST_IndexesDestroy");
  if ((rc = BaseAccessFree(session)) != 0) WriteErrLog(2, rc, "DisconnectFromLst:Can't Free");
  if (!keep_logging) DisableLogging();
  return 0;
}
