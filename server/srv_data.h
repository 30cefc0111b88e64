// The calendar server's data: nodes, items (people and resources), groups,
// meetings, rights and designates, the server-held profile files, time
// zones, mail messages and synchronisation keys. Kept in memory, loaded from
// a data file and saved back, atomically, after every change.
#ifndef QV_SERVER_SRV_DATA_H
#define QV_SERVER_SRV_DATA_H

#include <cstdint>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/srv_data_addrbook.h"

#include "server/srv_data_gt.h"

namespace calserver {

struct ItemId {
  uint16_t number = 0;
  uint16_t node = 0;
  bool operator<(const ItemId& o) const {
    return node != o.node ? node < o.node : number < o.number;
  }
  bool operator==(const ItemId& o) const { return number == o.number && node == o.node; }
  bool IsNull() const { return number == 0 && node == 0; }
};

struct Node {
  uint16_t id = 0;
  std::string name;
};

enum : size_t { ITEM_PREFS_SIZE = 149 };

struct Item {
  ItemId id;
  uint16_t item_class = 2;  // 1 resource, 2 person
  std::string surname, given, initials, generation;
  std::string org_unit1, org_unit2, org_unit3, org_unit4, organisation, country;
  std::string admin_domain, private_domain;
  std::string address, employee, phone, fax, extension, job_title;
  std::string resource_name, resource_number, further;
  // The wire bytes of the record's settings and carried members (members 2,
  // 4 to 8, 11, 13, 15, 16 and 18, ITEM_PREFS_SIZE bytes) as the item last
  // wrote them; empty: the server's defaults.
  std::vector<uint8_t> prefs;
  std::string password_hash;  // crypt(3) text; empty: no password required
  std::string zone, zone2;    // time-zone ids
  uint8_t zone_index = 0;
};

struct Group {
  uint32_t number = 0;
  uint16_t node = 0;
  std::string name;
  ItemId owner;
  std::vector<ItemId> members;
};

// Events, instances and attendances. An event holds what every occurrence
// shares; each instance is one occurrence; each attendance is one
// attendee's part in one instance (an owner's personal entry has one
// attendance, the owner's). Numbers are kept unique per node by the data's
// counters; an instance number is unique within its event.
struct EventId {
  uint32_t number = 0;
  uint16_t node = 0;
  bool operator==(const EventId& o) const { return number == o.number && node == o.node; }
  bool IsNull() const { return number == 0 && node == 0; }
};

struct Attendance {
  ItemId attendee;
  uint32_t word2 = 0, word3 = 0;
  ItemId items4[2];
  uint32_t start = 0;     // this attendee's start, minutes since 1991 (UTC)
  uint32_t duration = 0;  // minutes
  uint8_t reminder_flags = 0;  // 0: no reminder
  uint32_t reminder_lead = 0;  // minutes before start
  uint32_t word8 = 0;
  uint32_t flags9 = 0;    // bit 0: new (not yet seen by the attendee)
  uint8_t reply[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  bool HasReminder() const { return reminder_flags != 0; }
};

struct Instance {
  uint16_t number = 0;
  uint32_t word1 = 0;
  uint16_t word3 = 0;
  uint8_t status_flags = 0;  // bit 0: tentative
  uint8_t byte5 = 0;
  uint32_t start = 0, duration = 0;
  uint32_t word6_4 = 0;
  std::string location, title;
  std::vector<Attendance> attendances;
  // The comment as it was sent, its terminating zero included; empty: none.
  std::string comment;
  // The attachment: its description (the 275 wire bytes) and contents; an
  // empty description: none.
  std::vector<uint8_t> attach_desc, attach_data;
  Attendance* FindAttendance(ItemId attendee);
};

struct Event {
  EventId id;
  ItemId owner, creator, last_writer;
  uint32_t comment_size = 0, word5 = 0, word6 = 0, word8 = 0;
  uint32_t security_level = 0;  // 0 normal .. 4 secret
  uint16_t pair10[2] = {0, 0};
  uint16_t event_class = 0;     // 0 normal, 1/2 holidays, 3 daily note, 4 day event
  uint32_t word12 = 0;
  uint16_t priority = 2;
  uint8_t byte14 = 1, byte15 = 0;
  std::string title;
  std::vector<Instance> instances;
  Instance* FindInstance(uint16_t number);
  // The next free instance number of this event.
  uint16_t NextInstanceNumber() const;
};

// Rights an item grants another (bits as the rights records carry them).
struct Right {
  ItemId grantor, grantee;
  uint32_t access_type = 0;
  uint32_t bits = 0;                // rights word 1
  uint32_t more[3] = {0, 0, 0};     // rights words 2 to 4
};

struct Designate {
  ItemId item, designate;
};

struct ProfileSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;
};
struct ProfileFile {
  std::vector<ProfileSection> sections;
  const ProfileSection* Find(const std::string& section) const;
};

// The server-held time-zone file: one section per zone, with its "index".
extern const char kZoneFile[];

struct ZoneRule {
  uint16_t from_day = 0, to_day = 0, switch_time = 0, weekday = 0;
  int16_t offset = 0;
};
struct Zone {
  std::string id, name, country;
  std::vector<ZoneRule> begin, end;
};

struct Mail {
  uint32_t request_id = 0;
  ItemId sender;
  std::string text1, text2;
  std::vector<ItemId> recipients;
  std::string message;
};

// Where each event id sits in Data::events, for look-ups in constant time.
// It follows the list by itself: events appended are taken in at the next
// look-up, and a list that moved, shrank or holds another event where the
// index points is indexed again. Whoever removes events or changes an
// event's id in place calls Forget(). A copy starts empty.
class EventIndex {
 public:
  EventIndex() = default;
  EventIndex(const EventIndex&) {}
  EventIndex& operator=(const EventIndex&) {
    Forget();
    return *this;
  }
  void Forget();
  // The position of the first event with the id; -1 when none has it.
  long Find(const std::vector<Event>& events, EventId id);

 private:
  static uint64_t Key(EventId id) { return (uint64_t{id.node} << 32) | id.number; }
  void Rebuild(const std::vector<Event>& events);
  void TakeFrom(const std::vector<Event>& events, size_t first);
  std::unordered_map<uint64_t, size_t> m_slots;
  const Event* m_data = nullptr;
  size_t m_size = 0;
  EventId m_last;  // the id of the last event indexed
};

class Data {
 public:
  std::vector<Node> nodes;
  std::vector<Item> items;
  std::vector<Group> groups;
  GtStore gt;  // group details, tasks, projects, time stamps, requests, nodes
  std::vector<Event> events;
  uint32_t next_event_number = 1;               // of events made on any node
  std::vector<Right> rights;
  std::vector<Designate> designates;
  std::map<std::string, ProfileFile> profiles;  // by server path
  std::vector<Zone> zones;                      // table order
  std::vector<Mail> mails;
  std::map<std::string, ItemId> sync_keys;      // key text -> item
  uint32_t next_request_id = 1;
  AddrBookData abook;  // address books, field holders, directory

  const Item* FindItem(ItemId id) const;
  const Node* FindNode(uint16_t id) const;
  const Zone* FindZone(const std::string& id) const;
  // The zone whose section of the zone file (kZoneFile) has the "index"
  // key equal to index; empty when none has (index 0 names no zone).
  std::string ZoneOfIndex(uint8_t index) const;
  const Mail* FindMail(uint32_t request_id) const;
  Event* FindEvent(EventId id);
  const Event* FindEvent(EventId id) const;
  // Called after events were removed or an event's id changed in place.
  void EventsChanged() { event_index.Forget(); }
  mutable EventIndex event_index;
  // A free item number on the node (from 256 on); 0 when the node is full.
  uint16_t FreeItemNumber(uint16_t node) const;

  // Moves every instance and attendance by whole weeks so that the week
  // (Monday to Sunday, UTC) that began at minute week_start now holds them
  // in the week of minute now. Holidays (classes 1 and 2) keep their dates. Sample data names its week with
  // "sampleweek"; the server calls this when it starts from sample data.
  void ShiftToWeekOf(uint32_t now);
  uint32_t sample_week = 0;  // minute of the Monday of the sample's week

  // Reads a data file; false with a message on a syntax error or when the
  // file cannot be read.
  bool Load(const std::string& path, std::string* error);
  // Writes the whole data set to a temporary file in the same directory,
  // flushes it to disk and renames it over path. The file is private (0600).
  // False with a message when any of it fails (no room, no memory, a
  // folder that cannot be written): path is then as it was.
  bool Save(const std::string& path, std::string* error) const;

 private:
  // The data file's lines, in the order Load reads them.
  void WriteLines(std::ostream& o) const;
};

// Removes the temporary files that saves of path cut short by a kill left
// beside it (path + ".tmp" + six letters or digits, regular files only);
// one that a running save holds locked is left alone. The number removed.
int RemoveStaleTemporaries(const std::string& path);

// One lock guards the data; handlers hold it while they read or change it,
// never while they wait on a socket.
std::mutex& DataLock();

// The first minute of the Monday (UTC) of the week holding minute t.
uint32_t WeekStart(uint32_t t);

// Text form of an item id, "number:node", and back.
std::string ItemIdText(ItemId id);
bool ParseItemId(const std::string& text, ItemId* id);

}  // namespace calserver

#endif
