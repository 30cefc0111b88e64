// The off-line preference pages without windows: a list box of rows in
// memory with multiple selection, and the Participants and Groups pages
// over it, their toggles and dialogs recorded.
#ifndef QV_TESTS_OFFLINE_CORE_PAGE_DOUBLES_H
#define QV_TESTS_OFFLINE_CORE_PAGE_DOUBLES_H

#include <functional>
#include <string>
#include <vector>

#include "lists/KDR_TListBox.h"
#include "offline/core/KDR_OfflineSections.h"

template <class T>
class RowList : public KDR_TListBox<T> {
 public:
  RowList() : KDR_TListBox<T>(true) {}
  ~RowList() override { this->DeleteAll(); }

  uint16_t GetRowCount() override { return static_cast<uint16_t>(rows_.size()); }
  void DoGetRowString(uint16_t row, KDR_String& text) override { text = rows_[row].text.c_str(); }
  void DoGetRowData(uint16_t row, void*& data) override { data = rows_[row].data; }
  void DoSetRowString(uint16_t row, const KDR_String& text) override {
    rows_[row].text = text.GetBuffer();
  }
  void DoSetRowData(uint16_t row, void* data) override { rows_[row].data = data; }
  bool DoIsRowSelected(uint16_t row) override { return rows_[row].selected; }
  void DoSetRowSelected(bool select, uint16_t row) override { rows_[row].selected = select; }
  void InsertRow(uint16_t row, const KDR_String& text, void* data) override {
    rows_.insert(rows_.begin() + row, Row{text.GetBuffer(), data, false});
  }
  uint16_t AddRow(const KDR_String& text, void* data) override {
    InsertRow(GetRowCount(), text, data);
    return static_cast<uint16_t>(GetRowCount() - 1);
  }
  uint16_t RemoveRow(uint16_t row) override {
    rows_.erase(rows_.begin() + row);
    return GetRowCount();
  }
  void SwapRows(uint16_t, uint16_t) override {}

  void Select(std::initializer_list<uint16_t> rows) {
    for (uint16_t r : rows) rows_[r].selected = true;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Row& r : rows_) out.push_back(r.text);
    return out;
  }
  std::vector<T> Keys() {
    std::vector<T> out;
    for (uint16_t r = 0; r < GetRowCount(); ++r) {
      T key{};
      this->GetItem(r, key);
      out.push_back(key);
    }
    return out;
  }

 private:
  struct Row {
    std::string text;
    void* data;
    bool selected;
  };
  std::vector<Row> rows_;
};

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

class TestGroupsPage : public KDR_OPPageGroups {
 public:
  using KDR_OPPageGroups::KDR_OPPageGroups;
  RowList<VELAPI_xGroupId> list;
  uint32_t choice = 0;
  bool isPublic = false, isPrivate = false, membersOnly = false;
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
  void ReportError(const char*, int, uint32_t code) override { reports.push_back(code); }
};

#endif
