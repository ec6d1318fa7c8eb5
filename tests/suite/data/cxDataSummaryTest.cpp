/*
 * Tests the data controller's summaries: default display formats, how values become text, how
 * group texts are joined, what each summary kind calculates, grouping levels and summary groups,
 * selected-record summaries, change notices, copying between controllers, the deferred
 * after-summary event and groups ordered by a summary value. The SummaryTest fixture builds a
 * controller with a string Name column at index 0 and a variant Amount column at index 1, and
 * keeps the controller's summary. Footer and Group add one item to the footer collection or the
 * default group collection. GroupValues reads each group's results back from the controller's
 * group info. Most tests add rows and items, then change grouping, options or kinds before reading
 * results.
 */
#include "suite/data/cxDataSummary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/DateUtils.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataControllerInfo.h"
#include "suite/data/cxDataSorting.h"
#include "suite/data/cxDataUtils.h"
#include "tests/suite/data/DataControllerFixture.h"

using namespace data_test;

namespace {

// Members are initialised in declaration order, so dc must stay first. The columns then get
// indexes 0 and 1, and summary is taken from a controller that already exists.
struct SummaryTest : testing::Test {
  std::unique_ptr<TTestDataController> dc = NewController();
  Integer name = dc->AddColumn("Name", TcxStringValueType::Class());
  Integer amount = dc->AddColumn("Amount", TcxVariantValueType::Class());
  TcxDataSummary* summary = dc->Summary();

  // A negative AItemIndex leaves the item with no column, which gives a fieldless item such as a
  // plain record count. The index is cast to size_t only after the check, so a negative value
  // never reaches Columns.
  TcxDataSummaryItem* Footer(TcxSummaryKind AKind, Integer AItemIndex = -1) {
    TcxDataSummaryItem* item = summary->FooterSummaryItems()->Add();
    item->SetKind(AKind);
    if (AItemIndex >= 0) item->SetItem(dc->Columns[static_cast<size_t>(AItemIndex)].get());
    return item;
  }
  // Same as Footer, but adds to the default group collection, whose items are calculated once per
  // group row.
  TcxDataSummaryItem* Group(TcxSummaryKind AKind, Integer AItemIndex = -1) {
    TcxDataSummaryItem* item = summary->DefaultGroupSummaryItems()->Add();
    item->SetKind(AKind);
    if (AItemIndex >= 0) item->SetItem(dc->Columns[static_cast<size_t>(AItemIndex)].get());
    return item;
  }
  // The group values of every group row in row order, item by item.
  std::vector<Variant> GroupValues(Integer AItem) {
    std::vector<Variant> values;
    TcxDataGroups* groups = dc->DataControllerInfo()->Groups();
    for (Integer g = 0; g < groups->Count(); ++g) {
      // SummaryValues is a variant array indexed by item. A group whose array has no slot AItem
      // yields Null, so the result always has one entry per group.
      const Variant& v = groups->Items(g).SummaryValues;
      values.push_back(summary->IsValidValueIndex(v, AItem) ? VarArrayGet(v, {AItem}) : Null());
    }
    return values;
  }
};

TEST_F(SummaryTest, DefaultFormatsByValueKindKindAndPlace) {
  TcxDataSummaryItems* items = summary->FooterSummaryItems();
  // The currency format depends on the locale, so the expected strings for value kind 1 are built
  // from it and not written out.
  const std::string currency = CurrencyDisplayFormat();
  // The table shows that value kind 0 gives two fixed decimals, 1 gives the currency format and 2
  // gives no number format. Items outside the footer get a KIND= prefix on both sections. In the
  // footer, only sum and count drop the prefix. Count has a single section, and skNone has no
  // format at all.
  const struct {
    Integer valueKind;
    TcxSummaryKind kind;
    bool footer;
    std::string format;
  } cases[] = {
      {0, skSum, false, "SUM=0.00;SUM=-0.00"}, {0, skSum, true, "0.00;-0.00"},
      {0, skMin, true, "MIN=0.00;MIN=-0.00"},  {0, skCount, false, "COUNT=0"},
      {0, skCount, true, "0"},                 {0, skAverage, true, "AVG=0.00;AVG=-0.00"},
      {1, skSum, true, currency + ";-" + currency},
      {1, skMax, false, "MAX=" + currency + ";MAX=-" + currency},
      {2, skSum, true, ""},                    {2, skMin, true, "MIN="},
      {2, skCount, false, "COUNT=0"},          {0, skNone, false, ""},
  };
  // The streamed kind, place and value kind name the failing row, because several rows share a
  // format.
  for (const auto& c : cases)
    EXPECT_EQ(items->GetDefaultFormat(c.valueKind, c.kind, c.footer), c.format)
        << c.valueKind << " " << int(c.kind) << " " << c.footer;
}

TEST_F(SummaryTest, ValueTexts) {
  TcxDataSummaryItem* item = Footer(skSum, amount);
  // A value that is a date only is shown with DateToStr. A value with a time part uses
  // DateTimeToStr, as the skMax case expects.
  const TDateTime day = EncodeDate(2024, 3, 5);
  const TDateTime moment = day + EncodeTime(10, 30, 0, 0);
  struct Case {
    TcxSummaryKind kind;
    std::string format;
    Variant value;
    bool footer;
    std::string text;
  };
  // An empty format falls back to the default format for the kind and place. For a date, a custom
  // format acts as a prefix: "First: " followed by the date text. For a number, "0.0 units" rounds
  // 2.25 to "2.3 units". skNone passes the value's text through unchanged, and Null gives an empty
  // string.
  const Case cases[] = {
      {skSum, "", 1234.5, true, "1234.50"},
      {skSum, "", 1234.5, false, "SUM=1234.50"},
      {skMin, "", -3, true, "MIN=-3.00"},
      {skCount, "", 4, true, "4"},
      {skMin, "", VarFromDateTime(day), false, "MIN=" + DateToStr(day)},
      {skMax, "", VarFromDateTime(moment), true, "MAX=" + DateTimeToStr(moment)},
      {skMin, "First: ", VarFromDateTime(day), true, "First: " + DateToStr(day)},
      {skSum, "0.0 units", 2.25, true, "2.3 units"},
      {skNone, "", "as is", true, "as is"},
      {skSum, "", Null(), true, ""},
  };
  // The same item is reused, so kind and format are reset on every row and nothing carries over
  // from the case before.
  for (const Case& c : cases) {
    item->SetKind(c.kind);
    item->SetFormat(c.format);
    EXPECT_EQ(item->FormatValue(c.value, c.footer), c.text) << c.text;
  }
  // The handler sees every value, a Null one too, and may replace the text.
  std::vector<std::string> seen;
  // The handler records "null" for a Null value and the already formatted text otherwise, then
  // wraps that text in brackets. This shows that it runs after default formatting and that its
  // result is what FormatValue returns.
  struct Handler {
    std::vector<std::string>* seen;
    void GetText(TcxDataSummaryItem*, const Variant& AValue, bool, std::string& AText) {
      seen->push_back(VarIsNull(AValue) ? "null" : AText);
      AText = "[" + AText + "]";
    }
  } handler{&seen};
  item->OnGetText = TcxDataSummaryItemGetTextEvent(&handler, &Handler::GetText);
  item->SetKind(skSum);
  item->SetFormat("");
  EXPECT_EQ(item->FormatValue(Null(), true), "[]");
  EXPECT_EQ(item->FormatValue(2, true), "[2.00]");
  // The order of seen matches the order of the FormatValue calls. Null reached the handler with
  // empty text, which the brackets confirm.
  EXPECT_EQ(seen, (std::vector<std::string>{"null", "2.00"}));
}

TEST_F(SummaryTest, GroupTextsJoinTheGroupItems) {
  TcxDataGroupSummaryItems* items = summary->DefaultGroupSummaryItems();
  EXPECT_EQ(items->GetGroupSummaryText(VarArrayOf({})), "");  // no items: no brackets
  // Three fieldless skNone items, so each value passes through as its own text.
  for (int i = 0; i < 3; ++i) Group(skNone);
  // This footer item shows that only the group collection's own items are joined.
  Footer(skSum);  // other collections do not count
  // The first case keeps an empty middle text between two separators, while the second drops a
  // leading empty one. So a separator is added only after some text has been written. When all
  // values are Null, the result is empty, with no brackets.
  const struct {
    std::vector<Variant> values;
    std::string text;
  } cases[] = {
      {{"X", "", "Z"}, "(X, , Z)"},
      {{"", "Y", "Z"}, "(Y, Z)"},
      {{Null(), Null(), Null()}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(items->GetGroupSummaryText(VarArrayOf(c.values)), c.text);
  // With item 1 moved to the footer, only X and Z are joined. The expected "<X; Z" shows that a
  // space follows the separator and that an empty end text adds nothing.
  items->Items(1)->SetPosition(spFooter);  // a footer item of the group collection is left out
  items->SetBeginText("<");
  items->SetSeparator(";");
  items->SetEndText("");
  EXPECT_EQ(items->GetGroupSummaryText(VarArrayOf({"X", "Y", "Z"})), "<X; Z");
  // A footer collection yields no group text, even for a value it could show.
  EXPECT_EQ(summary->FooterSummaryItems()->GetGroupSummaryText(VarArrayOf({"X"})), "");
}

TEST_F(SummaryTest, CalculationValues) {
  struct Case {
    const char* what;
    TcxSummaryKind kind;
    std::vector<Variant> values;
    bool nullIgnore;
    Variant result;
  };
  const TDateTime d1 = EncodeDate(2024, 1, 1), d3 = EncodeDate(2024, 1, 3);
  // Over no rows, sum and average give Null and count gives 0. Average counts a Null record in the
  // divisor: 4/3 normally, but 4/2 = 2 with soNullIgnore. Min and sum skip Nulls, and count counts
  // them unless soNullIgnore is set. Averages of integers are real numbers, and the average of two
  // dates is the date between them. Texts that hold numbers add as numbers: 1.5 + 2 + 0.25 = 3.75.
  const Case cases[] = {
      {"sum of nothing", skSum, {}, false, Null()},
      {"count of nothing", skCount, {}, false, Variant(0)},
      {"average of nothing", skAverage, {}, false, Null()},
      {"average 1, Null, 3", skAverage, {1, Null(), 3}, false, Variant(4.0 / 3.0)},
      {"average 1, Null, 3 ignoring Null", skAverage, {1, Null(), 3}, true, Variant(2.0)},
      {"min Null, 5", skMin, {Null(), 5}, false, Variant(5)},
      {"sum Null, 5", skSum, {Null(), 5}, false, Variant(5)},
      {"count 1, Null", skCount, {1, Null()}, false, Variant(2)},
      {"count 1, Null ignoring Null", skCount, {1, Null()}, true, Variant(1)},
      {"average of integers is real", skAverage, {1, 2}, false, Variant(1.5)},
      {"average of dates is a date", skAverage, {VarFromDateTime(d1), VarFromDateTime(d3)}, false,
       VarFromDateTime(EncodeDate(2024, 1, 2))},
      {"max of texts", skMax, {"b", "c", "a"}, false, Variant("c")},
      {"texts of numbers add as numbers", skSum, {"1.5", 2, "0.25"}, false, Variant(3.75)},
  };
  // One footer item on Amount is reused for every case.
  TcxDataSummaryItem* item = Footer(skSum, amount);
  for (const Case& c : cases) {
    // Setting skNone before reloading and c.kind afterwards makes the kind change even when two
    // cases in a row share a kind. The summary is then recalculated over the new rows.
    item->SetKind(skNone);
    dc->SetRecordCount(0);
    std::vector<std::vector<Variant>> rows;
    // Each row is a fixed name plus the case value in the Amount column.
    for (const Variant& v : c.values) rows.push_back({"r", v});
    dc->AddRows(rows);
    summary->SetOptions(c.nullIgnore ? TcxSummaryOptions{soNullIgnore} : TcxSummaryOptions{});
    item->SetKind(c.kind);
    const Variant result = summary->FooterSummaryValue(0);
    // Types are compared first, so an integer 5 and a real 5.0 differ. Real numbers are then
    // compared within 1e-9, because 4/3 is not exact.
    EXPECT_EQ(VarType(result), VarType(c.result)) << c.what;
    if (VarIsNull(c.result))
      EXPECT_TRUE(VarIsNull(result)) << c.what;
    else if (VarType(c.result) == varDouble)
      EXPECT_NEAR(result.AsDouble(), c.result.AsDouble(), 1e-9) << c.what;
    else
      EXPECT_EQ(result, c.result) << c.what;
  }
  // A text that is no number ends the calculation with the variant error.
  item->SetKind(skNone);
  dc->SetRecordCount(0);
  dc->AddRows({{"r", 1}});
  item->SetKind(skSum);
  // With skSum already set, adding a row recalculates at once. The conversion error therefore
  // escapes from AddRows itself.
  EXPECT_THROW(dc->AddRows({{"r", "abc"}}), EVariantError);
}

TEST_F(SummaryTest, FieldlessCountsAndTheSummaryEvent) {
  // Name x has two records, one of them with a Null amount, and name y has one.
  dc->AddRows({{"x", 1}, {"x", Null()}, {"y", 3}});
  TcxDataSummaryItem* groupCount = Group(skCount);
  TcxDataSummaryItem* footerCount = Footer(skCount);
  // A fieldless count can be calculated in a group collection, but not in the footer one.
  EXPECT_TRUE(groupCount->CanCalculate());
  EXPECT_FALSE(footerCount->CanCalculate());
  dc->ChangeGroupIndex(name, 0);
  // Groups are x then y. Each fieldless count counts that group's records: 2 and 1.
  EXPECT_EQ(GroupValues(0), (std::vector<Variant>{2, 1}));
  // An item that cannot calculate leaves its value Empty, not Null, and its text empty.
  EXPECT_TRUE(VarIsEmpty(summary->FooterSummaryValue(0)));  // not computed
  EXPECT_EQ(summary->FooterSummaryText(0), "");
  summary->SetOptions({soNullIgnore});
  // With soNullIgnore, both fieldless group counts drop to 0.
  EXPECT_EQ(GroupValues(0), (std::vector<Variant>{0, 0}));
  // A handler that marks a record done leaves it out; one that changes the
  // running values changes the result.
  summary->SetOptions({});
  // Footer index 1, since the count added above is index 0.
  TcxDataSummaryItem* sum = Footer(skSum, amount);
  struct Handler {
    void Summary(TcxDataSummaryItems*, const TcxSummaryEventArguments& AArguments,
                 TcxSummaryEventOutArguments& AOut) {
      // Only sum items are touched. Record 0 is marked done, so its amount 1 is skipped. At record
      // 2 the running value becomes 100, and that record's own 3 is then added. With record 1
      // Null, the result is 103.
      if (AArguments.SummaryItem->Kind() != skSum) return;
      if (AArguments.RecordIndex == 0) AOut.Done = true;
      if (AArguments.RecordIndex == 2) AOut.SummaryValue = Variant(100);
    }
  } handler;
  summary->FooterSummaryItems()->OnSummary = TcxSummaryEvent(&handler, &Handler::Summary);
  // Changing the kind away and back forces a recalculation now that the handler is installed.
  sum->SetKind(skCount);
  sum->SetKind(skSum);
  EXPECT_EQ(summary->FooterSummaryValue(1), Variant(103));
}

TEST_F(SummaryTest, TwoGroupingLevelsAndSummaryGroups) {
  // Amounts by name: x has 1, 1, 4 and y has 2, 2.
  dc->AddRows({{"x", 1}, {"y", 2}, {"x", 1}, {"x", 4}, {"y", 2}});
  Group(skSum, amount);
  dc->ChangeGroupIndex(name, 0);
  // Grouping by Name, then Amount, gives the tree x(6), x/1(2), x/4(4), y(4), y/2(4). That is the
  // expected order of sums.
  dc->ChangeGroupIndex(amount, 1);
  // Groups in tree order: x (1, 4), y (2).
  EXPECT_EQ(GroupValues(0), (std::vector<Variant>{6, 2, 4, 4, 4}));
  // The amount column gets a summary group of its own: level 1 counts.
  TcxDataSummaryGroup* group = summary->SummaryGroups()->Add();
  group->Links()->Add()->SetItem(dc->Columns[static_cast<size_t>(amount)].get());
  group->SummaryItems()->Add()->SetKind(skCount);
  EXPECT_EQ(summary->GroupItemsForLevel(1), group->SummaryItems());
  EXPECT_EQ(summary->GroupItemsForLevel(0), summary->DefaultGroupSummaryItems());
  // There is no third grouping level, so no collection is returned.
  EXPECT_EQ(summary->GroupItemsForLevel(2), nullptr);
  EXPECT_EQ(GroupValues(0), (std::vector<Variant>{6, 2, 1, 4, 2}));
  // Linking the column in another group moves it there.
  TcxDataSummaryGroup* other = summary->SummaryGroups()->Add();
  // A column can be linked by only one summary group. Linking it here clears the link in the first
  // group.
  other->Links()->Add()->SetItem(dc->Columns[static_cast<size_t>(amount)].get());
  EXPECT_EQ(group->Links()->Items(0)->Item(), nullptr);
  EXPECT_EQ(summary->SummaryGroups()->FindByItemLink(dc->Columns[static_cast<size_t>(amount)].get()), other);
}

TEST_F(SummaryTest, SelectedRecordsAndGridMode) {
  // The amounts are 1, 2 and 4.
  dc->AddRows({{"x", 1}, {"y", 2}, {"z", 4}});
  Footer(skSum, amount);
  summary->SetOptions({soSelectedRecords});
  // With soSelectedRecords and no multi-select, only the focused row is summed: row 1 gives 2,
  // then row 2 gives 4.
  dc->ChangeFocusedRowIndex(1);
  EXPECT_EQ(summary->FooterSummaryValue(0), Variant(2));
  dc->ChangeFocusedRowIndex(2);
  EXPECT_EQ(summary->FooterSummaryValue(0), Variant(4));
  dc->SetMultiSelect(true);
  dc->ChangeRowSelection(0, true);
  dc->ChangeRowSelection(2, true);
  // With multi-select, rows 0 and 2 are selected, so the sum is 1 + 4 = 5.
  EXPECT_EQ(summary->FooterSummaryValue(0), Variant(5));
  summary->SetOptions({});
  Footer(skCount, amount);
  // After switching to grid mode and refreshing, the sum is Null and the count is 0.
  dc->SwitchProvider()->GridMode = true;
  dc->Refresh();
  EXPECT_TRUE(VarIsNull(summary->FooterSummaryValue(0)));
  EXPECT_EQ(summary->FooterSummaryValue(1), Variant(0));
}

TEST_F(SummaryTest, RedrawOnlyAndRecalculatingChanges) {
  dc->AddRows({{"x", 1}});
  TcxDataSummaryItem* item = Footer(skSum, amount);
  struct Change {
    const char* what;
    std::function<void()> make;
    bool recalculates;
  };
  // Format and position changes only redraw, which raises a layout notice. Every other change here
  // recalculates the group phases and raises a summary notice.
  const Change changes[] = {
      {"format", [&] { item->SetFormat("0"); }, false},
      {"position", [&] { item->SetPosition(spGroup); }, false},
      {"group texts", [&] { Group(skNone); summary->DefaultGroupSummaryItems()->SetEndText("]"); }, true},
      {"kind", [&] { item->SetKind(skMax); }, true},
      {"field", [&] { item->SetItem(dc->Columns[static_cast<size_t>(name)].get()); }, true},
      {"options", [&] { summary->SetOptions({soNullIgnore}); }, true},
      {"adding", [&] { Footer(skCount); }, true},
      {"a summary group", [&] { summary->SummaryGroups()->Add(); }, true},
  };
  for (const Change& c : changes) {
    // GroupPhases grows with each recalculation. TakeNotices clears earlier notices, so only this
    // change's notices are checked.
    const int before = dc->CountingSummary()->GroupPhases;
    dc->TakeNotices();
    c.make();
    EXPECT_EQ(dc->CountingSummary()->GroupPhases > before, c.recalculates) << c.what;
    EXPECT_TRUE(dc->TakeNotices().Contains(c.recalculates ? dcnSummary : dcnLayout)) << c.what;
  }
  // Nothing is passed on while the summary is locked.
  const int before = dc->CountingSummary()->GroupPhases;
  // While the summary is locked, a kind change recalculates nothing. Unlocking runs exactly one
  // recalculation.
  summary->LockUpdates();
  item->SetKind(skMin);
  EXPECT_EQ(dc->CountingSummary()->GroupPhases, before);
  summary->UnlockUpdates();
  EXPECT_EQ(dc->CountingSummary()->GroupPhases, before + 1);
}

TEST_F(SummaryTest, ItemsCopiedToAnotherControllerKeepTheirColumns) {
  Footer(skSum, amount)->SetFormat("0.0");
  Group(skCount, name);
  std::unique_ptr<TTestDataController> copy = NewController();
  copy->AddColumn("Name", TcxStringValueType::Class());
  copy->AddColumn("Amount", TcxVariantValueType::Class());
  // Assign takes items across by column index. The copied items therefore point at the copy's own
  // columns at the same positions, not at the source's.
  copy->Summary()->Assign(summary);
  TcxDataSummaryItem* footer = copy->Summary()->FooterSummaryItems()->Items(0);
  EXPECT_EQ(footer->Item(), copy->Columns[static_cast<size_t>(amount)].get());
  EXPECT_EQ(footer->Format(), "0.0");
  EXPECT_EQ(footer->Kind(), skSum);
  EXPECT_EQ(footer->Position(), spFooter);
  EXPECT_EQ(copy->Summary()->DefaultGroupSummaryItems()->Items(0)->Item(), copy->Columns[static_cast<size_t>(name)].get());
  EXPECT_EQ(copy->Summary()->FooterSummaryItems()->ItemOfItemIndex(amount, spFooter), footer);
  // ItemOfItemIndex looks an item up by column index and position. Index 5 is past the two columns
  // and raises.
  EXPECT_EQ(ErrorOf([&] { copy->Summary()->FooterSummaryItems()->ItemOfItemIndex(5, spFooter); }),
            "ItemIndex out of range");
  // A removed column leaves every item that summarised it.
  copy->RemoveItem(copy->Columns[static_cast<size_t>(amount)].get());
  EXPECT_EQ(footer->Item(), nullptr);
}

}  // namespace

namespace {

// Gives the test a way to switch the csLoading state that the controller checks on its owner.
struct TLoadingOwner : TComponent {
  TLoadingOwner() : TComponent(nullptr) {}
  void SetLoading(bool AOn) { SetState(csLoading, AOn); }
};

TEST(AfterSummaryTest, TheEventWaitsWhileTheOwnerLoads) {
  TLoadingOwner owner;
  std::unique_ptr<TTestDataController> dc = CreateDataController<TTestDataController>(&owner);
  dc->AddColumn("Name", TcxStringValueType::Class());
  int fired = 0;
  struct Counter {
    int* fired;
    void AfterSummary(TcxDataSummary*) { ++*fired; }
  } counter{&fired};
  dc->Summary()->OnAfterSummary = TcxAfterSummaryEvent(&counter, &Counter::AfterSummary);
  // While the owner loads, a summary run does not fire OnAfterSummary but marks it as deferred.
  owner.SetLoading(true);
  dc->AddRows({{"a"}});
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(dc->IsAfterSummaryDeferred());
  owner.SetLoading(false);
  // The owner must both leave the loading state and report OwnerLoaded. Then the deferred event
  // fires once and the flag clears.
  dc->OwnerLoaded();
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(dc->IsAfterSummaryDeferred());
  // Once loading is over, each summary run fires the event again.
  dc->Refresh();
  EXPECT_EQ(fired, 2);
}

}  // namespace

namespace {

TEST_F(SummaryTest, GroupsOrderedByASummaryKeepTheirFocusAndSelection) {
  dc->AddRows({{"a", 5}, {"b", 1}, {"c", 3}});
  // Groups are ordered by their Amount sum: b (1), c (3), a (5).
  dc->SetGroupSummarySortingItem(Group(skSum, amount));
  dc->ChangeGroupIndex(name, 0);
  // Reads the Name of the record behind each row, in row order.
  auto groupNames = [&] {
    std::vector<Variant> names;
    for (Integer row = 0; row < dc->GetRowCount(); ++row) names.push_back(dc->GetValue(dc->GetRowInfo(row).RecordIndex, name));
    return names;
  };
  ASSERT_EQ(groupNames(), (std::vector<Variant>{"b", "c", "a"}));
  dc->SetMultiSelect(true);
  dc->ChangeFocusedRowIndex(0);
  // Focus is on b's row and a's row is selected.
  dc->ChangeRowSelection(2, true);
  TRecorder log(dc.get());
  // Record 1 belongs to b, so its sum becomes 9 and the order is c, a, b. Focus follows b to row
  // 2, and selection follows a to row 1. The recorder sees one row move, from 0 to 2.
  dc->SetValue(1, amount, 9);  // b's sum moves it last
  ASSERT_EQ(groupNames(), (std::vector<Variant>{"c", "a", "b"}));
  EXPECT_EQ(dc->GetFocusedRowIndex(), 2);
  EXPECT_EQ(dc->GetValue(dc->GetFocusedRecordIndex(), name), Variant("b"));
  ASSERT_EQ(dc->GetSelectedCount(), 1);
  EXPECT_EQ(dc->GetSelectedRowIndex(0), 1);
  EXPECT_TRUE(dc->IsRowSelected(1));
  EXPECT_EQ(log.Lines("row"), (std::vector<std::string>{"row 0>2"}));
}

TEST_F(SummaryTest, AnEditedRecordStaysInItsGroup) {
  // The sums are b = 2, c = 4 and a = 6.
  dc->AddRows({{"a", 1}, {"b", 2}, {"c", 3}, {"a", 5}, {"c", 1}});
  dc->SetGroupSummarySortingItem(Group(skSum, amount));
  dc->ChangeGroupIndex(name, 0);
  // Groups by their sums: b (2), c (4), a (6); the last row of "c" is
  // followed by the group row of "a".
  dc->ChangeFocusedRecordIndex(4);
  dc->Edit();
  // The edit is not posted, so no regrouping takes place and there are still three groups.
  dc->SetEditValue(amount, 2, evsValue);
  EXPECT_EQ(dc->DataControllerInfo()->Groups()->Count(), 3);  // it stays in its group
  // Cancel restores the amount to 1 and keeps focus on record 4.
  dc->Cancel();
  EXPECT_EQ(dc->DataControllerInfo()->Groups()->Count(), 3);
  EXPECT_EQ(dc->GetValue(4, amount), Variant(1));
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 4);
}

TEST_F(SummaryTest, AGroupSortingItemThatGoesIsForgotten) {
  TcxDataSummaryItem* item = Group(skSum, amount);
  dc->SetGroupSummarySortingItem(item);
  EXPECT_TRUE(dc->HasGroupSummarySorting());
  // Deleting the item that orders the groups also turns group summary sorting off.
  summary->DefaultGroupSummaryItems()->Delete(0);
  EXPECT_FALSE(dc->HasGroupSummarySorting());
  EXPECT_TRUE(summary->DefaultGroupSummaryItems()->CheckSummaryFlags(0, summary, true));
  EXPECT_FALSE(summary->DefaultGroupSummaryItems()->CheckSummaryFlags(1, summary, false));
  EXPECT_FALSE(summary->DefaultGroupSummaryItems()->CheckSummaryFlags(2, nullptr, true));
}

}  // namespace

// A summary handler that raises while a copy ends its lock reaches the caller;
// the locks are released and a later change is summed again.
TEST_F(SummaryTest, AHandlerRaisingAtTheEndOfACopyReachesTheCaller) {
  // The controller's rows sum to 3.
  dc->AddRows({{"x", 1}, {"y", 2}});
  struct Handler {
    bool raise = true;
    void Summary(TcxDataSummaryItems*, const TcxSummaryEventArguments&, TcxSummaryEventOutArguments&) {
      if (raise) throw Exception("summary failed");
    }
  } handler;
  std::unique_ptr<TTestDataController> other = NewController();
  other->AddColumn("Name", TcxStringValueType::Class());
  Integer otherAmount = other->AddColumn("Amount", TcxVariantValueType::Class());
  TcxDataSummaryItem* sum = other->Summary()->FooterSummaryItems()->Add();
  sum->SetKind(skSum);
  sum->SetItem(other->Columns[static_cast<size_t>(otherAmount)].get());
  // The copy brings the handler along.
  other->Summary()->FooterSummaryItems()->OnSummary = TcxSummaryEvent(&handler, &Handler::Summary);
  EXPECT_THROW(summary->Assign(other->Summary()), Exception);
  // The lock count and the controller's update lock both return to zero after the exception.
  EXPECT_EQ(summary->LockCount(), 0);
  EXPECT_FALSE(dc->IsUpdateLocked());
  handler.raise = false;
  dc->AddRows({{"z", 4}});
  // Once the handler stops raising, the copied sum item works: 1 + 2 + 4 = 7.
  EXPECT_EQ(summary->FooterSummaryValue(0), Variant(7));
}
