// The group layouts: one block of flowing text per group, the group's name
// in bold with its access level, its owner, the number of members and the
// members' names. "One group" prints the group being edited from the
// caller's data; "Group list" reads a list of groups from the server and
// names the members of groups of at most 50; the selected groups print
// every member, one a line.
//
// Results: Prepare answers 0 or the first failing code of the data layer;
// PrintPage as the single-item layouts (KDR_PrintFlowingPage).
#ifndef QV_PRINT_LAYOUTS_KDR_PRINTINGJOBGROUP_H
#define QV_PRINT_LAYOUTS_KDR_PRINTINGJOBGROUP_H

#include <cstdint>
#include <vector>

#include "data/KDR_Database.h"
#include "lib/api/velapi_ids.h"
#include "print/engine/KDR_PrintingJob.h"
#include "print/layouts/KDR_PrintingJobItems.h"
#include "print/text/KDR_TextJob.h"

class KDR_SharedData;

class KDR_PrintingJobGroup : public KDR_PrintingJob {
 public:
  explicit KDR_PrintingJobGroup(KDR_SharedData* cache) : m_text(cache), m_cache(cache) {}
  // The group being edited: its members (the caller's, in their order),
  // name, access level and owner.
  int SetOneGroup(int32_t requestId, const VELAPI_xItemId* owner, KDR_ItemMap* members,
                  const KDR_String& name, uint32_t level, const VELAPI_xItemId& groupOwner);
  // Groups read from the server.
  int SetGroupList(int32_t requestId, const VELAPI_xItemId* owner,
                   const std::vector<VELAPI_xGroupId>& groups);
  int Prepare(KDR_PrintingContext* context) override;
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override {
    return KDR_PrintFlowingPage(*this, m_text, context, area, kHeaderTitleOnly);
  }
  KDR_CorePrintingJob* Clone() override { return new KDR_PrintingJobGroup(*this); }
  KDR_TextJob& GetText() { return m_text; }

 protected:
  // One group's block; the access-level texts of the selected groups when
  // `selected`.
  uint32_t AddGroup(KDR_Database* db, bool first, const VELAPI_Group& group,
                    std::vector<VELAPI_Item>& members, uint32_t limit, const char* separator,
                    bool selected);
  // The group's members from the server, sorted by name.
  static uint32_t ReadMembers(KDR_Database* db, const VELAPI_xGroupId& id,
                              std::vector<VELAPI_Item>& members);

  KDR_TextJob m_text;
  KDR_SharedData* m_cache;
  uint16_t m_requestId = 0;
  int m_mode = 0;  // 0 one group, 1 group list
  KDR_ItemMap* m_members = nullptr;
  KDR_String m_name;
  uint32_t m_level = 0;
  VELAPI_xItemId m_groupOwner = {};
  std::vector<VELAPI_xGroupId> m_groups;
};

class KDR_PrintingJobSelectGroups : public KDR_PrintingJobGroup {
 public:
  explicit KDR_PrintingJobSelectGroups(KDR_SharedData* cache) : KDR_PrintingJobGroup(cache) {}
  int SetRequest(int32_t requestId, const VELAPI_xItemId* owner,
                 const std::vector<VELAPI_xGroupId>& groups);
  int Prepare(KDR_PrintingContext* context) override;
  KDR_CorePrintingJob* Clone() override { return new KDR_PrintingJobSelectGroups(*this); }
};

#endif
