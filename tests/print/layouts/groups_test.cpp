// The group layouts against calserver: the group being edited with one
// name a line, a group list that names the members of groups of at most 50
// only, the selected groups with every member, the access-level texts of
// a group owned by the system administrator, and the line between groups.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/KDR_AutoSet.h"
#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/layouts/KDR_PrintingJobGroup.h"
#include "tests/data/data_fixture.h"
#include "tests/data/sample_data.h"
#include "tests/print/engine/ps_test_support.h"
#include "tests/print/text/marked_text.h"
#include "foundation/CFile.h"

namespace {

constexpr VELAPI_xItemId kAdminId = {1, 1};

// The helpers build on each other: StartWithPeople loads the data and signs on, MakeGroup makes a
// group owned by whoever is signed on, and Built prepares a job and returns its marked text
// without printing a sheet.
class GroupsTest : public SampleDataTest {
 protected:
  // Starts with 51 more people, signed on as `who`.
  void StartWithPeople(const VELAPI_xItemId& who, const char* password) {
    std::string people;
    for (uint32_t i = 0; i < 51; ++i) {
      char line[200];
      // The ids run from 500:1 to 550:1. MakeGroup counts up from the same 500, so 51 is the most
      // members it can take from these people.
      std::snprintf(line, sizeof line,
                    "item\tid=%u:1\tclass=2\tsurname=Person%02u\tgiven=Staff\tinitials=S\n",
                    500 + i, i);
      people += line;
    }
    // A fatal failure inside StartWith returns from that function only; the macro makes this
    // helper return too, before SignOn. The tests wrap this helper for the same reason.
    ASSERT_NO_FATAL_FAILURE(StartWith(SampleWithout({}, people)));
    SignOn(who, password);
  }
  VELAPI_xGroupId MakeGroup(const char* name, uint32_t members) {
    VELAPI_Group group = {};
    std::snprintf(group.name, sizeof group.name, "%s", name);
    VELAPI_xItemId self;
    db_->SessionItemIdGet(self);
    group.item1 = group.item2 = self;
    VELAPI_xGroupId id = db_->GroupCreate(group);
    KDR_ItemMap map(false);
    VELAPI_Item record = {};
    for (uint32_t i = 0; i < members; ++i) {
      // Braces refuse a narrowing conversion, hence the cast; the highest id, 550, fits in 16
      // bits.
      record.ItemKey = {static_cast<uint16_t>(500 + i), 1};
      map.Add(record.ItemKey, record);
    }
    db_->GroupAddMembers(id, map);
    return id;
  }
  // Callers take `text` from the job before Prepare has run. It is a reference, so Marked still
  // sees what Prepare puts into it.
  std::string Built(KDR_PrintingJob& job, KDR_TextJob& text) {
    // Locals are destroyed in reverse order, so the context goes before the device, the device
    // before its file and the file before the directory.
    qvprint::ScratchDir dir;
    CFile file(dir.Path("g.ps").c_str());
    CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
    EXPECT_EQ(dc.StartDoc(), 0);
    KDR_PrintingContext context(db_.get(), Cache());
    KDR_PrintingOptions o;
    o.SetDefaults(21040);
    EXPECT_EQ(context.Init(&dc, KDR_PagesToPrint(), o), 0);
    EXPECT_EQ(job.Prepare(&context), 0);
    return qvprint::Marked(text);
  }
};

TEST_F(GroupsTest, GroupListNamesTheMembersOfSmallGroupsOnly) {
  ASSERT_NO_FATAL_FAILURE(StartWithPeople(kMarenId, "maren-sample"));
  VELAPI_xGroupId fifty = MakeGroup("Fifty", 50);
  VELAPI_xGroupId more = MakeGroup("Fifty-one", 51);
  KDR_PrintingJobGroup job(Cache());
  ASSERT_EQ(job.SetGroupList(21010, nullptr, {fifty, more}), 0);
  std::string text = Built(job, job.GetText());
  std::string names;
  // Gives "Staff Person00, Staff Person01, " and so on; the 50th name, at i = 49, ends the line
  // instead of taking a comma.
  for (int i = 0; i < 50; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "Staff Person%02d%s", i, i < 49 ? ", " : "\n");
    names += name;
  }
  EXPECT_EQ(text.substr(0, text.find("*Fifty-one")),
            "*Fifty *(/Public)/\n\t/Owner: /Maren Lindqvist. /Members count: /50.\n\t" + names +
                "\n")
      << text;
  EXPECT_EQ(text.substr(text.find("*Fifty-one")),
            "*Fifty-one *(/Public)/\n\t/Owner: /Maren Lindqvist. /Members count: /51.\n")
      << text;
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(GroupsTest, OneGroupAndSelectedGroupsOneNameALine) {
  ASSERT_NO_FATAL_FAILURE(StartWithPeople(kAdminId, "admin-sample"));
  VELAPI_xGroupId two = MakeGroup("Pair", 2);
  KDR_ItemMap members(false);
  VELAPI_Item record = {};
  // Tobin is added first, yet the expected text lists Maren first, so the job cannot be printing
  // in the order of the Add calls.
  for (VELAPI_xItemId m : {kTobinId, kMarenId}) {
    db_->ItemGetById(m, record);
    members.Add(m, record);
  }
  KDR_PrintingJobGroup one(Cache());
  ASSERT_EQ(one.SetOneGroup(21009, nullptr, &members, KDR_String("Editing"), 0, kAdminId), 0);
  // The map's order; owned by the system administrator: "Admin".
  EXPECT_EQ(Built(one, one.GetText()),
            "*Editing *(/Admin)/\n\t/Owner: /System Administrator. /Members count: /2.\n"
            "\tMaren Lindqvist\n\tTobin Okafor\n");

  KDR_PrintingJobSelectGroups selected(Cache());
  // The same group is asked for twice and printed twice. Each block already ends in an empty line,
  // and the extra "\n" expected between them is the separator, which does not follow the last
  // group.
  ASSERT_EQ(selected.SetRequest(22840, nullptr, {two, two}), 0);
  const std::string block =
      "*Pair *(/Public)/\n\t/Owner: /System Administrator. /Members count: /2.\n"
      "\tStaff Person00\n\tStaff Person01\n\n";
  EXPECT_EQ(Built(selected, selected.GetText()), block + "\n" + block);
  EXPECT_TRUE(recorder_.reports.empty());
}

}  // namespace
