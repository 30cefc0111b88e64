// CDrop: the drop-site half of drag and drop. A list derives from it, names
// the targets it imports (GetImportTargets, at most 10) and registers its
// widget. Objects dropped from the same server session arrive one by one
// through AddDroppedObject (empty ones included: an entry that is not in
// the cache, or a drop of another session), then DropFinished. Text
// dropped as "STRING", "VCAL" or "VCARD" is imported into the agendas of
// the owners map (vCalendar) or the address book GetTargetAddressBook
// names (vCard); other text is refused with 22789, 22790 or 22791.
//
// A drop fails without a transfer when the running drag's policy refuses
// the site, when no export target is among the import targets, for a help
// drop the site declines, or for an operation the site does not take.
#ifndef QV_UI_CDROP_H
#define QV_UI_CDROP_H

#include <Xm/DragDrop.h>
#include <Xm/Xm.h>

#include <cstdint>

#include "ui/CTransferServices.h"
#include "data/KDR_DragObject.h"

enum : int { kMaxImportTargets = 10 };

class CDrop {
 public:
  CDrop();
  // Unregisters every pair of this drop site.
  virtual ~CDrop();
  CDrop(const CDrop&) = delete;
  CDrop& operator=(const CDrop&) = delete;

  // The book dropped cards go into; the default leaves it unset.
  virtual void GetTargetAddressBook(VELAPI_xAddressBookId& book) { (void)book; }
  // The index of the export target to transfer, or -1.
  virtual int SelectTarget(Widget w, Atom* exportTargets, Cardinal count);
  virtual unsigned char GetDropOperations() { return XmDROP_MOVE | XmDROP_COPY; }
  // Fills `atoms` (room for kMaxImportTargets) and answers the count.
  virtual int GetImportTargets(Widget w, Atom* atoms) = 0;
  virtual void OnDragOver(Widget w, XtPointer client, XmDragProcCallbackStruct* call);
  virtual void AddDroppedObject(const KDR_DragObject& object) { (void)object; }
  virtual bool AcceptHelpDrop(Widget w, Atom target) = 0;
  virtual void DropFinished() {}
  virtual void BeforeImport() {}
  virtual void AfterImport() {}

  void RegisterDropSite(Widget w, const VELAPI_xItemId& owner);
  void RegisterDropSite(Widget w, const KDR_OwnersMap& owners);
  void EnableDropSite(bool enable);
  void SetDisabled(bool disabled) { m_disabled = disabled; }
  bool IsDisabled() const { return m_disabled; }
  Widget GetDropSiteWidget() const { return m_site; }
  KDR_OwnersMap& GetOwners() { return m_owners; }

  void HandleDrop(Widget w, XmDropProcCallbackStruct* call);
  static void TransferProc(Widget transfer, XtPointer client, Atom* selection, Atom* type,
                           XtPointer value, unsigned long* length, int* format);
  // The drop site registered for the widget (first match), or null.
  static CDrop* FindDropSite(Widget w);
  // True while a drop transfer started here has not ended: the value, or
  // the drag source's answer to the notice that ends every drop (success
  // or failure), is still awaited. The toolkit's request waits on the
  // drop site's shell, which must outlive it. A site deleted meanwhile
  // receives nothing: its value is dropped.
  static bool IsTransferInFlight();
  // The same for the drops made on widgets of `shell`: a window or dialog
  // closed meanwhile only hides that shell, and destroys it once this
  // answers false.
  static bool IsTransferInFlight(Widget shell);
  // The drops on widgets of `shell` still on their way deliver nothing, as
  // to a deleted site: the window or dialog of that shell is closed.
  static void StopDeliveries(Widget shell);
  // Calls `done` with `data` once no drop made on `shell` is in flight any
  // more: from a work procedure after the last of them ended (the toolkit
  // may take a pending time-out with it when it ends a drop), at once when
  // none is in flight.
  using DropsEndedProc = void (*)(XtPointer data);
  static void WhenDropsEnded(Widget shell, DropsEndedProc done, XtPointer data);
  // Forgets every such call for `data` (its object goes first).
  static void ForgetDropsEnded(XtPointer data);

 protected:
  void Register(Widget w);
  void RememberDrop(Widget w, XmDropProcCallbackStruct* call, Atom target);
  // The value received with a type: imported, refused or read as objects.
  void Receive(Atom type, const char* value, uint32_t length);

  int16_t m_x = 0;
  int16_t m_y = 0;
  uint8_t m_operation = 0;
  Atom m_target = 0;
  Widget m_dropWidget = nullptr;
  Widget m_site = nullptr;
  KDR_OwnersMap m_owners;
  bool m_disabled = false;
};

// The error box of a drop site that cannot open what was dropped on it:
// 4564 "%1 does not have the right to edit the %2." when `isEdit`, else
// 4563 "... to view ...", with %1 the signed-on user's name (the user's
// item read from the server and formatted by
// KDR_Database::FormatFullOrgName; the sign-in name when the item cannot
// be read) and %2 4560 "task" or 4561 "entry"; title 1131 (a blank).
void ShowNoRightMessage(Widget parent, bool isTask, bool isEdit);

#endif
