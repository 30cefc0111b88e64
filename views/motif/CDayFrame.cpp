#include "views/motif/CDayFrame.h"

#include <Xm/Form.h>

#include "platform/epak/epak.h"
#include "views/motif/CAgendaView.h"
#include "views/motif/CColumnTitleView.h"
#include "views/motif/DayHeadings.h"

CDayFrame::CDayFrame(KDR_Database* database, const VELAPI_xItemId& owner, uint32_t accessMode,
                     const BK_DATE& date, KDR_SharedData* cache, CColorTable* colors)
    : CAgendaFrame(database, owner, accessMode, KDR_VIEW_DAY, date),
      m_cache(cache),
      m_colors(colors) {}

CDayFrame::~CDayFrame() {
  delete m_titles;
  delete m_notes;
  delete m_tasks;
  delete m_view;
  if (m_form != nullptr) XtDestroyWidget(m_form);
}

void CDayFrame::Create(Widget parent, CPopupOwner* window) {
  SetWindow(window);
  m_form = XtVaCreateWidget("CDayFrame", xmFormWidgetClass, parent, XmNuserData,
                            static_cast<XtPointer>(static_cast<CPopupHost*>(this)), nullptr);
  Arg args[1];
  XtSetArg(args[0], XmNorientation, XmHORIZONTAL);
  Widget panes = XiCreatePaned(m_form, "dayPanes", args, 1);
  XtVaSetValues(panes, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  XtSetArg(args[0], XmNorientation, XmVERTICAL);
  Widget views = XiCreatePaned(panes, "viewPanes", args, 1);
  m_view = new CAgendaView(views, "CDayView", this, m_cache, m_colors);
  m_view->SetWindow(window);
  // The day headings sit above the panes; a click on one goes to its day.
  m_titles = AddDayHeadings(this, m_form, panes, m_view, window);
  // The grid asks for a part of the day, not its whole canvas; the window's
  // size comes from the resources.
  XtVaSetValues(m_view->GetWidget(), XmNwidth, 560, XmNheight, 240, nullptr);
  m_notes = MakeNoteArea(views, window);
  XtManageChild(views);
  m_tasks = MakeTaskArea(panes, window);
  XtManageChild(panes);
}

CAgendaObject* CDayFrame::GetMainObject() const { return m_view; }
