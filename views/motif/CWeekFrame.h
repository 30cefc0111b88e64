// CWeekFrame: the frame of the week view. Widget tree under the window's
// client area:
//   "CWeekFrame"    XmForm
//     "CColumnTitleView" the day headings over the grid's columns (above the panes)
//     "viewPanes"   XiPaned, vertical
//       "CWeekView" the time grid of the shown days (CAgendaView)
//       "CNoteView" the note area (CAgendaFrame's note factory)
#ifndef QV_VIEWS_MOTIF_CWEEKFRAME_H
#define QV_VIEWS_MOTIF_CWEEKFRAME_H

#include "views/motif/CAgendaFrame.h"

class CColorTable;
class CColumnTitleView;
class KDR_SharedData;

class CWeekFrame : public CAgendaFrame {
 public:
  CWeekFrame(KDR_Database* database, const VELAPI_xItemId& owner, uint32_t accessMode,
             const BK_DATE& date, KDR_SharedData* cache, CColorTable* colors);
  ~CWeekFrame() override;

  void Create(Widget parent, CPopupOwner* window) override;
  Widget GetWidget() const override { return m_form; }
  CAgendaView* GetAgendaView() const override { return m_view; }
  CAgendaObject* GetMainObject() const override;
  // The day headings above the panes.
  CColumnTitleView* GetColumnTitles() const { return m_titles; }
  CAgendaPane* GetNoteArea() const { return m_notes; }

 private:
  KDR_SharedData* m_cache;
  CColorTable* m_colors;
  Widget m_form = nullptr;
  CAgendaView* m_view = nullptr;
  CColumnTitleView* m_titles = nullptr;
  CAgendaPane* m_notes = nullptr;
};

#endif
