// CMonthFrame: the frame of the month view, made by the agenda window
// through CAgendaFrame's month factory (Install registers it). It shows
// the six weeks around the current date's month; Step moves a month or a
// year; the window's caption gives the month title. Widget tree under the
// window's client area:
//   "CMonthFrame"   XmForm
//     "CMonthView"  the month view (CMonthView) with its CMonthDay cells
#ifndef QV_VIEWS_MOTIF_CMONTHFRAME_H
#define QV_VIEWS_MOTIF_CMONTHFRAME_H

#include "views/motif/CAgendaFrame.h"

class CColorTable;
class CMonthView;
class KDR_SharedData;

class CMonthFrame : public CAgendaFrame {
 public:
  // cache null: the database's; colors null: the application's table.
  CMonthFrame(KDR_Database* database, const VELAPI_xItemId& owner, uint32_t accessMode,
              const BK_DATE& date, KDR_SharedData* cache, CColorTable* colors);
  ~CMonthFrame() override;

  void Create(Widget parent, CPopupOwner* window) override;
  Widget GetWidget() const override { return m_form; }
  CAgendaObject* GetMainObject() const override;
  CMonthView* GetMonthView() const { return m_view; }

  // Registers the month factory of the agenda windows (colors null: the
  // application's colour table when the frame is made).
  static void Install(CColorTable* colors = nullptr);

 private:
  KDR_SharedData* m_cache;
  CColorTable* m_colors;
  Widget m_form = nullptr;
  CMonthView* m_view = nullptr;
};

#endif
