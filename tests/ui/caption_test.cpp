// The caption component: a beginning-aligned label behind KDR_Caption.
#include "tests/platform/guisupport/gui_test.h"

#include <Xm/Label.h>

#include "ui/CCaption.h"
#include "ui/CUtils.h"

namespace {

using qv::GuiTest;

TEST_F(GuiTest, CaptionShowsItsTextAndGreysOut) {
  CCaption caption("s_status");
  caption.create(shell());
  ASSERT_NE(caption.baseWidget(), nullptr);
  EXPECT_STREQ(caption.className(), "CCaption");
  EXPECT_STREQ(XtName(caption.baseWidget()), "s_status");
  EXPECT_TRUE(XmIsLabel(caption.baseWidget()));
  // Xt writes a resource in its own size, and XmNalignment is an unsigned char; a variable of
  // another type would be filled wrongly.
  unsigned char alignment = 0;
  XtVaGetValues(caption.baseWidget(), XmNalignment, &alignment, nullptr);
  EXPECT_EQ(alignment, XmALIGNMENT_BEGINNING);
  caption.manage();
  ASSERT_TRUE(qv::ShowAndWait(caption.baseWidget()));

  // Driven through the logic interface, as a dialog's logic would.
  KDR_Caption& logic = caption;
  logic.SetText("Signing in to the server...");
  KDR_String text;
  logic.GetText(text);
  EXPECT_STREQ(text.GetBuffer(), "Signing in to the server...");
  // Reads the label from the widget itself, so the text is checked both as the component reports
  // it and as it is displayed.
  GetLabelString(caption.baseWidget(), text);
  EXPECT_STREQ(text.GetBuffer(), "Signing in to the server...");
  // Gives the shell time to grow past 100 pixels for the longer text before the picture is taken.
  // The result is not asserted, so a time-out affects only the picture.
  qv::WaitUntil([&] {
    qv::ProcessPending();
    Dimension width = 0;
    XtVaGetValues(shell(), XmNwidth, &width, nullptr);
    return width > 100;
  });
  qv::ProcessPending();
  qv::SaveScreenshot(XtWindow(shell()), "caption");

  logic.Disable();
  EXPECT_FALSE(XtIsSensitive(caption.baseWidget()));
  logic.Enable();
  EXPECT_TRUE(XtIsSensitive(caption.baseWidget()));
  caption.SetSensitive(false);
  EXPECT_FALSE(XtIsSensitive(caption.baseWidget()));
}

TEST_F(GuiTest, CaptionGoneWithItsWidgetIsHarmless) {
  auto* caption = new CCaption("s_gone");
  caption->create(shell());
  // Only the widget is destroyed here; the component lives on and must notice, so that its base
  // widget reads as null.
  XtDestroyWidget(caption->baseWidget());
  qv::ProcessPending();
  EXPECT_EQ(caption->baseWidget(), nullptr);
  caption->Disable();  // no widget: nothing happens
  // Starts with a text, so the empty result shows that GetText() clears its argument when there is
  // no widget.
  KDR_String text("old");
  caption->GetText(text);
  EXPECT_TRUE(text.IsEmpty());
  delete caption;
}

}  // namespace
