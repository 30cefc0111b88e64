// The bars of a main window: status bar, tool box and main tool bar.
#include "ui/CWindow.h"

#include "ui/CApplicationBase.h"
#include "ui/CStatusBar.h"
#include "ui/CToolbar.h"
#include "ui/CToolbox.h"

// Builds and deletes the bars of a window: each Create method needs its form widget to exist
// already, and DeleteBars leaves null pointers, so calling it again does nothing.
void CWindow::CreateStatusBar() {
  m_statusBar = new CStatusBar("CStatusBar");
  m_statusBar->create(m_statusBarForm);
  m_statusBar->manage();
}

// Without an application object the plain "KDToolbox" variant is built. The tool box comes first
// because its widget is the parent of the main tool bar.
void CWindow::CreateToolbox() {
  CApplicationBase* app = CApplicationBase::GetApplication();
  const bool quorvane = app != nullptr && app->UseQuorvaneGUI();
  m_toolbox = new CToolbox(quorvane ? "QVToolbox" : "KDToolbox",
                           m_toolboxForm,
                           quorvane ? kToolboxQob : kToolboxPlain);
  m_mainToolbar = new CToolbar(
      "MainToolbar", m_toolbox->GetWidget(), MainToolbarTable(),
      kMainToolbarCount, kToolbarQob,
      quorvane ? kToolLayoutBoth : kToolLayoutPictures, true);
  if (!quorvane)
    XtVaSetValues(m_mainToolbar->baseWidget(), XmNleftAttachment,
                  XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  m_mainToolbar->manage();
  m_toolbox->manage();
}

void CWindow::DeleteBars() {
  delete m_statusBar;
  m_statusBar = nullptr;
  // Iterating by reference lets the loop null the array slots themselves. The tool bars go before
  // the tool box that parents the main one.
  for (CToolbar*& bar : m_extraToolbars) {
    delete bar;
    bar = nullptr;
  }
  delete m_mainToolbar;
  m_mainToolbar = nullptr;
  delete m_toolbox;
  m_toolbox = nullptr;
}

Widget CWindow::GetToolboxWidget() const {
  return m_toolbox != nullptr ? m_toolbox->GetWidget() : nullptr;
}
