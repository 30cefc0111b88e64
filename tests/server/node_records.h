// The records the node service writes whole, as the wire carries them, and
// the requests that send them (445, 320, 447, 323, 448, 367), for calserver tests on
// raw sockets; with the reads that show what an event holds.
#ifndef QV_TESTS_SERVER_NODE_RECORDS_H
#define QV_TESTS_SERVER_NODE_RECORDS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/lib/api/calserver_launcher.h"
#include "tests/server/hostile_server.h"
#include "tests/server/raw_request.h"
#include "tests/server/raw_socket.h"

namespace noderec {

// Whether the data file still reads as it did (the bytes of before).
inline ::testing::AssertionResult Unchanged(const CalServer& server, const std::string& before) {
  const std::string now = ReadWholeFile(server.DataFile());
  if (now == before) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the data file changed: " << before.size()
                                       << " bytes before, " << now.size() << " now";
}

// The attendances of an event, over all its instances (request 266).
inline uint32_t AttendancesOf(RawSocket& s, const std::string& id) {
  std::string rest;
  if (s.Request(266, id + std::string("\0\0\1", 3), &rest, 60000) != 0 || rest.size() < 4)
    return 0xFFFFFFFFu;
  return RawSocket::FromBe32(rest, 0);
}

// The instances of an event (request 363, up to 65,535).
inline uint32_t InstancesOf(RawSocket& s, const std::string& id) {
  std::string rest;
  if (s.Request(363, U32(0) + id + U16(65535), &rest) != 0 || rest.size() != 2) return 0xFFFFu;
  return (static_cast<uint8_t>(rest[0]) << 8) | static_cast<uint8_t>(rest[1]);
}

// An instance record (130 bytes) of the event with the wire id given.
inline std::string InstanceRecord(const std::string& event, uint16_t number, uint32_t start,
                                  uint32_t duration, const std::string& location = "") {
  std::string place = location;
  place.resize(33, '\0');
  return U32(0) + event + U16(number) + U16(0) + std::string(2, '\0') + U32(start) +
         U32(duration) + U32(0) + U32(0) + place + std::string(65, '\0');
}

// An event record (392 bytes) of the wire id given, owned by item owner
// and made by item creator of node 1 (0: by no one).
inline std::string EventRecord(const std::string& id, uint16_t owner, uint16_t creator) {
  auto item = [](uint16_t number) { return U16(number) + U16(number == 0 ? 0 : 1); };
  std::string r = id + item(owner) + item(creator);
  r.resize(392, '\0');
  return r;
}
// One owned and made by item creator.
inline std::string EventRecord(const std::string& id, uint16_t creator) {
  return EventRecord(id, creator, creator);
}

// An attendance record (57 bytes) of item attendee of node 1.
inline std::string AttendanceRecord(const std::string& event, uint16_t number, uint16_t attendee,
                                    uint32_t start, uint32_t duration = 60) {
  std::string r = event + U16(number) + U16(attendee) + U16(1) + U32(0) + U32(0) +
                  std::string(8, '\0') + U32(start) + U32(duration);
  r.resize(57, '\0');
  return r;
}

// The data of request 445: the event record, then the instance and the
// attendance records given, each followed by its value.
inline std::string WholeData(const std::string& event, const std::vector<std::string>& instances,
                             const std::vector<std::string>& attendances) {
  std::string data = U32(0) + event + U32(0) + U32(0) + std::string(12, '\0') + U32(0) +
                     U32(static_cast<uint32_t>(instances.size())) +
                     U32(static_cast<uint32_t>(attendances.size()));
  size_t size = data.size();
  for (const std::string& r : instances) size += r.size() + 4;
  for (const std::string& r : attendances) size += r.size() + 4;
  data.reserve(size);
  for (const std::string& r : instances) data += r + U32(0);
  for (const std::string& r : attendances) data += r + U32(0);
  return data;
}

// Request 445: the event of the wire id given, made by item creator, whole:
// the instances numbered, each with an attendance of the creator.
inline uint32_t WriteWhole(RawSocket& s, const std::string& id, uint16_t creator,
                           const std::vector<uint16_t>& numbers, uint32_t start) {
  std::vector<std::string> instances, attendances;
  for (uint16_t n : numbers) instances.push_back(InstanceRecord(id, n, start, 60));
  for (uint16_t n : numbers) attendances.push_back(AttendanceRecord(id, n, creator, start));
  return s.Request(445, WholeData(EventRecord(id, creator), instances, attendances));
}

// The node service's writes of an instance record: 323 (record, time) and
// 448 (record, time, word); and of an attendance record: 367 (record,
// time).
inline uint32_t Write323(RawSocket& s, const std::string& record) {
  return s.Request(323, U32(0) + record + U32(0));
}
inline uint32_t Write448(RawSocket& s, const std::string& record) {
  return s.Request(448, U32(0) + record + U32(0) + U32(0));
}
inline uint32_t Write367(RawSocket& s, const std::string& record) {
  return s.Request(367, U32(0) + record + U32(0));
}
// And of an event record: 320 (record, time) and 447 (record, time, two
// words).
inline uint32_t Write320(RawSocket& s, const std::string& record) {
  return s.Request(320, U32(0) + record + U32(0));
}
inline uint32_t Write447(RawSocket& s, const std::string& record) {
  return s.Request(447, U32(0) + record + U32(0) + U32(0) + U32(0));
}

}  // namespace noderec

#endif
