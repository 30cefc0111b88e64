// Host and service look-ups.
#include "lib/transport/tr_names.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

#include "lib/base/errlog.h"
#include "lib/transport/tr_logids.h"

// Turns host and service names into IPv4 addresses and port numbers through the system's look-ups,
// logging failures under TR_LOG_NET. Host look-ups pass through one function that accepts a record
// only if it is IPv4 and has at least one address, so the callers can copy 4 bytes from the first
// entry without checking again. Addresses and ports stay in network order except the address
// TrnGetHostInfo returns, which is in host order.
struct hostent* bk_gethostbyname(const char* name) {
  if (name == nullptr) {
    WriteErrLog(TR_LOG_NET, NET_HOST_LOOKUP, "bk_gethostbyname: host pointer is NULL");
    return nullptr;
  }
  struct hostent* h = gethostbyname(name);
  if (h == nullptr || h->h_addrtype != AF_INET || h->h_addr_list == nullptr ||
      h->h_addr_list[0] == nullptr) {
    WriteErrLogF(TR_LOG_NET, "bk_gethostbyname: gethostbyname failed\nhost=\"%s\"", name);
    return nullptr;
  }
  return h;
}

uint32_t bk_rgethostbyname(const char* name, struct hostent* host) {
  if (name == nullptr) {
    WriteErrLog(TR_LOG_NET, NET_NULL_HOST, "bk_rgethostbyname: NULL host pointer");
    return NET_NULL_HOST;
  }
  if (host == nullptr) {
    WriteErrLog(TR_LOG_NET, NET_NULL_HOSTENT, "bk_rgethostbyname: NULL hostent pointer");
    return NET_NULL_HOSTENT;
  }
  struct hostent* h = bk_gethostbyname(name);
  if (h == nullptr) {
    WriteErrLog(TR_LOG_NET, NET_HOST_LOOKUP, "bk_rgethostbyname: bk_gethostbyname");
    return NET_HOST_LOOKUP;
  }
  *host = *h;
  return 0;
}

uint32_t bk_gethostinetaddr(const char* name, uint32_t* address) {
  if (address) *address = 0xFFFFFFFFu;
  if (name == nullptr || name[0] == '\0') {
    WriteErrLog(TR_LOG_NET, NET_NO_HOST, "bk_gethostinetaddr: no host argument specified");
    return NET_NO_HOST;
  }
  struct in_addr a;
  if (inet_aton(name, &a) != 0) {
    if (address) *address = a.s_addr;
    return 0;
  }
  struct hostent* h = bk_gethostbyname(name);
  if (h == nullptr) return NET_HOST_LOOKUP;
  if (address) memcpy(address, h->h_addr_list[0], 4);
  return 0;
}

struct servent* bk_getservbyname(const char* service, const char* protocol) {
  struct servent* s = getservbyname(service, protocol);
  if (s == nullptr) {
    WriteErrLogF(TR_LOG_NET,
                 "bk_getservbyname: getservbyname failed\nservice=\"%s\" protocol=\"%s\"",
                 service, protocol);
  }
  return s;
}

uint32_t bk_getservport(const char* service, uint32_t default_port, uint16_t* port) {
  if (service == nullptr || service[0] == '\0') {
    WriteErrLog(TR_LOG_NET, NET_NO_SERVICE, "bk_getservport: no serv argument specified");
    return NET_NO_SERVICE;
  }
  struct servent* s = bk_getservbyname(service, "tcp");
  if (s != nullptr) {
    // s_port is an int that already holds the port in network order, so it is narrowed without
    // htons.
    if (port) *port = static_cast<uint16_t>(s->s_port);
    return 0;
  }
  // The default must fit 16 bits and not be 0; 70000, for example, is treated as no default. The
  // failed look-up has been logged even when the default is then used.
  if (default_port > 0 && default_port <= 0xFFFF) {
    if (port) *port = htons(static_cast<uint16_t>(default_port));
    WriteErrLogF(TR_LOG_NET, "bk_getservbyname: using default port %lu",
                 static_cast<unsigned long>(default_port));
    return 0;
  }
  WriteErrLogF(TR_LOG_NET,
               "getservbyname: error, probable cause:\n"
               "    the service is missing or incorrect in \"/etc/services\",\n"
               "    \"/etc/services\" cannot be read (permissions),\n"
               "    or the NIS services database is not built");
  WriteErrLog(TR_LOG_NET, NET_SERVICE_LOOKUP, "bk_getservport: bk_getservbyname");
  return NET_SERVICE_LOOKUP;
}

uint32_t TrnGetHostInfo(const char* name, uint32_t* host_order_address,
                        uint32_t* same_address, struct hostent* address_record,
                        uint32_t flag) {
  (void)flag;
  struct hostent h;
  uint32_t rc = bk_rgethostbyname(name, &h);
  if (rc != 0) {
    WriteErrLog(TR_LOG_NET, NET_HOST_LOOKUP, "TrnGetHostInfo: bk_gethostbyname");
    return NET_HOST_LOOKUP;
  }
  uint32_t first = 0;
  // Copied out before the next look-up, because h is a shallow copy and its address list still
  // belongs to the system's record.
  memcpy(&first, h.h_addr_list[0], 4);
  if (address_record) *address_record = h;
  if (host_order_address) *host_order_address = ntohl(first);
  uint32_t direct = 0;
  rc = bk_gethostinetaddr(name, &direct);
  // The flag compares two ways of resolving the name. It is 1 for a dotted address, but also for
  // an ordinary name whose two look-ups agree. A failure of the second one gives 0 and is not
  // returned.
  if (same_address) *same_address = (rc == 0 && direct == first) ? 1 : 0;
  return 0;
}

// The answer comes back through same_address, which is left unwritten if the look-up fails; the
// return value is only the look-up's code.
uint32_t TrnHostIsNumeric(uint32_t* same_address, const char* name) {
  return TrnGetHostInfo(name, nullptr, same_address, nullptr, 0);
}
