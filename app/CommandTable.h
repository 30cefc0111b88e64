// The application's command table and its look-ups.
//
//   FindCommandByQuark (quark): the command whose name's quark it is, from
//     0 upwards; 135 when none.
//   FindCommandByName (name): the same for a name (compared exactly).
//   GetCommandName (number): the resource name ("cmd_cut"); empty for a
//     number without a row, "command not found" outside 0..134.
//   GetCommandHelpId (number, window): the help topic; 9992 outside
//     0..134; PRINT and PRINTSELECTION by window: 10270 in an address-book
//     window, 10011 in an agenda window, else 10023.
#ifndef QV_APP_COMMANDTABLE_H
#define QV_APP_COMMANDTABLE_H

#include <X11/Intrinsic.h>
#include <X11/Xresource.h>

#include <cstdint>

#include "foundation/KDR_String.h"

class CWindow;

struct CommandEntry {
  uint32_t number;
  const char* name;
  const char* resourceName;
  uint16_t helpId;
};

// The table's rows in ascending number order.
const CommandEntry* CommandTableEntries(uint32_t* count);

namespace CommandTable {
void BuildCommandTables();
uint32_t FindCommandByQuark(XrmQuark quark);
uint32_t FindCommandByName(const char* name);
KDR_String GetCommandName(uint32_t number);
uint16_t GetCommandHelpId(uint32_t number, CWindow* window);
}  // namespace CommandTable

#endif
