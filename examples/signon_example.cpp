// signon_example: signs on to a calendar server the way the program does at
// sign-in, prints the server's versions and the signed-on person's name,
// lists that person's entries of the current week (Monday to Sunday, UTC)
// as the week view loads them, and signs off again.
//
//   signon_example PROFILE ITEM       (ITEM as number:node, e.g. 300:1)
//
// The connection settings come from section "BKSCHED" of the profile file;
// the password is read from the first line of standard input.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "lib/api/api_attend.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_signon.h"
#include "lib/api/api_srvinfo.h"
#include "lib/api/api_version.h"

namespace {

// The trailing %c catches leftover text: "300:1" converts two fields and is accepted, while
// "300:1x" converts three and is refused. The numbers are read as unsigned int and checked against
// 65535 first, because the casts below would otherwise cut 65836 down to 300. On failure *id is
// left as it was.
bool ParseItem(const char* text, VELAPI_xItemId* id) {
  unsigned number = 0, node = 0;
  char extra = 0;
  if (sscanf(text, "%u:%u%c", &number, &node, &extra) != 2 || number > 65535 || node > 65535)
    return false;
  id->number = static_cast<uint16_t>(number);
  id->node = static_cast<uint16_t>(node);
  return true;
}

// The record fields are fixed-width arrays, so strnlen stops at the field's end when no terminator
// comes before it.
std::string Field(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }

// Minutes since 1 January 1991 (UTC), the calendar's time base.
uint32_t NowMinutes() {
  // 662688000 is 1 January 1991 00:00 UTC in Unix seconds. A clock set before that date gives 0,
  // since the negative difference would turn into a huge unsigned value.
  time_t now = time(nullptr);
  return now <= 662688000 ? 0 : static_cast<uint32_t>((now - 662688000) / 60);
}

std::string TimeText(uint32_t minutes) {
  // Widening to time_t comes before the multiplication, so minutes * 60 isn't computed in 32 bits,
  // where it would wrap for large values.
  time_t t = static_cast<time_t>(minutes) * 60 + 662688000;
  struct tm tm;
  gmtime_r(&t, &tm);
  char text[32];
  strftime(text, sizeof text, "%a %d %b %H:%M", &tm);
  return text;
}

// The entries of one batch: titles by event, locations by instance.
struct Week {
  std::map<std::pair<uint32_t, uint16_t>, std::string> titles;
  std::map<std::tuple<uint32_t, uint16_t, uint16_t>, std::string> locations;
  std::vector<VELAPI_EventAttendance> attendances;
};

// AttendFetchInBatches calls this with the Week as context. Titles and locations are keyed, so a
// record that turns up again in a later batch just overwrites itself, while attendances are
// appended one after another. Each walk goes on for as long as the list call returns 0.
void TakeBatch(void* context, BK_LIST events, BK_LIST instances, BK_LIST attendances) {
  Week* week = static_cast<Week*>(context);
  VELAPI_Event event;
  VELAPI_xEvendId eid;
  for (uint32_t w = BK_ListGetFirst(events, &eid, &event); w == 0;
       w = BK_ListGetNext(events, &eid, &event))
    week->titles[{event.xEventId.number, event.xEventId.node}] = Field(event.title, sizeof event.title);
  VELAPI_EventInstance instance;
  VELAPI_xInstanceId iid;
  for (uint32_t w = BK_ListGetFirst(instances, &iid, &instance); w == 0;
       w = BK_ListGetNext(instances, &iid, &instance)) {
    const VELAPI_xInstanceId& id = instance.xInstanceId;
    week->locations[std::make_tuple(id.xEventId.number, id.xEventId.node, id.instance)] =
        Field(instance.location, sizeof instance.location);
  }
  VELAPI_EventAttendance attendance;
  VELAPI_xEvInstAttId aid;
  for (uint32_t w = BK_ListGetFirst(attendances, &aid, &attendance); w == 0;
       w = BK_ListGetNext(attendances, &aid, &attendance))
    week->attendances.push_back(attendance);
}

// The attending flag is looked at only once the reply is confirmed, so an unanswered entry isn't
// shown as declined.
const char* ReplyText(const VELAPI_EventAttendance& a) {
  if (a.reply[EVATT_REPLY_CONFIRMED] == 0) return "not answered";
  return a.reply[EVATT_REPLY_ATTENDING] != 0 ? "accepted" : "declined";
}

// Selects and fetches the item's attendances of the week holding now.
uint32_t ListWeek(BA_PTR session, VELAPI_xItemId item) {
  uint32_t now = NowMinutes();
  uint32_t day = now / 1440;
  // Day 0 is a Tuesday, so (day + 1) % 7 counts the days since Monday. For Thursday 10 January
  // 1991, day is 9, the remainder 3 and Monday is day 6, so start is 6 * 1440 = 8640.
  uint32_t start = (day - (day + 1) % 7) * 1440;  // 1 January 1991 was a Tuesday
  // The end is inclusive, the last minute of Sunday: with start 8640 it is 18719.
  uint32_t end = start + 7 * 1440 - 1;
  AttendRangeClamp(&start, &end);
  BK_LIST agendas = nullptr;
  uint32_t rc = BK_ListCreate(&agendas, sizeof item, 0, BK_LIST_PLAIN, nullptr, nullptr);
  if (rc == 0) rc = BK_ListAddLast(agendas, &item, nullptr);
  uint32_t set_id = 0, count = 0;
  if (rc == 0)
    rc = AttendSelectByReminders(session, 0, 0, 0, 0, start, end, 0, 0, agendas, &set_id, &count);
  // The list is destroyed before rc is tested, so a failed add or selection releases it too.
  if (agendas != nullptr) BK_ListDestroy(&agendas);
  if (rc != 0) return rc;
  Week week;
  rc = AttendFetchInBatches(session, set_id, TakeBatch, &week);
  // The selected set is deleted even when fetching failed. The fetch error takes precedence, and
  // the result of the deletion counts only if the fetch succeeded.
  uint32_t freed = SetDeleteById(session, 0, set_id);
  if (rc == 0) rc = freed;
  if (rc != 0) return rc;
  printf("Entries of the week from %s (UTC): %u\n", TimeText(start).c_str(), count);
  // A multimap sorts the lines by start minute and keeps entries that begin at the same minute,
  // which a plain map would drop.
  std::multimap<uint32_t, std::string> lines;
  for (const VELAPI_EventAttendance& a : week.attendances) {
    const VELAPI_xInstanceId& id = a.xEvInstAttId.xInstanceId;
    // operator[] yields an empty string for an event without a title record, so the entry is still
    // listed. The location lookup below works the same way, and an empty location is left out of
    // the line.
    std::string title = week.titles[{id.xEventId.number, id.xEventId.node}];
    std::string location =
        week.locations[std::make_tuple(id.xEventId.number, id.xEventId.node, id.instance)];
    char line[256];
    // snprintf cuts this part at 255 characters. The location and reminder are added to a
    // std::string afterwards and so aren't subject to that limit.
    snprintf(line, sizeof line, "  %s  %3u min  %-16s %s", TimeText(a.start).c_str(), a.duration,
             title.c_str(), ReplyText(a));
    std::string text = line;
    if (!location.empty()) text += ", " + location;
    if (a.reminder.flags != 0)
      text += ", reminder " + std::to_string(a.reminder.value) + " min before";
    lines.emplace(a.start, text);
  }
  for (const auto& l : lines) printf("%s\n", l.second.c_str());
  return 0;
}

// Shared exit for a failed step: it prints the code, disconnects if a session exists and returns
// the program's exit status. The session is passed by address because it is still null when the
// connection itself failed.
int Fail(const char* step, uint32_t code, BA_PTR* session) {
  fprintf(stderr, "signon_example: %s failed with code 0x%X\n", step, code);
  if (*session != nullptr) SessionDisconnect(session);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  VELAPI_xItemId item = {0, 0};
  // Wrong usage ends with status 2 before the password is read or a connection made; later
  // failures return 1.
  if (argc != 3 || !ParseItem(argv[2], &item)) {
    fprintf(stderr, "usage: signon_example PROFILE ITEM (number:node); password on stdin\n");
    return 2;
  }
  std::string password;
  std::getline(std::cin, password);

  BA_PTR session = nullptr;
  uint32_t rc = ConnectToService(&session, 1, argv[1], "BKSCHED", nullptr);
  if (rc != 0) return Fail("ConnectToService", rc, &session);

  printf("Server versions:\n");
  const uint32_t products[] = {2, 4, 10, 18, 19, 20, 21};
  for (uint32_t product : products) {
    uint32_t letter, first, second;
    char text[VERSION_TEXT_SIZE];
    rc = VelVersionGet(session, 0, product, &letter, &first, &second, nullptr, text);
    if (rc != 0) return Fail("VelVersionGet", rc, &session);
    printf("  product %2u: %s\n", product, text);
  }
  rc = ClientIdentifyToServer(session, 0, "signon_example", "Quorvane Calendar", "");
  if (rc != 0) return Fail("ClientIdentifyToServer", rc, &session);
  rc = CurrentVersionAtLeastExt(session, 0, PRODUCT_SERVER, MIN_EXTENDED_VERSION);
  // API_VERSION_OLDER is an answer and not a failure, so sign-on goes on with an older server;
  // other nonzero codes stop here.
  if (rc != 0 && rc != API_VERSION_OLDER) return Fail("CurrentVersionAtLeastExt", rc, &session);

  uint16_t node = item.node;
  rc = BaseOpen(session, 1, &node);
  if (rc != 0) return Fail("BaseOpen", rc, &session);
  rc = SchedBaseOpenForItem(session, &item, password.c_str(), SIGNON_SCRAMBLE);
  // The password is overwritten before rc is tested, so this happens on the failure path as well.
  // The length stays the same, so the string's existing buffer is reused.
  password.assign(password.size(), '\0');
  if (rc != 0) return Fail("SchedBaseOpenForItem", rc, &session);

  VELAPI_Item record;
  rc = ItemGetById(session, &item, &record);
  if (rc != 0) return Fail("ItemGetById", rc, &session);
  // The personal name: surname (41), given name (17), initials (6).
  std::string surname = Field(record.x400_name, 41);
  // The given name starts right behind the 41-byte surname and takes bytes 41 to 57; the initials
  // after it aren't read.
  std::string given = Field(record.x400_name + 41, 17);
  printf("Signed on as %s %s (item %u on node %u)\n", given.c_str(), surname.c_str(),
         item.number, item.node);

  rc = ListWeek(session, item);
  if (rc != 0) return Fail("ListWeek", rc, &session);

  // Closing runs in the reverse order of opening, the base first and then the session that carries
  // it.
  rc = BaseClose(session);
  if (rc != 0) return Fail("BaseClose", rc, &session);
  rc = SessionDisconnect(&session);
  // Fail isn't used here, since it could call SessionDisconnect a second time on the same session.
  if (rc != 0) {
    fprintf(stderr, "signon_example: SessionDisconnect failed with code 0x%X\n", rc);
    return 1;
  }
  printf("Signed off.\n");
  return 0;
}
