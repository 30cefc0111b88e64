// The application's own handler of each command number (app/ internal).
// CApplication::ExecuteCommand runs a handler registered with
// SetCommandHandler first; otherwise the one found here.
//
//   FindBuiltinCommand (number): the handler, or null for the numbers that
//     do nothing (13, the status-bar fields 23, 24, 35, 53, 69, 86, 103,
//     115, the sibling applications and anything outside 1..134).
// The handlers are grouped by file: CExecuteCommands.cpp (windows, views,
// the selection, the window kinds, dialogs, help and toggles),
// CExecuteOpen.cpp (opening windows, group and designate agendas, address
// books), CExecuteSession.cpp (exit and the server switch).
#ifndef QV_APP_CEXECUTECOMMANDS_H
#define QV_APP_CEXECUTECOMMANDS_H

#include <X11/Intrinsic.h>

#include <cstdint>

class CApplication;
class CWindow;

namespace CExecute {

using Handler = void (*)(CApplication* app, uint32_t command, CWindow* window, Widget widget);
Handler FindBuiltinCommand(uint32_t command);

// Defined in CExecuteOpen.cpp.
void OpenAnAgenda(CApplication* app, uint32_t command, CWindow* window, Widget widget);
void OpenTasks(CApplication* app, uint32_t command, CWindow* window, Widget widget);
void OpenIntray(CApplication* app, uint32_t command, CWindow* window, Widget widget);
void OpenGroupAgenda(CApplication* app, uint32_t command, CWindow* window, Widget widget);
void OpenDesignate(CApplication* app, uint32_t command, CWindow* window, Widget widget);
void OpenAddressBook(CApplication* app, uint32_t command, CWindow* window, Widget widget);
void NewAddressBook(CApplication* app, uint32_t command, CWindow* window, Widget widget);
void EditAddressBook(CApplication* app, uint32_t command, CWindow* window, Widget widget);
void DeleteAddressBook(CApplication* app, uint32_t command, CWindow* window, Widget widget);

// Defined in CExecuteSession.cpp.
void Exit(CApplication* app, uint32_t command, CWindow* window, Widget widget);
void WorkOffline(CApplication* app, uint32_t command, CWindow* window, Widget widget);
void CloseWindow(CApplication* app, uint32_t command, CWindow* window, Widget widget);

}  // namespace CExecute

#endif
