/*
 * Checks TWideStrings, a list of UTF-16 strings each paired with an object pointer. It covers how
 * text is split into lines and joined back, and how out-of-range reads and writes behave. It also
 * covers reading files by sniffing for a byte order mark, writing them, and copying to and from
 * 8-bit string lists. A small component that publishes a TWideStrings drives the streaming tests,
 * both for the current UTF8 form and for an older Strings form written by hand.
 */
#include "report/frxUnicodeUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"
#include "tests/support/TempFolder.h"

namespace {

// Builds the expected Text: every line, the last included, is followed by CRLF.
std::u16string Text(std::initializer_list<std::u16string> lines) {
  std::u16string s;
  for (const auto& line : lines) s += line + u"\r\n";
  return s;
}

TEST(TWideStringsTest, TextSplitsAtEveryKindOfLineBreak) {
  struct Case {
    std::u16string text;
    std::u16string joined;  // Text read back
  } cases[] = {
      {u"", u""},
      {u"a\r\nb\r\n", Text({u"a", u"b"})},
      {u"a\r\nb", Text({u"a", u"b"})},
      {u"a\nb\rc", Text({u"a", u"b", u"c"})},
      {u"a\n\rb", Text({u"a", u"", u"b"})},  // LF CR is two breaks
      {u"a\r\n\r\nb", Text({u"a", u"", u"b"})},
      {u"a\u2028b\r\n\u2028c", Text({u"a", u"b", u"c"})},
      {std::u16string(u"a\r\nb\0c", 6), Text({u"a", u"b"})},  // NUL ends the text
      {u"\r\n", Text({u""})},
  };
  for (const Case& c : cases) {
    TWideStrings list;
    list.SetText(c.text);
    // Text puts CRLF after each line, so a trailing break adds no empty line, the empty text gives
    // an empty list, and a lone CRLF gives one empty line.
    EXPECT_EQ(list.Text(), c.joined);
  }
}

TEST(TWideStringsTest, OutOfRangeReadsAreEmptyAndWritesRefused) {
  TWideStrings list;
  list.Add(u"a");
  TObject marker;
  list.SetObjects(0, &marker);
  EXPECT_EQ(list.Strings(-1), u"");
  EXPECT_EQ(list.Strings(1), u"");
  EXPECT_EQ(list.Objects(1), nullptr);
  list.SetObjects(5, &marker);  // ignored
  list.SetStrings(1, u"b");     // Count appends
  EXPECT_EQ(list.Count(), 2);
  // Index -1, or any index past Count (here 3 with Count 2), raises the bounds error instead of
  // growing the list.
  for (Integer index : {-1, 3}) {
    try {
      list.SetStrings(index, u"x");
      ADD_FAILURE() << index;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, "Wide String Out of Bounds");
    }
  }
  EXPECT_EQ(list.Text(), Text({u"a", u"b"}));
  EXPECT_EQ(list.Objects(0), &marker);
  // IndexOf compares case-sensitively.
  EXPECT_EQ(list.IndexOf(u"b"), 1);
  EXPECT_EQ(list.IndexOf(u"B"), -1);
  // Delete, unlike SetStrings, raises EListError for an index past the end.
  EXPECT_THROW(list.Delete(2), EListError);
  list.Delete(0);
  EXPECT_EQ(list.Strings(0), u"b");
}

TEST(TWideStringsTest, FilesAreSniffedForAByteOrderMark) {
  TempFolder folder("widestrings");
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {std::string("\xFF\xFE" "a\0\r\0\n\0\x2F\x4E", 10), Text({u"a", u"\u4E2F"})},  // UTF-16 with its mark
      {"a\r\n\xE4\xB8\xAF", Text({u"a", u"\u4E2F"})},                  // UTF-8 without one
      {"\xC3\xA9", Text({u"\u00E9"})},  // two bytes are always text
      {"ab", Text({u"ab"})},
      {"", u""},
  };
  // Only an FF FE mark selects little-endian UTF-16; other bytes are read as UTF-8, and an empty
  // file gives an empty list.
  for (const Case& c : cases) {
    TWideStrings list;
    // folder.Write returns the path it wrote, which goes straight to LoadFromFile; every case
    // reuses the same file name.
    list.LoadFromFile(folder.Write("in.txt", c.bytes));
    EXPECT_EQ(list.Text(), c.text);
  }

  TWideStrings list;
  list.SetText(u"x\u4E2F");
  list.SaveToFile(folder / "out.txt");
  TStringStream saved;
  TFileStream file(folder / "out.txt", fmOpenRead);
  saved.CopyFrom(file, 0);
  // The file is little-endian UTF-16 with no byte order mark, and CRLF follows the last line too.
  EXPECT_EQ(saved.DataString(), std::string("x\0\x2F\x4E\r\0\n\0", 8));
}

TEST(TWideStringsTest, AssignsToAndFromStringLists) {
  TObject marker;
  TStringList ansi;
  ansi.AddObject("日本", &marker);
  ansi.Add("b");
  TWideStrings wide;
  // Assign converts each UTF-8 string to UTF-16 and carries the object pointer along.
  wide.Assign(&ansi);
  EXPECT_EQ(wide.Strings(0), u"\u65E5\u672C");
  EXPECT_EQ(wide.Objects(0), &marker);

  TWideStrings copy;
  copy.Add(u"old");
  // Assign replaces the content, so the earlier "old" line is gone.
  copy.Assign(&wide);
  EXPECT_EQ(copy.Text(), wide.Text());

  TStringList back;
  back.Add("old");
  // Assigning into a TStringList converts back to UTF-8 and also replaces its old content.
  back.Assign(&copy);
  EXPECT_EQ(back.Text(), "日本\r\nb\r\n");
  EXPECT_EQ(back.Objects(0), &marker);

  TCollection other(TCollectionItem::StaticClass());
  // A source that is neither kind of string list is refused with EConvertError.
  EXPECT_THROW(wide.Assign(&other), EConvertError);
}

// The list's update ends after the copy; its change handler that raises there
// reaches the caller, and the list is left out of its update.
TEST(TWideStringsTest, AListsChangeHandlerThatRaisesAfterTheCopyReachesTheCaller) {
  class FailingHandler : public TObject {
   public:
    void Changed(TObject*) {
      ++calls;
      throw Exception("handler failed");
    }
    int calls = 0;
  } handler;
  TWideStrings wide;
  wide.Add(u"a");
  wide.Add(u"b");
  TStringList target;
  target.OnChange = TNotifyEvent(&handler, &decltype(handler)::Changed);
  // The handler runs once, so the copy is reported by one notification when the update ends rather
  // than once per line; its exception still leaves UpdateCount at 0 and the copied text in place.
  EXPECT_THROW(target.Assign(&wide), Exception);
  EXPECT_EQ(handler.calls, 1);
  EXPECT_EQ(target.UpdateCount(), 0);
  EXPECT_EQ(target.Text(), "a\r\nb\r\n");
}

// A component that holds report lines, as a text object does.
class TLinesHolder : public TComponent {
  VXN_DECLARE_CLASS(TLinesHolder)

 public:
  explicit TLinesHolder(TComponent* AOwner) : TComponent(AOwner) {}
  // The Lines property is published through this pointer, which starts out pointing at the
  // component's own Lines_.
  TWideStrings* Lines = &Lines_;

 private:
  TWideStrings Lines_;
};

VXN_IMPLEMENT_CREATABLE_CLASS(TLinesHolder, TComponent)
VXN_PUBLISH(TLinesHolder) {
  P.Property("Lines", &TLinesHolder::Lines);
}

// Writes the holder as the root component and returns the raw stream bytes, so tests can search
// them for property names.
std::string Stream(TLinesHolder& holder) {
  TStringStream s;
  TWriter writer(s);
  writer.WriteRootComponent(&holder);
  return s.DataString();
}

TEST(TWideStringsTest, StreamsItsLinesAsUtf8) {
  RegisterClass(TLinesHolder::StaticClass());
  TLinesHolder holder(nullptr);
  holder.Lines->SetText(u"plain\r\n\u4E2D\u6587 line");
  const std::string written = Stream(holder);
  // The lines are written under a Lines.UTF8 property, not in the Lines.Strings form.
  EXPECT_NE(written.find("Lines.UTF8"), std::string::npos);
  EXPECT_EQ(written.find("Lines.Strings"), std::string::npos);

  TLinesHolder again(nullptr);
  // Reading replaces the existing lines rather than appending to them.
  again.Lines->Add(u"to be replaced");
  TStringStream in(written);
  TReader(in).ReadRootComponent(&again);
  EXPECT_EQ(again.Lines->Text(), holder.Lines->Text());

  TLinesHolder empty(nullptr);
  const std::string none = Stream(empty);
  // An empty list writes neither property.
  EXPECT_EQ(none.find("UTF8"), std::string::npos);
  EXPECT_EQ(none.find("Strings"), std::string::npos);
}

TEST(TWideStringsTest, ReadsTheOlderStringsProperty) {
  // The property as an older writer left it: one 8-bit and one wide entry.
  TStringStream s;
  {
    TWriter writer(s);
    writer.WriteSignature();
    writer.WriteStr("TLinesHolder");
    writer.WriteStr("");
    writer.WriteStr("Lines.Strings");
    // The list holds one 8-bit and one wide entry, and both are read into the same list.
    writer.WriteListBegin();
    writer.WriteString("ascii");
    writer.WriteWideString(u"\u4E2D");
    // The three list ends close the entry list, the property list and the child component list, in
    // that order.
    writer.WriteListEnd();
    writer.WriteListEnd();
    writer.WriteListEnd();
  }
  RegisterClass(TLinesHolder::StaticClass());
  TLinesHolder holder(nullptr);
  TStringStream in(s.DataString());
  TReader(in).ReadRootComponent(&holder);
  EXPECT_EQ(holder.Lines->Text(), Text({u"ascii", u"\u4E2D"}));
}

}  // namespace
