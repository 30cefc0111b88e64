// KDR_ABSearchChoice: one criterion row of the address-book filter (field
// equals or starts with a text) and its clause of the entry search
// expression. The row's widgets belong to the window class, which fills
// GetChoice and SetChoice. KDR_ABSearchChoiceSet: the expression and the
// selection parameters of one filter.
#ifndef QV_DATA_KDR_ABSEARCHCHOICE_H
#define QV_DATA_KDR_ABSEARCHCHOICE_H

#include <cstdint>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_ids.h"

class KDR_Database;

enum : uint32_t { KDR_AB_STARTS_WITH = 1, KDR_AB_EQUALS = 2 };

class KDR_ABSearchChoice {
 public:
  KDR_ABSearchChoice() : m_kind(0), m_qualifier(0) {}
  virtual ~KDR_ABSearchChoice() = default;

  virtual void GetChoice(uint32_t& kind, uint32_t& qualifier, KDR_String& value) = 0;
  virtual void SetChoice(uint32_t kind, uint32_t qualifier, const KDR_String& value) = 0;

  // Appends this row's clause (joined with " && ") to the expression. A
  // kind without a keyword appends nothing at all.
  void AppendQuery(KDR_String& expression);
  bool IsEmpty();
  bool IsStartsWith() const { return m_qualifier == KDR_AB_STARTS_WITH; }
  uint32_t GetIndexNumber() const { return IndexNumberOf(m_kind); }
  // Reads a clause back into the row.
  void ParseCriterion(const KDR_String& clause);

  static uint32_t KindFromKeyword(const KDR_String& keyword);
  static const char* KeywordOf(uint32_t kind);
  static uint32_t IndexNumberOf(uint32_t kind);
  // Backslash, star, double and single quote are preceded by a backslash.
  static void Escape(KDR_String& value);
  // The inverse of Escape: a backslash takes the next character as it is.
  static void Unescape(KDR_String& value);

 protected:
  uint32_t m_kind;
  uint32_t m_qualifier;
  KDR_String m_value;
};

// The selection parameters of an address-book entry search.
struct ABRecSelectParams {
  uint32_t select1;
  uint32_t select2;
  uint8_t byteValue;
  uint16_t shortValue;
  VELAPI_xItemId owner;
  KDR_String expression;
  uint32_t further[6];
  uint32_t indexNumber;
  uint32_t indexChosen;
  uint32_t last;
};

class KDR_ABSearchChoiceSet : public ABRecSelectParams {
 public:
  explicit KDR_ABSearchChoiceSet(KDR_Database* database);
  KDR_ABSearchChoiceSet(const KDR_ABSearchChoiceSet& other);
  KDR_ABSearchChoiceSet& operator=(const KDR_ABSearchChoiceSet& other);

  void ClearParams();

 private:
  KDR_Database* m_database;
};

#endif
