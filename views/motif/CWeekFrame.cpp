#include "views/motif/CWeekFrame.h"

#include <Xm/Form.h>

#include "platform/epak/epak.h"
#include "views/motif/CAgendaView.h"
#include "views/motif/CColumnTitleView.h"
#include "views/motif/DayHeadings.h"

CWeekFrame::CWeekFrame(KDR_Database* database, const VELAPI_xItemId& owner, uint32_t accessMode,
                       const BK_DATE& date, KDR_SharedData* cache, CColorTable* colors)
    : CAgendaFrame(database, owner, accessMode, KDR_VIEW_WEEK, date),
      m_cache(cache),
      m_colors(colors) {}

CWeekFrame::~CWeekFrame() {
  delete m_titles;
  delete m_notes;
  delete m_view;
  if (m_form != nullptr) XtDestroyWidget(m_form);
}

void CWeekFrame::Create(Widget parent, CPopupOwner* window) {
  m_form = XtVaCreateWidget("CWeekFrame", xmFormWidgetClass, parent, nullptr);
  Arg args[1];
  XtSetArg(args[0], XmNorientation, XmVERTICAL);
  Widget views = XiCreatePaned(m_form, "viewPanes", args, 1);
  XtVaSetValues(views, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  m_view = new CAgendaView(views, "CWeekView", this, m_cache, m_colors);
  m_view->SetWindow(window);
  // The day headings sit above the panes; a click on one goes to its day.
  m_titles = AddDayHeadings(this, m_form, views, m_view, window);
  // The grid asks for a part of the day, not its whole canvas; the window's
  // size comes from the resources.
  XtVaSetValues(m_view->GetWidget(), XmNwidth, 700, XmNheight, 240, nullptr);
  m_notes = MakeNoteArea(views, window);
  XtManageChild(views);
}

CAgendaObject* CWeekFrame::GetMainObject() const { return m_view; }
