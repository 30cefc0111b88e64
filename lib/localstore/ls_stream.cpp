// Streams: long texts (comments, notes) under a 32-bit stream id.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

namespace {

// Stores, copies, reads and deletes texts, each held as one cell in the session's data file and
// found through the NDX_STREAM_KEY index. A call first gets both files from the session, then
// find_stream looks up the id and checks the cell header, and that header is what reading,
// deleting and re-keying work from. Data file and index are changed by separate calls, so their
// order decides what a failure leaves behind. The stored length counts the closing NUL.
void log_op(uint32_t code, const char* op, const char* step) {
  char text[128];
  snprintf(text, sizeof text, "%s: %s", op, step);
  WriteErrLog(2, code, text);
}

// Finds a stream and checks its cell: type 12, the right id, not too long.
uint32_t find_stream(void* index, const char* op, uint32_t stream_id, LS_CELLHDR* header,
                     uint32_t* found) {
  *found = 0;
  // IndexGet turns NDX_STREAM_KEY into the number that KDR_NdxOpen takes, and the lookup further
  // down runs on the index opened here, so the three calls must keep this order.
  uint32_t internal = 0;
  uint32_t rc = IndexGet(index, NDX_STREAM_KEY, &internal);
  if (rc != 0) {
    log_op(rc, op, "IndexGet( NDX_STREAM_KEY )");
    return rc;
  }
  rc = KDR_NdxOpen(index, internal);
  if (rc != 0) {
    log_op(rc, op, "KDR_NdxOpen( NDX_STREAM_KEY )");
    return rc;
  }
  uint32_t end = 0;
  rc = KDR_NdxGet(index, &stream_id, header, sizeof *header, found, &end);
  if (rc != 0) {
    log_op(rc, op, "KDR_NdxGet( NDX_STREAM_KEY )");
    return rc;
  }
  // A missing stream is no error at this level: rc is 0 and *found is 0, so an add can go on,
  // while existing_stream turns the same result into LS_NO_STREAM.
  if (!*found) return 0;
  uint16_t type = 0;
  uint32_t value = 0;
  LST_KeyGet(header->key, &type, &value);
  if (type != LSTKEY_STREAM) {
    log_op(LS_E_FATAL, op, "Wrong type");
    return LS_E_FATAL;
  }
  if (value != stream_id) {
    log_op(LS_E_FATAL, op, "wrong id");
    return LS_E_FATAL;
  }
  // read_text sizes its buffer from this length, so a value out of range has to stop here. Even an
  // empty text is stored with its NUL, so the smallest valid length is 1.
  if (header->length > LS_MAX_STREAM || header->length == 0) {
    log_op(LS_E_FATAL, op, "overflow");
    return LS_E_FATAL;
  }
  return 0;
}

// The session's files and the checked cell of a stream that must exist:
// LS_NO_STREAM when there is none.
uint32_t existing_stream(BA_PTR session, const char* op, uint32_t stream_id, LS_FILE** data,
                         void** index, LS_CELLHDR* header) {
  uint32_t rc = LsSessionFiles(session, data, index);
  if (rc != 0) return rc;
  uint32_t found = 0;
  rc = find_stream(*index, op, stream_id, header, &found);
  if (rc != 0) return rc;
  return found ? 0 : LS_NO_STREAM;
}

// Reads a stream's text into a new buffer (freed by the caller).
uint32_t read_text(LS_FILE* data, const char* op, const LS_CELLHDR* header, char** text) {
  *text = static_cast<char*>(malloc(header->length + 1));
  if (*text == nullptr) {
    log_op(LS_NO_MEMORY, op, "Old stream");
    return LS_NO_MEMORY;
  }
  uint32_t rc = LsEleReadByAddr(data, header, 0, header->length, *text);
  if (rc != 0) {
    log_op(rc, op, "LsEleReadByAddr");
    free(*text);
    *text = nullptr;
    return rc;
  }
  (*text)[header->length] = '\0';
  return 0;
}

}  // namespace

// Mode 0 adds or replaces, mode 1 only replaces and mode 2 only adds. A null text is stored as an
// empty one.
uint32_t LST_StreamAddOrUpdate(BA_PTR session, uint32_t mode, uint32_t stream_id,
                               const char* text) {
  const char* op = "LST_StreamAddOrUpdate";
  if (session == nullptr || !session->local) {
    WriteErrLog(2, LS_NOT_LOCAL, op);
    return LS_NOT_LOCAL;
  }
  if (mode > 2) return LS_BAD_MODE;
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t rc = LsSessionFiles(session, &data, &index);
  if (rc != 0) return rc;
  if (text == nullptr) text = "";
  // strnlen stops at LS_MAX_STREAM, so a text that is too long gives LS_MAX_STREAM + 1 and is
  // refused below. The NUL is counted: "hello" gives 6.
  size_t length = strnlen(text, LS_MAX_STREAM) + 1;
  if (length > LS_MAX_STREAM) {
    log_op(LS_E_FATAL, op, "overflow");
    return LS_E_FATAL;
  }
  LS_CELLHDR old_header;
  uint32_t found = 0;
  rc = find_stream(index, op, stream_id, &old_header, &found);
  if (rc != 0) return rc;
  uint8_t key[LS_KEY_SIZE] = {0};
  if (found) {
    if (mode == 2) return LS_NO_STREAM;
    char* old_text = nullptr;
    rc = read_text(data, op, &old_header, &old_text);
    if (rc != 0) return rc;
    // An unchanged text ends in success without a write to either file.
    bool same = strcmp(old_text, text) == 0;
    free(old_text);
    if (same) return 0;
    // The new text is written and keyed before the old cell is freed, so
    // that a failure on the way leaves the old text in place and readable.
    memcpy(key, old_header.key, LS_KEY_SIZE);
    LS_CELLHDR header;
    rc = LsEleAddTo(data, key, text, static_cast<uint32_t>(length), &header);
    if (rc != 0) {
      log_op(rc, op, "LsEleAddTo(NewStream)");
      return rc;
    }
    // The id is the same on both sides; what changes is the header, which moves the index entry
    // from the old cell to the new one.
    uint32_t old_id = stream_id, new_id = stream_id;
    rc = StreamKeysUpdate(index, &old_id, &old_header, &new_id, &header);
    if (rc != 0) {
      log_op(rc, op, "StreamKeysUpdate(Old)");
      return rc;
    }
    rc = LsEleDelete(data, 0, &old_header);
    // The index already leads to the new text, so this error is returned although the update has
    // taken effect.
    if (rc != 0) log_op(rc, op, "LsEleDelete");
    return rc;
  }
  if (mode == 1) return LS_NO_ATTEND;
  LST_KeySet(key, LSTKEY_STREAM, &stream_id);
  LS_CELLHDR header;
  rc = LsEleAddTo(data, key, text, static_cast<uint32_t>(length), &header);
  if (rc != 0) {
    log_op(rc, op, "LsEleAddTo(NewStream)");
    return rc;
  }
  uint32_t new_id = stream_id;
  rc = StreamKeysUpdate(index, nullptr, nullptr, &new_id, &header);
  if (rc != 0) log_op(rc, op, "StreamKeysUpdate(New)");
  return rc;
}

uint32_t LST_StreamCopy(BA_PTR session, uint32_t mode, uint32_t source, uint32_t* new_id) {
  const char* op = "LST_StreamCopy";
  if (session == nullptr || !session->local) {
    WriteErrLog(2, LS_NOT_LOCAL, op);
    return LS_NOT_LOCAL;
  }
  if (mode != 0) return LS_BAD_MODE;
  LS_FILE* data = nullptr;
  void* index = nullptr;
  LS_CELLHDR header;
  uint32_t rc = existing_stream(session, op, source, &data, &index, &header);
  if (rc != 0) return rc;
  char* text = nullptr;
  rc = read_text(data, op, &header, &text);
  if (rc != 0) return rc;
  uint32_t id = 0;
  rc = StreamIdFreeGet(session, &id);
  if (rc != 0) {
    log_op(rc, op, "LST_StreamIdFreeGet");
    free(text);
    return rc;
  }
  if (new_id != nullptr) *new_id = id;
  // Mode 2 refuses an id that is in use, so a copy can't overwrite another stream. *new_id is
  // already filled and keeps the id even if this call fails.
  rc = LST_StreamAddOrUpdate(session, 2, id, text);
  free(text);
  return rc;
}

uint32_t LST_StreamDel(BA_PTR session, uint32_t, uint32_t stream_id) {
  const char* op = "LST_StreamDel";
  LS_FILE* data = nullptr;
  void* index = nullptr;
  LS_CELLHDR header;
  uint32_t rc = existing_stream(session, op, stream_id, &data, &index, &header);
  if (rc != 0) return rc;
  rc = LsEleDelete(data, 0, &header);
  if (rc != 0) {
    log_op(rc, op, "LsEleDelete");
    return rc;
  }
  uint32_t old_id = stream_id;
  // The header read before the cell was freed still identifies the old entry; null for the new id
  // and header means that nothing replaces it.
  rc = StreamKeysUpdate(index, &old_id, &header, nullptr, nullptr);
  if (rc != 0) log_op(rc, op, "StreamKeysUpdate(Old)");
  return rc;
}

// *length gets the stored size with its NUL, not the number of bytes copied, so a caller can
// detect a cut: "hello" reports 6, and with size 4 the buffer holds "hel".
uint32_t LsStreamRead(BA_PTR session, uint32_t stream_id, char* text, uint32_t size,
                      uint32_t* length) {
  const char* op = "LsStreamRead";
  LS_FILE* data = nullptr;
  void* index = nullptr;
  LS_CELLHDR header;
  uint32_t rc = existing_stream(session, op, stream_id, &data, &index, &header);
  if (rc != 0) return rc;
  char* stored = nullptr;
  rc = read_text(data, op, &header, &stored);
  if (rc != 0) return rc;
  if (length != nullptr) *length = header.length;
  if (text != nullptr && size > 0) {
    strncpy(text, stored, size - 1);
    text[size - 1] = '\0';
  }
  free(stored);
  return 0;
}
