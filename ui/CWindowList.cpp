// The window lists of the main windows and the saved window records.
#include <X11/IntrinsicP.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <cstdio>

#include "foundation/CMotifProfile.h"
#include "ui/CApplicationBase.h"
#include "ui/CWindow.h"
#include "ui/WindowUtils.h"

namespace {

// Stores window placements as text records in the profile and maintains the push buttons that list
// windows in a pulldown. SaveGeometry appends one record under the next "Window" number and
// ReadWindowRecord parses such a record back, both through one shared format string. The list
// methods find a window's button by the window pointer in its userData, and activating the button
// raises that window. The profile's selected section is state shared by its callers, so it is set
// before keys are used.
const char kFrameSection[] = "Frame Pos (Motif)";
// Used for both printing and scanning, so the order and width of the fields must match the casts
// in SaveGeometry and the temporaries in ReadWindowRecord.
const char kRecordFormat[] = "%lu,%hu,%hu,%lu,%hu,%hu,%hu,%hd,%hd,%hd,%hd";

// Accepts 1 to 7 and 9; 0, 8 and anything above 9 make ReadWindowRecord leave its outputs
// untouched.
bool IsValidKind(unsigned long kind) {
  return (kind >= 1 && kind <= 7) || kind == 9;
}

}  // namespace

void CWindow::SaveGeometry() {
  CApplicationBase* app = CApplicationBase::GetApplication();
  CMotifProfile* profile = app != nullptr ? app->GetProfile() : nullptr;
  if (profile == nullptr) return;
  profile->SetSection(kFrameSection);
  // The count is also the index of the next record: with a count of 2 the record goes to "Window2"
  // and the count becomes 3.
  uint16_t count = profile->GetUShort("Count", 0);
  if (m_windowKind == kWindowNotSaved || m_shell == nullptr) return;

  // Stays 1 for a shell without an X window; otherwise a shell that is not viewable counts as
  // iconic.
  unsigned short iconic = 1;
  int x = 0;
  int y = 0;
  Dimension width = 0;
  Dimension height = 0;
  if (XtWindow(m_shell) != 0) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(XtDisplay(m_shell), XtWindow(m_shell),
                             &attributes) != 0) {
      iconic = attributes.map_state != IsViewable ? 1 : 0;
      width = static_cast<Dimension>(attributes.width);
      height = static_cast<Dimension>(attributes.height);
    }
    GetWindowFrameOffsets(m_shell, x, y);
  } else {
    XtVaGetValues(m_shell, XmNwidth, &width, XmNheight, &height, nullptr);
  }
  int16_t first = -1;
  int16_t second = -1;
  GetViewState(&first, &second);

  char record[200];
  // Positions are written unsigned and sizes signed, and ReadWindowRecord casts them back. An x of
  // -5 is stored as 65531 and read as -5 again; a width of 40000 is stored as -25536 and read as
  // 40000.
  std::snprintf(record, sizeof record, kRecordFormat,
                static_cast<unsigned long>(m_windowKind),
                static_cast<unsigned short>(m_ownerId.number),
                static_cast<unsigned short>(m_ownerId.node),
                static_cast<unsigned long>(m_accessMode), iconic,
                static_cast<unsigned short>(x), static_cast<unsigned short>(y),
                static_cast<short>(width), static_cast<short>(height),
                static_cast<short>(first), static_cast<short>(second));
  char key[32];
  std::snprintf(key, sizeof key, "Window%hu", count);
  SaveExtraState(kFrameSection, key);
  // SaveExtraState is virtual and an override may select another section, so the section is set
  // again before the record and the count are written.
  profile->SetSection(kFrameSection);
  profile->WriteString(key, record);
  profile->SetUShort("Count", static_cast<uint16_t>(count + 1));
}

bool CWindow::ReadWindowRecord(CMotifProfile* profile, const char* section,
                               const char* key, uint32_t* kind,
                               VELAPI_xItemId* owner, uint32_t* accessMode,
                               uint8_t* iconic, WindowRect* rect,
                               int16_t* first, int16_t* second) {
  if (profile == nullptr || key == nullptr) return false;
  profile->SetSection(section);
  char buffer[KDR_PROFILE_VALUE_BUFFER];
  profile->ReadString(key, buffer, sizeof buffer, "");

  // Each field in a temporary of its own width; nothing is written out
  // unless the whole record is valid.
  unsigned long fKind = 0;
  unsigned short fNumber = 0;
  unsigned short fNode = 0;
  unsigned long fAccess = 0;
  unsigned short fIconic = 0;
  unsigned short fX = 0;
  unsigned short fY = 0;
  short fWidth = 0;
  short fHeight = 0;
  short fFirst = 0;
  short fSecond = 0;
  int fields = std::sscanf(buffer, kRecordFormat, &fKind, &fNumber, &fNode,
                           &fAccess, &fIconic, &fX, &fY, &fWidth, &fHeight,
                           &fFirst, &fSecond);
  // A missing key yields the empty default, from which no field parses, so the result is false.
  if (fields != 11) return false;
  // True here means only that the text parsed. A caller that must tell a rejected record from a
  // valid one has to preset its outputs, for example kind to 0.
  if (!IsValidKind(fKind) || (fAccess != 1 && fAccess != 2)) return true;

  if (kind != nullptr) *kind = static_cast<uint32_t>(fKind);
  if (owner != nullptr) {
    owner->number = fNumber;
    owner->node = fNode;
  }
  if (accessMode != nullptr) *accessMode = static_cast<uint32_t>(fAccess);
  if (iconic != nullptr) *iconic = static_cast<uint8_t>(fIconic & 0xFF);
  if (rect != nullptr) {
    rect->x = static_cast<int16_t>(fX);
    rect->y = static_cast<int16_t>(fY);
    rect->width = static_cast<uint16_t>(fWidth);
    rect->height = static_cast<uint16_t>(fHeight);
  }
  if (first != nullptr) *first = fFirst;
  if (second != nullptr) *second = fSecond;
  return true;
}

// Window-list entries.

Widget CWindow::FindWindowItem(Widget pulldown, CWindow* window) {
  if (pulldown == nullptr || window == nullptr) return nullptr;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(pulldown, XmNchildren, &children, XmNnumChildren, &count,
                nullptr);
  // Counting from i = count down to 2 visits the indices count - 1 to 1: with four children 3, 2
  // and 1. The first child is never taken for a window entry.
  for (Cardinal i = count; i > 1; --i) {
    Widget child = children[i - 1];
    // Xt can defer the real destruction, so a destroyed entry may still be among the children for
    // a while.
    if (child->core.being_destroyed) continue;
    XtPointer data = nullptr;
    XtVaGetValues(child, XmNuserData, &data, nullptr);
    if (data == window) return child;
  }
  return nullptr;
}

void CWindow::AddWindowItem(Widget pulldown, CWindow* window) {
  if (pulldown == nullptr || window == nullptr) return;
  Arg args[2];
  Cardinal n = 0;
  XtSetArg(args[n], XmNuserData, window); n++;
  if (window->GetTitleXmString() != nullptr) {
    XtSetArg(args[n], XmNlabelString, window->GetTitleXmString()); n++;
  }
  Widget item = XmCreatePushButton(pulldown, const_cast<char*>("window"),
                                   args, n);
  // Without a labelString Motif would show the widget name "window", so an untitled window gets an
  // explicitly empty label. The label keeps its own copy, so the string can be freed.
  if (window->GetTitleXmString() == nullptr) {
    XmString empty = XmStringCreateLocalized(const_cast<char*>(""));
    XtVaSetValues(item, XmNlabelString, empty, nullptr);
    XmStringFree(empty);
  }
  XtManageChild(item);
  XtAddCallback(item, XmNactivateCallback, OnWindowListItem, nullptr);
}

void CWindow::RemoveWindowItem(Widget pulldown, CWindow* window) {
  Widget item = FindWindowItem(pulldown, window);
  if (item == nullptr) return;
  XtUnmanageChild(item);
  // The button may outlive this call when Xt defers the destruction; with userData cleared, a late
  // activation finds null and does not reach the window.
  XtVaSetValues(item, XmNuserData, nullptr, nullptr);
  XtDestroyWidget(item);
}

void CWindow::UpdateWindowItem(Widget pulldown, CWindow* window) {
  Widget item = FindWindowItem(pulldown, window);
  // A null window is caught by the item test first, since FindWindowItem returns null for it, so
  // the title is not read through a null pointer.
  if (item == nullptr || window->GetTitleXmString() == nullptr) return;
  XtVaSetValues(item, XmNlabelString, window->GetTitleXmString(), nullptr);
}

void CWindow::OnWindowListItem(Widget item, XtPointer, XtPointer) {
  // The window is read from userData at activation time instead of being passed as client data, so
  // RemoveWindowItem can disconnect an entry by clearing that one resource.
  XtPointer data = nullptr;
  XtVaGetValues(item, XmNuserData, &data, nullptr);
  if (data != nullptr) static_cast<CWindow*>(data)->Raise();
}
