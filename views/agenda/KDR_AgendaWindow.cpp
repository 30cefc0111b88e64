/*
 * Keeps a window's row spacing and first minute in range and builds its caption and title. The
 * constructor passes the saved values through the static checks; later spacing changes all go
 * through SetSpacing, which limits, stores and then announces them through ApplyRowSpacing. The
 * text functions are static and use none of this state.
 */
#include "views/agenda/KDR_AgendaWindow.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/KDR_Database.h"
#include "lib/api/velapi_types.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "views/agenda/KDR_AgendaFrame.h"

namespace {
// "(as designate)", the in-tray's word for a designate's rows as well.
constexpr uint16_t kMsgAsDesignate = 21300;
}  // namespace

KDR_AgendaWindow::KDR_AgendaWindow(int16_t rowSpacing, int16_t firstMinute)
    : m_rowSpacing(CheckedRowSpacing(rowSpacing)),
      m_firstMinute(CheckedFirstMinute(firstMinute)) {}

KDR_AgendaWindow::~KDR_AgendaWindow() = default;

// A saved value out of range falls back to the default rather than the nearest limit: 61 gives 20,
// not 60.
int KDR_AgendaWindow::CheckedRowSpacing(int16_t value) {
  if (value < KDR_ROW_SPACING_MIN || value > KDR_ROW_SPACING_MAX) return KDR_ROW_SPACING_DEFAULT;
  return value;
}

int KDR_AgendaWindow::CheckedFirstMinute(int16_t value) {
  if (value < 0 || value >= 1440) return -1;
  return value;
}

bool KDR_AgendaWindow::SetSpacing(int spacing) {
  // A step past a limit stops at it: from 58 one step up asks for 62 and gets 60, and the next one
  // returns false without calling ApplyRowSpacing.
  spacing = std::max<int>(KDR_ROW_SPACING_MIN, std::min<int>(spacing, KDR_ROW_SPACING_MAX));
  if (spacing == m_rowSpacing) return false;
  // Stored before the virtual call, so an override that reads GetRowSpacing sees the new value.
  m_rowSpacing = spacing;
  ApplyRowSpacing(spacing);
  return true;
}

bool KDR_AgendaWindow::IncreaseSpacing() { return SetSpacing(m_rowSpacing + KDR_ROW_SPACING_STEP); }

bool KDR_AgendaWindow::DecreaseSpacing() { return SetSpacing(m_rowSpacing - KDR_ROW_SPACING_STEP); }

bool KDR_AgendaWindow::RestoreSpacing() { return SetSpacing(KDR_ROW_SPACING_DEFAULT); }

void KDR_AgendaWindow::FormatCaption(const KDR_AgendaFrame& frame, KDR_String& text) {
  text = KDR_String();
  switch (frame.GetViewKind()) {
    case KDR_VIEW_MONTH:
      KDR_GenPrefsDlog::FormatMonthYear(frame.GetCurrentDate(), text);
      return;
    case KDR_VIEW_WEEK:
    case KDR_VIEW_GROUP: {
      std::vector<BK_DATE> dates = frame.GetColumnDates();
      if (dates.size() > 1) {
        KDR_String last;
        KDR_GenPrefsDlog::FormatRangeStart(dates.front(), text);
        KDR_GenPrefsDlog::FormatLongDate(dates.back(), last);
        // Nothing is put between the two dates here, so any separator has to be part of what
        // FormatRangeStart writes.
        text += last;
        return;
      }
      // A single column is captioned like a day, and with no columns the text stays empty.
      if (!dates.empty()) KDR_GenPrefsDlog::FormatLongDate(dates.front(), text);
      return;
    }
    default:
      KDR_GenPrefsDlog::FormatLongDate(frame.GetCurrentDate(), text);
      return;
  }
}

void KDR_AgendaWindow::FormatTitle(KDR_Database* database, const VELAPI_xItemId& owner,
                                   KDR_String& text) {
  // Any mode but 2 gives the plain title; 1 merely stands for that.
  FormatTitle(database, owner, 1, text);
}

void KDR_AgendaWindow::FormatTitle(KDR_Database* database, const VELAPI_xItemId& owner,
                                   uint32_t accessMode, KDR_String& text) {
  text = KDR_String();
  // Without a database the title is left empty. When the read below throws instead, the text has
  // already been emptied as well.
  if (database == nullptr) return;
  VELAPI_Item record;
  std::memset(&record, 0, sizeof record);
  database->ItemGetById(owner, record);
  KDR_GenPrefsDlog::FormatOrgName(record, database, text);
  if (accessMode == 2) {
    KDR_String designate;
    designate.LoadString(kMsgAsDesignate);
    text += " ";
    text += designate;
  }
  KDR_String suffix;
  KDR_GenPrefsDlog::GetTimeZoneSuffix(database, suffix);
  text += suffix;
}
