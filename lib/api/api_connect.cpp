// Server connect and disconnect.
#include "lib/api/api_connect.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/api/api_frame.h"
#include "lib/api/api_srvprofile.h"
#include "lib/base/bk_profile.h"
#include "lib/base/bk_text.h"
#include "lib/base/errlog.h"

namespace {

// Logs "<fn>: <step>" under the master log.
void Fail(const char* fn, uint32_t code, const char* step) {
  // A text too long for the buffer is cut to 159 characters and still null-terminated. Fail only
  // logs, so each caller must return the code itself.
  char message[160];
  snprintf(message, sizeof message, "%s: %s", fn, step);
  WriteErrLog(2, code, message);
}

// strnlen stops after limit + 1 characters, so an overlong text is not read to its end. With limit
// 31, a text of 31 characters passes and one of 32 is too long. Null counts as not too long,
// because callers may leave the names out.
bool TooLong(const char* text, size_t limit) {
  return text != nullptr && strnlen(text, limit + 1) > limit;
}

// Steps shared by every connect: pointer and name checks, allocation and
// the names. strict: a failure to switch logging on fails the connect.
uint32_t ConnectStart(const char* fn, BA_PTR* session, int32_t log_switch,
                      const char* profile_file, const char* section, bool strict) {
  // The pointer and name checks come before the allocation, so their failures leave *session as
  // the caller gave it. The caller must set the pointer to null before the first connect.
  if (*session != nullptr) {
    Fail(fn, API_SESSION_NOT_NULL, "baPtr is not null");
    return API_SESSION_NOT_NULL;
  }
  // The - 1 keeps room for the terminating null. A long name is refused here because the copy
  // below would otherwise cut it and later reads would use a different name.
  if (TooLong(profile_file, BA_PROFILE_FILE_SIZE - 1)) {
    Fail(fn, API_FILE_TOO_LONG, "inifilename too long");
    return API_FILE_TOO_LONG;
  }
  if (TooLong(section, BA_SECTION_SIZE - 1)) {
    Fail(fn, API_SECTION_TOO_LONG, "Section name too long");
    return API_SECTION_TOO_LONG;
  }
  uint32_t rc = BaseAccessAlloc(session);
  if (rc != 0) {
    Fail(fn, rc, "Can't allocate base access");
    return rc;
  }
  BA_PTR s = *session;
  // A missing name is stored as an empty text, which ReadSettings turns back into null before it
  // asks the profile reader.
  BK_StrNCopy(s->profile_file, profile_file != nullptr ? profile_file : "",
              sizeof s->profile_file);
  BK_StrNCopy(s->section, section != nullptr ? section : "", sizeof s->section);
  // With a negative switch neither "errlog" nor "masterlog" is read. The flag carries the choice
  // to DisconnectFromSerice, which then leaves out DisableLogging.
  if (log_switch < 0) {
    s->flags |= BA_FLAG_KEEP_LOGGING;
    return 0;
  }
  uint32_t on = 1;
  rc = BK_GetProfileBool(profile_file, section, "errlog", &on, 1);
  if (ProfileCodeIsError(rc)) {
    Fail(fn, rc, "BK_GetProfileBool(errlog)");
    return rc;
  }
  // strict decides only what a failed EnableLogging does: SchedBaseOpenOnHost passes true and
  // stops there, while ConnectToService and ValidateHostName pass false. A failure to read either
  // profile key ends the connect in both cases.
  if (on) {
    rc = EnableLogging(LibLogTableGet);
    if (rc != 0) {
      if (strict) {
        Fail(fn, rc, "EnableLogging");
        return rc;
      }
      return 0;  // the master log stays unset; the connect goes on
    }
    char master[128];
    rc = BK_GetProfileStr(profile_file, section, "masterlog", master, sizeof master,
                          BA_DEFAULT_MASTERLOG);
    if (ProfileCodeIsError(rc)) {
      Fail(fn, rc, "BK_GetProfileStr(masterlog)");
      return rc;
    }
    SetLog(2, 1, master);
  }
  return 0;
}

// Reads the connection settings into the session and the transport
// settings.
uint32_t ReadSettings(const char* fn, BA_PTR s, const char* host, TR_SETTINGS* settings) {
  const char* file = s->profile_file[0] ? s->profile_file : nullptr;
  const char* section = s->section[0] ? s->section : nullptr;
  // The defaults go in first, so that the values read below replace them.
  TrSettingsDefaults(settings);
  uint32_t rc = BK_GetProfileU32(file, section, "FileIoAreaSize", &s->file_io_area_size,
                                 BA_DEFAULT_FILE_IO_AREA);
  if (ProfileCodeIsError(rc)) {
    Fail(fn, rc, "BK_GetProfileU32(FileIoAreaSize)");
    return rc;
  }
  // This buffer is larger than the host limit, so a profile value that is too long can be seen and
  // refused by the length check below instead of being stored cut.
  char host_text[129] = {0};
  // Only a null host falls back to the profile; a host given by the caller is used without reading
  // the "host" key.
  if (host != nullptr) {
    if (strlen(host) >= BA_HOST_SIZE) {
      Fail(fn, API_HOST_TOO_LONG, "host name too long");
      return API_HOST_TOO_LONG;
    }
    BK_StrNCopy(host_text, host, sizeof host_text);
  } else {
    rc = BK_GetProfileStr(file, section, "host", host_text, sizeof host_text, "");
    if (ProfileCodeIsError(rc)) {
      Fail(fn, rc, "BK_GetProfileStr(host)");
      return rc;
    }
    if (host_text[0] == '\0') {
      Fail(fn, API_NO_HOST, "no host name in ini file");
      return API_NO_HOST;
    }
    if (strlen(host_text) >= BA_HOST_SIZE) {
      Fail(fn, API_HOST_TOO_LONG, "host name too long");
      return API_HOST_TOO_LONG;
    }
  }
  BK_StrNCopy(s->host, host_text, sizeof s->host);

  // Each entry points straight into the transport options, so the loop stores the value it reads
  // without a further copy. A new yes/no option needs only a line here, with FALSE as its default.
  struct BoolKey {
    const char* key;
    uint32_t* word;
  } bools[] = {{"so_reuseaddr", &settings->options.reuseaddr},
               {"so_keepalive", &settings->options.keepalive},
               {"so_linger", &settings->options.linger},
               {"so_force_af_inet", &settings->options.force_inet}};
  char step[64];
  for (const BoolKey& b : bools) {
    rc = BK_GetProfileBool(file, section, b.key, b.word, 0);
    if (ProfileCodeIsError(rc)) {
      snprintf(step, sizeof step, "BK_GetProfileBool(%s)", b.key);
      Fail(fn, rc, step);
      return rc;
    }
  }
  // Both sizes are read as signed numbers into locals and stored only after both reads have
  // passed.
  int32_t sndbuf = 0, rcvbuf = 0;
  rc = BK_GetProfileInt(file, section, "so_sndbuf", &sndbuf, 0);
  if (ProfileCodeIsError(rc)) {
    Fail(fn, rc, "BK_GetProfileInt(so_sndbuf)");
    return rc;
  }
  rc = BK_GetProfileInt(file, section, "so_rcvbuf", &rcvbuf, 0);
  if (ProfileCodeIsError(rc)) {
    Fail(fn, rc, "BK_GetProfileInt(so_rcvbuf)");
    return rc;
  }
  settings->options.sndbuf = static_cast<uint32_t>(sndbuf);
  settings->options.rcvbuf = static_cast<uint32_t>(rcvbuf);
  rc = BK_GetProfileStr(file, section, "service", s->service, sizeof s->service,
                        BA_DEFAULT_SERVICE);
  if (ProfileCodeIsError(rc)) {
    Fail(fn, rc, "BK_GetProfileStr(service)");
    return rc;
  }
  rc = SocketFileGet(file, section, s->socket_file);
  // Unlike the profile reads around it, this call has no tolerated codes: anything but 0 fails the
  // connect.
  if (rc != 0) {
    Fail(fn, rc, "SocketFileGet");
    return rc;
  }
  rc = BK_GetProfileU32(file, section, "tr_block", &settings->block_requested, 0);
  if (ProfileCodeIsError(rc)) {
    Fail(fn, rc, "BK_GetProfileU32(tr_block)");
    return rc;
  }
  uint16_t timeout = 0;
  rc = BK_GetProfileU16(file, section, "tr_timeout", &timeout, 0);
  // Code 0 means the common key was read, and it wins over the two separate ones. With tr_timeout
  // 30 and tr_recv_timeout 60, both time-outs are 30 and the 60 is never looked at. The separate
  // keys count only when the common one is missing.
  if (rc == 0) {
    settings->send_timeout = timeout;
    settings->recv_timeout = timeout;
  } else if (ProfileCodeIsError(rc)) {
    Fail(fn, rc, "BK_GetProfileU16(tr_timeout)");
    return rc;
  } else {
    rc = BK_GetProfileU16(file, section, "tr_recv_timeout", &settings->recv_timeout, 0);
    if (ProfileCodeIsError(rc)) {
      Fail(fn, rc, "BK_GetProfileU16(tr_recv_timeout)");
      return rc;
    }
    rc = BK_GetProfileU16(file, section, "tr_send_timeout", &settings->send_timeout, 0);
    if (ProfileCodeIsError(rc)) {
      Fail(fn, rc, "BK_GetProfileU16(tr_send_timeout)");
      return rc;
    }
  }
  rc = BK_GetProfileUInt(file, section, "retry", &settings->retry, 1);
  if (ProfileCodeIsError(rc)) {
    Fail(fn, rc, "BK_GetProfileUInt(retry)");
    return rc;
  }
  // The transport gets only the settings record, so the names kept in the session are copied into
  // it. This has to follow the reads that fill the session fields.
  BK_StrNCopy(settings->host, s->host, sizeof settings->host);
  BK_StrNCopy(settings->service, s->service, sizeof settings->service);
  BK_StrNCopy(settings->socket_file, s->socket_file, sizeof settings->socket_file);
  // A service given as a port number, and not known by that name, is that
  // port; any other unknown service falls back to the default port.
  settings->default_port = BA_DEFAULT_PORT;
  // The digits-only test comes first because strtoul would also accept leading blanks or a sign.
  // "5000" gives port 5000; "0" and "70000" fall outside 1 to 65535 and keep BA_DEFAULT_PORT.
  if (s->service[0] != '\0' && strspn(s->service, "0123456789") == strlen(s->service)) {
    unsigned long port = strtoul(s->service, nullptr, 10);
    if (port > 0 && port <= 65535) settings->default_port = static_cast<uint32_t>(port);
  }
  // These limits are fixed and not read from the profile; of the block values, only
  // block_requested comes from there.
  settings->block_min = BA_BLOCK_MIN;
  settings->block_max = BA_BLOCK_MAX;
  settings->block_default = BA_BLOCK_DEFAULT;
  settings->static_cache = BA_STATIC_CACHE;
  settings->dynamic_cache = BA_DYNAMIC_CACHE;
  settings->options.maxbuf = BA_SOCKBUF_MAX;
  settings->options.minbuf = BA_SOCKBUF_MIN;
  return 0;
}

// Marks the session as a server session and opens its transport. On failure the handle is set to
// null, which is how CloseTransport and the disconnects know there is nothing to close.
uint32_t OpenTransport(const char* fn, BA_PTR s, const TR_SETTINGS* settings) {
  s->local = 0;
  TR_HOOKS hooks = {AppStructsGet, nullptr};
  uint32_t rc = TrSysClientOpen(&s->trh, settings, &hooks);
  if (rc != 0) {
    Fail(fn, rc, "TrSysClientOpen");
    s->trh = nullptr;
  }
  return rc;
}

// The server-held linger setting; TRUE sets linger on for the connection.
uint32_t ApplyServerLinger(const char* fn, BA_PTR s) {
  // The value is asked of the server over the session's own transport, so this can run only after
  // OpenTransport has succeeded.
  uint8_t linger = 0;
  uint32_t rc =
      Server_GetProfileBOOL(s, 0, SERVER_PROFILE_FILE, "IPC", "so_linger", &linger, 0);
  // A server without this section or key is a normal case: linger counts as off and the connect
  // goes on.
  if (rc == BK_PROF_NO_SECTION || rc == BK_PROF_NO_KEY) {
    linger = 0;
    rc = 0;
  }
  if (rc != 0) {
    Fail(fn, rc, "Server_GetProfileBOOL(so_linger)");
    return rc;
  }
  // This step can only switch linger on. When the server answers FALSE, the so_linger value
  // already passed to the open is left as it was.
  if (linger) {
    rc = TrnDescSetLingerOn(GetTrDesc(s->trh));
    if (rc != 0) {
      Fail(fn, rc, "TrnDescSetLingerOn");
      return rc;
    }
  }
  return 0;
}

// The result of the close is dropped so that callers can return the failure that brought them
// here. The null handle makes a second call do nothing.
void CloseTransport(BA_PTR s) {
  if (s->trh != nullptr) TrSysClientClose(&s->trh);
  s->trh = nullptr;
}

}  // namespace

// Each step runs only if the one before gave 0, so the first failure is returned. The session is
// not freed on failure, and the caller still has to end it.
uint32_t ConnectToService(BA_PTR* session, int32_t log_switch, const char* profile_file,
                          const char* section, const char* host) {
  const char* fn = "ConnectToService";
  uint32_t rc = ConnectStart(fn, session, log_switch, profile_file, section, false);
  if (rc != 0 || *session == nullptr) return rc;
  BA_PTR s = *session;
  TR_SETTINGS settings;
  rc = ReadSettings(fn, s, host, &settings);
  if (rc == 0) rc = OpenTransport(fn, s, &settings);
  if (rc == 0) {
    rc = ApplyServerLinger(fn, s);
    // Without this close, a failed linger step would leave an open transport behind a failed
    // connect.
    if (rc != 0) CloseTransport(s);
  }
  return rc;
}

uint32_t DisconnectFromSerice(BA_PTR* session) {
  if (session == nullptr || *session == nullptr) return API_NOT_LOCAL_FORM;
  BA_PTR s = *session;
  // The flag is read now because BaseAccessFree below releases the record that holds it.
  bool keep_logging = (s->flags & BA_FLAG_KEEP_LOGGING) != 0;
  uint32_t first = 0;
  if (s->trh != nullptr) {
    // A failed close is noted but does not stop the free. The first failure is the one returned,
    // and any failure leaves logging switched on.
    uint32_t rc = TrSysClientClose(&s->trh);
    if (rc != 0) {
      WriteErrLog(2, rc, "DisconnectFromSerice: TrSysClientClose");
      first = rc;
    }
  }
  uint32_t rc = BaseAccessFree(session);
  if (rc != 0) {
    WriteErrLog(2, rc, "DisconnectFromSerice:Can't Free");
    if (first == 0) first = rc;
  }
  if (!keep_logging && first == 0) DisableLogging();
  return first;
}

uint32_t SessionDisconnect(BA_PTR* session) { return DisconnectFromSerice(session); }

uint32_t SchedBaseOpenOnHost(BA_PTR* session, int32_t log_switch, uint16_t* node,
                             const char* profile_file, const char* section,
                             const char* host) {
  const char* fn = "SchedBaseOpenOnHost";
  uint32_t rc = ConnectStart(fn, session, log_switch, profile_file, section, true);
  if (rc != 0 || *session == nullptr) return rc;
  BA_PTR s = *session;
  TR_SETTINGS settings;
  rc = ReadSettings(fn, s, host, &settings);
  if (rc == 0) rc = OpenTransport(fn, s, &settings);
  if (rc != 0) return rc;
  s->node_id = *node;
  // Clearing bit 31 removes the sign: a switch of -1 is sent as 0x7FFFFFFF, and 0 or more is sent
  // unchanged.
  uint32_t mode = static_cast<uint32_t>(log_switch) & 0x7FFFFFFFu;
  TR_HEADER header = {RQ_BASE_OPEN, 0, 0};
  // The arguments are pairs of a field tag and an address, ended by 0; a pair added without
  // keeping that 0 last would break the reading of the list.
  rc = PutTrRequestVarg(s->trh, &header, S_MODE, &mode, S_NODE_ID, node, 0);
  uint32_t result = 0;
  // The answer goes into a local, so the caller's *node changes only when the base open succeeds.
  uint16_t answer = *node;
  if (rc == 0)
    rc = GetTrResponseVarg(s->trh, &header, TR_S_APICODE, &result, S_NODE_ID, &answer, 0);
  if (rc != 0) {
    Fail(fn, rc, "BaseOpen request");
    CloseTransport(s);
    return rc;
  }
  // API_OPEN_RESULT is left out of the log but is still returned to the caller.
  if (result != 0 && result != API_OPEN_RESULT)
    Fail(fn, result, "cannot connect to the database");
  // Only result 1 closes the transport here. After another non-zero result the session keeps its
  // open transport, and the caller must still close it.
  if (result == 1) {
    CloseTransport(s);
    return result;
  }
  if (result == 0) {
    *node = answer;
    s->node_id = answer;
    rc = ApplyServerLinger(fn, s);
    if (rc != 0) return rc;
  }
  return result;
}

uint32_t SchedBaseOpen(BA_PTR* session, int32_t log_switch, uint16_t* node,
                       const char* profile_file, const char* section) {
  // The null host makes ReadSettings take the "host" key from the profile.
  return SchedBaseOpenOnHost(session, log_switch, node, profile_file, section, nullptr);
}

uint32_t SchedBaseClose(BA_PTR* session) {
  if (session == nullptr || *session == nullptr) return API_NULL_SESSION;
  BA_PTR s = *session;
  uint32_t result = 0, rc = 0;
  // The close request needs the transport, so it is sent before TrSysClientClose. A failure at any
  // step of the exchange skips the rest of it, but the transport is still closed and the record
  // freed. Without a transport the exchange is skipped.
  if (s->trh != nullptr) {
    TR_HEADER header = {RQ_BASE_CLOSE, 0, 0};
    rc = PutTrRequest(s->trh, &header);
    if (rc != 0) {
      WriteErrLog(2, rc, "SchedBaseClose: PutTrRequest");
    } else if ((rc = GetTrResponse(s->trh, &header)) != 0) {
      WriteErrLog(2, rc, "SchedBaseClose: GetTrResponse");
    } else if ((rc = GetTrDataF(s->trh, TR_S_APICODE, &result)) != 0) {
      WriteErrLog(2, rc, "SchedBaseClose: GetTrDataF");
    }
    uint32_t close_rc = TrSysClientClose(&s->trh);
    if (close_rc != 0) WriteErrLog(2, close_rc, "SchedBaseClose: TrSysClientClose");
  }
  uint32_t free_rc = BaseAccessFree(session);
  if (free_rc != 0) WriteErrLog(2, free_rc, "SchedBaseClose: BaseAccessFree");
  // A failed exchange comes before the server's result. Failures of the transport close and of the
  // free are only logged.
  return rc != 0 ? rc : result;
}

uint32_t ValidateHostName(const char* profile_file, const char* section, const char* host) {
  const char* fn = "ValidateHostName";
  // A null host must be refused here, since ReadSettings would otherwise check the profile's host
  // instead of the one asked about.
  if (host == nullptr || host[0] == '\0') {
    Fail(fn, API_NO_HOST, "no server name specified");
    return API_NO_HOST;
  }
  BA_PTR s = nullptr;
  // The switch of -1 keeps this check from changing the logging state. The pointer starts as null
  // because ConnectStart refuses any other value.
  uint32_t rc = ConnectStart(fn, &s, -1, profile_file, section, false);
  if (rc == 0) {
    TR_SETTINGS settings;
    rc = ReadSettings(fn, s, host, &settings);
    if (rc == 0) rc = OpenTransport(fn, s, &settings);
    if (rc == 0) rc = ApplyServerLinger(fn, s);
  }
  // The test is on the session and not on rc, because a failure in the settings, the open or the
  // linger step leaves the record allocated. The clean-up results are ignored, so rc still tells
  // how the check went.
  if (s != nullptr) {
    CloseTransport(s);
    BaseAccessFree(&s);
  }
  return rc;
}
