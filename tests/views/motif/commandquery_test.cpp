// The sensitivity query of an agenda window's commands: the answer that
// lets a key binding run a command (ProcessCommand) agrees with the
// command's menu item in that window, with the new-entry hook installed.
#include "tests/views/motif/window_fixture.h"

#include "ui/CMenuObject.h"
#include "ui/CommandState.h"
#include "ui/Commands.h"

namespace {

class CommandQueryTest : public window_fixture::AgendaWindowFixture {};

TEST_F(CommandQueryTest, AKeyBindingRunsTheCommandWhoseMenuItemIsSensitive) {
  std::vector<uint16_t> newEntries;
  CAgendaHooks hooks;
  hooks.newEntry = [&](CAgendaWindow*, uint16_t entryClass, uint32_t, uint32_t) { newEntries.push_back(entryClass); };
  SetAgendaHooks(hooks);
  // Another window's menus and a popup menu shown and dismissed in this
  // window take no part in the answer.
  CAgendaWindow* other = Open(KDR_VIEW_DAY);
  CAgendaWindow* w = Open(KDR_VIEW_WEEK);
  qv::ProcessPending();
  Widget canvas = w->GetAgendaFrame()->GetAgendaView()->GetCanvas();
  ASSERT_TRUE(qv::ClickAt(canvas, 120, 40, 3));
  qv::Settle();
  ASSERT_TRUE(qv::Xdotool({"key", "Escape"}));
  qv::Settle();
  SetCommandSensitiveInWindow(other, CMD_NEWEVENT, false);
  const struct {
    uint32_t command;
    const char* name;
    uint16_t entryClass;
  } cases[] = {{CMD_NEWEVENT, "NEWEVENT", 0}, {CMD_NEWNOTE, "NEWNOTE", 3},
               {CMD_NEWDAYEVENT, "NEWDAYEVENT", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Widget item = w->GetMenuObject()->GetWidgetForCommand(c.command);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(XtIsSensitive(item));
    EXPECT_EQ(application()->QueryCommand(c.command, w), 1);
    newEntries.clear();
    application()->ProcessCommand(canvas, c.name);
    EXPECT_EQ(newEntries, std::vector<uint16_t>{c.entryClass});
  }
  // The other window's item is off: there the query refuses the key.
  EXPECT_EQ(application()->QueryCommand(CMD_NEWEVENT, other), 0);
  newEntries.clear();
  application()->ProcessCommand(other->GetAgendaFrame()->GetAgendaView()->GetCanvas(), "NEWEVENT");
  EXPECT_TRUE(newEntries.empty());
}

}  // namespace

namespace {

// PRINT waits for its hook: without one the item is off in the agenda
// window; with one the key binding runs it with the window.
TEST_F(CommandQueryTest, PrintRunsItsHookAndIsOffWithoutIt) {
  SetAgendaHooks(CAgendaHooks());
  CAgendaWindow* bare = Open(KDR_VIEW_WEEK);
  qv::ProcessPending();
  EXPECT_EQ(application()->QueryCommand(CMD_PRINT, bare), 0);
  std::vector<CWindow*> printed;
  CAgendaHooks hooks;
  hooks.print = [&](CWindow* window) { printed.push_back(window); };
  SetAgendaHooks(hooks);
  CAgendaWindow* w = Open(KDR_VIEW_DAY);
  qv::ProcessPending();
  EXPECT_EQ(application()->QueryCommand(CMD_PRINT, w), 1);
  application()->ProcessCommand(w->GetAgendaFrame()->GetAgendaView()->GetCanvas(), "PRINT");
  EXPECT_EQ(printed, std::vector<CWindow*>{w});
  SetAgendaHooks(CAgendaHooks());
}

}  // namespace
