// CPopupServices: what popup hosting and the window command states ask of
// the layers above the UI framework (the agenda views, the entry popup,
// the note lists of the month view, the preferences and the reminders).
// The application installs one at start-up; with nothing installed the
// agenda view kind finds no window, no entry popup opens, mail and icons
// read as off and reminders as off.
#ifndef QV_UI_CPOPUPSERVICES_H
#define QV_UI_CPOPUPSERVICES_H

#include <X11/Intrinsic.h>

class CEventWindowPopup;
class CPopupHost;
class KDR_Event;

class CPopupServices {
 public:
  virtual ~CPopupServices();

  // The host part of the agenda view that is a time grid's userData, or
  // null when `view` is none.
  virtual CPopupHost* GetAgendaViewHost(XtPointer view) = 0;
  // Whether the note list of this host was set up by a month-view day cell;
  // making it the active list (its day cell becomes the month view's
  // current cell first).
  virtual bool IsNoteListInMonthDay(CPopupHost* host) = 0;
  virtual void SetNoteListActive(CPopupHost* host) = 0;

  // The entry detail popup for `entry` under `parent`, placed at the
  // button event and popped up with a nonexclusive grab inside a modal
  // loop of the window layer; null when none was made.
  virtual CEventWindowPopup* ShowEntryPopup(Widget parent, KDR_Event* entry,
                                            XEvent* event) = 0;
  // Pops the popup down, ends its modal loop and deletes it. A popup whose
  // widgets are destroyed with its window (it lies below the window's main
  // form) ends its modal loop and deletes itself; the window forgets it.
  virtual void CloseEntryPopup(CEventWindowPopup* popup) = 0;

  // Whether a mail application is set in the general preferences.
  virtual bool HasMailApp() = 0;
  // Whether the agenda preferences show icons in the agenda views.
  virtual bool ShowsIcons() = 0;
  // Whether reminders are switched on.
  virtual bool RemindersOn() = 0;
};

// Services that answer what they know and pass every other question on
// to the services installed before them (none: the empty answers above).
class CChainedPopupServices : public CPopupServices {
 public:
  explicit CChainedPopupServices(CPopupServices* next) : m_next(next) {}
  CPopupHost* GetAgendaViewHost(XtPointer view) override;
  bool IsNoteListInMonthDay(CPopupHost* host) override;
  void SetNoteListActive(CPopupHost* host) override;
  CEventWindowPopup* ShowEntryPopup(Widget parent, KDR_Event* entry, XEvent* event) override;
  void CloseEntryPopup(CEventWindowPopup* popup) override;
  bool HasMailApp() override;
  bool ShowsIcons() override;
  bool RemindersOn() override;

 private:
  CPopupServices* m_next;
};

// The installed services, or null. Not owned.
CPopupServices* GetPopupServices();
void SetPopupServices(CPopupServices* services);

#endif
