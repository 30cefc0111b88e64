/*
 * Cuts text into words and hands them out in order through two queues. The Add methods and Append
 * put words behind m_pending, stamped with the current style and level; Normalize moves them
 * behind the words in m_reading. Reading starts with GetFirstWord and goes on with GetNextWord,
 * both sharing m_cursor. Words taken off the front stay in the vector before m_head until the last
 * one goes.
 */
#include "lists/KDR_FormatedText.h"

#include <algorithm>
#include <cstring>

namespace {

// strchr also finds the terminating null, so without the first test the end of the text would
// count as a separator and the loops in AddText would run past it.
bool IsSeparator(char c) {
  return c != '\0' && std::strchr(" \t,.:;!?/\\)}]", c) != nullptr;
}

bool IsBreak(char c) { return c == '\n' || c == '\r'; }

// Appends one separator (a tab as up to eight blanks) while the word has
// room; with flowing text a blank or tab is not stored after a blank.
void AppendSeparator(std::string& word, char c, bool flow) {
  const size_t limit = KDR_FormatedText::kMaxWord;
  if (flow && (c == ' ' || c == '\t') && !word.empty() && word.back() == ' ') return;
  if (c == '\t') {
    // A tab is cut to the room left: a word of 145 characters gets five blanks.
    const size_t room = limit - std::min(limit, word.size());
    word.append(std::min<size_t>(8, room), ' ');
  } else if (word.size() < limit) {
    word.push_back(c);
  }
}

}  // namespace

KDR_FormatedText::KDR_FormatedText() = default;

KDR_FormatedText::~KDR_FormatedText() = default;

// Also resets style and level for the words added from now on; words already held keep theirs.
uint32_t KDR_FormatedText::SetColumns(const char* const samples[8]) {
  for (int i = 0; i < 8; ++i) m_samples[i] = samples[i] != nullptr ? samples[i] : "";
  for (int i = 0; i < 8; ++i) m_offsets[i] = 0;
  m_style = 0;
  m_level = 0;
  return 0;
}

// With flags 0, "Hi, you" becomes the words "Hi, " and "you": separators stay with the word before
// them. A run of 200 letters is cut into words of 150 and 50.
uint32_t KDR_FormatedText::AddText(const char* text, uint16_t flags) {
  if (text == nullptr) return 0;
  const bool flow = (flags & KDR_FT_FLOW) != 0;
  const char* p = text;
  // Leading separators join the latest pending word, so punctuation added in a separate call stays
  // attached to its word. Words already moved to m_reading are not extended, nor are icons.
  if ((flags & KDR_FT_KEEP_SEPARATORS) == 0 && !m_pending.empty() &&
      m_pending.back().kind != KDR_FT_ICON) {
    Word& last = m_pending.back();
    while (IsSeparator(*p)) {
      // Separators that no longer fit are skipped, not carried into a new word.
      if (last.text.size() <= kMaxWord - 1) AppendSeparator(last.text, *p, flow);
      ++p;
    }
  }
  // Each pass consumes at least one character, because the new word is empty and has room, so the
  // loop ends.
  while (*p != '\0') {
    Word word;
    word.kind = m_style;
    word.level = static_cast<uint8_t>(m_level);
    while (*p != '\0' && !IsSeparator(*p) && !IsBreak(*p) && word.text.size() < kMaxWord)
      word.text.push_back(*p++);
    while (IsSeparator(*p) && word.text.size() <= kMaxWord - 1) AppendSeparator(word.text, *p++, flow);
    while (IsBreak(*p)) {
      // A "\r\n" pair counts as one break, while "\n\n" counts as two.
      if (p[0] == '\r' && p[1] == '\n') ++p;
      ++p;
      if (word.lineBreaks < 255) ++word.lineBreaks;
    }
    if (flow) {
      // Every flowing word ends in one blank: one is added only when the
      // word does not end in one already.
      word.lineBreaks = 0;
      if (word.text.size() < kMaxWord && (word.text.empty() || word.text.back() != ' '))
        word.text.push_back(' ');
    }
    word.sequence = m_sequence++;
    // Only the word that reaches the end of the text is trimmed, and only after flowing text got
    // its closing blank: "a b" with flow and trim gives "a " and "b". One character is kept, so a
    // word of blanks does not become empty.
    if ((flags & KDR_FT_TRIM_END) != 0 && *p == '\0') {
      while (word.text.size() > 1 && word.text.back() == ' ') word.text.pop_back();
    }
    m_pending.push_back(std::move(word));
  }
  return 0;
}

uint32_t KDR_FormatedText::AddString(KDR_String text, uint16_t flags) {
  return AddText(text.GetBuffer(), flags);
}

// The style stays in force for later AddText calls.
uint32_t KDR_FormatedText::AddStyledText(uint8_t style, const char* text, uint16_t flags) {
  m_style = style;
  return AddText(text, flags);
}

uint32_t KDR_FormatedText::AddStyledString(uint8_t style, KDR_String text, uint16_t flags) {
  m_style = style;
  return AddText(text.GetBuffer(), flags);
}

// The icon kind goes into the word alone; m_style is untouched, so text after the icon keeps its
// style.
uint32_t KDR_FormatedText::AddIcon(uint32_t iconKind) {
  Word word;
  word.kind = KDR_FT_ICON;
  word.value = iconKind;
  word.level = static_cast<uint8_t>(m_level);
  word.sequence = m_sequence++;
  m_pending.push_back(std::move(word));
  return 0;
}

uint32_t KDR_FormatedText::Append(KDR_FormatedText& other) {
  other.Normalize();
  // Copy first: the other text may be this one.
  const std::vector<Word> words(other.m_reading.begin() + other.m_head, other.m_reading.end());
  for (const Word& source : words) {
    Word word = source;
    // Levels add up and stop at 7, the last column: a level 3 word appended at level 5 lands on 7.
    // Export indexes m_offsets by this value.
    word.level = static_cast<uint8_t>(std::min<uint32_t>(7, source.level + m_level));
    word.reserved = 0;
    word.sequence = m_sequence++;
    m_pending.push_back(std::move(word));
  }
  return 0;
}

uint32_t KDR_FormatedText::ResetIndent() {
  m_level = 0;
  return 0;
}

uint32_t KDR_FormatedText::Indent() {
  if (m_level < 7) ++m_level;
  return 0;
}

uint32_t KDR_FormatedText::Unindent() {
  if (m_level > 0) --m_level;
  return 0;
}

KDR_String KDR_FormatedText::GetColumn(uint8_t level) const {
  const std::string& sample = m_samples[level > 7 ? 0 : level];
  return KDR_String(sample.c_str(), static_cast<uint32_t>(sample.size()));
}

// There are nine offsets for eight levels, because each level ends where the next starts; index 8
// is the end of level 7.
void KDR_FormatedText::SetLevelOffset(uint8_t index, uint32_t value) {
  if (index <= 8) m_offsets[index] = value;
}

uint32_t KDR_FormatedText::GetLevelEnd(int32_t level) const {
  return level >= 0 && level <= 7 ? m_offsets[level + 1] : 0;
}

uint32_t KDR_FormatedText::Normalize() {
  // Into empty reading words the pending ones move whole.
  if (ReadingEmpty()) {
    m_reading.clear();
    m_head = 0;
    m_reading.swap(m_pending);
  } else {
    for (Word& word : m_pending) m_reading.push_back(std::move(word));
  }
  m_pending.clear();
  return 0;
}

void KDR_FormatedText::Export(const Word& word, KDR_FormatedWord* out) const {
  if (out == nullptr) return;
  // The buffer is one byte longer than the longest word, so clearing it first leaves the text
  // null-terminated.
  std::memset(out->text, 0, sizeof out->text);
  std::memcpy(out->text, word.text.data(), std::min<size_t>(word.text.size(), kMaxWord));
  out->kind = word.kind;
  out->value = word.value;
  out->level = word.level;
  out->levelStart = m_offsets[word.level];
  out->lineBreaks = word.lineBreaks;
}

// Pending words are fetched only when the reading words are used up. To reach words added while
// some are still unread, call Normalize first.
uint32_t KDR_FormatedText::GetFirstWord(KDR_FormatedWord* word) {
  if (ReadingEmpty()) Normalize();
  if (ReadingEmpty()) return KDR_FT_END_OF_WORDS;
  m_cursor = m_head;
  Export(m_reading[m_head], word);
  return 0;
}

uint32_t KDR_FormatedText::GetNextWord(KDR_FormatedWord* word) {
  // Adding to the cursor, rather than subtracting from the size, keeps the test right for an empty
  // vector.
  if (m_cursor + 1 >= m_reading.size()) return KDR_FT_END_OF_WORDS;
  ++m_cursor;
  Export(m_reading[m_cursor], word);
  return 0;
}

// Needs a non-empty reading queue. The cursor moves to the new front, so a following GetNextWord
// returns the word after it; GetFirstWord returns the front itself.
void KDR_FormatedText::DropFront() {
  if (++m_head == m_reading.size()) {
    m_reading.clear();
    m_head = 0;
  }
  m_cursor = m_head;
}

uint32_t KDR_FormatedText::DropFirstWord() {
  if (ReadingEmpty()) Normalize();
  if (!ReadingEmpty()) DropFront();
  return 0;
}

uint32_t KDR_FormatedText::SplitFirstWord() {
  Normalize();
  if (ReadingEmpty()) return 0;
  // A copy is needed, since DropFront may clear the vector that holds the word.
  const Word word = m_reading[m_head];
  DropFront();
  // A word of fewer than two characters, an icon included, is removed without a replacement.
  if (word.text.size() < 2) return 0;
  std::vector<Word> parts;
  for (size_t i = 0; i < word.text.size(); ++i) {
    Word part;
    part.kind = word.kind;
    part.value = word.value;
    part.level = word.level;
    // Only the last part keeps the breaks: "ab" followed by two breaks becomes "a" with none and
    // "b" with two.
    part.lineBreaks = i + 1 == word.text.size() ? word.lineBreaks : 0;
    part.sequence = m_sequence++;
    part.text.assign(1, word.text[i]);
    parts.push_back(std::move(part));
  }
  m_reading.insert(m_reading.begin() + m_head, parts.begin(), parts.end());
  return 0;
}

uint32_t KDR_FormatedText::ClearFirstWordBreaks() {
  if (!ReadingEmpty()) m_reading[m_head].lineBreaks = 0;
  return 0;
}

// Acts on the last reading word; words still pending are not looked at.
uint32_t KDR_FormatedText::ClearLastWordBreaks() {
  if (!ReadingEmpty()) m_reading.back().lineBreaks = 0;
  return 0;
}

uint32_t KDR_FormatedText::IsEmpty(bool& empty) const {
  empty = ReadingEmpty() && m_pending.empty();
  return 0;
}

// Style, level, column samples and offsets survive.
uint32_t KDR_FormatedText::Clear() {
  m_pending.clear();
  m_reading.clear();
  m_head = 0;
  m_cursor = 0;
  return 0;
}

uint32_t KDR_FormatedText::ToString(KDR_String& out) {
  out = "";
  std::string text;
  uint32_t tabs = 0;
  KDR_FormatedWord word;
  for (uint32_t code = GetFirstWord(&word); code == 0; code = GetNextWord(&word)) {
    if (word.kind == KDR_FT_ICON) continue;
    // Tabs are counted per line: a level 2 word at the start gets two tabs, a level 3 word after
    // it one more, and a lower level none.
    for (; tabs < word.level; ++tabs) text.push_back('\t');
    text += word.text;
    for (uint8_t i = 0; i < word.lineBreaks; ++i) {
      text.push_back('\n');
      tabs = 0;
    }
  }
  out = KDR_String(text.c_str(), static_cast<uint32_t>(text.size()));
  return 0;
}
