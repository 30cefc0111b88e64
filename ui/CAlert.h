// CAlert: every short message and question of the program: an icon, a
// word-wrapped message and up to three push buttons in a row, run modally.
// Each box is built for one question, run and destroyed.
//
// Results of Show: 4 the first button (btn1), 5 the second (btn2), 6 the
// third (btn3), 1 closed through the window manager.
// Icon kinds: 1 error, 2 information, 4 question, 5 warning, 6 working.
//
// Message and title arguments are message ids or texts; texts are shown
// as they are (never used as formats). A box without a title of its own
// is titled with message 1131, a single blank.
#ifndef QV_UI_CALERT_H
#define QV_UI_CALERT_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "foundation/KDR_String.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

enum : int {
  kAlertError = 1,
  kAlertInformation = 2,
  kAlertQuestion = 4,
  kAlertWarning = 5,
  kAlertWorking = 6,
};

enum : int {
  kAlertClosed = 1,
  kAlertButton1 = 4,
  kAlertButton2 = 5,
  kAlertButton3 = 6,
};

class CAlert : public BxUIComponent, public CDialog {
 public:
  // Builds the widgets over `parent` (the application's top-level shell
  // when null).
  CAlert(const char* name, Widget parent, bool modal);
  ~CAlert() override;
  // Managed and laid out: the message as high as its wrapped lines.
  void OnBeforePopup() override;

  // Builds, fills, runs and destroys one box. A null button text leaves
  // that button out. Returns 4, 5, 6 or 1.
  static int Show(Widget parent, const char* title, const char* message,
                  const char* button1, const char* button2,
                  const char* button3, int iconKind, int defaultButton,
                  bool modal);

  // One "OK" button, warning icon.
  static void ShowWarning(Widget parent, uint16_t messageId, uint16_t titleId);
  static void ShowWarning(Widget parent, const KDR_String& message,
                          uint16_t titleId);
  static void ShowWarning(Widget parent, const KDR_String& message,
                          const KDR_String& title);
  // One "OK" button, information icon.
  static void ShowInformation(Widget parent, uint16_t messageId,
                              uint16_t titleId);
  static void ShowInformation(Widget parent, const KDR_String& message,
                              uint16_t titleId);
  static void ShowInformation(Widget parent, const KDR_String& message,
                              const KDR_String& title);
  // The same, the box modeless.
  static void ShowInformationModeless(Widget parent, uint16_t messageId,
                                      uint16_t titleId);
  static void ShowInformationModeless(Widget parent, const KDR_String& message,
                                      uint16_t titleId);
  // "Help has not been implemented", title "HELP".
  static void ShowHelpNotImplemented(Widget parent);
  // "OK" and, with a non-zero id, a second button; error icon. True unless
  // "OK" was pressed (a closed box answers true).
  static bool ShowError(Widget parent, uint16_t messageId, uint16_t titleId,
                        uint16_t secondButtonId = 0);
  static bool ShowError(Widget parent, const KDR_String& message,
                        uint16_t titleId, uint16_t secondButtonId = 0);
  static bool ShowError(Widget parent, const KDR_String& message,
                        const KDR_String& title, uint16_t secondButtonId = 0);
  // "Yes", "No" and, with `withCancel`, "Cancel"; question icon; the
  // default 0, 1, 2 makes the first, second or third button the default.
  // Answers 0 Yes, 1 No, 2 Cancel or closed.
  static int AskQuestion(Widget parent, uint16_t messageId,
                         const KDR_String& title, int defaultButton = 0,
                         bool withCancel = false);
  static int AskQuestion(Widget parent, const KDR_String& message,
                         uint16_t titleId, int defaultButton = 0,
                         bool withCancel = false);
  static int AskQuestion(Widget parent, uint16_t messageId, uint16_t titleId,
                         int defaultButton = 0, bool withCancel = false);
  static int AskQuestion(Widget parent, const KDR_String& message,
                         const KDR_String& title, int defaultButton = 0,
                         bool withCancel = false);

  // Texts: a null text leaves the button out. Default 1-3 picks the
  // default button, any other value none.
  void SetContents(const char* title, const char* message,
                   const char* button1, const char* button2,
                   const char* button3, int iconKind, int defaultButton);
  void SetIconKind(int kind);
  // Widens the button when the text needs it, then sets the label.
  void SetButtonLabel(Widget button, const char* text);
  // The Motif standard image of the kind (or its "default_" form) on the
  // label; no pixmap for other kinds.
  void SetIconPixmap(Widget label, int kind);

  // The component part.
  const char* className() override;
  virtual void create(Widget parent);
  virtual void OnButton3();
  virtual void OnButton2();
  virtual void OnButton1();

  Widget GetForm() const { return m_form; }
  Widget GetMessageWidget() const { return data_message; }
  Widget GetButton(int index) const;  // 1, 2 or 3
  uint16_t GetButtonCount() const { return m_buttonCount; }

 protected:
  Widget m_form = nullptr;
  Widget buttonBox = nullptr;
  Widget data_icon = nullptr;
  Widget data_message = nullptr;
  Widget btn3 = nullptr;
  Widget btn2 = nullptr;
  Widget btn1 = nullptr;
  Widget separator = nullptr;
  uint32_t m_modal;
  uint16_t m_buttonCount = 0;

 private:
  static void Button1Callback(Widget, XtPointer, XtPointer);
  static void Button2Callback(Widget, XtPointer, XtPointer);
  static void Button3Callback(Widget, XtPointer, XtPointer);
};

// Boxes over the active shell (the shell of the last focused window).
// Kind 0 information, 1 warning, 2 error (no second button), 3 question
// with default Yes and no Cancel; any other kind shows nothing. Answers 1
// when a question was answered No (or closed), otherwise 0. A title id of
// 0 means the blank title " ". With a non-null insert the message (loaded
// from its id, or the given text) is formatted with the insert as %1 by
// the checked message formatter.
int ShowMessageBox(int kind, const KDR_String& message,
                   const KDR_String& title);
int ShowMessageBox(int kind, const KDR_String& message, uint16_t titleId);
int ShowMessageBox(int kind, uint16_t messageId, uint16_t titleId,
                   const char* insert);
int ShowMessageBox(int kind, uint16_t messageId, const KDR_String& title,
                   const char* insert);
int ShowMessageBox(int kind, const KDR_String& message, uint16_t titleId,
                   const char* insert);
int ShowMessageBox(int kind, const KDR_String& message,
                   const KDR_String& title, const char* insert);

// A three-button question over the active shell, the blank title, the message
// from its id (formatted with the insert when given), default the first
// button; kind 4 shows the warning icon. Answers 0, 1 or 2 for the first,
// second or third button; 1 when the box is closed through the window
// manager. `unused` plays no part.
int AskThreeWay(int kind, uint16_t messageId, uint16_t button1Id,
                uint16_t button2Id, uint16_t button3Id, int unused,
                const char* insert);

#endif
