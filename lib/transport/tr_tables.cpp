// The system and application structure tables and the structure list.
#include "lib/transport/tr_tables.h"

#include <cstdlib>

#include "lib/base/errlog.h"
#include "lib/transport/tr_logids.h"
#include "lib/transport/tr_struct.h"

namespace {

// Turns short structure texts into a keyed list of measured entries that the transport looks up by
// id. Enabling a list builds the eight system texts first and then those handed out by the
// application function; each text is checked, aligned and measured before it is added, and the
// largest memory size is reported at the end. The list owns the aligned texts, so an entry copied
// out by a lookup holds a usable text until the list is disabled, which frees the texts and then
// destroys the list. A system structure can also be measured alone, and then the caller owns its
// text.
const char* const kSysDescriptions[8] = {
    "B", "S", "L", "L", "{[3]L}", "{L}", "L", "{[2]S[4]L[2]B}",
};

// The application structures, in the order in which they are enabled.
const uint32_t kAppIds[] = {
    256, 257, 258, 259, 260, 261, 262, 263, 264, 288, 265, 268, 269, 272,
    274, 275, 276, 280, 284, 285, 286, 287, 289, 278, 290, 291, 292, 294,
    308, 267, 300, 298, 299, 309, 310, 295, 307, 273, 311, 312, 305, 306,
    304, 303, 302, 301, 296, 313, 314, 315, 316, 317, 277, 318, 319, 320,
    321, 322, 323, 324, 325, 326, 327, 328, 329, 330, 334, 335, 266,
};

// Entry i describes kAppIds[i], so both arrays must change together: index 9 is id 288 and index
// 10 is id 265. Adjacent literals without a comma join into one description, as for 256 and 308.
// In 265 each member except {[68]B} carries the memory-only marker, so 68 bytes travel for a much
// larger record in memory.
const char* const kAppDescriptions[] = {
    // 256 item record
    "{{SS}{LS}SL{SS}{L[4]B[7]{L[4]S}}{L[2]S[4]B}L{[68]B}{[235]B}[3]{BL}BB"
    "[302]B{SS}BB{LS}}",
    "S",     // 257
    "{SS}",  // 258 item id
    "L",     // 259 mode word
    "L",     // 260
    "S",     // 261
    "L",     // 262 enumeration mode
    "S",     // 263 node id
    "L",     // 264 result-set id
    "L",     // 288 stream reference
    // 265 item-shaped record of which only the name travels
    "{*{SS}*S*L*{SS}*{LSSB}*{LSSBBB[10]L}*L{[68]B}*{[235]B}*{BL}*B*B[302]*B"
    "*{SS}*B[33]*B[5]*L[6]*{SS}*B}",
    "{LS}",  // 268 event id
    "{{LS}{SS}{SS}LLL{SS}LL{SS}SLSBB{[3]LBL[258]B}[65]B}",  // 269 event
    "{LL{SS}}",                                             // 272
    "{L{{LS}S}SBB[4]L[98]B}",                               // 274 instance
    "{{{{LS}S}{SS}}LL[2]{SS}LL{BL}LL[8]BS}",                // 275
    "{{{{LS}S}{SS}}LL[2]{SS}LL{BL}LL[8]B}",                 // 276 attendance
    "S",                                                    // 280
    "{{LS}S}",                                              // 284 instance id
    "{{{LS}S}{SS}}",                                        // 285 attendance id
    "B",                                                    // 286
    "{[3]LBL[258]B}",                                       // 287 attachment
    "L",                                                    // 289
    "L",                                                    // 278
    "{LL{LS}{SS}{SS}[33]B[128]B}",                          // 290 group
    "{LL{SS}{LS}}",                                         // 291
    "{LS}",                                                 // 292 group id
    "{SS}",                                                 // 294
    // 308
    "{[4]L[65]B{{SS}{LS}SL{SS}{L[4]B[7]{L[4]S}}{L[2]S[4]B}L{[68]B}{[235]B}"
    "[3]{BL}BB[302]B{SS}BB{LS}}}",
    "L",                                  // 267 request id
    "{LS[4]L[2]{SS}[4]L}",                // 300 server request
    "{[3]L[16]B}",                        // 298 time stamp
    "{SB{[68]B}{[235]B}L[147]B}",         // 299 node
    "L",                                  // 309
    "{{SS}LL}",                           // 310
    "{{[2]{SS}L}[4]L}",                   // 295 security record
    "{[2]{SS}L}",                         // 307 security key
    "L",                                  // 273 time
    "{[16]B[16]B}",                       // 311
    "{[33]B}",                            // 312 synchronisation key
    "{LS}",                               // 305 task id
    // 306 task record
    "{{LS}{SS}{SS}{SS}{SS}{LS}{LS}LLLLSBL{LS}{LS}{[3]LBL[258]B}L[129]BLLLLBLL"
    "{BL}L{BL}BBBL{{{LS}S}{SS}}}",
    "{{LS}SSLL{SS}{LS}[129]B}",                          // 304
    "{LS}",                                              // 303
    "{{LS}LLL{SS}[65]B}",                                // 302 project
    "{LS}",                                              // 301 project id
    "{LS}",                                              // 296
    "{[13]L[65]B[65]B}",                                 // 313 statistics
    "{LL}",                                              // 314
    "{LL}",                                              // 315
    "{LLL}",                                             // 316
    "{[13]L[65]B[65]BL}",                                // 317
    "S",                                                 // 277
    "{LL{LS}{SS}{SS}L[65]B[129]B[65]B[65]B[65]B[65]B}",  // 318 address book
    "{LS}",                                              // 319
    "{S{[4]L}S{SLL}{SLL}}",                              // 320 field holder
    "{SLL}",                                             // 321 entry id
    "S",                                                 // 322
    "{BBS}",                                             // 323 date
    "S",                                                 // 324
    "S",                                                 // 325
    "B",                                                 // 326
    "S",                                                 // 327
    "{{SS}{LS}}",                                        // 328
    "L",                                                 // 329
    "L",                                                 // 330
    "S",                                                 // 334
    "S",                                                 // 335
    "{{{LS}S}{SS}}",                                     // 266
};

// The two asserts catch a missing or extra element, such as a lost comma that joins two
// descriptions. They do not catch two swapped elements, which would give both ids the wrong
// layout. The same 69 is written out again in AppStructsGet.
static_assert(sizeof(kAppIds) / sizeof(kAppIds[0]) == 69, "69 structures");
static_assert(sizeof(kAppDescriptions) / sizeof(kAppDescriptions[0]) == 69,
              "69 descriptions");

// Orders list keys by id. The ids are compared rather than subtracted because an unsigned
// difference wraps and could come out with the wrong sign as an int.
int CmpId(const void* a, const void* b, uint32_t) {
  uint32_t x = *static_cast<const uint32_t*>(a);
  uint32_t y = *static_cast<const uint32_t*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Frees every aligned text of the list and destroys it, logging a failing
// step with the text given for it; returns the first failure.
uint32_t FreeAll(BK_LIST* list, const char* first, const char* next,
                 const char* destroy) {
  uint32_t id = 0;
  TR_STRUCTENTRY e;
  uint32_t failed = 0;
  uint32_t rc = BK_ListGetFirst(*list, &id, &e);
  bool at_first = true;
  while (rc == 0) {
    // The entry in the list still holds this pointer after the free, so nothing may look it up
    // between here and the destroy step below.
    free(e.aligned);
    at_first = false;
    rc = BK_ListGetNext(*list, &id, &e);
  }
  // Reaching the end of the list is the normal way out of the loop. With any other code, at_first
  // tells whether the first fetch or a later one failed, which selects the log text.
  if (rc != BK_LIST_EOL) {
    WriteErrLog(TR_LOG_STRUCTS, rc, at_first ? first : next);
    failed = rc;
  }
  // The list is destroyed even when the walk above failed; the walk's code then stays the one
  // returned.
  rc = BK_ListDestroy(list);
  if (rc != 0) {
    WriteErrLog(TR_LOG_STRUCTS, rc, destroy);
    if (failed == 0) failed = rc;
  }
  *list = nullptr;
  return failed;
}

// Checks, aligns and measures one description into an entry.
uint32_t Build(uint32_t id, const char* d, TR_STRUCTENTRY* e, const char* check,
               const char* align, const char* space) {
  e->id = id;
  // Set before the first step that can fail, so that an entry whose check fails carries a null
  // text and not stack garbage.
  e->aligned = nullptr;
  uint32_t rc = Checker(d);
  if (rc != 0) {
    WriteErrLog(TR_LOG_STRUCTS, rc, check);
    return rc;
  }
  // Aligner expects a description that has passed Checker, so the order of these steps matters.
  // The text it allocates belongs to the entry from here on.
  rc = Aligner(d, &e->aligned);
  if (rc != 0) {
    WriteErrLog(TR_LOG_STRUCTS, rc, align);
    return rc;
  }
  uint32_t alignment = 0;
  // The packed size comes before the memory size in this call, the reverse of their order in
  // TR_STRUCTENTRY. For 287, "{[3]LBL[258]B}", packsize is 12 + 1 + 4 + 258 = 275, while memsize
  // is 280: three bytes of padding follow the single B and two close the group.
  rc = Spaceof(e->aligned, &alignment, &e->packsize, &e->memsize);
  if (rc != 0) {
    // Drops the text here, so a caller that sees a failure from Build has nothing to free.
    free(e->aligned);
    e->aligned = nullptr;
    WriteErrLog(TR_LOG_STRUCTS, rc, space);
    return rc;
  }
  return 0;
}

}  // namespace

// Each out-pointer may be null when the caller does not want that value. The arrays handed out are
// static and must not be freed.
uint32_t AppStructsGet(const uint32_t** ids, const char* const** descriptions,
                       uint32_t* count) {
  if (ids) *ids = kAppIds;
  if (descriptions) *descriptions = kAppDescriptions;
  if (count) *count = 69;
  return 0;
}

const char* const* SysStructDescriptions(void) { return kSysDescriptions; }

// Builds into *list directly and undoes everything through the fail lambda. Since *overflow is
// zeroed first and set again just before the successful return, each failing path leaves it at 0.
uint32_t EnableStruct(TR_APPSTRUCTS app, BK_LIST* list, uint32_t* overflow) {
  if (overflow) *overflow = 0;
  if (list == nullptr) {
    WriteErrLog(TR_LOG_STRUCTS, ST_LIST_NULL, "EnableStruct: list is NULL");
    return ST_LIST_NULL;
  }
  if (*list != nullptr) {
    WriteErrLog(TR_LOG_STRUCTS, ST_LIST_NOT_NULL, "EnableStruct: list is not NULL");
    return ST_LIST_NOT_NULL;
  }
  // The key is the 32-bit id and the data is the whole entry, which contains the id as well.
  // BK_LIST_NODUPS makes a second entry with the same id fail in the add step instead of hiding
  // the first.
  uint32_t rc = BK_ListCreate(list, sizeof(uint32_t), sizeof(TR_STRUCTENTRY),
                              BK_LIST_NODUPS, CmpId, nullptr);
  if (rc != 0) {
    *list = nullptr;
    WriteErrLog(TR_LOG_STRUCTS, rc, "EnableStruct: BK_ListCreate");
    return rc;
  }
  uint32_t largest = 0;
  // Releases the entries added so far, nulls *list through FreeAll and passes the original code
  // on; a failure during the cleanup is logged but does not replace it.
  auto fail = [&](uint32_t code) {
    FreeAll(list, "EnableStruct: BK_ListGetFirst", "EnableStruct: BK_ListGetNext",
            "EnableStruct: BK_ListDestroy");
    return code;
  };
  // Takes over the text of the entry: on success the list owns it, on failure it is freed here,
  // because FreeAll reaches just the entries that are in the list.
  auto add = [&](TR_STRUCTENTRY* e, bool sys) -> uint32_t {
    uint32_t r = BK_ListAddTo(*list, &e->id, e);
    if (r == 0) return 0;
    free(e->aligned);
    // The list's own duplicate code is translated to ST_DUPLICATE_ID, so callers see a code of
    // this module; other list codes pass through unchanged.
    if (r == BK_LIST_DUPLICATE) {
      WriteErrLog(TR_LOG_STRUCTS, ST_DUPLICATE_ID,
                  sys ? "EnableStruct: duplicate structid(sys)"
                      : "EnableStruct: duplicate structid(app)");
      return ST_DUPLICATE_ID;
    }
    WriteErrLog(TR_LOG_STRUCTS, r,
                sys ? "EnableStruct: BK_ListAddTo(sys)" : "EnableStruct: BK_ListAddTo(app)");
    return r;
  };

  // System ids follow from the position in the table: index 0 is 128 and index 7 is 135.
  // Reordering the table would therefore change the meaning of ids on the wire.
  for (uint32_t i = 0; i < 8; ++i) {
    TR_STRUCTENTRY e;
    rc = Build(128 + i, kSysDescriptions[i], &e, "EnableStruct: Checker(sys)",
               "EnableStruct: Aligner(sys)", "EnableStruct: Spaceof(sys)");
    if (rc != 0) return fail(rc);
    if (e.memsize > largest) largest = e.memsize;
    rc = add(&e, true);
    if (rc != 0) return fail(rc);
  }
  if (app != nullptr) {
    const uint32_t* ids = nullptr;
    const char* const* descs = nullptr;
    uint32_t count = 0;
    app(&ids, &descs, &count);
    // A count of 0 with null arrays is accepted and simply adds nothing; a positive count needs
    // both arrays.
    if (count > 0 && (ids == nullptr || descs == nullptr)) {
      WriteErrLog(TR_LOG_STRUCTS, ST_BAD_ID, "EnableStruct: bad structid");
      return fail(ST_BAD_ID);
    }
    for (uint32_t i = 0; i < count; ++i) {
      // Ids below 256 are refused so that an application table cannot reach into the range of the
      // system structures.
      if (ids[i] < 256) {
        WriteErrLog(TR_LOG_STRUCTS, ST_BAD_ID, "EnableStruct: bad structid");
        return fail(ST_BAD_ID);
      }
      TR_STRUCTENTRY e;
      rc = Build(ids[i], descs[i], &e, "EnableStruct: Checker(app)",
                 "EnableStruct: Aligner(app)", "EnableStruct: Spaceof(app)");
      if (rc != 0) return fail(rc);
      // The maximum runs over system and application entries together, in memory bytes and not
      // wire bytes.
      if (e.memsize > largest) largest = e.memsize;
      rc = add(&e, false);
      if (rc != 0) return fail(rc);
    }
  }
  if (overflow) *overflow = largest;
  return 0;
}

// A null *list is refused as well as a null pointer. As FreeAll nulls *list, a second call on the
// same variable returns ST_LIST_NULL and does not free twice.
uint32_t DisableStruct(BK_LIST* list) {
  if (list == nullptr || *list == nullptr) {
    WriteErrLog(TR_LOG_STRUCTS, ST_LIST_NULL, "DisableStruct: list is NULL");
    return ST_LIST_NULL;
  }
  return FreeAll(list, "DisableStruct: BK_ListGetFirst", "DisableStruct: BK_ListGetNext",
                 "DisableStruct: BK_ListDestroy");
}

// Fetches into a local entry first, so *entry keeps its old content on failure. A null entry turns
// the call into a test of whether the id is known.
uint32_t GetStruct(BK_LIST list, uint32_t id, TR_STRUCTENTRY* entry) {
  if (list == nullptr) {
    WriteErrLog(TR_LOG_STRUCTS, ST_LIST_NULL, "GetStruct: list is NULL");
    return ST_LIST_NULL;
  }
  TR_STRUCTENTRY e;
  uint32_t rc = BK_ListGet(list, &id, &e);
  // An unknown id gets its own log text with the id in hexadecimal, and the list's code becomes
  // ST_BAD_ID.
  if (rc == BK_LIST_NOTFOUND) {
    WriteErrLogF(TR_LOG_STRUCTS, "GetStruct: unknown structid 0x%lx",
                 static_cast<unsigned long>(id));
    return ST_BAD_ID;
  }
  if (rc != 0) {
    WriteErrLog(TR_LOG_STRUCTS, rc, "GetStruct: BK_ListGet");
    return rc;
  }
  if (entry) *entry = e;
  return 0;
}

uint32_t ProbeStruct(uint32_t id, TR_STRUCTPROBE* probe) {
  if (probe == nullptr) {
    WriteErrLog(TR_LOG_STRUCTS, ST_PROBE_NULL, "ProbeStruct: sdp is NULL");
    return ST_PROBE_NULL;
  }
  // Cleared before the id is tested, so a bad id or a failing Build leaves a null text that the
  // caller may pass to free().
  probe->aligned = nullptr;
  probe->memsize = probe->packsize = 0;
  if (id < 128 || id > 135) {
    WriteErrLog(TR_LOG_STRUCTS, ST_BAD_ID, "ProbeStruct: bad structid");
    return ST_BAD_ID;
  }
  TR_STRUCTENTRY e;
  // Maps 128 to 135 onto table index 0 to 7. Id 135, "{[2]S[4]L[2]B}", gives 4 + 16 + 2 = 22
  // packed bytes and a memory size of 24 after padding to a multiple of 4.
  uint32_t rc = Build(id, kSysDescriptions[id - 128], &e, "ProbeStruct: Checker",
                      "ProbeStruct: Aligner", "ProbeStruct: Spaceof");
  if (rc != 0) return rc;
  // Ownership of the aligned text moves to the probe, since no list holds it.
  probe->aligned = e.aligned;
  probe->memsize = e.memsize;
  probe->packsize = e.packsize;
  return 0;
}
