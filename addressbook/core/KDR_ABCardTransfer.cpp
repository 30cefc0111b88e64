// Cards dragged out of and dropped on an address-book window.
#include "addressbook/core/KDR_ABCardTransfer.h"

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_String.h"

namespace KDR_ABCardTransfer {

namespace {
// Turns entry ids into a list of drag objects and settles a request for help during a drop. The
// two functions share no state.
constexpr uint16_t kHelpTitle = 1132;
constexpr uint32_t kNoFirst = 1;
}  // namespace

DragObjectList* MakeDragList(const KDR_TArray<VELAPI_xFHId>& cards) {
  if (cards.GetSize() == 0) return nullptr;
  DragObjectList* list = DragObjectList_Create();
  if (list == nullptr) return nullptr;
  for (uint32_t i = 0; i < cards.GetSize(); ++i) {
    const VELAPI_xFHId& id = cards[i];
    auto* object = new KDR_DragObject(id.node, id.number, id.third);
    // An object that could not be appended is not in the list, so it is deleted separately before
    // the list is freed; the caller gets all the cards or null.
    if (!DragObjectList_Append(list, object)) {
      delete object;
      DragObjectList_Free(list);
      return nullptr;
    }
  }
  return list;
}

bool AcceptHelpDrop(uint8_t operation) {
  KDR_AppServices& services = KDR_GetAppServices();
  KDR_String message;
  if (operation == kDropCopy) {
    message.LoadString(4472);
    services.ShowError(message, kHelpTitle);
    return false;
  }
  message.LoadString(4481);
  // Answer 0 is Yes.
  return services.AskQuestion(message, kHelpTitle, kNoFirst, false) == 0;
}

}  // namespace KDR_ABCardTransfer
