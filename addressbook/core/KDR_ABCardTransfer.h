// KDR_ABCardTransfer: what an address-book window's tree list decides when
// cards are dragged out of it or dropped on it, without the toolkit.
//
// Dragged out: one address-book entry object (kind 10) per entry id, in
// the selection's order; the drag turns them into vCard text.
// Help asked for during a drop: a copy is refused with the error 4472
// "Drop Copy is not supported in this context."; any other operation asks
// 4481 "Help has not been implemented.\n\nDo you wish to continue with the
// Drop?" (No first) and goes on only for Yes. Both boxes are titled 1132.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ABCARDTRANSFER_H
#define QV_ADDRESSBOOK_CORE_KDR_ABCARDTRANSFER_H

#include <cstdint>

#include "foundation/KDR_TArray.h"
#include "lib/api/velapi_ids.h"
#include "data/KDR_DragObject.h"

namespace KDR_ABCardTransfer {

// The drop operation of a copy, as the drop reports it.
constexpr uint8_t kDropCopy = 2;

// A new list of card objects for `cards` (the drag takes it), or null when
// there is no card.
DragObjectList* MakeDragList(const KDR_TArray<VELAPI_xFHId>& cards);
// The help of a drop with `operation`: true when the drop goes on.
bool AcceptHelpDrop(uint8_t operation);

}  // namespace KDR_ABCardTransfer

#endif
