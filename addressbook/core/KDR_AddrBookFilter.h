// KDR_AddrBookFilter: the entries of one address book that satisfy a list
// of criteria sets. The criteria of one set are joined by AND in one
// expression text; the sets are alternatives, each selected on its own, and
// the filter's result is the union of theirs. Counting selects and keeps
// the result sets; fetching reads them into a map of the cache's entries.
// KDR_ABGroupDef: a filter and the label of its letter group.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ADDRBOOKFILTER_H
#define QV_ADDRESSBOOK_CORE_KDR_ADDRBOOKFILTER_H

#include <cstdint>

#include "data/KDR_ABSearchChoice.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_String.h"
#include "foundation/KDR_TArray.h"
#include "lib/api/velapi_ids.h"

class KDR_ABAutoSet;
class KDR_ABSubRec;
class KDR_Database;

class KDR_AddrBookFilter : public KDR_TArray<KDR_ABSearchChoiceSet> {
 public:
  KDR_AddrBookFilter();
  // A copy takes the sets (with their held ids), the results, the cursors,
  // the book and the dirty and more flags, but never holds results: it
  // neither reads nor frees the sets of the filter it was copied from.
  KDR_AddrBookFilter(const KDR_AddrBookFilter& other);
  // Frees the result sets this filter holds first.
  KDR_AddrBookFilter& operator=(const KDR_AddrBookFilter& other);
  virtual ~KDR_AddrBookFilter();

  // The number of matching entries; a dirty filter selects and keeps the
  // result sets (an entry found by two sets counts twice). With another
  // filter each set is joined with the other's first set.
  virtual uint32_t CountEntries();
  virtual uint32_t CountEntries(KDR_AddrBookFilter& other);
  // Reads the held result sets into the results (a dirty filter that holds
  // none selects again), then hands out the results.
  virtual void FetchHeldResults(KDR_ABEntryMap** out);
  // Makes the results current and hands them out (owned by the filter).
  virtual void GetEntries(KDR_ABEntryMap** out);
  virtual void GetEntries(KDR_AddrBookFilter& other, KDR_ABEntryMap** out);
  // True when the cached entry belongs to the filter's book and satisfies
  // at least one set. Failures of the test: "KDR_AddrBookFilter" 100.
  virtual bool Matches(KDR_ABSubRec* entry);
  virtual bool Matches(KDR_ABSubRec* entry, KDR_AddrBookFilter& other);
  // Called after a result set was read into a map.
  virtual void OnEntriesLoaded(KDR_ABEntryMap& map);

  void SetAddressBookId(const VELAPI_xAddressBookId& book) { m_book = book; }
  void GetAddressBookId(VELAPI_xAddressBookId& book) const { book = m_book; }
  const VELAPI_xAddressBookId& GetAddressBookId() const { return m_book; }
  bool HoldsResults() const { return m_holdsResults; }
  bool IsDirty() const { return m_dirty; }
  bool IsEmpty() const { return GetSize() == 0; }
  // Dirty, the held result sets freed and every set removed; the results
  // stay until the next fetch.
  void Clear();
  // Dirty and the held result sets freed; the sets stay.
  void Invalidate();
  // Appends a cleared set, or a copy of one; answers its index.
  uint32_t AddSet();
  uint32_t AddSet(const KDR_ABSearchChoiceSet& set);
  // Adds the criterion to set `index`; false when there is no such set.
  bool AddChoice(uint32_t index, KDR_ABSearchChoice& choice);

  static void AddChoiceToSet(KDR_ABSearchChoiceSet& set, KDR_ABSearchChoice& choice);
  // The key of lower rank (b on equal ranks).
  static uint32_t LowerRankKey(uint32_t a, uint32_t b);
  static uint8_t RankOf(uint32_t key);

 protected:
  // One batch of a selection into the holder's set; answers the more flag.
  bool SelectBatch(const KDR_ABSearchChoiceSet& set, const KDR_String& query, uint32_t key,
                   uint32_t batch, KDR_ABAutoSet& holder, uint32_t& count, bool first);
  // Every batch of one selection; answers the entries counted.
  uint32_t SelectAll(const KDR_ABSearchChoiceSet& set, const KDR_String& query, uint32_t key,
                     KDR_ABAutoSet& holder);
  void ReadSetInto(KDR_ABEntryMap& map, KDR_ABAutoSet& holder);
  // Reads the holder's set into the results, merging once they hold some.
  void ReadIntoResults(KDR_ABAutoSet& holder);
  void FreeHeldResults();
  uint32_t Count(KDR_AddrBookFilter* other);
  void Select(KDR_AddrBookFilter* other);
  bool Test(KDR_ABSubRec* entry, KDR_AddrBookFilter* other);

  KDR_ABEntryMap m_results;
  VELAPI_xFHId m_cursorIn;
  VELAPI_xFHId m_cursorOut;
  VELAPI_xAddressBookId m_book;
  bool m_dirty;
  bool m_more;
  bool m_holdsResults;
};

// The query and the search key of a set joined with another filter's first
// set: for the count the other's text comes first.
void KDR_ABCombineSets(const KDR_ABSearchChoiceSet& own, const KDR_ABSearchChoiceSet& other,
                       bool forCount, KDR_String& query, uint32_t& key);

class KDR_ABGroupDef {
 public:
  KDR_ABGroupDef() = default;
  KDR_ABGroupDef(const KDR_AddrBookFilter& filter, const KDR_String& label)
      : m_filter(filter), m_label(label) {}
  KDR_ABGroupDef(const KDR_ABGroupDef& other) = default;
  KDR_ABGroupDef& operator=(const KDR_ABGroupDef& other) = default;

  KDR_AddrBookFilter& GetFilter() { return m_filter; }
  const KDR_AddrBookFilter& GetFilter() const { return m_filter; }
  const KDR_String& GetLabel() const { return m_label; }

 private:
  KDR_AddrBookFilter m_filter;
  KDR_String m_label;
};

#endif
