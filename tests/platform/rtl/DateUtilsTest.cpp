/*
 * Tests the date and time routines: encoding calendar dates and clock times into one number and
 * decoding them back, calendar helpers, the clock-driven Now, Date and Time, formatting by picture
 * letters, and parsing text back into values. As the cases show, the whole part of a value counts
 * days from 1899-12-30 (day 0) and the fraction is the time of day, so 0.5 is noon. Tests that
 * depend on today's date install a fake clock for their scope, which keeps Now and the year filled
 * in by the parsers fixed.
 */
#include "platform/rtl/DateUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>

#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Returned by value, so each caller gets its own copy to change without touching other tests.
TFormatSettings English() { return TFormatSettings::English(); }

// Starts from English and swaps in day-first dates with dots, 24-hour times with leading zeros and
// a comma decimal separator; "ddddd t" then prints as "05.03.2024 09:07".
TFormatSettings German() {
  TFormatSettings fs = TFormatSettings::English();
  fs.DecimalSeparator = ',';
  fs.DateSeparator = '.';
  fs.ShortDateFormat = "dd/MM/yyyy";
  fs.LongTimeFormat = "hh:nn:ss";
  fs.ShortTimeFormat = "hh:nn";
  return fs;
}

// Milliseconds apart at most.
void ExpectSameTime(TDateTime actual, TDateTime expected, const std::string& context) {
  // Half a millisecond expressed in days, so values that differ only by rounding below one
  // millisecond still match.
  EXPECT_NEAR(actual, expected, 0.5 / MSecsPerDay) << context;
}

// Day 0 is 1899-12-30, so 1900-01-01 is day 2 and earlier dates are negative; each case is also
// decoded and compared back.
TEST(EncodeDateTest, DayNumbersAndRange) {
  const struct {
    Word Y, M, D;
    double Expected;
  } cases[] = {
      {1899, 12, 30, 0},     {1899, 12, 29, -1},   {1900, 1, 1, 2},    {2024, 1, 1, 45292},
      {2024, 3, 5, 45356},   {2000, 2, 29, 36585}, {100, 1, 1, -657434}, {9999, 12, 31, 2958465},
      // The years 1 to 99 are the encoder's too.
      {99, 12, 31, -657435}, {1, 1, 1, -693593},   {4, 2, 29, -692439},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDate(c.Y, c.M, c.D), c.Expected) << c.Y << "-" << c.M << "-" << c.D;
    Word y, m, d;
    DecodeDate(c.Expected, y, m, d);
    // Packs the date into one number such as 20240305, so a mismatch prints the whole date at
    // once.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.Y * 10000 + c.M * 100 + c.D);
  }
  // Each row breaks one rule: a non-leap Feb 29 (2023, and year 3), month 13 or 0, April 31, day
  // 0, or a year outside 1..9999.
  const Word bad[][3] = {{2023, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {2024, 4, 31},
                         {0, 12, 31},   {10000, 1, 1}, {2024, 1, 0}, {3, 2, 29}};
  for (const auto& b : bad) {
    // Preset so the check below proves a failed TryEncodeDate leaves its output untouched.
    TDateTime out = 123;
    EXPECT_FALSE(TryEncodeDate(b[0], b[1], b[2], out));
    EXPECT_EQ(out, 123);
    EXPECT_THROW(EncodeDate(b[0], b[1], b[2]), EConvertError);
  }
}

TEST(EncodeDateTest, DecodeInvertsEncodeAcrossTheWholeRange) {
  // Walks from 0001-01-01 to 9999-12-31 in steps of 997 days, about 3,660 samples; ASSERT stops at
  // the first day that fails to round-trip.
  for (double day = -693593; day <= 2958465; day += 997) {
    Word y, m, d;
    DecodeDate(day, y, m, d);
    ASSERT_EQ(EncodeDate(y, m, d), day);
  }
}

TEST(EncodeTimeTest, EncodeDecodeAndNegativeDates) {
  TDateTime t = EncodeTime(9, 7, 2, 45);
  Word h, n, s, z;
  DecodeTime(t, h, n, s, z);
  EXPECT_EQ((std::array<Word, 4>{h, n, s, z}), (std::array<Word, 4>{9, 7, 2, 45}));
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  // Each array holds one field at its first out-of-range value: hour 24, minute 60, second 60 or
  // millisecond 1000.
  for (auto bad : {std::array<Word, 4>{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}})
    EXPECT_THROW(EncodeTime(bad[0], bad[1], bad[2], bad[3]), EConvertError);

  // The time of a negative value is its absolute fraction.
  Word y, m, d;
  // The day part -1 is 1899-12-29, and the fraction 0.25 is read as positive, giving 06:00 rather
  // than 18:00.
  DecodeDateTime(-1.25, y, m, d, h, n, s, z);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
  EXPECT_EQ(h, 6);
  // The inverse: a time added to a negative date moves the value further from zero.
  EXPECT_EQ(CombineDateTime(-1, 0.25), -1.25);

  // A time a hair before midnight rounds into the next day, never to hour 24.
  DecodeDateTime(0.999999999999, y, m, d, h, n, s, z);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991231);
  EXPECT_EQ(h, 0);
}

TEST(CalendarTest, DayOfWeekLeapYearsAndIncMonth) {
  // Numbering runs Sunday 1 to Saturday 7: day 0 gives 7, day 1 gives 1, and a Tuesday gives 3.
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);  // Tuesday
  EXPECT_EQ(DayOfWeek(0), 7);
  EXPECT_EQ(DayOfWeek(-1), 6);
  EXPECT_EQ(DayOfWeek(1), 1);
  // 1900 is a century year not divisible by 400, so it is not leap; 2000 is.
  for (auto [year, leap] : {std::pair{1900, false}, {2000, true}, {2024, true}, {2023, false}})
    EXPECT_EQ(IsLeapYear(static_cast<Word>(year)), leap) << year;
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2023, 2), 28);

  // A day past the end of the target month is clamped to its last day, so January 31 plus one
  // month in 2024 lands on February 29.
  EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31)), EncodeDate(2024, 2, 29));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 31), -1), EncodeDate(2024, 2, 29));
  // The time of day, here noon, is carried through unchanged.
  EXPECT_EQ(IncMonth(EncodeDate(2023, 12, 15) + 0.5, 1), EncodeDate(2024, 1, 15) + 0.5);
  EXPECT_EQ(IncMonth(EncodeDate(2024, 5, 10), -17), EncodeDate(2022, 12, 10));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 5, 10), 24), EncodeDate(2026, 5, 10));
  // Crosses from year 100 back into year 99, so the encoder's years 1 to 99 take part too.
  EXPECT_EQ(IncMonth(EncodeDate(100, 2, 10), -2), EncodeDate(99, 12, 10));
  EXPECT_EQ(IncMonth(EncodeDate(1, 1, 31), 1), EncodeDate(1, 2, 28));
  // One month before 0001-01-31 falls below year 1 and raises instead of clamping.
  EXPECT_THROW(IncMonth(EncodeDate(1, 1, 31), -1), EConvertError);
}

TEST(ClockDatesTest, NowDateAndTimeFollowTheInstalledClock) {
  // The fake clock starts at 06:00 on 2024-03-05, so Time() reads 0.25.
  TFakeClockScope clock(1000, EncodeDate(2024, 3, 5) + 0.25);
  EXPECT_EQ(Now(), EncodeDate(2024, 3, 5) + 0.25);
  EXPECT_EQ(Date(), EncodeDate(2024, 3, 5));
  EXPECT_EQ(Time(), 0.25);
  // Advance takes milliseconds: 12 hours leaves the clock at 18:00 on the same day, and another 12
  // cross midnight.
  clock.Advance(12 * 3600 * 1000);
  EXPECT_EQ(Date(), EncodeDate(2024, 3, 5));
  clock.Advance(12 * 3600 * 1000);
  EXPECT_EQ(Date(), EncodeDate(2024, 3, 6));
}

// As the cases show, "mm" means minutes right after an hour token, even across quoted text, and
// the month otherwise; "mmm" always gives the month name; quoted text is copied as written; c,
// ddddd, dddddd, t and tt expand through the settings' own formats; an empty picture acts like
// "c", and "c" leaves out a zero time.
TEST(FormatDateTimeTest, PictureLetters) {
  const TDateTime morning = EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 2, 45);
  const TDateTime evening = EncodeDate(2024, 3, 5) + EncodeTime(21, 7, 2, 0);
  const struct {
    const char* Format;
    TDateTime Value;
    const char* Expected;
  } cases[] = {
      {"yyyy-MM-dd HH:mm:ss", morning, "2024-03-05 09:07:02"},
      {"hh:mm", morning, "09:07"},
      {"dd/mm/yy, hh:mm:ss", morning, "05/03/24, 09:07:02"},
      {"d/m/y", morning, "5/3/24"},
      {"ddd dddd", morning, "Tue Tuesday"},
      {"mmm mmmm MMMM", morning, "Mar March March"},
      {"h:nn am/pm", morning, "9:07 am"},
      {"h:nn am/pm", evening, "9:07 pm"},
      {"h:nn AM/PM", evening, "9:07 PM"},
      {"h:nn a/p", evening, "9:07 p"},
      {"hh:nn ampm", morning, "09:07 AM"},
      {"h:nn am/pm", EncodeTime(0, 30, 0, 0), "12:30 am"},
      {"h:nn am/pm", EncodeTime(12, 0, 0, 0), "12:00 pm"},
      {"h 'x' h am/pm", evening, "21 x 9 pm"},  // the marker counts for the nearest hour only
      {"n s nn ss", morning, "7 2 07 02"},
      {"z zzz", morning, "45 045"},
      {"mm:ss", morning, "03:02"},  // no hour before: month
      {"hh 'x' mm", morning, "09 x 07"},
      {"hh:mmm", morning, "09:Mar"},
      {"'yyyy' yyyy", morning, "yyyy 2024"},
      {"\"d\"d", morning, "d5"},
      {"yyyy年mm月dd日", morning, "2024年03月05日"},
      {"c", morning, "3/5/2024 9:07:02 AM"},
      {"c", EncodeDate(2024, 3, 5), "3/5/2024"},
      {"", evening, "3/5/2024 9:07:02 PM"},
      {"ddddd", morning, "3/5/2024"},
      {"dddddd", morning, "Tuesday, March 5, 2024"},
      {"t", morning, "9:07 AM"},
      {"tt", morning, "9:07:02 AM"},
      {"e g", morning, "2024 A.D."},
      {"yyyy-mm-dd hh:nn", -1.25, "1899-12-29 06:00"},
      {"yyyy-mm-dd", EncodeDate(100, 1, 1), "0100-01-01"},
      {"x q!", morning, "x q!"},
  };
  // Every case uses English settings, so '/' and ':' print as themselves.
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(c.Format, c.Value, English()), c.Expected) << c.Format;
}

TEST(FormatDateTimeTest, SeparatorsComeFromTheSettings) {
  const TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 2, 0);
  // '/' becomes the settings' date separator, here a dot; German keeps English's ':' time
  // separator.
  EXPECT_EQ(FormatDateTime("dd/mm/yy, hh:mm:ss", t, German()), "05.03.24, 09:07:02");
  EXPECT_EQ(FormatDateTime("ddddd t", t, German()), "05.03.2024 09:07");
  TFormatSettings dots = English();
  dots.TimeSeparator = '.';
  dots.DateSeparator = '-';
  // Here '/' becomes '-' and ':' becomes '.'.
  EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn", t, dots), "2024-03-05 09.07");
  // Literal separators in quotes stay as written.
  EXPECT_EQ(FormatDateTime("hh':'nn", t, dots), "09:07");
}

// ShortDateFormat "c" and LongTimeFormat "tt" refer back into "c"; the length check only requires
// the expansion to stop rather than loop.
TEST(FormatDateTimeTest, SelfReferringFormatsStop) {
  TFormatSettings fs = English();
  fs.ShortDateFormat = "c";
  fs.LongTimeFormat = "tt";
  const std::string text = FormatDateTime("c", EncodeDate(2024, 3, 5) + 0.5, fs);
  EXPECT_LT(text.size(), 100u);
}

// English writes month first with a 12-hour clock, German day first with a 24-hour clock.
TEST(DateTextTest, DateToStrTimeToStrDateTimeToStr) {
  const TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(21, 7, 2, 0);
  EXPECT_EQ(DateToStr(t, English()), "3/5/2024");
  EXPECT_EQ(TimeToStr(t, English()), "9:07:02 PM");
  EXPECT_EQ(DateTimeToStr(t, English()), "3/5/2024 9:07:02 PM");
  EXPECT_EQ(DateTimeToStr(t, German()), "05.03.2024 21:07:02");
}

TEST(StrToDateTest, OrderSeparatorsAndCenturyWindow) {
  // The fake clock fixes the current year at 2024, which fills in an omitted year and sets the
  // two-digit window.
  TFakeClockScope clock(1000, EncodeDate(2024, 6, 1));
  TFormatSettings ymd = English();
  ymd.ShortDateFormat = "yyyy/mm/dd";
  ymd.DateSeparator = '-';
  // The window shown: 24 gives 2024, 73 gives 2073, 74 gives 1974 and 80 gives 1980.
  const struct {
    const char* Text;
    TFormatSettings Settings;
    TDateTime Expected;
  } good[] = {
      {"3/5/2024", English(), EncodeDate(2024, 3, 5)},
      {" 3 / 5 / 2024 ", English(), EncodeDate(2024, 3, 5)},
      {"5.3.2024", German(), EncodeDate(2024, 3, 5)},
      {"2024-03-05", ymd, EncodeDate(2024, 3, 5)},
      {"3-5", ymd, EncodeDate(2024, 3, 5)},
      {"3/5", English(), EncodeDate(2024, 3, 5)},
      {"3/5/24", English(), EncodeDate(2024, 3, 5)},
      {"3/5/80", English(), EncodeDate(1980, 3, 5)},
      {"3/5/74", English(), EncodeDate(1974, 3, 5)},
      {"3/5/73", English(), EncodeDate(2073, 3, 5)},
      {"2/29/2024", English(), EncodeDate(2024, 2, 29)},
  };
  for (const auto& c : good) EXPECT_EQ(StrToDate(c.Text, c.Settings), c.Expected) << c.Text;

  // Rejected: a trailing separator, month 13, February 30, a separator other than the settings',
  // trailing junk, letters, year 10000, an added time and an overlong number.
  for (const char* text : {"", "3/5/", "13/5/2024", "2/30/2024", "3-5-2024", "3/5/2024x", "abc",
                           "3/5/10000", "3/5/2024 10:00", "1234567890/1/1"}) {
    // Preset so the check proves a failed parse leaves the output alone.
    TDateTime v = 7;
    EXPECT_FALSE(TryStrToDate(text, v, English())) << text;
    EXPECT_EQ(v, 7);
  }
  try {
    StrToDate("x", English());
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'x' is not a valid date");
  }
}

TEST(StrToTimeTest, HoursMinutesSecondsAndMarkers) {
  // Digits after the seconds are a decimal fraction, so ".5" is 500 ms and ".045" is 45 ms; an AM
  // or PM marker may come first or last, and 12 AM is midnight.
  const struct {
    const char* Text;
    Word H, N, S, Z;
  } good[] = {
      {"9:07", 9, 7, 0, 0},        {"9:07:02", 9, 7, 2, 0},   {"9:07:02.5", 9, 7, 2, 500},
      {"9:07:02.045", 9, 7, 2, 45}, {"9:07 PM", 21, 7, 0, 0},  {"pm 9:07", 21, 7, 0, 0},
      {"12:00 AM", 0, 0, 0, 0},    {"12:00 pm", 12, 0, 0, 0}, {"23:59:59.999", 23, 59, 59, 999},
      {" 7 ", 7, 0, 0, 0},
  };
  for (const auto& c : good)
    ExpectSameTime(StrToTime(c.Text, English()), EncodeTime(c.H, c.N, c.S, c.Z), c.Text);
  // Rejected: hour 24, minute 60, 13 PM, 0 AM, a dangling colon, four fields, empty text and an
  // unknown marker.
  for (const char* text : {"24:00", "9:60", "13:00 PM", "0:10 AM", "9:", "x", "9:07:02:01", "", "9:07 XM"})
    EXPECT_THROW(StrToTime(text, English()), EConvertError) << text;
  try {
    StrToTime("25:00", English());
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'25:00' is not a valid time");
  }
}

TEST(StrToDateTimeTest, DateTimeOrEither) {
  TFakeClockScope clock(1000, EncodeDate(2024, 6, 1));
  ExpectSameTime(StrToDateTime("3/5/2024 9:07:02 PM", English()),
                 EncodeDate(2024, 3, 5) + EncodeTime(21, 7, 2, 0), "date and time");
  ExpectSameTime(StrToDateTime("05.03.2024 21:07", German()),
                 EncodeDate(2024, 3, 5) + EncodeTime(21, 7, 0, 0), "german");
  EXPECT_EQ(StrToDateTime("3/5/2024", English()), EncodeDate(2024, 3, 5));
  // Time-only text yields just the fraction, with no date part.
  ExpectSameTime(StrToDateTime("9:07", English()), EncodeTime(9, 7, 0, 0), "time only");
  // A round trip through the settings' own text.
  const TDateTime t = EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 58, 0);
  // Text written from the German settings must read back through the same settings.
  ExpectSameTime(StrToDateTime(DateTimeToStr(t, German()), German()), t, "round trip");
  try {
    StrToDateTime("3/5/2024 25:00", English());
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'3/5/2024 25:00' is not a valid date and time");
  }
}

TEST(StrToDateTimeTest, WrittenTextReadsBack) {
  TFakeClockScope clock(1000, EncodeDate(2024, 6, 1));
  TFormatSettings iso = English();
  iso.ShortDateFormat = "yyyy/mm/dd";
  iso.DateSeparator = '-';
  iso.LongTimeFormat = "hh:nn:ss.zzz";
  iso.DecimalSeparator = '.';
  for (const TFormatSettings& fs : {English(), German(), iso}) {
    // Starts at 0100-01-01; the fractional step of 7919.37 days gives a different time of day on
    // each sample.
    for (double day = -657434; day <= 2958465; day += 7919.37) {
      // Rounds to whole seconds because the English and German time formats print no milliseconds.
      const TDateTime value = std::round(day * SecsPerDay) / SecsPerDay;
      ExpectSameTime(StrToDateTime(DateTimeToStr(value, fs), fs), value, DateTimeToStr(value, fs));
    }
  }
}

}  // namespace
