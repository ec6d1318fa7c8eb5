// Views drawn onto a bitmap through GDI (our own drawing layer; visual
// styles play no part), checked pixel by pixel.
#include "report/frxView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Variants.h"
#include "report/frxPages.h"
#include "tests/report/ReportTestClasses.h"

namespace {

// TColor keeps red in the low byte, so 0x0000FF is red and 0xFF0000 blue; the ChangedAttributes
// check below writes kRed as "255".
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

// Each test starts with a report, one test page in it and a 120 x 100 bitmap painted white, so
// pixel checks can compare against clWhite.
class frxViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = new TTestPage(&report_);
    // 120 x 100 holds a second view at x 60..100 beside the first, and the scale-2 shadow, which
    // reaches pixel 99.
    bitmap_.SetSize(120, 100);
    Clear();
  }

  // A view at (10, 10), 40 x 30 unless told otherwise.
  template <typename V>
  V* Make(double Width = 40, double Height = 30) {
    auto* v = new V(page_);
    // With the default size the view covers x 10..50 and y 10..40 in report units, which are
    // pixels at scale 1.
    v->SetBounds(10, 10, Width, Height);
    return v;
  }
  // White again, whatever brush the last drawing left on the canvas.
  void Clear() {
    bitmap_.Canvas()->Brush()->SetStyle(bsSolid);
    bitmap_.Canvas()->Brush()->SetColor(clWhite);
    // GDI's FillRect leaves out the right and bottom edges, so this paints pixels 0..119 by 0..99,
    // the whole bitmap.
    bitmap_.Canvas()->FillRect({0, 0, 120, 100});
  }
  // The same scale on both axes and no offset, so a report position p lands on pixel p * Scale.
  void Draw(TfrxReportComponent* View, double Scale = 1) { View->Render(bitmap_.Canvas(), Scale, Scale, 0, 0); }
  TColor At(Integer X, Integer Y) { return bitmap_.Canvas()->Pixels(X, Y); }

  TfrxReport report_{nullptr};
  TTestPage* page_ = nullptr;
  TBitmap bitmap_;
};

TEST_F(frxViewTest, FrameSidesFollowTypAndStyle) {
  auto* all = Make<TfrxView>();
  all->Frame()->Typ = TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
  Draw(all);
  // Right and bottom edges sit on x1 and y1; the bottom closes the corner.
  for (auto [x, y] : std::vector<std::pair<Integer, Integer>>{{10, 25}, {50, 25}, {30, 10}, {30, 40}, {50, 40}})
    EXPECT_EQ(At(x, y), clBlack) << x << "," << y;
  // (30, 25) is inside the frame and, with no fill colour set, stays white.
  EXPECT_EQ(At(30, 25), clWhite);
  // The one-pixel side does not spread left of x = 10, and the bottom line stops at x1 = 50.
  EXPECT_EQ(At(9, 25), clWhite);
  EXPECT_EQ(At(51, 40), clWhite);

  auto* left = Make<TfrxView>();
  // Moved to x 60..100 so it does not touch the first view's pixels.
  left->SetLeft(60);
  left->Frame()->Typ = TfrxFrameTypes{ftLeft};
  left->Frame()->Style = fsDash;
  Draw(left);
  Integer black = 0;
  // Counts the black pixels of the left side over its 30 rows, y 10..39.
  for (Integer y = 10; y < 40; ++y) black += At(60, y) == clBlack;
  // More than 5 and fewer than all 30 means the side was drawn, but with gaps.
  EXPECT_GT(black, 5);
  EXPECT_LT(black, 30) << "a dashed side has gaps";
  // (80, 10) is the middle of where a top side would run.
  EXPECT_EQ(At(80, 10), clWhite) << "no top side";
}

TEST_F(frxViewTest, ShadowIsDrawnInsideTheViewAtAnyScale) {
  struct Case {
    double Scale;
    std::vector<std::pair<Integer, Integer>> Shadow, Clear;
  };
  const Case cases[] = {
      // Frame on 10..46 and 10..36; shadow strips 46..49 and 36..39.
      {1, {{47, 20}, {49, 35}, {30, 38}, {49, 39}, {14, 39}}, {{50, 20}, {30, 40}, {12, 38}, {47, 12}}},
      // Doubled: frame on 20..92 and 20..72; strips 92..99 and 72..79.
      {2, {{93, 50}, {99, 71}, {50, 79}, {28, 78}}, {{100, 50}, {50, 80}, {24, 76}, {95, 24}}},
  };
  for (const Case& c : cases) {
    // Each scale starts from a white bitmap, so pixels left by the scale-1 drawing cannot answer a
    // scale-2 check.
    Clear();
    auto* v = Make<TfrxView>();
    v->Frame()->Typ = TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
    v->Frame()->DropShadow = true;
    v->Frame()->ShadowColor = kBlue;
    Draw(v, c.Scale);
    // The shadow takes room inside the view: x1 is 50 - 4 = 46 at scale 1 and 100 - 8 = 92 at
    // scale 2, so that room scales with the view.
    EXPECT_EQ(v->X1(), c.Scale == 1 ? 46 : 92);
    for (auto [x, y] : c.Shadow) EXPECT_EQ(At(x, y), kBlue) << "scale " << c.Scale << " at " << x << "," << y;
    for (auto [x, y] : c.Clear) EXPECT_EQ(At(x, y), clWhite) << "scale " << c.Scale << " at " << x << "," << y;
    // The y is 25 at scale 1 and 50 at scale 2, half-way down the right side.
    EXPECT_NE(At(v->X1(), 50 * c.Scale / 2), kBlue) << "the frame's right side lies over the shadow";
    // Each case makes its own view and deletes it before the next one.
    delete v;
  }
}

TEST_F(frxViewTest, DoubleFrameClosesAtItsCorners) {
  auto* v = Make<TfrxView>();
  v->Frame()->Typ = TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
  v->Frame()->Style = fsDouble;
  Draw(v);
  // Outer rectangle 9..51 x 9..41, inner 11..49 x 11..39, nothing between.
  for (auto [x, y] : std::vector<std::pair<Integer, Integer>>{
           {9, 9}, {51, 9}, {9, 41}, {51, 41}, {30, 9}, {9, 25}, {11, 11}, {49, 11}, {11, 39}, {49, 39}, {30, 39}})
    EXPECT_EQ(At(x, y), clBlack) << x << "," << y;
  // x = 10 and y = 10, the view's own edges, fall between the two lines and stay white, as does
  // the inside.
  for (auto [x, y] : std::vector<std::pair<Integer, Integer>>{{10, 10}, {10, 25}, {30, 10}, {50, 40}, {30, 25}})
    EXPECT_EQ(At(x, y), clWhite) << x << "," << y;

  // With a fill colour the edge between the two lines takes it.
  Clear();
  v->Color = kRed;
  Draw(v);
  // (10, 25) lies between the outer line at 9 and the inner line at 11.
  EXPECT_EQ(At(10, 25), kRed);

  // The top side alone: both lines run from x to x1 exactly.
  Clear();
  auto* top = Make<TfrxView>();
  top->Frame()->Typ = TfrxFrameTypes{ftTop};
  top->Frame()->Style = fsDouble;
  Draw(top);
  // y = 9 and 11 are the outer and inner lines; in the four-sided frame the outer line reached x =
  // 9 and 51, but here both start at 10 and pixel 50 stays white.
  for (Integer y : {9, 11}) {
    EXPECT_EQ(At(9, y), clWhite) << y;
    EXPECT_EQ(At(10, y), clBlack) << y;
    EXPECT_EQ(At(49, y), clBlack) << y;
    EXPECT_EQ(At(50, y), clWhite) << y;
  }
}

TEST_F(frxViewTest, TransparentOrZeroWidthFramesDrawOnlyTheShadow) {
  for (bool transparent : {true, false}) {
    Clear();
    auto* v = Make<TfrxView>();
    v->Frame()->Typ = TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
    v->Frame()->DropShadow = true;
    v->Frame()->ShadowColor = kBlue;
    if (transparent)
      v->Frame()->Color = clTransparent;
    else
      v->Frame()->Width = 0;
    Draw(v);
    EXPECT_EQ(At(10, 25), clWhite);
    EXPECT_EQ(At(30, 10), clWhite);
    EXPECT_EQ(At(47, 25), kBlue);
    delete v;
  }
}

TEST_F(frxViewTest, EveryShapeKind) {
  struct Case {
    TfrxShapeKind Kind;
    std::vector<std::pair<Integer, Integer>> Outline, Fill, Outside;
  };
  // Shapes in (10, 10) .. (50, 50), outline black, fill red.
  const Case cases[] = {
      {skRectangle, {{10, 10}, {50, 50}, {30, 10}}, {{30, 30}, {11, 11}}, {{51, 51}}},
      // Curve 0: the corner is a quarter of the smaller side (10), so the
      // straight top edge starts at 15 (a corner of 20 would start it at 20).
      {skRoundRectangle, {{16, 10}, {30, 10}, {10, 30}, {50, 30}}, {{30, 30}, {14, 14}}, {{10, 10}, {50, 50}}},
      {skEllipse, {{30, 10}, {10, 30}, {50, 30}}, {{30, 30}}, {{11, 11}, {49, 49}}},
      {skTriangle, {{30, 10}, {30, 50}, {10, 50}}, {{30, 40}}, {{12, 20}, {48, 20}}},
      {skDiamond, {{30, 10}, {50, 30}, {30, 50}, {10, 30}}, {{30, 30}}, {{12, 12}, {48, 48}}},
      {skDiagonal1, {{30, 30}, {11, 49}}, {}, {{12, 12}, {48, 48}}},
      {skDiagonal2, {{30, 30}, {12, 12}}, {}, {{11, 49}, {48, 12}}},
  };
  // The diagonals have no fill points because a line encloses nothing; their outline points put
  // Diagonal1 from bottom-left to top-right and Diagonal2 from top-left to bottom-right.
  for (const Case& c : cases) {
    Clear();
    // 40 x 40 puts each shape in the square 10..50 on both axes.
    auto* s = Make<TfrxShapeView>(40, 40);
    s->Shape = c.Kind;
    s->Color = kRed;
    Draw(s);
    // The kind's enumeration name labels each failure message.
    const std::string name = GetEnumName(VxnTypeInfoOf(&s->Shape), c.Kind);
    for (auto [x, y] : c.Outline) EXPECT_EQ(At(x, y), clBlack) << name << " outline " << x << "," << y;
    for (auto [x, y] : c.Fill) EXPECT_EQ(At(x, y), kRed) << name << " fill " << x << "," << y;
    for (auto [x, y] : c.Outside) EXPECT_EQ(At(x, y), clWhite) << name << " outside " << x << "," << y;
    delete s;
  }
}

TEST_F(frxViewTest, HatchedFillsAndAClearBrush) {
  // A hatch lies over the fill in the frame colour.
  auto* shape = Make<TfrxShapeView>(40, 40);
  shape->Color = kRed;
  shape->BrushStyle = bsHorizontal;
  shape->Frame()->Color = kBlue;
  Draw(shape);
  Integer blue = 0, red = 0;
  // Along x = 30, y 12..47: a blue pixel adds one to blue; any other pixel picks red but adds one
  // only when it is red, so other colours count for neither.
  for (Integer y = 12; y < 48; ++y) (At(30, y) == kBlue ? blue : red) += At(30, y) == kBlue || At(30, y) == kRed;
  EXPECT_GT(blue, 2);
  EXPECT_GT(red, 2);

  auto* view = Make<TfrxView>();
  view->SetLeft(60);
  view->Color = kRed;
  // A cross hatch on a plain view whose frame colour was left alone.
  view->BrushStyle = bsCross;
  Draw(view);
  blue = red = 0;
  // The counters are reused: here blue counts the black pixels of the hatch lines and red every
  // other pixel of the column at x = 75.
  for (Integer y = 10; y < 40; ++y) (At(75, y) == clBlack ? blue : red) += 1;
  EXPECT_GT(blue, 2) << "hatch lines";
  EXPECT_GT(red, 2);

  // A clear brush lays nothing over the background: every pixel keeps the
  // fill colour.
  Clear();
  view->BrushStyle = bsClear;
  Draw(view);
  for (Integer y = 10; y < 40; ++y)
    for (Integer x = 60; x < 100; ++x) ASSERT_EQ(At(x, y), kRed) << x << "," << y;
}

TEST_F(frxViewTest, ValuesAndAttributeTexts) {
  TfrxFrame frame;
  frame.Typ = TfrxFrameTypes{ftLeft, ftBottom};
  frame.Width = 2.5;
  frame.Style = fsDot;
  frame.Color = kRed;
  frame.DropShadow = true;
  frame.ShadowColor = kBlue;
  frame.ShadowWidth = 3;
  TfrxFrame copy;
  // Assign must copy every frame field set above, the shadow ones included.
  copy.Assign(&frame);
  EXPECT_EQ(copy.Typ, frame.Typ);
  EXPECT_EQ(copy.Width, 2.5);
  EXPECT_EQ(copy.Style, fsDot);
  EXPECT_EQ(copy.Color, kRed);
  EXPECT_TRUE(copy.DropShadow);
  EXPECT_EQ(copy.ShadowColor, kBlue);
  EXPECT_EQ(copy.ShadowWidth, 3);

  TfrxHighlight h;
  // 255 is red in the low-byte colour layout.
  EXPECT_EQ(h.Font()->GetColor(), 255);
  EXPECT_EQ(h.Font()->GetName(), "Arial");
  h.Condition = "Value > 0";
  h.Color = kBlue;
  h.Active = true;
  TfrxHighlight h2;
  h2.Assign(&h);
  EXPECT_EQ(h2.Condition, "Value > 0");
  EXPECT_EQ(h2.Color, kBlue);
  // Condition and Color are copied, but h2 keeps its own false Active.
  EXPECT_FALSE(h2.Active) << "assignment leaves Active";

  TfrxFormat f;
  f.Kind = fkNumeric;
  f.FormatStr = "%2.2f";
  f.DecimalSeparator = ",";
  TfrxFormat f2;
  f2.Assign(&f);
  EXPECT_EQ(f2.Kind, fkNumeric);
  EXPECT_EQ(f2.FormatStr, "%2.2f");
  EXPECT_EQ(f2.DecimalSeparator, ",");

  // Only what differs from the reference, frame parts by name.
  auto* v = Make<TfrxShapeView>();
  // It has the same bounds as v and no page, so the bounds do not show up as changed.
  TfrxShapeView reference(nullptr);
  reference.SetBounds(10, 10, 40, 30);
  EXPECT_FALSE(v->FullDescription);
  // A TfrxView describes itself in full by default; the shape view does not.
  EXPECT_TRUE(TfrxView(nullptr).FullDescription);
  v->Frame()->Typ = TfrxFrameTypes{ftLeft, ftTop};
  v->Frame()->Width = 2;
  v->Color = kRed;
  v->Shape = skEllipse;
  v->TagStr = "[Page#]";
  // Only changed values appear: Color as the number 255, Frame.Typ as the set's bits (ftLeft 1 +
  // ftTop 4 = 5), Frame.Width, TagStr, and last the shape view's own Shape by its enumeration
  // name.
  EXPECT_EQ(v->ChangedAttributes(&reference),
            " Color=\"255\" Frame.Typ=\"5\" Frame.Width=\"2\" TagStr=\"[Page#]\" Shape=\"skEllipse\"");

  // TagStr and URL come back after the object's use.
  v->URL = "http://a";
  // RememberState keeps TagStr and URL, and RestoreState puts both back after they were changed.
  v->RememberState();
  v->TagStr = "3";
  v->URL = "";
  v->RestoreState();
  EXPECT_EQ(v->TagStr, "[Page#]");
  EXPECT_EQ(v->URL, "http://a");
}

// Report units become device pixels to the nearest, an exact half to the
// even neighbour, at every scale.
TEST_F(frxViewTest, HalfWayPositionsRoundToTheEvenPixel) {
  struct TCase {
    double Left, Top, Scale;
    Integer X, Y, X1, Y1;
  };
  auto* v = Make<TfrxShapeView>();
  // Worked rounding: 2.5 -> 2, 0.5 -> 0, x1 3.5 -> 4, y1 3.5 -> 4; then 1.5 -> 2, 3.5 -> 4, x1 2.5
  // -> 2, y1 6.5 -> 6; at scale 2, 2.5 -> 2, 1.5 -> 2, 4.5 -> 4, 7.5 -> 8. X1 and Y1 are rounded
  // from left + width, not built as X plus a rounded width, so the second case gets X1 equal to X.
  for (const TCase& c : {TCase{2.5, 0.5, 1, 2, 0, 4, 4}, TCase{1.5, 3.5, 1, 2, 4, 2, 6},
                         TCase{1.25, 0.75, 2, 2, 2, 4, 8}}) {
    v->SetBounds(c.Left, c.Top, 1, 3);
    Draw(v, c.Scale);
    EXPECT_EQ((std::vector<Integer>{v->X(), v->Y(), v->X1(), v->Y1()}), (std::vector<Integer>{c.X, c.Y, c.X1, c.Y1}))
        << c.Left << " " << c.Top << " x" << c.Scale;
  }
}

TEST(frxExpandBracketsTest, EachBracketedPartIsReplacedOnce) {
  std::vector<std::string> asked;
  // Records each expression it is asked for; only Page# gives 3, anything else the text "[x]".
  auto calc = [&asked](const std::string& e) -> Variant {
    asked.push_back(e);
    return e == "Page#" ? Variant(3) : Variant(std::string("[x]"));
  };
  // The "[x]" put in for Total is not expanded again, as the two-entry list of asked expressions
  // confirms.
  EXPECT_EQ(ExpandBracketedExpressions("Page [Page#] of [Total]", calc), "Page 3 of [x]");
  EXPECT_EQ(asked, (std::vector<std::string>{"Page#", "Total"}));
  EXPECT_EQ(ExpandBracketedExpressions("no brackets", calc), "no brackets");
  // Adjacent brackets are each evaluated.
  EXPECT_EQ(ExpandBracketedExpressions("[Page#][Page#]", calc), "33");
}

}  // namespace
