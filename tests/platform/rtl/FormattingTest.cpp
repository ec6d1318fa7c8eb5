/*
 * Checks the number-to-text and text-to-number routines against fixed tables. It covers
 * shortest-form and formatted floats, picture strings, the Format conversion language, parsing of
 * doubles, 80-bit extended values and four-decimal currency, and the messages of their errors.
 * Expectations assume English settings, and a few cases are repeated under German-style settings:
 * separators, currency symbol and currency layouts must come from the TFormatSettings argument.
 * The last test ties the routines together by writing generated values and reading them back.
 */
#include "platform/rtl/Formatting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Returns a fresh copy on each call, so a test that changes its copy (as
// EveryNegativeCurrencyLayout does) leaves the other tests on unchanged English settings.
TFormatSettings EnglishSettings() { return TFormatSettings::English(); }

// Swaps the two separators and moves the symbol after the amount. By the tables in
// EveryNegativeCurrencyLayout, CurrencyFormat 3 is "amount, space, symbol" and NegCurrFormat 8 is
// "minus, amount, space, symbol", which gives "1.234,50 €" and "-1.234,50 €" below.
TFormatSettings GermanSettings() {
  TFormatSettings fs = TFormatSettings::English();
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  fs.CurrencyString = "€";
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  return fs;
}

// A value and the exact text FloatToStr must produce for it under English settings.
struct FloatCase {
  double Value;
  const char* Expected;
};

// FloatToStr keeps at most 15 significant digits and drops trailing zeros, so 0.1 + 0.2 reads
// "0.3": its binary error lies past the 15th digit. Plain notation holds up to 15 integer digits
// (123456789012345) and down to 1E-4. 1e15 and 1e-5 already switch to exponent form, with no plus
// sign and no leading zeros in the exponent. Negative zero prints as "0".
TEST(FloatToStrTest, FifteenSignificantDigitsShortestForm) {
  const FloatCase cases[] = {
      {0, "0"},
      {1.5, "1.5"},
      {-1.5, "-1.5"},
      {100, "100"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {1234567890123456.0, "1.23456789012346E15"},
      {1e-4, "0.0001"},
      {1e-5, "1E-5"},
      {-1.5e-7, "-1.5E-7"},
      {1e300, "1E300"},
      {-0.0, "0"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  // The rows share one assertion, so streaming the value into the failure message names the row
  // that failed.
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.Value, EnglishSettings()), c.Expected) << c.Value;
  // Only the decimal separator changes; the general form never groups thousands.
  EXPECT_EQ(FloatToStr(1.5, GermanSettings()), "1,5");
}

// Precision is the count of significant digits kept before formatting; Digits is the count after
// the point, or the minimum exponent width for ffExponent ("E+03" with 2, "E-4" with 0). Rounding
// works on the 15-digit decimal text. So 1.005, stored slightly below 1.005, first becomes
// 1.00500000000000 and then rounds half up to 1.01. Negatives that round to zero lose their sign,
// and ffFixed falls back to exponent form above 15 integer digits.
TEST(FloatToStrFTest, FormatsPrecisionAndDigits) {
  struct Case {
    double Value;
    TFloatFormat Format;
    int Precision, Digits;
    const char* Expected;
  } cases[] = {
      {1234.5678, ffFixed, 15, 2, "1234.57"},
      {1234.5678, ffNumber, 15, 2, "1,234.57"},
      {-1234.5, ffNumber, 15, 0, "-1,235"},
      {0.125, ffFixed, 15, 2, "0.13"},
      {1.005, ffFixed, 15, 2, "1.01"},  // 15 digits first, then halves up
      {2.5, ffFixed, 15, 0, "3"},
      {-0.001, ffFixed, 15, 2, "0.00"},
      {1e20, ffFixed, 15, 2, "1E20"},
      {999.996, ffNumber, 15, 2, "1,000.00"},
      {1234.5, ffExponent, 4, 2, "1.235E+03"},
      {-0.00012345, ffExponent, 3, 0, "-1.23E-4"},
      {0, ffExponent, 3, 2, "0.00E+00"},
      {123456, ffGeneral, 4, 0, "1.235E5"},
      {123.456, ffGeneral, 4, 0, "123.5"},
      {1234.5, ffCurrency, 15, 2, "$1,234.50"},
      {-1234.5, ffCurrency, 15, 2, "($1,234.50)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits, EnglishSettings()), c.Expected) << c.Value;
  // German settings give dot grouping and comma decimals with the symbol after the amount, and a
  // negative takes a leading minus instead of parentheses.
  EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2, GermanSettings()), "1.234,50 €");
  EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2, GermanSettings()), "-1.234,50 €");
}

// NegCurrFormat runs 0 to 15 and CurrencyFormat 0 to 3. Each index maps to one fixed arrangement
// of minus sign or parentheses, symbol and optional space, listed here in index order.
TEST(FloatToStrFTest, EveryNegativeCurrencyLayout) {
  const char* expected[16] = {"($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-",
                              "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
  TFormatSettings fs = EnglishSettings();
  for (int i = 0; i < 16; ++i) {
    // fs is reused across iterations, and only the field under test changes, so CurrencyFormat
    // keeps its English value throughout this loop.
    fs.NegCurrFormat = static_cast<Byte>(i);
    EXPECT_EQ(FloatToStrF(-1, ffCurrency, 15, 0, fs), expected[i]) << i;
  }
  const char* positive[4] = {"$1", "1$", "$ 1", "1 $"};
  for (int i = 0; i < 4; ++i) {
    // NegCurrFormat is still 15 from the first loop; positive amounts follow CurrencyFormat alone.
    fs.CurrencyFormat = static_cast<Byte>(i);
    EXPECT_EQ(FloatToStrF(1, ffCurrency, 15, 0, fs), positive[i]) << i;
  }
}

// In a picture, '0' forces a digit and '#' prints one only when significant; a ',' anywhere in the
// integer part turns on grouping by three. "E+" shows the sign of a positive exponent and "E-"
// only the minus. ';' splits positive, negative and zero sections. The zero section is chosen
// after rounding, so -0.01 under "0.0" prints 'zero'. An empty negative section reuses the
// positive one with a minus, quoted text in either quote style is copied even when it holds ';',
// and an empty picture falls back to the general form.
TEST(FormatFloatTest, PicturesTable) {
  struct Case {
    const char* Format;
    double Value;
    const char* Expected;
  } cases[] = {
      {"0.00", 1.005, "1.01"},
      {"0.00", 0.125, "0.13"},
      {"0.00", -0.001, "0.00"},
      {"0", 0.5, "1"},
      {"0", -0.5, "-1"},
      {"0", 2.5, "3"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0", 1234567, "1,234,567"},
      {"0,000", 5, "0,005"},
      {"#.##", 0.5, ".5"},
      {"#", 0, ""},
      {"0.##", 1, "1"},
      {"0.##", 1.5, "1.5"},
      {"0.0#", 1.5, "1.5"},
      {"0.0#", 1.567, "1.57"},
      {"000", 7, "007"},
      {"000-000", 123456, "123-456"},
      {"0", 1e20, "1E20"},
      {"#,##0", 1e17, "100,000,000,000,000,000"},
      {".00", 12.5, "12.50"},
      {"0.00E+00", 1234, "1.23E+03"},
      {"0.00E-00", 1234, "1.23E03"},
      {"0.00E-00", 0.00123, "1.23E-03"},
      {"0.0e+0", -12345, "-1.2e+4"},
      {"00.0E+0", 1234, "12.3E+2"},
      {"0.00E+00", 0, "0.00E+00"},
      {"0.00;(0.00);'zero'", -5, "(5.00)"},
      {"0.00;(0.00);'zero'", 5, "5.00"},
      {"0.00;(0.00);'zero'", 0, "zero"},
      {"0.0;(0.0);'zero'", -0.01, "zero"},
      {"0;;'zero'", -5, "-5"},
      {"'Total: '0.00", 3, "Total: 3.00"},
      {"\"x;y\"0", 2, "x;y2"},
      {"0 'kg'", 12.4, "12 kg"},
      {"", 1.5, "1.5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.Format, c.Value, EnglishSettings()), c.Expected) << c.Format << " " << c.Value;
  // Grouping and decimals switch together with the settings.
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, GermanSettings()), "1.234,50");
  // NaN ignores the picture and prints as FloatToStr does.
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN(), EnglishSettings()), "NAN");
}

// Currency is a 64-bit integer of ten-thousandths: 12345 prints as 1.2345. The INT64_MIN row needs
// 17 significant digits, more than FloatToStr keeps. Rounding to two places goes half up from the
// exact fourth decimal: 1.2350 becomes 1.24 and 1.2349 becomes 1.23.
TEST(FormatFloatTest, CurrencyIsExact) {
  EXPECT_EQ(FormatCurr("0.0000", Currency::FromScaled(12345), EnglishSettings()), "1.2345");
  EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromScaled(INT64_MIN), EnglishSettings()),
            "-922,337,203,685,477.58");
  EXPECT_EQ(FormatCurr("0.00", Currency::FromScaled(12350), EnglishSettings()), "1.24");
  EXPECT_EQ(FormatCurr("0.00", Currency::FromScaled(12349), EnglishSettings()), "1.23");
}

// Covers width and '-' alignment, and precision as a minimum digit count for %d and %x. %u and %x
// show a negative int as its 32-bit pattern, while -1LL gives 16 hex digits. "N:" indexes also set
// the position for the plain conversions after them. '*' takes width or precision from the next
// argument, and a negative width left-aligns. %.Ns cuts only at whole UTF-8 characters. %f, %e,
// %g, %n and %m apply their default digit counts.
TEST(FormatTest, ConversionsTable) {
  // A std::string argument next to string literals shows TVarRecs takes both.
  const std::string owned = "b";
  struct Case {
    const char* Format;
    TVarRecs Args;
    const char* Expected;
  };
  const Case cases[] = {
      {"", {}, ""},
      {"plain", {}, "plain"},
      {"100%%", {}, "100%"},
      {"%d", {42}, "42"},
      {"[%5d]", {42}, "[   42]"},
      {"[%-5d]", {42}, "[42   ]"},
      {"%.4d", {-42}, "-0042"},
      {"%d", {static_cast<long long>(INT64_MIN)}, "-9223372036854775808"},
      {"%d", {UINT64_MAX}, "18446744073709551615"},
      {"%u", {-1}, "4294967295"},
      {"%x", {255}, "FF"},
      {"%.4X", {255}, "00FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%x", {-1LL}, "FFFFFFFFFFFFFFFF"},
      {"%s-%s", {"a", owned}, "a-b"},
      {"%1:s %0:s", {"a", "b"}, "b a"},
      {"%0:s %s %s", {"a", "b", "c"}, "a b c"},
      {"%*d", {5, 42}, "   42"},
      {"[%-*d]", {4, 7}, "[7   ]"},
      {"[%*d]", {-4, 7}, "[7   ]"},
      {"%.*f", {1, 2.25}, "2.3"},
      {"%.3s", {"abcdef"}, "abc"},
      {"[%.1s]", {"中文"}, "[]"},  // never half a character
      {"%.3s", {"中文"}, "中"},
      {"%s", {'x'}, "x"},
      {"%s", {"%d%n%s"}, "%d%n%s"},  // user text is data
      {"%f", {1.5}, "1.50"},
      {"%.1f", {0.05}, "0.1"},
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%.3e", {1234.5}, "1.23E+003"},
      {"%g", {0.5}, "0.5"},
      {"%n", {1234567.5}, "1,234,567.50"},
      {"%m", {-5.0}, "($5.00)"},
      {"%m", {Currency::FromScaled(12345)}, "$1.23"},
      {"%.4f", {Currency::FromScaled(-12345)}, "-1.2345"},
      {"%8.2f|", {3.14159}, "    3.14|"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.Format, c.Args, EnglishSettings()), c.Expected) << c.Format;
  // %f also takes its decimal separator from the settings.
  EXPECT_EQ(Format("%.2f", {1.5}, GermanSettings()), "1,50");
  int marker = 0;
  // A pointer prints as two characters per byte of the pointer, so only the length is stable
  // enough to check.
  EXPECT_EQ(Format("%p", {static_cast<const void*>(&marker)}, EnglishSettings()).size(), sizeof(void*) * 2);
}

// Each row breaks one rule. The rules: too few arguments; an argument type the conversion refuses
// (a double for %d, an int for %s or %p, a bool for %s); an unknown letter; a lone trailing '%'; a
// missing letter; '.' with no digits; a '*' argument that is not an integer; a width beyond int;
// an index past the list.
TEST(FormatTest, BadFormatsOrArgumentsRaiseConvertError) {
  struct Case {
    const char* Format;
    TVarRecs Args;
  };
  const Case cases[] = {
      {"%d", {}},          {"%d %d", {1}},      {"%d", {1.5}},          {"%s", {1}},
      {"%f", {"x"}},       {"%x", {2.0}},       {"%z", {1}},            {"100%", {}},
      {"%5", {1}},         {"%.d", {1}},        {"%*d", {1.0, 2}},      {"%p", {1}},
      {"%99999999999d", {1}}, {"%3:d", {1, 2}}, {"%s", {true}},
  };
  for (const auto& c : cases) {
    try {
      Format(c.Format, c.Args, EnglishSettings());
      // Reached only when Format returned instead of raising.
      ADD_FAILURE() << "no error for " << c.Format;
    } catch (const EConvertError& e) {
      // The message quotes the whole format string, not the conversion at fault.
      EXPECT_EQ(e.Message, "Format '" + std::string(c.Format) + "' invalid or incompatible with argument");
    }
  }
}

// Accepted: surrounding blanks, an explicit sign, a missing integer part or a missing fraction
// part (but not both), leading zeros and an exponent. An underflow such as 1E-400 reads as 0,
// while an overflow such as 1e999 is rejected. Group separators, inner blanks, a bare exponent and
// trailing text all fail.
TEST(StrToFloatTest, ReadsDecimalTextWithTheSettingsSeparator) {
  const struct {
    const char* Text;
    double Expected;
  } good[] = {
      {"1.5", 1.5},     {" -2.5e3 ", -2500}, {"+.5", 0.5},        {"1.", 1.0},   {"0", 0},
      {"1E-400", 0},    {"007", 7},          {"1.7976931348623157e308", 1.7976931348623157e308},
      {"0.1", 0.1},
  };
  for (const auto& c : good) EXPECT_EQ(StrToFloat(c.Text, EnglishSettings()), c.Expected) << c.Text;

  const char* bad[] = {"", " ", "1,5", "abc", "1e", "1.5x", "--1", "1e999", "1 000", ".", "e5", "1e+"};
  for (const char* text : bad) {
    // On failure TryStrToFloat must leave its output alone, so v keeps the 42 set here.
    Extended v = 42;
    EXPECT_FALSE(TryStrToFloat(text, v, EnglishSettings())) << text;
    EXPECT_EQ(v, 42);
    try {
      StrToFloat(text, EnglishSettings());
      ADD_FAILURE() << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message, "'" + std::string(text) + "' is not a valid floating point value");
    }
  }
  // Only the separator of the settings counts: the comma reads under German settings and the dot
  // then fails.
  EXPECT_EQ(StrToFloat("1,5", GermanSettings()), 1.5);
  EXPECT_THROW(StrToFloat("1.5", GermanSettings()), EConvertError);
  // StrToFloatDef returns the default instead of raising.
  EXPECT_EQ(StrToFloatDef("x", 7, EnglishSettings()), 7);
}

// The 80-bit extended real: its own 18 digits, its own range, and never a
// detour through a double.
TEST(LongDoubleTextTest, ReadsAndWritesTheExtendedRangeAndDigits) {
  // The expectations are long double literals, so each is the compiler's own nearest extended
  // value, including 1E1752 and 3E-4940, far outside a double's range.
  const struct {
    const char* Text;
    long double Expected;
  } good[] = {
      {"0.7", 0.7L},          {"-138.5", -138.5L},    {"1E1752", 1E1752L},   {"1e-4000", 1e-4000L},
      {"1E-5000", 0.0L},      {"3E-4940", 3E-4940L},  {"99999999999999999", 99999999999999999.0L},
      {"1.18973149535723176502e4932", std::numeric_limits<long double>::max()},
      {"1,5", 1.5L},  // under the German settings below
  };
  for (const auto& c : good) {
    long double v = 0;
    // Only the "1,5" row is read with German settings, picked out by its text.
    const TFormatSettings fs = std::string(c.Text) == "1,5" ? GermanSettings() : EnglishSettings();
    EXPECT_TRUE(TryStrToLongDouble(c.Text, v, fs)) << c.Text;
    EXPECT_EQ(v, c.Expected) << c.Text;
  }
  // Values past the largest extended value (the 1.1897…e4932 row above) and malformed text fail,
  // leaving v at 42.
  for (const char* text : {"1E4933", "-2e4932", "1e999999999", "abc", "", "1.5x", "-"}) {
    long double v = 42;
    EXPECT_FALSE(TryStrToLongDouble(text, v, EnglishSettings())) << text;
    EXPECT_EQ(v, 42) << text;
  }
  // A digit far past the kept ones still decides the rounding: just above
  // the halfway point between 1 and the next extended value rounds up.
  const std::string halfway = "1.0000000000000000000542101086242752217003726400434970855712890625";
  long double v = 0;
  EXPECT_TRUE(TryStrToLongDouble(halfway, v, EnglishSettings()));
  EXPECT_EQ(v, 1.0L);
  // Thirteen thousand zeros and a final 1 put the text just above the halfway point, so the reader
  // must weigh the whole digit string; the value rounds to the next extended value after 1.
  EXPECT_TRUE(TryStrToLongDouble(halfway + std::string(13000, '0') + "1", v, EnglishSettings()));
  EXPECT_EQ(v, std::nextafter(1.0L, 2.0L));

  // LongDoubleToStrF keeps up to 18 significant digits for the extended type: 1/138.5 at precision
  // 18 shows digits beyond a double's.
  const struct {
    long double Value;
    TFloatFormat Format;
    int Precision;
    const char* Expected;
  } texts[] = {
      {1 / 138.5L, ffGeneral, 15, "0.00722021660649819"},
      {1 / 138.5L, ffExponent, 18, "7.22021660649819495E-3"},
      {0.7L, ffGeneral, 18, "0.7"},
      {1E1752L, ffGeneral, 15, "1E1752"},
      {-2.5L, ffFixed, 15, "-2.50"},
      // Rounded once from the value: ...954995... is below the half.
      {std::sqrt(93.0L), ffGeneral, 15, "9.64365076099295"},
      {2.675L, ffFixed, 15, "2.67"},
      // An exact half goes away from zero.
      {2.5L, ffGeneral, 1, "3"},
      {0.125L, ffFixed, 15, "0.13"},
      {std::numeric_limits<long double>::infinity(), ffGeneral, 15, "INF"},
  };
  // Digits is 2 for ffFixed rows and 0 otherwise, so the table needs no column for it.
  for (const auto& c : texts)
    EXPECT_EQ(LongDoubleToStrF(c.Value, c.Format, c.Precision, c.Format == ffFixed ? 2 : 0, EnglishSettings()),
              c.Expected)
        << c.Expected;
}

// StrToCurr rounds to four decimals half away from zero: "-1.23455" becomes -12346. It accepts
// exponents and the full int64 range. One unit past INT64_MAX is rejected, and so is 1e15, which
// needs 10^19 scaled units against INT64_MAX of about 9.22E18.
TEST(StrToCurrTest, ExactDecimalsAndRange) {
  const struct {
    const char* Text;
    int64_t Scaled;
  } good[] = {
      {"1.23456", 12346},
      {"-1.23455", -12346},
      {"1.23454", 12345},
      {"0.00005", 1},
      {"0.00004", 0},
      {"922337203685477.5807", INT64_MAX},
      {"-922337203685477.5808", INT64_MIN},
      {"1e3", 10000000},
      {"12345678901234.5678", 123456789012345678},
  };
  for (const auto& c : good) EXPECT_EQ(StrToCurr(c.Text, EnglishSettings()).Value, c.Scaled) << c.Text;
  for (const char* text : {"922337203685477.5808", "1e15", "abc", "", "1.2.3"})
    EXPECT_THROW(StrToCurr(text, EnglishSettings()), EConvertError) << text;
  EXPECT_EQ(StrToCurrDef("x", Currency::FromScaled(5), EnglishSettings()).Value, 5);
  // "2,5" is 2.5, stored scaled by 10000 as 25000.
  EXPECT_EQ(StrToCurr("2,5", GermanSettings()).Value, 25000);
}

// CurrToStr prints up to four decimals without trailing zeros: 15000 gives "1.5" and 1000000 gives
// "100". FloatToCurr rounds a double to four decimals (1.00005 gives 10001) and raises for values
// beyond the scaled range and for NaN.
TEST(CurrToStrTest, ExactTextAndFloatConversions) {
  EXPECT_EQ(CurrToStr(Currency::FromScaled(15000), EnglishSettings()), "1.5");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(-1), EnglishSettings()), "-0.0001");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(1000000), EnglishSettings()), "100");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(INT64_MIN), EnglishSettings()), "-922337203685477.5808");
  // 12345678 scaled is 1234.5678, grouped and rounded to two decimals.
  EXPECT_EQ(CurrToStrF(Currency::FromScaled(12345678), ffNumber, 2, EnglishSettings()), "1,234.57");

  EXPECT_EQ(FloatToCurr(1.00005).Value, 10001);
  EXPECT_EQ(FloatToCurr(-2.5).Value, -25000);
  EXPECT_THROW(FloatToCurr(1e300), EConvertError);
  EXPECT_THROW(FloatToCurr(std::nan("")), EConvertError);
}

// Round trips under both settings. Each value, written in general form or as a 15-digit exponent,
// must read back to one that writes the same text. "0.000" must match ffFixed with 3 digits. Any
// 64-bit currency must survive CurrToStr and StrToCurr exactly.
TEST(NumberTextTest, WrittenTextReadsBack) {
  // A fixed pseudo-random walk over magnitudes and digit patterns.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  // An xorshift step (shifts 13, 7, 17) over 64 bits; the fixed start makes every run draw the
  // same values.
  auto next = [&state]() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (const TFormatSettings& fs : {EnglishSettings(), GermanSettings()}) {
    for (int i = 0; i < 2000; ++i) {
      // Up to 12 decimal digits divided by 1e6: a mantissa below 1e6 with at most six decimals.
      double mantissa = static_cast<double>(next() % 1000000000000ull) / 1e6;
      // Scaled by 2 to a power from -100 to 99, with odd iterations negated, for magnitudes up to
      // about 6E35.
      double value = std::ldexp(mantissa, static_cast<int>(next() % 200) - 100) * ((i & 1) ? -1 : 1);
      std::string general = FloatToStr(value, fs);
      // Compares text with text, since 15 digits may not restore the same double but restore one
      // that prints the same.
      EXPECT_EQ(FloatToStr(StrToFloat(general, fs), fs), general);
      std::string exponent = FloatToStrF(value, ffExponent, 15, 0, fs);
      EXPECT_EQ(FloatToStrF(StrToFloat(exponent, fs), ffExponent, 15, 0, fs), exponent);
      // The picture and the fixed format round alike (the fixed format turns
      // to exponents beyond 15 integer digits).
      if (std::fabs(value) < 1e15) {
        EXPECT_EQ(FormatFloat("0.000", value, fs), FloatToStrF(value, ffFixed, 15, 3, fs)) << general;
      }

      // Any int64 bit pattern, the extremes included, is a valid Currency.
      Currency c = Currency::FromScaled(static_cast<int64_t>(next()));
      EXPECT_EQ(StrToCurr(CurrToStr(c, fs), fs).Value, c.Value);
    }
  }
}

}  // namespace
