/*
 * Tests filter criteria: operators evaluated against record values, null and date operators, bool
 * groups, update brackets and change notices, removal of conditions by column, assign and compare,
 * filter and display text, the binary stream form and its rejection of bad input, value lists, the
 * translation routine and the wrapped stream form. TFilterFieldStandIn is a column carrying a
 * name, a caption, an ID and one value per record. TItem reads record values from its column, and
 * TCriteria maps columns to IDs and back, creates TItem conditions and counts OnChanged notices.
 * The FilterTest fixture pins English format settings and provides two columns with IDs 3 and 4.
 * Matches evaluates one condition on the Amount column against a single record.
 */
#include "suite/data/cxFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Clock.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "suite/data/cxDataStreams.h"
#include "suite/data/cxFilterConsts.h"
#include "suite/data/cxFilterValueList.h"

namespace {

// A column: its name, caption, number in streams and one value per record.
struct TFilterFieldStandIn : TObject {
  TFilterFieldStandIn(std::string name, std::string caption, Integer id) : Name(std::move(name)), Caption(std::move(caption)), ID(id) {}
  std::string Name, Caption;
  Integer ID;
  std::vector<Variant> Values;
};

class TItem : public TcxFilterCriteriaItem {
 public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  // A missing or unrelated link gives Null. A record index past Values throws from at().
  Variant RecordValueOf(Integer ARecordIndex) override {
    auto* field = dynamic_cast<TFilterFieldStandIn*>(ItemLink());
    return field ? field->Values.at(static_cast<size_t>(ARecordIndex)) : Null();
  }
  // Both methods cast without a check, so they need a linked column.
  std::string LinkCaption() override { return static_cast<TFilterFieldStandIn*>(ItemLink())->Caption; }
  std::string LinkFieldName() override { return static_cast<TFilterFieldStandIn*>(ItemLink())->Name; }
};

class TCriteria : public TcxFilterCriteria {
 public:
  std::vector<TFilterFieldStandIn*> Fields;
  int Changes = 0;
  // Bound in the constructor, so Changes counts every change notice this criteria sends.
  TCriteria() { OnChanged = TNotifyEvent(this, &TCriteria::Count); }
  void Count(TObject*) { ++Changes; }
  // A link that is not a column has ID -1.
  Integer ItemLinkID(TObject* AItemLink) override {
    auto* field = dynamic_cast<TFilterFieldStandIn*>(AItemLink);
    return field ? field->ID : -1;
  }
  // Linear search over Fields. An unknown ID gives nullptr, which leaves a condition that is read
  // back with no link.
  TObject* ItemLinkByID(Integer AID) override {
    for (TFilterFieldStandIn* f : Fields)
      if (f->ID == AID) return f;
    return nullptr;
  }
  TcxFilterCriteriaItem* CreateCriteriaItem(TcxFilterCriteriaItemList* AParent, const std::string& ADisplayValue,
                                            const Variant& AValue, TcxFilterOperatorKind AOperatorKind,
                                            TObject* AItemLink) override {
    // Every condition added or read is a TItem, so record values come from the column.
    return new TItem(AParent, ADisplayValue, AValue, AOperatorKind, AItemLink);
  }
};

struct FilterTest : testing::Test {
  // Keeps the English format settings for the whole test, so date and number texts do not depend
  // on the machine.
  TFormatSettingsPin english;
  TFilterFieldStandIn name{"Name", "Customer name", 3};
  TFilterFieldStandIn amount{"Amount", "Amount", 4};
  TCriteria criteria;
  // Fields must hold both columns so that reading a stream can resolve IDs 3 and 4.
  FilterTest() { criteria.Fields = {&name, &amount}; }

  std::vector<Byte> Stream(TcxFilterCriteria& c) {
    TMemoryStream s;
    c.WriteCriteria(&s);
    // Copies exactly Size() bytes of what WriteCriteria wrote.
    const auto* p = static_cast<const Byte*>(s.Memory());
    return std::vector<Byte>(p, p + s.Size());
  }
  void Read(TcxFilterCriteria& c, const std::vector<Byte>& bytes) {
    TMemoryStream s;
    // An empty byte list leaves an empty stream. The position is reset to 0 so the reader starts
    // at the first byte.
    if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
    s.SetPosition(0);
    c.ReadCriteria(&s);
  }
  // One condition on the amount, evaluated against one record value.
  bool Matches(TcxFilterOperatorKind kind, const Variant& value, const Variant& recordValue,
               TcxFilterCriteriaOptions options = {}) {
    // A fresh criteria on each call keeps options and conditions from leaking between cases. The
    // column is reset to a single record at index 0.
    TCriteria c;
    c.Fields = {&amount};
    c.SetOptions(options);
    amount.Values = {recordValue};
    c.Root()->AddCondition(&amount, kind, value, "");
    return c.EvaluateRecord(0);
  }
};

// Builds the two-element array used for between bounds and short in-lists.
Variant Pair(const Variant& a, const Variant& b) { return VarArrayOf({a, b}); }

}  // namespace

TEST_F(FilterTest, OperatorsAgainstRecordValues) {
  struct Case {
    TcxFilterOperatorKind kind;
    Variant value, record;
    TcxFilterCriteriaOptions options;
    bool expected;
  };
  // Null equals Null. A Null record passes not-equal unless fcoIgnoreNull is set, passes less and
  // fails greater. Like uses % and _ and is case sensitive unless fcoCaseInsensitive is set.
  // Between includes both bounds, and reversed bounds match nothing. Null and an empty text are
  // equal only with fcoSoftNull. With fcoSoftCompare, a text compared to an integer list fails
  // quietly.
  const Case cases[] = {
      {foEqual, 5, 5, {}, true},
      {foEqual, 5, 6, {}, false},
      {foEqual, Null(), Null(), {}, true},
      {foEqual, Null(), 5, {}, false},
      {foNotEqual, 5, 6, {}, true},
      {foNotEqual, 5, Null(), {}, true},
      {foNotEqual, 5, Null(), {fcoIgnoreNull}, false},
      {foNotEqual, Null(), 5, {}, true},
      {foLess, 5, Null(), {}, true},
      {foGreater, 5, Null(), {}, false},
      {foLessEqual, 5, 5, {}, true},
      {foGreaterEqual, 5, 4, {}, false},
      {foLess, 5, "abc", {}, true},  // incomparable compares as -1, never raises
      {foLike, "%son", "Jackson", {}, true},
      {foNotLike, "%son", "Jackson", {}, false},
      {foLike, "a_c", "abc", {}, true},
      {foLike, "A%", "abc", {}, false},
      {foLike, "A%", "abc", {fcoCaseInsensitive}, true},
      {foLike, Null(), Null(), {}, true},
      {foNotLike, Null(), "x", {}, true},
      {foBetween, Pair(1, 5), 1, {}, true},
      {foBetween, Pair(1, 5), 5, {}, true},
      {foBetween, Pair(1, 5), 6, {}, false},
      {foBetween, Pair(5, 1), 3, {}, false},
      {foBetween, Pair(1, 5), Null(), {}, false},
      {foNotBetween, Pair(1, 5), 6, {}, true},
      {foInList, Pair("a", "b"), "a", {}, true},
      {foInList, Pair("a", "b"), "c", {}, false},
      {foNotInList, Pair("a", "b"), "c", {}, true},
      {foInList, VarArrayOf({"abc"}), "ABC", {fcoCaseInsensitive}, true},
      {foEqual, "abc", "ABC", {fcoCaseInsensitive}, true},
      {foEqual, "abc", "ABC", {}, false},
      {foEqual, Null(), "", {}, false},
      {foEqual, Null(), "", {fcoSoftNull}, true},
      {foInList, Pair(1, 2), "x", {fcoSoftCompare}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kind << " " << VarToStr(c.record));
    EXPECT_EQ(Matches(c.kind, c.value, c.record, c.options), c.expected);
  }
  // Without fcoSoftCompare, the same in-list comparison raises EVariantError.
  EXPECT_THROW(Matches(foInList, Pair(1, 2), "x"), EVariantError);
}

TEST_F(FilterTest, NullValuesTakeTheNullOperators) {
  // With a Null value, equal becomes the null operator, shown as "blank", and not-like becomes the
  // not-null operator. Less keeps its own operator.
  auto* equal = criteria.Root()->AddCondition(&name, foEqual, Null(), "");
  auto* notLike = criteria.Root()->AddCondition(&name, foNotLike, Null(), "");
  auto* less = criteria.Root()->AddCondition(&name, foLess, Null(), "");
  EXPECT_EQ(equal->Operator()->ClassType(), TcxFilterNullOperator::StaticClass());
  EXPECT_EQ(equal->DisplayValue(), "blank");
  EXPECT_EQ(notLike->Operator()->ClassType(), TcxFilterNotNullOperator::StaticClass());
  EXPECT_EQ(less->Operator()->ClassType(), TcxFilterLessOperator::StaticClass());
  // The base operator is abstract, so Sign and Matches both raise.
  TcxFilterOperator plain(nullptr);
  EXPECT_THROW(plain.Sign(), EAbstractError);
  EXPECT_THROW(plain.Matches(1, 1), EAbstractError);
}

TEST_F(FilterTest, GroupsCombineAllTheirChildren) {
  struct Case {
    TcxFilterBoolOperatorKind kind;
    std::vector<bool> children;
    bool expected;
  };
  // A group with no children is true even when negated. Otherwise the negating kinds invert their
  // and or or result.
  const Case cases[] = {
      {fboAnd, {}, true},           {fboNotAnd, {}, true},          {fboAnd, {true, false}, false},
      {fboOr, {false, true}, true}, {fboNotAnd, {true, false}, true}, {fboNotAnd, {true, true}, false},
      {fboNotOr, {false}, true},    {fboNotOr, {false, true}, false}, {fboNotOr, {false, false}, true},
  };
  // The column holds 1, so an equal-1 child is true and a not-equal-1 child is false.
  amount.Values = {1};
  for (const Case& c : cases) {
    TCriteria t;
    t.Root()->AssignBoolOperatorKind(c.kind);
    for (bool child : c.children) t.Root()->AddCondition(&amount, child ? foEqual : foNotEqual, 1, "1");
    EXPECT_EQ(t.EvaluateRecord(0), c.expected) << c.kind << " " << c.children.size();
  }
}

TEST_F(FilterTest, DateRangesFollowTheClock) {
  TFakeClockScope scope(1000, EncodeDate(2024, 1, 15) + 0.5);
  TFakeClock& clock = scope.Clock();
  // A condition with a Null value and a date operator exposes its range. The expected pairs run
  // from the first day of the period to the first day of the next one.
  auto range = [&](TcxFilterOperatorKind kind) {
    TCriteria c;
    auto* item = c.Root()->AddCondition(&amount, kind, Null(), "");
    auto* op = static_cast<TcxFilterDateOperator*>(item->Operator());
    return std::make_pair(op->RangeStart(), op->RangeEnd());
  };
  using R = std::pair<double, double>;
  EXPECT_EQ(range(foLastMonth), R(EncodeDate(2023, 12, 1), EncodeDate(2024, 1, 1)));
  EXPECT_EQ(range(foThisMonth), R(EncodeDate(2024, 1, 1), EncodeDate(2024, 2, 1)));
  EXPECT_EQ(range(foNextMonth), R(EncodeDate(2024, 2, 1), EncodeDate(2024, 3, 1)));
  EXPECT_EQ(range(foLastYear), R(EncodeDate(2023, 1, 1), EncodeDate(2024, 1, 1)));
  EXPECT_EQ(range(foNextYear), R(EncodeDate(2025, 1, 1), EncodeDate(2026, 1, 1)));
  EXPECT_EQ(range(foYesterday), R(EncodeDate(2024, 1, 14), EncodeDate(2024, 1, 15)));
  clock.SetNow(EncodeDate(2024, 12, 10));
  // Next month and this month cross into the following year correctly when the clock is in the
  // last month of a year.
  EXPECT_EQ(range(foNextMonth), R(EncodeDate(2025, 1, 1), EncodeDate(2025, 2, 1)));
  EXPECT_EQ(range(foThisMonth), R(EncodeDate(2024, 12, 1), EncodeDate(2025, 1, 1)));
  clock.SetNow(EncodeDate(2024, 11, 10));
  EXPECT_EQ(range(foNextMonth), R(EncodeDate(2024, 12, 1), EncodeDate(2025, 1, 1)));
  {
    TFormatSettings monday = TFormatSettings::English();
    monday.FirstDayOfWeek = 0;
    // With these settings, this week for a Sunday runs from the Monday before it up to the next
    // Monday, and last week is the seven days before that.
    TFormatSettingsPin pin(monday);
    clock.SetNow(EncodeDate(2024, 3, 10));  // a Sunday
    EXPECT_EQ(range(foThisWeek), R(EncodeDate(2024, 3, 4), EncodeDate(2024, 3, 11)));
    EXPECT_EQ(range(foLastWeek), R(EncodeDate(2024, 2, 26), EncodeDate(2024, 3, 4)));
  }

  // Today at 23:59 passes "is today", tomorrow 00:00 does not; after midnight
  // the same condition follows the new day.
  const double today = EncodeDate(2024, 3, 10);
  clock.SetNow(today + 0.5);
  TCriteria c;
  // Record 0 is late today, record 1 is the start of tomorrow and record 2 is Null. The range end
  // is exclusive, so only record 0 passes.
  amount.Values = {VarFromDateTime(today + EncodeTime(23, 59, 0, 0)), VarFromDateTime(today + 1), Null()};
  c.Root()->AddCondition(&amount, foToday, Null(), "");
  EXPECT_TRUE(c.EvaluateRecord(0));
  EXPECT_FALSE(c.EvaluateRecord(1));
  EXPECT_FALSE(c.EvaluateRecord(2));
  // Moving the clock into the next day shifts the same condition's range without rebuilding it.
  clock.SetNow(today + 1.25);
  EXPECT_FALSE(c.EvaluateRecord(0));
  EXPECT_TRUE(c.EvaluateRecord(1));
}

TEST_F(FilterTest, UpdateBracketsAndRemovalByLink) {
  // Three additions inside one update bracket send a single change notice.
  criteria.BeginCriteriaUpdate();
  for (int i = 0; i < 3; ++i) criteria.Root()->AddCondition(&name, foEqual, i, "");
  criteria.EndCriteriaUpdate();
  EXPECT_EQ(criteria.Changes, 1);
  // Setting options to their current value sends no notice.
  criteria.SetOptions({});
  EXPECT_EQ(criteria.Changes, 1);
  criteria.ClearCriteria();

  TFilterFieldStandIn x{"X", "X", 1}, y{"Y", "Y", 2}, z{"Z", "Z", 5};
  criteria.Fields = {&x, &y, &z};
  // and(X, or(Y)): removing Y frees the empty group.
  criteria.Root()->AddCondition(&x, foEqual, 1, "1");
  criteria.Root()->AddGroup(fboOr)->AddCondition(&y, foEqual, 1, "1");
  criteria.Changes = 0;
  // Removing the only child of the or group also frees that empty group, with one notice for the
  // whole removal.
  criteria.RemoveItemsByLink(&y);
  EXPECT_EQ(criteria.Changes, 1);
  ASSERT_EQ(criteria.Root()->ChildCount(), 1);
  EXPECT_FALSE(criteria.Root()->ChildAt(0)->IsGroup());
  criteria.RemoveItemsByLink(&y);
  EXPECT_EQ(criteria.Changes, 1) << "nothing removed, nothing told";

  // and(or(Y, Z), X): the group dissolves and Z moves to the end.
  criteria.ClearCriteria();
  auto* group = criteria.Root()->AddGroup(fboOr);
  group->AddCondition(&y, foEqual, 1, "1");
  group->AddCondition(&z, foEqual, 1, "1");
  criteria.Root()->AddCondition(&x, foEqual, 1, "1");
  criteria.RemoveItemsByLink(&y);
  ASSERT_EQ(criteria.Root()->ChildCount(), 2);
  EXPECT_EQ(static_cast<TcxFilterCriteriaItem*>(criteria.Root()->ChildAt(0))->ItemLink(), &x);
  EXPECT_EQ(static_cast<TcxFilterCriteriaItem*>(criteria.Root()->ChildAt(1))->ItemLink(), &z);

  // not-and(Y, Z) left with Z stays a negating group.
  criteria.ClearCriteria();
  // A negating group keeps its kind with a single child. On a record where Z is 1 it evaluates to
  // not (Z = 1), which is false.
  auto* negated = criteria.Root()->AddGroup(fboNotAnd);
  negated->AddCondition(&y, foEqual, 1, "1");
  negated->AddCondition(&z, foEqual, 1, "1");
  z.Values = {1};
  criteria.RemoveItemsByLink(&y);
  ASSERT_EQ(criteria.Root()->ChildCount(), 1);
  ASSERT_TRUE(criteria.Root()->ChildAt(0)->IsGroup());
  EXPECT_FALSE(criteria.EvaluateRecord(0)) << "not (Z = 1) on Z = 1";
}

TEST_F(FilterTest, AssignCopiesAndSkipsEqualTrees) {
  criteria.SetMaxValueListCount(7);
  criteria.SetDateTimeFormat("yyyy-mm-dd");
  criteria.Root()->AddCondition(&name, foLike, "a%", "a%");
  TCriteria copy;
  copy.Fields = criteria.Fields;
  // Assign copies the conditions together with settings such as the value-list limit and the date
  // format, so both stream forms match.
  copy.Assign(&criteria);
  EXPECT_EQ(Stream(copy), Stream(criteria));
  EXPECT_EQ(copy.MaxValueListCount(), 7);
  EXPECT_TRUE(copy.SameCriteria(&criteria));
  auto* before = copy.Root()->ChildAt(0);
  // A second Assign of an equal tree keeps the existing nodes, so the child pointer is unchanged.
  copy.Assign(&criteria);
  EXPECT_EQ(copy.Root()->ChildAt(0), before) << "an equal tree is left alone";

  criteria.SetOptions({fcoSoftNull});
  // RestoreDefaults clears the options but keeps the value-list limit and the date format.
  criteria.RestoreDefaults();
  EXPECT_TRUE(criteria.Options().Empty());
  EXPECT_EQ(criteria.MaxValueListCount(), 7);
  EXPECT_EQ(criteria.DateTimeFormat(), "yyyy-mm-dd");

  TCriteria empty;
  // With no conditions the root is empty, but a non-default bool kind still counts as content.
  empty.Root()->AssignBoolOperatorKind(fboOr);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(empty.HasContent());
}

TEST_F(FilterTest, TextForms) {
  struct Case {
    const char* name;
    std::function<void(TCriteria&)> build;
    const char* expression;
    const char* display;
  };
  // Adds a condition on the Name column with the given display value.
  auto leaf = [&](TCriteria& c, TcxFilterOperatorKind kind, const Variant& v, const char* shown) {
    c.Root()->AddCondition(&name, kind, v, shown);
  };
  // The filter text uses field names, upper-case keywords, quoted strings with doubled quote marks
  // and NULL. The display text uses the caption, the display value and lower-case words, with
  // blank for Null. A not group nests its children in an extra pair of brackets.
  const Case cases[] = {
      {"equal", [&](TCriteria& c) { leaf(c, foEqual, "Smith", "Smith"); }, "(Name = 'Smith')",
       "(Customer name = Smith)"},
      {"or",
       [&](TCriteria& c) {
         c.Root()->AssignBoolOperatorKind(fboOr);
         leaf(c, foEqual, 1, "1");
         leaf(c, foLess, 2, "2");
       },
       "(Name = 1) OR (Name < 2)", "(Customer name = 1) or (Customer name < 2)"},
      {"not and",
       [&](TCriteria& c) {
         c.Root()->AssignBoolOperatorKind(fboNotAnd);
         leaf(c, foEqual, 1, "1");
         leaf(c, foEqual, 2, "2");
       },
       "NOT ((Name = 1) AND (Name = 2))", "not ((Customer name = 1) and (Customer name = 2))"},
      {"between", [&](TCriteria& c) { leaf(c, foBetween, Pair(1, 5), "1;5"); }, "(Name BETWEEN 1 AND 5)",
       "(Customer name between 1 and 5)"},
      {"in list", [&](TCriteria& c) { leaf(c, foInList, Pair("a", "b"), "a; b"); }, "(Name IN ('a', 'b'))",
       "(Customer name in (a, b))"},
      {"null", [&](TCriteria& c) { leaf(c, foEqual, Null(), ""); }, "(Name = NULL)", "(Customer name = blank)"},
      {"quote", [&](TCriteria& c) { leaf(c, foEqual, "O'Brien", "O'Brien"); }, "(Name = 'O''Brien')",
       "(Customer name = O'Brien)"},
      {"like", [&](TCriteria& c) { leaf(c, foLike, "abc%", "abc%"); }, "(Name LIKE 'abc%')",
       "(Customer name LIKE abc%)"},
      {"nested", [&](TCriteria& c) {
         leaf(c, foEqual, 1, "1");
         c.Root()->AddGroup(fboNotOr)->AddCondition(&name, foEqual, 2, "2");
       },
       "(Name = 1) AND (NOT ((Name = 2)))", "(Customer name = 1) and (not ((Customer name = 2)))"},
  };
  for (const Case& c : cases) {
    TCriteria t;
    c.build(t);
    EXPECT_EQ(t.BuildFilterText(), c.expression) << c.name;
    EXPECT_EQ(t.BuildDisplayText(), c.display) << c.name;
  }

  TCriteria t;
  // With operator descriptions on, the display uses words such as equals, begins with and is
  // blank. A trailing % pattern is shown as begins with.
  t.SetOptions({fcoShowOperatorDescription});
  leaf(t, foEqual, "Smith", "Smith");
  leaf(t, foLike, "abc%", "abc%");
  leaf(t, foEqual, Null(), "");
  EXPECT_EQ(t.BuildDisplayText(),
            "(Customer name equals Smith) and (Customer name begins with abc) and (Customer name is blank)");
  t.SetTranslateBetween(true);
  t.ClearCriteria();
  leaf(t, foBetween, Pair(1, 5), "1;5");
  // With TranslateBetween on, between is written as a pair of >= and <= conditions.
  EXPECT_EQ(t.BuildFilterText(), "((Name >= 1) AND (Name <= 5))");
  t.SetTranslateIn(true);
  t.ClearCriteria();
  leaf(t, foNotInList, Pair(1, 2), "1;2");
  // With TranslateIn on, not-in-list becomes NOT around an OR of equalities.
  EXPECT_EQ(t.BuildFilterText(), "(NOT ((Name = 1) OR (Name = 2)))");
}

TEST_F(FilterTest, DatesAndKeysInTheExpression) {
  TFakeClockScope scope(1000, EncodeDate(2024, 5, 6) + 0.3);
  criteria.Root()->AddCondition(&name, foToday, Null(), "");
  // Today expands to a range from today to tomorrow, with the dates in the pinned short date form.
  EXPECT_EQ(criteria.BuildFilterText(), "((Name >= '5/6/2024') AND (Name < '5/7/2024'))");
  EXPECT_EQ(criteria.BuildDisplayText(), "(Customer name is today)");
  // The quoted x in the format is copied as a literal, giving year, x, then month.
  criteria.SetDateTimeFormat("yyyy'x'mm");
  criteria.ClearCriteria();
  criteria.Root()->AddCondition(&name, foEqual, VarFromDateTime(EncodeDate(2024, 5, 6)), "");
  EXPECT_EQ(criteria.BuildFilterText(), "(Name = '2024x05')");

  // A field name listing two fields separated by a semicolon makes a compound key. A two-element
  // value is split over the fields and joined with AND.
  TFilterFieldStandIn key{"A; B", "Key", 9};
  criteria.ClearCriteria();
  criteria.Root()->AddCondition(&key, foEqual, Pair(1, "x"), "");
  EXPECT_EQ(criteria.BuildFilterText(), "((A = 1) AND (B = 'x'))");
  criteria.ClearCriteria();
  criteria.Root()->AddCondition(&key, foEqual, VarArrayOf({1, 2, 3}), "");
  // Three values for a two-field key raise EVariantError.
  EXPECT_THROW(criteria.BuildFilterText(), EVariantError);
}

TEST_F(FilterTest, StreamBytes) {
  using Bytes = std::vector<Byte>;
  // The expected bytes fix the exact stream layout, so any change in what WriteCriteria writes
  // shows up here.
  EXPECT_EQ(Stream(criteria), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}));
  criteria.Root()->AddCondition(&name, foEqual, 5, "5");
  const Bytes one{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0, 0, 0, 0x00, 0x00, 0x01, 0, 0, 0, '5', 0x03, 0, 0, 0, 0x02, 0x05};
  EXPECT_EQ(Stream(criteria), one);

  TCriteria other;
  other.Fields = criteria.Fields;
  auto* group = other.Root()->AddGroup(fboNotOr);
  group->AddCondition(&amount, foBetween, Pair(1, 2), "1;2");
  const Bytes grouped = Stream(other);
  const Bytes head{0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0x01, 0x03, 1, 0, 0, 0, 0x00, 0x08};
  // Only the head and tail of the grouped stream are compared.
  EXPECT_EQ(Bytes(grouped.begin(), grouped.begin() + static_cast<long>(head.size())), head);
  const Bytes tail{0x01, 0x02, 0x02, 0x02, 0x01, 0x02, 0x02};
  EXPECT_EQ(Bytes(grouped.end() - static_cast<long>(tail.size()), grouped.end()), tail);

  TCriteria back;
  back.Fields = criteria.Fields;
  Read(back, grouped);
  // Reading back reproduces the same bytes and sends exactly one change notice.
  EXPECT_EQ(Stream(back), grouped);
  EXPECT_EQ(back.Changes, 1);
  // This short stream reads as empty criteria with an and root.
  Read(back, {0, 0, 0, 0});
  EXPECT_TRUE(back.IsEmpty());
  EXPECT_EQ(back.Root()->BoolOperatorKind(), fboAnd);

  // An unknown item number keeps the condition with no link.
  Bytes unknown = one;
  unknown[16] = 0x63;
  Read(back, unknown);
  ASSERT_EQ(back.Root()->ChildCount(), 1);
  EXPECT_EQ(static_cast<TcxFilterCriteriaItem*>(back.Root()->ChildAt(0))->ItemLink(), nullptr);
}

TEST_F(FilterTest, RefusedStreamsLeaveTheCriteriaAlone) {
  using Bytes = std::vector<Byte>;
  criteria.Root()->AddCondition(&name, foEqual, 5, "5");
  const Bytes before = Stream(criteria);
  Bytes deep = {0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0};
  // Repeats the same group record 70 times, giving 70 levels of nesting.
  for (int i = 0; i < 70; ++i) deep.insert(deep.end(), {0x01, 0x00, 0x01, 0, 0, 0});
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"short", {0xFF, 0xFF}},
      {"root kind 4", {0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 0}},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
      {"count past the end", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0x10, 0, 0, 0, 0}},
      {"old form negative", {0xFE, 0xFF, 0xFF, 0xFF}},
      {"operator kind 24", {0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0, 24, 0, 0, 0, 0, 3, 0, 0, 0, 0}},
      {"bad variant tag", {0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 7}},
      {"good node then truncated", {0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0}},
      {"nested too deep", deep},
  };
  // Each refused stream raises EReadError and leaves the criteria's bytes, change count and lock
  // count as they were before the read.
  for (const Case& c : cases) {
    criteria.Changes = 0;
    EXPECT_THROW(Read(criteria, c.bytes), EReadError) << c.name;
    EXPECT_EQ(Stream(criteria), before) << c.name;
    EXPECT_EQ(criteria.Changes, 0) << c.name;
    EXPECT_EQ(criteria.LockCount(), 0) << c.name;
  }
}

TEST_F(FilterTest, ValueList) {
  auto list = criteria.CreateValueList();
  // Values are kept sorted and without duplicates: 3, 1, 2, 2 becomes 1, 2, 3.
  for (int v : {3, 1, 2, 2}) list->AddEntry(fviValue, v, false, std::to_string(v));
  ASSERT_EQ(list->EntryCount(), 3);
  EXPECT_EQ(list->EntryAt(0).Value.AsInteger(), 1);
  EXPECT_EQ(list->EntryAt(2).Value.AsInteger(), 3);
  list->AddEntry(fviAll, Null(), false, "(All)");
  list->AddEntry(fviCustom, Null(), false, "(Custom...)");
  list->AddEntry(fviBlanks, Null(), false, "(Blanks)");
  // The All, Custom and Blanks entries go ahead of the values, so the first value moves to index
  // 3.
  EXPECT_EQ(list->EntryAt(2).Kind, fviBlanks);
  EXPECT_EQ(list->FirstValueIndex(), 3);

  // Conditions map to entries.
  auto* onTwo = criteria.Root()->AddCondition(&name, foEqual, 2, "2");
  auto* onNine = criteria.Root()->AddCondition(&name, foEqual, 9, "9");
  auto* blank = criteria.Root()->AddCondition(&name, foEqual, Null(), "");
  auto* nonBlank = criteria.Root()->AddCondition(&name, foNotEqual, Null(), "");
  auto* inGroup = criteria.Root()->AddGroup(fboOr)->AddCondition(&name, foEqual, 2, "2");
  // Equal to 2 maps to value entry 4. A value not in the list maps to entry 0 and a condition
  // inside a group to entry 1. Null equality maps to the blanks entry, and not-equal Null or a
  // null condition gives -1.
  EXPECT_EQ(list->IndexOfCondition(onTwo), 4);
  EXPECT_EQ(list->IndexOfCondition(onNine), 0);
  EXPECT_EQ(list->IndexOfCondition(blank), 2);
  EXPECT_EQ(list->IndexOfCondition(nonBlank), -1);
  EXPECT_EQ(list->IndexOfCondition(inGroup), 1);
  EXPECT_EQ(list->IndexOfCondition(nullptr), -1);

  criteria.SetMaxValueListCount(3);
  auto limited = criteria.CreateValueList();
  limited->AddEntry(fviAll, Null(), false, "(All)");
  limited->AddEntry(fviCustom, Null(), false, "(Custom...)");
  for (int v : {5, 6, 7}) limited->AddEntry(fviValue, v, false, "");
  // The limit of 3 counts the two fixed entries, so only value 5 is kept and 6 and 7 are dropped.
  EXPECT_EQ(limited->EntryCount(), 3);
  limited->AddEntry(fviValue, 8, true, "");
  // Adding with the append flag set bypasses the limit.
  EXPECT_EQ(limited->EntryCount(), 4) << "appending ignores the limit";

  // A limit of 0 means no limit. With fcoCaseInsensitive and sorting by display text, two texts
  // differing only in case merge into one entry.
  criteria.SetMaxValueListCount(0);
  criteria.SetOptions({fcoCaseInsensitive});
  auto byText = criteria.CreateValueList();
  byText->SetSortByDisplayText(true);
  byText->AddEntry(fviValue, 1, false, "abc");
  byText->AddEntry(fviValue, 2, false, "ABC");
  EXPECT_EQ(byText->EntryCount(), 1);

  auto head = criteria.CreateValueList();
  head->AddEntry(fviSpecial, 1, false, "first");
  // The first special entry adds a separator after it.
  EXPECT_EQ(head->EntryAt(1).Kind, fviSpecialSeparator);
  head->AddEntry(fviSpecial, 2, false, "second");
  ASSERT_EQ(head->EntryCount(), 3);
  // A later special entry goes before that separator, which moves to index 2.
  EXPECT_EQ(head->EntryAt(1).DisplayText, "second");
  EXPECT_EQ(head->HeadSeparatorIndex(), 2);
}

TEST_F(FilterTest, WordsPassThroughTheTranslationRoutine) {
  // The installed routine is saved and put back so later tests see it.
  const TcxFilterTranslateProc installed = FilterTranslateProc();
  SetFilterTranslateProc([](std::string_view text) { return "[" + std::string(text) + "]"; });
  criteria.Root()->AddCondition(&name, foBetween, Pair(1, 2), "1;2");
  const std::string display = criteria.BuildDisplayText();
  SetFilterTranslateProc(installed);
  // Only operator words pass through the routine; the caption and the values do not.
  EXPECT_EQ(display, "(Customer name [between] 1 [and] 2)");
}

TEST_F(FilterTest, WrappedFormCarriesThePublishedSettings) {
  // The wrapped form carries these published settings along with the conditions.
  criteria.SetOptions({fcoCaseInsensitive, fcoSoftNull});
  criteria.SetPercentWildcard('*');
  criteria.SetMaxValueListCount(12);
  TMemoryStream stream;
  criteria.WriteWrapped(&stream);
  stream.SetPosition(0);
  TCriteria back;
  back.ReadWrapped(&stream);
  EXPECT_EQ(back.Options(), criteria.Options());
  EXPECT_EQ(back.PercentWildcard(), '*');
  EXPECT_EQ(back.MaxValueListCount(), 12);
}
