// CShowUsers: a list of people under a title and a caption (logic in
// KDR_ShowUsersDlog), closed with OK: the people one may not invite, those
// who want no mail notices, the agendas that could not be read.
#ifndef QV_PEOPLE_CSHOWUSERS_H
#define QV_PEOPLE_CSHOWUSERS_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "people/KDR_ShowUsersDlog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

template <typename T>
class TListBox;

class CShowUsers : public BxUIComponent, public CDialog, public KDR_ShowUsersDlog {
 public:
  CShowUsers(const char* name, Widget parent);
  ~CShowUsers() override;
  // Title and caption are message ids; 0 stands for a blank. A failed name
  // look-up passes out; the dialog is deleted on every path.
  static void Run(Widget parent, const KDR_ItemMap& users, uint16_t titleId, uint16_t captionId);
  static void RunWithSet(Widget parent, KDR_ItemSet& users, uint16_t titleId,
                         uint16_t captionId);
  // Over the shell of the last focused window.
  static void RunOnActiveShell(KDR_ItemSet& users, uint16_t titleId, uint16_t captionId);
  static void (*s_onCreated)(CShowUsers* dialog);

  const char* className() override { return "CShowUsers"; }
  // The lists' one column follows the width.
  void OnResize() override;
  void OnBeforePopup() override;
  virtual void create(Widget parent);
  KDR_TListBox<VELAPI_xItemId>* GetListBox() override;
  void SetTexts(uint16_t titleId, uint16_t captionId);

  TListBox<VELAPI_xItemId>* List() const { return list_names; }
  Widget Caption() const { return data_caption; }

 private:
  static void OkCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget data_caption = nullptr;
  TListBox<VELAPI_xItemId>* list_names = nullptr;
  Widget btn_ok = nullptr, btn_help = nullptr;
};

#endif
