/*
 * Builds a FormatFloat currency picture from format settings, splits a date-time into whole days
 * and fraction, finds the start of a date's week from the locale's first weekday, compares texts
 * case-insensitively as a whole or as a prefix, and turns the variant comparison into a total
 * order for sorting. Each overload without settings reads DefaultFormatSettings and forwards to
 * the one that takes them.
 */
#include "suite/data/cxDataUtils.h"

#include <cmath>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "suite/foundation/cxVariants.h"

namespace {

// The caller keeps i inside the text, and a sign must follow, so the "E" of a symbol such as "EUR"
// stays unquoted.
bool StartsExponent(std::string_view s, size_t i) {
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

// Quoting only "," and "." let a symbol such as "#" or "0" or "E+" change the
// number itself; every character the picture reads is quoted instead.
std::string QuoteForPicture(std::string_view symbol) {
  std::string quoted;
  for (size_t i = 0; i < symbol.size(); ++i) {
    const char c = symbol[i];
    // A single quote cannot sit inside single quotes, so it goes in double quotes, and a double
    // quote goes in single quotes; "Kr." becomes "Kr'.'".
    if (c == '\'') {
      quoted += "\"'\"";
    } else if (c == '"') {
      quoted += "'\"'";
    } else if (c == '0' || c == '#' || c == ',' || c == '.' || c == ';' || StartsExponent(symbol, i)) {
      quoted += '\'';
      quoted += c;
      quoted += '\'';
    } else {
      quoted += c;
    }
  }
  return quoted;
}

}  // namespace

std::string CurrencyDisplayFormat(const TFormatSettings& ASettings) {
  std::string number = ",0.";
  // Two currency decimals give ",0.00"; zero decimals leave ",0.".
  number.append(ASettings.CurrencyDecimals, '0');
  const std::string symbol = QuoteForPicture(ASettings.CurrencyString);
  // An empty symbol gives the bare number picture whatever the currency format is.
  if (symbol.empty()) return number;
  switch (ASettings.CurrencyFormat) {
    case 0: return symbol + number;
    case 1: return number + symbol;
    case 2: return symbol + " " + number;
    case 3: return number + " " + symbol;
    default: return number;
  }
}

std::string CurrencyDisplayFormat() { return CurrencyDisplayFormat(DefaultFormatSettings()); }
void CurrencyDisplayFormat(std::string& AFormat) { AFormat = CurrencyDisplayFormat(); }

double WholeDays(double X) { return std::trunc(X); }
double DayFraction(double X) { return X - std::trunc(X); }

Integer FirstWeekDay(const TFormatSettings& ASettings) {
  // Shifts the locale value by one, with 7 wrapping to 0: a locale value of 0 gives 1 and 6 gives
  // 0.
  const Integer day = ASettings.FirstDayOfWeek + 1;
  return day > 6 ? 0 : day;
}

Integer FirstWeekDay() { return FirstWeekDay(DefaultFormatSettings()); }

double WeekStart(double ADate, const TFormatSettings& ASettings) {
  const Integer first = FirstWeekDay(ASettings);
  const Integer day = DayOfWeek(ADate) - 1;
  // With a Monday start (first 1), a Sunday (day 0) goes back 7 - 1 = 6 days and a Wednesday (day
  // 3) goes back 3 - 1 = 2.
  if (day < first) return WholeDays(ADate) - 7 + (first - day);
  return WholeDays(ADate) - (day - first);
}

double WeekStart(double ADate) { return WeekStart(ADate, DefaultFormatSettings()); }

// UTF-8 is prefix-free, so a byte prefix of the upper-cased texts is a
// character prefix too.
bool TextMatches(std::string_view AText, std::string_view APattern, bool APrefixMode) {
  const std::string text = AnsiUpperCase(AText);
  const std::string pattern = AnsiUpperCase(APattern);
  // An empty pattern in prefix mode therefore matches only an empty text.
  if (!APrefixMode || pattern.empty()) return text == pattern;
  return text.size() >= pattern.size() && text.compare(0, pattern.size(), pattern) == 0;
}

namespace {

// The kinds in the order the fallback puts them.
Integer KindRank(const Variant& V) {
  if (VarIsNull(V)) return 0;
  if (VarIsEmpty(V)) return 1;
  // Arrays are tested before numbers and dates, so an array of numbers ranks 5.
  if (VarIsArray(V)) return 5;
  if (VarIsNumberKind(V)) return 2;
  if (VarIsDateKind(V)) return 3;
  if (VarIsStr(V)) return 4;
  return 6;
}

std::string TextOf(const Variant& V) {
  try {
    // A value that VarToStr cannot turn into text compares as an empty text.
    return VarToStr(V);
  } catch (const EVariantError&) {
    return {};
  }
}

}  // namespace

Integer OrderUnorderedVariants(const Variant& V1, const Variant& V2) {
  const Integer rank1 = KindRank(V1), rank2 = KindRank(V2);
  if (rank1 != rank2) return rank1 < rank2 ? -1 : 1;
  const Integer text = CompareStr(TextOf(V1), TextOf(V2));
  return text < 0 ? -1 : (text > 0 ? 1 : 0);
}

Integer OrderVariants(const Variant& V1, const Variant& V2) {
  const Integer result = CompareVariants(V1, V2);
  // A result of zero or more is taken as it is; a negative one only when the reversed comparison
  // confirms it, else the kind rank and the texts decide.
  if (result >= 0 || CompareVariants(V2, V1) > 0) return result < 0 ? -1 : (result > 0 ? 1 : 0);
  return OrderUnorderedVariants(V1, V2);
}
