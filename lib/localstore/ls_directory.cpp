// Directory selections (people, resources, groups, X.400 names) and the
// directory changes that a local store accepts.
#include <cstring>
#include <string>

#include "lib/api/api_item_read.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/bk_text.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_oputil.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ls_store.h"

namespace {

// Item filter bits, with the local node (0: none).
uint32_t ItemHolds(const VELAPI_Item& item, uint16_t local) {
  // Of 0x1, 0x20 and 0x2, exactly one is set, by node; the remaining bits are added independently.
  // For example, person number 2 on another node outside 60000 to 60015, with bytes 4 to 9 all
  // zero, gives 0x2 | 0x8 | 0x10 | 0x80 = 0x9A.
  uint32_t h = 0;
  uint16_t node = item.ItemKey.node, number = item.ItemKey.number;
  bool foreign = node >= 60000 && node <= 60015;
  // The local test comes before the foreign one, so a local node between 60000 and 60015 gets 0x1
  // and not 0x20. With local 0 no item gets 0x1, and the caller's own items fall under 0x2 or
  // 0x20.
  if (local != 0 && node == local) {
    h |= 0x1;
  } else if (foreign) {
    h |= 0x20;
  } else {
    h |= 0x2;
  }
  if (item.item_class == ITEM_CLASS_RESOURCE) h |= 0x4;
  if (item.item_class == ITEM_CLASS_PERSON) h |= 0x8;
  if (number < 256) h |= 0x10;
  // Bytes 4 to 9 of the item are read as one field: a single nonzero byte among the six sets the
  // bit.
  if (LsAt<uint32_t>(&item, 4) != 0 || LsAt<uint16_t>(&item, 8) != 0) h |= 0x40;
  // 0x80 and 0x100 divide the numbers below 256 between them, so 0x10 comes with exactly one of
  // the two. Number 1 gives 0x10 | 0x80, while number 0 or 5 gives 0x10 | 0x100.
  if (number == 1 || number == 2) h |= 0x80;
  if (number < 256 && number != 1 && number != 2) h |= 0x100;
  return h;
}

// One matching include bit is enough to pass, but one matching exclude bit rejects, and exclusion
// wins. With bits 0x9A, include 0x8 and exclude 0x10, the item is rejected although it is a
// person.
bool ItemFilter(const VELAPI_Item& item, uint16_t local, uint32_t include, uint32_t exclude,
                uint32_t allowed) {
  // Bits outside allowed are cleared from the item, so naming them in include or exclude has no
  // effect. An include made up of such bits counts as no include at all, and lets items through
  // instead of refusing them all.
  uint32_t h = ItemHolds(item, local) & allowed;
  if ((include & allowed) != 0 && (h & include) == 0) return false;
  return (h & exclude) == 0;
}

const uint32_t kAllBits = 0x1FF;
// Both masks leave out 0x80 and 0x100, so resource and X.400 selections ignore those two bits. The
// resource mask also leaves out the class bits 0x4 and 0x8, because LST_ResourceSelectExt tests
// the class itself.
const uint32_t kResourceBits = 0x1 | 0x2 | 0x20 | 0x10 | 0x40;
const uint32_t kX400Bits = 0x1 | 0x2 | 0x20 | 0x4 | 0x8 | 0x10 | 0x40;

// A text matching a pattern cut before its star (prefix) or whole (exact),
// ignoring case.
bool TextMatches(const char* value, const char* pattern, bool prefix) {
  // An empty pattern with prefix set compares zero characters and so matches every value. That is
  // how a lone "*" works once its star has been cut.
  if (prefix) return StrNCmpNoCase(value, pattern, static_cast<uint32_t>(strlen(pattern))) == 0;
  return StrCmpNoCase(value, pattern) == 0;
}

// A criterion: ending in "*" a prefix of its length less one, else exact.
bool CriterionMatches(const char* value, const char* criterion) {
  // "Sm*" has length 3, so two characters are compared and "smith" passes. The n > 0 test keeps an
  // empty criterion from reading the byte before the string.
  size_t n = strlen(criterion);
  if (n > 0 && criterion[n - 1] == '*')
    return StrNCmpNoCase(value, criterion, static_cast<uint32_t>(n - 1)) == 0;
  return StrCmpNoCase(value, criterion) == 0;
}

// The read is bounded by the field's width, so a field filled to its last byte without a
// terminator does not run on into the next one.
std::string Field(const VELAPI_Item& item, uint32_t offset, uint32_t size) {
  const char* p = reinterpret_cast<const char*>(&item) + offset;
  return std::string(p, strnlen(p, size));
}

// The running result of one selection. The set belongs to this struct until Done either hands its
// id to the caller or drops it; there is no destructor, so a path that leaves after the set is
// created has to go through Done.
struct SetOut {
  BA_PTR session;
  uint32_t set = 0, count = 0;
  uint8_t more = 0;
  uint32_t Add(const LS_CELLHDR& cell) {
    // With no set created, adding succeeds and stores nothing. LST_ResourceSelectExt relies on
    // this in mode 1, where matches are counted only.
    return set != 0 ? SetAddTo(session->lst_sets, set, &cell) : 0;
  }
  void Drop() {
    // Clearing the id afterwards makes a second Drop harmless.
    if (set != 0) ls_SetDelete(session->lst_sets, set);
    set = 0;
  }
};

// Each output pointer may be null. Selections that call this before their checks make an early
// return leave zeros behind and not the caller's old values.
void Outputs(const SetOut& o, uint32_t* set_id, uint32_t* count, uint8_t* more) {
  if (set_id != nullptr) *set_id = o.set;
  if (count != nullptr) *count = o.count;
  if (more != nullptr) *more = o.more;
}

// The end of a selection: the set dropped after a failure, which is
// returned; else the outputs handed back.
uint32_t Done(SetOut& o, uint32_t rc, uint32_t* set_id, uint32_t* count, uint8_t* more) {
  // Nothing is written on failure, so outputs zeroed at the start stay zero and the caller does
  // not receive the id of a deleted set.
  if (rc != 0) {
    o.Drop();
    return rc;
  }
  Outputs(o, set_id, count, more);
  return 0;
}

// These five tables run in parallel: entry i describes the same X.400 field in all of them, and
// LS_X400KEY.primary is that index plus one. The fields lie back to back in the item, each offset
// being the previous offset plus its size, as in 132 + 41 = 173. A change to one table must be
// carried through the others.
const uint32_t kX400Offsets[12] = {132, 173, 190, 196, 200, 233, 266, 299, 332, 397, 401, 418};
const uint32_t kX400Sizes[12] = {41, 17, 6, 4, 33, 33, 33, 33, 65, 4, 17, 17};
// Longest value accepted for each field: its size less one byte for the terminator.
const uint32_t kX400Limits[12] = {40, 16, 5, 3, 32, 32, 32, 32, 64, 3, 16, 16};
const char* const kX400Keys[12] = {"S", "G", "I", "X", "OU1", "OU2", "OU3", "OU4",
                                   "O", "C", "A", "P"};
const uint16_t kX400Indexes[12] = {NDX_NAME_KEY, NDX_GNAME_KEY, NDX_INITIALS_KEY, NDX_GEN_KEY,
                                   NDX_OU1_KEY,  NDX_OU2_KEY,   NDX_OU3_KEY,      NDX_OU4_KEY,
                                   NDX_ORG_KEY,  NDX_COUNTRY_KEY, NDX_ADMIN_KEY,  NDX_PRIVM_KEY};

}  // namespace

// Walks the whole item index and puts the cell of each item that passes the filter into a new set.
// All nine filter bits are usable here. The first error ends the walk, and Done then deletes the
// partly filled set.
uint32_t LST_ItemSelect(BA_PTR session, uint32_t mode, uint32_t include, uint32_t exclude,
                        uint32_t* set_id, uint32_t* count) {
  const char* op = "LST_ItemSelect";
  SetOut o{session};
  Outputs(o, set_id, count, nullptr);
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  if ((rc = ls_SetCreate(session->lst_sets, &o.set, nullptr)) != 0)
    return LsFail(rc, nullptr, op, "ls_SetCreate");
  LsWalk w;
  // A zero key places the walk at the start of the index.
  VELAPI_xItemId from{0, 0};
  if ((rc = w.Open(session, NDX_ITEM_KEY)) != 0) LsLog(2, rc, op, "IndexGet");
  if (rc == 0 && (rc = w.First(&from, NDX_ITEM_KEY)) != 0) LsLog(2, rc, op, "ls_KeyPositionFirst");
  // The node of the session's own item decides what counts as local; the session's node id stands
  // in when that item has none.
  uint16_t local = LsMe(session).node != 0 ? LsMe(session).node : session->node_id;
  while (rc == 0 && w.more) {
    VELAPI_Item item;
    if ((rc = w.Read(&item, sizeof item)) != 0) {
      LsLog(2, rc, op, "LsEleReadByAddr(item)");
      break;
    }
    if (ItemFilter(item, local, include, exclude, kAllBits)) {
      o.count++;
      if ((rc = o.Add(w.cell)) != 0) {
        LsLog(2, rc, op, "SetAddTo");
        break;
      }
    }
    if ((rc = w.Next()) != 0) LsLog(2, rc, op, "ls_KeyPositionNext");
  }
  return Done(o, rc, set_id, count, nullptr);
}

// Looks up each listed id in the item index and adds the cell found. The selection is all or
// nothing: one id without an item gives LS_NO_ITEM and drops the set. An id listed twice is
// counted twice.
uint32_t LST_ItemSelectByXItemIdList(BA_PTR session, uint32_t mode, BK_LIST ids,
                                     uint32_t* set_id, uint32_t* count) {
  const char* op = "LST_ItemSelectByXItemIdList";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  SetOut o{session};
  if ((rc = ls_SetCreate(session->lst_sets, &o.set, nullptr)) != 0)
    return LsFail(rc, nullptr, op, "ls_SetCreate");
  VELAPI_xItemId id;
  uint32_t r;
  // Two codes steer the loop: r ends it when the list runs out, which is not an error, and rc ends
  // it when a lookup or an add fails.
  for (r = BK_ListGetFirst(ids, &id, nullptr); r == 0 && rc == 0;
       r = BK_ListGetNext(ids, &id, nullptr)) {
    LS_CELLHDR cell;
    uint32_t found = 0;
    if ((rc = LsFind(session, NDX_ITEM_KEY, &id, &cell, &found)) != 0) {
      LsLog(2, rc, op, "KDR_NdxGet");
    } else if (!found) {
      rc = LS_NO_ITEM;
      LsLog(2, rc, op, "KDR_NdxGet");
    } else {
      o.count++;
      if ((rc = o.Add(cell)) != 0) LsLog(2, rc, op, "SetAddTo");
    }
  }
  return Done(o, rc, set_id, count, nullptr);
}

// Works in two passes: the member index is read to collect the item ids of the group, then each id
// is fetched as an item, filtered and added. The set holds the cells of the items, not those of
// the member records.
uint32_t LST_ItemSelectByGroupId(BA_PTR session, uint32_t, const VELAPI_xGroupId* group,
                                 uint32_t include, uint32_t exclude, uint32_t* set_id,
                                 uint32_t* count) {
  static const uint32_t quiet[] = {LS_NOT_OPEN, LS_NOT_LOCAL, LS_NO_ITEM, LS_BAD_MODE, 0};
  const char* op = "LST_ItemSelectByGroupId";
  SetOut o{session};
  Outputs(o, set_id, count, nullptr);
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  VELAPI_Group g;
  rc = LST_GroupGetById(session, 0, group, &g);
  // An unknown group counts as an empty selection: success, with set id and count left at zero and
  // no set created.
  if (rc == LS_NO_GROUP) return 0;
  if (rc != 0) return LsFail(rc, quiet, op, "LST_GroupGetById", 309);
  LsWalk w;
  if ((rc = w.Open(session, NDX_MEMBER_KEY)) != 0)
    return LsFail(rc, quiet, op, "Cant get index for members", 309);
  if ((rc = ls_SetCreate(session->lst_sets, &o.set, nullptr)) != 0)
    return LsFail(rc, quiet, op, "ls_SetCreate", 309);
  // The group id fills the first six bytes of the key and the rest stays zero, so the walk begins
  // at the group's first member entry.
  uint8_t key[12] = {0};
  memcpy(key, &g.xGroupId, 6);
  if ((rc = w.First(key, NDX_MEMBER_KEY)) != 0) LsLog(309, rc, op, "ls_KeyPositionFirst");
  std::vector<VELAPI_xItemId> members;
  while (rc == 0 && w.more) {
    VELAPI_GroupMember m;
    if ((rc = w.Read(&m, sizeof m)) != 0) {
      LsLog(309, rc, op, "LseleReadByAddr");
      break;
    }
    // Entries of one group lie together in this index, so the first entry of another group marks
    // the end.
    if (!xGroupIdIsEqual(&m.xGroupId, &g.xGroupId)) break;
    members.push_back(m.xItemId);
    rc = w.Next();
  }
  for (size_t i = 0; rc == 0 && i < members.size(); i++) {
    VELAPI_Item item;
    if ((rc = LST_ItemGetById(session, &members[i], &item)) != 0) {
      LsFail(rc, quiet, op, "LST_ItemGetById", 309);
      break;
    }
    // Local is passed as 0, so include or exclude bit 0x1 finds nothing here and items of the own
    // node show up as 0x2. Bits 0x80 and 0x100 are masked out as well.
    if (!ItemFilter(item, 0, include, exclude, kAllBits & ~0x180u)) continue;
    LS_CELLHDR cell;
    uint32_t found = 0;
    // The item was read a moment ago, so its absence from the index now means an inconsistent
    // store and is treated as fatal, not as a missing member.
    if ((rc = LsFind(session, NDX_ITEM_KEY, &members[i], &cell, &found)) == 0 && !found)
      rc = LS_E_FATAL;
    if (rc == 0) {
      o.count++;
      rc = o.Add(cell);
    }
    if (rc != 0) LsLog(309, rc, op, "SetAddTo");
  }
  return Done(o, rc, set_id, count, nullptr);
}

// Walks the group name index from the pattern's key and adds the groups that pass both the name
// test and the filter. The filter bits are built on the spot and differ in meaning from those of
// items.
uint32_t LST_GroupSelectByName(BA_PTR session, uint32_t mode, uint16_t node, const char* pattern,
                               uint32_t include, uint32_t exclude, uint32_t maximum,
                               uint32_t* set_id, uint32_t* count, uint8_t* more) {
  const char* op = "LST_GroupSelectByName";
  SetOut o{session};
  Outputs(o, set_id, count, more);
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  LsWalk w;
  if ((rc = w.Open(session, NDX_GROUPNAME_KEY)) != 0)
    return LsFail(rc, nullptr, op, "Cant get index Name", 309);
  if (mode != 0) return LS_BAD_MODE;
  if (maximum == 0) return LS_BATCH_ZERO;
  char cut[34] = {0};
  // At most 33 characters are copied into 34 zeroed bytes, so the text is always terminated.
  strncpy(cut, pattern != nullptr ? pattern : "", 33);
  // The first star ends the pattern and what follows it is ignored: "Sal*es" is searched as the
  // prefix "Sal".
  char* star = strchr(cut, '*');
  bool prefix = star != nullptr || cut[0] == '\0';  // an empty pattern matches all
  if (star != nullptr) *star = '\0';
  uint8_t key[32];
  LsGroupNameKey(cut, key);
  if ((rc = ls_SetCreate(session->lst_sets, &o.set, nullptr)) != 0)
    return LsFail(rc, nullptr, op, "ls_SetCreate", 309);
  VELAPI_xItemId me = LsMe(session);
  if ((rc = w.First(key, NDX_GROUPNAME_KEY)) != 0) LsLog(309, rc, op, "ls_KeyPositionFirst");
  while (rc == 0 && w.more) {
    VELAPI_Group g;
    if ((rc = w.Read(&g, sizeof g)) != 0) break;
    // Several bits can be set together. A group of kind 0 whose item2 is the session's own item
    // has 0x1 | 0x2 = 0x3, so include 0x2 accepts it and exclude 0x1 rejects it. Kinds other than
    // 0, 1 and 2 get no kind bit.
    uint32_t h = 0;
    if (xItemIdIsEqual(&g.item2, &me)) h |= 0x1;
    if (g.kind == 0) h |= 0x2;
    if (g.kind == 2) h |= 0x4;
    if (g.kind == 1) h |= 0x20;
    if (g.kind == 0 && g.item2.number == 1 && g.item2.node == node) h |= 0x8;
    bool pass = TextMatches(g.name, cut, prefix) && (include == 0 || (h & include) != 0) &&
                (h & exclude) == 0;
    if (pass) {
      // The limit is tested when a further match turns up, so more means that at least one match
      // was left out. With maximum 2, two matches give more 0, and a third gives count 2 and more
      // 1.
      if (o.count == maximum) {
        o.more = 1;
        break;
      }
      o.count++;
      if ((rc = o.Add(w.cell)) != 0) break;
    }
    rc = w.Next();
  }
  if (rc != 0) LsLog(309, rc, op, "");
  return Done(o, rc, set_id, count, more);
}

uint32_t LST_GroupSelect(BA_PTR session, uint32_t mode, uint32_t include, uint32_t exclude,
                         uint32_t* set_id, uint32_t* count) {
  // The session is not checked until the called function runs, so a null one must be tolerated
  // here.
  uint16_t node = session != nullptr ? session->node_id : 0;
  // The largest count stands for "no limit", since a maximum of 0 would be refused with
  // LS_BATCH_ZERO.
  return LST_GroupSelectByName(session, mode, node, "*", include, exclude, 0xFFFFFFFFu, set_id,
                               count, nullptr);
}

// Chooses one index to walk, by type, number or name, and tests the remaining conditions on every
// record read. Mode 0 builds a set, mode 1 only counts. Errors after the set is created stay in rc
// until Done, so that the set is deleted.
uint32_t LST_ResourceSelectExt(BA_PTR session, uint32_t mode, BK_LIST nodes, const char* name,
                               const char* number, uint32_t include, uint32_t exclude,
                               uint32_t maximum, uint32_t kind, const VELAPI_xItemId* after,
                               uint32_t* set_id, uint32_t* count, uint8_t* more) {
  static const uint32_t quiet[] = {LS_NOT_OPEN, 0x13252, LS_BAD_SEARCH, 0x132BA, LS_NO_ITEM,
                                   LS_BAD_MODE, 0};
  const char* op = "db_ResourceSelect";
  SetOut o{session};
  Outputs(o, set_id, count, more);
  if (name != nullptr && strlen(name) > 32) return LsFail(LS_NAME_TOO_LONG, nullptr, "LST_ResourceSelectExt", "");
  if (number != nullptr && strlen(number) > 10)
    return LsFail(LS_NUMBER_TOO_LONG, nullptr, "LST_ResourceSelectExt", "");
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode > 1) return LS_BAD_MODE;
  // A null or empty pattern becomes "*". The length checks above are what make the two strcpy
  // calls fit: 32 characters into 34 bytes and 10 into 12.
  char name_p[34] = "*", number_p[12] = "*";
  if (name != nullptr && name[0] != '\0') strcpy(name_p, name);
  if (number != nullptr && number[0] != '\0') strcpy(number_p, number);
  // kind is meant for continuing a walk, so it is ignored without an item to continue after.
  // LST_ResourceSelect passes 3 with a null item and therefore has its index chosen from the
  // patterns.
  if (after == nullptr || xItemIdIsNull(after)) kind = 0;
  std::vector<uint16_t> node_list;
  uint16_t nd;
  if (nodes != nullptr)
    for (uint32_t r = BK_ListGetFirst(nodes, &nd, nullptr); r == 0;
         r = BK_ListGetNext(nodes, &nd, nullptr))
      node_list.push_back(nd);
  if (mode == 0 && (rc = ls_SetCreate(session->lst_sets, &o.set, nullptr)) != 0)
    return LsFail(rc, quiet, op, "ls_SetCreate");
  // The index: type, number or name.
  bool name_all = strcmp(name_p, "*") == 0, number_all = strcmp(number_p, "*") == 0;
  // With both patterns open, the type index serves up to one node and the name index several. With
  // one pattern given, its own index is used. With both given, the longer one decides and a tie
  // goes to the name: number "1204*" against name "Lab" walks by number, 5 characters to 3.
  uint32_t index = NDX_RESNAME_KEY;
  if (kind == 1) {
    index = NDX_ITEMTYPE_KEY;
  } else if (kind == 2) {
    index = NDX_RESNO_KEY;
  } else if (kind == 3) {
    index = NDX_RESNAME_KEY;
  } else if (name_all && number_all) {
    index = node_list.size() > 1 ? NDX_RESNAME_KEY : NDX_ITEMTYPE_KEY;
  } else if (name_all != number_all) {
    index = name_all ? NDX_RESNO_KEY : NDX_RESNAME_KEY;
  } else {
    index = strlen(number_p) > strlen(name_p) ? NDX_RESNO_KEY : NDX_RESNAME_KEY;
  }
  // The error is kept in rc and not returned at once: the walk is skipped and Done still deletes
  // the set created above.
  if (kind == 1 && node_list.size() > 1) rc = LS_BAD_SEARCH;
  // The walked pattern gives the starting key and the end of the walk; the other one is merely
  // checked on each record.
  char* walked = index == NDX_RESNO_KEY ? number_p : name_p;
  char* other = index == NDX_RESNO_KEY ? name_p : number_p;
  bool prefix = true;
  uint8_t key[40] = {0};
  if (index == NDX_ITEMTYPE_KEY) {
    uint16_t cls = ITEM_CLASS_RESOURCE;
    memcpy(key, &cls, 2);
  } else {
    size_t n = strlen(walked);
    prefix = n > 0 && walked[n - 1] == '*';
    // The star is cut in place, inside name_p or number_p, so the choice of index, which compares
    // and measures these strings, has to come before this step.
    if (prefix) walked[n - 1] = '\0';
    memcpy(key, walked, strnlen(walked, 32));
  }
  // A node can be tested early only when exactly one was given; 0 turns that test off, and longer
  // lists are checked further down.
  uint16_t type_node = node_list.size() == 1 ? node_list[0] : 0;
  uint16_t local = session->node_id;
  LsWalk w;
  if (rc == 0 && (rc = w.Open(session, index)) != 0) LsLog(314, rc, "ResourceSearchKeyCheck", "");
  if (rc == 0 && (rc = w.First(key, index)) != 0) LsLog(2, rc, op, "ls_KeyPositionFirst");
  // A continued selection starts after the item it ended with.
  bool skip_to_after = after != nullptr && !xItemIdIsNull(after);
  while (rc == 0 && w.more) {
    VELAPI_Item item;
    if ((rc = w.Read(&item, sizeof item)) != 0) {
      LsLog(2, rc, op, "LsEleReadByAddr");
      break;
    }
    // Records are passed over before any other test, up to and including the given item. If the
    // walk does not meet that item, it runs to the end and selects nothing.
    if (skip_to_after) {
      if (xItemIdIsEqual(&item.ItemKey, after)) skip_to_after = false;
      rc = w.Next();
      continue;
    }
    if (index == NDX_ITEMTYPE_KEY) {
      if (item.item_class != ITEM_CLASS_RESOURCE) break;
      // Resources of other nodes are stepped over: they interleave with
      // those of the node asked for in the type index.
      if (type_node != 0 && item.ItemKey.node != type_node) {
        rc = w.Next();
        continue;
      }
    } else {
      std::string field = index == NDX_RESNO_KEY ? Field(item, 732, 11) : Field(item, 699, 33);
      std::string second = index == NDX_RESNO_KEY ? Field(item, 699, 33) : Field(item, 732, 11);
      // The two tests end differently. The walked field follows the index order, so its first
      // mismatch closes the matching range. The second field is in no order here, so a mismatch
      // skips just this record.
      if (!TextMatches(field.c_str(), walked, prefix)) break;
      if (!CriterionMatches(second.c_str(), other)) {
        rc = w.Next();
        continue;
      }
    }
    // An empty node list accepts every node.
    bool node_ok = node_list.empty();
    for (uint16_t n : node_list) node_ok = node_ok || item.ItemKey.node == n;
    if (item.item_class == ITEM_CLASS_RESOURCE && node_ok &&
        ItemFilter(item, local, include, exclude, kResourceBits)) {
      // A maximum of 0 means no limit here, whereas the group and X.400 selections refuse it.
      if (maximum != 0 && o.count == maximum) {
        o.more = 1;
        break;
      }
      o.count++;
      if ((rc = o.Add(w.cell)) != 0) break;
    }
    rc = w.Next();
  }
  if ((rc = Done(o, rc, set_id, count, more)) != 0)
    return LsFail(rc, quiet, "LST_ResourceSelectExt", "db_ResourceSelect");
  return 0;
}

// Wraps a single node in a list for LST_ResourceSelectExt. The list can be destroyed right after
// the call because the node ids have been copied into a vector there.
uint32_t LST_ResourceSelect(BA_PTR session, uint32_t mode, uint16_t node, const char* name,
                            const char* number, uint32_t include, uint32_t exclude,
                            uint32_t maximum, uint32_t* set_id, uint32_t* count, uint8_t* more) {
  BK_LIST nodes = nullptr;
  uint32_t rc = NodeIdListCreate(&nodes, node);
  if (rc != 0) {
    LsLog(2, rc, "LST_ResourceSelect:NodeIdListCreate", "");
    return rc;
  }
  rc = LST_ResourceSelectExt(session, mode, nodes, name, number, include, exclude, maximum, 3,
                             nullptr, set_id, count, more);
  BK_ListDestroy(&nodes);
  return rc;
}

uint32_t CheckX400SearchKey(const char* search, uint32_t requested, LS_X400KEY* key) {
  memset(key, 0, sizeof *key);
  if (search == nullptr) return LS_BAD_SEARCH;
  key->primary = requested != 0 ? requested : 1;
  if (search[0] == '\0') {
    key->exact = 0;
    return 0;
  }
  for (auto& v : key->value) strcpy(v, "*");
  key->primary = 1;
  key->exact = 0;
  bool given[12] = {false};
  bool primary_chosen = false;
  const char* p = search;
  while (*p != '\0') {
    // One segment, up to an unescaped "/".
    char seg[80];
    size_t n = 0;
    while (*p != '\0' && !(*p == '/')) {
      // The backslash is dropped and the slash after it is kept as text, so "O=A\/B/C=US" gives
      // the segments "O=A/B" and "C=US".
      if (*p == '\\' && p[1] == '/') p++;
      // The bound keeps a segment inside seg with room for its terminator. The longest valid one,
      // "O=" with 64 characters and a star, takes 67.
      if (n >= 68) return LS_BAD_SEARCH;
      seg[n++] = *p++;
    }
    seg[n] = '\0';
    if (*p == '/') p++;
    // An empty segment is an error, as in "/S=Smith" or "S=Smith//C=US". One trailing slash is
    // accepted, because the outer loop ends before another segment starts.
    if (n == 0) return LS_BAD_SEARCH;
    char* eq = strchr(seg, '=');
    if (eq == nullptr) return LS_BAD_SEARCH;
    *eq = '\0';
    const char* value = eq + 1;
    int field = -1;
    for (int i = 0; i < 12; i++)
      if (strcmp(seg, kX400Keys[i]) == 0) field = i;
    if (field < 0 || given[field]) return LS_BAD_SEARCH;
    given[field] = true;
    size_t len = strlen(value);
    if (len == 0) return LS_BAD_SEARCH;
    const char* star = strchr(value, '*');
    // A star is allowed only as the last character.
    if (star != nullptr && star != value + len - 1) return LS_BAD_SEARCH;
    // A value may exceed its limit by one character if that character is the star: 40 characters
    // of S plus "*" make 41 and pass.
    if (len > kX400Limits[field] && !(len == kX400Limits[field] + 1u && star != nullptr))
      return LS_BAD_SEARCH;
    // The first suitable field that is more than a bare "*" becomes primary; later ones cannot
    // replace it. A bare star would not narrow the walk.
    if ((requested == 0 || static_cast<uint32_t>(field + 1) == requested) && !primary_chosen &&
        strcmp(value, "*") != 0) {
      key->primary = static_cast<uint32_t>(field + 1);
      key->exact = star == nullptr ? 1 : 0;
      primary_chosen = true;
    }
    char stored[70] = {0};
    memcpy(stored, value, len);
    // The star after a value of full length is dropped. The field can hold nothing longer, so
    // prefix and exact comparison come to the same.
    if (len == kX400Limits[field] + 1u) stored[len - 1] = '\0';
    strcpy(key->value[field], stored);
  }
  char* prim = key->value[key->primary - 1];
  // A primary value of "*" becomes an empty prefix, which starts at the beginning of the index and
  // matches every value there.
  if (strcmp(prim, "*") == 0) {
    prim[0] = '\0';
    key->exact = 0;
  }
  return 0;
}

// Walks the index of the primary field and compares the other eleven fields on each record. To
// page through a long result, the caller passes the id received in last as after in the next call.
uint32_t LST_ItemSelectByX400Ext(BA_PTR session, uint32_t mode, const char* search,
                                 uint32_t exclude, uint32_t maximum, uint32_t field,
                                 const VELAPI_xItemId* after, uint32_t* set_id, uint32_t* count,
                                 uint8_t* more, VELAPI_xItemId* last) {
  static const uint32_t quiet[] = {LS_NOT_OPEN,   LS_BATCH_ZERO, LS_BAD_SEARCH, LS_NOT_LOCAL,
                                   LS_BAD_X400_FIELD, LS_NO_ITEM, LS_BAD_MODE,  0};
  const char* op = "db_ItemSelectByX400";
  SetOut o{session};
  Outputs(o, set_id, count, more);
  if (last != nullptr) xItemIdSetNull(last);
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  if (maximum == 0) return LS_BATCH_ZERO;
  if (field > 12) return LS_BAD_X400_FIELD;
  LS_X400KEY k;
  if ((rc = CheckX400SearchKey(search, field, &k)) != 0)
    return LsFail(rc, quiet, op, "CheckX400SearchKey", 309);
  uint32_t f = k.primary - 1;
  // The primary value without its star.
  char prim[70];
  strcpy(prim, k.value[f]);
  size_t plen = strlen(prim);
  // The star is taken off for the starting key and the comparison; k.exact still records whether
  // one was given.
  if (plen > 0 && prim[plen - 1] == '*') prim[plen - 1] = '\0';
  uint8_t key[80] = {0};
  strncpy(reinterpret_cast<char*>(key), prim, kX400Sizes[f] - 1);
  bool skip_to_after = false;
  if (after != nullptr && !xItemIdIsNull(after)) {
    VELAPI_Item a;
    if ((rc = LST_ItemGetById(session, after, &a)) != 0)
      return LsFail(rc, quiet, op, "LST_ItemGetById", 309);
    // A continued walk starts at the value that the earlier item has in the primary field, not at
    // the pattern. Several items may share that value, so the loop still steps through them until
    // it has passed the item itself.
    memset(key, 0, sizeof key);
    memcpy(key, reinterpret_cast<const uint8_t*>(&a) + kX400Offsets[f], kX400Sizes[f]);
    skip_to_after = true;
  }
  if ((rc = ls_SetCreate(session->lst_sets, &o.set, nullptr)) != 0)
    return LsFail(rc, quiet, op, "ls_SetCreate", 309);
  LsWalk w;
  if ((rc = w.Open(session, kX400Indexes[f])) != 0) LsLog(309, rc, op, "Cant get index Name");
  if (rc == 0 && (rc = w.First(key, kX400Indexes[f])) != 0)
    LsLog(309, rc, op, "ls_KeyPositionFirst");
  uint16_t local = session->node_id;
  while (rc == 0 && w.more) {
    VELAPI_Item item;
    if ((rc = w.Read(&item, sizeof item)) != 0) {
      LsLog(309, rc, op, "LseleReadByAddr");
      break;
    }
    if (skip_to_after) {
      if (xItemIdIsEqual(&item.ItemKey, after)) skip_to_after = false;
      rc = w.Next();
      continue;
    }
    std::string pv = Field(item, kX400Offsets[f], kX400Sizes[f]);
    // Records come in the order of the primary field, so the first one that no longer matches ends
    // the selection.
    if (!TextMatches(pv.c_str(), prim, !k.exact)) break;
    bool match = true;
    for (uint32_t i = 0; i < 12 && match; i++) {
      if (i == f) continue;
      match = CriterionMatches(Field(item, kX400Offsets[i], kX400Sizes[i]).c_str(), k.value[i]);
    }
    if (match && ItemFilter(item, local, 0, exclude, kX400Bits)) {
      if (o.count == maximum) {
        o.more = 1;
        break;
      }
      o.count++;
      // Follows the items counted, so when more is set it names the last one included, not the one
      // that was left out.
      if (last != nullptr) *last = item.ItemKey;
      if ((rc = o.Add(w.cell)) != 0) {
        LsLog(309, rc, op, "SetAddTo");
        break;
      }
    }
    if ((rc = w.Next()) != 0) LsLog(309, rc, op, "ls_KeyPositionNext");
  }
  // After a failure the set is gone, so the continuation id is cleared along with it.
  if ((rc = Done(o, rc, set_id, count, more)) != 0 && last != nullptr) xItemIdSetNull(last);
  return rc;
}

uint32_t LST_ItemSelectByX400(BA_PTR session, uint32_t mode, const char* search,
                              uint32_t exclude, uint32_t maximum, uint32_t* set_id,
                              uint32_t* count, uint8_t* more) {
  return LST_ItemSelectByX400Ext(session, mode, search, exclude, maximum, 0, nullptr, set_id,
                                 count, more, nullptr);
}

// Takes the next free number on the session's node and stores an otherwise zeroed item under it.
// The id is handed out only once the item has been stored.
uint32_t LST_ItemAllocate(BA_PTR session, uint16_t item_class, VELAPI_xItemId* id) {
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (item_class != ITEM_CLASS_RESOURCE && item_class != ITEM_CLASS_PERSON) {
    WriteErrLog(2, 1, "LST_ItemAllocate:Invalid item class id");
    return 1;
  }
  VELAPI_Item item;
  memset(&item, 0, sizeof item);
  item.ItemKey.node = session->node_id;
  if ((rc = ItemIdxGetNext(session, &item.ItemKey.number, item.ItemKey.node)) != 0) {
    WriteErrLog(2, rc, "LST_ItemAllocate:ItemIdxGetNext");
    return rc;
  }
  item.item_class = item_class;
  if ((rc = LST_ItemAddOrUpdate(session, 2, &item)) != 0) {
    WriteErrLog(2, rc, "LST_ItemAllocate:LST_ItemAddOrUpdate");
    return rc;
  }
  if (id != nullptr) *id = item.ItemKey;
  return 0;
}

// Removes an item after dealing with its events and its attendances, which are either handed to
// new_owner or deleted. The item record goes last, so an earlier failure leaves the item in place,
// though changes already made are not undone here.
uint32_t LST_ItemDeleteById(BA_PTR session, const VELAPI_xItemId* item_id,
                            const VELAPI_xItemId* new_owner, uint32_t, uint32_t* events_out,
                            uint32_t* attends_out, uint32_t* third) {
  const char* op = "ItemDeleteById";
  uint32_t events = 0, attends = 0;
  // Every exit passes through here so that the counts are filled in on failure too. They count
  // what was handed over; plain deletions leave them at zero.
  auto finish = [&](uint32_t rc) {
    if (events_out != nullptr) *events_out = events;
    if (attends_out != nullptr) *attends_out = attends;
    if (third != nullptr) *third = 0;
    return rc;
  };
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return finish(rc);
  // A null pointer and a null id both mean that there is no new owner. A given one must exist, and
  // this is checked before anything is changed.
  bool hand_over = new_owner != nullptr && !xItemIdIsNull(new_owner);
  if (hand_over && (rc = LST_ItemGetById(session, new_owner, nullptr)) != 0)
    return finish(LsFail(rc, nullptr, "ItemDeleteById:LST_ItemGetById(xItemIdPtrNewOwner)", ""));
  if ((rc = LST_ItemGetById(session, item_id, nullptr)) != 0)
    return finish(LsFail(rc, nullptr, "ItemDeleteById:LST_ItemGetById(xItemIdPtr)", ""));
  // Events owned by the item.
  uint32_t set = 0, n = 0;
  if ((rc = LST_EventSelectForOwner(session, 0, 0, 0, item_id, &set, &n)) != 0)
    return finish(LsFail(rc, nullptr, "ItemDeleteById:LST_EventSelectForOwner", ""));
  BK_LIST list = nullptr;
  uint8_t end = 0;
  // Mode 1 starts the enumeration and mode 2 continues it, 100 at a time. It finishes before the
  // first event is changed, so the set can be deleted at once, whether or not reading succeeded.
  for (uint32_t mode = 1; rc == 0 && !end; mode = 2)
    if ((rc = LST_EventEnum(session, mode, 0, set, 100, &list, nullptr, nullptr, &end)) != 0)
      LsLog(2, rc, "ItemDeleteById:LST_EventEnum", "");
  LST_SetDeleteById(session, 0, set);
  VELAPI_xEvendId eid;
  VELAPI_Event e;
  // After a failed enumeration r starts at 1, so the loop is skipped without reading the list.
  for (uint32_t r = rc == 0 ? BK_ListGetFirst(list, &eid, &e) : 1; rc == 0 && r == 0;
       r = BK_ListGetNext(list, &eid, &e)) {
    if (hand_over) {
      e.owner = *new_owner;
      e.creator = *new_owner;
      if ((rc = LST_EventAddOrUpdate(session, 1, &e)) != 0)
        LsLog(2, rc, "ItemDeleteById:LST_EventAddOrUpdate", "");
      else
        events++;
    } else {
      uint32_t code = 3;
      if ((rc = LST_AllInstAllAtndDel(session, &eid, &code)) != 0)
        LsLog(2, rc, "ItemDeleteById:LST_AllInstAllAtndDel", "");
    }
  }
  BK_ListDestroy(&list);
  if (rc != 0) return finish(rc);
  // Attendances of the item elsewhere.
  BK_LIST items = nullptr;
  rc = BK_ListCreate(&items, 4, 0, BK_LIST_PLAIN, nullptr, nullptr);
  if (rc == 0) rc = BK_ListAddLast(items, item_id, nullptr);
  if (rc == 0)
    rc = LST_AttendSelect(session, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, items, &set, &n);
  BK_ListDestroy(&items);
  if (rc != 0) return finish(LsFail(rc, nullptr, "ItemDeleteById:LST_AttendSelectByReminder", ""));
  end = 0;
  for (uint32_t mode = 1; rc == 0 && !end; mode = 2)
    if ((rc = LST_AttendEnum(session, mode, 0, set, 100, nullptr, nullptr, &list, &end)) != 0)
      LsLog(2, rc, "ItemDeleteById:LST_AttendEnum", "");
  LST_SetDeleteById(session, 0, set);
  VELAPI_xEvInstAttId aid;
  VELAPI_EventAttendance a;
  for (uint32_t r = rc == 0 ? BK_ListGetFirst(list, &aid, &a) : 1; rc == 0 && r == 0;
       r = BK_ListGetNext(list, &aid, &a)) {
    if (hand_over) {
      // The key contains the attending item, so a handover means deleting the old record and
      // adding one under the new key. If the new owner already attends that instance, the existing
      // record is kept, nothing is added and the count does not rise.
      if ((rc = LST_EvInstAttRecDel(session, 0, &aid)) != 0) break;
      VELAPI_xEvInstAttId theirs{aid.xInstanceId, *new_owner};
      uint32_t there = LST_EvInstAttGetById(session, &theirs, nullptr, nullptr, nullptr);
      if (there == LS_NO_ATTEND) {
        a.xEvInstAttId = theirs;
        if ((rc = LST_AttendAddOrUpdate(session, 2, &a)) != 0)
          LsLog(2, rc, "ItemDeleteById:LST_EventAttendAddOrUpdate", "");
        else
          attends++;
      } else if (there != 0) {
        rc = there;
        LsLog(2, rc, "ItemDeleteById:EvInstAttGetById", "");
      }
    } else {
      uint32_t code = 3;
      if ((rc = LST_AnInstAnAtndDel(session, &aid.xInstanceId.xEventId, aid.xInstanceId.instance,
                                    &aid.xItemId, &code)) != 0)
        LsLog(2, rc, "ItemDeleteById:LST_AnInstAnAtndDel", "");
    }
  }
  BK_ListDestroy(&list);
  if (rc != 0) return finish(rc);
  if ((rc = LST_ItemRecDel(session, 0, item_id)) != 0)
    LsLog(2, rc, "ItemDeleteById:LST_ItemRecDel", "");
  (void)op;
  return finish(rc);
}

// Probes ids from the counter upwards until one has no group: if 4096 and 4097 exist, 4098 is
// returned. The counter stays at the returned value, so the group must be stored before the next
// call, or the same id comes back.
uint32_t LST_GroupIdGetNext(BA_PTR session, uint16_t node, VELAPI_xGroupId* id) {
  // Process-wide; candidates already taken are skipped by probing.
  static uint32_t counter = 4096;
  for (;;) {
    VELAPI_xGroupId candidate{counter, node};
    uint32_t rc = LST_GroupGetById(session, 0, &candidate, nullptr);
    if (rc == LS_NO_GROUP) {
      *id = candidate;
      return 0;
    }
    if (rc != 0) return rc;
    counter++;
  }
}

// Fills in the id and the two item fields of the caller's group and stores it. Whatever the caller
// had put in those fields is overwritten, and group must not be null.
uint32_t LST_GroupCreate(BA_PTR session, uint32_t mode, VELAPI_Group* group,
                         VELAPI_xGroupId* id) {
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  if (group->kind >= 4) return LS_BAD_GROUP_KIND;
  LsWalk w;
  if ((rc = w.Open(session, NDX_GROUP_KEY)) != 0) return rc;
  VELAPI_xGroupId gid;
  if ((rc = LST_GroupIdGetNext(session, session->node_id, &gid)) != 0) return rc;
  group->word = 0;
  group->xGroupId = gid;
  group->item1 = LsMe(session);
  group->item2 = LsMe(session);
  // The id is written before the group is stored, so it is meaningful only when the function
  // returns 0.
  if (id != nullptr) *id = gid;
  rc = LST_GroupAddOrUpdate(session, 2, group);
  if (rc != 0) LsLog(2, rc, "LST_GroupCreate", "LST_GroupAddOrUpdate( GROUPID )");
  return rc;
}

namespace {

// Runs the checks in a fixed order, so a caller learns of a closed store, a bad mode or a bad
// record before the final refusal. No path returns 0.
uint32_t SecurityCreateChecks(BA_PTR session, uint32_t mode, const VELAPI_ItemSecurity* record) {
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  if (record == nullptr) return LS_NO_RECORD;
  // The first two four-byte parts of the key must differ; a record that has the same value in both
  // is refused.
  if (memcmp(&record->key, reinterpret_cast<const uint8_t*>(&record->key) + 4, 4) == 0)
    return LS_NOT_ALLOWED;
  LsWalk w;
  if ((rc = w.Open(session, NDX_GRANTOR_KEY)) != 0) {
    LsLog(2, rc, "LST_SecurityCreate", "Cant get index Name");
    return rc;
  }
  // Access rights are kept on the server only: refused rather than reported
  // as stored.
  return LS_UNSUPPORTED;
}

}  // namespace

// The checks sit in a function of their own so that the closing log line is written whichever of
// their exits is taken.
uint32_t LST_SecurityCreate(BA_PTR session, uint32_t mode, const VELAPI_ItemSecurity* record) {
  WriteErrLogF(2, "In LST_SecurityCreate");
  uint32_t rc = SecurityCreateChecks(session, mode, record);
  WriteErrLogF(2, "Out LST_SecurityCreate");
  return rc;
}
