// The character set of the text of a vCalendar property line. The program
// holds text in Latin-1; a line that says CHARSET=UTF-8, or, without a
// CHARSET, a text that is valid UTF-8 in a calendar that another program
// wrote, is UTF-8 and is brought into Latin-1.
#ifndef QV_LIB_VOBJECT_VCAL_CHARSET_H
#define QV_LIB_VOBJECT_VCAL_CHARSET_H

#include "lib/vobject/vcal.h"

// Whether the calendar was written by another program: its PRODID is not
// the one this program writes (or it has none).
bool vCal_CalendarFromOtherProgram(const VCalendarNode* calendar);

// The text (the value taken from the line, decoded) in Latin-1 when it is
// UTF-8: the line's CHARSET parameter is UTF-8, or the line has no CHARSET,
// the item is from another program's calendar and the text is valid UTF-8.
void vCal_TextInProgramCharset(char* text, const char* line,
                               bool otherProgram);

#endif
