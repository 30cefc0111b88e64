// The full text of an address-book entry: its display name, then one field
// per line under the heading of each page that holds something, in the
// order of the entry's field table. Phone parts are joined into one number
// (country code, "(area)", number, " Extension: ext") and the city, state
// and postal code of an address into one line.
//
// The walk writes into a sink, so that a printed page can take the styled
// words and the reconciliation of off-line changes a plain text
// (KDR_PlainTextSink).
#ifndef QV_DATA_KDR_ABENTRYTEXT_H
#define QV_DATA_KDR_ABENTRYTEXT_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/KDR_ABEntry.h"
#include "foundation/KDR_String.h"
#include "lib/api/velapi_addrbook.h"

// Styles of the added texts.
enum : uint32_t { KDR_TEXT_REGULAR = 0, KDR_TEXT_ITALIC = 1, KDR_TEXT_BOLD = 2 };
// Flags of an added text: 1 runs of blanks shrink to one and line breaks
// become a blank; 2 the text ends as a sentence (no trailing blanks, a
// full stop unless it ends with ".", "!" or "?"); 4 separators at the start
// stay with this text instead of joining the previous word.
enum : uint16_t { KDR_TEXT_ONE_LINE = 1, KDR_TEXT_SENTENCE = 2, KDR_TEXT_OWN_START = 4 };

// Where the walk writes. Each operation answers 0 or an error code, which
// ends the walk.
class KDR_ABTextSink {
 public:
  virtual ~KDR_ABTextSink() = default;
  virtual uint32_t AddStyledText(uint32_t style, const KDR_String& text, uint16_t flags) = 0;
  // Ends the line after the last word added.
  virtual uint32_t AddLineBreak() = 0;
  virtual uint32_t Indent() = 0;
  virtual uint32_t Unindent() = 0;
  virtual uint32_t ResetIndent() = 0;
};

// Keeps the words and gives them back as plain characters: before each
// word as many tabs as its indent level exceeds the tabs already written
// on its line, then the word, then a newline for each line break after it.
// Styles are dropped; a tab inside a text becomes eight blanks.
class KDR_PlainTextSink : public KDR_ABTextSink {
 public:
  uint32_t AddStyledText(uint32_t style, const KDR_String& text, uint16_t flags) override;
  uint32_t AddLineBreak() override;
  uint32_t Indent() override;
  uint32_t Unindent() override;
  uint32_t ResetIndent() override;
  KDR_String GetText() const;

 private:
  struct Word {
    std::string text;
    uint32_t indent;
    uint32_t breaks;
  };
  std::vector<Word> m_words;
  uint32_t m_indent = 0;
};

// The text of a field as the walk shows it (dates formatted, notes read
// from their streams); empty when the field is empty.
using KDR_ABFieldText = std::function<void(uint32_t fieldId, KDR_String& text)>;

// Walks the entry's field table into the sink. `displayName` is added
// first, in bold. The four user fields take their labels from `book` when
// it is given and names them. `fieldText` null reads the entry's own
// texts (KDR_ABEntry::GetFieldText). Answers 0 or the sink's error.
uint32_t KDR_BuildABEntryText(const KDR_ABEntry& entry, const VELAPI_AddressBook* book,
                              const KDR_String& displayName, const KDR_ABFieldText& fieldText,
                              KDR_ABTextSink& sink);
// The compact form of the same walk: each page's heading followed by its
// fields on one running line, each text ended as a sentence and followed
// by a blank; only the phone parts are joined (addresses field by field
// under their own labels); a free date is labelled only by its own info
// text; nothing follows the last field.
uint32_t KDR_BuildABEntryLine(const KDR_ABEntry& entry, const VELAPI_AddressBook* book,
                              const KDR_String& displayName, const KDR_ABFieldText& fieldText,
                              KDR_ABTextSink& sink);

#endif
