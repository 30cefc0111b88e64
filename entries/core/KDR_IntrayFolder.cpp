/*
 * Gives the in-tray tree its shared node behaviour and the node of one user, whose agenda may have
 * to be switched in before data is read. Change notices travel from a node down to its children,
 * and a child that asks to go is deleted by its parent on the way. Rows find their folder and user
 * by climbing parent links. BeginAgendaSwitch and EndAgendaSwitch bracket work in the user's
 * agenda through m_saved, m_switching and m_switchResult, so a switch that was opened needs its
 * End.
 */
#include "entries/core/KDR_IntrayFolder.h"

#include "data/KDR_Database.h"
#include "entries/core/KDR_IntrayListBox.h"
#include "lists/KDR_FolderListBox.h"

namespace {
enum : uint8_t { kPlain = 0, kBold = 2 };  // the tree draws style 2 in its "BOLD" font
enum : uint32_t { kNoPicture = 3 };

// Stops at keep, so keep and the rows under it stay as they are while its ancestors and siblings
// are deselected. A null keep matches no node, which clears everything below the root.
void DeselectBelow(KDR_Folder* node, KDR_Folder* keep, KDR_FolderListBox* list) {
  if (node == keep) return;
  for (KDR_Folder* child = node->GetFirstChild(); child != nullptr; child = node->GetNextChild())
    DeselectBelow(child, keep, list);
  if (!node->IsRoot() && list != nullptr) list->SelectFolder(false, node, false);
}

void DeselectAttendees(KDR_Folder* node, KDR_FolderListBox* list) {
  for (KDR_Folder* child = node->GetFirstChild(); child != nullptr; child = node->GetNextChild()) {
    DeselectAttendees(child, list);
    if (child->GetFolderType() == KDR_INTRAY_ATTENDEE && list != nullptr)
      list->SelectFolder(false, child, false);
  }
}
}  // namespace

// --- KDR_IntrayFolder -----------------------------------------------------------------

KDR_IntrayFolder::KDR_IntrayFolder(KDR_Database* database, KDR_DataView* dataView,
                                   KDR_FolderListBox* listBox, KDR_IntrayListBox* view, bool leaf,
                                   KDR_FolderCompare compare)
    : KDR_Folder(leaf, database, dataView, listBox, compare), m_intrayView(view) {}

// The loop does not stop at the first child that recognises the object. The result is true if at
// least one did, even one that was deleted here.
bool KDR_IntrayFolder::PassChange(void* object, uint32_t flags) {
  bool recognised = false;
  KDR_Folder* child = GetFirstChild();
  while (child != nullptr) {
    // The next one is taken first: the child may go.
    KDR_Folder* next = child->GetNextSibling();
    bool remove = false;
    if (child->ApplyEventChange(object, flags, remove)) recognised = true;
    if (remove) child->Delete(true);
    child = next;
  }
  return recognised;
}

bool KDR_IntrayFolder::OnEventChange(void* object, uint32_t flags, bool& remove) {
  // A plain folder does not ask its parent to delete it, even when its last child has gone.
  remove = false;
  return PassChange(object, flags);
}

void KDR_IntrayFolder::NotifyCache(int label) {
  // Without a view the notice still goes out; only a view that is closing holds it back.
  if (m_intrayView == nullptr || !m_intrayView->IsClosing()) KDR_Folder::NotifyCache(label);
}

KDR_Folder* KDR_IntrayFolder::Clone() {
  auto* copy = new KDR_IntrayFolder(GetDatabase(), GetDataView(), GetListBox(), m_intrayView,
                                    !IsExpandable(), nullptr);
  copy->CopyFrom(*this);
  return copy;
}

KDR_IntrayEntries* KDR_IntrayFolder::GetEntriesFolder() {
  for (KDR_Folder* node = this; node != nullptr; node = node->GetParent()) {
    const uint32_t kind = node->GetFolderType();
    // The range test needs the kinds of the entry folders to stay contiguous: a kind placed
    // between these two would be cast to KDR_IntrayEntries as well. The search starts at this
    // node, so an entries folder finds itself.
    if (kind >= KDR_INTRAY_NEW && kind <= KDR_INTRAY_REFUSED)
      return static_cast<KDR_IntrayEntries*>(node);
  }
  return nullptr;
}

KDR_IntrayUser* KDR_IntrayFolder::GetUserNode() {
  for (KDR_Folder* node = this; node != nullptr; node = node->GetParent())
    if (node->GetFolderType() == KDR_INTRAY_USER) return static_cast<KDR_IntrayUser*>(node);
  return nullptr;
}

void KDR_IntrayFolder::DeselectOutside(KDR_Folder* folder) {
  KDR_Folder* root = this;
  while (root->GetParent() != nullptr) root = root->GetParent();
  DeselectBelow(root, folder, GetListBox());
}

void KDR_IntrayFolder::DeselectAttendeeRows(KDR_Folder* folder) {
  if (folder != nullptr) DeselectAttendees(folder, GetListBox());
}

// --- KDR_IntrayUser -------------------------------------------------------------------

KDR_IntrayUser::KDR_IntrayUser(KDR_Database* database, KDR_DataView* dataView,
                               KDR_FolderListBox* listBox, KDR_IntrayListBox* view,
                               const VELAPI_xItemId& user)
    : KDR_IntrayFolder(database, dataView, listBox, view, false, nullptr),
      m_user(user),
      m_mode(1),
      m_saved{{0, 0}, 1, 0, nullptr} {
  VELAPI_xItemId self = {0, 0};
  if (database != nullptr) database->SessionItemIdGet(self);
  // Mode 1 is the session's own user, mode 2 anyone else. Without a database self stays {0, 0}, so
  // a non-zero user gets mode 2.
  m_mode = xItemIdIsEqual(&self, &user) ? 1 : 2;
  BuildRow();
}

KDR_IntrayUser::~KDR_IntrayUser() {
  if (m_saved.members != nullptr) BK_ListDestroy(&m_saved.members);
}

bool KDR_IntrayUser::CanDoAction(uint32_t action) {
  return action == KDR_ACTION_SELECTED || action == KDR_ACTION_DESELECTED;
}

void KDR_IntrayUser::LoadChildren() {
  for (uint32_t id : {KDR_INTRAY_FOLDER_NEW, KDR_INTRAY_FOLDER_ACCEPTED, KDR_INTRAY_FOLDER_SENT,
                      KDR_INTRAY_FOLDER_REFUSED})
    AppendChild(new KDR_IntrayEntries(GetDatabase(), GetDataView(), GetListBox(), GetView(), id));
  BuildRow();
}

uint32_t KDR_IntrayUser::DoAction(uint32_t action) {
  if (action == KDR_ACTION_SELECTED) OnSelected();
  if (action == KDR_ACTION_DESELECTED) OnDeselected();
  return 0;
}

void KDR_IntrayUser::BuildRow() {
  ClearText();
  AddIcon(kNoPicture);
  AddText(" ", kPlain, 0);
  AddItemName(m_user, kBold, 0);
  AddText(" ", kPlain, 0);
  if (IsDesignate()) AddMessage(21300, kBold, 0);
}

bool KDR_IntrayUser::OnEventChange(void* object, uint32_t flags, bool& remove) {
  // Held until the children have handled the notice, so that they work inside this user's agenda.
  KDR_IntraySwitch scope(this);
  return KDR_IntrayFolder::OnEventChange(object, flags, remove);
}

bool KDR_IntrayUser::GetNodeWideRight() {
  // A negative value means not asked yet; 0 and 1 are the cached answer. A missing database
  // returns false without caching, so a later call asks again.
  if (m_nodeWideRight < 0) {
    KDR_Database* db = GetDatabase();
    if (db == nullptr) return false;
    if (!IsDesignate()) {
      m_nodeWideRight = db->HasNodeWideRightFlag() ? 1 : 0;
    } else {
      KDR_IntraySwitch scope(this);
      m_nodeWideRight = db->HasNodeWideRight(m_user) ? 1 : 0;
    }
  }
  return m_nodeWideRight != 0;
}

void KDR_IntrayUser::BeginAgendaSwitch() {
  // Calls are not counted: a second Begin does nothing, and the first End closes the switch.
  if (m_switching) return;
  KDR_Database* db = GetDatabase();
  if (db == nullptr || db->GetSharedData() == nullptr) return;
  if (m_saved.members != nullptr) BK_ListDestroy(&m_saved.members);
  m_switchResult = db->GetSharedData()->SwitchAgenda(m_user, m_mode, 2, m_saved);
  // Set even when SwitchAgenda failed; m_switchResult then tells EndAgendaSwitch to skip the
  // restore and only free the list.
  m_switching = true;
}

void KDR_IntrayUser::EndAgendaSwitch() {
  if (!m_switching) return;
  m_switching = false;
  KDR_Database* db = GetDatabase();
  // Only a switch that was made is undone. This runs in a destructor
  // (KDR_IntraySwitch), which may not throw: the server asked for a
  // designate's agenda may have gone away, and its report throws.
  if (m_switchResult == 0 && db != nullptr && db->GetSharedData() != nullptr) {
    try {
      db->GetSharedData()->RestoreAgenda(m_saved);
    } catch (int) {
    }
  }
  if (m_saved.members != nullptr) BK_ListDestroy(&m_saved.members);
}

void KDR_IntrayUser::MakeAgendaCurrent() {
  KDR_Database* db = GetDatabase();
  // Left alone while a switch is open, because EndAgendaSwitch still has to restore m_saved.
  if (db != nullptr && db->GetSharedData() != nullptr && !m_switching)
    db->GetSharedData()->SetCurrentAgenda(m_user, m_mode, 2);
}

void KDR_IntrayUser::CopyFrom(KDR_IntrayUser& other) {
  m_user = other.m_user;
  m_mode = other.m_mode;
  // This copies the list pointer too; unless it is cleared, both destructors would destroy the
  // same list.
  m_saved = other.m_saved;
  m_saved.members = nullptr;  // the list stays the other's
  m_switching = other.m_switching;
  m_switchResult = other.m_switchResult;
  m_nodeWideRight = other.m_nodeWideRight;
  KDR_Folder::CopyFrom(other);
}
