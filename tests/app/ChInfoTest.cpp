#include "app/ChInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ToneCatalogue.h"
#include "app/UserPrompt.h"
#include "suite/editors/cxTreeView.h"
#include "tests/app/AppGlobals.h"
#include "tests/app/ChInfoFixture.h"

namespace {

using ChInfoTest = ChInfoFixture;

const char* const FreshRow = "%d||||||||||||";

TEST_F(ChInfoTest, AFreshImageShowsTheNumbersOnlyAndOnlyColumnTwoTakesInput) {
  TfChInfo& table = Table();
  EXPECT_EQ(table.Caption(), "Channel Information");
  EXPECT_EQ(table.FormStyle(), fsMDIChild);
  EXPECT_EQ(table.Width(), 877);
  EXPECT_EQ(table.Left(), 20);
  EXPECT_EQ(table.Top(), 20);
  TCellGrid* grid = Grid();
  ASSERT_EQ(grid->RowCount(), 18);
  ASSERT_EQ(grid->ColCount(), 14);
  EXPECT_EQ(RowTexts(1),
            "No.|RX Frequency|TX Frequency|QT/DQT Dec|QT/DQT Enc|TX Power|W/N|Scan Add|Compander|Scrambler|Busy "
            "Lock|PTT ID|Epilogue");
  const Integer widths[] = {50, 80, 80, 80, 80, 60, 60, 60, 62, 60, 60, 55, 60};
  for (Integer c = 1; c <= 13; ++c) EXPECT_EQ(grid->GetColWidth(c), widths[c - 1]) << c;
  for (Integer r = 2; r <= 17; ++r) EXPECT_EQ(RowTexts(r), Format(FreshRow, {r - 1})) << r;
  EXPECT_EQ(table.cxRxDcts->ComboProperties()->Items()->Count(), 205);
  EXPECT_EQ(table.cxTxDcts->ComboProperties()->Items()->Strings(0), "None");

  // A click on any column but the receive frequency opens nothing.
  for (Integer c = 1; c <= 13; ++c) {
    if (c == 2) continue;
    SCOPED_TRACE(c);
    ClickCell(c, 3);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(ShownCombo(), nullptr);
  }
  ClickCell(2, 3);
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_FALSE(ALL->Dirty);
  EXPECT_TRUE(Boxes.empty());
}

// Typing a frequency into an empty row shows the defaults and stores them
// all, busy lock, PTT ID and epilogue included; whatever the locale.
class NewChannelTest : public ChInfoFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(NewChannelTest, TypingAFrequencyStartsAChannelThatHoldsWhatItShows) {
  std::unique_ptr<CommaLocale> comma;
  if (GetParam()) comma = std::make_unique<CommaLocale>();
  UseModel("N41A", "136 - 174MHz");
  ASSERT_EQ(ALL->ModelName, "N41(VHF)");
  ALL->Dirty = false;
  TypeInto(2, 3, "146.52");
  EXPECT_EQ(RowTexts(3), "2|146.52000|146.52000|None|None|High|Wide|No|No|No|No|Off|ON");
  EXPECT_EQ(Record(2), "00 20 65 14 00 20 65 14 FF FF FF FF F6 FD FF FF");
  EXPECT_TRUE(ALL->Dirty);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Grid()->CellAt(3, 3)->ReadOnly, false) << "the TX cell takes input once the row holds a channel";

  // A record with no receive frequency but other bytes cleared: the new
  // channel's record decodes to exactly the row shown.
  SetRecord(3, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Table().DecodeRow(4);
  EXPECT_EQ(RowTexts(4), "3||||||||||||");
  TypeInto(2, 4, "146.52");
  const std::string shown = RowTexts(4);
  EXPECT_EQ(shown, "3|146.52000|146.52000|None|None|High|Wide|No|No|No|No|Off|ON");
  Table().DecodeRow(4);
  EXPECT_EQ(RowTexts(4), shown);
  EXPECT_EQ(Record(3), "00 20 65 14 00 20 65 14 FF FF FF FF F6 01 00 00");
}

INSTANTIATE_TEST_SUITE_P(ChInfo, NewChannelTest, ::testing::Values(false, true));

}  // namespace
