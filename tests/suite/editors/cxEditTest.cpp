// The editor base through a small test editor whose "inner edit" is a
// string: value flow and the order of the change events, held-back events,
// the modified flags and their stack, editing permission with read-only
// settings, providers and in-place use, validation (valid, invalid with and
// without a message, a handler changing the display value, refusal by the
// host), locks and stack released after a failed validation, posting and its
// failures, reset, the repository link, and the small shared routines.
#include "suite/editors/cxEdit.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/Gdi.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/SysParams.h"
#include "platform/win/Windows.h"
#include "suite/editors/cxContainerViewInfo.h"
#include "suite/foundation/cxTimer.h"

// A properties kind whose behaviour the tests switch through two plain fields. It always validates
// the display value and can always be reset.
class TTestEditProperties : public TcxCustomEditProperties {
  VXN_DECLARE_CLASS(TTestEditProperties)

 public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  bool ValidatesDisplayValue() override { return true; }
  bool ComparesEditValues() override { return compares; }
  bool HasSeparateChangeEvents() override { return separate; }
  bool IsResettable() override { return true; }
  // False makes SetEditValue fire no events at all and makes NotifyChange fire the value event
  // after the change event.
  bool compares = true;
  // True makes an assignment fire only the value event, without the change event.
  bool separate = false;
};
VXN_IMPLEMENT_CREATABLE_CLASS(TTestEditProperties, TcxCustomEditProperties)

class TTestEditItem : public TcxEditRepositoryItemOf<TTestEditProperties> {
  // A repository item whose properties are TTestEditProperties, which is what makes it acceptable
  // to TestEdit in the repository tests.
  VXN_DECLARE_CLASS(TTestEditItem)

 public:
  explicit TTestEditItem(TComponent* AOwner) : TcxEditRepositoryItemOf(AOwner) {}
};
VXN_IMPLEMENT_CREATABLE_CLASS(TTestEditItem, TcxEditRepositoryItem)

// Measures a content of a fixed size, so that an auto-sizing editor's height
// is known.
class SizedViewData : public TcxCustomEditViewData {
 public:
  // A fixed 40 by 17 size, so the auto-size test can expect an inner height of 17.
  void CalculateEditSize(TcxCanvas*, const Variant&, const TcxEditSizeLimits&, TSize& ASize) override {
    ASize = {40, 17};
  }
};

// The same test kind with the fixed-size view data, used where the measured height must be known.
class TSizedEditProperties : public TTestEditProperties {
  VXN_DECLARE_CLASS(TSizedEditProperties)

 public:
  using TTestEditProperties::TTestEditProperties;
  TcxCustomEditViewDataClass ViewDataClass() override { return EditViewDataClassOf<SizedViewData>(); }
};
VXN_IMPLEMENT_CREATABLE_CLASS(TSizedEditProperties, TTestEditProperties)


namespace {

// A values provider whose three answers the tests set directly through its fields.
class TestProvider : public TcxCustomEditDefaultValuesProvider {
 public:
  using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
  // False makes QueryEditing refuse unless ReadOnly has been assigned False on the properties.
  bool DefaultCanModify() override { return canModify; }
  // True makes a reset take the binding's stored value instead of the value on entry.
  bool IsDataAware() override { return dataAware; }
  // False makes the editor read-only and ends pending typing on the next properties change.
  bool IsDataAvailable() override { return dataAvailable; }
  bool canModify = true;
  bool dataAware = false;
  bool dataAvailable = true;
};

// A binding that counts BeginEdit calls, records every written value and can refuse writes, so
// posting and its failures can be checked.
class TestBinding : public TcxEditDataBinding {
 public:
  using TcxEditDataBinding::TcxEditDataBinding;
  // The editor creates its provider through this factory, which is why Provider() may cast to
  // TestProvider.
  TcxCustomEditDefaultValuesProviderClass ProviderClass() override {
    return &CreateEditDefaultValuesProvider<TestProvider>;
  }
  TestProvider* Provider() { return static_cast<TestProvider*>(DefaultValuesProvider()); }
  // The count shows when QueryEditing reaches the binding. Returning allowEdit drives the "binding
  // refuses to edit" case.
  bool BeginEdit() override {
    ++beginEdits;
    return allowEdit;
  }
  // Throwing here stands for a failed write. The tests then check that no lock, stack entry or
  // Posting flag is left behind.
  void WriteValue(const Variant& Value) override {
    if (refuseWrite) throw Exception("refused");
    written.push_back(Value);
  }
  // Supplies the value a data-aware reset brings back.
  void StoredValue(Variant& Value) override { Value = stored; }
  // A data-bound binding knows whether its data are being edited.
  bool Modified() override { return modified.value_or(TcxEditDataBinding::Modified()); }
  // Left empty, the binding's own Modified answer is used. Set, it forces whether posting and
  // editing see data being edited.
  std::optional<bool> modified;
  int beginEdits = 0;
  bool allowEdit = true;
  bool refuseWrite = false;
  Variant stored;
  std::vector<Variant> written;
};

// The kind descriptor has a properties class and a binding factory but no inner edit, so TestEdit
// keeps its text in a plain string.
TcxCustomEditKind EditTestKind() {
  TcxCustomEditKind kind;
  kind.PropertiesClass = TTestEditProperties::StaticClass();
  kind.DataBindingClass = &CreateEditDataBinding<TestBinding>;
  return kind;
}

// The shown text stands in for an inner edit.
class TestEdit : public TcxCustomEdit {
 public:
  // AIsInplace picks in-place behaviour: no auto-size, Tab wanted, and no provider on the
  // properties.
  explicit TestEdit(TComponent* AOwner, bool AIsInplace = false) : TcxCustomEdit(AOwner, AIsInplace, EditTestKind()) {}
  using TcxCustomEdit::DoEnter;
  using TcxCustomEdit::DoExit;
  using TcxCustomEdit::PropertiesChanged;

  // Both casts hold because EditTestKind names these classes.
  TTestEditProperties* Props() { return static_cast<TTestEditProperties*>(Properties()); }
  TestBinding* Binding() { return static_cast<TestBinding*>(DataBinding()); }
  // The user types Text.
  void Type(const std::string& Text) {
    // Setting the editing flag is what marks the text as the user's pending change, which
    // validation, exit and reset then act on.
    text = Text;
    SetEditingModified(true);
  }

  void DisplayTextOfValue(std::string& Text) override { Text = text; }
  // Both routes put the value's text into the string that stands for what is shown.
  void UpdateTextFromEditValue() override { text = VarToStr(EditValue()); }
  void SetInnerEditValue(const Variant& Value) override { text = VarToStr(Value); }
  // The validated display value is taken as the new edit value.
  void ApplyDisplayValue(const Variant& Value) override { AssignEditValue(Value); }
  // Counts the calls instead of selecting. A failed exit and a reset are each expected to select
  // the whole text.
  void SelectWholeText() override { ++selections; }
  // Counts every recompute and still calls the base, so that the editor keeps reacting to its
  // properties.
  void PropertiesChanged(TObject* Sender) override {
    ++propertiesChanges;
    TcxCustomEdit::PropertiesChanged(Sender);
  }

  std::string text;
  int selections = 0;
  int propertiesChanges = 0;
};

// Records event names in firing order. Its members serve as handlers; Refuse throws to stand for a
// host that rejects a post.
struct EditEventLog : TObject {
  std::vector<std::string> lines;
  void Change(TObject*) { lines.push_back("change"); }
  void ItemChange(TObject*) { lines.push_back("item change"); }
  void ValueChanged(TObject*) { lines.push_back("value"); }
  void Exit(TObject*) { lines.push_back("exit"); }
  void Posted(TObject*) { lines.push_back("posted"); }
  void Refuse(TObject*) { throw Exception("host refuses"); }
  // Assigns a value through the editor while deciding, when edit is set, so a test can show that
  // such an assignment is dropped.
  void Editing(TObject*, bool& CanEdit) {
    lines.push_back("editing");
    if (edit) edit->SetEditValue(Variant("from handler"));
    CanEdit = allowEditing;
  }
  // An unset replaceText leaves the default message in place, while an empty one removes the
  // message. replaceValue changes the display value passed back to the editor.
  void Validate(TObject*, Variant& DisplayValue, std::string& ErrorText, bool& Error) {
    Error = failValidation;
    if (replaceText) ErrorText = *replaceText;
    if (replaceValue) DisplayValue = Variant(*replaceValue);
  }
  // Clears edit first, so that a hooked log's Editing handler assigns nothing.
  void Hook(TestEdit* e) {
    edit = nullptr;
    e->Properties()->OnChange = TNotifyEvent(this, &EditEventLog::Change);
    e->Properties()->OnEditValueChanged = TNotifyEvent(this, &EditEventLog::ValueChanged);
  }
  TcxCustomEdit* edit = nullptr;
  bool allowEditing = true;
  bool failValidation = true;
  std::optional<std::string> replaceText;
  std::optional<std::string> replaceValue;
};

std::vector<std::string> Lines(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

// --- value and change events --------------------------------------------------

TEST(Edit, ValueStartsNullAndChangeEventsFollowRealChangesValueEventFirst) {
  // A null value need not be stored. The first real assignment fires the value event and then the
  // change event.
  TestEdit edit(nullptr);
  EditEventLog log;
  log.Hook(&edit);
  EXPECT_TRUE(VarIsNull(edit.EditValue()));
  EXPECT_FALSE(edit.MustStoreEditValue());

  edit.SetEditValue(Variant(1.0));
  EXPECT_EQ(log.lines, Lines({"value", "change"}));
  EXPECT_TRUE(edit.MustStoreEditValue());
  // Values are compared together with their type, so 1.0 again is no change but the integer 1
  // after 1.0 is one.
  edit.SetEditValue(Variant(1.0));
  EXPECT_EQ(log.lines.size(), 2u) << "the same value again changes nothing";
  edit.SetEditValue(Variant(1));
  EXPECT_EQ(log.lines.size(), 4u) << "an integer after a double of the same number is a change";
  // The value's text reaches the shown text through UpdateTextFromEditValue, and a program's
  // assignment leaves Modified false.
  EXPECT_EQ(edit.text, "1");
  EXPECT_FALSE(edit.Modified()) << "a program's assignment leaves the editor unmodified";

  // Separate change events: the value event alone.
  edit.Props()->separate = true;
  edit.SetEditValue(Variant(2));
  EXPECT_EQ(log.lines.back(), "value");
  EXPECT_EQ(log.lines.size(), 5u);

  // A kind that does not compare values fires nothing on assignment.
  edit.Props()->compares = false;
  edit.Props()->separate = false;
  edit.SetEditValue(Variant(3));
  EXPECT_EQ(log.lines.size(), 5u);
  EXPECT_EQ(edit.EditValue(), Variant(3));
}

TEST(Edit, HeldBackEventsFireOnceChangeFirstOnlyWhenAskedTo) {
  // Runs once with invoking and once without. Three assignments under two nested locks must
  // collapse into at most one change and one value event.
  for (bool invoke : {true, false}) {
    TestEdit edit(nullptr);
    EditEventLog log;
    log.Hook(&edit);
    edit.LockChangeEvents(true);
    edit.LockChangeEvents(true);
    for (int i = 1; i <= 3; ++i) edit.SetEditValue(Variant(i));
    // The first unlock only drops the count from two to one, so nothing fires yet.
    edit.LockChangeEvents(false, invoke);
    EXPECT_TRUE(log.lines.empty()) << "nothing while the outer lock holds";
    edit.LockChangeEvents(false, invoke);
    // When invoked, the held-back events fire once, change first. Without invoking they are
    // dropped.
    EXPECT_EQ(log.lines, invoke ? Lines({"change", "value"}) : Lines({})) << invoke;
    edit.LockChangeEvents(false, true);  // an extra unlock is harmless
    EXPECT_FALSE(edit.ChangeEventsLocked());
  }
}

TEST(Edit, NotifyChangeImpliesTheValueEventForKindsThatDoNotCompare) {
  // For a kind that does not compare values, NotifyChange adds the value event after the change
  // event. For a comparing kind it fires the change event alone.
  TestEdit edit(nullptr);
  EditEventLog log;
  log.Hook(&edit);
  edit.Props()->compares = false;
  edit.NotifyChange();
  EXPECT_EQ(log.lines, Lines({"change", "value"}));
  log.lines.clear();
  edit.Props()->compares = true;
  edit.NotifyChange();
  EXPECT_EQ(log.lines, Lines({"change"}));
}

TEST(Edit, InPlaceHandlersSeeAModifiedEditorThatIsRestoredAfter) {
  // In place, the flags are set only for the duration of the change handler: the probe sees
  // Modified and ModifiedAfterEnter both true. Afterwards Modified is false again and the stack is
  // back to zero, so the flags were pushed before the handler and popped after it.
  TestEdit edit(nullptr, true);
  bool seen = false;
  struct Probe : TObject {
    TestEdit* e;
    bool* seen;
    // Records whether both flags were set at the moment the handler ran.
    void Change(TObject*) { *seen = e->Modified() && e->ModifiedAfterEnter(); }
  } probe;
  probe.e = &edit;
  probe.seen = &seen;
  edit.Properties()->OnChange = TNotifyEvent(&probe, &Probe::Change);
  edit.SetEditValue(Variant("x"));
  EXPECT_TRUE(seen);
  EXPECT_FALSE(edit.Modified());
  EXPECT_EQ(edit.ModifiedStateDepth(), 0u);
}

// --- modified flags --------------------------------------------------------------

TEST(Edit, ModifiedFlagsAndTheirStack) {
  // SetEditingModified(true) sets both Modified and ModifiedAfterEnter, and leaves Validated
  // false.
  TestEdit edit(nullptr);
  edit.SetEditingModified(true);
  EXPECT_TRUE(edit.Modified());
  EXPECT_TRUE(edit.ModifiedAfterEnter());
  EXPECT_FALSE(edit.Validated());
  // The push saves both flags. SetModifiedState(false) then clears both, while True sets only
  // Modified. The pop restores the saved pair and empties the stack again.
  edit.PushModifiedState();
  edit.SetModifiedState(false);
  EXPECT_FALSE(edit.Modified());
  EXPECT_FALSE(edit.ModifiedAfterEnter());
  edit.SetModifiedState(true);
  EXPECT_FALSE(edit.ModifiedAfterEnter()) << "only a False value touches the editing flag";
  edit.PopModifiedState();
  EXPECT_TRUE(edit.Modified());
  EXPECT_TRUE(edit.ModifiedAfterEnter());
  EXPECT_EQ(edit.ModifiedStateDepth(), 0u);
  // Clearing only the editing flag leaves Modified as it was.
  edit.SetEditingModified(false);
  EXPECT_TRUE(edit.Modified()) << "clearing the editing flag keeps Modified";
}

// --- editing permission ------------------------------------------------------------

TEST(Edit, QueryEditingFollowsReadOnlyTheProviderAndTheHandler) {
  // In each case readOnly -1 leaves ReadOnly unassigned so that the provider decides, 0 assigns
  // False and 1 assigns True. An assigned False overrides a provider that refuses. A refusal from
  // the handler or from the binding's BeginEdit also refuses.
  struct Case {
    const char* name;
    int readOnly;  // -1 unassigned
    bool providerCanModify;
    bool handlerAllows;
    bool bindingAllows;
    bool expected;
  } cases[] = {
      {"defaults", -1, true, true, true, true},
      {"provider refuses", -1, false, true, true, false},
      {"ReadOnly False overrides the provider", 0, false, true, true, true},
      {"ReadOnly True", 1, true, true, true, false},
      {"handler refuses", -1, true, false, true, false},
      {"binding refuses to edit", -1, true, true, false, false},
  };
  for (const Case& c : cases) {
    TestEdit edit(nullptr);
    EditEventLog log;
    edit.OnEditing = TcxEditEditingEvent(&log, &EditEventLog::Editing);
    log.allowEditing = c.handlerAllows;
    edit.Binding()->Provider()->canModify = c.providerCanModify;
    edit.Binding()->allowEdit = c.bindingAllows;
    if (c.readOnly >= 0) edit.Properties()->SetReadOnly(c.readOnly == 1);
    EXPECT_EQ(edit.QueryEditing(), c.expected) << c.name;
    // Typing: the editor takes the value only when allowed.
    edit.SetUserChanging(true);
    edit.SetEditValue(Variant("typed"));
    EXPECT_EQ(VarIsNull(edit.EditValue()), !c.expected) << c.name;
    EXPECT_EQ(edit.ModifiedAfterEnter(), c.expected) << c.name;
  }
}

TEST(Edit, QueryEditingAsksNothingOnceModifiedAndIgnoresAssignmentsFromTheHandler) {
  // The handler assigns a value while deciding, and that assignment is dropped. QueryEditing asks
  // the handler and BeginEdit once; once the editing flag is set, it answers true without asking
  // either again.
  TestEdit edit(nullptr);
  EditEventLog log;
  log.edit = &edit;
  edit.OnEditing = TcxEditEditingEvent(&log, &EditEventLog::Editing);
  EXPECT_TRUE(edit.QueryEditing());
  EXPECT_TRUE(VarIsNull(edit.EditValue())) << "an assignment inside OnEditing has no effect";
  EXPECT_EQ(edit.Binding()->beginEdits, 1);
  edit.SetEditingModified(true);
  EXPECT_TRUE(edit.QueryEditing());
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(edit.Binding()->beginEdits, 1);
}

TEST(Edit, InPlaceEditingAsksThePropertiesAndNotTheBinding) {
  // In place, permission comes from the properties' ReadOnly alone and BeginEdit is never called.
  TestEdit edit(nullptr, true);
  edit.Properties()->SetReadOnly(true);
  EXPECT_FALSE(edit.QueryEditing());
  edit.Properties()->SetReadOnly(false);
  EXPECT_TRUE(edit.QueryEditing());
  EXPECT_EQ(edit.Binding()->beginEdits, 0);
  EXPECT_TRUE(edit.IsInplace());
  EXPECT_FALSE(edit.AutoSize());
  EXPECT_TRUE(edit.WantedKeys().Contains(wkTab));
  EXPECT_EQ(edit.Properties()->DefaultValuesProvider(), nullptr) << "in place the host supplies the provider";
}

// Turning read-only keeps what the user typed pending (it is stored on
// leaving); with no data to store into, the typing ends.
TEST(Edit, ReadOnlyPropertiesKeepTheUsersTypingAndNoDataEndsIt) {
  // A stand-alone editor auto-sizes, and its properties use the binding's provider.
  TestEdit edit(nullptr);
  EXPECT_TRUE(edit.AutoSize());
  EXPECT_EQ(edit.Properties()->DefaultValuesProvider(), edit.Binding()->Provider());
  edit.Type("abc");
  const int before = edit.propertiesChanges;
  // Changing ReadOnly makes the editor recompute. The typed text stays pending through read-only
  // and back.
  edit.Properties()->SetReadOnly(true);
  EXPECT_GT(edit.propertiesChanges, before);
  EXPECT_TRUE(edit.IsReadOnly());
  EXPECT_TRUE(edit.ModifiedAfterEnter());
  edit.Properties()->SetReadOnly(false);
  EXPECT_TRUE(edit.ModifiedAfterEnter());
  // With no data available, the next properties change, here Transparent, makes the editor
  // read-only and clears the editing flag.
  edit.Binding()->Provider()->dataAvailable = false;
  edit.Properties()->SetTransparent(true);
  EXPECT_TRUE(edit.IsReadOnly());
  EXPECT_FALSE(edit.ModifiedAfterEnter());
  EXPECT_TRUE(edit.Transparent());
}

// --- validation ----------------------------------------------------------------------

TEST(Edit, ValidationTable) {
  // The message used when the handler leaves ErrorText untouched.
  const std::string defaultText = "Invalid input value. Use escape key to abandon changes";
  struct Case {
    const char* name;
    bool fail;
    std::optional<std::string> errorText;
    std::optional<std::string> newValue;
    bool report;
    bool expectedResult;
    std::string expectedMessage;  // empty: no exception
    std::string expectedText;
  } cases[] = {
      {"valid", false, {}, {}, true, true, "", "typed"},
      {"valid, handler's value applied", false, {}, "fixed", true, true, "", "fixed"},
      {"invalid, default message", true, {}, {}, true, false, defaultText, "typed"},
      {"invalid, own message", true, "bad", {}, true, false, "bad", "typed"},
      {"invalid, no message", true, "", {}, true, false, "", "typed"},
      {"invalid, not reported", true, {}, {}, false, false, "", "typed"},
      {"invalid, handler's value shown", true, "bad", "shown", true, false, "bad", "shown"},
  };
  // Each case starts from the value "old" with "typed" pending and beeping on error. An exception
  // is expected only when the case reports the error and ends up with a non-empty message.
  for (const Case& c : cases) {
    TestEdit edit(nullptr);
    edit.SetEditValue(Variant("old"));
    EditEventLog log;
    log.failValidation = c.fail;
    log.replaceText = c.errorText;
    log.replaceValue = c.newValue;
    edit.Properties()->OnValidate = TcxEditValidateEvent(&log, &EditEventLog::Validate);
    edit.Properties()->SetBeepOnError(true);
    edit.Type("typed");
    // The beep count is read before validating so that only this call's beeps are counted.
    const int beeps = win::BeepCount();
    std::string message;
    bool result = false;
    try {
      result = edit.ValidateDisplayText(c.report);
    } catch (const Exception& e) {
      message = e.Message;
    }
    EXPECT_EQ(message, c.expectedMessage) << c.name;
    // The result is checked only when no exception cut the call short.
    if (message.empty()) {
      EXPECT_EQ(result, c.expectedResult) << c.name;
    }
    EXPECT_EQ(edit.text, c.expectedText) << c.name;
    // A failed check keeps the editing flag so that Escape can still return to "old", which stays
    // the value. It beeps once when the error is reported, even without a message, and not at all
    // when unreported.
    if (c.fail) {
      EXPECT_TRUE(edit.ModifiedAfterEnter()) << c.name << ": Escape can still restore the old value";
      EXPECT_EQ(edit.EditValue(), Variant("old")) << c.name;
      EXPECT_EQ(win::BeepCount() - beeps, c.report ? 1 : 0) << c.name;
    } else {
      EXPECT_EQ(edit.EditValue(), Variant(c.expectedText)) << c.name;
      EXPECT_TRUE(edit.Validated()) << c.name;
      EXPECT_FALSE(edit.ModifiedAfterEnter()) << c.name << ": not focused, the editing is over";
      EXPECT_TRUE(edit.ValidateDisplayText(true)) << c.name << ": validated text is not checked again";
    }
    // In every case the modified stack is balanced when the call returns.
    EXPECT_EQ(edit.ModifiedStateDepth(), 0u) << c.name;
  }
}

TEST(Edit, ValidationRefusedByTheHostPutsTheValuesTextBack) {
  // The provider refuses, the binding is not editing and the change is the user's, so editing is
  // not allowed. Validation then returns true but puts the value's text "old" back in place of
  // "typed".
  TestEdit edit(nullptr);
  edit.SetEditValue(Variant("old"));
  edit.Type("typed");
  edit.Binding()->Provider()->canModify = false;
  edit.Binding()->modified = false;
  edit.SetUserChanging(true);
  EXPECT_TRUE(edit.ValidateDisplayText(true));
  EXPECT_EQ(edit.EditValue(), Variant("old"));
  EXPECT_EQ(edit.text, "old");
}

TEST(Edit, ValidateInputUpdatesTheTextOnSuccess) {
  // The handler's replacement "Clean" becomes the shown text, and the text is marked validated.
  TestEdit edit(nullptr);
  EditEventLog log;
  log.failValidation = false;
  log.replaceValue = "Clean";
  edit.Properties()->OnValidate = TcxEditValidateEvent(&log, &EditEventLog::Validate);
  edit.Type("dirty");
  edit.ValidateInput();
  EXPECT_EQ(edit.text, "Clean");
  EXPECT_TRUE(edit.Validated());
}

// --- on a form: exit, locks after a failed validation ------------------------------------

class EditOnForm : public ::testing::Test {
 protected:
  // A shown form holding the editor and a second edit, with messages processed so that focus can
  // really move. failValidation starts true in EditEventLog, so typed text is invalid unless a
  // test sets it false.
  void SetUp() override {
    win::ResetInputState();
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(100, 100, 300, 200);
    edit = new TestEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 120, 24);
    other = new TEdit(form.get());
    other->SetParent(form.get());
    other->SetBounds(10, 60, 120, 24);
    form->Show();
    Application->ProcessMessages();
    edit->OnExit = TNotifyEvent(&log, &EditEventLog::Exit);
    edit->Properties()->OnValidate = TcxEditValidateEvent(&log, &EditEventLog::Validate);
  }
  void TearDown() override {
    // Nothing left to validate when the form takes the focus away.
    edit->SetModifiedState(false);
    // Destroying the form also destroys edit and other, which are never deleted separately.
    form.reset();
  }

  std::unique_ptr<TForm> form;
  TestEdit* edit = nullptr;
  TEdit* other = nullptr;
  EditEventLog log;
};

TEST_F(EditOnForm, ExitWithInvalidTextRaisesKeepsTheFocusAndFiresNoExit) {
  // A failed check on exit raises, keeps focus, fires no OnExit, keeps the editing flag and
  // selects the text for correction.
  edit->SetFocus();
  edit->Type("bad");
  EXPECT_THROW(edit->DoExit(), Exception);
  EXPECT_TRUE(edit->Focused());
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(edit->ModifiedAfterEnter());
  EXPECT_GE(edit->selections, 1);

  // An empty error text: no message, no exception, still no exit.
  log.replaceText = "";
  // With an empty error text, the exit fails silently: no message and no exception, but still no
  // OnExit.
  edit->DoExit();
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(EditOnForm, ChangeEventsAndTheStackRecoverAfterAFailedValidation) {
  // A raising exit must still release the change-event lock and the modified stack it took.
  edit->SetFocus();
  edit->Type("bad");
  EXPECT_THROW(edit->ExitProcessing(true), Exception);
  EXPECT_FALSE(edit->ChangeEventsLocked());
  EXPECT_EQ(edit->ModifiedStateDepth(), 0u);

  // After recovery, an assignment fires both events again in the usual order.
  log.Hook(edit);
  edit->SetEditValue(Variant("next"));
  EXPECT_EQ(log.lines, Lines({"value", "change"})) << "the editor still fires its change events";

  // A write that fails while the exit holds the events back leaves no lock
  // and nothing on the stack either.
  log.failValidation = false;
  // The binding reports data being edited, so the exit tries to write. The refused write raises,
  // and afterwards there is no lock, no stack entry and no Posting flag.
  edit->Type("good");
  edit->Binding()->modified = true;
  edit->Binding()->refuseWrite = true;
  EXPECT_THROW(edit->ExitProcessing(true), Exception);
  EXPECT_FALSE(edit->ChangeEventsLocked());
  EXPECT_EQ(edit->ModifiedStateDepth(), 0u);
  EXPECT_FALSE(edit->Posting());
}

TEST_F(EditOnForm, ValidExitAppliesPostsAndFiresExit) {
  // Moving focus to the other edit runs the whole exit: validate, apply, post once because the
  // binding is editing, clear the editing flag, then fire OnExit.
  log.failValidation = false;
  edit->SetFocus();
  edit->Type("good");
  edit->Binding()->modified = true;
  other->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(log.lines, Lines({"exit"}));
  EXPECT_EQ(edit->EditValue(), Variant("good"));
  ASSERT_EQ(edit->Binding()->written.size(), 1u);
  EXPECT_EQ(edit->Binding()->written[0], Variant("good"));
  EXPECT_FALSE(edit->ModifiedAfterEnter());
  EXPECT_EQ(edit->ModifiedStateDepth(), 0u);
}

TEST_F(EditOnForm, EscapeRestoresTheValueOfEnterAndPostsWhenImmediate) {
  // Leaving and re-entering makes "saved" the value at entry, which Escape later returns to.
  edit->SetEditValue(Variant("saved"));
  other->SetFocus();
  edit->SetFocus();
  Application->ProcessMessages();
  edit->SetUserChanging(true);
  edit->SetEditValue(Variant("typed"));
  edit->SetUserChanging(false);
  ASSERT_TRUE(edit->ModifiedAfterEnter());
  // With ImmediatePost on and the binding editing, the reset also posts the restored value.
  edit->Properties()->SetImmediatePost(true);
  edit->Binding()->modified = true;
  log.lines.clear();
  log.Hook(edit);
  // The reset holds the events back and releases them change first. Afterwards Modified stays
  // true, the editing flag is cleared, the text is selected once and "saved" is written once.
  edit->ResetEditValue();
  EXPECT_EQ(edit->EditValue(), Variant("saved"));
  EXPECT_EQ(log.lines, Lines({"change", "value"})) << "held back during the reset, change first";
  EXPECT_TRUE(edit->Modified());
  EXPECT_FALSE(edit->ModifiedAfterEnter());
  EXPECT_EQ(edit->selections, 1);
  ASSERT_EQ(edit->Binding()->written.size(), 1u);
  EXPECT_EQ(edit->Binding()->written[0], Variant("saved"));
  // Returns Modified to the binding's own answer for the next part.
  edit->Binding()->modified.reset();

  // Data-aware: the stored value comes back.
  edit->Binding()->Provider()->dataAware = true;
  edit->Binding()->stored = Variant("stored");
  edit->SetUserChanging(true);
  edit->SetEditValue(Variant("typed again"));
  edit->SetUserChanging(false);
  edit->ResetEditValue();
  EXPECT_EQ(edit->EditValue(), Variant("stored"));
}

// A modal form asked to close with OK checks the focused editor's text while
// it is still shown: invalid text is reported and the form stays; valid
// text is applied without a message.
TEST(EditModal, OkChecksTheTypedTextBeforeTheFormCloses) {
  // ShowModal runs its own message loop, so the steps are driven from the idle handler.
  win::ResetInputState();
  TForm form(nullptr);
  form.AfterConstruction();
  form.SetBounds(100, 100, 300, 200);
  auto* edit = new TestEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(10, 10, 120, 24);
  auto* ok = new TButton(&form);
  ok->SetParent(&form);
  ok->SetBounds(10, 60, 80, 24);
  // Clicking this button asks the form to close with mrOk.
  ok->SetModalResult(mrOk);
  EditEventLog log;
  edit->Properties()->OnValidate = TcxEditValidateEvent(&log, &EditEventLog::Validate);
  // Done = false keeps idle events coming. The second idle types invalid text and clicks OK; the
  // fourth types valid text and clicks again.
  struct Driver : TObject {
    TestEdit* edit;
    TButton* ok;
    EditEventLog* log;
    int idles = 0;
    bool focusedWhenReported = false;
    std::vector<std::string> reported;
    void Idle(TObject*, bool& Done) {
      Done = false;
      ++idles;
      if (idles == 2) {
        edit->SetFocus();
        edit->Type("bad");
        win::SendMessage(ok->Handle(), win::BM_CLICK, 0, 0);
      }
      if (idles == 4) {
        log->failValidation = false;
        edit->Type("good");
        win::SendMessage(ok->Handle(), win::BM_CLICK, 0, 0);
      }
      if (idles > 50) Application->Terminate();  // a safety net
    }
    // Reached through Application->OnException. It records the message and whether the editor
    // still had focus when the error was reported.
    void Reported(TObject*, Exception* E) {
      reported.push_back(E->Message);
      focusedWhenReported = edit->Focused();
    }
  } driver;
  driver.edit = edit;
  driver.ok = ok;
  driver.log = &log;
  Application->OnIdle = TIdleEvent(&driver, &Driver::Idle);
  Application->OnException = TExceptionEvent(&driver, &Driver::Reported);
  // Clears the global handlers when the test ends, so that later tests do not call into this
  // Driver.
  ScopeExit restore([] {
    Application->OnIdle = nullptr;
    Application->OnException = nullptr;
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  // Reaching the fourth idle means the first click did not close the form. Exactly one error was
  // reported, while the editor kept focus.
  EXPECT_EQ(driver.idles, 4) << "the first OK did not close the form";
  EXPECT_EQ(driver.reported, std::vector<std::string>{"Invalid input value. Use escape key to abandon changes"});
  EXPECT_TRUE(driver.focusedWhenReported);
  EXPECT_EQ(edit->EditValue(), Variant("good"));
}

// --- posting ---------------------------------------------------------------------------------

TEST(Edit, StandAlonePostingWritesAndAFailureIsReportedAndRaised) {
  // A stand-alone post writes through the binding. A refused write raises, clears Posting and
  // beeps once.
  TestEdit edit(nullptr);
  edit.SetEditValue(Variant("v"));
  edit.PostEditValue(false);
  ASSERT_EQ(edit.Binding()->written.size(), 1u);
  edit.Binding()->refuseWrite = true;
  edit.Properties()->SetBeepOnError(true);
  const int beeps = win::BeepCount();
  EXPECT_THROW(edit.PostEditValue(false), Exception);
  EXPECT_FALSE(edit.Posting());
  EXPECT_EQ(win::BeepCount() - beeps, 1);
}

TEST(Edit, PostingValidatesFirstAndStopsOnInvalidText) {
  // An empty error text makes the text invalid without a message. Posting with validation first
  // therefore stops silently: nothing is written and UserChanging stays set.
  TestEdit edit(nullptr);
  EditEventLog log;
  log.replaceText = "";
  edit.Properties()->OnValidate = TcxEditValidateEvent(&log, &EditEventLog::Validate);
  edit.Type("bad");
  edit.SetUserChanging(true);
  edit.PostEditValue(true);
  EXPECT_TRUE(edit.Binding()->written.empty());
  EXPECT_TRUE(edit.UserChanging());
}

TEST(Edit, InPlacePostingTellsTheHostAndARefusalKeepsTheEditorModified) {
  // In place, posting tells the host through OnPostEditValue and then clears Modified.
  TestEdit edit(nullptr, true);
  EditEventLog log;
  edit.OnPostEditValue = TNotifyEvent(&log, &EditEventLog::Posted);
  edit.SetEditingModified(true);
  edit.PostEditValue(false);
  EXPECT_EQ(log.lines, Lines({"posted"}));
  EXPECT_FALSE(edit.Modified());

  // A host that throws is not passed on: no exception escapes, Modified stays set, Posting is
  // cleared and one beep sounds.
  edit.OnPostEditValue = TNotifyEvent(&log, &EditEventLog::Refuse);
  edit.Properties()->SetBeepOnError(true);
  edit.SetEditingModified(true);
  const int beeps = win::BeepCount();
  EXPECT_NO_THROW(edit.PostEditValue(false));
  EXPECT_TRUE(edit.Modified());
  EXPECT_FALSE(edit.Posting());
  EXPECT_EQ(win::BeepCount() - beeps, 1);
}

// --- repository link ------------------------------------------------------------------------------

TEST(Edit, RepositoryItemSharesItsPropertiesAndBothHandlersRunOwnFirst) {
  // Linking an item switches the active properties to the item's, makes the editor recompute and
  // moves the provider from the editor's own properties to the item's. On a change, the editor's
  // own OnChange runs before the item's.
  TcxEditRepository repository(nullptr);
  auto* item = static_cast<TTestEditItem*>(repository.NewRepositoryItem(TTestEditItem::StaticClass()));
  TestEdit edit(nullptr);
  EditEventLog log;
  edit.Properties()->OnChange = TNotifyEvent(&log, &EditEventLog::Change);
  item->Properties()->OnChange = TNotifyEvent(&log, &EditEventLog::ItemChange);
  const int before = edit.propertiesChanges;
  edit.SetRepositoryItem(item);
  EXPECT_GT(edit.propertiesChanges, before);
  EXPECT_EQ(edit.ActiveProperties(), item->Properties());
  EXPECT_EQ(item->Properties()->DefaultValuesProvider(), edit.Binding()->Provider());
  EXPECT_EQ(edit.Properties()->DefaultValuesProvider(), nullptr);
  edit.SetEditValue(Variant("x"));
  EXPECT_EQ(log.lines, Lines({"change", "item change"}));

  // The item's change reaches the editor.
  const int linked = edit.propertiesChanges;
  item->Properties()->SetAutoSelect(false);
  EXPECT_EQ(edit.propertiesChanges, linked + 1);
  // Its own properties are silent while the item is linked.
  edit.Properties()->SetAutoSelect(false);
  EXPECT_EQ(edit.propertiesChanges, linked + 1);

  // Unlinking makes its own properties active again and removes the editor from the item's
  // listeners.
  edit.SetRepositoryItem(nullptr);
  EXPECT_EQ(edit.ActiveProperties(), edit.Properties());
  EXPECT_TRUE(item->Listeners().empty());
}

TEST(Edit, AnUnfittingItemIsRefusedAndTheLinkStays) {
  // An item whose properties do not fit this editor is refused with the given message, and the
  // link already made is kept. A plain TcxCustomEdit accepts the same item.
  TcxEditRepository repository(nullptr);
  auto* fitting = repository.NewRepositoryItem(TTestEditItem::StaticClass());
  auto* unfitting = repository.NewRepositoryItem(TcxEditRepositoryItem::StaticClass());
  TestEdit edit(nullptr);
  edit.SetRepositoryItem(fitting);
  try {
    edit.SetRepositoryItem(unfitting);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "The repository item is not acceptable");
  }
  EXPECT_EQ(edit.RepositoryItem(), fitting);
  TcxCustomEdit base(nullptr);
  EXPECT_NO_THROW(base.SetRepositoryItem(unfitting));
}

TEST(Edit, DestroyingTheItemGivesTheEditorItsOwnPropertiesBackFully) {
  // Deleting the linked item fully unlinks the editor. It drops the item, makes its own properties
  // active again and gets the provider back on them.
  TcxEditRepository repository(nullptr);
  auto* item = repository.NewRepositoryItem(TTestEditItem::StaticClass());
  TestEdit edit(nullptr);
  edit.SetRepositoryItem(item);
  const int before = edit.propertiesChanges;
  delete item;
  EXPECT_EQ(edit.RepositoryItem(), nullptr);
  EXPECT_EQ(edit.ActiveProperties(), edit.Properties());
  EXPECT_EQ(edit.Properties()->DefaultValuesProvider(), edit.Binding()->Provider());
  EXPECT_GT(edit.propertiesChanges, before) << "the editor recomputes with its own properties";
  const int fallen = edit.propertiesChanges;
  edit.Properties()->SetAutoSelect(false);
  EXPECT_GT(edit.propertiesChanges, fallen) << "own properties' changes are heard again";
}

TEST(Edit, AnEditorDestroyedBeforeItsItemLeavesTheItem) {
  // Destroying the editor first removes it from the item's listeners, so the item's later change
  // calls nobody.
  TcxEditRepository repository(nullptr);
  auto* item = repository.NewRepositoryItem(TTestEditItem::StaticClass());
  {
    TestEdit edit(nullptr);
    edit.SetRepositoryItem(item);
    ASSERT_EQ(item->Listeners().size(), 1u);
  }
  EXPECT_TRUE(item->Listeners().empty());
  item->Properties()->SetAutoSelect(false);  // would reach a dead editor
}

// --- edit data and shared routines ------------------------------------------------------------------

TEST(Edit, EditDataForgetsAFreedEditor) {
  // Edit data starts cleared and points at its editor. Once that editor is freed, it answers
  // nullptr.
  auto edit = std::make_unique<TestEdit>(nullptr, true);
  TcxCustomEditData data(edit.get());
  EXPECT_TRUE(data.Cleared());
  EXPECT_EQ(data.Edit(), edit.get());
  edit.reset();
  EXPECT_EQ(data.Edit(), nullptr);
}

TEST(Edit, SharedRoutines) {
  // Values are equal only when both value and type match, so 1 and 1.0 differ while two nulls are
  // equal.
  EXPECT_TRUE(VarEqualsSameType(Variant(1), Variant(1)));
  EXPECT_FALSE(VarEqualsSameType(Variant(1), Variant(1.0)));
  EXPECT_FALSE(VarEqualsSameType(Variant(1), Variant(2)));
  EXPECT_TRUE(VarEqualsSameType(Null(), Null()));
  // Blank characters include NUL, tab, line feed, form feed, carriage return and space, but not
  // vertical tab.
  for (char32_t ch : {U'\0', U'\t', U'\n', U'\f', U'\r', U' '}) EXPECT_TRUE(IsBlankChar(ch)) << int(ch);
  for (char32_t ch : {U'\v', U'a', U'\x1b'}) EXPECT_FALSE(IsBlankChar(ch)) << int(ch);
  // Each shift and mouse flag maps to its MK_ bit.
  EXPECT_EQ(ShiftStateToMouseKeys(TShiftState{ssShift, ssCtrl, ssLeft, ssRight, ssMiddle}),
            win::MK_SHIFT | win::MK_CONTROL | win::MK_LBUTTON | win::MK_RBUTTON | win::MK_MBUTTON);
  EXPECT_EQ(MouseButtonToShift(mbRight), TShiftState{ssRight});
  EXPECT_EQ(OptionalMouseButtonToShift(cxmbNone), TShiftState{});
  EXPECT_EQ(OptionalMouseButtonToShift(cxmbMiddle), TShiftState{ssMiddle});
  TestEdit edit(nullptr);
  // Walks up from the buttons collection to the editor that owns it; a null input gives null.
  EXPECT_EQ(GetOwnerComponent(edit.Properties()->Buttons()), &edit);
  EXPECT_EQ(GetOwnerComponent(nullptr), nullptr);
  // A zero-size rectangle is an empty region. Uniting the 3 by 3 rectangle from 2,2 to 5,5 into it
  // makes it non-empty.
  win::HRGN a = win::CreateRectRgn(0, 0, 0, 0);
  win::HRGN b = win::CreateRectRgn(2, 2, 5, 5);
  EXPECT_TRUE(IsRegionEmpty(a));
  UniteRegions(a, b);
  EXPECT_FALSE(IsRegionEmpty(a));
  win::DeleteObject(a);
  win::DeleteObject(b);
  EXPECT_EQ(TcxCustomEditProperties(nullptr).EditClass(), TcxCustomEdit::StaticClass());
  EXPECT_EQ(GetClass("TcxCustomEdit"), TcxCustomEdit::StaticClass());
  // The mouse-wheel mode's cursor is the program's own picture.
  win::CursorImage image;
  EXPECT_TRUE(win::GetCursorImage(Screen->Cursors(crcxEditMouseWheel), &image));
  EXPECT_NE(Screen->Cursors(crcxEditMouseWheel), Screen->Cursors(crDefault));
}

// --- input, activation and refresh ----------------------------------------------------

class InputEdit;

// The editor's inner edit, the way a kind's inner edit works: an edit
// window that offers the editor's interface through a helper and passes its
// keys to the editor first.
class TestInnerEdit : public TEdit, public IcxInnerEditProvider {
 public:
  // The helper is built with this window, and every interface call it answers is forwarded back to
  // it.
  explicit TestInnerEdit(TComponent* AOwner) : TEdit(AOwner), helper(this) {}
  IcxCustomInnerEdit* GetInnerEdit() override { return &helper; }
  // The cast relies on the component owner being the editor.
  TcxCustomEdit* Owner() const { return static_cast<TcxCustomEdit*>(TEdit::Owner()); }

  // Qualifying with TEdit picks the edit window's own OnChange and ReadOnly, so that the editor
  // can read, detach and restore its change handler.
  struct Helper : IcxCustomInnerEdit {
    explicit Helper(TestInnerEdit* AEdit) : edit(AEdit) {}
    TWinControl* Control() override { return edit; }
    TcxContainer* ControlContainer() override { return edit->Owner(); }
    TcxCustomEdit* OwnerEdit() override { return edit->Owner(); }
    win::LRESULT CallDefaultWindowProc(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) override {
      return edit->Perform(Msg, WParam, LParam);
    }
    Variant EditValue() override { return Variant(edit->GetText()); }
    TNotifyEvent OnChange() override { return edit->TEdit::OnChange; }
    bool ReadOnly() override { return edit->TEdit::ReadOnly(); }
    void LockBounds(bool) override {}
    void FocusWithoutAutoSelect() override { edit->SetFocus(); }
    void AssignEditValue(const Variant& Value) override { edit->SetText(VarToStr(Value)); }
    void SetParent(TWinControl* Value) override { edit->SetParent(Value); }
    void SetOnChange(TNotifyEvent Value) override { edit->TEdit::OnChange = Value; }
    void SetReadOnly(bool Value) override { edit->TEdit::SetReadOnly(Value); }
    TestInnerEdit* edit;
  } helper;

 protected:
  // The editor sees each key first. A key it set to 0 has been consumed and never reaches the edit
  // window, so a clicked default button types no character.
  void KeyDown(Word& Key, TShiftState Shift) override {
    Owner()->KeyDown(Key, Shift);
    if (Key != 0) TEdit::KeyDown(Key, Shift);
  }
  void KeyPress(char32_t& Key) override {
    Owner()->KeyPress(Key);
    if (Key != 0) TEdit::KeyPress(Key);
  }
};

// Adds the inner edit factory only when asked. The properties class can be swapped for the sizing
// tests.
TcxCustomEditKind InputKind(bool AInner, TClass APropertiesClass = TTestEditProperties::StaticClass()) {
  TcxCustomEditKind kind = EditTestKind();
  kind.PropertiesClass = APropertiesClass;
  if (AInner) kind.InnerEditClass = &CreateInnerEditObject<TestInnerEdit>;
  return kind;
}

// Remembers what the editor's hooks saw; its text lives in the inner edit
// when it has one.
class InputEdit : public TcxCustomEdit {
 public:
  // Whether the editor is in place, whether it has an inner edit and which properties class it
  // uses are all chosen per test.
  InputEdit(TComponent* AOwner, bool AIsInplace, bool AInner,
            TClass APropertiesClass = TTestEditProperties::StaticClass())
      : TcxCustomEdit(AOwner, AIsInplace, InputKind(AInner, APropertiesClass)) {}

  TestBinding* Binding() { return static_cast<TestBinding*>(DataBinding()); }
  // Null when the kind made no inner edit. Text() then falls back to the plain string.
  TestInnerEdit* Inner() { return InnerEdit() ? static_cast<TestInnerEdit*>(InnerEdit()->Control()) : nullptr; }
  std::string Text() { return Inner() ? Inner()->GetText() : text; }

  void DisplayTextOfValue(std::string& Text) override { Text = this->Text(); }
  void UpdateTextFromEditValue() override { SetInnerEditValue(EditValue()); }
  // The value's text is shown without counting as the user's change.
  void SetInnerEditValue(const Variant& Value) override {
    // Without an inner edit, only the string changes.
    if (!Inner()) {
      text = VarToStr(Value);
      return;
    }
    // The inner edit's change handler is detached while the value's text goes in. Without that,
    // showing a value would count as the user's change and set the editing flag. The scope
    // restores the handler even if the assignment throws.
    const TNotifyEvent changed = InnerEdit()->OnChange();
    InnerEdit()->SetOnChange(nullptr);
    ScopeExit reconnect([&] { InnerEdit()->SetOnChange(changed); });
    InnerEdit()->AssignEditValue(Value);
  }
  void ApplyDisplayValue(const Variant& Value) override { AssignEditValue(Value); }
  bool InnerEditVisible() override { return Inner() != nullptr; }
  // With editingKeys set, only Delete counts as an editing key, but every character counts as an
  // editing character.
  bool IsEditingKey(Word Key, TShiftState) override { return editingKeys && Key == win::VK_DELETE; }
  bool IsEditingChar(char32_t) override { return editingKeys; }
  void ButtonDown(Integer AIndex) override { log.push_back("down " + std::to_string(AIndex)); }
  void ButtonUp(Integer AIndex) override { log.push_back("up " + std::to_string(AIndex)); }
  void CopySelectionToClipboard() override { log.push_back("copy"); }
  // Logged apart from a plain cut or paste, to show the clipboard message marked the action as the
  // user's.
  void CutToClipboard() override { log.push_back(UserChanging() ? "cut by the user" : "cut"); }
  void PasteFromClipboard() override { log.push_back(UserChanging() ? "paste by the user" : "paste"); }
  void SelectWholeText() override { log.push_back("select all"); }
  // Makes plain edit data, so a host without data gets one from activation.
  TcxCustomEditDataClass EditDataClass() override {
    return [](TcxCustomEdit* AEdit) { return std::make_unique<TcxCustomEditData>(AEdit); };
  }
  void StoreEditData(TcxCustomEditData*) override { log.push_back("store"); }
  // Records the inner window procedure as it is when activation reaches this step, so the test can
  // compare it with the one before. Throws after the base has run, to check that a failed
  // activation still restores that procedure.
  void ActivateEditing(std::unique_ptr<TcxCustomEditData>& AEditData) override {
    if (Inner()) procDuringActivation = win::GetWindowLongPtr(Inner()->Handle(), win::GWLP_WNDPROC);
    TcxCustomEdit::ActivateEditing(AEditData);
    if (failActivation) throw Exception("activation failed");
  }
  // Logs characters that pass through the editor's handling of inner window messages.
  void CallInnerWindowProc(TMessage& Message) override {
    if (Message.Msg == win::WM_CHAR) log.push_back("inner char");
    TcxCustomEdit::CallInnerWindowProc(Message);
  }

  std::string text;
  std::vector<std::string> log;
  bool editingKeys = false;
  bool failActivation = false;
  win::LONG_PTR procDuringActivation = 0;
};

void Pump() { Application->ProcessMessages(); }

// Converts an editor-client point to screen coordinates for injected mouse input.
win::POINT Screen(TControl* c, const TPoint& p) {
  const TPoint s = c->ClientToScreen(p);
  return {s.X, s.Y};
}

struct InputLog : TObject {
  std::vector<std::string> lines;
  Word lastUnused = 0;
  bool consume = true;
  void KeyDown(TObject*, Word& Key, TShiftState) {
    // Injected modifiers arrive as their own key-downs; skipping Control and Shift leaves only the
    // main key in the log.
    if (Key != win::VK_CONTROL && Key != win::VK_SHIFT) lines.push_back("keydown " + std::to_string(Key));
  }
  void KeyPress(TObject*, char32_t& Key) { lines.push_back("keypress " + std::to_string(Key)); }
  // Setting the key to 0 tells the editor the host used it. With consume false, the key goes on.
  void Unused(TObject*, Word& Key, TShiftState) {
    lastUnused = Key;
    lines.push_back("unused " + std::to_string(Key));
    if (consume) Key = 0;
  }
  void ButtonClick(TObject*, Integer AIndex) { lines.push_back("button " + std::to_string(AIndex)); }
  void DblClick(TObject*) { lines.push_back("dblclick"); }
  void Change(TObject*) { lines.push_back("change"); }
  void Validate(TObject*, Variant&, std::string& ErrorText, bool& Error) {
    Error = failValidation;
    ErrorText = "bad";
  }
  bool failValidation = false;
};

// A stand-alone editor with an inner edit between two other controls, with
// a hidden ellipsis button, a text button "&Go" and a default button.
class EditInput : public ::testing::Test {
 protected:
  // Controls are added in tab order: before, the editor, after. AddEdit places by ControlCount, so
  // before lands at 10 with no controls yet and after at 10 + 60 * 2 / 2 = 70. Of the three
  // buttons, the hidden one at index 0 is not shown, leaving "&Go" at index 1 and the default
  // ellipsis at index 2.
  void SetUp() override {
    win::ResetInputState();
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(100, 100, 320, 200);
    before = AddEdit();
    edit = new InputEdit(form.get(), false, true);
    edit->SetParent(form.get());
    // Auto-size is off, so the editor keeps the 24-pixel height it is given.
    edit->SetAutoSize(false);
    edit->SetBounds(10, 40, 200, 24);
    after = AddEdit();
    TcxEditButtons* buttons = edit->Properties()->Buttons();
    buttons->Add()->SetVisible(false);
    TcxEditButton* go = buttons->Add();
    go->SetKind(bkText);
    go->SetCaption("&Go");
    go->SetWidth(30);
    defaultButton = buttons->Add();
    defaultButton->SetKind(bkEllipsis);
    defaultButton->SetDefault(true);
    defaultButton->SetWidth(20);
    edit->OnKeyDown = TKeyEvent(&log, &InputLog::KeyDown);
    edit->OnKeyPress = TKeyPressEvent(&log, &InputLog::KeyPress);
    edit->OnUnusedKey = TcxEditUnusedKeyEvent(&log, &InputLog::Unused);
    edit->OnDblClick = TNotifyEvent(&log, &InputLog::DblClick);
    edit->Properties()->OnButtonClick = TcxEditButtonClickEvent(&log, &InputLog::ButtonClick);
    form->Show();
    Pump();
    edit->SetFocus();
    Pump();
  }
  void TearDown() override {
    // Clears the pending change so that the focus loss when the form is destroyed has nothing to
    // validate.
    edit->SetModifiedState(false);
    form.reset();
    win::ResetInputState();
  }
  TEdit* AddEdit() {
    auto* e = new TEdit(form.get());
    e->SetParent(form.get());
    e->SetBounds(10, 10 + 60 * form->ControlCount() / 2, 100, 22);
    return e;
  }
  // AIndex counts shown buttons in the view info, not the collection.
  TPoint ButtonCenter(Integer AIndex) {
    const TRect& r = edit->EditViewInfo()->Button(AIndex)->Bounds;
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // The user types: keys reach the focused window through the message loop.
  void Press(win::UINT vk, bool shift = false, bool ctrl = false) {
    // Processing messages lets the injected key travel through the loop to the focused window.
    win::InjectKeyPress(vk, shift, ctrl);
    Pump();
  }

  std::unique_ptr<TForm> form;
  InputEdit* edit = nullptr;
  TEdit* before = nullptr;
  TEdit* after = nullptr;
  TcxEditButton* defaultButton = nullptr;
  InputLog log;
};

TEST_F(EditInput, TheInnerEditIsMadeThroughItsProviderAndServesTheEditor) {
  // The inner edit is parented to the editor, fills the content area and takes the editor's focus.
  // OwnsWindow is true for both of their windows and false for any other.
  TestInnerEdit* inner = edit->Inner();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Parent(), edit);
  EXPECT_EQ(edit->InnerControl(), inner);
  EXPECT_FALSE(inner->ParentShowHint());
  EXPECT_EQ(inner->BoundsRect(), edit->EditViewInfo()->InnerControlRect) << "placed in the content area";
  EXPECT_TRUE(inner->Focused()) << "the editor's focus goes to its inner edit";
  EXPECT_TRUE(edit->HasFocusInForm());
  EXPECT_TRUE(edit->OwnsWindow(inner->Handle()));
  EXPECT_TRUE(edit->OwnsWindow(edit->Handle()));
  EXPECT_FALSE(edit->OwnsWindow(after->Handle()));
  // The inner edit's changes are the editor's.
  edit->Properties()->OnChange = TNotifyEvent(&log, &InputLog::Change);
  inner->SetText("typed");
  EXPECT_EQ(log.lines, std::vector<std::string>{"change"});
  EXPECT_TRUE(edit->ModifiedAfterEnter());
  edit->Properties()->SetReadOnly(true);
  EXPECT_TRUE(inner->ReadOnly());
  // Two of the three buttons are shown; the view info knows their places in
  // the collection.
  ASSERT_EQ(edit->EditViewInfo()->ButtonCount(), 2);
  EXPECT_EQ(edit->DefaultButtonIndex(), 1);
  EXPECT_EQ(edit->ButtonIndexAt(ButtonCenter(0)), 0);
  EXPECT_EQ(edit->ButtonIndexAt({2, 2}), -1);
}

TEST_F(EditInput, KeysReachTheEditorThroughItsInnerEdit) {
  // Ctrl+Enter with a default button clicks it; OnKeyDown does not see it
  // and no character reaches the text.
  Press(win::VK_RETURN, false, true);
  EXPECT_EQ(log.lines, std::vector<std::string>{"button 2"});
  EXPECT_EQ(edit->Text(), "");
  // Without a default button Ctrl+Enter is an ordinary key.
  defaultButton->SetDefault(false);
  Pump();
  log.lines.clear();
  Press(win::VK_RETURN, false, true);
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines[0], "keydown 13");
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "button 2"), 0);

  // PageDown is not the editor's: the host gets it, the editor's key-press
  // step does not.
  log.lines.clear();
  // PageDown goes to OnKeyDown and then to OnUnusedKey, which consumes it, so no key press
  // follows.
  Press(win::VK_NEXT);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"keydown 34", "unused 34"}));
}

TEST_F(EditInput, ClearKeyEmptiesTheValueAsTheUsersChange) {
  // Delete is made the clear key. Pressing it nulls the value as the user's change, marked
  // validated and with the editing flag set. It fires one change and leaves the text empty.
  edit->SetEditValue(Variant("x"));
  edit->Properties()->SetClearKey(ShortCut(win::VK_DELETE, {}));
  edit->Properties()->OnChange = TNotifyEvent(&log, &InputLog::Change);
  Press(win::VK_DELETE);
  EXPECT_TRUE(VarIsNull(edit->EditValue()));
  EXPECT_TRUE(edit->Validated());
  EXPECT_TRUE(edit->ModifiedAfterEnter());
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "change"), 1);
  EXPECT_EQ(edit->Text(), "");
}

TEST_F(EditInput, EscapeResetsTypedTextAndSwallowsItsCharacter) {
  edit->SetEditValue(Variant("old"));
  // Leaving and re-entering makes "old" the value at entry.
  after->SetFocus();
  edit->SetFocus();
  Pump();
  // Escape without changes is an ordinary key with its character.
  Press(win::VK_ESCAPE);
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "keypress 27"), 1);
  log.lines.clear();
  win::InjectText("new");
  Pump();
  ASSERT_TRUE(edit->ModifiedAfterEnter());
  // After typing, Escape brings back "old" and the character that follows is swallowed. That
  // swallowed character also clears the mark.
  Press(win::VK_ESCAPE);
  EXPECT_EQ(edit->EditValue(), Variant("old"));
  EXPECT_EQ(edit->Text(), "old");
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "keypress 27"), 0);
  EXPECT_FALSE(edit->EscapeHandled()) << "the swallowed character cleared the mark";
}

TEST_F(EditInput, TabMovesTheFocusBothWaysUnlessCtrlIsHeldOrTheHostTakesIt) {
  // Tab moves to the next control and Shift+Tab to the previous one.
  Press(win::VK_TAB);
  EXPECT_TRUE(after->Focused());
  edit->SetFocus();
  Pump();
  Press(win::VK_TAB, true);
  EXPECT_TRUE(before->Focused());
  edit->SetFocus();
  Pump();
  // With the host not consuming, Ctrl+Tab is logged as an ordinary key-down, 9, and focus stays.
  log.consume = false;
  log.lines.clear();
  Press(win::VK_TAB, false, true);
  EXPECT_TRUE(edit->Focused()) << "Ctrl+Tab is an ordinary key";
  EXPECT_EQ(log.lines[0], "keydown 9");
  // A host that consumes the Tab keeps the focus where it is.
  log.consume = true;
  // Calling KeyDown directly shows the host consuming Tab: the key comes back as 0 and focus does
  // not move.
  Word key = win::VK_TAB;
  edit->KeyDown(key, {});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(log.lastUnused, win::VK_TAB);
  EXPECT_TRUE(edit->Focused());
}

TEST_F(EditInput, RefusedEditingKeysGoToTheHostAndUnacceptableCharactersAreDropped) {
  // Delete is an editing key here. Since the provider refuses editing, the key is handed to the
  // host instead.
  edit->editingKeys = true;
  edit->Binding()->Provider()->canModify = false;
  Press(win::VK_DELETE);
  EXPECT_EQ(log.lastUnused, win::VK_DELETE);
  char32_t ch = U'a';
  // An editing character is zeroed when editing is refused. Once the binding reports data being
  // edited, nothing is asked and the character passes.
  edit->KeyPress(ch);
  EXPECT_EQ(ch, 0u) << "editing refused";
  edit->Binding()->modified = true;  // already editing: nothing is asked
  ch = U'a';
  edit->KeyPress(ch);
  EXPECT_EQ(ch, U'a');
  edit->Binding()->modified.reset();

  // The provider refuses a typed character; control characters pass.
  struct Refusing : TestProvider {
    using TestProvider::TestProvider;
    // Refuses only 'x'.
    bool AcceptsTypedChar(char32_t Ch) override { return Ch != U'x'; }
  };
  edit->editingKeys = false;
  Refusing refusing(nullptr);
  edit->Properties()->SetDefaultValuesProvider(&refusing);
  // Declared after refusing, so it runs first when the test ends. The properties are back on the
  // binding's provider before refusing is destroyed.
  ScopeExit restore([&] { edit->Properties()->SetDefaultValuesProvider(edit->Binding()->Provider()); });
  // 'x' is refused and becomes 0, 'y' passes, and backspace passes as a control character that is
  // not offered to the provider.
  for (auto [in, out] : {std::pair{U'x', U'\0'}, {U'y', U'y'}, {U'\b', U'\b'}}) {
    ch = in;
    edit->KeyPress(ch);
    EXPECT_EQ(ch, out) << int(in);
  }
}

TEST_F(EditInput, EnterValidatesAndPostsAndAFailureLeavesNoLock) {
  // With ValidateOnEnter, Enter validates and, since the binding is editing, posts "good" once and
  // consumes the key.
  edit->Properties()->SetValidateOnEnter(true);
  edit->Properties()->OnValidate = TcxEditValidateEvent(&log, &InputLog::Validate);
  edit->Properties()->OnChange = TNotifyEvent(&log, &InputLog::Change);
  edit->Inner()->SetText("good");
  edit->Binding()->modified = true;
  log.lines.clear();
  Word key = win::VK_RETURN;
  edit->KeyDown(key, {});
  EXPECT_EQ(key, 0);
  ASSERT_EQ(edit->Binding()->written.size(), 1u);
  EXPECT_EQ(edit->Binding()->written[0], Variant("good"));

  // Invalid text: the error is raised, nothing is posted, and the change
  // events are not left locked.
  log.failValidation = true;
  edit->Inner()->SetText("bad");
  key = win::VK_RETURN;
  EXPECT_THROW(edit->KeyDown(key, {}), Exception);
  EXPECT_EQ(edit->Binding()->written.size(), 1u);
  EXPECT_FALSE(edit->ChangeEventsLocked());
  // A write that fails is released the same way.
  log.failValidation = false;
  // A refused write raises too, leaving no lock and an empty stack. Afterwards an assignment fires
  // its change event again.
  edit->Binding()->refuseWrite = true;
  edit->Inner()->SetText("refused");
  key = win::VK_RETURN;
  EXPECT_THROW(edit->KeyDown(key, {}), Exception);
  EXPECT_FALSE(edit->ChangeEventsLocked());
  EXPECT_EQ(edit->ModifiedStateDepth(), 0u);
  edit->Binding()->refuseWrite = false;
  log.lines.clear();
  edit->SetEditValue(Variant("after"));
  EXPECT_EQ(log.lines, std::vector<std::string>{"change"}) << "change events fire again";
}

TEST_F(EditInput, ClipboardMessagesRespectReadOnly) {
  // Read-only turns a cut into a copy and drops a paste; copy is unchanged. After each message the
  // editor is no longer marked as user changing.
  struct Case {
    bool readOnly;
    win::UINT msg;
    const char* expected;  // nullptr: nothing
  } cases[] = {
      {false, win::WM_COPY, "copy"}, {false, win::WM_CUT, "cut by the user"}, {false, win::WM_PASTE, "paste by the user"},
      {true, win::WM_COPY, "copy"},  {true, win::WM_CUT, "copy"},            {true, win::WM_PASTE, nullptr},
  };
  for (const Case& c : cases) {
    edit->Properties()->SetReadOnly(c.readOnly);
    edit->log.clear();
    win::SendMessage(edit->Handle(), c.msg, 0, 0);
    EXPECT_EQ(edit->log, c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{})
        << c.readOnly << " " << c.msg;
    EXPECT_FALSE(edit->UserChanging());
  }
}

TEST_F(EditInput, AcceleratorsClickEnabledTextButtons) {
  // "&Go" makes G the accelerator. A match clicks the button with its collection index 1 and the
  // message returns 1. Q matches nothing, and a disabled button no longer answers.
  EXPECT_EQ(win::SendMessage(edit->Handle(), CM_DIALOGCHAR, 'G', 0), 1);
  EXPECT_EQ(log.lines, std::vector<std::string>{"button 1"}) << "the handler gets the collection index";
  EXPECT_EQ(win::SendMessage(edit->Handle(), CM_DIALOGCHAR, 'Q', 0), 0);
  edit->Properties()->Buttons()->Items(1)->SetEnabled(false);
  // Processing messages lets the editor take in the button change before the next accelerator.
  Pump();
  EXPECT_EQ(win::SendMessage(edit->Handle(), CM_DIALOGCHAR, 'G', 0), 0);
  EXPECT_EQ(log.lines.size(), 1u);
}

// The editor keeps the button it pressed while it holds the capture; the
// layout reads it back through the view data.
TEST_F(EditInput, APressedButtonFollowsTheMouseAndClicksWhenReleasedOverIt) {
  // View button 0 is collection button 1, since collection button 0 is hidden. Pressing it
  // captures the button and fires ButtonDown 0.
  const TPoint on = ButtonCenter(0);
  win::InjectMouseButton(win::VK_LBUTTON, true, Screen(edit, on));
  Pump();
  EXPECT_EQ(edit->CapturedButtonIndex(), 0);
  EXPECT_EQ(edit->EditViewInfo()->Button(0)->State, ebbsPressed);
  EXPECT_EQ(edit->log, std::vector<std::string>{"down 0"});
  // Moving off unpresses it and fires ButtonUp. Moving back while held presses it again.
  win::InjectMouseMove(Screen(edit, {5, 5}));
  Pump();
  EXPECT_EQ(edit->EditViewInfo()->Button(0)->State, ebbsNormal) << "off the button";
  EXPECT_EQ(edit->log, (std::vector<std::string>{"down 0", "up 0"}));
  win::InjectMouseMove(Screen(edit, on));
  Pump();
  EXPECT_EQ(edit->EditViewInfo()->Button(0)->State, ebbsPressed) << "back on it with the button held";
  // Releasing over the button clicks it with collection index 1 and ends the capture. Releasing
  // elsewhere clicks nothing.
  win::InjectMouseButton(win::VK_LBUTTON, false, Screen(edit, on));
  Pump();
  EXPECT_EQ(log.lines, std::vector<std::string>{"button 1"});
  EXPECT_EQ(edit->CapturedButtonIndex(), -1);
  EXPECT_EQ(edit->log.back(), "up 0");

  // Released elsewhere: no click.
  log.lines.clear();
  win::InjectMouseButton(win::VK_LBUTTON, true, Screen(edit, on));
  Pump();
  win::InjectMouseMove(Screen(edit, {5, 5}));
  win::InjectMouseButton(win::VK_LBUTTON, false, Screen(edit, {5, 5}));
  Pump();
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(EditInput, TheViewDataAsksTheEditorForFocusAndCapture) {
  // The view data points at the editor through its view-data interface and asks the editor for
  // focus each time. InitializeViewData copies the current focus, now false, and the inner edit
  // into fields.
  std::unique_ptr<TcxCustomEditViewData> viewData = edit->CreateViewData();
  EXPECT_EQ(viewData->Edit, static_cast<IcxViewDataEdit*>(edit));
  EXPECT_EQ(viewData->WindowHandle, edit->Handle());
  EXPECT_TRUE(viewData->FocusState());
  after->SetFocus();
  Pump();
  EXPECT_FALSE(viewData->FocusState());
  edit->InitializeViewData(viewData.get());
  EXPECT_FALSE(viewData->Focused);
  EXPECT_EQ(viewData->InnerEdit, edit->InnerEdit());
  // The border extents are those of the last layout without the buttons.
  const TRect extents = edit->GetBorderExtents();
  const TcxCustomEditViewInfo* vi = edit->EditViewInfo();
  EXPECT_EQ(vi->ClientRect.Left, extents.Left);
  EXPECT_EQ(edit->Width() - vi->ClientRect.Right, extents.Right);
}

TEST_F(EditInput, PropertiesSayWhatTheStreamKeepsOfTheSize) {
  // An auto-sizing editor does not store its height. With ButtonsViewStyle 2 it does not store its
  // width either.
  EXPECT_TRUE(edit->IsHeightStored()) << "not auto-sizing";
  edit->SetAutoSize(true);
  EXPECT_FALSE(edit->IsHeightStored());
  EXPECT_TRUE(edit->IsWidthStored());
  edit->Properties()->SetButtonsViewStyle(2);
  EXPECT_FALSE(edit->IsWidthStored());
  // The four edit values are never stored through the editor itself, while Color still is.
  const TcxContainerStyleValues unstored = edit->GetUnstoredStyleValues();
  for (Integer v : {svButtonStyle, svButtonTransparency, svPopupBorderStyle, svGradientButtons})
    EXPECT_TRUE(unstored & StyleValueBit(v)) << v;
  EXPECT_FALSE(unstored & StyleValueBit(svColor));
}

// An in-place editor in a host (the form): activation by key and by mouse,
// the edit data, and the double-click timer on the fake clock.
class EditActivation : public ::testing::Test {
 protected:
  // Only the shown form; each test makes its own in-place editor.
  void SetUp() override {
    win::ResetInputState();
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(100, 100, 320, 200);
    form->Show();
    Pump();
  }
  void TearDown() override {
    form.reset();
    win::ResetInputState();
  }
  // Starts hidden with its handlers attached, since activation is what shows it.
  InputEdit* MakeEdit(bool AInner) {
    auto* e = new InputEdit(form.get(), true, AInner);
    e->SetVisible(false);
    e->SetParent(form.get());
    e->SetBounds(20, 30, 200, 22);
    e->OnDblClick = TNotifyEvent(&log, &InputLog::DblClick);
    e->Properties()->OnButtonClick = TcxEditButtonClickEvent(&log, &InputLog::ButtonClick);
    return e;
  }

  std::unique_ptr<TForm> form;
  InputLog log;
};

TEST_F(EditActivation, ByKeyShowsFocusesAndTypesTheKeyThroughTheSubclassedInnerEdit) {
  // The editing flag is set before activation, and the handle is created so the inner window
  // procedure can be read before any subclassing.
  InputEdit* edit = MakeEdit(true);
  edit->SetEditValue(Variant("v"));
  edit->SetEditingModified(true);
  std::unique_ptr<TcxCustomEditData> data;
  edit->HandleNeeded();
  const win::LONG_PTR proc = win::GetWindowLongPtr(edit->Inner()->Handle(), win::GWLP_WNDPROC);
  // Given no data, activation makes some, stores into it and selects all. The key then replaces
  // the selected text. The editing flag is set by that typing, after activation had cleared the
  // earlier one.
  edit->ActivateByKey(U'k', data);
  ASSERT_NE(data, nullptr) << "made for a host that had none";
  EXPECT_EQ(edit->EditData(), data.get());
  EXPECT_FALSE(data->Cleared());
  EXPECT_TRUE(edit->Visible());
  EXPECT_TRUE(edit->Inner()->Focused());
  EXPECT_EQ(edit->log, (std::vector<std::string>{"store", "select all"}));
  EXPECT_EQ(edit->Text(), "k") << "the key replaced the value's selected text";
  EXPECT_TRUE(edit->ModifiedAfterEnter()) << "typed after the activation had cleared the flags";
  // The procedure differs during activation and is the original one again afterwards.
  EXPECT_NE(edit->procDuringActivation, proc);
  EXPECT_EQ(win::GetWindowLongPtr(edit->Inner()->Handle(), win::GWLP_WNDPROC), proc);

  // The same data again: nothing more is stored. A failing activation puts
  // the window procedure back too.
  edit->log.clear();
  // With the same data passed in, nothing is stored again. The failing activation still restores
  // the window procedure.
  edit->failActivation = true;
  EXPECT_THROW(edit->ActivateByKey(U'z', data), Exception);
  EXPECT_EQ(std::count(edit->log.begin(), edit->log.end(), "store"), 0);
  EXPECT_EQ(win::GetWindowLongPtr(edit->Inner()->Handle(), win::GWLP_WNDPROC), proc);
  // While subclassed, the inner window's messages pass through the editor.
  edit->SubclassInnerEdit();
  edit->log.clear();
  win::SendMessage(edit->Inner()->Handle(), win::WM_CHAR, 'q', 0);
  EXPECT_EQ(edit->log, std::vector<std::string>{"inner char"});
  edit->RestoreInnerEditWindowProc();
  EXPECT_EQ(win::GetWindowLongPtr(edit->Inner()->Handle(), win::GWLP_WNDPROC), proc);
}

TEST_F(EditActivation, TheHostIsLeftOutOfTheTabOrderWhileTheEditorShows) {
  // Once activated, the editor removes its host from the tab order list. It wants the arrow keys
  // but not Tab, which the inner edit takes.
  InputEdit* edit = MakeEdit(true);
  std::unique_ptr<TcxCustomEditData> data;
  edit->ActivateEditing(data);
  std::vector<TWinControl*> list{form.get(), edit};
  edit->GetTabOrderList(list);
  EXPECT_EQ(std::count(list.begin(), list.end(), form.get()), 0);
  EXPECT_TRUE(edit->WantedKeys().Contains(wkArrows));
  EXPECT_FALSE(edit->WantedKeys().Contains(wkTab)) << "the inner edit takes Tab";
  EXPECT_TRUE(edit->HandlesMouseWheel(TShiftState{}));
  // With UseMouseWheel off, the wheel is handled only when Ctrl is held.
  edit->Properties()->SetUseMouseWheel(false);
  EXPECT_FALSE(edit->HandlesMouseWheel(TShiftState{}));
  EXPECT_TRUE(edit->HandlesMouseWheel(TShiftState{ssCtrl}));
}

TEST_F(EditActivation, ASecondClickWithinTheDoubleClickTimeIsADoubleClickOrPressesAButtonAgain) {
  // Runs on the fake clock, with no inner edit and one ellipsis button at view and collection
  // index 0.
  TFakeClockScope clock;
  InputEdit* edit = MakeEdit(false);
  edit->Properties()->Buttons()->Add()->SetKind(bkEllipsis);
  std::unique_ptr<TcxCustomEditData> data;
  const TPoint text{10, 10};  // in the editor
  // ActivateByMouse takes host coordinates, so the editor's Left and Top are added to the local
  // point.
  auto activateAt = [&](const TPoint& p) {
    edit->ActivateByMouse(TShiftState{ssLeft}, edit->Left() + p.X, edit->Top() + p.Y, data);
    Pump();
  };
  auto clickAt = [&](const TPoint& p) {
    win::InjectClick(Screen(edit, p));
    Pump();
  };

  // Activation starts the double-click timer and ends the host's capture. A click half the
  // double-click time later is a double click and stops the timer.
  activateAt(text);
  EXPECT_TRUE(edit->Focused());
  EXPECT_TRUE(edit->DblClickTimer()->Enabled());
  EXPECT_NE(win::GetCapture(), edit->Handle()) << "the host's press is over";
  clock.Advance(win::GetDoubleClickTime() / 2);
  Pump();
  clickAt(text);
  EXPECT_EQ(log.lines, std::vector<std::string>{"dblclick"});
  EXPECT_FALSE(edit->DblClickTimer()->Enabled());

  // Too late: the timer has switched itself off.
  log.lines.clear();
  activateAt(text);
  // After more than the double-click time the timer has switched itself off, so the next click is
  // not a double click.
  clock.Advance(win::GetDoubleClickTime() + 10);
  Pump();
  EXPECT_FALSE(edit->DblClickTimer()->Enabled());
  clickAt(text);
  EXPECT_TRUE(log.lines.empty());

  // On a button the second click presses the button again.
  const TRect& r = edit->EditViewInfo()->Button(0)->Bounds;
  const TPoint button{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  // Ending the host's press over the button clicks it. A second click there within the time
  // presses the button again instead of double-clicking.
  activateAt(button);
  win::InjectMouseMove(Screen(edit, button));
  Pump();
  EXPECT_EQ(log.lines, std::vector<std::string>{"button 0"}) << "the host's press ends over the button";
  ASSERT_TRUE(edit->DblClickTimer()->Enabled());
  log.lines.clear();
  clickAt(button);
  EXPECT_EQ(log.lines, std::vector<std::string>{"button 0"}) << "pressed again, no double click";
}

// Auto-sizing takes the measured size where the alignment leaves it free.
TEST(EditAutoSize, TakesItsOwnHeightUnlessItsAlignmentGivesIt) {
  // An alNone or alTop editor takes its own height, giving an inner height of 17 from
  // SizedViewData. An alClient editor gets the form's height. Width stays 150 only for alNone; the
  // other alignments stretch it to the form.
  win::ResetInputState();
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  form.Show();
  struct Case {
    TAlign align;
    bool ownHeight;
  } cases[] = {{alNone, true}, {alTop, true}, {alClient, false}};
  for (const Case& c : cases) {
    auto edit = std::make_unique<InputEdit>(&form, false, false, TSizedEditProperties::StaticClass());
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 150, 80);
    edit->SetAlign(c.align);
    Application->ProcessMessages();
    ASSERT_TRUE(edit->AutoSize());
    const TRect& inner = edit->EditViewInfo()->InnerControlRect;
    if (c.ownHeight)
      EXPECT_EQ(inner.Bottom - inner.Top, 17) << c.align << ": the content's height and the fixed part";
    else
      EXPECT_EQ(edit->Height(), form.ClientHeight()) << c.align;
    EXPECT_EQ(edit->Width(), c.align == alNone ? 150 : form.ClientWidth()) << c.align;
  }
  // Buttons-only editors with auto-width buttons take the measured width
  // too, unless their alignment gives it.
  for (TAlign align : {alNone, alTop}) {
    auto edit = std::make_unique<InputEdit>(&form, false, false, TSizedEditProperties::StaticClass());
    // With only buttons shown, alNone shrinks the width below 150 so that the 30-pixel button fits
    // whole. With alTop the width is the form's.
    edit->Properties()->SetButtonsViewStyle(2);
    edit->Properties()->Buttons()->Add()->SetWidth(30);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 150, 80);
    edit->SetAlign(align);
    Application->ProcessMessages();
    ASSERT_EQ(edit->EditViewInfo()->ButtonCount(), 1);
    const TcxEditButtonViewInfo* button = edit->EditViewInfo()->Button(0);
    if (align == alNone) {
      EXPECT_LT(edit->Width(), 150) << "as wide as its button and border";
      EXPECT_EQ(button->VisibleBounds, button->Bounds) << "the button fits";
    } else {
      EXPECT_EQ(edit->Width(), form.ClientWidth());
    }
  }
  // Switched off, the size stays what it is given.
  auto edit = std::make_unique<InputEdit>(&form, false, false, TSizedEditProperties::StaticClass());
  // With auto-size switched off before the bounds are set, the given height of 80 is kept.
  edit->SetParent(&form);
  edit->SetAutoSize(false);
  edit->SetBounds(10, 10, 150, 80);
  EXPECT_EQ(edit->Height(), 80);
}

}  // namespace
