// The suite's group box: caption places (vertical ones rotated), the room
// left for children, the accelerator, and the frame with no styles and with
// our renderer.
#include "suite/editors/cxGroupBox.h"

#include <gtest/gtest.h>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/FormFiles.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/Display.h"
#include "platform/win/GdiText.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxRadioGroup.h"
#include "tests/suite/foundation/CanvasFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/VisualStylesScope.h"

namespace {

// Fixture: a shown lime form holding a 185 by 105 group box captioned "Port" at the standard look
// and feel; the TestSurface base supplies the bitmap, canvas and pixel checks the tests use
// unqualified.
class GroupBoxTest : public ::testing::Test, public TestSurface {
 protected:
  // InitializeEditors runs before the box is built, and ProcessMessages lets the form and box
  // windows be created and painted before any test reads a layout or a pixel.
  void SetUp() override {
    InitializeEditors();
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(100, 100, 320, 240);
    form->SetColor(clLime);
    box = new TcxGroupBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(10, 10, 185, 105);
    box->SetCaption("Port");
    box->Style()->LookAndFeel()->SetKind(lfStandard);
    form->Show();
    Application->ProcessMessages();
  }
  // The cast holds because box is always a TcxGroupBox, so its view info is the group box kind
  // that carries CaptionRect, CaptionHeight and NativeDrawing.
  TcxGroupBoxViewInfo* Info() const { return static_cast<TcxGroupBoxViewInfo*>(box->ViewInfo()); }
  // The view info is recalculated first so CaptionRect and the frame follow the latest settings;
  // the surface is then sized to the box and painted off screen.
  void Draw() {
    box->RecalculateAtCursor(false);
    Reset(box->Width(), box->Height());
    box->ViewInfo()->DrawTo(canvas.get());
  }
  // Height of "Qq" and width of the caption in the caption's upright font.
  TSize CaptionExtent(const std::string& text) {
    // A 1 by 1 bitmap is enough to get a canvas for measuring; it takes CaptionFont, so a vertical
    // caption is measured in whatever face it is actually drawn in.
    TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas()->Font()->Assign(box->CaptionFont());
    const Integer th = scratch.Canvas()->TextHeight("Qq");
    return {scratch.Canvas()->TextWidth(text), th};
  }
  // Both loops are clipped to the bitmap, so a rectangle reaching past it, such as a left caption
  // starting at x = -1, only counts pixels that exist.
  Integer CountIn(const TRect& r, TColor c) const {
    Integer n = 0;
    for (Integer y = std::max(0, r.Top); y < std::min(bitmap->Height(), r.Bottom); ++y)
      for (Integer x = std::max(0, r.Left); x < std::min(bitmap->Width(), r.Right); ++x) n += Is(x, y, c);
    return n;
  }

  std::unique_ptr<TForm> form;
  TcxGroupBox* box = nullptr;
};

TEST_F(GroupBoxTest, CaptionRectAtEachOfTheThirteenPlaces) {
  // These match the box size set in SetUp; every expected rectangle is built from them.
  const Integer W = 185, H = 105;
  struct Case {
    TcxCaptionAlignment alignment;
    // From the text width and height.
    TRect (*expected)(Integer tw, Integer th);
  };
  // Vertical captions swap the text extents, so their rectangles are th wide and tw high.
  // Left-centre measures its offset from the bottom and right-centre from the top: with tw = 30,
  // (105 - 30) / 2 = 37, so left-centre spans 38 to 68 and right-centre 37 to 67.
  const Case cases[] = {
      {alTopLeft, [](Integer tw, Integer th) { return TRect{8, 0, 8 + tw, th}; }},
      {alTopCenter, [](Integer tw, Integer th) { return TRect{(W - tw) / 2, 0, (W - tw) / 2 + tw, th}; }},
      {alTopRight, [](Integer tw, Integer th) { return TRect{W - 8 - tw, 0, W - 8, th}; }},
      {alBottomLeft, [](Integer tw, Integer th) { return TRect{8, H - th - 2, 8 + tw, H - 2}; }},
      {alBottomCenter, [](Integer tw, Integer th) { return TRect{(W - tw) / 2, H - th - 2, (W - tw) / 2 + tw, H - 2}; }},
      {alBottomRight, [](Integer tw, Integer th) { return TRect{W - 8 - tw, H - th - 2, W - 8, H - 2}; }},
      {alLeftTop, [](Integer tw, Integer th) { return TRect{-1, 8, th - 1, 8 + tw}; }},
      {alLeftCenter,
       [](Integer tw, Integer th) { return TRect{-1, H - (H - tw) / 2 - tw, th - 1, H - (H - tw) / 2}; }},
      {alLeftBottom, [](Integer tw, Integer th) { return TRect{-1, H - 8 - tw, th - 1, H - 8}; }},
      {alRightTop, [](Integer tw, Integer th) { return TRect{W - th + 1, 8, W + 1, 8 + tw}; }},
      {alRightCenter, [](Integer tw, Integer th) { return TRect{W - th + 1, (H - tw) / 2, W + 1, (H - tw) / 2 + tw}; }},
      {alRightBottom, [](Integer tw, Integer th) { return TRect{W - th + 1, H - 8 - tw, W + 1, H - 8}; }},
      {alCenterCenter,
       [](Integer tw, Integer th) { return TRect{(W - tw) / 2, (H - th) / 2, (W - tw) / 2 + tw, (H - th) / 2 + th}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    box->SetAlignment(c.alignment);
    box->RecalculateAtCursor(false);
    // Measured inside the loop because a vertical alignment can switch the caption to another
    // face, which changes tw and th.
    const TSize e = CaptionExtent("Port");
    EXPECT_EQ(Info()->CaptionRect, c.expected(e.cx, e.cy));
    // This relies on the four left and four right alignments lying together in the enumeration,
    // from alLeftTop through alRightBottom.
    EXPECT_EQ(box->IsVerticalCaption(), c.alignment >= alLeftTop && c.alignment <= alRightBottom);
  }
}

TEST_F(GroupBoxTest, ChildrenKeepClearOfTheCaptionSide) {
  // An alClient child fills whatever client area the box leaves after its frame and caption band.
  auto* child = new TPanel(form.get());
  child->SetParent(box);
  child->SetAlign(alClient);
  // th is the caption's text height, the same "Qq" measure the caption band is built from.
  const Integer th = CaptionExtent("Qq").cy;
  // A top caption pushes children down by th + 3, while the sides keep only the 2 pixel frame.
  EXPECT_EQ(child->Top(), th + 3);
  EXPECT_EQ(child->Left(), 2);
  // A right caption moves the band to the right edge, so the top goes back to the bare frame and
  // the right gap becomes th + 3.
  box->SetAlignment(alRightTop);
  EXPECT_EQ(child->Top(), 2);
  EXPECT_EQ(box->Width() - child->Left() - child->Width(), th + 3);
  box->SetAlignment(alCenterCenter);
  EXPECT_EQ(child->Top(), 2) << "a centred caption takes no room";
}

TEST_F(GroupBoxTest, AcceleratorSelectsTheFirstChildAndAClickFocusesNothing) {
  auto* first = new TEdit(form.get());
  first->SetParent(box);
  first->SetBounds(10, 20, 60, 20);
  auto* outside = new TEdit(form.get());
  outside->SetParent(form.get());
  outside->SetBounds(200, 10, 60, 20);
  // The focus starts outside the box so that focusing the first child can only come from the
  // accelerator.
  outside->SetFocus();
  box->SetCaption("&Port");
  // A result of 1 means the box took the 'P' matching the ampersand in "&Port".
  EXPECT_EQ(box->Perform(CM_DIALOGCHAR, 'P', 0), 1);
  EXPECT_TRUE(first->Focused());
  EXPECT_FALSE(box->TabStop());
}

TEST_F(GroupBoxTest, VerticalCaptionsTurnAndLoseTheirAccelerator) {
  // Visual styles are off for the scope, so the caption is drawn the classic way.
  VisualStylesScope classic(false);
  // A white face lets clBlack pixels be read as caption ink.
  box->Style()->SetColor(clWhite);
  // Each picture redraws with the given caption and returns the pixel rows inside the caption's
  // rectangle, so two captions compare by ink only.
  auto picture = [&](const std::string& caption) {
    box->SetCaption(caption);
    Draw();
    return Rows(Info()->CaptionRect);
  };
  box->SetAlignment(alTopLeft);
  EXPECT_EQ(Info()->CaptionRect.Left, 8);
  const auto marked = picture("&Port");
  // A top caption keeps the ampersand in CaptionText and draws it as an underline.
  EXPECT_EQ(box->CaptionText(), "&Port");
  EXPECT_NE(marked, picture("Port")) << "the accelerator is underlined";

  box->SetAlignment(alLeftTop);
  const auto plain = picture("Port");
  EXPECT_EQ(plain, picture("&Port")) << "no ampersand, no underline";
  // Once vertical, CaptionText drops the ampersand, which is why both pictures match.
  EXPECT_EQ(box->CaptionText(), "Port");
  const TRect r = Info()->CaptionRect;
  EXPECT_GT(r.Height(), r.Width()) << "the caption stands upright";
  // The text is really turned: its ink spreads along the rect's height.
  Integer top = r.Bottom, bottom = r.Top;
  // x starts at 0 rather than r.Left because a left caption's rectangle starts at -1, off the
  // bitmap.
  for (Integer y = std::max(0, r.Top); y < r.Bottom; ++y)
    for (Integer x = 0; x < r.Right; ++x)
      if (Is(x, y, clBlack)) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // Ink covering more than half of the rectangle's height shows the text runs vertically rather
  // than across.
  EXPECT_GT(bottom - top, r.Height() / 2);
}

TEST_F(GroupBoxTest, ABitmapFontTurnsInArial) {
  box->Style()->Font()->SetName("MS Sans Serif");
  box->SetAlignment(alTopLeft);
  EXPECT_EQ(box->CaptionFont()->GetName(), "MS Sans Serif");
  // A bitmap face cannot be drawn turned, so a vertical caption gets a replacement face while the
  // style's font keeps its name.
  box->SetAlignment(alRightCenter);
  EXPECT_EQ(box->CaptionFont()->GetName(), "Arial");
  // The alignment is still right-centre here; a face that can be turned is used as it is.
  box->Style()->Font()->SetName("Tahoma");
  EXPECT_EQ(box->CaptionFont()->GetName(), "Tahoma") << "a scalable face stays";
}

TEST_F(GroupBoxTest, ClassicFramePassesThroughTheMiddleOfTheCaption) {
  VisualStylesScope classic(false);
  // The box colour equals the form's lime, so any pixel that is not lime belongs to the frame or
  // the text.
  box->Style()->SetColor(clLime);
  Draw();
  const Integer th = Info()->CaptionHeight;
  const Integer x = box->Width() - 20;  // right of the caption
  // The etched line is two rows straddling the caption's middle: with th = 13, th / 2 = 6, giving
  // shadow on row 5 and highlight on row 6, lime above and below.
  EXPECT_TRUE(Is(x, th / 2 - 2, clLime));
  EXPECT_TRUE(Is(x, th / 2 - 1, clBtnShadow)) << "etched: shadow";
  EXPECT_TRUE(Is(x, th / 2, clBtnHighlight)) << "etched: highlight";
  EXPECT_TRUE(Is(x, th / 2 + 1, clLime));
  // The caption leaves a gap in the line; without one the line runs on.
  const TRect caption = Info()->CaptionRect;
  // Zero shadow pixels across the caption's width means the line is broken where the caption sits.
  EXPECT_EQ(CountIn({caption.Left, th / 2 - 1, caption.Right, th / 2}, clBtnShadow), 0);
  box->SetCaption("");
  Draw();
  // With no caption the old rectangle is reused as a ruler: every pixel of its width is now
  // shadow, so the line runs on unbroken.
  EXPECT_EQ(CountIn({caption.Left, th / 2 - 1, caption.Right, th / 2}, clBtnShadow), caption.Width());
  // Either half of the etched pair at mid height on the left edge proves the frame reaches down
  // the side.
  EXPECT_TRUE(Is(1, box->Height() / 2, clBtnHighlight) || Is(0, box->Height() / 2, clBtnShadow));

  // A single border in its colour, on a bottom caption's side.
  box->SetCaption("Port");
  // A bottom caption moves the line through the caption's middle at the bottom, H - CaptionHeight
  // / 2 - 1.
  box->SetAlignment(alBottomLeft);
  box->Style()->SetBorderStyle(cbsSingle);
  box->Style()->SetBorderColor(clRed);
  Draw();
  EXPECT_TRUE(Is(x, box->Height() - Info()->CaptionHeight / 2 - 1, clRed));
  // Without a caption on top, the single border sits at row 1 or 2 near the top edge.
  EXPECT_TRUE(Is(x, 2, clRed) || Is(x, 1, clRed));
}

TEST_F(GroupBoxTest, AShadowFallsRightAndBelowTheFrameOnTheParentsColour) {
  VisualStylesScope classic(false);
  box->Style()->SetColor(clYellow);
  box->Style()->SetBorderStyle(cbsSingle);
  box->Style()->SetBorderColor(clRed);
  box->Style()->SetShadow(true);
  Draw();
  const Integer W = box->Width(), H = box->Height();
  const Integer th = Info()->CaptionHeight;
  // The frame stays inside the transparent border and the shadow's room.
  EXPECT_TRUE(Is(W - 5, H / 2, clRed)) << "the frame's right edge, left of the shadow";
  EXPECT_TRUE(Is(W / 2, H - 5, clRed));
  // The shadow is three pixels thick, columns W-4 to W-2 and rows H-4 to H-2, lying between the
  // red frame at W-5 / H-5 and the outer edge.
  for (Integer d = 2; d <= 4; ++d) {
    EXPECT_TRUE(Is(W - d, H / 2, clBtnShadow)) << d;
    EXPECT_TRUE(Is(W / 2, H - d, clBtnShadow)) << d;
  }
  // The shadow starts below the top, so near the top right the form's lime shows instead.
  EXPECT_TRUE(Is(W - 3, th / 2 + 1, clLime)) << "above the shadow: the form";
  // The shadow is shifted right, so at its left end the form shows through.
  EXPECT_TRUE(Is(1, H - 3, clLime)) << "left of the shadow: the form";
  EXPECT_TRUE(Is(W / 2, H / 2, clYellow));
}

// With a shadow the 3 pixels it takes are removed before centring: for a 185 wide box and tw =
// 150, Left is (185 - 3 - 150) / 2 = 16 rather than 17.
TEST_F(GroupBoxTest, ACentredCaptionWithShadowCentresInTheRoomLeft) {
  VisualStylesScope classic(false);
  box->Style()->SetShadow(true);
  box->SetAlignment(alTopCenter);
  const std::string wide(22, 'W');
  box->SetCaption(wide);
  box->RecalculateAtCursor(false);
  const Integer tw = CaptionExtent(wide).cx;
  EXPECT_EQ(Info()->CaptionRect.Left, (box->Width() - 3 - tw) / 2);
}

TEST_F(GroupBoxTest, NativeFrameForTopLeftAndCentreCaptionsOnly) {
  VisualStylesScope styled(true);
  box->Style()->LookAndFeel()->SetNativeStyle(true);
  // The box paints its own lime face instead of copying the parent's, so lime marks unpainted
  // area.
  box->SetParentBackground(false);
  box->Style()->SetColor(clLime);
  struct Case {
    TcxCaptionAlignment alignment;
    bool native;
  };
  // Native drawing applies only to these three placements; the bottom-right and right-centre ones
  // fall back to the custom frame.
  const Case cases[] = {{alTopLeft, true},     {alLeftCenter, true},    {alCenterCenter, true},
                        {alBottomRight, false}, {alRightCenter, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    box->SetAlignment(c.alignment);
    Draw();
    EXPECT_EQ(Info()->NativeDrawing, c.native);
  }
  box->SetAlignment(alTopLeft);
  Draw();
  const Integer th = Info()->CaptionHeight;
  // The themed frame is drawn, below the caption's middle, and not over the
  // caption.
  EXPECT_GT(box->Width() * box->Height() - Count(clLime), 100);
  // This strip lies right of the caption and above its middle, where the frame must not reach, so
  // every pixel stays lime.
  const TRect rightOfCaption{Info()->CaptionRect.Right + 1, 0, box->Width(), th / 2};
  EXPECT_EQ(CountIn(rightOfCaption, clLime), rightOfCaption.Width() * rightOfCaption.Height());
  // On the caption's middle row the same strip has frame pixels, so fewer than its width are lime.
  EXPECT_LT(CountIn({rightOfCaption.Left, th / 2, rightOfCaption.Right, th / 2 + 1}, clLime), rightOfCaption.Width());
  EXPECT_GT(CountIn(Info()->CaptionRect, clLime), 0) << "the caption shows the box's colour behind its text";
}

// The box as its window paints it on the screen, with our renderer (the
// native frame) and with no styles: the caption stands where its rectangle
// starts, 8 pixels after the frame's corner, and the frame's top line runs
// from the corner up to it.
TEST_F(GroupBoxTest, OnTheScreenTheCaptionStandsAGapAfterTheFramesCorner) {
  // The same checks run once with the native renderer and once with styles off.
  for (const bool styled : {true, false}) {
    SCOPED_TRACE(styled ? "our renderer, native" : "no styles");
    VisualStylesScope styles(styled);
    box->Style()->LookAndFeel()->SetNativeStyle(styled);
    box->SetCaption("Port");
    // Invalidates, erases and repaints the form and all its children immediately, so the screen
    // holds the current style before pixels are read.
    win::RedrawWindow(form->Handle(), nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW | win::RDW_ERASE);
    Application->ProcessMessages();
    ASSERT_EQ(Info()->NativeDrawing, styled);
    // Saves a picture of the screen under a name that tells the two runs apart.
    win::SaveScreenToPng(PicturePath(styled ? "groupbox-caption-native.png" : "groupbox-caption-no-styles.png"));
    win::SurfacePixels s;
    // The surface covers the whole form window, so coordinates below are offset from the window
    // rectangle, not the client area.
    ASSERT_TRUE(win::GetWindowSurface(form->Handle(), &s));
    win::RECT frame;
    win::GetWindowRect(form->Handle(), &frame);
    // The box's client origin on the screen; subtracting the window's corner from it places the
    // box inside the surface.
    const TPoint origin = box->ClientToScreen({0, 0});
    auto px = [&](Integer x, Integer y) {
      // strideBytes / 4 turns the row length into 32-bit pixels; the row and column offsets bring
      // box coordinates into the surface.
      const uint32_t p = s.pixels[(origin.Y - frame.top + y) * s.strideBytes / 4 + origin.X - frame.left + x];
      // Swaps the first and third bytes, keeping the middle one, so a pixel compares directly with
      // a TColor.
      return static_cast<TColor>(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
    };
    // The face and lime are both compared through RGBOf, so they are plain colours like the values
    // px returns.
    const TColor face = RGBOf(box->Style()->Color());
    const Integer th = Info()->CaptionHeight;
    // The frame's left line, half way down.
    Integer frameLeft = 0;
    while (frameLeft < box->Width() / 2 && px(frameLeft, box->Height() / 2) == RGBOf(clLime)) ++frameLeft;
    // The caption's first column of ink in the caption's rows.
    Integer textLeft = -1;
    // Rows stop above th / 2 - 1, the top line, so the first pixel that is neither face nor lime
    // is the caption's ink.
    for (Integer x = frameLeft + 1; x < box->Width() / 2 && textLeft < 0; ++x)
      for (Integer y = 0; y < th / 2 - 1 && textLeft < 0; ++y)
        if (px(x, y) != face && px(x, y) != RGBOf(clLime)) textLeft = x;
    EXPECT_LE(frameLeft, 1);
    EXPECT_GE(textLeft, 8) << "the caption starts too close to the frame's corner";
    EXPECT_LE(textLeft, 10);
    // The top line, from the corner up to the caption.
    Integer lineEnd = frameLeft;
    while (lineEnd < textLeft && (px(lineEnd, th / 2) != face || px(lineEnd, th / 2 - 1) != face)) ++lineEnd;
    EXPECT_EQ(lineEnd, Info()->CaptionRect.Left) << "the top line stops short of the caption";
  }
}

TEST(GroupBoxStream, ThePortDialogsBoxReadsAndWritesBack) {
  InitializeEditors();
  // A form text holding the box with one radio button child, as a form file would store it.
  const std::string text = R"(object Form1: TForm
  object Ports: TcxGroupBox
    Left = 8
    Top = 8
    Caption = 'Port'
    Alignment = alLeftCenter
    LookAndFeel.NativeStyle = True
    Height = 120
    Width = 150
    object COM1: TcxRadioButton
      Left = 20
      Top = 16
      Width = 65
      Height = 17
      Caption = 'COM1'
    end
  end
end
)";
  TForm form(nullptr);
  ReadComponentText(text, &form);
  // The dynamic_cast checks the component found under "Ports" was really read as a group box.
  auto* box = dynamic_cast<TcxGroupBox*>(form.FindComponent("Ports"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Alignment(), alLeftCenter);
  EXPECT_TRUE(box->Style()->LookAndFeel()->NativeStyle()) << "the box is drawn by what the form says";
  ASSERT_EQ(box->ControlCount(), 1);
  EXPECT_EQ(box->Controls(0)->Name(), "COM1");
  // Writing back shows which properties are stored and which are left at their defaults.
  const std::string written = WriteComponentText(&form);
  EXPECT_NE(written.find("Alignment = alLeftCenter"), std::string::npos) << written;
  // TabStop is off by default, and neither it nor CaptionBkColor should appear in the written
  // text.
  EXPECT_EQ(written.find("TabStop"), std::string::npos) << "off by default";
  EXPECT_EQ(written.find("CaptionBkColor"), std::string::npos);
}

TEST_F(GroupBoxTest, ANativeRadioButtonInsideShowsTheBoxBehindIt) {
  VisualStylesScope styled(true);
  box->Style()->LookAndFeel()->SetNativeStyle(true);
  // Yellow is the box's own colour and lime the form's, so the pixel tells which one is behind the
  // radio.
  box->Style()->SetColor(clYellow);
  auto* radio = new TcxRadioButton(form.get());
  radio->SetParent(box);
  radio->SetBounds(10, 30, 80, 17);
  radio->SetCaption("COM1");
  radio->LookAndFeel()->SetNativeStyle(true);
  Application->ProcessMessages();
  // The checks below only mean something if the radio paints its themed parent's background.
  ASSERT_TRUE(radio->PaintsThemedParentBackground());
  Reset(radio->Width(), radio->Height());
  // An owner-draw record pointing at the test bitmap's DC, so the radio paints into the bitmap
  // instead of onto the screen.
  win::DRAWITEMSTRUCT item{};
  item.CtlType = win::ODT_BUTTON;
  item.hDC = bitmap->Canvas()->Handle();
  item.rcItem = {0, 0, radio->Width(), radio->Height()};
  radio->Perform(CN_DRAWITEM, 0, reinterpret_cast<win::LPARAM>(&item));
  // A pixel near the radio's top right corner, clear of its text, shows what is behind it.
  EXPECT_TRUE(Is(radio->Width() - 2, 1, clLime)) << "the box shows the form through";
  box->SetParentBackground(false);
  Application->ProcessMessages();
  // The box repaints before the radio is drawn again, so the radio copies the box's yellow face.
  win::UpdateWindow(box->Handle());
  radio->Perform(CN_DRAWITEM, 0, reinterpret_cast<win::LPARAM>(&item));
  EXPECT_TRUE(Is(radio->Width() - 2, 1, clYellow)) << "the box's own colour, not white";
}

}  // namespace

// --- the button group, through its only kind of buttons: radio buttons -----------------------

namespace {

// Fixture: a shown form with a 200 by 150 radio group whose items each tests fill.
class ButtonGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeEditors();
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(100, 100, 400, 300);
    group = new TcxRadioGroup(form.get());
    group->SetParent(form.get());
    group->SetBounds(10, 10, 200, 150);
    form->Show();
    Application->ProcessMessages();
  }
  TcxRadioGroupProperties* Props() const { return static_cast<TcxRadioGroupProperties*>(group->Properties()); }
  // Items are replaced first and Columns set last, so the column count is applied to the new item
  // count.
  void Fill(Integer n, Integer columns) {
    Props()->Items()->Clear();
    for (Integer i = 0; i < n; ++i) Props()->Items()->Add()->SetCaption("Item" + std::to_string(i));
    Props()->SetColumns(columns);
  }
  TcxButtonGroupViewInfo* Info() const { return group->GroupViewInfo(); }
  // Sends an arrow to the group as the button with the focus does.
  Integer Arrow(Integer from, Word key) {
    // The button gets the focus first, as it would have when a key reaches it.
    group->Buttons(from)->SetFocus();
    Application->ProcessMessages();
    Word k = key;
    // The handler takes the key by reference, so a copy is passed; the button itself is the
    // sender.
    group->Buttons(from)->OnKeyDown(group->Buttons(from), k, TShiftState{});
    Application->ProcessMessages();
    // The result is the index holding the focus after the key, so a move that goes nowhere returns
    // from.
    return group->FocusedButtonIndex();
  }

  std::unique_ptr<TForm> form;
  TcxRadioGroup* group = nullptr;
};

// Rows are ceil(items / columns) and columns then shrink to ceil(items / rows): 5 items in 4
// columns gives 2 rows, then ceil(5 / 2) = 3 columns.
TEST(ButtonGroupPropertiesTest, ColumnsShrinkToWhatTheRowsNeed) {
  InitializeEditors();
  struct Case {
    Integer items, columns, wantColumns, wantRows;
  };
  for (const Case& c : {Case{5, 4, 3, 2}, Case{3, 2, 2, 2}, Case{7, 3, 3, 3}, Case{4, 10, 4, 1}, Case{6, 1, 1, 6}}) {
    SCOPED_TRACE(std::to_string(c.items) + " items in " + std::to_string(c.columns));
    TcxCustomButtonGroupProperties p(nullptr);
    for (Integer i = 0; i < c.items; ++i) p.Items()->Add();
    p.SetColumns(c.columns);
    EXPECT_EQ(p.ColumnCount(), c.wantColumns);
    EXPECT_EQ(p.RowCount(), c.wantRows);
  }
  TcxCustomButtonGroupProperties p(nullptr);
  // Zero and negative column counts are raised to 1.
  for (Integer bad : {0, -3}) {
    p.SetColumns(bad);
    EXPECT_EQ(p.Columns(), 1);
  }
  // One item sets one more bit, 0x20, in the supported operations.
  EXPECT_EQ(p.SupportedOperations(), 0x88Fu);
  p.Items()->Add();
  EXPECT_EQ(p.SupportedOperations(), 0x8AFu);
  // The sample of the kind is filled.
  auto sample = p.CreateOfSameClass();
  auto* filled = static_cast<TcxCustomButtonGroupProperties*>(sample.get());
  ASSERT_EQ(filled->Items()->Count(), 3);
  EXPECT_EQ(filled->Items()->Items(2)->Caption(), "C");
  EXPECT_EQ(filled->Columns(), 3);
}

TEST_F(ButtonGroupTest, ButtonsFillColumnsFirstAndShareTheRowsLeftover) {
  // Three items in two columns need 2 rows; filling columns first puts items 0 and 1 in column 0,
  // so item 2 starts column 1 at row 0.
  Fill(3, 2);
  TcxGroupBoxButtonViewInfo* third = Info()->GroupButton(2);
  EXPECT_EQ(third->Column, 1);
  EXPECT_EQ(third->Row, 0);
  for (Integer content : {100, 101}) {
    SCOPED_TRACE(content);
    Fill(3, 1);
    // frame is everything outside the inner rectangle, so resizing to content + frame makes the
    // inner height exactly content.
    const Integer frame = group->Height() - Info()->InnerControlRect.Height();
    group->SetBounds(10, 10, 200, content + frame);
    group->RecalculateAtCursor(false);
    const TRect inner = Info()->InnerControlRect;
    ASSERT_EQ(inner.Height(), content);
    // Inside the 3D frame, below the caption's line.
    EXPECT_EQ(inner.Left, 2);
    EXPECT_EQ(inner.Right, group->Width() - 2);
    // 100 and 101 rows of 33: what is left over goes half above, the
    // larger half below.
    const Integer first = inner.Top + (content == 101 ? 1 : 0);
    for (Integer i = 0; i < 3; ++i) {
      const TRect r = Info()->Button(i)->Bounds;
      EXPECT_EQ(r.Top, first + 33 * i);
      EXPECT_EQ(r.Height(), 33);
      EXPECT_EQ(r.Left, inner.Left + 6) << "clear of the frame";
      EXPECT_EQ(r.Width(), inner.Width() - 6);
      EXPECT_EQ(group->Buttons(i)->BoundsRect(), r) << "the window stands where its view info says";
    }
  }
}

TEST_F(ButtonGroupTest, ButtonsFollowTheItemsOneByOne) {
  Fill(3, 1);
  ASSERT_EQ(group->ButtonCount(), 3);
  TWinControl* first = group->Buttons(0);
  TWinControl* last = group->Buttons(2);
  // Deleting the middle item removes its own button; the others keep their identity.
  Props()->Items()->Delete(1);
  ASSERT_EQ(group->ButtonCount(), 2);
  EXPECT_EQ(group->Buttons(0), first);
  EXPECT_EQ(group->Buttons(1), last) << "the middle button went, not the last";
  EXPECT_EQ(static_cast<TcxCustomRadioGroupButton*>(last)->Caption(), "Item2");
  Props()->Items()->Add()->SetCaption("New");
  ASSERT_EQ(group->ButtonCount(), 3);
  EXPECT_EQ(group->RadioButton(2)->Caption(), "New");

  // Disabling an item disables only its button; disabling the group disables every button, and
  // re-enabling it restores them.
  Props()->Items()->Items(1)->SetEnabled(false);
  EXPECT_TRUE(group->Buttons(0)->Enabled());
  EXPECT_FALSE(group->Buttons(1)->Enabled()) << "its item is disabled";
  Props()->Items()->Items(1)->SetEnabled(true);
  group->SetEnabled(false);
  for (Integer i = 0; i < 3; ++i) EXPECT_FALSE(group->Buttons(i)->Enabled());
  group->SetEnabled(true);
  EXPECT_TRUE(group->Buttons(1)->Enabled());
}

// An item that goes leaves its notice with the list, which gives it after
// the item is gone: a properties-changed handler that raises there reaches
// the caller, the group's buttons follow the items, and nothing is left
// locked.
TEST_F(ButtonGroupTest, AHandlerThatRaisesWhenAnItemGoesReachesTheCaller) {
  Fill(4, 1);
  // The wrapper forwards to the original handler first, so the group's normal update runs, then
  // throws only while armed.
  struct TRaiser : TObject {
    void Changed(TObject* Sender) {
      Forward(Sender);
      if (Armed) throw Exception("properties-changed handler failed");
    }
    TNotifyEvent Forward;
    bool Armed = false;
  } raiser;
  raiser.Forward = Props()->OnPropertiesChanged;
  Props()->OnPropertiesChanged = TNotifyEvent(&raiser, &TRaiser::Changed);
  // Puts the original handler back when the test leaves, even if an assertion ends it early.
  ScopeExit restore([&] { Props()->OnPropertiesChanged = raiser.Forward; });
  TWinControl* last = group->Buttons(3);
  raiser.Armed = true;
  EXPECT_THROW(Props()->Items()->Delete(1), Exception);
  raiser.Armed = false;
  // After the throw the item is gone, its button went with it, and neither update counter nor a
  // pending notice is left behind.
  ASSERT_EQ(Props()->Items()->Count(), 3);
  ASSERT_EQ(group->ButtonCount(), 3);
  EXPECT_EQ(group->Buttons(2), last) << "the deleted item's button went";
  EXPECT_EQ(Props()->Items()->UpdateCount(), 0);
  EXPECT_EQ(Props()->UpdateCount(), 0);
  EXPECT_FALSE(Props()->Items()->NoticePending());

  raiser.Armed = true;
  // Clear behaves the same: the exception reaches here, yet every button is gone and the group
  // still builds a button for the next item.
  EXPECT_THROW(Props()->Items()->Clear(), Exception);
  raiser.Armed = false;
  EXPECT_EQ(group->ButtonCount(), 0);
  EXPECT_EQ(Props()->Items()->UpdateCount(), 0);
  Props()->Items()->Add()->SetCaption("Again");
  ASSERT_EQ(group->ButtonCount(), 1);
  EXPECT_EQ(group->RadioButton(0)->Caption(), "Again");
}

TEST_F(ButtonGroupTest, ANoticeNamingAnItemPastTheButtonsKeepsThemInStep) {
  Fill(3, 1);
  // Deleted notices for an index past the buttons or below zero leave all three buttons.
  Props()->Items()->NotifyItem(bgicDeleted, 7);
  EXPECT_EQ(group->ButtonCount(), 3);
  Props()->Items()->NotifyItem(bgicDeleted, -1);
  EXPECT_EQ(group->ButtonCount(), 3);
  // An added notice for index 3 with only three items makes no extra button.
  Props()->Items()->NotifyItem(bgicAdded, 3);
  EXPECT_EQ(group->ButtonCount(), 3) << "no button beyond the items";
}

TEST_F(ButtonGroupTest, ArrowsMoveAlongColumnsAndRows) {
  struct Case {
    Integer items, columns, from;
    Word key;
    Integer to;
  };
  // Seven items in three columns lay out column first as 0-2, 3-5, then 6 alone; three in two
  // columns give 0-1 then 2. A move with nothing in that direction keeps the focus, and Down never
  // wraps into the next column.
  const Case cases[] = {
      {7, 3, 3, win::VK_RIGHT, 6},  // column 1, row 0 to the third column
      {7, 3, 4, win::VK_RIGHT, 4},  // nothing beside it in the third column
      {7, 3, 6, win::VK_LEFT, 3},  {7, 3, 4, win::VK_UP, 3},   {7, 3, 0, win::VK_UP, 0},
      {7, 3, 2, win::VK_DOWN, 2},  {7, 3, 5, win::VK_DOWN, 5},  // last rows
      {3, 2, 2, win::VK_DOWN, 2},  // alone in its column
      {3, 2, 0, win::VK_DOWN, 1},  {3, 2, 0, win::VK_LEFT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + "/" + std::to_string(c.columns) + " from " + std::to_string(c.from) +
                 " key " + std::to_string(c.key));
    // Each case rebuilds the items so its layout does not depend on the previous one.
    Fill(c.items, c.columns);
    EXPECT_EQ(Arrow(c.from, c.key), c.to);
  }
}

}  // namespace
