// The date edit on a shown form in the US locale, driven through the message
// loop with injected keys and clicks, today being 18 May 2005 on a fake
// clock: typing over a kept time with and without SaveTime, smart words and
// each DateOnError, a validate handler, the window text, clearing to Null
// whatever time was kept, Date with a kept time, the automatic date-time mask
// (typed hours and designators, deleted minutes, the empty text), range
// clamping and checking, and the popup calendar: today in an empty editor,
// the typed date and the settings it opens with, Clear, a day chosen keeping
// the time or written with its whole year, the same day chosen again, the
// date-time kind's OK, the popup's keys; the date fields' repository item.
// Our renderer, headless.
#include "suite/editors/cxDateEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/StdFields.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/Input.h"
#include "suite/editors/cxEditRegisteredRepositoryItems.h"
#include "tests/suite/editors/EditorOnFormFixture.h"
#include "tests/suite/editors/DateValues.h"
#include "tests/suite/editors/InjectedLocales.h"

namespace date_edit_test {

using date_values::Hm;
using date_values::Ymd;
constexpr TDateTime kToday = date_values::kTestToday;

class DateEdit : public EditorOnForm<TcxDateEdit> {
 public:
  void Reported(TObject*, Exception* E) { reported.push_back(E->Message); }
  void Changed(TObject*) { ++changes; }
  // Sees the text it is given, then puts its own date there.
  void Validate(TObject*, Variant& DisplayValue, std::string& ErrorText, bool& Error) {
    validated.push_back(VarToStr(DisplayValue) + (Error ? " error " + ErrorText : ""));
    if (VarToStr(DisplayValue) == "5/19/2005") return;
    DisplayValue = Variant("1/2/2001");
    Error = false;
  }
  void ValueChanged(TObject*) { ++valueChanges; }

 protected:
  void SetUp() override {
    EditorOnForm<TcxDateEdit>::SetUp();
    Application->OnException = TExceptionEvent(this, &DateEdit::Reported);
    Props()->OnChange = TNotifyEvent(this, &DateEdit::Changed);
    Props()->OnEditValueChanged = TNotifyEvent(this, &DateEdit::ValueChanged);
  }
  void TearDown() override {
    EditorOnForm<TcxDateEdit>::TearDown();
    Application->OnException = nullptr;
  }

  TcxDateEditProperties* Props() { return edit->DateProperties(); }
  TcxPopupCalendar* Cal() { return edit->Calendar(); }
  std::string Text() { return edit->CurrentDisplayText(); }
  TDateTime Value() {
    const Variant v = edit->EditValue();
    return VarIsNull(v) ? NullDate : v.AsDouble();
  }
  // Focused with the whole text selected, then the keys typed.
  void TypeOverAll(const std::string& keys) {
    Focus(edit);
    edit->SelectWholeText();
    Type(keys);
  }
  void Open() {
    Focus(edit);
    Press(win::VK_F4);
    ASSERT_TRUE(edit->IsPopupShown());
    ASSERT_TRUE(Cal()->Focused());
  }
  void Click(TControl* control, TPoint client) {
    const TPoint p = control->ClientToScreen(client);
    win::InjectMouseMove({p.X, p.Y});
    win::InjectMouseButton(win::VK_LBUTTON, true, {p.X, p.Y});
    Pump();
    win::InjectMouseButton(win::VK_LBUTTON, false, {p.X, p.Y});
    Pump();
  }
  void ClickCentre(TControl* control) { Click(control, {control->Width() / 2, control->Height() / 2}); }
  // Clicks a day of the month the calendar shows.
  void ClickDay(TDateTime ADate) {
    const TRect rows = Cal()->WeekRowsRect();
    const Integer index = static_cast<Integer>(ADate - Cal()->DateAtCell(0, 0));
    ASSERT_TRUE(index >= 0 && index < 42) << "the day is not shown";
    Click(Cal(), {rows.Left + (index % 7) * Cal()->ColumnWidth() + Cal()->ColumnWidth() / 2,
                  rows.Top + (index / 7) * Cal()->RowHeight() + Cal()->RowHeight() / 2});
  }

  TFakeClockScope clock{1000, kToday + 0.5};
  injected_locales::LocaleScope locale{injected_locales::US()};
  std::vector<std::string> reported;
  std::vector<std::string> validated;
  int changes = 0;
  int valueChanges = 0;
};

// --- typing ----------------------------------------------------------------------------------------

TEST_F(DateEdit, TypingADateOverAKeptTime) {
  for (bool saveTime : {true, false}) {
    SCOPED_TRACE(saveTime);
    Props()->SetSaveTime(saveTime);
    edit->SetDate(Ymd(2004, 3, 5) + Hm(14, 30));
    EXPECT_NEAR(edit->KeptTime(), saveTime ? Hm(14, 30) : 0, 1e-9);
    Focus(edit);
    EXPECT_EQ(Text(), "3/5/2004");
    TypeOverAll("3/6/2004");
    Focus(other);
    EXPECT_NEAR(Value(), Ymd(2004, 3, 6) + (saveTime ? Hm(14, 30) : 0), 1e-9);
    EXPECT_NEAR(edit->KeptTime(), saveTime ? Hm(14, 30) : 0, 1e-9);
    EXPECT_EQ(Text(), saveTime ? "3/6/2004 2:30:00 PM" : "3/6/2004");
  }
  EXPECT_TRUE(reported.empty());
}

TEST_F(DateEdit, SmartWordsAndWhatATextThatIsNoDateGives) {
  struct Case {
    TDateOnError onError;
    const char* typed;
    TDateTime expected;  // the old value for an error
    const char* error;
  };
  const TDateTime old = Ymd(2004, 3, 5);
  const Case cases[] = {
      {deNoChange, "tomorrow", kToday + 1, ""},
      {deNoChange, "today-7", kToday - 7, ""},
      {deNull, "Friday", Ymd(2005, 5, 20), ""},
      {deNoChange, "2/30/2005", old, "Invalid Date"},
      {deNull, "2/30/2005", NullDate, ""},
      {deToday, "2/30/2005", kToday, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    reported.clear();
    Props()->SetDateOnError(c.onError);
    edit->SetDate(old);
    TypeOverAll(c.typed);
    ASSERT_EQ(Text(), c.typed) << "the mask refused a key";
    Focus(other);
    EXPECT_EQ(Value(), c.expected);
    if (*c.error) {
      // Refused: the text stays, selected, and the edit keeps the focus.
      EXPECT_EQ(reported, std::vector<std::string>{c.error});
      EXPECT_TRUE(edit->Focused());
      EXPECT_EQ(Text(), c.typed);
      EXPECT_EQ(edit->SelLength(), static_cast<Integer>(std::string(c.typed).size()));
      Press(win::VK_ESCAPE);
      Focus(other);
    } else {
      EXPECT_TRUE(reported.empty()) << reported.front();
      EXPECT_FALSE(edit->Focused());
    }
  }
}

// A handler sees a date's text as the edit writes it, and what it leaves
// is read again.
TEST_F(DateEdit, AValidateHandlerSeesAndMayReplaceTheDate) {
  Props()->OnValidate = TcxEditValidateEvent(this, &DateEdit::Validate);
  TypeOverAll("tomorrow");
  Focus(other);
  EXPECT_EQ(Value(), kToday + 1);
  TypeOverAll("2/30/2005");
  Focus(other);
  EXPECT_EQ(Value(), Ymd(2001, 1, 2));
  EXPECT_EQ(validated, (std::vector<std::string>{"5/19/2005", "2/30/2005 error Invalid Date"}));
  EXPECT_TRUE(reported.empty());
}

TEST_F(DateEdit, TheWindowTextSetsADate) {
  edit->SetDate(Ymd(2004, 3, 5) + Hm(14, 30));
  edit->SetText("3/7/2004");
  EXPECT_NEAR(edit->Date(), Ymd(2004, 3, 7) + Hm(14, 30), 1e-9);
  EXPECT_EQ(edit->GetText(), "3/7/2004");
  // Typed freely, a text that is no date is refused.
  Props()->SetInputKind(ikStandard);
  edit->SetText("no date");
  EXPECT_NEAR(edit->Date(), Ymd(2004, 3, 7) + Hm(14, 30), 1e-9);
}

// Mended: an emptied date edit is Null, not the kept time on 30 December 1899.
TEST_F(DateEdit, ClearingGivesNullWhateverTimeWasKept) {
  for (TcxInputKind input : {ikRegExpr, ikMask, ikStandard}) {
    SCOPED_TRACE(input);
    Props()->SetInputKind(input);
    edit->SetDate(Ymd(2004, 3, 5) + Hm(14, 30));
    ASSERT_NEAR(edit->KeptTime(), Hm(14, 30), 1e-9);
    Focus(edit);
    edit->SelectWholeText();
    Press(win::VK_DELETE);
    valueChanges = 0;
    Focus(other);
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(VarIsNull(edit->EditValue()));
    EXPECT_EQ(edit->Date(), NullDate);
    EXPECT_EQ(edit->KeptTime(), 0);
    EXPECT_EQ(valueChanges, 1);
    // A date typed later has no time of day.
    TypeOverAll(input == ikMask ? "03062004" : "3/6/2004");
    Focus(other);
    EXPECT_EQ(Value(), Ymd(2004, 3, 6));
  }
}

TEST_F(DateEdit, DateTakesTheKeptTimeOfADateOnlyEdit) {
  struct Case {
    TcxCalendarKind kind;
    bool saveTime;
    TDateTime expected;
  };
  const Case cases[] = {{ckDate, true, Ymd(2006, 5, 10) + 0.5},
                        {ckDate, false, Ymd(2006, 5, 10)},
                        {ckDateTime, true, Ymd(2006, 5, 10)}};
  for (const Case& c : cases) {
    Props()->SetKind(c.kind);
    Props()->SetSaveTime(c.saveTime);
    edit->SetDate(Ymd(2000, 1, 1) + 0.5);
    edit->SetDate(Ymd(2006, 5, 10));
    EXPECT_EQ(edit->Date(), c.expected) << c.kind << " " << c.saveTime;
    // A date with a time of its own keeps it.
    edit->SetDate(Ymd(2006, 5, 11) + 0.25);
    EXPECT_EQ(edit->Date(), Ymd(2006, 5, 11) + 0.25);
  }
  edit->SetDate(NullDate);
  EXPECT_TRUE(VarIsNull(edit->EditValue()));
}

TEST_F(DateEdit, TheAutomaticDateTimeMaskTypesTimeParts) {
  Props()->SetKind(ckDateTime);
  // A cleared edit's empty text shows a zero time.
  Focus(edit);
  EXPECT_EQ(Text(), "  /  /     12:00:00 AM");
  edit->SetDate(Ymd(2004, 3, 5) + Hm(14, 30));
  EXPECT_EQ(Text(), "03/05/2004 02:30:00 PM");
  // Deleted minutes read "00".
  edit->SetSelection(14, 2);
  Press(win::VK_DELETE);
  EXPECT_EQ(Text(), "03/05/2004 02:00:00 PM");
  // A digit too large for an hour's first place is its second; the
  // designator is completed from its first letter.
  edit->SetSelStart(11);
  Type("9");
  EXPECT_EQ(Text(), "03/05/2004 09:00:00 PM");
  edit->SetSelStart(20);
  Type("a");
  EXPECT_EQ(Text(), "03/05/2004 09:00:00 AM");
  Focus(other);
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(Value(), Ymd(2004, 3, 5) + Hm(9, 0));
}

TEST_F(DateEdit, ALongDesignatorIsTypedWhole) {
  TFormatSettings fs = injected_locales::US();
  fs.TimeAMString = "a.m.";
  fs.TimePMString = "p.m.";
  injected_locales::LocaleScope longDesignator(fs);
  Props()->SetKind(ckDateTime);
  edit->SetDate(Ymd(2004, 3, 5) + Hm(9, 30));
  Focus(edit);
  EXPECT_EQ(Text(), "03/05/2004 09:30:00 a.m.");
  edit->SetSelStart(20);
  Type("p");
  EXPECT_EQ(Text(), "03/05/2004 09:30:00 p.m.");
  EXPECT_EQ(edit->SelStart(), 24);
  Focus(other);
  EXPECT_EQ(Value(), Ymd(2004, 3, 5) + Hm(21, 30));
}

// --- the range -------------------------------------------------------------------------------------

TEST_F(DateEdit, ARangeClampsTheDesignedValueAndChecksTypedDates) {
  // Designing: a new bound pulls the value in.
  edit->SetDesigning(true);
  edit->SetDate(Ymd(2005, 6, 1));
  Props()->SetMaxDate(Ymd(2005, 5, 10));
  EXPECT_EQ(edit->Date(), Ymd(2005, 5, 10));
  edit->SetDate(Ymd(1990, 1, 1));
  Props()->SetMaxDate(Ymd(2005, 5, 9));
  EXPECT_EQ(edit->Date(), Ymd(1990, 1, 1)) << "a zero MinDate never clamps";
  Props()->SetMinDate(Ymd(2000, 1, 1));
  EXPECT_EQ(edit->Date(), Ymd(2000, 1, 1));
  edit->SetDesigning(false);

  // Running: only the maximum is checked while MinDate is 0.
  Props()->SetMinDate(0);
  TypeOverAll("1/1/1990");
  Focus(other);
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(Value(), Ymd(1990, 1, 1));
  TypeOverAll("5/10/2005");
  Focus(other);
  EXPECT_EQ(reported, std::vector<std::string>{"Value out of bounds"});
  EXPECT_EQ(Text(), "5/10/2005");
  EXPECT_EQ(Value(), Ymd(1990, 1, 1));
  Press(win::VK_ESCAPE);
  Focus(other);
  EXPECT_EQ(reported.size(), 1u);
}

// --- the popup calendar --------------------------------------------------------------------------

TEST_F(DateEdit, AnEmptyEditorOpensOnTodayAndClearEmptiesIt) {
  Open();
  EXPECT_EQ(Cal()->SelectedDate(), kToday);
  EXPECT_EQ(edit->DateAtPopup(), kToday);
  EXPECT_TRUE(Cal()->ClearButton()->Visible());
  EXPECT_TRUE(Cal()->TodayButton()->Visible());
  EXPECT_FALSE(Cal()->NowButton()->Visible());
  Press(win::VK_ESCAPE);
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_EQ(edit->CloseReason(), PopupCloseReasonCancel);
  EXPECT_TRUE(VarIsNull(edit->EditValue()));

  edit->SetDate(Ymd(2003, 4, 1));
  Open();
  EXPECT_EQ(Cal()->SelectedDate(), Ymd(2003, 4, 1));
  ClickCentre(Cal()->ClearButton());
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_TRUE(VarIsNull(edit->EditValue()));
  EXPECT_EQ(Text(), "");
  Focus(other);
  EXPECT_TRUE(VarIsNull(edit->EditValue()));
}

TEST_F(DateEdit, ADayChosenKeepsTheTimeOfTheValue) {
  edit->SetDate(Ymd(2003, 4, 1) + Hm(8, 15));
  Open();
  EXPECT_EQ(Cal()->SelectedDate(), Ymd(2003, 4, 1));
  ClickDay(Ymd(2003, 4, 2));
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_EQ(edit->CloseReason(), PopupCloseReasonAccept);
  EXPECT_EQ(Value(), Ymd(2003, 4, 2) + Hm(8, 15));
  EXPECT_EQ(Text(), "4/2/2003");
  EXPECT_EQ(edit->SelLength(), 8);
  Focus(other);
  EXPECT_EQ(Value(), Ymd(2003, 4, 2) + Hm(8, 15));
  EXPECT_TRUE(reported.empty());
}

TEST_F(DateEdit, ThePopupFollowsTheTypedTextAndTheSettings) {
  Props()->SetArrowsForYear(false);
  Props()->SetYearsInMonthList(false);
  edit->Style()->SetColor(clYellow);
  edit->Style()->Font()->SetSize(14);
  edit->SetDate(Ymd(2003, 4, 1));
  // A date typed but not yet validated is the one the calendar shows.
  TypeOverAll("6/9/2004");
  Press(win::VK_F4);
  ASSERT_TRUE(edit->IsPopupShown());
  EXPECT_EQ(Cal()->SelectedDate(), Ymd(2004, 6, 9));
  EXPECT_EQ(edit->DateAtPopup(), Ymd(2004, 6, 9));
  EXPECT_FALSE(Cal()->ArrowsForYear());
  EXPECT_FALSE(Cal()->YearsInMonthList);
  EXPECT_EQ(Cal()->Color(), clYellow);
  EXPECT_EQ(Cal()->Font()->GetSize(), 14);
  EXPECT_EQ(Cal()->Font()->GetColor(), clBtnText);
  EXPECT_EQ(Cal()->FlatLook(), edit->PopupControlsLookAndFeel()->Kind() != lfStandard);
  Press(win::VK_ESCAPE);
  EXPECT_FALSE(edit->IsPopupShown());
  Focus(other);
  EXPECT_EQ(Value(), Ymd(2004, 6, 9));
}

// Typed freely with two-digit years, a day of another century is written
// with its whole year so that it reads back as that day.
TEST_F(DateEdit, ADayOfAnotherCenturyGetsItsWholeYear) {
  TFormatSettings fs = injected_locales::US();
  fs.ShortDateFormat = "M/d/yy";
  injected_locales::LocaleScope twoDigits(fs);
  Props()->SetInputKind(ikStandard);
  edit->SetDate(Ymd(2003, 4, 1));
  Open();
  ClickDay(Ymd(2003, 4, 2));
  EXPECT_EQ(Text(), "4/2/03");
  edit->SetDate(Ymd(1903, 4, 1));
  Open();
  ClickDay(Ymd(1903, 4, 2));
  EXPECT_EQ(Text(), "4/2/1903");
  Focus(other);
  EXPECT_EQ(Value(), Ymd(1903, 4, 2));
}

TEST_F(DateEdit, TheSameDayChosenAgainChangesNothing) {
  edit->SetDate(Ymd(2003, 4, 2));
  changes = valueChanges = 0;
  Open();
  ClickDay(Ymd(2003, 4, 2));
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(valueChanges, 0);
  EXPECT_FALSE(edit->ModifiedAfterEnter());
  Open();
  ClickDay(Ymd(2003, 4, 3));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(valueChanges, 1);
  EXPECT_EQ(Value(), Ymd(2003, 4, 3));
}

TEST_F(DateEdit, TheDateTimeKindTakesTheTimeEditsTimeWithOK) {
  Props()->SetKind(ckDateTime);
  edit->SetDate(Ymd(2003, 4, 1) + Hm(10, 0));
  Open();
  EXPECT_EQ(Cal()->Kind(), ckDateTime);
  EXPECT_NEAR(Cal()->TimeEdit()->Time(), Hm(10, 0), 1e-9);
  EXPECT_TRUE(Cal()->NowButton()->Visible());
  EXPECT_FALSE(Cal()->TodayButton()->Visible());
  EXPECT_TRUE(Cal()->OKButton()->Visible());
  // A click selects a day without accepting it.
  ClickDay(Ymd(2003, 4, 5));
  EXPECT_TRUE(edit->IsPopupShown());
  EXPECT_EQ(Cal()->SelectedDate(), Ymd(2003, 4, 5));
  // The time typed in the time edit goes with OK.
  ClickCentre(Cal()->TimeEdit());
  Cal()->TimeEdit()->SelectWholeText();
  Press(win::VK_HOME);
  Type("0815");
  EXPECT_EQ(Cal()->TimeEdit()->CurrentDisplayText(), "08:15:00 AM");
  ClickCentre(Cal()->OKButton());
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_EQ(Value(), Ymd(2003, 4, 5) + Hm(8, 15));
  EXPECT_EQ(Text(), "04/05/2003 08:15:00 AM");
  Focus(other);
  EXPECT_EQ(Value(), Ymd(2003, 4, 5) + Hm(8, 15));
}

TEST_F(DateEdit, ThePopupsKeys) {
  Props()->SetKind(ckDateTime);
  edit->SetDate(Ymd(2003, 4, 1) + Hm(10, 0));
  Open();
  // Escape in a changed time edit is the time edit's: it takes back the change.
  ClickCentre(Cal()->TimeEdit());
  Press(win::VK_HOME);
  Type("11");
  ASSERT_TRUE(Cal()->TimeEdit()->ModifiedAfterEnter());
  Press(win::VK_ESCAPE);
  EXPECT_TRUE(edit->IsPopupShown());
  EXPECT_EQ(Cal()->TimeEdit()->CurrentDisplayText(), "10:00:00 AM");
  // Unchanged, Escape closes the popup with nothing taken.
  Press(win::VK_ESCAPE);
  EXPECT_FALSE(edit->IsPopupShown());
  EXPECT_EQ(edit->CloseReason(), PopupCloseReasonCancel);
  EXPECT_EQ(Value(), Ymd(2003, 4, 1) + Hm(10, 0));

  // On a footer button, Escape, Alt+Down and F4 close it.
  struct Case {
    Word key;
    bool alt;
    Integer reason;
  };
  const Case cases[] = {{win::VK_ESCAPE, false, PopupCloseReasonCancel},
                        {win::VK_DOWN, true, PopupCloseReasonToggle},
                        {win::VK_UP, true, PopupCloseReasonToggle},
                        {win::VK_F4, false, PopupCloseReasonToggle}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Open();
    Cal()->NowButton()->SetFocus();
    Pump();
    win::InjectKeyPress(c.key, false, false, c.alt);
    Pump();
    EXPECT_FALSE(edit->IsPopupShown());
    EXPECT_EQ(edit->CloseReason(), c.reason);
    EXPECT_EQ(Value(), Ymd(2003, 4, 1) + Hm(10, 0));
  }
}

TEST(DateEditFields, DateFieldsGetTheDateItem) {
  InitializeEditors();
  for (TFieldType type : {ftDate, ftDateTime, ftTimeStamp}) {
    TcxEditRepositoryItem* item = GetDefaultEditDBRepositoryItems()->GetItem(type);
    ASSERT_NE(item, nullptr) << type;
    EXPECT_EQ(item->ClassType(), TcxEditRepositoryDateItem::StaticClass()) << type;
  }
  TDateField field(nullptr);
  TcxEditRepositoryItem* item = GetDefaultEditDBRepositoryItems()->ItemForField(&field);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->ClassType(), TcxEditRepositoryDateItem::StaticClass());
  EXPECT_TRUE(item->Properties()->InheritsFrom(TcxDateEditProperties::StaticClass()));
}

}  // namespace date_edit_test
