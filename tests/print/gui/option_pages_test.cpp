// The day list and task list pages of the layout options: a count that is
// in use takes the keyboard focus with its text selected when the page is
// loaded, the description length's field last when both counts are.
#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <Xm/Form.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <memory>
#include <string>

#include "print/dialogs/CPOPages.h"
#include "print/options/KDR_PrintingOptions.h"
#include "tests/platform/guisupport/gui_test.h"

namespace {

class OptionPages : public qv::GuiTest {
 protected:
  // The page built on a form of the shell, bound to the options, shown
  // and loaded; the name and selection of the focused widget after it.
  template <class Page>
  std::string LoadAndFocus(KDR_PrintingOptions& options) {
    // A shell of its own for each page: a focus once given stays with
    // the shell that had it.
    Widget top = XtVaCreatePopupShell("options", topLevelShellWidgetClass, shell(), nullptr);
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, top, nullptr);
    auto page = std::make_unique<Page>("page");
    page->create(form);
    page->InitializePage(&options);
    page->manage();
    std::string focused = "(not shown)";
    if (qv::ShowAndWait(form)) {
      // The shell holds the keyboard, as the dialog's does when it is up.
      XSetInputFocus(XtDisplay(form), XtWindow(top), RevertToParent, CurrentTime);
      qv::ProcessPending();
      page->LoadPage();
      qv::WaitUntil([&] { return XmGetFocusWidget(form) != nullptr; }, 2000);
      focused = Focused(form);
    }
    page.reset();
    XtDestroyWidget(top);
    return focused;
  }
  // The name of the widget with the focus and its selected text.
  std::string Focused(Widget form) {
    qv::ProcessPending();
    Widget w = XmGetFocusWidget(form);
    if (w == nullptr) return "(none)";
    std::string out = XtName(w);
    if (XmIsTextField(w)) {
      char* selected = XmTextFieldGetSelection(w);
      out += std::string(" [") + (selected != nullptr ? selected : "") + "]";
      XtFree(selected);
    }
    return out;
  }
};

TEST_F(OptionPages, ACountInUseTakesTheFocusWithItsTextSelected) {
  struct Case {
    const char* what;
    uint32_t attendees, descriptions;
    const char* focused;
  } cases[] = {
      {"attendees only", 1, 0, "numAttendees [7]"},
      {"descriptions only", 0, 1, "numMaxChars [120]"},
      {"both: the description length last", 1, 1, "numMaxChars [120]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KDR_PrintingOptions options;
    options.SetDefaults(21040);
    options.listAttendees = c.attendees;
    options.listMaxAttendees = 7;
    options.listDescription = c.descriptions;
    options.listMaxDescriptionChars = 120;
    EXPECT_EQ(LoadAndFocus<CPOPageMeeting>(options), c.focused);
  }

  KDR_PrintingOptions options;
  options.SetDefaults(21040);
  options.taskComment = 1;
  options.taskMaxCommentChars = 250;
  EXPECT_EQ(LoadAndFocus<CPOPageTask>(options), "numMaxChar1 [250]");
}

}  // namespace
