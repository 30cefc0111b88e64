/*
 * Puts a title strip above a frame's panes and wires it with two lambdas: one computes the
 * headings from the frame on request, the other turns a clicked column into a date for the agenda
 * window.
 */
#include "views/motif/DayHeadings.h"

#include <Xm/Form.h>

#include <vector>

#include "views/motif/CAgendaFrame.h"
#include "views/motif/CAgendaWindow.h"
#include "views/motif/CColumnTitleView.h"

CColumnTitleView* AddDayHeadings(CAgendaFrame* frame, Widget form, Widget panes,
                                 CAgendaView* view, CPopupOwner* window) {
  CColumnTitleView* titles = new CColumnTitleView(form, view);
  titles->SetSource([frame] { return CColumnTitleView::DayHeadings(*frame); });
  // Both lambdas hold plain pointers, so frame and window must outlive the clicks and heading
  // requests.
  titles->SetClickHandler([frame, window](int column) {
    std::vector<BK_DATE> dates = frame->GetColumnDates();
    CAgendaWindow* agenda = dynamic_cast<CAgendaWindow*>(window);
    if (agenda != nullptr && column >= 0 && static_cast<size_t>(column) < dates.size())
      agenda->GoToDate(dates[static_cast<size_t>(column)]);
  });
  XtVaSetValues(titles->GetWidget(), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  XtVaSetValues(panes, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, titles->GetWidget(),
                nullptr);
  XtManageChild(titles->GetWidget());
  return titles;
}
