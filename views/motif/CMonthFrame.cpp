/*
 * Hosts the month view in an agenda window. The constructor settles the cache and colour table,
 * Create builds a form and the view that fills it, and the destructor takes both down. Install
 * ties this to the agenda windows through a factory stored in CAgendaFrame.
 */
#include "views/motif/CMonthFrame.h"

#include <Xm/Form.h>

#include "data/KDR_Database.h"
#include "ui/CApplicationBase.h"
#include "views/motif/CMonthView.h"

CMonthFrame::CMonthFrame(KDR_Database* database, const VELAPI_xItemId& owner,
                         uint32_t accessMode, const BK_DATE& date, KDR_SharedData* cache,
                         CColorTable* colors)
    : CAgendaFrame(database, owner, accessMode, KDR_VIEW_MONTH, date),
      m_cache(cache != nullptr ? cache : GetSharedData()),
      m_colors(colors) {
  if (m_colors == nullptr && CApplicationBase::GetApplication() != nullptr)
    m_colors = CApplicationBase::GetApplication()->GetColorTable();
}

CMonthFrame::~CMonthFrame() {
  // The view goes first, so that its cells' lists are deleted while the widgets under m_form still
  // exist. Without a call to Create both members are null and nothing happens.
  delete m_view;
  if (m_form != nullptr) XtDestroyWidget(m_form);
}

void CMonthFrame::Create(Widget parent, CPopupOwner* window) {
  m_form = XtVaCreateWidget("CMonthFrame", xmFormWidgetClass, parent, nullptr);
  m_view = new CMonthView(m_form, this, m_cache, m_colors);
  m_view->SetWindow(window);
  XtVaSetValues(m_view->GetWidget(), XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                XmATTACH_FORM, nullptr);
}

CAgendaObject* CMonthFrame::GetMainObject() const { return m_view; }

void CMonthFrame::Install(CColorTable* colors) {
  CAgendaFrame::SetMonthFactory([colors](KDR_Database* database, const VELAPI_xItemId& owner,
                                         uint32_t accessMode,
                                         const BK_DATE& date) -> CAgendaFrame* {
    // The null cache makes the constructor fall back to GetSharedData().
    return new CMonthFrame(database, owner, accessMode, date, nullptr, colors);
  });
}
