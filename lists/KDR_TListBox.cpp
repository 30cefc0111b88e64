// Every instance of the typed list boxes that the program uses.
#include "lists/KDR_TListBox.h"

#include "lists/KDR_TIconStringArraysLB.h"

// Explicit instantiation compiles the members of the named class here, but not the inherited ones,
// so each base template has a line of its own for the same item type.
template class KDR_TListBox<unsigned int>;
template class KDR_TIconListBox<unsigned int>;
template class KDR_TIconArrayListBox<unsigned int>;
template class KDR_TIconStringArraysLB<unsigned int>;

// A distinct type from unsigned int even where both have the same size, hence a full set of its
// own.
template class KDR_TListBox<unsigned long>;
template class KDR_TIconListBox<unsigned long>;
template class KDR_TIconArrayListBox<unsigned long>;
template class KDR_TIconStringArraysLB<unsigned long>;

template class KDR_TListBox<VELAPI_xItemId>;
template class KDR_TIconListBox<VELAPI_xItemId>;
template class KDR_TIconStringArraysLB<VELAPI_xItemId>;

template class KDR_TListBox<VELAPI_xGroupId>;

template class KDR_TListBox<VELAPI_xAddressBookId>;
template class KDR_TIconListBox<VELAPI_xAddressBookId>;
template class KDR_TIconStringArraysLB<VELAPI_xAddressBookId>;

template class KDR_TListBox<VELAPI_xTaskId>;

template class KDR_TListBox<VELAPI_xInstanceId>;
template class KDR_TIconListBox<VELAPI_xInstanceId>;
template class KDR_TIconArrayListBox<VELAPI_xInstanceId>;

template class KDR_TListBox<VELAPI_xEvInstAttId>;
template class KDR_TIconListBox<VELAPI_xEvInstAttId>;
template class KDR_TIconArrayListBox<VELAPI_xEvInstAttId>;

template class KDR_TListBox<KDR_ATTENDEE_RECORD>;

// FindItem on these lists matches by xInstanceId alone, so two events that differ only in other
// fields count as equal.
template class KDR_TListBox<VELAPI_EventInstance>;
template class KDR_TIconListBox<VELAPI_EventInstance>;
template class KDR_TIconStringArraysLB<VELAPI_EventInstance>;
