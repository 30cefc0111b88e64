// Mail messages sent out by the server.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "lib/api/api_frame.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_tz.h"
#include "lib/api/api_version.h"
#include "lib/base/errlog.h"

namespace {

// Size of a request 398 with the given recipients: mode, count, length, the
// two texts (length word, bytes and NUL each), the message, the ids.
uint32_t MailSize(const char* text1, const char* text2, uint32_t length, uint32_t count) {
  // Each text costs its length plus 3, so texts "ab" and "", a 10-byte message and one id give 10
  // + 5 + 3 + 10 + 4 = 32. The sum goes into the header before any data, so it has to agree with
  // what the post calls put afterwards.
  return 4 + 2 + 4 + (2 + static_cast<uint32_t>(strlen(text1)) + 1) +
         (2 + static_cast<uint32_t>(strlen(text2)) + 1) + length + count * 4;
}

// Ends both post calls. A transport error is logged under step and returned; otherwise the
// server's own result is returned unlogged, and the id is stored even when that result is not 0.
uint32_t ReadRequestId(TRH trh, const char* step, uint32_t* request_id) {
  TR_HEADER header = {0, 0, 0};
  uint32_t result = 0, id = 0;
  uint32_t rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_REQUEST_ID, &id, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, step);
    return rc;
  }
  if (request_id != nullptr) *request_id = id;
  return result;
}

}  // namespace

// Puts the header, then the fixed words, texts and single id together, then the message bytes, and
// finally reads the reply. Null texts and a null message become "", because strlen needs a real
// string.
uint32_t MailMessagePostOne(BA_PTR session, uint32_t mode, const char* text1,
                            const char* text2, const VELAPI_xItemId* item,
                            const char* message, uint32_t* request_id) {
  if (session == nullptr) return API_NULL_SESSION;
  TRH trh = session->trh;
  if (text1 == nullptr) text1 = "";
  if (text2 == nullptr) text2 = "";
  if (message == nullptr) message = "";
  uint32_t length = static_cast<uint32_t>(strlen(message));
  TR_HEADER header = {RQ_MAIL_POST, 0, MailSize(text1, text2, length, 1)};
  uint32_t rc = PutTrRequest(trh, &header);
  if (rc != 0) {
    WriteErrLog(2, rc, "MailMessagePostOne: PutTrRequest");
    return rc;
  }
  uint16_t count = 1;
  rc = PutTrDataFVarg(trh, S_MODE, &mode, TR_S_STRLEN, &count, TR_S_BINLEN, &length, 1, text1,
                      1, text2, S_ITEM_ID, item, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "MailMessagePostOne: PutTrRequestVarg");
    return rc;
  }
  if (length > 0) {
    uint32_t n = length;
    rc = PutTrData(trh, message, &n);
    if (rc != 0) {
      WriteErrLog(2, rc, "MailMessagePostOne: PutTrData(message)");
      return rc;
    }
  }
  return ReadRequestId(trh, "MailMessagePostOne: GetTrResponseVarg", request_id);
}

// Uses the same request and layout as MailMessagePostOne, but the ids go out one by one between
// the texts and the message. A null or empty list sends a count of 0 and no ids.
uint32_t MailMessagePost(BA_PTR session, uint32_t mode, const char* text1, const char* text2,
                         BK_LIST items, const char* message, uint32_t* request_id) {
  if (session == nullptr) return API_NULL_SESSION;
  TRH trh = session->trh;
  if (text1 == nullptr) text1 = "";
  if (text2 == nullptr) text2 = "";
  if (message == nullptr) message = "";
  uint32_t count = 0;
  if (items != nullptr) BK_ListGetElemNum(items, &count);
  // The count travels as 16 bits: 65535 still fits, while 65536 would be sent as 0. Checking
  // before PutTrRequest means a refusal has put nothing into the transaction.
  if (count > 0xFFFF) return API_LIST_ADD;
  uint32_t length = static_cast<uint32_t>(strlen(message));
  TR_HEADER header = {RQ_MAIL_POST, 0, MailSize(text1, text2, length, count)};
  uint32_t rc = PutTrRequest(trh, &header);
  if (rc != 0) {
    WriteErrLog(2, rc, "MailMessagePost: PutTrRequest");
    return rc;
  }
  uint16_t count16 = static_cast<uint16_t>(count);
  rc = PutTrDataFVarg(trh, S_MODE, &mode, TR_S_STRLEN, &count16, TR_S_BINLEN, &length, 1,
                      text1, 1, text2, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "MailMessagePost: PutTrDataVarg");
    return rc;
  }
  if (count > 0) {
    VELAPI_xItemId id;
    uint32_t walk = BK_ListGetFirst(items, &id, nullptr);
    for (; walk == 0; walk = BK_ListGetNext(items, &id, nullptr)) {
      rc = PutTrDataF(trh, S_ITEM_ID, &id);
      if (rc != 0) {
        WriteErrLog(2, rc, "MailMessagePost: PutTrDataF( xItemId )");
        return rc;
      }
    }
    // Running off the end is the normal way out. With another code the ids announced in the header
    // and the count have not all been sent, so the transaction is aborted instead of going on to
    // the message.
    if (walk != BK_LIST_EOL) {
      WriteErrLog(2, walk, "MailMessagePost: BK_ListGetNext");
      AbortTr(trh);
      return walk;
    }
  }
  if (length > 0) {
    uint32_t n = length;
    rc = PutTrData(trh, message, &n);
    if (rc != 0) {
      WriteErrLog(2, rc, "MailMessagePost: PutTrData");
      return rc;
    }
  }
  return ReadRequestId(trh, "MailMessagePost: GetTrResponseVarg", request_id);
}

namespace {

// Writes all of n bytes; false on a short or failed write.
bool WriteAll(int fd, const char* p, uint32_t n) {
  while (n > 0) {
    // write may take only part of the bytes, so p and n move on by what it took. An interrupted
    // call is repeated; a return of 0 counts as failure, which keeps the loop from spinning.
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<uint32_t>(w);
  }
  return true;
}

}  // namespace

// Reads the reply in order: head and texts, ids, then the message, which is copied to fd. The
// items are looked up only after that, since the lookups use the same session and the reply must
// be read out first. With a return of 0 the caller owns *list.
uint32_t MailMessageByRequestIdGet(BA_PTR session, uint32_t mode, uint32_t request_id,
                                   BK_LIST* list, char* text1, uint16_t size1, char* text2,
                                   uint16_t size2, int fd) {
  if (session == nullptr) return API_NULL_SESSION;
  TRH trh = session->trh;
  BK_LIST ids = nullptr;
  BK_LIST result_list = nullptr;
  if (list != nullptr) *list = nullptr;
  // This list holds the bare ids as they arrive; result_list later pairs each id with its item
  // record.
  uint32_t rc = BK_ListCreate(&ids, sizeof(VELAPI_xItemId), 0, BK_LIST_PLAIN, nullptr, nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "MailMessageByRequestIdGet: BK_ListCreate(hTempList)");
    return API_LIST_CREATE;
  }
  rc = BK_ListCreate(&result_list, sizeof(VELAPI_xItemId), sizeof(VELAPI_Item), BK_LIST_PLAIN,
                     nullptr, nullptr);
  if (rc != 0) {
    BK_ListDestroy(&ids);
    WriteErrLog(2, rc, "MailMessageByRequestIdGet: BK_ListCreate");
    return API_LIST_CREATE;
  }
  uint32_t result = 0, length = 0;
  uint16_t count = 0;
  // A non-null step marks failure: the later stages are skipped, control falls through to the
  // shared cleanup, and step becomes the log text.
  const char* step = nullptr;
  char* buffer = nullptr;
  TR_HEADER header = {RQ_MAIL_GET, 0, 0};
  rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_REQUEST_ID, &request_id, 0);
  if (rc != 0) step = "MailMessageByRequestIdGet: PutTrRequestVarg";
  if (step == nullptr) {
    rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, TR_S_STRLEN, &count,
                           TR_S_BINLEN, &length, 1, text1, static_cast<uint32_t>(size1), 1,
                           text2, static_cast<uint32_t>(size2), 0);
    // An empty text is a valid answer, as the post calls send "" for a null one.
    if (rc == TR_EMPTY_STRING) rc = 0;
    if (rc != 0) step = "MailMessageByRequestIdGet: GetTrResponseVarg";
  }
  for (uint32_t i = 0; step == nullptr && i < count; ++i) {
    VELAPI_xItemId id = {0, 0};
    if ((rc = GetTrDataF(trh, S_ITEM_ID, &id)) != 0)
      step = "MailMessageByRequestIdGet: GetTrDataF(xItemId)";
    else if ((rc = BK_ListAddTo(ids, &id, nullptr)) != 0)
      step = "MailMessageByRequestIdGet: BK_ListAddTo(hTempList)";
  }
  if (step == nullptr && length > 0) {
    // The message is copied in pieces, so memory use does not grow with it. With the fallback
    // size, 70000 bytes go through as 32767, 32767 and 4466.
    uint32_t piece_size = session->file_io_area_size > 0 ? session->file_io_area_size : 32767;
    buffer = static_cast<char*>(malloc(piece_size));
    if (buffer == nullptr) {
      // The message stays unread: give the transaction up.
      AbortTr(trh);
      rc = API_NO_MEMORY;
      step = "MailMessageByRequestIdGet: malloc";
    }
    uint32_t left = length;
    while (step == nullptr && left > 0) {
      uint32_t n = left < piece_size ? left : piece_size;
      rc = GetTrData(trh, buffer, &n);
      if (rc != 0) {
        step = "MailMessageByRequestIdGet: GetTrData";
      } else if (!WriteAll(fd, buffer, n)) {
        rc = API_WRITE_FD;
        step = "MailMessageByRequestIdGet: write";
      }
      left -= n;
    }
    // After a failed write the reply is abandoned, as message bytes may still be waiting in it. A
    // GetTrData error is passed on without this abort.
    if (step != nullptr && rc == API_WRITE_FD) AbortTr(trh);
  }
  free(buffer);
  bool newer = false;
  if (step == nullptr && result == 0) {
    // The server version picks the lookup call used below. API_VERSION_OLDER is an answer, not an
    // error, so rc is cleared for it.
    rc = CurrentVersionAtLeastExt(session, 0, PRODUCT_SERVER, "A.02.60");
    if (rc == 0) newer = true;
    else if (rc != API_VERSION_OLDER) step = "MailMessageByRequestIdGet: CurrentVersionAtLeastExt";
    else rc = 0;
  }
  if (step == nullptr && result == 0) {
    VELAPI_xItemId id;
    uint32_t walk = BK_ListGetFirst(ids, &id, nullptr);
    for (; walk == 0 && step == nullptr; walk = BK_ListGetNext(ids, &id, nullptr)) {
      VELAPI_Item item;
      memset(&item, 0, sizeof item);
      if (newer) {
        if ((rc = om_ItemGetById(session, 0x80000000u, id, &item)) != 0)
          step = "MailMessageByRequestIdGet: om_ItemGetById(xItemId)";
      } else if ((rc = ItemGetById(session, &id, &item)) != 0) {
        step = "MailMessageByRequestIdGet: ItemGetById(xItemId)";
      }
      if (step == nullptr && (rc = BK_ListAddTo(result_list, &id, &item)) != 0)
        step = "MailMessageByRequestIdGet: BK_ListAddTo(hList)";
    }
    if (step == nullptr && walk != BK_LIST_EOL) {
      rc = walk;
      step = "MailMessageByRequestIdGet: BK_ListGetNext";
    }
  }
  BK_ListDestroy(&ids);
  if (step != nullptr) {
    WriteErrLog(2, rc, step);
    BK_ListDestroy(&result_list);
    return rc;
  }
  // The list is handed over only for a result of 0; otherwise it is destroyed here and *list stays
  // null.
  if (list != nullptr && result == 0)
    *list = result_list;
  else
    BK_ListDestroy(&result_list);
  return result;
}
