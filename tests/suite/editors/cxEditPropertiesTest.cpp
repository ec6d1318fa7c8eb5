// Editor properties: one notice per batch, suppressed notices while the
// owner dies, read-only resolution through the provider, the alignment that
// shows the effective value and keeps its handler after being written to a
// stream, assignment, validation through OnValidate, the live list and the
// provider's release.
#include "suite/editors/cxEditProperties.h"

#include <gtest/gtest.h>

#include "tests/suite/editors/EditorTestDoubles.h"

namespace {

// A provider whose answers are plain public fields the tests change between calls.
// DefinesDisplayFormat records the IncludeCurrency flag it was given, so tests can check what the
// properties pass down.
class EditValuesProvider : public TcxCustomEditDefaultValuesProvider {
 public:
  EditValuesProvider() : TcxCustomEditDefaultValuesProvider(nullptr) {}
  TAlignment DefaultAlignment() override { return alignment; }
  bool DefaultReadOnly() override { return readOnly; }
  bool DefaultCanModify() override { return canModify; }
  bool DefinesDisplayFormat(bool IncludeCurrency) override {
    lastIncludeCurrency = IncludeCurrency;
    return definesDisplayFormat;
  }
  // Right-justified on purpose, so it differs from the taLeftJustify that properties show without
  // a provider, and tests can tell which value they are seeing.
  TAlignment alignment = taRightJustify;
  bool readOnly = false;
  bool canModify = true;
  bool definesDisplayFormat = true;
  bool lastIncludeCurrency = false;
};

// A kind that validates its display value.
class ValidatingProperties : public TcxCustomEditProperties {
 public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  // Only kinds that answer true here run OnValidate. The base class does not, as the test at 419
  // shows.
  bool ValidatesDisplayValue() override { return true; }
};

// A kind whose display format may come from the provider.
class FormattedProperties : public TcxCustomEditProperties {
 public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  // The options field lets a test switch dfoSupports and dfoNoCurrencyValue on and off between
  // calls.
  Byte DisplayFormatOptions() override { return options; }
  Integer EditValueSource(bool Focused) override { return Focused ? 0 : 1; }
  Byte options = dfoSupports;
};

// An editor with its own properties and, optionally, a shared item's.
class PropertiesEditorStandIn : public TComponent, public IcxEditPropertiesEditor {
 public:
  // own is built with this editor as its owner. That is why a provider change on own is announced
  // (test at 505).
  PropertiesEditorStandIn() : TComponent(nullptr), own(this) {}
  TcxCustomEditProperties* OwnEditProperties() override { return &own; }
  // When a shared item's properties are linked, they are the active ones; otherwise the editor's
  // own are.
  TcxCustomEditProperties* ActiveEditProperties() override { return shared ? shared : &own; }
  // Own's OnValidate runs first, then the shared one's, on the same in/out arguments, so the
  // second handler sees whatever the first wrote.
  void FireOnValidate(Variant& DisplayValue, std::string& ErrorText, bool& Error) override {
    if (own.OnValidate) own.OnValidate(this, DisplayValue, ErrorText, Error);
    if (shared && shared->OnValidate) shared->OnValidate(this, DisplayValue, ErrorText, Error);
  }
  std::string CurrentDisplayText() override { return displayText; }
  ValidatingProperties own;
  TcxCustomEditProperties* shared = nullptr;
  std::string displayText = "shown";
};

// Counts its calls and records ErrorText as it arrived. It replaces DisplayValue only when
// replacement is set, and sets Error to setError, which defaults to true.
struct ValidateHandler {
  void Validate(TObject*, Variant& DisplayValue, std::string& ErrorText, bool& Error) {
    ++calls;
    seenErrorText = ErrorText;
    if (replacement) DisplayValue = Variant(std::string(replacement));
    Error = setError;
  }
  TcxEditValidateEvent Handler() { return TcxEditValidateEvent(this, &ValidateHandler::Validate); }
  int calls = 0;
  const char* replacement = nullptr;
  bool setError = true;
  std::string seenErrorText;
};

// Two locks need two unlocks: the first unlock sends nothing, and the second sends one notice for
// all ten changes.
TEST(EditProperties, ABatchOfChangesGivesOneNotice) {
  TcxCustomEditProperties p(nullptr);
  ChangeCounter counter;
  p.OnPropertiesChanged = counter.Handler();
  p.LockChanges();
  p.LockChanges();
  for (int i = 0; i < 5; ++i) {
    p.SetAutoSelect(i % 2 == 0);
    p.SetTransparent(i % 2 == 1);
  }
  p.UnlockChanges(true);
  EXPECT_EQ(counter.count, 0);
  p.UnlockChanges(true);
  EXPECT_EQ(counter.count, 1);

  p.LockChanges();
  p.SetButtonsViewStyle(2);
  p.UnlockChanges(false);
  EXPECT_EQ(counter.count, 1);

  // An extra unlock at count 0 keeps UpdateCount at 0 and sends no notice.
  p.UnlockChanges(true);
  EXPECT_EQ(p.UpdateCount(), 0);
  EXPECT_EQ(counter.count, 1);
  p.SetUseLeftAlignmentOnEditing(false);
  EXPECT_EQ(counter.count, 2);
  // With the change lock set, a real change raises no notice, so the count stays 2.
  p.SetChangeLock(true);
  p.SetUseLeftAlignmentOnEditing(true);
  EXPECT_EQ(counter.count, 2);
}

TEST(EditProperties, NoNoticeWhileTheOwnerIsBeingDestroyed) {
  TComponent owner(nullptr);
  TcxCustomEditProperties p(&owner);
  ChangeCounter counter;
  p.OnPropertiesChanged = counter.Handler();
  p.Buttons()->Add();
  EXPECT_EQ(counter.count, 1);
  // Once the owner reports it is being destroyed, changes stop raising OnPropertiesChanged.
  owner.Destroying();
  p.SetAutoSelect(false);
  EXPECT_EQ(counter.count, 1);
}

// Without a provider, ReadOnly is false and CanModify is true. With one and no assigned value,
// ReadOnly follows the provider. CanModify is false if the provider is read-only or forbids
// modifying.
TEST(EditProperties, ReadOnlyAndCanModifyFollowTheProvider) {
  EditValuesProvider provider;
  TcxCustomEditProperties p(nullptr);
  EXPECT_FALSE(p.ReadOnly());
  EXPECT_TRUE(p.CanModify());
  p.SetDefaultValuesProvider(&provider);
  provider.readOnly = true;
  EXPECT_TRUE(p.ReadOnly());
  EXPECT_FALSE(p.CanModify());
  provider.readOnly = false;
  provider.canModify = false;
  EXPECT_FALSE(p.CanModify());
  EXPECT_FALSE(p.IsReadOnlyStored());
  provider.readOnly = true;
  // Once ReadOnly is assigned, it is stored and wins over the provider's read-only answer.
  p.SetReadOnly(false);
  EXPECT_FALSE(p.ReadOnly());
  EXPECT_TRUE(p.CanModify());  // assigned and not read-only: the provider is not asked
  EXPECT_TRUE(p.IsReadOnlyStored());
  p.SetReadOnly(true);
  EXPECT_TRUE(p.ReadOnly());
  EXPECT_FALSE(p.CanModify());
}

// Unassigned Horz shows the provider's taRightJustify but is not stored. Assigning taLeftJustify,
// the same value as the no-provider default, still counts as stored.
TEST(EditProperties, UnassignedAlignmentShowsTheProvidersButIsNotStored) {
  EditValuesProvider provider;
  TcxCustomEditProperties p(nullptr);
  EXPECT_EQ(p.Alignment()->Horz(), taLeftJustify);
  p.SetDefaultValuesProvider(&provider);
  EXPECT_EQ(p.Alignment()->Horz(), taRightJustify);
  EXPECT_FALSE(p.Alignment()->IsHorzAssigned());
  EXPECT_FALSE(p.IsAlignmentStored());
  p.Alignment()->SetHorz(taLeftJustify);
  EXPECT_TRUE(p.IsAlignmentStored());
  EXPECT_EQ(p.Alignment()->Horz(), taLeftJustify);
  // RestoreDefaults drops the assignment, so the provider's value shows again.
  p.RestoreDefaults();
  EXPECT_FALSE(p.IsAlignmentStored());
  EXPECT_EQ(p.Alignment()->Horz(), taRightJustify);
  // Assigning only Vert makes the alignment stored, with Vert stored and Horz not.
  p.Alignment()->SetVert(taVCenter);
  EXPECT_TRUE(p.IsAlignmentStored());
  EXPECT_TRUE(p.Alignment()->IsVertStored());
  EXPECT_FALSE(p.Alignment()->IsHorzStored());
}

TEST(EditProperties, AlignmentKeepsItsHandlerAfterTheOwnerWasWritten) {
  StateComponent owner(nullptr);
  TcxCustomEditProperties p(&owner);
  ChangeCounter counter;
  p.OnPropertiesChanged = counter.Handler();
  p.Alignment()->SetHorz(taCenter);
  owner.SetWriting(true);
  // While the owner is writing, Alignment() still returns an object holding the assigned taCenter.
  TcxEditAlignment* written = p.Alignment();
  EXPECT_EQ(written->Horz(), taCenter);
  owner.SetWriting(false);
  const int before = counter.count;
  // After writing ends, a change through that object reaches InnerAlignment and raises exactly one
  // notice.
  written->SetHorz(taRightJustify);
  EXPECT_EQ(p.InnerAlignment()->Horz(), taRightJustify);
  EXPECT_EQ(counter.count, before + 1);
}

TEST(EditProperties, AssignCopiesSettingsAndEventsButNotOnClosePopup) {
  TcxCustomEditProperties source(nullptr);
  ValidateHandler validate;
  ChangeCounter sourceEvents;
  source.SetAutoSelect(false);
  source.Buttons()->Add()->SetKind(bkEllipsis);
  source.SetButtonsViewStyle(1);
  source.SetBeepOnError(true);
  source.SetClearKey(46);
  source.SetClickKey(13);
  source.SetUseLeftAlignmentOnEditing(false);
  source.Alignment()->SetHorz(taCenter);
  source.SetReadOnly(true);
  source.SetImmediatePost(true);
  source.SetTransparent(true);
  source.SetUseMouseWheel(false);
  source.SetValidateOnEnter(true);
  source.OnChange = sourceEvents.Handler();
  source.OnEditValueChanged = sourceEvents.Handler();
  source.OnValidate = validate.Handler();
  struct Clicks {
    void Click(TObject*, Integer) {}
    void Closed(TObject*, Integer) {}
  } clicks, targetClicks;
  source.OnButtonClick = TcxEditButtonClickEvent(&clicks, &Clicks::Click);
  source.OnClosePopup = TcxEditClosePopupEvent(&clicks, &Clicks::Closed);

  TcxCustomEditProperties target(nullptr);
  // The target's own OnClosePopup is set first so the test can check that Assign leaves it in
  // place.
  const TcxEditClosePopupEvent ownClosePopup(&targetClicks, &Clicks::Closed);
  target.OnClosePopup = ownClosePopup;
  ChangeCounter counter;
  target.OnPropertiesChanged = counter.Handler();
  target.Assign(&source);
  // Many settings and five events are copied in one batch, so the target gets one notice.
  EXPECT_EQ(counter.count, 1);
  EXPECT_FALSE(target.AutoSelect());
  ASSERT_EQ(target.Buttons()->Count(), 1);
  EXPECT_EQ(target.Buttons()->Items(0)->Kind(), bkEllipsis);
  EXPECT_EQ(target.ButtonsViewStyle(), 1);
  EXPECT_TRUE(target.BeepOnError());
  EXPECT_EQ(target.ClearKey(), 46);
  EXPECT_EQ(target.ClickKey(), 13);
  EXPECT_FALSE(target.UseLeftAlignmentOnEditing());
  EXPECT_EQ(target.InnerAlignment()->Horz(), taCenter);
  EXPECT_TRUE(target.InnerAlignment()->IsHorzAssigned());
  EXPECT_TRUE(target.ReadOnly());
  EXPECT_TRUE(target.ImmediatePost());
  EXPECT_TRUE(target.Transparent());
  EXPECT_FALSE(target.UseMouseWheel());
  EXPECT_TRUE(target.ValidateOnEnter());
  EXPECT_TRUE(target.OnChange == source.OnChange);
  EXPECT_TRUE(target.OnEditValueChanged == source.OnEditValueChanged);
  EXPECT_TRUE(target.OnValidate == source.OnValidate);
  EXPECT_TRUE(target.OnButtonClick == source.OnButtonClick);
  EXPECT_TRUE(target.OnClosePopup == ownClosePopup);

  // An unassigned read-only state in the source clears the target's.
  TcxCustomEditProperties plain(nullptr);
  // The source has no assigned ReadOnly, so Assign clears the target's assigned flag and ReadOnly
  // falls back to false.
  target.Assign(&plain);
  EXPECT_FALSE(target.AssignedValues()->ReadOnly());
  EXPECT_FALSE(target.ReadOnly());
}

TEST(EditProperties, ValidationRunsOnValidateOnlyForKindsThatValidate) {
  PropertiesEditorStandIn editor;
  ValidateHandler handler;
  handler.setError = false;
  TcxCustomEditProperties plain(nullptr);
  plain.OnValidate = handler.Handler();
  editor.own.OnValidate = handler.Handler();
  Variant value(std::string("typed"));
  std::string errorText;
  bool error = false;
  // The base kind does not validate its display value, so the handler never runs and errorText
  // stays empty.
  plain.ValidateDisplayValue(value, errorText, error, &editor);
  EXPECT_EQ(handler.calls, 0);
  EXPECT_TRUE(errorText.empty());

  editor.own.ValidateDisplayValue(value, errorText, error, &editor);
  EXPECT_EQ(handler.calls, 1);
  // ErrorText already holds the default message when the handler runs. The handler leaves the
  // value alone because it has no replacement.
  EXPECT_EQ(handler.seenErrorText, "Invalid input value. Use escape key to abandon changes");
  EXPECT_EQ(VarToStr(value), "typed");
}

TEST(EditProperties, OnValidateErrorWithUnchangedTextShowsTheDisplayTextAgain) {
  struct Case {
    const char* replacement;
    const char* expectedValue;
    bool expectedChanged;
  } cases[] = {{nullptr, "shown", false}, {"typed", "shown", false}, {"fixed", "fixed", true}};
  for (const Case& c : cases) {
    PropertiesEditorStandIn editor;
    ValidateHandler handler;
    handler.replacement = c.replacement;
    editor.own.OnValidate = handler.Handler();
    Variant value(std::string("typed"));
    std::string errorText = "bad";
    bool error = false;
    // changed starts true, so the first two rows show that RunOnValidate writes false into it.
    bool changed = true;
    editor.own.RunOnValidate(value, errorText, error, &editor, changed);
    EXPECT_TRUE(error);
    EXPECT_EQ(VarToStr(value), c.expectedValue) << (c.replacement ? c.replacement : "nil");
    EXPECT_EQ(changed, c.expectedChanged);
  }
}

TEST(EditProperties, OnValidateOfALinkedItemRunsAfterTheEditorsOwn) {
  PropertiesEditorStandIn editor;
  TcxCustomEditProperties shared(nullptr);
  editor.shared = &shared;
  ValidateHandler sharedHandler;
  sharedHandler.setError = false;
  shared.OnValidate = sharedHandler.Handler();
  Variant value(std::string("x"));
  std::string errorText;
  bool error = false;
  bool changed = false;
  // own has no handler here, so the single call comes from the shared item reached through the
  // editor's FireOnValidate. Unlinking it stops further calls.
  editor.own.RunOnValidate(value, errorText, error, &editor, changed);
  EXPECT_EQ(sharedHandler.calls, 1);
  editor.shared = nullptr;
  editor.own.RunOnValidate(value, errorText, error, &editor, changed);
  EXPECT_EQ(sharedHandler.calls, 1);
}

TEST(EditProperties, SupportedOperationsTellWhetherThereAreButtons) {
  TcxCustomEditProperties p(nullptr);
  // Without buttons no operation is reported. With buttons the value is 32.
  EXPECT_EQ(p.SupportedOperations(), 0u);
  p.Buttons()->Add();
  p.Buttons()->Add();
  EXPECT_EQ(p.SupportedOperations(), 32u);
}

TEST(EditProperties, ProviderDisplayFormatNeedsTheOptionAndAProvider) {
  EditValuesProvider provider;
  FormattedProperties p(nullptr);
  // The provider's format needs both the dfoSupports option and a provider.
  EXPECT_FALSE(p.UsesProviderDisplayFormat(false));
  EXPECT_FALSE(p.IsProviderDisplayFormatApplicable());
  p.SetDefaultValuesProvider(&provider);
  EXPECT_TRUE(p.UsesProviderDisplayFormat(false));
  // A false argument made the properties ask the provider with IncludeCurrency true. An argument
  // of true gives false here.
  EXPECT_TRUE(provider.lastIncludeCurrency);
  EXPECT_FALSE(p.UsesProviderDisplayFormat(true));
  EXPECT_TRUE(p.IsProviderDisplayFormatApplicable());
  // Adding dfoNoCurrencyValue makes the provider be asked with IncludeCurrency false.
  p.options = dfoSupports | dfoNoCurrencyValue;
  EXPECT_TRUE(p.UsesProviderDisplayFormat(false));
  EXPECT_FALSE(provider.lastIncludeCurrency);
  // With no options, both checks are false even though a provider is set.
  p.options = 0;
  EXPECT_FALSE(p.UsesProviderDisplayFormat(false));
  EXPECT_FALSE(p.IsProviderDisplayFormatApplicable());
}

TEST(EditProperties, ANewProviderIsAnnouncedOnlyToAnEditor) {
  EditValuesProvider provider;
  PropertiesEditorStandIn editor;
  ChangeCounter counter;
  editor.own.OnPropertiesChanged = counter.Handler();
  editor.own.SetDefaultValuesProvider(&provider);
  // own's owner is the editor, so the new provider is announced once.
  EXPECT_EQ(counter.count, 1);
  TComponent item(nullptr);
  TcxCustomEditProperties shared(&item);
  shared.OnPropertiesChanged = counter.Handler();
  // An owner that is a plain component is not an editor, so no notice is sent.
  shared.SetDefaultValuesProvider(&provider);
  EXPECT_EQ(counter.count, 1);
}

TEST(EditProperties, ADyingProviderIsReleasedFromEveryLiveProperties) {
  TcxCustomEditProperties a(nullptr), b(nullptr);
  auto provider = std::make_unique<EditValuesProvider>();
  EditValuesProvider other;
  a.SetDefaultValuesProvider(provider.get());
  b.SetDefaultValuesProvider(&other);
  const auto& live = LivePropertiesList();
  // Every live properties object is in LivePropertiesList.
  EXPECT_NE(std::find(live.begin(), live.end(), &a), live.end());
  // Destroying a provider clears it only from the properties that used it. b keeps its other
  // provider.
  provider.reset();
  EXPECT_EQ(a.DefaultValuesProvider(), nullptr);
  EXPECT_EQ(b.DefaultValuesProvider(), &other);
  const TcxCustomEditProperties* gone = nullptr;
  {
    TcxCustomEditProperties c(nullptr);
    // A new object is appended at the back and removed when it is destroyed.
    EXPECT_EQ(live.back(), &c);
    gone = &c;
  }
  EXPECT_EQ(std::find(live.begin(), live.end(), gone), live.end());
}

TEST(EditProperties, EditValuesEqualAndCreateOfSameClass) {
  ValidatingProperties p(nullptr);
  // Equal strings compare equal and different ones do not.
  EXPECT_TRUE(p.EditValuesEqual(Variant(std::string("1")), Variant(std::string("1"))));
  EXPECT_FALSE(p.EditValuesEqual(Variant(std::string("1")), Variant(std::string("2"))));
  TcxCustomEditProperties base(nullptr);
  std::unique_ptr<TcxCustomEditProperties> copy = base.CreateOfSameClass();
  // The copy has the same class as base and no owner.
  EXPECT_EQ(copy->ClassType(), TcxCustomEditProperties::StaticClass());
  EXPECT_EQ(copy->GetOwner(), nullptr);
}

}  // namespace
