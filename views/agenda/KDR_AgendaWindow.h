// KDR_AgendaWindow: what an agenda window decides without the toolkit: its
// two saved state values (the row spacing of the time grid in pixels and
// the first minute of the day shown at its top), the spacing steps, the
// caption over the view and the window title.
//
// Saved values are read unchecked from the profile: -1 (none saved) or a
// value out of range gives the default (spacing 20 pixels; no first
// minute, the grid opens on the day's start).
//
// Result codes: FormatTitle passes out the data layer's service failure
// (KDR_Except) when the owner's record cannot be read; the rest has none.
#ifndef QV_VIEWS_AGENDA_KDR_AGENDAWINDOW_H
#define QV_VIEWS_AGENDA_KDR_AGENDAWINDOW_H

#include <cstdint>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_ids.h"

class KDR_AgendaFrame;
class KDR_Database;

// The row spacing of the time grid, in pixels.
enum : int {
  KDR_ROW_SPACING_MIN = 12,
  KDR_ROW_SPACING_DEFAULT = 20,
  KDR_ROW_SPACING_MAX = 60,
  KDR_ROW_SPACING_STEP = 4,
};

class KDR_AgendaWindow {
 public:
  // The two saved state values as the window record holds them.
  KDR_AgendaWindow(int16_t rowSpacing, int16_t firstMinute);
  virtual ~KDR_AgendaWindow();

  int GetRowSpacing() const { return m_rowSpacing; }
  // The minute of the day (0-1439) the grid opens on, or -1 for the day's
  // start of the agenda preferences.
  int GetSavedFirstMinute() const { return m_firstMinute; }
  void ForgetFirstMinute() { m_firstMinute = -1; }

  bool CanIncreaseSpacing() const { return m_rowSpacing < KDR_ROW_SPACING_MAX; }
  bool CanDecreaseSpacing() const { return m_rowSpacing > KDR_ROW_SPACING_MIN; }
  // One step wider or narrower, kept in range; true when the spacing
  // changed (ApplyRowSpacing is then called).
  bool IncreaseSpacing();
  bool DecreaseSpacing();
  // Back to the default spacing; true when it changed.
  bool RestoreSpacing();

  // The state values checked as the constructor checks them.
  static int CheckedRowSpacing(int16_t value);
  static int CheckedFirstMinute(int16_t value);

  // The caption of the frame's dates: the long date (day view); the
  // range start and the long date of the last column (week and group
  // views); the month title (month view).
  static void FormatCaption(const KDR_AgendaFrame& frame, KDR_String& text);
  // The window title: the owner's display name and the zone suffix.
  static void FormatTitle(KDR_Database* database, const VELAPI_xItemId& owner,
                          KDR_String& text);
  // The same for a window of access mode 2 (the user works as the owner's
  // designate): the display name, a blank and "(as designate)", then the
  // zone suffix; other modes as above.
  static void FormatTitle(KDR_Database* database, const VELAPI_xItemId& owner,
                          uint32_t accessMode, KDR_String& text);

 protected:
  // The spacing changed; the Motif window relays it to the time grid.
  virtual void ApplyRowSpacing(int spacing) { (void)spacing; }

 private:
  bool SetSpacing(int spacing);

  int m_rowSpacing;
  int m_firstMinute;
};

#endif
