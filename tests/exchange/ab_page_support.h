// The address-book transfer pages without widgets: the field list as a
// plain table with a selection, and pages whose widget operations record
// what they would show.
#ifndef QV_TESTS_EXCHANGE_AB_PAGE_SUPPORT_H
#define QV_TESTS_EXCHANGE_AB_PAGE_SUPPORT_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "exchange/KDR_ABFieldRows.h"
#include "exchange/KDR_ExportABPage.h"
#include "exchange/KDR_ImportABPage.h"

// Stands in for the widgets of the address-book transfer pages, so tests can run the real page
// logic and read back its effects. The two page subclasses hand their base class pointers to a
// memory row table and an address-book chooser, and their enable, disable and label overrides
// write into a shared kind of record of control states. A test prepares rows and selection, drives
// the page, then compares the plain data members. Row access through at() throws std::out_of_range
// on a bad index, while insertion and deletion use iterators and need a valid position.
class MemoryRows : public KDR_FieldRows {
 public:
  struct Row {
    uint32_t value;
    std::vector<std::string> texts;
  };
  uint16_t GetRowCount() override { return static_cast<uint16_t>(rows.size()); }
  uint32_t GetRowValue(uint16_t row) override { return rows.at(row).value; }
  void SetRowValue(uint16_t row, uint32_t value) override { rows.at(row).value = value; }
  void SetRowText(uint16_t row, uint16_t column, const KDR_String& text) override {
    Row& r = rows.at(row);
    // Cells grow on demand: writing column 3 of a row with one text makes four, with columns 1 and
    // 2 empty.
    if (r.texts.size() <= column) r.texts.resize(column + 1u);
    r.texts[column] = text.GetBuffer();
  }
  void InsertRow(uint16_t row, uint32_t value, const KDR_String* texts, uint16_t count) override {
    Row r{value, {}};
    for (uint16_t i = 0; i < count; ++i) r.texts.push_back(texts[i].GetBuffer());
    // A row equal to the row count appends; anything larger is undefined behaviour.
    rows.insert(rows.begin() + row, r);
    std::set<uint16_t> moved;
    // Selection is kept by index, so it must shift with the rows. Inserting at 2 turns {1, 2} into
    // {1, 3}, and the new row starts unselected.
    for (uint16_t s : selected) moved.insert(s >= row ? static_cast<uint16_t>(s + 1) : s);
    selected = moved;
  }
  void DeleteRow(uint16_t row) override {
    rows.erase(rows.begin() + row);
    std::set<uint16_t> moved;
    // The deleted row leaves the selection and later ones move up: deleting 2 turns {1, 2, 4} into
    // {1, 3}.
    for (uint16_t s : selected)
      if (s != row) moved.insert(s > row ? static_cast<uint16_t>(s - 1) : s);
    selected = moved;
  }
  // Only the contents change places. The selection stays on the indexes, so a caller that wants it
  // to follow a moved row must reselect.
  void SwapRows(uint16_t a, uint16_t b) override { std::swap(rows.at(a), rows.at(b)); }
  std::vector<uint16_t> GetSelectedRows() override {
    // A copy in ascending order without duplicates, so the caller can change rows or selection
    // while walking it.
    return std::vector<uint16_t>(selected.begin(), selected.end());
  }
  void SetRowSelected(uint16_t row, bool on) override {
    if (on) selected.insert(row);
    else selected.erase(row);
  }
  void Select(std::set<uint16_t> rowsToSelect) { selected = std::move(rowsToSelect); }
  std::vector<uint32_t> Values() const {
    std::vector<uint32_t> out;
    for (const Row& r : rows) out.push_back(r.value);
    return out;
  }
  std::vector<std::string> Column(size_t column) const {
    std::vector<std::string> out;
    // A cell that was never written reads as empty, which keeps one result per row.
    for (const Row& r : rows) out.push_back(column < r.texts.size() ? r.texts[column] : "");
    return out;
  }

  std::vector<Row> rows;
  std::set<uint16_t> selected;
};

// Buttons' sensitivity by name, menu items by field id.
struct Controls {
  std::map<std::string, bool> buttons;
  std::map<uint32_t, bool> items;
  std::map<uint32_t, std::string> itemLabels;
  bool On(const std::string& name) const {
    auto it = buttons.find(name);
    // A button nobody has set counts as off, so false alone does not prove that a disable call was
    // made.
    return it != buttons.end() && it->second;
  }
  bool ItemOn(uint32_t id) const {
    auto it = items.find(id);
    // The default is the reverse of that for buttons: an item counts as on until it is disabled.
    return it == items.end() || it->second;
  }
};

class TestExportABPage : public KDR_ExportABPage {
 public:
  using KDR_ExportABPage::KDR_ExportABPage;
  // The page hands out addresses of these members, so the pointers are valid only as long as the
  // page itself.
  MemoryRows rows;
  KDR_ABChooser chooser;
  Controls controls;
  using KDR_ExportABPage::m_settings;

 protected:
  void EnableUp() override { controls.buttons["Up"] = true; }
  void DisableUp() override { controls.buttons["Up"] = false; }
  void EnableDown() override { controls.buttons["Down"] = true; }
  void DisableDown() override { controls.buttons["Down"] = false; }
  void EnableDelete() override { controls.buttons["Delete"] = true; }
  void DisableDelete() override { controls.buttons["Delete"] = false; }
  KDR_ABChooser* GetAddressBookMenu() override { return &chooser; }
  KDR_FieldRows* GetFieldList() override { return &rows; }
  void EnableFieldMenuItem(uint32_t id, bool on) override { controls.items[id] = on; }
  void SetFieldMenuLabel(uint32_t id, const KDR_String& label) override {
    controls.itemLabels[id] = label.GetBuffer();
  }
};

class TestImportABPage : public KDR_ImportABPage {
 public:
  using KDR_ImportABPage::KDR_ImportABPage;
  MemoryRows rows;
  KDR_ABChooser chooser;
  Controls controls;
  std::string recordText;
  std::string warning;
  // Grows with each question in the order asked, so a test can check the count as well as the
  // wording.
  std::vector<std::string> questions;
  // Given to every question until the test changes it.
  bool answer = true;
  // What New... makes: a book of this name, or none when empty.
  std::string newBook;
  using KDR_ImportABPage::m_settings;

 protected:
  void EnableNext() override { controls.buttons["Next"] = true; }
  void DisableNext() override { controls.buttons["Next"] = false; }
  void EnablePrevious() override { controls.buttons["Previous"] = true; }
  void DisablePrevious() override { controls.buttons["Previous"] = false; }
  void EnableReset() override { controls.buttons["Reset"] = true; }
  void DisableReset() override { controls.buttons["Reset"] = false; }
  void EnableMapTo() override { controls.buttons["MapTo"] = true; }
  void DisableMapTo() override { controls.buttons["MapTo"] = false; }
  void EnableAddressBookChoice() override { controls.buttons["Chooser"] = true; }
  void DisableAddressBookChoice() override { controls.buttons["Chooser"] = false; }
  void DisableFieldMenuItem(uint32_t id) override { controls.items[id] = false; }
  void EnableFieldMenuItem(uint32_t id) override { controls.items[id] = true; }
  void SetFieldMenuLabel(uint32_t id, const KDR_String& label) override {
    controls.itemLabels[id] = label.GetBuffer();
  }
  // Keeps only the latest text, as each call replaces the one before.
  void SetRecordText(const KDR_String& text) override { recordText = text.GetBuffer(); }
  bool RunAddressBookDialog(VELAPI_xAddressBookId& book) override;
  KDR_ABChooser* GetAddressBookMenu() override { return &chooser; }
  KDR_FieldRows* GetFieldList() override { return &rows; }
  void SetLimitWarning(const KDR_String& text) override { warning = text.GetBuffer(); }
  // Afterwards the warning looks the same as one that was never set.
  void ClearLimitWarning() override { warning.clear(); }
  bool AskQuestion(const KDR_String& text) override {
    questions.push_back(text.GetBuffer());
    return answer;
  }
};

#endif
