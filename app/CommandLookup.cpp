/*
 * Turns the application's command rows into arrays indexed by command number, so that names,
 * quarks, resource names and help topics are looked up in one place. The look-ups that need the
 * arrays go through GetTables, which builds them on first use, so no start-up call has to come
 * first. After that they are only read.
 */
#include "app/CommandTable.h"

#include "ui/CWindow.h"
#include "ui/CommandState.h"

namespace {

struct Tables {
  XrmQuark quarks[kCommandCount];
  const char* resourceNames[kCommandCount];
  uint16_t helpIds[kCommandCount];
};

Tables* g_tables = nullptr;

Tables& GetTables() {
  if (g_tables == nullptr) CommandTable::BuildCommandTables();
  return *g_tables;
}

}  // namespace

namespace CommandTable {

void BuildCommandTables() {
  if (g_tables != nullptr) return;
  static Tables tables;
  for (uint32_t i = 0; i < kCommandCount; ++i) {
    tables.quarks[i] = NULLQUARK;  // no name's quark is NULLQUARK
    tables.resourceNames[i] = "";
    tables.helpIds[i] = 0;
  }
  uint32_t count = 0;
  const CommandEntry* rows = CommandTableEntries(&count);
  for (uint32_t i = 0; i < count; ++i) {
    const CommandEntry& row = rows[i];
    // A number at or past kCommandCount would write outside the arrays, so its row is dropped.
    if (row.number >= kCommandCount) continue;
    tables.quarks[row.number] = XrmStringToQuark(row.name);
    tables.resourceNames[row.number] = row.resourceName;
    tables.helpIds[row.number] = row.helpId;
  }
  g_tables = &tables;
}

uint32_t FindCommandByQuark(XrmQuark quark) {
  Tables& tables = GetTables();
  // Slots without a row hold NULLQUARK, so searching for it would answer the first empty number
  // instead of CMD_NOTFOUND.
  if (quark == NULLQUARK) return CMD_NOTFOUND;
  for (uint32_t i = 0; i < kCommandCount; ++i)
    if (tables.quarks[i] == quark) return i;
  return CMD_NOTFOUND;
}

uint32_t FindCommandByName(const char* name) {
  if (name == nullptr) return CMD_NOTFOUND;
  return FindCommandByQuark(XrmStringToQuark(name));
}

KDR_String GetCommandName(uint32_t number) {
  if (number >= kCommandCount) return KDR_String("command not found");
  return KDR_String(GetTables().resourceNames[number]);
}

uint16_t GetCommandHelpId(uint32_t number, CWindow* window) {
  if (number >= kCommandCount) return 9992;
  if (number == CMD_PRINT || number == CMD_PRINTSELECTION) {
    if (window != nullptr && window->GetAddrBookWindow() != nullptr)
      return 10270;
    if (window != nullptr && window->GetAgendaWindow() != nullptr)
      return 10011;
    return 10023;
  }
  return GetTables().helpIds[number];
}

}  // namespace CommandTable
