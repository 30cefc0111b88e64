// KDR_NameCtrl: turns the text of a name field into exactly one directory
// entry: a person, a resource ("RES:" name, optional "/" number) or a group
// ("GRP:" name). Resolution is lazy and cached: the text is searched only
// when the id is asked for (or the check mark is pressed), the result is
// kept until the text changes, and a successful search writes a canonical
// form of the name back into the field. The field, the boxes and the
// choice among several matches are reached through the pure operations,
// which the Motif name control fills.
//
// Codes thrown as service failures of "KDR_NameCtrl" (with location):
//   0x30002 the text's kind is not accepted (310 group, 320 resource,
//           315 person)
//   0x30003 nothing found (325; 40 group search; 120 resource search)
//   0x30004 blank text (300) or no words (10)
//   0x30005 more people than the maximum (31)
//   0x30006 GetItemId resolved a group (400)
//   0x30007 GetGroupId resolved a person or resource (500)
//   0x30008 surname shorter than the server's minimum (31); Resolve shows
//           it through ShowError (code 9) instead
//   the data layer's codes otherwise (0x13671 a refused resource name,
//   0x31003 more groups than the maximum).
#ifndef QV_PEOPLE_KDR_NAMECTRL_H
#define QV_PEOPLE_KDR_NAMECTRL_H

#include <cstdint>
#include <vector>

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"
#include "foundation/KDR_TSimpleMap.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_types.h"


enum : uint32_t {
  KDR_NAME_NOT_UNIQUE = 0x30001,
  KDR_NAME_KIND_REFUSED = 0x30002,
  KDR_NAME_NOT_FOUND = 0x30003,
  KDR_NAME_EMPTY = 0x30004,
  KDR_NAME_TOO_MANY = 0x30005,
  KDR_NAME_IS_GROUP = 0x30006,
  KDR_NAME_NOT_GROUP = 0x30007,
  KDR_NAME_SURNAME_SHORT = 0x30008,
};

// The kinds a control accepts.
enum : uint16_t { kNamePeople = 1, kNameResources = 2, kNameGroups = 4 };

// What a text names.
enum : int32_t { kNameTextPerson = 0, kNameTextResource = 1, kNameTextGroup = 2 };

class KDR_NameCtrl {
 public:
  explicit KDR_NameCtrl(KDR_Database* database);
  virtual ~KDR_NameCtrl();
  KDR_NameCtrl(const KDR_NameCtrl&) = delete;
  KDR_NameCtrl& operator=(const KDR_NameCtrl&) = delete;

  // --- What the Motif control supplies ---
  // Keyboard focus to the field, its whole text selected.
  virtual void FocusText() = 0;
  virtual void ReadText(KDR_String& text) = 0;
  // Replaces the field's text; like any change of the text it clears the
  // resolved flag (Invalidate) and tells the listeners.
  virtual void WriteText(const KDR_String& text) = 0;
  // The check mark resolved the text.
  virtual void NotifyResolved() = 0;
  // Shows the message of a resolution code: 1 blank, 2 kind refused, 3 not
  // found, 4 no name, 5 too many, 6 organisational unit given twice, 7
  // unit after the keyed ones, 8 resource name refused, 9 surname short.
  virtual void ShowError(int code) = 0;
  // Several people or resources: true with the chosen id, false when the
  // user cancelled.
  virtual bool SelectName(int kind, KDR_ItemMap& items, VELAPI_xItemId& chosen) = 0;
  // Several groups: likewise.
  virtual bool ChooseGroup(KDR_GroupMap& groups, VELAPI_xGroupId& chosen) = 0;

  // Kinds (kNamePeople | kNameResources | kNameGroups), the own-node
  // option (search only the signed-on user's node) and the foreign-node
  // option (leave out the nodes 60000 to 60015).
  void SetOptions(uint16_t kinds, uint32_t ownNode, uint32_t foreignNode);
  void GetText(KDR_String& text) { ReadText(text); }
  void SetText(const KDR_String& text) { WriteText(text); }
  // Empties the field and gives it the focus.
  void Clear();
  void Invalidate() { m_resolved = 0; }
  bool IsResolved() const { return m_resolved != 0; }
  bool IsEmpty();

  // 1 when resolved (isGroup tells which id is set); 0 when the user
  // cancelled a choice, a short surname was shown, or the connection failed
  // quietly; throws the codes above otherwise.
  int Resolve(VELAPI_xItemId& itemId, VELAPI_xGroupId& groupId, bool& isGroup);
  int GetItemId(VELAPI_xItemId& itemId);
  int GetGroupId(VELAPI_xGroupId& groupId);
  // The check-mark action: always searches, shows failures instead of
  // throwing them, and calls NotifyResolved when it resolved the text.
  void Check();
  // Writes the canonical text of a record; the control stays unresolved.
  void SetItem(const VELAPI_Item& record);

  KDR_Database* GetDatabase() const { return m_database; }
  uint16_t GetKinds() const { return m_kinds; }
  int32_t GetTextKind() const { return m_textKind; }

  // --- The text rules, open for the tests ---
  static bool IsBlank(const KDR_String& text);
  static KDR_String BlanksToCarets(const KDR_String& text);
  static KDR_String CaretsToBlanks(const KDR_String& text);
  // Cut at the first '*', trimmed, at most size - 1 characters.
  static KDR_String MakeSearchTerm(const KDR_String& word, uint32_t size);
  // Without its dots, at most 4 characters.
  static KDR_String MakeInitialTerm(const KDR_String& word);
  static KDR_String MakeOrgUnitTerm(const KDR_String& word);
  // Upper-cases the text in place and answers its kind; name is what
  // follows the prefix (the whole text for a person).
  static int32_t ClassifyText(KDR_String& text, KDR_String& name);
  // The words of a person's name (carets back to blanks) and whether a
  // "/" part follows (orgPart is what lies after the first "/").
  static void SplitPersonName(const KDR_String& name, std::vector<KDR_String>& words,
                              bool& hasOrgPart, KDR_String& orgPart);
  // The four units of an organisational part; reports codes 6 and 7
  // through ShowError.
  void ParseOrgUnits(const KDR_String& orgPart, KDR_String units[4]);

 private:
  enum Outcome { kNothing, kFound, kCancelled };
  Outcome Search(bool inCheck, bool& shown);
  Outcome FindPerson(const KDR_String& name);
  void SelectPeople(const char* pattern, KDR_ItemMap& map);
  Outcome FindResource(const KDR_String& name);
  Outcome FindGroup(const KDR_String& name);
  Outcome SelectItems(uint32_t count, KDR_ItemMap& map, VELAPI_xItemId& chosen,
                      VELAPI_Item& record);
  bool AcceptsKind(int32_t kind) const;
  uint32_t PeopleFlags() const;

  KDR_Database* m_database;
  uint32_t m_maximum = 100;
  uint32_t m_ownNode = 0;
  uint32_t m_foreignNode = 0;
  uint16_t m_kinds = 7;
  VELAPI_xGroupId m_groupId{};
  VELAPI_xItemId m_itemId{};
  int32_t m_textKind = 0;
  uint32_t m_resolved = 0;
};

#endif
