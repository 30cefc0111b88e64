// CDayFrame: the frame of the day view. Widget tree under the window's
// client area:
//   "CDayFrame"     XmForm (userData: the frame's popup host)
//     "CColumnTitleView" the day heading over the grid's column (above the panes)
//     "dayPanes"    XiPaned, horizontal
//       "viewPanes" XiPaned, vertical
//         "CDayView"  the time grid of the day (CAgendaView)
//         "CNoteView" the note area (CAgendaFrame's note factory)
//       "taskForm"  the task area (CAgendaFrame's task factory)
#ifndef QV_VIEWS_MOTIF_CDAYFRAME_H
#define QV_VIEWS_MOTIF_CDAYFRAME_H

#include "views/motif/CAgendaFrame.h"

class CColorTable;
class CColumnTitleView;
class KDR_SharedData;

class CDayFrame : public CAgendaFrame, public CPopupHost {
 public:
  CDayFrame(KDR_Database* database, const VELAPI_xItemId& owner, uint32_t accessMode,
            const BK_DATE& date, KDR_SharedData* cache, CColorTable* colors);
  // Deletes the panes and the view, then the widgets.
  ~CDayFrame() override;

  void Create(Widget parent, CPopupOwner* window) override;
  Widget GetWidget() const override { return m_form; }
  CAgendaView* GetAgendaView() const override { return m_view; }
  CAgendaObject* GetMainObject() const override;
  // The day headings above the panes.
  CColumnTitleView* GetColumnTitles() const { return m_titles; }
  CAgendaPane* GetNoteArea() const { return m_notes; }
  CAgendaPane* GetTaskArea() const { return m_tasks; }

 private:
  KDR_SharedData* m_cache;
  CColorTable* m_colors;
  Widget m_form = nullptr;
  CAgendaView* m_view = nullptr;
  CColumnTitleView* m_titles = nullptr;
  CAgendaPane* m_notes = nullptr;
  CAgendaPane* m_tasks = nullptr;
};

#endif
