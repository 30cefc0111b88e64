// The groups tests' ground: calserver over the sample with node-wide rights
// records, an administrator group, a members-only group, a group on a
// foreign node and a group-view limit of 3; the requests it receives
// recorded; the data-access object signed on; directory reports kept.
#ifndef QV_TESTS_GROUPS_CORE_GROUPS_FIXTURE_H
#define QV_TESTS_GROUPS_CORE_GROUPS_FIXTURE_H

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/KDR_AutoSet.h"
#include "groups/core/KDR_GroupsReport.h"
#include "lib/api/api_group.h"
#include "tests/data/sample_data.h"
#include "tests/lib/api/api_request_log.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lists/vector_listbox_support.h"


constexpr VELAPI_xItemId kProjectorId = {311, 1};
constexpr VELAPI_xGroupId kPlanning = {1, 1};
constexpr VELAPI_xGroupId kPersonal = {2, 1};
constexpr VELAPI_xGroupId kBoard = {3, 1};
constexpr VELAPI_xGroupId kCrew = {4, 1};

inline std::vector<uint32_t>& DirectoryReports() {
  static std::vector<uint32_t> reports;
  return reports;
}
inline void KeepDirectoryReport(uint32_t code) { DirectoryReports().push_back(code); }

// Rows kept sorted by text ignoring case, a new row after equal ones, as
// the dialogs' Motif lists insert them.
template <typename T>
class SortedRows : public VecRows<KDR_TListBox<T>> {
 public:
  explicit SortedRows(bool multiple) : VecRows<KDR_TListBox<T>>(multiple) {}
  uint16_t AddRow(const KDR_String& text, void* data) override {
    uint16_t row = 0;
    while (row < this->rows.size() &&
           KDR_String::CompareNoCase(this->rows[row].text.c_str(), text.GetBuffer()) <= 0)
      ++row;
    this->InsertRow(row, text, data);
    return row;
  }
};

template <typename T>
std::vector<std::string> Texts(const VecRows<T>& list) {
  std::vector<std::string> out;
  for (const VecRow& r : list.rows) out.push_back(r.text);
  return out;
}

class GroupsTest : public SampleDataTest {
 protected:
  void SetUp() override {
    DirectoryReports().clear();
    groupsreport::SetDirectoryReport(&KeepDirectoryReport);
  }
  void TearDown() override {
    groupsreport::SetDirectoryReport(nullptr);
    SampleDataTest::TearDown();
    if (!recordDir_.empty()) {
      std::string cmd = "rm -rf '" + recordDir_ + "'";
      int ignored = system(cmd.c_str());
      (void)ignored;
    }
  }

  // The groups of the tests and Maren's node-wide rights word (-1: no
  // record of her own; the default record of the sample then holds).
  static std::string GroupsData(int marenBits, const std::string& more = "") {
    std::string lines =
        "group\tnumber=3\tnode=1\tname=Board\towner=301:1\tmembers=301:1\n"
        "groupinfo\tnumber=3\tnode=1\tkind=0\tword=0\tadmin_number=1\tadmin_node=1\n"
        "group\tnumber=4\tnode=1\tname=Crew\towner=300:1\tmembers=300:1,301:1,302:1,310:1\n"
        "groupinfo\tnumber=4\tnode=1\tkind=2\tword=0\tadmin_number=300\tadmin_node=1\n"
        "group\tnumber=5\tnode=60005\tname=Far\towner=300:1\tmembers=300:1\n"
        "groupinfo\tnumber=5\tnode=60005\tkind=1\tword=0\tadmin_number=300\tadmin_node=1\n" +
        ServerProfileLine("LIMITS", "groupviewmax", "3");
    if (marenBits >= 0)
      lines += "right\tgrantor=1:1\tgrantee=300:1\ttype=7\tbits=" + std::to_string(marenBits) +
               "\n";
    return SampleWithout({}, lines + more);
  }

  // Starts calserver over the data with the requests recorded, signed on
  // as Maren.
  void StartGroups(const std::string& data, std::vector<std::string> extra = {}) {
    char d[] = "/tmp/qvgrpXXXXXX";
    ASSERT_NE(mkdtemp(d), nullptr);
    recordDir_ = d;
    extra.push_back("--record");
    extra.push_back(recordDir_);
    ASSERT_NO_FATAL_FAILURE(StartWith(data, "", extra));
    SignOn();
  }

  std::vector<std::string> Requests(uint32_t code) { return RecordedRequests(recordDir_, code); }
  // The request codes received, in order, from the given codes only.
  std::vector<uint32_t> Codes(std::initializer_list<uint32_t> wanted) {
    std::vector<uint32_t> out;
    for (const std::string& n : RecordedFileNames(recordDir_)) {
      uint32_t code = RecordedCode(n);
      for (uint32_t w : wanted)
        if (w == code) out.push_back(code);
    }
    return out;
  }
  // The group's members as the server has them, over a connection of
  // their own.
  std::vector<uint32_t> ServerMembers(const VELAPI_xGroupId& group) {
    KDR_ItemMap members;
    KDR_AutoSet set(db_.get());
    uint32_t count = 0, end = 0;
    db_->ItemSelectByGroupId(group, set, count);
    if (count != 0) db_->ItemEnum(set.Get(), true, members, end, count);
    std::vector<uint32_t> out;
    VELAPI_xItemId id{};
    VELAPI_Item record;
    for (bool more = members.IterStart(id, record); more; more = members.IterContinue(id, record))
      out.push_back(id.number);
    std::sort(out.begin(), out.end());
    return out;
  }
  bool GroupExists(const VELAPI_xGroupId& group, VELAPI_Group* back = nullptr) {
    BA_PTR s = nullptr;
    if (ConnectAndSignOn(&s, server_->Profile(), {1, 1}, "admin-sample") != 0) return false;
    VELAPI_Group g;
    uint32_t rc = GroupGetById(s, 0, &group, &g);
    SessionDisconnect(&s);
    if (back != nullptr) *back = g;
    return rc == 0;
  }
  // Groups named `name` as the administrator sees them.
  int CountNamed(const char* name) {
    BA_PTR s = nullptr;
    if (ConnectAndSignOn(&s, server_->Profile(), {1, 1}, "admin-sample") != 0) return -1;
    int n = 0;
    for (uint32_t number = 1; number < 200; ++number) {
      VELAPI_xGroupId id{number, 1};
      VELAPI_Group g;
      if (GroupGetById(s, 0, &id, &g) == 0 && std::strcmp(g.name, name) == 0) ++n;
    }
    SessionDisconnect(&s);
    return n;
  }

  std::string recordDir_;
};

#endif
