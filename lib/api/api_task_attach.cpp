// Task attachments and projects (server only).
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "lib/api/api_gt_enum.h"
#include "lib/api/api_task.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/errlog.h"

namespace {

TRH Trh(BA_PTR session) { return session != nullptr ? session->trh : nullptr; }

// The key is the address of the id inside the record itself, so key and data handed to the list
// come from the same record and cannot disagree.
uint32_t AddProjectLast(BK_LIST list, const VELAPI_Project* p) {
  return BK_ListAddLast(list, &p->xProjectId, p);
}

// Sends size bytes of the open file in blocks of the session's file I/O
// area, calling progress after each block.
uint32_t SendFile(BA_PTR s, int fd, uint32_t size, TASK_PROGRESS progress) {
  // An area size of 0 in the session means not set, and the default is used. No upper limit is
  // applied here, unlike in TaskAttachGet.
  uint32_t area = s->file_io_area_size != 0 ? s->file_io_area_size : BA_DEFAULT_FILE_IO_AREA;
  char* buffer = static_cast<char*>(malloc(area));
  // This return comes before the first progress call, so the callback hears nothing at all; every
  // later exit, failed or not, reports the end with code 3's counterpart 2.
  if (buffer == nullptr) return TASK_NO_BUFFER;
  if (progress != nullptr) progress(s, 1, size, 0);
  uint32_t done = 0, rc = 0;
  while (done < size) {
    // The last block is cut to what is left: with an area of 4096 and a size of 10000 the requests
    // are 4096, 4096 and 1808 bytes. Bytes appended to the file after its size was taken are
    // therefore not sent.
    uint32_t want = size - done < area ? size - done : area;
    ssize_t got = read(fd, buffer, want);
    // A read of 0 bytes is a failure here because the loop runs only while bytes are still owed:
    // the header has already announced size bytes, and a file that became shorter cannot supply
    // them. The caller aborts the message on any nonzero return.
    if (got <= 0) {
      rc = TASK_FILE_WRITE;
      break;
    }
    // A read may return fewer bytes than asked for, so the count actually read is what is sent,
    // and the loop asks again for the rest.
    uint32_t count = static_cast<uint32_t>(got);
    if ((rc = PutTrData(Trh(s), buffer, &count)) != 0) break;
    done += count;
    if (progress != nullptr) progress(s, 3, size, done);
  }
  free(buffer);
  if (progress != nullptr) progress(s, 2, 0, 0);
  return rc;
}

}  // namespace

// Opens the target file first, then sends request 403 and copies the reply to the file block by
// block. After the open, each failure falls through to one shared ending that frees the buffer,
// closes the file and reports the end to progress. Transport and file errors are kept in rc, the
// server's status in result.
uint32_t TaskAttachGet(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id,
                       VELAPI_Attachment* descriptor, uint32_t* size, const char* path,
                       int open_flags, int* sys_error, TASK_PROGRESS progress) {
  // The session is tested before the path, so a null session is reported even when there is no
  // file to write.
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "TaskAttachGet";
  if (path == nullptr) return 0;
  TRH trh = Trh(s);
  int fd = open(path, open_flags | O_CLOEXEC, 0600);
  // Nothing has been sent at this point, so returning needs no cleanup of the transaction. The
  // callback gets the end code without a preceding start code.
  if (fd < 0) {
    if (sys_error != nullptr) *sys_error = errno;
    WriteErrLog(2, TASK_FILE_OPEN, nullptr);
    if (progress != nullptr) progress(s, 2, 0, 0);
    return TASK_FILE_OPEN;
  }
  uint32_t area = s != nullptr ? s->file_io_area_size : 0;
  uint32_t rc = 0;
  char* buffer = nullptr;
  int error = 0;
  // Bit 0 would turn this read into a size query, and the reply would not carry the file bytes the
  // loop below waits for. A mode of 3 is sent as 2.
  mode &= ~1u;
  // The file is already open here, so a refused size only sets rc: the request is skipped and
  // control still reaches the close below. The largest accepted area is 65535 bytes.
  if (area >= 65536) {
    rc = GtFail(fn, "IO area size too large", TASK_IO_AREA_TOO_LARGE);
  } else {
    if (area == 0) area = BA_DEFAULT_FILE_IO_AREA;
    buffer = static_cast<char*>(malloc(area));
    if (buffer == nullptr) rc = GtFail(fn, "malloc failure", TASK_NO_BUFFER);
  }
  uint32_t result = 0;
  if (rc == 0) {
    TR_HEADER header = {403, 0, 0};
    rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_TASK_ID, id, 0);
    if (rc != 0) GtFail(fn, "PutTrRequestVarg(...)", rc);
    if (rc == 0 && (rc = GetTrResponse(trh, &header)) != 0) GtFail(fn, "GetTrResponse", rc);
    VELAPI_Attachment d;
    memset(&d, 0, sizeof d);
    uint32_t total = 0;
    // Only the fixed fields are read here, in the order they arrive. The attachment's total bytes
    // follow in the same message and are fetched by the loop.
    if (rc == 0 && (rc = GetTrDataFVarg(trh, TR_S_APICODE, &result, S_ATTACHMENT, &d,
                                        TR_S_BINLEN, &total, 0)) != 0)
      GtFail(fn, "GetTrDataFVarg", rc);
    if (rc == 0) {
      if (descriptor != nullptr) *descriptor = d;
      if (size != nullptr) *size = total;
      if (progress != nullptr) progress(s, 1, total, 0);
      uint32_t done = 0;
      while (rc == 0 && done < total) {
        // For a total of 10000 and an area of 4096 the pieces are 4096, 4096 and 1808. A total of
        // 0 skips the loop, leaving the file as the open left it.
        uint32_t piece = total - done < area ? total - done : area;
        if ((rc = GetTrData(trh, buffer, &piece)) != 0) {
          GtFail(fn, "GetTrData", rc);
          break;
        }
        ssize_t wrote = write(fd, buffer, piece);
        // A partial write counts as a failure and is not continued. The negative case is tested
        // first, since the cast would turn -1 into 4294967295.
        if (wrote < 0 || static_cast<uint32_t>(wrote) != piece) {
          error = errno;
          rc = GtFail(fn, "Can't write to file", TASK_FILE_WRITE);
          // The rest of the file is read and dropped: the session goes on.
          FlushTrData(trh, 0);
          break;
        }
        done += piece;
        if (progress != nullptr) progress(s, 3, total, done);
      }
    }
  }
  free(buffer);
  // The result of close matters because some file systems report a failed write only then. It runs
  // on every path after a successful open.
  if (close(fd) != 0) {
    error = errno;
    rc = GtFail(fn, "close", TASK_FILE_CLOSE);
  }
  if (progress != nullptr) progress(s, 2, 0, 0);
  // The caller's sys_error is written only for a failed write or close; after a transport failure
  // it keeps its old value.
  if (rc != 0 && error != 0 && sys_error != nullptr) *sys_error = error;
  // A local or transport failure takes precedence, as result is only meaningful once the reply was
  // read.
  return rc != 0 ? rc : result;
}

// Uses the same request as TaskAttachGet but with bit 0 set, so the reply holds just the status
// and a size. The size is stored whenever the reply was read, even if the status is an error, so
// check the return value first.
uint32_t TaskAttachSizeGet(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id, uint32_t* size) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "TaskAttachSizeGet";
  mode |= 1u;
  TR_HEADER header = {403, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_TASK_ID, id, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg(...)", rc);
  uint32_t result = 0, n = 0;
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, TR_S_BINLEN, &n, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg( apicode )", rc);
  if (size != nullptr) *size = n;
  return result;
}

// Sends one message made of the mode, task id, descriptor, file size and then the file's bytes.
// The total length goes into the header before any data, so both the fixed part and the file size
// must be known in advance.
uint32_t TaskAttachReplace(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id,
                           const VELAPI_Attachment* descriptor, const char* path,
                           uint32_t* word, TASK_PROGRESS progress) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "TaskAttachReplace";
  TRH trh = Trh(s);
  struct stat st;
  // The null test must stay first, as stat needs a path. Directories, pipes and devices are
  // refused because their st_size does not give a number of bytes to send.
  if (path == nullptr || stat(path, &st) != 0 || !S_ISREG(st.st_mode))
    return GtFail(fn, "Attached file doesn't exist", TASK_NO_FILE);
  uint32_t fixed = 0;
  // Asks the transport for the encoded length of the four leading fields, one of each. This list
  // must match the fields of PutTrDataFVarg below, or the length in the header would be wrong.
  uint32_t rc = GetTrSizeOfDataFVarg(trh, &fixed, S_MODE, 1, S_TASK_ID, 1, S_ATTACHMENT, 1,
                                     TR_S_BINLEN, 1, 0);
  if (rc != 0) return GtFail(fn, "GetTrSizeOfDataFVarg", rc);
  // The size travels as a u32, and so does the message's: a larger file is
  // refused before anything is sent.
  if (static_cast<uint64_t>(st.st_size) > 0xFFFFFFFFull - fixed)
    return GtFail(fn, "Attached file too large", TR_TOO_LARGE);
  // After the check above neither this cast nor fixed + size can wrap. If fixed were 100, the
  // largest accepted file would have 4294967195 bytes.
  uint32_t size = static_cast<uint32_t>(st.st_size);
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return GtFail(fn, "Attached file doesn't exist", TASK_NO_FILE);
  // With bit 0 set this request would mean removal of the attachment.
  mode &= ~1u;
  TR_HEADER header = {404, 0, fixed + size};
  rc = PutTrRequest(trh, &header);
  if (rc != 0) GtFail(fn, "PutTrRequest", rc);
  if (rc == 0 && (rc = PutTrDataFVarg(trh, S_MODE, &mode, S_TASK_ID, id, S_ATTACHMENT,
                                      descriptor, TR_S_BINLEN, &size, 0)) != 0) {
    // The header has announced more bytes than were sent, so the message cannot be completed and
    // is given up. The same holds for a failed SendFile below.
    AbortTr(trh);
    GtFail(fn, "PutTrDataFVarg", rc);
  }
  if (rc == 0 && (rc = SendFile(s, fd, size, progress)) != 0) {
    AbortTr(trh);
    GtFail(fn, "TransmitFile( AttachedFile )", rc);
  }
  // The file is no longer needed once its bytes are sent, so it is closed before waiting for the
  // reply; failed sends pass here too.
  close(fd);
  if (rc != 0) return rc;
  uint32_t result = 0, w = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, S_WORD288, &w, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg( apicode )", rc);
  if (word != nullptr) *word = w;
  return result;
}

// Sends the same request number as TaskAttachReplace, with bit 0 set and no descriptor, size or
// file bytes after the task id.
uint32_t TaskAttachRemove(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "TaskAttachRemove";
  mode |= 1u;
  TR_HEADER header = {404, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_TASK_ID, id, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg(...)", rc);
  uint32_t result = 0;
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg( apicode )", rc);
  return result;
}

// The new id is stored after any readable reply, including one with an error status; a transport
// failure leaves the caller's id untouched.
uint32_t ProjectCreate(BA_PTR s, uint32_t mode, const VELAPI_Project* project,
                       VELAPI_xProjectId* id) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "ProjectCreate";
  if (project == nullptr) return GtFail(fn, "ProjectPtr is NULL", PROJECT_NULL_RECORD);
  TR_HEADER header = {419, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_PROJECT, project, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg(...)", rc);
  uint32_t result = 0;
  VELAPI_xProjectId got = {0, 0};
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, S_PROJECT_ID, &got, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg( apicode )", rc);
  if (id != nullptr) *id = got;
  return result;
}

// The reply is decoded into a local record, so a transport failure leaves the caller's record as
// it was. A server error status does not: the record is overwritten and the status returned.
uint32_t ProjectGetById(BA_PTR s, uint32_t mode, VELAPI_xProjectId id, VELAPI_Project* project) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "ProjectGetById";
  TR_HEADER header = {422, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_PROJECT_ID, &id, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg(...)", rc);
  uint32_t result = 0;
  VELAPI_Project p;
  memset(&p, 0, sizeof p);
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, S_PROJECT, &p, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg( apicode )", rc);
  if (project != nullptr) *project = p;
  return result;
}

// No separate project id is sent; besides the mode, the record is all the server receives.
uint32_t ProjectUpdate(BA_PTR s, uint32_t mode, const VELAPI_Project* project) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "ProjectUpdate";
  if (project == nullptr) return GtFail(fn, "ProjectPtr is NULL", PROJECT_NULL_RECORD);
  TR_HEADER header = {420, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_PROJECT, project, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg(...)", rc);
  uint32_t result = 0;
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg( apicode )", rc);
  return result;
}

uint32_t ProjectDeleteById(BA_PTR s, uint32_t mode, VELAPI_xProjectId id) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "ProjectDeleteById";
  TR_HEADER header = {421, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_PROJECT_ID, &id, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg(...)", rc);
  uint32_t result = 0;
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg( apicode )", rc);
  return result;
}

// Selects projects on the server and returns the set id that ProjectEnum takes. The five outputs
// are stored together, and only after the whole reply was read, so a transport failure changes
// none of them.
uint32_t ProjectSelect(BA_PTR s, uint32_t mode, uint32_t w1, uint32_t w2,
                       const VELAPI_xItemId* owner, const VELAPI_xProjectId* start,
                       uint32_t w3, uint32_t* set_id, uint32_t* count, uint8_t* cut,
                       VELAPI_xProjectId* next) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "ProjectSelect";
  if (Trh(s) == nullptr) return GtFail(fn, "transaction handle NULL", API_NULL_TRANSACTION);
  // A null owner or start still has to occupy its place in the request, so the id {0, 0} is sent
  // instead.
  VELAPI_xItemId o = owner != nullptr ? *owner : VELAPI_xItemId{0, 0};
  VELAPI_xProjectId st = start != nullptr ? *start : VELAPI_xProjectId{0, 0};
  TR_HEADER header = {423, 0, 0};
  uint32_t rc = PutTrRequestVarg(Trh(s), &header, S_MODE, &mode, S_WORD289, &w1, S_WORD289, &w2,
                                 S_ITEM_ID, &o, S_PROJECT_ID, &st, TR_S_BINLEN, &w3, 0);
  if (rc != 0) return GtFail(fn, "PutTrRequestVarg(...)", rc);
  uint32_t result = 0, set = 0, n = 0;
  uint8_t flag = 0;
  VELAPI_xProjectId nx = {0, 0};
  rc = GetTrResponseVarg(Trh(s), &header, TR_S_APICODE, &result, S_SET_ID, &set, TR_S_BINLEN,
                         &n, TR_S_BYTE, &flag, S_PROJECT_ID, &nx, 0);
  if (rc != 0) return GtFail(fn, "GetTrResponseVarg( apicode )", rc);
  if (set_id != nullptr) *set_id = set;
  if (count != nullptr) *count = n;
  if (cut != nullptr) *cut = flag;
  if (next != nullptr) *next = nx;
  return result;
}

// Fetches records of a selected set and appends them to the list in the order received. With *list
// null a list is created and handed back through it. The early returns for a bad list happen
// before any request and leave end untouched.
uint32_t ProjectEnum(BA_PTR s, uint32_t step, uint32_t mode, uint32_t set_id,
                     uint32_t maximum, BK_LIST* list, uint8_t* end) {
  if (s == nullptr) return API_NULL_SESSION;
  const char* fn = "ProjectEnum";
  if (list == nullptr) return GtFail(fn, "ProjectListPtr is NULL", PROJECT_NULL_LIST);
  bool created = false;
  if (*list == nullptr) {
    if (ProjectListCreate(list) != 0) {
      *list = nullptr;
      return GtFail(fn, "Can't create project list", API_LIST_CREATE);
    }
    created = true;
  } else {
    uint32_t ids = 0, data = 0;
    if (BK_ListGetIdSize(*list, &ids) != 0)
      return GtFail(fn, "BK_ListGetIdSize: Bad project list", PROJECT_LIST_UNREADABLE);
    if (BK_ListGetDataSize(*list, &data) != 0)
      return GtFail(fn, "BK_ListGetDataSize: Bad project list", PROJECT_LIST_UNREADABLE);
    // The id size must be the 8 bytes of xProjectId, which AddProjectLast passes as the key of
    // each entry.
    if (ids != 8) return GtFail(fn, "Bad project list id size", PROJECT_LIST_ID_SIZE);
    if (data < sizeof(VELAPI_Project))
      return GtFail(fn, "Bad project list data size", PROJECT_LIST_DATA_SIZE);
  }
  TRH trh = Trh(s);
  uint32_t rc = 0, result = 0, count = 0;
  // Starts at 1 so that a failure before the reply is read does not tell a caller looping on end
  // that more records are waiting.
  uint8_t flag = 1;
  TR_HEADER header = {424, 0, 0};
  rc = PutTrRequestVarg(trh, &header, S_ENUM_MODE, &step, S_MODE, &mode, S_SET_ID, &set_id,
                        TR_S_BINLEN, &maximum, 0);
  if (rc != 0) GtFail(fn, "PutTrRequestVarg(...)", rc);
  if (rc == 0 && (rc = GetTrResponse(trh, &header)) != 0) GtFail(fn, "GetTrResponse", rc);
  if (rc == 0 && (rc = GetTrDataFVarg(trh, TR_S_APICODE, &result, TR_S_BINLEN, &count, TR_S_BYTE,
                                      &flag, 0)) != 0)
    GtFail(fn, "GetTrDataFVarg", rc);
  // The records follow the count in the same message. The rc test also ends the loop after a
  // failed append, which has no break of its own.
  for (uint32_t i = 0; rc == 0 && i < count; ++i) {
    VELAPI_Project p;
    memset(&p, 0, sizeof p);
    if ((rc = GetTrDataF(trh, S_PROJECT, &p)) != 0) {
      GtFail(fn, "GetTrDataF( Project )", rc);
      break;
    }
    if ((rc = AddProjectLast(*list, &p)) != 0) {
      // Records may still be unread in the message: with a count of 10 and a failure at i = 3, six
      // remain. The message is therefore given up.
      AbortTr(trh);
      GtFail(fn, "Can't add to project list", rc);
    }
  }
  if (end != nullptr) *end = flag;
  if (rc == 0) rc = result;
  // A server error status leads here as well, since rc has just taken over result. The created
  // flag tells a list made by this call from one the caller passed in.
  if (rc != 0) GtEnumDrop(created, list, end);
  return rc;
}
