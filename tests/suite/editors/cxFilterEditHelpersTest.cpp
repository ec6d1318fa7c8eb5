// Filter edit helpers: the controller's lookup by the parent of the
// registered properties class, the start-up registrations, the operators
// each helper offers, and the set-up the helpers give a filter editor's
// properties from a column's.
#include "suite/editors/cxFilterEditHelpers.h"

#include <gtest/gtest.h>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Utf8.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxComboBox.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxCurrencyEditProperties.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxHyperLinkEdit.h"
#include "suite/editors/cxMaskEdit.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxMRUEdit.h"
#include "suite/editors/cxProgressBar.h"
#include "suite/editors/cxRadioGroup.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxSpinEditProperties.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/editors/cxTextEditProperties.h"
#include "suite/editors/cxTrackBar.h"

namespace {

// A spin kind of its own: a sibling of TcxSpinEditProperties.
class OtherSpinProperties : public TcxCustomSpinEditProperties {
  // The declaration macro gives the class a class reference of its own, so its StaticClass()
  // differs from TcxSpinEditProperties' and the lookups below treat it as its own spin kind.
  VXN_DECLARE_CLASS(OtherSpinProperties)

 public:
  using TcxCustomSpinEditProperties::TcxCustomSpinEditProperties;
};

// Stand-ins for the data folder's value types.
class StringTypeStandIn : public TObject {};
// Only the addresses of these two objects matter: the value-type queries installed below compare
// the pointers they receive against them.
class IntegerTypeStandIn : public TObject {};
const StringTypeStandIn stringType;
const IntegerTypeStandIn integerType;

// Installs the two value-type queries for the lifetime of one test, so the operator sets and
// validity checks can tell the two value types apart.
class ValueTypeQueriesScope {
 public:
  ValueTypeQueriesScope() {
    // The first query counts a type as a string type only when it is &stringType. The second
    // accepts any value unless the type is &integerType and the value is not numeric. A null type
    // is therefore neither a string type nor a reason to refuse a value.
    SetFilterValueTypeQueries([](const TObject* T) { return T == &stringType; },
                              [](const TObject* T, Variant& V) { return T != &integerType || VarIsNumeric(V); });
  }
  // Clears both queries so that later tests do not see this test's answers.
  ~ValueTypeQueriesScope() { SetFilterValueTypeQueries(nullptr, nullptr); }
};

}  // namespace

// The parent named here puts the class in the spin branch, which is what lets the controller's
// lookup by parent find the spin helper for it.
VXN_IMPLEMENT_CREATABLE_CLASS(OtherSpinProperties, TcxCustomSpinEditProperties)

TEST(FilterEditsController, KeysEachHelperByTheParentOfThePropertiesClass) {
  // A controller of the test's own, so its pairs do not mix with the start-up registrations of the
  // global one.
  TcxFilterEditsController controller;
  // The pair is stored under the parent of the class passed in, as the checks on Items(0) and
  // Items(1) below show: TcxTextEditProperties is kept as TcxCustomTextEditProperties.
  controller.Register(TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::Class());
  // Registered after its ancestor's pair, yet found first for its branch.
  controller.Register(TcxSpinEditProperties::StaticClass(), TcxFilterSpinEditHelper::Class());

  // Items keeps registration order; the lookup, not the list, decides which pair wins for a spin
  // class.
  EXPECT_EQ(controller.Items(0).ItemClass, TcxCustomTextEditProperties::StaticClass());
  EXPECT_EQ(controller.Items(1).ItemClass, TcxCustomSpinEditProperties::StaticClass());
  // RegisteredClass holds the helper, and Class() and StaticClass() name the same helper class
  // here.
  EXPECT_EQ(controller.Items(1).RegisteredClass, TcxFilterSpinEditHelper::StaticClass());

  // Each case pairs a properties class with the helper FindHelper must return, or nullptr when no
  // registered key is the class or one of its ancestors.
  struct Case {
    TClass PropertiesClass;
    TcxCustomFilterEditHelperClass Helper;
  } cases[] = {
      {TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::Class()},
      {TcxCustomTextEditProperties::StaticClass(), TcxFilterTextEditHelper::Class()},
      // No pair of its own yet: the text helper serves its ancestor's kind.
      {TcxCurrencyEditProperties::StaticClass(), TcxFilterTextEditHelper::Class()},
      {TcxSpinEditProperties::StaticClass(), TcxFilterSpinEditHelper::Class()},
      {TcxCustomSpinEditProperties::StaticClass(), TcxFilterSpinEditHelper::Class()},
      {OtherSpinProperties::StaticClass(), TcxFilterSpinEditHelper::Class()},
      {TcxCustomEditProperties::StaticClass(), nullptr},
      {TcxCheckBoxProperties::StaticClass(), nullptr},
      {nullptr, nullptr},
  };
  // The lookup takes the most specific matching key. OtherSpinProperties sits under
  // TcxCustomSpinEditProperties, so it gets the spin helper even though the text key, an ancestor,
  // matches too. A null class finds nothing and is printed as "nil".
  for (const Case& c : cases)
    EXPECT_EQ(controller.FindHelper(c.PropertiesClass), c.Helper) << (c.PropertiesClass ? c.PropertiesClass->Name : "nil");

  // Removal takes the class as given, like registration.
  controller.Unregister(TcxSpinEditProperties::StaticClass(), TcxFilterSpinEditHelper::Class());
  // Unregistering with TcxSpinEditProperties maps to the same parent key as the registration did,
  // so exactly one pair goes.
  EXPECT_EQ(controller.Count(), 1);
  // With the spin pair gone, a spin class falls back to the text helper. This shows the spin
  // branch descends from TcxCustomTextEditProperties.
  EXPECT_EQ(controller.FindHelper(OtherSpinProperties::StaticClass()), TcxFilterTextEditHelper::Class());
  // Passing the stored key itself computes that key's parent, which matches no pair, so nothing is
  // removed and the count stays 1.
  controller.Unregister(TcxCustomTextEditProperties::StaticClass(), TcxFilterTextEditHelper::Class());
  EXPECT_EQ(controller.Count(), 1) << "the pair is keyed by TcxCustomEditProperties' child, not by it";
}

// Start-up fills the global controller, so this test depends on InitializeEditors, not on
// registrations of its own.
TEST(FilterEditsController, StartUpRegistersTheHelpersOfTheKindsThereAre) {
  InitializeEditors();
  // The global controller must exist before any lookup; ASSERT stops the loop from dereferencing a
  // null controller.
  ASSERT_NE(FilterEditsController(), nullptr);
  // Unlike the local controller above, start-up registers a currency pair, so currency properties
  // now get their own helper rather than the text one.
  struct Case {
    TClass PropertiesClass;
    TcxCustomFilterEditHelperClass Helper;
  } cases[] = {
      {TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::Class()},
      {TcxCheckBoxProperties::StaticClass(), TcxFilterCheckBoxHelper::Class()},
      {TcxComboBoxProperties::StaticClass(), TcxFilterComboBoxHelper::Class()},
      {TcxCurrencyEditProperties::StaticClass(), TcxFilterCurrencyEditHelper::Class()},
      {TcxCustomCurrencyEditProperties::StaticClass(), TcxFilterCurrencyEditHelper::Class()},
      {TcxRadioGroupProperties::StaticClass(), TcxFilterRadioGroupHelper::Class()},
      {TcxSpinEditProperties::StaticClass(), TcxFilterSpinEditHelper::Class()},
      {TcxProgressBarProperties::StaticClass(), TcxFilterProgressBarHelper::Class()},
      {TcxTrackBarProperties::StaticClass(), TcxFilterTrackBarHelper::Class()},
      {TcxHyperLinkEditProperties::StaticClass(), TcxFilterHyperLinkEditHelper::Class()},
      {TcxMemoProperties::StaticClass(), TcxFilterMemoHelper::Class()},
      {TcxMRUEditProperties::StaticClass(), TcxFilterMRUEditHelper::Class()},
  };
  // Each case's class is non-null, so Name can be printed without a check.
  for (const Case& c : cases) EXPECT_EQ(FilterEditsController()->FindHelper(c.PropertiesClass), c.Helper) << c.PropertiesClass->Name;
}

// Pins the helper class tree: the mask helper sits between text and spin/combo, and the bar
// helpers derive from the spin helper. Behaviour they do not override comes from these parents.
TEST(FilterEditHelpers, HelperTreeAndClassReferences) {
  struct Case {
    TcxCustomFilterEditHelperClass Helper;
    TClass Parent;
  } cases[] = {
      {TcxFilterTextEditHelper::Class(), TcxCustomFilterEditHelper::StaticClass()},
      {TcxFilterCheckBoxHelper::Class(), TcxCustomFilterEditHelper::StaticClass()},
      {TcxFilterRadioGroupHelper::Class(), TcxCustomFilterEditHelper::StaticClass()},
      {TcxFilterMemoHelper::Class(), TcxFilterTextEditHelper::StaticClass()},
      {TcxFilterMaskEditHelper::Class(), TcxFilterTextEditHelper::StaticClass()},
      {TcxFilterCurrencyEditHelper::Class(), TcxFilterTextEditHelper::StaticClass()},
      {TcxFilterMRUEditHelper::Class(), TcxFilterTextEditHelper::StaticClass()},
      {TcxFilterHyperLinkEditHelper::Class(), TcxFilterTextEditHelper::StaticClass()},
      {TcxFilterSpinEditHelper::Class(), TcxFilterMaskEditHelper::StaticClass()},
      {TcxFilterComboBoxHelper::Class(), TcxFilterMaskEditHelper::StaticClass()},
      {TcxFilterProgressBarHelper::Class(), TcxFilterSpinEditHelper::StaticClass()},
      {TcxFilterTrackBarHelper::Class(), TcxFilterSpinEditHelper::StaticClass()},
  };
  // ClassParent is compared by class reference, so a helper moved to another parent fails here by
  // name.
  for (const Case& c : cases) EXPECT_EQ(c.Helper->ClassParent(), c.Parent) << c.Helper->ClassName();
  // Check-box and radio-group helpers filter on the display value, while the text helper uses the
  // edit value.
  EXPECT_FALSE(TcxFilterTextEditHelper::Class()->UseDisplayValue());
  EXPECT_TRUE(TcxFilterCheckBoxHelper::Class()->UseDisplayValue());
  EXPECT_TRUE(TcxFilterRadioGroupHelper::Class()->UseDisplayValue());
}

// Operator sets are compared as raw bit masks; the enum checks at the end of this test pin a few
// bits so the hex literals can be read.
TEST(FilterEditHelpers, SupportedOperatorsPerHelperValueTypeAndSet) {
  // Without the scope the helpers could not tell a string column, and the like cases would fail.
  ValueTypeQueriesScope queries;
  TcxTextEditProperties text(nullptr);
  TcxSpinEditProperties spin(nullptr);
  TcxCheckBoxProperties check(nullptr);
  // A column with no value type is treated as non-string, so like and not like are not offered for
  // it.
  const TObject* none = nullptr;
  // Basic is the set with the extended flag off, and Extended is the set with it on. For the text
  // kinds Extended is Basic plus 0x7800, which includes fosNotInList (0x4000).
  struct Case {
    TcxCustomFilterEditHelperClass Helper;
    TcxCustomEditProperties* Properties;
    const TObject* ValueType;
    TcxFilterOperatorSet Basic, Extended;
  } cases[] = {
      // Like and not like only for a string column.
      {TcxCustomFilterEditHelper::Class(), &text, &stringType, 0x7FE, 0x7FFE},
      {TcxCustomFilterEditHelper::Class(), &text, &integerType, 0x67E, 0x7E7E},
      {TcxCustomFilterEditHelper::Class(), &text, none, 0x67E, 0x7E7E},
      {TcxFilterTextEditHelper::Class(), &text, &stringType, 0x7FE, 0x7FFE},
      {TcxFilterTextEditHelper::Class(), &text, &integerType, 0x67E, 0x7E7E},
      {TcxFilterMRUEditHelper::Class(), &text, &stringType, 0x7FE, 0x7FFE},
      {TcxFilterHyperLinkEditHelper::Class(), &text, &integerType, 0x67E, 0x7E7E},
      {TcxFilterMemoHelper::Class(), &text, &stringType, 0x780, 0x780},
      {TcxFilterMemoHelper::Class(), &text, &integerType, 0x780, 0x780},
      // Unmasked properties with a string value type allow patterns.
      {TcxFilterMaskEditHelper::Class(), &text, &stringType, 0x7FE, 0x7FFE},
      {TcxFilterMaskEditHelper::Class(), &text, &integerType, 0x67E, 0x7E7E},
      {TcxFilterCurrencyEditHelper::Class(), &text, &stringType, 0x67E, 0x7E7E},
      {TcxFilterSpinEditHelper::Class(), &spin, &stringType, 0x67E, 0x7E7E},
      {TcxFilterProgressBarHelper::Class(), &spin, &integerType, 0x67E, 0x7E7E},
      {TcxFilterTrackBarHelper::Class(), &spin, &integerType, 0x67E, 0x7E7E},
      {TcxFilterCheckBoxHelper::Class(), &check, &stringType, 0x606, 0x606},
      {TcxFilterRadioGroupHelper::Class(), &check, &stringType, 0x606, 0x6606},
  };
  for (const Case& c : cases) {
    // For the text kinds the string-column sets exceed the others by 0x180, for example 0x7FE -
    // 0x67E, which the table's comment ties to like and not like. Currency and spin stay at 0x67E
    // even for a string type.
    EXPECT_EQ(c.Helper->SupportedOperators(c.Properties, c.ValueType, false), c.Basic) << c.Helper->ClassName();
    // The memo offers the same 0x780 either way, so it gets no extended operators.
    EXPECT_EQ(c.Helper->SupportedOperators(c.Properties, c.ValueType, true), c.Extended) << c.Helper->ClassName();
    // Bit 0 appears in no expected set, and the extended call must never return it for any helper.
    EXPECT_EQ(c.Helper->SupportedOperators(c.Properties, c.ValueType, true) & 1u, 0u);
  }
  // These pins tie the hex literals above to the enum: 0x67E includes fosEqual (0x2) and
  // fosNonBlanks (0x400), and the check box's 0x606 keeps both.
  EXPECT_EQ(fosEqual, 0x2u);
  EXPECT_EQ(fosNonBlanks, 0x400u);
  EXPECT_EQ(fosNotInList, 0x4000u);
  // fosNextYear lies far above every expected set, so no helper here offers any date-range
  // operator.
  EXPECT_EQ(fosNextYear, 0x4000000u);
}

// IsValueValid defers to the installed second query.
TEST(FilterEditHelpers, IsValueValidAsksTheValueType) {
  ValueTypeQueriesScope queries;
  Variant number = 5, text = "five";
  // Traced: the type is &integerType and 5 is numeric, so true.
  EXPECT_TRUE(TcxFilterTextEditHelper::Class()->IsValueValid(&integerType, number));
  // The type is &integerType and "five" is not numeric, so false.
  EXPECT_FALSE(TcxFilterTextEditHelper::Class()->IsValueValid(&integerType, text));
  // Any type other than &integerType accepts any value.
  EXPECT_TRUE(TcxFilterTextEditHelper::Class()->IsValueValid(&stringType, text));
  // A null type is not &integerType, so the query returns true without looking at the value.
  EXPECT_TRUE(TcxFilterTextEditHelper::Class()->IsValueValid(nullptr, text));
}

namespace {

// The handlers do nothing; the tests only check whether an event is assigned after a set-up.
class EventSink {
 public:
  // Used for OnChange, OnEditValueChanged and OnPropertiesChanged, which all share the
  // TNotifyEvent shape.
  void Notify(TObject*) {}
  void ButtonClick(TObject*, Integer) {}
  void Validate(TObject*, Variant&, std::string&, bool&) {}
};

// Column settings a filter editor must not take over.
void GiveColumnSettings(TcxCustomTextEditProperties& P, EventSink& Sink) {
  // Every value given here differs from what ExpectFilterEditorSettings checks, so a reset that
  // the set-up forgets shows as a failure.
  P.Alignment()->SetHorz(taRightJustify);
  P.Alignment()->SetVert(taVCenter);
  P.SetBeepOnError(true);
  P.SetReadOnly(true);
  P.SetValidateOnEnter(false);
  P.SetAutoSelect(false);
  P.SetHideSelection(false);
  P.SetViewStyle(vsHideCursor);
  // MaxLength is not among the reset settings; it tells whether the column's values were copied at
  // all.
  P.SetMaxLength(7);
  // One extra button, so the keep-buttons flag of InitializeProperties has something to drop or
  // keep.
  P.Buttons()->Add();
  P.OnButtonClick = TcxEditButtonClickEvent(&Sink, &EventSink::ButtonClick);
  P.OnChange = TNotifyEvent(&Sink, &EventSink::Notify);
  P.OnEditValueChanged = TNotifyEvent(&Sink, &EventSink::Notify);
  P.OnValidate = TcxEditValidateEvent(&Sink, &EventSink::Validate);
  // OnPropertiesChanged is given so the tests can show it survives while the four value events are
  // cleared.
  P.OnPropertiesChanged = TNotifyEvent(&Sink, &EventSink::Notify);
}

// The state a filter editor's properties must reach after any set-up: default alignment, editable
// with ReadOnly stored, validation on enter, selection defaults, normal view style, and no value
// events.
void ExpectFilterEditorSettings(TcxCustomTextEditProperties& P) {
  EXPECT_EQ(P.Alignment()->Horz(), taLeftJustify);
  EXPECT_EQ(P.Alignment()->Vert(), taTopJustify);
  EXPECT_FALSE(P.BeepOnError());
  EXPECT_FALSE(P.ReadOnly());
  // IsReadOnlyStored is true only when ReadOnly was assigned, so a set-up that merely inherits
  // false from elsewhere fails here.
  EXPECT_TRUE(P.IsReadOnlyStored()) << "ReadOnly is assigned, not left to a provider";
  EXPECT_TRUE(P.ValidateOnEnter());
  EXPECT_TRUE(P.AutoSelect());
  EXPECT_TRUE(P.HideSelection());
  EXPECT_EQ(P.ViewStyle(), vsNormal);
  // Only assignment is checked; the sink's targets are never called.
  EXPECT_FALSE(P.OnButtonClick.Assigned());
  EXPECT_FALSE(P.OnChange.Assigned());
  EXPECT_FALSE(P.OnEditValueChanged.Assigned());
  EXPECT_FALSE(P.OnValidate.Assigned());
}

}  // namespace

// Set-up copies the column into the destination and then resets what a filter editor must not
// keep, so the destination's own earlier settings do not survive either.
TEST(FilterEditHelpers, TextSetUpCopiesTheColumnThenResetsWhatAFilterEditorMustNotKeep) {
  EventSink sink;
  TcxTextEditProperties column(nullptr);
  GiveColumnSettings(column, sink);

  // Handlers the filter editor had before the set-up go as well.
  TcxTextEditProperties dest(nullptr);
  // The destination starts with the same unwanted settings, so the checks prove that the set-up
  // resets them rather than simply never copying them.
  GiveColumnSettings(dest, sink);
  // A length of 3 that differs from the column's 7, so the check below shows the copy overwrote
  // it.
  dest.SetMaxLength(3);
  // false as the third argument drops the copied buttons, leaving a plain text editor with none.
  TcxFilterTextEditHelper::Class()->InitializeProperties(&dest, &column, false);
  ExpectFilterEditorSettings(dest);
  // Only the listed settings are reset; other values such as MaxLength come over from the column.
  EXPECT_EQ(dest.MaxLength(), 7) << "the rest comes from the column";
  EXPECT_EQ(dest.Buttons()->Count(), 0);
  EXPECT_TRUE(dest.OnPropertiesChanged.Assigned()) << "only the four value events are cleared";

  TcxTextEditProperties kept(nullptr);
  // true keeps the column's one button, so the flag alone decides whether buttons are copied.
  TcxFilterTextEditHelper::Class()->InitializeProperties(&kept, &column, true);
  EXPECT_EQ(kept.Buttons()->Count(), 1);
  // The column itself is untouched.
  EXPECT_TRUE(column.OnChange.Assigned());
  EXPECT_EQ(column.Alignment()->Horz(), taRightJustify);
}

// Currency set-up goes through the text steps, then clears the value range and forces Nullable,
// because a filter value may lie outside the column's range or be empty.
TEST(FilterEditHelpers, CurrencySetUpDropsRangeAndAllowsNull) {
  EventSink sink;
  TcxCurrencyEditProperties column(nullptr);
  GiveColumnSettings(column, sink);
  // A range of 1 to 5 that a filter editor must not inherit; both bounds come back as 0.
  column.SetMinValue(1);
  column.SetMaxValue(5);
  // Nullable false and a null string are set on the column so the checks can show that the set-up
  // turns nullable on and empties the null string.
  column.SetNullable(false);
  column.SetNullString("none");

  TcxCurrencyEditProperties dest(nullptr);
  TcxFilterCurrencyEditHelper::Class()->InitializeProperties(&dest, &column, false);
  ExpectFilterEditorSettings(dest);
  EXPECT_EQ(dest.MinValue(), 0);
  EXPECT_EQ(dest.MaxValue(), 0);
  EXPECT_TRUE(dest.Nullable());
  EXPECT_EQ(dest.NullString(), "");
}

// The base helper's KeepsButtons answers true for spin and drop-down properties, whose buttons are
// part of the editor, and the MRU helper refuses both.
TEST(FilterEditHelpers, SpinKindsKeepTheirButtonsAndAreEditable) {
  TcxSpinEditProperties column(nullptr);
  // A non-editable spin column, so the set-up below must turn CanEdit back on.
  column.SetCanEdit(false);
  TcxTextEditProperties text(nullptr);
  TcxCustomDropDownEditProperties dropDown(nullptr);
  EXPECT_TRUE(TcxCustomFilterEditHelper::Class()->KeepsButtons(&column));
  EXPECT_TRUE(TcxCustomFilterEditHelper::Class()->KeepsButtons(&dropDown)) << "the drop-down button stays";
  // The MRU helper answers false even for a drop-down class.
  EXPECT_FALSE(TcxFilterMRUEditHelper::Class()->KeepsButtons(&dropDown));
  EXPECT_FALSE(TcxCustomFilterEditHelper::Class()->KeepsButtons(&text));
  EXPECT_FALSE(TcxFilterMRUEditHelper::Class()->KeepsButtons(&column));
  // The spin column also keeps its link to the data provider.
  EXPECT_TRUE(TcxCustomFilterEditHelper::Class()->KeepsProviderLink(&column));

  TcxSpinEditProperties dest(nullptr);
  // The default button count of a fresh spin editor; even with keep-buttons on, set-up must leave
  // it as it was.
  const Integer spinButtons = dest.Buttons()->Count();
  // Copying from the column must neither duplicate nor lose the spin buttons.
  TcxFilterSpinEditHelper::Class()->InitializeProperties(&dest, &column, true);
  EXPECT_TRUE(dest.CanEdit());
  EXPECT_EQ(dest.Buttons()->Count(), spinButtons);
  // AutoSelect is set when no edit mask is in force, and spin properties carry none.
  EXPECT_TRUE(dest.AutoSelect()) << "spin values carry no edit mask";
}

// A regular-expression mask kind becomes its extended mode; the standard kind and an already
// extended kind stay as they are.
TEST(FilterEditHelpers, MaskSetUpTurnsAnExpressionKindIntoItsExtendedMode) {
  const struct {
    TcxEditMaskKind column, filter;
  } cases[] = {{emkStandard, emkStandard}, {emkRegExpr, emkRegExprEx}, {emkRegExprEx, emkRegExprEx}};
  for (const auto& c : cases) {
    TcxMaskEditProperties column(nullptr);
    column.SetMaskKind(c.column);
    TcxMaskEditProperties dest(nullptr);
    TcxFilterMaskEditHelper::Class()->InitializeProperties(&dest, &column, false);
    // The case's column kind is printed on failure to tell the three cases apart.
    EXPECT_EQ(dest.MaskKind(), c.filter) << c.column;
    // After set-up the destination carries no edit mask, so AutoSelect is on as for the plain text
    // kinds.
    EXPECT_TRUE(dest.AutoSelect()) << "no edit mask";
  }
}

// A bar has no editor of its own for typing a value, so its filter uses a spin editor whose range,
// and for a track bar whose page size, come from the bar.
TEST(FilterEditHelpers, BarColumnsGetASpinEditorOverTheBarsRange) {
  TcxProgressBarProperties progress(nullptr);
  // Max is set before Min so that 10 is never above the bar's current maximum while it is set.
  progress.SetMax(50);
  progress.SetMin(10);
  TcxSpinEditProperties dest(nullptr);
  // The source is progress-bar properties while the destination is spin properties, so the set-up
  // maps bar settings onto a different properties class.
  TcxFilterProgressBarHelper::Class()->InitializeProperties(&dest, &progress, true);
  EXPECT_EQ(dest.MinValue(), 10);
  EXPECT_EQ(dest.MaxValue(), 50);
  // The bar had no buttons to copy, so the two are the spin editor's own.
  EXPECT_EQ(dest.Buttons()->Count(), 2) << "the spin buttons the bar had none of to copy";
  EXPECT_TRUE(dest.CanEdit());

  TcxTrackBarProperties track(nullptr);
  track.SetMax(40);
  // A negative minimum shows the range is copied as is, not clamped at zero.
  track.SetMin(-4);
  // The track bar's page size becomes the spin editor's large increment, used by page-up and
  // page-down steps.
  track.SetPageSize(6);
  TcxSpinEditProperties trackDest(nullptr);
  TcxFilterTrackBarHelper::Class()->InitializeProperties(&trackDest, &track, true);
  EXPECT_EQ(trackDest.MinValue(), -4);
  EXPECT_EQ(trackDest.MaxValue(), 40);
  EXPECT_EQ(trackDest.LargeIncrement(), 6);
  EXPECT_EQ(trackDest.Buttons()->Count(), 2);

  // The filter value editor itself: a spin edit stepping inside the bar's range.
  InitializeEditors();
  // FilterEditClass reads what start-up registered, hence the InitializeEditors call before it.
  EXPECT_EQ(TcxFilterProgressBarHelper::Class()->FilterEditClass(), TcxSpinEdit::StaticClass());
  EXPECT_EQ(TcxFilterTrackBarHelper::Class()->FilterEditClass(), TcxSpinEdit::StaticClass());
  // The form owns the edit, so deleting the form frees it; the edit needs a parent for spin steps
  // and display text.
  auto form = std::make_unique<TForm>(nullptr);
  auto* edit = new TcxSpinEdit(form.get());
  edit->SetParent(form.get());
  // Gives the live edit the track bar's range of -4 to 40 with a large increment of 6.
  TcxFilterTrackBarHelper::Class()->InitializeEdit(edit, &track);
  edit->AssignValue(Variant(38));
  // Traced: 38 plus a page of 6 is 44, which is above the maximum of 40, so the step clamps to 40
  // and still reports that it moved.
  EXPECT_TRUE(edit->SpinStep(SpinStepPageUp));
  EXPECT_EQ(edit->CurrentDisplayText(), "40") << "a page of 6 stops at the bar's maximum";
  // The same edit is set up again from the progress bar, so its range becomes 10 to 50 and
  // replaces the track bar's.
  TcxFilterProgressBarHelper::Class()->InitializeEdit(edit, &progress);
  edit->AssignValue(Variant(11));
  // Paging down from 11 would leave the range, so the value stops at the minimum of 10.
  EXPECT_TRUE(edit->SpinStep(SpinStepPageDown));
  EXPECT_EQ(edit->CurrentDisplayText(), "10");
}

// The edit-level calls act on the edit's ActiveProperties, which start-up initialization makes
// available through the editor class's registration.
TEST(FilterEditHelpers, EditLevelOperationsWorkOnTheEditsActiveProperties) {
  InitializeEditors();
  auto form = std::make_unique<TForm>(nullptr);
  auto* box = new TcxCheckBox(form.get());
  TcxCheckBoxProperties column(nullptr);
  // ReadOnly, the custom values and a button are set on the column so the edit's active properties
  // can be checked for what InitializeEdit resets and copies.
  column.SetReadOnly(true);
  column.SetValueChecked("yes");
  column.SetValueUnchecked("no");
  column.Buttons()->Add();
  EventSink sink;
  // A handler set directly on the edit, before set-up; InitializeEdit must clear it as well.
  box->Properties()->OnChange = TNotifyEvent(&sink, &EventSink::Notify);

  // The base helper copies the column into the edit's active properties and then applies the
  // filter resets to them.
  TcxCustomFilterEditHelper::Class()->InitializeEdit(box, &column);
  TcxCustomEditProperties* active = box->ActiveProperties();
  EXPECT_FALSE(active->ReadOnly());
  EXPECT_TRUE(active->ValidateOnEnter());
  // A check box keeps no buttons under KeepsButtons, so the column's added button is dropped.
  EXPECT_EQ(active->Buttons()->Count(), 0) << "a check box keeps no buttons";
  EXPECT_FALSE(active->OnChange.Assigned());

  // The text helper writes the value; the base reads it back with its text.
  TcxFilterTextEditHelper::Class()->SetFilterValue(box, &column, "yes");
  // The base GetFilterValue returns the edit value and the column's display text for it, not the
  // edit's own text.
  Variant value;
  std::u16string text;
  TcxCustomFilterEditHelper::Class()->GetFilterValue(box, &column, value, text);
  EXPECT_EQ(value.AsString(), "yes");
  // The expected text comes from the column's DisplayTextOf, so the test does not assume how "yes"
  // is displayed.
  EXPECT_EQ(text, column.DisplayTextOf("yes", false));
  // The base writes nothing.
  TcxCustomFilterEditHelper::Class()->SetFilterValue(box, &column, "no");
  // The base SetFilterValue leaves the edit value untouched, so "yes" from the text helper
  // remains.
  EXPECT_EQ(box->EditValue().AsString(), "yes");
}

// The base helper names no edit class. Text, memo and MRU kinds edit in a plain text edit; the
// other kinds get an edit class that fits their value.
TEST(FilterEditHelpers, TextKindsEditTheirFilterValueInATextEdit) {
  struct Case {
    TcxCustomFilterEditHelperClass Helper;
    TClass EditClass;
  } cases[] = {
      {TcxCustomFilterEditHelper::Class(), nullptr},
      {TcxFilterTextEditHelper::Class(), TcxTextEdit::StaticClass()},
      {TcxFilterMemoHelper::Class(), TcxTextEdit::StaticClass()},
      {TcxFilterMRUEditHelper::Class(), TcxTextEdit::StaticClass()},
      {TcxFilterHyperLinkEditHelper::Class(), TcxHyperLinkEdit::StaticClass()},
      {TcxFilterCurrencyEditHelper::Class(), TcxCurrencyEdit::StaticClass()},
      {TcxFilterMaskEditHelper::Class(), TcxMaskEdit::StaticClass()},
      {TcxFilterSpinEditHelper::Class(), TcxSpinEdit::StaticClass()},
      // Pick lists and combo-box columns edit in a combo box.
      {TcxFilterComboBoxHelper::Class(), TcxComboBox::StaticClass()},
      {TcxFilterCheckBoxHelper::Class(), TcxComboBox::StaticClass()},
      {TcxFilterRadioGroupHelper::Class(), TcxComboBox::StaticClass()},
  };
  // The class is printed on failure to tell the cases apart.
  for (const Case& c : cases) EXPECT_EQ(c.Helper->FilterEditClass(), c.EditClass) << c.Helper->ClassName();

  InitializeEditors();
  auto form = std::make_unique<TForm>(nullptr);
  auto* edit = new TcxTextEdit(form.get());
  EventSink sink;
  TcxTextEditProperties column(nullptr);
  GiveColumnSettings(column, sink);
  // InitializeEdit applies the same resets as InitializeProperties, here to a live text edit's
  // properties.
  TcxFilterTextEditHelper::Class()->InitializeEdit(edit, &column);
  ExpectFilterEditorSettings(*edit->TextProperties());
  // InitializeEdit gives no keep-buttons choice, and the text edit ends with no buttons.
  EXPECT_EQ(edit->TextProperties()->Buttons()->Count(), 0);

  TcxFilterTextEditHelper::Class()->SetFilterValue(edit, &column, "Ch 12");
  Variant value;
  std::u16string text;
  // For the text helper the value and the text are the same string, as a text edit shows its value
  // unchanged.
  TcxFilterTextEditHelper::Class()->GetFilterValue(edit, &column, value, text);
  EXPECT_EQ(value.AsString(), "Ch 12");
  EXPECT_EQ(text, u"Ch 12");
}

// A combo-box column's filter editor takes the column's items, but as a typing list with defaults
// restored, so any value can be entered, not only a listed one.
TEST(FilterEditHelpers, ComboBoxSetUpOffersTheColumnsItemsForFreeTyping) {
  InitializeEditors();
  TcxComboBoxProperties column(nullptr);
  column.Items()->Add("67.0");
  column.Items()->Add("69.3");
  // A fixed list is set on the column; the filter editor turns it into an edit list.
  column.SetDropDownListStyle(lsFixedList);
  column.SetDropDownRows(3);
  column.SetRevertable(true);
  column.SetPopupAlignment(taRightJustify);
  // A glyph is given a size and assigned so the column has a non-empty glyph; the filter editor
  // must start with an empty one.
  column.ButtonGlyph()->SetSize(8, 8);
  column.SetButtonGlyph(column.ButtonGlyph());
  EventSink sink;
  column.OnChange = TNotifyEvent(&sink, &EventSink::Notify);
  TcxComboBoxProperties filter(nullptr);
  // true keeps buttons, and the one left is the drop-down button, whose kind is bkDown.
  TcxFilterComboBoxHelper::Class()->InitializeProperties(&filter, &column, true);
  EXPECT_EQ(filter.Items()->Count(), 2);
  EXPECT_EQ(filter.DropDownListStyle(), lsEditList);
  // The column's 3 rows are not kept; the filter editor shows 8.
  EXPECT_EQ(filter.DropDownRows(), 8);
  EXPECT_FALSE(filter.Revertable());
  EXPECT_FALSE(filter.ImmediateDropDown());
  EXPECT_EQ(filter.PopupAlignment(), taLeftJustify);
  EXPECT_TRUE(filter.ButtonGlyph()->Empty());
  EXPECT_EQ(filter.Buttons()->Items(0)->Kind(), bkDown);
  EXPECT_FALSE(filter.OnChange.Assigned());
}

// Check-box and radio-group columns get a fixed-list combo box whose items are the display texts
// of the allowed values; filter values are mapped to and from item indexes.
TEST(FilterEditHelpers, CheckBoxAndRadioGroupValuesArePickedFromAFixedList) {
  InitializeEditors();
  auto form = std::make_unique<TForm>(nullptr);
  // A single combo box is reused for both kinds, and each InitializeEdit must replace its items.
  auto* combo = new TcxComboBox(form.get());
  combo->SetParent(form.get());
  // A leftover item and handler that InitializeEdit must remove.
  combo->ComboProperties()->Items()->Add("stale");
  EventSink sink;
  combo->ComboProperties()->OnChange = TNotifyEvent(&sink, &EventSink::Notify);

  // Check box: the checked value first, then the unchecked one; a third
  // state selects nothing.
  TcxCheckBoxProperties box(nullptr);
  // The values are strings, so the display texts and the values read back can be compared as
  // strings.
  box.SetValueChecked(Variant(std::string("Y")));
  box.SetValueUnchecked(Variant(std::string("N")));
  const TcxCustomFilterEditHelper* check = TcxFilterCheckBoxHelper::Class();
  // Set-up rebuilds the list from the column's values, checked first, and clears the handler.
  check->InitializeEdit(combo, &box);
  TcxComboBoxProperties* list = combo->ComboProperties();
  ASSERT_EQ(list->Items()->Count(), 2);
  // The expected item text comes from the column's own DisplayTextOf, so the test does not depend
  // on how "Y" is shown.
  EXPECT_EQ(list->Items()->Strings(0), Utf16ToUtf8(box.DisplayTextOf(Variant(std::string("Y")), false)));
  EXPECT_EQ(list->Items()->Strings(1), Utf16ToUtf8(box.DisplayTextOf(Variant(std::string("N")), false)));
  EXPECT_EQ(list->DropDownListStyle(), lsFixedList);
  EXPECT_FALSE(list->OnChange.Assigned());
  struct CheckCase {
    const char* set;
    Integer index;
    bool null;
  };
  // Each case gives the value written, the item index expected and whether reading back gives
  // null. "maybe" matches neither value, so no item is selected and the read-back is null.
  const CheckCase checks[] = {{"N", 1, false}, {"Y", 0, false}, {"maybe", -1, true}};
  for (const CheckCase& c : checks) {
    SCOPED_TRACE(c.set);
    // SetFilterValue selects the item whose value equals the filter value, or no item when none
    // does.
    check->SetFilterValue(combo, &box, Variant(std::string(c.set)));
    EXPECT_EQ(combo->ItemIndex(), c.index);
    Variant value;
    std::u16string text;
    check->GetFilterValue(combo, &box, value, text);
    EXPECT_EQ(VarIsNull(value), c.null);
    if (!c.null) {
      EXPECT_EQ(value.AsString(), c.set);
      EXPECT_EQ(text, box.DisplayTextOf(value, false));
    } else {
      // With no item selected, GetFilterValue gives a null value and empty text.
      EXPECT_TRUE(text.empty());
    }
  }

  // Radio group: the items' captions; nothing picked gives the default.
  TcxRadioGroupProperties group(nullptr);
  const char* captions[] = {"Off", "Low", "High"};
  for (Integer i = 0; i < 3; ++i) {
    TcxRadioGroupItem* item = group.RadioItems()->Add();
    item->SetCaption(captions[i]);
    // The item values are 0, 10 and 20, so value 20 maps to index 2 and "High".
    item->SetValue(Variant(i * 10));
  }
  // The default value and caption are what GetFilterValue returns when no item is selected.
  group.SetDefaultValue(Variant(-1));
  group.SetDefaultCaption(u"none");
  const TcxCustomFilterEditHelper* radio = TcxFilterRadioGroupHelper::Class();
  // Set-up replaces the check box's two items with the three captions.
  radio->InitializeEdit(combo, &group);
  ASSERT_EQ(list->Items()->Count(), 3);
  EXPECT_EQ(list->Items()->Strings(2), "High");
  EXPECT_EQ(list->DropDownListStyle(), lsFixedList);
  // Traced: value 20 is item 2's value, so index 2 is selected.
  radio->SetFilterValue(combo, &group, Variant(20));
  EXPECT_EQ(combo->ItemIndex(), 2);
  Variant value;
  std::u16string text;
  radio->GetFilterValue(combo, &group, value, text);
  EXPECT_EQ(value.AsInteger(), 20);
  EXPECT_EQ(text, u"High");
  // 5 equals no item's value, so nothing is selected and the read-back gives the default -1 with
  // its caption "none".
  radio->SetFilterValue(combo, &group, Variant(5));
  EXPECT_EQ(combo->ItemIndex(), -1);
  radio->GetFilterValue(combo, &group, value, text);
  EXPECT_EQ(value.AsInteger(), -1);
  EXPECT_EQ(text, u"none");
}
