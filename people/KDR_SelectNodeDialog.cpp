/*
 * Turns a client-library node list into list-box rows, asking the database about aliases to decide
 * which bare numbers to drop; rows added before a failure stay in the list.
 */
#include "people/KDR_SelectNodeDialog.h"

#include <cstdio>
#include <cstring>

#include "data/CBusyCursor.h"
#include "foundation/KDR_Except.h"

namespace {
constexpr uint32_t kEndOfList = 0x15020;
constexpr size_t kTextSize = 33;
}  // namespace

void KDR_SelectNodeDialog::FillList(BK_LIST nodes) {
  KDR_TListBox<unsigned int>* list = GetListBox();
  CBusyCursor busy;
  char text[kTextSize];
  uint16_t node = 0;
  std::memset(text, 0, sizeof text);
  uint32_t code = BK_ListGetFirst(nodes, text, &node);
  int location = 10;
  while (code == 0) {
    busy.Poll();
    // Ends the text even when the element filled all 33 bytes, because strncmp and KDR_String read
    // up to a null.
    text[kTextSize - 1] = '\0';
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(node));
    // For node 12 the text "12" is bare and is dropped if the node has aliases, while "12a"
    // differs from the number and stays.
    const bool bare = std::strncmp(text, number, 32) == 0;
    if (!(bare && m_database->ServerNodeIdsGet(node) != 0))
      list->AddItem(KDR_String(text), static_cast<unsigned int>(node));
    std::memset(text, 0, sizeof text);
    code = BK_ListGetNext(nodes, text, &node);
    location = 20;
  }
  if (code != kEndOfList) KDR_Except::ServiceException("KDR_SelectNodeDialog", location, code);
}
