/*
 * Tests how a report evaluates expression text through its expression cache. The text can be
 * dataset fields, system variables, report variables, host values, IIF, aggregates, errors and the
 * wrapper routine each script language needs. The fixture has a one-record dataset registered as
 * frxDataset, a master band named MasterData1 on a report page, and a host value callback. Each
 * test calls PrepareScript before Calc, because Calc evaluates through the script set up there.
 * Results are compared as text, with Null shown as "Null", and failures are checked both as thrown
 * exceptions and as lines in report_.Errors().
 */
#include "report/frxExpressionCache.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/rtl/ObjectHandles.h"
#include "platform/rtl/SysUtils.h"
#include "report/frxBands.h"
#include "report/frxClass.h"
#include "report/frxPages.h"
#include "report/frxReportOptions.h"
#include "report/frxRes.h"
#include "script/fs_iinterpreter.h"
#include "tests/report/ReportDoubles.h"

namespace {

// A dataset of one record whose fields have fixed values and kinds.
class TFixedDataSet : public TfrxDataSet {
 public:
  explicit TFixedDataSet(TComponent* AOwner) : TfrxDataSet(AOwner) {}
  // Maps a field name to its value and the kind reported for it.
  std::map<std::string, std::pair<Variant, TfrxFieldType>> Fields;
  Variant Value(const std::string& Field) override {
    auto it = Fields.find(Field);
    // An unknown field reads as Null.
    return it == Fields.end() ? Variant(Null()) : it->second.first;
  }
  TfrxFieldType FieldType(const std::string& Field) override {
    auto it = Fields.find(Field);
    // An unknown field reports fftNumeric.
    return it == Fields.end() ? fftNumeric : it->second.second;
  }
};

class frxExpressionTest : public ::testing::Test {
 protected:
  frxExpressionTest() {
    ds_->SetUserName("frxDataset");
    // Name, Count and Flag are all Null but differ in kind, so the tests can see how Null converts
    // for each kind; Price and Qty carry 2.5 and 4.
    ds_->Fields = {{"Name", {Null(), fftString}},   {"Count", {Null(), fftNumeric}},
                   {"Flag", {Null(), fftBoolean}},  {"Price", {Variant(2.5), fftNumeric}},
                   {"Qty", {Variant(4), fftNumeric}}};
    // Registering the dataset lets names such as frxDataset."Price" resolve.
    report_.DataSets()->Add()->SetDataSet(ds_);
    band_->SetName("MasterData1");
    report_.OnGetValue = TfrxGetValueEvent(this, &frxExpressionTest::HostValue);
  }
  ~frxExpressionTest() override { delete ds_; }

  void HostValue(const std::string& Name, Variant& Value) {
    // Only HostNumber gets a value; any other name leaves Value as it came in.
    if (Name == "HostNumber") Value = 42;
  }

  // Sets the script up; the test fails when it does not compile.
  void PrepareScript(const std::string& Language = "PascalScript", const std::string& Script = "begin\nend.") {
    report_.ScriptLanguage = Language;
    report_.ScriptText()->SetText(Script);
    ASSERT_TRUE(report_.SetUpScript()) << report_.Errors()->Text();
  }

  // Keeps Null apart from empty text, so the Blank case is distinguishable from a Null string
  // field.
  std::string Text(const Variant& V) { return VarIsNull(V) ? "Null" : VarToStr(V); }

  // Members initialize in declaration order, so report_ exists before page_ is built on it, and
  // page_ exists before band_.
  ReportPartsScope parts_;
  TfrxReport report_{nullptr};
  // The dataset is created with no owner, and the destructor deletes it.
  TFixedDataSet* ds_ = new TFixedDataSet(nullptr);
  TfrxReportPage* page_ = new TfrxReportPage(&report_);
  TfrxMasterData* band_ = new TfrxMasterData(page_);
};

TEST_F(frxExpressionTest, NamesFieldsAndExpressions) {
  PrepareScript();
  TTestEngine* engine = TestEngine(report_);
  // With CurPage 4 and FirstPage 2, PAGE# gives 4+1=5 and page gives 4-2+1=3; TotalPages 9 less
  // FirstPage 2 gives totalpages 7.
  engine->TotalPages = 9;
  engine->CurLine = 3;
  engine->CurLineThrough = 17;
  report_.PreviewPages()->CurPage = 4;
  report_.PreviewPages()->FirstPage = 2;
  // Total holds "1+2", which evaluates to 3, and Doubled refers to it, giving 3*2=6.
  report_.Variables()->SetVariables("Total", Variant(std::string("1+2")));
  // A value containing a line break comes back as the text itself, not evaluated.
  report_.Variables()->SetVariables("Lines", Variant(std::string("a\r\nb")));
  report_.Variables()->SetVariables("Blank", Variant(std::string("  ")));
  report_.Variables()->SetVariables("Rate", Variant(3.5));
  report_.Variables()->SetVariables("Doubled", Variant(std::string("<Total> * 2")));

  struct Case {
    const char* expr;
    const char* value;
  };
  const Case cases[] = {
      // Null fields become what their kind shows as nothing.
      {"frxDataset.\"Name\"", ""},
      {"frxDataset.\"Count\"", "0"},
      {"frxDataset.\"Flag\"", "False"},
      {" frxDataset.\"Price\" ", "2.5"},
      // More than one field, or a field in a calculation, is an expression.
      {"<frxDataset.\"Price\"> * 2", "5"},
      {"<frxDataset.\"Price\"> + <frxDataset.\"Qty\">", "6.5"},
      // System variables in any letter case; "Page" counts from the restart.
      {"PAGE#", "5"},
      {"page", "3"},
      {"TotalPages#", "9"},
      {"totalpages", "7"},
      {"Line", "3"},
      {"LINE#", "17"},
      {"HostNumber", "42"},
      // Variables hold expressions, unless they hold lines or no text.
      {"Total", "3"},
      {"total", "3"},
      {"Lines", "a\r\nb"},
      {"Blank", "Null"},
      {"Rate", "3.5"},
      {"Doubled", "6"},
      {"MasterData1", ""},  // checked below: the band's handle
      {"IIF(1 > 2, <Missing>, 7)", "7"},
      {"IIF(2 > 1, 'yes', <Missing>)", "yes"},
  };
  for (const Case& c : cases) {
    // MasterData1 yields an object rather than text, so it is checked separately below.
    if (std::string(c.expr) == "MasterData1") continue;
    EXPECT_EQ(Text(report_.Calc(c.expr)), c.value) << c.expr;
  }
  EXPECT_EQ(VarToObject(report_.Calc("MasterData1")), band_);
  // IIF never evaluated the branch it did not take.
  EXPECT_EQ(report_.Errors()->Count(), 0) << report_.Errors()->Text();
  // With ConvertNulls off, the Null string field is no longer turned into empty text.
  report_.EngineOptions()->ConvertNulls = false;
  EXPECT_TRUE(VarIsNull(report_.Calc("frxDataset.\"Name\"")));
}

TEST_F(frxExpressionTest, VariablesThatReferToThemselvesRaiseOnce) {
  PrepareScript();
  // Self refers to itself directly, while A and B refer to each other.
  report_.Variables()->SetVariables("Self", Variant(std::string("Self")));
  report_.Variables()->SetVariables("A", Variant(std::string("<B> + 1")));
  report_.Variables()->SetVariables("B", Variant(std::string("<A>")));
  for (const char* name : {"Self", "A", "B"}) {
    try {
      report_.Calc(name);
      ADD_FAILURE() << name << " gave a value";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message.find("refers to itself"), std::string::npos) << name << ": " << e.Message;
    }
  }
  // Nothing of the chains is left behind: a plain variable still works.
  report_.Variables()->SetVariables("B", Variant(std::string("5")));
  // A now gives 5+1=6.
  EXPECT_EQ(Text(report_.Calc("A")), "6");
}

TEST_F(frxExpressionTest, BadExpressionsGiveOneErrorLineAndDoNotSpoilTheNextOnes) {
  PrepareScript();
  report_.CurObject = "Memo1";
  // The three failing calls together leave a single error line.
  for (int i = 0; i < 3; ++i) EXPECT_THROW(report_.Calc("1 +"), Exception);
  ASSERT_EQ(report_.Errors()->Count(), 1);
  // rfind at position 0 checks that the line starts with the current object, the resource text and
  // the quoted expression.
  EXPECT_EQ(report_.Errors()->Strings(0).rfind("Memo1: " + frxResources()->Lookup("clExprError") + " '1 +': ", 0),
            0u)
      << report_.Errors()->Strings(0);
  // A new expression after the failed one compiles.
  EXPECT_EQ(Text(report_.Calc("2 * 3")), "6");
  EXPECT_EQ(Text(report_.Calc("2 * 3")), "6");
  // The failed text left no entry, and the repeated "2 * 3" reused the first one's entry, so the
  // count is 1.
  EXPECT_EQ(report_.ExpressionCache()->Count(), 1);
  // Texts differing in letter case are separate expressions.
  EXPECT_EQ(Text(report_.Calc("iif(true, 1, 2)")), "1");
  const Integer kept = report_.ExpressionCache()->Count();
  EXPECT_EQ(Text(report_.Calc("IIF(true, 1, 2)")), "1");
  // Cache keys compare letter case, so the upper-case IIF text adds an entry.
  EXPECT_EQ(report_.ExpressionCache()->Count(), kept + 1);
  // A name no one knows is an error line and Null.
  EXPECT_TRUE(VarIsNull(report_.Calc("<Nobody>")));
  // IndexOf matches a whole line, so the error line must be exactly this text.
  EXPECT_EQ(report_.Errors()->IndexOf(frxResources()->Lookup("clUnknownVar") + " Nobody") >= 0, true)
      << report_.Errors()->Text();
  // The next set-up starts with an empty cache.
  PrepareScript();
  // SetUpScript empties the cache.
  EXPECT_EQ(report_.ExpressionCache()->Count(), 0);
}

TEST_F(frxExpressionTest, EveryLanguageGetsItsOwnFunctionText) {
  struct Case {
    const char* language;
    const char* text;
    const char* script;
  };
  const Case cases[] = {
      {"PascalScript", "function fr3f7: Variant; begin Result := 1+2 end; begin end.", "begin\nend."},
      {"C++Script", "Variant fr3f7() { return 1+2; } {}", "{\n}"},
      {"BasicScript", "function fr3f7\r\nreturn 1+2\r\nend function", ""},
      {"JScript", "function fr3f7() { return 1+2; }", ""},
  };
  for (const Case& c : cases) {
    // FunctionText wraps the expression in a routine with the given name, in the syntax of the
    // language.
    EXPECT_EQ(TfrxExpressionCache::FunctionText(c.language, "fr3f7", "1+2"), c.text);
    // BasicScript and JScript run with empty script text.
    PrepareScript(c.language, c.script);
    EXPECT_EQ(Text(report_.Calc("1+2")), "3") << c.language;
  }
  // A language without expressions gives an expression error.
  EXPECT_EQ(TfrxExpressionCache::FunctionText("Cobol", "f", "1"), "");
  report_.ScriptLanguage = "Cobol";
  // SetUpScript on the unknown language throws, and so does a later Calc.
  EXPECT_THROW(report_.SetUpScript(), Exception);
  EXPECT_THROW(report_.Calc("1+2"), Exception);
  EXPECT_NE(report_.Errors()->Text().find("Cobol"), std::string::npos) << report_.Errors()->Text();
}

TEST_F(frxExpressionTest, AggregatesAskTheEngine) {
  PrepareScript();
  TTestEngine* engine = TestEngine(report_);
  // The test engine answers every aggregate with 12, so the recorded calls are what tell the cases
  // apart.
  engine->AggregateResult = 12;
  EXPECT_EQ(Text(report_.Calc("SUM(<frxDataset.\"Price\">, MasterData1, 1)")), "12");
  EXPECT_EQ(Text(report_.Calc("COUNT(MasterData1)")), "12");
  EXPECT_EQ(Text(report_.Calc("MAX(5)")), "12");
  // Get sends aggregate calls it meets on to Calc.
  EXPECT_EQ(Text(report_.Calc("<AVG(2, MasterData1)>")), "12");
  // Each record is name|expression|band|flag. The band shows as "-" when none is given and the
  // flag as 0 when omitted; COUNT has no expression.
  EXPECT_EQ(engine->AggregateCalls,
            (std::vector<std::string>{"SUM|<frxDataset.\"Price\">|MasterData1|1", "COUNT||MasterData1|0", "MAX|5|-|0",
                                      "AVG|2|MasterData1|0"}));
}

TEST_F(frxExpressionTest, MacroArgumentsSeeTheLocalsOfTheRunningRoutine) {
  // Pick uses IIF inside a script routine, so the macro argument must see Local.
  PrepareScript("PascalScript",
        "function Pick(Flag: Boolean): Variant;\n"
        "var Local: Integer;\n"
        "begin\n"
        "  Local := 40;\n"
        "  Result := IIF(Flag, Local + 2, 0);\n"
        "end;\n"
        "begin\n"
        "end.");
  // With Flag true, IIF takes Local + 2, giving 40+2=42.
  EXPECT_EQ(Text(report_.Script()->CallRoutine("Pick", VarArrayOf({Variant(true)}))), "42");
  EXPECT_EQ(report_.Errors()->Count(), 0) << report_.Errors()->Text();
}

}  // namespace
