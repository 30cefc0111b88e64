// The preference tab dialogs and their pages: Agenda Preferences
// (CAgendaPrefs), In-Tray Preferences (CIntrayPrefs), Entry Defaults (the
// tab part of CDefPrefs), General Preferences (CGenPrefs), and the
// holidays dialog (CHolidays). Each page is a form in the dialog's tab
// stack over its page logic in prefs/; the dialogs answer the tab stack's
// questions with the page's Store and Load.
#ifndef QV_PREFDIALOGS_PREFTABDIALOGS_H
#define QV_PREFDIALOGS_PREFTABDIALOGS_H

#include <X11/Intrinsic.h>

#include "prefdialogs/CAgendaPrefs.h"
#include "prefdialogs/CDefPrefsDialog.h"
#include "prefdialogs/CGenPrefs.h"
#include "prefdialogs/CHolidays.h"
#include "prefdialogs/CIntrayPrefs.h"

#endif
