// The two about dialogs.
//
// CDlgAbout (PRODUCTINFO): the form "CDlgAbout" with `version_label` (the
// client identification and version strings, two lines), the logo
// `corp_Logo` (icon 214), `btn_ok` (the default button) and, in `frame`,
// the scrolled text `data_about` with messages 4510 to 4514.
//
// CAboutServerDialog (before the off-line configuration): the form
// "CAboutServerDialog" with the logo `corp_logo`, in `frame` the scrolled
// text `text` (messages 4816 and 4817), the row `rowColumn` with the web
// address `s_url` (message 4818) and `btn_go`, and `btn_ok` (default).
// `btn_go` hands "openUrl(<address>)" to OpenUrlInBrowser; the dialog
// stays open.
//
// Both are modal: Show runs one until OK (result 2) or the window
// manager's close (result 1) and answers that result.
#ifndef QV_APP_CABOUT_H
#define QV_APP_CABOUT_H

#include <X11/Intrinsic.h>

#include <string>

#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CScrolledText;

class CDlgAbout : public BxUIComponent, public CDialog {
 public:
  CDlgAbout(const char* name, Widget parent);
  ~CDlgAbout() override;
  static int Show(Widget parent);
  // Test support: called with the dialog before its modal loop starts.
  static void (*s_onCreated)(CDlgAbout* dialog);

  const char* className() override { return "CDlgAbout"; }
  virtual void create(Widget parent);
  virtual void OnOK();

  Widget GetForm() const { return m_form; }
  CScrolledText* GetText() const { return data_about; }
  Widget GetVersionLabel() const { return version_label; }

 protected:
  CScrolledText* data_about = nullptr;
  Pixmap m_logo = 0;
  Widget m_form = nullptr;
  Widget version_label = nullptr;
  Widget corp_Logo = nullptr;
  Widget btn_ok = nullptr;
  Widget frame = nullptr;

 private:
  static void OkCallback(Widget, XtPointer, XtPointer);
};

class CAboutServerDialog : public BxUIComponent, public CDialog {
 public:
  CAboutServerDialog(const char* name, Widget parent);
  ~CAboutServerDialog() override;
  static int Show(Widget parent);
  static void (*s_onCreated)(CAboutServerDialog* dialog);
  // The command btn_go sends: "openUrl(" message 4818 ")".
  static std::string GoCommand();

  const char* className() override { return "CAboutServerDialog"; }
  virtual void create(Widget parent);
  virtual void OnGo();
  virtual void OnOK();

  Widget GetForm() const { return m_form; }
  CScrolledText* GetText() const { return text; }
  Widget GetGoButton() const { return btn_go; }

 protected:
  CScrolledText* text = nullptr;
  Pixmap m_logo = 0;
  Widget m_form = nullptr;
  Widget corp_logo = nullptr;
  Widget frame = nullptr;
  Widget rowColumn = nullptr;
  Widget s_url = nullptr;
  Widget btn_go = nullptr;
  Widget btn_ok = nullptr;

 private:
  static void OkCallback(Widget, XtPointer, XtPointer);
  static void GoCallback(Widget, XtPointer, XtPointer);
};

#endif
