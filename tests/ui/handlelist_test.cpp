#include "ui/handlelist/handlelist.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item {
  HandleListLinks links;
  int value;
};

class HandleListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    blocksBefore_ = win::GlobalBlockCount();
    ASSERT_EQ(HandleListInit(&list_, sizeof(Item)), &list_);
  }
  void TearDown() override {
    while (list_.top) HandleListEnd(&list_);
    HandleListFree(&list_);
    EXPECT_EQ(win::GlobalBlockCount(), blocksBefore_) << "blocks left behind";
  }
  HGLOBAL add(int value) {
    HGLOBAL h = HandleListAdd(&list_);
    auto* it = static_cast<Item*>(GlobalLock(h));
    it->value = value;
    GlobalUnlock(h);
    return h;
  }
  // The values of a whole walk.
  std::vector<int> walk() {
    std::vector<int> out;
    EXPECT_EQ(HandleListBegin(&list_), 1);
    while (auto* it = static_cast<Item*>(HandleListNext(&list_))) out.push_back(it->value);
    EXPECT_EQ(list_.top, nullptr) << "the walk ends by itself";
    return out;
  }
  HandleList list_{};
  size_t blocksBefore_ = 0;
};

TEST_F(HandleListTest, InitRefusesNullListsAndSizesWithoutRoomForTheLinks) {
  EXPECT_EQ(HandleListInit(nullptr, sizeof(Item)), nullptr);
  HandleList other{};
  EXPECT_EQ(HandleListInit(&other, sizeof(HandleListLinks) - 1), nullptr);
  EXPECT_EQ(HandleListAdd(nullptr), nullptr);
  EXPECT_EQ(HandleListRemove(nullptr, nullptr), 0);
  EXPECT_EQ(HandleListFree(nullptr), 0);
  EXPECT_EQ(HandleListBegin(nullptr), 0);
  EXPECT_EQ(HandleListNext(nullptr), nullptr);
  EXPECT_EQ(HandleListEnd(&list_), 0) << "no walk open";
}

TEST_F(HandleListTest, WalkOverAnEmptyListEndsAtOnceAndLeavesNoCursor) {
  EXPECT_TRUE(walk().empty());
  EXPECT_EQ(HandleListNext(&list_), nullptr) << "no walk open";
}

TEST_F(HandleListTest, ElementsAreZeroedAndAppendedInOrder) {
  HGLOBAL a = HandleListAdd(&list_);
  auto* it = static_cast<Item*>(GlobalLock(a));
  EXPECT_EQ(it->value, 0);
  EXPECT_EQ(it->links.next, nullptr);
  EXPECT_EQ(it->links.previous, nullptr);
  GlobalUnlock(a);
  add(2);
  add(3);
  EXPECT_EQ(list_.count, 3u);
  EXPECT_EQ(list_.first, a);
  EXPECT_EQ(walk(), (std::vector<int>{0, 2, 3}));
}

TEST_F(HandleListTest, RemovingTheLastAddedClearsItAndForeignElementsAreRefused) {
  HGLOBAL a = add(1);
  HGLOBAL b = add(2);
  EXPECT_EQ(list_.lastAdded, b);
  HandleList other{};
  HandleListInit(&other, sizeof(Item));
  HGLOBAL foreign = HandleListAdd(&other);
  EXPECT_EQ(HandleListRemove(&list_, foreign), 0);
  EXPECT_EQ(HandleListRemove(&list_, nullptr), 0);
  EXPECT_EQ(list_.count, 2u);
  EXPECT_EQ(HandleListContains(&other, foreign), 1);
  HandleListFree(&other);

  EXPECT_EQ(HandleListRemove(&list_, b), 1);
  EXPECT_EQ(list_.lastAdded, nullptr);
  EXPECT_EQ(list_.last, a);
  EXPECT_EQ(HandleListContains(&list_, b), 0);
  EXPECT_EQ(HandleListRemove(&list_, a), 1);
  EXPECT_EQ(list_.first, nullptr);
  EXPECT_EQ(list_.last, nullptr);
  EXPECT_EQ(list_.count, 0u);
}

TEST_F(HandleListTest, UnlinkKeepsBothDirectionsWhole) {
  add(1);
  HGLOBAL b = add(2);
  add(3);
  ASSERT_EQ(HandleListRemove(&list_, b), 1);
  EXPECT_EQ(walk(), (std::vector<int>{1, 3}));
}

TEST_F(HandleListTest, NestedWalkLeavesTheOuterCursorInPlace) {
  for (int v : {1, 2, 3}) add(v);
  std::vector<std::pair<int, int>> pairs;
  ASSERT_EQ(HandleListBegin(&list_), 1);
  while (auto* outer = static_cast<Item*>(HandleListNext(&list_))) {
    const int o = outer->value;
    ASSERT_EQ(HandleListBegin(&list_), 1);
    while (auto* inner = static_cast<Item*>(HandleListNext(&list_)))
      pairs.push_back({o, inner->value});
  }
  EXPECT_EQ(pairs.size(), 9u);
  EXPECT_EQ(pairs.front(), std::make_pair(1, 1));
  EXPECT_EQ(pairs.back(), std::make_pair(3, 3));
  EXPECT_EQ(list_.top, nullptr);
}

TEST_F(HandleListTest, LeavingEarlyEndsTheWalk) {
  for (int v : {1, 2}) add(v);
  ASSERT_EQ(HandleListBegin(&list_), 1);
  ASSERT_NE(HandleListNext(&list_), nullptr);
  EXPECT_EQ(HandleListEnd(&list_), 1);
  EXPECT_EQ(list_.top, nullptr);
}

TEST_F(HandleListTest, AgainFlagReturnsTheCurrentElementOnce) {
  for (int v : {1, 2}) add(v);
  ASSERT_EQ(HandleListBegin(&list_), 1);
  auto* first = static_cast<Item*>(HandleListNext(&list_));
  list_.top->flags |= HLC_AGAIN;
  EXPECT_EQ(HandleListNext(&list_), first);
  EXPECT_EQ(static_cast<Item*>(HandleListNext(&list_))->value, 2);
  HandleListEnd(&list_);
}

// Removing the element a walk stands on moves the cursor off it: the walk
// goes on with the element after it and never touches the freed block.
TEST_F(HandleListTest, RemovingTheElementUnderACursorKeepsTheWalkGoing) {
  struct Case {
    int removeAt;  // value of the element removed while the walk stands on it
    std::vector<int> seen;
  };
  for (const Case& c : {Case{1, {1, 2, 3}}, Case{2, {1, 2, 3}}, Case{3, {1, 2, 3}}}) {
    HandleListFree(&list_);
    std::vector<HGLOBAL> h;
    for (int v : {1, 2, 3}) h.push_back(add(v));
    std::vector<int> seen;
    ASSERT_EQ(HandleListBegin(&list_), 1);
    while (auto* it = static_cast<Item*>(HandleListNext(&list_))) {
      seen.push_back(it->value);
      if (it->value == c.removeAt) {
        ASSERT_EQ(HandleListRemove(&list_, h[size_t(c.removeAt - 1)]), 1);
        if (list_.top) {
          EXPECT_NE(list_.top->element, h[size_t(c.removeAt - 1)]);
        }
      }
    }
    EXPECT_EQ(seen, c.seen) << "removed " << c.removeAt;
    EXPECT_EQ(list_.count, 2u);
  }
}

TEST_F(HandleListTest, FreeEmptiesTheListKeepsTheSizeAndClearsOpenCursors) {
  for (int v : {1, 2, 3}) add(v);
  ASSERT_EQ(HandleListBegin(&list_), 1);
  ASSERT_NE(HandleListNext(&list_), nullptr);
  EXPECT_EQ(HandleListFree(&list_), 1);
  EXPECT_EQ(list_.count, 0u);
  EXPECT_EQ(list_.elementSize, sizeof(Item));
  EXPECT_EQ(list_.first, nullptr);
  EXPECT_EQ(list_.lastAdded, nullptr);
  ASSERT_NE(list_.top, nullptr) << "the open walk's cursor stays";
  EXPECT_EQ(list_.top->element, nullptr);
  EXPECT_EQ(list_.top->address, nullptr);
  EXPECT_EQ(HandleListNext(&list_), nullptr);
  EXPECT_EQ(list_.top, nullptr);
}

TEST_F(HandleListTest, FailedAllocationAddsNothing) {
  add(1);
  win::FailGlobalAllocAfter(1);
  EXPECT_EQ(HandleListAdd(&list_), nullptr);
  win::FailGlobalAllocAfter(0);
  EXPECT_EQ(list_.count, 1u);
  EXPECT_EQ(walk(), (std::vector<int>{1}));
}

}  // namespace
