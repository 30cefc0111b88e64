// The node's holidays for all in its people's agendas. A holiday for all
// is filed on the agenda of the node's holiday item (number 6); the server
// gives each person of the node an attendance of each of its dates, so
// that the ordinary load of an agenda brings the holidays with it. The
// attendances are answered and attending: nobody is asked about them. They
// count for the holiday's creator, as every record of an event does.
#ifndef QV_SERVER_SRV_HOLIDAYS_H
#define QV_SERVER_SRV_HOLIDAYS_H

#include <vector>

#include "server/srv_data.h"

namespace calserver {

struct Ctx;

// The item whose agenda holds a node's holidays for all.
constexpr uint16_t kHolidayItem = 6;

// A holiday for all on its node's holiday agenda.
bool IsNodeHoliday(const Event& e);
// Each person of the holiday's node (numbers from 256 on) without an
// attendance of a date of the holiday gets one. Nothing for other events.
void FileNodeHoliday(const Data& d, Event* e);
// The same for every holiday of every node (the sample's, as it starts).
void FileNodeHolidays(Data* d);
// A new person of a node gets the node's holidays.
void FileNodeHolidaysFor(Data* d, ItemId person);

// The people of the node who would be given a new holiday for all of it
// beside the attendees named: how many attendances each of its dates adds.
size_t HolidayTakersBeside(const Data& d, uint16_t node, const std::vector<ItemId>& attendees);
// Whether person, about to be added, may be given the node's holidays: the
// attendances count for each holiday's creator, and one that would take a
// creator past what it may have kept refuses the person (the result set
// by MayStore). True for an item that takes no holidays.
bool MayFileNodeHolidaysFor(Ctx& c, const Item& person);

}  // namespace calserver

#endif
