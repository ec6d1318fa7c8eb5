// The time edit on a shown form, driven through the message loop with
// injected keys: the masks of each format and designator, spinning the part
// under the caret (small and large steps, the limits with and without
// Circular, the designator toggling), the typing rules of digits and of the
// designator, the kept date part, the unfocused texts, blank and
// unconvertible values, a locale change reaching an open editor, and the
// registrations (kind, repository item for time fields, filter helper).
// Our renderer, headless.
#include "suite/editors/cxTimeEdit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/Input.h"
#include "platform/win/SysParams.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxEditRegisteredRepositoryItems.h"
#include "suite/editors/cxFilterEditsController.h"
#include "tests/suite/editors/EditorOnFormFixture.h"

namespace {

TFormatSettings WithDesignators(const std::string& am, const std::string& pm) {
  TFormatSettings fs = TFormatSettings::English();
  fs.TimeAMString = am;
  fs.TimePMString = pm;
  return fs;
}

// The masks follow the pinned designators while it lives, and the
// process's afterwards.
class DesignatorPin {
 public:
  explicit DesignatorPin(const TFormatSettings& settings) : pin_(settings) { RebuildTimeMasks(); }
  ~DesignatorPin() {
    pin_.reset();
    RebuildTimeMasks();
  }

 private:
  std::optional<TFormatSettingsPin> pin_;
};

TEST(TimeEditMasks, TwelveHourMasksFollowTheDesignator) {
  InitializeEditors();
  struct Case {
    const char* pm;
    const char* hms;
    const char* hm;
    const char* h;
    Integer length;
  };
  const Case cases[] = {
      {"PM", "00:00:00 cc;1;0", "00:00 cc;1;0", "00 cc;1;0", 2},
      {"", "00:00:00;1;0", "00:00;1;0", "00;1;0", 0},
      {"p.m.", "00:00:00 cccc;1;0", "00:00 cccc;1;0", "00 cccc;1;0", 4},
      {"nachm", "00:00:00 ccccc;1;0", "00:00 ccccc;1;0", "00 ccccc;1;0", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pm);
    DesignatorPin pin(WithDesignators(c.pm[0] ? "am" : "", c.pm));
    EXPECT_EQ(TimeEditMask(tfHourMinSec, false), c.hms);
    EXPECT_EQ(TimeEditMask(tfHourMin, false), c.hm);
    EXPECT_EQ(TimeEditMask(tfHour, false), c.h);
    EXPECT_EQ(TimeEditMask(tfHourMinSec, true), "00:00:00;1;0");
    TcxTimeEditProperties properties(nullptr);
    properties.SetUse24HourFormat(false);
    EXPECT_EQ(properties.EditMask(), c.hms);
    EXPECT_EQ(properties.PartLength(tpAmPm), c.length);
    EXPECT_EQ(properties.PartStart(tpAmPm), 10);
  }
  EXPECT_EQ(TimeEditDisplayFormat(tfHourMin, false), "hh:nn ampm");
  EXPECT_EQ(TimeEditDisplayFormat(tfHour, true), "hh");
}

TEST(TimeEditProperties, PartsDefaultsAndRegistration) {
  InitializeEditors();
  TcxTimeEditProperties p(nullptr);
  EXPECT_EQ(p.TimeFormat(), tfHourMinSec);
  EXPECT_TRUE(p.Use24HourFormat());
  EXPECT_EQ(p.ValueType(), vtFloat);
  EXPECT_EQ(p.MaxValue(), 86399);
  EXPECT_EQ(p.EditMask(), "00:00:00;1;0");
  struct Case {
    Integer pos;
    Integer kind;
  };
  for (Case c : {Case{1, tpHour}, Case{2, tpHour}, Case{3, tpMinute}, Case{5, tpMinute}, Case{6, tpSecond},
                 Case{8, tpSecond}, Case{9, tpSecond}})
    EXPECT_EQ(p.PartAt(c.pos), c.kind) << c.pos;
  p.SetUse24HourFormat(false);
  p.SetTimeFormat(tfHourMin);
  EXPECT_EQ(p.PartAt(5), tpMinute);
  EXPECT_EQ(p.PartAt(6), tpAmPm);
  EXPECT_EQ(p.PartStart(tpAmPm), 7);
  TcxTimeEditProperties copy(nullptr);
  p.SetShowDate(true);
  p.SetAutoCorrectHours(false);
  copy.Assign(&p);
  EXPECT_EQ(copy.TimeFormat(), tfHourMin);
  EXPECT_FALSE(copy.Use24HourFormat());
  EXPECT_TRUE(copy.ShowDate());
  EXPECT_FALSE(copy.AutoCorrectHours());
  EXPECT_EQ(copy.EditMask(), TimeEditMask(tfHourMin, false));

  const Integer index = GetRegisteredEditProperties()->IndexOfClass(TcxTimeEditProperties::StaticClass());
  ASSERT_NE(index, -1);
  EXPECT_EQ(GetRegisteredEditProperties()->Descriptions(index), "TimeEdit|Represents an editor displaying time values");
  // Time fields get the time item.
  TcxEditRepositoryItem* item = GetDefaultEditDBRepositoryItems()->GetItem(ftTime);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->ClassType(), TcxEditRepositoryTimeItem::StaticClass());
  EXPECT_TRUE(item->Properties()->InheritsFrom(TcxTimeEditProperties::StaticClass()));
  // Converting what is no time raises the time error.
  Variant text;
  EXPECT_THROW(p.ConvertToEditValue(VarArrayOf({Variant(1)}), text, false), EConvertError);
}

TEST(TimeEditProperties, TheFilterHelperStartsTheEditorAtZero) {
  InitializeEditors();
  const TcxCustomFilterEditHelper* helper = FilterEditsController()->FindHelper(TcxTimeEditProperties::StaticClass());
  ASSERT_EQ(helper, TcxFilterTimeEditHelper::Class());
  EXPECT_EQ(helper->FilterEditClass(), TcxTimeEdit::StaticClass());
  EXPECT_EQ(helper->SupportedOperators(nullptr, nullptr, false), 0x67Eu);
  TcxTimeEditProperties source(nullptr);
  TForm form(nullptr);
  auto* edit = new TcxTimeEdit(&form);
  edit->SetParent(&form);
  EXPECT_TRUE(VarIsNull(edit->EditValue()));
  helper->InitializeEdit(edit, &source);
  EXPECT_FALSE(VarIsNull(edit->EditValue()));
  EXPECT_EQ(edit->Time(), 0);
}

class TimeEdit : public EditorOnForm<TcxTimeEdit> {
 public:
  void Reported(TObject*, Exception* E) { reported.push_back(E->Message); }

 protected:
  // A reported error would otherwise wait in a message box.
  void Prepare() override { Application->OnException = TExceptionEvent(this, &TimeEdit::Reported); }
  void TearDown() override {
    EditorOnForm<TcxTimeEdit>::TearDown();
    Application->OnException = nullptr;
    EXPECT_EQ(reported, std::vector<std::string>{});
  }
  TcxTimeEditProperties* Props() { return edit->TimeProperties(); }
  std::string Text() { return edit->CurrentDisplayText(); }
  // Focused, the caret at the 0-based Pos.
  void CaretAt(Integer Pos) {
    if (!edit->Focused()) Focus(edit);
    edit->SetSelStart(Pos);
  }
  TFormatSettingsPin english;
  std::vector<std::string> reported;
};

TEST_F(TimeEdit, ADefaultEditorSpinsThePartUnderTheCaret) {
  EXPECT_EQ(Text(), "");
  CaretAt(3);
  EXPECT_EQ(Text(), "00:00:00");
  Press(win::VK_UP);
  EXPECT_EQ(Text(), "00:01:00");
  Press(win::VK_PRIOR);
  EXPECT_EQ(Text(), "00:11:00");
  EXPECT_EQ(edit->SelStart(), 4);  // the part's second digit
  Press(win::VK_NEXT);
  Press(win::VK_DOWN);
  EXPECT_EQ(Text(), "00:00:00");
  CaretAt(6);
  Press(win::VK_PRIOR);
  EXPECT_EQ(Text(), "00:00:10");
  // Hours have no large step; past 23 the step is refused unless Circular.
  edit->SetTime(23.0 / 24);
  CaretAt(0);
  Press(win::VK_PRIOR);
  EXPECT_EQ(Text(), "23:00:00");
  Press(win::VK_UP);
  EXPECT_EQ(Text(), "23:00:00");
  Props()->SetCircular(true);
  CaretAt(0);
  Press(win::VK_UP);
  EXPECT_EQ(Text(), "00:00:00");
}

TEST_F(TimeEdit, TheDesignatorStepTogglesTheHalfOfTheDay) {
  Props()->SetUse24HourFormat(false);
  Props()->SetTimeFormat(tfHourMin);
  edit->SetTime((11 * 60 + 30) / 1440.0);
  CaretAt(6);
  EXPECT_EQ(Text(), "11:30 AM");
  const char* expected[] = {"11:30 PM", "11:30 AM", "11:30 PM", "11:30 AM"};
  const Word keys[] = {win::VK_UP, win::VK_UP, win::VK_DOWN, win::VK_NEXT};
  for (int i = 0; i < 4; ++i) {
    Press(keys[i]);
    EXPECT_EQ(Text(), expected[i]) << i;
    EXPECT_EQ(edit->SelStart(), 6) << i;
    EXPECT_EQ(edit->SelLength(), 2) << i;
  }
}

TEST_F(TimeEdit, TypedDigitsAreCorrectedOrRefused) {
  struct Case {
    bool use24;
    double time;  // hours
    Integer caret;
    const char* key;
    const char* text;
    Integer caretAfter;
  };
  const Case cases[] = {
      {false, 0, 0, "7", "07:00:00 AM", 3},       // too large for the first digit: "0" before it
      {false, 10, 0, "0", "01:00:00 AM", 1},      // "0" keeps the old first digit as the second
      {false, 9, 0, "1", "10:00:00 AM", 1},       // "1" over 09 gives 10
      {true, 15, 0, "2", "20:00:00", 1},          // "2" over 15 gives 20
      {true, 20, 1, "5", "05:00:00", 3},          // 25: the first digit becomes 0
      {true, 0, 3, "6", "00:06:00", 6},           // minutes: 6 is too large for the first digit
      {true, 12, 3, "4", "12:40:00", 4},          // in range: typed as it is
      {false, 13, 9, "a", "01:00:00 AM", 11},     // the designator by its letter
      {false, 1, 9, "P", "01:00:00 PM", 11},
      {false, 1, 9, "x", "01:00:00 AM", 9},       // refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " by " + c.key);
    Props()->SetUse24HourFormat(c.use24);
    edit->SetTime(c.time / 24);
    CaretAt(c.caret);
    Type(c.key);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(edit->SelStart(), c.caretAfter);
    Press(win::VK_ESCAPE);
  }
  // 0 on the second digit of a 12-hour 00 is refused.
  Props()->SetUse24HourFormat(false);
  CaretAt(0);
  edit->SetSelection(0, 2);
  Press(win::VK_DELETE);
  EXPECT_EQ(Text().substr(0, 2), "00");
  CaretAt(1);
  Type("0");
  EXPECT_EQ(Text().substr(0, 2), "00");
  Press(win::VK_ESCAPE);
}

TEST_F(TimeEdit, TheDatePartIsKeptWhenTheTimeIsEditedOrCleared) {
  edit->SetEditValue(VarFromDateTime(5.75));  // day 5, 18:00
  EXPECT_EQ(edit->DatePart(), 5);
  CaretAt(0);
  Type("0630");
  Focus(other);
  EXPECT_DOUBLE_EQ(edit->EditValue().AsDouble(), 5 + 6.5 / 24);
  EXPECT_NEAR(edit->Time(), 6.5 / 24, 1e-9);
  edit->ClearEditValue();
  EXPECT_DOUBLE_EQ(edit->EditValue().AsDouble(), 5);
  // A negative date counts its time backwards.
  edit->SetEditValue(VarFromDateTime(-3.25));
  edit->SetTime(0.5);
  EXPECT_DOUBLE_EQ(edit->EditValue().AsDouble(), -3.5);
}

TEST_F(TimeEdit, UnfocusedTextsShowDateAndFormatAsSet) {
  struct Case {
    bool showDate;
    bool useTimeFormat;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {true, true, 5.75, "1/4/1900 6:00:00 PM"}, {true, false, 5.75, "1/4/1900 6:00:00 PM"},
      {false, true, 5.75, "18:00:00"},           {false, false, 5.75, "6:00:00 PM"},
      {true, true, 0.75, "18:00:00"},            {true, false, 0.75, "6:00:00 PM"},
  };
  for (const Case& c : cases) {
    Props()->SetShowDate(c.showDate);
    Props()->SetUseTimeFormatWhenUnfocused(c.useTimeFormat);
    edit->SetEditValue(VarFromDateTime(c.value));
    EXPECT_EQ(Text(), c.text) << c.showDate << c.useTimeFormat << c.value;
  }
  Focus(edit);
  EXPECT_EQ(Text(), "18:00:00");
}

TEST_F(TimeEdit, BlankAndUnconvertibleValues) {
  // A text that is no time shows empty, not the current time.
  edit->SetEditValue(Variant("no time"));
  EXPECT_EQ(Text(), "");
  Focus(edit);
  EXPECT_EQ(Text(), "00:00:00");
  Focus(other);
  EXPECT_EQ(edit->EditValue(), Variant("no time"));
  // A blank 12-hour text spins from midnight without raising.
  Props()->SetUse24HourFormat(false);
  edit->SetEditValue(Variant(""));
  CaretAt(0);
  edit->SetEditValue(Variant(""));
  EXPECT_NO_THROW(Press(win::VK_UP));
  EXPECT_EQ(Text(), "01:00:00 AM");
  EXPECT_EQ(edit->Value().AsInt64(), 3600);
}

TEST_F(TimeEdit, ALocaleChangeReachesAnOpenEditor) {
  Props()->SetUse24HourFormat(false);
  edit->SetTime(0.75);
  Focus(edit);
  EXPECT_EQ(Text(), "06:00:00 PM");
  const char* previous = std::getenv("LC_ALL");
  const std::string saved = previous ? previous : "";
  ScopeExit restore([&] {
    if (previous)
      setenv("LC_ALL", saved.c_str(), 1);
    else
      unsetenv("LC_ALL");
    win::NotifySettingChange(0, "intl");
    Application->ProcessMessages();
  });
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  win::NotifySettingChange(0, "intl");
  Application->ProcessMessages();
  EXPECT_EQ(TimeEditMask(tfHourMinSec, false), "00:00:00;1;0");
  EXPECT_EQ(Props()->EditMask(), "00:00:00;1;0");
}

}  // namespace
