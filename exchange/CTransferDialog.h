// CTransferDialog: the transfer-kind dialog ("Export" or "Import"): the
// list of kinds, the description of the selected one, OK, Cancel and Help.
// A double click or Return on a row is OK. Run answers true when the user
// chose OK; the request then holds the choice, which is remembered.
#ifndef QV_EXCHANGE_CTRANSFERDIALOG_H
#define QV_EXCHANGE_CTRANSFERDIALOG_H

#include "exchange/KDR_TransferDialog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

#include <X11/Intrinsic.h>

template <typename T>
class TListBox;

class CTransferDialog : public BxUIComponent, public CDialog, public KDR_TransferDialog {
 public:
  static bool Run(Widget parent, KDR_Database* database, KDR_TransferType& request);

  CTransferDialog(const char* name, Widget parent, KDR_Database* database,
                  const KDR_TransferType& request);
  ~CTransferDialog() override;

  const char* className() override { return "CTransferDialog"; }
  int RunDialog();

  void AddKindRow(const KDR_String& text, uint32_t kind) override;
  bool GetSelectedKind(uint32_t& kind) override;
  void SelectKind(const KDR_TransferType& type) override;
  void ShowNoDataWarning(bool) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  TListBox<unsigned int>* GetKindList() const { return exportTypeList; }

 private:
  void create(Widget parent);
  void ShowDescription();
  void OnOk();
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget btn_Ok = nullptr;
  Widget btn_Cancel = nullptr;
  Widget btn_help = nullptr;
  Widget descriptionText = nullptr;
  TListBox<unsigned int>* exportTypeList = nullptr;
  int m_row = -1;
};

#endif
