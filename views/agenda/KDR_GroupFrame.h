// KDR_GroupFrame: the frame of the group view: one time-grid column per
// member of a group, all on the frame's current date. The members keep the
// order of the map they are given; their column titles are their display
// names.
//
// No result codes: reading a member's record passes out as the database
// throws it.
#ifndef QV_VIEWS_AGENDA_KDR_GROUPFRAME_H
#define QV_VIEWS_AGENDA_KDR_GROUPFRAME_H

#include <string>
#include <vector>

#include "data/KDR_Database.h"
#include "views/agenda/KDR_AgendaFrame.h"

class KDR_GroupFrame : public KDR_AgendaFrame {
 public:
  KDR_GroupFrame(KDR_Database* database, const KDR_ItemMap& members, const VELAPI_xItemId& owner,
                 uint32_t accessMode, const BK_DATE& date);
  ~KDR_GroupFrame() override;

  std::vector<VELAPI_xItemId> GetColumnOwners() const override { return m_members; }
  // The members' display names, left to right.
  const std::vector<std::string>& GetMemberNames() const { return m_names; }
  // Takes the members of another group (the views are told to rebuild).
  void SetMembers(const KDR_ItemMap& members);

 private:
  std::vector<VELAPI_xItemId> m_members;
  std::vector<std::string> m_names;
};

#endif
