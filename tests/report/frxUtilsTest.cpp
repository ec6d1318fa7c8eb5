/*
 * Checks helper routines used across the report code. They cover text splitting, hex conversion of
 * streams, locale-independent float reading and writing, page range parsing, and finding
 * components by dotted path along with building such paths back. They also cover error reporting
 * by silent mode, device rounding, cutting image strips into image lists, transparent and
 * stretched drawing, and bracket scanning. The rest is unescaping of collection item properties,
 * temporary file names and the program folder. A small component tree, a class that reports itself
 * as TfrxReport, a generated tile strip and a collection item with published properties supply the
 * inputs.
 */
#include "report/frxUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/SysParams.h"
#include "tests/support/TempFolder.h"

namespace {

// The list starts with a stale entry, so each expected result also shows that SplitText clears the
// list first.
std::vector<std::string> Pieces(std::string_view text, char separator) {
  TStringList list;
  list.Add("stale");
  SplitText(text, &list, separator);
  return list.ToVector();
}

TEST(frxUtilsTest, SplitTextKeepsInnerEmptyPiecesOnly) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Pieces("a;b;c", ';'), (V{"a", "b", "c"}));
  // A trailing separator adds no empty piece, but leading and inner ones do, as the next two cases
  // show.
  EXPECT_EQ(Pieces("a;b;", ';'), (V{"a", "b"}));
  EXPECT_EQ(Pieces("a;;b", ';'), (V{"a", "", "b"}));
  EXPECT_EQ(Pieces(";a", ';'), (V{"", "a"}));
  EXPECT_EQ(Pieces("", ';'), V{});
}

TEST(frxUtilsTest, HexStreamsAreUpperCaseBothWays) {
  TMemoryStream bytes;
  bytes.WriteBuffer("\x00\xAB\x1F\xFF", 4);
  // Each byte becomes two upper-case digits.
  EXPECT_EQ(StreamToHex(bytes), "00AB1FFF");

  TStringStream target("XXXXX");
  target.SetPosition(3);
  HexToStream("00ab1F7", target);  // an odd digit at the end is left over
  // The three bytes land at the stream's start even though the position was 3, and the last two X
  // bytes remain, so the stream is overwritten rather than cut.
  EXPECT_EQ(target.DataString(), std::string("\x00\xAB\x1FXX", 5));
  // A character outside the hex digits of either case raises EConvertError.
  EXPECT_THROW(HexToStream("0G", target), EConvertError);
}

TEST(frxUtilsTest, ReportFloatsReadTheSameInEveryLocale) {
  TFormatSettings comma = TFormatSettings::English();
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  // The same texts give the same values under English and comma-decimal settings: spaces group
  // thousands, either '.' or ',' marks the decimal point, and a second ',' is rejected.
  for (const TFormatSettings& settings : {TFormatSettings::English(), comma}) {
    TFormatSettingsPin pin(settings);
    EXPECT_DOUBLE_EQ(ParseReportFloat("1 234,5"), 1234.5);
    EXPECT_DOUBLE_EQ(ParseReportFloat("2.25"), 2.25);
    EXPECT_THROW(ParseReportFloat("1,2,3"), EConvertError);
    EXPECT_THROW(ParseReportFloat("abc"), EConvertError);
  }
  TFormatSettingsPin english;
  // Whole values print without decimals, others with exactly two and no grouping.
  EXPECT_EQ(FormatReportFloat(2), "2");
  EXPECT_EQ(FormatReportFloat(2.5), "2.50");
  EXPECT_EQ(FormatReportFloat(1234.5), "1234.50");
}

TEST(frxUtilsTest, PageNumbersExpandRangesWithinTheReport) {
  using V = std::vector<Integer>;
  struct Case {
    const char* text;
    Integer last;
    V pages;
  } cases[] = {
      {"1,3,5-7", 11, {1, 3, 5, 6, 7}},
      {"9-", 11, {9, 10, 11}},
      {" 2 - 3 , 1 ", 11, {2, 3, 1}},
      {"5-3", 11, {}},
      {"", 11, {}},
      {"1-2000000000", 5, {1, 2, 3, 4, 5}},
      {"7,2", 5, {2}},
      {"0,1", 5, {1}},
  };
  // The list is pre-filled with 99 to show it is cleared. Ranges expand in order, an open end such
  // as 9- runs to the last page, a reversed range gives nothing, and numbers below 1 or past last
  // are dropped, so 1-2000000000 with last 5 yields 1 to 5.
  for (const Case& c : cases) {
    V pages{99};
    ParsePageNumbers(c.text, pages, c.last);
    EXPECT_EQ(pages, c.pages) << c.text;
  }
  // Text that is not a number, an empty piece between commas and a range with no start all raise
  // EConvertError.
  for (const char* bad : {"x", "2-x", "1,,2", "-3"}) {
    V pages;
    EXPECT_THROW(ParsePageNumbers(bad, pages, 5), EConvertError) << bad;
  }
}

// A class named as the report is, so that lookups treat it as one.
class TReportLike : public TComponent {
 public:
  using TComponent::TComponent;
  // Only the class name differs from TComponent's, so checks by name treat this object as a
  // report; the static info outlives every instance.
  TClass ClassType() const override {
    static const TClassInfo info{"TfrxReport", TComponent::StaticClass()};
    return &info;
  }
};

// ReportData owns Table1, Sub and Report1; Sub owns Inner and Report1 owns Own. The module frees
// what it owns, so the pointers kept here do not own anything.
struct ComponentTree {
  ComponentTree() {
    module.SetName("ReportData");
    table = new TComponent(&module);
    table->SetName("Table1");
    sub = new TComponent(&module);
    sub->SetName("Sub");
    inner = new TComponent(sub);
    inner->SetName("Inner");
    report = new TReportLike(&module);
    report->SetName("Report1");
    own = new TComponent(report);
    own->SetName("Own");
  }
  TDataModule module{nullptr};
  TComponent* table;
  TComponent* sub;
  TComponent* inner;
  TComponent* report;
  TComponent* own;
};

TEST(frxUtilsTest, ComponentsAreFoundByTheirPaths) {
  ComponentTree t;
  struct Case {
    TComponent* owner;
    const char* path;
    TComponent* found;
  } cases[] = {
      {nullptr, "ReportData.Table1", t.table},
      {nullptr, "reportdata.TABLE1", t.table},
      {nullptr, "ReportData.Sub.Inner", t.inner},
      {nullptr, "NoSuchForm.Table1", nullptr},
      {nullptr, "ReportData.Missing", nullptr},
      {&t.module, "Table1", t.table},
      {t.report, "Own", t.own},
      {t.report, "Table1", t.table},  // a report looks in its owner too
      {t.sub, "Table1", nullptr},     // a plain component does not
  };
  // With no owner the first part names a form or module, matched regardless of case, and a missing
  // form or a missing last part gives nullptr; with an owner the name is looked up among its
  // components, and a report also looks in its owner.
  for (const Case& c : cases) EXPECT_EQ(FindComponentByPath(c.owner, c.path), c.found) << c.path;

  // A missing middle part, or a bare name with no owner, raises EClassNotFound whose message is
  // "Missing " followed by the path.
  for (const char* failing : {"ReportData.Missing.Inner", "Table1"}) {
    try {
      FindComponentByPath(nullptr, failing);
      ADD_FAILURE() << failing;
    } catch (const EClassNotFound& e) {
      EXPECT_EQ(e.Message, std::string("Missing ") + failing);
    }
  }
}

TEST(frxUtilsTest, ComponentPathsAreRelativeToTheReport) {
  ComponentTree t;
  TComponent loose(nullptr);
  loose.SetName("Loose");
  // Null gives an empty path; a component with no owner gives its bare name.
  EXPECT_EQ(ComponentPath(t.report, nullptr), "");
  EXPECT_EQ(ComponentPath(t.report, &loose), "Loose");
  EXPECT_EQ(ComponentPath(t.report, t.own), "Own");
  EXPECT_EQ(ComponentPath(t.report, t.table), "Table1");  // the report's owner
  // Seen from Own, which is not the report, Table1 needs its module's name.
  EXPECT_EQ(ComponentPath(t.own, t.table), "ReportData.Table1");
  // Inner belongs to Sub, which is neither the report nor its owner, so the path is empty.
  EXPECT_EQ(ComponentPath(t.report, t.inner), "");
}

TEST(frxUtilsTest, ErrorsFollowTheSilentMode) {
  std::vector<std::string> shown;
  // The hook records every message box instead of showing it, and answers IDOK.
  TMessageBoxHook previous = SetMessageBoxHook([&](const std::string& text, const std::string& caption, win::UINT flags) {
    shown.push_back(text + "|" + caption + "|" + std::to_string(flags));
    return win::IDOK;
  });
  ShowErrorText(simMessageBoxes, "boom");
  ShowErrorText(simSilent, "quiet");
  // The hook is restored before the checks, so a failed ASSERT cannot leave it installed.
  SetMessageBoxHook(previous);
  ASSERT_EQ(shown.size(), 1u);
  // Only the message-box mode showed anything, and it used the error icon flag.
  EXPECT_EQ(shown[0], "boom|错误|" + std::to_string(win::MB_ICONERROR));
  try {
    // The rethrow mode raises an Exception carrying the text.
    ShowErrorText(simReThrow, "raised");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "raised");
  }
}

// A strip of 16 x 16 tiles, each filled with its own colour, with a white
// dot at (4, 4) and the transparent colour at the bottom-left corner.
std::unique_ptr<TBitmap> Strip(int columns, int rows) {
  auto strip = std::make_unique<TBitmap>();
  strip->SetSize(16 * columns, 16 * rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      TCanvas* canvas = strip->Canvas();
      // Tile colours step by 0x101010 in row-major order: in a 3-column strip, row 1 column 0 is
      // tile 3 and gets 0x404040.
      canvas->Brush()->SetColor(static_cast<TColor>(0x101010 * (r * columns + c + 1)));
      canvas->FillRect(Bounds(16 * c, 16 * r, 16, 16));
      canvas->SetPixels(16 * c + 4, 16 * r + 4, clWhite);
      canvas->SetPixels(16 * c, 16 * r + 15, clFuchsia);
    }
  }
  return strip;
}

// EXPECT_TRUE records a failed GetBitmap without stopping, so a pixel is still returned.
TColor ImagePixel(TCustomImageList& list, int index, int x, int y) {
  TBitmap image;
  EXPECT_TRUE(list.GetBitmap(index, &image));
  return image.Canvas()->Pixels(x, y);
}

// Device units: an exact half goes to the even neighbour, whatever the
// sign; beyond the integer range the nearest end, and no number is 0.
TEST(frxUtilsTest, DeviceRoundingTakesHalvesToTheEvenNeighbour) {
  const std::pair<double, Integer> cases[] = {
      {0.5, 0},  {1.5, 2},   {2.5, 2},          {-0.5, 0},          {-1.5, -2},         {2.4999, 2},
      {2.5001, 3}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}, {std::nan(""), 0}, {3.0, 3},
  };
  for (const auto& [value, rounded] : cases) EXPECT_EQ(RoundToDevice(value), rounded) << value;
  TStringList list;
  // RunListingError returns true when the call finishes and false when it raises, adding the
  // exception's message to the list; subclasses such as EConvertError are caught too.
  EXPECT_TRUE(RunListingError([] {}, &list));
  EXPECT_FALSE(RunListingError([] { throw Exception("first"); }, &list));
  EXPECT_FALSE(RunListingError([] { throw EConvertError("second"); }, &list));
  EXPECT_EQ(list.Text(), "first\r\nsecond\r\n");
}

TEST(frxUtilsTest, ImageStripsAreCutRowByRow) {
  auto strip = Strip(3, 2);
  TImageList all(16, 16);
  // With one target list every tile is cut, left to right and row by row, and the bottom-left
  // colour is masked out.
  SplitImageStrip(strip.get(), 16, 16, &all);
  ASSERT_EQ(all.Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ImagePixel(all, i, 8, 8), static_cast<TColor>(0x101010 * (i + 1)));
  EXPECT_EQ(ImagePixel(all, 0, 0, 15), clWhite);  // masked out

  TImageList enabled(16, 16);
  TImageList disabled(16, 16);
  // With two lists the tiles alternate: tiles 0, 2 and 4 go to enabled and 1, 3 and 5 to disabled,
  // so enabled image 1 is tile 2 (0x303030) and disabled image 1 is tile 3 (0x404040).
  SplitImageStrip(strip.get(), 16, 16, &enabled, &disabled);
  ASSERT_EQ(enabled.Count(), 3);
  ASSERT_EQ(disabled.Count(), 3);
  EXPECT_EQ(ImagePixel(enabled, 1, 8, 8), static_cast<TColor>(0x303030));
  EXPECT_EQ(ImagePixel(disabled, 1, 8, 8), static_cast<TColor>(0x404040));
  EXPECT_EQ(ImagePixel(enabled, 1, 4, 4), clWhite);
  // The disabled image differs from its tile, as the dot shows, while its fill colour stays the
  // same.
  EXPECT_EQ(ImagePixel(disabled, 1, 4, 4), static_cast<TColor>(0xE0E0E0));
}

// Drawn in our renderer's GDI on a bitmap canvas; no visual style is involved.
TEST(frxUtilsTest, PicturesDrawTransparentAndStretched) {
  TBitmap target;
  target.SetSize(8, 8);
  target.Canvas()->Brush()->SetColor(clBlue);
  target.Canvas()->FillRect(Rect(0, 0, 8, 8));

  TBitmap spot;
  spot.SetSize(4, 4);
  spot.Canvas()->Brush()->SetColor(clRed);
  spot.Canvas()->FillRect(Rect(0, 0, 4, 4));
  spot.Canvas()->SetPixels(0, 3, clFuchsia);
  spot.Canvas()->SetPixels(1, 3, clFuchsia);
  // The spot's fuchsia pixels leave the blue target showing; its other pixels are copied, offset
  // by (2, 2).
  DrawTransparent(target.Canvas(), 2, 2, &spot);
  EXPECT_EQ(target.Canvas()->Pixels(3, 3), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(2, 5), clBlue);  // the transparent colour
  EXPECT_EQ(target.Canvas()->Pixels(4, 5), clRed);

  TBitmap quarters;
  quarters.SetSize(2, 2);
  quarters.Canvas()->SetPixels(0, 0, clRed);
  quarters.Canvas()->SetPixels(1, 0, clLime);
  quarters.Canvas()->SetPixels(0, 1, clYellow);
  quarters.Canvas()->SetPixels(1, 1, clBlack);
  // The 2-by-2 picture is stretched over 8 by 8, so each source pixel fills a 4-by-4 block: (3, 3)
  // is still in the red block and (4, 3) already in the lime one.
  DrawGraphic(target.Canvas(), Rect(0, 0, 8, 8), &quarters);
  EXPECT_EQ(target.Canvas()->Pixels(3, 3), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(4, 3), clLime);
  EXPECT_EQ(target.Canvas()->Pixels(3, 4), clYellow);
  EXPECT_EQ(target.Canvas()->Pixels(7, 7), clBlack);

  TBitmap empty;
  // An empty graphic draws nothing, leaving the red top-left block from before.
  DrawGraphic(target.Canvas(), Rect(0, 0, 8, 8), &empty);
  EXPECT_EQ(target.Canvas()->Pixels(0, 0), clRed);
}

TEST(frxUtilsTest, BracketScannerSkipsQuotesAndNesting) {
  struct Case {
    const char* s;
    const char* open;
    const char* close;
    Integer p;
    const char* text;
    Integer end;
  } cases[] = {
      {"a[bc]d", "[", "]", 2, "bc", 5},
      {"[a[b]c]x", "[", "]", 1, "a[b]c", 7},
      {"[a']'b]", "[", "]", 1, "a']'b", 7},
      {"[a\"]\"]", "[", "]", 1, "a\"]\"", 6},
      {"[abc", "[", "]", 1, "ab", 4},  // no Close: up to the last character
      {"x[a]", "[", "]", 1, "", 0},    // no Open at P
      {"<%a%>b", "<%", "%>", 1, "a", 5},
      {"[é]", "[", "]", 1, "é", 4},    // a multi-byte character is one step
      {"[[]", "[", "]", 1, "[", 3},
  };
  for (const Case& c : cases) {
    Integer end = -1;
    // P is the 1-based position of Open; the result is the text between the brackets and End the
    // 1-based position of Close's last character, so "<%a%>b" ends at 5. Nested pairs and brackets
    // inside single or double quotes are passed over, and with no closing match the text runs to
    // the character before the last, with End at the last.
    EXPECT_EQ(ScanBrackets(std::string_view(c.s), c.open, c.close, c.p, end), c.text) << c.s;
    EXPECT_EQ(end, c.end) << c.s;
  }
  Integer end = -1;
  // The UTF-16 form behaves alike: the quoted bracket is skipped and the bracket at position 6
  // closes the text.
  EXPECT_EQ(ScanBrackets(std::u16string_view(u"[中'[']x"), u"[", u"]", 1, end), u"中'['");
  EXPECT_EQ(end, 6);
}

class THighItem : public TCollectionItem {
  VXN_DECLARE_CLASS(THighItem)

 public:
  using TCollectionItem::TCollectionItem;
  std::string Narrow;
  std::u16string Wide;
  Variant Value;
  Integer Number = 200;
};

VXN_IMPLEMENT_CREATABLE_CLASS(THighItem, TCollectionItem)
VXN_PUBLISH(THighItem) {
  P.Property("Narrow", &THighItem::Narrow);
  P.Property("Wide", &THighItem::Wide);
  P.Property("Value", &THighItem::Value);
  P.Property("Number", &THighItem::Number);
}

TEST(frxUtilsTest, HighCharactersOfCollectionItemsAreUnescaped) {
  TCollection items(THighItem::StaticClass());
  auto* item = static_cast<THighItem*>(items.Add());
  item->Narrow = std::string("a\x01" "A\x01", 4);
  item->Wide = u"\x01\x21z";
  item->Value = Variant(std::string("\x01\x42"));
  // Mode 0 folds each 0x01 and the character after it into one character 0x80 higher, so 'A'
  // (0x41) becomes 0xC1; this reaches narrow, wide and variant string properties, while the
  // integer is left alone.
  UnescapeHighCharacters(item, 0);
  EXPECT_EQ(item->Narrow, std::string("a\xC1\x01", 3));  // a 1 at the end stays
  EXPECT_EQ(item->Wide, u"\u00A1z");
  EXPECT_EQ(item->Value.AsString(), "\xC2");
  EXPECT_EQ(item->Number, 200);

  // Mode 1 reverses it, splitting 0xC1 back into 0x01 and 'A'; the lone trailing 0x01 stays as it
  // is in both directions.
  UnescapeHighCharacters(item, 1);
  EXPECT_EQ(item->Narrow, std::string("a\x01" "A\x01", 4));
  UnescapeHighCharacters(item, 0);
  EXPECT_EQ(item->Narrow, std::string("a\xC1\x01", 3));
}

TEST(frxUtilsTest, TemporaryFilesAndTheProgramFolder) {
  TempFolder folder("frxutils");
  // The file is created at once in the given folder, with a name starting with fr.
  std::string name = TempFileName(folder.Path());
  EXPECT_EQ(name.substr(0, folder.Path().size() + 3), folder.Path() + "/fr");
  EXPECT_TRUE(FileExists(name));
  // An empty folder falls back to the system temporary path.
  std::string other = TempFileName("");
  EXPECT_EQ(ExtractFilePath(other), GetTempPath());
  EXPECT_NE(other, name);
  DeleteFile(other);

  // Both come from the executable's path, and the folder keeps its trailing slash.
  EXPECT_EQ(ModuleFileName(), Application->ExeName());
  EXPECT_EQ(ModuleFolder(), ExtractFilePath(Application->ExeName()));
  EXPECT_EQ(ModuleFolder().back(), '/');
}

}  // namespace
