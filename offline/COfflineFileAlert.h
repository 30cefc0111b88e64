// COfflineFileAlert: "Offline File Location", the alert with which the
// data layer asks about a directory chosen for the off-line files. Mode 0
// offers to replace another user's store (Overwrite, Cancel, Browse); mode
// 1 asks for another directory (a directory field, OK once the text names
// an existing directory, Cancel).
//
// Widgets: the form `COfflineFileAlert` with `form1` holding
// `data_message` and `cFileSelectionField`, `separator`, and `buttonBox`
// with `btn_ok`, `btn_overwrite`, `btn_cancel`, `btn_browse`.
#ifndef QV_OFFLINE_COFFLINEFILEALERT_H
#define QV_OFFLINE_COFFLINEFILEALERT_H

#include <X11/Intrinsic.h>

#include "foundation/KDR_String.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CFileSelectionField;

class COfflineFileAlert : public BxUIComponent, public CDialog {
 public:
  enum { kResultOK = 2, kResultCancel = 3, kResultOverwrite = 4 };

  COfflineFileAlert(const char* name, Widget parent, const KDR_String& path);
  ~COfflineFileAlert() override;

  // 0 cancelled or closed, 1 Overwrite, 2 another directory (into `path`,
  // absolute and ending in "/").
  static int Run(Widget parent, KDR_String& path, KDR_String message, int mode);
  static void (*s_onCreated)(COfflineFileAlert* dialog);
  // The directory dialog of Browse (tests replace it): true and the
  // directory when one was chosen.
  static bool (*s_chooseDirectory)(Widget parent, KDR_String& directory);

  const char* className() override { return "COfflineFileAlert"; }
  virtual void create(Widget parent);
  void SetMode(int mode);
  void SetMessage(const KDR_String& message);
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void OnBrowse();

  const KDR_String& GetChosen() const { return m_chosen; }
  Widget GetForm() const { return m_form; }
  Widget GetOKButton() const { return btn_ok; }
  Widget GetOverwriteButton() const { return btn_overwrite; }
  Widget GetCancelButton() const { return btn_cancel; }
  Widget GetBrowseButton() const { return btn_browse; }
  CFileSelectionField* GetField() const { return cFileSelectionField; }

 private:
  static void ResultCallback(Widget, XtPointer, XtPointer);
  static void BrowseCallback(Widget, XtPointer, XtPointer);

  KDR_String m_chosen;
  Widget m_form = nullptr;
  Widget data_message = nullptr;
  Widget btn_ok = nullptr;
  Widget btn_overwrite = nullptr;
  Widget btn_cancel = nullptr;
  Widget btn_browse = nullptr;
  CFileSelectionField* cFileSelectionField = nullptr;
};

#endif
