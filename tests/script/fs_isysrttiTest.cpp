#include "script/fs_isysrtti.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/rtl/FormatSettings.h"
#include "tests/script/ScriptRun.h"
#include "tests/support/PeakMemory.h"

using scriptrun::Eval;
using scriptrun::Runner;

namespace {

struct Case {
  const char* expression;
  const char* logged;
};

void Check(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.logged) << c.expression;
}

TEST(StandardLibraryTest, Strings) {
  Check({
      {"Length('abc')", "3"},
      {"Length(12345)", "5"},
      {"Length(VarArrayCreate([1, 5], varVariant))", "5"},
      {"Copy('abcdef', 2, 3)", "bcd"},
      {"Copy('abc', 10, 2)", ""},
      {"Pos('cd', 'abcd')", "3"},
      {"Uppercase('aBc') + Lowercase('DeF')", "ABCdef"},
      {"Trim('  x ')", "x"},
      {"NameCase('hELLO wORLD')", "Hello World"},
      {"CompareText('abc', 'ABC')", "0"},
      {"CompareText('a', 'b') < 0", "True"},
      {"Chr(65) + IntToStr(Ord('a'))", "A97"},
  });
  Runner r;
  EXPECT_EQ(r.Run("PascalScript", R"(var s: String; v: Variant;
begin
  s := 'abcdef'; Delete(s, 2, 2); Log(s);
  DeleteStr(s, 1, 1); Log(s);
  Insert('XY', s, 2); Log(s);
  SetLength(s, 2); Log(s);
  v := VarArrayCreate([0, 1], varVariant); SetLength(v, 4); Log(Length(v));
  s := 'abc'; s[2] := 'Z'; Log(s);
end.)"),
            "adef def dXYef dX 4 aZc");
}

// A routine that changes a text argument copies a long text only where it
// must: SetLength and Delete hand the text they made to the variable
// without another copy, a text appended to itself (s := s + s) is not
// copied first, and an Insert past the budget of one value is refused
// before either text is copied. Each program's peak memory is
// measured in texts of 24 MB: the texts it must hold, and less than half
// of one more.
TEST(StandardLibraryTest, TextRoutinesCopyALongTextOnlyWhereTheyMust) {
  const int64_t text = 24 << 20;
  const struct {
    const char* program;
    const char* logged;
    int texts;  // the texts of 24 MB the program must hold at once
  } cases[] = {
      {"SetLength(s, 25165824); Log(Length(s))", "25165824", 1},
      {"SetLength(s, 25165824); Delete(s, 1, 2); Log(Length(s))", "25165822", 2},
      {"SetLength(s, 25165824); s := s + s; Log(Length(s)); try Insert(s, s, 1) except Log('refused') end",
       "50331648 refused", 3},
      {"SetLength(s, 25165824); s := s + s; Log(Length(s))", "50331648", 3},
  };
  for (const auto& c : cases) {
    Runner runner;
    std::string logged;
    const int64_t peak = PeakMemoryOf(
        [&] { logged = runner.Run("PascalScript", std::string("var s: String;\nbegin ") + c.program + " end."); });
    EXPECT_EQ(logged, c.logged) << c.program;
    EXPECT_LT(peak, c.texts * text + text / 2) << c.program << ": peak " << (peak >> 20) << " MB";
  }
}

TEST(StandardLibraryTest, ChrOrdAndCharacterCodesAgree) {
  // Every code 0..255 and some beyond: Chr, Ord and #nnn name one character.
  std::string source = "var i, bad: Integer;\nbegin\n  bad := 0;\n";
  for (int code : {0, 1, 65, 127, 128, 169, 200, 255, 256, 1000, 0x4E2D, 0x1F600})
    source += "  if (#" + std::to_string(code) + " <> Chr(" + std::to_string(code) + ")) or (Ord(#" +
              std::to_string(code) + ") <> " + std::to_string(code) + ") then Log(" +
              std::to_string(code) + ");\n";
  source += "  for i := 0 to 255 do if Ord(Chr(i)) <> i then bad := bad + 1;\n"
            "  Log(bad);\n"
            "  Log(Ord(Chr(1000)));\n"
            "  Log(#200 + #$4E2D = 'È中');\n"
            "  Log(Ord('é')); Log(Ord(''));\n"
            "end.";
  EXPECT_EQ(Runner().Run("PascalScript", source), "0 1000 True 233 0");
  // The escapes of the double-quoted languages give the same characters.
  EXPECT_EQ(Runner().Run("C++Script", R"({ Log("\xC8" == Chr(200)); Log(Ord("\x4E2D")); })"),
            "True 20013");
}

TEST(StandardLibraryTest, MathAndConversions) {
  Check({
      {"Round(2.5)", "2"},
      {"Round(3.5)", "4"},
      {"Round(-2.5)", "-2"},
      {"Trunc(-2.7)", "-2"},
      {"Int(2.7)", "2"},
      {"Frac(2.5)", "0.5"},
      {"Sqrt(16)", "4"},
      {"Abs(-3)", "3"},
      {"Round(Sin(Pi / 2) * 100)", "100"},
      {"Round(Tan(Pi / 4) * 100)", "100"},
      {"Round(Exp(Ln(5)))", "5"},
      {"ArcTan(0)", "0"},
      {"IntToStr(4294967296)", "4294967296"},
      {"StrToInt('42') + 1", "43"},
      {"FloatToStr(StrToFloat('2.5'))", "2.5"},
      {"VarToStr(Null)", ""},
      {"VarType(1)", "3"},
      {"VarType('a')", "256"},
      {"ValidInt('12a')", "False"},
      {"ValidInt('12')", "True"},
      {"ValidFloat('1.5')", "True"},
      {"ValidDate('not a date')", "False"},
  });
  EXPECT_EQ(Eval("StrToInt('x')"), "raised: 'x' is not a valid integer value");
  const std::string random = Eval("Random");
  EXPECT_GE(std::stod(random), 0.0);
  EXPECT_LT(std::stod(random), 1.0);
}

// Integer arguments and results are 64 bits wide: a position, count, code or
// year beyond 32 bits means what it says, never a wrapped value or an overflow.
TEST(StandardLibraryTest, IntegerRoutinesAre64BitsWide) {
  Check({
      {"StrToInt('3000000000')", "3000000000"},
      {"StrToInt('-9223372036854775808')", "-9223372036854775808"},
      {"ValidInt('3000000000')", "True"},
      {"ValidInt('9223372036854775808')", "False"},
      {"Copy('abcdef', 2, 3000000000)", "bcdef"},
      {"Copy('abcdef', 3000000000, 2)", ""},
      {"Copy('abcdef', -3000000000, 2)", "ab"},
      {"Chr(4294967361) = Chr(65)", "False"},
      {"Length('abc') + 4294967296", "4294967299"},
      {"IsLeapYear(67436)", "True"},
      {"DaysInMonth(67436, 2)", "29"},
  });
  EXPECT_EQ(Eval("StrToInt('9223372036854775808')").substr(0, 8), "raised: ");
  EXPECT_EQ(Eval("EncodeDate(67536, 1, 1)"), "raised: Invalid argument to date encode");
  EXPECT_EQ(Eval("EncodeTime(65536 + 1, 0, 0, 0)"), "raised: Invalid argument to time encode");
  Runner r;
  EXPECT_EQ(r.Run("PascalScript", R"(var s: String;
begin
  s := 'abcdef'; Delete(s, 2, 3000000000); Log(s);
  s := 'abcdef'; Delete(s, 4294967298, 1); Log(s);
  s := 'abcdef'; Insert('XY', s, 4294967298); Log(s);
  SetLength(s, 3000000000);
end.)"),
            "a abcdef abcdefXY raised: Range check error");
  // An index beyond 32 bits is out of range like any other.
  EXPECT_EQ(r.Run("PascalScript", "var s: String; begin s := 'abc'; Log(s[4294967298]) end."),
            "raised: String index 4294967298 out of range");
  EXPECT_EQ(r.Run("PascalScript", "var a: array[0..2] of Integer; begin a[4294967297] := 1 end."),
            "raised: Variant array index out of bounds");
}

TEST(StandardLibraryTest, DatesAndFormats) {
  Check({
      {"FormatDateTime('yyyy-mm-dd hh:nn', EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 0))",
       "2024-03-05 07:08"},
      // The encoder takes the years 1 to 9999.
      {"FormatDateTime('yyyy-mm-dd', EncodeDate(1, 1, 1))", "0001-01-01"},
      {"FormatDateTime('yyyy-mm-dd', EncodeDate(99, 12, 31))", "0099-12-31"},
      {"EncodeDate(99, 12, 31) + 1 = EncodeDate(100, 1, 1)", "True"},
      {"EncodeDate(0, 12, 31)", "raised: Invalid argument to date encode"},
      {"DayOfWeek(EncodeDate(2024, 3, 5))", "3"},
      {"IsLeapYear(2024)", "True"},
      {"DaysInMonth(2024, 2)", "29"},
      {"DaysInMonth(2023, 2)", "28"},
      {"DaysInMonth(2023, 13)", "0"},
      {"FormatFloat('0.00', 3.14159)", "3.14"},
      {"Format('%d-%s-%.1f', [7, 'ab', 2.25])", "7-ab-2.3"},
      {"Format('%1:s %0:s', ['a', 'b'])", "b a"},
      {"Format('%*d|', [4, 7])", "   7|"},
      {"Format('100%%', [0])", "100%"},
      {"FormatMaskText('!(999)000-0000;0;_', '4085551212')", "(408)555-1212"},
  });
  // Every argument is checked against its conversion; no text is cut.
  EXPECT_EQ(Eval("Format('%d', ['x'])").substr(0, 8), "raised: ");
  EXPECT_EQ(Eval("Length(Format('%s', ['" + std::string(300, 'a') + "']))"), "300");
  Runner r;
  EXPECT_EQ(r.Run("PascalScript", R"(var y, m, d, h, n, s, ms: Word;
begin
  DecodeDate(EncodeDate(2001, 2, 3), y, m, d); Log(y); Log(m); Log(d);
  DecodeTime(EncodeTime(4, 5, 6, 7), h, n, s, ms); Log(h); Log(n); Log(s); Log(ms);
  Log(Now >= Date);
end.)"),
            "2001 2 3 4 5 6 7 True");
}

TEST(StandardLibraryTest, OtherFunctionsAndConstants) {
  Check({
      {"varString + varArray", "8448"},
      {"nil", "0"},
      {"True and not False", "True"},
  });
  Runner r;
  EXPECT_EQ(r.Run("PascalScript", "var i: Integer; begin i := 1; Inc(i); Inc(i, 5); Dec(i); Log(i) end."),
            "6");
  EXPECT_EQ(r.Run("PascalScript", "begin RaiseException('stop here') end."), "raised: stop here");
  EXPECT_EQ(r.Run("PascalScript", "var v: Variant; begin v := CreateOleObject('Excel.Application') end."),
            "raised: Automation objects are not supported on this system (Excel.Application)");
  // Unloading the modules takes the library away.
  r.Script->ClearProgram();
  r.Script->UnloadHostModules();
  EXPECT_EQ(r.Script->LookupName("IntToStr"), nullptr);
  EXPECT_EQ(r.Script->LookupName("True"), nullptr);
}

}  // namespace
