// Comments and attachments of event instances, and the file helpers.
#include "lib/api/api_attach.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/api/api_frame.h"
#include "lib/api/lst_twins.h"
#include "lib/base/errlog.h"

namespace {

// Moves comments, attachments and streams between a session and the caller's buffers or files. The
// comment calls hand a local session to the store's LST_ twin under a lock, while the attachment
// and stream calls work directly on the session's transaction. Variable-length data follows a
// length field, so a sender must deliver exactly the bytes it declared and a receiver must take or
// drop all of them before the next request. Files travel in pieces of the session's I/O area, with
// optional progress calls. Transport errors are logged and returned; otherwise the server's result
// code is the return value.
constexpr uint32_t kLen = TR_S_BINLEN;  // 130
// These are structure ids for the typed fields, a separate number space from the request codes:
// 284 is the instance id structure here and also the request code in EvInstAttachReplace.
constexpr uint32_t kInstanceId = 284;
constexpr uint32_t kAttachment = 287;
constexpr uint32_t kStringId = 288;
// Upper limit for a configured I/O area when an attachment is received: 65535 passes, 65536 is
// refused.
constexpr uint32_t kMaxArea = 65535;

// Returns the code it logs, so that a caller can log and leave in one statement. Callers that
// already hold the code in rc ignore the return value.
uint32_t Fail(uint32_t rc, const std::string& step) {
  WriteErrLog(2, rc, step.c_str());
  return rc;
}

// An area size of 0 means that none was configured, and the default is used. The loops that divide
// work by this size need it to be above zero to make progress.
uint32_t Area(BA_PTR s) {
  return s->file_io_area_size != 0 ? s->file_io_area_size : BA_DEFAULT_FILE_IO_AREA;
}

// Reads the reply of a request whose reply is the apicode and, maybe, one
// u32 value, finishing the message.
uint32_t ModeInstance(BA_PTR s, uint32_t code, const char* fn, uint32_t mode,
                      const VELAPI_xInstanceId* id, uint32_t value_sid, uint32_t* value) {
  TRH trh = s->trh;
  TR_HEADER header = {code, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, kInstanceId, id, 0u);
  if (rc != 0) return Fail(rc, std::string(fn) + ": PutTrRequestVarg()");
  uint32_t result = 0, v = 0;
  // A value_sid of 0 means the reply is the result code alone; otherwise one more value of that
  // structure is expected.
  rc = value_sid != 0 ? GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, value_sid, &v, 0u)
                      : GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 0u);
  if (rc != 0) return Fail(rc, std::string(fn) + ": GetTrResponseVarg()");
  // Stored even when the result code is non-zero, so a caller must look at the return value before
  // using it.
  if (value != nullptr && value_sid != 0) *value = v;
  return result;
}

}  // namespace

// Ends a received text without writing beyond size. With size 8 and length 3, nothing changes if
// byte 2 is already the terminator; otherwise byte 3 becomes it. With length 8 and no terminator
// at the end, byte 7 is overwritten and the last character is lost.
void ApiTerminateText(char* buffer, uint32_t size, uint32_t length) {
  if (buffer == nullptr || size == 0) return;
  if (length > 0 && length <= size && buffer[length - 1] == '\0') return;
  buffer[length < size ? length : size - 1] = '\0';
}

uint32_t FileSizeGet(const char* path, uint32_t* size) {
  if (path == nullptr) return API_SIZE_NULL_PATH;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return API_SIZE_OPEN;
  // The size is the offset of the file's end. It is kept as off_t until the range check, because a
  // cast to 32 bits first would turn 4 GiB into 0.
  off_t end = lseek(fd, 0, SEEK_END);
  uint32_t rc = 0;
  if (end < 0 || end > static_cast<off_t>(0xFFFFFFFFu)) {
    // A file beyond what a u32 length can carry is refused like a failed
    // seek rather than sent with a cut length.
    if (size != nullptr) *size = 0;
    rc = API_SIZE_SEEK;
  } else if (size != nullptr) {
    *size = static_cast<uint32_t>(end);
  }
  close(fd);
  return rc;
}

// Sends the body of a request whose header and fields are already out and have declared total
// bytes. The file is opened again by path, so it may differ from what was measured; the loop
// therefore checks it against total in both directions.
uint32_t KDR_TransmitFile(BA_PTR s, const char* path, uint32_t total, API_PROGRESS progress) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "KDR_TransmitFile";
  uint32_t area = Area(s);
  // One byte beyond the area: the last chunk is read with one byte more
  // than is still declared, so a file that grew is caught before the
  // request is complete.
  char* buffer = static_cast<char*>(malloc(static_cast<size_t>(area) + 1));
  if (buffer == nullptr) return Fail(API_AREA_ALLOC, std::string(fn) + ": malloc failure");
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    free(buffer);
    // The end call comes without a start call here, so a progress function must accept an end on
    // its own.
    if (progress != nullptr) progress(s, PROGRESS_END, total, 0);
    AbortTr(s->trh);
    return Fail(API_FILE_MISSING, std::string(fn) + ": file access error");
  }
  if (progress != nullptr) progress(s, PROGRESS_START, total, 0);
  uint32_t sent = 0, rc = 0;
  for (;;) {
    // Recomputed on each pass, so a short read does no harm. With an area of 4096 and a total of
    // 10000 the pieces are 4096, 4096 and 1808, and the last read asks for 1809 bytes; getting all
    // 1809 shows that the file is too long.
    uint32_t left = total - sent;
    uint32_t want = left < area ? left : area;
    bool last = want == left;
    ssize_t got = read(fd, buffer, last ? want + 1 : want);
    // A signal interrupted the read before any byte arrived, so the same piece is asked for again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      rc = Fail(API_FILE_READ, std::string(fn) + ": Error while reading to transmit");
      break;
    }
    // Checked before PutTrData, so that the surplus byte is never sent.
    if (static_cast<uint32_t>(got) > want) {
      rc = Fail(API_FILE_READ, std::string(fn) + ": file longer than declared");
      break;
    }
    if (got == 0) {
      // An end of file is an error only while bytes are still owed. A total of 0 with an empty
      // file ends here without sending anything.
      if (sent < total) rc = Fail(API_FILE_READ, std::string(fn) + ": file shorter than declared");
      break;
    }
    uint32_t count = static_cast<uint32_t>(got);
    rc = PutTrData(s->trh, buffer, &count);
    if (rc != 0) {
      Fail(rc, std::string(fn) + ": PutTrData( IoAreaPtr )");
      break;
    }
    sent += count;
    if (progress != nullptr) progress(s, PROGRESS_CHUNK, total, sent);
    if (sent == total) {
      // Everything declared went out; a file that grew since is caught here.
      char extra = 0;
      if (read(fd, &extra, 1) > 0) rc = Fail(API_FILE_READ, std::string(fn) + ": file longer than declared");
      break;
    }
  }
  // A close error is reported only when nothing failed earlier, so the first cause is the one
  // returned.
  if (close(fd) != 0 && rc == 0) rc = Fail(API_FILE_CLOSE, std::string(fn) + ": close");
  free(buffer);
  if (progress != nullptr) progress(s, PROGRESS_END, total, sent);
  // A request that cannot be completed is abandoned, so that neither end
  // waits for the bytes still declared and the session takes the next one.
  if (rc != 0) AbortTr(s->trh);
  return rc;
}

uint32_t EvInstCommentGet(BA_PTR s, uint32_t mode, const VELAPI_xInstanceId* id, char* buffer,
                          uint32_t size, uint32_t* length) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "EvInstCommentGet";
  if (ApiIsLocal(s)) {
    // The lock is taken by hand because the text is terminated after the twin returns, with the
    // lock still held.
    ApiStoreLock lock(s, false);
    if (lock.rc() != 0) return lock.rc();
    uint32_t n = 0;
    uint32_t rc = LST_EvInstCommentGet(s, mode, id, buffer, size, &n);
    if (rc == 0) {
      ApiTerminateText(buffer, size, n);
      if (length != nullptr) *length = n;
    }
    return rc;
  }
  TRH trh = s->trh;
  TR_HEADER header = {280, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, kInstanceId, id, 0u);
  if (rc != 0) return Fail(rc, std::string(fn) + ": PutTrRequestVarg()");
  uint32_t result = 0, n = 0;
  if ((rc = GetTrResponse(trh, &header)) != 0) return Fail(rc, std::string(fn) + ": GetTrResponse");
  if ((rc = GetTrDataFVarg(trh, TR_S_APICODE, &result, kLen, &n, 0u)) != 0)
    return Fail(rc, std::string(fn) + ": GetTrDataF(length)");
  // The length is checked before any text is read, since GetTrData is asked for all n bytes at
  // once. On this path the text is abandoned and *length is not set; EvInstCommentSizeGet is the
  // call that tells the needed size.
  if (n > size || (n > 0 && buffer == nullptr)) {
    AbortTr(trh);
    return Fail(API_BUFFER_TOO_SMALL, std::string(fn) + ": buffer too small");
  }
  if (n > 0) {
    uint32_t count = n;
    if ((rc = GetTrData(trh, buffer, &count)) != 0)
      return Fail(rc, std::string(fn) + ": GetTrData(comment)");
    // A text that fills the buffer exactly without its own terminator loses its last character
    // here.
    ApiTerminateText(buffer, size, n);
  }
  if (length != nullptr) *length = n;
  return result;
}

uint32_t EvInstCommentReplace(BA_PTR s, uint32_t mode, const VELAPI_xInstanceId* id,
                              const char* text, uint32_t* string_id) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "EvInstCommentReplace";
  if (ApiIsLocal(s))
    return ApiLocked(s, true,
                     [&] { return LST_EvInstCommentReplace(s, mode, id, text, string_id); });
  TRH trh = s->trh;
  // The terminator is counted and sent: "abc" gives 4 and an empty text gives 1, while a null text
  // gives 0 and sends no text bytes at all.
  size_t n = text != nullptr ? strlen(text) + 1 : 0;
  // Keeps 64 bytes of room below the 32-bit limit for the fixed fields, whose size is added to the
  // length in the header.
  if (n > 0xFFFFFFFFu - 64) return Fail(API_BUFFER_TOO_SMALL, std::string(fn) + ": text too long");
  uint32_t length = static_cast<uint32_t>(n);
  uint32_t size = 0;
  // Asks for the encoded size of one mode, one instance id and one length. The header must
  // announce these plus the text before any of them is written, so the list has to match the
  // fields sent below.
  uint32_t rc = GetTrSizeOfDataFVarg(trh, &size, S_MODE, 1u, kInstanceId, 1u, kLen, 1u, 0u);
  if (rc != 0) return Fail(rc, std::string(fn) + ": GetTrSizeOfDataFVarg");
  TR_HEADER header = {281, 0, size + length};
  if ((rc = PutTrRequest(trh, &header)) != 0) return Fail(rc, std::string(fn) + ": PutTrRequest");
  if ((rc = PutTrDataFVarg(trh, S_MODE, &mode, kInstanceId, id, kLen, &length, 0u)) != 0)
    return Fail(rc, std::string(fn) + ": PutTrDataFVarg");
  if (length != 0) {
    uint32_t count = length;
    if ((rc = PutTrData(trh, text, &count)) != 0)
      return Fail(rc, std::string(fn) + ": PutTrData(comment)");
  }
  uint32_t result = 0, sid = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, kStringId, &sid, 0u);
  if (rc != 0) return Fail(rc, std::string(fn) + ": GetTrResponseVarg");
  if (string_id != nullptr) *string_id = sid;
  return result;
}

uint32_t EvInstCommentRemove(BA_PTR s, uint32_t mode, const VELAPI_xInstanceId* id) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s))
    return ApiLocked(s, true, [&] { return LST_EvInstCommentRemove(s, mode, id); });
  return ModeInstance(s, 282, "EvInstCommentRemove", mode, id, 0, nullptr);
}

uint32_t do_EvInstCommentSizeGet(TRH trh, uint32_t mode, const VELAPI_xInstanceId* id,
                                 uint32_t* size) {
  if (trh == nullptr)
    return Fail(API_NULL_TRANSACTION, "do_EvInstCommentSizeGet: transaction handle NULL");
  // ModeInstance expects a session but uses only its transaction handle, so a cleared stand-alone
  // one with that handle is enough. If ModeInstance came to use other members, it would find zeros
  // here.
  BASE_ACCESS ba;
  memset(&ba, 0, sizeof ba);
  ba.trh = trh;
  return ModeInstance(&ba, 308, "do_EvInstCommentSizeGet", mode, id, kLen, size);
}

uint32_t EvInstCommentSizeGet(BA_PTR s, uint32_t mode, const VELAPI_xInstanceId* id,
                              uint32_t* size) {
  if (s == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(s))
    return ApiLocked(s, false, [&] { return LST_EvInstCommentSizeGet(s, mode, id, size); });
  return do_EvInstCommentSizeGet(s->trh, mode, id, size);
}

// Copies exactly total bytes from the transaction to an open descriptor. It makes the start and
// chunk progress calls; the end call, like closing the descriptor, is left to the caller.
uint32_t ApiReceiveFile(BA_PTR s, const char* fn, int fd, uint32_t total, char* area,
                        uint32_t area_size, int* error, API_PROGRESS progress) {
  if (s == nullptr) return API_NULL_SESSION;
  if (progress != nullptr) progress(s, PROGRESS_START, total, 0);
  uint32_t done = 0;
  while (done < total) {
    // With 10000 bytes and an area of 4096 the pieces are 4096, 4096 and 1808. The area buffer
    // must hold area_size bytes.
    uint32_t piece = total - done < area_size ? total - done : area_size;
    uint32_t rc = GetTrData(s->trh, area, &piece);
    if (rc != 0) return Fail(rc, std::string(fn) + ": GetTrData");
    ssize_t wrote = write(fd, area, piece);
    if (wrote < 0 || static_cast<uint32_t>(wrote) != piece) {
      // A partial write sets no errno, so it is reported as a full disk.
      if (error != nullptr) *error = wrote < 0 ? errno : ENOSPC;
      // The rest of the stream is read and dropped: the session goes on.
      FlushTrData(s->trh, 0);
      return Fail(API_WRITE_FD, std::string(fn) + ": Can't write to file");
    }
    done += piece;
    if (progress != nullptr) progress(s, PROGRESS_CHUNK, total, done);
  }
  return 0;
}

uint32_t EvInstAttachGet(BA_PTR s, uint32_t mode, const VELAPI_xInstanceId* id,
                         VELAPI_Attachment* description, uint32_t* size, const char* path,
                         int open_flags, int* sys_error, API_PROGRESS progress) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "EvInstAttachGet";
  // Without a target path nothing is requested, and the call counts as a success with the outputs
  // untouched.
  if (path == nullptr) return 0;
  // The file is opened before the request goes out, so a path that cannot be opened costs no
  // exchange with the server. Whether the file is created or truncated depends on the caller's
  // flags; a new one gets access for its owner only.
  int fd = open(path, open_flags | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (sys_error != nullptr && errno != 0) *sys_error = errno;
    if (progress != nullptr) progress(s, PROGRESS_END, 0, 0);
    return Fail(API_LOCAL_FILE, std::string(fn) + ": open");
  }
  int error = 0;
  uint32_t area_size = Area(s), rc = 0, result = 0;
  char* area = nullptr;
  if (s->file_io_area_size > kMaxArea)
    rc = Fail(API_AREA_TOO_LARGE, std::string(fn) + ": IO area size too large");
  else if ((area = static_cast<char*>(malloc(area_size))) == nullptr)
    rc = Fail(API_AREA_ALLOC, std::string(fn) + ": malloc failure");
  if (rc == 0) {
    TRH trh = s->trh;
    TR_HEADER header = {283, 0, 0};
    VELAPI_Attachment d;
    memset(&d, 0, sizeof d);
    uint32_t total = 0;
    // The chain stops at the first failing step and keeps its code in rc, so control still reaches
    // the clean-up below and the buffer and descriptor are released on each path.
    if ((rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, kInstanceId, id, 0u)) != 0)
      Fail(rc, std::string(fn) + ": PutTrRequestVarg()");
    else if ((rc = GetTrResponse(trh, &header)) != 0)
      Fail(rc, std::string(fn) + ": GetTrResponse");
    else if ((rc = GetTrDataFVarg(trh, TR_S_APICODE, &result, kAttachment, &d, kLen, &total,
                                  0u)) != 0)
      Fail(rc, std::string(fn) + ": GetTrDataF()");
    if (rc == 0) {
      // Passing the full field size as the length forces the last byte of each text to be a
      // terminator, whatever the server sent.
      ApiTerminateText(d.name, sizeof d.name, sizeof d.name);
      ApiTerminateText(d.text2, sizeof d.text2, sizeof d.text2);
      if (description != nullptr) *description = d;
      if (size != nullptr) *size = total;
      rc = ApiReceiveFile(s, fn, fd, total, area, area_size, &error, progress);
    }
  }
  free(area);
  // An error at close can be the first sign that written data was lost, so it fails the call. An
  // earlier error number or code is kept in preference to it.
  if (close(fd) != 0) {
    if (error == 0) error = errno;
    if (rc == 0) rc = Fail(API_FILE_CLOSE, std::string(fn) + ": close");
  }
  if (progress != nullptr) progress(s, PROGRESS_END, 0, 0);
  // A local or transport failure outranks the server's result code, which is returned only when
  // the file was received and closed without error.
  if (rc != 0) {
    if (error != 0 && sys_error != nullptr) *sys_error = error;
    return rc;
  }
  return result;
}

uint32_t EvInstAttachReplace(BA_PTR s, uint32_t mode, const VELAPI_xInstanceId* id,
                             const VELAPI_Attachment* description, const char* path,
                             uint32_t* string_id, API_PROGRESS progress) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "EvInstAttachReplace";
  uint32_t length = 0;
  // The size must be known first because the header announces it. A null path and a file that
  // cannot be opened are both reported as a missing file, before anything is sent.
  uint32_t rc = FileSizeGet(path, &length);
  if (rc == API_SIZE_OPEN || rc == API_SIZE_NULL_PATH)
    return Fail(API_FILE_MISSING, std::string(fn) + ": Attached file doesn't exist");
  if (rc != 0) return Fail(rc, std::string(fn) + ": FileSizeGet");
  TRH trh = s->trh;
  uint32_t size = 0;
  rc = GetTrSizeOfDataFVarg(trh, &size, S_MODE, 1u, kInstanceId, 1u, kAttachment, 1u, kLen, 1u,
                            0u);
  if (rc != 0) return Fail(rc, std::string(fn) + ": GetTrSizeOfDataFVarg");
  // Guards the 32-bit sum in the header: with 400 bytes of fields, a file of more than 4294966895
  // bytes is refused because the sum would wrap round to a small number.
  if (size > 0xFFFFFFFFu - length) return Fail(API_FILE_READ, std::string(fn) + ": too large");
  TR_HEADER header = {284, 0, size + length};
  if ((rc = PutTrRequest(trh, &header)) != 0)
    return Fail(rc, std::string(fn) + ": Put TrRequest error");
  if ((rc = PutTrDataF(trh, S_MODE, &mode)) != 0)
    return Fail(rc, std::string(fn) + ": PutTrDataF( Mode )");
  if ((rc = PutTrDataF(trh, kInstanceId, id)) != 0)
    return Fail(rc, std::string(fn) + ": PutTrDataF( xEvInstIdPtr )");
  VELAPI_Attachment d;
  // Without a description the structure is still sent, filled with zeros, because its size is
  // already part of the announced length.
  memset(&d, 0, sizeof d);
  if (description != nullptr) d = *description;
  if ((rc = PutTrDataF(trh, kAttachment, &d)) != 0)
    return Fail(rc, std::string(fn) + ": PutTrDataF( ATTFILE )");
  if ((rc = PutTrDataF(trh, kLen, &length)) != 0)
    return Fail(rc, std::string(fn) + ": PutTrDataF( FileLen )");
  // The file bytes must directly follow their length field. On failure KDR_TransmitFile has dealt
  // with the open request itself, so only the code is passed on and no reply is read.
  if ((rc = KDR_TransmitFile(s, path, length, progress)) != 0)
    return Fail(rc, std::string(fn) + ": Cant' transmit( AttachedFile )");
  uint32_t result = 0, sid = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, kStringId, &sid, 0u);
  if (rc != 0) return Fail(rc, std::string(fn) + ": GetTrResponseVarg");
  if (string_id != nullptr) *string_id = sid;
  return result;
}

uint32_t EvInstAttachRemove(BA_PTR s, uint32_t mode, const VELAPI_xInstanceId* id) {
  if (s == nullptr) return API_NULL_SESSION;
  return ModeInstance(s, 285, "EvInstInstAttachRemove", mode, id, 0, nullptr);
}

uint32_t do_EvInstAttachSizeGet(TRH trh, uint32_t mode, const VELAPI_xInstanceId* id,
                                uint32_t* size) {
  if (trh == nullptr)
    return Fail(API_NULL_TRANSACTION, "do_EvInstAttachSizeGet: transaction handle NULL");
  BASE_ACCESS ba;
  memset(&ba, 0, sizeof ba);
  ba.trh = trh;
  // Request 309 returns the length as the one extra value, as 308 does for comments; ModeInstance
  // needs nothing from the session but the handle.
  return ModeInstance(&ba, 309, "do_EvInstAttachSizeGet", mode, id, kLen, size);
}

uint32_t EvInstAttachSizeGet(BA_PTR s, uint32_t mode, const VELAPI_xInstanceId* id,
                             uint32_t* size) {
  if (s == nullptr) return API_NULL_SESSION;
  return do_EvInstAttachSizeGet(s->trh, mode, id, size);
}

uint32_t StreamByRequestIdGet(BA_PTR s, uint32_t mode, uint32_t request_id, char* buffer,
                              uint32_t size, uint32_t* stream_size) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "StreamByRequestIdGet";
  TRH trh = s->trh;
  TR_HEADER header = {400, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_REQUEST_ID, &request_id, 0u);
  if (rc != 0) return Fail(rc, std::string(fn) + ": PutTrRequestVarg()");
  uint32_t result = 0, n = 0;
  if ((rc = GetTrResponse(trh, &header)) != 0) return Fail(rc, std::string(fn) + ": GetTrResponse");
  if ((rc = GetTrDataFVarg(trh, TR_S_APICODE, &result, kLen, &n, 0u)) != 0)
    return Fail(rc, std::string(fn) + ": GetTrDataF(size)");
  // Stored before the buffer is judged, so a caller whose buffer was too small learns the size to
  // allocate for a second call.
  if (stream_size != nullptr) *stream_size = n;
  if (n > size || (n > 0 && buffer == nullptr)) {
    // Read through to the end in buffer-sized pieces: the connection stays
    // usable. Without a buffer the rest is dropped.
    if (buffer == nullptr || size == 0) {
      FlushTrData(trh, 0);
    } else {
      // The buffer serves only as scratch space here. With 10 bytes and a buffer of 4 the pieces
      // are 4, 4 and 2, each written at the start, so the buffer ends up with bytes 9, 10, 7 and 8
      // of the stream and not with its beginning.
      for (uint32_t left = n; left > 0;) {
        uint32_t piece = left < size ? left : size;
        if ((rc = GetTrData(trh, buffer, &piece)) != 0)
          return Fail(rc, std::string(fn) + ": GetTrData");
        left -= piece;
      }
      // The whole size is given as the length because the buffer was filled completely at least
      // once; only its last byte may change.
      ApiTerminateText(buffer, size, size);
    }
    return Fail(API_BUFFER_TOO_SMALL, std::string(fn) + ": buffer too small");
  }
  if (n > 0) {
    uint32_t count = n;
    if ((rc = GetTrData(trh, buffer, &count)) != 0)
      return Fail(rc, std::string(fn) + ": GetTrData");
    ApiTerminateText(buffer, size, n);
  }
  return result;
}
