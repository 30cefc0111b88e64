// Preconditions of the widget set stop the program with a message, also
// where an optimised build defines NDEBUG.
#define NDEBUG 1
#include "tests/widgets/widget_test_support.h"

#include <Xm/Label.h>

#include "widgets/QobAssert.h"
#include "widgets/QobButton.h"
#include "widgets/QobLabel.h"
#include "widgets/QobUtils.h"

namespace {

using PreconditionTest = qv::GuiTest;

TEST_F(PreconditionTest, BrokenContractsStopWithTheFailedCheck) {
  EXPECT_DEATH(QOB_REQUIRE(1 + 1 == 3), "precondition failed: 1 \\+ 1 == 3");
  Widget motif = XtVaCreateWidget("motif", xmLabelWidgetClass, shell(), nullptr);
  EXPECT_DEATH(QobLabelSetStringPSZ(motif, "x"), "precondition failed");
  EXPECT_DEATH(QobCreateButton(nullptr, "b", nullptr, 0), "precondition failed");
  EXPECT_DEATH(QobForeground(nullptr), "precondition failed");
  EXPECT_DEATH(QobAddActions(motif, nullptr, 0), "precondition failed");
}

}  // namespace
