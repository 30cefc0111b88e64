// CAgendaObjectBase: what the window layer, the popup menus and the
// clipboard ask of a selection owner (the time grid, the note lists, the
// task list, the in-tray list, the address-book list). The views' common
// base CAgendaObject derives from it; tests derive small owners from it.
//
// Base answers: every query false or null, except
//   CanEdit, CanDelete, CanDuplicate, CanPrint, CanReschedule: flags the
//     subclass keeps up to date (SetCanEdit ...);
//   CanCopy answers as CanEdit ("open"), CanCut as CanDelete;
//   the three bookmark questions answer false.
// Actions: CopySelection (copies the selection to the clipboard; nothing
// in the base), CutSelection (CopySelection, then DeleteSelection),
// DeleteSelection (nothing in the base), ClearSelection (drops the
// selection when another object becomes current; nothing in the base).
// GetSelectedTasks and GetSelectedCards answer a new array (the caller
// deletes it) or null.
#ifndef QV_DATA_CAGENDAOBJECTBASE_H
#define QV_DATA_CAGENDAOBJECTBASE_H

#pragma push_macro("DestroyAll")
#undef DestroyAll
#include "foundation/KDR_TArray.h"
#pragma pop_macro("DestroyAll")
#include "lib/api/velapi_ids.h"

class KDR_Event;
class KDR_Task;

class CAgendaObjectBase {
 public:
  CAgendaObjectBase() = default;
  CAgendaObjectBase(const CAgendaObjectBase&) = delete;
  CAgendaObjectBase& operator=(const CAgendaObjectBase&) = delete;
  virtual ~CAgendaObjectBase();

  // Actions.
  virtual void CopySelection() {}
  virtual void CutSelection();
  virtual void DeleteSelection() {}
  virtual void ClearSelection() {}

  // The selection.
  virtual KDR_Event* GetSelectedEvent() { return nullptr; }
  virtual KDR_Task* GetSelectedTask() { return nullptr; }
  virtual KDR_TArray<KDR_Task*>* GetSelectedTasks() { return nullptr; }
  virtual KDR_TArray<VELAPI_xFHId>* GetSelectedCards() { return nullptr; }

  // Questions.
  virtual bool CanCopy() { return CanEdit(); }
  virtual bool CanCut() { return CanDelete(); }
  virtual bool CanDelete() { return m_canDelete; }
  virtual bool CanDuplicate() { return m_canDuplicate; }
  virtual bool CanEdit() { return m_canEdit; }
  virtual bool CanPrint() { return m_canPrint; }
  virtual bool CanReschedule() { return m_canReschedule; }
  virtual bool CanAddBookmark() { return false; }
  virtual bool CanRemoveBookmark() { return false; }
  virtual bool CanGoToNextBookmark() { return false; }
  virtual bool CanFind() { return false; }
  virtual bool IsTaskSelection() { return false; }
  virtual bool IsCardSelection() { return false; }
  virtual bool IsMultipleSelection() { return false; }
  virtual bool IsMixedSelection() { return false; }
  virtual bool IsHolidaySelection() { return false; }
  virtual bool BlocksEntryPopup() { return false; }

  // The flags behind the base answers.
  void SetCanEdit(bool flag) { m_canEdit = flag; }
  void SetCanDelete(bool flag) { m_canDelete = flag; }
  void SetCanDuplicate(bool flag) { m_canDuplicate = flag; }
  void SetCanPrint(bool flag) { m_canPrint = flag; }
  void SetCanReschedule(bool flag) { m_canReschedule = flag; }

  // The owner the Edit menu and the popups act on, kept by the window
  // layer (null when none). An owner destroyed while it is current is
  // forgotten, so the menus never reach a deleted owner.
  static CAgendaObjectBase* GetCurrent();
  static void SetCurrent(CAgendaObjectBase* object);
  // Forgets `object` when it is the current owner.
  static void Forget(CAgendaObjectBase* object);

 protected:
  bool m_canEdit = false;
  bool m_canDelete = false;
  bool m_canDuplicate = false;
  bool m_canPrint = false;
  bool m_canReschedule = false;
};

#endif
