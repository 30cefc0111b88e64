// Item records and item requests: display names, the node selection's
// retry, the resource pattern checks, and the requests against calserver
// (selection and enumeration, writes that never touch the password, the
// password changes by the caller's rights, allocation and deletion).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "lib/api/api_frame.h"
#include "lib/api/api_codes.h"
#include "lib/api/api_abook_codes.h"
#include "lib/api/api_dir.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_item.h"
#include "lib/api/velapi_lists.h"
#include "tests/lib/api/api_request_log.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/lib/api/item_enum.h"
#include "tests/lib/api/lst_test_util.h"

namespace {

// Exercises item calls on a bare session without a connection, on a local store without a
// transaction, and against a calserver started by a fixture. That server records its requests, so
// tests can check what was sent, or that nothing was, besides the answers. A selection yields a
// set id and a count; enumeration turns the set into ids, and the caller then deletes the set. The
// fixture's three sessions stand for callers with different rights, and its TearDown disconnects
// those still open before stopping the server. Within a test, later checks often build on earlier
// writes.
constexpr VELAPI_xItemId kAdmin = {1, 1};
constexpr VELAPI_xItemId kTobin = {301, 1};

// Builds a person record by hand. The three names share one array at offsets 0, 41 and 58, so a
// surname may have 40 characters and a given name 16 before they run into the next slot; the units
// lie 33 bytes apart. Nothing here checks the lengths.
VELAPI_Item Person(const char* surname, const char* given, const char* initials,
                   std::initializer_list<const char*> units = {}) {
  VELAPI_Item item;
  // The zeroed record supplies the empty strings for units that are not given, and a key of 0
  // until a test sets one.
  memset(&item, 0, sizeof item);
  item.item_class = ITEM_CLASS_PERSON;
  strcpy(item.x400_name, surname);
  strcpy(item.x400_name + 41, given);
  strcpy(item.x400_name + 58, initials);
  size_t k = 0;
  // An empty unit still takes its slot: {"Sales", "", "North"} puts North at offset 66 and leaves
  // the second unit empty.
  for (const char* u : units) strcpy(item.x400_org + 33 * k++, u);
  return item;
}

// Fills the buffer with a known word first, so a call that writes nothing can be told from one
// that writes an empty string. size must not exceed the 128 bytes of the buffer.
std::string Name(BA_PTR s, const VELAPI_Item& item, uint16_t size, uint32_t format,
                 uint32_t* rc) {
  char buffer[128];
  strcpy(buffer, "untouched");
  *rc = ItemNameGet(s, &item, buffer, size, format);
  return buffer;
}

TEST(ItemNames, FormsOfTheDisplayName) {
  BA_PTR s = nullptr;
  ASSERT_EQ(BaseAccessAlloc(&s), 0u);
  // Set by hand, as there is no server in this test: the name call needs the session's node to
  // decide whether an item is remote.
  s->node_id = 1;
  VELAPI_Item lena = Person("Okafor", "Lena", "M");
  VELAPI_Item sales = Person("Okafor", "Lena", "M", {"Sales", "East"});
  VELAPI_Item gap = Person("Okafor", "Lena", "M", {"Sales", "", "North"});
  // The copies differ from lena in the key alone. Seen from node 1, node 2 is remote, node 1 is
  // local and 60005 is foreign.
  VELAPI_Item remote = lena;
  remote.ItemKey = {42, 2};
  VELAPI_Item local = lena;
  local.ItemKey = {42, 1};
  VELAPI_Item foreign = lena;
  foreign.ItemKey = {42, 60005};
  VELAPI_Item hex = lena;
  hex.ItemKey = {42, 31};
  VELAPI_Item room;
  memset(&room, 0, sizeof room);
  room.item_class = ITEM_CLASS_RESOURCE;
  // The room's name is the eighth text, behind seven of 16, 129, 11, 21, 21, 6 and 33 bytes, hence
  // at offset 237.
  strcpy(room.texts + 16 + 129 + 11 + 21 + 21 + 6 + 33, "Room Birch");
  VELAPI_Item odd = lena;
  odd.item_class = 7;
  VELAPI_Item empty = Person("", "", "");

  struct Case {
    const VELAPI_Item* item;
    uint16_t size;
    // 0 and 3 give the plain name, 1 the node and number in hexadecimal (node 31 and number 42
    // become 1F-2A), 2 adds the filled units, and 4 adds (R) for a remote item. 5 is refused
    // without touching the buffer.
    uint32_t format;
    uint32_t rc;
    const char* text;
  } cases[] = {
      {&lena, 128, 0, 0, "Okafor, Lena M"},
      {&lena, 128, 3, 0, "Okafor, Lena M"},
      {&sales, 128, 0, 0, "Okafor, Lena M"},
      {&sales, 128, 2, 0, "Okafor, Lena M(Sales/East)"},
      {&gap, 128, 2, 0, "Okafor, Lena M(Sales/North)"},
      {&lena, 128, 2, 0, "Okafor, Lena M"},  // no unit 1: nothing added
      {&lena, 7, 0, 0, "Okafor"},             // cut at size - 1
      {&lena, 1, 0, 0, ""},
      {&empty, 128, 0, 0, ",  "},             // the separators stay
      {&hex, 128, 1, 0, "1F-2A"},
      {&room, 128, 0, 0, "Room Birch"},
      {&room, 128, 2, 0, "Room Birch"},
      {&remote, 128, 4, 0, "Okafor, Lena M (R)"},
      {&foreign, 128, 4, 0, "Okafor, Lena M"},  // a foreigner is not remote
      {&local, 128, 4, 0, "Okafor, Lena M"},
      {&odd, 128, 0, 0, "untouched"},           // another class: left as it was
      {&lena, 128, 5, 0x13204, "untouched"},
  };
  for (const Case& c : cases) {
    uint32_t rc = 0;
    EXPECT_EQ(Name(s, *c.item, c.size, c.format, &rc), c.text)
        << "format " << c.format << " size " << c.size;
    EXPECT_EQ(rc, c.rc) << "format " << c.format;
  }
  EXPECT_EQ(BaseAccessFree(&s), 0u);
}

TEST(ItemNames, SessionRelativeTests) {
  BA_PTR s = nullptr;
  ASSERT_EQ(BaseAccessAlloc(&s), 0u);
  s->node_id = 1;
  s->item_number = 300;
  // The rows test the edges of the foreign range: nodes 60000 and 60015 are inside it, 60016 is an
  // ordinary remote node again. In each row exactly one of the three answers is 1.
  struct Case {
    VELAPI_xItemId id;
    uint32_t foreign, remote, on_node;
  } cases[] = {{{300, 1}, 0, 0, 1}, {{300, 2}, 0, 1, 0}, {{5, 60000}, 1, 0, 0},
               {{5, 60005}, 1, 0, 0}, {{5, 60015}, 1, 0, 0}, {{5, 60016}, 0, 1, 0}};
  for (const Case& c : cases) {
    // Starting at 9 makes an output that was never written show up, since the expected values are
    // 0 and 1.
    uint32_t f = 9, r = 9, o = 9;
    EXPECT_EQ(ItemIsForeign(s, &c.id, &f), 0u);
    EXPECT_EQ(ItemIsRemote(s, &c.id, &r), 0u);
    EXPECT_EQ(ItemIsOnSessionNode(s, &c.id, &o), 0u);
    EXPECT_EQ(f, c.foreign) << c.id.node;
    EXPECT_EQ(r, c.remote) << c.id.node;
    EXPECT_EQ(o, c.on_node) << c.id.node;
  }
  VELAPI_xItemId id;
  // Both ids are put together from the two session fields set above; the system item is number 1
  // on the session's node.
  EXPECT_EQ(NodeSystemItemIdGet(s, &id), 0u);
  EXPECT_TRUE(id.number == 1 && id.node == 1);
  EXPECT_EQ(SessionItemIdGet(s, &id), 0u);
  EXPECT_TRUE(id.number == 300 && id.node == 1);
  EXPECT_EQ(BaseAccessFree(&s), 0u);
}

TEST(ItemRequests, ResourcePatternsAreCheckedBeforeAnyRequest) {
  // A session without a connection: a request would fail in the transport
  // with another code, so these codes show that nothing was sent.
  BA_PTR s = nullptr;
  ASSERT_EQ(BaseAccessAlloc(&s), 0u);
  // A name may have 32 characters, and the 11 digits used below are too long for a number. An
  // empty pattern is refused while a null one counts as not given. The name is checked first: with
  // both too long, the code is the name's, 0x13671.
  const std::string name32(32, 'r'), name33(33, 'r');
  struct Case {
    const char* name;
    const char* number;
    uint32_t rc;
  } cases[] = {{name33.c_str(), nullptr, 0x13671}, {"", nullptr, 0x13671},
               {name33.c_str(), "12345678901", 0x13671}, {nullptr, "12345678901", 0x13672},
               {name32.c_str(), "", 0x13672}};
  for (const Case& c : cases) {
    // The result pointers can be null because the refusal comes before there is an answer to
    // store.
    EXPECT_EQ(ResourceSelect(s, 0, 1, c.name, c.number, 0, 0, 0, nullptr, nullptr, nullptr), c.rc);
    EXPECT_EQ(ResourceSelectExt(s, 0, nullptr, c.name, c.number, 0, 0, 0, 0, nullptr, nullptr,
                                nullptr, nullptr),
              c.rc);
  }
  EXPECT_EQ(BaseAccessFree(&s), 0u);
}

class ItemServerTest : public ::testing::Test {
 protected:
  // Takes extra command-line arguments for the server. ASSERT_NO_FATAL_FAILURE leaves this method
  // when the helper fails, before server_ is dereferenced.
  void Start(std::vector<std::string> extra = {}) {
    ASSERT_NO_FATAL_FAILURE(MakeRecordingServer(extra, &record_, &server_));
    ASSERT_TRUE(server_->Start());
  }
  // Connects and signs on in one step and returns the code, so tests can expect refusals as well.
  // The counter gives each call its own profile file, c1.ini, c2.ini and so on, so that one
  // session's extra lines do not end up in another's.
  uint32_t SignOn(BA_PTR* s, VELAPI_xItemId item, const char* password,
                  const std::string& profile_lines = "") {
    return ConnectAndSignOn(s, server_->Profile(false, profile_lines, "c" + std::to_string(++n_) + ".ini"),
                            item, password);
  }
  // Also called by hand between servers within one test, so it must leave the fixture fit for
  // another Start and bear a second run. Disconnecting sets the session pointers to null and
  // reset() empties server_; record_ keeps its text, but rm -rf on a path already gone does
  // nothing.
  void TearDown() override {
    for (BA_PTR* s : {&s_, &admin_, &tobin_})
      if (*s != nullptr) {
        EXPECT_EQ(SessionDisconnect(s), 0u);
      }
    if (server_) {
      EXPECT_EQ(server_->Stop(), 0) << "calserver did not end cleanly";
    }
    server_.reset();
    if (!record_.empty()) {
      std::string cmd = "rm -rf '" + record_ + "'";
      int ignored = system(cmd.c_str());
      (void)ignored;
    }
  }
  // The recorded requests with this code, in the order they were sent; tests rely on that order
  // when they pick one by index.
  std::vector<std::string> Requests(uint32_t code) const { return RecordedRequests(record_, code); }

  std::unique_ptr<CalServer> server_;
  std::string record_;
  int n_ = 0;
  BA_PTR s_ = nullptr, admin_ = nullptr, tobin_ = nullptr;
};

TEST_F(ItemServerTest, SelectionsAndEnumeration) {
  Start();
  ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
  uint32_t set = 0, count = 0;
  ASSERT_EQ(ItemSelect(s_, 0, 0, 0, &set, &count), 0u);
  EXPECT_EQ(count, 7u);  // the node-1 people, resources and holiday item
  BK_LIST list = nullptr;
  auto ids = EnumerateAll(s_, set, &list);
  EXPECT_EQ(ids.size(), 7u);
  // No record carries a password; the flag tells which items have one.
  VELAPI_Item item;
  VELAPI_xItemId key;
  for (uint32_t w = BK_ListGetFirst(list, &key, &item); w == 0;
       w = BK_ListGetNext(list, &key, &item)) {
    // Looks at each byte of the password field, not just the first, so text left behind an early
    // terminator would be found too.
    for (uint32_t k = 0; k < ITEM_T_PASSWORD; ++k) EXPECT_EQ(item.texts[k], 0);
    EXPECT_EQ(item.password_required, 1u);  // people and rooms alike
  }
  BK_ListDestroy(&list);
  EXPECT_EQ(SetDeleteById(s_, 0, set), 0u);

  struct Sel {
    const char* what;
    uint32_t rc;
    std::set<std::pair<int, int>> ids;
  };
  // Turns a finished selection into a set of ids, which makes the comparison independent of the
  // server's order, and frees the server's set. A failed selection gives an empty result, which
  // then fails against the ids expected.
  auto collect = [&](uint32_t rc, uint32_t set_id) {
    std::set<std::pair<int, int>> out;
    if (rc == 0)
      for (auto id : EnumerateAll(s_, set_id)) out.insert(id);
    if (rc == 0) SetDeleteById(s_, 0, set_id);
    return out;
  };
  VELAPI_xGroupId planning = {1, 1};
  uint8_t cut = 9;
  uint32_t rc = ItemSelectByGroupId(s_, 0, &planning, 0, 0, &set, &count);
  EXPECT_EQ(collect(rc, set), (std::set<std::pair<int, int>>{{300, 1}, {301, 1}, {302, 1}}));
  rc = ItemSelectByX400(s_, 0, "S=oka*", 0, 10, &set, &count, &cut);
  EXPECT_EQ(collect(rc, set), (std::set<std::pair<int, int>>{{301, 1}}));
  EXPECT_EQ(cut, 0u);
  rc = ItemSelectByX400(s_, 0, "OU1=Planning/S=*", 0, 2, &set, &count, &cut);
  EXPECT_EQ(rc, 0u);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(cut, 1u);  // more matched than the maximum
  SetDeleteById(s_, 0, set);
  rc = ResourceSelect(s_, 0, 1, "room*", nullptr, 0, 0, 0, &set, &count, &cut);
  EXPECT_EQ(collect(rc, set), (std::set<std::pair<int, int>>{{310, 1}}));
  rc = ResourceSelect(s_, 0, 1, nullptr, "P-2", 0, 0, 0, &set, &count, &cut);
  EXPECT_EQ(collect(rc, set), (std::set<std::pair<int, int>>{{311, 1}}));
  BK_LIST nodes = nullptr;
  // Keys of 2 bytes and no data: the list holds bare node numbers.
  ASSERT_EQ(BK_ListCreate(&nodes, 2, 0, BK_LIST_PLAIN, nullptr, nullptr), 0u);
  uint16_t node = 1;
  BK_ListAddLast(nodes, &node, nullptr);
  rc = ResourceSelectExt(s_, 0, nodes, nullptr, nullptr, 0, 0, 0, 0, nullptr, &set, &count, &cut);
  EXPECT_EQ(collect(rc, set), (std::set<std::pair<int, int>>{{310, 1}, {311, 1}}));
  BK_ListDestroy(&nodes);
  // The grantee is an argument of its own: the question is asked about Tobin while Maren is signed
  // on.
  rc = ItemSelectForGrantee(s_, 0, kTobin, 0, 0, 0, 0, &set, &count);
  EXPECT_EQ(collect(rc, set), (std::set<std::pair<int, int>>{{300, 1}}));
}

// The directory forms of the item requests: a null session is 0x1361F; a
// session without a transaction (a local one) and the server forms given
// none are 0x13660, and nothing reaches a store.
TEST(DirectoryItemRequests, RefusedWithoutSessionOrTransaction) {
  char pattern[] = "/tmp/qvomitemXXXXXX";
  std::string dir;
  BA_PTR local = nullptr;
  ASSERT_NO_FATAL_FAILURE(CreateLocalStore(pattern, &dir, &local));
  VELAPI_Item item;
  memset(&item, 0, sizeof item);
  // Both lists start as null and are checked again after the loop, to show that a refused
  // enumeration or selection creates none.
  BK_LIST items = nullptr, ids = nullptr;
  uint32_t set = 0, count = 0;
  uint8_t cut = 0, end = 0;
  struct Case {
    const char* call;
    // Wrapping each call in a lambda lets calls with different parameters share one table. The
    // lambdas capture by reference, so the session has to stay open until the loop is done.
    std::function<uint32_t()> run;
    uint32_t code;
  } cases[] = {
      {"om_ItemGetById, no session", [&] { return om_ItemGetById(nullptr, 0, kMaren, &item); },
       DIR_NULL_SESSION},
      {"om_ItemGetById, local session", [&] { return om_ItemGetById(local, 0, kMaren, &item); },
       API_NULL_TRANSACTION},
      {"om_do_ItemGetById, no transaction",
       [&] { return om_do_ItemGetById(nullptr, 0x80000000u, kMaren, &item); },
       API_NULL_TRANSACTION},
      {"om_ItemEnum, local session",
       [&] { return om_ItemEnum(local, 1, 0, 1, 10, &items, &ids, &end); }, API_NULL_TRANSACTION},
      {"om_ItemSelectByNodeId, local session",
       [&] { return om_ItemSelectByNodeId(local, 0, 1, 0, 0, 0, &set, &count, &cut, &ids); },
       API_NULL_TRANSACTION},
      {"om_ItemUpdateById, local session", [&] { return om_ItemUpdateById(local, 0, item); },
       API_NULL_TRANSACTION},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(), c.code) << c.call;
  EXPECT_EQ(items, nullptr);
  EXPECT_EQ(ids, nullptr);
  DisconnectFromLst(&local);
  EXPECT_EQ(0, system(("rm -rf '" + dir + "'").c_str()));
}

// The server holds the items of its other nodes too: they are read by id
// from a session on node 1, and the X.400 searches leave out only what
// their flags name.
TEST_F(ItemServerTest, ItemsOfOtherNodesAreReadAndSearchedByTheFlags) {
  Start();
  ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
  const VELAPI_xItemId ruben = {300, 2};
  VELAPI_Item item;
  ASSERT_EQ(ItemGetById(s_, &ruben, &item), 0u);
  EXPECT_EQ(item.ItemKey.node, 2u);
  EXPECT_STREQ(item.x400_name, "Castell");
  // Cleared so that the name checked next must come from the directory form of the read, not from
  // the call before.
  memset(&item, 0, sizeof item);
  ASSERT_EQ(om_ItemGetById(s_, 0x80000000u, ruben, &item), 0u);
  EXPECT_STREQ(item.x400_name + 41, "Ruben");
  // Two kinds of miss with different codes: number 399 is unknown on node 2, which the server
  // holds, while node 7 itself is unknown.
  const VELAPI_xItemId nobody = {399, 2}, unknownNode = {300, 7};
  EXPECT_EQ(ItemGetById(s_, &nobody, &item), 0x13205u);
  EXPECT_EQ(ItemGetById(s_, &unknownNode, &item), 0x13228u);

  using Ids = std::set<std::pair<int, int>>;
  struct Case {
    const char* text;
    // Rows that differ in one bit show its effect: going from 0x6 to 0x16 adds 0x10, and items 1
    // and 6 drop out of the result.
    uint32_t flags;
    Ids ids;
  } cases[] = {
      {"S=Castell", 0, {{300, 2}}},
      {"G=Ruben/S=Castell*", 0x14, {{300, 2}}},  // the people search of the name control
      {"S=Castell", 0x36, {}},                    // its own-node option
      {"OU1=Planning/S=*", 0x1, {{300, 2}}},      // other nodes only
      {"S=*", 0x6, {{1, 1}, {6, 1}, {300, 1}, {301, 1}, {302, 1}}},
      {"S=*", 0x16, {{300, 1}, {301, 1}, {302, 1}}},
      {"S=*", 0x18, {{310, 1}, {311, 1}}},  // no people: the resources
      {"S=*", 0x20 | 0x1 | 0x2, {}},
  };
  for (const Case& c : cases) {
    uint32_t set = 0, count = 0;
    uint8_t cut = 9;
    ASSERT_EQ(ItemSelectByX400(s_, 0, c.text, c.flags, 20, &set, &count, &cut), 0u) << c.text;
    Ids found;
    for (auto id : EnumerateAll(s_, set)) found.insert(id);
    EXPECT_EQ(found, c.ids) << c.text << " flags " << c.flags;
    // The maximum of 20 is above the largest expected result, five items, so nothing may be
    // reported as cut off.
    EXPECT_EQ(cut, 0u);
    SetDeleteById(s_, 0, set);
    // The paged form takes the same flags.
    VELAPI_xItemId next;
    ASSERT_EQ(ItemSelectByX400Ext(s_, 0, c.text, c.flags, 20, 0, nullptr, &set, &count, &cut,
                                  &next),
              0u);
    found.clear();
    for (auto id : EnumerateAll(s_, set)) found.insert(id);
    EXPECT_EQ(found, c.ids) << c.text << " flags " << c.flags << " paged";
    SetDeleteById(s_, 0, set);
  }
  // Writing stays with the item's own node.
  ASSERT_EQ(SignOn(&admin_, kAdmin, "admin-sample"), 0u);
  ASSERT_EQ(ItemGetById(admin_, &ruben, &item), 0u);
  // The system item's rights do not help here: the refusal is the code for the node, 0x13228, and
  // not the one for missing rights, 0x13209.
  EXPECT_EQ(ItemUpdateById(admin_, &item), 0x13228u);
}

TEST_F(ItemServerTest, EnumerationListChecksAndFailures) {
  Start();
  ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
  // Counted before the calls, so an equal count afterwards proves that the bad lists were refused
  // on the client's side.
  size_t before = Requests(294).size();
  BK_LIST events = nullptr, wrong_data = nullptr;
  ASSERT_EQ(EventListCreate(&events), 0u);
  // The key has the 4 bytes of an item id, but 64 bytes of data cannot hold an item record. This
  // gives 0x13620, whereas a list made for events gives 0x13606.
  ASSERT_EQ(BK_ListCreate(&wrong_data, 4, 64, BK_LIST_PLAIN, nullptr, nullptr), 0u);
  uint32_t end = 9;
  EXPECT_EQ(ItemEnum(s_, 1, 0, 1, 10, &events, &end), 0x13606u);
  EXPECT_EQ(ItemEnum(s_, 1, 0, 1, 10, &wrong_data, &end), 0x13620u);
  EXPECT_EQ(Requests(294).size(), before);  // refused before sending
  BK_ListDestroy(&events);
  BK_ListDestroy(&wrong_data);
  // An unknown set: the server's code, no list left behind, the end set.
  BK_LIST list = nullptr;
  // Put back to 0 because the failed call must set it to 1; a caller that loops until the end is
  // reached would otherwise not stop.
  end = 0;
  EXPECT_EQ(ItemEnum(s_, 1, 0, 4711, 10, &list, &end), 0x13210u);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(end, 1u);
}

TEST_F(ItemServerTest, NodeSelectionRetriesWithoutTheExtendedModeOnlyOn13204) {
  struct Case {
    const char* server_version;
    uint16_t node;
    uint32_t rc;
    std::vector<uint32_t> modes_sent;
  } cases[] = {
      {"A.02.60", 1, 0, {0x80000000u}},               // current: one request
      {"A.02.40", 1, 0, {0x80000000u, 0u}},           // 0x13204: sent again plainly
      {"A.02.40", 999, 0x13228, {0x80000000u, 0u}},   // the retry's answer counts
      {"A.02.60", 999, 0x13228, {0x80000000u}},       // another failure: at once
  };
  for (const Case& c : cases) {
    // The version is an option given at start, so each case needs a server of its own.
    Start({"--version", std::string("2=") + c.server_version});
    ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
    uint32_t set = 0, count = 0;
    EXPECT_EQ(ItemSelectByNodeId(s_, 0, c.node, 0, 0, &set, &count), c.rc) << c.server_version;
    if (c.rc == 0) {
      EXPECT_EQ(count, 7u);
    }
    std::vector<uint32_t> modes;
    // The first four bytes of a request are its mode, high byte first. The caller passes 0, so
    // 0x80000000 is the client's own addition and the plain 0 marks the retry.
    for (const std::string& r : Requests(346)) modes.push_back(BigEndian32(r, 0));
    EXPECT_EQ(modes, c.modes_sent) << c.server_version << " node " << c.node;
    // Run by hand to clear the way for the next case's server. If an ASSERT leaves the loop early,
    // the framework's own call does the cleaning up.
    TearDown();
  }
}

TEST_F(ItemServerTest, RecordWritesKeepThePassword) {
  Start();
  ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
  VELAPI_Item item;
  // The record is read first and changed in place, so the members not under test go back with the
  // values they had.
  ASSERT_EQ(ItemGetById(s_, &kMaren, &item), 0u);
  strcpy(item.texts + 16 + 129 + 11, "+49 30 5550 999");  // t4 phone
  strcpy(item.texts, "hijack");                           // t1: ignored
  item.password_required = 0;                             // ignored too
  item.agenda.start = 420;
  item.reminders[0].flags = 1;
  item.reminders[0].lead_minutes = 25;
  ASSERT_EQ(ItemUpdateById(s_, &item), 0u);
  // A second record is used for reading back, so the values compared are the server's and not
  // those just written into item.
  VELAPI_Item again;
  ASSERT_EQ(ItemGetById(s_, &kMaren, &again), 0u);
  EXPECT_STREQ(again.texts + 16 + 129 + 11, "+49 30 5550 999");
  EXPECT_EQ(again.agenda.start, 420u);
  EXPECT_EQ(again.reminders[0].lead_minutes, 25u);
  EXPECT_EQ(again.password_required, 1u);
  EXPECT_EQ(again.texts[0], 0);
  uint32_t agenda[3];
  EXPECT_EQ(ItemMember7Get(s_, &kMaren, agenda), 0u);
  // The old password still signs on; the written text does not.
  BA_PTR other = nullptr;
  EXPECT_EQ(SignOn(&other, kMaren, "hijack"), 0x1320Au);
  // Needed after a refused sign-on as well: it sets the pointer to null, without which the next
  // connect through it would be refused.
  SessionDisconnect(&other);
  ASSERT_EQ(SignOn(&other, kMaren, kMarenPassword), 0u);
  SessionDisconnect(&other);
  // Another person may not write Maren's record.
  ASSERT_EQ(SignOn(&tobin_, kTobin, "tobin-sample"), 0u);
  EXPECT_EQ(ItemUpdateById(tobin_, &item), 0x13209u);
}

TEST_F(ItemServerTest, PasswordChangesGoByTheCallersRights) {
  Start();
  ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
  ASSERT_EQ(SignOn(&tobin_, kTobin, "tobin-sample"), 0u);
  // A profile key named like a placeholder changes nothing: the text is fixed.
  ASSERT_EQ(SignOn(&admin_, kAdmin, "admin-sample", "pw_placeholder = other placeholder\n"), 0u);
  // The order of the cases matters, since each starts from the password the one before it left.
  // The second makes it maren-two, which both of Tobin's refused attempts must leave in place, and
  // the system item then makes it maren-three.
  struct Case {
    BA_PTR* who;
    const char* old_password;
    const char* new_password;
    uint32_t rc;
    const char* signs_on;  // Maren's password afterwards
  } cases[] = {
      {&s_, "wrong", "maren-two", 0x1320A, kMarenPassword},
      {&s_, kMarenPassword, "maren-two", 0, "maren-two"},
      // Without an old password the placeholder travels; it grants nothing.
      {&tobin_, nullptr, "tobin-was-here", 0x13209, "maren-two"},
      {&tobin_, "z fjordix quap!", "tobin-was-here", 0x13209, "maren-two"},
      // The node's system item may set it without knowing it.
      {&admin_, nullptr, "maren-three", 0, "maren-three"},
  };
  for (const Case& c : cases) {
    VELAPI_xItemId maren = kMaren;
    EXPECT_EQ(ItemPassWordChange(*c.who, 0, maren, c.old_password, c.new_password), c.rc)
        << c.new_password;
    // The returned code does not show what was stored, so each case signs on afresh with the
    // password expected to hold now.
    BA_PTR check = nullptr;
    EXPECT_EQ(SignOn(&check, kMaren, c.signs_on), 0u) << c.signs_on;
    SessionDisconnect(&check);
  }
  // The old-password strings sent: the fixed placeholder, whatever the
  // caller's profile holds.
  std::vector<std::string> sent = Requests(286);
  ASSERT_EQ(sent.size(), 5u);
  // The length is two bytes, high byte first, and counts the terminator, hence the - 1. The
  // placeholder's 15 characters travel as length 16, and substr takes 15 from offset 10. The casts
  // keep a byte above 0x7F from turning negative.
  auto old_text = [](const std::string& r) {  // mode 4, item id 4, then the string
    size_t len = static_cast<uint8_t>(r[8]) << 8 | static_cast<uint8_t>(r[9]);
    return r.substr(10, len - 1);
  };
  // Indexes 2 and 4 are the third and fifth cases, the two that passed no old password.
  EXPECT_EQ(old_text(sent[2]), "z fjordix quap!");
  EXPECT_EQ(old_text(sent[4]), "z fjordix quap!");

  // No new password: the password is removed when the old one matches.
  uint8_t required = 9;
  // s_ signed on before the password was changed and still works: the changes do not end a session
  // that is already signed on.
  EXPECT_EQ(ItemPassWordChange(s_, 0, kMaren, "wrong", nullptr), 0x1320Au);
  EXPECT_EQ(ItemPassWordChange(s_, 0, kMaren, "maren-three", nullptr), 0u);
  EXPECT_EQ(ItemPassWordReqired(s_, 0, kMaren, &required), 0u);
  EXPECT_EQ(required, 0u);
  BA_PTR check = nullptr;
  // With no password stored, a sign-on succeeds whatever text is offered.
  EXPECT_EQ(SignOn(&check, kMaren, "anything"), 0u);
  SessionDisconnect(&check);
  // The data file keeps hashes only.
  std::string data = ReadWholeFile(server_->DataFile());
  EXPECT_EQ(data.find("maren-two"), std::string::npos);
  EXPECT_EQ(data.find("tobin-was-here"), std::string::npos);
}

// The one-member wrappers read and write the stored record; the password
// removal names its own code for a password that does not match.
TEST_F(ItemServerTest, MemberWrappersAndPasswordRemoval) {
  Start();
  ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
  // The written pair is checked in the whole record first and through the matching getter second;
  // a setter and getter that agreed on the wrong member would pass the second check alone.
  ASSERT_EQ(ItemMember5Set(s_, &kMaren, 1, 45), 0u);
  VELAPI_Item item;
  ASSERT_EQ(ItemGetById(s_, &kMaren, &item), 0u);
  EXPECT_EQ(item.new_entries_check.flag, 1u);
  EXPECT_EQ(item.new_entries_check.interval, 45u);
  uint16_t flag = 0, interval = 0;
  EXPECT_EQ(ItemMember5Get(s_, &kMaren, &flag, &interval), 0u);
  EXPECT_EQ(flag, 1u);
  EXPECT_EQ(interval, 45u);
  // Starts with all bits set, so that the getter has to write the whole word for the comparison to
  // hold.
  uint32_t word = 0xFFFFFFFFu;
  EXPECT_EQ(ItemMember4Get(s_, &kMaren, &word), 0u);
  EXPECT_EQ(word, item.word);
  const VELAPI_xItemId room = {310, 1};
  struct Case {
    VELAPI_xItemId id;
    uint16_t itemClass;
  } cases[] = {{kMaren, 2}, {room, 1}};
  for (const Case& c : cases) {
    uint16_t itemClass = 0;
    EXPECT_EQ(ItemMember3Get(s_, &c.id, &itemClass), 0u);
    EXPECT_EQ(itemClass, c.itemClass) << c.id.number;
  }
  // A failed read leaves the outputs as they were.
  const VELAPI_xItemId nobody = {999, 1};
  // 7 differs from the 1 read earlier, so a write to the output by the failing call would be
  // noticed.
  flag = 7;
  EXPECT_NE(ItemMember5Get(s_, &nobody, &flag, &interval), 0u);
  EXPECT_EQ(flag, 7u);
  EXPECT_NE(ItemMember5Set(s_, &nobody, 0, 0), 0u);

  // The same mismatch gives 0x1320A from ItemPassWordChange with a null new password; this call
  // reports its own code. The password must still be required afterwards.
  EXPECT_EQ(ItemPassWordRemove(s_, 0, kMaren, "wrong"), API_PW_NOT_REMOVED);
  uint8_t required = 9;
  EXPECT_EQ(ItemPassWordReqired(s_, 0, kMaren, &required), 0u);
  EXPECT_EQ(required, 1u);
  EXPECT_EQ(ItemPassWordRemove(s_, 0, kMaren, kMarenPassword), 0u);
  EXPECT_EQ(ItemPassWordReqired(s_, 0, kMaren, &required), 0u);
  EXPECT_EQ(required, 0u);
}

TEST_F(ItemServerTest, AllocateAndDeleteAreForTheSystemItem) {
  Start();
  ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
  ASSERT_EQ(SignOn(&admin_, kAdmin, "admin-sample"), 0u);
  VELAPI_xItemId id = {0, 0};
  EXPECT_EQ(ItemAllocate(s_, ITEM_CLASS_PERSON, &id), 0x13209u);
  // The system item has the right to allocate, so this refusal is about the class 3 itself.
  EXPECT_EQ(ItemAllocate(admin_, 3, &id), 0x13204u);
  VELAPI_Item fresh = Person("Brandt", "Jonas", "JB");
  // The key goes in as zeros and ItemCreate fills it; the name look-up and the deletion below
  // depend on it.
  fresh.ItemKey = {0, 0};
  ASSERT_EQ(ItemCreate(admin_, &fresh), 0u);
  EXPECT_GE(fresh.ItemKey.number, 256u);
  EXPECT_EQ(fresh.ItemKey.node, 1u);
  char name[64];
  EXPECT_EQ(ItemNameFormat(s_, &fresh.ItemKey, name, sizeof name, 0), 0u);
  EXPECT_STREQ(name, "Brandt, Jonas JB");
  // A null id is no error but gives an empty name. The buffer still holds the text from the call
  // before, so the terminator must really be written.
  EXPECT_EQ(ItemNameFormat(s_, nullptr, name, sizeof name, 0), 0u);
  EXPECT_STREQ(name, "");

  // Tobin's entries go to the new item: he owns two events and attends
  // five instances of which the heir attends none.
  uint32_t events = 9, attendances = 9, third = 9;
  // Maren may not delete another person, and the three counters must keep their 9s. The same call
  // from the system item succeeds and fills them.
  EXPECT_EQ(ItemDelete(s_, &kTobin, &fresh.ItemKey, 0, &events, &attendances, &third), 0x13209u);
  EXPECT_EQ(events, 9u);  // untouched on failure
  ASSERT_EQ(ItemDelete(admin_, &kTobin, &fresh.ItemKey, 0, &events, &attendances, &third), 0u);
  EXPECT_EQ(events, 2u);
  EXPECT_EQ(attendances, 5u);
  EXPECT_EQ(third, 0u);
  uint32_t exists = 9;
  // Unlike the counters of a refused delete, this output is written although the call returns a
  // failure code: exists goes from 9 to 0.
  EXPECT_EQ(ItemExistsGet(s_, 0, &kTobin, &exists), 0x13205u);
  EXPECT_EQ(exists, 0u);
}

}  // namespace
