// The address-book filter: selections in batches, held result sets, and
// the test of one cached entry.
#include "addressbook/core/KDR_AddrBookFilter.h"

#include <vector>

#include "data/KDR_ABSubRec.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_abentry.h"
#include "lib/api/velapi_compare.h"
#include "lib/base/bk_list.h"
#include "lib/localstore/ls_ops.h"

namespace {

// Turns sets of search choices into database selections and keeps the matching entries in
// m_results. Count runs the selections and holds the result sets by number without reading their
// entries; GetEntries later reads those held sets, or selects afresh when none are held. m_dirty
// means m_results is not current, and m_holdsResults means this object must free the numbers
// stored in its sets. Matches applies the same expressions to a single cached entry without
// running a selection.
const char kModule[] = "KDR_AddrBookFilter";

// Ranks of the search keys 0 to 15: the lower rank wins.
const uint8_t kRanks[16] = {16, 2, 5, 7, 1, 6, 2, 3, 9, 13, 11, 8, 12, 10, 15, 14};

KDR_Database* Db() { return KDR_Database::GetDatabase(); }

// The empty list of 4-byte ids the selections and the test are handed.
class IdList {
 public:
  IdList() {
    uint32_t code = BK_ListCreate(&m_list, 4, 0, 8, nullptr, nullptr);
    if (code != 0) KDR_Except::ServiceException(kModule, 90, code);
  }
  // Handing the list to a local owner releases it when the destructor ends.
  ~IdList() { KDR_AutoList release(m_list); }
  IdList(const IdList&) = delete;
  IdList& operator=(const IdList&) = delete;
  BK_LIST Get() const { return m_list; }

 private:
  BK_LIST m_list = nullptr;
};

}  // namespace

void KDR_ABCombineSets(const KDR_ABSearchChoiceSet& own, const KDR_ABSearchChoiceSet& other,
                       bool forCount, KDR_String& query, uint32_t& key) {
  // When both sides or neither have a chosen key, the ranks decide; when just one has, its key
  // wins whatever its rank.
  if ((own.indexChosen != 0) == (other.indexChosen != 0))
    key = KDR_AddrBookFilter::LowerRankKey(own.indexNumber, other.indexNumber);
  else if (other.indexChosen != 0)
    key = other.indexNumber;
  else
    key = own.indexNumber;
  // Only the order of the terms depends on forCount. With own "A" and other "B", a count asks for
  // "B && A" and a selection for "A && B".
  const KDR_String& first = forCount ? other.expression : own.expression;
  const KDR_String& second = forCount ? own.expression : other.expression;
  query = first;
  query += " && ";
  query += second;
}

// A key outside the table gets 16, the same as key 0, so keys 1 to 15 all win against it.
uint8_t KDR_AddrBookFilter::RankOf(uint32_t key) { return key < 16 ? kRanks[key] : 16; }

uint32_t KDR_AddrBookFilter::LowerRankKey(uint32_t a, uint32_t b) {
  // On a tie the second key is returned: keys 1 and 6 both rank 2, so (1, 6) gives 6. For (2, 4)
  // the ranks are 5 and 1, giving 4.
  return RankOf(b) > RankOf(a) ? a : b;
}

void KDR_AddrBookFilter::AddChoiceToSet(KDR_ABSearchChoiceSet& set, KDR_ABSearchChoice& choice) {
  choice.AppendQuery(set.expression);
  uint32_t key = choice.GetIndexNumber();
  // The first choice that is not a starts-with takes the key regardless of rank; after that only a
  // lower rank replaces it. If a starts-with left key 1 (rank 2), an exact choice with key 2 (rank
  // 5) still takes over; then key 3 (rank 7) is ignored and key 4 (rank 1) wins.
  if (!choice.IsStartsWith() && set.indexChosen == 0) {
    set.indexNumber = key;
    set.indexChosen = 1;
  } else if (RankOf(set.indexNumber) > RankOf(key)) {
    set.indexNumber = key;
  }
}

KDR_AddrBookFilter::KDR_AddrBookFilter()
    : m_cursorIn(), m_cursorOut(), m_book(), m_dirty(true), m_more(false),
      m_holdsResults(false) {
  m_results.SetAttribute(BK_LIST_NODUPS, 0);
}

// The held result sets stay with the source. The copy starts with m_holdsResults false, so it
// neither reads nor frees them, and if it is dirty it selects again.
KDR_AddrBookFilter::KDR_AddrBookFilter(const KDR_AddrBookFilter& other)
    : KDR_TArray<KDR_ABSearchChoiceSet>(other), m_results(other.m_results),
      m_cursorIn(other.m_cursorIn), m_cursorOut(other.m_cursorOut), m_book(other.m_book),
      m_dirty(other.m_dirty), m_more(other.m_more), m_holdsResults(false) {}

KDR_AddrBookFilter& KDR_AddrBookFilter::operator=(const KDR_AddrBookFilter& other) {
  if (this == &other) return *this;
  // This must come before the base assignment, which overwrites the set numbers needed to free
  // them.
  FreeHeldResults();
  KDR_TArray<KDR_ABSearchChoiceSet>::operator=(other);
  m_results = other.m_results;
  m_cursorIn = other.m_cursorIn;
  m_cursorOut = other.m_cursorOut;
  m_book = other.m_book;
  m_dirty = other.m_dirty;
  m_more = other.m_more;
  m_holdsResults = false;
  return *this;
}

KDR_AddrBookFilter::~KDR_AddrBookFilter() {
  try {
    FreeHeldResults();
  } catch (int) {
    // A result set that cannot be freed goes with its session.
  }
}

void KDR_AddrBookFilter::FreeHeldResults() {
  if (!m_holdsResults) return;
  // The flag is dropped here and each number is zeroed before a holder takes it over, so a second
  // call cannot free the same set again.
  m_holdsResults = false;
  KDR_Database* db = Db();
  for (uint32_t i = 0; i < GetSize(); ++i) {
    uint32_t held = (*this)[i].last;
    (*this)[i].last = 0;
    if (held == 0 || db == nullptr) continue;
    KDR_ABAutoSet holder(db);
    holder.Reset(held);
  }
}

void KDR_AddrBookFilter::Clear() {
  m_dirty = true;
  // The numbers live in the array elements, so they are freed before RemoveAll discards those
  // elements.
  FreeHeldResults();
  RemoveAll();
}

void KDR_AddrBookFilter::Invalidate() {
  // Unlike Clear, this keeps the search choices, so the next read or count runs them again.
  m_dirty = true;
  FreeHeldResults();
}

uint32_t KDR_AddrBookFilter::AddSet() {
  KDR_ABSearchChoiceSet set(Db());
  return Add(set);
}

uint32_t KDR_AddrBookFilter::AddSet(const KDR_ABSearchChoiceSet& set) { return Add(set); }

bool KDR_AddrBookFilter::AddChoice(uint32_t index, KDR_ABSearchChoice& choice) {
  if (index >= GetSize()) return false;
  AddChoiceToSet((*this)[index], choice);
  return true;
}

bool KDR_AddrBookFilter::SelectBatch(const KDR_ABSearchChoiceSet& set, const KDR_String& query,
                                     uint32_t key, uint32_t batch, KDR_ABAutoSet& holder,
                                     uint32_t& count, bool first) {
  IdList ids;
  uint8_t more = 0;
  count = 0;
  if (first) {
    m_cursorOut = VELAPI_xFHId();
    Db()->ABEntrySelect(set.select1, m_book, 0, ids.Get(), query, batch, key, nullptr,
                        &m_cursorOut, holder, count, more);
  } else {
    // The call writes the new position to m_cursorOut while starting from m_cursorIn, so the last
    // end is copied first. The first batch passes no start position.
    m_cursorIn = m_cursorOut;
    Db()->ABEntrySelect(set.select1, m_book, 0, ids.Get(), query, batch, key, &m_cursorIn,
                        &m_cursorOut, holder, count, more);
  }
  return more != 0;
}

uint32_t KDR_AddrBookFilter::SelectAll(const KDR_ABSearchChoiceSet& set, const KDR_String& query,
                                       uint32_t key, KDR_ABAutoSet& holder) {
  uint32_t batch = Db()->GetABEnumBatchSize();
  uint32_t total = 0;
  uint32_t count = 0;
  // One holder goes through all batches, so the caller ends up with one set number. With a batch
  // size of 100 and 250 matches, the counts 100, 100 and 50 add up to 250.
  m_more = SelectBatch(set, query, key, batch, holder, count, true);
  total += count;
  while (m_more) {
    m_more = SelectBatch(set, query, key, batch, holder, count, false);
    total += count;
  }
  return total;
}

uint32_t KDR_AddrBookFilter::Count(KDR_AddrBookFilter* other) {
  // With current results the answer is the number of loaded entries, and no selection runs.
  if (!m_dirty) return m_results.GetSize();
  // Sets held from an earlier count are let go before they are replaced.
  FreeHeldResults();
  m_more = false;
  KDR_Database* db = Db();
  uint32_t total = 0;
  // Set before the loop because FreeHeldResults returns at once while it is false; a failure
  // halfway could otherwise not free the sets already stored.
  m_holdsResults = true;
  try {
    for (uint32_t i = 0; i < GetSize(); ++i) {
      KDR_ABSearchChoiceSet copy = (*this)[i];
      KDR_ABAutoSet holder(db);
      KDR_String query = copy.expression;
      uint32_t key = copy.indexNumber;
      // Only the first set of the other filter takes part, so it must not be empty; CountEntries
      // checks this.
      if (other != nullptr) KDR_ABCombineSets(copy, (*other)[0], true, query, key);
      total += SelectAll(copy, query, key, holder);
      copy.last = holder.Get();
      // Release gives up the number just stored in the copy; otherwise the holder would free the
      // set at the end of this round.
      holder.Release();
      (*this)[i] = copy;
    }
  } catch (int) {
    FreeHeldResults();
    throw;
  }
  // m_dirty remains true here: the entries have been counted but not yet read into m_results.
  return total;
}

uint32_t KDR_AddrBookFilter::CountEntries() { return Count(nullptr); }

uint32_t KDR_AddrBookFilter::CountEntries(KDR_AddrBookFilter& other) {
  if (other.IsEmpty()) return Count(nullptr);
  return Count(&other);
}

void KDR_AddrBookFilter::ReadSetInto(KDR_ABEntryMap& map, KDR_ABAutoSet& holder) {
  map.SetAttribute(BK_LIST_NODUPS, 0);
  map.DeleteAll();
  Db()->GetSharedData()->LoadABEntrySet(holder.Get(), map);
  OnEntriesLoaded(map);
}

void KDR_AddrBookFilter::ReadIntoResults(KDR_ABAutoSet& holder) {
  // The first set loads straight into m_results. Later ones need a map of their own, because
  // ReadSetInto empties its target before loading.
  if (m_results.GetSize() == 0) {
    ReadSetInto(m_results, holder);
    return;
  }
  KDR_ABEntryMap more;
  ReadSetInto(more, holder);
  m_results.Merge(more);
}

// A clean filter just hands out its results. The pointer refers to m_results inside this object,
// so it must not outlive the filter, and later reads change what it shows.
void KDR_AddrBookFilter::FetchHeldResults(KDR_ABEntryMap** out) {
  if (m_dirty && !m_holdsResults) {
    // Nothing held to read: the selections run again.
    Select(nullptr);
  } else if (m_dirty) {
    m_results.SetAttribute(BK_LIST_NODUPS, 0);
    m_results.DeleteAll();
    try {
      for (uint32_t i = 0; i < GetSize(); ++i) {
        KDR_ABAutoSet holder(Db());
        // The number moves from the array to the holder, which frees the set once it is read.
        // After a failure, only sets not yet taken still have a number to free.
        uint32_t held = (*this)[i].last;
        (*this)[i].last = 0;
        holder.Reset(held);
        ReadIntoResults(holder);
      }
    } catch (int) {
      // The sets not yet read are freed too: a later fetch selects again.
      FreeHeldResults();
      throw;
    }
    m_holdsResults = false;
    m_dirty = false;
  }
  if (out != nullptr) *out = &m_results;
}

void KDR_AddrBookFilter::Select(KDR_AddrBookFilter* other) {
  m_results.SetAttribute(BK_LIST_NODUPS, 0);
  m_results.DeleteAll();
  m_more = false;
  KDR_ABAutoSet holder(Db());
  for (uint32_t i = 0; i < GetSize(); ++i) {
    // Each round starts with an empty holder, so one set's selection does not continue in the
    // previous set's results.
    holder.Reset(0);
    KDR_ABSearchChoiceSet copy = (*this)[i];
    KDR_String query = copy.expression;
    uint32_t key = copy.indexNumber;
    if (other != nullptr) KDR_ABCombineSets(copy, (*other)[0], false, query, key);
    SelectAll(copy, query, key, holder);
    ReadIntoResults(holder);
  }
  // Reached only when every set was read; an exception leaves the filter dirty, so the next call
  // starts over.
  m_dirty = false;
}

void KDR_AddrBookFilter::GetEntries(KDR_ABEntryMap** out) {
  if (m_holdsResults) {
    FetchHeldResults(out);
    return;
  }
  if (m_dirty) Select(nullptr);
  if (out != nullptr) *out = &m_results;
}

void KDR_AddrBookFilter::GetEntries(KDR_AddrBookFilter& other, KDR_ABEntryMap** out) {
  if (other.IsEmpty()) {
    GetEntries(out);
    return;
  }
  // Held sets are read as they were counted, without applying the other filter again, so a caller
  // should pass the same filter to the count and the fetch.
  if (m_holdsResults) {
    FetchHeldResults(out);
    return;
  }
  if (m_dirty) {
    if (!other.HoldsResults()) other.CountEntries();
    Select(&other);
  }
  if (out != nullptr) *out = &m_results;
}

bool KDR_AddrBookFilter::Test(KDR_ABSubRec* entry, KDR_AddrBookFilter* other) {
  if (entry == nullptr) return false;
  VELAPI_ABEntryShort* brief = entry->GetRecordRef();
  // Entries of another address book fail before any expression is evaluated.
  if (xAddressBookIdCompare(&brief->xAddressBookId, &m_book) != 0) return false;
  VELAPI_AddressBookEntry full;
  ABEntryShortToFull(brief, &full);
  IdList ids;
  uint32_t passes = 0;
  // The sets are alternatives, and the other filter's first set narrows each one. Sets A and B
  // with C are tried as "A && C", then "B && C", stopping at the first pass. A filter without sets
  // matches nothing.
  for (uint32_t i = 0; i < GetSize() && passes == 0; ++i) {
    KDR_String query = (*this)[i].expression;
    if (other != nullptr) {
      query += " && ";
      query += (*other)[0].expression;
    }
    // The extra byte holds the terminating zero of the C string the test takes.
    std::vector<char> text(query.GetLength() + 1);
    query.CopyToBuffer(text.data(), static_cast<uint32_t>(text.size()));
    uint32_t code = ABEntryPassesSearchString(text.data(), ids.Get(), &full, &passes);
    if (code != 0) KDR_Except::ServiceException(kModule, 100, code);
  }
  return passes != 0;
}

bool KDR_AddrBookFilter::Matches(KDR_ABSubRec* entry) { return Test(entry, nullptr); }

bool KDR_AddrBookFilter::Matches(KDR_ABSubRec* entry, KDR_AddrBookFilter& other) {
  if (other.IsEmpty()) return Test(entry, nullptr);
  return Test(entry, &other);
}

// Does nothing here; ReadSetInto calls it with each freshly loaded map, before any merge into
// m_results.
void KDR_AddrBookFilter::OnEntriesLoaded(KDR_ABEntryMap&) {}
