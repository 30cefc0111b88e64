// Address-book entry calls.
#include "lib/api/api_abentry.h"

#include <cstdlib>
#include <cstring>

#include "lib/api/api_abentry_names.h"
#include "lib/api/api_ab_trail.h"
#include "lib/api/api_abook_codes.h"
#include "lib/api/api_fholder.h"
#include "lib/api/api_frame.h"
#include "lib/api/lst_twins.h"
#include "lib/api/velapi_abcompare.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/errlog.h"

namespace {

// Keeps the ids and header words of the entry, clears every other field.
void KeepHeader(VELAPI_AddressBookEntry* entry) {
  // The kept fields are gathered in a zeroed copy that then replaces the entry, so no value from
  // an earlier read survives in a field the next values do not set.
  VELAPI_AddressBookEntry fresh;
  memset(&fresh, 0, sizeof fresh);
  fresh.xABEntryId = entry->xABEntryId;
  fresh.xAddressBookId = entry->xAddressBookId;
  fresh.xItemId = entry->xItemId;
  fresh.header1 = entry->header1;
  fresh.header2 = entry->header2;
  fresh.header3 = entry->header3;
  *entry = fresh;
}

// Stores every value of a value list into the entry.
uint32_t StoreValues(BK_LIST values, VELAPI_AddressBookEntry* entry, const char* step) {
  const char* name = nullptr;
  FH_VALSTRUCT v;
  uint32_t w = FieldHolderValListGetFirst(values, &name, &v);
  // w carries the state of the walk. An empty list gives the end code at once and counts as
  // success; any other code is logged and returned. Values stored before a failure remain in the
  // entry.
  for (; w == 0; w = FieldHolderValListGetNext(values, &name, &v)) {
    uint32_t rc = valStructToAbEntryField(&v, entry);
    if (rc != 0) return AbLog(rc, step);
  }
  return w == BK_LIST_EOL ? 0 : AbLog(w, step);
}

}  // namespace

// Turns the entry into a text and a value list, which abEntryStructToStr fills together, and sends
// both as one update of the field holder named by entry->xABEntryId. The caller must therefore
// have set that id.
uint32_t do_ABEntryUpdate(TRH trh, uint32_t mode, const VELAPI_AddressBookEntry* entry,
                          BK_LIST names) {
  if (entry == nullptr) return ABE_NULL_ENTRY;
  BK_LIST values = nullptr;
  uint32_t rc = FieldHolderValListCreate(&values);
  if (rc != 0) return AbLog(rc, "do_ABEntryUpdate: FieldHolderValListCreate");
  KDR_Extstr text;
  rc = KDR_ExtstrInit(&text, 4096);
  if (rc != 0) {
    // From here on each way out has to release what exists so far: only the list at this point,
    // the text and the list further down.
    FieldHolderValListDestroy(&values);
    return AbLog(rc, "do_ABEntryUpdate: KDR_ExtstrInit");
  }
  rc = abEntryStructToStr(entry, names, &text, values);
  // Sent only when the conversion worked, so a half-built text never goes out. rc keeps the first
  // failure across the two releases.
  if (rc == 0) rc = do_FieldHolderUpdate(trh, mode, FH_REC_ENTRY, &entry->xABEntryId,
                                         text.text, values);
  KDR_ExtstrFree(&text);
  FieldHolderValListDestroy(&values);
  return rc;
}

// On a server session this takes two steps: an empty holder is created under the entry's address
// book, then an update fills in the fields. A local session does it in a single call.
uint32_t ABEntryCreate(BA_PTR session, uint32_t mode, VELAPI_AddressBookEntry* entry,
                       BK_LIST names, VELAPI_xFHId* id) {
  if (session == nullptr) return API_NULL_SESSION;
  // Local sessions branch off to the LST_ counterpart under the store lock. In these calls the
  // flag is true where the store is changed and false where it is only read; a new call has to
  // choose accordingly.
  if (ApiIsLocal(session))
    return ApiLocked(session, true, [&] { return LST_ABEntryCreate(session, mode, entry, id); });
  if (entry == nullptr) return ABE_NULL_ENTRY;
  if (id == nullptr) return FH_NULL_OUT;
  VELAPI_xFHId fresh = {0, 0, 0};
  uint32_t rc = do_FieldHolderCreate(session->trh, mode, FH_REC_ENTRY, &entry->xAddressBookId, 1,
                                     &fresh);
  if (rc != 0) return rc;
  // do_ABEntryUpdate finds its target through this field, so it must be set before the update. The
  // caller's id is filled at the same point, so it is known even when the update then fails.
  entry->xABEntryId = fresh;
  *id = fresh;
  return do_ABEntryUpdate(session->trh, mode, entry, names);
}

uint32_t do_ABEntryGetById(TRH trh, uint32_t mode, uint32_t view, const VELAPI_xFHId* id,
                           VELAPI_AddressBookEntry* entry) {
  if (id == nullptr) return AB_NULL_ID;
  if (entry == nullptr) return ABE_NULL_ENTRY;
  FH_STRUCT fh;
  memset(&fh, 0, sizeof fh);
  uint32_t rc = do_FieldHolderGetById(trh, mode, view, FH_REC_ENTRY, id, &fh);
  if (rc != 0) return rc;
  // The entry is cleared only after the fetch has succeeded; a failed fetch leaves the caller's
  // data untouched.
  KeepHeader(entry);
  rc = StoreValues(fh.values, entry, "do_ABEntryGetById: valStructToAbEntryField");
  // A failure to destroy the list is logged but does not change rc, so the caller sees the result
  // of the conversion alone.
  if (FieldHolderValListDestroy(&fh.values) != 0)
    WriteErrLog(2, API_LIST_ADD, "do_ABEntryGetById: FieldHolderValListDestroy");
  return rc;
}

uint32_t ABEntryGetById(BA_PTR session, uint32_t mode, uint32_t view, const VELAPI_xFHId* id,
                        VELAPI_AddressBookEntry* entry) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] { return LST_ABEntryGetById(session, mode, id, entry); });
  // view counts only on this path; the local call does not take it.
  return do_ABEntryGetById(session->trh, mode, view, id, entry);
}

uint32_t ABEntryDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xFHId* id) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, true, [&] { return LST_ABEntryDeleteById(session, mode, id); });
  if (id == nullptr) return AB_NULL_ID;
  uint32_t rc = do_FieldHolderDeleteById(session->trh, mode, FH_REC_ENTRY, id);
  // The general not-found code is replaced by the one for deleting a missing entry, so callers can
  // tell this case apart. Other codes pass through unchanged.
  return rc == FH_NOT_FOUND ? static_cast<uint32_t>(ABE_DELETE_MISSING) : rc;
}

uint32_t ABEntryUpdate(BA_PTR session, uint32_t mode, VELAPI_AddressBookEntry* entry,
                       BK_LIST names) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) {
    // A lock object is used instead of ApiLocked because one of two calls follows; it lives to the
    // end of the block and so covers either of them.
    ApiStoreLock lock(session, true);
    if (lock.rc() != 0) return lock.rc();
    // Mode 1 goes to the partial update, which gets the field names. Every other mode goes to the
    // full update, where names plays no part.
    if (mode == 1) return LST_ABEntryUpdatePartial(session, mode, entry, names);
    return LST_ABEntryUpdate(session, mode, entry);
  }
  return do_ABEntryUpdate(session->trh, mode, entry, names);
}

uint32_t ABEntryEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                     uint32_t maximum, BK_LIST* list, uint8_t* end) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] {
      return LST_ABEntryEnum(session, step, mode, set_id, maximum, list, end);
    });
  // A server session gets no enumeration from this call; do_ABEntryEnum does that work on a
  // transaction handle.
  return API_UNSUPPORTED;
}

// Fetches holders and appends each, converted to a full entry, to *list. The caller may pass an
// existing list, which is extended, or a null one, for which a list is created here.
uint32_t do_ABEntryEnum(TRH trh, uint32_t step, uint32_t mode, uint32_t maximum, BK_LIST* list,
                        uint8_t* end) {
  if (list == nullptr) return FH_NULL_LIST_PTR;
  BK_LIST holders = nullptr;
  uint32_t rc = do_FieldHolderEnum(trh, step, mode, FH_REC_ENTRY, 1, maximum, 0, 0, &holders, end);
  if (rc != 0) return rc;
  bool created = false;
  if (*list == nullptr) {
    rc = ABEntryListCreate(list);
    if (rc != 0) {
      FieldHolderListDestroy(&holders);
      return AbLog(API_LIST_CREATE, "do_ABEntryEnum: ABEntryListCreate");
    }
    // Remembers who made the list: on a later failure only a list created here is destroyed, never
    // one the caller brought along.
    created = true;
  }
  FH_STRUCT fh;
  uint32_t w = FieldHolderListGetFirst(holders, &fh);
  for (; w == 0; w = BK_ListGetNext(holders, nullptr, &fh)) {
    // A zeroed entry for each holder keeps one holder's values from showing up in the next, since
    // StoreValues sets only the fields present in the list.
    VELAPI_AddressBookEntry* entry =
        static_cast<VELAPI_AddressBookEntry*>(calloc(1, sizeof(VELAPI_AddressBookEntry)));
    if (entry == nullptr) {
      rc = ABE_NO_MEMORY;
      break;
    }
    entry->xABEntryId = fh.id;
    rc = StoreValues(fh.values, entry, "do_ABEntryEnum: valStructToAbEntryField");
    // The entry is freed on the next line whatever the outcome, so the list has to hold its own
    // copy.
    if (rc == 0 && BK_ListAddLast(*list, &fh.id, entry) != 0) rc = API_LIST_ADD;
    free(entry);
    if (rc != 0) break;
  }
  // w is still 0 when the loop was left by a break, and rc then already holds the reason. A walk
  // that stopped for anything but the end of the list becomes the result here.
  if (rc == 0 && w != BK_LIST_EOL && w != 0) rc = w;
  FieldHolderListDestroy(&holders);
  // A caller's list keeps the entries appended before the failure.
  if (rc != 0 && created) BK_ListDestroy(list);
  return rc;
}

uint32_t NewABEntrySelect(BA_PTR session, uint32_t mode, VELAPI_xAddressBookId book,
                          uint32_t word, const char* expression, BK_LIST binaries,
                          uint32_t maximum, uint32_t sort_key, const VELAPI_xFHId* start,
                          VELAPI_xFHId* last, uint32_t* set_id, uint32_t* count,
                          uint8_t* more) {
  if (session == nullptr) return API_NULL_SESSION;
  if (!ApiIsLocal(session)) return API_UNSUPPORTED;
  // Takes the place of a null start, so the selection receives a valid pointer either way.
  VELAPI_xFHId null_id = {0, 0, 0};
  ApiStoreLock lock(session, false);
  if (lock.rc() != 0) return lock.rc();
  return NewLST_ABEntrySelect(session, mode, book, word, expression, binaries, maximum, sort_key,
                              start != nullptr ? start : &null_id, last, set_id, count, more);
}

// Builds a search text in which each $b stands for a value held in the value list, and runs it on
// the entries of one address book. Birthday and relationship exclude each other, with the birthday
// first; the x400 filter is added in either case.
uint32_t ABEntrySelectOnServer(BA_PTR session, uint32_t mode,
                               const VELAPI_xAddressBookId* book, const VELAPI_Date* birthday,
                               uint16_t relationship, const char* x400_filter,
                               uint32_t maximum, uint32_t* set_id, uint32_t* count,
                               uint8_t* cut) {
  if (session == nullptr) return API_NULL_SESSION;
  if (book == nullptr) return FH_NULL_PARENT;
  BK_LIST values = nullptr;
  uint32_t rc = FieldHolderValListCreate(&values);
  if (rc != 0) return AbLog(rc, "ABEntrySelectOnServer: FieldHolderValListCreate");
  KDR_Extstr text;
  rc = KDR_ExtstrInit(&text, 256);
  if (rc != 0) {
    FieldHolderValListDestroy(&values);
    return AbLog(rc, "ABEntrySelectOnServer: KDR_ExtstrInit");
  }
  static const VELAPI_Date kZero = {0, 0, 0};
  // A null pointer and an all-zero date both count as no birthday. With date {0, 0, 0} and
  // relationship 2 the text becomes "RELATIONSHIPTYPE=$b " and the list holds the 2.
  if (birthday != nullptr && xDateCompare(birthday, &kZero) != 0) {
    // The blank at the end separates this term from whatever x400FmtToSearchStr appends. Text and
    // value have to be added as a pair, or the placeholder has nothing to refer to.
    rc = KDR_ExtstrAdd(&text, "DATE[QUAL_DATE_BIRTHDAY]=$b ");
    if (rc == 0)
      rc = FieldHolderValListAddVal(values, "DATE[QUAL_DATE_BIRTHDAY]", 323, birthday,
                                    sizeof *birthday);
  } else if (relationship != 0) {
    rc = KDR_ExtstrAdd(&text, "RELATIONSHIPTYPE=$b ");
    if (rc == 0)
      rc = FieldHolderValListAddVal(values, "RELATIONSHIPTYPE", 324, &relationship,
                                    sizeof relationship);
  }
  // Each step runs only while rc is 0, so the first failure skips the rest and still reaches the
  // two releases below.
  if (rc == 0) rc = x400FmtToSearchStr(x400_filter, &text);
  if (rc == 0)
    rc = FieldHolderSelectByParentId(session, mode, 0, 0, FH_REC_ENTRY, book, 1, text.text,
                                     values, maximum, set_id, count, cut);
  KDR_ExtstrFree(&text);
  FieldHolderValListDestroy(&values);
  return rc;
}

uint32_t ABEntryStreamReplace(BA_PTR session, uint32_t mode, uint32_t kind,
                              const VELAPI_xFHId* id, const char* text, uint32_t* reference) {
  if (session == nullptr) return AbLog(DIR_NULL_SESSION, "ABEntryStreamReplace: BaPtr is null");
  if (id == nullptr) return AbLog(FH_NULL_ARG, "ABEntryStreamReplace: xABEntryIdPtr is null");
  if (text == nullptr) return AbLog(FH_NULL_ARG, "ABEntryStreamReplace: newStreamPtr is null");
  // An empty text is refused instead of being stored; taking a stream away is the job of
  // ABEntryStreamRemove.
  if (text[0] == '\0')
    return AbLog(ABE_EMPTY_STREAM, "ABEntryStreamReplace: newStream has length 0");
  // Tested after the arguments, so a null or empty text is reported as such even on a server
  // session.
  if (!ApiIsLocal(session)) return API_UNSUPPORTED;
  return ApiLocked(session, true, [&] {
    return LST_ABEntryStreamReplace(session, mode, kind, id, text, reference);
  });
}

uint32_t ABEntryStreamGet(BA_PTR session, uint32_t mode, uint32_t kind, const VELAPI_xFHId* id,
                          char* buffer, uint32_t size, uint32_t* length) {
  if (session == nullptr) return API_NULL_SESSION;
  if (!ApiIsLocal(session)) return API_UNSUPPORTED;
  return ApiLocked(session, false, [&] {
    return LST_ABEntryStreamGet(session, mode, kind, id, buffer, size, length);
  });
}

uint32_t ABEntryStreamSizeGet(BA_PTR session, uint32_t mode, uint32_t kind,
                              const VELAPI_xFHId* id, uint32_t* size) {
  if (session == nullptr) return API_NULL_SESSION;
  if (!ApiIsLocal(session)) return API_UNSUPPORTED;
  return ApiLocked(session, false,
                   [&] { return LST_ABEntryStreamSizeGet(session, mode, kind, id, size); });
}

uint32_t ABEntryStreamRemove(BA_PTR session, uint32_t mode, uint32_t kind,
                             const VELAPI_xFHId* id) {
  if (session == nullptr) return API_NULL_SESSION;
  if (!ApiIsLocal(session)) return API_UNSUPPORTED;
  return ApiLocked(session, true, [&] { return LST_ABEntryStreamRemove(session, mode, kind, id); });
}

uint32_t ABEntryCopy(BA_PTR session, uint32_t mode, const VELAPI_xFHId* id, VELAPI_xFHId* copy) {
  if (session == nullptr) return DIR_NULL_SESSION;
  if (id == nullptr) return AbLog(FH_NULL_ARG, "ABEntryCopy: NULL xABEntryIdPtr");
  if (copy == nullptr) return AbLog(FH_NULL_ARG, "ABEntryCopy: NULL copyABEntryIdPtr");
  // The mode is checked before the kind of session: a server session with mode 1 gets
  // API_BAD_MODE, not API_UNSUPPORTED.
  if (mode != 0) return API_BAD_MODE;
  if (!ApiIsLocal(session)) return API_UNSUPPORTED;
  return ApiLocked(session, true, [&] { return LST_ABEntryCopy(session, mode, id, copy); });
}

uint32_t ABEntrySelectFromSet(BA_PTR) {
  return AbLog(API_UNSUPPORTED, "ABEntrySelectFromSet: call not supported.");
}

uint32_t ABEntryNotSupported(BA_PTR) { return API_UNSUPPORTED; }

// Joins the field names in the list into one text separated by blanks and creates a view from it.
// Unlike most calls here it does not branch on a local session but passes the session on.
uint32_t ABEntryViewCreate(BA_PTR session, uint32_t mode, uint16_t type, uint32_t w1,
                           uint32_t w2, BK_LIST names, uint32_t* view) {
  if (session == nullptr) return API_NULL_SESSION;
  if (names == nullptr) return ABE_NULL_NAMES;
  KDR_Extstr text;
  uint32_t rc = KDR_ExtstrInit(&text, 1024);
  if (rc != 0) return AbLog(rc, "ABEntryViewCreate: KDR_ExtstrInit");
  // The names are the list's keys and are copied into this buffer, so no key may be longer than
  // VELAPI_FIELD_NAME_SIZE.
  char name[VELAPI_FIELD_NAME_SIZE];
  uint32_t w = BK_ListGetFirst(names, name, nullptr);
  // The end code on the first read means an empty list, which is no error: the loop is skipped and
  // the view is created with an empty text.
  if (w != 0 && w != BK_LIST_EOL) {
    KDR_ExtstrFree(&text);
    return AbLog(w, "ABEntryViewCreate: BK_ListGetFirst");
  }
  for (; w == 0; w = BK_ListGetNext(names, name, nullptr)) {
    rc = KDR_ExtstrAdd(&text, name);
    if (rc != 0) {
      KDR_ExtstrFree(&text);
      return AbLog(rc, "ABEntryViewCreate: KDR_ExtstrAdd(fieldName)");
    }
    // The blank follows every name, the last one included: names A and B give "A B ".
    rc = KDR_ExtstrAdd(&text, " ");
    if (rc != 0) {
      KDR_ExtstrFree(&text);
      return AbLog(rc, "ABEntryViewCreate: KDR_ExtstrAdd");
    }
  }
  rc = FieldHolderViewCreate(session, mode, type, w1, w2, view, text.text);
  KDR_ExtstrFree(&text);
  if (rc != 0) WriteErrLog(2, rc, "ABEntryViewCreate: FieldHolderViewCreate");
  return rc;
}

void ABEntryShortToFull(const VELAPI_ABEntryShort* s, VELAPI_AddressBookEntry* f) {
  // Fields without a counterpart in the short form come out as zero; ABEntryShortIntoFull alone
  // would leave them as they were.
  memset(f, 0, sizeof *f);
  ABEntryShortIntoFull(s, f);
}

// Overwrites just the fields the short form carries and leaves the others alone, so a full entry
// can be refreshed from a short one without losing the rest.
void ABEntryShortIntoFull(const VELAPI_ABEntryShort* s, VELAPI_AddressBookEntry* f) {
  f->xABEntryId = s->xABEntryId;
  f->xItemId = s->xItemId;
  f->xAddressBookId = s->xAddressBookId;
  f->header1 = s->header1;
  // Both name copies and the e-mail copy take their length from the full entry here and from the
  // short one in ABEntryFullToShort, so these fields must have the same size in both types.
  memcpy(f->last_name, s->last_name, sizeof f->last_name);
  memcpy(f->first_name, s->first_name, sizeof f->first_name);
  f->relationship_type = s->relationship_type;
  f->bookmark = s->bookmark;
  f->personal.birthday = s->birthday;
  memcpy(f->email_addr, s->email_addr, sizeof f->email_addr);
  // From here the length is that of the short field, so the full field must be at least as large;
  // the same holds for the copies below that use sizeof on s.
  memcpy(f->company.company, s->company, sizeof s->company);
  memcpy(f->company.reference_no, s->reference_no, sizeof s->reference_no);
  memcpy(f->company.account_no, s->account_no, sizeof s->account_no);
  memcpy(f->company.buyer_no, s->buyer_no, sizeof s->buyer_no);
  f->phones.business1 = s->business1;
  memcpy(f->phones.business1_ext, s->business1_ext, sizeof s->business1_ext);
  f->phones.home1 = s->home1;
  f->phones.mobile1 = s->mobile1;
  f->business = s->business;
  f->home = s->home;
  // The short form takes part with the first two user fields only; any further ones in f stay
  // unchanged.
  memcpy(f->user[0], s->user[0], sizeof s->user[0]);
  memcpy(f->user[1], s->user[1], sizeof s->user[1]);
}

void ABEntryFullToShort(const VELAPI_AddressBookEntry* f, VELAPI_ABEntryShort* s) {
  // Clearing first gives defined bytes to whatever the assignments below do not reach.
  memset(s, 0, sizeof *s);
  s->xABEntryId = f->xABEntryId;
  s->xItemId = f->xItemId;
  s->xAddressBookId = f->xAddressBookId;
  s->header1 = f->header1;
  memcpy(s->last_name, f->last_name, sizeof s->last_name);
  memcpy(s->first_name, f->first_name, sizeof s->first_name);
  s->relationship_type = f->relationship_type;
  s->bookmark = f->bookmark;
  s->birthday = f->personal.birthday;
  memcpy(s->email_addr, f->email_addr, sizeof s->email_addr);
  // These lengths follow the short field, matching the copies in ABEntryShortIntoFull. A field
  // added to one function needs its counterpart in the other, or it is lost on the way there and
  // back.
  memcpy(s->company, f->company.company, sizeof s->company);
  memcpy(s->reference_no, f->company.reference_no, sizeof s->reference_no);
  memcpy(s->account_no, f->company.account_no, sizeof s->account_no);
  memcpy(s->buyer_no, f->company.buyer_no, sizeof s->buyer_no);
  s->business1 = f->phones.business1;
  memcpy(s->business1_ext, f->phones.business1_ext, sizeof s->business1_ext);
  s->home1 = f->phones.home1;
  s->mobile1 = f->phones.mobile1;
  s->business = f->business;
  s->home = f->home;
  memcpy(s->user[0], f->user[0], sizeof s->user[0]);
  memcpy(s->user[1], f->user[1], sizeof s->user[1]);
}

uint32_t ABEntryClear(VELAPI_AddressBookEntry* entry) {
  if (entry == nullptr) return ABE_NULL_ENTRY;
  // Clears the ids and header words as well, unlike KeepHeader.
  memset(entry, 0, sizeof *entry);
  return 0;
}

uint32_t ABEntryListAddFull(const VELAPI_AddressBookEntry* entry, BK_LIST list) {
  if (entry == nullptr) return ABE_NULL_ENTRY;
  // The entry's own id becomes the list key, so xABEntryId has to be filled in before the call.
  return BK_ListAddLast(list, &entry->xABEntryId, entry);
}

uint32_t ABEntryListAddShort(const VELAPI_AddressBookEntry* entry, BK_LIST list) {
  if (entry == nullptr) return ABE_NULL_ENTRY;
  VELAPI_ABEntryShort* brief =
      static_cast<VELAPI_ABEntryShort*>(malloc(sizeof(VELAPI_ABEntryShort)));
  if (brief == nullptr) return ABE_NO_MEMORY;
  ABEntryFullToShort(entry, brief);
  // No size is passed along, so the list must be one set up for the short form; a list for full
  // entries would expect a larger record.
  uint32_t rc = BK_ListAddLast(list, &brief->xABEntryId, brief);
  // The short record is only a temporary and is freed whether or not the add worked, so the list
  // must have copied it.
  free(brief);
  return rc;
}
