// Address-book entries to vCard text and vCard text to new entries.
#include "lib/vobject/vcimpexp.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/api/api_abentry.h"
#include "lib/base/errlog.h"
#include "lib/vobject/vencoding.h"
#include "lib/vobject/vlatin1.h"
#include "lib/vobject/vlib_internal.h"

namespace {

// The client API's own entry calls, in use unless a table is installed.
const VCARD_ABEntryServices kEntryCalls = {ABEntryCreate, ABEntryUpdate, ABEntryStreamSizeGet,
                                           ABEntryStreamGet, ABEntryStreamReplace};

// Shared by all conversions in the process and replaced only as a whole. A member may be null, so
// each use tests its pointer first.
VCARD_ABEntryServices gServices = kEntryCalls;
bool gHaveServices = true;

// The order matters: ABRegisterVCardTokens numbers these names upwards from VCARD_AB_VERSION, so a
// name put in the middle shifts the codes of those after it. The first name also serves OwnCard as
// the mark of our own cards.
const char* const kExtensionNames[] = {
    "X-KDR-AB_Version",        "X-KDR-AB_Security",
    "X-KDR-AB_Flags",          "X-KDR-AB_Flags2",
    "X-KDR-AB_Relation",       "X-KDR-AB_Dear",
    "X-KDR-AB_Aniversary",     "X-KDR-AB_Date1",
    "X-KDR-AB_Date1Info",      "X-KDR-AB_Date2",
    "X-KDR-AB_Date2Info",      "X-KDR-AB_SpouseName",
    "X-KDR-AB_Notes",          "X-KDR-AB_IndexedKWords",
    "X-KDR-AB_OtherKWords",    "X-KDR-AB_BusinessRefNo",
    "X-KDR-AB_BusinessAccntNo", "X-KDR-AB_BusinessBuyer",
    "X-KDR-AB_IndustryType",   "X-KDR-AB_X400Name",
    "X-KDR-AB_X400NameAddr",   "X-KDR-AB_MSAddress",
    "X-KDR-AB_MACADDR",        "X-KDR-AB_FIX",
    "X_KDR-AB_TEL_Business",   "X_KDR-AB_TEL_Business2",
    "X_KDR-AB_TEL_Fax",        "X_KDR-AB_TEL_Fax2",
    "X_KDR-AB_TEL_Home",       "X_KDR-AB_TEL_Home2",
    "X_KDR-AB_TEL_Mobile",     "X_KDR-AB_TEL_Mobile2",
    "X_KDR-AB_TEL_Pager",      "X_KDR-AB_Business_Assistant",
    "X_KDR-AB_TEL_Assistant",  "X_KDR-AB_Web1",
    "X_KDR-AB_Web2",           "X_KDR-AB_EMail1",
    "X_KDR-AB_EMail2",
};

// Reads a stream of the entry whole; null when it is not there or the read
// gave less than its size. The text is malloc'd.
char* ReadStream(BA_PTR session, const VELAPI_AddressBookEntry* entry,
                 uint32_t kind) {
  if (!gHaveServices || gServices.streamSizeGet == nullptr ||
      gServices.streamGet == nullptr) {
    return nullptr;
  }
  uint32_t size = 0;
  // The size 0xFFFFFFFF is refused because size + 1 would wrap to 0 in the allocation below.
  if (gServices.streamSizeGet(session, 0, kind, &entry->xABEntryId, &size) !=
          0 ||
      size == 0 || size == 0xFFFFFFFFu) {
    return nullptr;
  }
  // The zeroed extra byte ends the text, as the stream call is told only about size bytes.
  char* buffer = static_cast<char*>(calloc(size + 1, 1));
  if (buffer == nullptr) return nullptr;
  uint32_t read = 0;
  if (gServices.streamGet(session, 0, kind, &entry->xABEntryId, buffer, size,
                          &read) != 0 ||
      read != size) {
    free(buffer);
    return nullptr;
  }
  return buffer;
}

bool IsBlankOrBreak(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether the line at p is BEGIN, blanks or tabs, and ':'.
bool IsBeginLine(const char* p, const char* end) {
  static const char kWord[] = "BEGIN";
  for (int i = 0; i < 5; ++i) {
    if (p + i >= end || VLIB_upper(p[i]) != kWord[i]) return false;
  }
  p += 5;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  return p < end && *p == ':';
}

// The offset of the next card at or after offset, skipping blank lines and
// any other text (logged); length when there is none.
uint32_t NextCard(const char* text, uint32_t length, uint32_t offset) {
  const char* end = text + length;
  const char* p = text + offset;
  while (p < end && *p != '\0' && IsBlankOrBreak(*p)) ++p;
  // A NUL ends the text even before length is reached, and the answer is then length, which
  // callers take as the end.
  if (p >= end || *p == '\0') return length;
  if (IsBeginLine(p, end)) return static_cast<uint32_t>(p - text);
  const char* stray = p;
  // Goes on line by line until one starts with BEGIN and a colon. The inner loops step over the
  // rest of a line and then over its break characters, so empty lines vanish with them.
  while (p < end && *p != '\0') {
    while (p < end && *p != '\0' && *p != '\r' && *p != '\n') ++p;
    while (p < end && (*p == '\r' || *p == '\n')) ++p;
    if (p < end && IsBeginLine(p, end)) break;
  }
  // Only the first skipped line is logged, cut to 60 characters. strcspn needs a terminated text,
  // which ABEntriesFromVCardText provides.
  std::string line(stray, strcspn(stray, "\r\n"));
  if (line.size() > 60) line.resize(60);
  WriteErrLogF(ERRLOG_MASTER,
               "ABEntriesFromVCardText: text outside a card skipped: \"%s\"",
               line.c_str());
  if (p >= end || *p == '\0') return length;
  return static_cast<uint32_t>(p - text);
}

// The value's text in Latin-1, in place; its length follows the text.
void ValueInLatin1(vValue* v) {
  // The length may or may not count the terminator, so only the shrinkage is taken off. "José" has
  // 5 bytes in UTF-8 and 4 in Latin-1: a length of 5 becomes 4, and one of 6 becomes 5.
  const size_t before = strlen(v->text);
  // Bytes after a NUL make no text.
  if (v->length > before + 1) return;
  VLIB_utf8ToLatin1(v->text);
  v->length -= static_cast<uint32_t>(before - strlen(v->text));
}

// Whether the card is one this program wrote: it carries the version line
// of our own fields.
bool OwnCard(const vComponent* card) {
  for (const vProperty* p = card->properties; p != nullptr; p = p->next) {
    if (p->name != nullptr && VLIB_equalNoCase(p->name, kExtensionNames[0])) {
      return true;
    }
  }
  return false;
}

// The card's texts, decoded already, in the entry's character set, Latin-1:
// a property whose CHARSET is UTF-8 is brought into Latin-1, one with
// another CHARSET stays as written, and one without CHARSET is brought into
// Latin-1 when its text is valid UTF-8 and another program wrote the card
// (our own cards are Latin-1 and say no CHARSET). Pictures, logos, sounds
// and keys hold bytes and stay.
void CardTextInLatin1(vComponent* card) {
  // Settled once for the whole card, since the version line may stand after the properties it
  // decides about.
  const bool own = OwnCard(card);
  for (vProperty* p = card->properties; p != nullptr; p = p->next) {
    if (p->code == VCARD_PHOTO || p->code == VCARD_LOGO ||
        p->code == VCARD_SOUND || p->code == VCARD_KEY) {
      continue;
    }
    // Parameters are held last first: the first CHARSET of the line counts.
    const char* charset = nullptr;
    // No break at the first match: the list runs backwards, so the last match found is the first
    // CHARSET on the line.
    for (vParameter* a = p->parameters; a != nullptr; a = a->next) {
      if (a->code == VCARD_PARM_CHARSET) {
        charset = VLIB_getNthValueText(a->values, 0);
      }
    }
    const bool given = charset != nullptr && charset[0] != '\0';
    if (given && !VLIB_equalNoCase(charset, "UTF-8") &&
        !VLIB_equalNoCase(charset, "UTF8")) {
      continue;
    }
    for (vValue* v = p->values; v != nullptr; v = v->next) {
      // Here a given CHARSET can only be UTF-8, as others were passed over above. Without one, the
      // text itself has to pass as UTF-8 and the card must not be ours.
      if (v->text != nullptr && (given || (!own && VLIB_isUtf8(v->text)))) {
        ValueInLatin1(v);
      }
    }
  }
}

}  // namespace

// The table is copied, so the caller's own need not live on. Null brings back the client API's
// calls.
void ABSetVCardEntryServices(const VCARD_ABEntryServices* services) {
  gServices = services != nullptr ? *services : kEntryCalls;
  gHaveServices = true;
}

// The field needs limit + 1 bytes, because the terminator can land at index limit. With limit 5,
// "abc" in the field and "defg" to add, used is 3 and n is cut from 4 to 2, which gives "abcde".
void vcAppendLimited(char* field, uint32_t limit, const char* text) {
  if (field == nullptr || text == nullptr) return;
  size_t used = strnlen(field, limit);
  size_t n = strlen(text);
  if (used + n > limit) n = limit - used;
  memcpy(field + used, text, n);
  field[used + n] = '\0';
}

// The write position never passes the read position, so one buffer is enough. A backslash is
// dropped only before a backslash, colon, semicolon, comma or tab: "a\;b" becomes "a;b", while
// "\n" and a backslash at the very end stay as they are.
void vcUnescapeInPlace(char* text) {
  if (text == nullptr) return;
  char* w = text;
  for (char* r = text; *r != '\0'; ++r) {
    if (*r == '\\' && (r[1] == '\\' || r[1] == ':' || r[1] == ';' ||
                       r[1] == ',' || r[1] == '\t')) {
      ++r;
    }
    *w++ = *r;
  }
  *w = '\0';
}

uint32_t ABRegisterVCardTokens(VCARD_Context* context) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  const char* name = nullptr;
  // A known version token means the names were registered in this context before, so repeated
  // calls return at once.
  if (VCARD_getTokenString(context, VCARD_AB_VERSION, &name) == 0) return 0;
  uint32_t code = VCARD_AB_VERSION;
  for (const char* extension : kExtensionNames) {
    uint32_t rc = VCARD_registerToken(context, extension, code++);
    if (rc != 0) return rc;
  }
  uint32_t rc = VCARD_registerToken(context, "X-KDR-TYPE", VCARD_AB_PARM_TYPE);
  if (rc == 0) rc = VCARD_registerToken(context, "General", VCARD_AB_GENERAL);
  if (rc == 0) rc = VCARD_registerToken(context, "Personal", VCARD_AB_PERSONAL);
  return rc;
}

// *text must be null or a malloc'd buffer on entry, because it is freed before the new text is
// made. On success the caller owns the new buffer, and *length leaves out the terminator.
uint32_t ABEntryToVCardText(BA_PTR session, VCARD_Context* context,
                            const VELAPI_AddressBookEntry* entry, char** text,
                            uint32_t* length) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (entry == nullptr || text == nullptr || length == nullptr) {
    return VCARD_MISSING_ARG;
  }
  free(*text);
  *text = nullptr;
  *length = 0;
  uint32_t rc = ABRegisterVCardTokens(context);
  if (rc != 0) return rc;
  vComponent* card = nullptr;
  rc = VCARD_createCard(context, &card);
  // VCARD_createCard can fail with a card already allocated, so it is destroyed on this path too.
  if (rc != 0) {
    VLIB_destroy_vComponentList(&card);
    return rc;
  }
  // The streams are read only when the entry refers to them. A failed read gives null, just like a
  // stream that is not there, and does not stop the export.
  char* picture = (entry->bitmap != 0 && entry->bitmap_type != 0)
                      ? ReadStream(session, entry, VCARD_AB_STREAM_PICTURE)
                      : nullptr;
  char* general = entry->general_notes != 0
                      ? ReadStream(session, entry, VCARD_AB_STREAM_GENERAL)
                      : nullptr;
  char* personal = entry->personal.note != 0
                       ? ReadStream(session, entry, VCARD_AB_STREAM_PERSONAL)
                       : nullptr;
  rc = ABEntryToVCard(context, entry, picture, general, personal, card);
  free(picture);
  free(general);
  free(personal);
  if (rc == 0) {
    rc = VCARD_exportObjectToBuffer(context, card, text);
    if (rc == 0) *length = static_cast<uint32_t>(strlen(*text));
  }
  VLIB_destroy_vComponentList(&card);
  return rc;
}

// Makes one entry from the card at *offset and moves *offset past it. An entry that was not
// created is reported through an id of zero, not through the return value, so the caller must zero
// *id beforehand and test it afterwards.
uint32_t ABEntryFromVCard(BA_PTR session, const VELAPI_xAddressBookId* book,
                          const char* text, uint32_t length,
                          VELAPI_AddressBookEntry* entry, VELAPI_xFHId* id,
                          VCARD_Context* context, uint32_t* offset) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (book == nullptr || text == nullptr || entry == nullptr ||
      id == nullptr || offset == nullptr || *offset > length) {
    return VCARD_MISSING_ARG;
  }
  memset(entry, 0, sizeof *entry);
  vComponent* card = nullptr;
  const char* rest = nullptr;
  uint32_t remaining = 0;
  // The parser gets only the part from *offset on, and the new offset is counted back from the
  // end: with length 500 and offset 120 it sees 380 bytes, and if 200 remain the offset becomes
  // 300.
  uint32_t rc = VCARD_importObjectFromBuffer(context, &card, text + *offset,
                                             length - *offset, &rest,
                                             &remaining);
  *offset = length - remaining;
  // These codes tell of names or properties that were not recognised or did not fit; the rest of
  // the card is still used. Any other code gives up the card.
  if (rc != 0 && rc != VCARD_NOT_FOUND && rc != VCARD_UNKNOWN_PARAMETER &&
      rc != VCARD_NO_PROPERTY_NAME && rc != VCARD_UNKNOWN_PROPERTY &&
      rc != VCARD_ARRAY_FULL) {
    VLIB_destroy_vComponentList(&card);
    return rc;
  }
  // Done before the fields are filled, so that the fields and the notes further down come from the
  // same converted texts.
  if (card != nullptr) CardTextInLatin1(card);
  bool anything = false;
  rc = ABEntryFieldsFromVCard(context, card, entry, &anything);
  // A full array still leaves a usable entry, so work goes on and the code is handed back at the
  // end.
  uint32_t answer = rc == VCARD_ARRAY_FULL ? rc : 0;
  if (rc != 0 && rc != VCARD_ARRAY_FULL) {
    VLIB_destroy_vComponentList(&card);
    return rc;
  }
  // A card that gave no field makes no entry: the id stays as the caller set it.
  if (!anything) {
    memset(entry, 0, sizeof *entry);
    VLIB_destroy_vComponentList(&card);
    return answer;
  }
  if (session != nullptr) {
    entry->xItemId.number = session->item_number;
    entry->xItemId.node = session->node_id;
  }
  entry->xAddressBookId = *book;
  if (entry->last_name[0] == '\0') strcpy(entry->last_name, " ");
  if (entry->first_name[0] == '\0') strcpy(entry->first_name, " ");
  if (!gHaveServices || gServices.entryCreate == nullptr ||
      gServices.entryCreate(session, 0, entry, nullptr, id) != 0) {
    memset(id, 0, sizeof *id);
    VLIB_destroy_vComponentList(&card);
    return answer;
  }
  // The entry has to exist before its picture and notes, because the stream calls below are given
  // its id.
  entry->xABEntryId = *id;

  // The picture: the first PHOTO with a TYPE parameter.
  vProperty* photos[17] = {};
  uint32_t count = 0;
  VCARD_getProperty(context, card, VCARD_PHOTO, photos, 16, &count);
  for (uint32_t i = 0; i < count; ++i) {
    vParameter* types[2];
    uint32_t n = 0;
    // Room for one TYPE is enough, since only the first found is used. More of them give
    // VCARD_ARRAY_FULL with n at 1, which passes this test.
    if (VCARD_getParameter(context, photos[i], VCARD_PARM_TYPE, types, 1, &n) ==
            VCARD_NOT_FOUND ||
        n == 0) {
      continue;
    }
    vValue* v = photos[i]->values;
    char* encoded = nullptr;
    // The picture goes to the stream as base64 text. Its bytes are taken by v->length, because
    // they may contain NULs that would cut a string short.
    if (v != nullptr && gServices.streamReplace != nullptr &&
        VLIB_convertToBase64(v->text, v->length, &encoded) == 0) {
      uint32_t reference = 0;
      if (gServices.streamReplace(session, 0, VCARD_AB_STREAM_PICTURE, id,
                                  encoded, &reference) == 0) {
        entry->bitmap = reference;
        uint32_t type = VCARD_PVAL_UNKNOWN;
        const char* name = VLIB_getNthValueText(types[0]->values, 0);
        if (name != nullptr) {
          VCARD_identifyToken(context, name, 0x3600, &type);
        }
        static const struct {
          uint32_t code;
          uint16_t number;
        } kPictures[] = {
            {0x362D, 2}, {0x3628, 3}, {0x3629, 4}, {VCARD_PV_BMP, 5},
            {0x362B, 6}, {VCARD_PV_PMB, 7}, {0x362E, 8}, {0x362F, 9},
            {0x3630, 10}, {0x3631, 11}, {VCARD_PV_JPEG, 12}, {0x3634, 13},
            {0x3635, 14}, {0x3636, 15}, {0x3633, 16}};
        // The table is searched for the type's code, and the number stays 1 when no row matches;
        // VCARD_PV_JPEG, for example, gives 12.
        entry->bitmap_type = 1;  // GIF and anything unknown
        for (const auto& p : kPictures) {
          if (p.code == type) entry->bitmap_type = p.number;
        }
        // The entry was created before the picture had a reference, so the stored entry is updated
        // with it.
        if (gServices.entryUpdate != nullptr) {
          gServices.entryUpdate(session, 2, entry, nullptr);
        }
      }
    }
    free(encoded);
    // The search ends at the first PHOTO with a TYPE, even when its picture could not be stored.
    break;
  }

  // The notes, stored as they were read.
  bool notes = false;
  // Each row ties a note's type code to the stream that takes it and to the entry field that keeps
  // the stream's reference.
  const struct {
    uint32_t kind;
    uint32_t stream;
    uint32_t* field;
  } kinds[] = {
      {VCARD_AB_GENERAL, VCARD_AB_STREAM_GENERAL, &entry->general_notes},
      {VCARD_AB_PERSONAL, VCARD_AB_STREAM_PERSONAL, &entry->personal.note},
  };
  for (const auto& k : kinds) {
    const char* texts[17] = {};
    uint32_t n = 0;
    uint32_t wanted = k.kind;
    uint32_t qrc = VCARD_getPropertyValueByType(
        context, card, VCARD_NOTE, VCARD_AB_PARM_TYPE, 1, &wanted, 1, texts,
        nullptr, 16, &n);
    // Only the first matching note is stored, so a full result array does no harm here.
    if ((qrc != 0 && qrc != VCARD_ARRAY_FULL) || n == 0 ||
        texts[0] == nullptr || gServices.streamReplace == nullptr) {
      continue;
    }
    uint32_t reference = 0;
    if (gServices.streamReplace(session, 0, k.stream, id, texts[0],
                                &reference) == 0) {
      *k.field = reference;
      notes = true;
    }
  }
  // One update covers both notes, and none is made when neither was stored.
  if (notes && gServices.entryUpdate != nullptr) {
    gServices.entryUpdate(session, 2, entry, nullptr);
  }
  VLIB_destroy_vComponentList(&card);
  return answer;
}

// On entry *count is the number of entries wanted and must not be 0; *failed returns the number of
// cards that made no entry. The list in *ids is created when missing and emptied otherwise, so ids
// from an earlier call are lost.
uint32_t ABEntriesFromVCardText(BA_PTR session, VCARD_Context* context,
                                const char* text,
                                const VELAPI_xAddressBookId* book,
                                uint32_t length, BK_LIST* ids,
                                uint16_t* failed, uint32_t* count) {
  if (context == nullptr || text == nullptr || book == nullptr ||
      ids == nullptr || failed == nullptr || count == nullptr || *count == 0) {
    return VCARD_WRONG_CLASS;
  }
  uint32_t rc = ABRegisterVCardTokens(context);
  if (rc != 0) return rc;
  char* copy = nullptr;
  // The scanning relies on a closing NUL. Text that already ends with one is used without a copy.
  if (length > 0 && text[length - 1] != '\0') {
    copy = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (copy == nullptr) return VCARD_NO_MEMORY;
    memcpy(copy, text, length);
    copy[length] = '\0';
    text = copy;
  }
  if (*ids == nullptr) {
    rc = BK_ListCreate(ids, sizeof(VELAPI_xFHId), 0, BK_LIST_IGNOREDUPS,
                       nullptr, nullptr);
  } else {
    rc = BK_ListDeleteAll(*ids);
  }
  if (rc != 0) {
    free(copy);
    return rc;
  }
  *failed = 0;
  uint32_t offset = 0;
  for (;;) {
    // Text between cards is skipped, so that the cards after it are read.
    offset = NextCard(text, length, offset);
    if (offset >= length) {
      rc = 0;
      break;
    }
    VELAPI_AddressBookEntry entry;
    VELAPI_xFHId id;
    memset(&id, 0, sizeof id);
    uint32_t before = offset;
    rc = ABEntryFromVCard(session, book, text, length, &entry, &id, context,
                          &offset);
    // VCARD_ARRAY_FULL counts as success, because the entry may well have been created; the id
    // decides that below.
    if (rc == VLIB_NO_OBJECT || rc == VCARD_ARRAY_FULL) rc = 0;
    if (rc == 0 && (id.node != 0 || id.number != 0)) {
      rc = BK_ListAddTo(*ids, &id, nullptr);
    } else if (rc != VCARD_NO_CARD && offset != 0) {
      ++*failed;
      // Makes up for the decrement below, so a card without an entry uses up none of the count.
      // With *count 2 and a second card that fails, it goes 2, 1, back to 2 and 1, and the third
      // card brings it to 0.
      ++*count;
    }
    // An offset that did not move would read the same card forever.
    if (rc != 0 || offset == 0 || offset == before) break;
    if (--*count == 0) break;
  }
  free(copy);
  // Finding no card is the ordinary end of the text, not an error.
  return rc == VCARD_NO_CARD ? 0 : rc;
}
