// Yearly items begun before the agenda's first year. A birthday or an
// anniversary written by a phone starts in the year it first happened
// (DTSTART:19811227T230000Z with RRULE:YM1 #0), long before 1991, yet most
// of its dates lie in the years the agenda holds. Such an item keeps those
// dates: its start moves on by whole repeat periods to the first year from
// 1991, and its end, due date and alarms move with it.
#ifndef QV_LIB_VOBJECT_VCAL_EARLY_H
#define QV_LIB_VOBJECT_VCAL_EARLY_H

#include "lib/vobject/vcal.h"

// For an item with a yearly RRULE (YM or YD, interval 1 or more) whose
// DTSTART year lies before 1991: moves the first date of its DTSTART,
// DTEND, DUE, AALARM, DALARM, MALARM and PALARM lines on by the same whole
// number of periods (more when the moved start would be 29 February of a
// year without it), and takes the repeats that lay before it off a '#'
// count (per month or day the rule lists). The lines are changed in place;
// the caller checks them again.
// Answers false, changing nothing, when the item has no such rule, starts
// in 1991 or later, or none of its repeats reaches 1991 (the count or the
// rule's end date runs out before), or the moved start would pass 2037;
// VCAL_NO_MEMORY (through *code) when a line cannot be rebuilt.
// arena: the block memory of the item's tree, where a rebuilt line is kept
// (null: it is malloc'd).
struct vCalArena;
bool vCal_MoveYearlyItemIntoRange(VEventNode* item, uint32_t* code, vCalArena* arena = nullptr);

#endif
