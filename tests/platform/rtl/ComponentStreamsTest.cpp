/*
 * Tests the binary component stream: single values written by TWriter and read back by TReader
 * with their tags and exact sizes, fixed byte patterns for numbers and floats, and the hex-text
 * helpers. Further tests cover a whole form tree with references, events and binary data, and the
 * exceptions that corrupt input or a raising change handler must produce. Each test writes into a
 * TMemoryStream and rewinds it with SetPosition(0) before reading. Tests that read whole
 * components call RegisterFixtureClasses first so the reader can create classes by name.
 */
#include "platform/rtl/ComponentStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/platform/rtl/ComponentFixtures.h"

using namespace fixtures;

namespace {

// Copies the whole written buffer, from offset 0 to Size, whatever the current Position.
std::string Bytes(TMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

}  // namespace

// The list row is 4 bytes: list tag, int8 1 (2 bytes) and one end byte; the set row is its tag,
// "akLeft" with a length byte (7) and the empty string that closes it (1), 9 in all.
TEST(ComponentStreamTest, EveryValueTagRoundTrips) {
  // Strings take their tag from content and length: "abc" is a short string (tag, length byte, 3 =
  // 5), 300 'x' a long string with a 4-byte length (305), and non-ASCII text a UTF-8 string (tag,
  // 4-byte length, 3 bytes = 8).
  struct Row {
    const char* what;
    TValueType tag;
    std::function<void(TWriter&)> write;
    std::function<void(TReader&)> readAndCheck;
    size_t size;  // bytes including the tag
  };
  // Integers take the smallest tag that fits: -128 is int8 (2 bytes), -32768 int16 (3), 70000
  // int32 (5) and 1 << 40 int64 (9).
  const Row rows[] = {
      {"list", vaList, [](TWriter& w) { w.WriteListBegin(); w.WriteInteger(1); w.WriteListEnd(); },
       [](TReader& r) { r.ReadListBegin(); EXPECT_EQ(r.ReadInteger(), 1); EXPECT_TRUE(r.EndOfList()); r.ReadListEnd(); }, 4},
      {"int8", vaInt8, [](TWriter& w) { w.WriteInteger(-128); }, [](TReader& r) { EXPECT_EQ(r.ReadInteger(), -128); }, 2},
      {"int16", vaInt16, [](TWriter& w) { w.WriteInteger(-32768); }, [](TReader& r) { EXPECT_EQ(r.ReadInteger(), -32768); }, 3},
      {"int32", vaInt32, [](TWriter& w) { w.WriteInteger(70000); }, [](TReader& r) { EXPECT_EQ(r.ReadInteger(), 70000); }, 5},
      {"int64", vaInt64, [](TWriter& w) { w.WriteInteger(int64_t{1} << 40); },
       [](TReader& r) { EXPECT_EQ(r.ReadInt64(), int64_t{1} << 40); }, 9},
      {"extended", vaExtended, [](TWriter& w) { w.WriteFloat(-2.5); }, [](TReader& r) { EXPECT_EQ(r.ReadFloat(), -2.5); }, 11},
      {"short string", vaString, [](TWriter& w) { w.WriteString("abc"); }, [](TReader& r) { EXPECT_EQ(r.ReadString(), "abc"); }, 5},
      {"ident", vaIdent, [](TWriter& w) { w.WriteIdent("alClient"); }, [](TReader& r) { EXPECT_EQ(r.ReadIdent(), "alClient"); }, 10},
      {"false", vaFalse, [](TWriter& w) { w.WriteBoolean(false); }, [](TReader& r) { EXPECT_FALSE(r.ReadBoolean()); }, 1},
      {"true", vaTrue, [](TWriter& w) { w.WriteBoolean(true); }, [](TReader& r) { EXPECT_TRUE(r.ReadBoolean()); }, 1},
      {"binary", vaBinary, [](TWriter& w) { w.WriteBinary("\x00\xFF", 2); },
       [](TReader& r) { EXPECT_EQ(r.ReadBinary(), std::string("\x00\xFF", 2)); }, 7},
      {"set", vaSet, [](TWriter& w) { w.WriteValue(vaSet); w.WriteStr("akLeft"); w.WriteStr(""); },
       [](TReader& r) { r.SkipValue(); }, 9},
      {"long string", vaLString, [](TWriter& w) { w.WriteString(std::string(300, 'x')); },
       [](TReader& r) { EXPECT_EQ(r.ReadString(), std::string(300, 'x')); }, 305},
      {"nil", vaNil, [](TWriter& w) { w.WriteIdent("nil"); }, [](TReader& r) { EXPECT_TRUE(VarIsEmpty(r.ReadVariant())); }, 1},
      {"collection", vaCollection,
       [](TWriter& w) { w.WriteValue(vaCollection); w.WriteListBegin(); w.WriteStr("Width"); w.WriteInteger(5); w.WriteListEnd(); w.WriteListEnd(); },
       [](TReader& r) { r.SkipValue(); }, 12},
      {"single", vaSingle, [](TWriter& w) { w.WriteSingle(1.5f); }, [](TReader& r) { EXPECT_EQ(r.ReadSingle(), 1.5f); }, 5},
      {"currency", vaCurrency, [](TWriter& w) { w.WriteCurrency(Currency::FromScaled(-12345)); },
       [](TReader& r) { EXPECT_EQ(r.ReadCurrency().Value, -12345); }, 9},
      {"date", vaDate, [](TWriter& w) { w.WriteDate(45000.25); }, [](TReader& r) { EXPECT_EQ(r.ReadDate(), 45000.25); }, 9},
      {"wide string", vaWString, [](TWriter& w) { w.WriteWideString(u"\u4E2Dx"); },
       [](TReader& r) { EXPECT_EQ(r.ReadWideString(), u"\u4E2Dx"); }, 9},
      {"utf8 string", vaUTF8String, [](TWriter& w) { w.WriteString("\u4E2D"); },
       [](TReader& r) { EXPECT_EQ(r.ReadString(), "\u4E2D"); }, 8},
      {"null", vaNull, [](TWriter& w) { w.WriteVariant(Null()); }, [](TReader& r) { EXPECT_TRUE(VarIsNull(r.ReadVariant())); }, 1},
  };
  // For each row the written size and first byte must match, and reading back from position 0 must
  // consume every byte.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TMemoryStream s;
    TWriter w(s);
    row.write(w);
    ASSERT_EQ(static_cast<size_t>(s.Size()), row.size);
    EXPECT_EQ(static_cast<Byte>(Bytes(s)[0]), row.tag);
    s.SetPosition(0);
    TReader r(s);
    row.readAndCheck(r);
    EXPECT_EQ(s.Position(), s.Size());
  }
}

TEST(ComponentStreamTest, ExtendedRealsOnKnownBytePatterns) {
  struct Row {
    double value;
    const char* bytes;  // the 10 bytes after the tag, as hex
  };
  const Row rows[] = {
      {1.0, "0000000000000080FF3F"},
      {-2.5, "00000000000000A000C0"},
      {0.0, "00000000000000000000"},
      {1e100, "00E81BA62C694D924B41"},
      {std::ldexp(1.0, -1074), "0000000000000080CD3B"},  // the smallest subnormal double
  };
  // Each value is an 11-byte stream, tag plus 10 bytes, and must read back exactly equal, the
  // smallest subnormal included.
  for (const Row& row : rows) {
    TMemoryStream s;
    TWriter(s).WriteFloat(row.value);
    std::string hex = BinToHexText(Bytes(s).substr(1));
    // BinToHexText ends its text with a newline, hence the appended one.
    EXPECT_EQ(hex, std::string(row.bytes) + "\n") << row.value;
    s.SetPosition(0);
    EXPECT_EQ(TReader(s).ReadFloat(), row.value);
  }
}

// Numbers and length prefixes are little-endian on every machine, so files
// written here read anywhere.
TEST(ComponentStreamTest, FixedWidthFieldsOnKnownBytePatterns) {
  struct Row {
    const char* what;
    std::function<void(TWriter&)> write;
    const char* bytes;  // what follows the tag, as hex
  };
  const Row rows[] = {
      {"int8", [](TWriter& w) { w.WriteInteger(-2); }, "FE"},
      {"int16", [](TWriter& w) { w.WriteInteger(-300); }, "D4FE"},
      {"int32", [](TWriter& w) { w.WriteInteger(0x12345678); }, "78563412"},
      {"int64", [](TWriter& w) { w.WriteInteger(-0x123456789LL); }, "7798BADCFEFFFFFF"},
      {"single", [](TWriter& w) { w.WriteSingle(1.5f); }, "0000C03F"},
      {"currency", [](TWriter& w) { w.WriteCurrency(Currency::FromScaled(-12345)); }, "C7CFFFFFFFFFFFFF"},
      {"date", [](TWriter& w) { w.WriteDate(2.0); }, "0000000000000040"},
      {"binary", [](TWriter& w) { w.WriteBinary("\xAB", 1); }, "01000000AB"},
      {"wide string", [](TWriter& w) { w.WriteWideString(u"A\u4E2D"); }, "0200000041002D4E"},
      {"utf8 string", [](TWriter& w) { w.WriteString("\u00E9"); }, "02000000C3A9"},
  };
  for (const Row& row : rows) {
    TMemoryStream s;
    TWriter w(s);
    row.write(w);
    // substr(1) drops the tag byte so only the payload is compared.
    EXPECT_EQ(BinToHexText(Bytes(s).substr(1)), std::string(row.bytes) + "\n") << row.what;
  }
}

TEST(ComponentStreamTest, HexTextBothWays) {
  // The input holds a zero byte, so it is built with an explicit length of 7.
  std::string bytes("TPF0\x00\x01\xFE", 7);
  EXPECT_EQ(BinToHexText(bytes), "54504630" "0001FE\n");
  // Spaces, newlines and lowercase digits are accepted on the way back.
  EXPECT_EQ(HexTextToBin(" 5450\n4630 0001fe "), bytes);
  // Both an odd number of digits and a non-hex character raise EConvertError.
  EXPECT_THROW(HexTextToBin("ABC"), EConvertError);
  EXPECT_THROW(HexTextToBin("XY"), EConvertError);
}

TEST(ComponentStreamTest, TreeRoundTripsThroughTheBinaryStream) {
  RegisterFixtureClasses();
  TTestForm form(nullptr);
  form.SetName("BinForm");
  // The form owns both children, but the panel is parented to the form and the button to the
  // panel, so ownership and the parent tree differ.
  auto* panel = new TTestControl(&form);
  panel->SetName("Panel1");
  panel->SetParentComponent(&form);
  panel->Price = Currency::FromScaled(123456);
  panel->Stamp = 45000.5;
  panel->Wide = u"\u00E9t\u00E9";
  panel->Data = Variant("text");
  auto* ok = new TTestButton(&form);
  ok->SetName("btnOk");
  ok->SetParentComponent(panel);
  ok->Anchors = {akRight, akBottom};
  // The buddy reference and the OnClick handler point into the original form; after reading they
  // must point into the copy.
  ok->SetBuddy(panel);
  ok->OnClick = TNotifyEvent(&form, &TTestForm::btnOkClick);
  ok->Glyph = std::string("\x01\x02\x00", 3);

  TMemoryStream s;
  TWriter(s).WriteRootComponent(&form);
  s.SetPosition(0);
  TTestForm copy(nullptr);
  // Reading into a new TTestForm creates the children by class name and resolves Panel1 and
  // btnOkClick inside the copy.
  TReader(s).ReadRootComponent(&copy);

  auto* panel2 = dynamic_cast<TTestControl*>(copy.FindComponent("Panel1"));
  auto* ok2 = dynamic_cast<TTestButton*>(copy.FindComponent("btnOk"));
  ASSERT_TRUE(panel2 && ok2);
  EXPECT_EQ(panel2->ParentControl(), &copy);
  EXPECT_EQ(ok2->ParentControl(), panel2);
  EXPECT_EQ(panel2->Price.Value, 123456);
  EXPECT_EQ(panel2->Stamp, 45000.5);
  EXPECT_EQ(panel2->Wide, u"\u00E9t\u00E9");
  EXPECT_EQ(VarToStr(panel2->Data), "text");
  EXPECT_EQ(ok2->Anchors, (TTestAnchors{akRight, akBottom}));
  EXPECT_EQ(ok2->GetBuddy(), panel2);
  // Glyph travels through the binary property from DefineProperties, its zero byte included.
  EXPECT_EQ(ok2->Glyph, std::string("\x01\x02\x00", 3));
  EXPECT_TRUE(ok2->OnClick == TNotifyEvent(&copy, &TTestForm::btnOkClick));
  // After reading ends, neither the root's loading flag nor a child's reading flag may remain.
  EXPECT_FALSE(copy.ComponentState().Contains(csLoading));
  EXPECT_FALSE(ok2->ComponentState().Contains(csReading));
}

// Reading a list or a collection ends its update after the reading; a change
// handler that raises there reaches the reader's caller, and the target is
// left out of its update.
TEST(ComponentStreamTest, AChangeHandlerThatRaisesWhileReadingReachesTheCaller) {
  RegisterFixtureClasses();
  TTestControl source(nullptr);
  source.GetLines()->SetText("first\nsecond");
  source.GetColumns()->Add();
  TMemoryStream s;
  TWriter(s).WriteRootComponent(&source);

  class FailingHandler : public TObject {
   public:
    void Changed(TObject*) { throw Exception("handler failed"); }
  } handler;
  // Runs twice: once with a Lines OnChange handler that throws, once with Columns set to fail in
  // Update.
  for (const bool lines : {true, false}) {
    SCOPED_TRACE(lines ? "lines" : "columns");
    TTestControl target(nullptr);
    if (lines)
      target.GetLines()->OnChange = TNotifyEvent(&handler, &decltype(handler)::Changed);
    else
      target.GetColumns()->FailUpdates = true;
    s.SetPosition(0);
    EXPECT_THROW(TReader(s).ReadRootComponent(&target), Exception);
    // Both update counts are back to 0 and the content read before the throw is kept: 2 lines or 1
    // column.
    EXPECT_EQ(target.GetLines()->UpdateCount(), 0);
    EXPECT_EQ(target.GetColumns()->UpdateCount(), 0);
    if (lines)
      EXPECT_EQ(target.GetLines()->Count(), 2);
    else
      EXPECT_EQ(target.GetColumns()->Count(), 1);
  }
}

TEST(ComponentStreamTest, CorruptStreamsRaiseInsteadOfReadingAnything) {
  RegisterFixtureClasses();
  TTestForm form(nullptr);
  form.SetName("Good");
  (new TTestControl(&form))->SetName("Child");
  TMemoryStream s;
  TWriter(s).WriteRootComponent(&form);
  // good is the intact stream, the base for the bad-signature and truncated rows.
  std::string good = Bytes(s);

  struct Row {
    const char* what;
    std::string bytes;
  };
  std::string hugeLength = good;
  // Bad signature swaps the first four bytes and truncated drops the last three; the other two
  // rows are hand-built streams.
  const Row rows[] = {
      {"bad signature", "XPF0" + good.substr(4)},
      {"truncated", good.substr(0, good.size() - 3)},
      {"unknown tag", std::string("TPF0\x09TTestForm\x04Good\x04Left\x55", 26)},
      {"string longer than the stream", std::string("TPF0\x09TTestForm\x04Good\x07""Caption\x0C\xFF\xFF\xFF\x7F", 33)},
  };
  for (const Row& row : rows) {
    TCustomMemoryStream in(row.bytes.data(), static_cast<Int64>(row.bytes.size()));
    TTestForm target(nullptr);
    // Every corrupt variant must raise EStreamError from ReadRootComponent.
    EXPECT_THROW(TReader(in).ReadRootComponent(&target), EStreamError) << row.what;
    EXPECT_EQ(target.ComponentCount(), 0) << row.what;  // nothing half-created is left behind
  }
}
