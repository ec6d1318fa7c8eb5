// An editor bound to a field takes its defaults from that field while the
// field's data set is open, and the plain defaults otherwise; a freed field
// is forgotten.
#include "suite/data/cxDBEditDefaultValuesProvider.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/db/ADODataSet.h"
#include "platform/db/AggregateField.h"
#include "platform/db/BlobFields.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/StdFields.h"
#include "platform/rtl/OwnedObject.h"
#include "suite/data/DataStartup.h"

namespace {

// Each test gets a fresh table that has only field definitions. Persistent fields are added by the
// test through AddField before the table is opened.
class DBEditDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Data support is initialized before any data set is made.
    InitializeData();
    Table.reset(new TADODataSet(nullptr));
    Table->FieldDefs().Add("Name", ftString, 30);
    Table->FieldDefs().Add("Notes", ftMemo);
    Table->FieldDefs().Add("Ratio", ftFloat);
    Table->FieldDefs().Add("Qty", ftInteger);
    Table->FieldDefs().Add("Price", ftBCD);
    Table->FieldDefs().Add("When", ftDateTime);
  }

  template <typename T>
  T* AddField(const std::string& Name) {
    // The table owns the new field, so freeing or resetting the table frees the field too.
    auto* field = new T(Table.get());
    field->SetFieldName(Name);
    field->SetDataSet(Table.get());
    return field;
  }

  OwnedObject<TADODataSet> Table;
  // Watches one field at a time through WatchField; with no field it falls back to plain defaults.
  TcxCustomDBEditDefaultValuesProvider Provider{nullptr};
};

// The answers of a provider whose field gives nothing.
void ExpectPlainDefaults(TcxCustomDBEditDefaultValuesProvider& P) {
  EXPECT_EQ(P.DefaultAlignment(), cxEditDefaultHorzAlignment);
  EXPECT_EQ(P.DefaultMaxLength(), 0);
  EXPECT_FALSE(P.DefaultReadOnly());
  EXPECT_FALSE(P.DefaultRequired());
  // No field means nothing can be modified.
  EXPECT_FALSE(P.DefaultCanModify());
  EXPECT_TRUE(P.AcceptsTypedChar(U'x'));
  EXPECT_EQ(P.DefaultBlobKind(), 0);
  EXPECT_FALSE(P.IsBlobData());
  EXPECT_FALSE(P.DefaultIsCurrency());
  EXPECT_EQ(P.DefaultMaxValue(), 0.0);
  EXPECT_EQ(P.DefaultDisplayFormat(), "");
  EXPECT_FALSE(P.DefinesDisplayFormat(true));
  EXPECT_FALSE(P.IsDataAvailable());
  // The provider reports itself data-aware even when no data is available.
  EXPECT_TRUE(P.IsDataAware());
}

}  // namespace

TEST_F(DBEditDefaultsTest, WithoutFieldOrOpenDataSetThePlainDefaultsHoldExceptPrecision) {
  {
    SCOPED_TRACE("no field");
    ExpectPlainDefaults(Provider);
    // Without a field the precision is 15.
    EXPECT_EQ(Provider.DefaultPrecision(), 15);
  }
  auto* ratio = AddField<TFloatField>("Ratio");
  ratio->SetPrecision(4);
  ratio->SetMaxValue(10);
  ratio->SetAlignment(taCenter);
  ratio->SetReadOnly(true);
  Provider.WatchField(ratio);
  {
    SCOPED_TRACE("closed data set");
    // While the data set is closed, the field's alignment, read-only flag and maximum are not
    // used.
    ExpectPlainDefaults(Provider);
    // The precision is the field's own, open or not.
    EXPECT_EQ(Provider.DefaultPrecision(), 4);
  }
  // After opening, the same field's settings show through; its read-only flag also makes CanModify
  // false.
  Table->Open();
  EXPECT_TRUE(Provider.IsDataAvailable());
  EXPECT_EQ(Provider.DefaultAlignment(), taCenter);
  EXPECT_TRUE(Provider.DefaultReadOnly());
  EXPECT_FALSE(Provider.DefaultCanModify());
  EXPECT_EQ(Provider.DefaultMaxValue(), 10.0);
}

TEST_F(DBEditDefaultsTest, FieldClassesGiveTheirLengthRangeAndKind) {
  auto* name = AddField<TStringField>("Name");
  name->SetSize(30);
  name->SetRequired(true);
  auto* notes = AddField<TMemoField>("Notes");
  auto* ratio = AddField<TFloatField>("Ratio");
  ratio->SetPrecision(4);
  ratio->SetMaxValue(1.0 / 3.0);
  ratio->SetMinValue(-2.0 / 3.0);
  auto* qty = AddField<TIntegerField>("Qty");
  qty->SetMinValue(-5);
  qty->SetMaxValue(99);
  auto* price = AddField<TBCDField>("Price");
  price->SetCurrency(true);
  price->SetPrecision(10);
  price->SetMaxValue(Currency::FromDouble(12.5));
  AddField<TDateTimeField>("When");
  Table->Open();

  struct Case {
    TField* field;
    Integer maxLength, blobKind, precision;
    double minValue, maxValue;
    bool isFloat, isCurrency, isBlob, required;
  };
  // Name gives its size 30 and required flag, and Notes is a blob of kind 3. Ratio's precision 4
  // rounds 1/3 to 0.3333 and -2/3 to -0.6667. Price is a currency BCD whose minimum stays 0
  // because none was set.
  const Case cases[] = {
      {name, 30, 0, 15, 0, 0, false, false, false, true},
      {notes, 0, 3, 15, 0, 0, false, false, true, false},
      {ratio, 0, 0, 4, -0.6667, 0.3333, true, false, false, false},
      {qty, 0, 0, 15, -5, 99, false, false, false, false},
      {price, 0, 0, 10, 0, 12.5, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field->FieldName());
    Provider.WatchField(c.field);
    EXPECT_EQ(Provider.DefaultMaxLength(), c.maxLength);
    EXPECT_EQ(Provider.DefaultBlobKind(), c.blobKind);
    EXPECT_EQ(Provider.DefaultPrecision(), c.precision);
    // Exactly the rounded value, not the value within a tolerance.
    EXPECT_EQ(Provider.DefaultMinValue(), static_cast<Extended>(c.minValue));
    EXPECT_EQ(Provider.DefaultMaxValue(), static_cast<Extended>(c.maxValue));
    EXPECT_EQ(Provider.DefaultIsFloatValue(), c.isFloat);
    EXPECT_EQ(Provider.DefaultIsCurrency(), c.isCurrency);
    EXPECT_EQ(Provider.IsBlobData(), c.isBlob);
    EXPECT_EQ(Provider.DefaultRequired(), c.required);
    // Every field here is open and not read-only, so every one may be modified.
    EXPECT_TRUE(Provider.DefaultCanModify());
  }
  // Typed characters go through the field's own check.
  Provider.WatchField(qty);
  // The integer field accepts digits and refuses letters.
  EXPECT_TRUE(Provider.AcceptsTypedChar(U'7'));
  EXPECT_FALSE(Provider.AcceptsTypedChar(U'x'));
}

TEST_F(DBEditDefaultsTest, DisplayFormatsAndTheFieldsOwnText) {
  auto* ratio = AddField<TFloatField>("Ratio");
  auto* when = AddField<TDateTimeField>("When");
  auto* price = AddField<TBCDField>("Price");
  auto* name = AddField<TStringField>("Name");
  name->SetSize(30);
  Table->Open();

  struct Case {
    const char* name;
    TField* field;
    std::function<void()> setUp;
    bool definesWithCurrency, definesWithoutCurrency, formatsItself;
    std::string displayFormat;
  };
  // Setups are never undone and run in order, so "plain float" must come before "float picture" on
  // the same field. A date-time format or a text handler makes the field format itself, which
  // leaves DefaultDisplayFormat empty. Currency defines a format only when currency display is
  // asked for.
  const Case cases[] = {
      {"plain float", ratio, [] {}, false, false, false, ""},
      {"float picture", ratio, [&] { ratio->SetDisplayFormat("0.00"); }, true, true, false, "0.00"},
      {"date-time format", when, [&] { when->SetDisplayFormat("yyyy-mm-dd"); }, true, true, true, ""},
      {"currency", price, [&] { price->SetCurrency(true); }, true, false, false, ""},
      {"text handler", name,
       [&] { name->OnGetText = TFieldGetTextEvent([](TField*, std::string& Text, bool) { Text = "x"; }); }, true,
       true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp();
    Provider.WatchField(c.field);
    EXPECT_EQ(Provider.DefinesDisplayFormat(true), c.definesWithCurrency);
    EXPECT_EQ(Provider.DefinesDisplayFormat(false), c.definesWithoutCurrency);
    EXPECT_EQ(Provider.DefinesEditFormat(), c.formatsItself);
    EXPECT_EQ(Provider.DefaultDisplayFormat(), c.displayFormat);
  }
}

TEST_F(DBEditDefaultsTest, AFreedFieldIsForgottenAndALookupFieldFollowsItsKeys) {
  auto* qty = AddField<TIntegerField>("Qty");
  qty->SetMaxValue(7);
  Table->Open();
  Provider.WatchField(qty);
  EXPECT_EQ(Provider.DefaultMaxValue(), 7.0);
  Table->Close();
  // The field is freed after closing; the provider clears its field on its own.
  qty->Free();
  EXPECT_EQ(Provider.Field(), nullptr);
  // With the field gone the plain defaults return: maximum 0 and precision 15.
  EXPECT_EQ(Provider.DefaultMaxValue(), 0.0);
  EXPECT_EQ(Provider.DefaultPrecision(), 15);

  // A lookup field itself is never modified; the keys it stands for are.
  auto* key = AddField<TIntegerField>("Qty");
  OwnedObject<TADODataSet> labels(new TADODataSet(nullptr));
  labels->FieldDefs().Add("Key", ftInteger);
  labels->FieldDefs().Add("Label", ftString, 20);
  labels->Open();
  auto* shown = AddField<TStringField>("Shown");
  shown->SetFieldKind(fkLookup);
  shown->SetKeyFields("Qty");
  shown->SetLookupDataSet(labels.get());
  shown->SetLookupKeyFields("Key");
  shown->SetLookupResultField("Label");
  Table->Open();
  Provider.WatchField(shown);
  // The lookup field stands for key field "Qty", which is editable, so modification is allowed.
  EXPECT_TRUE(Provider.DefaultCanModify());
  // The table is closed before the key is made read-only and opened again, and the answer then
  // follows the key.
  Table->Close();
  key->SetReadOnly(true);
  Table->Open();
  EXPECT_FALSE(Provider.DefaultCanModify());
  // Resetting the table frees its fields, and the provider forgets the watched lookup field.
  Table.reset();
  EXPECT_EQ(Provider.Field(), nullptr);
}
