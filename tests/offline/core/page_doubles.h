// The off-line preference pages without windows: a list box of rows in
// memory, and the Participants and Groups pages
// over it, their toggles and dialogs recorded.
#ifndef QV_TESTS_OFFLINE_CORE_PAGE_DOUBLES_H
#define QV_TESTS_OFFLINE_CORE_PAGE_DOUBLES_H

#include <functional>
#include <string>
#include <vector>

#include "lists/KDR_TListBox.h"
#include "offline/core/KDR_OfflineSections.h"
#include "tests/lists/vector_listbox_support.h"

// Multiple selection; the rows' keys and texts read back.
template <class T>
class RowList : public VecRows<KDR_TListBox<T>> {
 public:
  // The base's constructor takes the flag that turns multiple selection on.
  RowList() : VecRows<KDR_TListBox<T>>(true) {}
  // Sets the flags on the stored rows directly. Marks add up, since earlier ones are not cleared,
  // and each number must be that of an existing row.
  void Select(std::initializer_list<uint16_t> rows) {
    for (uint16_t r : rows) this->rows[r].selected = true;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const VecRow& r : this->rows) out.push_back(r.text);
    return out;
  }
  // Asks the list box itself through GetRowCount and GetItem, so the keys come in row order and by
  // the list's own lookup, where Texts reads the stored rows.
  std::vector<T> Keys() {
    std::vector<T> out;
    for (uint16_t r = 0; r < this->GetRowCount(); ++r) {
      T key{};
      this->GetItem(r, key);
      out.push_back(key);
    }
    return out;
  }
};

// The page's logic runs unchanged over these overrides: a test fills the fields with the answers a
// user would give, calls a page method, then reads the list, the counters and the errors.
class TestPeoplePage : public KDR_OPPagePR {
 public:
  using KDR_OPPagePR::KDR_OPPagePR;
  RowList<VELAPI_xItemId> list;
  // What the search and the group choice answer; unset: cancelled.
  std::function<bool(KDR_ItemMap&)> search;
  std::function<bool(VELAPI_xGroupId&)> selectGroup;
  // What the name control resolved.
  bool resolved = false, resolvedGroup = false;
  VELAPI_xItemId item = {0, 0};
  VELAPI_xGroupId group = {0, 0};
  int cleared = 0;
  bool deleteSensitive = false;
  std::vector<uint16_t> errors;

  KDR_TListBox<VELAPI_xItemId>* GetList() override { return &list; }
  bool SearchPeople(KDR_ItemMap& chosen) override { return search ? search(chosen) : false; }
  bool SelectGroup(VELAPI_xGroupId& g) override { return selectGroup ? selectGroup(g) : false; }
  // Hands the test's answer to the page through its m_resolved members. They are set even when the
  // result is false, so only the return value tells whether a name was found.
  bool ResolveName() override {
    m_resolvedIsGroup = resolvedGroup;
    m_resolvedItem = item;
    m_resolvedGroup = group;
    return resolved;
  }
  void ClearName() override { ++cleared; }
  void SetDeleteSensitive(bool s) override { deleteSensitive = s; }
  void ShowError(uint16_t message) override { errors.push_back(message); }
};

// The fields stand for the controls in both directions: the page's getters read what a test put
// there, and its setters overwrite the same fields.
class TestGroupsPage : public KDR_OPPageGroups {
 public:
  using KDR_OPPageGroups::KDR_OPPageGroups;
  RowList<VELAPI_xGroupId> list;
  uint32_t choice = 0;
  bool isPublic = false, isPrivate = false, membersOnly = false;
  // Both start true, so a false found later shows that the page switched the control off.
  bool filtersSensitive = true, deleteSensitive = true;
  std::vector<uint32_t> reports;

  KDR_TListBox<VELAPI_xGroupId>* GetList() override { return &list; }
  uint32_t GetChoice() override { return choice; }
  void SetChoice(uint32_t code) override { choice = code; }
  void GetFilterToggles(bool& pub, bool& priv, bool& memb) override {
    pub = isPublic;
    priv = isPrivate;
    memb = membersOnly;
  }
  void SetFilterToggles(bool pub, bool priv, bool memb) override {
    isPublic = pub;
    isPrivate = priv;
    membersOnly = memb;
  }
  void SetFiltersSensitive(bool s) override { filtersSensitive = s; }
  void SetDeleteSensitive(bool s) override { deleteSensitive = s; }
  // Keeps the code alone; the other two arguments are dropped.
  void ReportError(const char*, int, uint32_t code) override { reports.push_back(code); }
};

#endif
