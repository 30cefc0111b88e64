// The print hooks keep what was installed before: other view operations
// and other objects reach the earlier hook, and an item request the
// printing does not know opens no dialog.
#include <gtest/gtest.h>

#include <vector>

#include "app/CommandHooks.h"
#include "print/dialogs/InstallPrintHooks.h"
#include "tests/data/report_recorder.h"
#include "ui/CPrintHooks.h"
#include "views/motif/CAgendaHooks.h"

namespace {

TEST(PrintHooks, OtherOperationsGoToTheHookBefore) {
  ReportRecorder reports;
  CommandHooks& commands = CommandHooks::Get();
  auto saved = commands.viewOperation;
  CAgendaHooks savedAgenda = GetAgendaHooks();
  std::vector<ViewOp> before;
  commands.viewOperation = [&](CAgendaObjectBase*, ViewOp op, int, int) { before.push_back(op); };
  InstallPrintHooks();
  EXPECT_TRUE(static_cast<bool>(GetAgendaHooks().print));
  EXPECT_TRUE(static_cast<bool>(GetAgendaHooks().printSelection));
  commands.viewOperation(nullptr, ViewOp::kEdit, 0, 0);
  commands.viewOperation(nullptr, ViewOp::kPrint, 0, 0);  // not an agenda view
  EXPECT_EQ(before, (std::vector<ViewOp>{ViewOp::kEdit, ViewOp::kPrint}));
  // An id no setter knows is reported and prints nothing.
  int items = 0;
  CPrintHooks::Get().printItems(nullptr, 21008, &items);
  EXPECT_TRUE(reports.HasInternal("KDR_PagesToPrint", 600));
  commands.viewOperation = saved;
  SetAgendaHooks(savedAgenda);
  CPrintHooks::Get().printItems = nullptr;
}

}  // namespace
