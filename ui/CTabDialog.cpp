/*
 * Runs modal dialogs made of tabs and remembers the last open tab under the component's class
 * name. RunModal picks the opening tab, runs the loop and then stores the current tab in the
 * profile. Tab changes arrive through the static callbacks at OnTabChanged, which may refuse to
 * leave a tab and put it back. CTabStack handles changes in the same way but has no part in the
 * modal run or the profile. m_currentTab ties the steps together and changes only after a change
 * is accepted.
 */
#include "ui/CTabDialog.h"

#include <Xm/Xm.h>

#include <cstring>

#include "data/KDR_Database.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_Profile.h"
#include "platform/bx/bx.h"
#include "platform/epak/epak.h"
#include "ui/CApplicationBase.h"

namespace {

const char kTabsSection[] = "TABS";
// A dialog left on this tab does not reopen on it: RestoreLastTab skips the name and the selection
// stays as it is.
const char kNeverRestored[] = "tab_mail";

// The user's profile: the data-access object's, else the application's.
KDR_Profile* TabProfile(KDR_Database* database) {
  if (database != nullptr && database->GetProfile() != nullptr)
    return database->GetProfile();
  CApplicationBase* app = CApplicationBase::GetApplication();
  return app != nullptr ? app->GetProfile() : nullptr;
}

Widget SelectedChild(XtPointer callData) {
  return callData != nullptr
             ? static_cast<XmTabStackCallbackStruct*>(callData)->selected_child
             : nullptr;
}

}  // namespace

CTabDialog::CTabDialog(const char* name, Widget parent)
    : CDialog(name, parent, true) {}

CTabDialog::~CTabDialog() = default;

void CTabDialog::OnBeforePopup() {}

void CTabDialog::SetInitialTab(Widget tab) { m_initialTab = tab; }

void CTabDialog::OnTabChanged(XtPointer callData) {
  Widget newTab = SelectedChild(callData);
  if (m_currentTab != nullptr && !CanLeaveTab(m_currentTab)) {
    // The last argument False reselects the old tab without calling the callback, which would ask
    // CanLeaveTab again.
    if (XtIsManaged(m_currentTab))
      XiTabStackSelectTab(XtParent(m_currentTab), m_currentTab, False);
    return;
  }
  OnTabSelected(newTab);
  m_currentTab = newTab;
}

int CTabDialog::RunModal(BxUIComponent* component) {
  PrepareRun(component);
  // A managed initial tab wins over the remembered one; an unmanaged one is passed over.
  if (m_initialTab != nullptr && XtIsManaged(m_initialTab))
    XiTabStackSelectTab(XtParent(m_initialTab), m_initialTab, True);
  else if (m_currentTab != nullptr)
    RestoreLastTab(component);
  int result = RunLoop(component);
  SaveLastTab(component);
  return result;
}

// Runs whatever the loop's result was. The widget's name is what is stored, so renaming a tab
// loses the memory of it.
void CTabDialog::SaveLastTab(BxUIComponent* component) {
  if (m_currentTab == nullptr || component == nullptr) return;
  KDR_Profile* profile = TabProfile(m_database);
  if (profile == nullptr) return;
  try {
    profile->SetSection(kTabsSection);
    profile->WriteString(component->className(), XtName(m_currentTab));
  } catch (int) {
    // The remembered tab is a convenience: a failed write is ignored.
  }
}

// Unless size is 0, the buffer ends up as a valid string, left empty when nothing could be read.
void CTabDialog::ReadLastTab(BxUIComponent* component, char* buffer,
                             uint32_t size) {
  if (size == 0) return;
  buffer[0] = '\0';
  KDR_Profile* profile = TabProfile(m_database);
  if (profile == nullptr || component == nullptr) return;
  try {
    profile->SetSection(kTabsSection);
    profile->ReadString(component->className(), buffer, size, "");
  } catch (int) {
    buffer[0] = '\0';
  }
}

void CTabDialog::RestoreLastTab(BxUIComponent* component) {
  if (m_currentTab == nullptr) return;
  char name[255];
  ReadLastTab(component, name, sizeof name);
  if (name[0] == '\0' || std::strcmp(name, kNeverRestored) == 0) return;
  // The name is looked up below the current tab's parent, so a name left from a removed tab finds
  // nothing and is ignored.
  Widget tab = XtNameToWidget(XtParent(m_currentTab), name);
  if (tab != nullptr && XtIsManaged(tab))
    XiTabStackSelectTab(XtParent(tab), tab, True);
}

void CTabDialog::TabChangedCallback(Widget, XtPointer clientData,
                                    XtPointer callData) {
  static_cast<CTabDialog*>(clientData)->OnTabChanged(callData);
}

// With no current tab yet, the first selection is accepted without asking CanLeaveTab.
void CTabStack::OnTabChanged(XtPointer callData) {
  Widget newTab = SelectedChild(callData);
  if (m_currentTab != nullptr && !CanLeaveTab(m_currentTab)) {
    XiTabStackSelectTab(XtParent(m_currentTab), m_currentTab, False);
    return;
  }
  OnTabSelected(newTab);
  m_currentTab = newTab;
}

void CTabStack::TabChangedCallback(Widget, XtPointer clientData,
                                   XtPointer callData) {
  static_cast<CTabStack*>(clientData)->OnTabChanged(callData);
}
