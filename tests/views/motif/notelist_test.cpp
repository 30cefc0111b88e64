// The plain note list under Xvfb, signed on to calserver: a day's day
// events before its notes (each kind by title), meetings left to the time
// grid, the short date before each line when the frame shows several
// days, and a change notice that lists a new note.
#include <gtest/gtest.h>

#include <Xm/Form.h>
#include <Xm/List.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/platform/guisupport/gui_test.h"
#include "tests/views/motif/views_session.h"
#include "views/motif/CPlainNoteList.h"

namespace {

class NoteListTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    qv::GuiTest::SetUp();
    session_.Begin();
    KDR_GenPrefsDlog::LoadGenPrefs(session_.Db());
    KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
    p->FirstDayOfWeek = 1;
    p->ShowSaturday = p->ShowSunday = 1;
    const uint32_t wednesday = kSampleWeek + 2 * 1440 + 12 * 60;
    session_.Make({kMarenId}, wednesday, 60, "Water the plants", 3);
    session_.Make({kMarenId}, wednesday, 60, "Call the bank", 3);
    session_.Make({kMarenId}, wednesday, 60, "Harbour festival", 4);
    session_.Make({kMarenId}, wednesday - 3 * 60, 30, "Early call");  // a meeting
    session_.Make({kMarenId}, kSampleWeek + 4 * 1440 + 12 * 60, 60, "Friday note", 3);
  }
  void Open(uint32_t kind) {
    list_.reset();
    frame_.reset(new KDR_AgendaFrame(session_.Db(), kMarenId, 1, kind, Date(2026, 12, 16)));
    if (form_ == nullptr) {
      XtVaSetValues(shell(), XmNwidth, 400, XmNheight, 200, nullptr);
      form_ = XtVaCreateManagedWidget("CNoteView", xmFormWidgetClass, shell(), nullptr);
    }
    list_.reset(static_cast<CPlainNoteList*>(CPlainNoteList::Make(form_, frame_.get(), nullptr)));
    ASSERT_TRUE(qv::ShowAndWait(list_->GetList()));
  }
  void TearDown() override {
    list_.reset();
    frame_.reset();
    session_.End();
    qv::GuiTest::TearDown();
  }
  // The items of the Motif list itself.
  std::vector<std::string> Shown() {
    XmStringTable items = nullptr;
    int count = 0;
    XtVaGetValues(list_->GetList(), XmNitems, &items, XmNitemCount, &count, nullptr);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      char* text = nullptr;
      XmStringGetLtoR(items[i], XmFONTLIST_DEFAULT_TAG, &text);
      out.push_back(text != nullptr ? text : "");
      XtFree(text);
    }
    return out;
  }

  ViewsSession session_;
  Widget form_ = nullptr;
  std::unique_ptr<KDR_AgendaFrame> frame_;
  std::unique_ptr<CPlainNoteList> list_;
};

TEST_F(NoteListTest, ADaysDayEventsComeBeforeItsNotesAndMeetingsStayOut) {
  Open(KDR_VIEW_DAY);
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{"Harbour festival", "Call the bank", "Water the plants"}));
  qv::ProcessPending();
  XmUpdateDisplay(shell());
  qv::SaveScreenshot(XtWindow(shell()), "agenda-plain-note-list");
}

TEST_F(NoteListTest, SeveralDaysPutTheShortDateBeforeEachLine) {
  Open(KDR_VIEW_WEEK);
  std::vector<std::string> lines = Shown();
  ASSERT_EQ(lines.size(), 4u);
  // Wednesday's three, then Friday's note, each after its own date.
  EXPECT_EQ(lines[0], "12-16-26  Harbour festival");  // her short date
  EXPECT_NE(lines[3].find("Friday note"), std::string::npos);
  EXPECT_NE(lines[0].substr(0, lines[0].find("  ")), lines[3].substr(0, lines[3].find("  ")));
  EXPECT_EQ(lines[0].substr(0, lines[0].find("  ")), lines[2].substr(0, lines[2].find("  ")));

  // Days set by hand take over from the frame's columns.
  list_->SetDates({Date(2026, 12, 18)});
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Friday note"}));
}

TEST_F(NoteListTest, AChangeNoticeListsANewNote) {
  Open(KDR_VIEW_DAY);
  session_.Make({kMarenId}, kSampleWeek + 2 * 1440 + 12 * 60, 60, "Buy stamps", 3);
  KDR_DataView::NotifyAllViews(nullptr, KDR_KIND_EVENTS);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Harbour festival", "Buy stamps", "Call the bank",
                                               "Water the plants"}));
}

}  // namespace
