// The message table: the built-in catalogue of numbered messages, the index
// that finds a message by id, and the optional external strings file
// "QuorvaneCalendar.str" that replaces the catalogue.
//
// KDR_StringMotif::LoadStrings (start-up) chooses the mode through
// KDR_AppServices: built-in (the index of 2048 slots is built over the
// catalogue) or external (the file is searched and opened). Until
// LoadStrings runs, KDR_String::LoadString builds the index on first use.
#ifndef QV_FOUNDATION_KDR_MESSAGETABLE_H
#define QV_FOUNDATION_KDR_MESSAGETABLE_H

#include <cstdint>

// Size of the buffer an external message is read into (259 bytes of text).
enum : uint32_t { KDR_MESSAGE_BUFFER = 260 };

// Ids of the messages the foundation classes show themselves.
enum : uint16_t {
  KDR_MSG_MODULE_LABEL = 1142,   // "Module: <%1>, Label: %2!d!"
  KDR_MSG_SERVICE_ERROR = 1177,  // "... Service error #(0x%3!lx!)"
};
extern const uint16_t kKDR_FoundationMessageIds[];
extern const uint32_t kKDR_FoundationMessageIdCount;

// The built-in catalogue: parallel arrays of ids and texts.
uint32_t KDR_MessageCatalogue(const uint32_t** ids, const char* const** texts);

// The built-in text of `id`, or null when the catalogue has none.
const char* KDR_MessageBuiltIn(uint16_t id);

#endif
