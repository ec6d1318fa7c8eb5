// The page layout of the preview: where sheets lie on the desk in one and
// two columns, their bounds at a zoom on desks narrower and wider than a
// sheet, finding the sheet at a scroll offset, and the desk's size.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "report/frxPreviewWorkspace.h"

namespace {

struct TSheet {
  Integer Width, Height;
};

std::unique_ptr<TfrxPageList> Layout(Integer Columns, const std::vector<TSheet>& Sheets) {
  auto list = std::make_unique<TfrxPageList>();
  list->SetColumns(Columns);
  for (const TSheet& s : Sheets) list->AddSheet(s.Width, s.Height);
  return list;
}

TEST(frxPageListTest, SheetsLieInRowsTenPixelsApart) {
  struct TCase {
    Integer Columns;
    std::vector<TSheet> Sheets;
    std::vector<Integer> Tops, Columns_;
    Integer MaxWidth;
  } cases[] = {
      {1, {{794, 1123}, {794, 1123}, {600, 400}}, {10, 1143, 2276}, {0, 0, 0}, 804},
      // A row is as tall as its tallest sheet, and as wide as its sheets and
      // their gaps.
      {2, {{794, 1000}, {794, 1123}, {500, 800}}, {10, 10, 1143}, {0, 1, 0}, 1608},
      {2, {{794, 1123}}, {10}, {0}, 804},
  };
  for (const TCase& c : cases) {
    const auto list = Layout(c.Columns, c.Sheets);
    ASSERT_EQ(list->Count(), static_cast<Integer>(c.Sheets.size()));
    for (Integer i = 0; i < list->Count(); ++i) {
      EXPECT_EQ(list->Items(i)->Top, c.Tops[i]) << c.Columns << " columns, sheet " << i;
      EXPECT_EQ(list->Items(i)->Column, c.Columns_[i]) << c.Columns << " columns, sheet " << i;
    }
    EXPECT_EQ(list->MaxWidth(), c.MaxWidth);
  }
  // Setting the columns empties the layout.
  const auto list = Layout(1, {{794, 1123}});
  list->SetColumns(2);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->MaxWidth(), 0);
}

TEST(frxPageListTest, BoundsAreCentredOrTenPixelsInAtAnyZoom) {
  const auto oneColumn = Layout(1, {{794, 1123}, {794, 1123}});
  const auto twoColumns = Layout(2, {{794, 1123}, {794, 1123}});
  const TfrxPageList& one = *oneColumn;
  const TfrxPageList& two = *twoColumns;
  struct TCase {
    const TfrxPageList* List;
    Integer Index, ClientWidth;
    double Zoom;
    TRect Bounds;
  } cases[] = {
      {&one, 0, 1000, 1.0, {103, 10, 897, 1133}},
      {&one, 1, 1000, 0.5, {302, 572, 699, 1134}},
      // Narrower than the sheet: 10 pixels in, not scaled.
      {&one, 0, 500, 2.0, {10, 20, 1598, 2266}},
      {&one, 1, 700, 1.0, {10, 1143, 804, 2266}},
      // Two columns: the row is centred, and the second sheet starts a
      // scaled width and a scaled gap after the first.
      {&two, 0, 1000, 0.5, {100, 5, 497, 567}},
      {&two, 1, 1000, 0.5, {502, 5, 899, 567}},
      {&two, 1, 1000, 1.0, {10 + 804, 10, 10 + 804 + 794, 1133}},
      // An index outside the layout stands for an A4 sheet.
      {&one, 5, 1000, 1.0, {103, 10, 897, 1133}},
      {&one, -1, 300, 1.0, {10, 10, 804, 1133}},
  };
  for (const TCase& c : cases) {
    const TRect r = c.List->GetPageBounds(c.Index, c.ClientWidth, c.Zoom);
    EXPECT_EQ(r, c.Bounds) << c.List->Columns() << " columns, sheet " << c.Index << " on " << c.ClientWidth
                           << " at " << c.Zoom;
  }
}

TEST(frxPageListTest, FindPageTakesTheSheetAtTheOffset) {
  const auto layout = Layout(1, {{794, 1123}, {794, 1123}, {794, 1123}});
  const TfrxPageList& list = *layout;
  struct TCase {
    Integer Offset;
    bool Exact;
    double Zoom;
    Integer Page;
  } cases[] = {
      {0, true, 1.0, -1},   // above the first sheet
      {9, true, 1.0, -1},
      {10, true, 1.0, 0},
      {0, false, 1.0, 0},   // a fifth of the first sheet is enough
      {1142, true, 1.0, 0},
      {1143, true, 1.0, 1},
      {917, false, 1.0, 0},  // 917 + 225 is short of 1143
      {918, false, 1.0, 1},
      {571, true, 0.5, 0},   // 571 is above 1143 x 0.5
      {572, true, 0.5, 1},
      {100000, true, 1.0, 2},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(list.FindPage(c.Offset, c.Exact, c.Zoom), c.Page)
        << "offset " << c.Offset << (c.Exact ? " exact" : "") << " at " << c.Zoom;
  EXPECT_EQ(TfrxPageList().FindPage(0, false, 1.0), -1);
}

TEST(frxPageListTest, MaxBoundsAreTheWidestRowAndTheLastSheetsBottom) {
  EXPECT_EQ(TfrxPageList().GetMaxBounds(1000, 1.0), (TPoint{0, 0}));
  EXPECT_EQ(Layout(1, {{794, 1123}, {794, 1123}})->GetMaxBounds(1000, 1.0), (TPoint{804, 2266}));
  EXPECT_EQ(Layout(2, {{794, 1123}, {794, 1123}, {794, 1123}})->GetMaxBounds(1000, 0.5), (TPoint{804, 1134}));
  // Mended: a huge zoom of a long report stops at the end of the range
  // instead of wrapping to a negative size.
  TfrxPageList list;
  for (int i = 0; i < 3000; ++i) list.AddSheet(794, 1123);
  EXPECT_EQ(list.GetMaxBounds(1000, 1000.0).Y, INT_MAX);
}

}  // namespace
