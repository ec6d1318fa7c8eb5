// Character-printer reports: objects snapping to the character grid, the
// page's paper and font style, the objects' differences in prepared pages,
// and their registration.
#include "report/frxDMPClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/rtl/Streams.h"
#include "platform/win/WinSpool.h"
#include "report/frxBands.h"
#include "report/frxClass.h"
#include "report/frxRegistries.h"

namespace {

// A report with one character-printer page and a master band on it.
struct DMPReport {
  DMPReport() {
    page->SetName("DMPPage1");
    band->SetName("Band1");
    // The band stands at 17 and is 34 high, two rows of 17. The memos below count their absolute
    // top from this 17.
    band->SetBounds(0, 17, 0, 34);
  }
  // Fields are built in declaration order, so the report exists before the page gets its address,
  // and the page exists before the band.
  TfrxReport report{nullptr};
  TfrxDMPPage* page = new TfrxDMPPage(&report);
  TfrxMasterData* band = new TfrxMasterData(page);
};

TEST(frxDMPClassTest, ObjectsSnapToTheCharacterGrid) {
  DMPReport r;
  // Each case names a view, the alignment it is given, a value written through a member setter and
  // read back through the matching getter, and the snapped value the getter must return.
  struct Case {
    const char* what;
    TfrxView* view;
    TfrxAlign align;
    double value;
    void (TfrxComponent::*set)(double);
    double (TfrxComponent::*get)() const;
    double expected;
  };
  auto* memo = new TfrxDMPMemoView(r.band);
  auto* line = new TfrxDMPLineView(r.band);
  auto* command = new TfrxDMPCommand(r.band);
  using C = TfrxComponent;
  // Text and commands snap to whole cells of 9.6 by 17. 100 / 9.6 ≈ 10.4 gives 10 cells, 96. 24 /
  // 9.6 = 2.5 goes to the even 2, 19.2. 30 / 17 ≈ 1.8 gives 2 rows, 34. A right-aligned text cuts
  // 105 / 9.6 ≈ 10.9 down to 10. A line sits half a cell before its nearest cell: 105 goes to 11
  // cells, 105.6, less 4.8 is 100.8; -15 goes to -2 cells, -19.2, plus 4.8 is -14.4.
  const Case cases[] = {
      {"text left", memo, baNone, 100, &C::SetLeft, &C::Left, 96},
      {"text left, a half cell to the even one", memo, baNone, 24, &C::SetLeft, &C::Left, 19.2},
      {"text left aligned right is cut", memo, baRight, 105, &C::SetLeft, &C::Left, 96},
      {"text top", memo, baNone, 30, &C::SetTop, &C::Top, 34},
      {"text width", memo, baNone, 100, &C::SetWidth, &C::Width, 96},
      {"text height", memo, baNone, 40, &C::SetHeight, &C::Height, 34},
      {"line left", line, baNone, 105, &C::SetLeft, &C::Left, 100.8},
      {"line left, negative", line, baNone, -15, &C::SetLeft, &C::Left, -14.4},
      {"line left aligned right", line, baRight, 105, &C::SetLeft, &C::Left, 100.8},
      {"line top", line, baNone, 30, &C::SetTop, &C::Top, 25.5},
      {"line width", line, baNone, 105, &C::SetWidth, &C::Width, 105.6},
      {"line width aligned to the width is cut", line, baWidth, 105, &C::SetWidth, &C::Width, 96},
      {"line height is free", line, baNone, 30, &C::SetHeight, &C::Height, 30},
      {"command left", command, baNone, 100, &C::SetLeft, &C::Left, 96},
      {"command top", command, baNone, 30, &C::SetTop, &C::Top, 34},
      {"command width is free", command, baNone, 100, &C::SetWidth, &C::Width, 100},
  };
  // A line's width rounds to whole cells (105 gives 11 cells, 105.6) unless the line is aligned to
  // the width, when it is cut to 10 cells. A line's height and a command's width are not snapped
  // at all.
  for (const Case& c : cases) {
    // The alignment is set before the value because the cut and the half-cell cases depend on it.
    c.view->Align = c.align;
    (c.view->*c.set)(c.value);
    EXPECT_NEAR((c.view->*c.get)(), c.expected, 1e-9) << c.what;
    // A snapped value stays where it is when written again (as a file
    // read back writes it); a right-aligned line's place is its alignment's.
    if (c.view == line && c.align == baRight) continue;
    (c.view->*c.set)((c.view->*c.get)());
    EXPECT_NEAR((c.view->*c.get)(), c.expected, 1e-9) << c.what << ", written again";
  }
}

TEST(frxDMPClassTest, BandsSnapOnlyOnACharacterPage) {
  DMPReport r;
  // On a character page the band snaps to rows: 20 / 17 ≈ 1.2 gives one row, 17, and 30 gives two
  // rows, 34.
  r.band->SetTop(20);
  r.band->SetHeight(30);
  EXPECT_DOUBLE_EQ(r.band->Top(), 17);
  EXPECT_DOUBLE_EQ(r.band->Height(), 34);
  // The plain page belongs to the same report, so the page kind is the only difference.
  auto* plainPage = new TfrxReportPage(&r.report);
  auto* plain = new TfrxMasterData(plainPage);
  plain->SetTop(20);
  plain->SetHeight(30);
  EXPECT_DOUBLE_EQ(plain->Top(), 20);
  EXPECT_DOUBLE_EQ(plain->Height(), 30);
}

TEST(frxDMPClassTest, PaperIsWholeCells) {
  TfrxDMPPage page(nullptr);
  // A4 comes out as 83 columns by 66 rows: each dimension is a whole number of cells times the
  // cell size, divided by 3.77953 as the expectations show.
  page.SetPaperSize(win::DMPAPER_A4);
  EXPECT_EQ(page.PaperSize(), win::DMPAPER_A4) << "a paper of the table stays named";
  EXPECT_NEAR(page.PaperWidth(), 83 * 9.6 / 3.77953, 1e-9);
  EXPECT_NEAR(page.PaperHeight(), 66 * 17 / 3.77953, 1e-9);
  EXPECT_NEAR(page.Width(), std::round(83 * 9.6), 1e-9) << "the page's dimensions follow the snapped paper";
  // A width of 100 holds 100 × 3.77953 / 9.6 ≈ 39.4 cells and is cut to 39. The size no longer
  // matches a named paper, so the paper number becomes 256.
  page.SetPaperWidth(100);
  EXPECT_NEAR(page.PaperWidth(), 39 * 9.6 / 3.77953, 1e-9);
  EXPECT_EQ(page.PaperSize(), 256);
}

TEST(frxDMPClassTest, TextDrawsInThePrintersFontFromItsStyle) {
  DMPReport r;
  auto* memo = new TfrxDMPMemoView(r.band);
  EXPECT_EQ(memo->Font()->GetName(), "Courier New");
  EXPECT_EQ(memo->Font()->GetSize(), 12);
  EXPECT_TRUE(memo->ParentFont());
  EXPECT_EQ(memo->GapX, 0);
  EXPECT_EQ(memo->GapY, 0);
  EXPECT_EQ(memo->CharSpacing, 0);
  EXPECT_EQ(memo->LineSpacing, 1);

  // Bold and underline reach the screen font; wide does not appear among the font's styles. Giving
  // the memo a style of its own stops it following its parent.
  memo->SetFontStyle(TfrxDMPFontStyles{fsxBold, fsxUnderline, fsxWide});
  EXPECT_FALSE(memo->ParentFont());
  EXPECT_EQ(memo->Font()->GetStyle(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(memo->Font()->GetName(), "Courier New");

  // The page's style reaches the objects that follow their parent's font,
  // also those standing on a band, and leaves those with a style of their own.
  auto* follower = new TfrxDMPMemoView(r.band);
  auto* line = new TfrxDMPLineView(r.band);
  r.page->SetFontStyle(TfrxDMPFontStyles{fsxCondensed, fsxItalic});
  EXPECT_EQ(follower->FontStyle(), (TfrxDMPFontStyles{fsxCondensed, fsxItalic}));
  // Of condensed and italic, only italic shows in the screen font, and the face stays Courier New.
  EXPECT_EQ(follower->Font()->GetStyle(), TFontStyles{fsItalic});
  EXPECT_EQ(follower->Font()->GetName(), "Courier New");
  EXPECT_TRUE(follower->ParentFont());
  EXPECT_EQ(line->FontStyle(), (TfrxDMPFontStyles{fsxCondensed, fsxItalic}));
  EXPECT_EQ(memo->FontStyle(), (TfrxDMPFontStyles{fsxBold, fsxUnderline, fsxWide}));
  EXPECT_EQ(r.page->Font()->GetName(), "Courier New");

  // Following the parent again takes the page's style; a new object starts
  // with it.
  memo->SetParentFont(true);
  EXPECT_EQ(memo->FontStyle(), (TfrxDMPFontStyles{fsxCondensed, fsxItalic}));
  EXPECT_EQ((new TfrxDMPMemoView(r.band))->FontStyle(), (TfrxDMPFontStyles{fsxCondensed, fsxItalic}));
  line->SetFontStyle(TfrxDMPFontStyles{fsx12cpi});
  EXPECT_FALSE(line->ParentFont());
}

TEST(frxDMPClassTest, TheFrameLiesHalfACellOutsideAndMeasuresAreWholeCells) {
  DMPReport r;
  auto* memo = new TfrxDMPMemoView(r.band);
  memo->SetBounds(96, 17, 96, 17);
  memo->SetText(u"ONE\r\nTWO\r\nTHREE");
  // The scale is 2 in both directions and the offset is 10 across and 20 down, so each device edge
  // is the report position × 2 + offset, rounded.
  memo->ComputeDrawRect(nullptr, 2, 2, 10, 20);
  // Band at 17 on the page: the memo's absolute top is 34.
  EXPECT_EQ(memo->X(), static_cast<Integer>(std::lround((96 - 4.8) * 2 + 10)));
  EXPECT_EQ(memo->X1(), static_cast<Integer>(std::lround((96 + 96 + 4.8) * 2 + 10)));
  EXPECT_EQ(memo->Y(), static_cast<Integer>(std::lround((34 - 8.5) * 2 + 20)));
  EXPECT_EQ(memo->Y1(), static_cast<Integer>(std::lround((34 + 17 + 8.5) * 2 + 20)));
  EXPECT_EQ(memo->DX(), memo->X1() - memo->X());

  // Measured height and width come out as whole rows of 17 and whole cells of 9.6. Three text
  // lines need at least three rows, 51.
  const double height = memo->CalcHeight();
  EXPECT_NEAR(std::remainder(height, 17), 0, 1e-9) << height;
  EXPECT_GE(height, 51) << "three lines";
  const double width = memo->CalcWidth();
  EXPECT_NEAR(std::remainder(width, 9.6), 0, 1e-9) << width;
  EXPECT_GT(width, 0);
}

TEST(frxDMPClassTest, StylesAndCommandsAreKeptInFilesAndDifferences) {
  DMPReport r;
  r.page->SetFontStyle(TfrxDMPFontStyles{fsxCondensed});
  auto* follower = new TfrxDMPMemoView(r.band);
  follower->SetName("Follower");
  auto* own = new TfrxDMPMemoView(r.band);
  own->SetName("Own");
  own->SetFontStyle(TfrxDMPFontStyles{fsxBold, fsx15cpi});
  auto* command = new TfrxDMPCommand(r.band);
  command->SetName("Cmd");
  // The command holds an escape byte plus the three characters that need escaping in an XML
  // attribute.
  command->Command = "\x1b" "E<&>";

  TStringStream out;
  // Saving and loading through a string stream gives a second report whose objects are checked by
  // name.
  r.report.SaveToStream(out);
  TfrxReport again(nullptr);
  TStringStream in(out.DataString());
  again.LoadFromStream(in);
  auto* page = dynamic_cast<TfrxDMPPage*>(again.FindObject("DMPPage1"));
  ASSERT_NE(page, nullptr) << out.DataString();
  EXPECT_EQ(page->FontStyle(), TfrxDMPFontStyles{fsxCondensed});
  auto* follower2 = dynamic_cast<TfrxDMPMemoView*>(again.FindObject("Follower"));
  auto* own2 = dynamic_cast<TfrxDMPMemoView*>(again.FindObject("Own"));
  auto* command2 = dynamic_cast<TfrxDMPCommand*>(again.FindObject("Cmd"));
  ASSERT_TRUE(follower2 && own2 && command2);
  EXPECT_TRUE(follower2->ParentFont());
  EXPECT_EQ(follower2->FontStyle(), TfrxDMPFontStyles{fsxCondensed}) << "its style is the page's, not written";
  EXPECT_EQ(own2->FontStyle(), (TfrxDMPFontStyles{fsxBold, fsx15cpi}));
  EXPECT_EQ(command2->Command, command->Command);

  // Differences against the template, as prepared pages store them.
  TfrxDMPMemoView reference(nullptr);
  EXPECT_NE(own->ChangedAttributes(&reference).find(" FontStyle=\"257\""), std::string::npos)
      << own->ChangedAttributes(&reference);
  // Back at the empty style the memo matches the template, so no FontStyle attribute is written.
  own->SetFontStyle(TfrxDMPFontStyles{});
  EXPECT_EQ(own->ChangedAttributes(&reference).find("FontStyle"), std::string::npos);
  TfrxDMPCommand plain(nullptr);
  // In the written Command, less-than, ampersand and greater-than become numeric character
  // references while the escape byte stays as it is. An object compared with itself writes no
  // Command.
  EXPECT_NE(command->ChangedAttributes(&plain).find(" Command=\"\x1b" "E&#60;&#38;&#62;\""), std::string::npos)
      << command->ChangedAttributes(&plain);
  EXPECT_EQ(plain.ChangedAttributes(&plain).find("Command"), std::string::npos);
}

TEST(frxDMPClassTest, TheObjectsAreRegistered) {
  // The page class is found by its name in the class registry.
  EXPECT_EQ(GetClass("TfrxDMPPage"), TfrxDMPPage::StaticClass());
  struct Expected {
    TClass cls;
    Integer image;
    const char* title;
  };
  const Expected expected[] = {{TfrxDMPMemoView::StaticClass(), 2, "obDMPText"},
                               {TfrxDMPLineView::StaticClass(), 5, "obDMPLine"},
                               {TfrxDMPCommand::StaticClass(), 53, "obDMPCmd"}};
  // Each object class must be found by its own name and appear exactly once in the list frxObjects
  // returns, with its button image index, no bitmap and no flags. A freshly made instance must
  // show its title key.
  for (const Expected& e : expected) {
    EXPECT_EQ(GetClass(e.cls->Name), e.cls);
    Integer found = 0;
    for (Integer i = 0; i < frxObjects()->Count(); ++i) {
      TfrxObjectItem* item = frxObjects()->Items(i);
      if (item->ClassRef != e.cls) continue;
      ++found;
      EXPECT_EQ(item->ButtonImageIndex, e.image) << e.cls->Name;
      EXPECT_EQ(item->ButtonBmp, nullptr);
      EXPECT_EQ(item->Flags, 0);
    }
    EXPECT_EQ(found, 1) << e.cls->Name;
    // The made object is held in a unique_ptr, so each iteration deletes it.
    std::unique_ptr<TfrxComponent> made(static_cast<TfrxComponent*>(CreateComponent(e.cls, nullptr)));
    EXPECT_EQ(made->DisplayTitle(), e.title);
  }
}

}  // namespace
