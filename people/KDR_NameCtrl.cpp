/*
 * Resolves the text of a name field to one item id or group id. Resolve answers from the stored id
 * while m_resolved is set; otherwise it checks the kind of the text and calls Search, which runs
 * FindPerson, FindResource or FindGroup. Each of these lets the user choose when several entries
 * match, writes the entry's name back into the field and stores the id. Failures travel as thrown
 * int kinds whose code CodeOf reads, and Check turns a fixed set of those codes into messages.
 */
#include "people/KDR_NameCtrl.h"

#include <cstdio>
#include <cstring>

#include "data/CBusyCursor.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_ErrorCodes.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_item.h"
#include "people/KDR_ItemText.h"

namespace {

const char kModule[] = "KDR_NameCtrl";

// Sizes of the search terms (with their terminator).
constexpr uint32_t kSurnameTerm = 40;
constexpr uint32_t kGivenTerm = 16;
constexpr uint32_t kInitialsTerm = 5;
constexpr uint32_t kUnitTerm = 32;
constexpr uint32_t kResourceMaximum = 200;
constexpr uint32_t kBatchSize = 20;
// Which groups a group name may name: the user's own and the public ones
// (bits of the selection: owned by the signed-on user, public, public of
// the node's first item).
constexpr uint32_t kGroupSelection = 0x1 | 0x2 | 0x8;
// A read time-out of the transport: the people search ends quietly.
constexpr uint32_t kReadTimeout = 0x11913;
// Resource names the server refuses.
constexpr uint32_t kBadResourceName = 0x13671;
constexpr uint32_t kBadResourceName2 = 0x13672;

// The location tells apart the places that fail with the same code. Statements after a call are
// not reached, and callers rely on that.
[[noreturn]] void Fail(int location, uint32_t code) {
  KDR_Except::ServiceException(kModule, location, code);
}

bool IsWhite(char c) { return KDR_String::IsSpace(c); }

// The code a caught failure kind carries (0 for the other kinds).
uint32_t CodeOf(int kind) { return IsServiceException(kind) ? GetExceptionCode(kind) : 0; }

// The text up to its first '*', with "*" appended.
KDR_String Wildcard(const KDR_String& text) {
  // "AB*C" becomes "AB*", and an empty text becomes "*".
  KDR_String out = text;
  out.TruncateAt('*');
  out += "*";
  return out;
}

}  // namespace

KDR_NameCtrl::KDR_NameCtrl(KDR_Database* database) : m_database(database) {}

KDR_NameCtrl::~KDR_NameCtrl() = default;

void KDR_NameCtrl::SetOptions(uint16_t kinds, uint32_t ownNode, uint32_t foreignNode) {
  m_kinds = kinds;
  m_ownNode = ownNode;
  m_foreignNode = foreignNode;
}

void KDR_NameCtrl::Clear() {
  WriteText(KDR_String());
  FocusText();
}

bool KDR_NameCtrl::IsEmpty() {
  KDR_String text;
  ReadText(text);
  return IsBlank(text);
}

// --- Text rules ---------------------------------------------------------------

bool KDR_NameCtrl::IsBlank(const KDR_String& text) {
  // An empty text counts as blank, as the loop then has nothing to test.
  for (uint32_t i = 0; i < text.GetLength(); ++i)
    if (!IsWhite(text.GetAt(i))) return false;
  return true;
}

// A caret holds the parts of one name together: "VAN DYK" is written back as "VAN^DYK", which
// SplitPersonName keeps as one word and turns into "VAN DYK" again for the search.
KDR_String KDR_NameCtrl::BlanksToCarets(const KDR_String& text) {
  KDR_String out = text;
  out.Replace(' ', '^');
  return out;
}

KDR_String KDR_NameCtrl::CaretsToBlanks(const KDR_String& text) {
  KDR_String out = text;
  out.Replace('^', ' ');
  return out;
}

KDR_String KDR_NameCtrl::MakeSearchTerm(const KDR_String& word, uint32_t size) {
  KDR_String term = word;
  // The cut comes before the trim because it can expose a blank: "AB *" leaves "AB ", which is
  // then trimmed to "AB".
  term.TruncateAt('*');
  term.Trim();
  term.TruncateToSize(size);
  return term;
}

KDR_String KDR_NameCtrl::MakeInitialTerm(const KDR_String& word) {
  KDR_String plain = word;
  // Dots are removed before the cut so that they use up none of the 4 places: "A.B.C.D." gives
  // "ABCD".
  plain.ReplaceAll(".", "");
  return MakeSearchTerm(plain, kInitialsTerm);
}

KDR_String KDR_NameCtrl::MakeOrgUnitTerm(const KDR_String& word) {
  return MakeSearchTerm(word, kUnitTerm);
}

int32_t KDR_NameCtrl::ClassifyText(KDR_String& text, KDR_String& name) {
  // Upper case comes first because the prefix letters are compared exactly below.
  text.MakeUpper();
  KDR_String resource, group;
  resource.LoadString(20013);
  group.LoadString(20014);
  const uint32_t n = text.GetLength();
  uint32_t i = 0;
  while (i < n && text.GetAt(i) == ' ') ++i;
  name = text;
  if (i == n) return kNameTextPerson;
  const KDR_String* prefix = nullptr;
  int32_t kind = kNameTextPerson;
  // The first letter alone decides which prefix is tried, the resource one first, so the two
  // prefixes must begin with different letters.
  if (!resource.IsEmpty() && text.GetAt(i) == resource.GetAt(0)) {
    prefix = &resource;
    kind = kNameTextResource;
  } else if (!group.IsEmpty() && text.GetAt(i) == group.GetAt(0)) {
    prefix = &group;
    kind = kNameTextGroup;
  } else {
    return kNameTextPerson;
  }
  // A ':' ends the prefix wherever it comes ("R:", "RE:" and "RES:").
  uint32_t p = 1;
  for (uint32_t k = i + 1; k < n; ++k, ++p) {
    char c = text.GetAt(k);
    if (c == ':') {
      name = text.Mid(k + 1);
      // A resource name keeps its leading blanks here; FindResource trims its own copy before
      // searching.
      if (kind == kNameTextGroup) name.TrimLeft();
      return kind;
    }
    // With the prefix "RES:", the text "REX:A" stops at the X, where p = 2 expects an S, and the
    // whole text is taken as a person's name.
    if (p >= prefix->GetLength() || c != prefix->GetAt(p)) break;
  }
  name = text;
  return kNameTextPerson;
}

// Splits at white space and stops at the first "/". "J^P SMITH/SALES" gives the words "J P" and
// "SMITH" and the orgPart "SALES". Carets are turned into blanks only after the split, or "J^P"
// would fall into two words.
void KDR_NameCtrl::SplitPersonName(const KDR_String& name, std::vector<KDR_String>& words,
                                   bool& hasOrgPart, KDR_String& orgPart) {
  words.clear();
  hasOrgPart = false;
  orgPart = "";
  const uint32_t n = name.GetLength();
  uint32_t i = 0;
  while (i < n) {
    while (i < n && IsWhite(name.GetAt(i))) ++i;
    if (i >= n) break;
    if (name.GetAt(i) == '/') {
      hasOrgPart = true;
      orgPart = name.Mid(i + 1);
      break;
    }
    uint32_t start = i;
    while (i < n && name.GetAt(i) != ' ' && name.GetAt(i) != '/' && !IsWhite(name.GetAt(i))) ++i;
    words.push_back(CaretsToBlanks(name.Mid(start, i - start)));
  }
}

// Plain segments fill the units in order, while a segment such as "OU4=D" names its unit.
// "A/B/OU4=D" gives unit 1 "A", unit 2 "B" and unit 4 "D", leaving unit 3 empty. The keys are
// matched in upper case, which ClassifyText has already produced for Search.
void KDR_NameCtrl::ParseOrgUnits(const KDR_String& orgPart, KDR_String units[4]) {
  for (int k = 0; k < 4; ++k) units[k] = "";
  bool positionalEnded = false;
  int positional = 0;
  uint32_t start = 0;
  const uint32_t n = orgPart.GetLength();
  // The loop ends once four plain segments are placed; what follows the fourth is not looked at.
  while (start <= n && positional < 4) {
    uint32_t slash = 0;
    uint32_t end = orgPart.Find('/', start, slash) ? slash : n;
    KDR_String segment = orgPart.Mid(start, end - start);
    segment.Trim();
    bool keyed = false;
    if (segment.GetLength() > 3 && segment.GetAt(0) == 'O' && segment.GetAt(1) == 'U' &&
        segment.GetAt(2) >= '1' && segment.GetAt(2) <= '4') {
      uint32_t k = 3;
      while (k < segment.GetLength() && IsWhite(segment.GetAt(k))) ++k;
      if (k < segment.GetLength() && segment.GetAt(k) == '=') {
        int unit = segment.GetAt(2) - '1';
        if (units[unit].IsEmpty()) {
          units[unit] = segment.Mid(k + 1);
          units[unit].Trim();
          positionalEnded = true;
          keyed = true;
        } else {
          ShowError(6);
        }
      }
    }
    if (!keyed) {
      if (!positionalEnded) {
        // An empty segment takes up a place too, so "/B" leaves unit 1 empty and sets unit 2.
        units[positional++] = segment;
      } else if (!segment.IsEmpty()) {
        ShowError(7);
      }
    }
    if (end >= n) break;
    start = end + 1;
  }
}

// --- Searches ---------------------------------------------------------------------

bool KDR_NameCtrl::AcceptsKind(int32_t kind) const {
  switch (kind) {
    case kNameTextGroup: return (m_kinds & kNameGroups) != 0;
    case kNameTextResource: return (m_kinds & kNameResources) != 0;
    // A text without a prefix is accepted for groups as well, since Search tries it as a group
    // name when no person is found.
    default: return (m_kinds & (kNamePeople | kNameGroups)) != 0;
  }
}

uint32_t KDR_NameCtrl::PeopleFlags() const {
  uint32_t flags = 0x14;  // no resources, no item numbers below 256
  if (m_foreignNode != 0) flags |= 0x20;
  if (m_ownNode != 0) flags |= 0x02;
  return flags;
}

// The map must hold at least one entry, and count is its size. A single entry is taken without
// asking; otherwise the id returned by SelectName must be a key of the map, as the record is
// fetched with it.
KDR_NameCtrl::Outcome KDR_NameCtrl::SelectItems(uint32_t count, KDR_ItemMap& map,
                                                VELAPI_xItemId& chosen, VELAPI_Item& record) {
  if (count == 1) {
    map.IterStart(chosen, record);
    return kFound;
  }
  if (!SelectName(0, map, chosen)) return kCancelled;
  map.GetValueAt(chosen, record);
  return kFound;
}

// Tries several readings of the words and stops at the first that matches. One word is read as
// surname, then as given name. Two are read as given name and surname, then the reverse, then as
// initials and surname. Three or more have a single reading of given name, initials and surname,
// and words after the third are ignored.
KDR_NameCtrl::Outcome KDR_NameCtrl::FindPerson(const KDR_String& name) {
  std::vector<KDR_String> words;
  bool hasOrg = false;
  KDR_String orgPart;
  SplitPersonName(name, words, hasOrg, orgPart);
  if (words.empty()) Fail(10, KDR_NAME_EMPTY);
  KDR_String units[4];
  if (hasOrg) ParseOrgUnits(orgPart, units);
  for (auto& unit : units) unit = MakeOrgUnitTerm(unit);

  struct Reading {
    KDR_String surname, initials, given;
  };
  std::vector<Reading> readings;
  if (words.size() == 1) {
    readings.push_back({MakeSearchTerm(words[0], kSurnameTerm), "", ""});
    readings.push_back({"", "", MakeSearchTerm(words[0], kGivenTerm)});
  } else if (words.size() == 2) {
    readings.push_back({MakeSearchTerm(words[1], kSurnameTerm), "",
                        MakeSearchTerm(words[0], kGivenTerm)});
    readings.push_back({MakeSearchTerm(words[0], kSurnameTerm), "",
                        MakeSearchTerm(words[1], kGivenTerm)});
    readings.push_back({MakeSearchTerm(words[1], kSurnameTerm), MakeInitialTerm(words[0]), ""});
  } else {
    readings.push_back({MakeSearchTerm(words[2], kSurnameTerm), MakeInitialTerm(words[1]),
                        MakeSearchTerm(words[0], kGivenTerm)});
  }

  const uint32_t minimum = m_database->GetMinCharSearch();
  for (const Reading& r : readings) {
    // Tested for each reading as its turn comes, so an earlier reading may already have been
    // searched. An empty surname term passes only if the minimum is 0.
    if (r.surname.GetLength() < minimum) Fail(31, KDR_NAME_SURNAME_SHORT);
    char pattern[512];
    // Each term gets its own "*", which is why the terms were cut at theirs; an empty term becomes
    // just "*". The longest terms have 39 + 4 + 15 + 4 * 31 = 182 characters, and with 35 of fixed
    // text the pattern reaches 217, well within the buffer.
    std::snprintf(pattern, sizeof pattern, "S=%s*/I=%s*/G=%s*/OU1=%s*/OU2=%s*/OU3=%s*/OU4=%s*",
                  r.surname.GetBuffer(), r.initials.GetBuffer(), r.given.GetBuffer(),
                  units[0].GetBuffer(), units[1].GetBuffer(), units[2].GetBuffer(),
                  units[3].GetBuffer());
    KDR_ItemMap map;
    try {
      SelectPeople(pattern, map);
    } catch (int kind) {
      // Finding nobody only moves on to the next reading. Too many matches end the search, even if
      // a later reading could be narrower.
      if (CodeOf(kind) == KDR_SEARCH_NONE) continue;
      if (CodeOf(kind) == KDR_SEARCH_TOO_MANY) Fail(31, KDR_NAME_TOO_MANY);
      throw;
    }
    if (map.GetSize() == 0) continue;
    VELAPI_xItemId id{};
    VELAPI_Item record{};
    const uint32_t found = map.GetSize();
    if (SelectItems(found, map, id, record) == kCancelled) return kCancelled;
    KDR_String text;
    KDR_String given = BlanksToCarets(KDR_ItemText::GivenName(record));
    KDR_String initials = BlanksToCarets(KDR_ItemText::Initials(record));
    KDR_String surname = BlanksToCarets(KDR_ItemText::Surname(record));
    if (!given.IsEmpty()) {
      text += given;
      text += " ";
    }
    // The lone dot keeps the place of missing initials. "JAN . SMITH" is three words when read
    // again, and MakeInitialTerm turns "." into an empty term; without it the text would be read
    // as two words.
    if (!initials.IsEmpty() || (found == 1 && words.size() > 2)) {
      text += initials;
      text += ". ";
    }
    // The "*" keeps the surname's place as a word and becomes an empty surname term when the text
    // is searched again.
    text += surname.IsEmpty() ? KDR_String("*") : surname;
    if (hasOrg) {
      for (int k = 1; k <= 4; ++k) {
        // All four slashes are written, even for empty units, so that each unit keeps its
        // position: only unit 2 set to "SALES" gives "//SALES//".
        text += "/";
        text += KDR_ItemText::OrgUnit(record, k);
      }
    }
    // The text must be written before the id and the flag are set: WriteText clears m_resolved, so
    // the other order would lose the result at once. FindResource and FindGroup keep the same
    // order.
    WriteText(text);
    m_itemId = id;
    m_textKind = kNameTextPerson;
    m_resolved = 1;
    return kFound;
  }
  return kNothing;
}

// One selection with the control's flags, enumerated in batches.
void KDR_NameCtrl::SelectPeople(const char* pattern, KDR_ItemMap& map) {
  KDR_AutoSet set(m_database);
  uint32_t count = 0;
  uint8_t more = 0;
  // At most the maximum, so that the local store (which needs a maximum)
  // answers as the server does; more than that comes back as cut.
  const uint32_t code = ::ItemSelectByX400(m_database->GetSession(), 0, pattern, PeopleFlags(),
                                           m_maximum, set.Addr(), &count, &more);
  if (code != 0) Fail(32, code);
  // A cut answer is refused as a whole. With a maximum of 100, exactly 100 matches pass only if
  // more is 0.
  if (count > m_maximum || more != 0) Fail(30, KDR_SEARCH_TOO_MANY);
  if (count == 0) Fail(40, KDR_SEARCH_NONE);
  uint32_t end = 0;
  for (bool first = true; end == 0; first = false) {
    KDR_ItemMap batch;
    m_database->ItemEnum(set.Get(), first, batch, end, kBatchSize);
    VELAPI_xItemId id{};
    VELAPI_Item record{};
    // This "more" belongs to the walk through the batch and hides the flag of the selection above.
    for (bool more = batch.IterStart(id, record); more; more = batch.IterContinue(id, record))
      if (!map.Contains(id)) map.AddTail(id, record);
    // Without this, an empty batch that leaves end at 0 would make the loop run forever.
    if (batch.GetSize() == 0) break;
  }
}

// A "/" may be part of the name or may divide it from the number, so the whole text is tried as a
// name first and then split at each "/" from the left until something matches. "A/B/12" is tried
// as name "A/B/12", then as "A" with number "B/12", then as "A/B" with number "12". An empty text
// searches for all names.
KDR_NameCtrl::Outcome KDR_NameCtrl::FindResource(const KDR_String& typed) {
  const KDR_String text = typed.IsEmpty() ? KDR_String("*") : typed;
  const uint16_t node = m_ownNode != 0 ? m_database->SessionNodeIdGet() : 0;
  KDR_String name = text, number;
  KDR_String searchedNumber;
  uint32_t splitFrom = 0;
  uint32_t pending = 0;
  KDR_ItemMap map;
  for (;;) {
    KDR_String n = name, u = number;
    n.Trim();
    u.Trim();
    // A name of 32 or more characters, or a number of 10 or more, is sent as it stands; a shorter
    // one matches as a prefix. An empty number thus becomes "*".
    if (n.GetLength() < 32) n = Wildcard(n);
    if (u.GetLength() < 10) u = Wildcard(u);
    searchedNumber = u;
    try {
      m_database->ResourceSelectAll(node, n.GetBuffer(), u.GetBuffer(), kResourceMaximum, map,
                                    kBatchSize);
    } catch (int kind) {
      if (!IsServiceException(kind)) throw;
      // The failure is kept rather than thrown, because another split of the text may still
      // succeed.
      pending = GetExceptionCode(kind);
    }
    uint32_t slash = 0;
    if (!text.Find('/', slash) || map.GetSize() != 0) break;
    if (!text.Find('/', splitFrom, slash)) break;
    name = text.Left(slash);
    number = text.Mid(slash + 1);
    splitFrom = slash + 1;
    // A refused name is forgotten, as the next round sends a different one. Any other failure ends
    // the loop and is thrown below, the map being empty at this point.
    if (pending == kBadResourceName || pending == kBadResourceName2) pending = 0;
    if (pending != 0) break;
  }
  if (map.GetSize() == 0) {
    if (pending != 0) Fail(110, pending);
    Fail(120, KDR_NAME_NOT_FOUND);
  }
  VELAPI_xItemId id{};
  VELAPI_Item record{};
  if (SelectItems(map.GetSize(), map, id, record) == kCancelled) return kCancelled;
  KDR_String out;
  out.LoadString(20013);
  out += KDR_ItemText::ResourceName(record);
  // A leading "*" means that the last round had no number to search for, so the number is written
  // back only if it took part in the match.
  if (!searchedNumber.IsEmpty() && searchedNumber.GetAt(0) != '*') {
    out += "/";
    out += KDR_ItemText::ResourceNumber(record);
  }
  WriteText(out);
  m_itemId = id;
  m_textKind = kNameTextResource;
  m_resolved = 1;
  return kFound;
}

KDR_NameCtrl::Outcome KDR_NameCtrl::FindGroup(const KDR_String& typed) {
  // The typed name is searched as a prefix, so a full name can also bring up longer ones and lead
  // to a choice.
  KDR_String name = Wildcard(typed);
  KDR_GroupMap map;
  try {
    m_database->GroupSelectByName(name.GetBuffer(), kGroupSelection, m_maximum, map);
  } catch (int kind) {
    if (CodeOf(kind) == KDR_GROUP_SEARCH_NONE) Fail(40, KDR_NAME_NOT_FOUND);
    throw;
  }
  VELAPI_xGroupId id{};
  VELAPI_Group record{};
  if (map.GetSize() == 1) {
    map.IterStart(id, record);
  } else {
    if (!ChooseGroup(map, id)) return kCancelled;
    map.GetValueAt(id, record);
  }
  KDR_String out;
  out.LoadString(20014);
  // The name field may lack a terminator, so its length is bounded by the field's size.
  out += KDR_String(record.name, static_cast<uint32_t>(strnlen(record.name, sizeof record.name)));
  WriteText(out);
  m_groupId = id;
  m_textKind = kNameTextGroup;
  m_resolved = 1;
  return kFound;
}

// Steps 2 to 5 of a resolution; `shown` tells that a failure was already
// shown to the user.
KDR_NameCtrl::Outcome KDR_NameCtrl::Search(bool inCheck, bool& shown) {
  shown = false;
  KDR_String text;
  ReadText(text);
  KDR_String name;
  int32_t kind = ClassifyText(text, name);
  if (kind == kNameTextResource) return FindResource(name);
  if (kind == kNameTextGroup) return FindGroup(name);
  Outcome outcome = kNothing;
  // Only the person search is guarded. A short surname is shown at once but leaves the outcome at
  // kNothing, so the group search below still gets its turn; a read time-out is treated like a
  // cancelled choice.
  try {
    outcome = FindPerson(name);
  } catch (int k) {
    uint32_t code = CodeOf(k);
    if (code == KDR_NAME_SURNAME_SHORT) {
      ShowError(9);
      FocusText();
      shown = true;
    } else if (code == kReadTimeout) {
      return kCancelled;
    } else {
      throw;
    }
  }
  if (outcome == kNothing && (m_kinds & kNameGroups) != 0) {
    KDR_String again;
    ReadText(again);
    KDR_String ignored;
    // Called only to upper-case the text in place; the kind and the name it yields are not used.
    ClassifyText(again, ignored);
    outcome = FindGroup(again);
  }
  (void)inCheck;
  return outcome;
}

int KDR_NameCtrl::Resolve(VELAPI_xItemId& itemId, VELAPI_xGroupId& groupId, bool& isGroup) {
  CBusyCursor busy;
  busy.Begin();
  if (m_resolved == 0) {
    KDR_String text;
    ReadText(text);
    if (IsBlank(text)) Fail(300, KDR_NAME_EMPTY);
    KDR_String name;
    int32_t kind = ClassifyText(text, name);
    if (kind == kNameTextGroup && !AcceptsKind(kind)) Fail(310, KDR_NAME_KIND_REFUSED);
    if (kind == kNameTextResource && !AcceptsKind(kind)) Fail(320, KDR_NAME_KIND_REFUSED);
    if (kind == kNameTextPerson && !AcceptsKind(kind)) Fail(315, KDR_NAME_KIND_REFUSED);
    bool shown = false;
    Outcome outcome = Search(false, shown);
    if (outcome == kCancelled) return 0;
    if (outcome == kNothing) {
      // The user has already seen the message, so the failure is not thrown as well.
      if (shown) return 0;
      Fail(325, KDR_NAME_NOT_FOUND);
    }
  }
  // Reached only with a resolved text, either from before or from the search just made. Only the
  // id of the resolved kind is written; the other argument keeps its value.
  isGroup = m_textKind == kNameTextGroup;
  if (isGroup)
    groupId = m_groupId;
  else
    itemId = m_itemId;
  return 1;
}

int KDR_NameCtrl::GetItemId(VELAPI_xItemId& itemId) {
  VELAPI_xGroupId group{};
  bool isGroup = false;
  int result = Resolve(itemId, group, isGroup);
  // The kind is tested only for the result 1, because Resolve does not set isGroup when it returns
  // 0.
  if (result == 1 && isGroup) Fail(400, KDR_NAME_IS_GROUP);
  return result;
}

int KDR_NameCtrl::GetGroupId(VELAPI_xGroupId& groupId) {
  VELAPI_xItemId item{};
  bool isGroup = false;
  int result = Resolve(item, groupId, isGroup);
  if (result == 1 && !isGroup) Fail(500, KDR_NAME_NOT_GROUP);
  return result;
}

void KDR_NameCtrl::Check() {
  CBusyCursor busy;
  busy.Begin();
  KDR_String text;
  ReadText(text);
  if (IsBlank(text)) {
    ShowError(1);
    Clear();
    return;
  }
  KDR_String name;
  if (!AcceptsKind(ClassifyText(text, name))) {
    ShowError(2);
    FocusText();
    return;
  }
  // Dropped before the search, so that a failed or cancelled check cannot leave the id of an
  // earlier one in force.
  m_resolved = 0;
  bool shown = false;
  Outcome outcome = kNothing;
  try {
    outcome = Search(true, shown);
  } catch (int kind) {
    // Pairs a failure code with the number ShowError takes, so KDR_NAME_NOT_FOUND shows message 3.
    // A code that is not in the table is thrown on to the caller.
    static const struct {
      uint32_t code;
      int shown;
    } kCodes[] = {{KDR_NAME_NOT_UNIQUE, 1},   {KDR_NAME_KIND_REFUSED, 2}, {KDR_NAME_NOT_FOUND, 3},
                  {KDR_NAME_EMPTY, 4},        {KDR_NAME_TOO_MANY, 5},     {kBadResourceName, 8},
                  {KDR_NAME_SURNAME_SHORT, 9}};
    const uint32_t code = CodeOf(kind);
    for (const auto& c : kCodes) {
      if (code == c.code) {
        ShowError(c.shown);
        FocusText();
        return;
      }
    }
    throw;
  }
  if (outcome == kFound) {
    NotifyResolved();
  } else if (outcome == kNothing && !shown) {
    // A cancelled choice gets no message, nor does a short surname that Search has already
    // reported.
    ShowError(3);
  }
}

void KDR_NameCtrl::SetItem(const VELAPI_Item& record) {
  KDR_String text;
  if (record.item_class == ITEM_CLASS_PERSON) {
    KDR_String given = KDR_ItemText::GivenName(record);
    KDR_String initials = KDR_ItemText::Initials(record);
    if (!given.IsEmpty()) {
      text += BlanksToCarets(given);
      text += " ";
    }
    if (!initials.IsEmpty()) {
      text += BlanksToCarets(initials);
      text += ". ";
    }
    text += BlanksToCarets(KDR_ItemText::Surname(record));
  } else {
    char buffer[256] = {};
    // The number is added only if the record has one. The lower-case "res:" is still recognised
    // later, since ClassifyText upper-cases the text before comparing.
    const char* pattern =
        KDR_ItemText::ResourceNumber(record).IsEmpty() ? "res:%re" : "res:%re/%rn";
    m_database->ItemNameFormat(record, pattern, buffer, sizeof buffer);
    text = buffer;
  }
  // The record's id is not kept, so the next Resolve searches for the text written here.
  WriteText(text);
}
