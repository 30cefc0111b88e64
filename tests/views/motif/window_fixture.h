// The agenda-window fixture of the column-heading and command-query
// tests: the fallback resources, the real application object, Maren signed
// on to calserver with day-month-year dates and a Monday week. Its
// calserver session and the fallback lines serve the agenda window and
// time grid tests too.
#ifndef QV_TESTS_VIEWS_MOTIF_WINDOW_FIXTURE_H
#define QV_TESTS_VIEWS_MOTIF_WINDOW_FIXTURE_H

#include <gtest/gtest.h>

#include <Xm/Xm.h>
#include <Xm/TextF.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandHooks.h"
#include "controls/CDateControl.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/api_event.h"
#include "platform/bx/bx.h"
#include "tests/ui/ui_fixture.h"
#include "tests/views/agenda/agenda_fixture.h"
#include "tests/views/motif/views_session.h"
#include "views/motif/AgendaWindowHooks.h"
#include "views/motif/CAgendaFrame.h"
#include "views/motif/CAgendaHooks.h"
#include "views/motif/CAgendaView.h"
#include "views/motif/CAgendaWindow.h"
#include "views/motif/CColumnTitleView.h"
#include "views/motif/CDayFrame.h"
#include "views/motif/CWeekFrame.h"

namespace window_fixture {


// The calserver session of the window tests, with what another client
// does and sees on the server.
class WindowSession : public ViewsSession {
 public:
  // Renames an event of Maren's as another client of hers would.
  void RenameOnServer(uint32_t eventNumber, const char* title) {
    BA_PTR session = SecondSession(kMarenId, "maren-sample");
    ASSERT_NE(session, nullptr);
    VELAPI_Event event;
    std::memset(&event, 0, sizeof event);
    VELAPI_xEvendId id = {eventNumber, 1};
    ASSERT_EQ(EventGetById(session, &id, &event, nullptr, nullptr), 0u);
    std::memset(event.title, 0, sizeof event.title);
    std::strncpy(event.title, title, sizeof event.title - 1);
    ASSERT_EQ(EventWrite(session, 0, &event), 0u);
    DisconnectFromSerice(&session);
  }
  // A second session of the server signed on as `item`; the caller
  // disconnects it.
  BA_PTR OtherSession(const VELAPI_xItemId& item, const char* password) {
    return SecondSession(item, password);
  }
  // The title as Tobin's server base holds it, read over a second session.
  std::string ServerTitle(uint32_t eventNumber) {
    return SignedOnPrefsTest::ServerTitle(eventNumber, kTobinId, "tobin-sample");
  }
};

// The preferences of the agenda and group window tests: Maren's loaded,
// then a Monday week with the weekend shown, time, title and location in
// the boxes, 8:00 to 18:00 in half hours, no colour coding.
inline void LoadWindowPrefs(KDR_Database* db) {
  KDR_GenPrefsDlog::LoadGenPrefs(db);
  KDR_CalPrefsDlog::LoadGenPrefs(db);
  KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
  p->FirstDayOfWeek = 1;
  p->ShowSaturday = p->ShowSunday = 1;
  p->ShowTime = p->ShowTitle = p->ShowLocation = 1;
  p->DayStart = 480;
  p->DayEnd = 1080;
  p->TimeSlot = 30;
  p->ColorCode = 0;
}

// The fallback resource file's lines, continuations joined, the class
// made a loose binding (the test program runs under its own class).
inline std::vector<std::string> FallbackLines() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/app/resources/QuorvaneCalendar.ad");
  std::vector<std::string> lines;
  std::string line, joined;
  while (std::getline(in, line)) {
    if (joined.empty() && (line.empty() || line[0] == '!')) continue;
    if (!line.empty() && line.back() == '\\') {
      joined += line.substr(0, line.size() - 1);
      continue;
    }
    std::string whole = joined + line;
    joined.clear();
    const std::string cls = "QuorvaneCalendar";
    if (whole.compare(0, cls.size(), cls) == 0) {
      whole.erase(0, cls.size());
      if (!whole.empty() && whole[0] == '.') whole[0] = '*';
    }
    lines.push_back(whole);
  }
  return lines;
}

inline int RootX(Widget w) {
  Display* d = XtDisplay(w);
  Window child = None;
  int x = 0, y = 0;
  XTranslateCoordinates(d, XtWindow(w), DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return x;
}

class AgendaWindowFixture : public UiTest {
 protected:
  void SetUp() override {
    static bool once = false;
    if (!once) qv::AddResourceLines(FallbackLines());
    UiTest::SetUp();
    if (HasFatalFailure()) return;
    if (!once) {
      CWindow::RegisterActions(app());
      CAgendaView::RegisterActions(app());
    }
    once = true;
    CommandHooks::Get().Clear();
    InstallAgendaWindowHooks();
    session_.Begin();
    KDR_GenPrefsDlog::LoadGenPrefs(session_.Db());
    KDR_CalPrefsDlog::LoadGenPrefs(session_.Db());
    // Day-month-year dates with "." and four-digit years.
    KDR_GenPrefs* g = KDR_GenPrefsDlog::GetGenPrefs();
    g->ShortDateOrder = 1;
    g->DateSeperator[0] = '.';
    g->DateSeperator[1] = '\0';
    g->Century = 1;
    KDR_GenPrefsDlog::BuildFormats();
    KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
    p->FirstDayOfWeek = 1;
    p->ShowSaturday = p->ShowSunday = 1;
    p->DayStart = 480;
    p->DayEnd = 1080;
    p->TimeSlot = 30;
    KDR_DataView::InstallNotifier();
  }
  void TearDown() override {
    for (CAgendaWindow* w : std::vector<CAgendaWindow*>(CAgendaWindow::GetAgendaWindows()))
      delete w;
    qv::ProcessPending();
    KDR_SetViewNotifier(nullptr);
    SetAgendaHooks(CAgendaHooks());
    CommandHooks::Get().Clear();
    session_.End();
    UiTest::TearDown();
  }
  CAgendaWindow* Open(uint32_t kind) {
    WindowOpenArgs args;
    args.kind = kind;
    args.owner = kMarenId;
    CWindow* w = CommandHooks::Get().openAgendaWindow(args);
    CAgendaWindow* agenda = CAgendaWindow::FromWidget(w->GetMainForm());
    EXPECT_TRUE(qv::ShowAndWait(w->GetShell()));
    EXPECT_TRUE(qv::WaitUntil([&] {
      return agenda->GetAgendaFrame()->GetAgendaView()->GetFirstVisibleMinute() > 0;
    }));
    return agenda;
  }
  // The frame's title view, found by its widget's name in the window.
  static CColumnTitleView* Titles(CAgendaWindow* w) {
    CColumnTitleView* titles = nullptr;
    if (auto* week = dynamic_cast<CWeekFrame*>(w->GetAgendaFrame()))
      titles = week->GetColumnTitles();
    else if (auto* day = dynamic_cast<CDayFrame*>(w->GetAgendaFrame()))
      titles = day->GetColumnTitles();
    if (titles == nullptr) return nullptr;
    EXPECT_EQ(BxFindWidget(w->GetMainForm(), "CColumnTitleView"), titles->GetWidget());
    EXPECT_TRUE(XtIsManaged(titles->GetWidget()));
    return titles;
  }
  static std::string FieldText(Widget text) {
    char* value = XmTextFieldGetString(text);
    std::string out = value != nullptr ? value : "";
    XtFree(value);
    return out;
  }
  // Every column's middle, in the heading row's coordinates, is that
  // column, and the canvas sits where the grid's canvas is on the screen.
  static void ExpectAligned(CColumnTitleView* titles, CAgendaView* view) {
    int offset = titles->GetCanvasOffset();
    EXPECT_EQ(offset, RootX(view->GetCanvas()) - RootX(titles->GetWidget()));
    EXPECT_GT(offset, 0);  // the scrolled window's frame
    const std::vector<KDR_Column>& columns = view->GetAgendaFrame()->GetColumns();
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns[0].GetStart(), static_cast<uint32_t>(view->GetHoursWidth()));
    for (size_t i = 0; i < columns.size(); ++i) {
      int start = offset + static_cast<int>(columns[i].GetStart());
      EXPECT_EQ(titles->ColumnAt(start + columns[i].GetWidth() / 2), static_cast<int>(i));
      EXPECT_EQ(titles->ColumnAt(start), static_cast<int>(i));
    }
    // Over the hours column there is no heading.
    EXPECT_EQ(titles->ColumnAt(offset + view->GetHoursWidth() / 2), -1);
  }

  WindowSession session_;
};

}  // namespace window_fixture

#endif
