// Text layout on the reference device and drawing with our renderer (plain
// GDI drawing, no visual-style parts), into bitmaps, a metafile and a PDF
// page of a printer. Fonts: DejaVu Sans (installed by scripts/setup.sh).
#include "report/frxDrawText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/Metafile.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Messages.h"
#include "platform/win/PrintSystem.h"
#include "platform/win/Windows.h"
#include "platform/win/WinSpool.h"
#include "platform/win/WinUser.h"
#include "report/frxPrinter.h"
#include "tests/report/EngineTestReport.h"
#include "tests/support/FakePrintSystem.h"
#include "tests/support/PdfPages.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempFolder.h"

namespace {

// Rounds to the nearest integer, halves away from zero, as std::lround does.
Integer Rnd(Extended x) { return static_cast<Integer>(std::lround(x)); }
// U and S convert between the tests' UTF-8 literals and the drawer's UTF-16 strings.
std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }
std::string S(const std::u16string& s) { return Utf16ToUtf8(s); }

// A drawer set up as a text object does it: font, options, spacing, bounds
// (report units; the device rectangle at Scale from the origin), text.
struct Layout {
  std::string font = "DejaVu Sans";
  Integer size = 10;
  TFontStyles style;
  bool wordWrap = true, tags = false, clipped = true, wordBreak = false, rtl = false;
  Integer rotation = 0;
  // Gap, character spacing and line spacing are in report units. lineSpacing is added to each
  // line's step, as HeightsStepsAndFreeSpace shows.
  Extended gap = 0, charSpacing = 0, lineSpacing = 0;
  TRect bounds = Rect(0, 0, 200, 100);
  // One device pixel per report unit unless a test zooms. The offset moves only the device
  // rectangle, not the report bounds.
  Extended scale = 1;
  TPoint offset;
};

// Feeds the drawer in the same order a text object does: font, options, spacing, bounds, then the
// text. Each source string is one paragraph.
void Set(TfrxDrawText& d, const Layout& l, const std::vector<std::string>& lines) {
  TFont f;
  f.SetName(l.font);
  f.SetSize(l.size);
  f.SetStyle(l.style);
  f.SetColor(clBlack);
  d.AssignFont(&f);
  d.AssignOptions(l.wordWrap, l.tags, l.rotation, l.clipped, l.wordBreak, l.rtl);
  d.AssignSpacing(l.gap, l.charSpacing, l.lineSpacing);
  // Each device edge is the report edge times the scale, rounded, plus the offset. For example,
  // bounds 0..150 at scale 2.5 with no offset give 0..375.
  TRect device{l.offset.X + Rnd(l.bounds.Left * l.scale), l.offset.Y + Rnd(l.bounds.Top * l.scale),
               l.offset.X + Rnd(l.bounds.Right * l.scale), l.offset.Y + Rnd(l.bounds.Bottom * l.scale)};
  d.AssignBounds(l.bounds, device, l.scale, l.scale);
  TWideStrings text;
  for (const std::string& s : lines) text.Add(U(s));
  d.AssignText(&text);
}

// The wrapped lines as UTF-8, one per drawn line.
std::vector<std::string> Lines(TfrxDrawText& d) {
  std::vector<std::string> out;
  for (Integer i = 0; i < d.WrappedLines()->Count(); ++i) out.push_back(S(d.WrappedLines()->Strings(i)));
  return out;
}

// Each wrapped line's object pointer carries an integer flag. In the cases below, 1 marks a
// paragraph's first line, 2 its last, 3 a line that is both, and 0 one in between.
std::vector<Integer> Flags(TfrxDrawText& d) {
  std::vector<Integer> out;
  for (Integer i = 0; i < d.WrappedLines()->Count(); ++i)
    out.push_back(static_cast<Integer>(reinterpret_cast<intptr_t>(d.WrappedLines()->Objects(i))));
  return out;
}

// The width of one line of text in report units, as the drawer measures it.
Extended WidthOf(const std::string& text, const Layout& l = Layout()) {
  TfrxDrawText d;
  Layout one = l;
  // Wrapping is off, so the text stays on one line however wide it is against the default bounds.
  one.wordWrap = false;
  Set(d, one, {text});
  return d.TextWidth();
}

}  // namespace

TEST(frxDrawTextTest, LinesBreakAtBlanksAndCharactersAsTheWidthAsks) {
  // Widths come from measuring, so each case's bounds are set just past or just short of the text
  // they must hold.
  Extended twoWords = WidthOf("aaa bbb");
  Extended w = WidthOf("W");
  struct Case {
    const char* name;
    std::vector<std::string> source;
    Integer width;
    bool wordWrap;
    std::vector<std::string> lines;
    std::vector<Integer> flags;
  } cases[] = {
      {"at the blank", {"aaa bbb ccc"}, Integer(twoWords) + 2, true, {"aaa bbb", "ccc"}, {1, 2}},
      {"not wrapped", {"aaa bbb ccc"}, Integer(twoWords) + 2, false, {"aaa bbb ccc"}, {3}},
      {"a character wider than the object", {"WW"}, Integer(w) - 2, true, {"W", "W"}, {1, 2}},
      {"one character is never wrapped", {"W"}, 1, true, {"W"}, {3}},
      {"empty lines become blanks", {"", "a", ""}, 100, true, {" ", "a", " "}, {3, 3, 3}},
      {"a word cut at the width", {"abcdefghij"}, Integer(WidthOf("abcd")) + 1, true, {"abcd", "efgh", "ij"},
       {1, 0, 2}},
  };
  // A width two units past "aaa bbb" fits the two words but not the third. One unit past "abcd"
  // cuts a word without blanks every four letters, and its middle piece is flagged 0.
  for (const Case& c : cases) {
    TfrxDrawText d;
    Layout l;
    l.bounds = Rect(0, 0, c.width, 100);
    l.wordWrap = c.wordWrap;
    Set(d, l, c.source);
    EXPECT_EQ(Lines(d), c.lines) << c.name;
    EXPECT_EQ(Flags(d), c.flags) << c.name;
  }
}

TEST(frxDrawTextTest, RussianWordsBreakAtSyllablesAndLatinOnesAtTheWidth) {
  struct Points {
    const char* word;
    std::vector<Integer> points;
  } words[] = {
      {"МАМА", {2}}, {"КОШКА", {2, 3}}, {"ВАННА", {3}}, {"ЗАЙКА", {3}}, {"ПОДЪЕЗД", {2}}, {"ДОМ", {}}, {"WORD", {}},
  };
  // Each number is a count of letters after which a break may come: МАМА may break after two,
  // КОШКА after two or three. One-syllable words and Latin words give none.
  for (const Points& w : words) EXPECT_EQ(TfrxDrawText::HyphenPoints(U(w.word)), w.points) << w.word;

  Layout l;
  l.wordBreak = true;
  l.bounds = Rect(0, 0, Integer(WidthOf("Програм")) + 1, 200);
  TfrxDrawText d;
  Set(d, l, {"Программирование"});
  std::vector<std::string> lines = Lines(d);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Прог-") << "the last syllable break that fits, then a hyphen";
  std::string joined;
  // Dropping each line's trailing hyphen and joining the lines must give the word back, so no
  // letter is lost or doubled.
  for (std::string s : lines) joined += s.back() == '-' ? s.substr(0, s.size() - 1) : s;
  EXPECT_EQ(joined, "Программирование");

  // A Latin word has no syllable breaks, so it is cut where the width runs out.
  l.bounds = Rect(0, 0, Integer(WidthOf("Program")) + 1, 200);
  Set(d, l, {"Programming"});
  EXPECT_EQ(Lines(d), (std::vector<std::string>{"Program", "ming"}));

  // After a blank, the next word's syllable joins the line.
  l.bounds = Rect(0, 0, Integer(WidthOf("да мамаша")) - 1, 200);
  Set(d, l, {"да мамаша"});
  EXPECT_EQ(Lines(d), (std::vector<std::string>{"да мама-", "ша"}));
}

TEST(frxDrawTextTest, HeightsStepsAndFreeSpace) {
  TfrxDrawText d;
  Layout l;
  l.lineSpacing = 2;
  Set(d, l, {"one", "two", "three"});
  // 10 pt is 83 reference units high: 83 / 6.25 = 13.28 report units.
  EXPECT_DOUBLE_EQ(d.LineStep(), 15.28);
  EXPECT_DOUBLE_EQ(d.TextHeight(), 3 * 15.28);
  EXPECT_NEAR(d.TextWidth(), WidthOf("three"), 1e-9);

  // Spacing of -40 makes 13.28 − 40 negative, so the step is held at one unit.
  l.lineSpacing = -40;
  Set(d, l, {"one"});
  EXPECT_EQ(d.LineStep(), 1) << "a step that comes out negative is one unit";

  // 12 pt: 100 reference units, a step of exactly 16.
  l.size = 12;
  l.lineSpacing = 0;
  struct Case {
    Integer height;
    Extended free;
  } cases[] = {{10, 0}, {31, 0.0001}, {40, 9}, {15, 0.0001}};
  // The heights are under one 16-unit step (10, 15), just under two steps (31) and over two steps
  // (40), each with a single line of text.
  for (const Case& c : cases) {
    l.bounds = Rect(0, 0, 200, c.height);
    Set(d, l, {"x"});
    EXPECT_DOUBLE_EQ(d.FreeSpaceBelow(), c.free) << c.height;
  }
  // A drawer given no lines measures 0 by 0.
  TfrxDrawText empty;
  Set(empty, l, {});
  EXPECT_EQ(empty.TextHeight(), 0);
  EXPECT_EQ(empty.TextWidth(), 0);
}

TEST(frxDrawTextTest, OverflowIsTheTextOfTheLinesThatDoNotFit) {
  Layout l;
  l.size = 12;  // a step of 16
  // A height of 31 is one unit short of two 16-unit steps, yet it still keeps two lines; a third
  // line goes to the overflow.
  l.bounds = Rect(0, 0, 200, 31);
  TfrxDrawText d;
  Set(d, l, {"one", "two"});
  // When everything fits, the overflow is empty and the kept text is every line, each with its
  // CRLF.
  EXPECT_EQ(d.TakeOverflow(), u"");
  EXPECT_EQ(d.KeptText(), u"one\r\ntwo\r\n");

  Set(d, l, {"one", "two", "three", "four"});
  EXPECT_EQ(S(d.TakeOverflow()), "three\r\nfour\r\n");
  EXPECT_EQ(S(d.KeptText()), "one\r\ntwo\r\n");
  EXPECT_EQ(Lines(d), (std::vector<std::string>{"one", "two"}));

  // A word cut in the middle continues where the kept part ends.
  l.bounds = Rect(0, 0, Integer(WidthOf("abcd", l)) + 1, 15);
  Set(d, l, {"abcdefghij"});
  ASSERT_EQ(Lines(d).front(), "abcd");
  EXPECT_EQ(S(d.TakeOverflow()), "efghij\r\n");

  // With tags, the continued text reopens the formatting it starts with.
  l.tags = true;
  l.bounds = Rect(0, 0, 200, 31);
  // Only the first two lines fit, so the kept text ends with the third line's opening tags. The
  // overflow opens with the font colour, then the tags exactly as the drawer reopens them.
  Set(d, l, {"<b>x", "y</b>", "<i><u>z</u></i>"});
  EXPECT_EQ(S(d.TakeOverflow()), "<font color=\"#000000\"><u><i>z</u></i>\r\n");
  EXPECT_EQ(S(d.KeptText()), "<b>x\r\ny</b>\r\n<i><u>");
}

TEST(frxDrawTextTest, SpreadUnitsSplitsEvenly) {
  struct Case {
    Integer size, first, last, unit, count;
    std::vector<Integer> values;
  } cases[] = {
      {5, 1, 5, 1, 1, {0, 1, 0, 0, 0}},   {4, 1, 4, 1, 2, {1, 0, 1, 0}},    {5, 1, 5, 1, 3, {1, 0, 1, 1, 0}},
      {1, 1, 1, -1, 1, {-1}},             {4, 1, 4, 1, 4, {1, 1, 1, 1}},    {6, 2, 5, -1, 2, {0, -1, 0, -1, 0, 0}},
      {3, 1, 3, 1, 0, {0, 0, 0}},
  };
  // Each case spreads count units of the value unit over the 1-based positions first to last of a
  // vector of zeros. A count of 0 leaves it untouched, a count equal to the range fills every
  // position, and the range 2..5 leaves both ends at zero.
  for (const Case& c : cases) {
    std::vector<Integer> v(static_cast<size_t>(c.size), 0);
    TfrxDrawText::SpreadUnits(v, c.first, c.last, c.unit, c.count);
    EXPECT_EQ(v, c.values) << c.size << " " << c.count;
  }
}

TEST(frxDrawTextTest, TheSameLinesAtAnyZoomAndOnA600DpiDevice) {
  std::vector<std::string> text = {"The quick brown fox jumps over the lazy dog, again and again and again.",
                                   "Второй абзац: съешь же ещё этих мягких французских булок."};
  std::vector<std::string> reference;
  // The first scale's lines are the reference; 0.25, 2.5 and 600 / 96 must wrap word for word the
  // same.
  for (Extended scale : {1.0, 0.25, 2.5, 600.0 / 96}) {
    TfrxDrawText d;
    Layout l;
    l.bounds = Rect(0, 0, 150, 300);
    l.scale = scale;
    l.wordBreak = true;
    Set(d, l, text);
    if (reference.empty()) reference = Lines(d);
    EXPECT_EQ(Lines(d), reference) << scale;
    // Painting at that zoom works, a one-line text included.
    TBitmap b;
    // The bitmap is two pixels larger than the scaled bounds.
    b.SetSize(Rnd(150 * scale) + 2, Rnd(300 * scale) + 2);
    d.PaintText(b.Canvas(), haBlock, vaTop);
    Set(d, l, {"x"});
    d.PaintText(b.Canvas(), haLeft, vaCenter);
  }
  EXPECT_GT(reference.size(), 3u);
}

TEST(frxDrawTextTest, LongParagraphsAndWordsAreMeasuredWhole) {
  std::string paragraph;
  while (paragraph.size() < 100000) paragraph += "word" + std::to_string(paragraph.size() % 97) + " ";
  paragraph.resize(100000);
  TfrxDrawText d;
  Layout l;
  l.bounds = Rect(0, 0, 300, 100);
  Set(d, l, {paragraph});
  std::vector<std::string> lines = Lines(d);
  ASSERT_GT(lines.size(), 100u);
  // Each break drops the blank it happens at, and nothing else.
  std::string joined;
  for (const std::string& s : lines) joined += (joined.empty() ? "" : " ") + s;
  EXPECT_EQ(joined, paragraph);

  // A 1,000-letter word without blanks is cut into pieces that join back without loss.
  std::string word(1000, 'x');
  Set(d, l, {word});
  joined.clear();
  for (const std::string& s : Lines(d)) joined += s;
  EXPECT_EQ(joined, word);

  // A Russian word of 1,000 letters hyphenates past the 255th.
  std::string russian;
  for (int i = 0; i < 250; ++i) russian += "мама";
  std::string upper;
  for (int i = 0; i < 250; ++i) upper += "МАМА";
  // HyphenPoints gets the upper-case form. 1,000 letters of МАМА repeated give 499 break points,
  // the last after letter 998, so points past 255 are counted.
  std::vector<Integer> points = TfrxDrawText::HyphenPoints(U(upper));
  EXPECT_EQ(points.size(), 499u);
  EXPECT_EQ(points.back(), 998);
  // The lower-case word is then wrapped with syllable breaks into a box 100 wide and painted.
  l.wordBreak = true;
  l.bounds = Rect(0, 0, 100, 100);
  Set(d, l, {russian});
  EXPECT_GT(d.WrappedLines()->Count(), 10);
  TBitmap b;
  b.SetSize(100, 100);
  d.PaintText(b.Canvas(), haLeft, vaTop);
}

namespace {

// The box of the non-white pixels; empty when there are none.
TRect Ink(TBitmap& b) {
  // The box starts inverted so the first ink pixel sets all four edges. Right and Bottom end one
  // past the last ink pixel.
  TRect r{INT32_MAX, INT32_MAX, -1, -1};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Canvas()->Pixels(x, y) != clWhite) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  // Right still being -1 means no pixel was inked.
  return r.Right < 0 ? TRect{} : r;
}

std::vector<TColor> PixelsOf(TBitmap& b) {
  std::vector<TColor> out;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) out.push_back(b.Canvas()->Pixels(x, y));
  return out;
}

void Paint(TBitmap& b, const Layout& l, const std::vector<std::string>& text, TfrxHAlign h, TfrxVAlign v,
           const std::string& picture) {
  // Twenty pixels of white margin beyond the bounds show any ink that strays outside. The picture
  // is saved under the given name.
  b.SetSize(l.bounds.Right + 20, l.bounds.Bottom + 20);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(Rect(0, 0, b.Width(), b.Height()));
  TfrxDrawText d;
  Set(d, l, text);
  d.PaintText(b.Canvas(), h, v);
  b.SaveToFile(PicturePath("frxDrawText-" + picture + ".bmp"));
}

}  // namespace

TEST(frxDrawTextTest, AlignmentsPlaceTheInk) {
  Layout l;
  l.offset = {10, 10};
  l.bounds = Rect(0, 0, 200, 60);
  TBitmap b;
  Paint(b, l, {"Text"}, haLeft, vaTop, "left");
  TRect left = Ink(b);
  EXPECT_LE(std::abs(left.Left - 10), 2);
  EXPECT_LE(std::abs(left.Top - 12), 3);
  // Right-bottom text should end near the box's far corner, 10 + 200 across and 10 + 60 down.
  Paint(b, l, {"Text"}, haRight, vaBottom, "right");
  TRect right = Ink(b);
  EXPECT_LE(std::abs(right.Right - 210), 3);
  EXPECT_LE(std::abs(right.Bottom - 70), 5);
  // Centred ink should centre on 110, 40, the middle of the box moved by the offset.
  Paint(b, l, {"Text"}, haCenter, vaCenter, "centre");
  TRect centre = Ink(b);
  EXPECT_LE(std::abs((centre.Left + centre.Right) / 2 - 110), 2);
  EXPECT_LE(std::abs((centre.Top + centre.Bottom) / 2 - 40), 3);
  EXPECT_EQ(centre.Width(), left.Width()) << "the same text, only moved";

  // Justified: every line but a paragraph's last fills the width; a line
  // without blanks is painted as if left-aligned.
  l.bounds = Rect(0, 0, Integer(WidthOf("aaa bbb ccc")) + 2, 60);
  TBitmap block, plain;
  Paint(block, l, {"aaa bb ccc ddd"}, haBlock, vaTop, "block");
  Paint(plain, l, {"aaa bb ccc ddd"}, haLeft, vaTop, "block-left");
  // Copies rows top to bottom into a bitmap of their own, so each wrapped line's ink can be
  // measured apart.
  auto lineInk = [](TBitmap& bm, int top, int bottom) {
    TBitmap part;
    part.SetSize(bm.Width(), bottom - top);
    part.Canvas()->CopyRect(Rect(0, 0, bm.Width(), bottom - top), bm.Canvas(), Rect(0, top, bm.Width(), bottom));
    return Ink(part);
  };
  // Rows 10..24 hold the first line and rows 25..40 the second.
  TRect firstBlock = lineInk(block, 10, 24), firstPlain = lineInk(plain, 10, 24);
  EXPECT_GT(firstBlock.Right, firstPlain.Right) << "the first line is spread";
  EXPECT_LE(std::abs(firstBlock.Right - (10 + l.bounds.Right)), 2);
  TRect lastBlock = lineInk(block, 25, 40), lastPlain = lineInk(plain, 25, 40);
  EXPECT_EQ(lastBlock, lastPlain) << "the last line of the paragraph is left-aligned";
  // The alphabet is wider than the box and is cut into pieces without blanks, none of which can be
  // spread.
  Paint(block, l, {"abcdefghijklmnopqrstuvwxyz"}, haBlock, vaTop, "block-noblank");
  Paint(plain, l, {"abcdefghijklmnopqrstuvwxyz"}, haLeft, vaTop, "block-noblank-left");
  EXPECT_EQ(PixelsOf(block), PixelsOf(plain));
}

// On the screen (plain GDI drawing, no visual-style parts) each letter stands
// where the page puts it: the painted line's ink columns are those of the
// same letters written one by one at the reference layout's positions, at
// 100 % and at a whole-page zoom, so letters are not spaced apart and words
// do not run together.
TEST(frxDrawTextTest, ScreenLettersStandWhereThePagePutsThem) {
  const std::string text = "N41(UHF) TX Power 462.1250";
  for (Extended scale : {1.0, 0.42}) {
    Layout l;
    l.font = "Arial";
    l.size = 9;
    l.scale = scale;
    l.offset = {4, 4};
    l.wordWrap = false;
    // The box is 20 units wider than the text, so nothing is clipped.
    l.bounds = Rect(0, 0, Integer(WidthOf(text, l)) + 20, 20);
    const std::string name = "screen-advances-" + std::to_string(Rnd(scale * 100));
    TBitmap painted;
    Paint(painted, l, {text}, haLeft, vaTop, name);

    TBitmap expected;
    expected.SetSize(painted.Width(), painted.Height());
    TCanvas* c = expected.Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, expected.Width(), expected.Height()));
    c->Font()->SetName(l.font);
    // A negative height asks for that character height in pixels: 9 pt at 96 dpi and 100 % is 9 ×
    // 96 / 72 = 12 pixels, and at 0.42 it rounds to 5.
    c->Font()->SetHeight(-Rnd(l.size * scale * 96 / 72));
    c->Font()->SetColor(clBlack);
    c->Brush()->SetStyle(bsClear);
    for (size_t i = 0; i < text.size(); ++i) {
      // Each letter goes where the reference layout puts it: the offset plus the measured width of
      // the text before it, scaled and rounded.
      const Integer x = l.offset.X + (i == 0 ? 0 : Rnd(WidthOf(text.substr(0, i), l) * scale));
      c->TextOut(x, l.offset.Y, text.substr(i, 1));
    }
    expected.SaveToFile(PicturePath("frxDrawText-" + name + "-expected.bmp"));

    // Marks each pixel column that holds any ink.
    auto columns = [](TBitmap& b) {
      std::vector<bool> ink(static_cast<size_t>(b.Width()), false);
      for (int x = 0; x < b.Width(); ++x)
        for (int y = 0; y < b.Height() && !ink[static_cast<size_t>(x)]; ++y)
          ink[static_cast<size_t>(x)] = b.Canvas()->Pixels(x, y) != clWhite;
      return ink;
    };
    const std::vector<bool> got = columns(painted), want = columns(expected);
    Integer differing = 0;
    std::string at;
    for (size_t x = 0; x < got.size(); ++x)
      if (got[x] != want[x]) ++differing, at += " " + std::to_string(x);
    // A column may differ where a position falls on half a pixel.
    EXPECT_LE(differing, 2) << "scale " << scale << ": ink columns differ at" << at;
  }
}

TEST(frxDrawTextTest, RotatedTextRunsAlongItsDirection) {
  Layout l;
  l.offset = {10, 10};
  l.bounds = Rect(0, 0, 100, 100);
  TBitmap b;
  Paint(b, l, {"Rotated"}, haLeft, vaTop, "0");
  TRect flat = Ink(b);
  struct Case {
    Integer rotation;
    const char* name;
  } cases[] = {{90, "90"}, {180, "180"}, {270, "270"}, {-90, "minus90"}, {450, "450"}};
  for (const Case& c : cases) {
    l.rotation = c.rotation;
    Paint(b, l, {"Rotated"}, haLeft, vaTop, c.name);
    TRect r = Ink(b);
    // Brings the angle into 0..359, so -90 is drawn as 270 and 450 as 90.
    Integer turn = ((c.rotation % 360) + 360) % 360;
    // Upside down, the text keeps its length and ends near the box's right and bottom edges, both
    // at 110.
    if (turn == 180) {
      EXPECT_NEAR(r.Width(), flat.Width(), 2) << c.name;
      EXPECT_LE(std::abs(r.Right - 110), 2) << "starts at the right" << c.name;
      EXPECT_LE(std::abs(r.Bottom - 110), 4) << c.name;
    } else {
      EXPECT_NEAR(r.Height(), flat.Width(), 2) << c.name;
      EXPECT_NEAR(r.Width(), flat.Height(), 2) << c.name;
      if (turn == 90) {
        EXPECT_LE(std::abs(r.Bottom - 110), 2) << "reads upwards from the bottom left " << c.name;
        EXPECT_LE(std::abs(r.Left - 12), 3) << c.name;
      } else {
        EXPECT_LE(std::abs(r.Top - 10), 2) << "reads downwards from the top right " << c.name;
        EXPECT_LE(std::abs(r.Right - 108), 3) << c.name;
      }
    }
  }
}

TEST(frxDrawTextTest, AMetafileKeepsTheRunsAndReplaysTheSamePixels) {
  Layout l;
  l.tags = true;
  l.offset = {5, 5};
  l.bounds = Rect(0, 0, 150, 50);
  std::vector<std::string> text = {"plain <b>bold</b> <font color=red>red</font>"};
  TBitmap direct;
  Paint(direct, l, text, haLeft, vaTop, "metafile-direct");

  TMetafile m;
  m.SetWidth(direct.Width());
  m.SetHeight(direct.Height());
  {
    TMetafileCanvas c(&m, direct.Canvas()->Handle());
    c.Brush()->SetColor(clWhite);
    c.FillRect(Rect(0, 0, direct.Width(), direct.Height()));
    TfrxDrawText d;
    Set(d, l, text);
    d.PaintText(&c, haLeft, vaTop);
  }
  std::vector<std::string> runs;
  // Each change of bold or colour starts a new text run, and every run must lie inside the painted
  // area, which starts at the offset of 5.
  for (const TMetafileRecord& r : m.Records())
    if (r.Kind == TMetafileRecordKind::TextRun) {
      runs.push_back(r.Text);
      EXPECT_GE(r.Bounds.Left, 5);
      EXPECT_GE(r.Bounds.Top, 5);
      EXPECT_LE(r.Bounds.Bottom, 30);
    }
  EXPECT_EQ(runs, (std::vector<std::string>{"plain ", "bold", " ", "red"}));
  TBitmap replayed;
  replayed.SetSize(direct.Width(), direct.Height());
  // Replaying the metafile must give exactly the pixels of the direct drawing.
  replayed.Canvas()->Draw(0, 0, &m);
  EXPECT_EQ(PixelsOf(replayed), PixelsOf(direct));
}

// A second user waits, processing messages, until the first gives the
// drawer back (here from a message); a program that ends meanwhile stops
// the wait with an error.
TEST(frxDrawTextTest, BeginUseWaitsForTheUserBefore) {
  TfrxDrawText d;
  // The first user takes the drawer.
  d.BeginUse();
  EXPECT_TRUE(d.Busy());
  constexpr win::UINT kGiveBack = win::WM_APP + 41;
  int given = 0;
  // Acts only on the posted message, giving the drawer back from inside the second BeginUse's
  // wait.
  TLambdaHandler<void(win::MSG&, bool&)> giveBack([&](win::MSG& Msg, bool& Handled) {
    if (Msg.message != kGiveBack) return;
    Handled = true;
    ++given;
    d.EndUse();
  });
  Application->OnMessage = giveBack.Delegate();
  ScopeExit noHandler([] { Application->OnMessage = TMessageEvent(); });
  win::PostThreadMessage(win::GetCurrentThreadId(), kGiveBack, 0, 0);
  // Waits, processing messages, until the handler's EndUse frees the drawer, then holds it for the
  // second user.
  d.BeginUse();
  EXPECT_EQ(given, 1);
  EXPECT_TRUE(d.Busy());

  // A quit message during the wait makes BeginUse throw and leaves the application terminated.
  // Resetting the flag lets later tests process messages.
  win::PostQuitMessage(0);
  EXPECT_THROW(d.BeginUse(), EInvalidOperation);
  EXPECT_TRUE(Application->Terminated());
  Application->ResetTerminated();
  // The one remaining use is given back, then a full BeginUse and EndUse pair leaves the drawer
  // free.
  d.EndUse();
  d.BeginUse();
  d.EndUse();
  EXPECT_FALSE(d.Busy());
  // SharedDrawText hands out the same drawer on every call.
  EXPECT_EQ(SharedDrawText(), SharedDrawText());
}

TEST(frxDrawTextTest, AMemoPrintedThroughThePrinterCanvasReadsBackFromThePdf) {
  TempFolder folder("frxdrawpdf");
  win::SetPrintSystem(std::make_unique<FakePrintSystem>());  // no destinations: the virtual printer
  win::SetVirtualPrinterFolder(folder.Path());
  // Restore's destructor undoes the printer setup however the test leaves, an ASSERT failure
  // included.
  struct Restore {
    ~Restore() {
      FinalizePrinters();
      win::SetPrintSystem(nullptr);
      win::SetVirtualPrinterFolder("");
    }
  } restore;
  frxPrinterList()->FillPrinters();
  TfrxCustomPrinter* p = frxPrinterList()->CurrentPrinter();
  // The virtual printer must report 600 by 600 dpi, the resolution the scale below assumes.
  ASSERT_EQ(p->DPI, (TPoint{600, 600}));
  p->FileName = folder / "memo.pdf";
  ASSERT_TRUE(p->StartJob()) << win::GetLastPrintErrorText();
  ASSERT_TRUE(p->StartSheet());
  Layout l;
  l.size = 10;
  // At 600 dpi each report unit is 600 / 96 = 6.25 device pixels, so the drawer's device rectangle
  // matches the printer canvas.
  l.scale = 600.0 / 96;
  l.bounds = Rect(0, 0, 300, 100);
  TfrxDrawText d;
  Set(d, l, {"Channel 1 433.000 MHz", "Power high"});
  d.PaintText(p->Canvas(), haLeft, vaTop);
  ASSERT_TRUE(p->EndSheet());
  ASSERT_TRUE(p->EndJob()) << win::GetLastPrintErrorText();
  ASSERT_EQ(ReadPdfPages(ReadWholeFile(p->FileName)).size(), 1u);

  std::string txt = folder / "memo.txt", box = folder / "memo.html";
  // The pdftotext tool extracts the page's text, and both lines must be found in it.
  ASSERT_EQ(std::system(("pdftotext -layout '" + p->FileName + "' '" + txt + "'").c_str()), 0);
  std::string read = ReadWholeFile(txt);
  EXPECT_NE(read.find("Channel 1 433.000 MHz"), std::string::npos) << read;
  EXPECT_NE(read.find("Power high"), std::string::npos) << read;
  // A word's box is about as high as the font's line: 10 pt comes to some
  // 11.6 points with DejaVu Sans, far from what a size taken at the wrong
  // resolution would give.
  ASSERT_EQ(std::system(("pdftotext -bbox '" + p->FileName + "' '" + box + "'").c_str()), 0);
  std::string html = ReadWholeFile(box);
  size_t at = html.find(">Channel<");
  ASSERT_NE(at, std::string::npos) << html;
  // The word's own element starts at the last "<word" before the matched text, and sscanf reads
  // its four coordinates in points.
  size_t start = html.rfind("<word", at);
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  ASSERT_EQ(std::sscanf(html.c_str() + start, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin,
                        &yMin, &xMax, &yMax),
            4)
      << html.substr(start, 100);
  EXPECT_NEAR(yMax - yMin, 11.6, 1.5);
  // The page starts 5 mm in: the text's left edge is there.
  EXPECT_NEAR(xMin, 5 / 25.4 * 72, 2);
}
