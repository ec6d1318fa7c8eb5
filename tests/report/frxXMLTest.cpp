/*
 * Checks the XML document model used for report files: a TfrxXMLDocument holds a tree of
 * TfrxXMLItem, each with a name, its raw attribute text in Text, read and changed through Prop and
 * SetProp, and child items. TfrxXMLReader parses a stream, refusing malformed input, marking a
 * cut-off stream as Truncated and limiting nesting depth. In a partial load, items marked
 * Unloadable keep only their attribute text and a stream offset; LoadItem brings their children in
 * and UnloadItem swaps them out to a temporary file. The helpers save to and load from string
 * streams and build a tree shaped like a prepared report.
 */
#include "report/frxXML.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "tests/support/TempFolder.h"

namespace {

// Load inputs start with this header, and Save output starts with it.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

std::string Save(TfrxXMLDocument& doc) {
  TStringStream s;
  doc.SaveToStream(s);
  return s.DataString();
}

void Load(TfrxXMLDocument& doc, const std::string& text) {
  TStringStream s(text);
  doc.LoadFromStream(s);
}

// A report-like tree: a root with a few pages that may be swapped out.
void BuildPages(TfrxXMLDocument& doc, int pages) {
  doc.Root()->Name = "preparedreport";
  // Called only to create the outline item, so previewpages comes second.
  doc.Root()->FindItem("outline");
  TfrxXMLItem* list = doc.Root()->FindItem("previewpages");
  for (int p = 0; p < pages; ++p) {
    TfrxXMLItem* page = list->Add();
    page->Name = "page";
    page->SetProp("n", std::to_string(p));
    // Unloadable pages are the ones a partial load leaves in the stream.
    page->Unloadable = true;
    for (int o = 0; o < 3; ++o) {
      TfrxXMLItem* memo = page->Add();
      memo->Name = "TfrxMemoView";
      // Every memo text carries CR LF, a quote, &, < and >, so escaping is exercised on each page.
      memo->SetProp("Text", "page " + std::to_string(p) + " line " + std::to_string(o) + "\r\n\"&<>");
    }
  }
}

void ExpectPage(TfrxXMLItem* page, int p) {
  // ASSERT here returns from this helper only; the calling test goes on.
  ASSERT_TRUE(page->Loaded());
  ASSERT_EQ(page->Count(), 3);
  EXPECT_EQ(page->Items(2)->Prop("Text"), "page " + std::to_string(p) + " line 2\r\n\"&<>");
}

TEST(frxXMLTest, ElementsReadAndWriteBackInTheirShortForm) {
  struct Case {
    const char* input;
    const char* written;
  } cases[] = {
      {"<r/>", "<r/>"},
      {"<r a=\"1\" b=\"2\"/>", "<r a=\"1\" b=\"2\"/>"},
      {"<r a=\"1\"></r>", "<r a=\"1\"/>"},
      {"<r></r>", "<r/>"},
      {"<R><c></C></r>", "<R><c/></R>"},
      {"<r>\r\n  <c/>\r\n  <d x=\"y\"></d>\r\n</r>", "<r><c/><d x=\"y\"/></r>"},
      {"<r><!-- a > b --><c/><!-- x ---- y --><d/></r>", "<r><c/><d/></r>"},
      {"<r><!----><c/></r>", "<r><c/></r>"},
      {"text outside tags<r>ignored<c/></r>", "<r><c/></r>"},
  };
  // The cases show end tags matched without case and written in the start tag's case, an empty
  // element written with "/>", and blanks, text outside elements and comments dropped, even
  // comments with "--" inside or nothing at all.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TfrxXMLDocument doc;
    Load(doc, kHeader + c.input);
    EXPECT_FALSE(doc.Truncated());
    EXPECT_EQ(Save(doc), kHeader + c.written);
  }
}

TEST(frxXMLTest, IndentedOutputHasTwoBlanksALevelAndCrLfLines) {
  TfrxXMLDocument doc;
  doc.AutoIndent = true;
  doc.Root()->Name = "r";
  TfrxXMLItem* child = doc.Root()->Add();
  child->Name = "c";
  child->Add()->Name = "d";
  // Two blanks per level and CR LF after every line, the header's included.
  EXPECT_EQ(Save(doc), kHeader + "\r\n<r>\r\n  <c>\r\n    <d/>\r\n  </c>\r\n</r>\r\n");
}

TEST(frxXMLTest, ValuesSurviveAWriteAndARead) {
  const std::string value = "line 1\r\nline \"2\" & <3> &#65; &amp;";
  TfrxXMLDocument doc;
  doc.Root()->Name = "r";
  doc.Root()->SetProp("v", value);
  doc.Root()->SetProp("empty", "");
  const std::string text = Save(doc);
  // No line break after the header: AutoIndent is off and the value's CR LF go out as entities.
  EXPECT_EQ(text.find('\n', kHeader.size()), std::string::npos);
  TfrxXMLDocument again;
  Load(again, text);
  EXPECT_EQ(again.Root()->Prop("v"), value);
  EXPECT_EQ(again.Root()->Prop("empty"), "");
}

TEST(frxXMLTest, OnlyNumericEntitiesAndQuotAreUnescaped) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"&#13;&#10;", "\r\n"}, {"a&#38;b", "a&b"},  {"&quot;x&quot;", "\"x\""}, {"&amp;", "&amp;"},
      {"&lt;&gt;", "&lt;&gt;"}, {"&#65", "&#65"},  {"&#6", "&#6"},           {"&", "&"},
      {"&#321;", "A"},  // one byte: the number's low eight bits
  };
  // Only numeric entities and &quot; are decoded; &amp;, &lt;, &gt;, an entity with no semicolon
  // and a lone & stay as written, and &#321; gives 'A' because 321 = 256 + 65.
  for (const Case& c : cases) EXPECT_EQ(UnescapeXMLText(c.in), c.out) << c.in;
  // CR, LF, quote, &, < and > become numeric entities; the apostrophe and the tab are kept.
  EXPECT_EQ(EscapeXMLText("\r\n\"&<>'a\t"), "&#13;&#10;&#34;&#38;&#60;&#62;'a\t");
  // A non-digit inside a numeric entity throws instead of being kept.
  EXPECT_THROW(UnescapeXMLText("&#1x;"), EConvertError);

  TfrxXMLDocument doc;
  Load(doc, kHeader + "<r v=\"&amp;&#38;\"/>");
  // Loading decodes the same way: &amp; stays and &#38; becomes &.
  EXPECT_EQ(doc.Root()->Prop("v"), "&amp;&");
}

TEST(frxXMLTest, PropMatchesWholeNamesWithoutCase) {
  TfrxXMLItem item;
  item.Text = "l=\"10\" ax=\"5\"";
  EXPECT_EQ(item.Prop("L"), "10");
  // "x" does not match the end of "ax", and the case of the name does not matter.
  EXPECT_EQ(item.Prop("x"), "");
  EXPECT_EQ(item.Prop("AX"), "5");

  struct Case {
    const char* text;
    const char* name;
    const char* value;
    const char* result;
  } cases[] = {
      {"a=\"1\" b=\"2\"", "A", "3", "A=\"3\" b=\"2\""},  // replaced in place, in the caller's case
      {"a=\"1\" b=\"2\"", "b", "<", "a=\"1\" b=\"&#60;\""},
      {"a=\"1\"", "c", "x", "a=\"1\" c=\"x\""},
      {"a=\"1\" ", "c", "x", "a=\"1\" c=\"x\""},
      {"", "c", "x", "c=\"x\""},
      {"ab=\"1\"", "b", "2", "ab=\"1\" b=\"2\""},
  };
  // A match is replaced in place with the name as the caller wrote it; a new name goes after one
  // blank without doubling a trailing one, an empty text gets no blank, and "b" does not match
  // inside "ab".
  for (const Case& c : cases) {
    item.Text = c.text;
    item.SetProp(c.name, c.value);
    EXPECT_EQ(item.Text, c.result) << c.text << " " << c.name;
  }
}

TEST(frxXMLTest, ItemsMoveBetweenParentsAndFindItemCreatesOnce) {
  TfrxXMLDocument doc;
  TfrxXMLItem* outline = doc.Root()->FindItem("outline");
  // FindItem matches without case and creates the item only once.
  EXPECT_EQ(doc.Root()->FindItem("OUTLINE"), outline);
  EXPECT_EQ(doc.Root()->Count(), 1);
  EXPECT_EQ(doc.Root()->Find("missing"), -1);

  TfrxXMLItem* a = doc.Root()->Add();
  TfrxXMLItem* b = doc.Root()->Add();
  // Inserting an item that is already a child moves it, so the count stays at 3: outline, b and a.
  doc.Root()->InsertItem(0, b);  // already a child: moved to the front
  EXPECT_EQ(doc.Root()->IndexOf(b), 0);
  EXPECT_EQ(doc.Root()->Count(), 3);
  // Adding a to another parent takes it out of the root's list.
  outline->AddItem(a);
  EXPECT_EQ(a->Parent(), outline);
  EXPECT_EQ(doc.Root()->IndexOf(a), -1);
  delete a;  // leaves its parent's list
  EXPECT_EQ(outline->Count(), 0);
  // An index out of range throws instead of returning null.
  EXPECT_THROW(doc.Root()->Items(5), EListError);
}

TEST(frxXMLTest, UnloadableItemsCarryTheMarker) {
  TfrxXMLDocument doc;
  doc.Root()->Name = "page";
  doc.Root()->Unloadable = true;
  doc.Root()->Add()->Name = "b";
  // An Unloadable item is written with the marker ld="0".
  EXPECT_EQ(Save(doc), kHeader + "<page ld=\"0\"><b/></page>");
  doc.Root()->Text = "a=\"1\"";
  // The marker follows the existing text with no blank between.
  EXPECT_EQ(Save(doc), kHeader + "<page a=\"1\"ld=\"0\"><b/></page>");

  // Read in full, the marker leaves the text and the element stays in memory.
  TfrxXMLDocument again;
  Load(again, Save(doc));
  EXPECT_EQ(again.Root()->Text, "a=\"1\"");
  EXPECT_FALSE(again.Root()->Unloadable);
  EXPECT_EQ(again.Root()->Count(), 1);
}

TEST(frxXMLTest, MalformedInputIsRefused) {
  const std::string cases[] = {
      "",
      "<r/>",
      "<?xml?><r <c/></r>",
      "<?xml?><r a=\"1\"",
      "<?xml?><r></s>",
      "<?xml?><r><c></r></r>",
      "<?xml?><r><!-- never closed",
  };
  // Each case must fail with the same message: no input, no header, a broken tag, input ending
  // inside a tag, mismatched or extra end tags and a comment never closed.
  for (const std::string& input : cases) {
    TfrxXMLDocument doc;
    try {
      Load(doc, input);
      ADD_FAILURE() << "accepted: " << input;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, "Invalid file format") << input;
    }
  }
}

TEST(frxXMLTest, ACutStreamKeepsWhatWasReadAndSaysSo) {
  TfrxXMLDocument doc;
  // Ending between complete tags, unlike ending inside one, keeps the elements read so far and
  // sets Truncated.
  Load(doc, kHeader + "<r><c a=\"1\"><d/>");
  EXPECT_TRUE(doc.Truncated());
  ASSERT_EQ(doc.Root()->Count(), 1);
  EXPECT_EQ(doc.Root()->Items(0)->Prop("a"), "1");
  EXPECT_EQ(doc.Root()->Items(0)->Count(), 1);

  // Loading again replaces the document; a header with no root element also counts as truncated.
  Load(doc, kHeader);  // no root element at all
  EXPECT_TRUE(doc.Truncated());
  Load(doc, kHeader + "<r/>");
  EXPECT_FALSE(doc.Truncated());
}

TEST(frxXMLTest, NestingBeyondTheLimitIsAnErrorNotACrash) {
  auto nested = [](int levels) {
    std::string s = kHeader;
    for (int i = 0; i < levels; ++i) s += "<a>";
    for (int i = 0; i < levels; ++i) s += "</a>";
    return s;
  };
  TfrxXMLDocument doc;
  // Exactly kMaxDepth levels still load; two more throw an Exception.
  Load(doc, nested(TfrxXMLReader::kMaxDepth));
  EXPECT_FALSE(doc.Truncated());
  EXPECT_THROW(Load(doc, nested(TfrxXMLReader::kMaxDepth + 2)), Exception);
}

TEST(frxXMLTest, ThePositionOfAReaderIsGivenBackToTheStream) {
  TStringStream s(kHeader + "<r/><next/>");
  {
    TfrxXMLReader reader(s);
    reader.ReadHeader();
    TfrxXMLItem item;
    ASSERT_TRUE(reader.ReadItem(&item));
    EXPECT_EQ(item.Name, "r");
  }
  // The reader reads ahead but puts the stream back just after "<r/>", at header length plus 4,
  // where <next/> begins.
  EXPECT_EQ(s.Position(), static_cast<Int64>(kHeader.size() + 4));
}

TEST(frxXMLTest, PartialLoadingSwapsPagesOutAndBack) {
  TempFolder folder("frxxml");
  TfrxXMLDocument source;
  source.AutoIndent = true;
  BuildPages(source, 3);
  const std::string file = Save(source);

  TfrxXMLDocument doc;
  doc.TempDir = folder.Path();
  // The second argument asks for a partial load, and the document takes the stream over.
  doc.LoadFromStream(std::make_unique<TStringStream>(file), true);
  TfrxXMLItem* pages = doc.Root()->FindItem("previewpages");
  ASSERT_EQ(pages->Count(), 3);
  for (int p = 0; p < 3; ++p) {
    TfrxXMLItem* page = pages->Items(p);
    EXPECT_TRUE(page->Unloadable);
    EXPECT_FALSE(page->Loaded());
    EXPECT_EQ(page->Count(), 0);
    EXPECT_EQ(page->Prop("n"), std::to_string(p));
    // The offset lies at or before the page's start tag, since searching from it finds the 11
    // characters "<page n=\"p\"" for that page.
    size_t tag = file.find("<page", static_cast<size_t>(page->Offset()));
    EXPECT_EQ(file.substr(tag, 11), "<page n=\"" + std::to_string(p) + "\"");
  }

  // Read back from the loaded stream, keeping the text held in memory.
  TfrxXMLItem* second = pages->Items(1);
  // Changed before loading: LoadItem adds the children but keeps the attribute text already in
  // memory.
  second->SetProp("n", "changed");
  doc.LoadItem(second);
  ExpectPage(second, 1);
  EXPECT_EQ(second->Prop("n"), "changed");

  // Swapped out to a file of our own, then back again; the other pages keep
  // their places in the copied stream.
  doc.UnloadItem(second);
  EXPECT_FALSE(second->Loaded());
  EXPECT_EQ(second->Count(), 0);
  // ExtractFilePath keeps the trailing separator.
  EXPECT_EQ(ExtractFilePath(doc.TempFile()), folder.Path() + "/");
  EXPECT_EQ(ExtractFileName(doc.TempFile()).substr(0, 2), "fr");
  doc.LoadItem(second);
  ExpectPage(second, 1);
  // Page 2 still loads after page 1 went to the swap file.
  doc.LoadItem(pages->Items(2));
  ExpectPage(pages->Items(2), 2);

  // Saving writes every page in full and leaves the swapped-out ones out.
  TfrxXMLDocument saved;
  // Page 0 is checked both ways: still unloaded in doc, complete in the saved copy.
  Load(saved, Save(doc));
  EXPECT_FALSE(pages->Items(0)->Loaded());
  ExpectPage(saved.Root()->FindItem("previewpages")->Items(0), 0);

  const std::string swapFile = doc.TempFile();
  EXPECT_TRUE(FileExists(swapFile));
  // Clear deletes the swap file.
  doc.Clear();
  EXPECT_FALSE(FileExists(swapFile));
}

TEST(frxXMLTest, AnOffsetAboveTwoGigabytesIsRestoredExactly) {
  TempFolder folder("frxxml-big");
  // 3 * 2^30 + 12345 = 3,221,237,817, past the largest value a 32-bit signed offset can hold.
  const Int64 base = (Int64{3} << 30) + 12345;  // 3 GB into a sparse file
  const std::string name = folder / "big.fp3";
  {
    TfrxXMLDocument doc;
    BuildPages(doc, 2);
    const std::string text = Save(doc);
    TFileStream file(name, fmCreate);
    file.Seek(base, soBeginning);
    file.WriteBuffer(text.data(), static_cast<Int64>(text.size()));
  }
  auto stream = std::make_unique<TFileStream>(name, fmOpenRead);
  // The stream starts at base, so the page offset counts from the file's start and must exceed
  // base.
  stream->Seek(base, soBeginning);
  TfrxXMLDocument doc;
  doc.LoadFromStream(std::move(stream), true);
  TfrxXMLItem* page = doc.Root()->FindItem("previewpages")->Items(1);
  EXPECT_GT(page->Offset(), base);
  doc.LoadItem(page);
  ExpectPage(page, 1);

  TfrxXMLItem item;
  // 2^40 - 7 checks that the high bits of a stored offset survive.
  item.SetOffset((Int64{1} << 40) - 7);
  EXPECT_EQ(item.Offset(), (Int64{1} << 40) - 7);
}

TEST(frxXMLTest, VariantsBecomeAttributeTexts) {
  // With these settings 1.5 is written with a point.
  TFormatSettingsPin english;
  EXPECT_EQ(VariantToXMLText(Variant(42)), "42");
  EXPECT_EQ(VariantToXMLText(Variant(1.5)), "1.5");
  // Booleans are written as 1 and 0.
  EXPECT_EQ(VariantToXMLText(Variant(true)), "1");
  EXPECT_EQ(VariantToXMLText(Variant(false)), "0");
  EXPECT_EQ(VariantToXMLText(Variant("a<\"b\">")), "a&#60;&#34;b&#34;&#62;");
  EXPECT_EQ(VariantToXMLText(Variant(u"wide&")), "wide&#38;");
  // An empty variant and Null both give an empty text.
  EXPECT_EQ(VariantToXMLText(Variant()), "");
  EXPECT_EQ(VariantToXMLText(Null()), "");
  // A value past 32 bits is written in full.
  EXPECT_EQ(VariantToXMLText(Variant(Int64{5000000000})), "5000000000");
}

}  // namespace
