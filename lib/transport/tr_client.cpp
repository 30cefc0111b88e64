// The client's open and close of a transaction handle.
#include <cerrno>
#include <cstdlib>

#include "lib/base/errlog.h"
#include "lib/transport/tr_internal.h"
#include "lib/transport/tr_logids.h"

uint32_t TrSysClientOpen(TRH* handle, const TR_SETTINGS* s, const TR_HOOKS* hooks) {
  if (handle == nullptr || s == nullptr) {
    WriteErrLog(TR_LOG_CLIENT, TR_NULL, "TrSysClientOpen: trh is NULL");
    return TR_NULL;
  }
  TR_STRUCTPROBE probe;
  uint32_t rc = ProbeStruct(TR_S_HEADER, &probe);
  if (rc != 0) {
    WriteErrLog(TR_LOG_CLIENT, rc, "TrSysClientOpen: ProbeStruct");
    return rc;
  }
  free(probe.aligned);
  // Socket buffers of 0 hold one block with its header, as far as the
  // buffer limit allows: the largest block (32768) with its header is more
  // than the default limit, and that must not make the connect fail.
  TRN_SOCKOPT options = s->options;
  uint32_t block = s->block_requested != 0 ? s->block_requested : s->block_default;
  uint32_t wanted = probe.packsize + block;
  if (wanted > options.maxbuf) wanted = options.maxbuf;
  if (options.rcvbuf == 0) options.rcvbuf = wanted;
  if (options.sndbuf == 0) options.sndbuf = wanted;

  if (hooks != nullptr && hooks->shutdown != nullptr) ClientShutdownHook(hooks->shutdown);
  TRN_DESC* socket = nullptr;
  uint32_t kind = 0;
  rc = OpenClientSocket(&socket, s->service, s->default_port, s->host, s->socket_file,
                        s->retry, &options, s->server_uid, &kind);
  if (rc != 0) {
    int saved = errno;
    WriteErrLog(TR_LOG_CLIENT, rc, "TrSysClientOpen: OpenClientSocket");
    errno = saved;
    return rc;
  }
  rc = OpenTr(handle, hooks ? hooks->app_structs : AppStructsGet, socket, kind, s, TR_MASTER);
  if (rc != 0) {
    TrnDescDestroy(&socket);
    WriteErrLog(TR_LOG_CLIENT, rc, "TrSysClientOpen: OpenTr");
    return rc;
  }
  errno = 0;
  return 0;
}

uint32_t TrSysClientClose(TRH* handle) {
  if (handle == nullptr || *handle == nullptr) {
    WriteErrLog(TR_LOG_CLIENT, TR_NULL, "TrSysClientClose: trh is NULL");
    return TR_NULL;
  }
  TRN_DESC* socket = (*handle)->sfd;
  uint32_t rc = CloseTr(handle);
  if (socket != nullptr) TrnDescDestroy(&socket);
  if (rc == TR_ABORTED) WriteErrLog(TR_LOG_CLIENT, rc, "TrSysClientClose: CloseTr executed AbortTr");
  else if (rc != 0) WriteErrLog(TR_LOG_CLIENT, rc, "TrSysClientClose: CloseTr");
  return rc;
}
