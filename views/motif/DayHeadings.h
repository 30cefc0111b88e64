// The day headings of the day and week frames: a CColumnTitleView made in
// the frame's form over its panes, the panes attached below it, its
// headings taken from the frame's shown days; a click on a heading goes to
// that day in the agenda window.
#ifndef QV_VIEWS_MOTIF_DAYHEADINGS_H
#define QV_VIEWS_MOTIF_DAYHEADINGS_H

#include <X11/Intrinsic.h>

class CAgendaFrame;
class CAgendaView;
class CColumnTitleView;
class CPopupOwner;

// Makes, attaches and manages the headings; the frame owns (deletes) the
// result.
CColumnTitleView* AddDayHeadings(CAgendaFrame* frame, Widget form, Widget panes,
                                 CAgendaView* view, CPopupOwner* window);

#endif
