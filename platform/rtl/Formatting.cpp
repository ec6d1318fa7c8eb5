/*
 * Turns binary floats and Currency values into text and reads them back, and implements a
 * printf-like Format over TVarRec arguments. Every value to be printed first becomes a
 * DecimalNumber of significant digits and a decimal exponent, is rounded in decimal, and is then
 * laid out as general, exponent, fixed, number or currency text, or through a FormatFloat picture
 * of up to three sections. Reading runs the other way: ScanNumberText splits the text into a
 * ScannedNumber, which ScannedToBinary or ScannedToCurrency converts. Overloads without settings
 * pass DefaultFormatSettings(). Format walks its pattern and takes arguments in order, or from an
 * explicit index, then pads each piece to its width.
 */
#include "platform/rtl/Formatting.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

// 15 significant digits are what double output and the general format show; 18 is the cap on the
// precision that LongDoubleToStrF accepts.
constexpr int kMaxDoubleDigits = 15;
constexpr int kMaxLongDoubleDigits = 18;
// A width or precision beyond this is taken as a broken format rather than a
// request for megabytes of blanks.
constexpr int kMaxFormatWidth = 1 << 20;

// value = 0.Digits x 10^Exponent. Digits hold no trailing zeros; zero has
// no digits.
struct DecimalNumber {
  bool Negative = false;
  // Exponent places the decimal point relative to the first digit: 123.45 is Digits "12345" with
  // Exponent 3, and 0.05 is Digits "5" with Exponent -1.
  int Exponent = 0;
  std::string Digits;

  bool IsZero() const { return Digits.empty(); }
};

// Keeps the no-trailing-zeros invariant. When nothing is left, the value is zero and Exponent is
// reset to 0, so every zero has the same form.
void StripTrailingZeros(DecimalNumber& d) {
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  if (d.Digits.empty()) d.Exponent = 0;
}

// The value's first Count significant digits, correctly rounded from its
// binary value: 15 for a double; all of them for an 80-bit extended, below.
template <typename TFloat>
DecimalNumber DecimalOfBinary(TFloat value, int count) {
  DecimalNumber d;
  d.Negative = std::signbit(value) && value != 0;
  if (value == 0) return d;
  // With fabs the text has no sign. Besides the count digits it holds the point, the 'e', the
  // exponent sign and the exponent digits, and 16 spare bytes cover these.
  std::string buf(static_cast<size_t>(count) + 16, '\0');
  // Scientific notation with precision count-1 gives one digit before the point and count-1 after
  // it, correctly rounded. For example, 1234.5 with count 3 gives "1.23e+03".
  auto result = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value), std::chars_format::scientific,
                              count - 1);
  std::string_view text(buf.data(), static_cast<size_t>(result.ptr - buf.data()));
  size_t e = text.find('e');
  d.Digits.push_back(text[0]);
  // With count 1 there is no point ("5e+00"), so only the leading digit is taken.
  if (text.size() > 1 && text[1] == '.') d.Digits.append(text.substr(2, e - 2));
  int exponent = 0;
  // from_chars rejects a leading '+', so it is skipped. A '-' is left for from_chars to read.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  // d.ddd x 10^e equals 0.dddd x 10^(e+1). So "1.23e+03" becomes Digits "123" with Exponent 4.
  d.Exponent = exponent + 1;
  StripTrailingZeros(d);
  return d;
}

DecimalNumber DecimalOfDouble(double value) { return DecimalOfBinary(value, kMaxDoubleDigits); }

// Every digit of an 80-bit value: a binary fraction of k bits has exactly k
// decimal places, so the value's integer digits and its fraction's bits
// bound the count.
DecimalNumber ExactDecimalOfLongDouble(long double value) {
  // Zero returns before count is used, so any count serves.
  if (value == 0) return DecimalOfBinary(value, 1);
  int binaryExponent = 0;
  // frexp writes the binary exponent e with value = m x 2^e and m in [0.5, 1). The digits - e
  // fraction bits then give as many decimal places. For 3.0 on a 64-bit mantissa, e is 2, so there
  // are 62 fraction bits and 2 integer digits, 64 in all.
  std::frexp(value, &binaryExponent);
  const int fractionBits = std::max(0, std::numeric_limits<long double>::digits - binaryExponent);
  // 0.30103 approximates log10(2), so this estimates the number of integer digits, plus a margin
  // of 2.
  const int integerDigits = binaryExponent > 0 ? static_cast<int>(binaryExponent * 0.30103) + 2 : 1;
  return DecimalOfBinary(value, integerDigits + fractionBits);
}

// A Currency's exact digits.
DecimalNumber DecimalOfCurrency(Currency value) {
  DecimalNumber d;
  d.Negative = value.Value < 0;
  // The negation is done in unsigned arithmetic so that the most negative Int64 yields 2^63
  // without overflow.
  UInt64 magnitude = value.Value < 0 ? 0 - static_cast<UInt64>(value.Value) : static_cast<UInt64>(value.Value);
  if (magnitude == 0) return d;
  char buf[32];
  auto result = std::to_chars(buf, buf + sizeof buf, magnitude);
  d.Digits.assign(buf, result.ptr);
  // Value holds ten-thousandths, so the point falls four digits from the end. For example, 123450
  // becomes Digits "12345" with Exponent 2, which is 12.345.
  d.Exponent = static_cast<int>(d.Digits.size()) - 4;
  StripTrailingZeros(d);
  return d;
}

// Keeps at most `count` significant digits, rounding halves away from zero.
void RoundDigits(DecimalNumber& d, int count) {
  // When count is at least the number of digits, there is nothing to cut. A negative count means
  // the value lies wholly below half of the last kept place, so it becomes zero.
  if (count >= static_cast<int>(d.Digits.size())) return;
  if (count < 0) {
    d.Digits.clear();
    d.Exponent = 0;
    return;
  }
  // Only the first dropped digit decides, which rounds halves away from zero. With count 0 the
  // result is "1" or zero: 0.7 (Digits "7", Exponent 0) rounded to no decimals carries to "1" with
  // Exponent 1.
  bool up = d.Digits[static_cast<size_t>(count)] >= '5';
  d.Digits.resize(static_cast<size_t>(count));
  if (up) {
    while (!d.Digits.empty() && d.Digits.back() == '9') d.Digits.pop_back();
    // All digits were 9s: 0.999 rounded to 2 digits becomes "1" with Exponent one higher, which is
    // 1.0.
    if (d.Digits.empty()) {
      d.Digits = "1";
      d.Exponent++;
      return;
    }
    d.Digits.back()++;
  }
  StripTrailingZeros(d);
}

// Digit at 0-based position i from the left, '0' outside.
char DigitAt(const DecimalNumber& d, int i) {
  // Positions past the stored digits stand for the stripped trailing zeros, and negative positions
  // stand for the zeros before the first digit.
  return i >= 0 && i < static_cast<int>(d.Digits.size()) ? d.Digits[static_cast<size_t>(i)] : '0';
}

// Returns an empty string for values below 1. It pads with zeros when Exponent exceeds the digit
// count, so "12" with Exponent 4 gives "1200".
std::string IntegerPart(const DecimalNumber& d) {
  if (d.Exponent <= 0) return {};
  std::string s;
  for (int i = 0; i < d.Exponent; ++i) s.push_back(DigitAt(d, i));
  return s;
}

// Groups the digits from the right: "1234567" with ',' gives "1,234,567".
std::string WithThousands(const std::string& digits, char separator) {
  std::string out;
  size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[i]);
    size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out.push_back(separator);
  }
  return out;
}

// ExponentText(-5, 3, false) gives "-005", and ExponentText(7, 0, true) gives "+7".
std::string ExponentText(int exponent, int minDigits, bool alwaysSign) {
  std::string s;
  if (exponent < 0)
    s.push_back('-');
  else if (alwaysSign)
    s.push_back('+');
  std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
  if (static_cast<int>(digits.size()) < minDigits) s.append(static_cast<size_t>(minDigits) - digits.size(), '0');
  return s + digits;
}

// Switches to scientific form when the integer part needs more than precision digits, or when the
// value is below 0.0001. 0.0001 has Exponent -3 and prints as "0.0001", while 0.00001 has Exponent
// -4 and prints as "1E-5".
std::string GeneralText(DecimalNumber d, int precision, int expDigits, char decimalSeparator) {
  RoundDigits(d, precision);
  // Only a zero input comes out of RoundDigits with no digits here, and it prints as "0" with no
  // sign.
  if (d.IsZero()) return "0";
  std::string s = d.Negative ? "-" : "";
  int n = static_cast<int>(d.Digits.size());
  if (d.Exponent > precision || d.Exponent < -3) {
    s.push_back(d.Digits[0]);
    if (n > 1) {
      s.push_back(decimalSeparator);
      s.append(d.Digits, 1);
    }
    // The scientific form shows d.ddd, so the printed exponent is one below Exponent.
    s += "E" + ExponentText(d.Exponent - 1, expDigits, false);
    return s;
  }
  // 0.0012 (Digits "12", Exponent -2) becomes "0." followed by two zeros and "12".
  if (d.Exponent <= 0) {
    s += "0";
    s.push_back(decimalSeparator);
    s.append(static_cast<size_t>(-d.Exponent), '0');
    s += d.Digits;
    return s;
  }
  s += IntegerPart(d);
  if (n > d.Exponent) {
    s.push_back(decimalSeparator);
    s.append(d.Digits, static_cast<size_t>(d.Exponent));
  }
  return s;
}

// Always shows exactly precision mantissa digits, padded with zeros, and always signs the
// exponent. Zero with precision 4 and expDigits 3 gives "0.000E+000" with no minus.
std::string ExponentFormText(DecimalNumber d, int precision, int expDigits, char decimalSeparator) {
  RoundDigits(d, precision);
  std::string s = d.Negative && !d.IsZero() ? "-" : "";
  s.push_back(DigitAt(d, 0));
  if (precision > 1) {
    s.push_back(decimalSeparator);
    for (int i = 1; i < precision; ++i) s.push_back(DigitAt(d, i));
  }
  s += "E" + ExponentText(d.IsZero() ? 0 : d.Exponent - 1, expDigits, true);
  return s;
}

std::string CurrencyLayout(const std::string& number, bool negative, const TFormatSettings& fs) {
  const std::string& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1: return number + c;
      case 2: return c + " " + number;
      case 3: return number + " " + c;
      default: return c + number;
    }
  }
  switch (fs.NegCurrFormat) {
    case 1: return "-" + c + number;
    case 2: return c + "-" + number;
    case 3: return c + number + "-";
    case 4: return "(" + number + c + ")";
    case 5: return "-" + number + c;
    case 6: return number + "-" + c;
    case 7: return number + c + "-";
    case 8: return "-" + number + " " + c;
    case 9: return "-" + c + " " + number;
    case 10: return number + " " + c + "-";
    case 11: return c + " " + number + "-";
    case 12: return c + " -" + number;
    case 13: return number + "- " + c;
    case 14: return "(" + c + " " + number + ")";
    case 15: return "(" + number + " " + c + ")";
    default: return "(" + c + number + ")";
  }
}

// ffFixed, ffNumber and ffCurrency once the exponent fits the precision.
std::string FixedText(DecimalNumber d, TFloatFormat format, int digits, const TFormatSettings& fs) {
  // Rounding to Exponent + digits significant digits rounds at the digits-th decimal place. With
  // digits 2, the digits of 2.345 become "235", so the result is 2.35.
  RoundDigits(d, d.Exponent + digits);
  std::string intPart = IntegerPart(d);
  // Values below 1 have an empty integer part.
  if (intPart.empty()) intPart = "0";
  std::string number =
      format == ffFixed ? intPart : WithThousands(intPart, fs.ThousandSeparator);
  if (digits > 0) {
    number.push_back(fs.DecimalSeparator);
    for (int i = 0; i < digits; ++i) number.push_back(DigitAt(d, d.Exponent + i));
  }
  // A negative value that rounds to zero prints without a minus.
  bool negative = d.Negative && !d.IsZero();
  if (format == ffCurrency) return CurrencyLayout(number, negative, fs);
  return negative ? "-" + number : number;
}

std::string SpecialValueText(long double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// Clamps digits to 0..4 exponent digits for ffGeneral and ffExponent, and to 0..18 decimals for
// the fixed formats.
std::string DecimalToText(const DecimalNumber& d, TFloatFormat format, int precision, int digits,
                          const TFormatSettings& fs) {
  switch (format) {
    case ffGeneral:
      return GeneralText(d, precision, std::clamp(digits, 0, 4), fs.DecimalSeparator);
    case ffExponent:
      return ExponentFormText(d, precision, std::clamp(digits, 0, 4), fs.DecimalSeparator);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      // The check rounds first because rounding can add an integer digit: 999999999999999.9 at
      // precision 15 carries to Exponent 16. Values whose integer part exceeds precision digits
      // print in general form, so 1e20 prints as "1E20".
      DecimalNumber rounded = d;
      RoundDigits(rounded, precision);
      if (rounded.Exponent > precision) return GeneralText(d, precision, 0, fs.DecimalSeparator);
      return FixedText(d, format, std::clamp(digits, 0, 18), fs);
    }
  }
  // A format value outside the listed enumerators yields an empty string.
  return {};
}

// ---------------------------------------------------------------------------
// FormatFloat pictures.

struct PictureSection {
  std::string_view Text;
  int IntegerPlaces = 0;    // '0' and '#' before the point
  // This is the index among the integer places of the first '0', or -1 if there is none. Every
  // place from that '0' to the point always shows a digit.
  int FirstIntegerZero = -1;
  int FractionPlaces = 0;   // '0' and '#' after the point
  // Fraction places after the last '0' are all '#', and their trailing zeros are dropped. In
  // "0.0#" this field is 1 and FractionPlaces is 2.
  int LastFractionZero = 0; // places up to and including the last '0'
  bool Thousands = false;
  bool Scientific = false;
  size_t ExponentPos = std::string_view::npos;  // index of the 'E'
  // This counts the '0's after "E+" or "E-", at most 4, and is the minimum number of exponent
  // digits.
  int ExponentDigits = 0;
};

// Splits on unquoted ';' into the positive, negative and zero sections. The scan stops after two
// cuts. The rest becomes the third section, which is trimmed at its own unquoted ';', so "A;B;C;D"
// yields "A", "B" and "C". A section may be empty, as in "0;;".
std::vector<std::string_view> SplitSections(std::string_view format) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(format.substr(start, i - start));
      start = i + 1;
      if (sections.size() == 2) break;
    }
  }
  if (sections.size() < 3) sections.push_back(format.substr(start));
  // A third section ends at its own ';' too.
  if (sections.size() == 3) {
    std::string_view third = sections[2];
    quote = 0;
    for (size_t i = 0; i < third.size(); ++i) {
      char c = third[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == ';') {
        sections[2] = third.substr(0, i);
        break;
      }
    }
  }
  return sections;
}

bool IsExponentAt(std::string_view s, size_t i) {
  // An 'E' or 'e' marks an exponent only when a sign follows it. Otherwise it is copied as a
  // literal.
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

// Counts the placeholders on each side of the first '.'. A ',' anywhere before the exponent only
// switches grouping on. Quoted text is skipped. Scanning ends at the exponent, so placeholders
// after it are not counted.
PictureSection AnalyseSection(std::string_view text) {
  PictureSection p;
  p.Text = text;
  bool point = false;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '0' || c == '#') {
      if (!point) {
        if (c == '0' && p.FirstIntegerZero < 0) p.FirstIntegerZero = p.IntegerPlaces;
        p.IntegerPlaces++;
      } else {
        p.FractionPlaces++;
        if (c == '0') p.LastFractionZero = p.FractionPlaces;
      }
    } else if (c == '.') {
      point = true;
    } else if (c == ',') {
      p.Thousands = true;
    } else if (IsExponentAt(text, i)) {
      p.Scientific = true;
      p.ExponentPos = i;
      size_t j = i + 2;
      while (j < text.size() && text[j] == '0' && p.ExponentDigits < 4) {
        p.ExponentDigits++;
        j++;
      }
      break;  // what follows the exponent is copied as it stands
    }
  }
  return p;
}

// Lays the number into one section; `d` is unrounded and without sign.
std::string ApplySection(const PictureSection& p, DecimalNumber d, const TFormatSettings& fs,
                         bool& roundedToZero) {
  int exponent = 0;
  if (p.Scientific) {
    // In scientific form, as many significant digits are kept as there are placeholders, at least
    // one. The exponent is set so that the first IntegerPlaces digits form the integer part. For
    // example, 1234.5 with "0.00E+00" keeps "123" with Exponent 4, so the printed exponent is 3
    // and the result is "1.23E+03".
    RoundDigits(d, std::max(p.IntegerPlaces + p.FractionPlaces, 1));
    if (!d.IsZero()) exponent = d.Exponent - p.IntegerPlaces;
  } else {
    // In fixed form the value is rounded at the FractionPlaces-th decimal place.
    RoundDigits(d, d.Exponent + p.FractionPlaces);
  }
  // Tells the caller that a nonzero value vanished in rounding, so FormatDecimal can choose how to
  // show it.
  roundedToZero = d.IsZero();

  std::string intDigits;
  std::string fracDigits;
  if (p.Scientific) {
    if (!d.IsZero())
      for (int i = 0; i < p.IntegerPlaces; ++i) intDigits.push_back(DigitAt(d, i));
    for (int i = 0; i < p.FractionPlaces; ++i) fracDigits.push_back(DigitAt(d, p.IntegerPlaces + i));
  } else {
    intDigits = IntegerPart(d);
    for (int i = 0; i < p.FractionPlaces; ++i) fracDigits.push_back(DigitAt(d, d.Exponent + i));
  }
  // Pads up to the places from the first '0' onward. With "#,##0.00", 0.5 has no integer digits
  // and gets a single "0".
  size_t minInt = p.FirstIntegerZero >= 0 ? static_cast<size_t>(p.IntegerPlaces - p.FirstIntegerZero) : 0;
  if (intDigits.size() < minInt) intDigits.insert(0, minInt - intDigits.size(), '0');
  // With "0.0##", 1.5 first gives fraction "500" and then keeps only "5".
  while (static_cast<int>(fracDigits.size()) > p.LastFractionZero && fracDigits.back() == '0')
    fracDigits.pop_back();

  const bool thousands = p.Thousands && !p.Scientific;
  const int n = static_cast<int>(intDigits.size());
  std::string out;
  // Digits are addressed by power of ten from the right. A separator follows each digit whose
  // power is a positive multiple of 3, so in 1234 the separator follows the "1".
  auto emitInteger = [&](int power) {  // digit for 10^power, then its separator
    out.push_back(intDigits[static_cast<size_t>(n - 1 - power)]);
    if (thousands && power > 0 && power % 3 == 0) out.push_back(fs.ThousandSeparator);
  };

  int intIndex = 0;
  int fracIndex = 0;
  bool point = false;
  char quote = 0;
  std::string_view text = p.Text;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        out.push_back(c);
      continue;
    }
    // Never matches without an exponent, because ExponentPos is then npos. The 'E' keeps its case,
    // and '+' signs every exponent while '-' signs only negative ones. The sign character and the
    // zeros that were counted are skipped.
    if (i == p.ExponentPos) {
      out.push_back(c);
      bool alwaysSign = text[i + 1] == '+';
      out += ExponentText(exponent, p.ExponentDigits, alwaysSign);
      i += 1 + static_cast<size_t>(p.ExponentDigits);
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if ((c == '0' || c == '#') && (i < p.ExponentPos)) {
      if (!point) {
        // At the first integer placeholder, the digits above the placeholders are written first.
        // So 12345 with "#0" writes "123" here, and then "4" and "5" from the two places.
        if (intIndex == 0)
          for (int power = n - 1; power >= p.IntegerPlaces; --power) emitInteger(power);
        int power = p.IntegerPlaces - 1 - intIndex;
        // Places above the number's highest digit print nothing. They were either '#' or have
        // already been filled by the minInt zero padding.
        if (power < n) emitInteger(power);
        intIndex++;
      } else {
        if (fracIndex < static_cast<int>(fracDigits.size())) out.push_back(fracDigits[static_cast<size_t>(fracIndex)]);
        fracIndex++;
      }
    } else if (c == '.' && !point && i < p.ExponentPos) {
      point = true;
      // A picture such as ".00" has no integer places, so every integer digit is written at the
      // point.
      if (p.IntegerPlaces == 0)
        for (int power = n - 1; power >= 0; --power) emitInteger(power);
      // The separator appears only if a fraction digit is left: "0.##" prints 3 as "3".
      if (!fracDigits.empty()) out.push_back(fs.DecimalSeparator);
    } else if (c == ',' && i < p.ExponentPos) {
      // Only switches grouping on.
    } else if (c == '.' && i < p.ExponentPos) {
      // A second point is ignored.
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string FormatDecimal(std::string_view format, const DecimalNumber& value,
                          const TFormatSettings& fs) {
  // An empty picture prints the value in general form with 15 digits.
  if (format.empty()) return GeneralText(value, kMaxDoubleDigits, 0, fs.DecimalSeparator);
  std::vector<std::string_view> sections = SplitSections(format);
  auto section = [&](size_t i) -> const std::string_view* {
    return i < sections.size() && !sections[i].empty() ? &sections[i] : nullptr;
  };
  DecimalNumber magnitude = value;
  magnitude.Negative = false;

  size_t chosen = 0;
  bool minus = false;
  // Zero uses the third section if it is non-empty, and otherwise the first. A negative value uses
  // the second section as it stands, with no minus added. If there is no second section, the first
  // section is used with a minus in front.
  if (value.IsZero()) {
    if (section(2)) chosen = 2;
  } else if (value.Negative) {
    if (section(1))
      chosen = 1;
    else
      minus = true;
  }
  PictureSection picture = AnalyseSection(sections[chosen]);
  // A fixed picture cannot show a value of 10^18 or more (Exponent above 18), so such a value is
  // printed in general form with its sign.
  if (!picture.Scientific && magnitude.Exponent > 18)
    return GeneralText(value, kMaxDoubleDigits, 0, fs.DecimalSeparator);
  bool zero = false;
  std::string out = ApplySection(picture, magnitude, fs, zero);
  if (zero && !value.IsZero()) {
    // A value that rounds to nothing is shown as zero: with the zero
    // section when there is one, and never with a minus sign.
    if (section(2)) return ApplySection(AnalyseSection(sections[2]), DecimalNumber{}, fs, zero);
    // Only the added minus is dropped: -0.004 with "0.00" gives "0.00". A chosen negative section
    // keeps its own text.
    minus = false;
  }
  return minus ? "-" + out : out;
}

// ---------------------------------------------------------------------------
// Reading numbers.

// The parts of a decimal text: sign, significant digits, and the power of
// ten of the digits' end (value = digits x 10^exponent).
struct ScannedNumber {
  bool Negative = false;
  std::string Digits;
  Int64 Exponent = 0;
};

// Trims blanks (' ' only), then reads a sign, integer digits, a fraction after the given
// separator, and an exponent. Leading zeros are not stored, and each fraction digit lowers
// Exponent by one. For example, "-0012.50" gives Negative, Digits "1250" and Exponent -2.
bool ScanNumberText(std::string_view s, char decimalSeparator, ScannedNumber& n) {
  size_t i = 0, end = s.size();
  while (i < end && s[i] == ' ') ++i;
  while (end > i && s[end - 1] == ' ') --end;
  if (i < end && (s[i] == '+' || s[i] == '-')) n.Negative = s[i++] == '-';
  bool anyDigit = false;
  for (; i < end && s[i] >= '0' && s[i] <= '9'; ++i) {
    anyDigit = true;
    if (!(n.Digits.empty() && s[i] == '0')) n.Digits.push_back(s[i]);
  }
  if (i < end && s[i] == decimalSeparator) {
    ++i;
    for (; i < end && s[i] >= '0' && s[i] <= '9'; ++i) {
      anyDigit = true;
      if (!(n.Digits.empty() && s[i] == '0')) n.Digits.push_back(s[i]);
      n.Exponent--;
    }
  }
  // At least one digit must appear on either side of the separator: "5." and ".5" are read, while
  // "." and "-e5" are not.
  if (!anyDigit) return false;
  if (i < end && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negExp = false;
    if (i < end && (s[i] == '+' || s[i] == '-')) negExp = s[i++] == '-';
    // An 'e' must be followed by at least one digit after its optional sign.
    if (i == end || s[i] < '0' || s[i] > '9') return false;
    Int64 e = 0;
    for (; i < end && s[i] >= '0' && s[i] <= '9'; ++i)
      if (e < 100000000) e = e * 10 + (s[i] - '0');
    n.Exponent += negExp ? -e : e;
  }
  if (i != end) return false;
  // For all-zero digits the exponent is dropped, so "0e999999" is plain zero.
  if (n.Digits.empty()) n.Exponent = 0;
  return true;
}

// The scanned number as the nearest TFloat; false beyond its range (MaxPower:
// a decimal point position past which every value overflows). Digits past
// the kept ones only decide the rounding, so a nonzero one among them stands
// in as one sticky digit.
template <typename TFloat>
bool ScannedToBinary(const ScannedNumber& n, TFloat& value, Int64 MaxPower, size_t KeptDigits) {
  if (n.Digits.empty()) {
    // Zero keeps its sign: "-0" gives -0.0.
    value = n.Negative ? -TFloat(0) : TFloat(0);
    return true;
  }
  // Dropped digits raise the exponent by one each. If any dropped digit is nonzero, an appended
  // '1' (which lowers the exponent by one) places the text just above a tie, so from_chars still
  // rounds the same way.
  std::string digits = n.Digits.substr(0, KeptDigits);
  Int64 exponent = n.Exponent + static_cast<Int64>(n.Digits.size() - digits.size());
  if (digits.size() < n.Digits.size() && n.Digits.find_first_not_of('0', digits.size()) != std::string::npos) {
    digits.push_back('1');
    exponent--;
  }
  // The value lies in [10^(magnitude-1), 10^magnitude). Beyond ±MaxPower the result is overflow or
  // zero without parsing.
  Int64 magnitude = exponent + static_cast<Int64>(digits.size());  // decimal point position
  if (magnitude > MaxPower) return false;
  if (magnitude < -MaxPower) {
    value = n.Negative ? -TFloat(0) : TFloat(0);
    return true;
  }
  std::string text = digits + "e" + std::to_string(exponent);
  TFloat v = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  // Overflow fails. Underflow is handed to strtod or strtold for the denormal or zero. An infinite
  // result also counts as failure.
  if (result.ec == std::errc::result_out_of_range) {
    if (magnitude > 0) return false;
    // Below the normal range the nearest value is a denormal or zero, which
    // the C library's conversion gives (the text holds no decimal point, so
    // the locale plays no part).
    if constexpr (std::is_same_v<TFloat, long double>)
      v = std::strtold(text.c_str(), nullptr);
    else
      v = std::strtod(text.c_str(), nullptr);
  } else if (result.ec != std::errc() || std::isinf(v)) {
    return false;
  }
  value = n.Negative ? -v : v;
  return true;
}

// MaxPower 400 lies beyond double's decimal exponents, including its denormals, and at most 800
// leading digits are parsed.
bool ScannedToDouble(const ScannedNumber& n, double& value) { return ScannedToBinary(n, value, 400, 800); }

// Exact decimal to Currency, halves away from zero.
bool ScannedToCurrency(const ScannedNumber& n, Currency& value) {
  if (n.Digits.empty()) {
    value = Currency{};
    return true;
  }
  // Currency stores ten-thousandths, hence the +4. intLength is the number of digits in the scaled
  // integer. For example, "12.34567" gives Digits "1234567" and Exponent -5, so intLength is 6,
  // acc becomes 123456, and the next digit '7' rounds it to 123457, which is 12.3457.
  Int64 shift = n.Exponent + 4;  // power of ten to apply to the digits
  Int64 intLength = static_cast<Int64>(n.Digits.size()) + shift;
  // More than 19 integer digits cannot fit in an Int64. Exactly 19 may still be too large, which
  // the limit check below catches.
  if (intLength > 19) return false;
  unsigned __int128 acc = 0;
  for (Int64 i = 0; i < intLength; ++i)
    acc = acc * 10 + static_cast<unsigned>(i < static_cast<Int64>(n.Digits.size()) ? n.Digits[static_cast<size_t>(i)] - '0' : 0);
  // When intLength is negative, acc stays 0 and no rounding happens. When it is 0, the first digit
  // decides: 0.00005 gives 1 (0.0001) and 0.00004 gives 0.
  if (intLength >= 0 && intLength < static_cast<Int64>(n.Digits.size()) && n.Digits[static_cast<size_t>(intLength)] >= '5')
    acc++;
  // The negative limit is one larger so that the most negative Int64 can be reached. The negation
  // is done in unsigned arithmetic for that case.
  unsigned __int128 limit = n.Negative ? static_cast<unsigned __int128>(INT64_MAX) + 1 : INT64_MAX;
  if (acc > limit) return false;
  value.Value = n.Negative ? static_cast<Int64>(0 - static_cast<UInt64>(acc)) : static_cast<Int64>(acc);
  return true;
}

[[noreturn]] void RaiseInvalidFloat(std::string_view s) {
  throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
}

// ---------------------------------------------------------------------------
// Format.

[[noreturn]] void RaiseFormatError(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

// Signed and unsigned integers both count. readNumber refuses UInt64 for '*'.
bool IsIntegerKind(const TVarRec& a) {
  return a.VType == TVarRec::Kind::Integer || a.VType == TVarRec::Kind::Int64 ||
         a.VType == TVarRec::Kind::UInt64;
}

// Hex digits are uppercased, so 255 in base 16 gives "FF".
std::string UnsignedText(UInt64 v, int base) {
  char buf[32];
  auto result = std::to_chars(buf, buf + sizeof buf, v, base);
  std::string s(buf, result.ptr);
  if (base == 16)
    for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c);
  return s;
}

// A minDigits of -1, the missing precision, pads nothing.
std::string ZeroPadded(std::string digits, int minDigits) {
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  return digits;
}

}  // namespace

// ---------------------------------------------------------------------------

std::string FloatToStrF(Extended value, TFloatFormat format, Integer precision, Integer digits,
                        const TFormatSettings& settings) {
  // NaN and infinities print as "NAN", "INF" or "-INF" whatever the format. The precision is
  // clamped to 1..15.
  if (!std::isfinite(value)) return SpecialValueText(value);
  precision = std::clamp(precision, 1, kMaxDoubleDigits);
  return DecimalToText(DecimalOfDouble(value), format, precision, digits, settings);
}

std::string LongDoubleToStrF(long double value, TFloatFormat format, Integer precision, Integer digits,
                             const TFormatSettings& settings) {
  if (!std::isfinite(value)) return SpecialValueText(value);
  precision = std::clamp(precision, 1, kMaxLongDoubleDigits);
  // Mended: the digits are rounded once, from the value itself; rounding
  // them to 18 first could round a 4 that 9s follow up to a 5.
  return DecimalToText(ExactDecimalOfLongDouble(value), format, precision, digits, settings);
}

std::string FloatToStrF(Extended value, TFloatFormat format, Integer precision, Integer digits) {
  return FloatToStrF(value, format, precision, digits, DefaultFormatSettings());
}

std::string FloatToStr(Extended value, const TFormatSettings& settings) {
  // The general format with 15 digits: 0.1 prints as "0.1" and 1e20 as "1E20".
  return FloatToStrF(value, ffGeneral, kMaxDoubleDigits, 0, settings);
}

std::string FloatToStr(Extended value) { return FloatToStr(value, DefaultFormatSettings()); }

std::string FormatFloat(std::string_view format, Extended value, const TFormatSettings& settings) {
  if (!std::isfinite(value)) return SpecialValueText(value);
  return FormatDecimal(format, DecimalOfDouble(value), settings);
}

std::string FormatFloat(std::string_view format, Extended value) {
  return FormatFloat(format, value, DefaultFormatSettings());
}

std::string FormatCurr(std::string_view format, Currency value, const TFormatSettings& settings) {
  return FormatDecimal(format, DecimalOfCurrency(value), settings);
}

std::string FormatCurr(std::string_view format, Currency value) {
  return FormatCurr(format, value, DefaultFormatSettings());
}

bool TryStrToFloat(std::string_view s, Extended& value, const TFormatSettings& settings) {
  ScannedNumber n;
  double v = 0;
  // Either failure, bad text or a value outside double's range, leaves value untouched.
  if (!ScanNumberText(s, settings.DecimalSeparator, n) || !ScannedToDouble(n, v)) return false;
  value = v;
  return true;
}

bool TryStrToLongDouble(std::string_view s, long double& value, const TFormatSettings& settings) {
  ScannedNumber n;
  long double v = 0;
  // Wider limits than for double allow for long double's larger exponent range and the longer
  // digit strings needed to round it.
  if (!ScanNumberText(s, settings.DecimalSeparator, n) || !ScannedToBinary(n, v, 5000, 12000)) return false;
  value = v;
  return true;
}

bool TryStrToFloat(std::string_view s, Extended& value) {
  return TryStrToFloat(s, value, DefaultFormatSettings());
}

Extended StrToFloat(std::string_view s, const TFormatSettings& settings) {
  Extended v = 0;
  if (!TryStrToFloat(s, v, settings)) RaiseInvalidFloat(s);
  return v;
}

Extended StrToFloat(std::string_view s) { return StrToFloat(s, DefaultFormatSettings()); }

Extended StrToFloatDef(std::string_view s, Extended defaultValue, const TFormatSettings& settings) {
  Extended v = 0;
  return TryStrToFloat(s, v, settings) ? v : defaultValue;
}

Extended StrToFloatDef(std::string_view s, Extended defaultValue) {
  return StrToFloatDef(s, defaultValue, DefaultFormatSettings());
}

bool TryStrToCurr(std::string_view s, Currency& value, const TFormatSettings& settings) {
  ScannedNumber n;
  Currency c;
  // The text is converted to Currency exactly, without passing through a double, and value changes
  // only on success.
  if (!ScanNumberText(s, settings.DecimalSeparator, n) || !ScannedToCurrency(n, c)) return false;
  value = c;
  return true;
}

bool TryStrToCurr(std::string_view s, Currency& value) {
  return TryStrToCurr(s, value, DefaultFormatSettings());
}

Currency StrToCurr(std::string_view s, const TFormatSettings& settings) {
  Currency c;
  // Bad currency text raises the same error message as a bad float.
  if (!TryStrToCurr(s, c, settings)) RaiseInvalidFloat(s);
  return c;
}

Currency StrToCurr(std::string_view s) { return StrToCurr(s, DefaultFormatSettings()); }

Currency StrToCurrDef(std::string_view s, Currency defaultValue, const TFormatSettings& settings) {
  Currency c;
  return TryStrToCurr(s, c, settings) ? c : defaultValue;
}

Currency StrToCurrDef(std::string_view s, Currency defaultValue) {
  return StrToCurrDef(s, defaultValue, DefaultFormatSettings());
}

std::string CurrToStrF(Currency value, TFloatFormat format, Integer digits,
                       const TFormatSettings& settings) {
  // A Currency has at most 19 digits, all of them exact.
  return DecimalToText(DecimalOfCurrency(value), format, 19, digits, settings);
}

std::string CurrToStrF(Currency value, TFloatFormat format, Integer digits) {
  return CurrToStrF(value, format, digits, DefaultFormatSettings());
}

std::string CurrToStr(Currency value, const TFormatSettings& settings) {
  // With 19 digits all four decimals can show, and trailing zeros are dropped, so 1.5 prints as
  // "1.5".
  return CurrToStrF(value, ffGeneral, 0, settings);
}

std::string CurrToStr(Currency value) { return CurrToStr(value, DefaultFormatSettings()); }

bool TryFloatToCurr(Extended value, Currency& result) {
  if (!std::isfinite(value)) return false;
  // The value takes 15 significant digits and is then rounded at the fourth decimal. The digits
  // are restated as digits x 10^(Exponent - size), so ScannedToCurrency is left with only the
  // range check. For example, 2.71828 becomes "27183" x 10^-4.
  DecimalNumber d = DecimalOfDouble(value);
  RoundDigits(d, d.Exponent + 4);
  ScannedNumber n;
  n.Negative = d.Negative;
  n.Digits = d.Digits;
  n.Exponent = d.Exponent - static_cast<Int64>(d.Digits.size());
  return ScannedToCurrency(n, result);
}

Currency FloatToCurr(Extended value) {
  Currency c;
  if (!TryFloatToCurr(value, c))
    throw EConvertError("'" + FloatToStr(value, TFormatSettings::English()) +
                        "' is not a valid currency value");
  return c;
}

Extended CurrToFloat(Currency value) { return value.ToDouble(); }

// ---------------------------------------------------------------------------

std::string Format(std::string_view format, TVarRecs args, const TFormatSettings& settings) {
  // next is the index of the next argument. An index specifier resets it, and takeArg raises
  // EConvertError once it runs past the last argument.
  const TVarRec* argv = args.begin();
  const size_t argc = args.size();
  size_t next = 0;
  std::string out;

  auto takeArg = [&]() -> const TVarRec& {
    if (next >= argc) RaiseFormatError(format);
    return argv[next++];
  };
  // A '*' takes the number from the next argument, which must be a signed integer within
  // ±kMaxFormatWidth. Otherwise decimal digits are read. It returns false and leaves i in place if
  // neither is present.
  auto readNumber = [&](size_t& i, int& number) -> bool {
    if (i < format.size() && format[i] == '*') {
      const TVarRec& a = takeArg();
      if (!IsIntegerKind(a) || a.VType == TVarRec::Kind::UInt64 || a.VInt64 > kMaxFormatWidth ||
          a.VInt64 < -kMaxFormatWidth)
        RaiseFormatError(format);
      number = static_cast<int>(a.VInt64);
      ++i;
      return true;
    }
    if (i >= format.size() || format[i] < '0' || format[i] > '9') return false;
    Int64 n = 0;
    for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
      n = n * 10 + (format[i] - '0');
      if (n > kMaxFormatWidth) RaiseFormatError(format);
    }
    number = static_cast<int>(n);
    return true;
  };

  for (size_t i = 0; i < format.size();) {
    char c = format[i];
    if (c != '%') {
      size_t j = format.find('%', i);
      if (j == std::string_view::npos) j = format.size();
      out.append(format.substr(i, j - i));
      i = j;
      continue;
    }
    ++i;
    if (i < format.size() && format[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    bool left = false;
    int width = 0;
    int precision = -1;
    int number = 0;
    // The grammar is "%" [index ":"] ["-"] [width] ["." precision] type. A leading number followed
    // by ':' is an index, and the arguments continue from it: "%1:s %s" with "a", "b", "c" gives
    // "b c".
    if (readNumber(i, number)) {
      if (i < format.size() && format[i] == ':') {
        // Only a '*' argument can make the index negative. An index past the end fails later, in
        // takeArg.
        if (number < 0) RaiseFormatError(format);
        next = static_cast<size_t>(number);
        ++i;
        if (i < format.size() && format[i] == '-') {
          left = true;
          ++i;
        }
        if (readNumber(i, number)) width = number;
      } else {
        width = number;
      }
    } else {
      if (i < format.size() && format[i] == '-') {
        left = true;
        ++i;
      }
      if (readNumber(i, number)) width = number;
    }
    if (i < format.size() && format[i] == '.') {
      ++i;
      // A '.' must be followed by a precision.
      if (!readNumber(i, precision)) RaiseFormatError(format);
    }
    if (i >= format.size()) RaiseFormatError(format);
    char type = format[i++];
    // Type letters are case-insensitive: "%D" works like "%d".
    if (type >= 'A' && type <= 'Z') type = static_cast<char>(type + 32);
    // A negative width from '*' means left alignment, just as '-' does.
    if (width < 0) {
      left = true;
      width = -width;
    }

    const TVarRec& a = takeArg();
    std::string text;
    switch (type) {
      case 'd':
      case 'u': {
        if (!IsIntegerKind(a)) RaiseFormatError(format);
        bool negative = false;
        UInt64 magnitude;
        if (a.VType == TVarRec::Kind::UInt64) {
          magnitude = a.VUInt64;
        } else if (type == 'u') {
          // 'u' reads an Integer as 32 unsigned bits, so -1 gives 4294967295. An Int64 is read as
          // 64 bits. For 'd', the magnitude is negated in unsigned arithmetic so that the most
          // negative Int64 works.
          magnitude = a.VType == TVarRec::Kind::Integer ? static_cast<uint32_t>(a.VInt64)
                                                        : static_cast<UInt64>(a.VInt64);
        } else {
          negative = a.VInt64 < 0;
          magnitude = negative ? 0 - static_cast<UInt64>(a.VInt64) : static_cast<UInt64>(a.VInt64);
        }
        // For integers, the precision is a minimum digit count and the sign goes outside it:
        // "%.3d" with -5 gives "-005".
        text = ZeroPadded(UnsignedText(magnitude, 10), precision);
        if (negative) text.insert(0, 1, '-');
        break;
      }
      case 'x': {
        if (!IsIntegerKind(a)) RaiseFormatError(format);
        // 'x' shows the two's-complement bits: an Integer -1 gives "FFFFFFFF".
        UInt64 bits = a.VType == TVarRec::Kind::Integer ? static_cast<uint32_t>(a.VInt64)
                                                        : static_cast<UInt64>(a.VInt64);
        text = ZeroPadded(UnsignedText(bits, 16), precision);
        break;
      }
      case 'p': {
        if (a.VType != TVarRec::Kind::Pointer) RaiseFormatError(format);
        // Pointers print as two hex digits per byte, zero-padded.
        text = ZeroPadded(UnsignedText(reinterpret_cast<uintptr_t>(a.VPointer), 16),
                          static_cast<int>(sizeof(void*) * 2));
        break;
      }
      case 's': {
        if (a.VType == TVarRec::Kind::String) {
          std::string_view v = a.VString;
          // For strings, the precision caps the length in bytes before the cut back to a character
          // start.
          if (precision >= 0 && static_cast<size_t>(precision) < v.size()) {
            // Cut at a character boundary so no UTF-8 sequence is split.
            v = v.substr(0, Utf8CharStart(v, static_cast<size_t>(precision)));
          }
          text.assign(v);
        } else if (a.VType == TVarRec::Kind::Char) {
          // A Char with precision 0 prints nothing.
          if (precision != 0) text.assign(1, a.VChar);
        } else {
          RaiseFormatError(format);
        }
        break;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        if (a.VType != TVarRec::Kind::Extended && a.VType != TVarRec::Kind::Currency)
          RaiseFormatError(format);
        bool isCurrency = a.VType == TVarRec::Kind::Currency;
        Currency cur = Currency::FromScaled(a.VCurrency);
        double v = isCurrency ? cur.ToDouble() : a.VExtended;
        switch (type) {
          case 'e':
            // 'e' and 'g' default to 15 significant digits and use at least 3 exponent digits:
            // "%e" with 1234.5 gives "1.23450000000000E+003".
            text = FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3, settings);
            break;
          case 'g':
            text = FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 3, settings);
            break;
          default: {
            TFloatFormat ff = type == 'f' ? ffFixed : type == 'n' ? ffNumber : ffCurrency;
            // The default decimals are 2 for 'f' and 'n' and CurrencyDecimals for 'm'. Currency
            // arguments are printed from their exact digits, not from the double.
            int digits = precision >= 0 ? precision : type == 'm' ? settings.CurrencyDecimals : 2;
            text = isCurrency ? CurrToStrF(cur, ff, digits, settings)
                              : FloatToStrF(v, ff, kMaxDoubleDigits, digits, settings);
          }
        }
        break;
      }
      default:
        RaiseFormatError(format);
    }
    // Width only pads with blanks and never cuts text that is already longer.
    if (width > 0 && static_cast<int>(text.size()) < width) {
      size_t pad = static_cast<size_t>(width) - text.size();
      if (left)
        text.append(pad, ' ');
      else
        text.insert(0, pad, ' ');
    }
    out += text;
  }
  return out;
}

std::string Format(std::string_view format, TVarRecs args) {
  return Format(format, args, DefaultFormatSettings());
}
