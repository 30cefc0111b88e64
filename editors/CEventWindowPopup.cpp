// The entry detail tip on Motif.
#include "editors/CEventWindowPopup.h"

#include <X11/Shell.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <algorithm>

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "ui/CApplicationBase.h"
#include "ui/CPopupServices.h"
#include "ui/CUtils.h"
#include "ui/CWindow.h"

namespace {
// The tip now on screen, or null: set at the end of Popup and cleared by Popdown and the
// destructor. CloseEntryPopup compares a caller's pointer with it before using that pointer, so
// each path that ends a tip has to clear it.
CEventWindowPopup* g_shown = nullptr;

// The release handler on a widget and every widget below it: the button
// released over the tip reaches whichever part lies under the pointer.
void AddReleaseHandler(Widget w, XtEventHandler handler, XtPointer data) {
  // Gadgets have no window of their own and take no event handlers, so they are skipped along with
  // null.
  if (w == nullptr || !XtIsWidget(w)) return;
  // True also asks for the nonmaskable events, such as ClientMessage, which is why ReleaseEH tests
  // the event type before it closes anything.
  XtAddEventHandler(w, ButtonReleaseMask, True, handler, data);
  if (!XtIsComposite(w)) return;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) AddReleaseHandler(children[i], handler, data);
}

int HeightOf(Widget w) {
  Dimension h = 0;
  XtVaGetValues(w, XmNheight, &h, nullptr);
  return h;
}

// The popup services' link that shows and closes the tip.
class TipServices : public CPopupServices {
 public:
  // One link in a chain of services: it answers the two tip calls itself and passes the rest to
  // the next link. With no next link the host is null and the questions are answered false. The
  // next link is not deleted here and has to outlive this one.
  explicit TipServices(CPopupServices* next) : m_next(next) {}
  CPopupHost* GetAgendaViewHost(XtPointer view) override {
    return m_next != nullptr ? m_next->GetAgendaViewHost(view) : nullptr;
  }
  bool IsNoteListInMonthDay(CPopupHost* host) override {
    return m_next != nullptr && m_next->IsNoteListInMonthDay(host);
  }
  void SetNoteListActive(CPopupHost* host) override {
    if (m_next != nullptr) m_next->SetNoteListActive(host);
  }
  // The returned tip owns itself and is deleted by its own Popdown, so the caller must not delete
  // it and may hand it back only through CloseEntryPopup.
  CEventWindowPopup* ShowEntryPopup(Widget parent, KDR_Event* entry, XEvent* event) override {
    CEventWindowPopup* tip = nullptr;
    CEventWindowPopup::Show(parent, entry, event, &tip);
    return tip;
  }
  void CloseEntryPopup(CEventWindowPopup* popup) override {
    // Only the tip now shown is still alive: one that closed itself is
    // gone, and its window has forgotten it.
    if (popup != nullptr && popup == CEventWindowPopup::GetShown()) popup->Popdown();
  }
  bool HasMailApp() override { return m_next != nullptr && m_next->HasMailApp(); }
  bool ShowsIcons() override { return m_next != nullptr && m_next->ShowsIcons(); }
  bool RemindersOn() override { return m_next != nullptr && m_next->RemindersOn(); }

 private:
  CPopupServices* m_next;
};
}  // namespace

CPopupServices* CEventWindowPopup::MakeServices(CPopupServices* next) {
  return new TipServices(next);
}

CEventWindowPopup* CEventWindowPopup::GetShown() { return g_shown; }

void CEventWindowPopup::Show(Widget parent, KDR_Event* entry, XEvent* event,
                             CEventWindowPopup** out) {
  CEventWindowPopup* tip = new CEventWindowPopup("CEventWindowPopup", parent, entry);
  if (out != nullptr) *out = tip;
  // The widget pressed in keeps the pointer until the button is released:
  // the release there closes the tip too, whatever crossed in between.
  if (event != nullptr && event->type == ButtonPress && parent != nullptr)
    tip->m_pressed = XtWindowToWidget(XtDisplay(parent), event->xbutton.window);
  tip->Layout(event);
  tip->Popup();
}

CEventWindowPopup::CEventWindowPopup(const char* name, Widget parent, KDR_Event* event)
    : BxUIComponent(name), KDR_EventWindowPopUp(KDR_Database::GetDatabase(), event),
      m_parent(parent) {
  // Without a parent the application's top-level widget stands in, and Popup later adds the grab
  // to that widget too.
  if (m_parent == nullptr) {
    CApplicationBase* app = CApplicationBase::GetApplication();
    m_parent = app != nullptr ? app->GetTopLevel() : nullptr;
  }
  m_shell = XtVaCreatePopupShell(name, overrideShellWidgetClass, m_parent, XmNuserData, this,
                                 nullptr);
  XtAddCallback(m_shell, XmNdestroyCallback, ShellDestroyedCB, this);
  Create(m_shell);
}

void CEventWindowPopup::ShellDestroyedCB(Widget, XtPointer self, XtPointer) {
  // Destroyed with its window: the tip ends its modal loop and goes.
  CEventWindowPopup* tip = static_cast<CEventWindowPopup*>(self);
  // Xt is already destroying the shell, so the pointer is cleared to keep the destructor from
  // destroying it a second time.
  tip->m_shell = nullptr;
  tip->m_parentGrabbed = false;
  tip->ForgetPressed();
  if (tip->m_up) CWindow::EndModalLoop();
  tip->m_up = false;
  delete tip;
}

CEventWindowPopup::~CEventWindowPopup() {
  if (g_shown == this) g_shown = nullptr;
  ForgetPressed();
  delete m_list;
  m_list = nullptr;
  destroyWidget();
  if (m_shell != nullptr) {
    // The callback has to go first: it deletes the tip, and XtDestroyWidget would otherwise run it
    // on an object already being deleted.
    XtRemoveCallback(m_shell, XmNdestroyCallback, ShellDestroyedCB, this);
    XtDestroyWidget(m_shell);
  }
}

void CEventWindowPopup::Create(Widget shell) {
  _w = XtVaCreateWidget("CEventWindowPopup", xmFormWidgetClass, shell, XmNresizePolicy,
                        XmRESIZE_GROW, nullptr);
  installDestroyHandler();
  // The comment's frame is created before the attendees' frame, which sits above it and names it
  // as its bottom attachment.
  frame1 = XtVaCreateManagedWidget(
      "frame1", xmFrameWidgetClass, _w, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
      XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, XmNbottomAttachment,
      XmATTACH_FORM, XmNbottomOffset, 10, nullptr);
  label1 = XtVaCreateManagedWidget("label1", xmLabelWidgetClass, frame1, XmNchildType,
                                   XmFRAME_TITLE_CHILD, nullptr);
  edit_detail = XtVaCreateManagedWidget(
      "edit_detail", xmTextWidgetClass, frame1, XmNeditMode, XmMULTI_LINE_EDIT, XmNeditable,
      False, XmNautoShowCursorPosition, False, XmNcursorPositionVisible, False,
      XmNresizeHeight, True, XmNresizeWidth, True, nullptr);
  frame = XtVaCreateManagedWidget(
      "frame", xmFrameWidgetClass, _w, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
      XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM,
      XmNrightOffset, 10, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, frame1,
      XmNbottomOffset, 10, nullptr);
  label = XtVaCreateManagedWidget("label", xmLabelWidgetClass, frame, XmNchildType,
                                  XmFRAME_TITLE_CHILD, nullptr);
  m_list = new CTipAttendeeList("attList");
  m_list->GetComponent()->Create(frame, "attList");
  m_list->Manage();
  // Runs after the list is created so that the list's widgets get the handler too; a widget added
  // below the form later would not have it.
  AddReleaseHandler(_w, ReleaseEH, this);
  Widget top = m_parent;
  if (CApplicationBase* app = CApplicationBase::GetApplication())
    if (app->GetTopLevel() != nullptr) top = app->GetTopLevel();
  Screen* screen = XtScreen(top);
  // The tip may take nine tenths of the screen height: 972 pixels on a screen of 1080.
  m_maxHeight = static_cast<uint16_t>(HeightOfScreen(screen) * 0.9);
  m_screenWidth = static_cast<uint16_t>(WidthOfScreen(screen));
}

// Sizes the tip in order: the comment first, then as many attendee rows as fit in what is left,
// then the shell's width and position. It needs the widgets made by Create and runs before Popup.
void CEventWindowPopup::Layout(XEvent* event) {
  int labelHeight = HeightOf(label);
  int detailHeight = 0;
  const bool hideDetails =
      GetComment().IsEmpty() || m_event == nullptr || m_event->IsNote() || m_event->IsDayEvent();
  if (hideDetails) {
    // The attendees' frame is attached to the form's bottom edge before the frame it rested on is
    // unmanaged.
    XtVaSetValues(frame, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10, nullptr);
    XtUnmanageChild(frame1);
  } else {
    CUtils::SetString(edit_detail, GetComment());
    XtManageChild(_w);
    detailHeight = HeightOf(edit_detail);
    // The comment gets at most 40 percent of the tip's height: 388 pixels of 972, which leaves 584
    // for the rest.
    const int most = static_cast<int>(m_maxHeight * 0.4);
    if (detailHeight > most) {
      detailHeight = most;
      XtVaSetValues(edit_detail, XmNheight, static_cast<Dimension>(detailHeight), nullptr);
    }
  }
  const int remaining = m_maxHeight - detailHeight;
  // From here labelHeight is the label's height plus a fixed 80 pixels, taken off before the rows
  // are counted and added back into the form's height.
  labelHeight += 80;
  m_list->SetIconColumns(2);
  Widget grid = m_list->GetWidget();
  XtVaSetValues(grid, "visibleRows", 1, nullptr);
  // The rows are counted before any is added, and the list is filled once:
  // one row shows the row height, then the rows that fit go in.
  const int n = static_cast<int>(CountRows());
  if (n == 0) {
    XtVaSetValues(grid, XmNheight, 10, nullptr);
  } else {
    FillAttendees(1);
    Dimension shadow = 0;
    XtVaGetValues(grid, XmNshadowThickness, &shadow, nullptr);
    // The lower bound of 1 keeps the division below from dividing by zero.
    const int rowHeight = std::max(HeightOf(grid) - 2 * static_cast<int>(shadow), 1);
    m_list->DeleteAll();
    // With no comment, 972 pixels, a labelHeight of 100 and rows of 20, this gives 872 / 20 - 1 =
    // 42. Ten attendees then all go in, and the form is 20 * 11 + 100 = 320 high. Fifty take the
    // other branch, with a limit of 43 and a height of 20 * 43 + 100 = 960, still within 972.
    int maxRows = (remaining - labelHeight) / rowHeight - 1;
    if (maxRows < 1) maxRows = 1;
    int formHeight = 0;
    if (maxRows > n) {
      FillAttendees(0);
      // A single row without a comment gives up two row heights: in the same example the form is
      // 40 + 60 = 100 high.
      if (detailHeight == 0 && n == 1) labelHeight -= 2 * rowHeight;
      formHeight = rowHeight * (n + 1) + detailHeight + labelHeight;
    } else {
      // With a comment shown and more than 32 rows fitting, one row fewer is requested, while the
      // height below still counts maxRows + 1.
      FillAttendees(static_cast<uint16_t>(maxRows > 32 && detailHeight != 0 ? maxRows
                                                                             : maxRows + 1));
      formHeight = rowHeight * (maxRows + 1) + detailHeight + labelHeight;
    }
    XtVaSetValues(_w, XmNheight, static_cast<Dimension>(formHeight), nullptr);
    m_list->AdjustColumns(2);
  }
  XtManageChild(_w);
  // The shell is realized before its size is read, because the width limits and the position below
  // depend on the real size.
  XtRealizeWidget(m_shell);
  Dimension width = 0, height = 0;
  XtVaGetValues(m_shell, XmNwidth, &width, XmNheight, &height, nullptr);
  // The width is kept between a third of the screen and the full screen, 640 to 1920 on a screen
  // 1920 wide. At the upper limit the comment stops widening its field and wraps instead.
  if (width < m_screenWidth / 3) {
    width = static_cast<Dimension>(m_screenWidth / 3);
    XtVaSetValues(m_shell, XmNwidth, width, nullptr);
  } else if (width > m_screenWidth) {
    width = m_screenWidth;
    XtVaSetValues(m_shell, XmNwidth, width, nullptr);
    XtVaSetValues(edit_detail, XmNresizeWidth, False, XmNwordWrap, True, nullptr);
  }
  // Read again because the new width may have changed the height.
  XtVaGetValues(m_shell, XmNheight, &height, nullptr);
  int x = 0, y = 0;
  if (event != nullptr && (event->type == ButtonPress || event->type == ButtonRelease)) {
    x = event->xbutton.x_root;
    y = event->xbutton.y_root;
  }
  // A tip that would run over the right or lower limit is moved back: pressed at x 1800 with a
  // width of 640 on a 1920 screen, it starts at 1280. The lower limit is m_maxHeight, not the
  // screen's edge. Without a button event the tip goes to the top left corner.
  if (x + width > m_screenWidth) x = m_screenWidth - width;
  if (y + height > m_maxHeight) y = m_maxHeight - height;
  XtVaSetValues(m_shell, XmNx, static_cast<Position>(std::max(x, 0)), XmNy,
                static_cast<Position>(std::max(y, 0)), nullptr);
}

void CEventWindowPopup::Popup() {
  XtManageChild(_w);
  XtPopup(m_shell, XtGrabNonexclusive);
  // The window that opened the tip keeps its events alongside the grab:
  // the release that closes the tip goes to the view under the pointer.
  if (m_parent != nullptr) {
    XtAddGrab(m_parent, False, False);
    m_parentGrabbed = true;
  }
  m_list->AdjustColumns(2);
  m_list->DeselectAll();
  if (m_pressed != nullptr) {
    // ForgetPressed must pass the same mask, function and data to take this handler off again. The
    // destroy callback covers the widget going away while the tip is up.
    XtAddEventHandler(m_pressed, ButtonReleaseMask, False, ReleaseEH, this);
    XtAddCallback(m_pressed, XmNdestroyCallback, PressedDestroyedCB, this);
  }
  CWindow::BeginModalLoop();
  // Records that a modal loop was begun, so that whichever of Popdown and ShellDestroyedCB ends
  // the tip also ends the loop, once.
  m_up = true;
  g_shown = this;
}

// Closes the tip and deletes it, so neither the caller nor this method may touch a member
// afterwards.
void CEventWindowPopup::Popdown() {
  if (m_up) CWindow::EndModalLoop();
  m_up = false;
  if (g_shown == this) g_shown = nullptr;
  ForgetPressed();
  // XtRemoveGrab drops the named widget and every grab added after it. The parent was added after
  // the shell, so it is removed first; popping down the shell first would already have taken the
  // parent's entry.
  if (m_parentGrabbed) XtRemoveGrab(m_parent);
  m_parentGrabbed = false;
  if (m_shell != nullptr) XtPopdown(m_shell);
  if (_w != nullptr) XtUnmanageChild(_w);
  delete this;
}

// May be called repeatedly, as Popdown and then the destructor do: the cleared pointer makes the
// second call return at once.
void CEventWindowPopup::ForgetPressed() {
  if (m_pressed == nullptr) return;
  XtRemoveEventHandler(m_pressed, ButtonReleaseMask, False, ReleaseEH, this);
  XtRemoveCallback(m_pressed, XmNdestroyCallback, PressedDestroyedCB, this);
  m_pressed = nullptr;
}

void CEventWindowPopup::PressedDestroyedCB(Widget, XtPointer self, XtPointer) {
  // Only the pointer is cleared, since the handlers disappear with the widget; ForgetPressed then
  // leaves the dead widget alone.
  static_cast<CEventWindowPopup*>(self)->m_pressed = nullptr;
}

void CEventWindowPopup::OnButtonRelease() {
  // The window that opened the tip keeps it until it closes it itself;
  // closing here, the tip takes itself out of that window first.
  CWindow* window = CWindow::FromWidget(m_parent);
  // The window is told to forget the tip only if it is still live and still holds this one, as it
  // may hold another by now. This has to come before Popdown, which deletes the tip.
  if (window != nullptr && CWindow::IsLiveWindow(window) && window->GetEventPopup() == this)
    window->ClearEventPopup();
  Popdown();
}

void CEventWindowPopup::ReleaseEH(Widget, XtPointer self, XEvent* event, Boolean*) {
  if (event->type == ButtonRelease) static_cast<CEventWindowPopup*>(self)->OnButtonRelease();
}
