// Host name, echo and identification requests.
#include "lib/api/api_srvinfo.h"

#include "lib/api/api_frame.h"
#include "lib/api/api_version.h"
#include "lib/base/bk_text.h"
#include "lib/base/errlog.h"

// Asks the server for its host name, sends bytes to be echoed and tells the server who the client
// is. Each call tests for a local session before it uses the transaction: the host name has a
// local answer, the other two have none. The host name and the identification go through the
// field-list calls, while the echo moves raw bytes and has to keep its own account of what is
// still unread.
uint32_t HostNameServerGet(BA_PTR session, char* text, uint32_t size) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) {
    BK_StrNCopy(text, LOCAL_HOST_NAME, size);
    return 0;
  }
  if (session->trh == nullptr) {
    if (size > 0) text[0] = '\0';
    return API_NULL_TRANSACTION;
  }
  TR_HEADER header = {RQ_HOST_NAME, 0, 0};
  uint32_t rc = PutTrRequestVarg(session->trh, &header, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "HostNameServerGet: PutTrRequestVarg");
    if (size > 0) text[0] = '\0';
    return rc;
  }
  uint32_t result = 0;
  rc = GetTrResponseVarg(session->trh, &header, TR_S_APICODE, &result, 1, text, size, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "HostNameServerGet: GetTrResponseVarg");
    if (size > 0) text[0] = '\0';
    return rc;
  }
  // The reply may have filled the buffer although the server refused, so the text is emptied; the
  // size test keeps a buffer of 0 bytes from being written.
  if (result != 0 && size > 0) text[0] = '\0';
  return result;
}

uint32_t ServiceEcho(BA_PTR session, const void* data, void* echo, uint32_t size) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) return API_NOT_LOCAL_FORM;
  TRH trh = session->trh;
  // The header announces how many bytes follow; after GetTrResponse the same field holds the
  // length of the reply.
  TR_HEADER header = {RQ_ECHO, 0, size};
  uint32_t rc = PutTrRequest(trh, &header);
  uint32_t count = size;
  if (rc == 0 && size > 0) rc = PutTrData(trh, data, &count);
  if (rc != 0) {
    WriteErrLog(2, rc, "Service Echo: PutTrData()");
    AbortTr(trh);
    return rc;
  }
  rc = GetTrResponse(trh, &header);
  if (rc != 0) {
    WriteErrLog(2, rc, "Service Echo : GetTrResponse");
    AbortTr(trh);
    return rc;
  }
  // Never copy more than the caller's buffer holds, whatever the peer sent.
  uint32_t result = header.size == size ? 0u : static_cast<uint32_t>(API_ECHO_SIZE);
  // With size 16, a reply of 20 bytes gives 16 copied and 4 flushed, a reply of 10 gives 10 copied
  // and the rest of echo left alone; both return API_ECHO_SIZE.
  count = header.size < size ? header.size : size;
  if (count > 0) {
    rc = GetTrData(trh, echo, &count);
    if (rc != 0) {
      WriteErrLog(2, rc, "Service Echo : GetTrData(OutMem)");
      AbortTr(trh);
      return rc;
    }
  }
  if (header.size > size) {
    rc = FlushTrData(trh, 0);
    if (rc != 0) {
      WriteErrLog(2, rc, "Service Echo : FlushTrData");
      AbortTr(trh);
      return rc;
    }
  }
  // Only the lengths are compared here. Whether the bytes came back unchanged is for the caller to
  // check.
  if (result != 0) WriteErrLog(2, result, "Service Echo : echo size differs");
  return result;
}

uint32_t ClientIdentifyToServer(BA_PTR session, uint32_t mode, const char* text1,
                                const char* text2, const char* text3) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) return API_NOT_LOCAL_FORM;
  uint32_t rc = CurrentVersionAtLeast(session, 0, PRODUCT_SERVER, MIN_EXTENDED_VERSION);
  if (rc == API_VERSION_OLDER) return 0;
  if (rc != 0) {
    WriteErrLog(2, rc, "ClientIdentifyToServer: CurrentVersionAtLeast");
    return rc;
  }
  uint32_t letter, first, second;
  char version[VERSION_TEXT_SIZE];
  // Of these answers only the version text is used; it goes out between text2 and text3.
  rc = VelVersionGet(session, 0, PRODUCT_CLIENT_LIB, &letter, &first, &second, nullptr,
                     version);
  if (rc != 0) {
    WriteErrLog(2, rc, "ClientIdentifyToServer: VelVersionGet");
    return rc;
  }
  TR_HEADER header = {RQ_CLIENT_IDENTIFY, 0, 0};
  rc = PutTrRequestVarg(session->trh, &header, S_MODE, &mode, 1, text1, 1, text2, 1,
                        version, 1, text3, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "ClientIdentifyToServer: PutTrRequestVarg");
    return rc;
  }
  uint32_t result = 0;
  rc = GetTrResponseVarg(session->trh, &header, TR_S_APICODE, &result, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "ClientIdentifyToServer: GetTrResponseVarg");
    return rc;
  }
  return result;
}
