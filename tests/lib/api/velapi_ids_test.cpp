// Client-API ids: setters, null tests, equality and the orders of the
// compares.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"

namespace {

// Checks how client-API ids are set, cleared, tested for null, compared for equality and put in
// order. The small builders wrap the setters so that a test can write an id as one expression,
// which makes the other tests depend on the setters taking the node before the number. The order
// test runs a table of id pairs through the compare functions; Sign reduces a result to -1, 0 or 1
// where its size does not matter.
int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Like its siblings below, this starts from an uninitialised id and relies on the setter to fill
// the components. An item number has 16 bits, while the numbers of the other ids have 32.
VELAPI_xItemId Item(uint16_t node, uint16_t number) {
  VELAPI_xItemId id;
  xItemIdSet(&id, node, number);
  return id;
}
VELAPI_xEvendId Event(uint16_t node, uint32_t number) {
  VELAPI_xEvendId id;
  xEventIdSet(&id, node, number);
  return id;
}
VELAPI_xTaskId Task(uint16_t node, uint32_t number) {
  VELAPI_xTaskId id;
  xTaskIdSet(&id, node, number);
  return id;
}
VELAPI_xGroupId Group(uint16_t node, uint32_t number) {
  VELAPI_xGroupId id;
  xGroupIdSet(&id, node, number);
  return id;
}
VELAPI_xProjectId Project(uint16_t node, uint32_t number) {
  VELAPI_xProjectId id;
  xProjectIdSet(&id, node, number);
  return id;
}
VELAPI_xAddressBookId Book(uint16_t node, uint32_t number) {
  VELAPI_xAddressBookId id;
  xAddressBookIdSet(&id, node, number);
  return id;
}
VELAPI_xInstanceId Inst(uint16_t node, uint32_t number, uint16_t instance) {
  VELAPI_xInstanceId id;
  xInstanceIdSet(&id, node, number, instance);
  return id;
}
// The first three arguments end up in the nested instance id, and the attendee is kept beside it
// as an item id of its own.
VELAPI_xEvInstAttId Att(uint16_t node, uint32_t number, uint16_t instance,
                        VELAPI_xItemId attendee) {
  VELAPI_xEvInstAttId id;
  xEvInstAttIdSet(&id, node, number, instance, attendee);
  return id;
}
// Field-holder ids and address book entry ids share this type, so the tests pass an Entry to the
// functions of both families.
VELAPI_xFHId Entry(uint16_t node, uint32_t number, uint32_t third) {
  VELAPI_xFHId id;
  xFHIdSet(&id, node, number, third);
  return id;
}

}  // namespace

TEST(Ids, SettersTakeNodeBeforeNumber) {
  VELAPI_xItemId item = Item(7, 300);
  EXPECT_EQ(item.node, 7);
  EXPECT_EQ(item.number, 300);
  EXPECT_EQ(xItemIdGetNode(&item), 7);
  EXPECT_EQ(xItemIdGetNumber(&item), 300);

  // The number has its top bit set and must come back unchanged, which a setter that narrowed or
  // cut it would not manage.
  VELAPI_xEvInstAttId att = Att(3, 0x80000001u, 9, item);
  EXPECT_EQ(att.xInstanceId.xEventId.node, 3);
  EXPECT_EQ(att.xInstanceId.xEventId.number, 0x80000001u);
  EXPECT_EQ(att.xInstanceId.instance, 9);
  EXPECT_EQ(att.xItemId.number, 300);

  VELAPI_xFHId entry = Entry(4, 5, 6);
  EXPECT_EQ(entry.node, 4);
  EXPECT_EQ(entry.number, 5u);
  EXPECT_EQ(entry.third, 6u);
  // Each component gets a value other than the one it held, so a component the second setter left
  // alone would show.
  xABEntryIdSet(&entry, 1, 2, 3);
  EXPECT_EQ(entry.node, 1);
  EXPECT_EQ(entry.number, 2u);
  EXPECT_EQ(entry.third, 3u);

  // The entry setters do nothing for a null id.
  xFHIdSet(nullptr, 1, 2, 3);
  xFHIdSetNull(nullptr);
  xABEntryIdSetNull(nullptr);
}

TEST(Ids, NullIdsHaveEveryComponentZero) {
  VELAPI_xItemId item = xItemIdNull();
  EXPECT_TRUE(xItemIdIsNull(&item));
  // A non-zero component must be enough on its own: first the node alone, then the number alone. A
  // null test that looked at one of them would fail one of these two checks.
  item = Item(1, 0);
  EXPECT_FALSE(xItemIdIsNull(&item));
  item = Item(0, 1);
  EXPECT_FALSE(xItemIdIsNull(&item));
  xItemIdSetNull(&item);
  EXPECT_TRUE(xItemIdIsNull(&item));

  VELAPI_xEvendId ev = Event(0, 1);
  EXPECT_FALSE(xEventIdIsNull(&ev));
  xEventIdSetNull(&ev);
  EXPECT_TRUE(xEventIdIsNull(&ev));

  VELAPI_xTaskId task = Task(1, 0);
  EXPECT_FALSE(xTaskIdIsNull(&task));
  xTaskIdSetNull(&task);
  EXPECT_TRUE(xTaskIdIsNull(&task));

  VELAPI_xGroupId group = xGroupIdNull();
  EXPECT_TRUE(xGroupIdIsNull(&group));
  group = Group(0, 5);
  EXPECT_FALSE(xGroupIdIsNull(&group));

  VELAPI_xAddressBookId book = Book(2, 0);
  EXPECT_FALSE(xAddressBookIdIsNull(&book));
  xAddressBookIdSetNull(&book);
  EXPECT_TRUE(xAddressBookIdIsNull(&book));

  VELAPI_xInstanceId inst = Inst(0, 0, 1);
  EXPECT_FALSE(xInstanceIdIsNull(&inst));
  inst = xInstanceIdNull();
  EXPECT_TRUE(xInstanceIdIsNull(&inst));

  // Only the attendee's number is set here, so the null test has to look into the nested item id
  // as well as the instance id.
  VELAPI_xEvInstAttId att = Att(0, 0, 0, Item(0, 1));
  EXPECT_FALSE(xEvInstAttIdIsNull(&att));
  xEvInstAttIdSetNull(&att);
  EXPECT_TRUE(xEvInstAttIdIsNull(&att));
  att = xEvInstAttIdNull();
  EXPECT_TRUE(xEvInstAttIdIsNull(&att));

  VELAPI_xFHId entry = Entry(0, 0, 1);
  EXPECT_FALSE(xFHIdIsNull(entry));
  EXPECT_FALSE(xABEntryIdIsNull(&entry));
  xABEntryIdSetNull(&entry);
  EXPECT_TRUE(xABEntryIdIsNull(&entry));
  EXPECT_TRUE(xFHIdIsNull(entry));

  // Clearing an id clears its padding too, so cleared ids are all-zero bytes.
  VELAPI_xEvendId padded;
  // Number and node cover the first six bytes. Assigning zero to those two alone would leave 0xAB
  // in any padding behind them, and the bytewise comparison below would fail.
  memset(&padded, 0xAB, sizeof padded);
  xEventIdSetNull(&padded);
  const unsigned char zero[sizeof padded] = {};
  EXPECT_EQ(memcmp(&padded, zero, sizeof padded), 0);
}

TEST(Ids, ReservedItemsAreNumbersUpTo254) {
  struct {
    uint16_t number;
    bool reserved;
  } cases[] = {{0, true}, {1, true}, {254, true}, {255, false}, {256, false},
               {65535, false}};
  for (const auto& c : cases) {
    // The node stays at 1 in every case, so the number alone decides; the limit lies between 254
    // and 255.
    VELAPI_xItemId id = Item(1, c.number);
    EXPECT_EQ(xItemIdIsReserved(&id), c.reserved) << c.number;
  }
}

TEST(Ids, CompareOrders) {
  // Ids whose numbers and nodes disagree show which component comes first;
  // numbers 2^31 and more apart show that the sign never comes from a
  // wrapped-round difference.
  static const VELAPI_xItemId i_n1_a2 = Item(2, 1), i_n2_a1 = Item(1, 2);
  static const VELAPI_xItemId i_same1 = Item(1, 1), i_same2 = Item(2, 1);
  static const VELAPI_xEvendId e_n1_a2 = Event(2, 1), e_n2_a1 = Event(1, 2);
  // Subtracting would get this pair wrong: 0 - 0x80000001 wraps round to 0x7FFFFFFF in 32 bits,
  // which is positive and would put the lower number last.
  static const VELAPI_xEvendId e_lo = Event(1, 0), e_hi = Event(1, 0x80000001u);
  static const VELAPI_xTaskId t_n1_a2 = Task(2, 1), t_n2_a1 = Task(1, 2);
  // Here 0xFFFFFFFF - 0 read as a signed int is -1, so a difference would place the highest number
  // before 0.
  static const VELAPI_xTaskId t_lo = Task(1, 0), t_hi = Task(1, 0xFFFFFFFFu);
  static const VELAPI_xProjectId p_n1_a2 = Project(2, 1), p_n2_a1 = Project(1, 2);
  // This pair serves both group compares. By node first, 1 comes before 2 and the result is -1; by
  // number first, 2 comes after 1 and the result is 1.
  static const VELAPI_xGroupId g_a1_n2 = Group(1, 2), g_a2_n1 = Group(2, 1);
  static const VELAPI_xGroupId g_lo = Group(1, 0), g_hi = Group(1, 0x80000001u);
  // As a signed 16-bit value 0xFFFF would be -1 and sort before 0, so this pair shows that nodes
  // are compared unsigned.
  static const VELAPI_xGroupId g_node_lo = Group(0, 5), g_node_hi = Group(0xFFFF, 5);
  static const VELAPI_xAddressBookId b_a1_n2 = Book(1, 2), b_a2_n1 = Book(2, 1);
  static const VELAPI_xAddressBookId b_lo = Book(1, 0), b_hi = Book(1, 0x80000001u);
  static const VELAPI_xAddressBookId b_null = Book(0, 0);
  // The instance numbers run against the event numbers: event 1 with instance 9 must still come
  // before event 2 with instance 1.
  static const VELAPI_xInstanceId in_ev1_i9 = Inst(5, 1, 9), in_ev2_i1 = Inst(5, 2, 1);
  static const VELAPI_xInstanceId in_i1 = Inst(5, 1, 1), in_i2 = Inst(5, 1, 2);
  static const VELAPI_xInstanceId in_node1_n2 = Inst(1, 2, 1), in_node2_n1 = Inst(2, 1, 1);
  static const VELAPI_xEvInstAttId at_in1_item9 = Att(5, 1, 1, Item(9, 999));
  static const VELAPI_xEvInstAttId at_in2_item1 = Att(5, 1, 2, Item(1, 1));
  static const VELAPI_xEvInstAttId at_item_n1 = Att(5, 1, 1, Item(2, 1));
  static const VELAPI_xEvInstAttId at_item_n2 = Att(5, 1, 1, Item(1, 2));
  static const VELAPI_xFHId f_n1_a2 = Entry(2, 1, 0), f_n2_a1 = Entry(1, 2, 0);
  static const VELAPI_xFHId f_t1 = Entry(1, 1, 1), f_t2 = Entry(1, 1, 0xFFFFFFFFu);
  static const VELAPI_xFHId f_node_lo = Entry(1, 9, 9), f_node_hi = Entry(2, 0, 0);

  struct Case {
    const char* what;
    BK_CMPFUNC cmp;
    const void* a;
    const void* b;
    // The exact result for a before b, not just its sign: the compares must return -1, 0 or 1.
    int expected;
  } cases[] = {
      {"item: number first", xItemIdCompare, &i_n1_a2, &i_n2_a1, -1},
      {"item: then node", xItemIdCompare, &i_same1, &i_same2, -1},
      {"item: equal", xItemIdCompare, &i_same1, &i_same1, 0},
      {"event: number first", xEventIdCompare, &e_n1_a2, &e_n2_a1, -1},
      {"event: numbers 2^31 apart", xEventIdCompare, &e_lo, &e_hi, -1},
      {"event: numbers 2^31 apart, reversed", xEventIdCompare, &e_hi, &e_lo, 1},
      {"task: number first", xTaskIdCompare, &t_n1_a2, &t_n2_a1, -1},
      {"task: widest numbers", xTaskIdCompare, &t_hi, &t_lo, 1},
      {"project: number first", xProjectIdCompare, &p_n1_a2, &p_n2_a1, -1},
      {"group: node first", xGroupIdCompare, &g_a1_n2, &g_a2_n1, -1},
      {"group: numbers 2^31 apart", xGroupIdCompare, &g_lo, &g_hi, -1},
      {"group: numbers 2^31 apart, reversed", xGroupIdCompare, &g_hi, &g_lo, 1},
      {"group: widest nodes", xGroupIdCompare, &g_node_hi, &g_node_lo, 1},
      {"group by number: number first", xGroupIdCompareByNumber, &g_a1_n2, &g_a2_n1, 1},
      {"book: node first", xAddressBookIdCompare, &b_a1_n2, &b_a2_n1, -1},
      {"book: numbers 2^31 apart", xAddressBookIdCompare, &b_lo, &b_hi, -1},
      {"book: numbers 2^31 apart, reversed", xAddressBookIdCompare, &b_hi, &b_lo, 1},
      {"book: null pointer before the null id", xAddressBookIdCompare, nullptr, &b_null, -1},
      {"book: any id after a null pointer", xAddressBookIdCompare, &b_lo, nullptr, 1},
      {"book: two null pointers", xAddressBookIdCompare, nullptr, nullptr, 0},
      {"instance: event id first", xInstanceIdCompare, &in_ev1_i9, &in_ev2_i1, -1},
      {"instance: then instance number", xInstanceIdCompare, &in_i2, &in_i1, 1},
      {"instance: event number before node", xInstanceIdCompare, &in_node2_n1, &in_node1_n2, -1},
      {"attendance: instance first", xEvInstAttIdCompare, &at_in1_item9, &at_in2_item1, -1},
      {"attendance: item number before node", xEvInstAttIdCompare, &at_item_n1, &at_item_n2, -1},
      {"entry: node first", xABEntryIdCompare, &f_n1_a2, &f_n2_a1, 1},
      {"entry: node before everything", xABEntryIdCompare, &f_node_lo, &f_node_hi, -1},
      {"entry: third component last", xABEntryIdCompare, &f_t2, &f_t1, 1},
      {"field holder: same order", xFHIdCompare, &f_t1, &f_t2, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.cmp(c.a, c.b, 0), c.expected) << c.what;
    // Swapping the arguments must turn the sign around, and an equal pair must stay at 0. The rows
    // with a null pointer are not swapped; the table has a row for a null pointer on either side
    // instead.
    if (c.a != nullptr && c.b != nullptr) {
      EXPECT_EQ(Sign(c.cmp(c.b, c.a, 0)), -c.expected) << c.what << " (swapped)";
    }
  }
}

TEST(Ids, EqualityFollowsTheCompare) {
  // Equal components with different padding bytes are equal ids.
  VELAPI_xEvendId a = Event(3, 77), b;
  // Whatever lies in b outside number and node keeps 0xCD, so an equality test done with memcmp
  // could report two different ids here.
  memset(&b, 0xCD, sizeof b);
  b.number = 77;
  b.node = 3;
  EXPECT_TRUE(xEventIdIsEqual(&a, &b));
  VELAPI_xEvendId c = Event(4, 77);
  EXPECT_FALSE(xEventIdIsEqual(&a, &c));

  // The numbers differ in the top bit alone, so an equality test that dropped it would take these
  // groups for the same.
  VELAPI_xGroupId g1 = Group(1, 0), g2 = Group(1, 0x80000000u);
  EXPECT_FALSE(xGroupIdIsEqual(&g1, &g2));
  EXPECT_TRUE(xGroupIdIsEqual(&g1, &g1));

  VELAPI_xAddressBookId b1 = Book(1, 2), b2 = Book(2, 1);
  EXPECT_FALSE(xAddressBookIdIsEqual(&b1, &b2));

  VELAPI_xItemId p = Item(1, 2), q = Item(2, 1);
  EXPECT_FALSE(xItemIdIsEqual(&p, &q));
  VELAPI_xTaskId t1 = Task(1, 2), t2 = Task(1, 2);
  EXPECT_TRUE(xTaskIdIsEqual(&t1, &t2));
  VELAPI_xInstanceId n1 = Inst(1, 2, 3), n2 = Inst(1, 2, 4);
  EXPECT_FALSE(xInstanceIdIsEqual(&n1, &n2));
  VELAPI_xEvInstAttId a1 = Att(1, 2, 3, Item(1, 400)), a2 = Att(1, 2, 3, Item(1, 401));
  EXPECT_FALSE(xEvInstAttIdIsEqual(&a1, &a2));
  VELAPI_xFHId f1 = Entry(1, 2, 3), f2 = Entry(1, 2, 3);
  EXPECT_TRUE(xABEntryIdIsEqual(&f1, &f2));
  EXPECT_TRUE(xFHIdIsEqual(&f1, &f2));
}

TEST(Ids, SmallRecordClears) {
  // The 0xFFFF values show that both misc fields are really cleared, while start and duration must
  // keep their 100 and 30.
  VELAPI_TimeAndMisc key = {100, 30, 0xFFFF, 0xFFFF};
  MiscInfoSetNull(&key);
  EXPECT_EQ(key.start, 100u);
  EXPECT_EQ(key.duration, 30u);
  EXPECT_EQ(key.misc1, 0);
  EXPECT_EQ(key.misc2, 0);

  // The extra byte behind the text is a sentinel: it must still be 'x' afterwards, which shows
  // that the clear stops at VELAPI_TEXT33_SIZE bytes.
  char text[VELAPI_TEXT33_SIZE + 1];
  memset(text, 'x', sizeof text);
  xText33SetNull(text);
  for (uint32_t i = 0; i < VELAPI_TEXT33_SIZE; ++i) EXPECT_EQ(text[i], '\0') << i;
  EXPECT_EQ(text[VELAPI_TEXT33_SIZE], 'x');

  VELAPI_xProjectId project = Project(1, 2);
  xProjectIdSetNull(&project);
  EXPECT_EQ(project.number, 0u);
  EXPECT_EQ(project.node, 0);
  VELAPI_xAuxId aux;
  xAuxIdSet(&aux, 5, 6);
  EXPECT_EQ(aux.node, 5);
  EXPECT_EQ(aux.number, 6u);
  xAuxIdSetNull(&aux);
  EXPECT_EQ(aux.number, 0u);
  EXPECT_EQ(aux.node, 0);
}
