#include <gtest/gtest.h>

#include "platform/rtl/ObjectHandles.h"
#include "platform/rtl/TypInfo.h"
#include "script/TfsILParser.h"
#include "tests/script/ScriptRun.h"

using scriptrun::Runner;

class TGadget : public TComponent {
  VXN_DECLARE_CLASS(TGadget)

 public:
  explicit TGadget(TComponent* AOwner) : TComponent(AOwner) {}
  Integer Power = 0;
  std::string Title;
};
VXN_IMPLEMENT_CREATABLE_CLASS(TGadget, TComponent)
VXN_PUBLISH(TGadget) {
  P.Property("Power", &TGadget::Power);
  P.Property("Title", &TGadget::Title);
}

namespace {

// The same program in the four languages: arithmetic, strings, a declared
// array, a recursive function, a var parameter, and exceptions caught by the
// script.
const char* const kPascal = R"(var i, sum: Integer; s: String; a: array[0..4] of Integer;
function Fact(n: Integer): Integer;
begin
  if n <= 1 then Result := 1 else Result := n * Fact(n - 1);
end;
procedure Twice(var x: Integer);
begin
  x := x * 2;
end;
begin
  sum := 0;
  for i := 1 to 10 do sum := sum + i;
  Log(sum);
  s := 'ab' + 'c';
  Log(Length(s) + Pos('c', s));
  for i := 0 to 4 do a[i] := i * i;
  Log(a[4] + a[2]);
  Log(Fact(5));
  i := 21; Twice(i); Log(i);
  try
    i := 1 div (i - 42);
  except
    Log('div');
  end;
  try RaiseException('x') except Log('raised') end;
end.)";

const char* const kCpp = R"(int i, sum; string s; int a[5];
int Fact(int n) { if (n <= 1) return 1; else return n * Fact(n - 1); }
void Twice(int &x) { x = x * 2; }
{
  sum = 0;
  for (i = 1; i <= 10; i++) sum += i;
  Log(sum);
  s = "ab" + "c";
  Log(Length(s) + Pos("c", s));
  for (i = 0; i < 5; i++) a[i] = i * i;
  Log(a[4] + a[2]);
  Log(Fact(5));
  i = 21; Twice(i); Log(i);
  try { i = 1 div (i - 42); } except { Log("div"); }
  try { RaiseException("x"); } except { Log("raised"); }
})";

const char* const kBasic = R"(Dim i As Integer, sum As Integer
Dim s As String
Dim a[5] As Integer
Function Fact(n As Integer) As Integer
  If n <= 1 Then
    Return 1
  Else
    Return n * Fact(n - 1)
  End If
End Function
Sub Twice(ByRef x As Integer)
  x = x * 2
End Sub
sum = 0
For i = 1 To 10
  sum = sum + i
Next
Log(sum)
s = "ab" & "c"
Log(Length(s) + Pos("c", s))
For i = 0 To 4
  a[i] = i * i
Next
Log(a[4] + a[2])
Log(Fact(5))
i = 21 : Twice(i) : Log(i)
Try
  i = 1 \ (i - 42)
Catch
  Log("div")
End Try
Try
  RaiseException("x")
Catch
  Log("raised")
End Try
)";

const char* const kJScript = R"(var i, sum, s, a[5];
function Fact(n) { if (n <= 1) return 1; else return n * Fact(n - 1); }
function Twice(&x) { x = x * 2; }
sum = 0;
for (i = 1; i <= 10; i++) sum = sum + i;
Log(sum);
s = "ab" + "c";
Log(Length(s) + Pos("c", s));
for (i = 0; i < 5; i++) a[i] = i * i;
Log(a[4] + a[2]);
Log(Fact(5));
i = 21; Twice(i); Log(i);
try { i = 1 div (i - 42); } except { Log("div"); }
try { RaiseException("x"); } except { Log("raised"); }
)";

TEST(ScriptProgramsTest, TheSameProgramRunsAlikeInAllFourLanguages) {
  const std::pair<const char*, const char*> programs[] = {
      {"PascalScript", kPascal}, {"C++Script", kCpp}, {"BasicScript", kBasic}, {"JScript", kJScript}};
  for (const auto& [language, source] : programs) {
    Runner r;
    EXPECT_EQ(r.Run(language, source), "55 6 20 120 42 div raised") << language;
  }
}

struct CompileCase {
  const char* language;
  const char* source;
  const char* result;
};

TEST(ScriptProgramsTest, CompileErrorsWithTextAndPosition) {
  const CompileCase cases[] = {
      {"PascalScript", "begin y := 1 end.", "Undeclared identifier: 'y' at 1:8"},
      {"PascalScript", "var x: Integer;\r\nbegin x := 'a' end.", "Incompatible types: 'Integer', 'String' at 2:7"},
      {"PascalScript", "var x: Integer; x: String; begin end.", "Identifier redeclared: 'x' at 1:18"},
      {"PascalScript", "var x: TNothing; begin end.", "Unknown type: 'TNothing' at 1:6"},
      {"PascalScript", "begin Log(Copy('abc', 1)) end.", "Not enough actual parameters at 1:15"},
      {"PascalScript", "begin Log(Trim('a', 'b')) end.", "Too many actual parameters at 1:15"},
      {"PascalScript", "begin Log('a' + 1) end.", "Incompatible types at 1:16"},
      {"PascalScript", "begin True := False end.", "Left side cannot be assigned to at 1:7"},
      {"PascalScript", "var s: String; begin for s := 1 to 2 do end.",
       "For loop variable must be numeric variable at 1:27"},
      {"PascalScript", "var i: Integer; begin i.x := 1 end.", "Array type required at 1:26"},
      {"PascalScript", "var s: String; begin s.x := 1 end.",
       "Strings doesn't have properties or methods at 1:25"},
      {"PascalScript", "begin Log(@Log.x) end.", "Variable required at 1:11"},
      {"JScript", "y = 1; Log(y);", "ok"},  // undeclared names are declared in JScript
      {"BasicScript", "Log(1 +)\r\n", "')' expected at 1:7"},
      // A constant whose value raises is an error, and nothing is left over.
      {"PascalScript", "const c = 1 div 0; begin end.", "Division by zero at 1:18"},
      {"C++Script", "#define LIMIT 1 % 0\r\n{ }", "Division by zero at 1:20"},
  };
  for (const CompileCase& c : cases) {
    Runner r;
    EXPECT_EQ(r.Compile(c.language, c.source), c.result) << c.source;
  }
}

// A literal or an identifier longer than a block of the intermediate
// program's storage compiles and runs in every language, at every length
// (the longest in one language: the grammar reads a name several times).
TEST(ScriptProgramsTest, LongLiteralsAndIdentifiersCompile) {
  const struct {
    const char* language;
    const char* source;  // $I stands for the identifier, $L for the literal's letters
  } programs[] = {
      {"PascalScript", "var $I: String = '$L';\r\nbegin Log(Length($I)) end."},
      {"C++Script", "string $I = \"$L\";\r\n{ Log(Length($I)); }"},
      {"BasicScript", "Dim $I As String = \"$L\"\r\nLog(Length($I))\r\n"},
      {"JScript", "var $I = \"$L\";\r\nLog(Length($I));\r\n"},
  };
  for (const size_t length : {size_t{100000}, size_t{1000000}, size_t{10000000}}) {
    const std::string identifier = "x" + std::string(length - 1, 'y');
    const std::string letters(length, 'a');
    for (const auto& p : programs) {
      if (length > 1000000 && p.language != programs[0].language) continue;
      std::string source = p.source;
      for (size_t at; (at = source.find("$I")) != std::string::npos;) source.replace(at, 2, identifier);
      source.replace(source.find("$L"), 2, letters);
      EXPECT_EQ(Runner().Run(p.language, source), std::to_string(length)) << p.language << " " << length;
    }
  }
}

// A value stored in a typed variable or parameter takes its type (an
// Extended one holds a floating value, an Integer one an integer), and the
// integer operators and routines all work in 64 bits.
TEST(ScriptProgramsTest, TypedVariablesHoldTheirTypeAndIntegersAre64Bits) {
  const struct {
    const char* language;
    const char* source;
    const char* logged;
  } cases[] = {
      {"PascalScript", R"(var f: Extended; i: Integer; b: Boolean; v: Variant;
procedure P(x: Extended; s: String); begin Log(Format('%.1f', [x]) + s + 'x') end;
begin
  Log(Format('%.2f', [f]));
  f := 3; Log(Format('%.2f', [f]));
  v := 2.5; i := v; Log(i); Log(VarType(i));
  v := 1; b := v; Log(b);
  v := 7; P(3, v);
  for f := 1 to 2 do Log(Format('%.1f', [f]));
  Log(1 shl 32); Log(StrToInt('3000000000')); Log(Copy('abcdef', 2, 3000000000));
end.)",
       "0.00 3.00 2 3 True 3.07x 1.0 2.0 4294967296 3000000000 bcdef"},
      {"C++Script", R"(float f; int i; bool b; Variant v;
void P(float x, string s) { Log(Format("%.1f", [x]) + s + "x"); }
{
  Log(Format("%.2f", [f]));
  f = 3; Log(Format("%.2f", [f]));
  v = 2.5; i = v; Log(i); Log(VarType(i));
  v = 1; b = v; Log(b);
  v = 7; P(3, v);
  for (f = 1; f <= 2; f++) Log(Format("%.1f", [f]));
  Log(1 << 32); Log(StrToInt("3000000000")); Log(Copy("abcdef", 2, 3000000000));
})",
       "0.00 3.00 2 3 True 3.07x 1.0 2.0 4294967296 3000000000 bcdef"},
      {"BasicScript", R"(Dim f As Double
Dim i As Integer
Dim b As Boolean
Dim v
Sub P(x As Double, s As String)
  Log(Format("%.1f", [x]) & s & "x")
End Sub
Log(Format("%.2f", [f]))
f = 3
Log(Format("%.2f", [f]))
v = 2.5
i = v
Log(i)
Log(VarType(i))
v = 1
b = v
Log(b)
v = 7
P(3, v)
For f = 1 To 2
  Log(Format("%.1f", [f]))
Next
Log(StrToInt("3000000000"))
Log(Copy("abcdef", 2, 3000000000))
)",
       "0.00 3.00 2 3 True 3.07x 1.0 2.0 3000000000 bcdef"},
      {"JScript", R"(Log(1 << 32); Log(StrToInt("3000000000")); Log(Copy("abcdef", 2, 3000000000));)",
       "4294967296 3000000000 bcdef"},
  };
  for (const auto& c : cases) EXPECT_EQ(Runner().Run(c.language, c.source), c.logged) << c.language;
}

// A flat chain of operands compiles past the nesting limit in every
// language: a sum of 2,001 ones and a concatenation of 2,500 literals.
TEST(ScriptProgramsTest, LongOperandChainsCompile) {
  const struct {
    const char* language;
    const char* before;  // the program around the logged expression
    const char* after;
    const char* quote;
    const char* concatenation;
  } languages[] = {
      {"PascalScript", "begin Log(", ") end.", "'", " + "},
      {"C++Script", "{ Log(", "); }", "\"", " + "},
      {"BasicScript", "Log(", ")\r\n", "\"", " & "},
      {"JScript", "Log(", ");", "\"", " + "},
  };
  for (const auto& l : languages) {
    std::string sum = "1", text = std::string(l.quote) + "ab" + l.quote;
    for (int i = 1; i < 2001; ++i) sum += " + 1";
    for (int i = 1; i < 2500; ++i) text += std::string(l.concatenation) + l.quote + "ab" + l.quote;
    EXPECT_EQ(Runner().Run(l.language, l.before + sum + l.after), "2001") << l.language;
    EXPECT_EQ(Runner().Run(l.language, std::string(l.before) + "Length(" + text + ")" + l.after), "5000")
        << l.language;
  }
}

TEST(ScriptProgramsTest, DeclarationsOfTheLoader) {
  // Errors of a loaded name point just after the name, where the
  // intermediate program places a name's position. Routines follow the main
  // block in no language: text after the program is an error.
  EXPECT_EQ(Runner().Run("PascalScript", R"(var a, b: Integer = 7; arr: array[1..5] of Integer;
                                     c: array[5] of Integer;
begin
  P;
  Log(a + b);
  Log(Length(arr)); Log(Length(c));
  arr[5] := 1; Inc(a); Inc(b, 3); Log(a); Log(b);
end.
procedure P; begin Log('p') end;)"),
            "Statement expected at 9:1");
  // Routines are declared first; names-first declarations give each name
  // the initial value; array bounds as declared; Inc fills its default.
  EXPECT_EQ(Runner().Run("PascalScript", R"(var a, b: Integer = 7; arr: array[1..5] of Integer;
  c: array[0..4] of Integer;
procedure P; begin Log('p') end;
procedure Q; begin P end;
begin
  Q;
  Log(a + b);
  Log(Length(arr)); Log(Length(c));
  arr[5] := 1; Inc(a); Inc(b, 3); Log(a); Log(b);
end.)"),
            "p 14 5 5 8 10");
  EXPECT_EQ(Runner().Run("PascalScript", "var arr: array[1..5] of Integer; begin arr[0] := 1 end."),
            "raised: Variant array index out of bounds");
  // A C++ return with a value assigns Result and leaves the function.
  EXPECT_EQ(Runner().Run("C++Script", "int F() { return 3; Log(\"no\"); } { Log(F()); }"), "3");
  EXPECT_EQ(Runner().Run("JScript", "var a[5]; Log(Length(a));"), "5");
  // Constants, sets and case.
  EXPECT_EQ(Runner().Run("PascalScript", R"(const Lim = 4;
var i: Integer;
begin
  for i := 1 to Lim + 1 do
    case i of
      1, 3..4: Log(i);
      5: if i in [5, 7] then Log('five');
    else Log('other')
    end;
end.)"),
            "1 other 3 4 five");
}

TEST(ScriptProgramsTest, ArrayDimensionsBySizeAndByBounds) {
  // One expression is a size n (indexes 0..n-1), two are the bounds; every
  // language gives a size-form array the same indexes.
  struct {
    const char* language;
    const char* source;
    const char* logged;
  } cases[] = {
      {"PascalScript",
       "var z: array[3] of String; begin Log(Length(z)); z[0] := 'x'; z[2] := 'y'; "
       "Log(z[0] + z[2]); z[3] := 'q' end.",
       "3 xy raised: Variant array index out of bounds"},
      {"PascalScript", "var z: array[1 + 2] of Integer; begin z[0] := 1; Log(Length(z)) end.", "3"},
      {"PascalScript", "var z: array[2, 1..3] of Integer; begin z[1, 3] := 7; Log(z[1, 3]) end.", "7"},
      {"PascalScript", "var z: array[2..4] of Integer; begin Log(Length(z)); z[1] := 0 end.",
       "3 raised: Variant array index out of bounds"},
      {"C++Script", "int z[3]; { z[0] = 1; z[2] = 2; Log(z[0] + z[2]); z[3] = 0; }",
       "3 raised: Variant array index out of bounds"},
      {"BasicScript", "dim z[3]\r\nz[0] = 1\r\nz[2] = 2\r\nlog(z[0] + z[2])\r\nz[3] = 0",
       "3 raised: Variant array index out of bounds"},
      {"JScript", "var z[3]; z[0] = 1; z[2] = 2; Log(z[0] + z[2]); z[3] = 0;",
       "3 raised: Variant array index out of bounds"},
  };
  for (const auto& c : cases) EXPECT_EQ(Runner().Run(c.language, c.source), c.logged) << c.source;
}

TEST(ScriptProgramsTest, ValuesGrowInPlaceButNeverChangeACopy) {
  // s := s + x appends to the variable's own text; a copy taken before keeps
  // its value, a source that changes the variable first sees the old value
  // added, and a recursive call gives the caller its own locals back.
  EXPECT_EQ(Runner().Run("PascalScript", R"(var s, t: String; v, w: Variant;
function Grow: String; begin s := 'changed'; Result := '!' end;
function Rev(x: String; n: Integer): String;
var c: String;
begin
  c := Copy(x, n, 1);
  if n = 1 then Result := c
  else begin Result := Rev(x, n - 1); Result := c + Result end;
end;
begin
  s := 'ab'; t := s; s := s + 'c'; Log(t + ' ' + s);
  s := s + Grow; Log(s);
  v := 'x'; w := v; v := v + 'y'; v := v + 'z'; Log(w + ' ' + v);
  v := 1; v := v + 2; Log(v);
  t := s; s[1] := 'A'; Log(t + ' ' + s);
  Log(Rev('abcd', 4));
end.)"),
            "ab abc abc! x xyz 3 abc! Abc! dcba");
}

// x := x + e adds in place; with Integers on both sides the sum is the one
// the operator gives (e + x): an Integer while it fits, then an Int64, in a
// variable of each type, a parameter and a var parameter. A right side that
// changes the variable sees its old value added; one that raises leaves it.
TEST(ScriptProgramsTest, IntegersAddedInPlaceAsTheOperatorAddsThem) {
  struct Case {
    const char* type;
    const char* start;
    const char* addend;
    const char* logged;  // the value and its VarType
  };
  const Case cases[] = {
      {"Integer", "1", "2", "3 3"},
      {"Integer", "2147483646", "1", "2147483647 3"},
      {"Integer", "2147483647", "1", "2147483648 20"},
      {"Integer", "-2147483648", "(-1)", "-2147483649 20"},
      {"Integer", "-2147483647", "(-1)", "-2147483648 3"},
      {"Variant", "2147483647", "1", "2147483648 20"},
      {"Extended", "2147483647", "1", "2147483648 5"},
  };
  for (const Case& c : cases) {
    const std::string t = c.type, start = c.start, e = c.addend;
    const std::string source = "var x: " + t + ";\n" +
                               "procedure Add(y: " + t + "; e: Integer); begin y := y + e; Log(y); Log(VarType(y)) end;\n" +
                               "procedure AddVar(var y: " + t + "; e: Integer); begin y := y + e end;\n" +
                               "begin\n" +
                               "  x := " + start + "; x := x + " + e + "; Log(x); Log(VarType(x));\n" +
                               "  x := " + start + "; x := " + e + " + x; Log(x); Log(VarType(x));\n" +
                               "  x := " + start + "; Add(x, " + e + ");\n" +
                               "  x := " + start + "; AddVar(x, " + e + "); Log(x); Log(VarType(x));\n" +
                               "end.";
    const std::string l = c.logged;
    EXPECT_EQ(Runner().Run("PascalScript", source), l + " " + l + " " + l + " " + l) << source;
  }
  EXPECT_EQ(Runner().Run("PascalScript", R"(var x: Integer;
function Bump: Integer; begin x := 100; Result := 1 end;
function Boom: Integer; begin RaiseException('boom'); Result := 1 end;
begin
  x := 5; x := x + Bump; Log(x);
  x := 5; try x := x + Boom except Log('boom') end; Log(x);
end.)"),
            "6 boom 5");
}

TEST(ScriptProgramsTest, HostObjectsWithAndLateBinding) {
  Runner r;
  TfsScript& s = *r.Script;
  s.DeclaredBy = fsDeclaredByModules;  // kept across the runs' ClearProgram
  TfsClassVariable* cls = s.DeclareClass(TGadget::StaticClass(), "TComponent");
  cls->DeclareMethod("function Boost(By: Integer): Integer",
                     [](TObject* instance, TClass, const std::string&, TfsMethodHelper* c) -> Variant {
                       auto* g = static_cast<TGadget*>(instance);
                       g->Power += c->ParamValueAt(0).AsInteger();
                       return g->Power;
                     });
  TGadget gadget(nullptr);
  s.DeclareObject("Gadget", &gadget);
  s.DeclareVariable("Later", "Variant", Null());
  s.DeclaredBy = fsDeclaredByScript;
  const char* source = R"(var Power: Integer;
begin
  Power := 100;
  with Gadget do begin Power := 5; Title := 'g'; Log(Boost(2)) end;
  Log(Power);
  Later := Gadget;
  Log(Later.Title + IntToStr(Later.Power));
  if Gadget is TGadget then Log('is');
end.)";
  EXPECT_EQ(r.Run("PascalScript", source), "7 100 g7 is");
  EXPECT_EQ(gadget.Power, 7);
  EXPECT_EQ(gadget.Title, "g");
}

TEST(ScriptProgramsTest, UnitsFromCompiledText) {
  Runner r;
  TfsScript& s = *r.Script;
  struct Units {
    void Source(TfsScript*, const std::string&, std::string& text) {
      text = "var FromSource: Integer = 1;\r\nbegin end.";
    }
    void Compiled(TfsScript*, const std::string&, std::string& text) {
      text = "<?xml version=\"1.0\"?><program><var><ident text=\"FromIL\"/>"
             "<type text=\"Integer\"/></var></program>";
    }
  } units;
  s.OnGetUnit = TfsGetUnitEvent(&units, &Units::Source);
  EXPECT_EQ(r.Run("PascalScript", "uses 'u.pas'; begin Log(FromSource) end."), "1");
  s.OnGetILUnit = TfsGetUnitEvent(&units, &Units::Compiled);
  EXPECT_EQ(r.Run("PascalScript", "uses 'u.pas'; begin FromIL := 4; Log(FromIL) end."), "4");
}

TEST(ScriptProgramsTest, CompileSourceContract) {
  Runner r;
  EXPECT_EQ(r.Compile("PascalScript", ""), "'BEGIN' expected at 1:1");
  EXPECT_EQ(r.Compile("C++Script", ""), "'{' expected at 1:1");
  EXPECT_EQ(r.Compile("JScript", ""), "ok");
  EXPECT_EQ(r.Compile("BasicScript", ""), "ok");
  EXPECT_THROW(r.Compile("Cobol", "x"), Exception);
  // Compiling again over the previous program's items redeclares them.
  EXPECT_EQ(r.Compile("PascalScript", "var x: Integer; begin end."), "ok");
  EXPECT_EQ(r.Compile("PascalScript", "var x: Integer; begin end."),
            "Identifier redeclared: 'x' at 1:6");
  r.Script->ClearProgram();
  EXPECT_EQ(r.Compile("PascalScript", "var x: Integer; begin end."), "ok");
  // Routines called by the host; integers beyond 32 bits read exactly.
  r.Script->ClearProgram();
  ASSERT_EQ(r.Compile("PascalScript",
                      "function Big(a: Integer): Variant; begin Result := 4294967296 + a end; begin end."),
            "ok");
  EXPECT_TRUE(VarSameTypeAndValue(r.Script->CallRoutine("Big", VarArrayOf({1})),
                                  Variant(Int64{4294967297})));
}

}  // namespace

// A call's arguments are all read before any is stored, and a recursive
// call's var argument keeps what the call gave it once the caller's locals
// are back; deep recursion stops with a script error, and integer results
// that leave 32 bits widen or raise.
TEST(ScriptProgramsTest, CallsReadArgumentsFirstAndGiveVarArgumentsBack) {
  const struct {
    const char* source;
    const char* logged;
  } cases[] = {
      {R"(function Swap(a, b, depth: Integer): String;
begin
  if depth = 0 then Result := IntToStr(a) + IntToStr(b)
  else Result := Swap(b, a, depth - 1);
end;
begin Log(Swap(1, 2, 1)); Log(Swap(1, 2, 2)) end.)",
       "21 12"},
      {"begin Log(Copy('hello', 2, Length(Copy('xyz', 1, 2)))) end.", "el"},
      {R"(procedure Down(var x: Integer; depth: Integer);
var y: Integer;
begin
  if depth = 0 then x := 5
  else begin y := 0; Down(y, depth - 1); x := y + 1 end;
end;
var r: Integer;
begin Down(r, 2); Log(r) end.)",
       "7"},
      {R"(function Twice(n: Integer): Integer; begin Result := n * 2 end;
var v: Variant;
begin v := Twice(2000000000); Log(v); Log(VarType(v)) end.)",
       "4000000000 20"},
      {R"(function Twice(n: Integer): Integer; begin Result := n * 2 end;
begin Log(Twice(Twice(4611686018427387904))) end.)",
       "raised: Integer overflow"},
  };
  for (const auto& c : cases) EXPECT_EQ(Runner().Run("PascalScript", c.source), c.logged) << c.source;
}

// A recursive call gives the caller its parameters and locals back, also
// when the call raises, whatever their number: a call with one argument
// stores it straight, calls with few arguments and locals keep them on the
// native stack, the others on the frame stack, and the counts here lie on
// both sides of each edge.
TEST(ScriptProgramsTest, RecursionGivesBackEveryParameterAndLocal) {
  for (int params = 1; params <= 6; ++params)
    for (int locals = 1; locals <= 8; ++locals)
      for (const bool fail : {false, true}) {
        // R(depth, p2..pN): each level sets its locals, calls R one level
        // down with p + 1, then reports its depth and the sum of its own
        // parameters and locals; the deepest level raises when Fail is set.
        std::string head = "function R(p1";
        std::string down = "R(p1 - 1";
        std::string sum = "0";
        std::string start = "R(2";
        for (int k = 2; k <= params; ++k) {
          const std::string p = "p" + std::to_string(k);
          head += ", " + p;
          down += ", " + p + " + 1";
          sum += " + " + p;
          start += ", " + std::to_string(10 * k);
        }
        std::string set;
        head += ": Integer): String;\nvar ";
        for (int i = 1; i <= locals; ++i) {
          const std::string v = "v" + std::to_string(i);
          head += (i > 1 ? ", " : "") + v;
          set += v + " := p1 * 100 + " + std::to_string(i) + "; ";
          sum += " + " + v;
        }
        const std::string source = "var Fail: Boolean;\n" + head + R"(: Integer;
begin
  )" + set + R"(
  if p1 = 0 then begin
    if Fail then RaiseException('deep');
    Result := 'end';
  end else begin
    try
      Result := )" + down + R"();
    except
      Result := 'caught';
    end;
    Result := Result + ' ' + IntToStr(p1) + ':' + IntToStr()" + sum + R"();
  end;
end;
begin Fail := )" + (fail ? "True" : "False") + "; Log(" + start + ")) end.";
        std::string expected = fail ? "caught" : "end";
        for (int depth = 1; depth <= 2; ++depth) {
          int total = 0;
          for (int k = 2; k <= params; ++k) total += 10 * k + (2 - depth);
          for (int i = 1; i <= locals; ++i) total += depth * 100 + i;
          expected += " " + std::to_string(depth) + ":" + std::to_string(total);
        }
        EXPECT_EQ(Runner().Run("PascalScript", source), expected) << source;
      }
}

// Every language nests the 10,000 calls a script may, whatever the build's
// frames take, and the call beyond is a script error, never a crash.
TEST(ScriptProgramsTest, RecursionReachesTheFullDepthInEveryLanguage) {
  const std::string tooDeep = "raised: Script routines are nested too deeply (10000 calls)";
  const struct {
    const char* language;
    const char* source;
  } cases[] = {
      {"PascalScript", R"(function D(n: Integer): Integer;
begin if n = 0 then Result := 0 else Result := D(n - 1) + 1 end;
begin Log(D(9999)); Log(D(10000)) end.)"},
      {"C++Script", R"(int D(int n) { if (n == 0) return 0; else return D(n - 1) + 1; }
{ Log(D(9999)); Log(D(10000)); })"},
      {"BasicScript", R"(Function D(n As Integer) As Integer
  If n = 0 Then
    Return 0
  Else
    Return D(n - 1) + 1
  End If
End Function
Log(D(9999))
Log(D(10000))
)"},
      {"JScript", R"(function D(n) { if (n == 0) return 0; else return D(n - 1) + 1; }
Log(D(9999)); Log(D(10000));)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Runner().Run(c.language, c.source), "9999 " + tooDeep) << c.language;

  // Host code with a large frame between each two calls: the run stops with
  // the same error before the stack runs out.
  Runner r;
  r.Script->DeclaredBy = fsDeclaredByModules;
  r.Script->DeclareFunction("function Heavy(n: Integer): Integer",
                            [&r](TObject*, TClass, const std::string&, Variant& p) -> Variant {
                              volatile char frame[128 * 1024];
                              frame[0] = 1;
                              frame[sizeof frame - 1] = 1;
                              return r.Script->CallRoutine("H", VarArrayOf({VarArrayGet(p, {0})}));
                            });
  r.Script->DeclaredBy = fsDeclaredByScript;
  const std::string stopped = r.Run("PascalScript", R"(function H(n: Integer): Integer;
begin if n = 0 then Result := 0 else Result := Heavy(n - 1) + 1 end;
begin Log(H(9999)) end.)");
  const std::string prefix = "raised: Script routines are nested too deeply (";
  ASSERT_EQ(stopped.rfind(prefix, 0), 0u) << stopped;
  EXPECT_LT(std::stoi(stopped.substr(prefix.size())), fsMaxCallDepth);
}
