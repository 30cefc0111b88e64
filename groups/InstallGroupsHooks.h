// Fills the hooks the agenda and group dialogs answer: the agenda or task
// choice, the group or designate choice, the grantor choice, Manage Groups
// and Locate Person (chained on runDialog), the conflict question of the
// data layer and the group window's Change Group.
#ifndef QV_GROUPS_INSTALLGROUPSHOOKS_H
#define QV_GROUPS_INSTALLGROUPSHOOKS_H

void InstallGroupsHooks();

#endif
