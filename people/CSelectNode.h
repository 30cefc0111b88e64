// CSelectNode: "Select Node Alias or ID", the choice of a server node at
// sign-in when the server cannot tell the user's node (logic in
// KDR_SelectNodeDialog). The rows keep the node list's order; the first is
// selected; a double click chooses a row.
#ifndef QV_PEOPLE_CSELECTNODE_H
#define QV_PEOPLE_CSELECTNODE_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "foundation/KDR_String.h"
#include "people/KDR_SelectNodeDialog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

template <typename T>
class TListBox;

class CSelectNode : public BxUIComponent, public CDialog, public KDR_SelectNodeDialog {
 public:
  // Fills the list and selects its first row; a list failure passes out.
  CSelectNode(const char* name, Widget parent, BK_LIST nodes);
  ~CSelectNode() override;
  // 1 with the chosen row's text and node on OK, else 0 with both
  // untouched. The dialog is deleted on every path.
  static int Run(Widget parent, BK_LIST nodes, KDR_String& nodeText, uint16_t& node);
  static void (*s_onCreated)(CSelectNode* dialog);

  const char* className() override { return "CSelectNode"; }
  // The lists' one column follows the width.
  void OnResize() override;
  void OnBeforePopup() override;
  virtual void create(Widget parent);
  KDR_TListBox<unsigned int>* GetListBox() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  bool GetSelection(KDR_String& nodeText, uint16_t& node);

  TListBox<unsigned int>* List() const { return list_SelectNode; }
  Widget OkButton() const { return btn_ok; }

 private:
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  TListBox<unsigned int>* list_SelectNode = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
};

#endif
