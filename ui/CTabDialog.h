// CTabDialog: a dialog whose content is a tab stack. It asks before a tab
// may be left and remembers, per dialog class, the tab shown last: section
// "TABS" of the user's profile, key the class name of the dialog's
// generated component, value the widget name of the tab ("tab_mail" is
// never restored).
//
// CTabStack: the same tab logic for a tab stack inside a window.
#ifndef QV_UI_CTABDIALOG_H
#define QV_UI_CTABDIALOG_H

#include <X11/Intrinsic.h>

#include "ui/CDialog.h"

class CTabDialog : public CDialog {
 public:
  CTabDialog(const char* name, Widget parent);
  ~CTabDialog() override;

  // Shows the initial tab (when set and managed) or the remembered one,
  // runs the modal loop, then saves the tab shown.
  int RunModal(BxUIComponent* component) override;
  void OnBeforePopup() override;

  // The tab to show first on the next RunModal, instead of the remembered
  // one.
  virtual void SetInitialTab(Widget tab);
  // The tab stack's "tabSelectedCallback": the call data's third word is
  // the newly chosen tab. When the current tab may not be left it is shown
  // again (without notice) and nothing else happens.
  virtual void OnTabChanged(XtPointer callData);
  virtual bool CanLeaveTab(Widget currentTab) = 0;
  virtual void OnTabSelected(Widget newTab) = 0;
  virtual void RestoreLastTab(BxUIComponent* component);
  // Writes nothing when no tab was ever reported.
  virtual void SaveLastTab(BxUIComponent* component);
  // The remembered tab name, "" when none.
  virtual void ReadLastTab(BxUIComponent* component, char* buffer,
                           uint32_t size);

  Widget GetCurrentTab() const { return m_currentTab; }

  // An XtCallbackProc for "tabSelectedCallback" with the dialog as client
  // data.
  static void TabChangedCallback(Widget, XtPointer clientData,
                                 XtPointer callData);

 protected:
  Widget m_currentTab = nullptr;
  Widget m_initialTab = nullptr;
};

class CTabStack {
 public:
  CTabStack() = default;
  ~CTabStack() = default;

  // As CTabDialog::OnTabChanged, but the refused tab is shown again without
  // testing whether it is managed.
  virtual void OnTabChanged(XtPointer callData);
  virtual bool CanLeaveTab(Widget currentTab) = 0;
  virtual void OnTabSelected(Widget newTab) = 0;

  Widget GetCurrentTab() const { return m_currentTab; }
  static void TabChangedCallback(Widget, XtPointer clientData,
                                 XtPointer callData);

 protected:
  Widget m_currentTab = nullptr;
};

#endif
