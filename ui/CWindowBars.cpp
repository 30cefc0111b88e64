// The bars of a main window: status bar, tool box and main tool bar.
#include "ui/CWindow.h"

void CWindow::CreateStatusBar() {}

void CWindow::CreateToolbox() {}

void CWindow::DeleteBars() {}

Widget CWindow::GetToolboxWidget() const { return nullptr; }
