/*
 * Tests the parser that turns script text in four languages into an intermediate XML program, and
 * the registry of language grammars it reads. Render flattens an element tree into
 * name[text](children), and Parse drives a TfsILParser over a script, either the caller's or a
 * local one. Parse selects the language, builds the program, and returns either the rendered
 * children of the program's root or the script's error message and position. The tests compare
 * these against expected renders and error strings. They also cover units fetched through
 * OnGetUnit, long routines built from one repeated statement, and grammars replaced while a parser
 * still holds the old one.
 */
#include "script/TfsILParser.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/SysUtils.h"
#include "script/LanguageGrammars.h"
#include "script/ParsedGrammar.h"
#include "tests/script/ScriptRun.h"

namespace {

// The intermediate program in a compact form: name[text](children), without
// positions and without the grammar's types.
std::string Render(const TfsXMLItem& item) {
  // Recursion over the element: the "text" property is shown in brackets only when non-empty, and
  // children go in parentheses separated by single spaces. For example, an expr element holding
  // number 1 and op + renders as "expr(number[1] op[+])".
  std::string out(item.Name);
  const std::string text = item.Prop("text");
  if (!text.empty()) out += "[" + text + "]";
  if (item.Count() > 0) {
    out += "(";
    for (Integer i = 0; i < item.Count(); ++i) {
      if (i > 0) out += " ";
      out += Render(*item.Items(i));
    }
    out += ")";
  }
  return out;
}

// Ok decides which of the other two fields was filled: Program on success, Error on failure.
struct Compiled {
  bool Ok;
  std::string Program;  // rendered, the program element's children
  std::string Error;    // "message at line:col"
};

Compiled Parse(const std::string& language, const std::string& source,
               TfsScript* script = nullptr) {
  // Used only when no script is passed in. The parser is declared after it, so it is destroyed
  // first and never outlives the script it points to.
  TfsScript own(nullptr);
  TfsScript* s = script ? script : &own;
  TfsILParser parser(s);
  parser.SelectLanguage(language);
  Compiled c;
  // On false, nothing is read from ProgramDoc; the error comes from the script's ErrorText and
  // ErrorPosition instead.
  c.Ok = parser.BuildIntermediateProgram(source);
  if (c.Ok) {
    const TfsXMLItem& root = *parser.ProgramDoc->Root();
    for (Integer i = 0; i < root.Count(); ++i) {
      // The types element is skipped, so expected strings never carry the grammar's types, as the
      // comment on Render says.
      if (root.Items(i)->Name == "types") continue;
      if (!c.Program.empty()) c.Program += " ";
      c.Program += Render(*root.Items(i));
    }
  } else {
    // ErrorPosition is a "line:col" text, both counted from 1, giving strings such as "'BEGIN'
    // expected at 1:1".
    c.Error = s->ErrorText + " at " + s->ErrorPosition;
  }
  return c;
}

// One language, its source and the expected render; an empty render means only success is checked.
struct ProgramCase {
  const char* language;
  const char* source;
  const char* program;
};

TEST(TfsILParserTest, ProgramsOfTheFourLanguages) {
  const ProgramCase cases[] = {
      {"PascalScript", "begin a := 1 + 2 * b; end.",
       "compoundstmt(assignstmt(dsgn(node[a]) expr(number[1] op[+] number[2] op[*] dsgn(node[b]))))"},
      {"PascalScript",
       "var x, y: Integer = 5;\r\nconst c = 'a''b';\r\nbegin\r\n  x := <rep.Value>;\r\nend.",
       "var(ident[x] ident[y] type[Integer] init(expr(number[5]))) const(ident[c] expr(string['a'b'])) "
       "compoundstmt(assignstmt(dsgn(node[x]) expr(dsgn(node[Get] expr(string['rep.Value'])))))"},
      {"PascalScript",
       "procedure P(var a: Integer; b: String); begin a := a div 2 end;\r\n"
       "function F: Boolean; begin Result := not True end;\r\n"
       "begin P(x, 'y'); if F then x := -1 else exit end.",
       "procedure(name[P] parameters(varparams var(ident[a] type[Integer]) var(ident[b] type[String])) "
       "compoundstmt(assignstmt(dsgn(node[a]) expr(dsgn(node[a]) op[div] number[2])))) "
       "function(name[F] type[Boolean] compoundstmt(assignstmt(dsgn(node[Result]) expr(op[not] dsgn(node[True]))))) "
       "compoundstmt(callstmt(dsgn(node[P] expr(dsgn(node[x])) expr(string['y']))) "
       "ifstmt(expr(dsgn(node[F])) thenstmt(assignstmt(dsgn(node[x]) expr(op[unminus] number[1]))) elsestmt(exit)))"},
      {"PascalScript",
       "begin case i of 1, 3..5: s[2] := 'x'; else i := $1F end; "
       "for i := 9 downto 0 do try with a.b do c finally @P end end.",
       "compoundstmt(casestmt(expr(dsgn(node[i])) caseselector(set(expr(number[1]) expr(number[3]) range[.] "
       "expr(number[5])) assignstmt(dsgn(node[s] node[[] expr(number[2])) expr(string['x']))) "
       "assignstmt(dsgn(node[i]) expr(number[$1F]))) "
       "forstmt(ident[i] expr(number[9]) downto[downto] expr(number[0]) trystmt(with(dsgn(node[a] node[b]) "
       "callstmt(dsgn(node[c]))) finallystmt(callstmt(dsgn(addr[@] node[P]))))))"},
      {"C++Script",
       "#include \"lib.cpp\"\r\nint n = 0x10, m[3];\r\nvoid f(int &a) { a += 2; return; }\r\n"
       "{ for (n = 0; n < 3; n++) { if (!(n == 1) && n != 2) f(n); } }",
       ""},
      {"BasicScript",
       "Dim x As Integer = 5 : x = x & \"a\"\r\nIf x > 1 Then\r\n  x = x \\ 2\r\nElse\r\n  x = 0\r\nEnd If\r\n",
       "compoundstmt(var(ident[x] type[Integer] init(expr(number[5]))) assignstmt(dsgn(node[x]) "
       "expr(dsgn(node[x]) op[strcat] string['a'])) ifstmt(expr(dsgn(node[x]) op[>] number[1]) "
       "thenstmt(compoundstmt(assignstmt(dsgn(node[x]) expr(dsgn(node[x]) op[div] number[2])))) "
       "elsestmt(compoundstmt(assignstmt(dsgn(node[x]) expr(number[0]))))))"},
      {"JScript",
       "var a = [1, 2..3]; function g(&v) { v = v + 1; } do { g(a); } while (a != 0);",
       "compoundstmt(var(ident[a] init(expr(set(expr(number[1]) expr(number[2]) range[.] expr(number[3]))))) "
       "function(name[g] parameters(var(varparam[&] ident[v])) compoundstmt(assignstmt(dsgn(node[v]) "
       "expr(dsgn(node[v]) op[+] number[1])))) repeatstmt(compoundstmt(callstmt(dsgn(node[g] "
       "expr(dsgn(node[a]))))) expr(dsgn(node[a]) op[<>] number[0]) inverse))"},
  };
  for (const ProgramCase& c : cases) {
    TfsScript s(nullptr);
    // Any unit name gets the same text, so the C++Script case's #include "lib.cpp" resolves
    // without a real file.
    s.OnGetUnit = TfsGetUnitEvent([](TfsScript*, const std::string&, std::string& text) {
      text = "int shared;\r\n{ }";
    });
    const Compiled r = Parse(c.language, c.source, &s);
    EXPECT_TRUE(r.Ok) << c.language << ": " << c.source << "\n" << r.Error;
    // The C++Script case has an empty expected program, so for it only Ok is checked.
    if (*c.program) {
      EXPECT_EQ(r.Program, c.program) << c.language << ": " << c.source;
    }
  }
}

struct ErrorCase {
  const char* language;
  const char* source;
  const char* error;
};

// Positions count lines after each CRLF and columns from 1. "begin end" has 9 characters, so the
// missing '.' is reported just past the end, at 1:10. In the three-line case the error sits where
// "b" starts, at 3:3.
TEST(TfsILParserTest, ErrorsCarryTheGrammarsTextAndPosition) {
  const ErrorCase cases[] = {
      {"PascalScript", "", "'BEGIN' expected at 1:1"},
      {"C++Script", "", "'{' expected at 1:1"},
      {"PascalScript", "begin end", "'.' expected at 1:10"},
      {"PascalScript", "begin\r\n  a := 1\r\n  b := 2\r\nend.", "';' expected at 3:3"},
      {"PascalScript", "begin if a end.", "'THEN' expected at 1:12"},
      {"PascalScript", "begin if a then end", "'.' expected at 1:20"},
      {"PascalScript", "begin a := (1 + 2; end.", "')' expected at 1:18"},
      {"PascalScript", "begin end. begin", "Statement expected at 1:12"},
      {"C++Script", "{ If (a) b = 1; }", "';' expected at 1:10"},
      {"C++Script", "{ a = 1 }", "';' expected at 1:9"},
      {"BasicScript", "x = 1 y", "End of line expected at 1:7"},
      {"BasicScript", "If a Then\r\n  b = 1\r\n", "'END' expected at 3:1"},
      {"BasicScript", "While a\r\n  b = 1\r\n", "'WEND' expected at 3:1"},
      {"JScript", "if a) b();", "'(' expected at 1:4"},
      {"JScript", "a = ;", "Expression expected at 1:5"},
      {"JScript", "} x", "Statement expected at 1:1"},
  };
  for (const ErrorCase& c : cases) {
    const Compiled r = Parse(c.language, c.source);
    EXPECT_FALSE(r.Ok) << c.language << ": " << c.source;
    EXPECT_EQ(r.Error, c.error) << c.language << ": " << c.source;
  }
}

// Each check uses a fresh local script through Parse, so no setting carries over between lines.
TEST(TfsILParserTest, LanguageRulesOfTheParts) {
  // Empty texts: success in the two languages without a required block.
  EXPECT_TRUE(Parse("BasicScript", "").Ok);
  EXPECT_TRUE(Parse("JScript", "").Ok);
  EXPECT_TRUE(Parse("BasicScript", "' nothing but a comment\r\n").Ok);
  // A ";" after the last statement is the empty statement before end.
  EXPECT_TRUE(Parse("PascalScript", "begin a; b; end.").Ok);
  // A const section before begin: the failed name is forgiven by its loop.
  EXPECT_TRUE(Parse("PascalScript", "const a = 1; b = 2;\r\nbegin end.").Ok);
  // In C++Script, If is an identifier, not the keyword.
  EXPECT_EQ(Parse("C++Script", "{ If(1); }").Program, "compoundstmt(callstmt(dsgn(node[If] expr(number[1]))))");
  // BasicScript: ":" separates statements, "_" continues a line, REM in
  // capitals is no comment start.
  EXPECT_EQ(Parse("BasicScript", "a = 1 : b = _\r\n 2\r\n").Program,
            "compoundstmt(assignstmt(dsgn(node[a]) expr(number[1])) assignstmt(dsgn(node[b]) expr(number[2])))");
  EXPECT_TRUE(Parse("BasicScript", "rem a comment\r\n").Ok);
  // Only lowercase "rem" starts a comment, so the capitalised line fails as a statement.
  EXPECT_FALSE(Parse("BasicScript", "REM a comment\r\n").Ok);
  // Not-equal in the four notations becomes one operator.
  EXPECT_EQ(Parse("PascalScript", "begin a := 1 <> 2 end.").Program,
            "compoundstmt(assignstmt(dsgn(node[a]) expr(number[1] op[<>] number[2])))");
  EXPECT_EQ(Parse("JScript", "a = 1 != 2;").Program,
            "compoundstmt(assignstmt(dsgn(node[a]) expr(number[1] op[<>] number[2])))");
  // A first line naming another language; positions still count it.
  TfsScript s(nullptr);
  const Compiled basic = Parse("PascalScript", "#language BasicScript\r\nx = 1 y\r\n", &s);
  EXPECT_EQ(basic.Error, "End of line expected at 2:7");
  EXPECT_TRUE(Parse("PascalScript", "#language JScript\r\nx = 1;").Ok);
  // An unknown language named in the text throws, rather than coming back as a failed Compiled.
  EXPECT_THROW(Parse("PascalScript", "#language Cobol\r\n"), Exception);
}

TEST(TfsILParserTest, OutputEscapesAndFaults) {
  // "&" in a literal keeps its value through the intermediate program.
  EXPECT_EQ(Parse("PascalScript", "begin a := 'a&#65;b\"<>' end.").Program,
            "compoundstmt(assignstmt(dsgn(node[a]) expr(string['a&#65;b\"<>'])))");
  // Deep nesting is a compile error, not a stack overflow.
  std::string deep = "begin a := ";
  // 100000 open parentheses; the parser must report failure instead of exhausting the native
  // stack.
  for (int i = 0; i < 100000; ++i) deep += "(";
  const Compiled r = Parse("PascalScript", deep);
  EXPECT_FALSE(r.Ok);
  // The message "Program is nested too deeply" is exactly 28 characters, so the position after it
  // is not compared.
  EXPECT_EQ(r.Error.substr(0, 28), "Program is nested too deeply");
  std::string blocks;
  // Unclosed C++Script blocks nest in the same way, so only the failure is checked.
  for (int i = 0; i < 50000; ++i) blocks += "{";
  EXPECT_FALSE(Parse("C++Script", blocks).Ok);
  // A failed parse without any recorded message is a syntax error at the
  // furthest point reached, never an empty success.
  const Compiled junk = Parse("BasicScript", ")\r\n");
  EXPECT_FALSE(junk.Ok);
  EXPECT_EQ(junk.Error, "Syntax error at 1:1");
  // Text after a complete program is an error in the grammar's own words.
  EXPECT_EQ(Parse("BasicScript", "x = 1\r\n)\r\n").Error, "End of line expected at 2:1");
}

// A long routine is read element by element as it is loaded: its tree is
// the one statement's tree over and over, in every language, and it runs
// whole.
TEST(TfsILParserTest, ALongRoutineGivesEachStatementsTreeAndRunsWhole) {
  const struct {
    const char* language;
    const char* before;
    const char* statement;
    const char* after;
  } languages[] = {
      {"PascalScript", "var x: Integer;\r\nprocedure P;\r\nbegin\r\n", "  x := x + 3;\r\n",
       "end;\r\n\r\nbegin x := 0; P; Log(x) end."},
      {"C++Script", "int x;\r\nvoid P() {\r\n", "  x = x + 3;\r\n", "}\r\n{ x = 0; P(); Log(x); }"},
      {"BasicScript", "Dim x As Integer\r\nSub P()\r\n", "  x = x + 3\r\n", "End Sub\r\nx = 0\r\nP()\r\nLog(x)\r\n"},
      {"JScript", "var x;\r\nfunction P() {\r\n", "  x = x + 3;\r\n", "}\r\nx = 0; P(); Log(x);"},
  };
  const int lines = 1000;
  for (const auto& l : languages) {
    SCOPED_TRACE(l.language);
    const auto source = [&l](int statements) {
      std::string text = l.before;
      for (int i = 0; i < statements; ++i) text += l.statement;
      return text + l.after;
    };
    // The trees of one and of two statements: P T S and P T T S.
    const Compiled one = Parse(l.language, source(1)), two = Parse(l.language, source(2));
    ASSERT_TRUE(one.Ok && two.Ok) << one.Error << two.Error;
    size_t prefix = 0, suffix = 0;
    while (one.Program[prefix] == two.Program[prefix]) ++prefix;
    while (one.Program[one.Program.size() - 1 - suffix] == two.Program[two.Program.size() - 1 - suffix]) ++suffix;
    // The common prefix and suffix overlap by the tree's length. With one = "a(X)" and two = "a(X
    // X)", prefix is 3 and suffix is 2, so length = 3 + 2 - 4 = 1. That gives tree = one.substr(2,
    // 1) = "X", before = "a(" and after = ")".
    const size_t length = prefix + suffix - one.Program.size();
    const std::string tree = one.Program.substr(prefix - length, length);
    const std::string before = one.Program.substr(0, prefix - length), after = one.Program.substr(prefix);
    // This confirms that the split found above really explains the two-statement render before it
    // is used for 1000 statements.
    ASSERT_EQ(two.Program, before + tree + " " + tree + after);
    std::string expected = before;
    for (int i = 0; i < lines; ++i) expected += (i ? " " : "") + tree;
    const Compiled many = Parse(l.language, source(lines));
    ASSERT_TRUE(many.Ok) << many.Error;
    EXPECT_EQ(many.Program, expected + after);
    // x starts at 0 and each of the 1000 statements adds 3, so the log must read "3000".
    EXPECT_EQ(scriptrun::Runner().Run(l.language, source(lines)), std::to_string(3 * lines));
  }
}

// One Units object serves every fetch and counts them through the pointer it holds to the local
// counter.
TEST(TfsILParserTest, UnitsAreCompiledOnceAndPasted) {
  TfsScript s(nullptr);
  int fetched = 0;
  struct Units {
    int* Fetched;
    void Get(TfsScript*, const std::string& name, std::string& text) {
      ++*Fetched;
      if (SameText(name, "a.pas")) text = "uses 'b.pas';\r\nvar fromA: Integer;\r\nbegin end.";
      if (SameText(name, "b.pas")) text = "var fromB: Integer;\r\nbegin end.";
      if (SameText(name, "bad.pas")) text = "begin x := end.";
    }
  } units{&fetched};
  s.OnGetUnit = TfsGetUnitEvent(&units, &Units::Get);
  const Compiled r = Parse("PascalScript", "uses 'a.pas', 'b.pas';\r\nbegin end.", &s);
  ASSERT_TRUE(r.Ok) << r.Error;
  // b.pas is named in the main clause and again inside a.pas, yet it is fetched only twice in all:
  // once for a.pas and once for b.pas.
  EXPECT_EQ(fetched, 2);  // b.pas named twice, compiled once
  // The units of one clause come in reverse order; a.pas finds b.pas loaded.
  EXPECT_EQ(r.Program,
            "uses(program(var(ident[fromB] type[Integer]) compoundstmt)) "
            "uses(program(var(ident[fromA] type[Integer]) compoundstmt)) compoundstmt");
  const Compiled bad = Parse("PascalScript", "uses 'bad.pas';\r\nbegin end.", &s);
  EXPECT_FALSE(bad.Ok);
  // The position refers to the unit's own text: in "begin x := end." column 12 is where "end"
  // stands. ErrorUnitName tells which unit that was.
  EXPECT_EQ(bad.Error, "Expression expected at 1:12");
  EXPECT_EQ(s.ErrorUnitName, "bad.pas");
}

// Each grammar is read once and shared; replacing a language's text drops the
// grammar read from the old one, and a compile that holds the old grammar
// finishes with it. What one script adds to its lexer (identifier
// characters 128..255) stays with that script.
TEST(LanguageGrammarsTest, GrammarsAreReadOnceAndReplacedWithTheirText) {
  const auto pascal = FindParsedGrammar("PascalScript");
  // Lookup ignores case and returns the same shared grammar object.
  EXPECT_EQ(FindParsedGrammar("pascalscript"), pascal);
  EXPECT_EQ(FindParsedGrammar("PascalScript")->Program(), pascal->Program());

  const std::string words =
      "<?xml version=\"1.0\"?><language><program><keyword text=\"alpha\" add=\"a\"/></program></language>";
  const std::string numbers =
      "<?xml version=\"1.0\"?><language><program><number add=\"n\"/></program></language>";
  AddLanguageGrammar("Swap", words);
  EXPECT_EQ(Parse("Swap", "alpha").Program, "a[alpha]");
  TfsScript s(nullptr);
  TfsILParser holder(&s);
  holder.SelectLanguage("Swap");
  AddLanguageGrammar("Swap", numbers);
  EXPECT_EQ(Parse("Swap", "42").Program, "n[42]");
  EXPECT_FALSE(Parse("Swap", "alpha").Ok);
  EXPECT_TRUE(holder.BuildIntermediateProgram("alpha"));

  TfsScript wide(nullptr);
  // The extension lets the two bytes above 127 in the accented name count as identifier
  // characters, but only for this script.
  wide.ExtendedIdentChars = true;
  const std::string accented = "begin caf\xC3\xA9 := 1 end.";
  EXPECT_TRUE(Parse("PascalScript", accented, &wide).Ok);
  // A default script, parsed between two extended ones, still rejects the name, so the extension
  // did not leak into the shared grammar.
  EXPECT_FALSE(Parse("PascalScript", accented).Ok);
  EXPECT_TRUE(Parse("PascalScript", accented, &wide).Ok);
}

TEST(LanguageGrammarsTest, RegistryReplacesAndFindsByName) {
  EXPECT_EQ(LanguageGrammarNames().size() >= 4, true);
  // The test expects JScript to be the first name the registry lists.
  EXPECT_EQ(LanguageGrammarNames()[0], "JScript");
  EXPECT_EQ(FindLanguageGrammar("pascalscript"), FindLanguageGrammar("PascalScript"));
  AddLanguageGrammar("Tiny", "<?xml version=\"1.0\"?><language><program><ident add=\"x\"/></program></language>");
  // Names match regardless of case, so "tiny" replaces the "Tiny" grammar just added rather than
  // adding a second one.
  AddLanguageGrammar("tiny", "<?xml version=\"1.0\"?><language/>");
  EXPECT_EQ(FindLanguageGrammar("TINY"), "<?xml version=\"1.0\"?><language/>");
  // No program rule: an empty one, which matches an empty text.
  EXPECT_TRUE(Parse("Tiny", "").Ok);
  AddLanguageGrammar("Broken", "<?xml version=\"1.0\"?><language><program><nosuchrule/></program></language>");
  // A grammar naming an unknown rule, like one that is not XML, throws when it is used rather than
  // when it is added.
  EXPECT_THROW(Parse("Broken", "x"), Exception);
  AddLanguageGrammar("NotXml", "language");
  EXPECT_THROW(Parse("NotXml", "x"), Exception);
  // The try block is used instead of EXPECT_THROW so that the exception's message text can also be
  // compared.
  try {
    FindLanguageGrammar("Cobol");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Language 'Cobol' not found");
  }
}

}  // namespace
