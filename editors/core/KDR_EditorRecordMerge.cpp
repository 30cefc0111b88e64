/*
 * Merges three copies of a record: the server's present one, the one read at opening and the
 * edited one. Both public functions start from the server's copy and pass over its fields one by
 * one, with helpers that overwrite a field only when the opened and edited values differ. Nothing
 * is read or written outside the arguments, so the caller must supply a fresh server copy and
 * store the result.
 */
#include "editors/core/KDR_EditorRecordMerge.h"

#include <cstring>

namespace {

// With 30 at opening and 60 on the server, an edited value of 30 keeps 60 and one of 45 gives 45.
// A value changed and then put back counts as unchanged.
template <class T>
void Take(T& into, const T& opened, const T& edited) {
  if (!(opened == edited)) into = edited;
}

// A text field: compared up to its terminator, copied whole.
template <size_t N>
void TakeText(char (&into)[N], const char (&opened)[N], const char (&edited)[N]) {
  if (std::strncmp(opened, edited, N) != 0) std::memcpy(into, edited, N);
}

// Number and node are taken together, so the result never mixes halves of two ids.
void TakeItem(VELAPI_xItemId& into, const VELAPI_xItemId& opened, const VELAPI_xItemId& edited) {
  if (opened.number != edited.number || opened.node != edited.node) into = edited;
}

// The attachment description goes whole when any of its fields changed.
void TakeAttachment(VELAPI_Attachment& into, const VELAPI_Attachment& opened,
                    const VELAPI_Attachment& edited) {
  const bool same = std::memcmp(opened.words, edited.words, sizeof opened.words) == 0 &&
                    opened.flag == edited.flag && opened.word4 == edited.word4 &&
                    std::strncmp(opened.name, edited.name, sizeof opened.name) == 0 &&
                    std::strncmp(opened.text2, edited.text2, sizeof opened.text2) == 0;
  if (!same) into = edited;
}

// A flag byte: each bit the editor switched takes the editor's value.
void TakeBits(uint8_t& into, uint8_t opened, uint8_t edited) {
  // Opened 0101 and edited 0110 differ in 0011. A server value of 1101 keeps its upper bits 11 and
  // takes 10 from the editor, giving 1110.
  const uint8_t switched = static_cast<uint8_t>(opened ^ edited);
  into = static_cast<uint8_t>((into & ~switched) | (edited & switched));
}

}  // namespace

VELAPI_EventInstance KDR_MergeInstanceChanges(const VELAPI_EventInstance& now,
                                              const VELAPI_EventInstance& opened,
                                              const VELAPI_EventInstance& edited) {
  // A field not listed below keeps the server's value, so a new editable field must be added here
  // or its edits are lost. Start and duration are merged separately: if one session moves the
  // start from 600 to 660 and another changes 30 minutes to 45, the result is 660 for 45.
  VELAPI_EventInstance out = now;
  Take(out.word1, opened.word1, edited.word1);
  Take(out.word3, opened.word3, edited.word3);
  TakeBits(out.status_flags, opened.status_flags, edited.status_flags);
  Take(out.byte5, opened.byte5, edited.byte5);
  Take(out.start, opened.start, edited.start);
  Take(out.duration, opened.duration, edited.duration);
  Take(out.attendees, opened.attendees, edited.attendees);
  Take(out.word6_4, opened.word6_4, edited.word6_4);
  TakeText(out.location, opened.location, edited.location);
  TakeText(out.title, opened.title, edited.title);
  return out;
}

VELAPI_Event KDR_MergeEventChanges(const VELAPI_Event& now, const VELAPI_Event& opened,
                                   const VELAPI_Event& edited) {
  VELAPI_Event out = now;
  TakeItem(out.owner, opened.owner, edited.owner);
  TakeItem(out.creator, opened.creator, edited.creator);
  Take(out.comment_size, opened.comment_size, edited.comment_size);
  Take(out.word5, opened.word5, edited.word5);
  Take(out.word6, opened.word6, edited.word6);
  TakeItem(out.last_writer, opened.last_writer, edited.last_writer);
  Take(out.word8, opened.word8, edited.word8);
  Take(out.security_level, opened.security_level, edited.security_level);
  // The two elements are compared separately, so each may come from a different session.
  Take(out.pair10[0], opened.pair10[0], edited.pair10[0]);
  Take(out.pair10[1], opened.pair10[1], edited.pair10[1]);
  Take(out.event_class, opened.event_class, edited.event_class);
  Take(out.word12, opened.word12, edited.word12);
  Take(out.priority, opened.priority, edited.priority);
  Take(out.byte14, opened.byte14, edited.byte14);
  Take(out.byte15, opened.byte15, edited.byte15);
  TakeAttachment(out.attachment, opened.attachment, edited.attachment);
  TakeText(out.title, opened.title, edited.title);
  return out;
}
