// Smart words and their offsets on a fake clock, the reading of typed dates
// in injected locales, dates to display text, and month arithmetic.
#include "suite/editors/cxDateUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Clock.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Resources.h"
#include "suite/editors/cxFormatController.h"
#include "tests/suite/editors/InjectedLocales.h"

namespace {

using injected_locales::Iso;

// German with a two-digit year.
TFormatSettings GermanTwoDigitYear() {
  // Only the short date pattern changes from the injected German locale. The two-digit "yy" is
  // what makes "5.3.24" parse and makes the plain display text "05.03.24" in the later tests.
  TFormatSettings s = injected_locales::German();
  s.ShortDateFormat = "dd/MM/yy";
  return s;
}

// Uses a fixed English pattern down to the minute, so each expectation compares readable text
// instead of a day count with a fraction. Values that differ only in seconds therefore compare
// equal.
std::string Text(TDateTime date) { return FormatDateTime("yyyy-mm-dd hh:nn", date, TFormatSettings::English()); }

// 2024-01-10 is a Wednesday.
const TDateTime kWednesdayNoon = EncodeDate(2024, 1, 10) + 0.5;

}  // namespace

TEST(cxDateUtils, SmartWordsAndOffsets) {
  // The fake clock sets the current moment to Wednesday noon, so every word below resolves against
  // 2024-01-10 and only "now" keeps the 12:00.
  TFakeClockScope clock(1000, kWednesdayNoon);
  TFormatSettingsPin pin;
  struct Case {
    const char* text;
    const char* date;
  };
  // From Wednesday the 10th, "Monday" goes forward to the 15th while "wednesday" stays on the
  // 10th. "first" is the Sunday of the current week, the 7th, and "seventh" is its Saturday, the
  // 13th. Offsets count whole days: "now+1" keeps noon, "today-7" gives the 3rd and "tomorrow-1"
  // gives the 11th minus one. An offset of "+x", a bare "+" or a number after a blank leaves the
  // word's own date.
  const Case cases[] = {
      {"today", "2024-01-10 00:00"},
      {"yesterday", "2024-01-09 00:00"},
      {"tomorrow", "2024-01-11 00:00"},
      {"TOMORROW", "2024-01-11 00:00"},
      // The coming weekday, today included.
      {"Monday", "2024-01-15 00:00"},
      {"wednesday", "2024-01-10 00:00"},
      {"Sunday", "2024-01-14 00:00"},
      {"Saturday", "2024-01-13 00:00"},
      // Days of the current week counted from Sunday.
      {"first", "2024-01-07 00:00"},
      {"second", "2024-01-08 00:00"},
      {"seventh", "2024-01-13 00:00"},
      {"bom", "2024-01-01 00:00"},
      {"eom", "2024-01-31 00:00"},
      {"now", "2024-01-10 12:00"},
      {"now+1", "2024-01-11 12:00"},
      {"today-7", "2024-01-03 00:00"},
      {"  today +  3 ", "2024-01-13 00:00"},
      {"today+x", "2024-01-10 00:00"},
      {"today+", "2024-01-10 00:00"},
      {"today 5", "2024-01-10 00:00"},
      // A trailing rest is taken as it stands.
      {"todayish", "2024-01-10 00:00"},
      {"tomorrow-1", "2024-01-10 00:00"},
  };
  // ASSERT ends the whole test at the first refused text, so Text is never applied to a result
  // that was not set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TDateTime date = 0;
    ASSERT_TRUE(SmartDateOf(c.text, date));
    EXPECT_EQ(Text(date), c.date);
  }
  // The output is seeded with 123 so the checks show that a refused text leaves it untouched.
  // "tod" is only the start of a word, and a numeric date is no smart word at all.
  TDateTime date = 123;
  EXPECT_FALSE(SmartDateOf("tod", date));
  EXPECT_FALSE(SmartDateOf("12/5/2024", date));
  EXPECT_EQ(date, 123);

  // The end of a leap February.
  clock.Clock().SetNow(EncodeDate(2024, 2, 10));
  // After the clock moves into February 2024, "EOM" shows that case is ignored and the leap day
  // counts. One day added to the 29th rolls over into March.
  ASSERT_TRUE(SmartDateOf("EOM", date));
  EXPECT_EQ(Text(date), "2024-02-29 00:00");
  ASSERT_TRUE(SmartDateOf("eom+1", date));
  EXPECT_EQ(Text(date), "2024-03-01 00:00");
}

TEST(cxDateUtils, WordsAreFoundLongestFirst) {
  TFormatSettingsPin pin;
  // The expectations put longer words first. At equal length, as with "today" and "first", they
  // require a fixed order that case does not change.
  EXPECT_LT(CompareSmartWords("tomorrow", "today"), 0);
  EXPECT_LT(CompareSmartWords("today", "first"), 0);
  EXPECT_GT(CompareSmartWords("FIRST", "today"), 0);
  EXPECT_EQ(CompareSmartWords("Today", "today"), 0);
  struct Case {
    const char* text;
    Integer index;  // -1: none
  };
  // A word matches at the start of a longer text, so "tomorrowland" finds tomorrow and "nowhere"
  // finds now. A short form such as "to" or "sat" and the empty text find nothing. The indices
  // follow the word order shown in the regular-expression test: today 0, tomorrow 2, Sunday 3,
  // second 11, eom 18, now 19.
  const Case cases[] = {{"tomorrow", 2}, {"tomorrowland", 2}, {"today", 0}, {"to", -1},    {"sat", -1},
                        {"SUNDAY", 3},   {"secondly", 11},    {"EOM", 18},  {"nowhere", 19}, {"", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The index is checked only when a word is expected, so nothing is required of it after a
    // failed lookup.
    Integer index = -1;
    EXPECT_EQ(FindSmartDateWord(c.text, index), c.index >= 0);
    if (c.index >= 0) {
      EXPECT_EQ(index, c.index);
    }
  }
}

TEST(cxDateUtils, WordsAreReadAgainThroughTheTranslationOnEveryUse) {
  TFakeClockScope clock(1000, kWednesdayNoon);
  // The hook makes word 0 "heute", blanks word 2 and returns every other word's stock text. The
  // lookup, offset parsing and mask building all pick up the change without any reload step.
  SetResourceStringHook([](Integer id, const std::string& text) -> std::string {
    if (id == SmartDateWordResourceId(0)) return "heute";
    if (id == SmartDateWordResourceId(2)) return "";  // a blanked word matches nothing
    return text;
  });
  Integer index = -1;
  TDateTime date = 0;
  EXPECT_TRUE(FindSmartDateWord("heute", index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(FindSmartDateWord("today", index));
  EXPECT_FALSE(FindSmartDateWord("tomorrow", index));
  EXPECT_FALSE(FindSmartDateWord("xyz", index));
  ASSERT_TRUE(SmartDateOf("heute-1", date));
  EXPECT_EQ(Text(date), "2024-01-09 00:00");
  std::string mask = "x";
  AppendSmartDateWords(mask, false);
  // rfind at position 0 is a starts-with test. The blanked tomorrow leaves an empty alternative
  // "||" between 'yesterday' and 'Sunday'.
  EXPECT_EQ(mask.rfind("(x)|('heute'|'yesterday'||'Sunday'", 0), 0u) << mask;
  // Clears the global hook so later tests see the stock words, as the lookup of "today" right
  // after confirms.
  SetResourceStringHook(nullptr);
  EXPECT_TRUE(FindSmartDateWord("today", index));
}

TEST(cxDateUtils, SmartWordsInRegularExpressions) {
  // Each embedded quote is written as close-quote, escaped quote, reopen. As "'a''" shows, a
  // leading or trailing quote produces no empty quoted pair, and empty input stays empty.
  EXPECT_EQ(QuoteForRegExpr("today"), "'today'");
  EXPECT_EQ(QuoteForRegExpr("it's"), "'it'\\''s'");
  EXPECT_EQ(QuoteForRegExpr("'a''"), "\\''a'\\'\\'");
  EXPECT_EQ(QuoteForRegExpr(""), "");

  std::string date = "d";
  // The mask's existing text becomes the first parenthesised alternative. The date words follow,
  // then an optional signed offset in which "\d(\d(\d\d?)?)?" accepts one to four digits.
  AppendSmartDateWords(date, false);
  EXPECT_EQ(date,
            "(d)|('today'|'yesterday'|'tomorrow'|'Sunday'|'Monday'|'Tuesday'|'Wednesday'|'Thursday'|'Friday'|"
            "'Saturday'|'first'|'second'|'third'|'fourth'|'fifth'|'sixth'|'seventh'|'bom'|'eom')"
            "((\\+|-)\\d(\\d(\\d\\d?)?)?)?");
  std::string dateTime = "d";
  AppendSmartDateWords(dateTime, true);
  // With the time flag set, "now" follows "eom" in the word list; the date-only mask leaves it
  // out.
  EXPECT_NE(dateTime.find("|'eom'|'now')((\\+"), std::string::npos);
}

TEST(cxDateUtils, ParsingTypedDates) {
  TFakeClockScope clock(1000, kWednesdayNoon);
  {
    // Words are looked for before "-" becomes a blank.
    TFormatSettingsPin pin(Iso());
    TDateTime date = 0;
    // In the ISO locale "-" is a date separator, yet " today-7 " still gives the 3rd. The second
    // call shows that ISO dates themselves still parse in that locale.
    ASSERT_TRUE(ParseSmartDateText(" today-7 ", date));
    EXPECT_EQ(Text(date), "2024-01-03 00:00");
    ASSERT_TRUE(ParseSmartDateText("2024-03-05", date));
    EXPECT_EQ(Text(date), "2024-03-05 00:00");
  }
  TFormatSettingsPin pin;
  TDateTime date = 123;
  // Empty or blank input is refused and leaves the output at 123. The "garbage" case below instead
  // resets it to NullDate.
  EXPECT_FALSE(ParseSmartDateText("", date));
  EXPECT_FALSE(ParseSmartDateText("   ", date));
  EXPECT_EQ(date, 123);
  // The default pin reads the month first, so "3/5/2024" is 5 March, and the 12-hour "1:30 PM"
  // becomes 13:30.
  ASSERT_TRUE(ParseSmartDateText("3/5/2024", date));
  EXPECT_EQ(Text(date), "2024-03-05 00:00");
  ASSERT_TRUE(ParseSmartDateText("3/5/2024 1:30 PM", date));
  EXPECT_EQ(Text(date), "2024-03-05 13:30");
  EXPECT_FALSE(ParseSmartDateText("garbage", date));
  EXPECT_EQ(date, NullDate);
  // The last day of the year 9999, and the day after it.
  EXPECT_TRUE(ParseSmartDateText("2958465", date));
  // A bare number is taken as a day serial. One past the last accepted serial is refused, and so
  // are an offset or a negative serial that leave the range.
  EXPECT_FALSE(ParseSmartDateText("2958466", date));
  EXPECT_FALSE(ParseSmartDateText("today+2999999", date));
  EXPECT_FALSE(ParseSmartDateText("-3000000000", date));

  struct Case {
    const char* text;
    bool localeMode;
    const char* date;  // nullptr: refused
  };
  // With locale mode set, loose forms such as "5.3.24" and "5 3 2024" parse but a smart word like
  // "today" does not. With it clear, a full date with seconds parses but the space-separated form
  // is refused. Every refusal stores NullDate.
  const Case cases[] = {
      {"5.3.24", true, "2024-03-05 00:00"},
      {"5 3 2024", true, "2024-03-05 00:00"},
      {"05.03.2024 10:15:00", false, "2024-03-05 10:15"},
      {"5 3 2024", false, nullptr},
      {"today", true, nullptr},
      {"", false, nullptr},
  };
  // Day-first German with a two-digit year is what reads "5.3.24" as 5 March 2024.
  TFormatSettingsPin german(GermanTwoDigitYear());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TDateTime value = 0;
    EXPECT_EQ(TryTextToDate(c.text, value, c.localeMode), c.date != nullptr);
    if (c.date)
      EXPECT_EQ(Text(value), c.date);
    else
      EXPECT_EQ(value, NullDate);
  }
}

TEST(cxDateUtils, DatesToDisplayText) {
  const TDateTime afternoon = EncodeDate(2024, 3, 5) + EncodeTime(15, 4, 5, 0);
  const TDateTime day = EncodeDate(2024, 3, 5);
  {
    // ReloadFormats runs after each pin so the format controller reads the pinned settings before
    // any text is made.
    TFormatSettingsPin pin;
    FormatController()->ReloadFormats();
    // In the default locale the first flag gives zero-padded fields, and clearing the second flag
    // then drops the time. With all flags clear, the afternoon value shows its time in short
    // fields. NullDate gives empty text for any flags.
    EXPECT_EQ(DateToDisplayText(true, true, false, afternoon), "03/05/2024 03:04:05 PM");
    EXPECT_EQ(DateToDisplayText(true, false, false, afternoon), "03/05/2024");
    EXPECT_EQ(DateToDisplayText(false, false, false, afternoon), "3/5/2024 3:04:05 PM");
    EXPECT_EQ(DateToDisplayText(false, false, true, day), "3/5/2024");
    EXPECT_EQ(DateToDisplayText(true, true, true, NullDate), "");
    EXPECT_EQ(DateToDisplayText(false, false, false, NullDate), "");
    // Beyond the calendar neither the locale nor the variant has a text.
    EXPECT_EQ(DateToDisplayText(false, false, false, 3e6), "");
  }
  TFormatSettingsPin german(GermanTwoDigitYear());
  FormatController()->ReloadFormats();
  // Under German with "yy", the plain form keeps the two-digit year. Setting the third flag gives
  // a four-digit year and a 24-hour time, so the same day reads "05.03.24" or "05.03.2024".
  EXPECT_EQ(DateToDisplayText(false, false, false, day), "05.03.24");
  EXPECT_EQ(DateToDisplayText(false, false, true, day), "05.03.2024");
  EXPECT_EQ(DateToDisplayText(false, false, true, afternoon), "05.03.2024 15:04:05");
  EXPECT_EQ(DateToDisplayText(true, true, false, afternoon), "05.03.24 15:04:05");
}

TEST(cxDateUtils, MonthArithmetic) {
  struct Shift {
    Integer year, month, months;
    Integer newYear, newMonth, years;
  };
  // The returned count matches the months divided by 12, truncated toward zero, rather than the
  // change of year. 2020-11 plus 2 ends in 2021 yet returns 0, and 2020-01 minus 13 ends in
  // 2018-12 yet returns -1.
  const Shift shifts[] = {
      {2020, 1, -13, 2018, 12, -1}, {2020, 1, 13, 2021, 2, 1}, {2020, 11, 2, 2021, 1, 0},
      {2020, 3, -2, 2020, 1, 0},    {2020, 1, -1, 2019, 12, 0}, {2020, 6, -24, 2018, 6, -2},
      {2020, 12, 0, 2020, 12, 0},   {2020, 12, 12, 2021, 12, 1},
  };
  for (const Shift& s : shifts) {
    SCOPED_TRACE(testing::Message() << s.year << "-" << s.month << " " << s.months);
    Integer year = s.year, month = s.month;
    EXPECT_EQ(ShiftMonthBy(year, month, s.months), s.years);
    EXPECT_EQ(year, s.newYear);
    EXPECT_EQ(month, s.newMonth);
  }
  Integer year = 2020, month = 1;
  StepMonthBack(year, month);
  // Packing as year*100+month checks both parts at once: 202001 steps back to 201912, two steps
  // forward give 202002.
  EXPECT_EQ(year * 100 + month, 201912);
  StepMonthForward(year, month);
  StepMonthForward(year, month);
  EXPECT_EQ(year * 100 + month, 202002);
  StepMonthBack(year, month);
  EXPECT_EQ(year * 100 + month, 202001);

  // Years divisible by 400 are leap years, other century years are not, so 2000 is leap and 1900
  // is not.
  EXPECT_TRUE(LeapYearOf(2000));
  EXPECT_FALSE(LeapYearOf(1900));
  EXPECT_TRUE(LeapYearOf(2024));
  EXPECT_FALSE(LeapYearOf(2023));
  EXPECT_EQ(DaysInMonthOf(2024, 2), 29);
  EXPECT_EQ(DaysInMonthOf(2100, 2), 28);
  EXPECT_EQ(DaysInMonthOf(2023, 4), 30);
  EXPECT_EQ(DaysInMonthOf(2023, 12), 31);
  // The day is kept within 1 and the month's last day. 0 and -5 rise to 1, 31 in leap February
  // falls to 29, and 29 in February 2023 falls to 28.
  EXPECT_EQ(ClampDayToMonth(2024, 2, 0), 1);
  EXPECT_EQ(ClampDayToMonth(2024, 2, -5), 1);
  EXPECT_EQ(ClampDayToMonth(2024, 2, 31), 29);
  EXPECT_EQ(ClampDayToMonth(2023, 2, 29), 28);
  EXPECT_EQ(ClampDayToMonth(2024, 4, 15), 15);

  // The quarter-day fraction adds 06:00 and leaves year, month and day as they are.
  const TDateTime date = EncodeDate(2024, 3, 5) + 0.25;
  EXPECT_EQ(DatePart(dpYear, date), 2024);
  EXPECT_EQ(DatePart(dpMonth, date), 3);
  EXPECT_EQ(DatePart(dpDay, date), 5);
  EXPECT_EQ(MinEditDate(), EncodeDate(100, 1, 1));
}
