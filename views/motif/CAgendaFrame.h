// CAgendaFrame: the Motif side of a frame an agenda window shows: the day
// and week frames here (CDayFrame, CWeekFrame), the month frame through a
// factory the month view registers. A frame builds its widgets under the
// window's client area, tells the window when its date changed, and gives
// the window its time grid (none in the month view) and the selection
// owner that a click in it makes current.
//
// The panes beside the time grid come from factories as well, so that the
// lists that fill them can come later without this layer knowing them:
// the note area ("CNoteView", a day's notes and day events) and the task
// area of the day frame ("taskForm", the compact task list). Without a
// factory a pane is empty and not shown (unmanaged), so the time grid takes
// its room. A pane's form carries the pane as its CPopupHost (userData).
//
// No result codes: the data layer's failures while building pass out as
// they are thrown.
#ifndef QV_VIEWS_MOTIF_CAGENDAFRAME_H
#define QV_VIEWS_MOTIF_CAGENDAFRAME_H

#include <X11/Intrinsic.h>

#include <functional>

#include "ui/CPopupHost.h"
#include "views/agenda/KDR_AgendaFrame.h"

class CAgendaObject;
class CAgendaView;
class CPopupOwner;
class KDR_DataView;

// A pane beside the time grid: a form named after the pane, with itself as
// userData, holding the data view a factory made in it.
class CAgendaPane : public CPopupHost {
 public:
  CAgendaPane(Widget parent, const char* name);
  // Deletes the data view, then the form.
  ~CAgendaPane() override;
  CAgendaPane(const CAgendaPane&) = delete;
  CAgendaPane& operator=(const CAgendaPane&) = delete;

  Widget GetWidget() const { return m_form; }
  KDR_DataView* GetView() const { return m_view; }
  void SetView(KDR_DataView* view) { m_view = view; }
  // Told with true when the frame of the pane is shown, false when it is
  // hidden (the note area takes drops only while shown).
  void SetShownListener(std::function<void(bool)> listener) { m_shown = std::move(listener); }
  void SetShown(bool shown) {
    if (m_shown) m_shown(shown);
  }

 private:
  static void FormDestroyed(Widget, XtPointer client, XtPointer);
  Widget m_form;
  KDR_DataView* m_view = nullptr;
  std::function<void(bool)> m_shown;
};

class CAgendaFrame : public KDR_AgendaFrame {
 public:
  CAgendaFrame(KDR_Database* database, const VELAPI_xItemId& owner, uint32_t accessMode,
               uint32_t viewKind, const BK_DATE& date);
  ~CAgendaFrame() override;

  // Builds the widgets under `parent`; `window` hosts the popups of the
  // frame's views. The top widget stays unmanaged: the caller attaches it
  // where it goes and then manages it, so that its panes are first laid
  // out at the size they get (a paned window laid out at the 1 by 1 pixels
  // of an unplaced form in a mapped window keeps pane sizes that hide the
  // time grid).
  virtual void Create(Widget parent, CPopupOwner* window) = 0;
  // The frame's top widget.
  virtual Widget GetWidget() const = 0;
  // The time grid, or null (month view).
  virtual CAgendaView* GetAgendaView() const { return nullptr; }
  // The selection owner made current when the frame is shown.
  virtual CAgendaObject* GetMainObject() const = 0;
  // The window shows the frame (true) or hides it before it goes (false):
  // the note area hears it.
  void SetShown(bool shown);

  // Told after every change of the current date (the views have rebuilt).
  void SetDateListener(std::function<void()> listener) { m_dateListener = std::move(listener); }
  // The views rebuild for the new dates, then the listener is told.
  void OnCurrentDateChanged() override;
  // Told after the views rebuilt for a new session time zone.
  void SetZoneListener(std::function<void()> listener) { m_zoneListener = std::move(listener); }
  void OnTimeZoneChanged(const KDR_String& zone) override;

  // Factories of the month frame and of the panes; an empty one removes
  // it. A pane factory makes the data view of the pane under its form (the
  // pane deletes it).
  using MonthFactory = std::function<CAgendaFrame*(KDR_Database* database,
                                                   const VELAPI_xItemId& owner,
                                                   uint32_t accessMode, const BK_DATE& date)>;
  using PaneFactory =
      std::function<KDR_DataView*(Widget form, KDR_AgendaFrame* frame, CAgendaPane* pane)>;
  static void SetMonthFactory(MonthFactory factory);
  static const MonthFactory& GetMonthFactory();
  static void SetNoteAreaFactory(PaneFactory factory);
  static const PaneFactory& GetNoteAreaFactory();
  static void SetTaskAreaFactory(PaneFactory factory);
  static const PaneFactory& GetTaskAreaFactory();

 protected:
  // A pane filled by the note or task factory.
  CAgendaPane* MakeNoteArea(Widget parent, CPopupOwner* window);
  CAgendaPane* MakeTaskArea(Widget parent, CPopupOwner* window);

 private:
  std::function<void()> m_dateListener;
  std::function<void()> m_zoneListener;
  CAgendaPane* m_noteArea = nullptr;
};

#endif
