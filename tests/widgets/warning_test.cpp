// The warning format of the set, read through the toolkit's handler.
// The test support (and GoogleTest) before any X header.
#include "tests/widgets/widget_test_support.h"
#include <Xm/LabelG.h>
#include <Xm/RowColumn.h>

#include <cstdio>

#include "widgets/QobLabel.h"
#include "widgets/QobPrivate.h"

namespace {

using WarningTest = qv::GuiTest;

// Builds the long form independently of the code under test. File and line are strings because
// both read "unknown" when the warning comes without a file.
std::string Expected(const char* file, const char* line, const char* name, const char* klass,
                     const std::string& window, const char* message) {
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer,
                "\n  Filename:      %s\n  Line Number:   %s\n  Widget Name:   %s\n"
                "  Widget Class:  %s\n  Widget Window: %s\n  %s",
                file, line, name, klass, window.c_str(), message);
  return buffer;
}

// Lower-case digits without padding, as the warning prints a window.
std::string Hex(Window w) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%lx", static_cast<unsigned long>(w));
  return buffer;
}

TEST_F(WarningTest, LayoutOfTheLongForm) {
  Widget box = XmCreateRowColumn(shell(), const_cast<char*>("box"), nullptr, 0);
  Widget label = QobCreateLabel(box, "caption", nullptr, 0);
  Widget gadget = XmCreateLabelGadget(box, const_cast<char*>("gadget"), nullptr, 0);
  XtManageChild(label);
  XtManageChild(gadget);
  XtManageChild(box);

  qvw::WarningCapture warnings;
  // Neither a file nor a window exists at this point, so both get their substitute words.
  _QobWarning(label, "Before realize.", nullptr, 0);
  ASSERT_TRUE(qv::ShowAndWait(label));
  _QobWarning(label, "Realized.", "QobLabel.cpp", 42);
  // A gadget has no window of its own, so the warning shows that of the row column around it and
  // says so.
  _QobWarning(gadget, "A gadget.", "x.cpp", 7);

  ASSERT_EQ(warnings.texts().size(), 3u);
  EXPECT_EQ(warnings.texts()[0],
            Expected("unknown", "unknown", "caption", "QobLabel", "unrealized", "Before realize."));
  EXPECT_EQ(warnings.texts()[1], Expected("QobLabel.cpp", "42", "caption", "QobLabel",
                                          Hex(XtWindow(label)), "Realized."));
  EXPECT_EQ(warnings.texts()[2], Expected("x.cpp", "7", "gadget", "XmLabelGadget",
                                          Hex(XtWindow(box)) + " (parent's)", "A gadget."));
}

TEST_F(WarningTest, TextsAreArgumentsNeverFormats) {
  // Percent signs in the widget name would be read as conversions if the name ever became part of
  // a format, and %n would even write to memory.
  Widget label = QobCreateLabel(shell(), "%s%n%x", nullptr, 0);
  qvw::WarningCapture warnings;
  _QobArgWarning(label, "Cannot accept new child '%s'.", "child %n %s", nullptr, 0);
  // In the template %% becomes a single percent sign and %s takes the argument, while %d stays as
  // it is. Conversions inside an argument are left alone too.
  _QobArgWarning(label, "100%% of %d: '%s'", "arg", nullptr, 0);
  // The plain warning expands nothing, neither in the message nor in the file name.
  _QobWarning(label, "%s %n %p", "%s.cpp", 3);
  ASSERT_EQ(warnings.texts().size(), 3u);
  EXPECT_EQ(warnings.texts()[0], Expected("unknown", "unknown", "%s%n%x", "QobLabel",
                                          "unrealized", "Cannot accept new child 'child %n %s'."));
  EXPECT_EQ(warnings.texts()[1], Expected("unknown", "unknown", "%s%n%x", "QobLabel",
                                          "unrealized", "100% of %d: 'arg'"));
  EXPECT_EQ(warnings.texts()[2],
            Expected("%s.cpp", "3", "%s%n%x", "QobLabel", "unrealized", "%s %n %p"));

  // A very long argument is cut, not written past the buffer.
  std::string huge(10000, 'a');
  _QobArgWarning(label, "[%s]", huge.c_str(), nullptr, 0);
  // Only an upper bound is checked, since the exact place of the cut does not matter here.
  EXPECT_LT(warnings.texts().back().size(), 5000u);
}

TEST_F(WarningTest, LayoutOfTheShortForm) {
  Widget label = QobCreateLabel(shell(), "caption", nullptr, 0);
  qvw::WarningCapture warnings;
  // The short form leaves out file, line and window. It indents with tabs and ends with a newline,
  // which the long form does not.
  _QobClassWarning(label, "Something is wrong.");
  ASSERT_EQ(warnings.texts().size(), 1u);
  EXPECT_EQ(warnings.texts()[0],
            "\n\tName: caption\n\tClass: QobLabel\n\tSomething is wrong.\n");
}

}  // namespace
