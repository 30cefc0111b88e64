// KDR_FormatedText: a short text held as words, each with a style (kind 0-2,
// or 3 for an icon with its icon kind as value), a column level 0-7 and the
// line breaks that follow it. Producers add text, icons and other texts;
// consumers read the words in order, measure, split and place them.
//
// New words go to the pending words; they join the reading words (behind
// them) when a reader finds the reading words exhausted (normalisation).
// GetNextWord walks the reading words only.
//
// AddText flags (combinable): 1 flowing text (no line breaks; every word
// ends with one blank), 2 the last word loses its trailing blanks, 4 leading
// separators stay a word of their own instead of joining the last word.
// A word holds at most 150 characters; a tab is stored as eight blanks.
//
// Result codes: 0 success; 0x20004 reading past the last word or reading an
// empty text (the out record is then untouched). Operations on the first or
// last word answer 0 when there is none. Nothing is thrown.
#ifndef QV_LISTS_KDR_FORMATEDTEXT_H
#define QV_LISTS_KDR_FORMATEDTEXT_H

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KDR_String.h"

enum : uint32_t { KDR_FT_END_OF_WORDS = 0x20004 };
enum : uint8_t { KDR_FT_ICON = 3 };
enum : uint16_t { KDR_FT_FLOW = 1, KDR_FT_TRIM_END = 2, KDR_FT_KEEP_SEPARATORS = 4 };

struct KDR_FormatedWord {
  char text[151];
  uint8_t kind;
  uint32_t value;
  uint32_t levelStart;
  uint8_t level;
  uint8_t lineBreaks;
};

class KDR_FormatedText {
 public:
  static constexpr uint32_t kMaxWord = 150;

  KDR_FormatedText();
  virtual ~KDR_FormatedText();
  KDR_FormatedText(const KDR_FormatedText& other) = default;
  KDR_FormatedText& operator=(const KDR_FormatedText& other) = default;

  uint32_t SetColumns(const char* const samples[8]);

  uint32_t AddText(const char* text, uint16_t flags);
  uint32_t AddString(KDR_String text, uint16_t flags);
  uint32_t AddStyledText(uint8_t style, const char* text, uint16_t flags);
  uint32_t AddStyledString(uint8_t style, KDR_String text, uint16_t flags);
  uint32_t AddIcon(uint32_t iconKind);
  uint32_t Append(KDR_FormatedText& other);

  uint32_t ResetIndent();
  uint32_t Indent();
  uint32_t Unindent();
  uint32_t GetLevel() const { return m_level; }
  uint8_t GetStyle() const { return m_style; }

  KDR_String GetColumn(uint8_t level) const;
  void SetLevelOffset(uint8_t index, uint32_t value);
  uint32_t GetLevelOffset(uint8_t index) const { return index <= 8 ? m_offsets[index] : 0; }
  uint32_t GetLevelEnd(int32_t level) const;
  // Where a level starts: offset `level` for levels 0-7, else 0.
  uint32_t GetTabStop(uint8_t level) const { return level <= 7 ? m_offsets[level] : 0; }

  uint32_t GetFirstWord(KDR_FormatedWord* word);
  uint32_t GetNextWord(KDR_FormatedWord* word);
  uint32_t DropFirstWord();
  uint32_t SplitFirstWord();
  uint32_t ClearFirstWordBreaks();
  uint32_t ClearLastWordBreaks();
  uint32_t IsEmpty(bool& empty) const;
  uint32_t Clear();
  uint32_t ToString(KDR_String& out);
  uint32_t Normalize();

 private:
  struct Word {
    uint8_t kind = 0;
    uint32_t value = 0;
    uint32_t reserved = 0;
    uint8_t level = 0;
    uint8_t lineBreaks = 0;
    uint32_t sequence = 0;
    std::string text;
  };

  void Export(const Word& word, KDR_FormatedWord* out) const;
  bool ReadingEmpty() const { return m_head == m_reading.size(); }
  // Takes the first reading word off.
  void DropFront();

  // The column samples are short texts kept in place (every row of a tree
  // holds a set), so that a row made or dropped does not allocate for them.
  std::string m_samples[8];
  uint32_t m_offsets[9] = {};
  uint8_t m_style = 0;
  uint32_t m_level = 0;
  std::vector<Word> m_pending;  // oldest first; the back is the latest
  // The words to read from m_head on; those before it were taken off the
  // front (a printed text takes its words off one at a time).
  std::vector<Word> m_reading;
  size_t m_head = 0;
  uint32_t m_sequence = 0;
  size_t m_cursor = 0;  // the word GetNextWord last returned
};

#endif
