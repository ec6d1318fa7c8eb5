// The spin edit on a shown form, driven through the message loop with
// injected keys, mouse and wheel: steps at both limits with and without
// wrapping, the spin keys and the held button, typed text against the kept
// value, the key filter, validation, auto-repeat on the fake clock, the
// wheel, a properties change that clamps, and both looks of the buttons.
// Headless; the look is said per test.
#include "suite/editors/cxSpinEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Clipbrd.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormFiles.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/Input.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/foundation/cxTimer.h"
#include "tests/suite/editors/EditorOnFormFixture.h"
#include "tests/support/VisualStylesScope.h"

namespace {

// The fixture is a TcxSpinEdit on a form. Prepare gives it an integer range of 1..16 with a large
// increment of 3 and the value 1, so a large step from 5 goes down to 2 and one from 15 is clamped
// to 16.
class SpinEdit : public EditorOnForm<TcxSpinEdit> {
 protected:
  SpinEdit() : EditorOnForm(120) {}
  void Prepare() override {
    // The radio's channel spin: 1..16, integers.
    Props()->SetValueType(vtInt);
    Props()->SetMinValue(1);
    Props()->SetMaxValue(16);
    Props()->SetLargeIncrement(3);
    edit->AssignValue(Variant(1));
  }
  TcxSpinEditProperties* Props() { return edit->SpinProperties(); }
  std::string Text() { return edit->CurrentDisplayText(); }
  // The focused edit showing V, with nothing typed.
  void Start(Integer v) {
    Focus(other);
    edit->AssignValue(Variant(v));
    Focus(edit);
  }
  // Injected mouse input takes screen positions, so client coordinates of the edit are converted
  // with ClientToScreen before they are used.
  win::POINT At(Integer x, Integer y) {
    const TPoint p = edit->ClientToScreen({x, y});
    return {p.X, p.Y};
  }
  // This is the midpoint of the button's bounds in client coordinates. For example, Left 100,
  // Right 116, Top 2 and Bottom 10 give the point (108, 6), which is then turned into a screen
  // point.
  win::POINT ButtonCentre(Integer index) {
    const TRect r = edit->EditViewInfo()->Button(index)->Bounds;
    return At((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
};

// With wrapping, overshoot carries on from the other end of the range. For example, 15 with a
// large step of 3 reaches 18, which is two past 16, so the result is 2. Likewise 2 - 3 = -1 lands
// on 15. Without wrapping, a value that lies outside the range moves only toward it: from 0, Up
// gives 1, and Down is refused.
TEST_F(SpinEdit, StepsAtBothLimitsWrapStopOrAreRefused) {
  struct Case {
    const char* name;
    bool circular;
    Integer start;
    Integer kind;
    bool changed;
    const char* text;
  } cases[] = {
      {"Up at the maximum wraps to the minimum", true, 16, SpinStepUp, true, "1"},
      {"a large step past the maximum counts on from the minimum", true, 15, SpinStepPageUp, true, "2"},
      {"Down at the minimum wraps to the maximum", true, 1, SpinStepDown, true, "16"},
      {"a large step below the minimum counts back from the maximum", true, 2, SpinStepPageDown, true, "15"},
      {"a large step stops at the maximum", false, 15, SpinStepPageUp, true, "16"},
      {"Down at the minimum stays and answers no change", false, 1, SpinStepDown, false, "1"},
      {"Up at the maximum stays", false, 16, SpinStepUp, false, "16"},
      {"inside the range", false, 5, SpinStepPageDown, true, "2"},
      {"below the range Up gives the minimum", false, 0, SpinStepUp, true, "1"},
      {"below the range Down is refused", false, 0, SpinStepDown, false, "0"},
      {"below the range Down wraps to the maximum", true, 0, SpinStepDown, true, "16"},
      {"above the range Down gives the maximum", false, 20, SpinStepDown, true, "16"},
      {"above the range Up is refused", false, 20, SpinStepUp, false, "20"},
  };
  // Every case sets Circular and restarts, so no case inherits the previous one's wrapping or
  // text. The first check shows that assigning 0 or 20 is not clamped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Props()->SetCircular(c.circular);
    Start(c.start);
    EXPECT_EQ(Text(), std::to_string(c.start));
    EXPECT_EQ(edit->SpinStep(c.kind), c.changed);
    EXPECT_EQ(Text(), c.text);
    // The expected value is parsed from the expected text and compared as a 64-bit integer
    // variant.
    EXPECT_EQ(edit->Value(), Variant(static_cast<long long>(std::stoi(c.text))));
    EXPECT_FALSE(edit->Typed()) << "a step's text is not typed text";
  }
  // The stepped value is the edit value once validated.
  Props()->SetCircular(true);
  Start(16);
  Press(win::VK_UP);
  Press(win::VK_RETURN);
  EXPECT_EQ(edit->EditValue(), Variant(1LL));
  EXPECT_TRUE(edit->ModifiedAfterEnter() || edit->Modified());
}

// The change events held back during a step fire after it; an OnChange that
// raises there reaches the caller, and the edit's events work on.
TEST_F(SpinEdit, AChangeHandlerThatRaisesAfterAStepReachesTheCaller) {
  // The handler counts every call but throws only while fail is set. This lets one test see both a
  // step whose change handler raised and a later step that runs normally.
  class Handler : public TObject {
   public:
    void Changed(TObject*) {
      ++calls;
      if (fail) throw Exception("handler failed");
    }
    int calls = 0;
    bool fail = true;
  } handler;
  Start(5);
  Props()->OnChange = TNotifyEvent(&handler, &decltype(handler)::Changed);
  // The step has already taken effect when the handler throws: the count is 1 and the text shows
  // 6. The next step goes on from 6 to 7.
  EXPECT_THROW(edit->SpinStep(SpinStepUp), Exception);
  EXPECT_EQ(handler.calls, 1);
  EXPECT_EQ(Text(), "6");
  handler.fail = false;
  EXPECT_TRUE(edit->SpinStep(SpinStepUp));
  EXPECT_EQ(handler.calls, 2);
  EXPECT_EQ(Text(), "7");
}

// On an integer spin the increment is rounded. 1.5 steps 4 to 6, and 2.5 steps 6 back to 4. The
// large increment of 3 then takes 4 to 1 and back to 4. With a one-character text, SelStart 1 is
// the end.
TEST_F(SpinEdit, SpinKeysStepAndHoldTheirButton) {
  Props()->SetIncrement(1.5);
  Start(4);
  Press(win::VK_UP);
  EXPECT_EQ(Text(), "6") << "an integer step of 1.5 steps by 2";
  Props()->SetIncrement(2.5);
  Press(win::VK_DOWN);
  EXPECT_EQ(Text(), "4") << "2.5 rounds to 2 as well";
  Press(win::VK_NEXT);
  EXPECT_EQ(Text(), "1");
  Press(win::VK_PRIOR);
  EXPECT_EQ(Text(), "4");
  EXPECT_EQ(edit->SelStart(), 1) << "the caret goes to the end";
  EXPECT_EQ(edit->SelLength(), 0);

  // A held key shows its button pressed and no button hot; its key-up ends it.
  Props()->SetIncrement(1);
  // The key is injected down without a matching up, so it counts as held. The marker is the button
  // index plus one, which leaves 0 free to mean that no button is held.
  win::InjectKey(win::VK_UP, true);
  Pump();
  EXPECT_EQ(Text(), "5");
  EXPECT_EQ(edit->HeldSpinButtonMarker(), SpinStepUp + 1);
  EXPECT_EQ(edit->EditViewInfo()->Button(SpinStepUp)->State, ebbsPressed);
  EXPECT_EQ(edit->EditViewInfo()->HotButton, -1);
  win::InjectKey(win::VK_UP, false);
  Pump();
  EXPECT_EQ(edit->HeldSpinButtonMarker(), 0);
  EXPECT_NE(edit->EditViewInfo()->Button(SpinStepUp)->State, ebbsPressed);

  // Another key ends a held button too.
  win::InjectKey(win::VK_DOWN, true);
  Pump();
  EXPECT_EQ(edit->HeldSpinButtonMarker(), SpinStepDown + 1);
  Press(win::VK_LEFT);
  EXPECT_EQ(edit->HeldSpinButtonMarker(), 0);
  win::InjectKey(win::VK_DOWN, false);
  Pump();
  EXPECT_EQ(Text(), "4");

  // With UseCtrlIncrement set, a plain Up is ignored. Press with its extra arguments set does
  // step, from 4 to 5.
  Props()->SetUseCtrlIncrement(true);
  Press(win::VK_UP);
  EXPECT_EQ(Text(), "4") << "Up alone does not step with UseCtrlIncrement";
  Press(win::VK_UP, false, true);
  EXPECT_EQ(Text(), "5");
}

// The backspace removes the 3 and 7 is typed. The kept value stays 3 while Value reads the typed
// 7. Up then starts from 7, giving 8, and clears the typed state.
TEST_F(SpinEdit, TypedTextCountsOverTheKeptValueUntilAStep) {
  Start(3);
  Type("\b7");
  EXPECT_EQ(Text(), "7");
  EXPECT_TRUE(edit->Typed());
  EXPECT_EQ(edit->KeptValue(), Variant(3LL));
  EXPECT_EQ(edit->Value(), Variant(7LL)) << "focused, typed text is read";
  Press(win::VK_UP);
  EXPECT_EQ(Text(), "8") << "the step starts from the typed number";
  EXPECT_FALSE(edit->Typed());

  // Not a number: the kept value, silently or as an exception.
  edit->SelectWholeText();
  // Text that is not a number makes Value fall back to the kept 8. Once ExceptionOnInvalidInput is
  // set, the same read raises instead.
  Type("e");
  EXPECT_EQ(Text(), "e");
  EXPECT_EQ(edit->Value(), Variant(8LL));
  // A settings change while invalid text is typed does not raise.
  EXPECT_NO_THROW(Props()->SetExceptionOnInvalidInput(true));
  try {
    edit->Value();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Invalid numeric value");
  }
  Props()->SetExceptionOnInvalidInput(false);

  // Letters and a decimal separator do not reach an integer spin.
  edit->SelectWholeText();
  // Only the digit passes the key filter, so "5a.,x" leaves "5".
  Type("5a.,x");
  EXPECT_EQ(Text(), "5");

  // Typed beyond the maximum: reported at validation.
  edit->SelectWholeText();
  // The text 20 is above the maximum of 16, yet typing accepts it. Validation reports it: without
  // raising it returns false, and with raising it throws.
  Type("20");
  EXPECT_FALSE(edit->ValidateDisplayText(false));
  try {
    edit->ValidateDisplayText(true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Value out of bounds");
  }

  // Emptied: the minimum.
  edit->SelectWholeText();
  // An empty text validates to the minimum, so both the text and EditValue become 1.
  Press(win::VK_DELETE);
  EXPECT_EQ(Text(), "");
  EXPECT_TRUE(edit->ValidateDisplayText(true));
  EXPECT_EQ(Text(), "1");
  EXPECT_EQ(edit->EditValue(), Variant(1LL));
}

// With CanEdit off, typing, backspace and paste leave the text at 5, and Delete is handed to
// OnUnusedKey. Up and the wheel still step, 5 to 6 to 7.
TEST_F(SpinEdit, WithoutCanEditOnlyTheButtonsKeysAndWheelChangeTheValue) {
  std::vector<Word> unused;
  struct Sink {
    std::vector<Word>* keys;
    void Unused(TObject*, Word& Key, TShiftState) { keys->push_back(Key); }
  } sink{&unused};
  edit->OnUnusedKey = TcxEditUnusedKeyEvent(&sink, &Sink::Unused);
  Props()->SetCanEdit(false);
  Start(5);
  Type("9\b");
  EXPECT_EQ(Text(), "5");
  unused.clear();
  Press(win::VK_DELETE);
  EXPECT_EQ(Text(), "5");
  EXPECT_EQ(unused, std::vector<Word>{win::VK_DELETE}) << "Delete goes to the owner";
  Clipboard()->SetAsText("12");
  edit->SelectWholeText();
  win::SendMessage(edit->InnerEdit()->Control()->Handle(), win::WM_PASTE, 0, 0);
  Pump();
  EXPECT_EQ(Text(), "5") << "the user's paste is refused";
  Press(win::VK_UP);
  EXPECT_EQ(Text(), "6");
  win::InjectMouseWheel(120, At(20, 10));
  Pump();
  EXPECT_EQ(Text(), "7");

  // With CanEdit the paste is typed text.
  Props()->SetCanEdit(true);
  edit->SelectWholeText();
  win::SendMessage(edit->InnerEdit()->Control()->Handle(), win::WM_PASTE, 0, 0);
  Pump();
  EXPECT_EQ(Text(), "12");
  EXPECT_TRUE(edit->Typed());
}

// The fake clock drives the repeat timer. The press steps at once, the first repeat comes at 400
// ms (nothing at 390), and later repeats every 100 ms. Twenty repeats from 3 would reach 23, but
// stepping stops at 16 after thirteen of them.
TEST_F(SpinEdit, AHeldButtonRepeatsAfter400ThenEvery100Milliseconds) {
  TFakeClockScope clock;
  Start(1);
  const win::POINT up = ButtonCentre(SpinStepUp);
  win::InjectMouseMove(up);
  win::InjectMouseButton(win::VK_LBUTTON, true, up);
  Pump();
  EXPECT_EQ(Text(), "2") << "the press steps once";
  ASSERT_NE(edit->AutoRepeatTimer(), nullptr);
  EXPECT_EQ(edit->AutoRepeatTimer()->Interval(), 400u);
  clock.Advance(390);
  Pump();
  EXPECT_EQ(Text(), "2");
  clock.Advance(10);
  Pump();
  EXPECT_EQ(Text(), "3");
  EXPECT_EQ(edit->AutoRepeatTimer()->Interval(), 100u);
  for (Integer i = 0; i < 20; ++i) {
    clock.Advance(100);
    Pump();
  }
  EXPECT_EQ(Text(), "16") << "repeating stops at the maximum without wrapping";
  win::InjectMouseButton(win::VK_LBUTTON, false, up);
  Pump();
  EXPECT_EQ(edit->AutoRepeatTimer(), nullptr);
  clock.Advance(500);
  Pump();
  EXPECT_EQ(Text(), "16");

  // Wrapping, the repeat goes round; releasing ends it, whatever was shown.
  Props()->SetCircular(true);
  const win::POINT down = ButtonCentre(SpinStepDown);
  win::InjectMouseMove(down);
  win::InjectMouseButton(win::VK_LBUTTON, true, down);
  Pump();
  EXPECT_EQ(Text(), "15");
  clock.Advance(400);
  Pump();
  for (Integer i = 0; i < 14; ++i) {
    clock.Advance(100);
    Pump();
  }
  EXPECT_EQ(Text(), "16") << "15 - 16 steps, once round";
  win::InjectMouseButton(win::VK_LBUTTON, false, down);
  Pump();
  EXPECT_EQ(edit->AutoRepeatTimer(), nullptr);

  // Read-only: the press steps nothing and starts no repeat.
  Props()->SetReadOnly(true);
  win::InjectMouseButton(win::VK_LBUTTON, true, up);
  Pump();
  EXPECT_EQ(Text(), "16");
  EXPECT_EQ(edit->AutoRepeatTimer(), nullptr);
  win::InjectMouseButton(win::VK_LBUTTON, false, up);
  Pump();
}

// One wheel notch of +120 steps up once and two of -120 step down twice, so the text goes 5 to 6
// to 4. The form's wheel handler counts turns and must stay at 0.
TEST_F(SpinEdit, TheWheelStepsAndIsUsedUp) {
  Integer formWheels = 0;
  struct Sink {
    Integer* count;
    void Wheel(TObject*, TShiftState, Integer, TPoint, bool&) { ++*count; }
  } sink{&formWheels};
  form->OnMouseWheel = TMouseWheelEvent(&sink, &Sink::Wheel);
  Start(5);
  const win::POINT over = At(20, 10);
  win::InjectMouseWheel(120, over);
  Pump();
  EXPECT_EQ(Text(), "6");
  win::InjectMouseWheel(-120, over);
  win::InjectMouseWheel(-120, over);
  Pump();
  EXPECT_EQ(Text(), "4");
  EXPECT_EQ(formWheels, 0) << "a turn that stepped the edit does not scroll the form";
}

// The typed 14 is clamped to the new maximum of 10 at once, both in the text and in EditValue. An
// assigned 8 that nothing was typed over stays 8 below a new minimum of 9.
TEST_F(SpinEdit, ARangeChangeWhileEditingPullsTheValueIn) {
  Start(12);
  Type("\b\b14");
  Props()->SetMaxValue(10);
  EXPECT_EQ(Text(), "10");
  EXPECT_EQ(edit->EditValue(), Variant(10LL));
  // Untouched values are left to validation.
  Start(8);
  Props()->SetMinValue(9);
  EXPECT_EQ(Text(), "8");
}

// Typed text that is no number clamps the value it stands for (the kept
// value, or 0 for an emptied text) on a settings change, raising nothing.
TEST_F(SpinEdit, ARangeChangeOverTextThatIsNoNumberClampsItsValue) {
  // In the first case, 6 is assigned above the maximum of 5 and "E" turns the text into "6E";
  // toggling Circular then clamps the kept 6 to 5. In the second case, the backspace empties "3",
  // which stands for 0 and is clamped to the minimum 1.
  struct Case {
    const char* name;
    double min, max;
    Integer start;
    const char* keys;  // typed after End
    void (*change)(TcxSpinEditProperties*);
    const char* shown;
  } const cases[] = {
      {"an exponent letter after a value above the range", -5, 5, 6, "E",
       [](TcxSpinEditProperties* p) { p->SetCircular(!p->Circular()); }, "5"},
      {"an emptied text below the range", 1, 16, 3, "\b",
       [](TcxSpinEditProperties* p) { p->SetIncrement(2.5); }, "1"},
  };
  for (const Case& c : cases) {
    Props()->SetMinValue(c.min);
    Props()->SetMaxValue(c.max);
    Props()->SetExceptionOnInvalidInput(true);
    Start(c.start);
    Press(win::VK_END);
    Type(c.keys);
    ASSERT_NE(Text(), std::to_string(c.start)) << c.name;
    EXPECT_NO_THROW(c.change(Props())) << c.name;
    EXPECT_EQ(Text(), c.shown) << c.name;
    // A number again, whatever came: leaving must not stop at invalid text.
    edit->SetEditValue(Variant(0));
    Props()->SetExceptionOnInvalidInput(false);
  }
}

// Fast buttons raise the button count from 2 to 4. The fast up button steps by the large
// increment, taking 5 to 8.
TEST_F(SpinEdit, FastButtonsAndBothLooksOfAHeldButton) {
  Props()->SpinButtons()->SetShowFastButtons(true);
  Pump();
  EXPECT_EQ(edit->EditViewInfo()->ButtonCount(), 4);
  Start(5);
  const win::POINT fastUp = ButtonCentre(SpinStepPageUp);
  win::InjectMouseMove(fastUp);
  win::InjectMouseButton(win::VK_LBUTTON, true, fastUp);
  win::InjectMouseButton(win::VK_LBUTTON, false, fastUp);
  Pump();
  EXPECT_EQ(Text(), "8") << "the fast button steps by LargeIncrement";
  Props()->SpinButtons()->SetShowFastButtons(false);
  win::InjectMouseMove(At(5, 5));
  Pump();
  EXPECT_EQ(edit->EditViewInfo()->ButtonCount(), 2);

  // The test runs once without visual styles and once with the native style. In each pass the held
  // Down key must show the button pressed and then normal again. Each pass also steps once, so 8
  // ends at 6.
  for (bool themed : {false, true}) {
    SCOPED_TRACE(themed ? "our renderer" : "no styles");
    VisualStylesScope styles(themed);
    edit->GetStyle()->LookAndFeel()->SetNativeStyle(themed);
    Pump();
    EXPECT_EQ(edit->EditViewInfo()->NativeDrawing, themed);
    win::InjectKey(win::VK_DOWN, true);
    Pump();
    EXPECT_EQ(edit->EditViewInfo()->Button(SpinStepDown)->State, ebbsPressed);
    EXPECT_EQ(edit->EditViewInfo()->PressedButton, SpinStepDown);
    win::InjectKey(win::VK_DOWN, false);
    Pump();
    EXPECT_EQ(edit->EditViewInfo()->Button(SpinStepDown)->State, ebbsNormal);
  }
  EXPECT_EQ(Text(), "6");
}

// Up from 15 fires one change. The refused Up at 16 fires none. PageDown then takes 16 to 13 and
// fires the second change.
TEST_F(SpinEdit, AStepFiresOneChangeAndARefusedStepNone) {
  Integer changes = 0;
  struct Sink {
    Integer* count;
    void Changed(TObject*) { ++*count; }
  } sink{&changes};
  Props()->OnChange = TNotifyEvent(&sink, &Sink::Changed);
  Start(15);
  changes = 0;
  Press(win::VK_UP);
  EXPECT_EQ(changes, 1);
  Press(win::VK_UP);
  EXPECT_EQ(Text(), "16");
  EXPECT_EQ(changes, 1) << "stopped at the maximum: no change";
  Press(win::VK_NEXT);
  EXPECT_EQ(Text(), "13");
  EXPECT_EQ(changes, 2);
}

// The stored maximum is written as a float, 16.000..., but with ValueType vtInt it is read back as
// the integer 16. Fresh keeps the default value 0, so no Value line is written after "object
// Fresh".
TEST(SpinEditClass, TheRadiosChannelSpinReadFromAndWrittenToAForm) {
  InitializeEditors();
  TForm root(nullptr);
  ReadComponentText(
      "object Form1: TForm\n"
      "  object Channel: TcxSpinEdit\n"
      "    Properties.MaxValue = 16.000000000000000000\n"
      "    Properties.MinValue = 1.000000000000000000\n"
      "    Properties.ValueType = vtInt\n"
      "    Style.LookAndFeel.NativeStyle = True\n"
      "    Value = 1\n"
      "  end\n"
      "  object Fresh: TcxSpinEdit\n"
      "  end\n"
      "end\n",
      &root);
  auto* channel = dynamic_cast<TcxSpinEdit*>(root.FindComponent("Channel"));
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->Value(), Variant(1LL));
  EXPECT_EQ(channel->SpinProperties()->MaxLimitValue(), Variant(16LL));
  const std::string text = WriteComponentText(&root);
  EXPECT_NE(text.find("Value = 1"), std::string::npos) << text;
  const size_t fresh = text.find("object Fresh");
  ASSERT_NE(fresh, std::string::npos);
  EXPECT_EQ(text.find("Value", fresh), std::string::npos) << "a value of 0 is not stored";
}

// The lookup by name only works once InitializeEditors has registered the class. The property list
// checks mask properties next to the range properties on the spin properties.
TEST(SpinEditClass, PublishedAndRegistered) {
  InitializeEditors();
  EXPECT_EQ(GetClass("TcxSpinEdit"), TcxSpinEdit::StaticClass());
  TcxSpinEditProperties properties(nullptr);
  EXPECT_EQ(properties.EditClass(), TcxSpinEdit::StaticClass());
  for (const char* name : {"EditMask", "MaskKind", "CaseInsensitive", "IgnoreMaskBlank", "AlwaysShowBlanksAndLiterals",
                           "MinValue", "MaxValue", "Increment"})
    EXPECT_NE(GetPropInfo(&properties, name), nullptr) << name;

  auto form = std::make_unique<TForm>(nullptr);
  auto* edit = new TcxSpinEdit(form.get());
  EXPECT_EQ(edit->EditValue(), Variant(0)) << "a new spin edit holds the integer 0";
  EXPECT_EQ(VarType(edit->EditValue()), VarType(Variant(0)));
  EXPECT_FALSE(edit->IsValueStored());
  // On an integer spin the fraction 2.5 reads back as 0, and the string "4" is not assigned, so
  // the 3 stays. With float values and a maximum of 0.5, 2.5 is kept, because the range is only
  // checked at validation.
  edit->AssignValue(Variant(2.5));
  EXPECT_EQ(edit->Value(), Variant(0LL)) << "a fraction is no value of an integer spin";
  edit->AssignValue(Variant(3));
  EXPECT_TRUE(edit->IsValueStored());
  EXPECT_EQ(edit->Value(), Variant(3LL));
  edit->AssignValue(Variant("4"));
  EXPECT_EQ(edit->Value(), Variant(3LL)) << "only numbers are assigned";
  edit->SpinProperties()->SetMaxValue(0.5);
  edit->SpinProperties()->SetValueType(vtFloat);
  edit->AssignValue(Variant(2.5));
  EXPECT_EQ(edit->Value(), Variant(2.5)) << "assigned beyond the range: the range is the validation's";
  EXPECT_NE(GetPropInfo(edit, "Value"), nullptr);
  EXPECT_EQ(GetPropInfo(edit, "Text"), nullptr);
  // A fresh edit writes none of its published defaults to the form.
  auto* fresh = new TcxSpinEdit(form.get());
  for (const char* name : {"AutoSize", "BeepOnEnter", "ParentColor", "TabStop"}) {
    const TPropInfo* prop = GetPropInfo(fresh, name);
    ASSERT_NE(prop, nullptr) << name;
    EXPECT_TRUE(IsDefaultPropValue(fresh, *prop)) << name;
  }
  // Handlers a form may bind beside those of every control.
  for (const char* name : {"OnEditing", "OnEndDock", "OnMouseEnter", "OnMouseLeave", "OnStartDock"})
    EXPECT_NE(GetPropInfo(fresh, name), nullptr) << name;
  // The buttons' style values are stored with the form.
  EXPECT_EQ(edit->GetUnstoredStyleValues(), StyleValueBit(svPopupBorderStyle));
}

}  // namespace
