// Requests on the server-held profile files.
#include "lib/api/api_srvprofile.h"

#include <cstring>

#include "lib/api/api_frame.h"
#include "lib/base/bk_text.h"
#include "lib/base/errlog.h"

namespace {

// A list reply that failed at step: logged, the rest of the reply dropped
// and the list destroyed.
uint32_t DropList(TRH trh, BK_LIST* list, uint32_t rc, const char* step) {
  // The code comes back unchanged, so a caller can log, clean up and return in one statement.
  WriteErrLog(2, rc, step);
  AbortTr(trh);
  BK_ListDestroy(list);
  *list = nullptr;
  return rc;
}

}  // namespace

uint32_t Server_GetProfileStr(BA_PTR session, uint32_t mode, const char* file,
                              const char* section, const char* key, char* text,
                              uint32_t size, const char* def) {
  if (session == nullptr) return API_NULL_SESSION;
  // Emptied before the local test, so a local session leaves an empty text and not def. The
  // default is sent along with the request and is not filled in on this side.
  if (size > 0) text[0] = '\0';
  if (ApiIsLocal(session)) return API_NOT_LOCAL_FORM;
  TRH trh = session->trh;
  TR_HEADER header = {RQ_PROFILE_STR, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, 1, file, 1, section, 1, key,
                                 1, def, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "Server_GetProfileStr: PutTrRequestVarg");
    AbortTr(trh);
    return rc;
  }
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 1, text, size, 0);
  // TR_EMPTY_STRING reports a text field without characters. When the server also gave a result,
  // that result says more and is returned as it stands; with result 0 the same code goes on to the
  // failure branch below.
  if (rc == TR_EMPTY_STRING && result != 0) return result;
  if (rc != 0) {
    WriteErrLog(2, rc, "Server_GetProfileStr: GetTrResponseVarg");
    if (size > 0) text[0] = '\0';
    AbortTr(trh);
    return rc;
  }
  return result;
}

uint32_t Server_GetProfileBasic(BA_PTR session, uint32_t mode, const char* file,
                                const char* section, const char* key, uint32_t type,
                                uint32_t* value, uint32_t def) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) return API_NOT_LOCAL_FORM;
  TRH trh = session->trh;
  TR_HEADER header = {RQ_PROFILE_BASIC, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, 1, file, 1, section, 1, key,
                                 TR_S_BINLEN, &type, TR_S_BINLEN, &def, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "Server_GetProfileBasic: PutTrRequestVarg");
    AbortTr(trh);
    return rc;
  }
  // The answer is read into a local, so *value changes only after a complete reply, and then even
  // if the result is not 0.
  uint32_t result = 0, answer = def;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, TR_S_BINLEN, &answer, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "Server_GetProfileBasic: GetTrResponseVarg");
    AbortTr(trh);
    return rc;
  }
  *value = answer;
  return result;
}

uint32_t Server_GetProfileInt(BA_PTR session, uint32_t mode, const char* file,
                              const char* section, const char* key, uint32_t* value,
                              uint32_t def) {
  if (session == nullptr) return API_NULL_SESSION;
  // The caller's pointer is passed straight on, so on a local session or a transport failure
  // *value is left untouched and def does not appear in it.
  return Server_GetProfileBasic(session, mode, file, section, key, PROFILE_TYPE_INT, value,
                                def);
}

uint32_t Server_GetProfileBOOL(BA_PTR session, uint32_t mode, const char* file,
                               const char* section, const char* key, uint8_t* flag,
                               uint8_t def) {
  if (session == nullptr) return API_NULL_SESSION;
  // Starting from def gives the flag a value even when the request fails: on a local session a def
  // of 7 yields flag 1 together with the error code. Only a null session leaves the flag
  // unwritten.
  uint32_t value = def;
  uint32_t rc = Server_GetProfileBasic(session, mode, file, section, key, PROFILE_TYPE_BOOL,
                                       &value, def);
  *flag = value != 0 ? 1 : 0;
  return rc;
}

uint32_t Server_GetProfileSection(BA_PTR session, uint32_t mode, const char* file,
                                  const char* section, BK_LIST* list) {
  if (session == nullptr) return API_NULL_SESSION;
  TRH trh = session->trh;
  *list = nullptr;
  // Created before anything is sent, so a failure here leaves no reply waiting in the transaction.
  uint32_t rc = BK_ListCreate(list, SRVPROF_KEY_SIZE, SRVPROF_VALUE_SIZE, 100, nullptr,
                              nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "Server_GetProfileSection: Can't create list");
    return API_LIST_CREATE;
  }
  TR_HEADER header = {RQ_PROFILE_SECTION, 0, 0};
  uint32_t result = 0, count = 0;
  // Serves as both error flag and log text: null means that all has gone well so far, and the
  // first failing call sets it, which skips the steps after it.
  const char* step = nullptr;
  rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, 1, file, 1, section, 0);
  if (rc != 0) step = "Server_GetProfileSection: PutTrRequestVarg";
  if (step == nullptr) {
    rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, TR_S_BINLEN, &count, 0);
    if (rc != 0) step = "Server_GetProfileSection: GetTrResponseVarg";
  }
  for (uint32_t i = 0; step == nullptr && i < count; ++i) {
    // The list takes records of fixed size, 33 and 800 bytes, so the buffers are cleared to give
    // the bytes behind each text a definite value.
    char key[SRVPROF_KEY_SIZE] = {0};
    char value[SRVPROF_VALUE_SIZE] = {0};
    // Each entry is two text fields, key first. An empty key counts as a failure, unlike the empty
    // value below.
    rc = GetTrDataFVarg(trh, 1, key, sizeof key, 0);
    if (rc != 0) {
      step = "Server_GetProfileSection: GetTrDataFVarg(keyword)";
      break;
    }
    rc = GetTrDataFVarg(trh, 1, value, sizeof value, 0);
    if (rc == TR_EMPTY_STRING) rc = 0;  // an empty value is an empty text
    if (rc != 0) {
      step = "Server_GetProfileSection: GetTrDataFVarg(value)";
      break;
    }
    rc = BK_ListAddLast(*list, key, value);
    if (rc != 0) {
      step = "Server_GetProfileSection: Can't add to list";
      // Replaces the list's own code before DropList logs and returns it. The loop then ends
      // through its condition, as step is set.
      rc = API_LIST_ADD;
    }
  }
  if (step != nullptr) return DropList(trh, list, rc, step);
  // A result other than 0 comes with a live list holding the entries that were counted, perhaps
  // none, so the caller destroys it in either case.
  return result;
}

uint32_t Server_GetProfileSections(BA_PTR session, uint32_t mode, const char* file,
                                   BK_LIST* list) {
  if (session == nullptr) return API_NULL_SESSION;
  *list = nullptr;
  // Section names are the ids themselves, kept as text, so the data size is 0.
  uint32_t rc = BK_ListCreate(list, SRVPROF_KEY_SIZE, 0, BK_LIST_PLAIN | BK_LIST_TEXTID,
                              nullptr, nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "Server_GetProfileSections: Can't create list");
    return API_LIST_CREATE;
  }
  // Has to stay behind BK_ListCreate: a local caller is given an empty list to walk and destroy,
  // not a null one.
  if (ApiIsLocal(session)) return API_NOT_LOCAL_FORM;
  TRH trh = session->trh;
  TR_HEADER header = {RQ_PROFILE_SECTIONS, 0, 0};
  uint32_t result = 0, count = 0;
  const char* step = nullptr;
  rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, 1, file, 0);
  if (rc != 0) step = "Server_GetProfileSections: PutTrRequestVarg";
  if (step == nullptr) {
    rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, TR_S_BINLEN, &count, 0);
    if (rc != 0) step = "Server_GetProfileSections: GetTrResponseVarg";
  }
  for (uint32_t i = 0; step == nullptr && i < count; ++i) {
    char name[SRVPROF_KEY_SIZE] = {0};
    // No allowance is made for TR_EMPTY_STRING, so a section without a name fails the whole call
    // and drops the names read before it.
    rc = GetTrDataFVarg(trh, 1, name, sizeof name, 0);
    if (rc != 0) {
      step = "Server_GetProfileSections: GetTrDataFVarg";
      break;
    }
    rc = BK_ListAddLast(*list, name, nullptr);
    if (rc != 0) {
      step = "Server_GetProfileSections: Can't add to list";
      rc = API_LIST_ADD;
    }
  }
  // The list is destroyed even if some names had arrived, so a caller never sees part of the
  // sections as if they were all.
  if (step != nullptr) return DropList(trh, list, rc, step);
  return result;
}
