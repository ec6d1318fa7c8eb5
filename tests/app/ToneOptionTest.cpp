/*
 * Checks the tone catalogue, the split of one entry into number, tone and code, and the tone
 * picker. The picker shows one of three coloured grids, switched by its radio buttons. A
 * double-click on a tone column picks that tone. ToneOptionTest shows the picker without a modal
 * loop so clicks reach it, and deletes it in TearDown. The PickTone test instead acts inside the
 * modal picker through idle steps.
 */
#include "app/ToneOption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/ToneCatalogue.h"
#include "controls/CellGrid.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/NonClient.h"
#include "platform/win/SysColors.h"
#include "tests/app/ChInfoFixture.h"
#include "tests/app/PickerSteps.h"
#include "tests/platform/forms/FormsFixture.h"

namespace {

TEST(ToneCatalogue, CatalogueAndDropDownListComeFromOneTable) {
  const std::vector<std::string>& cat = ToneCatalogue();
  // 133 places, with empty ones at 42 to 44 and at 130 to 132.
  ASSERT_EQ(cat.size(), 133u);
  EXPECT_EQ(cat[0], "01-67.0-XZ");
  EXPECT_EQ(cat[33], "22-206.5-8Z");
  EXPECT_EQ(cat[41], "2A-254.1-0Z");
  for (size_t i : {42, 43, 44, 130, 131, 132}) EXPECT_EQ(cat[i], "") << i;
  EXPECT_EQ(cat[45], "1-D023");
  EXPECT_EQ(cat[129], "85-D754");

  const std::vector<std::string>& list = ToneDropDownList();
  // The list is None, then the CTCSS tones, then the DCS tones with N, then the same with I.
  ASSERT_EQ(list.size(), 205u);
  EXPECT_EQ(list[0], "None");
  EXPECT_EQ(list[1], "67.0");
  EXPECT_EQ(list[39], "250.3");
  EXPECT_EQ(list[40], "D023N");
  EXPECT_EQ(list[122], "D754N");
  EXPECT_EQ(list[123], "D023I");
  EXPECT_EQ(list[204], "D754I");
  auto has = [&](const char* tone) { return std::find(list.begin(), list.end(), tone) != list.end(); };
  // Some catalogue tones are absent from the list, such as 206.5 at place 33.
  for (const char* left : {"206.5", "229.1", "254.1", "D525N", "D645N", "D525I", "D645I", "D351I"})
    EXPECT_FALSE(has(left)) << left;
  for (const char* kept : {"203.5", "210.7", "D351N", "D532I"}) EXPECT_TRUE(has(kept)) << kept;
}

TEST(ToneCatalogue, SplitToneEntry) {
  struct Case {
    const char* Entry;
    const char* Number;
    const char* Tone;
    const char* Code;
  };
  // Without a hyphen the whole entry is every part; with one, the part after it is both tone and
  // code, as in 1-D023; after the second hyphen the rest is the code, so a-b-c-d gives c-d.
  for (const Case& c : {Case{"01-67.0-XZ", "01", "67.0", "XZ"}, Case{"1-D023", "1", "D023", "D023"},
                        Case{"", "", "", ""}, Case{"abc", "abc", "abc", "abc"}, Case{"a-b-c-d", "a", "b", "c-d"}}) {
    const TToneEntryParts p = SplitToneEntry(c.Entry);
    EXPECT_EQ(p.Number, c.Number) << c.Entry;
    EXPECT_EQ(p.Tone, c.Tone) << c.Entry;
    EXPECT_EQ(p.Code, c.Code) << c.Entry;
  }
}

class ToneOptionTest : public ChInfoFixture {
 protected:
  // The picker is deleted and the idle handler cleared before the base fixture tears down.
  void TearDown() override {
    delete picker_;
    Application->OnIdle = TIdleEvent();
    ChInfoFixture::TearDown();
  }
  // The picker shown without a modal loop, so a test can click it.
  TfToneOption& Shown() {
    Table();
    // CreateForm stores the new form in picker_.
    Application->CreateForm(TfToneOption::StaticClass(), picker_);
    picker_->Show();
    Pump();
    return *picker_;
  }
  static win::POINT PointOf(TCellGrid* Grid, Integer Col, Integer Row) {
    TRect r = Grid->CellRect(Col, Row);
    TPoint p = Grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    return {p.X, p.Y};
  }
  static void DoubleClick(TCellGrid* Grid, Integer Col, Integer Row) {
    win::InjectDoubleClick(PointOf(Grid, Col, Row));
    Pump();
  }
  static void Click(TControl* Control) {
    // Clicks 6 pixels in from the left edge at mid-height rather than at the middle.
    TPoint p = Control->ClientToScreen({6, Control->Height() / 2});
    win::InjectClick({p.X, p.Y});
    Pump();
  }

  TfToneOption* picker_ = nullptr;
};

TEST_F(ToneOptionTest, LaysOutTheCatalogueAsColouredTables) {
  TfToneOption& p = Shown();
  EXPECT_EQ(p.Caption(), "Channel Tone Option");
  EXPECT_EQ(p.ClientWidth(), 585);
  EXPECT_EQ(p.ClientHeight(), 308);
  EXPECT_EQ(p.lbValue->Items()->Count(), 133);
  EXPECT_EQ(p.gbList->Caption(), "CTCSS");
  EXPECT_TRUE(p.gvCtcss->Visible());
  EXPECT_FALSE(p.gvDcsN->Visible());
  EXPECT_FALSE(p.gvDcsI->Visible());
  EXPECT_EQ(p.ChosenTone, "");
  // Group 4, row 7 holds item 33; the last group ends with three empty places.
  EXPECT_EQ(p.gvCtcss->GetCellForeText(10, 7), "22");
  EXPECT_EQ(p.gvCtcss->GetCellForeText(11, 7), "206.5");
  EXPECT_EQ(p.gvCtcss->GetCellForeText(12, 7), "8Z");
  EXPECT_EQ(p.gvCtcss->GetCellForeText(14, 6), "254.1");
  EXPECT_EQ(p.gvCtcss->GetCellForeText(14, 7), "");
  EXPECT_EQ(p.gvDcsN->GetCellForeText(2, 1), "D023N");
  EXPECT_EQ(p.gvDcsI->GetCellForeText(16, 8), "D754I");
  EXPECT_EQ(p.gvDcsI->GetCellForeText(16, 9), "") << "an empty place gets no suffix";
  // The number column is 32 wide in the CTCSS grid and 25 in the DCS grids; the tone column is 43
  // in both.
  EXPECT_EQ(p.gvCtcss->GetColWidth(1), 32);
  EXPECT_EQ(p.gvCtcss->GetColWidth(2), 43);
  EXPECT_EQ(p.gvDcsI->GetColWidth(1), 25);
  EXPECT_EQ(p.gvDcsI->GetColWidth(2), 43);
  const TCellInfo* tone = p.gvCtcss->CellAt(2, 3);
  EXPECT_TRUE(tone->FontStyle.Contains(fsBold));
  EXPECT_EQ(tone->AlignMode, TAlignMode::taCenter);
  EXPECT_TRUE(tone->TopLine && tone->LeftLine && tone->RightLine && tone->BottomLine);

  // What the screen shows (our renderer): one cell of each colour, away
  // from its text.
  auto pixel = [&p](TCellGrid* g, Integer col, Integer row) {
    TRect r = g->CellRect(col, row);
    // A point 3 pixels in from the left and 4 up from the bottom of the cell lies away from its
    // centred text.
    TPoint at = p.ScreenToClient(g->ClientToScreen({r.Left + 3, r.Bottom - 4}));
    return formstest::PixelAt(p, at.X, at.Y);
  };
  EXPECT_EQ(pixel(p.gvCtcss, 1, 2), TColor((227 << 16) | (141 << 8) | 249));
  EXPECT_EQ(pixel(p.gvCtcss, 2, 2), clWhite);
  EXPECT_EQ(pixel(p.gvCtcss, 3, 2), TColor((112 << 16) | (249 << 8) | 225));
  // The radio button makes the DCS-N grid visible, so its colour can be read.
  Click(p.rDCSN);
  EXPECT_EQ(pixel(p.gvDcsN, 1, 2), TColor((220 << 16) | (231 << 8) | 47));
}

TEST_F(ToneOptionTest, ADoubleClickOnAToneColumnPicksItAndOnlyThere) {
  TfToneOption& p = Shown();
  DoubleClick(p.gvCtcss, 10, 7);  // the number column
  EXPECT_TRUE(p.Visible());
  EXPECT_EQ(p.ChosenTone, "");
  DoubleClick(p.gvCtcss, 12, 7);  // the code column
  EXPECT_TRUE(p.Visible());
  // Only the tone column closes the picker with a tone.
  DoubleClick(p.gvCtcss, 11, 7);
  EXPECT_FALSE(p.Visible());
  EXPECT_EQ(p.ChosenTone, "206.5") << "a tone the drop-down lists do not offer";

  // Showing the picker again clears ChosenTone.
  p.Show();
  Pump();
  EXPECT_EQ(p.ChosenTone, "");
  Click(p.rDCSI);
  EXPECT_TRUE(p.gvDcsI->Visible());
  EXPECT_FALSE(p.gvCtcss->Visible());
  EXPECT_EQ(p.gbList->Caption(), "DCS-I");
  // In the DCS grids column 1 is the number and column 2 the tone with its suffix.
  DoubleClick(p.gvDcsI, 1, 1);
  EXPECT_TRUE(p.Visible());
  DoubleClick(p.gvDcsI, 2, 1);
  EXPECT_EQ(p.ChosenTone, "D023I");

  // An empty place of a tone column closes with nothing.
  p.Show();
  Pump();
  Click(p.rCTCSS);
  // An empty place at the end of the last group.
  DoubleClick(p.gvCtcss, 14, 8);
  EXPECT_FALSE(p.Visible());
  EXPECT_EQ(p.ChosenTone, "");
}

TEST_F(ToneOptionTest, PickToneGivesTheToneOrNothingWhenClosedByTheSystemButton) {
  Table();
  IdleSteps steps;
  // The steps run from idle time inside PickTone's modal loop.
  Application->OnIdle = TIdleEvent(&steps, &IdleSteps::Idle);
  steps.Steps = {[] {
                   TfToneOption* p = OpenPicker();
                   ASSERT_NE(p, nullptr);
                   // Centred on the main window, with the integer halving of the width difference.
                   EXPECT_EQ(p->Left(), fMainFrm->Left() + (fMainFrm->Width() - p->Width()) / 2);
                   DoubleClick(p->gvCtcss, 2, 1);
                 }};
  EXPECT_EQ(PickTone(), "67.0");

  // The steps are reset before the idle handler is hooked again.
  steps = IdleSteps{};
  steps.Steps = {[] {
    TfToneOption* p = OpenPicker();
    ASSERT_NE(p, nullptr);
    // Closing through the system command gives an empty tone.
    win::SendMessage(p->Handle(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
  }};
  Application->OnIdle = TIdleEvent(&steps, &IdleSteps::Idle);
  EXPECT_EQ(PickTone(), "");
}

}  // namespace
