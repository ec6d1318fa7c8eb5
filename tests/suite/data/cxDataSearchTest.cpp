#include "suite/data/cxDataSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/data/cxCustomDataController.h"
#include "tests/suite/data/DataControllerFixture.h"

using namespace data_test;

namespace {

struct SearchTest : testing::Test {
  std::unique_ptr<TTestDataController> dc = NewController();
  Integer name = dc->AddColumn("Name", TcxStringValueType::Class());
  TcxDataControllerSearch* search = dc->Search();
  TRecorder owner_log{dc.get()};

  void SetUp() override {
    dc->AddRows({{"apple"}, {"Banana"}, {"avocado"}, {"cherry"}, {"ab"}, {"Apricot"}});
    owner_log.Take();
  }
};

TEST_F(SearchTest, LocateWrapsFromTheFocusedRecordAndIgnoresLetterCase) {
  const struct {
    Integer focused;
    const char* text;
    bool found;
    Integer result;  // the focused record afterwards
  } cases[] = {
      {0, "a", true, 0},      // the focused record matches: it stays
      {1, "a", true, 2},      // the next match after the focus
      {5, "av", true, 2},     // after the last match: wraps to the start
      {0, "AB", true, 4},     // letter case does not matter
      {0, "abc", false, 0},   // longer than the record's text "ab"
      {3, "zz", false, 3},    // nothing matches: the focus stays
      {-1, "cher", true, 3},  // nothing focused: from the first position
      {2, "", false, 2},      // an empty text finds nothing
  };
  for (const auto& c : cases) {
    dc->ChangeFocusedRowIndex(c.focused);
    EXPECT_EQ(search->Locate(name, c.text), c.found) << c.text << " from " << c.focused;
    EXPECT_EQ(dc->GetFocusedRecordIndex(), c.result) << c.text << " from " << c.focused;
    if (c.found) {
      EXPECT_EQ(search->SearchText(), c.text);
    }
  }
  EXPECT_EQ(ErrorOf([&] { search->Locate(3, "a"); }), "ItemIndex out of range");
}

TEST_F(SearchTest, LocateNextNeverWraps) {
  dc->ChangeFocusedRowIndex(0);
  ASSERT_TRUE(search->Locate(name, "a"));
  std::vector<Integer> visited;
  while (search->LocateNext(true)) visited.push_back(dc->GetFocusedRecordIndex());
  EXPECT_EQ(visited, (std::vector<Integer>{2, 4, 5}));
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 5);
  ASSERT_TRUE(search->LocateNext(false));
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 4);
  dc->ChangeFocusedRowIndex(0);
  EXPECT_FALSE(search->LocateNext(true));  // the focus move ended the search
}

TEST_F(SearchTest, FocusMovesEndTheSearchButItsOwnFocusingDoesNot) {
  dc->ChangeFocusedRowIndex(1);
  owner_log.Take();
  ASSERT_TRUE(search->Locate(name, "ch"));
  EXPECT_EQ(owner_log.Lines("search").size(), 1u);
  EXPECT_TRUE(search->Searching());
  ASSERT_TRUE(search->Locate(name, "ap"));  // from record 3 on: record 5
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 5);
  EXPECT_TRUE(search->Searching());
  EXPECT_EQ(search->ItemIndex(), name);
  owner_log.Take();
  dc->GotoPrev();  // a move of the user's
  EXPECT_FALSE(search->Searching());
  EXPECT_EQ(search->SearchText(), "");
  EXPECT_EQ(owner_log.Lines("search").size(), 1u);
  EXPECT_FALSE(search->LocateNext(true));
  // An edit that begins ends the search too.
  ASSERT_TRUE(search->Locate(name, "ch"));
  ASSERT_TRUE(dc->Edit());
  EXPECT_FALSE(search->Searching());
  dc->Cancel();
  // A locked search is not ended.
  ASSERT_TRUE(search->Locate(name, "b"));
  search->Lock();
  dc->GotoFirst();
  search->Unlock();
  EXPECT_TRUE(search->Searching());
}

TEST_F(SearchTest, AFoundRecordBecomesTheOnlySelectedRow) {
  dc->SetMultiSelect(true);
  dc->SelectAll();
  ASSERT_TRUE(search->Locate(name, "cherry"));
  EXPECT_EQ(dc->GetSelectedCount(), 1);
  EXPECT_EQ(dc->GetSelectedRowIndex(0), 3);
  dc->SelectAll();
  ASSERT_TRUE(search->Locate(name, "a"));  // record 4
  ASSERT_TRUE(search->LocateNext(true));
  EXPECT_EQ(dc->GetSelectedCount(), 1);
  EXPECT_EQ(dc->GetSelectedRowIndex(0), 5);
}

}  // namespace
