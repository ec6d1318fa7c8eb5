/*
 * Pins down the pixel rules of the GDI drawing code for lines, pens, rectangles, ellipses,
 * polygons, brushes, coordinate origins, paths and huge coordinates. Every test draws through the
 * ordinary Win32 calls on the fixture's `dc` and then reads the surface back through the fixture
 * helpers. `Pixel` and `CountColor` look at single colours. `Rows` turns a device rectangle into
 * strings with `#` for black, `.` for white and legend letters for other colours. The canvas
 * starts white and 16 by 16, and a test that selects its own pen or brush puts a stock object back
 * before deleting it.
 */
#include "platform/win/GdiShapes.h"

#include <gtest/gtest.h>

#include "tests/platform/win/GdiFixture.h"
#include "platform/win/SysColors.h"

using namespace win;

using GdiLines = GdiCanvas;

// Each case draws one line from a fresh canvas; the first pair of cases covers the same horizontal
// line in both directions, and the later cases cover vertical and diagonal lines in both
// directions, then two slopes that are neither.
TEST_F(GdiLines, EndPointIsNotDrawnInAnyDirection) {
  struct Case {
    int x0, y0, x1, y1;
  } cases[] = {{2, 5, 9, 5}, {9, 5, 2, 5}, {4, 1, 4, 12}, {4, 12, 4, 1}, {1, 1, 8, 8}, {8, 8, 1, 1},
               {1, 10, 11, 4}, {3, 2, 5, 14}};
  for (const Case& c : cases) {
    // Resetting per case keeps pixels and the current position from one line out of the next.
    Reset(16, 16);
    MoveToEx(dc, c.x0, c.y0, nullptr);
    LineTo(dc, c.x1, c.y1);
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
    EXPECT_EQ(Pixel(c.x0, c.y0), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(c.x1, c.y1), RGB(255, 255, 255));
    // A line lights one pixel per step along its longer axis, with the end point left out: 2,5 ->
    // 9,5 gives 7 pixels, and 1,10 -> 11,4 gives max(10, 6) = 10.
    EXPECT_EQ(CountColor(RGB(0, 0, 0)), std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0)));
    POINT pos;
    // LineTo leaves the current position at the end point even though that pixel is not drawn.
    GetCurrentPositionEx(dc, &pos);
    EXPECT_EQ(pos, (POINT{c.x1, c.y1}));
  }
}

// The dot pen runs 3 on and 3 off; the dash pen runs 18 on and 6 off.
TEST_F(GdiLines, PenStylesDashAndFillGapsByBackgroundMode) {
  Reset(32, 2);
  HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  SelectObject(dc, dot);
  SetBkColor(dc, RGB(255, 0, 0));
  MoveToEx(dc, 0, 0, nullptr);
  // The first line is drawn in opaque mode, so the gaps take the red background colour; the
  // second, after TRANSPARENT, leaves them white.
  LineTo(dc, 12, 0);
  SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, 0, 1, nullptr);
  LineTo(dc, 12, 1);
  std::map<COLORREF, char> legend{{RGB(255, 0, 0), 'r'}};
  // The 12 pixels run ###rrr###rrr and column 12, the end point, stays white in both rows.
  EXPECT_EQ(Rows(0, 0, 13, 2, legend), (std::vector<std::string>{"###rrr###rrr.", "###...###...."}));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(dot);

  Reset(32, 1);
  HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
  SelectObject(dc, dash);
  SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 30, 0);
  // 30 pixels are one full 18 + 6 period followed by the first 6 pixels of the next dash.
  EXPECT_EQ(Rows(0, 0, 30, 1)[0], std::string(18, '#') + std::string(6, '.') + std::string(6, '#'));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(dash);

  // User styles, empty runs included; the dash carries on across segments.
  Reset(32, 1);
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  // Runs alternate on and off: 2 on, 0 off, 0 on, 1 off, so the two empty runs leave a period of
  // "##." three pixels long.
  const DWORD runs[] = {2, 0, 0, 1};
  HPEN user = ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 4, runs);
  ASSERT_NE(user, nullptr);
  SelectObject(dc, user);
  SetBkMode(dc, TRANSPARENT);
  const POINT pts[] = {{0, 0}, {5, 0}, {12, 0}};
  // The two segments cover 5 and 7 pixels; the style carries on from pixel 5, so the 12 pixels
  // read as four whole periods and the final end point stays white.
  Polyline(dc, pts, 3);
  EXPECT_EQ(Rows(0, 0, 13, 1)[0], "##.##.##.##..");
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(user);
  const DWORD zeros[] = {0, 0};
  // A style whose runs add up to zero has no period and is refused.
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 2, zeros), nullptr);
}

TEST_F(GdiLines, WidePensCoverTheirWidthAndFlatCapsStopAtTheEnds) {
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  // A geometric pen 3 wide is centred on the line, so y = 5 covers rows 4 to 6; the flat caps end
  // at x = 2 and just before x = 10.
  HPEN flat = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 3, &lb, 0, nullptr);
  SelectObject(dc, flat);
  MoveToEx(dc, 2, 5, nullptr);
  LineTo(dc, 10, 5);
  EXPECT_EQ(Rows(0, 3, 12, 8), (std::vector<std::string>{"............", "..########..", "..########..",
                                                          "..########..", "............"}));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(flat);
}

TEST_F(GdiLines, PolyPolylineDrawsEachPartWithTheGeometricPen) {
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 2, &lb, 0, nullptr);
  SelectObject(dc, pen);
  const POINT pts[] = {{0, 2}, {6, 2}, {10, 0}, {10, 5}};
  // Each count says how many points belong to one polyline, so the parts are 0,2 -> 6,2 and 10,0
  // -> 10,5.
  const DWORD counts[] = {2, 2};
  ASSERT_TRUE(PolyPolyline(dc, pts, counts, 2));
  // Width 2 about y = 2 covers rows 1 and 2; flat caps end at the end points.
  EXPECT_EQ(Rows(0, 0, 12, 6), (std::vector<std::string>{".........##.", "######...##.", "######...##.",
                                                          ".........##.", ".........##.", "............"}));
  // A part with a single point has no segment, and the whole call fails.
  const DWORD bad[] = {2, 1};
  EXPECT_FALSE(PolyPolyline(dc, pts, bad, 2));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST_F(GdiLines, XorPenTwiceRestoresAndDcPenColourIsUsed) {
  RECT r{0, 0, 16, 16};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &r, blue);
  DeleteObject(blue);
  // XOR with yellow on blue gives white, and a second identical pass turns every pixel back.
  SetROP2(dc, R2_XORPEN);
  SelectObject(dc, GetStockObject(DC_PEN));
  SetDCPenColor(dc, RGB(255, 255, 0));
  // The polyline closes back onto 1,1; because the last end point is not drawn, 1,1 is XORed only
  // once per pass, and the second pass can restore it.
  const POINT pts[] = {{1, 1}, {14, 1}, {14, 14}, {1, 1}};
  Polyline(dc, pts, 4);
  EXPECT_EQ(Pixel(5, 1), RGB(255, 255, 255));
  Polyline(dc, pts, 4);
  // All 256 pixels of the 16 by 16 canvas are blue again after the second pass.
  EXPECT_EQ(CountColor(RGB(0, 0, 255)), 256);
  // R2_NOT ignores the pen colour and inverts the surface, so blue becomes yellow.
  SetROP2(dc, R2_NOT);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 2, 0);
  EXPECT_EQ(Pixel(0, 0), RGB(255, 255, 0));
}

using GdiShapes = GdiCanvas;

TEST_F(GdiShapes, RectangleLeavesRightAndBottomOutside) {
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  SelectObject(dc, grey);
  // The pen outlines columns 1 to 5 and rows 1 to 4; the right and bottom coordinates, 6 and 5,
  // stay outside.
  Rectangle(dc, 1, 1, 6, 5);
  std::map<COLORREF, char> legend{{RGB(128, 128, 128), 'g'}};
  EXPECT_EQ(Rows(0, 0, 7, 6, legend),
            (std::vector<std::string>{".......", ".#####.", ".#ggg#.", ".#ggg#.", ".#####.", "......."}));
  // Without a pen the fill is one pixel smaller at the right and bottom.
  SelectObject(dc, GetStockObject(NULL_PEN));
  // With the null pen the fill covers only columns 8 to 10 and rows 1 to 2.
  Rectangle(dc, 8, 1, 12, 4);
  EXPECT_EQ(Rows(7, 0, 13, 5, legend), (std::vector<std::string>{"......", ".ggg..", ".ggg..", "......", "......"}));
  // An inside-frame pen stays inside the bounds.
  HPEN thick = CreatePen(PS_INSIDEFRAME, 2, RGB(0, 0, 0));
  SelectObject(dc, thick);
  // The 2-wide frame occupies columns 1-2 and 5-6 and rows 8-9 and 12-13, which leaves a 2 by 2
  // grey middle.
  Rectangle(dc, 1, 8, 7, 14);
  EXPECT_EQ(Rows(0, 7, 8, 15, legend), (std::vector<std::string>{"........", ".######.", ".######.", ".##gg##.",
                                                                  ".##gg##.", ".######.", ".######.", "........"}));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(thick);
  DeleteObject(grey);
}

TEST_F(GdiShapes, EllipseOfTwelveIsTheClassicCircle) {
  // The null brush keeps the inside white, so only the outline shows.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, 2, 2, 14, 14);
  EXPECT_EQ(Rows(2, 2, 14, 14), (std::vector<std::string>{
                                    "....####....", "..##....##..", ".#........#.", ".#........#.",
                                    "#..........#", "#..........#", "#..........#", "#..........#",
                                    ".#........#.", ".#........#.", "..##....##..", "....####...."}));
  // Column 14 and row 14 are the exclusive right and bottom bounds and stay white.
  EXPECT_EQ(Pixel(14, 8), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(8, 14), RGB(255, 255, 255));
  // A round rectangle whose corners are the whole box is the same ellipse.
  Reset(16, 16);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  // Corner width and height 12 equal the 12 by 12 box, so the curves join with no straight part.
  RoundRect(dc, 2, 2, 14, 14, 12, 12);
  EXPECT_EQ(Rows(2, 2, 14, 3)[0], "....####....");
  EXPECT_EQ(Rows(2, 7, 14, 8)[0], "#..........#");
}

TEST_F(GdiShapes, RoundRectHasStraightSidesBetweenTheCorners) {
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  // 4 by 4 corners on a 10 by 8 box cut just one pixel off each corner; the sides are straight
  // between them.
  RoundRect(dc, 0, 0, 10, 8, 4, 4);
  EXPECT_EQ(Rows(0, 0, 10, 8), (std::vector<std::string>{".########.", "#........#", "#........#",
                                                          "#........#", "#........#", "#........#",
                                                          "#........#", ".########."}));
}

TEST_F(GdiShapes, PolygonFillModesAndEdgeRules) {
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // A square: right and bottom edges stay outside.
  const POINT square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  // With the null pen the fill covers columns 1 to 4 and rows 1 to 3.
  Polygon(dc, square, 4);
  EXPECT_EQ(Rows(0, 0, 6, 5), (std::vector<std::string>{"......", ".####.", ".####.", ".####.", "......"}));
  // Two overlapping squares in one polygon: ALTERNATE leaves the overlap empty.
  Reset(16, 16);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // Both squares close on their own start point; pixel 3,3 lies inside both of them.
  const POINT pts[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2}};
  Polygon(dc, pts, 10);
  // Under the default fill mode, ALTERNATE, two crossings cancel out, so 3,3 stays white; WINDING
  // counts them as two windings in the same direction and fills it.
  EXPECT_EQ(Pixel(3, 3), RGB(255, 255, 255));
  SetPolyFillMode(dc, WINDING);
  Polygon(dc, pts, 10);
  EXPECT_EQ(Pixel(3, 3), RGB(0, 0, 0));
}

TEST_F(GdiShapes, HatchAndPatternBrushesFollowTheBrushOrigin) {
  // Vertical hatch lines repeat every 8 pixels, starting from the brush origin.
  HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  RECT r{0, 0, 16, 1};
  FillRect(dc, &r, hatch);
  EXPECT_EQ(Rows(0, 0, 16, 1)[0], "#.......#.......");
  // Moving the origin to x = 3 moves the lines to columns 3 and 11.
  SetBrushOrgEx(dc, 3, 0, nullptr);
  RECT r2{0, 1, 16, 2};
  FillRect(dc, &r2, hatch);
  EXPECT_EQ(Rows(0, 1, 16, 2)[0], "...#.......#....");
  // Shapes leave the hatch gaps alone in transparent mode and fill them with
  // the background colour in opaque mode.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  SelectObject(dc, hatch);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SetBkColor(dc, RGB(255, 0, 0));
  RECT blue{0, 4, 16, 6};
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
  // The blue background shows which hatch gaps the transparent rectangle left alone.
  FillRect(dc, &blue, b);
  Rectangle(dc, 0, 4, 11, 6);  // no pen: rows 4 only, columns 0..9
  SetBkMode(dc, OPAQUE);
  // Without a pen this rectangle fills row 5 only, now in opaque mode, so its gaps turn red;
  // column 10 keeps the blue because the right edge 11 is left out.
  Rectangle(dc, 0, 5, 11, 7);
  std::map<COLORREF, char> legend{{RGB(255, 0, 0), 'r'}, {RGB(0, 0, 255), 'b'}};
  EXPECT_EQ(Rows(0, 4, 11, 6, legend), (std::vector<std::string>{"#bbbbbbb#bb", "#rrrrrrr#rb"}));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(hatch);
  DeleteObject(b);

  // A monochrome pattern brush takes the text and background colours.
  const uint8_t bits[] = {0x80, 0, 0x40, 0};  // 2 x 2: white at (0,0) and (1,1)
  HBITMAP mono = CreateBitmap(2, 2, 1, 1, bits);
  HBRUSH pattern = CreatePatternBrush(mono);
  DeleteObject(mono);  // the brush keeps its own copy
  SetTextColor(dc, RGB(0, 0, 255));
  SetBkColor(dc, RGB(255, 255, 255));
  // With the origin at x = 1, pattern column (x - 1) mod 2 lands on x, so in row 8 the black bit
  // at pattern column 1 falls on x = 0 and 2, drawn in the blue text colour, while the white bits
  // take the white background.
  SetBrushOrgEx(dc, 1, 0, nullptr);
  RECT p{0, 8, 4, 10};
  FillRect(dc, &p, pattern);
  EXPECT_EQ(Rows(0, 8, 4, 10, legend), (std::vector<std::string>{"b.b.", ".b.b"}));
  DeleteObject(pattern);
}

// A colour pattern is laid from the brush origin whatever the pattern's
// width, the origin and where the fill or its clip starts and ends: at the
// pattern's first and last column, one before and one past them, and over
// several repeats.
TEST_F(GdiShapes, ColourPatternsTileFromTheBrushOriginAtEveryEdge) {
  Reset(48, 4);
  for (int width : {1, 2, 3, 8, 13}) {
    // Each pattern pixel gets a colour made from its own position: red 10x + 1, green 100 + y,
    // blue 7, so any shift in the tiling shows up as a wrong colour.
    std::vector<uint32_t> bits(static_cast<size_t>(width) * 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < width; ++x)
        bits[static_cast<size_t>(y * width + x)] = (static_cast<uint32_t>(10 * x + 1) << 16) | ((100u + y) << 8) | 7u;
    HBITMAP picture = CreateBitmap(width, 2, 1, 32, bits.data());
    HBRUSH brush = CreatePatternBrush(picture);
    DeleteObject(picture);
    // Origins and edges one before, on, and one past the pattern width test every way the tiling
    // can wrap; repeated values for narrow widths only repeat a case.
    for (int origin : {0, 1, 5, width - 1, width + 1})
      for (int left : {0, 1, width - 1, width, width + 1, 7})
        for (int right : {left + 1, left + width - 1, left + width, left + width + 1, 48})
          for (bool clipped : {false, true}) {
            // Fills that would reach past the 48-pixel surface are skipped, and so are clipped
            // fills narrower than 3, because trimming one column from each side would leave
            // nothing to clip.
            if (right <= left || right > 48 || (clipped && right - left < 3)) continue;
            SCOPED_TRACE(std::to_string(width) + " wide from " + std::to_string(origin) + ", fill " +
                         std::to_string(left) + ".." + std::to_string(right) + (clipped ? ", clipped" : ""));
            Clear();
            // The origin's y of 1 matches the fill's top row, so pattern row 0 lands on y = 1.
            SetBrushOrgEx(dc, origin, 1, nullptr);
            // The clip starts a column in and ends a column short.
            const int clipLeft = clipped ? left + 1 : 0, clipRight = clipped ? right - 1 : 48;
            if (clipped) IntersectClipRect(dc, clipLeft, 0, clipRight, 4);
            RECT fill{left, 1, right, 4};
            FillRect(dc, &fill, brush);
            // The clip is removed before the read-back so it cannot affect the next case.
            SelectClipRgn(dc, nullptr);
            const std::vector<COLORREF> got = Snap();
            int wrong = 0;
            for (int y = 0; y < 4; ++y)
              for (int x = 0; x < 48; ++x) {
                const bool inside = y >= 1 && x >= std::max(left, clipLeft) && x < std::min(right, clipRight);
                // The double modulo keeps negative offsets in range: width 3, origin 5, x = 0
                // gives (-5 % 3 + 3) % 3 = 1.
                const int px = ((x - origin) % width + width) % width, py = ((y - 1) % 2 + 2) % 2;
                const uint32_t b = bits[static_cast<size_t>(py * width + px)];
                const COLORREF want = inside ? RGB((b >> 16) & 0xFF, (b >> 8) & 0xFF, b & 0xFF) : RGB(255, 255, 255);
                // Only the first wrong pixel is reported, so a bad case does not flood the log;
                // the count still covers all of them.
                if (got[static_cast<size_t>(y * 48 + x)] != want && wrong++ == 0)
                  ADD_FAILURE() << "pixel " << x << "," << y;
              }
            EXPECT_EQ(wrong, 0);
          }
    DeleteObject(brush);
  }
}

TEST_F(GdiShapes, FillFrameAndInvertRect) {
  RECT r{2, 2, 6, 5};
  // A system colour index plus one stands for a brush of that colour.
  FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_BTNSHADOW + 1));
  EXPECT_EQ(Pixel(2, 2), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(Pixel(6, 5), RGB(255, 255, 255));
  RECT f{8, 2, 12, 6};
  FrameRect(dc, &f, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(Rows(8, 2, 12, 6), (std::vector<std::string>{"####", "#..#", "#..#", "####"}));
  // InvertRect flips the black frame to white and the white middle to black.
  InvertRect(dc, &f);
  EXPECT_EQ(Rows(8, 2, 12, 6), (std::vector<std::string>{"....", ".##.", ".##.", "...."}));
  // SetPixel hands back the colour it set.
  EXPECT_EQ(SetPixel(dc, 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(1, 2, 3));
  // Column 16 is just past the 16-pixel width, and -1 is before the start; both report
  // CLR_INVALID.
  EXPECT_EQ(GetPixel(dc, 16, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(dc, -1, 0, 0), CLR_INVALID);
}

TEST_F(GdiShapes, OriginsMoveLogicalCoordinates) {
  SetViewportOrgEx(dc, 4, 2, nullptr);
  SetWindowOrgEx(dc, 1, 1, nullptr);
  // Device = logical - window origin + viewport origin: (0 - 1 + 4, 0 - 1 + 2) = (3, 1).
  SetPixel(dc, 0, 0, RGB(0, 0, 0));
  EXPECT_EQ(Pixel(3, 1), RGB(0, 0, 0));
  OffsetViewportOrgEx(dc, 1, 1, nullptr);
  RECT r{0, 0, 2, 1};
  // With the viewport now at 5,3, logical 0..2 by 0..1 becomes device columns 4 and 5 in row 2.
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(Rows(3, 2, 7, 3)[0], ".##.");
  POINT p{0, 0};
  // LPtoDP maps (0 - 1 + 5, 0 - 1 + 3) = (4, 2), and DPtoLP maps it back.
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p, (POINT{4, 2}));
  DPtoLP(dc, &p, 1);
  EXPECT_EQ(p, (POINT{0, 0}));
}

TEST_F(GdiShapes, PathsBecomeRegions) {
  // The window origin of 1 shifts the path left by one pixel in device space.
  SetWindowOrgEx(dc, 1, 0, nullptr);
  ASSERT_TRUE(BeginPath(dc));
  MoveToEx(dc, 1, 1, nullptr);
  LineTo(dc, 9, 1);
  LineTo(dc, 9, 5);
  LineTo(dc, 1, 5);
  EndPath(dc);
  // Calls inside BeginPath and EndPath only record the outline.
  EXPECT_EQ(CountColor(RGB(0, 0, 0)), 0) << "a path bracket draws nothing";
  HRGN rgn = PathToRegion(dc);
  ASSERT_NE(rgn, nullptr);
  RECT box;
  EXPECT_EQ(GetRgnBox(rgn, &box), SIMPLEREGION);
  // The left edge is logical 1, minus the origin of 1, so 0; the right edge is 9 - 1 = 8.
  EXPECT_EQ(box, (RECT{0, 1, 8, 5})) << "device coordinates";
  EXPECT_EQ(PathToRegion(dc), nullptr) << "the path is used up";
  DeleteObject(rgn);

  // A curve in a path gives the region of exactly the pixels it covers.
  SetWindowOrgEx(dc, 0, 0, nullptr);
  BeginPath(dc);
  Ellipse(dc, 2, 2, 14, 14);
  EndPath(dc);
  rgn = PathToRegion(dc);
  // An ellipse recorded in a path must cover the same pixels as the elliptic region of the same
  // box.
  HRGN same = CreateEllipticRgn(2, 2, 14, 14);
  EXPECT_TRUE(EqualRgn(rgn, same));
  DeleteObject(rgn);
  DeleteObject(same);

  // An open polyline is closed by the region, as the same polygon would
  // be; a lone segment after it encloses nothing.
  const POINT outline[5] = {{1, 12}, {1, 4}, {5, 1}, {12, 1}, {12, 12}};
  BeginPath(dc);
  Polyline(dc, outline, 5);
  // The lone segment from 12,12 to 13,13 adds no area, so the region equals the five-point
  // polygon.
  MoveToEx(dc, 12, 12, nullptr);
  LineTo(dc, 13, 13);
  EndPath(dc);
  rgn = PathToRegion(dc);
  same = CreatePolygonRgn(outline, 5, WINDING);
  EXPECT_TRUE(EqualRgn(rgn, same));
  // The outline runs from 1,4 to 5,1, so point 1,1 lies outside the cut corner.
  EXPECT_FALSE(PtInRegion(rgn, 1, 1)) << "the cut corner";
  DeleteObject(rgn);
  DeleteObject(same);
}

TEST_F(GdiShapes, HugeCoordinatesCostNoMoreThanTheSurface) {
  // Each of these would walk billions of pixels or rows if drawn whole.
  MoveToEx(dc, -2000000000, 5, nullptr);
  // Clipping to the 16 by 16 surface must happen before the walk; the visible part is all of row
  // 5.
  LineTo(dc, 2000000000, 5);
  EXPECT_EQ(Rows(0, 5, 16, 6)[0], std::string(16, '#'));
  HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  SelectObject(dc, dot);
  MoveToEx(dc, 7, -500000001, nullptr);
  LineTo(dc, 7, 500000000);
  // The dots keep their place as if the whole line had been walked: row 0 is
  // pixel 500000001 of the line, 3 into the 6-pixel period, a gap.
  EXPECT_EQ(Rows(7, 0, 8, 6), (std::vector<std::string>{".", ".", ".", "#", "#", "#"}));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(dot);
  // Only a piece of the outline of this huge ellipse could fall near the surface, so the middle of
  // the canvas stays the white of the stock brush.
  Ellipse(dc, -1000000000, -1000000000, 1000000000, 1000000000);
  EXPECT_EQ(Pixel(10, 10), RGB(255, 255, 255)) << "the brush inside";
  const POINT tall[] = {{0, -2000000000}, {8, -2000000000}, {8, 2000000000}, {0, 2000000000}};
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  // The polygon's right edge at x = 8 stays outside, as for small polygons.
  Polygon(dc, tall, 4);
  EXPECT_EQ(Pixel(3, 12), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(8, 12), RGB(255, 255, 255));
  // 65536 by 65536 pixels at 4 bytes each is 16 GiB, and creating such a bitmap fails.
  EXPECT_EQ(CreateBitmap(1 << 16, 1 << 16, 1, 32, nullptr), nullptr);
}
