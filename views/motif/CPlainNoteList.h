// CPlainNoteList: the plain note list of an agenda frame's note area: a
// scrolled XmList ("noteList") filling the pane's form, one line per note,
// day event or holiday of the frame's column dates (the short date before
// each title when the frame shows more than one day). It hears the cache's
// event notices, the reload of everything and a change of the short date.
//
// It is made through the note-area factory of the agenda frames (Make has
// the factory's form), so a richer note view can replace it there.
#ifndef QV_VIEWS_MOTIF_CPLAINNOTELIST_H
#define QV_VIEWS_MOTIF_CPLAINNOTELIST_H

#include <X11/Intrinsic.h>

#include <string>
#include <vector>

#include "views/core/KDR_DataView.h"
#include "views/agenda/KDR_DayNotes.h"

class CAgendaPane;
class KDR_AgendaFrame;
class KDR_SharedData;

class CPlainNoteList : public KDR_DataView {
 public:
  // The list reads the cache of the frame's database.
  CPlainNoteList(Widget form, KDR_AgendaFrame* frame);
  ~CPlainNoteList() override;

  // The note-area factory: a plain list under the pane's form.
  static KDR_DataView* Make(Widget form, KDR_AgendaFrame* frame, CAgendaPane* pane);

  Widget GetList() const { return m_list; }
  // The days listed: the frame's column dates unless set here.
  void SetDates(const std::vector<BK_DATE>& dates);
  void Rebuild() override;
  const std::vector<KDR_NoteRow>& GetRows() const { return m_rows; }
  // The lines the list shows, in order.
  std::vector<std::string> GetLines() const;

  void OnEventsChanged(KDR_DataView* sender) override;
  void OnAfterReloadAll() override { Rebuild(); }
  void OnGenPrefsChanged(bool, bool, bool shortDate, bool, bool) override {
    if (shortDate) Rebuild();
  }

 private:
  std::vector<BK_DATE> Dates() const;
  static void ListDestroyed(Widget, XtPointer client, XtPointer);

  KDR_AgendaFrame* m_agendaFrame;
  KDR_SharedData* m_cache;
  Widget m_list;
  bool m_datesSet;
  std::vector<BK_DATE> m_dates;
  std::vector<KDR_NoteRow> m_rows;
};

#endif
