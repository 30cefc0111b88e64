// Folder nodes and the folder list box's logic over vector-backed rows.
#include <gtest/gtest.h>

#include "tests/lists/folder_support.h"
#include "data/KDR_DragObject.h"

int TestFolder::notices = 0;

// The arguments point at array slots holding KDR_Folder pointers, as with qsort, so each is read
// once before the downcast. Nodes of another kind must not be sorted with it.
int CompareByName(const void* a, const void* b, uint32_t) {
  auto* x = static_cast<TestFolder*>(*static_cast<KDR_Folder* const*>(a));
  auto* y = static_cast<TestFolder*>(*static_cast<KDR_Folder* const*>(b));
  return x->name.compare(y->name);
}

namespace {

// services is declared before list, so it is installed first and outlives the list. Neither list
// nor fixture frees nodes; each test deletes its own root while the list still exists.
class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override { TestFolder::notices = 0; }
  RecordingServices services;
  VecFolderList list;
};

TEST_F(FolderTest, AddAndAppendPlaceRowsBelowTheirParent) {
  auto* root = new TestFolder("root", false, &list);
  auto* a = new TestFolder("a", false, &list);
  root->AddChild(a);
  root->AppendChild(new TestFolder("c", true, &list));
  // Row "c" already stands below "a", so a1 and a2 have to be put in between and not at the end of
  // the list.
  a->AppendChild(new TestFolder("a1", true, &list));
  a->AppendChild(new TestFolder("a2", true, &list));
  // Without a compare function AddChild puts the node before its siblings, where AppendChild puts
  // it after them.
  root->AddChild(new TestFolder("first", true, &list));
  EXPECT_EQ(list.Names(), "first a a1 a2 c");
  root->AppendChild(new TestFolder("last", true, &list));
  EXPECT_EQ(list.Names(), "first a a1 a2 c last");
  EXPECT_EQ(a->GetDepth(), 1u);
  EXPECT_EQ(a->GetLastDescendant(), a->GetLastChild());
  EXPECT_TRUE(a->GetLastChild()->IsDescendantOf(root));
  EXPECT_TRUE(a->HasSiblings());
  EXPECT_TRUE(services.errors.empty());
  root->Delete(true);
  EXPECT_EQ(list.GetRowCount(), 0);
  EXPECT_EQ(TestFolder::notices, 1);  // one notice for the root's subtree
}

TEST_F(FolderTest, CompareOrdersRowsAtExpansionAndLaterInserts) {
  auto* root = new TestFolder("root", false, &list);
  auto* other = new TestFolder("z-other", true, &list);
  auto* node = new TestFolder("node", false, &list);
  root->AppendChild(node);
  root->AppendChild(other);
  // Out of order and with "b" twice, so that equal names are seen to keep a row each. This node is
  // never expanded; it just lends its names to "sorted".
  node->childNames = {{"m", true}, {"b", true}, {"x", true}, {"b", true}};
  node->compareForChildren = nullptr;
  // The node orders its own children.
  auto* sorted = new TestFolder("sorted", false, &list, CompareByName);
  sorted->childNames = node->childNames;
  root->AddChild(sorted);
  EXPECT_EQ(list.Names(), "sorted node z-other");

  sorted->Expand();
  EXPECT_EQ(list.Names(), "sorted b b m x node z-other");
  EXPECT_TRUE(sorted->IsSorted());
  // With a compare function AddChild looks for the sorted place: "c" lands between b and m, "a" in
  // front, and "zz" behind x but still above "node".
  sorted->AddChild(new TestFolder("c", true, &list));
  sorted->AddChild(new TestFolder("a", true, &list));
  sorted->AddChild(new TestFolder("zz", true, &list));
  EXPECT_EQ(list.Names(), "sorted a b b c m x zz node z-other");

  sorted->Collapse();
  EXPECT_EQ(list.Names(), "sorted node z-other");
  EXPECT_EQ(TestFolder::notices, 1);
  EXPECT_FALSE(sorted->IsExpanded());
  // The collapse deleted the child nodes, so the three added by hand are lost and just the four in
  // childNames come back.
  sorted->Expand();  // loaded again
  EXPECT_EQ(sorted->loads, 2);
  EXPECT_EQ(list.Names(), "sorted b b m x node z-other");
  EXPECT_EQ(list.hooks, "EeCcEe");

  // Re-sorting keeps rows outside the subtree in place.
  sorted->SortChildren();
  EXPECT_EQ(list.Names(), "sorted b b m x node z-other");
  root->Delete(true);
}

// A collapse takes the subtree's rows out as one block, nested rows and
// a collapsed child among them; with a selected row below the folder each
// row goes by itself, so that the list hears the selected one go.
TEST_F(FolderTest, CollapseRemovesTheSubtreesRowsAtOnceUnlessOneIsSelected) {
  // Counts the calls and passes them on. The base DeleteRows erases from the vector directly, so a
  // block never adds to single as well.
  class CountingList : public VecFolderList {
   public:
    void DeleteRow(uint32_t row) override {
      ++single;
      VecFolderList::DeleteRow(row);
    }
    void DeleteRows(uint32_t first, uint32_t last) override {
      blocks.push_back(std::to_string(first) + "-" + std::to_string(last));
      VecFolderList::DeleteRows(first, last);
    }
    int single = 0;
    std::vector<std::string> blocks;
  };
  // The rows are before 0, node 1, a 2, a1 3, a2 4, b 5, c 6 and after 7. The subtree below "node"
  // is therefore 2-6, five rows, which is also the count of single deletes when a2 is selected.
  const struct {
    const char* selected;  // a row's name, or "" for none
    int single;
    std::vector<std::string> blocks;
  } cases[] = {
      {"", 0, {"2-6"}},
      {"a2", 5, {}},
      {"after", 0, {"2-6"}},  // outside the subtree
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    CountingList rows;
    auto* root = new TestFolder("root", false, &rows);
    root->AppendChild(new TestFolder("before", true, &rows));
    auto* node = new TestFolder("node", false, &rows);
    root->AppendChild(node);
    root->AppendChild(new TestFolder("after", true, &rows));
    node->childNames = {{"a", false}, {"b", false}, {"c", true}};
    node->Expand();
    auto* a = static_cast<TestFolder*>(node->GetFirstChild());
    a->childNames = {{"a1", true}, {"a2", true}};
    a->Expand();
    ASSERT_EQ(rows.Names(), "before node a a1 a2 b c after");
    for (auto& r : rows.rows) r.second = static_cast<TestFolder*>(r.first)->name == c.selected;
    // Building and expanding come before this, so the count checked below belongs to the collapse
    // alone.
    TestFolder::notices = 0;
    node->Collapse();
    EXPECT_EQ(rows.Names(), "before node after");
    EXPECT_EQ(rows.single, c.single);
    EXPECT_EQ(rows.blocks, c.blocks);
    EXPECT_EQ(node->GetChildCount(), 0u);
    EXPECT_EQ(TestFolder::notices, 1);
    // "a" comes back as a new node with no childNames and not expanded, so a1 and a2 do not
    // return.
    node->Expand();
    EXPECT_EQ(rows.Names(), "before node a b c after");
    // The nodes point to rows, which ends with this pass of the loop, so the tree must go first.
    root->Delete(true);
    EXPECT_EQ(rows.GetRowCount(), 0);
  }
  EXPECT_TRUE(services.errors.empty());
}

TEST_F(FolderTest, ExpandAndCollapseErrors) {
  auto* root = new TestFolder("root", false, &list);
  auto* leaf = new TestFolder("leaf", true, &list);
  auto* node = new TestFolder("node", false, &list);
  root->AppendChild(leaf);
  root->AppendChild(node);
  node->childNames = {{"n1", true}};
  leaf->Expand();
  node->Collapse();
  node->Expand();
  node->Expand();
  // In order: expanding a leaf, collapsing a node that is not expanded, and expanding one that
  // already is. The last is refused before LoadChildren runs, which is why loads stays at 1.
  EXPECT_EQ(services.errors,
            (std::vector<std::string>{"KDR_Folder:100", "KDR_Folder:200", "KDR_Folder:100"}));
  EXPECT_EQ(list.Names(), "leaf node n1");
  EXPECT_EQ(node->loads, 1);
  root->Delete(true);
  // A root without children sends no notice.
  TestFolder::notices = 0;
  (new TestFolder("empty", false, &list))->Delete(true);
  EXPECT_EQ(TestFolder::notices, 0);
}

TEST_F(FolderTest, DeletingChildrenWhileWalkingVisitsEachOnce) {
  auto* root = new TestFolder("root", false, &list);
  for (const char* n : {"a", "b", "c", "d"}) root->AppendChild(new TestFolder(n, true, &list));
  std::string visited;
  // The root keeps the place in the walk. The next child cannot be asked of c, which may have just
  // been deleted.
  for (KDR_Folder* c = root->GetFirstChild(); c != nullptr; c = root->GetNextChild()) {
    visited += static_cast<TestFolder*>(c)->name;
    // The length is even after "b" and after "d", so one deletion falls in the middle and one on
    // the last child.
    if (visited.size() % 2 == 0) c->Delete(true);
  }
  EXPECT_EQ(visited, "abcd");
  EXPECT_EQ(list.Names(), "a c");
  EXPECT_EQ(root->GetChildCount(), 2u);
  root->Delete(true);
}

TEST_F(FolderTest, DestroyingANodeWithChildrenDeletesThemAndTheirRows) {
  auto* root = new TestFolder("root", false, &list);
  auto* a = new TestFolder("a", false, &list);
  root->AppendChild(a);
  a->AppendChild(new TestFolder("a1", true, &list));
  auto* b = new TestFolder("b", true, &list);
  root->AppendChild(b);
  delete a;  // no Delete first
  // a1 went with its row; a's own row is its caller's business.
  ASSERT_EQ(list.GetRowCount(), 2);
  EXPECT_EQ(list.rows[1].first, b);
  // This row still holds the address of the deleted node. It is erased straight from the vector,
  // before Names() or a later deletion could read through it.
  list.rows.erase(list.rows.begin());
  EXPECT_EQ(root->GetChildCount(), 1u);
  EXPECT_TRUE(services.errors.empty());
  root->Delete(true);
  EXPECT_EQ(list.GetRowCount(), 0);
}

TEST_F(FolderTest, UpdateRowAndCloneCopyTheSubtree) {
  auto* root = new TestFolder("root", false, &list);
  auto* a = new TestFolder("a", false, &list);
  root->AppendChild(a);
  a->AppendChild(new TestFolder("a1", true, &list));
  root->UpdateSubtreeRows();
  // Rows 0 and 1 are a and a1. The root is passed over without an error here, whereas UpdateRow on
  // it reports 500.
  EXPECT_EQ(list.refreshed, (std::vector<uint32_t>{0, 1}));
  root->UpdateRow();  // a root has no row
  root->GetDragObject();
  root->SpareOperation();
  EXPECT_EQ(services.errors,
            (std::vector<std::string>{"KDR_Folder:500", "KDR_Folder:700", "KDR_Folder:750"}));

  VecFolderList other;
  auto* copyRoot = new TestFolder("copy", false, &other);
  copyRoot->AppendChild(a->Clone());
  EXPECT_EQ(other.GetRowCount(), 1);  // the clone's children have the source's list
  KDR_String text;
  static_cast<TestFolder*>(copyRoot->GetFirstChild())->ToString(text);
  EXPECT_STREQ(text.GetBuffer(), "a");
  EXPECT_EQ(copyRoot->GetFirstChild()->GetChildCount(), 1u);
  copyRoot->Delete(true);
  root->Delete(true);
  EXPECT_EQ(list.GetRowCount(), 0);
}

TEST(FolderListBox, ColumnsByPercentage) {
  VecFolderList list;
  list.SetColumn(0, "A", 40, 0);
  list.SetColumn(1, "B", 25, 1);
  list.SetColumn(2, "C", 35, 0);
  list.SetTotalWidth(550);
  const KDR_Column* c = list.GetColumns();
  EXPECT_EQ(c[0].GetStart(), 0u);
  EXPECT_EQ(c[0].GetEnd(), 220u);
  EXPECT_EQ(c[1].GetStart(), 220u);
  // Columns 0 and 1 make 65 percent of 550, which is 357.5, and the fraction is dropped. Column 2
  // still ends at 550, so rounding leaves no gap at the right.
  EXPECT_EQ(c[1].GetEnd(), 357u);
  EXPECT_EQ(c[2].GetStart(), 357u);
  EXPECT_EQ(c[2].GetEnd(), 550u);
  EXPECT_STREQ(c[1].GetTitle().GetBuffer(), "B");
  EXPECT_EQ(list.GetColumnValue(1), 1u);

  list.SetMinimumWidth(400);
  EXPECT_EQ(list.GetTotalWidth(), 550u);
  list.SetTotalWidth(50);
  // 50 is raised to the minimum of 400, and column 0 becomes 40 percent of that, 160. The pointer
  // c taken earlier shows the new layout, so it refers to the live columns.
  EXPECT_EQ(list.GetTotalWidth(), 400u);
  EXPECT_EQ(c[0].GetEnd(), 160u);
  // Index 8 is not taken: its value reads 0 instead of 5, and the columns already set keep their
  // layout.
  list.SetColumn(8, "X", 10, 5);
  EXPECT_EQ(list.GetColumnValue(8), 0u);
  EXPECT_EQ(c[2].GetEnd(), 400u);
}

TEST_F(FolderTest, ActionsOnTheSelection) {
  auto* root = new TestFolder("root", false, &list);
  auto* a = new TestFolder("a", true, &list);
  auto* b = new TestFolder("b", true, &list);
  root->AppendChild(a);
  root->AppendChild(b);
  a->allowed = b->allowed = KDR_ACTION_PRINT;
  // With nothing selected both questions are answered with true, so a caller that needs a
  // selection has to check for one itself.
  EXPECT_TRUE(list.AllSelectedCanDo(KDR_ACTION_OPEN));
  EXPECT_TRUE(list.AtMostOneSelectedCanDo(KDR_ACTION_OPEN));
  list.SelectFolder(true, a, false);
  list.SelectFolder(true, b, false);
  EXPECT_TRUE(list.AllSelectedCanDo(KDR_ACTION_PRINT));
  EXPECT_FALSE(list.AllSelectedCanDo(KDR_ACTION_DELETE));
  // Both nodes allow printing; the answer is false because two are selected.
  EXPECT_FALSE(list.AtMostOneSelectedCanDo(KDR_ACTION_PRINT));
  list.DoActionOnSelected(KDR_ACTION_PRINT);
  // Neither node allows this action, so DoAction is not called and done keeps the print entry
  // alone.
  list.DoActionOnSelected(KDR_ACTION_DELETE);
  EXPECT_EQ(a->done, std::vector<uint32_t>{KDR_ACTION_PRINT});
  EXPECT_EQ(b->done, std::vector<uint32_t>{KDR_ACTION_PRINT});
  root->DeselectTree(nullptr);
  EXPECT_FALSE(list.IsFolderSelected(a));
  EXPECT_FALSE(list.IsFolderSelected(b));
  // The selection is already cleared, so these two go by the children themselves and not by what
  // is selected.
  EXPECT_TRUE(root->AllChildrenCanDo(KDR_ACTION_PRINT));
  EXPECT_FALSE(root->AnyChildCanDo(KDR_ACTION_OPEN));
  root->Delete(true);
}

}  // namespace
