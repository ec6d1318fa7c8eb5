// The date edit's settings in the US locale (and a 24-hour and a long
// designator locale for the time parts): defaults by kind, the masks of the
// input kinds, copying, the conversions between text and edit value with
// DateOnError, "Could not convert to date" and a validity test that never
// raises, the range bounds with 0 as no bound, the time parts of the
// automatic date-time mask and their blanks, a form file read and written,
// registration and the filter helper. Today is 18 May 2005 on a fake clock.
#include "suite/editors/cxDateEditProperties.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "platform/forms/CustomForms.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormFiles.h"
#include "platform/rtl/SysUtils.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxDateEdit.h"
#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxFilterEditsController.h"
#include "suite/editors/cxFormatController.h"
#include "tests/suite/editors/DateValues.h"
#include "tests/suite/editors/InjectedLocales.h"

// A settings class of the date kind that nobody registered a helper for.
class TTestDateEditProperties : public TcxCustomDateEditProperties {
  // Gives the class its own class record, so StaticClass() can name it in the filter helper lookup
  // at the end.
  VXN_DECLARE_CLASS(TTestDateEditProperties)

 public:
  using TcxCustomDateEditProperties::TcxCustomDateEditProperties;
};
// Creatable and derived straight from the custom date settings. The filter helper lookup can only
// reach it through that base class.
VXN_IMPLEMENT_CREATABLE_CLASS(TTestDateEditProperties, TcxCustomDateEditProperties)

namespace date_edit_properties_test {

using injected_locales::LocaleScope;

using date_values::Hm;
using date_values::Ymd;
// The fake clock stands at noon of this day. deToday therefore yields kToday for the date kind and
// kToday + 0.5 for the date-time kind.
constexpr TDateTime kToday = date_values::kTestToday;

// Does nothing. It is assigned to OnValidate only so the filter helper test can see that the
// handler is not carried over to the initialized settings.
void IgnoreValidation(TObject*, Variant&, std::string&, bool&) {}

class DateEditProperties : public ::testing::Test {
 protected:
  // gtest builds the fixture before SetUp, so the fake clock and the US locale are already in
  // force when the editors are initialized.
  void SetUp() override { InitializeEditors(); }

  // Pins the current time to noon of kToday; the deToday and date-time cases depend on that half
  // day.
  TFakeClockScope clock{1000, kToday + 0.5};
  // Every mask and text expected below assumes US month/day order and AM/PM. A nested LocaleScope
  // overrides it only inside its block.
  LocaleScope locale{injected_locales::US()};
};

TEST_F(DateEditProperties, DefaultsFollowTheKindUntilAssigned) {
  TcxDateEditProperties p(nullptr);
  EXPECT_TRUE(p.ArrowsForYear());
  EXPECT_EQ(p.DateOnError(), deNoChange);
  EXPECT_EQ(p.Kind(), ckDate);
  EXPECT_TRUE(p.SaveTime());
  EXPECT_TRUE(p.ShowTime());
  EXPECT_TRUE(p.YearsInMonthList());
  EXPECT_TRUE(p.CaseInsensitive());
  EXPECT_FALSE(p.ImmediateDropDown());
  EXPECT_FALSE(p.PopupSizeable());
  EXPECT_TRUE(p.PostAfterPopupClosed());
  EXPECT_FALSE(p.CanFitPopupToWorkArea());
  EXPECT_TRUE(p.FormatsValues());
  // Both flags must be set together; either one alone fails the comparison.
  EXPECT_EQ(p.DisplayFormatOptions(), dfoSupports | dfoNoCurrencyValue);
  EXPECT_EQ(p.EditClass(), TcxDateEdit::StaticClass());

  // Each kind's buttons and input kind, and the masks that go with them.
  TcxFormatController* c = FormatController();
  struct Case {
    TcxCalendarKind kind;
    TDateButtons buttons;
    TcxInputKind input;
    TcxEditMaskKind maskKind;
    std::string mask;
    const char* date;  // a text the mask takes
  };
  // The date kind gets a regular expression mask that accepts unpadded digits such as "3/5/2004".
  // The date-time kind gets a fixed standard mask, so its sample text is zero padded and carries a
  // designator.
  const Case cases[] = {
      {ckDate, {btnClear, btnToday}, ikRegExpr, emkRegExprEx, c->RegExprDateEditMask(), "3/5/2004"},
      {ckDateTime, {btnClear, btnNow}, ikMask, emkStandard, c->StandardDateTimeEditMask(), "03/05/2004 02:30:00 PM"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    // Only the kind is set here. Buttons and input kind are derived from it, which is why the next
    // checks find them not stored.
    p.SetKind(k.kind);
    EXPECT_EQ(p.DateButtons(), k.buttons);
    EXPECT_EQ(p.InputKind(), k.input);
    EXPECT_FALSE(p.IsDateButtonsStored());
    EXPECT_FALSE(p.IsInputKindStored());
    EXPECT_EQ(p.MaskKind(), k.maskKind);
    EXPECT_EQ(p.EditMask(), k.mask);
    // Compiled where it is first used, it takes a date of the locale.
    const std::unique_ptr<TcxMaskEditCustomMode> mode = p.CreateMode();
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->CompiledMask(), k.mask);
    EXPECT_TRUE(mode->IsTextValid(k.date)) << k.date;
    EXPECT_FALSE(mode->IsTextValid("3/x/2004"));
  }
  // Checked after the loop: the exact US text of the standard date-time mask, which the date-time
  // case above compared against.
  EXPECT_EQ(c->StandardDateTimeEditMask(), "!99/99/9999\\ 99:99:99\\ cc;1; ");

  // Assigned, they stay whatever the kind; the standard input has no mask.
  p.SetDateButtons({btnToday});
  // Set explicitly before the kind changes. The checks that follow show that assigned values win
  // over the kind's defaults.
  p.SetInputKind(ikMask);
  p.SetKind(ckDate);
  EXPECT_EQ(p.DateButtons(), TDateButtons{btnToday});
  EXPECT_EQ(p.InputKind(), ikMask);
  // The date kind with the mask input uses the standard date mask rather than the regular
  // expression one.
  EXPECT_EQ(p.EditMask(), c->StandardDateEditMask());
  EXPECT_TRUE(p.IsDateButtonsStored());
  p.SetInputKind(ikStandard);
  EXPECT_EQ(p.EditMask(), "");

  // A copy takes an assigned value with its flag and drops its own.
  TcxDateEditProperties copy(nullptr);
  // The copy's own deNull was assigned but p never assigned DateOnError. After Assign the copy is
  // back at the default deNoChange.
  copy.SetDateOnError(deNull);
  p.SetArrowsForYear(false);
  p.SetSaveTime(false);
  // The upper bound is assigned so the copy can be shown to take both the value and its assigned
  // flag.
  p.SetMaxDate(Ymd(2010, 1, 1));
  copy.Assign(&p);
  EXPECT_EQ(copy.DateButtons(), TDateButtons{btnToday});
  EXPECT_EQ(copy.InputKind(), ikStandard);
  EXPECT_FALSE(copy.ArrowsForYear());
  EXPECT_FALSE(copy.SaveTime());
  EXPECT_EQ(copy.DateOnError(), deNoChange);
  EXPECT_EQ(copy.MaxDate(), Ymd(2010, 1, 1));
  EXPECT_TRUE(copy.AssignedValues()->MaxDate());
  // Clears p's assigned flags, so the next Assign also clears the copy's stored buttons and input
  // kind.
  p.AssignedValues()->RestoreDefaults();
  // The copy is moved to the date-time kind first. The date-kind buttons and regular expression
  // mask it ends with can then only come from p's kind being copied.
  copy.SetKind(ckDateTime);
  copy.Assign(&p);
  EXPECT_FALSE(copy.IsDateButtonsStored());
  EXPECT_FALSE(copy.IsInputKindStored());
  EXPECT_EQ(copy.DateButtons(), (TDateButtons{btnClear, btnToday}));
  EXPECT_EQ(copy.EditMask(), c->RegExprDateEditMask());
}

TEST_F(DateEditProperties, TextToEditValueAndWhatATextThatIsNoDateGives) {
  TcxDateEditProperties p(nullptr);
  struct Case {
    const char* text;
    TDateOnError onError;
    TcxCalendarKind kind;
    Variant expected;
  };
  const Variant none = Null();
  // An empty text is Null even under deToday. A date that does not exist, 30 February, gives Null
  // under deNoChange and deNull alike; only deToday turns it into the fake clock's day, at noon
  // for the date-time kind.
  const Case cases[] = {
      {"3/6/2004", deNoChange, ckDate, VarFromDateTime(Ymd(2004, 3, 6))},
      {"3/6/2004 2:30:00 PM", deNoChange, ckDateTime, VarFromDateTime(Ymd(2004, 3, 6) + Hm(14, 30))},
      {"", deToday, ckDate, none},
      {"2/30/2005", deNoChange, ckDate, none},
      {"2/30/2005", deNull, ckDate, none},
      {"2/30/2005", deToday, ckDate, VarFromDateTime(kToday)},
      {"2/30/2005", deToday, ckDateTime, VarFromDateTime(kToday + 0.5)},
      // The smart words are read by the validation, not here.
      {"tomorrow", deNoChange, ckDate, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    p.SetDateOnError(c.onError);
    p.SetKind(c.kind);
    const Variant value = p.TextToEditValue(c.text);
    // The types are compared first, so a Null result cannot pass a date case. The doubles are
    // compared only when a date is expected.
    EXPECT_EQ(VarType(value), VarType(c.expected));
    if (!VarIsNull(c.expected)) {
      EXPECT_EQ(value.AsDouble(), c.expected.AsDouble());
    }
  }
}

TEST_F(DateEditProperties, EditValueToTextByKindInputAndFocus) {
  const TDateTime withTime = Ymd(2004, 3, 5) + Hm(14, 30);
  struct Case {
    TcxCalendarKind kind;
    TcxInputKind input;
    bool showTime;
    Variant value;
    bool forEditing;
    const char* text;
  };
  // Each case names the kind, the input kind, ShowTime, the value, whether the text is for
  // editing, and the text expected.
  const Case cases[] = {
      // The date kind shows its time only unfocused (ShowTime), or typed
      // freely.
      {ckDate, ikRegExpr, true, VarFromDateTime(withTime), true, "3/5/2004"},
      {ckDate, ikRegExpr, true, VarFromDateTime(withTime), false, "3/5/2004 2:30:00 PM"},
      {ckDate, ikRegExpr, false, VarFromDateTime(withTime), false, "3/5/2004"},
      {ckDate, ikStandard, true, VarFromDateTime(withTime), true, "3/5/2004 2:30:00 PM"},
      {ckDate, ikMask, true, VarFromDateTime(withTime), true, "03/05/2004"},
      // The date-time kind: the mask always has a time, a text only a real one.
      {ckDateTime, ikMask, true, VarFromDateTime(withTime), true, "03/05/2004 02:30:00 PM"},
      {ckDateTime, ikMask, true, VarFromDateTime(Ymd(2004, 3, 5)), true, "03/05/2004 12:00:00 AM"},
      {ckDateTime, ikRegExpr, true, VarFromDateTime(Ymd(2004, 3, 5)), true, "3/5/2004"},
      // Numbers and texts are dates too; Null, "" and the null date are none.
      {ckDate, ikRegExpr, true, Variant(38051.0), true, "3/5/2004"},
      {ckDate, ikRegExpr, true, Variant(38051), false, "3/5/2004"},
      {ckDate, ikRegExpr, true, Variant("3/5/2004"), false, "3/5/2004"},
      {ckDate, ikRegExpr, true, Null(), false, ""},
      {ckDate, ikRegExpr, true, Variant(""), true, ""},
      {ckDate, ikRegExpr, true, Variant(NullDate), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Built fresh for each case so that an input kind assigned in one case does not carry into the
    // next.
    TcxDateEditProperties p(nullptr);
    p.SetKind(c.kind);
    p.SetInputKind(c.input);
    p.SetShowTime(c.showTime);
    EXPECT_EQ(p.EditValueToText(c.value, c.forEditing), c.text);
  }

  // Anything else cannot be shown as a date.
  TcxDateEditProperties p(nullptr);
  // Each value must raise EConvertError with this exact message. ADD_FAILURE is reached only when
  // nothing is thrown, and any other exception type fails the test.
  for (const Variant& bad : {VarArrayOf({Variant(1)}), Variant("no date"), Variant("2/30/2005")}) {
    try {
      p.EditValueToText(bad, false);
      ADD_FAILURE() << "no error for " << VarType(bad);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message, "Could not convert to date");
    }
  }
  Variant text;
  // The array is refused by the conversion itself, not only by the text formatting.
  EXPECT_THROW(p.ConvertToEditValue(VarArrayOf({Variant(1)}), text, true), EConvertError);
}

TEST_F(DateEditProperties, EditValueValidityNeverRaises) {
  TcxDateEditProperties p(nullptr);
  struct Case {
    Variant value;
    bool valid;
  };
  // Null is a valid value, but an empty string and Unassigned are not. This differs from
  // EditValueToText, which shows "" for both Null and "". An integer such as 7 counts as a date
  // serial.
  const Case cases[] = {
      {Null(), true},         {VarFromDateTime(kToday), true}, {Variant(38051.5), true},
      {Variant(7), true},     {Variant("3/5/2004"), true},     {Variant("2/30/2005"), false},
      {Variant(""), false},   {Variant("no date"), false},     {VarArrayOf({Variant(1)}), false},
      {Unassigned(), false},
  };
  // Indexed so a failure reports which case failed, as the Variant itself is not streamed.
  for (size_t i = 0; i < std::size(cases); ++i) {
    // A local copy is passed, leaving the const table as it was.
    Variant value = cases[i].value;
    EXPECT_EQ(p.IsEditValueValid(value, false), cases[i].valid) << "case " << i;
  }
}

TEST_F(DateEditProperties, ZeroBoundsAreNoBounds) {
  const TDateTime early = Ymd(2000, 1, 1), late = Ymd(2010, 1, 1);
  struct Case {
    TDateTime min, max;
    bool minCounts, maxCounts, range;
  };
  // 0 means no bound. When min is not below max, as with (late, early) or (early, early), neither
  // bound counts and there is no range. With (0, late), only the maximum counts, yet that alone
  // makes a range.
  const Case cases[] = {
      {0, 0, false, false, false},         {0, late, false, true, true},        {early, 0, true, false, true},
      {early, late, true, true, true},     {late, early, false, false, false}, {early, early, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + " " + std::to_string(c.max));
    TcxDateEditProperties p(nullptr);
    p.SetMinDate(c.min);
    p.SetMaxDate(c.max);
    // Index 0 asks about the minimum, index 1 about the maximum.
    EXPECT_EQ(p.HasRangeBound(0), c.minCounts);
    EXPECT_EQ(p.HasRangeBound(1), c.maxCounts);
    EXPECT_EQ(p.HasValueRange(), c.range);
  }
}

TEST_F(DateEditProperties, TimePartsOfTheAutomaticDateTimeMask) {
  struct Part {
    // Positions are one-based in the mask text, and kind, start and length describe the time part
    // found there.
    Integer position;
    bool found;
    Integer kind, start, length;
    char32_t blank;
  };
  const auto check = [](TcxDateEditProperties& p, std::initializer_list<Part> parts, bool use24, Integer style) {
    for (const Part& e : parts) {
      SCOPED_TRACE(e.position);
      TcxTimeEditPartInfo item;
      // An ASSERT failure here leaves only the lambda, skipping that call's remaining parts.
      ASSERT_EQ(p.TimeItemAt(e.position, item), e.found);
      EXPECT_EQ(p.BlankCharAt(e.position), e.blank);
      // A position outside any time part checks only its blank character.
      if (!e.found) continue;
      EXPECT_EQ(item.Kind, e.kind);
      EXPECT_EQ(item.Start, e.start);
      EXPECT_EQ(item.Length, e.length);
      EXPECT_EQ(item.Use24HourFormat, use24);
      // The designator style is compared only for designator parts.
      if (e.kind == tpAmPm) {
        EXPECT_EQ(item.AmPmTextStyle, style);
      }
    }
  };
  {
    // "03/05/2004 02:30:00 PM"
    TcxDateEditProperties p(nullptr);
    p.SetKind(ckDateTime);
    // In "03/05/2004 02:30:00 PM", position 11 is the space after the year, while 12 and 13 are
    // both digits of the hour. Each resolves to the hour part starting at 12 with length 2. Time
    // digits blank to '0'; the designator has no blank character.
    check(p,
          {{1, false, 0, 0, 0, U' '},
           {11, false, 0, 0, 0, U' '},
           {12, true, tpHour, 12, 2, U'0'},
           {13, true, tpHour, 12, 2, U'0'},
           {15, true, tpMinute, 15, 2, U'0'},
           {18, true, tpSecond, 18, 2, U'0'},
           {21, true, tpAmPm, 21, 2, 0}},
          false, 2);
    // Not in another input kind, kind, or an assigned mask.
    TcxTimeEditPartInfo item;
    // The regular expression input has no time parts.
    p.SetInputKind(ikRegExpr);
    EXPECT_FALSE(p.TimeItemAt(12, item));
    p.SetInputKind(ikMask);
    // The mask input stays, being assigned, yet the date kind's mask has no time parts either.
    p.SetKind(ckDate);
    EXPECT_FALSE(p.TimeItemAt(12, item));
  }
  {
    // A designator of four characters: the part is as long.
    TFormatSettings fs = injected_locales::US();
    fs.TimeAMString = "a.m.";
    fs.TimePMString = "p.m.";
    LocaleScope longDesignator(fs);
    TcxDateEditProperties p(nullptr);
    p.SetKind(ckDateTime);
    // With four-character designators, positions 21 through 24 all fall in one part starting at 21
    // with length 4.
    check(p, {{21, true, tpAmPm, 21, 4, 0}, {24, true, tpAmPm, 21, 4, 0}}, false, 2);
  }
  {
    // 24 hours: "05.03.2004 14:30:00".
    LocaleScope german(injected_locales::German());
    TcxDateEditProperties p(nullptr);
    p.SetKind(ckDateTime);
    // "05.03.2004 14:30:00" has 19 characters. Position 19 is the last second digit, and 20 lies
    // past the end, so nothing is found there.
    check(p, {{12, true, tpHour, 12, 2, U'0'}, {19, true, tpSecond, 18, 2, U'0'}, {20, false, 0, 0, 0, U' '}}, true, 2);
    // Both outputs start opposite to what the German locale gives, so the check proves the call
    // overwrote them.
    TcxTimeEditTimeFormat format = tfHour;
    bool use24 = false;
    TimeFormatOfLocale(format, use24);
    EXPECT_EQ(format, tfHourMinSec);
    EXPECT_TRUE(use24);
  }
  // Back in the fixture's US locale, the 12-hour clock is reported; the format output is not
  // checked here.
  TcxTimeEditTimeFormat format = tfHourMinSec;
  bool use24 = true;
  TimeFormatOfLocale(format, use24);
  EXPECT_FALSE(use24);
}

TEST_F(DateEditProperties, ReadFromAndWrittenToAForm) {
  TForm root(nullptr);
  // The buttons are listed in the order today, clear. Fresh sets nothing, so it must write back
  // with no Properties lines.
  ReadComponentText(
      "object Form1: TForm\n"
      "  object Due: TcxDateEdit\n"
      "    Properties.DateButtons = [btnToday, btnClear]\n"
      "    Properties.Kind = ckDateTime\n"
      "    Properties.MaxDate = 40000.000000000000000000\n"
      "    Properties.SaveTime = False\n"
      "  end\n"
      "  object Fresh: TcxDateEdit\n"
      "  end\n"
      "end\n",
      &root);
  auto* due = dynamic_cast<TcxDateEdit*>(root.FindComponent("Due"));
  ASSERT_NE(due, nullptr);
  TcxDateEditProperties* p = due->DateProperties();
  EXPECT_EQ(p->DateButtons(), (TDateButtons{btnClear, btnToday}));
  EXPECT_EQ(p->Kind(), ckDateTime);
  // Never read from the text; the mask input follows from the date-time kind.
  EXPECT_EQ(p->InputKind(), ikMask);
  EXPECT_EQ(p->MaxDate(), 40000);
  EXPECT_FALSE(p->SaveTime());
  const std::string text = WriteComponentText(&root);
  // Written back in the order clear, today, whatever order was read.
  EXPECT_NE(text.find("Properties.DateButtons = [btnClear, btnToday]"), std::string::npos) << text;
  EXPECT_NE(text.find("Properties.Kind = ckDateTime"), std::string::npos) << text;
  EXPECT_NE(text.find("Properties.MaxDate"), std::string::npos) << text;
  // Searched across the whole text, so neither object may write an input kind.
  EXPECT_EQ(text.find("InputKind"), std::string::npos) << "a kind's own input kind is not stored";
  const size_t fresh = text.find("object Fresh");
  ASSERT_NE(fresh, std::string::npos);
  // Fresh is the last object, so any "Properties." after its header would belong to it.
  EXPECT_EQ(text.find("Properties.", fresh), std::string::npos) << text.substr(fresh);
}

TEST_F(DateEditProperties, RegisteredWithItsItemAndFilterHelper) {
  const Integer index = GetRegisteredEditProperties()->IndexOfClass(TcxDateEditProperties::StaticClass());
  ASSERT_NE(index, -1);
  EXPECT_EQ(GetRegisteredEditProperties()->Descriptions(index),
            "DateEdit|Represents an edit control with a dropdown calendar");
  EXPECT_EQ(GetClass("TcxDateEdit"), TcxDateEdit::StaticClass());
  EXPECT_EQ(GetClass("TcxEditRepositoryDateItem"), TcxEditRepositoryDateItem::StaticClass());
  TcxEditRepositoryDateItem item(nullptr);
  EXPECT_TRUE(item.Properties()->InheritsFrom(TcxDateEditProperties::StaticClass()));

  // Found for the registered class and for any settings of the date kind.
  for (TClass cls : {TcxDateEditProperties::StaticClass(), TcxCustomDateEditProperties::StaticClass(),
                     TTestDateEditProperties::StaticClass()})
    EXPECT_EQ(FilterEditsController()->FindHelper(cls), TcxFilterDateEditHelper::Class()) << cls->Name;
  const TcxCustomFilterEditHelper* helper = TcxFilterDateEditHelper::Class();
  EXPECT_EQ(helper->FilterEditClass(), TcxDateEdit::StaticClass());
  EXPECT_EQ(helper->SupportedOperators(nullptr, nullptr, false), 0x67Eu);
  // The third argument widens the operator set: every bit set in the false result is also set in
  // the true one.
  EXPECT_EQ(helper->SupportedOperators(nullptr, nullptr, true), 0x7FFFE7Eu);
  TcxDateEditProperties source(nullptr), dest(nullptr);
  source.SetKind(ckDateTime);
  source.SetDateButtons({btnOk});
  source.SetSaveTime(false);
  source.OnValidate = TcxEditValidateEvent(&IgnoreValidation);
  // Only the kind is carried over from the source. Buttons return to the date defaults, btnOk is
  // dropped, and the settings become deNull with regular expression input and SaveTime true,
  // without the validate handler.
  helper->InitializeProperties(&dest, &source, true);
  EXPECT_EQ(dest.Kind(), ckDateTime);
  EXPECT_EQ(dest.DateButtons(), (TDateButtons{btnClear, btnToday}));
  EXPECT_EQ(dest.DateOnError(), deNull);
  EXPECT_EQ(dest.InputKind(), ikRegExpr);
  EXPECT_EQ(dest.MaskKind(), emkRegExprEx);
  EXPECT_TRUE(dest.SaveTime());
  EXPECT_FALSE(dest.OnValidate);
}

}  // namespace date_edit_properties_test
