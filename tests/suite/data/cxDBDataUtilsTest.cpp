/*
 * Tests the data-field helpers. They map field types to value-type classes, quote field names for
 * filters, and split semicolon-separated name lists. They also read and write several fields as
 * one variant, decide whether a field supplies its own text or may be edited, and pick the adapter
 * registered for a data-set class. That includes the SQL null tests used for queries. Tables come
 * from the TDBTables fixture, which builds a TADODataSet from field specs and, optionally, rows of
 * values.
 */
#include "suite/data/cxDBDataUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/StdFields.h"
#include "platform/rtl/Classes.h"
#include "tests/suite/data/DBDataFixture.h"

using namespace data_test;

namespace {

TEST(DBFieldTypeTest, EveryFieldTypeHasAValueType) {
  // Only these types have their own value type; every other type in the loop's range must give the
  // variant value type. Note that ftCurrency maps to the float type while ftBCD maps to the
  // currency type.
  const std::map<TFieldType, TcxValueTypeClass> special = {
      {ftString, TcxStringValueType::Class()},     {ftSmallint, TcxSmallintValueType::Class()},
      {ftInteger, TcxIntegerValueType::Class()},   {ftAutoInc, TcxIntegerValueType::Class()},
      {ftWord, TcxWordValueType::Class()},         {ftBoolean, TcxBooleanValueType::Class()},
      {ftFloat, TcxFloatValueType::Class()},       {ftCurrency, TcxFloatValueType::Class()},
      {ftBCD, TcxCurrencyValueType::Class()},      {ftDate, TcxDateTimeValueType::Class()},
      {ftTime, TcxDateTimeValueType::Class()},     {ftDateTime, TcxDateTimeValueType::Class()},
      {ftWideString, TcxWideStringValueType::Class()}, {ftLargeint, TcxLargeIntValueType::Class()},
      {ftFMTBcd, TcxFMTBcdValueType::Class()},
  };
  // Walks every enumerator from ftUnknown through ftFMTBcd, so a type added inside that range
  // without an entry here is expected to fall back to the variant value type.
  for (int t = ftUnknown; t <= ftFMTBcd; ++t) {
    const auto type = static_cast<TFieldType>(t);
    SCOPED_TRACE(FieldTypeName(type));
    const auto found = special.find(type);
    EXPECT_EQ(ValueTypeClassOfFieldType(type),
              found == special.end() ? TcxVariantValueType::Class() : found->second);
  }
  // A null field is not an error: it gives the string value type.
  EXPECT_EQ(ValueTypeClassOfField(nullptr), TcxStringValueType::Class());
}

TEST(DBFieldNamesTest, FilterNamesAndNameLists) {
  struct {
    std::string Name, Expected;
  } names[] = {{"Amount", "Amount"}, {"Order Date", "[Order Date]"}, {"2nd", "[2nd]"}, {"_x1", "_x1"}};
  // Names with a space or a leading digit are bracketed, as in "Order Date" to "[Order Date]" and
  // "2nd" to "[2nd]". Letters, digits and underscores after a letter or underscore, as in "_x1",
  // stay bare.
  for (const auto& n : names) EXPECT_EQ(BracketFieldName(n.Name), n.Expected);
  // A "]" cannot be written inside brackets: refused, naming the field.
  try {
    BracketFieldName("Price [EUR]");
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    // The error message must contain the offending name so the user can tell which field failed.
    EXPECT_NE(e.Message.find("Price [EUR]"), std::string::npos) << e.Message;
  }

  TDBTables tables;
  TADODataSet* table = tables.Table({{"Code", ftString, 10}, {"Order Date", ftDateTime}});
  TField* code = table->FieldByName("Code");
  // With an origin set and the second argument false, the origin is used. With true, the plain
  // field name is used even though an origin exists.
  code->SetOrigin("T.CODE");
  EXPECT_EQ(FilterFieldNameOf(code, false), "T.CODE");
  EXPECT_EQ(FilterFieldNameOf(code, true), "Code");
  // Without an origin the field name is used, bracketed by the same rule as above.
  EXPECT_EQ(FilterFieldNameOf(table->FieldByName("Order Date"), false), "[Order Date]");
  EXPECT_EQ(FilterFieldNameOf(nullptr, false), "");

  // A trailing ";" does not make a second name: "A;" counts as one.
  EXPECT_FALSE(HasSeveralFieldNames("A;"));
  EXPECT_FALSE(HasSeveralFieldNames("A"));
  EXPECT_TRUE(HasSeveralFieldNames("A;B"));
  // Blanks around each name are trimmed and empty input counts zero, so " A ; B;C" gives 3.
  EXPECT_EQ(CountFieldNames(" A ; B;C"), 3);
  EXPECT_EQ(CountFieldNames(""), 0);
  TStringList list;
  list.Add("old");
  // The list's earlier content ("old") is replaced rather than appended to: three trimmed entries
  // remain, the second being "B".
  SplitFieldNames(" A ; B;C", &list);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Strings(1), "B");
  // The comparison ignores case but still requires the whole name to match.
  EXPECT_TRUE(SameFieldNames("order", "ORDER"));
  EXPECT_FALSE(SameFieldNames("order", "orders"));
}

TEST(DBFieldValuesTest, ListValuesWithNullsAndWriting) {
  TDBTables tables;
  TADODataSet* table =
      tables.Table({{"A", ftInteger}, {"B", ftString, 10}, {"When", ftDateTime}}, {{Null(), Null(), Null()}});
  const std::vector<TField*> both = table->GetFieldList("A;B");
  // Two Null fields still give a two-element array.
  const Variant values = ReadFieldListValues(table, both);
  ASSERT_TRUE(VarIsArray(values));
  // The array is zero-based with one element per field, so the bounds are 0..1 for two fields.
  EXPECT_EQ(VarArrayLowBound(values, 1), 0);
  EXPECT_EQ(VarArrayHighBound(values, 1), 1);
  EXPECT_TRUE(VarIsNull(VarArrayGet(values, {0})));
  EXPECT_TRUE(VarIsNull(VarArrayGet(values, {1})));
  // An empty field list gives Null, not an empty array.
  EXPECT_TRUE(VarIsNull(ReadFieldListValues(table, {})));

  // Writes go through Edit and Post, as with any record change.
  table->Edit();
  // Array elements are assigned in list order: A gets 7, B gets "x".
  WriteFieldListValues(table, both, VarArrayOf({7, "x"}));
  // A single field takes a plain variant rather than a one-element array.
  WriteFieldListValues(table, {table->FieldByName("When")}, Variant(45000.5));
  table->Post();
  // Reading one field likewise returns its value directly, not an array.
  EXPECT_EQ(ReadFieldListValues(table, {table->FieldByName("A")}), Variant(7));
  EXPECT_EQ(VarArrayGet(ReadFieldListValues(table, both), {1}), Variant("x"));
  EXPECT_DOUBLE_EQ(table->FieldByName("When")->AsDateTime(), 45000.5);
}

TEST(DBFieldTextTest, OwnTextCurrencyAndEditing) {
  TDBTables tables;
  TADODataSet* table = tables.Table(
      {{"Price", ftFloat}, {"Count", ftInteger}, {"Flag", ftBoolean}, {"Notes", ftMemo}, {"Name", ftString, 10}});
  auto* price = static_cast<TFloatField*>(table->FieldByName("Price"));
  auto* count = static_cast<TNumericField*>(table->FieldByName("Count"));
  TField* flag = table->FieldByName("Flag");
  TField* notes = table->FieldByName("Notes");
  TField* name = table->FieldByName("Name");

  // A plain float field without currency or format has no text of its own.
  EXPECT_FALSE(FieldHasOwnText(price, false));
  price->SetCurrency(true);
  EXPECT_TRUE(FieldHasOwnText(price, false));
  EXPECT_TRUE(FieldShowsCurrency(price));
  // Once a display format is set, the field no longer shows currency even though Currency is still
  // true.
  price->SetDisplayFormat("0.0");
  EXPECT_FALSE(FieldShowsCurrency(price));
  EXPECT_FALSE(FieldHasOwnText(count, false));
  // An edit format alone is enough for a numeric field to count as formatting its own text.
  count->SetEditFormat("0");
  EXPECT_TRUE(FieldHasOwnText(count, false));
  // For a boolean field the answer follows the second argument: true only when it is true.
  EXPECT_EQ(FieldHasOwnText(flag, true), true);
  EXPECT_EQ(FieldHasOwnText(flag, false), false);
  // A string field without a mask has no own text, even when the second argument is true.
  EXPECT_FALSE(FieldHasOwnText(name, true));
  name->SetEditMask("000");
  EXPECT_TRUE(FieldHasOwnText(name, false));

  // A memo field is editable only when the second argument is true. A read-only field is refused
  // even then.
  EXPECT_TRUE(FieldAllowsEditing(name, false));
  EXPECT_FALSE(FieldAllowsEditing(notes, false));
  EXPECT_TRUE(FieldAllowsEditing(notes, true));
  name->SetReadOnly(true);
  EXPECT_FALSE(FieldAllowsEditing(name, true));
}

// Adapters for data-set classes; each records the class it was made for.
class TAdapterA : public TcxDBAdapterItem {
  VXN_DECLARE_CLASS(TAdapterA)
};
class TAdapterB : public TcxDBAdapterItem {
  VXN_DECLARE_CLASS(TAdapterB)
};
// Registered as creatable so that the adapter list can make instances from the class references
// passed to RegisterAdapter.
VXN_IMPLEMENT_CREATABLE_CLASS(TAdapterA, TcxDBAdapterItem)
VXN_IMPLEMENT_CREATABLE_CLASS(TAdapterB, TcxDBAdapterItem)

TEST(DBAdapterTest, AClassFindsTheAdapterOfItsNearestRegisteredAncestor) {
  // Registered in both orders, the list keeps ancestors first.
  for (bool descendantFirst : {false, true}) {
    SCOPED_TRACE(descendantFirst);
    TcxDBAdapterList list;
    // TQuery descends from TDataSet; registering it first checks that the list still sorts the
    // ancestor ahead of it.
    if (descendantFirst) list.RegisterAdapter(TQuery::StaticClass(), TAdapterB::StaticClass());
    list.RegisterAdapter(TDataSet::StaticClass(), TAdapterA::StaticClass());
    if (!descendantFirst) list.RegisterAdapter(TQuery::StaticClass(), TAdapterB::StaticClass());
    ASSERT_EQ(list.Count(), 2);
    // Ancestors come first whatever the order of registration.
    EXPECT_EQ(list.Adapters(0)->DataSetClass(), TDataSet::StaticClass());
    EXPECT_EQ(list.Adapters(1)->ClassType(), TAdapterB::StaticClass());

    Integer index = -1;
    EXPECT_TRUE(list.FindAdapter(TQuery::StaticClass(), index));
    EXPECT_EQ(index, 1);
    // TADODataSet has no adapter of its own, so the nearest registered ancestor, TDataSet at index
    // 0, is found.
    EXPECT_TRUE(list.FindAdapter(TADODataSet::StaticClass(), index));
    EXPECT_EQ(index, 0);
    // A class above every registration reports where its descendants start.
    index = -1;
    // TComponent is an ancestor of every registered class. It finds nothing, and index is set to
    // 0, where its descendants begin.
    EXPECT_FALSE(list.FindAdapter(TComponent::StaticClass(), index));
    EXPECT_EQ(index, 0);
  }
  TcxDBAdapterList list;
  list.RegisterAdapter(TDataSet::StaticClass(), TAdapterA::StaticClass());
  // A second adapter for the same data-set class is kept beside the first, and the lookup returns
  // the later one.
  list.RegisterAdapter(TDataSet::StaticClass(), TAdapterB::StaticClass());
  Integer index = -1;
  ASSERT_TRUE(list.FindAdapter(TADODataSet::StaticClass(), index));
  EXPECT_EQ(list.Adapters(index)->ClassType(), TAdapterB::StaticClass());  // the later one wins
  // Unregistering needs both classes to match. The mismatched pair that follows removes nothing,
  // leaving only TAdapterA.
  list.UnregisterAdapter(TDataSet::StaticClass(), TAdapterB::StaticClass());
  list.UnregisterAdapter(TQuery::StaticClass(), TAdapterA::StaticClass());  // not registered so
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Adapters(0)->ClassType(), TAdapterA::StaticClass());
}

TEST(DBAdapterTest, NullTestsOfQueriesTakeTheirSQLForms) {
  TDBTables tables;
  TADODataSet* table = tables.Table({{"Name", ftString, 10}});
  TQuery* query = tables.Table<TQuery>({{"Name", ftString, 10}});
  // A null data set gets no adapter at all.
  EXPECT_EQ(FilterOperatorAdapterFor(nullptr), nullptr);
  struct {
    TDataSet* DataSet;
    TClass Given, Expected;
  } cases[] = {
      {query, TcxFilterNullOperator::StaticClass(), TcxFilterSQLNullOperator::StaticClass()},
      {query, TcxFilterNotNullOperator::StaticClass(), TcxFilterSQLNotNullOperator::StaticClass()},
      {query, TcxFilterEqualOperator::StaticClass(), TcxFilterEqualOperator::StaticClass()},
      {table, TcxFilterNullOperator::StaticClass(), TcxFilterNullOperator::StaticClass()},
      {table, TcxFilterNotNullOperator::StaticClass(), TcxFilterNotNullOperator::StaticClass()},
  };
  for (const auto& c : cases) {
    TcxDBFilterOperatorAdapter* adapter = FilterOperatorAdapterFor(c.DataSet);
    ASSERT_NE(adapter, nullptr);
    TClass operatorClass = c.Given;
    // The operator class is replaced in place. For a query, null and not-null tests become their
    // SQL forms and other operators stay. For a table, every operator stays unchanged.
    adapter->PrepareOperatorClass(nullptr, c.DataSet, operatorClass);
    EXPECT_EQ(operatorClass, c.Expected) << c.DataSet->ClassName() << " " << c.Given->Name;
  }
  TcxFilterSQLNullOperator isNull(nullptr);
  TcxFilterSQLNotNullOperator isNotNull(nullptr);
  // The SQL forms compare with "IS" and "IS NOT".
  EXPECT_EQ(isNull.Sign(), "IS");
  EXPECT_EQ(isNotNull.Sign(), "IS NOT");
}

}  // namespace
