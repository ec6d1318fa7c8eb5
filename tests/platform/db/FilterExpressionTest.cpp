/*
 * Runs filter texts and OnFilterRecord handlers against a four-row People table and checks which
 * names pass, in record order. Pass turns filtering off, sets the options and the text, turns
 * filtering back on and joins the visible Name values into one comma list. Other tests check the
 * error text and the 1-based position given for each malformed expression, and that a failed parse
 * or a raising handler keeps the filter that was already in force. They also check how unknown
 * values combine with NOT, AND and OR, and test the LikeMatches wildcard matcher on its own.
 */
#include "platform/db/FilterExpression.h"

#include <gtest/gtest.h>

#include "tests/platform/db/DbFixture.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"

namespace {

class FilterExpressionTest : public DbTest {
 protected:
  FilterExpressionTest() {
    // Order Date contains a space, so a filter has to write it in brackets as [Order Date].
    ds_ = MakeTable("People", "Name:S20;City:S20;Qty:I;Price:F;Born:D;Member:B;Order Date:D");
    ds_->Open();
    // The origin T.CITY lets a filter name the City field by its origin, as the T.CITY case does.
    ds_->FieldByName("City")->SetOrigin("T.CITY");
    const TDateTime jan1 = EncodeDate(2021, 1, 1);
    // Jackson has no Price and no Order Date; Carl has only Name and Price. These gaps produce
    // every NULL and unknown result below.
    AddRows(ds_, {
                     {"Ann", "Oslo", 3, 1.5, jan1, true, jan1},
                     {"O'Brien", "Rome", 5, 2.5, jan1 + 1, false, jan1 + 40},
                     {"Jackson", "oslo", 7, Null(), jan1 + 2, true},
                     {"Carl", Null(), Null(), 10.0, Null(), Null()},
                 });
  }

  // The names of the records the filter lets through, in order.
  std::string Pass(const std::string& filter, TFilterOptions options = {}) {
    // Filtering goes off first, so the new options and text are only parsed when it comes back on.
    // A bad text then raises from SetFiltered(true), which BadExpressionsSayWhatAndWhere depends
    // on.
    ds_->SetFiltered(false);
    ds_->SetFilterOptions(options);
    ds_->SetFilter(filter);
    ds_->SetFiltered(true);
    std::string names;
    for (const std::string& n : Column(ds_, "Name")) names += (names.empty() ? "" : ",") + n;
    return names;
  }

  TADODataSet* ds_;
  // The cases read '1/2/2021' as the day after jan1, so they depend on the format settings this
  // member is built from.
  TFormatSettingsPin pin_{TFormatSettings()};
};

TEST_F(FilterExpressionTest, EachOperatorOnTheRecords) {
  // With Qty values 3, 5, 7 and null, 'Qty <> 5' keeps 3 and 7 and drops Carl, because a null is
  // neither equal nor unequal. 'Ja*' with = matches names that start with Ja. 'Qty = '7'' reads
  // the text as a number. 'Price < 2.0E1' keeps Carl's 10.0 and drops Jackson's null.
  const std::pair<const char*, const char*> cases[] = {
      {"Qty = 5", "O'Brien"},
      {"Qty <> 5", "Ann,Jackson"},  // a missing value is not unequal either
      {"Qty != 5", "Ann,Jackson"},
      {"Qty < 5", "Ann"},
      {"Qty <= 5", "Ann,O'Brien"},
      {"Qty > 5", "Jackson"},
      {"Qty >= 5", "O'Brien,Jackson"},
      {"(Name = 'Ann')", "Ann"},
      {"Name = 'O''Brien'", "O'Brien"},
      {"(Qty = NULL)", "Carl"},
      {"(Qty <> NULL)", "Ann,O'Brien,Jackson"},
      {"(Price IS NULL)", "Jackson"},
      {"(City IS NOT NULL)", "Ann,O'Brien,Jackson"},
      {"Name LIKE 'J%'", "Jackson"},
      {"Name LIKE '%son'", "Jackson"},
      {"Name LIKE '_nn'", "Ann"},
      {"Name NOT LIKE '%a%'", "Ann,O'Brien"},
      {"Qty BETWEEN 3 AND 5", "Ann,O'Brien"},
      {"Qty BETWEEN 5 AND 3", ""},
      {"Qty NOT BETWEEN 3 AND 5", "Jackson"},
      {"((Qty >= 3) AND (Qty <= 5))", "Ann,O'Brien"},
      {"Qty IN (3, 7)", "Ann,Jackson"},
      {"Qty NOT IN (3, 7)", "O'Brien"},
      {"(NOT ((Qty = 3) OR (Qty = 7)))", "O'Brien"},
      {"Member", "Ann,Jackson"},
      {"Member = True", "Ann,Jackson"},
      {"NOT Member", "O'Brien"},
      {"Member = FALSE OR Qty > 6", "O'Brien,Jackson"},
      {"Born = '1/2/2021'", "O'Brien"},
      {"((Born >= '1/2/2021') AND (Born < '1/3/2021'))", "O'Brien"},
      {"Born > '2021-01-02'", "Jackson"},
      {"[Order Date] > '1/5/2021'", "O'Brien"},
      {"T.CITY = 'Rome'", "O'Brien"},
      {"[City] = 'Rome' AND Price = 2.5", "O'Brien"},
      {"Price > -1 AND Price < 2.0E1", "Ann,O'Brien,Carl"},
      {"NOT (Qty = 3)", "O'Brien,Jackson"},
      {"Name = 'Ja*'", "Jackson"},
      {"Name <> 'Ja*'", "Ann,O'Brien,Carl"},
      {"Qty = '7'", "Jackson"},
      {"", "Ann,O'Brien,Jackson,Carl"},
  };
  for (auto [filter, expected] : cases) EXPECT_EQ(Pass(filter), expected) << filter;
}

TEST_F(FilterExpressionTest, CaseAndPartialOptions) {
  // Only Jackson's City is the lowercase 'oslo'; Ann's 'Oslo' matches only with foCaseInsensitive.
  EXPECT_EQ(Pass("City = 'oslo'"), "Jackson");
  EXPECT_EQ(Pass("City = 'OSLO'", {foCaseInsensitive}), "Ann,Jackson");
  EXPECT_EQ(Pass("Name LIKE 'a%'", {foCaseInsensitive}), "Ann");
  EXPECT_EQ(Pass("City IN ('ROME')", {foCaseInsensitive}), "O'Brien");
  EXPECT_EQ(Pass("Name = 'ja*'", {foCaseInsensitive}), "Jackson");
  EXPECT_EQ(Pass("Name = 'Ja*'", {foNoPartialCompare}), "");
}

TEST_F(FilterExpressionTest, BadExpressionsSayWhatAndWhere) {
  // Positions count characters from 1. In 'Qty # 5' the '#' is character 5. In 'Qty = ' position 7
  // is just past the six characters, where the operand was expected.
  const std::pair<const char*, const char*> cases[] = {
      {"Qty = ", "Expression expected but nothing found at position 7"},
      {"Qty = 5 )", "Filter expression incorrectly terminated at position 9"},
      {"(Qty = 5", "')' expected but nothing found at position 9"},
      {"Name = 'abc", "Unterminated string constant at position 8"},
      {"[Order Date = 1", "Unterminated field name at position 1"},
      {"Qty # 5", "Invalid filter expression character: '#' at position 5"},
      {"Nope = 1", "Field 'Nope' not found at position 1"},
      {"Qty < NULL", "NULL only allowed with '=' and '<>' at position 5"},
      {"Qty", "Field 'Qty' is not of type Boolean at position 1"},
      {"Qty + 1 = 2", "Arithmetic in filter expressions not supported at position 5"},
      {"SUM(Qty) > 1", "Aggregate expressions not allowed in filters at position 1"},
      {"Qty IN ()", "IN predicate list may not be empty at position 9"},
      {"Qty IN (1 2)", "')' or ',' expected but 2 found at position 11"},
      {"Qty IN 1", "'(' expected but 1 found at position 8"},
      {"Qty = 'many'", "Type mismatch in expression at position 7"},
      {"Born = 'someday'", "Type mismatch in expression at position 8"},
      {"Qty NOT = 1", "Invalid use of keyword at position 5"},
      {"Qty BETWEEN 1 OR 2", "Incorrectly formed filter expression at position 15"},
      {"AND", "Expression expected but AND found at position 1"},
      {"Qty = 99999999999999999999999999999999999999e999", "Constant out of range at position 7"},
  };
  for (auto [filter, message] : cases) {
    SCOPED_TRACE(filter);
    ds_->SetFiltered(false);
    ds_->SetFilter(filter);
    EXPECT_EQ(ErrorOf([&] { ds_->SetFiltered(true); }), message);
    // A rejected expression leaves Filtered false and all four records visible.
    EXPECT_FALSE(ds_->Filtered());
    EXPECT_EQ(ds_->RecordCount(), 4);
  }
  // A bad text while filtered leaves the old filter in force.
  Pass("Qty = 5");
  // While filtering is on, SetFilter parses at once. The bad text raises here, and Filter() and
  // the single O'Brien record stay as they were.
  EXPECT_THROW(ds_->SetFilter("Qty ="), EDatabaseError);
  EXPECT_EQ(ds_->Filter(), "Qty = 5");
  EXPECT_EQ(ds_->RecordCount(), 1);
  std::string deep(300, '(');
  EXPECT_THROW(TFilterExpression(*ds_, deep + "Qty = 1", {}, TExprParserMode::Filter), EDatabaseError);
}

TEST_F(FilterExpressionTest, FilterRecordEventAndRefiltering) {
  struct Handler : TObject {
    void OnFilter(TDataSet* ds, bool& accept) { accept = ds->FieldByName("Name")->AsString().size() > 3; }
  } h;
  ds_->SetOnFilterRecord(TFilterRecordEvent(&h, &Handler::OnFilter));
  // The text filter and the handler must both accept. The handler wants more than three
  // characters, so Ann drops out and the empty filter leaves O'Brien, Jackson and Carl.
  EXPECT_EQ(Pass(""), "O'Brien,Jackson,Carl");
  EXPECT_EQ(Pass("Qty > 4"), "O'Brien,Jackson");
  // An edit that no longer passes takes the record out; the cursor moves on.
  ds_->First();
  ds_->Edit();
  // O'Brien, the first record shown, gets Qty 1 and fails 'Qty > 4' at Post, which leaves Jackson
  // current and alone.
  ds_->FieldByName("Qty")->SetAsInteger(1);
  ds_->Post();
  EXPECT_EQ(ds_->RecordCount(), 1);
  EXPECT_EQ(ds_->FieldByName("Name")->AsString(), "Jackson");
  // A new record that does not pass is stored but not shown.
  ds_->AppendRecord({"Zoe", Null(), 1});
  EXPECT_EQ(ds_->RecordCount(), 1);
  ds_->SetFiltered(false);
  EXPECT_EQ(ds_->RecordCount(), 5);
  EXPECT_TRUE(ds_->Bof());  // changing the filter goes to the first record
}

// A filter handler that raises while a new filter chooses the records keeps
// the filter and the records shown before, for later views too.
TEST_F(FilterExpressionTest, ARaisingFilterHandlerKeepsTheFilterBefore) {
  struct Handler : TObject {
    bool Refuse = false;
    void OnFilter(TDataSet* ds, bool& accept) {
      // Raises only on Jackson, a record the new filter 'Qty > 5' would keep, so the failure comes
      // partway through choosing the records.
      if (Refuse && ds->FieldByName("Name")->AsString() == "Jackson") throw EDatabaseError("filter refused");
      accept = true;
    }
  } h;
  EXPECT_EQ(Pass("Qty > 3"), "O'Brien,Jackson");
  ds_->SetOnFilterRecord(TFilterRecordEvent(&h, &Handler::OnFilter));
  h.Refuse = true;
  EXPECT_EQ(ErrorOf([&] { ds_->SetFilter("Qty > 5"); }), "filter refused");
  h.Refuse = false;
  EXPECT_EQ(ds_->Filter(), "Qty > 3");
  EXPECT_EQ(ds_->RecordCount(), 2);
  // A new order shows the records again, through the filter still in force.
  ds_->SetIndexFieldNames("Name");
  std::string names;
  for (const std::string& n : Column(ds_, "Name")) names += (names.empty() ? "" : ",") + n;
  EXPECT_EQ(names, "Jackson,O'Brien");
}

// A date outside the years 100..9999 has no text: a text comparison with it
// is unknown instead of an error (found by the fuzz target).
TEST_F(FilterExpressionTest, ValuesWithoutTextAreUnknown) {
  ds_->AppendRecord({"Old", Null(), Null(), Null(), -700000.0});
  // Every dated record makes LIKE '%' true, so NOT drops it. Carl's null Born is unknown, and so
  // is Old's date that has no text, so nothing passes.
  EXPECT_EQ(Pass("NOT (Born LIKE '%')", {foCaseInsensitive}), "");
  EXPECT_EQ(Pass("Born LIKE '%' OR Name = 'Old'"), "Ann,O'Brien,Jackson,Old");
  // Name = 'O*' picks O'Brien and Old. Old also passes the date comparison with <>, so only
  // comparisons made on text become unknown.
  EXPECT_EQ(Pass("Name = 'O*' AND Born <> '1/1/2021'"), "O'Brien,Old");
}

TEST(LikeMatchesTest, WildcardsAndCharacters) {
  struct Case {
    const char* Text;
    const char* Pattern;
    bool CaseInsensitive;
    bool Match;
  };
  // '%' matches any run of characters, including none, and '_' matches exactly one. '_' takes each
  // of the two CJK characters whole, although each is several bytes. A pattern must cover the
  // whole text, so 'a%c' fails on 'abcd'.
  const Case cases[] = {
      {"Jackson", "%son", false, true}, {"Jackson", "%SON", false, false}, {"Jackson", "%SON", true, true},
      {"abc", "a_c", false, true},      {"abc", "a_", false, false},       {"", "%", false, true},
      {"", "_", false, false},          {"汉字ab", "__ab", false, true},    {"a%b", "a%b", false, true},
      {"aXbXc", "a%b%c", false, true},  {"abc", "%%%", false, true},       {"abcd", "a%c", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(LikeMatches(c.Text, c.Pattern, c.CaseInsensitive), c.Match) << c.Pattern;
  // There are 20000 a's, thirty '%a' pairs and no b to end on. The ways to share the a's among
  // thirty % runs are far too many to try one by one.
  std::string text(20000, 'a'), pattern;
  for (int i = 0; i < 30; ++i) pattern += "%a";
  EXPECT_FALSE(LikeMatches(text, pattern + "%b", false));  // no blow-up
}

}  // namespace
