// The recurrence generator: the five kinds, exclusions, maxima and refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/base/bk_recur.h"

namespace {

// Months are counted from 0, so D(1, 2, 1998) is 1 March 1998. The structure is cleared first, so
// no field holds leftover stack data.
BK_DATE D(uint16_t day, uint16_t month, uint16_t year) {
  BK_DATE d;
  memset(&d, 0, sizeof d);
  EXPECT_EQ(BK_DateSet(&d, day, month, year), 0u);
  return d;
}

// A list of 2-byte ids, owned by the test.
struct Ids {
  // The destructor frees the list, so a rule that is given `l` merely borrows it and must not be
  // used after its Ids object is gone.
  BK_LIST l = nullptr;
  explicit Ids(std::vector<uint16_t> ids, uint32_t id_size = 2) {
    EXPECT_EQ(BK_ListCreate(&l, id_size, 0, BK_LIST_PLAIN, nullptr, nullptr),
              0u);
    for (uint16_t id : ids) {
      // The list is handed a pointer and takes id_size bytes from it. A 32-bit variable serves
      // both sizes: with 2 bytes the low half is read, which relies on little-endian order.
      uint32_t wide = id;
      EXPECT_EQ(BK_ListAddLast(l, &wide, nullptr), 0u);
    }
  }
  ~Ids() { BK_ListDestroy(&l); }
};

// Clearing the rule leaves both exclusion lists null, so a test sets them itself when it needs
// them. The dates are copied, the selection list is not.
BK_RECUR Rule(uint16_t kind, uint16_t interval, BK_DATE start, BK_DATE end,
              BK_LIST selection = nullptr) {
  BK_RECUR r;
  memset(&r, 0, sizeof r);
  r.kind = kind;
  r.interval = interval;
  r.start = start;
  r.end = end;
  r.selection = selection;
  return r;
}

// "id:d.m.yyyy" for every element, months counted from 1.
std::string Dump(BK_LIST list) {
  std::string out;
  uint16_t id = 0;
  BK_DATE d;
  for (uint32_t rc = BK_ListGetFirst(list, &id, &d); rc == 0;
       rc = BK_ListGetNext(list, &id, &d)) {
    if (!out.empty()) out += " ";
    out += std::to_string(id) + ":" + std::to_string(d.day) + "." +
           std::to_string(d.month + 1) + "." + std::to_string(d.year);
  }
  return out;
}

std::string Generate(uint32_t flags, const BK_RECUR& rule, uint32_t maximum,
                     uint32_t* code = nullptr) {
  BK_LIST list = nullptr;
  uint32_t rc = BK_DateGenRecur(flags, &rule, &list, maximum);
  if (code) *code = rc;
  EXPECT_TRUE(code != nullptr || rc == 0) << std::hex << rc;
  std::string out = list ? Dump(list) : "<none>";
  if (list) BK_ListDestroy(&list);
  return out;
}

TEST(BkRecur, Kinds) {
  // What a selection id means depends on the kind: for weekly rules 1 is Monday and 3 is
  // Wednesday, for monthly ones days count from 0, so 24 is the 25th.
  Ids weekdays({1, 3});
  Ids last_friday({33});
  Ids three_days({1, 3, 5});
  Ids day_25({24});
  // In the yearly case ids count periods, not dates: 1997 to 1999 have no 29 February but still
  // use up 2 to 4, so the year 2000 gets 5 and the maximum of 5 ends the run.
  struct {
    const char* what;
    BK_RECUR rule;
    uint32_t maximum;
    const char* expected;
  } cases[] = {
      {"daily every second day", Rule(1, 2, D(1, 2, 1998), D(9, 2, 1998)), 0,
       "1:1.3.1998 2:3.3.1998 3:5.3.1998 4:7.3.1998 5:9.3.1998"},
      {"weekly Monday and Wednesday",
       Rule(2, 1, D(1, 2, 1998), D(15, 2, 1998), weekdays.l), 0,
       "1:2.3.1998 2:4.3.1998 3:9.3.1998 4:11.3.1998"},
      {"last Friday of each month",
       Rule(4, 1, D(1, 0, 1998), D(31, 11, 1998), last_friday.l), 0,
       "1:30.1.1998 2:27.2.1998 3:27.3.1998 4:24.4.1998 5:29.5.1998 "
       "6:26.6.1998 7:31.7.1998 8:28.8.1998 9:25.9.1998 10:30.10.1998 "
       "11:27.11.1998 12:25.12.1998"},
      {"yearly from 29 February",
       Rule(5, 1, D(29, 1, 1996), D(31, 11, 2010)), 5,
       "1:29.2.1996 5:29.2.2000"},
      {"start after the end", Rule(1, 1, D(10, 2, 1998), D(1, 2, 1998)), 0,
       "1:10.3.1998"},
      {"weekly period finished past the maximum",
       Rule(2, 1, D(1, 2, 1998), D(31, 11, 1998), three_days.l), 4,
       "1:2.3.1998 2:4.3.1998 3:6.3.1998 4:9.3.1998 5:11.3.1998 "
       "6:13.3.1998"},
      {"monthly on the 25th every second month",
       Rule(3, 2, D(1, 0, 1998), D(31, 11, 1998), day_25.l), 0,
       "1:25.1.1998 2:25.3.1998 3:25.5.1998 4:25.7.1998 5:25.9.1998 "
       "6:25.11.1998"},
  };
  // The maximum is checked between periods: with 4 and three days a week, the second week is begun
  // after three dates and then completed, which gives six.
  for (const auto& c : cases)
    EXPECT_EQ(Generate(BK_RECUR_CREATE, c.rule, c.maximum), c.expected)
        << c.what;
}

TEST(BkRecur, Exclusions) {
  BK_LIST holidays = nullptr;
  ASSERT_EQ(BK_ListCreate(&holidays, sizeof(BK_DATE), 0, BK_LIST_PLAIN,
                          BK_CmpDate, nullptr),
            0u);
  BK_DATE holiday = D(10, 2, 1998);
  BK_DateGetDayId(&holiday, nullptr);  // cached fields must not matter
  ASSERT_EQ(BK_ListAddLast(holidays, &holiday, nullptr), 0u);
  BK_DATE christmas = D(25, 11, 1998);
  ASSERT_EQ(BK_ListAddLast(holidays, &christmas, nullptr), 0u);
  // Weekday 6 is Saturday and 0 is Sunday.
  Ids weekend({6, 0});

  // 6 to 16 March 1998 is eleven days with two weekends, which leaves seven dates, or six without
  // the holiday on the 10th. Ids are given after the exclusion and have no gaps.
  BK_RECUR daily = Rule(1, 1, D(6, 2, 1998), D(16, 2, 1998));
  daily.excluded_weekdays = weekend.l;
  daily.excluded_dates = holidays;
  // Weekends always go; the holiday only when flag 4 asks for it.
  EXPECT_EQ(Generate(BK_RECUR_CREATE | BK_RECUR_EXCLUDE_DATES, daily, 0),
            "1:6.3.1998 2:9.3.1998 3:11.3.1998 4:12.3.1998 5:13.3.1998 "
            "6:16.3.1998");
  EXPECT_EQ(Generate(BK_RECUR_CREATE, daily, 0),
            "1:6.3.1998 2:9.3.1998 3:10.3.1998 4:11.3.1998 5:12.3.1998 "
            "6:13.3.1998 7:16.3.1998");

  Ids day_25({24});
  // The rule runs from September 1998 to January 1999. Christmas drops out, and January takes id 4
  // rather than 5.
  BK_RECUR monthly = Rule(3, 1, D(1, 8, 1998), D(31, 0, 1999), day_25.l);
  monthly.excluded_dates = holidays;
  EXPECT_EQ(Generate(BK_RECUR_CREATE | BK_RECUR_EXCLUDE_DATES, monthly, 0),
            "1:25.9.1998 2:25.10.1998 3:25.11.1998 4:25.1.1999");
  BK_ListDestroy(&holidays);
}

TEST(BkRecur, ReusedListsAndRefusals) {
  Ids weekdays({1});
  Ids wide({1}, 4);
  BK_RECUR daily = Rule(1, 1, D(1, 2, 1998), D(3, 2, 1998));

  // A reused list is emptied and refilled.
  BK_LIST list = nullptr;
  ASSERT_EQ(BK_DateGenRecur(BK_RECUR_CREATE, &daily, &list, 0), 0u);
  // The later start leaves two dates, so a list that was not emptied would show the three earlier
  // ones as well.
  daily.start = D(2, 2, 1998);
  ASSERT_EQ(BK_DateGenRecur(BK_RECUR_REUSE, &daily, &list, 0), 0u);
  EXPECT_EQ(Dump(list), "1:2.3.1998 2:3.3.1998");
  BK_ListDestroy(&list);

  // A list that does not hold dates is refused and keeps its elements.
  Ids not_dates({7, 8});
  // Here `list` is borrowed from not_dates, whose destructor frees it, so it must not be destroyed
  // through this variable.
  list = not_dates.l;
  EXPECT_EQ(BK_DateGenRecur(BK_RECUR_REUSE, &daily, &list, 0), 0x15609u);
  uint32_t count = 0;
  BK_ListGetElemNum(not_dates.l, &count);
  EXPECT_EQ(count, 2u);

  // The rows copy `daily` as it stands now, starting on 2 March. Apart from the first, each has
  // flag 1, so its refusal comes from the rule itself.
  struct {
    const char* what;
    uint32_t flags;
    BK_RECUR rule;
    uint32_t maximum;
    uint32_t code;
  } refusals[] = {
      {"no flag", 0, daily, 0, 0x15607},
      {"kind 6", 1, Rule(6, 1, D(1, 2, 1998), D(3, 2, 1998)), 0, 0x1560a},
      {"weekly without selection", 1,
       Rule(2, 1, D(1, 2, 1998), D(3, 2, 1998)), 0, 0x1560b},
      {"selection of 4-byte ids", 1,
       Rule(4, 1, D(1, 2, 1998), D(3, 2, 1998), wide.l), 0, 0x15609},
      // An interval of 0 never advances: refused, with or without a maximum,
      // instead of running for ever or repeating the first period.
      {"interval 0", 1, Rule(1, 0, D(1, 2, 1998), D(3, 2, 1998)), 0, 0x1560c},
      {"interval 0 with a maximum", 1,
       Rule(2, 0, D(1, 2, 1998), D(3, 2, 1998), weekdays.l), 3, 0x1560c},
  };
  for (const auto& r : refusals) {
    uint32_t code = 0;
    EXPECT_EQ(Generate(r.flags, r.rule, r.maximum, &code), "<none>") << r.what;
    EXPECT_EQ(code, r.code) << r.what;
  }
}

}  // namespace
