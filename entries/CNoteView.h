// CNoteView: the note view on the screen: under a form "CNoteView" a
// button box "noteContainer" that shares its width equally among the day
// lists (CNoteListBox), one per day column of the frame. It keeps the
// active list (the day view's single list from the start; in the week
// view the list last clicked, whose day becomes the frame's current date),
// makes a selected row the window's selected object, and keeps the lists
// under the time grid's day columns, fitting their columns, whenever its
// form changes size.
#ifndef QV_ENTRIES_CNOTEVIEW_H
#define QV_ENTRIES_CNOTEVIEW_H

#include <X11/Intrinsic.h>

#include <vector>

#include "entries/core/KDR_NoteView.h"
#include "ui/CBroadcaster.h"
#include "ui/CListener.h"

class CAgendaPane;
class CNoteListBox;
class CPopupOwner;

class CNoteView : public KDR_NoteView, public CListener, public CBroadcaster {
 public:
  // The day frame passes its grid's left margin, 0 and upcoming; the
  // week frame its grid's margins and no upcoming prefix.
  CNoteView(Widget parent, KDR_AgendaFrame* frame, int leftOffset, int rightOffset,
            bool upcoming);
  ~CNoteView() override;

  // The note-area factory of the agenda frames.
  static KDR_DataView* Make(Widget form, KDR_AgendaFrame* frame, CAgendaPane* pane);

  void Rebuild() override;
  void SetActiveList(CNoteListBox* list);
  CNoteListBox* GetActiveList() const { return m_activeList; }
  CNoteListBox* GetNoteList(uint16_t index) const;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void SetWindow(CPopupOwner* window);
  CPopupOwner* GetWindow() const { return m_window; }
  Widget GetWidget() const { return m_form; }

  void FitAllColumns();
  // The lists take drops (and fit their columns) while the frame is
  // shown, and none while it is hidden.
  void SetDropActive(bool active);
  // Help on the note view (the form's help callback).
  void DoHelp();

 protected:
  void AllocateLists() override;
  KDR_NoteListBox* CreateList(uint16_t index, const KDR_Column& column, const BK_DATE& date,
                              const VELAPI_xItemId& owner) override;
  void DeleteList(KDR_NoteListBox* list) override;

 private:
  static void FormDestroyed(Widget, XtPointer client, XtPointer);
  static void HelpCB(Widget, XtPointer client, XtPointer);
  static void OnFormConfigure(Widget, XtPointer client, XEvent* event, Boolean*);
  // The lists under the time grid's day columns.
  void AlignWithGrid();

  Widget m_form = nullptr;
  Widget m_container = nullptr;
  std::vector<CNoteListBox*> m_uiLists;
  CNoteListBox* m_activeList = nullptr;
  CPopupOwner* m_window = nullptr;
  bool m_upcoming;
};

#endif
