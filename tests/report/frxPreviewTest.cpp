// The preview control in its window on the headless backend, driven through
// the message loop: the zoom modes and the limits every zoom keeps, the
// desk's keys, an outline entry taking the view to its place, the refresh
// interval while a report prepares into the control (with the fake clock),
// and the pixels of a painted page and of the empty desk.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/Input.h"
#include "platform/win/PrintSystem.h"
#include "platform/win/WinSpool.h"
#include "platform/win/ScrollBars.h"
#include "report/ReportStartup.h"
#include "report/frxPreviewForm.h"
#include "report/frxPreviewPages.h"
#include "report/frxPrintDialog.h"
#include "report/frxPrinter.h"
#include "tests/report/PreviewFixture.h"
#include "tests/support/ControlMiddle.h"
#include "tests/support/FakePrintSystem.h"
#include "tests/support/GalleryProgram.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VisualStylesScope.h"

namespace {

// A prepared report in a window of a known size.
class frxPreviewTest : public testing::Test {
 protected:
  explicit frxPreviewTest(Integer Pages = 3) : report_(Pages) {
    report_.Report().PreviewOptions()->Maximized = false;
  }
  void Open(Integer ClientWidth = 846, Integer ClientHeight = 640) {
    window_ = std::make_unique<PreviewWindowScope>(report_.Report());
    SizeWorkspace(ClientWidth, ClientHeight);
    ASSERT_TRUE(report_.Prepare());
    Application->ProcessMessages();
  }
  TfrxPreviewForm* Window() { return window_->Form(); }
  // The preview control ClientWidth x ClientHeight: the window's client less
  // the bars.
  void SizeWorkspace(Integer ClientWidth, Integer ClientHeight) {
    TfrxPreviewForm* form = window_->Form();
    form->SetClientWidth(ClientWidth);
    form->SetClientHeight(ClientHeight + form->ToolBar->Height() + form->StatusBar->Height());
    Application->ProcessMessages();
  }
  TfrxPreview* Preview() { return window_->Preview(); }
  TfrxPreviewWorkspace* Workspace() { return Preview()->Workspace(); }
  TRect Sheet(Integer Index) {
    return Workspace()->PageList()->GetPageBounds(Index, Workspace()->ClientWidth(), Preview()->Zoom());
  }

  PreviewHooksScope hooks_;
  TPagedTestReport report_;
  std::unique_ptr<PreviewWindowScope> window_;
};

TEST_F(frxPreviewTest, ZoomModesFitThePageToTheWorkspace) {
  Open(846, 640);
  ASSERT_EQ(Workspace()->Width(), 846);
  Preview()->SetZoomMode(zmPageWidth);
  EXPECT_DOUBLE_EQ(Preview()->Zoom(), 1.0) << "(846 - 52) / 794";
  // The whole page shows the current page from its top.
  Preview()->SetPageNo(2);
  Preview()->SetZoomMode(zmWholePage);
  EXPECT_DOUBLE_EQ(Preview()->Zoom(), (Workspace()->ClientHeight() - 20) / 1123.0);
  EXPECT_EQ(Workspace()->VertPosition(), Sheet(1).Top - 10);
  EXPECT_EQ(Preview()->PageNo(), 2);
  Preview()->SetZoomMode(zmManyPages);
  EXPECT_DOUBLE_EQ(Preview()->Zoom(), (Workspace()->ClientWidth() - 32) / (2 * 794.0));
  EXPECT_EQ(Workspace()->PageList()->Columns(), 2);
  EXPECT_EQ(Window()->ZoomCB->GetText(), IntToStr(static_cast<Integer>(Round(Preview()->Zoom() * 100))) + "%");
  // A zoom of its own goes back to one column.
  Preview()->SetZoom(0.8);
  EXPECT_EQ(Preview()->ZoomMode(), zmDefault);
  EXPECT_EQ(Workspace()->PageList()->Columns(), 1);
  EXPECT_DOUBLE_EQ(Preview()->Zoom(), 0.8);
  EXPECT_EQ(Window()->ZoomCB->GetText(), "80%");
}

TEST_F(frxPreviewTest, EveryZoomStaysWithinAQuarterAndTenfold) {
  Open(846, 640);
  struct TCase {
    double Set, Zoom;
  } cases[] = {{0.1, 0.25}, {0.25, 0.25}, {-3, 0.25}, {1.5, 1.5}, {10, 10}, {1000, 10}};
  for (const TCase& c : cases) {
    Preview()->SetZoom(c.Set);
    EXPECT_DOUBLE_EQ(Preview()->Zoom(), c.Zoom) << "set " << c.Set;
  }
  // Ctrl and the wheel step a tenth a notch, never below 0.3.
  Preview()->SetZoom(0.35);
  const win::POINT over = Middle(Workspace());
  win::InjectKey(win::VK_CONTROL, true);
  win::InjectMouseWheel(-120, over);
  Application->ProcessMessages();
  EXPECT_DOUBLE_EQ(Preview()->Zoom(), 0.3);
  win::InjectMouseWheel(-120, over);
  Application->ProcessMessages();
  EXPECT_DOUBLE_EQ(Preview()->Zoom(), 0.3);
  win::InjectMouseWheel(120, over);
  Application->ProcessMessages();
  EXPECT_NEAR(Preview()->Zoom(), 0.4, 1e-9);
  win::InjectKey(win::VK_CONTROL, false);
  // Without Ctrl the wheel scrolls by 20 pixels.
  Preview()->SetZoom(1);
  win::InjectMouseWheel(-120, over);
  Application->ProcessMessages();
  EXPECT_EQ(Workspace()->VertPosition(), 20);

  // Fitted zooms in a tiny window stay positive.
  SizeWorkspace(60, 70);
  for (TfrxZoomMode mode : {zmWholePage, zmPageWidth, zmManyPages}) {
    Preview()->SetZoomMode(mode);
    EXPECT_DOUBLE_EQ(Preview()->Zoom(), 0.25) << "mode " << static_cast<int>(mode);
    EXPECT_GT(Sheet(0).Width(), 0);
  }
}

TEST_F(frxPreviewTest, KeysScrollAndMoveBetweenPages) {
  Open(700, 500);
  Workspace()->SetFocus();
  Application->ProcessMessages();
  ASSERT_EQ(win::GetFocus(), Workspace()->Handle());
  struct TCase {
    win::UINT Key;
    bool Ctrl;
    Integer Horz, Vert, Page;
  } steps[] = {
      {win::VK_NEXT, false, 0, 300, 1},       {win::VK_DOWN, false, 0, 308, 1},
      {win::VK_UP, false, 0, 300, 1},         {win::VK_PRIOR, false, 0, 0, 1},
      {win::VK_RIGHT, false, 8, 0, 1},        {win::VK_LEFT, false, 0, 0, 1},
      {win::VK_NEXT, true, 0, 1133, 2},       {win::VK_NEXT, true, 0, 2266, 3},
      {win::VK_PRIOR, true, 0, 1133, 2},      {win::VK_HOME, false, 0, 0, 1},
      {win::VK_END, true, 0, 2266, 3},        {win::VK_HOME, true, 0, 0, 1},
  };
  for (const TCase& s : steps) {
    win::InjectKeyPress(s.Key, false, s.Ctrl);
    Application->ProcessMessages();
    EXPECT_EQ(Workspace()->HorzPosition(), s.Horz) << "key " << s.Key << (s.Ctrl ? " with Ctrl" : "");
    EXPECT_EQ(Workspace()->VertPosition(), s.Vert) << "key " << s.Key << (s.Ctrl ? " with Ctrl" : "");
    EXPECT_EQ(Preview()->PageNo(), s.Page) << "key " << s.Key << (s.Ctrl ? " with Ctrl" : "");
  }
  // Scrolling by hand makes the page in view the current one.
  Workspace()->SetVertPosition(1133 - 200);
  EXPECT_EQ(Preview()->PageNo(), 2) << "less than a fifth of page 2 is above the window";
  Workspace()->SetVertPosition(1133 - 250);
  EXPECT_EQ(Preview()->PageNo(), 1);
  EXPECT_EQ(Window()->PageE->GetText(), "1");
}

TEST_F(frxPreviewTest, TheScrollBarsScrollTheDesk) {
  Open(700, 500);
  TfrxPreviewWorkspace* ws = Workspace();
  const win::HWND h = ws->Handle();
  EXPECT_EQ(ws->VertRange(), 3399 + 10);
  EXPECT_EQ(ws->VertPage(), ws->ClientHeight());
  struct TCase {
    win::WORD Code;
    Integer Vert;
  } steps[] = {{win::SB_LINEDOWN, 8}, {win::SB_PAGEDOWN, 308}, {win::SB_LINEUP, 300}, {win::SB_PAGEUP, 0},
               {win::SB_BOTTOM, 3409 - ws->ClientHeight()}, {win::SB_TOP, 0}};
  for (const TCase& s : steps) {
    win::SendMessage(h, win::WM_VSCROLL, win::MAKEWPARAM(s.Code, 0), 0);
    EXPECT_EQ(ws->VertPosition(), s.Vert) << "code " << s.Code;
    win::SCROLLINFO si;
    si.fMask = win::SIF_POS;
    win::FlatSB_GetScrollInfo(h, win::SB_VERT, &si);
    EXPECT_EQ(si.nPos, s.Vert) << "the bar shows the position, code " << s.Code;
  }
  // Dragging the thumb a third of the way down shows the second page.
  win::SCROLLBARINFO bar;
  ASSERT_TRUE(win::GetScrollBarInfo(h, win::OBJID_VSCROLL, &bar));
  const int x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
  const int thumb = bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2;
  win::InjectDrag({x, thumb}, {x, thumb + (bar.rcScrollBar.bottom - bar.rcScrollBar.top) / 3});
  Application->ProcessMessages();
  EXPECT_GT(ws->VertPosition(), 900);
  EXPECT_EQ(Preview()->PageNo(), 2);
  // The horizontal bar likewise, within what the sheet leaves.
  win::SendMessage(h, win::WM_HSCROLL, win::MAKEWPARAM(win::SB_BOTTOM, 0), 0);
  EXPECT_EQ(ws->HorzPosition(), 804 + 10 - ws->ClientWidth());
}

TEST_F(frxPreviewTest, TheHandDragsTheZoomToolZoomsAndClicksReachTheObjects) {
  // An object linking to the third page.
  auto* link = report_.Memo(report_.Page()->Objects()[0], "LinkMemo", "to page 3", 0, 120, 200, 20);
  link->URL = "@3";
  Open(700, 500);
  Integer clicks = 0;
  TLambdaHandler<void(TObject*)> clicked([&](TObject*) { ++clicks; });
  Preview()->OnClick = clicked.Delegate();
  TfrxPreviewWorkspace* ws = Workspace();
  auto screen = [&](Integer X, Integer Y) {
    const TPoint p = ws->ClientToScreen({X, Y});
    return win::POINT{p.X, p.Y};
  };
  // The hand: dragging left and up moves the view right and down.
  EXPECT_EQ(ws->Cursor(), crHand);
  win::InjectDrag(screen(300, 300), screen(250, 220));
  Application->ProcessMessages();
  EXPECT_EQ(ws->HorzPosition(), 50);
  EXPECT_EQ(ws->VertPosition(), 80);
  EXPECT_EQ(clicks, 1);

  // The object under the pointer shows its pointer, and a click follows
  // its link.
  const TRect sheet = Sheet(0);
  const Integer lx = sheet.Left - ws->OffsetX() + 38 + 20, ly = sheet.Top - ws->OffsetY() + 38 + 130;
  win::InjectMouseMove(screen(lx, ly));
  Application->ProcessMessages();
  EXPECT_EQ(ws->Cursor(), crHandPoint);
  win::InjectMouseMove(screen(lx, ly + 200));
  Application->ProcessMessages();
  EXPECT_EQ(ws->Cursor(), crHand) << "off the object, the tool's pointer";
  win::InjectClick(screen(lx, ly));
  Application->ProcessMessages();
  EXPECT_EQ(Preview()->PageNo(), 3);
  EXPECT_EQ(clicks, 2);

  // The zoom tool: the left button zooms in a quarter, the right out.
  Window()->ZoomToolB->Click();
  EXPECT_EQ(Preview()->Tool(), frxZoomTool);
  EXPECT_EQ(ws->Cursor(), crZoom);
  win::InjectClick(screen(200, 200));
  Application->ProcessMessages();
  EXPECT_DOUBLE_EQ(Preview()->Zoom(), 1.25);
  // The right button also opens the window's context menu; Escape closes it.
  win::InjectClick(screen(200, 200), win::VK_RBUTTON);
  win::InjectKeyPress(win::VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_DOUBLE_EQ(Preview()->Zoom(), 1.0);
  EXPECT_TRUE(Window()->Visible()) << "the Escape went to the menu";
  Window()->HandToolB->Click();
  EXPECT_EQ(Preview()->Tool(), frxHandTool);
  EXPECT_TRUE(Window()->HandToolB->Down());
  EXPECT_FALSE(Window()->ZoomToolB->Down());
}

TEST_F(frxPreviewTest, PrintingKeepsThePageInView) {
  Open(700, 500);
  Integer dialogs = 0;
  hooks_.Dialog = [&](TForm*) {
    ++dialogs;
    return mrCancel;
  };
  Preview()->SetPageNo(2);
  const Integer position = Workspace()->VertPosition();
  Preview()->Print();
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(Preview()->Locked());
  // Mended: the page number is still the page shown, so the next page is 3.
  EXPECT_EQ(Preview()->PageNo(), 2);
  EXPECT_EQ(Workspace()->VertPosition(), position);
  Preview()->NextPage();
  EXPECT_EQ(Preview()->PageNo(), 3);
}

// The pointer over a page while the pages are printed from within its
// handling: the status text processes the messages waiting, and a print
// chosen among them frees the pages read so far. The handling goes on with
// the page under the pointer, read again.
TEST_F(frxPreviewTest, PrintingWhileThePointerIsHandledKeepsItsPage) {
  auto* link = report_.Memo(report_.Page()->Objects()[0], "LinkMemo", "to page 3", 0, 120, 200, 20);
  link->URL = "@3";
  TempFolder folder{"frxpreviewprint"};
  std::unique_ptr<win::PrintSystem> previous = win::SetPrintSystem(std::make_unique<FakePrintSystem>());
  win::SetVirtualPrinterFolder(folder.Path());
  ScopeExit restore([&] {
    FinalizePrinters();
    win::SetPrintSystem(std::move(previous));
    win::SetVirtualPrinterFolder("");
  });
  Open(700, 500);
  frxPrinterList()->FillPrinters();
  Integer prints = 0;
  hooks_.Dialog = [&](TForm* Form) {
    if (auto* file = dynamic_cast<TFileDialogForm*>(Form)) {
      file->FileNameEdit()->SetText("out" + std::to_string(++prints));
      file->Accept();
      return file->ModalResult();
    }
    return dynamic_cast<TfrxPrintDialog*>(Form) ? mrOk : mrCancel;
  };
  // The context menu's item that prints, counted in the items the arrow
  // keys step through.
  Integer printItem = 0;
  for (Integer i = 0; i < Window()->RightMenu->Items()->Count(); ++i) {
    TMenuItem* item = Window()->RightMenu->Items()->Items(i);
    if (item->Caption() == Window()->PrintB->GetHint()) break;
    if (item->Caption() != "-") ++printItem;
  }
  TfrxPreviewWorkspace* ws = Workspace();
  const TRect sheet = Sheet(0);
  const TPoint onLink = ws->ClientToScreen(
      {sheet.Left - ws->OffsetX() + 38 + 20, sheet.Top - ws->OffsetY() + 38 + 130});
  const win::POINT at{onLink.X, onLink.Y};
  const auto ctrlP = [] { win::InjectKeyPress('P', false, true); };
  struct Case {
    const char* what;
    std::function<void()> act;
    Integer pageNo;  // the page shown after it: either button follows the link
  } cases[] = {
      {"a right-click whose context menu prints",
       [&] {
         win::InjectClick(at, win::VK_RBUTTON);
         for (Integer i = 0; i <= printItem; ++i) win::InjectKeyPress(win::VK_DOWN);
         win::InjectKeyPress(win::VK_RETURN);
       },
       3},
      {"the pointer moved onto a link, Ctrl+P waiting",
       [&] {
         win::InjectMouseMove(at);
         ctrlP();
       },
       1},
      {"a click on a link, Ctrl+P waiting",
       [&] {
         win::InjectClick(at);
         ctrlP();
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Preview()->SetPageNo(1);
    ws->SetVertPosition(0);
    win::InjectMouseMove({onLink.X, onLink.Y + 300});
    Application->ProcessMessages();
    const Integer before = prints;
    c.act();
    Application->ProcessMessages();
    EXPECT_EQ(prints, before + 1);
    EXPECT_GT(std::filesystem::file_size(folder / ("out" + std::to_string(prints) + ".pdf")), 0u);
    EXPECT_EQ(ws->Cursor(), crHandPoint) << "the link is still under the pointer";
    EXPECT_EQ(Preview()->PageNo(), c.pageNo);
    EXPECT_TRUE(Window()->Visible());
  }
}

// More pages than the cache keeps as objects.
class frxPreviewManyPagesTest : public frxPreviewTest {
 protected:
  frxPreviewManyPagesTest() : frxPreviewTest(TfrxPreviewPages::kCachedPages + 2) {}
};

// A click on a link whose handlers read every page, which pushes the clicked
// page out of the cache: the click goes on to the object on the page read
// again, and a click handler's change to the object is stored.
TEST_F(frxPreviewManyPagesTest, HandlersThatReadEveryPageLeaveTheClickedObject) {
  auto* link = report_.Memo(report_.Page()->Objects()[0], "LinkMemo", "to page 3", 0, 120, 200, 20);
  link->URL = "@3";
  Open(700, 500);
  auto readAll = [&] {
    for (Integer i = Preview()->PageCount() - 1; i >= 0; --i) Preview()->PreviewPages->GetPage(i);
  };
  bool onPageChange = false;
  TLambdaHandler<void(TfrxPreview*, Integer)> pageChanged([&](TfrxPreview*, Integer) {
    if (onPageChange) readAll();
  });
  Preview()->OnPageChanged = pageChanged.Delegate();
  std::vector<std::string> clicked;
  TLambdaHandler<void(TfrxView*, TMouseButton, TShiftState, bool&)> click(
      [&](TfrxView* Sender, TMouseButton, TShiftState, bool& Modified) {
        clicked.push_back(Sender->Name());
        if (onPageChange) return;
        readAll();
        static_cast<TfrxMemoView*>(Sender)->SetText(u"clicked");
        Modified = true;
      });
  report_.Report().OnClickObject = click.Delegate();
  TfrxPreviewWorkspace* ws = Workspace();
  for (bool pageChange : {true, false}) {
    SCOPED_TRACE(pageChange ? "the page change reads every page" : "the click handler reads every page");
    onPageChange = pageChange;
    clicked.clear();
    Preview()->SetPageNo(1);
    const TRect sheet = Sheet(0);
    const TPoint at =
        ws->ClientToScreen({sheet.Left - ws->OffsetX() + 38 + 20, sheet.Top - ws->OffsetY() + 38 + 130});
    win::InjectClick({at.X, at.Y});
    Application->ProcessMessages();
    EXPECT_EQ(Preview()->PageNo(), 3);
    EXPECT_EQ(clicked, (std::vector<std::string>{"LinkMemo"}));
  }
  TfrxMemoView* stored = nullptr;
  for (TfrxComponent* c : Preview()->PreviewPages->GetPage(0)->AllObjects())
    if (c->Name() == "LinkMemo") stored = static_cast<TfrxMemoView*>(c);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->Text(), u"clicked");
}

class frxPreviewOutlineTest : public frxPreviewTest {
 protected:
  frxPreviewOutlineTest() : frxPreviewTest(6) {}
};

TEST_F(frxPreviewOutlineTest, AnOutlineEntryTakesTheViewToItsPlace) {
  report_.Report().PreviewOptions()->OutlineVisible = true;
  Open(846, 640);
  ASSERT_TRUE(Preview()->OutlineVisible());
  TfrxCustomOutline* outline = report_.Pages()->Outline();
  outline->LevelRoot();
  report_.Pages()->CurPage = 4;
  outline->AddItem("Row 5", 301);
  Preview()->UpdateOutline();
  TTreeNode* node = Preview()->OutlineTree()->Items()->GetFirstNode();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Text(), "Row 5");
  // The page index + 1 below, half the position above.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(node->Data()), 5u | (150u << 20));
  const TRect label = node->DisplayRect(true);
  const TPoint at =
      Preview()->OutlineTree()->ClientToScreen({(label.Left + label.Right) / 2, (label.Top + label.Bottom) / 2});
  win::InjectClick({at.X, at.Y});
  Application->ProcessMessages();
  EXPECT_EQ(Preview()->PageNo(), 5);
  // 300 pixels below the page's top margin of 10 mm, at zoom 1.
  EXPECT_EQ(Workspace()->VertPosition(), Sheet(4).Top + 338 - 10);
  EXPECT_EQ(win::GetFocus(), Workspace()->Handle()) << "the desk takes the focus back";
}

TEST_F(frxPreviewTest, PreparingRefreshesTheViewAtAnIntervalSetByTheFirstPage) {
  struct TCase {
    UInt64 Took;
    Integer Interval;
  } cases[] = {{0, 50}, {4, 50}, {5, 20}, {9, 20}, {10, 5}, {300, 5}};
  Open();
  for (const TCase& c : cases) {
    TFakeClockScope clock;
    std::vector<std::string> status;
    TLambdaHandler<void(TfrxReport*, TfrxProgressType, Integer)> progress(
        [&](TfrxReport*, TfrxProgressType Type, Integer) {
          if (Type != ptRunning) return;
          clock.Advance(c.Took);
          status.push_back(Window()->StatusBar->Panels()->Items(0)->Text());
        });
    report_.Report().OnProgress = progress.Delegate();
    static_cast<TfrxDataBand*>(report_.Page()->Objects()[0])->SetRowCount(7);
    ASSERT_TRUE(report_.Prepare());
    report_.Report().OnProgress = {};
    EXPECT_EQ(Preview()->RefreshInterval(), c.Interval) << c.Took << " ms";
    if (c.Interval == 5) {
      // The page count shown moves on at page 6 (index 5).
      ASSERT_EQ(status.size(), 7u);
      EXPECT_EQ(status[5], "页 1 / 2") << "before page 6";
      EXPECT_EQ(status[6], "页 1 / 6") << "after page 6";
    }
    EXPECT_EQ(Window()->StatusBar->Panels()->Items(0)->Text(), "页 1 / 7");
  }
}

TEST_F(frxPreviewTest, PaintsSheetsOnTheDesk) {
  VisualStylesScope styles(true);
  window_ = std::make_unique<PreviewWindowScope>(report_.Report());
  TfrxPreviewForm* form = window_->Form();
  SizeWorkspace(846, 640);
  TBitmap picture;
  auto pixel = [&](Integer X, Integer Y) {
    return SnapshotPixel(picture, form->Handle(), Workspace()->ClientToScreen({X, Y}));
  };
  const TColor desk = static_cast<TColor>(8421504);
  // Without pages: the grey desk only.
  SnapshotWindow(form->Handle(), picture);
  for (Integer y = 0; y < Workspace()->ClientHeight(); y += 37)
    for (Integer x = 0; x < Workspace()->ClientWidth(); x += 41)
      ASSERT_EQ(pixel(x, y), desk) << "(" << x << ", " << y << ") of the empty desk";

  ASSERT_TRUE(report_.Prepare());
  for (double zoom : {1.0, 0.5}) {
    Preview()->SetZoom(zoom);
    Application->ProcessMessages();
    SnapshotWindow(form->Handle(), picture);
    const TRect r = Sheet(0);
    const Integer middleY = r.Top + r.Height() / 2;
    EXPECT_EQ(pixel(r.Left - 2, middleY), desk) << zoom;
    EXPECT_EQ(pixel(r.Left, middleY), clBlack) << "the frame at " << zoom;
    EXPECT_EQ(pixel(r.Left + 1, middleY), clWhite) << zoom;
    EXPECT_EQ(pixel(r.Right - 1, middleY), clBlack) << "the right of the frame at " << zoom;
    EXPECT_EQ(pixel(r.Right, middleY), clBlack) << "the shadow at " << zoom;
    EXPECT_EQ(pixel(r.Right, r.Top), desk) << "the shadow starts a pixel down at " << zoom;
    if (r.Bottom < Workspace()->ClientHeight()) {
      EXPECT_EQ(pixel(r.Left, r.Bottom - 1), desk) << "the shadow starts a pixel in at " << zoom;
      EXPECT_EQ(pixel(r.Left + 1, r.Bottom - 1), clBlack) << "the shadow at " << zoom;
      EXPECT_EQ(pixel(r.Left + 1, r.Bottom - 2), clBlack) << "the frame's bottom at " << zoom;
      EXPECT_EQ(pixel(r.Left + 1, r.Bottom), desk) << zoom;
    } else {
      EXPECT_DOUBLE_EQ(zoom, 1.0) << "the sheet's bottom shows at a half";
    }
    // "Row 1" in the page's first line, 10 mm in: dark pixels there, at the
    // zoom's scale, and none in the same strip further down.
    auto darkIn = [&](Integer Top) {
      const Integer left = r.Left + static_cast<Integer>(37.8 * zoom);
      for (Integer y = Top; y < Top + static_cast<Integer>(20 * zoom); ++y)
        for (Integer x = left; x < left + static_cast<Integer>(60 * zoom); ++x)
          if (const TColor c = pixel(x, y); (c & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && ((c >> 16) & 0xFF) < 0x80)
            return true;
      return false;
    };
    EXPECT_TRUE(darkIn(r.Top + static_cast<Integer>(37.8 * zoom))) << zoom;
    EXPECT_FALSE(darkIn(r.Top + static_cast<Integer>(137.8 * zoom))) << zoom;
  }
}

}  // namespace
