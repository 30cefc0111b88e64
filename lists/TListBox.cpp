// Every instance of the Motif list boxes that the program uses.
#include "lists/TListBox.h"

#include "lists/TIconStringArrayLB.h"

// Instantiates the list box templates' own members for each listed item type, so a member that
// fails to compile for one of them breaks this build even if never called.
template class TListBox<VELAPI_xGroupId>;
template class TListBox<VELAPI_xItemId>;
template class TListBox<unsigned int>;
template class TListBox<unsigned long>;
template class TListBox<VELAPI_xTaskId>;
template class TListBox<VELAPI_xInstanceId>;
template class TListBox<KDR_ATTENDEE_RECORD>;
template class TListBox<VELAPI_xAddressBookId>;

template class TIconArrayListBox<unsigned long>;
template class TIconArrayListBox<VELAPI_xInstanceId>;
template class TIconArrayListBox<VELAPI_xEvInstAttId>;

template class TIconStringArrayLB<VELAPI_xItemId>;
template class TIconStringArrayLB<unsigned int>;
// All three templates take unsigned long, so their boxes share TIconListBox<unsigned long> and its
// one remembered click.
template class TIconStringArrayLB<unsigned long>;
template class TIconStringArrayLB<VELAPI_EventInstance>;
template class TIconStringArrayLB<VELAPI_xAddressBookId>;
