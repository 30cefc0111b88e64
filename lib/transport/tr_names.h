// Name services: host and service look-ups for the client connect.
//
// Codes (log id 275, TR_LOG_NET):
//   0x11301  "bk_getservport: no serv argument specified"
//   0x11302  host look-up failed ("bk_gethostbyname: gethostbyname failed",
//            "TrnGetHostInfo: bk_gethostbyname", "bk_rgethostbyname:
//            bk_gethostbyname")
//   0x11303  service not found and no default port
//   0x1130A  "bk_gethostinetaddr: no host argument specified"
//   0x11327  "bk_rgethostbyname: NULL host pointer"
//   0x11328  "bk_rgethostbyname: NULL hostent pointer"
#ifndef QV_LIB_TRANSPORT_TR_NAMES_H
#define QV_LIB_TRANSPORT_TR_NAMES_H

#include <cstdint>
#include <netdb.h>

enum : uint32_t {
  NET_NO_SERVICE = 0x11301,
  NET_HOST_LOOKUP = 0x11302,
  NET_SERVICE_LOOKUP = 0x11303,
  NET_SIGNALS = 0x11307,
  NET_NO_HOST = 0x1130A,
  NET_CONNECT = 0x1130B,
  NET_SETSOCKOPT = 0x1130C,
  NET_BAD_BUFSIZE = 0x1130D,
  NET_BAD_KEEPALIVE = 0x1130E,
  NET_BAD_LINGER = 0x1130F,
  NET_SOCKET_FILE = 0x11321,
  NET_MINBUF_MAXBUF = 0x11323,
  NET_BAD_REUSEADDR = 0x11324,
  NET_NULL_HOST = 0x11327,
  NET_NULL_HOSTENT = 0x11328,
};

// The system host look-up; null (logged) when it fails. The record is the
// system's static one, valid until the next look-up.
struct hostent* bk_gethostbyname(const char* name);
// The same, copying the record (a shallow copy: its arrays stay the
// system's). Codes: 0x11302, 0x11327, 0x11328.
uint32_t bk_rgethostbyname(const char* name, struct hostent* host);
// A dotted IPv4 address is converted directly, any other name looked up and
// its first address taken (network order). On failure *address is all ones.
// Codes: 0x1130A, 0x11302.
uint32_t bk_gethostinetaddr(const char* name, uint32_t* address);
// The service entry for a protocol; null (logged) when missing.
struct servent* bk_getservbyname(const char* service, const char* protocol);
// The "tcp" port of a service in network order; a missing service uses
// default_port (host order, above 0) and logs "using default port".
// Codes: 0x11301, 0x11303.
uint32_t bk_getservport(const char* service, uint32_t default_port, uint16_t* port);

// The first address of a name in host order, and whether bk_gethostinetaddr
// gives the same address for it. address_record may be null.
// Codes: 0x11302, 0x1130A.
uint32_t TrnGetHostInfo(const char* name, uint32_t* host_order_address,
                        uint32_t* same_address, struct hostent* address_record,
                        uint32_t flag);
uint32_t TrnHostIsNumeric(uint32_t* same_address, const char* name);

#endif
