// The address-book filter over a real store: the expression texts and
// search keys its criteria make, the states of counting and fetching, the
// batches of a large group, and the test of one cached entry.
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "addressbook/core/KDR_AddrBookFilter.h"
#include "addressbook/core/KDR_AddrBookGrouping.h"
#include "data/KDR_ABSubRec.h"
#include "tests/addressbook/core/ab_core_fixture.h"

namespace {

struct Criterion {
  uint32_t kind;
  uint32_t qualifier;
  const char* value;
};

// The texts and search keys of sets built from criteria, in order.
TEST_F(ABCoreTest, CriteriaWriteEscapedTextsAndChooseTheSearchKey) {
  struct Case {
    std::vector<Criterion> criteria;
    const char* text;
    uint32_t key;
    uint32_t exact;
  } cases[] = {
      {{{kLast, KDR_AB_STARTS_WITH, "O'Br"}}, "LASTNAME == \"o\\'br*\"", 1, 0},
      {{{kCompany, KDR_AB_EQUALS, "A*B"}}, "COMPANY == \"a\\*b\"", 5, 1},
      {{{kFirst, KDR_AB_STARTS_WITH, "jo"}, {kCompany, KDR_AB_EQUALS, "acme"}},
       "FIRSTNAME == \"jo*\" && COMPANY == \"acme\"", 5, 1},
      {{{kFirst, KDR_AB_STARTS_WITH, "jo"}}, "FIRSTNAME == \"jo*\"", 1, 0},
      {{{kAlias, KDR_AB_STARTS_WITH, "X"}}, "ALIASNAME == \"x*\"", 4, 0},
      {{{kLast, KDR_AB_EQUALS, "a\\b\"c"}}, "LASTNAME == \"a\\\\b\\\"c\"", 1, 1},
      // The first "is" sets the key; a later one only with a lower rank.
      {{{kCompany, KDR_AB_EQUALS, "x"}, {kAlias, KDR_AB_EQUALS, "y"}},
       "COMPANY == \"x\" && ALIASNAME == \"y\"", 4, 1},
      {{{kAlias, KDR_AB_EQUALS, "y"}, {kCompany, KDR_AB_EQUALS, "x"}},
       "ALIASNAME == \"y\" && COMPANY == \"x\"", 4, 1},
  };
  for (const Case& c : cases) {
    KDR_AddrBookFilter filter;
    uint32_t index = filter.AddSet();
    for (const Criterion& k : c.criteria) {
      FixedChoice choice(k.kind, k.qualifier, k.value);
      ASSERT_TRUE(filter.AddChoice(index, choice));
    }
    EXPECT_STREQ(filter[index].expression.GetBuffer(), c.text);
    EXPECT_EQ(filter[index].indexNumber, c.key) << c.text;
    EXPECT_EQ(filter[index].indexChosen, c.exact) << c.text;
    FixedChoice extra(kLast, KDR_AB_EQUALS, "z");
    EXPECT_FALSE(filter.AddChoice(1, extra));
  }
  EXPECT_EQ(KDR_AddrBookFilter::LowerRankKey(1, 6), 6u);  // equal ranks: the second
  EXPECT_EQ(KDR_AddrBookFilter::LowerRankKey(2, 1), 1u);
  EXPECT_EQ(KDR_AddrBookFilter::LowerRankKey(4, 9), 4u);
}

// Count then fetch selects once; Invalidate selects again; a copy holds
// nothing; an empty filter counts 0 and matches nothing.
TEST_F(ABCoreTest, CountingHoldsTheSelectionUntilItIsFetchedOrInvalidated) {
  VELAPI_xAddressBookId book = MakeBook("Friends");
  MakeEntry(book, "Ames");
  MakeEntry(book, "Amis");
  MakeEntry(book, "Berg");

  KDR_AddrBookFilter empty;
  empty.SetAddressBookId(book);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.CountEntries(), 0u);
  EXPECT_TRUE(empty.HoldsResults());
  KDR_ABEntryMap* map = nullptr;
  empty.GetEntries(&map);
  EXPECT_EQ(map->GetSize(), 0u);

  KDR_AddrBookFilter filter;
  filter.SetAddressBookId(book);
  FixedChoice am(kLast, KDR_AB_STARTS_WITH, "am");
  filter.AddChoice(filter.AddSet(), am);
  EXPECT_EQ(filter.CountEntries(), 2u);
  EXPECT_TRUE(filter.HoldsResults());
  EXPECT_TRUE(filter.IsDirty());
  KDR_AddrBookFilter copy(filter);
  EXPECT_FALSE(copy.HoldsResults());

  // An entry made after the count is not in the held set.
  VELAPI_xFHId late = MakeEntry(book, "Amos");
  filter.GetEntries(&map);
  EXPECT_EQ(map->GetSize(), 2u);
  EXPECT_FALSE(filter.HoldsResults());
  EXPECT_FALSE(filter.IsDirty());
  EXPECT_EQ(filter.CountEntries(), 2u);  // clean: the map's size

  filter.Invalidate();
  filter.GetEntries(&map);
  EXPECT_EQ(map->GetSize(), 3u);
  EXPECT_TRUE(map->Contains(late));

  // Count, Invalidate, fetch: selects again and reads no freed set.
  filter.Invalidate();
  EXPECT_EQ(filter.CountEntries(), 3u);
  filter.Invalidate();
  filter.FetchHeldResults(&map);
  EXPECT_EQ(map->GetSize(), 3u);

  // Assigning over a filter that holds sets lets them go.
  filter.Invalidate();
  filter.CountEntries();
  filter = copy;
  EXPECT_FALSE(filter.HoldsResults());
  filter.Clear();
  EXPECT_TRUE(filter.IsEmpty());
}

// A cached entry matches only in its own book, and only when a set holds.
TEST_F(ABCoreTest, AnEntryOfAnotherBookNeverMatches) {
  VELAPI_xAddressBookId mine = MakeBook("Mine");
  VELAPI_xAddressBookId other = MakeBook("Other");
  VELAPI_xFHId there = MakeEntry(other, "Ames");
  VELAPI_xFHId here = MakeEntry(mine, "Ames");
  ASSERT_EQ(Cache()->RefreshABEntry(there, 0), 0u);
  ASSERT_EQ(Cache()->RefreshABEntry(here, 0), 0u);
  KDR_ABSubRec* a = nullptr;
  KDR_ABSubRec* b = nullptr;
  ASSERT_EQ(Cache()->FindABEntry(there, a), 0u);
  ASSERT_EQ(Cache()->FindABEntry(here, b), 0u);

  KDR_AddrBookFilter filter;
  filter.SetAddressBookId(mine);
  EXPECT_FALSE(filter.Matches(b));  // no set
  FixedChoice ames(kLast, KDR_AB_EQUALS, "AMES");
  filter.AddChoice(filter.AddSet(), ames);
  EXPECT_TRUE(filter.Matches(b));
  EXPECT_FALSE(filter.Matches(a));

  KDR_AddrBookFilter company;
  FixedChoice acme(kCompany, KDR_AB_EQUALS, "acme");
  company.AddChoice(company.AddSet(), acme);
  EXPECT_FALSE(filter.Matches(b, company));
  Cache()->NotifyChanges(nullptr, false);
}

// Over a few hundred entries of mixed letters, cases and characters that
// need escaping: the letter groups' counts, fetched entries and matches
// agree, every entry is in exactly one group, and a group joined with a
// user's filter yields the intersection.
TEST_F(ABCoreTest, LetterGroupsPartitionTheBookAndAgreeWithTheTest) {
  VELAPI_xAddressBookId book = MakeBook("Many");
  const char* stems[] = {"ames", "Ames", "berg", "Crane", "d'arcy", "O'Brien", "a*b", "q\\x",
                         "Ygg", "zeta", "Zulu", "1st", "_under", "~tilde", "Mc\"Q", "xeno"};
  std::vector<VELAPI_xFHId> ids;
  for (int i = 0; i < 320; ++i) {
    std::string last = std::string(stems[i % 16]) + std::to_string(i);
    ids.push_back(MakeEntry(book, last.c_str(), "", i % 5 == 0 ? "Acme" : "Other"));
  }
  for (const VELAPI_xFHId& id : ids) ASSERT_EQ(Cache()->RefreshABEntry(id, 0), 0u);

  KDR_AddrBookFilter user;
  FixedChoice acme(kCompany, KDR_AB_EQUALS, "ACME");
  user.AddChoice(user.AddSet(), acme);
  user.SetAddressBookId(book);

  KDR_AddrBookGrouping grouping(2, 3);
  std::set<std::tuple<uint16_t, uint32_t, uint32_t>> seen;
  uint32_t total = 0, acmeTotal = 0;
  for (uint32_t g = 0; g < grouping.GetGroupCount(); ++g) {
    KDR_ABGroupDef def;
    grouping.GetGroup(g, def);
    KDR_AddrBookFilter group = def.GetFilter();
    group.SetAddressBookId(book);
    uint32_t count = group.CountEntries();
    KDR_ABEntryMap* map = nullptr;
    group.FetchHeldResults(&map);
    EXPECT_EQ(map->GetSize(), count) << def.GetLabel().GetBuffer();
    total += count;
    for (const VELAPI_xFHId& id : ids) {
      KDR_ABSubRec* entry = nullptr;
      ASSERT_EQ(Cache()->FindABEntry(id, entry), 0u);
      EXPECT_EQ(group.Matches(entry), map->Contains(id)) << def.GetLabel().GetBuffer();
      if (map->Contains(id)) seen.insert(std::make_tuple(id.node, id.number, id.third));
    }
    KDR_AddrBookFilter joined = def.GetFilter();
    joined.SetAddressBookId(book);
    uint32_t acmeCount = joined.CountEntries(user);
    joined.GetEntries(user, &map);
    EXPECT_EQ(map->GetSize(), acmeCount);
    VELAPI_xFHId id;
    KDR_ABSubRec* entry = nullptr;
    for (bool more = map->IterStart(id, entry); more; more = map->IterContinue(id, entry))
      EXPECT_TRUE(group.Matches(entry, user));
    acmeTotal += acmeCount;
  }
  EXPECT_EQ(total, 320u);
  EXPECT_EQ(seen.size(), 320u);
  EXPECT_EQ(acmeTotal, 64u);
  Cache()->NotifyChanges(nullptr, false);
}

// A group beyond one batch: the batches add up to every entry once.
TEST_F(ABCoreTest, AGroupLargerThanABatchIsCountedAndFetchedWhole) {
  VELAPI_xAddressBookId book = MakeBook("Large");
  const uint32_t kEntries = db_->GetABEnumBatchSize() + 5;
  for (uint32_t i = 0; i < kEntries; ++i) {
    char last[16];
    std::snprintf(last, sizeof last, "b%05u", i);
    MakeEntry(book, last);
  }
  MakeEntry(book, "Cole");
  KDR_AddrBookGrouping grouping(2, 1);
  KDR_ABGroupDef b;
  grouping.GetGroup(1, b);
  ASSERT_STREQ(b.GetLabel().GetBuffer(), "B");
  KDR_AddrBookFilter group = b.GetFilter();
  group.SetAddressBookId(book);
  EXPECT_EQ(group.CountEntries(), kEntries);
  KDR_ABEntryMap* map = nullptr;
  group.FetchHeldResults(&map);
  std::set<std::tuple<uint16_t, uint32_t, uint32_t>> ids;
  VELAPI_xFHId id;
  KDR_ABSubRec* entry = nullptr;
  for (bool more = map->IterStart(id, entry); more; more = map->IterContinue(id, entry))
    ids.insert(std::make_tuple(id.node, id.number, id.third));
  EXPECT_EQ(ids.size(), kEntries);

  group.Invalidate();
  group.GetEntries(&map);
  EXPECT_EQ(map->GetSize(), kEntries);
  Cache()->NotifyChanges(nullptr, false);
}

}  // namespace
