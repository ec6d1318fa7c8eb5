/*
 * Checks the tag parser: ParseTags removes recognised tags from a line in place and leaves one
 * formatting record per remaining character in the newest line of a TfrxHTMLTagsList. Each record
 * carries style, colour, size, baseline shift and source position. Reset sets the default colour,
 * size and style. The helpers reduce each record to a short code, so whole lines compare as
 * vectors of strings. Other tests cover state and positions carried across lines, looking back to
 * the previous record, splitting the last line, and rebuilding opening tags from a record.
 */
#include "report/frxHTMLTags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Utf8.h"

namespace {

// One parsed line as text and, per character, a short code of its record:
// style letters (b i u s), "_" for a lowered one, "~" for a reduced size,
// "=" when SameAsPrevious, and the colour after "#".
struct Parsed {
  std::string text;
  std::vector<std::string> marks;
};

// Codes are appended in a fixed order, so a bold record equal to the one before reads "b=" and
// never "=b". The colour appears only when it differs from defColor, which the tests pass as the
// reset colour clBlack.
std::string Mark(const TfrxHTMLTag& t, TColor defColor) {
  std::string m;
  if (t.FontStyle.Contains(fsBold)) m += 'b';
  if (t.FontStyle.Contains(fsItalic)) m += 'i';
  if (t.FontStyle.Contains(fsUnderline)) m += 'u';
  if (t.FontStyle.Contains(fsStrikeOut)) m += 's';
  if (t.BaselineShift) m += '_';
  if (t.Reduced) m += '~';
  if (t.SameAsPrevious) m += '=';
  if (t.FontColor != defColor) m += "#" + std::to_string(t.FontColor);
  return m;
}

// ParseTags rewrites the UTF-16 copy in place, so the returned text is that rewritten string. The
// marks are read from the last line, which NewLine has just added, so earlier lines of a shared
// list are not mixed in.
Parsed Parse(TfrxHTMLTagsList& list, const std::string& line) {
  std::u16string text = Utf8ToUtf16(line);
  list.NewLine();
  list.ParseTags(text);
  Parsed p{Utf16ToUtf8(text), {}};
  TfrxHTMLTags& tags = list.Line(list.LineCount() - 1);
  for (Integer i = 0; i < tags.Count(); ++i) p.marks.push_back(Mark(tags.Items(i), clBlack));
  return p;
}

// A line's first character that keeps the reset format is marked "=". A plain character after a
// closing tag has no "=" because it differs from the bold one before it. Unrecognised forms stay
// in the text with one "=" record per character.
TEST(frxHTMLTagsTest, TagsLeaveTheTextAndMarkEachCharacter) {
  struct Case {
    const char* source;
    const char* text;
    std::vector<std::string> marks;
  } cases[] = {
      {"a<b>b</b>c", "abc", {"=", "b", ""}},
      {"a<B>b</B>c", "abc", {"=", "b", ""}},
      {"<I>x</i><U>y</U>", "xy", {"i", "u"}},
      {"H<sub>2</sub>O", "H2O", {"=", "_~", ""}},
      {"x<SUP>2</SUP>", "x2", {"=", "~"}},
      {"<sub>a</sub><sup>b</sup>", "ab", {"_~", "~"}},  // same size, another height
      {"<strike>s</strike>t", "st", {"s", ""}},
      {"<abc>x", "x", {"="}},      // any five-character form vanishes
      {"<ab>x", "<ab>x", {"=", "=", "=", "=", "="}},
      {"a<x>b", "a<x>b", {"=", "=", "=", "=", "="}},
      {"</q>z", "</q>z", {"=", "=", "=", "=", "="}},
      {"<sx>", "<sx>", {"=", "=", "=", "="}},
      {"<font color=\"#FF0000\">r</font>k", "rk", {"#255", ""}},
      {"<font color=\"#0000ff\">b", "b", {"#16711680"}},
      {"<FONT COLOR= Blue>b", "b", {"#16711680"}},
      {"<font color=navy>n<font color=navy>m", "nm", {"#8388608", "=#8388608"}},
      {"<font color=Nothing>q", "<font color=Nothing>q", std::vector<std::string>(21, "=")},
      {"<font color=\"#GG0000\">q", "<font color=\"#GG0000\">q", std::vector<std::string>(23, "=")},
      {"<font color=\"#1234567\">q", "<font color=\"#1234567\">q", std::vector<std::string>(24, "=")},
      {"<font color=>q", "<font color=>q", std::vector<std::string>(14, "=")},
      {"<font color", "<font color", std::vector<std::string>(11, "=")},
      {"<font color=red", " ", {"#255"}},  // the value runs to the end; only a tag
      {"a <", "a <", {"=", "=", "="}},
  };
  for (const Case& c : cases) {
    TfrxHTMLTagsList list;
    // Reset uses clBlack, the same colour Parse hands to Mark, so only colours set by a font tag
    // show up in the marks.
    list.Reset(clBlack, 10, {});
    Parsed p = Parse(list, c.source);
    EXPECT_EQ(p.text, c.text) << c.source;
    EXPECT_EQ(p.marks, c.marks) << c.source;
  }
}

TEST(frxHTMLTagsTest, SizesPositionsAndStateCarryOverLines) {
  TfrxHTMLTagsList list;
  list.Reset(clBlack, 10, {});
  Parse(list, "H<sub>2</sub>O");
  TfrxHTMLTags& first = list.Line(0);
  // The subscript drops the size from 10 to 7 and sets a shift of 1; O goes back to 10.
  EXPECT_EQ(first.Items(1).FontSize, 7);
  EXPECT_EQ(first.Items(1).BaselineShift, 1);
  EXPECT_EQ(first.Items(2).FontSize, 10);
  // Positions count the tags: H at 1, 2 at 7, O at 14.
  EXPECT_EQ(first.Items(0).SourcePos, 1);
  // The gaps are the tag lengths. "<sub>" is five characters, so 2 sits at 1 + 1 + 5 = 7. "</sub>"
  // is six, so O sits at 7 + 1 + 6 = 14.
  EXPECT_EQ(first.Items(1).SourcePos, 7);
  EXPECT_EQ(first.Items(2).SourcePos, 14);
  // CurPos is advanced by hand for the two-character break, so positions on later lines continue
  // the count of the whole source.
  list.CurPos += 2;  // the line break

  // A line of only a tag becomes a blank and its state goes on.
  Parsed only = Parse(list, "<b>");
  EXPECT_EQ(only.text, " ");
  EXPECT_EQ(only.marks, std::vector<std::string>{"b"});
  Parsed next = Parse(list, "xy");
  // The bold opened on the blank line carries into this line. Both characters are SameAsPrevious,
  // the first one matching the blank's record.
  EXPECT_EQ(next.marks, (std::vector<std::string>{"b=", "b="}));
  // The first line ends before position 15, the break takes 15 and 16, and "<b>" takes 17 to 19.
  // So x is at 20. No break is added between the second and third lines here.
  EXPECT_EQ(list.Line(2).Items(0).SourcePos, 15 + 2 + 3);
  EXPECT_EQ(list.LineCount(), 3);

  // An empty line is left alone.
  std::u16string empty;
  // ParseTags is called without NewLine on an empty string. Unlike a line holding only tags, it is
  // not turned into a blank.
  list.ParseTags(empty);
  EXPECT_TRUE(empty.empty());
}

TEST(frxHTMLTagsTest, WithTagsNotAllowedEverythingIsTextOfOneStyle) {
  TfrxHTMLTagsList list;
  list.AllowTags = false;
  list.Reset(clBlack, 10, {fsItalic});
  // With AllowTags off, the tag characters stay as text. Every character takes the reset style,
  // italic here, and each is SameAsPrevious.
  Parsed p = Parse(list, "<b>x");
  EXPECT_EQ(p.text, "<b>x");
  EXPECT_EQ(p.marks, std::vector<std::string>(4, "i="));
}

TEST(frxHTMLTagsTest, PreviousTagLooksBackOverTheLineBreak) {
  TfrxHTMLTagsList list;
  list.Reset(clBlack, 10, {});
  // PreviousTag needs at least two records in all. When the newest line holds only one, it returns
  // the last record of the line before.
  EXPECT_EQ(list.PreviousTag(), nullptr);
  list.AddTag().SourcePos = 1;
  EXPECT_EQ(list.PreviousTag(), nullptr);
  list.AddTag().SourcePos = 2;
  EXPECT_EQ(list.PreviousTag()->SourcePos, 1);
  list.NewLine();
  list.AddTag().SourcePos = 3;
  EXPECT_EQ(list.PreviousTag()->SourcePos, 2);
}

TEST(frxHTMLTagsTest, SplittingMovesRecordsAndKeepsTheirPositions) {
  TfrxHTMLTagsList list;
  list.Reset(clBlack, 10, {});
  Parse(list, "ab<b>cd</b>ef");
  // The parsed line "abcdef" has six records, so keeping six leaves nothing to move and no line is
  // added.
  list.SplitLastLine(6, false);
  EXPECT_EQ(list.LineCount(), 1) << "nothing beyond the keep count";

  // With a hyphen, three records stay and a fourth is appended for the hyphen. It copies the bold
  // format and position of c, the last kept record. d, e and f move to a new line.
  list.SplitLastLine(3, true);
  ASSERT_EQ(list.LineCount(), 2);
  EXPECT_EQ(list.Line(0).Count(), 4) << "three kept and the hyphen's";
  EXPECT_TRUE(list.Line(0).Items(3).FontStyle.Contains(fsBold));
  EXPECT_EQ(list.Line(0).Items(3).SourcePos, list.Line(0).Items(2).SourcePos);
  EXPECT_EQ(list.Line(1).Count(), 3);

  // Without a hyphen, a moved record formatted like the one before it keeps
  // its own position, so the text continued from it repeats nothing.
  TfrxHTMLTagsList plain;
  plain.Reset(clBlack, 10, {});
  Parse(plain, "abcdef");
  plain.SplitLastLine(3, false);
  ASSERT_EQ(plain.LineCount(), 2);
  EXPECT_EQ(plain.Line(0).Count(), 3);
  EXPECT_EQ(plain.Line(1).Items(0).SourcePos, 4) << "the d";
}

TEST(frxHTMLTagsTest, ReopeningTagsRestoreColourAndStyles) {
  TfrxHTMLTag tag;
  tag.FontColor = clRed;
  tag.FontStyle = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
  // The colour comes first as #RRGGBB, then underline, italic and bold in that order; strike-out
  // adds no tag. TColor keeps red in its low byte, so 0x00563412 is written as #123456.
  EXPECT_EQ(Utf16ToUtf8(frxReopeningTags(tag)), "<font color=\"#FF0000\"><u><i><b>");
  tag.FontColor = static_cast<TColor>(0x00563412);
  tag.FontStyle = {fsItalic};
  EXPECT_EQ(Utf16ToUtf8(frxReopeningTags(tag)), "<font color=\"#123456\"><i>");
  tag.FontColor = clWindowText;
  tag.FontStyle = {};
  EXPECT_EQ(Utf16ToUtf8(frxReopeningTags(tag)), "<font color=\"#000000\">") << "a system colour is resolved";
}

}  // namespace
