// The window filter's entries selected once and shared out to the letter
// folders.
#include "addressbook/core/KDR_ABFilterShare.h"

#include <cstring>
#include <memory>
#include <string>

#include "data/KDR_ABSearchChoice.h"
#include "data/KDR_ABSubRec.h"
#include "data/KDR_SharedData.h"
#include "lib/api/api_abentry.h"
#include "lib/localstore/ls_ops.h"

namespace {

// The criterion kinds of the filter rows; the search key of each is the
// index of the field its keyword names.
constexpr uint32_t kFirstKind = 5;
constexpr uint32_t kLastKind = 17;
// Kinds whose field the cached (short) entries do not hold.
bool IsCachedKind(uint32_t kind) { return kind != 7 && kind != 11; }

// The keyword whose field search key `key` walks; null for the book key
// (every entry has a book) and, with `known` false, for a key no keyword
// names.
const char* KeywordOfKey(uint32_t key, uint32_t* kindOut, bool& known) {
  known = true;
  if (key == 0 || key == 14) return nullptr;
  for (uint32_t kind = kFirstKind; kind <= kLastKind; ++kind) {
    if (KDR_ABSearchChoice::IndexNumberOf(kind) != key) continue;
    if (kindOut != nullptr) *kindOut = kind;
    return KDR_ABSearchChoice::KeywordOf(kind);
  }
  known = false;
  return nullptr;
}

// Whether one of the expression's clauses (joined by " && ") starts with
// `keyword` followed by `op`. Values are written in lower case, so an upper
// case keyword is never part of a value.
bool HasClause(const KDR_String& expression, const char* keyword, const char* op) {
  const std::string text = expression.GetBuffer();
  const std::string clause = std::string(keyword) + op;
  if (text.compare(0, clause.size(), clause) == 0) return true;
  return text.find(" && " + clause) != std::string::npos;
}

bool NamesUncachedField(const KDR_String& expression) {
  for (uint32_t kind = kFirstKind; kind <= kLastKind; ++kind) {
    if (IsCachedKind(kind)) continue;
    const char* keyword = KDR_ABSearchChoice::KeywordOf(kind);
    if (keyword != nullptr && std::string(expression.GetBuffer()).find(keyword) != std::string::npos)
      return true;
  }
  return false;
}

// One parsed expression, evaluated on many entries.
class Conditions {
 public:
  Conditions() = default;
  ~Conditions() {
    if (m_parsed || m_cx != nullptr || m_list != nullptr)
      LsABConditionsDone(0, "KDR_ABFilterShare", m_step, &m_cx, &m_list);
  }
  Conditions(const Conditions&) = delete;
  Conditions& operator=(const Conditions&) = delete;
  bool Parse(const std::string& expression) {
    uint32_t rc = LsABConditionsParse(expression.c_str(), nullptr, &m_cx, &m_list, &m_step);
    m_parsed = true;
    return rc == 0;
  }
  bool Passes(const VELAPI_AddressBookEntry& entry) const {
    return AB_ConditionListEvaluate(m_list, &entry, nullptr) != 0;
  }

 private:
  LS_ABLEX* m_cx = nullptr;
  BK_LIST m_list = nullptr;
  const char* m_step = nullptr;
  bool m_parsed = false;
};

}  // namespace

KDR_ABFilterShare::KDR_ABFilterShare(const KDR_AddrBookFilter& filter,
                                     const VELAPI_xAddressBookId& book)
    : m_filter(filter), m_book(book) {}

KDR_ABFilterShare::~KDR_ABFilterShare() {
  for (KDR_ABSubRec* entry : m_entries) entry->Release();
}

bool KDR_ABFilterShare::Load() {
  m_state = kUnavailable;
  if (m_filter.IsEmpty()) return false;
  const KDR_ABSearchChoiceSet& first = m_filter[0];
  // The selection walks the index of a field the filter tests for a value
  // (each criterion is "equals" or "starts with"), so that it finds every
  // entry the filter passes: the one of lowest rank.
  uint32_t key = 0;
  bool found = false;
  for (uint32_t kind = kFirstKind; kind <= kLastKind; ++kind) {
    const char* keyword = KDR_ABSearchChoice::KeywordOf(kind);
    if (keyword == nullptr || !HasClause(first.expression, keyword, " == ")) continue;
    const uint32_t index = KDR_ABSearchChoice::IndexNumberOf(kind);
    if (!found || KDR_AddrBookFilter::RankOf(index) < KDR_AddrBookFilter::RankOf(key)) key = index;
    found = true;
  }
  if (!found) return false;
  KDR_AddrBookFilter select;
  KDR_ABSearchChoiceSet set = first;
  set.indexNumber = key;
  set.last = 0;
  select.AddSet(set);
  select.SetAddressBookId(m_book);
  try {
    KDR_ABEntryMap* entries = nullptr;
    select.GetEntries(&entries);
    VELAPI_xFHId id;
    KDR_ABSubRec* entry = nullptr;
    if (entries != nullptr)
      for (bool more = entries->IterStart(id, entry); more; more = entries->IterContinue(id, entry)) {
        entry->AddRef();
        m_entries.push_back(entry);
      }
  } catch (int) {
    // The folders select their own entries, and report what fails there.
    for (KDR_ABSubRec* entry : m_entries) entry->Release();
    m_entries.clear();
    return false;
  }
  m_state = kLoaded;
  return true;
}

bool KDR_ABFilterShare::ShareOf(const KDR_AddrBookFilter& group, std::vector<KDR_ABSubRec*>& out) {
  out.clear();
  if (m_state == kNotYet) Load();
  if (m_state != kLoaded || group.IsEmpty()) return false;
  const KDR_ABSearchChoiceSet& first = m_filter[0];
  // One test a set of the folder's filter: the set itself, and a value in
  // the field its joined selection walks.
  std::vector<std::unique_ptr<Conditions>> tests;
  for (uint32_t i = 0; i < group.GetSize(); ++i) {
    const KDR_ABSearchChoiceSet& own = group[i];
    if (own.expression.IsEmpty() || NamesUncachedField(own.expression)) return false;
    KDR_String joined;
    uint32_t key = 0;
    KDR_ABCombineSets(own, first, false, joined, key);
    std::string text = own.expression.GetBuffer();
    uint32_t kind = 0;
    bool known = false;
    const char* keyword = KeywordOfKey(key, &kind, known);
    if (!known) return false;
    if (keyword != nullptr) {
      if (IsCachedKind(kind)) {
        text += " && ";
        text += keyword;
        text += " == \"*\"";
      } else if (!HasClause(first.expression, keyword, " == ")) {
        // Only the filter's own clause would tell that the entry has it.
        return false;
      }
    }
    tests.emplace_back(new Conditions);
    if (!tests.back()->Parse(text)) return false;
  }
  // One record cleared once takes each entry's summary in turn: the fields
  // beyond the summary stay empty, as a conversion of its own leaves them.
  VELAPI_AddressBookEntry full;
  std::memset(&full, 0, sizeof full);
  for (KDR_ABSubRec* entry : m_entries) {
    ::ABEntryShortIntoFull(entry->GetRecordRef(), &full);
    for (const auto& test : tests) {
      if (!test->Passes(full)) continue;
      out.push_back(entry);
      break;
    }
  }
  return true;
}
