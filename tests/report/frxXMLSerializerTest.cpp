/*
 * Checks the XML serializer that writes a report's component tree and property values as XML and
 * reads them back. The fixture registers the test classes so reading can create them by class
 * name; Save runs WriteTree into a string stream, Load runs ReadTree into a fresh report and
 * copies its error list, and Apply reads a bare attribute text into one view. A tree with one
 * property of each kind must save, load and save again to the same text, with references resolved
 * after the whole tree is read. Other cases cover which defaults are written, how attribute texts
 * are parsed, what a bad value does, binary PropData for the report's lists and a report kept
 * inside a form file.
 */
#include "report/frxXMLSerializer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/FormFiles.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Utf8.h"
#include "report/frxClass.h"
#include "report/frxDataSet.h"
#include "report/frxRes.h"
#include "report/frxUtils.h"
#include "tests/report/ReportTestClasses.h"

namespace {

class frxXMLSerializerTest : public ::testing::Test {
 protected:
  // The unregistered-class test relies on TNoSuchView staying out of this registration.
  void SetUp() override { RegisterReportTestClasses(); }

  // Report > Page1 > (View1 -> Memo1, Memo1 with a two-line text).
  static std::unique_ptr<TfrxReport> MakeTree() {
    // The view gets one property of each kind: integer, 64-bit, enumeration, set, boolean, float,
    // a string with XML special characters, wide string, variant, string list, nested frame, font,
    // binary blob, integer list and a reference to another object.
    auto report = std::make_unique<TfrxReport>(nullptr);
    report->SetName("Report1");
    auto* page = new TTestPage(report.get());
    page->SetName("Page1");
    page->SetBounds(0, 0, 793.7, 1122.52);
    auto* view = new TTestView(page);
    view->SetName("View1");
    // A negative left and a fractional width test the number text both ways.
    view->SetBounds(-12.5, 3, 100.25, 18);
    view->Number = 42;
    // 2^40 does not fit in 32 bits.
    view->Big = int64_t{1} << 40;
    view->Shade = shDark;
    view->Shades = TSet<TTestShade>{shLight, shDark};
    view->Flag = true;
    view->Ratio = 0.125;
    view->Caption = "A \"quoted\" <caption> & more";
    view->Wide = u"Wide \u00e9";
    view->Data = Variant(std::string("variant"));
    view->Lines()->SetText("first\r\nsecond\r\n");
    view->Frame()->Typ = 15;
    view->Frame()->Width = 2.5;
    TFont font;
    font.SetName("Courier New");
    font.SetColor(0);
    font.SetStyle(TFontStyles{fsBold});
    view->SetFont(&font);
    // The blob holds a zero byte and a byte above 127, built with an explicit length so the zero
    // is kept.
    view->Blob = std::string("\x00\x01\xFEz", 4);
    view->Counts = {1, 300, -70000};
    auto* memo = new TTestMemo(page);
    memo->SetName("Memo1");
    memo->SetText(u"Line one \u4e2d\u6587\r\nLine two\r\n");
    // The memo is created after the view, so reading can resolve this reference only once Memo1
    // exists.
    view->Link = memo;
    return report;
  }

  static std::string Save(TfrxComponent* obj, bool defaults = false) {
    TStringStream s;
    TfrxXMLSerializer serializer(&s);
    // Off by default, so properties at their default value are left out.
    serializer.SaveDefaultValues = defaults;
    serializer.WriteTree(obj, true);
    return s.DataString();
  }

  // Reads text into a new report; the serializer's errors into Errors.
  static std::unique_ptr<TfrxReport> Load(const std::string& text, TStringList* errors = nullptr) {
    auto report = std::make_unique<TfrxReport>(nullptr);
    TStringStream s(text);
    TfrxXMLSerializer serializer(&s);
    serializer.ReadTree(report.get());
    // Errors are copied after ReadTree, while the serializer still exists.
    if (errors) errors->Assign(serializer.Errors());
    return report;
  }

  // The errors of reading an attribute text into a fresh view.
  static std::string Apply(TTestView* view, const std::string& text) {
    TfrxXMLSerializer serializer;
    serializer.TextToProperties(text, view);
    return serializer.Errors()->Text();
  }
};

TEST_F(frxXMLSerializerTest, TreeRoundTripsWithEveryPropertyKind) {
  auto report = MakeTree();
  const std::string first = Save(report.get());
  // rfind from 0 checks that the text starts with the header, a CR LF and the root tag with its
  // name.
  EXPECT_EQ(first.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Name=\"Report1\"", 0), 0u)
      << first;
  // The page sits one level down, on its own line with two blanks in front.
  EXPECT_NE(first.find("\r\n  <TTestPage Name=\"Page1\""), std::string::npos);

  TStringList errors;
  auto back = Load(first, &errors);
  EXPECT_EQ(errors.Count(), 0) << errors.Text();
  // Writing the loaded tree gives the first text byte for byte, so nothing was lost, added or
  // reordered.
  EXPECT_EQ(Save(back.get()), first);

  auto* view = dynamic_cast<TTestView*>(back->FindObject("View1"));
  auto* memo = dynamic_cast<TTestMemo*>(back->FindObject("Memo1"));
  ASSERT_TRUE(view && memo);
  EXPECT_EQ(view->Parent()->Name(), "Page1");
  // The report owns the view while the page is its parent.
  EXPECT_EQ(view->Owner(), back.get());
  EXPECT_DOUBLE_EQ(view->Left(), -12.5);
  EXPECT_DOUBLE_EQ(view->Width(), 100.25);
  EXPECT_EQ(view->Number, 42);
  EXPECT_EQ(view->Big, int64_t{1} << 40);
  EXPECT_EQ(view->Shade, shDark);
  EXPECT_TRUE((view->Shades == TSet<TTestShade>{shLight, shDark}));
  EXPECT_TRUE(view->Flag);
  EXPECT_DOUBLE_EQ(view->Ratio, 0.125);
  EXPECT_EQ(view->Caption, "A \"quoted\" <caption> & more");
  EXPECT_EQ(view->Wide, u"Wide \u00e9");
  EXPECT_EQ(VarToStr(view->Data), "variant");
  // The string list keeps its trailing line break, unlike the memo text below.
  EXPECT_EQ(view->Lines()->Text(), "first\r\nsecond\r\n");
  EXPECT_EQ(view->Frame()->Typ, 15);
  EXPECT_DOUBLE_EQ(view->Frame()->Width, 2.5);
  EXPECT_FALSE(view->ParentFont());
  EXPECT_EQ(view->Font()->GetName(), "Courier New");
  EXPECT_TRUE(view->Font()->GetStyle().Contains(fsBold));
  EXPECT_EQ(view->Blob, std::string("\x00\x01\xFEz", 4));
  EXPECT_EQ(view->Counts, (std::vector<Integer>{1, 300, -70000}));
  // Defined after the view, resolved once the whole tree was read.
  EXPECT_EQ(view->Link, memo);
  // One trailing line break is dropped from the stored text.
  EXPECT_EQ(memo->Text(), u"Line one \u4e2d\u6587\r\nLine two");
  // The loading state is cleared once reading ends.
  EXPECT_FALSE(view->IsLoading());
}

TEST_F(frxXMLSerializerTest, DefaultsAreLeftOutUnlessAskedFor) {
  TTestView view(nullptr);
  TfrxXMLSerializer serializer;
  const std::string plain = serializer.PropertiesToText(&view);
  EXPECT_EQ(plain.find("Number="), std::string::npos);
  EXPECT_EQ(plain.find("Caption="), std::string::npos);
  EXPECT_EQ(plain.find("Font."), std::string::npos);  // the parent's font
  EXPECT_NE(plain.find(" Ratio=\"0\""), std::string::npos);  // floats always
  EXPECT_NE(plain.find(" Frame.Width=\"1\""), std::string::npos);
  serializer.SaveDefaultValues = true;
  const std::string all = serializer.PropertiesToText(&view);
  EXPECT_NE(all.find(" Number=\"0\""), std::string::npos);
  EXPECT_NE(all.find(" Caption=\"\""), std::string::npos);
  // With defaults asked for, a false boolean is written as the word False.
  EXPECT_NE(all.find(" Flag=\"False\""), std::string::npos);
}

TEST_F(frxXMLSerializerTest, AttributeTextsRead) {
  TFormatSettings comma = TFormatSettings::English();
  comma.DecimalSeparator = ',';
  // A comma is the decimal separator while the cases run, so reading must accept both '.' and ','.
  TFormatSettingsPin pin(comma);
  struct Case {
    const char* text;
    std::function<bool(TTestView&)> holds;
  };
  // Names and enumeration values match without case, an enumeration may be given by its ordinal, a
  // blank inside a number is skipped ("1 234,5" gives 1234.5), l, t, w and h set the bounds, and
  // unknown names are passed over without an error.
  const Case cases[] = {
      {"Flag=\"1\"", [](TTestView& v) { return v.Flag; }},
      {"Flag=\"True\"", [](TTestView& v) { return v.Flag; }},
      {"Shade=\"2\"", [](TTestView& v) { return v.Shade == shDark; }},
      {"Shade=\"shlight\"", [](TTestView& v) { return v.Shade == shLight; }},
      {"Ratio=\"1.5\"", [](TTestView& v) { return v.Ratio == 1.5; }},
      {"Ratio=\"1,5\"", [](TTestView& v) { return v.Ratio == 1.5; }},
      {"Ratio=\"1 234,5\"", [](TTestView& v) { return v.Ratio == 1234.5; }},
      {"FONT.NAME=\"Verdana\"", [](TTestView& v) { return v.Font()->GetName() == "Verdana"; }},
      {"frame.typ=\"3\"", [](TTestView& v) { return v.Frame()->Typ == 3; }},
      {"Lines.Text=\"a&#13;&#10;b\"", [](TTestView& v) { return v.Lines()->Count() == 2; }},
      {"l=\"5\" t=\"6\" w=\"7\" h=\"8\"",
       [](TTestView& v) { return v.Left() == 5 && v.Top() == 6 && v.Width() == 7 && v.Height() == 8; }},
      {"Caption=\"x&quot;y\"", [](TTestView& v) { return v.Caption == "x\"y"; }},
      {"Unknown=\"1\" Nothing.At.All=\"2\" Number=\"3\"", [](TTestView& v) { return v.Number == 3; }},
  };
  for (const Case& c : cases) {
    TTestView view(nullptr);
    // An empty error text means the case was read without complaint.
    EXPECT_EQ(Apply(&view, c.text), "") << c.text;
    EXPECT_TRUE(c.holds(view)) << c.text;
  }
}

TEST_F(frxXMLSerializerTest, BadValuesGiveOneErrorLineAndKeepTheProperty) {
  // Each bad value must give exactly one error line and leave every property as it was; the
  // PropData texts are bad binary data that must not half-fill Blob.
  const char* cases[] = {
      "Shade=\"3\"",      // one past the enumeration
      "Shade=\"-1\"",     // below it
      "Shade=\"shNope\"",
      "Number=\"12x\"",
      "Ratio=\"abc\"",
      "Caption=\"&#bad;\"",
      "PropData=\"0G\"",
      "PropData=\"04426C6F620AFFFFFF7F\"",  // a binary length far past the data
      "PropData=\"04426C6F620A10000000AB\"",  // a length past the end
      "PropData=\"06436F756E747301\"",  // a list that never ends
  };
  for (const char* text : cases) {
    TTestView view(nullptr);
    // Non-default starting values, so a reset to a default would be caught as well as a wrong
    // read.
    view.Shade = shLight;
    view.Number = 7;
    view.Ratio = 2;
    view.Caption = "kept";
    TfrxXMLSerializer serializer;
    serializer.TextToProperties(text, &view);
    EXPECT_EQ(serializer.Errors()->Count(), 1) << text;
    EXPECT_EQ(view.Shade, shLight) << text;
    EXPECT_EQ(view.Number, 7) << text;
    EXPECT_EQ(view.Ratio, 2) << text;
    EXPECT_EQ(view.Caption, "kept") << text;
    EXPECT_TRUE(view.Blob.empty()) << text;
  }
}

TEST_F(frxXMLSerializerTest, UnregisteredClassIsOneErrorAndItsChildrenAreSkipped) {
  TStringList errors;
  auto report = Load(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<TfrxReport><TTestPage Name=\"Page1\">"
      "<TNoSuchView Name=\"Lost\"><TTestView Name=\"Child\"/></TNoSuchView>"
      "<TTestView Name=\"Kept\"/></TTestPage></TfrxReport>",
      &errors);
  // One line: the resource text for a missing class, a blank, the class name and CR LF.
  EXPECT_EQ(errors.Text(), frxResources()->Lookup("xrCantFindClass") + " TNoSuchView\r\n");
  // The unknown element's children are skipped, so Child is never created.
  EXPECT_EQ(report->FindObject("Child"), nullptr);
  EXPECT_NE(report->FindObject("Kept"), nullptr);
  // Two objects in all leaves room for Page1 and Kept only.
  EXPECT_EQ(report->AllObjects().size(), 2u);
}

TEST_F(frxXMLSerializerTest, ReportListsTravelAsItemTextsInPropData) {
  TfrxReport report(nullptr);
  report.SetName("Report1");
  auto* ds = new TfrxUserDataSet(&report);
  ds->SetName("ds1");
  report.DataSets()->Add()->SetDataSet(ds);
  TfrxVariable* var = report.Variables()->Add();
  var->Name = "v";
  var->Value = Variant(std::string("1"));

  // Builds one PropData entry: a byte with the name's length, the name, three fixed bytes, the
  // text's length as four bytes low byte first, the text and two zero bytes; for Variables that is
  // 9, "Variables", the three bytes, then 19 0 0 0 for the 19-character item text.
  auto entry = [](const std::string& name, const std::string& text) {
    std::string bytes(1, static_cast<char>(name.size()));
    bytes += name;
    bytes += "\x01\x01\x0C";
    const auto n = static_cast<uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((n >> (8 * i)) & 0xFF);
    bytes += text;
    bytes += std::string("\x00\x00", 2);
    return bytes;
  };
  // Each list item is written as its attribute text; the dataset appears both as a reference and
  // by name.
  const std::string expected = entry("Datasets", " DataSet=\"ds1\" DataSetName=\"ds1\"") +
                               entry("Variables", " Name=\"v\" Value=\"1\"");
  TMemoryStream bytes;
  bytes.WriteBuffer(expected.data(), static_cast<Int64>(expected.size()));
  // StreamToHex turns these bytes into the text expected inside PropData.
  const std::string hex = StreamToHex(bytes);

  TfrxXMLSerializer serializer;
  serializer.Owner = &report;
  const std::string text = serializer.PropertiesToText(&report);
  EXPECT_NE(text.find(" PropData=\"" + hex + "\""), std::string::npos) << text;
  // The writing state is cleared once the text is made.
  EXPECT_FALSE(report.IsWriting());

  // Read back from the hand-made bytes into another report with such a dataset.
  TfrxReport other(nullptr);
  auto* ds2 = new TfrxUserDataSet(&other);
  ds2->SetName("ds1");
  TfrxXMLSerializer reader;
  reader.Owner = &other;
  // The same hex read into another report: the name ds1 resolves to ds2, the dataset of that name
  // in the report given as Owner.
  reader.TextToProperties("PropData=\"" + hex + "\"", &other);
  EXPECT_EQ(reader.Errors()->Count(), 0) << reader.Errors()->Text();
  ASSERT_EQ(other.DataSets()->Count(), 1);
  EXPECT_EQ(other.DataSets()->Items(0)->DataSet(), ds2);
  ASSERT_EQ(other.Variables()->Count(), 1);
  EXPECT_EQ(other.Variables()->Items(0)->Name, "v");
  EXPECT_EQ(VarToStr(other.Variables()->Items(0)->Value), "1");
}

// The older stored form of the report's dataset list is a standard
// collection; its item names a dataset that the tree reads only later.
TEST_F(frxXMLSerializerTest, StoredCollectionReferencesResolveAfterTheTree) {
  const std::string item = std::string("\x01\x07" "DataSet\x07\x03" "ds1\x0B" "DataSetName\x06\x03" "ds1") +
                           std::string("\x00", 1);
  const std::string bytes = "\x08" "Datasets\x0E" + item + std::string("\x00", 1);
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Name=\"Report1\" PropData=\"" +
                           StreamToHex(stream) +
                           "\"><TfrxUserDataSet Name=\"ds1\"/></TfrxReport>";

  TStringList errors;
  auto report = Load(text, &errors);
  EXPECT_EQ(errors.Count(), 0) << errors.Text();
  ASSERT_EQ(report->DataSets()->Count(), 1);
  EXPECT_EQ(report->DataSets()->Items(0)->DataSet(), report->FindObject("ds1"));
  // Without this check, both sides of the comparison above being null would also pass.
  EXPECT_NE(report->DataSets()->Items(0)->DataSet(), nullptr);
}

TEST_F(frxXMLSerializerTest, ObjectTextsAndTags) {
  TfrxReport report(nullptr);
  auto* page = new TTestPage(&report);
  auto* memo = new TTestMemo(page);
  memo->SetBounds(1, 2, 3, 4);
  memo->SetText(u"x");
  TStringStream s;
  TfrxXMLSerializer serializer(&s);
  serializer.Owner = &report;
  serializer.WriteObjectTag(memo);
  // An unnamed memo is written as one empty tag with its bounds and text.
  EXPECT_EQ(s.DataString(), "<TTestMemo Left=\"1\" Top=\"2\" Width=\"3\" Height=\"4\" Text=\"x\"/>");

  // Leading and trailing blanks are ignored, l sets Left and u gives the text from UTF-8 bytes,
  // read back as the wide text "café".
  TfrxComponent* made = serializer.ReadObjectText(page, "  TTestMemo l=\"9\" u=\"caf\xC3\xA9\"  ");
  auto* copy = dynamic_cast<TTestMemo*>(made);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), page);
  EXPECT_DOUBLE_EQ(copy->Left(), 9);
  EXPECT_EQ(copy->Text(), u"caf\u00e9");
  // A text of blanks alone makes no object.
  EXPECT_EQ(serializer.ReadObjectText(page, "   "), nullptr);
}

TEST_F(frxXMLSerializerTest, TreeLivesInAFormFile) {
  TTestHolder holder(nullptr);
  holder.SetName("Module1");
  auto report = MakeTree();
  TfrxReport* inModule = report.release();
  // The report joins the holder's components so the form file writes it.
  holder.InsertComponent(inModule);
  // A form file holds what is published; the test text object's text is not.
  static_cast<TTestMemo*>(inModule->FindObject("Memo1"))->SetText(u"");
  // The dataset belongs to the holder, not the report, so its reference crosses owners.
  auto* ds = new TfrxUserDataSet(&holder);
  ds->SetName("frxDataset");
  inModule->DataSets()->Add()->SetDataSet(ds);

  const std::string text = WriteComponentText(&holder);
  EXPECT_NE(text.find("object Report1: TfrxReport"), std::string::npos) << text;
  EXPECT_NE(text.find("object View1: TTestView"), std::string::npos);

  TTestHolder again(nullptr);
  ReadComponentText(text, &again);
  auto* report2 = dynamic_cast<TfrxReport*>(again.FindComponent("Report1"));
  ASSERT_NE(report2, nullptr);
  auto* view = dynamic_cast<TTestView*>(report2->FindObject("View1"));
  ASSERT_NE(view, nullptr);
  // Read from the form file, the view is owned by the new report and parented by its page, as
  // after an XML load.
  EXPECT_EQ(view->Owner(), report2);
  EXPECT_EQ(view->Parent()->Name(), "Page1");
  EXPECT_EQ(view->Link, report2->FindObject("Memo1"));
  EXPECT_EQ(view->Counts, (std::vector<Integer>{1, 300, -70000}));
  ASSERT_EQ(report2->DataSets()->Count(), 1);
  EXPECT_EQ(report2->DataSets()->Items(0)->DataSet(), again.FindComponent("frxDataset"));
  // Writing the read holder again gives the same form text.
  EXPECT_EQ(WriteComponentText(&again), text);
  // The tree read from the form file writes the same report file.
  EXPECT_EQ(Save(report2), Save(inModule));
}

}  // namespace
