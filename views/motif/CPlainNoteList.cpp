/*
 * Shows the day notes of a frame's dates in a scrolled Motif list. Rebuild does the work: it reads
 * the notes into m_rows and replaces the widget's items with their texts; the constructor,
 * SetDates and the change notices lead to it. Widget and object may go in either order, since the
 * destroy callback clears m_list.
 */
#include "views/motif/CPlainNoteList.h"

#include <Xm/Form.h>
#include <Xm/List.h>

#include "views/agenda/KDR_AgendaFrame.h"

CPlainNoteList::CPlainNoteList(Widget form, KDR_AgendaFrame* frame)
    : KDR_DataView(frame),
      m_agendaFrame(frame),
      m_cache(frame->GetSharedData()),
      m_list(nullptr),
      m_datesSet(false) {
  SetEventsInterest(true);
  Arg args[8];
  Cardinal n = 0;
  XtSetArg(args[n], XmNselectionPolicy, XmBROWSE_SELECT), ++n;
  XtSetArg(args[n], XmNscrollBarDisplayPolicy, XmAS_NEEDED), ++n;
  XtSetArg(args[n], XmNvisibleItemCount, 3), ++n;
  m_list = XmCreateScrolledList(form, const_cast<char*>("noteList"), args, n);
  // XmCreateScrolledList returns the inner list; its parent, the scrolled window, is the form's
  // child and takes the attachments.
  if (XmIsForm(form))
    XtVaSetValues(XtParent(m_list), XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                  XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                  XmATTACH_FORM, nullptr);
  XtAddCallback(m_list, XmNdestroyCallback, ListDestroyed, this);
  XtManageChild(m_list);
  Rebuild();
}

CPlainNoteList::~CPlainNoteList() {
  // A widget that outlives this object would otherwise call back into freed memory.
  if (m_list != nullptr) XtRemoveCallback(m_list, XmNdestroyCallback, ListDestroyed, this);
  m_rows.clear();
}

KDR_DataView* CPlainNoteList::Make(Widget form, KDR_AgendaFrame* frame, CAgendaPane* pane) {
  (void)pane;
  return new CPlainNoteList(form, frame);
}

void CPlainNoteList::ListDestroyed(Widget, XtPointer client, XtPointer) {
  static_cast<CPlainNoteList*>(client)->m_list = nullptr;
}

void CPlainNoteList::SetDates(const std::vector<BK_DATE>& dates) {
  m_dates = dates;
  m_datesSet = true;
  Rebuild();
}

std::vector<BK_DATE> CPlainNoteList::Dates() const {
  // The flag, not emptiness, decides: an empty vector passed to SetDates lists no days.
  return m_datesSet ? m_dates : m_agendaFrame->GetColumnDates();
}

std::vector<std::string> CPlainNoteList::GetLines() const {
  const bool withDate = Dates().size() > 1;
  std::vector<std::string> lines;
  for (const KDR_NoteRow& row : m_rows) lines.push_back(KDR_NoteRowText(row, withDate));
  return lines;
}

void CPlainNoteList::Rebuild() {
  // The old rows go first: a purged entry is never listed.
  m_rows.clear();
  if (m_cache != nullptr) KDR_LoadDayNotes(m_cache, m_agendaFrame->GetOwnerId(), Dates(), m_rows);
  if (m_list == nullptr) return;
  XmListDeleteAllItems(m_list);
  std::vector<std::string> lines = GetLines();
  std::vector<XmString> items;
  for (const std::string& line : lines)
    items.push_back(XmStringCreateLocalized(const_cast<char*>(line.c_str())));
  // Position 0 appends at the end. The list copies the strings, so they are freed below.
  if (!items.empty()) XmListAddItems(m_list, items.data(), static_cast<int>(items.size()), 0);
  for (XmString s : items) XmStringFree(s);
}

void CPlainNoteList::OnEventsChanged(KDR_DataView* sender) {
  (void)sender;
  Rebuild();
}
