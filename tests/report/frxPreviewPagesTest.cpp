/*
 * Tests TfrxPreviewPages and TfrxDictionary. The fixture builds one report with two source pages:
 * a master-data band holding two memos and a picture plus a page footer, and a second page holding
 * one memo. Each test then drives the preview pages through adding pages and objects, rebuilding
 * pages, caching, swapping to a file, saving and loading, anchors, the outline, moved output and
 * editing. Start must run before pages are added, because registering the source pages gives each
 * template its short name and source copy. The dictionary tests check the short-name rule against
 * a separate model driven by seeded random steps.
 */
#include "report/frxPreviewPages.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "report/frxBands.h"
#include "report/frxClass.h"
#include "report/frxMemoView.h"
#include "report/frxPages.h"
#include "report/frxPictureView.h"
#include "report/frxReportOptions.h"
#include "tests/report/ReportDoubles.h"
#include "tests/report/ReportPictures.h"
#include "tests/support/PngFiles.h"
#include "tests/support/RandomRun.h"
#include "tests/support/TempFolder.h"

namespace {

// report_ is declared first, so it exists before the pages and views that receive it or a parent
// in their member initializers. The constructor body then installs preview pages and a test
// engine, and names and places the templates.
class frxPreviewPagesTest : public ::testing::Test {
 protected:
  frxPreviewPagesTest() {
    report_.SetPreviewPages(std::make_unique<TfrxPreviewPages>(&report_));
    report_.SetEngine(std::make_unique<TTestEngine>(&report_));
    page_->SetName("Page1");
    band_->SetName("MasterData1");
    // The band spans tops 100 to 120, which is the bottom of bands the second test expects.
    band_->SetBounds(0, 100, 700, 20);
    memo1_->SetName("Memo1");
    memo1_->SetBounds(0, 0, 100, 20);
    memo1_->SetText(u"template");
    memo2_->SetName("Memo2");
    picture_->SetName("Picture1");
    footer_->SetName("PageFooter1");
    // The footer sits far below the band, at 1000 to 1030, so counting it would push the bottom of
    // bands to 1030 instead of 120.
    footer_->SetBounds(0, 1000, 700, 30);
    second_->SetName("Page2");
    memo3_->SetName("Memo3");
  }

  // The cast holds because the constructor installed a TfrxPreviewPages.
  TfrxPreviewPages& Pages() { return *static_cast<TfrxPreviewPages*>(report_.PreviewPages()); }
  TfrxXMLItem* PageItem(Integer Index) { return Pages().PagesNode()->Items(Index); }

  // Source pages of both report pages and the final pass running.
  void Start() {
    // Registration order fixes the source names: page_ becomes Page0 and second_ becomes Page1, as
    // GetSourceName shows later.
    Pages().AddSourcePage(page_);
    Pages().AddSourcePage(second_);
    report_.Engine()->FinalPass = true;
  }

  TfrxReport report_{nullptr};
  TfrxReportPage* page_ = new TfrxReportPage(&report_);
  TfrxMasterData* band_ = new TfrxMasterData(page_);
  TfrxMemoView* memo1_ = new TfrxMemoView(band_);
  TfrxMemoView* memo2_ = new TfrxMemoView(band_);
  TfrxPictureView* picture_ = new TfrxPictureView(band_);
  TfrxPageFooter* footer_ = new TfrxPageFooter(page_);
  TfrxReportPage* second_ = new TfrxReportPage(&report_);
  TfrxMemoView* memo3_ = new TfrxMemoView(second_);
};

// Each case lists the "m" names already taken and the name AddUniqueName should give next. For
// {"m9"}, halving runs 10000, 5000, …, 19, 9 and stops at the taken 9, and counting up then gives
// m10. For {"m2"}, halving stops at 2 and counting gives m3. With nothing taken, halving reaches
// 1, which is free, so the result is m1.
TEST(frxDictionaryTest, ShortNamesHalveThenCountUp) {
  struct Case {
    std::vector<const char*> taken;
    const char* next;
  };
  const Case cases[] = {
      {{}, "m1"}, {{"m1"}, "m2"}, {{"m1", "m2", "m3"}, "m4"}, {{"m2"}, "m3"}, {{"m9"}, "m10"}, {{"m625"}, "m626"},
  };
  for (const Case& c : cases) {
    TfrxDictionary dictionary;
    for (const char* name : c.taken) dictionary.AddName(name, std::string("Page0.") + name, nullptr);
    // The streamed size identifies the failing case.
    EXPECT_EQ(dictionary.AddUniqueName("m", "Page0.New", nullptr), c.next) << c.taken.size();
    // AddUniqueName also records the source name under the short name it returned.
    EXPECT_EQ(dictionary.GetSourceName(c.next), "Page0.New");
  }
}

// Short names given one after another skip the runs of names taken before;
// whatever names come between them (short names read from a file, names of
// other prefixes, names at the halving points 10000, 5000, ... 2), each is
// the one the rule gives: halve from 10000 while free, then count up.
TEST(frxDictionaryTest, ShortNamesFollowTheRuleAfterAnyNames) {
  // Each seed seeds its own mt19937, so a run repeats exactly. The step log lets a failure message
  // show the steps that led to it.
  const random_run::TSeedRange seeds = random_run::RandomSeeds(10);
  for (unsigned seed = seeds.First; seed < seeds.End; ++seed) {
    random_run::TStepLog log{seed, {}};
    std::mt19937 random(seed);
    TfrxDictionary dictionary;
    std::set<std::string> taken;
    // Independent model of the rule. Halve from 10000 while the name is free and the number is
    // above 1, then count up past taken names. With m1 taken, halving reaches 1, which is taken,
    // so counting gives m2.
    const auto ruled = [&](const std::string& prefix) {
      Integer number = 10000;
      while (!taken.count(prefix + IntToStr(number)) && number > 1) number /= 2;
      while (taken.count(prefix + IntToStr(number))) ++number;
      return prefix + IntToStr(number);
    };
    const char* const prefixes[] = {"m", "b", ""};
    // These are the numbers halving passes through, plus a few neighbours. Adding 0 to 2 to them
    // puts file names right at and just after the points where halving stops.
    const Integer near[] = {1, 2, 3, 4, 9, 10, 19, 39, 78, 156, 312, 625, 1250, 2500, 5000, 10000, 10001};
    for (int step = 0; step < 3000; ++step) {
      // The empty prefix makes names that are bare numbers.
      const std::string prefix = prefixes[random() % 3];
      // One step in four adds a name as if read from a file; the others ask for a unique name and
      // check it against the model.
      if (random() % 4 == 0) {
        // A name read from a file: near a halving point, or anywhere.
        const Integer number = random() % 2 ? near[random() % std::size(near)] + static_cast<Integer>(random() % 3)
                                            : static_cast<Integer>(random() % 12000);
        const std::string name = prefix + IntToStr(number);
        log.Steps.push_back("add " + name);
        dictionary.AddName(name, "Page0." + name, nullptr);
        taken.insert(name);
      } else {
        const std::string expected = ruled(prefix);
        log.Steps.push_back("unique '" + prefix + "' -> " + expected);
        // ASSERT ends this seed at the first mismatch, and the log text shows how it was reached.
        ASSERT_EQ(dictionary.AddUniqueName(prefix, "Page0.X", nullptr), expected) << log.Text();
        taken.insert(expected);
      }
      // At steps 999, 1999 and 2999, the dictionary and the model are both emptied, so the rule is
      // also checked from a fresh start.
      if (step % 1000 == 999) {
        log.Steps.push_back("clear");
        dictionary.Clear();
        taken.clear();
      }
    }
  }
}

// Short names count per class prefix across both source pages: the page footer is b2 after the
// band's b1, and Page2's memo continues as m3. Template and copy point to each other through
// PreparedLink, and the copy's stored text starts with its class name.
TEST_F(frxPreviewPagesTest, SourceCopiesAreNamedShortly) {
  Start();
  EXPECT_EQ(band_->ShortName, "b1");
  EXPECT_EQ(memo1_->ShortName, "m1");
  EXPECT_EQ(memo2_->ShortName, "m2");
  EXPECT_EQ(picture_->ShortName, "p1");
  EXPECT_EQ(footer_->ShortName, "b2");
  EXPECT_EQ(memo3_->ShortName, "m3");
  TfrxDictionary* d = Pages().Dictionary();
  EXPECT_EQ(d->GetSourceName("m1"), "Page0.Memo1");
  EXPECT_EQ(d->GetSourceName("m3"), "Page1.Memo3");
  TfrxComponent* copy = d->SourceObjectOf("m1");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy, memo1_->PreparedLink());
  EXPECT_EQ(copy->PreparedLink(), memo1_);
  EXPECT_EQ(copy->Name(), "Memo1");
  // rfind at position 0 tests only for a prefix.
  EXPECT_EQ(copy->StoredText.rfind("TfrxMemoView ", 0), 0u) << copy->StoredText;
  EXPECT_EQ(Pages().SourcePages().size(), 2u);

  // An object a script made while preparing joins the last source page.
  auto* made = new TfrxMemoView(second_);
  made->SetName("Made1");
  Pages().AddToSourcePage(made);
  EXPECT_EQ(made->ShortName, "m4");
  EXPECT_EQ(d->GetSourceName("m4"), "Page1.Made1");

  // Freeing the template unlinks its copy; clearing unlinks the templates.
  Pages().Clear();
  EXPECT_EQ(memo1_->PreparedLink(), nullptr);
  // A count of 0 shows that Clear also empties the dictionary.
  EXPECT_EQ(d->Count(), 0);
}

TEST_F(frxPreviewPagesTest, PagesObjectsAndTheirDifferences) {
  Start();
  // Items are named after their source page index. The test expects only pages from index 2 on to
  // be marked Unloadable.
  for (int i = 0; i < 3; ++i) Pages().AddPage(page_);
  EXPECT_EQ(Pages().PageCount(), 3);
  for (Integer i = 0; i < 3; ++i) {
    EXPECT_EQ(PageItem(i)->Name, "page0");
    EXPECT_EQ(PageItem(i)->Unloadable, i >= 2) << i;
  }
  // Overwriting reuses a page that is there; adding appends.
  Pages().CurPage = 0;
  Pages().AddPage(page_);
  EXPECT_EQ(Pages().PageCount(), 3);
  // Writing over page 0 advances CurPage to 1, and the page count is unchanged.
  EXPECT_EQ(Pages().CurPage, 1);
  Pages().AddPageAction = apAdd;
  Pages().AddPage(second_);
  EXPECT_EQ(Pages().PageCount(), 4);
  EXPECT_EQ(Pages().CurPage, 3);
  EXPECT_EQ(PageItem(3)->Name, "page1");
  // apAdd applies to one AddPage only and then reverts to apWriteOver.
  EXPECT_EQ(Pages().AddPageAction, apWriteOver);

  Pages().CurPage = 0;
  memo1_->SetText(u"printed");
  memo1_->SetTop(2);
  memo2_->SetVisible(false);
  // The band is stored under its short name b1. Its children are stored only with their
  // differences from the template: u for the new text and t for the new top.
  Pages().AddObject(band_);
  TfrxXMLItem* bandItem = PageItem(0)->Items(0);
  EXPECT_EQ(bandItem->Name, "b1");
  ASSERT_EQ(bandItem->Count(), 2) << "the invisible memo is left out";
  EXPECT_EQ(bandItem->Items(0)->Name, "m1");
  EXPECT_NE(bandItem->Items(0)->Text.find("u=\"printed\""), std::string::npos) << bandItem->Items(0)->Text;
  EXPECT_NE(bandItem->Items(0)->Text.find("t=\"2\""), std::string::npos);
  EXPECT_EQ(bandItem->Items(1)->Name, "p1");
  // A first pass stores only the basic differences.
  report_.Engine()->FinalPass = false;
  Pages().AddObject(memo1_);
  // In a first pass, the memo's text change is not stored; only its top is.
  EXPECT_EQ(PageItem(0)->Items(1)->Text, "t=\"2\"");
  // An object without a source copy is stored whole under its class.
  auto* loose = new TfrxMemoView(nullptr);
  std::unique_ptr<TfrxMemoView> owned(loose);
  loose->SetText(u"loose");
  Pages().AddObject(loose);
  EXPECT_EQ(PageItem(0)->Items(2)->Name, "TfrxMemoView");
  EXPECT_NE(PageItem(0)->Items(2)->Text.find("Text=\"loose\""), std::string::npos);
  EXPECT_GT(Pages().MemoryEstimate(), 0);

  // Page 0 now holds three objects: the band, memo1 and loose.
  EXPECT_EQ(Pages().ObjectCountOnPage(), 3);
  EXPECT_TRUE(Pages().BandOnPage(band_));
  EXPECT_FALSE(Pages().BandOnPage(footer_));
  // otherFooter belongs to the second source page and is never added.
  auto* otherFooter = new TfrxPageFooter(second_);
  EXPECT_FALSE(Pages().BandOnPage(otherFooter));
  Pages().AddObject(footer_);
  EXPECT_TRUE(Pages().BandOnPage(otherFooter)) << "any page footer counts";
  // Page footers and overlays do not count for the bottom of the bands.
  EXPECT_DOUBLE_EQ(Pages().BottomOfBands(), 120);

  // The page comes back as objects named after their templates.
  report_.Engine()->FinalPass = true;
  // Rebuilding fills what was not stored from the template, so Memo1 keeps its width of 100.
  TfrxReportPage* page = Pages().GetPage(0);
  ASSERT_NE(page, nullptr);
  auto* band = dynamic_cast<TfrxMasterData*>(page->FindObject("MasterData1"));
  ASSERT_NE(band, nullptr);
  auto* memo = dynamic_cast<TfrxMemoView*>(band->FindObject("Memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Text(), u"printed");
  EXPECT_DOUBLE_EQ(memo->Top(), 2);
  EXPECT_DOUBLE_EQ(memo->Width(), 100);
  EXPECT_EQ(Pages().GetPageSize(0), (TPoint{794, 1123}));
  // An index with no page gives a zero size rather than an error.
  EXPECT_EQ(Pages().GetPageSize(9), (TPoint{0, 0}));
}

// Only source pages 0 and 1 exist, so "page7" has no source page, and "zz9" is not a known short
// name. The test expects each of these to raise an error that quotes the bad name.
TEST_F(frxPreviewPagesTest, BrokenPageElementsGiveOneClearError) {
  Start();
  Pages().AddPage(page_);
  Pages().AddPage(page_);
  PageItem(0)->Name = "page7";
  try {
    Pages().GetPage(0);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message.find("\"page7\""), std::string::npos) << e.Message;
  }
  TfrxXMLItem* stray = PageItem(1)->Add();
  stray->Name = "zz9";
  try {
    Pages().GetPage(1);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message.find("\"zz9\""), std::string::npos) << e.Message;
  }
}

// With 51 pages read, the cache keeps 50, most recent first, so page 0, read first, is dropped.
TEST_F(frxPreviewPagesTest, TheCacheKeepsFiftyPages) {
  Start();
  for (int i = 0; i < 51; ++i) Pages().AddPage(page_);
  for (Integer i = 0; i < 51; ++i) ASSERT_NE(Pages().GetPage(i), nullptr);
  std::vector<Integer> cached = Pages().CachedPages();
  ASSERT_EQ(cached.size(), 50u);
  EXPECT_EQ(cached.front(), 50);
  EXPECT_EQ(cached.back(), 1) << "the first page was evicted";
  // Asking again moves a page to the front without rebuilding it.
  TfrxReportPage* again = Pages().GetPage(10);
  // The same pointer comes back, showing the page was not rebuilt.
  EXPECT_EQ(Pages().GetPage(10), again);
  EXPECT_EQ(Pages().CachedPages().front(), 10);
}

// Each page read from prepared pages is one load: its pictures are held to
// the limits of one picture, and the pages kept hold the pixels of one load
// at the most (the page read last always stays).
TEST_F(frxPreviewPagesTest, EachPageIsReadWithinABudgetAndThePagesKeptWithinOne) {
  // Two 4096 × 2048 pictures together make 4096 × 4096 pixels. The test expects that total to fill
  // the budget, so only pages 3 and 2 stay cached, while the 4097 × 4096 picture on page 0 is
  // refused and reads back with width 0.
  const std::string half = BlankPng(4096, 2048);
  Pages().LoadFromStream(std::make_unique<TStringStream>(PreparedReportOfPictures(
                             {{"TPngImage", BlankPng(4097, 4096)}, {"TPngImage", half}, {"TPngImage", half},
                              {"TPngImage", half}})),
                         false);
  ASSERT_EQ(report_.Errors()->Count(), 0) << report_.Errors()->Text();
  ASSERT_EQ(Pages().PageCount(), 4);
  auto pictureWidth = [this](Integer Index) {
    auto* view = dynamic_cast<TfrxPictureView*>(Pages().GetPage(Index)->FindObject("Picture1"));
    return view ? view->Picture()->Width() : -1;
  };
  EXPECT_EQ(pictureWidth(0), 0) << "4097 x 4096 is refused";
  for (Integer i = 1; i < 4; ++i) EXPECT_EQ(pictureWidth(i), 4096) << i;
  EXPECT_EQ(Pages().CachedPages(), (std::vector<Integer>{3, 2}));
}

TEST_F(frxPreviewPagesTest, FinishedPagesAreSwappedOutAndReadBack) {
  TempFolder folder;
  // With a memory limit of 0, finished pages go to a temporary file in the test folder.
  report_.EngineOptions()->UseFileCache = true;
  report_.EngineOptions()->MaxMemSize = 0;
  report_.EngineOptions()->TempDir = folder.Path();
  // StartPreparing is called before Start registers the source pages.
  Pages().StartPreparing();
  Start();
  for (int i = 0; i < 6; ++i) {
    Pages().AddPage(page_);
    memo1_->SetText(Utf8ToUtf16("row " + std::to_string(i)));
    Pages().AddObject(band_);
  }
  Pages().FinishPreparing();
  // Pages 0 and 1 stay loaded; like the first two pages in the second test, they are the ones not
  // marked Unloadable.
  EXPECT_TRUE(PageItem(0)->Loaded());
  EXPECT_TRUE(PageItem(1)->Loaded());
  EXPECT_FALSE(PageItem(2)->Loaded());
  EXPECT_FALSE(PageItem(3)->Loaded());
  EXPECT_TRUE(PageItem(4)->Loaded()) << "the page finished last stays until the next one";
  EXPECT_TRUE(PageItem(5)->Loaded());
  // A non-empty temp file name shows that the swapped pages were written out.
  EXPECT_NE(Pages().Document()->TempFile(), "");
  // Each page read back must carry its own row text, so every swapped page made the round trip.
  for (Integer i = 0; i < 6; ++i) {
    auto* memo = dynamic_cast<TfrxMemoView*>(Pages().GetPage(i)->FindObject("Memo1"));
    ASSERT_NE(memo, nullptr) << i;
    EXPECT_EQ(Utf16ToUtf8(memo->Text()), "row " + std::to_string(i));
  }
}

// A text object's shown highlight and its page's background travel with the
// prepared pages through their file; objects that had neither read back
// without them.
TEST_F(frxPreviewPagesTest, HighlightsAndPageColoursTravelThroughTheFile) {
  // The background is set once on the source page, so every prepared page should read back with
  // it.
  page_->SetColor(0x00C0FF);
  Pages().StartPreparing();
  Start();
  for (int i = 0; i < 4; ++i) {
    Pages().AddPage(page_);
    // Only odd pages have Memo1's highlight active, so the read-back check can tell the pages
    // apart.
    memo1_->Highlight()->Active = i % 2 == 1;
    Pages().AddObject(band_);
  }
  Pages().FinishPreparing();
  TMemoryStream saved;
  Pages().SaveToStream(saved);
  // A second report, with no engine installed, reads the saved bytes through a memory stream over
  // the saved buffer.
  TfrxReport other(nullptr);
  other.SetPreviewPages(std::make_unique<TfrxPreviewPages>(&other));
  auto& read = *static_cast<TfrxPreviewPages*>(other.PreviewPages());
  read.LoadFromStream(std::make_unique<TCustomMemoryStream>(saved.Memory(), saved.Size()));
  ASSERT_EQ(read.PageCount(), 4);
  for (Integer i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    TfrxReportPage* page = read.GetPage(i);
    EXPECT_EQ(page->Color(), 0x00C0FF);
    auto* memo1 = dynamic_cast<TfrxMemoView*>(page->FindObject("Memo1"));
    auto* memo2 = dynamic_cast<TfrxMemoView*>(page->FindObject("Memo2"));
    ASSERT_NE(memo1, nullptr);
    ASSERT_NE(memo2, nullptr);
    EXPECT_EQ(memo1->Highlight()->Active, i % 2 == 1);
    EXPECT_FALSE(memo2->Highlight()->Active);
  }
}

// Anchors get tops 0, 10.6 and 21.2, and the third is stored as the whole number 21. GetAnchorPage
// answers with a 1-based page, matches names regardless of case, and returns 1 for a name it does
// not know.
TEST_F(frxPreviewPagesTest, AnchorsOutlineAndMovedOutput) {
  Start();
  for (int i = 0; i < 3; ++i) {
    Pages().AddPage(page_);
    report_.Engine()->CurY = 10.6 * i;
    Pages().AddAnchor(i == 2 ? "third" : "dup");
  }
  EXPECT_EQ(Pages().GetAnchorPage("none"), 1);
  EXPECT_EQ(Pages().GetAnchorPage("THIRD"), 3);
  EXPECT_EQ(Pages().GetAnchorPage("dup"), 2) << "the later anchor wins";
  EXPECT_EQ(Pages().FindAnchor("third")->Prop("top"), "21");

  // Outline items nest; shifting moves the next one to the next page.
  auto* outline = static_cast<TfrxOutline*>(Pages().Outline());
  Pages().CurPage = 0;
  // Each AddItem nests under the current item; two LevelUp calls return to the root, so only A & B
  // and B are root items.
  outline->AddItem("A & B", 10);
  TfrxXMLItem* a = outline->CurItem();
  outline->AddItem("A.1", 20);
  outline->LevelUp();
  outline->LevelUp();
  outline->AddItem("B", 30);
  outline->AddItem("B.1", 35);
  outline->LevelRoot();
  EXPECT_EQ(outline->Count(), 2);
  std::string text;
  Integer page = -1, top = -1;
  outline->GetItem(0, text, page, top);
  EXPECT_EQ(text, "A & B");
  EXPECT_EQ(page, 0);
  EXPECT_EQ(top, 10);
  // B moves from page 0, top 30, to page 1, top 50. B.1 shifts by the same 20, from 35 to 55.
  outline->ShiftItems(a, 50);
  outline->GetItem(1, text, page, top);
  EXPECT_EQ(page, 1);
  EXPECT_EQ(top, 50);
  outline->EnterItem(1);
  EXPECT_EQ(outline->LastItem()->Prop("top"), "55");
  EXPECT_EQ(outline->LastItem()->Prop("page"), "1");
  outline->LevelRoot();

  // Output moved off the page comes back at a new place, all at once.
  Pages().CurPage = 2;
  // Three copies of the band are stored at tops 100, 120 and 140.
  for (double t : {100.0, 120.0, 140.0}) {
    band_->SetTop(t);
    Pages().AddObject(band_);
  }
  // The test expects 1 back and the two later copies stored under "cutted".
  EXPECT_EQ(Pages().MoveObjectsOut(1), 1);
  EXPECT_EQ(Pages().Document()->Root()->FindItem("cutted")->Count(), 2);
  Pages().MoveObjectsIn(120, 0);
  EXPECT_EQ(Pages().MoveObjectsOut(0), 0);
  // All three copies went out at the previous step. They return starting at 40 and keep their 20
  // spacing, giving 40, 60 and 80, and "cutted" is removed.
  Pages().MoveObjectsIn(40, 0);
  ASSERT_EQ(Pages().ObjectCountOnPage(), 3);
  TfrxXMLItem* current = PageItem(2);
  for (Integer i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(StrToFloat(current->Items(i)->Prop("t")), 40 + 20 * i) << i;
  EXPECT_EQ(Pages().Document()->Root()->Find("cutted"), -1);

  // A pass dropped from its mark; with no page at the mark everything but
  // the anchors goes.
  Pages().MarkPassStart();
  Pages().AddObject(band_);
  Pages().AddPage(page_);
  Pages().DropPassOutput();
  EXPECT_EQ(Pages().PageCount(), 3);
  EXPECT_EQ(Pages().ObjectCountOnPage(), 3);
  EXPECT_EQ(Pages().CurPage, 2);
  Pages().Clear();
  Pages().MarkPassStart();
  Pages().AddPage(page_);
  Pages().AddAnchor("kept");
  outline->AddItem("gone", 1);
  Pages().DropPassOutput();
  EXPECT_EQ(Pages().PageCount(), 0);
  EXPECT_EQ(outline->Count(), 0);
  EXPECT_EQ(Pages().GetAnchorPage("kept"), 1);
  EXPECT_NE(Pages().FindAnchor("kept"), nullptr);
}

TEST_F(frxPreviewPagesTest, EditingPages) {
  Start();
  Pages().AddPage(page_);
  Pages().DeletePage(0);
  // Deleting the only page is refused.
  EXPECT_EQ(Pages().PageCount(), 1) << "the only page stays";
  Pages().InsertEmptyPage(0);
  EXPECT_EQ(Pages().PageCount(), 2);
  EXPECT_EQ(PageItem(0)->Name, "page0");
  Pages().DeletePage(0);
  EXPECT_EQ(Pages().PageCount(), 1);

  // A page replaced whole is read back from its own text.
  TfrxReportPage* page = Pages().GetPage(0);
  auto* extra = new TfrxMemoView(page);
  extra->SetName("Extra");
  extra->SetText(u"edited");
  // A replaced page is stored whole under its class name, is no longer Unloadable, and the cache
  // is emptied, so the next GetPage reads the new text.
  Pages().ReplacePage(0, page);
  EXPECT_EQ(PageItem(0)->Name, "TfrxReportPage");
  EXPECT_FALSE(PageItem(0)->Unloadable);
  EXPECT_TRUE(Pages().CachedPages().empty());
  auto* read = dynamic_cast<TfrxMemoView*>(Pages().GetPage(0)->FindObject("Extra"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Text(), u"edited");

  // Another report's pages are appended whole.
  TfrxReport other(nullptr);
  other.SetPreviewPages(std::make_unique<TfrxPreviewPages>(&other));
  auto* otherPage = new TfrxReportPage(&other);
  static_cast<TfrxPreviewPages*>(other.PreviewPages())->AddSourcePage(otherPage);
  other.PreviewPages()->AddPage(otherPage);
  other.PreviewPages()->AddPage(otherPage);
  // The other report's two pages follow the existing one, each stored whole under its class name.
  Pages().AppendReport(&other);
  EXPECT_EQ(Pages().PageCount(), 3);
  EXPECT_EQ(PageItem(2)->Name, "TfrxReportPage");
  EXPECT_NE(Pages().GetPage(2), nullptr);
}

}  // namespace
