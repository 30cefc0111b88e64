// Cards dragged out of an address-book window and the help of a drop on
// one: the dragged objects stand for the selected entries in order; a
// copy's help refuses the drop, any other asks whether to go on.
#include <gtest/gtest.h>

#include <string>

#include "addressbook/core/KDR_ABCardTransfer.h"
#include "tests/data/report_recorder.h"

namespace {

TEST(ABCardTransferTest, EachSelectedEntryIsDraggedAsOneCardInOrder) {
  KDR_TArray<VELAPI_xFHId> cards;
  EXPECT_EQ(KDR_ABCardTransfer::MakeDragList(cards), nullptr);  // no drag
  cards.Add(VELAPI_xFHId{1, 70000, 3});
  cards.Add(VELAPI_xFHId{2, 5, 9});
  DragObjectList* list = KDR_ABCardTransfer::MakeDragList(cards);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(list->objects[i]->Is(KDR_DRAG_CARD));
    EXPECT_EQ(list->objects[i]->GetEntry(), nullptr);
    VELAPI_xFHId id{};
    list->objects[i]->GetCardId(id);
    EXPECT_TRUE(xABEntryIdIsEqual(&id, &cards[i])) << i;
  }
  DragObjectList_Free(list);
}

TEST(ABCardTransferTest, HelpDuringADropRefusesACopyAndAsksForTheRest) {
  struct Case {
    uint8_t operation;
    int answer;  // 0 Yes, 1 No
    bool goesOn;
    const char* error;
    const char* question;
  } cases[] = {
      {2, 0, false, "Drop Copy is not supported in this context.", nullptr},
      {1, 0, true, nullptr, "Help has not been implemented."},
      {1, 1, false, nullptr, "Help has not been implemented."},
      {4, 0, true, nullptr, "Help has not been implemented."},
  };
  for (const Case& c : cases) {
    ReportRecorder recorder;
    recorder.answer = c.answer;
    EXPECT_EQ(KDR_ABCardTransfer::AcceptHelpDrop(c.operation), c.goesOn) << int(c.operation);
    ASSERT_EQ(recorder.errors.size(), c.error != nullptr ? 1u : 0u);
    ASSERT_EQ(recorder.questions.size(), c.question != nullptr ? 1u : 0u);
    if (c.error != nullptr) {
      EXPECT_EQ(recorder.errors[0], c.error);
    }
    if (c.question != nullptr) {
      EXPECT_EQ(recorder.questions[0].find(c.question), 0u);
    }
  }
}

}  // namespace
