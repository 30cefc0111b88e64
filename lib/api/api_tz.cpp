// Server time zones and the zone conversions.
#include "lib/api/api_tz.h"

#include <cstring>

#include "lib/api/api_frame.h"
#include "lib/api/api_version.h"
#include "lib/base/bk_date.h"
#include "lib/base/bk_text.h"
#include "lib/base/errlog.h"

// Reads count rules from a reply that is already open, so it must be called exactly where they
// come in the stream. On success the caller owns the list, which is empty but not null when count
// is 0.
uint32_t GetTZEntryList(BA_PTR session, BK_LIST* rules, uint32_t count) {
  if (session == nullptr) return API_NULL_SESSION;
  TRH trh = session->trh;
  *rules = nullptr;
  uint32_t rc = BK_ListCreate(rules, sizeof(BK_TZRULE), 0, BK_LIST_PLAIN, nullptr, nullptr);
  if (rc != 0) {
    // The rules are still unread at this point, so the transaction is aborted instead of being
    // left in the middle of a reply.
    AbortTr(trh);
    WriteErrLog(2, API_LIST_CREATE, "GetTZEntryList: BK_ListCreate");
    return API_LIST_CREATE;
  }
  // Serves as both error flag and log text: once set, it ends the loop and leads to the clean-up
  // below.
  const char* step = nullptr;
  for (uint32_t i = 0; i < count && step == nullptr; ++i) {
    uint16_t from = 0, to = 0, time = 0, weekday = 0, offset = 0;
    rc = GetTrDataFVarg(trh, TR_S_STRLEN, &from, TR_S_STRLEN, &to, TR_S_STRLEN, &time,
                        TR_S_STRLEN, &weekday, TR_S_STRLEN, &offset, 0);
    if (rc != 0) {
      step = "GetTZEntryList: GetTrDataFVarg(TZ_ENTRY)";
      break;
    }
    BK_TZRULE rule;
    memset(&rule, 0, sizeof rule);
    // Both dates start at 1 January 1991, the month counting from 0, and are then moved by the
    // received day number: 0 stays there, 31 gives 1 February 1991.
    if ((rc = BK_DateSet(&rule.from, 1, 0, 1991)) != 0) {
      step = "GetTZEntryList: BK_DateSet(tzentry.from)";
    } else if ((rc = BK_DateSet(&rule.to, 1, 0, 1991)) != 0) {
      step = "GetTZEntryList: BK_DateSet(tzentry.to)";
    } else if ((rc = BK_DateOffsetLong(&rule.from, from)) != 0) {
      // Day numbers are unsigned 16-bit: moved as such, never wrapped.
      step = "GetTZEntryList: BK_DateOffset(fromDay)";
    } else if ((rc = BK_DateOffsetLong(&rule.to, to)) != 0) {
      step = "GetTZEntryList: BK_DateOffset(toDay)";
    } else {
      rule.time = time;
      rule.weekday = weekday;
      // The offset travels as an unsigned 16-bit value but carries a sign: 65476 becomes -60.
      rule.offset = static_cast<int16_t>(offset);
      if (BK_ListAddTo(*rules, &rule, nullptr) != 0) {
        AbortTr(trh);
        rc = API_LIST_ADD;
        step = "GetTZEntryList: Cant add to list";
      }
    }
  }
  // A partly filled list is destroyed and set to null, so the caller has nothing to free after an
  // error.
  if (step != nullptr) {
    WriteErrLog(2, rc, step);
    BK_ListDestroy(rules);
    *rules = nullptr;
    return rc;
  }
  return 0;
}

// Builds a list of zones keyed by text id, where each zone's data holds two rule lists of its own.
// Such a list must be released with BK_TZZoneListFree, as the error path does, so that the inner
// lists are released too.
uint32_t TimeZoneRulesGet(BA_PTR session, uint32_t mode, BK_LIST* zones,
                          const char* zone_id) {
  if (zones != nullptr) *zones = nullptr;
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) return API_NOT_LOCAL;
  TRH trh = session->trh;
  uint32_t rc = BK_ListCreate(zones, BK_TZ_ID_SIZE, sizeof(BK_TZZONE),
                              BK_LIST_PLAIN | BK_LIST_TEXTID, BK_CmpText, nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "Timezone List Create Error");
    WriteErrLog(2, API_LIST_CREATE, "TimeZoneRulesGet: BK_ListCreate()");
    return API_LIST_CREATE;
  }
  TR_HEADER header = {RQ_TZ_RULES, 0, 0};
  const char* id = zone_id != nullptr ? zone_id : "";
  uint32_t result = 0;
  uint16_t count = 0;
  const char* step = nullptr;
  rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, 1, id, 0);
  if (rc != 0) step = "TimeZoneRulesGet: PutTrRequestVarg";
  if (step == nullptr) {
    rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, TR_S_STRLEN, &count, 0);
    if (rc != 0) step = "TimeZoneRulesGet: GetTrResponseVarg(apicode)";
  }
  // A nonzero server result does not stop the loop: the zones announced by count are read first,
  // and the result is dealt with after it.
  for (uint32_t i = 0; step == nullptr && i < count; ++i) {
    char zid[BK_TZ_ID_SIZE] = {0};
    BK_TZZONE zone;
    memset(&zone, 0, sizeof zone);
    uint16_t nbegin = 0, nend = 0;
    // A zone arrives as id, name, country and two rule counts, followed by the begin rules and
    // then the end rules. The two list calls below must keep that order.
    rc = GetTrDataFVarg(trh, 1, zid, sizeof zid, 1, zone.name, sizeof zone.name, 1,
                        zone.country, sizeof zone.country, TR_S_STRLEN, &nbegin, TR_S_STRLEN,
                        &nend, 0);
    // An empty text field is reported as a code of its own; it is no failure here, and the zone is
    // kept.
    if (rc == TR_EMPTY_STRING) rc = 0;
    if (rc != 0) {
      step = "TimeZoneRulesGet: GetTrDataFVarg(TZ_RULE)";
      break;
    }
    // On failure GetTZEntryList has already destroyed its list, so nothing needs freeing here.
    if ((rc = GetTZEntryList(session, &zone.begin, nbegin)) != 0) {
      step = "TimeZoneRulesGet: GetTZEntryList(beginList)";
      break;
    }
    // The begin list exists by now but its zone is not yet in the zones list, so the final
    // clean-up would miss it and it has to be destroyed here.
    if ((rc = GetTZEntryList(session, &zone.end, nend)) != 0) {
      BK_ListDestroy(&zone.begin);
      step = "TimeZoneRulesGet: GetTZEntryList(endList)";
      break;
    }
    // Until the add succeeds only the local zone refers to the two rule lists, so a failure must
    // destroy both.
    if (BK_ListAddTo(*zones, zid, &zone) != 0) {
      BK_ListDestroy(&zone.begin);
      BK_ListDestroy(&zone.end);
      AbortTr(trh);
      rc = API_LIST_ADD;
      step = "TimeZoneRulesGet: Cant add to list";
    }
  }
  if (step != nullptr) WriteErrLog(2, rc, step);
  // A local or transport failure takes precedence over the server's result. Either way the zones
  // gathered so far are freed; a server refusal is not logged.
  if (step != nullptr || result != 0) {
    BK_TZZoneListFree(zones);
    *zones = nullptr;
    return step != nullptr ? rc : result;
  }
  return 0;
}

uint32_t TimeZoneForItemGet(BA_PTR session, uint32_t mode, const VELAPI_xItemId* item,
                            char* zone) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) return API_UNSUPPORTED;
  TR_HEADER header = {RQ_TZ_FOR_ITEM, 0, 0};
  uint32_t rc = PutTrRequestVarg(session->trh, &header, S_MODE, &mode, S_ITEM_ID, item, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "TimeZoneForItemGet: PutTrRequestVarg");
    return rc;
  }
  uint32_t result = 0;
  char text[BK_TZ_ID_SIZE] = {0};
  rc = GetTrResponseVarg(session->trh, &header, TR_S_APICODE, &result, 1, text, sizeof text, 0);
  // A refused request naturally brings no zone name, so an empty string is accepted when the
  // result is nonzero. With result 0 the name is required and its absence is an error.
  if (rc != 0 && !(rc == TR_EMPTY_STRING && result != 0)) {
    WriteErrLog(2, rc, "TimeZoneForItemGet: GetTrResponseVarg");
    return rc;
  }
  // The caller's buffer must hold BK_TZ_ID_SIZE bytes; it is written only when the server reports
  // success.
  if (result == 0 && zone != nullptr) BK_StrNCopy(zone, text, BK_TZ_ID_SIZE);
  return result;
}

// Asks the server's version first and picks the request to match, so callers get two zone names
// from older servers as well.
uint32_t do_TimeZoneForItemGetExt(TRH trh, uint32_t mode, const VELAPI_xItemId* item,
                                  char* zone, char* second_zone) {
  uint32_t rc = do_CurrentVersionAtLeast(trh, 0, PRODUCT_SERVER, MIN_EXTENDED_VERSION);
  bool extended = rc == 0;
  // An older server is an expected answer that selects the plain request; any other code means the
  // version check itself failed.
  if (rc != 0 && rc != API_VERSION_OLDER) {
    WriteErrLog(2, rc, "do_TimeZoneForItemGetExt: do_CurrentVersionAtLeast");
    return rc;
  }
  TR_HEADER header = {extended ? static_cast<uint32_t>(RQ_TZ_FOR_ITEM_EXT)
                               : static_cast<uint32_t>(RQ_TZ_FOR_ITEM),
                      0, 0};
  rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, S_ITEM_ID, item, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "do_TimeZoneForItemGetExt: PutTrRequestVarg");
    return rc;
  }
  uint32_t result = 0;
  char first[BK_TZ_ID_SIZE] = {0};
  char second[BK_TZ_ID_SIZE] = {0};
  // The reply must be read in the shape of the request sent: two names for the extended form, one
  // for the plain form.
  if (extended)
    rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 1, first, sizeof first, 1,
                           second, sizeof second, 0);
  else
    rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 1, first, sizeof first, 0);
  if (rc != 0 && !(rc == TR_EMPTY_STRING && result != 0)) {
    WriteErrLog(2, rc, "do_TimeZoneForItemGetExt: GetTrResponseVarg(1)");
    return rc;
  }
  // The plain reply has a single zone, which then stands for both.
  if (!extended) BK_StrNCopy(second, first, sizeof second);
  if (result == 0) {
    if (zone != nullptr) BK_StrNCopy(zone, first, BK_TZ_ID_SIZE);
    if (second_zone != nullptr) BK_StrNCopy(second_zone, second, BK_TZ_ID_SIZE);
  }
  return result;
}

uint32_t TimeZoneForItemGetExt(BA_PTR session, uint32_t mode, const VELAPI_xItemId* item,
                               char* zone, char* second_zone) {
  if (session == nullptr) return API_NULL_SESSION;
  return do_TimeZoneForItemGetExt(session->trh, mode, item, zone, second_zone);
}

// Fills a private list and hands it over at the end, so a failure on the way gives the caller null
// and not a partial table.
uint32_t TimeZoneTableGet(BA_PTR session, uint32_t mode, BK_LIST* list) {
  if (session == nullptr) return API_NULL_SESSION;
  TRH trh = session->trh;
  BK_LIST made = nullptr;
  TR_HEADER header = {RQ_TZ_TABLE, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "TimeZoneTableGet: PutTrRequestVarg");
    if (list != nullptr) *list = nullptr;
    return rc;
  }
  uint32_t result = 0, count = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, TR_S_BINLEN, &count, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "TimeZoneTableGet: GetTrResponseVarg");
    if (list != nullptr) *list = nullptr;
    return rc;
  }
  // An empty table makes no list, so callers must expect *list to be null even when the result is
  // 0.
  if (count > 0) {
    rc = BK_ListCreate(&made, 4, BK_TZ_ID_SIZE, BK_LIST_TEXTDATA, nullptr, nullptr);
    if (rc != 0) {
      WriteErrLog(2, rc, "TimeZoneTableGet: BK_ListCreate");
      AbortTr(trh);
      if (list != nullptr) *list = nullptr;
      return API_LIST_CREATE;
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t index = 0;
    char name[BK_TZ_ID_SIZE] = {0};
    rc = GetTrDataFVarg(trh, TR_S_BINLEN, &index, 1, name, sizeof name, 0);
    // An entry without a name is still kept, with empty text.
    if (rc == TR_EMPTY_STRING) rc = 0;
    if (rc != 0) {
      WriteErrLog(2, rc, "TimeZoneTableGet: GetTrDataFVarg");
      break;
    }
    // Adding at the end keeps the entries in the order the server sent them.
    rc = BK_ListAddLast(made, &index, name);
    if (rc != 0) {
      WriteErrLog(2, rc, "TimeZoneTableGet: BK_ListAddLast");
      AbortTr(trh);
      rc = API_LIST_ADD;
      break;
    }
  }
  // Without a list pointer the entries have still been read, which uses up the reply; the list is
  // then dropped and the server's result returned.
  if (rc != 0 || list == nullptr) {
    if (made != nullptr) BK_ListDestroy(&made);
    if (list != nullptr) *list = nullptr;
    return rc != 0 ? rc : result;
  }
  *list = made;
  // The list is handed over whatever the server's result is, so the caller must free it whenever
  // it is not null.
  return result;
}

// The local pointer is required and is set to 0 on failure; type may be null if the caller does
// not need to know which kind of time applies.
uint32_t TimeFromUTCToLocal(BK_TZRULES rules, const char* zone_id, uint32_t* local,
                            uint32_t* type, uint32_t utc) {
  uint32_t t = 0;
  uint32_t rc = BK_TZFromUTCToLocalTime(rules, zone_id, local, &t, utc, nullptr, 0);
  if (rc != 0) {
    *local = 0;
    WriteErrLog(2, rc, "TimeFromUTCToLocal: Cannot convert time");
    return rc;
  }
  if (type != nullptr) *type = t;
  return 0;
}

// A type of 0 means the caller does not know whether the time is standard or daylight, and it is
// looked up from the rules. A given type skips the lookup.
uint32_t TimeFromLocalToUTC(BK_TZRULES rules, const char* zone_id, uint32_t* utc,
                            uint32_t local, uint32_t type) {
  uint32_t rc = 0;
  if (type == 0) {
    rc = BK_TZGetLocalType(rules, zone_id, &type, local);
    // A time inside the gap skipped by a clock change is moved back by 60 and looked up again, so
    // 1000 becomes 940. The lower bound stops the unsigned value from wrapping: 30 - 60 would give
    // 4294967266.
    if (rc == BK_TZ_NONEXISTENT && local >= 60) {
      local -= 60;
      rc = BK_TZGetLocalType(rules, zone_id, &type, local);
    }
    // A time that occurs twice when the clock goes back is taken as daylight time, which is the
    // earlier of the two moments.
    if (rc == 0 && type == BK_TZ_REPEATED) type = BK_TZ_DAYLIGHT;
    if (rc != 0) {
      WriteErrLog(2, rc,
                  "TimeFromLocalToUTC: Cannot get the time type (standard time or daylight "
                  "time?)");
      return rc;
    }
  }
  rc = BK_TZFromLocalTimeToUTC(rules, zone_id, utc, local, type);
  // With a type given by the caller, a skipped time first shows up here. It is retried 60 earlier
  // as standard time, the time in force before the gap.
  if (rc == BK_TZ_NONEXISTENT && local >= 60)
    rc = BK_TZFromLocalTimeToUTC(rules, zone_id, utc, local - 60, BK_TZ_STANDARD);
  if (rc != 0) WriteErrLog(2, rc, "TimeFromLocalToUTC: Cannot convert time");
  return rc;
}
