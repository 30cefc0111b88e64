// The full text of an address-book entry and its plain-text sink.
#include "data/KDR_ABEntryText.h"
#include "data/KDR_MessageText.h"

#include <cstring>

namespace {

// --- Plain text ----------------------------------------------------------------------

bool IsSeparator(char c) {
  // strchr also finds the terminator of its string, so without the second test '\0' would count as
  // a separator.
  return std::strchr(" \t,.:;!?/\\)}]", c) != nullptr && c != '\0';
}

// Tabs become eight blanks; with the one-line flag line breaks become a
// blank and runs of blanks shrink to one.
std::string Normalise(const KDR_String& text, uint16_t flags) {
  std::string out;
  const char* p = text.GetBuffer();
  for (; *p != '\0'; ++p) {
    char c = *p;
    if ((flags & KDR_TEXT_ONE_LINE) != 0) {
      // Only the '\r' of a "\r\n" pair is dropped; the '\n' after it becomes the blank. "a\r\n\tb"
      // gives "a b", as the tab's blank follows another one.
      if (c == '\r' && p[1] == '\n') continue;
      if (c == '\n' || c == '\t') c = ' ';
      if (c == ' ' && !out.empty() && out.back() == ' ') continue;
      out += c;
    } else if (c == '\t') {
      out.append(8, ' ');
    } else {
      out += c;
    }
  }
  return out;
}

// --- The walk --------------------------------------------------------------------------

enum : uint32_t {
  kFirstName = 25002,
  kLastName = 25001,
  kDate1 = 25062,
  kDate1Info = 25063,
  kDate2 = 25064,
  kDate2Info = 25065,
  kHomeStreet = 25040,
  kHomeCountry = 25044,
  kBusinessStreet = 25045,
  kBusinessCountry = 25049,
  kMsgExtension = 22481,
  kMsgHomeAddress = 22624,
  kMsgBusinessAddress = 22625,
};

// A phone's parts follow each other: country code, area code, number and,
// for some, the extension.
struct Phone {
  uint32_t country;
  bool extension;
};
// Each row starts at the country code's id. The next ids are the area code, the number and, where
// the flag is set, the extension: 25003 covers 25003 to 25006, and 25011 covers 25011 to 25013.
const Phone kPhones[] = {
    {25003, true},  {25007, true},  {25011, false}, {25014, false}, {25017, false},
    {25020, false}, {25023, false}, {25026, false}, {25029, false}, {25032, true},
};

// The order must match the order of the ids, since FindPhonePart casts the distance from the
// country code to this type. For 25009 the phone is 25007 and the distance 2, which is kNumber.
enum PartKind { kCountry, kArea, kNumber, kExtension };

// The phone whose part the field is; false when it is none.
bool FindPhonePart(uint32_t id, const Phone*& phone, PartKind& kind) {
  for (const Phone& p : kPhones) {
    uint32_t parts = p.extension ? 4 : 3;
    if (id >= p.country && id < p.country + parts) {
      phone = &p;
      kind = static_cast<PartKind>(id - p.country);
      return true;
    }
  }
  return false;
}

// City, state and postal code of the home and business addresses; the
// joined line takes the place of the postal code.
bool IsCityPart(uint32_t id) { return (id >= 25041 && id <= 25043) || (id >= 25046 && id <= 25048); }
bool IsPostalCode(uint32_t id) { return id == 25043 || id == 25048; }

KDR_String Label(uint32_t fieldId) {
  KDR_String s;
  KDR_ABEntry::GetFieldLabel(fieldId, s, true);
  return s;
}

// Tests the raw record and not the formatted text. The field must be in the table, because row 0
// would yield the offset 0.
bool IsDateSet(const VELAPI_AddressBookEntry& record, uint32_t dateField) {
  uint32_t row = KDR_ABEntry::FindField(dateField);
  VELAPI_Date date;
  std::memcpy(&date, reinterpret_cast<const char*>(&record) + KDR_ABEntry::GetFieldOffsetAt(row),
              sizeof date);
  return date.day != 0 || date.month != 0 || date.year != 0;
}

// Adds "<label>: " in italic.
uint32_t AddLabel(KDR_ABTextSink& sink, const KDR_String& label) {
  KDR_String text = label;
  text += ": ";
  return sink.AddStyledText(KDR_TEXT_ITALIC, text, 0);
}

// The value in regular style on one line, then a line break; in the
// compact form ended as a sentence and followed by a blank.
uint32_t AddValueLine(KDR_ABTextSink& sink, const KDR_String& text, bool compact = false) {
  if (compact) {
    // The separate blank afterwards keeps the next label apart from this sentence, as the compact
    // form has no line break here.
    uint32_t code =
        sink.AddStyledText(KDR_TEXT_REGULAR, text, KDR_TEXT_ONE_LINE | KDR_TEXT_SENTENCE);
    return code != 0 ? code : sink.AddStyledText(KDR_TEXT_REGULAR, KDR_String(" "), 0);
  }
  uint32_t code = sink.AddStyledText(KDR_TEXT_REGULAR, text, KDR_TEXT_ONE_LINE);
  return code != 0 ? code : sink.AddLineBreak();
}

// Goes through the field table once and writes each shown field to the sink. Phone and city parts
// are gathered over several rows, and the page and heading state also lasts from row to row, so a
// Walk serves one run only. The entry, the book, the field text function and the sink are held by
// reference or pointer and must outlive it.
class Walk {
 public:
  Walk(const KDR_ABEntry& entry, const VELAPI_AddressBook* book, const KDR_ABFieldText& fieldText,
       KDR_ABTextSink& sink, bool compact)
      : m_entry(entry), m_book(book), m_fieldText(fieldText), m_sink(sink), m_compact(compact) {
    entry.GetRecord(m_record);
  }

  uint32_t Run(const KDR_String& displayName) {
    uint32_t code = m_sink.AddStyledText(KDR_TEXT_BOLD, displayName, 0);
    // Sink calls return 0 on success; the first other code ends the walk and is handed to the
    // caller.
    for (uint32_t row = 1; code == 0 && row <= KDR_ABEntry::GetFieldCount(); ++row) {
      code = Row(row);
    }
    if (m_compact) return code;
    if (code == 0) code = m_sink.AddLineBreak();
    if (code == 0) code = m_sink.ResetIndent();
    return code;
  }

 private:
  void Text(uint32_t id, KDR_String& text) const {
    // A field text function given by the caller takes precedence over the entry's own text. The
    // page test uses the same source, so headings and rows agree.
    if (m_fieldText) {
      m_fieldText(id, text);
    } else {
      m_entry.GetFieldText(id, text);
    }
  }

  // The entry's own IsPageEmpty would ignore the caller's field text function, so the test is done
  // here through Text.
  bool IsPageEmpty(uint32_t page) const {
    for (uint32_t row = 1; row <= KDR_ABEntry::GetFieldCount(); ++row) {
      uint32_t id = KDR_ABEntry::GetFieldIdAt(row);
      if (id == 0 || KDR_ABEntry::GetFieldPageAt(row) != page) continue;
      KDR_String text;
      Text(id, text);
      if (!text.IsEmpty()) return false;
    }
    return true;
  }

  uint32_t Heading(uint32_t page) {
    uint32_t code = m_sink.AddLineBreak();
    // Takes back the indent of the heading before, so that each page's fields stand one level deep
    // instead of sinking further with every page.
    if (code == 0 && m_headings > 0) code = m_sink.Unindent();
    if (code == 0) code = AddLabel(m_sink, KDR_MessageText(static_cast<uint16_t>(page)));
    if (code == 0 && !m_compact) code = m_sink.AddLineBreak();
    if (code == 0) code = m_sink.Indent();
    ++m_headings;
    return code;
  }

  // Takes a phone or city part into its joined text. True when the row is
  // the one that shows the joined text, which then replaces `text`.
  bool Join(uint32_t id, KDR_String& text, uint32_t& labelField) {
    const Phone* phone = nullptr;
    PartKind kind = kCountry;
    if (FindPhonePart(id, phone, kind)) {
      if (!text.IsEmpty()) {
        // The first part with text claims the joined text for its phone. Parts "1", "555" and
        // "0100" build up as "1 ", "1 (555)" and "1 (555)0100".
        if (m_phone != phone) {
          m_phoneText = "";
          m_phone = phone;
        }
        switch (kind) {
          case kCountry:
            m_phoneText += text;
            m_phoneText += " ";
            break;
          case kArea:
            m_phoneText += "(";
            m_phoneText += text;
            m_phoneText += ")";
            break;
          case kNumber:
            m_phoneText += text;
            break;
          case kExtension:
            m_phoneText += " ";
            m_phoneText += KDR_MessageText(kMsgExtension);
            m_phoneText += ": ";
            m_phoneText += text;
            break;
        }
      }
      // The phone's last part shows the joined text, even if that part itself is empty. Earlier
      // parts return false, and Row then writes nothing for them.
      bool shows = kind == (phone->extension ? kExtension : kNumber);
      if (!shows) return false;
      // m_phone is still null when no part had text. The result is then empty and Row skips the
      // phone.
      text = m_phone == phone ? m_phoneText : KDR_String();
      m_phoneText = "";
      m_phone = nullptr;
      // The label comes from the number field, so a phone shown at 25006 is labelled as 25005.
      labelField = phone->country + 2;
      return true;
    }
    if (IsCityPart(id)) {
      if (!text.IsEmpty()) {
        // The comma goes only between parts that have text: a city and a state without a postal
        // code give "<city>, <state>".
        if (!m_cityText.IsEmpty()) m_cityText += ", ";
        m_cityText += text;
      }
      if (!IsPostalCode(id)) return false;
      text = m_cityText;
      m_cityText = "";
      return true;
    }
    return true;
  }

  uint32_t Row(uint32_t row) {
    uint32_t id = KDR_ABEntry::GetFieldIdAt(row);
    uint32_t page = KDR_ABEntry::GetFieldPageAt(row);
    // Skips the internal rows and the fields on no page, among them the names 25001 and 25002.
    if (id == 0 || page == KDR_ABPAGE_NONE) return 0;
    uint32_t code = 0;
    // A change of page triggers the heading, so the table must keep the rows of one page together.
    // The page is remembered even when it is empty, which limits the test to one per page.
    if (page != m_page) {
      m_page = page;
      if (!IsPageEmpty(page)) code = Heading(page);
      if (code != 0) return code;
    }
    KDR_String text;
    Text(id, text);
    uint32_t labelField = id;
    // The compact form joins the phone parts only.
    bool joinable = (page == KDR_ABPAGE_GENERAL || page == KDR_ABPAGE_BUSINESS) && id >= 25003 &&
                    id <= (m_compact ? 25035u : 25048u);
    // This must come before the test for empty text: the row that shows a joined text may have
    // none of its own.
    if (joinable && !Join(id, text, labelField)) return 0;
    // In the table each info text comes directly before its date. This row writes the label and
    // the date's row adds the value.
    if (id == kDate1Info || id == kDate2Info) {
      uint32_t date = id == kDate1Info ? kDate1 : kDate2;
      if (!IsDateSet(m_record, date)) return 0;
      // Without an info text the compact form writes no label, while the full form falls back to
      // the label of the date field.
      if (m_compact) return text.IsEmpty() ? 0 : AddLabel(m_sink, text);
      return AddLabel(m_sink, text.IsEmpty() ? Label(date) : text);
    }
    if (text.IsEmpty()) return 0;
    if (page == KDR_ABPAGE_NOTES) {
      KDR_String label;
      if (m_book != nullptr) {
        // Books can name the fields 25069 to 25072 themselves; the label of 25073 stays the
        // standard one.
        KDR_ABEntry::GetFieldLabelForBook(id, label, *m_book, true);
      } else {
        label = Label(id);
      }
      code = AddLabel(m_sink, label);
      return code != 0 ? code : AddValueLine(m_sink, text, m_compact);
    }
    // The label was already written by the info row before.
    if (id == kDate1 || id == kDate2) return AddValueLine(m_sink, text, m_compact);
    bool home = id >= kHomeStreet && id <= kHomeCountry;
    bool business = id >= kBusinessStreet && id <= kBusinessCountry;
    if ((home || business) && !m_compact) {
      // The reference picks the flag of the address at hand, so its heading appears once, before
      // the first line that has text.
      bool& shown = home ? m_homeHeading : m_businessHeading;
      if (!shown) {
        shown = true;
        KDR_String heading = KDR_MessageText(home ? kMsgHomeAddress : kMsgBusinessAddress);
        heading += ":";
        code = m_sink.AddStyledText(KDR_TEXT_ITALIC, heading, 0);
        if (code == 0) code = m_sink.AddLineBreak();
      }
      // Each address line is indented and taken back on its own, so the level is the same again
      // for the next row.
      if (code == 0) code = m_sink.Indent();
      if (code == 0) code = AddValueLine(m_sink, text);
      if (code == 0) code = m_sink.Unindent();
      return code;
    }
    code = AddLabel(m_sink, Label(labelField));
    return code != 0 ? code : AddValueLine(m_sink, text, m_compact);
  }

  const KDR_ABEntry& m_entry;
  const VELAPI_AddressBook* m_book;
  const KDR_ABFieldText& m_fieldText;
  KDR_ABTextSink& m_sink;
  bool m_compact;
  VELAPI_AddressBookEntry m_record;
  uint32_t m_page = 0;
  uint32_t m_headings = 0;
  const Phone* m_phone = nullptr;
  KDR_String m_phoneText;
  KDR_String m_cityText;
  bool m_homeHeading = false;
  bool m_businessHeading = false;
};

}  // namespace

// --- KDR_PlainTextSink -------------------------------------------------------------

uint32_t KDR_PlainTextSink::AddStyledText(uint32_t /*style*/, const KDR_String& text,
                                          uint16_t flags) {
  std::string rest = Normalise(text, flags);
  if ((flags & KDR_TEXT_SENTENCE) != 0) {
    while (!rest.empty() && std::strchr(" \t\r\n", rest.back()) != nullptr) rest.pop_back();
    // "Call back " becomes "Call back.", while "Really?" stays as it is. An empty text gets no
    // full stop.
    if (!rest.empty() && std::strchr(".!?", rest.back()) == nullptr) rest += '.';
  }
  size_t at = 0;
  // Separators at the start belong to the word before.
  if ((flags & KDR_TEXT_OWN_START) == 0 && !m_words.empty()) {
    while (at < rest.size() && IsSeparator(rest[at])) ++at;
    // A text made only of separators, such as the blank after a compact value, is used up here and
    // adds no word.
    m_words.back().text += rest.substr(0, at);
  }
  // Cuts the rest at line breaks into words that carry the current indent. "a\r\n\nb" gives the
  // word "a" with two breaks and then the word "b".
  while (at < rest.size()) {
    size_t end = rest.find('\n', at);
    size_t stop = end == std::string::npos ? rest.size() : end;
    if (stop > at && rest[stop - 1] == '\r' && end != std::string::npos) --stop;
    if (stop > at) m_words.push_back(Word{rest.substr(at, stop - at), m_indent, 0});
    if (end == std::string::npos) break;
    AddLineBreak();
    at = end + 1;
  }
  return 0;
}

uint32_t KDR_PlainTextSink::AddLineBreak() {
  // Breaks are counted on the word before them, so a break at the very start needs an empty word
  // to hold it.
  if (m_words.empty()) m_words.push_back(Word{std::string(), m_indent, 0});
  ++m_words.back().breaks;
  return 0;
}

uint32_t KDR_PlainTextSink::Indent() {
  // The level stays within 0 to 7; a further Indent at 7 has no effect.
  if (m_indent < 7) ++m_indent;
  return 0;
}

uint32_t KDR_PlainTextSink::Unindent() {
  if (m_indent > 0) --m_indent;
  return 0;
}

uint32_t KDR_PlainTextSink::ResetIndent() {
  m_indent = 0;
  return 0;
}

KDR_String KDR_PlainTextSink::GetText() const {
  std::string out;
  uint32_t tabs = 0;
  for (const Word& word : m_words) {
    // Tabs are written when a word stands deeper than the line has reached so far. After a break
    // the count restarts at 0, so an indent of 2 gives two tabs; a shallower word within a line
    // adds none.
    if (word.indent > tabs) {
      out.append(word.indent - tabs, '\t');
      tabs = word.indent;
    }
    out += word.text;
    if (word.breaks > 0) {
      out.append(word.breaks, '\n');
      tabs = 0;
    }
  }
  return KDR_String(out.c_str(), static_cast<uint32_t>(out.size()));
}

uint32_t KDR_BuildABEntryText(const KDR_ABEntry& entry, const VELAPI_AddressBook* book,
                              const KDR_String& displayName, const KDR_ABFieldText& fieldText,
                              KDR_ABTextSink& sink) {
  // A new Walk for each call, as its joined texts and heading flags are not reset after a run.
  Walk walk(entry, book, fieldText, sink, false);
  return walk.Run(displayName);
}

uint32_t KDR_BuildABEntryLine(const KDR_ABEntry& entry, const VELAPI_AddressBook* book,
                              const KDR_String& displayName, const KDR_ABFieldText& fieldText,
                              KDR_ABTextSink& sink) {
  // The same walk in the compact form: values end as sentences, and address parts stay separate
  // fields with their own labels.
  Walk walk(entry, book, fieldText, sink, true);
  return walk.Run(displayName);
}
