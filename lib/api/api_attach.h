// Comments and attached files of event instances.
//
// Neither travels inside the event records: a comment is a NUL-terminated
// text sent as a u32 length that counts the NUL followed by that many bytes
// (length 0: no comment); an attachment is a description (structure 287)
// and the file's contents as a u32 length and that many bytes. Files are
// read and written through one I/O area of the session's file I/O area
// size, allocated for the call.
//
// Progress callback: callback(session, phase, total, so far): phase 1 once
// at the start, 3 after each chunk, 2 once at the end.
//
// Codes (besides transport codes and the server's result):
//   0x13610  a file to send does not exist, cannot be opened, or (attachment
//            and event creation) changed its size while it was being sent
//   0x13619  the I/O area cannot be allocated
//   0x1361A  reading a file to send failed, or the file ended before, or
//            went on past, the size declared for it (the request is
//            abandoned and the session stays usable)
//   0x13625  the local file of a fetched attachment cannot be opened
//   0x13626  writing a fetched attachment to its file failed (the rest of
//            the stream is read and dropped)
//   0x13627  closing a file failed
//   0x13628  the comment or stream is longer than the caller's buffer (the
//            transaction is aborted; the session stays usable)
//   0x13660  no transaction (the size requests)
//   0x13676  the session's file I/O area is above 65535 bytes (fetch)
//   0x13801 / 0x13802 / 0x13803  FileSizeGet: open failed / null path /
//            seek failed
// A text that arrives without its terminating zero is terminated inside the
// caller's buffer (its last byte is sacrificed when the buffer is full).
#ifndef QV_LIB_API_API_ATTACH_H
#define QV_LIB_API_API_ATTACH_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"

enum : uint32_t {
  API_FILE_MISSING = 0x13610,
  API_AREA_ALLOC = 0x13619,
  API_FILE_READ = 0x1361A,
  API_FILE_CLOSE = 0x13627,
  API_BUFFER_TOO_SMALL = 0x13628,
  API_AREA_TOO_LARGE = 0x13676,
  API_SIZE_OPEN = 0x13801,
  API_SIZE_NULL_PATH = 0x13802,
  API_SIZE_SEEK = 0x13803,
  API_NO_COMMENT = 0x13236,
};

// Progress phases.
enum : uint32_t { PROGRESS_START = 1, PROGRESS_END = 2, PROGRESS_CHUNK = 3 };
typedef void (*API_PROGRESS)(BA_PTR session, uint32_t phase, uint32_t total, uint32_t done);

// The size of a file: 0x13802 null path, 0x13801 cannot be opened (size
// untouched), 0x13803 seek failed (size 0).
uint32_t FileSizeGet(const char* path, uint32_t* size);

// Sends total bytes of the file at path as raw data into the request being
// built. The file is read through one I/O area; a file that holds fewer or
// more bytes than total is refused with 0x1361A and the request is
// abandoned (AbortTr), so the peer never waits for bytes that will not
// come. Phase 2 is called also when the file cannot be opened.
uint32_t KDR_TransmitFile(BA_PTR session, const char* path, uint32_t total,
                          API_PROGRESS progress);

// Comments. 280: the comment into buffer (size bytes); *length the bytes
// read. A comment longer than the buffer: 0x13628. Local twin.
uint32_t EvInstCommentGet(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id,
                          char* buffer, uint32_t size, uint32_t* length);
// 281: text null removes the comment (length 0). Local twin.
uint32_t EvInstCommentReplace(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id,
                              const char* text, uint32_t* string_id);
// 282. Local twin.
uint32_t EvInstCommentRemove(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id);
// 308; size may be null. Local twin.
uint32_t EvInstCommentSizeGet(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id,
                              uint32_t* size);
uint32_t do_EvInstCommentSizeGet(TRH trh, uint32_t mode, const VELAPI_xInstanceId* id,
                                 uint32_t* size);

// Attachments (server sessions only). 283: fetches into the local file at
// path (opened with open_flags, permission 0600); no path: nothing is sent
// and 0 returned. *sys_error receives errno of a failing file step.
uint32_t EvInstAttachGet(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id,
                         VELAPI_Attachment* description, uint32_t* size, const char* path,
                         int open_flags, int* sys_error, API_PROGRESS progress);
// 284: uploads the file at path with its description.
uint32_t EvInstAttachReplace(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id,
                             const VELAPI_Attachment* description, const char* path,
                             uint32_t* string_id, API_PROGRESS progress);
// 285.
uint32_t EvInstAttachRemove(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id);
// 309; size may be null.
uint32_t EvInstAttachSizeGet(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id,
                             uint32_t* size);
uint32_t do_EvInstAttachSizeGet(TRH trh, uint32_t mode, const VELAPI_xInstanceId* id,
                                uint32_t* size);
// 400: a stream kept under a request id. A stream longer than the buffer
// is read through to its end and 0x13628 returned.
uint32_t StreamByRequestIdGet(BA_PTR session, uint32_t mode, uint32_t request_id, char* buffer,
                              uint32_t size, uint32_t* stream_size);

// Shared with the remote-node reads: terminates a text of length bytes
// read into a buffer of size bytes.
void ApiTerminateText(char* buffer, uint32_t size, uint32_t length);
// Reads a stream of n bytes from the response into a new local file
// through the session's I/O area, with the callbacks; used by the
// attachment fetches. fn names the caller in the log.
uint32_t ApiReceiveFile(BA_PTR session, const char* fn, int fd, uint32_t total, char* area,
                        uint32_t area_size, int* error, API_PROGRESS progress);

#endif
