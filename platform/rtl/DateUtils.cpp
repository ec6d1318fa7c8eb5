/*
 * Converts between calendar fields, text and a time value whose whole part counts days from
 * 1899-12-30 and whose fraction is the time of day. Encoding goes through DayNumber; decoding goes
 * through SplitDateTime, which rounds to the millisecond, then CivilDate. FormatDateTime runs a
 * DateTimeWriter over a picture. The TryStrTo functions run a Scanner through ScanDate and
 * ScanTime, which step over the locale text that PictureLiterals pulls from the settings' formats.
 * ScanWhole then insists the whole text was read, and the strict forms wrap the Try forms,
 * throwing EConvertError on failure.
 */
#include "platform/rtl/DateUtils.h"

#include <cmath>
#include <vector>

#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

// Days between 1899-12-30 and 1970-01-01.
constexpr Int64 kUnixDateDelta = 25569;
// Day numbers of 0001-01-01 and 9999-12-31.
constexpr Int64 kFirstDay = -693593;
constexpr Int64 kLastDay = 2958465;

// Proleptic Gregorian calendar, counted in days from 1899-12-30.
Int64 DayNumber(Int64 y, unsigned m, unsigned d) {
  // Treats January and February as the last months of the year before, so a leap day falls at the
  // end of the counted year.
  y -= m <= 2;
  // Floor division, so negative years land in the 400-year cycle below zero rather than rounding
  // toward it.
  const Int64 era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of a year that starts on March 1: March gives 0 and January (index 10) gives (1530 + 2) /
  // 5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Trace for 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe 135080. Then 4 * 146097 + 135080
  // - 719468 = 0, and adding kUnixDateDelta gives 25569.
  return era * 146097 + static_cast<Int64>(doe) - 719468 + kUnixDateDelta;
}

void CivilDate(Int64 dayNumber, Int64& y, unsigned& m, unsigned& d) {
  // Inverse of DayNumber: shifts the count back to March-based years before splitting it into
  // eras.
  Int64 z = dayNumber - kUnixDateDelta + 719468;
  const Int64 era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes away the leap days inside the era before dividing by 365, so the last day of a leap year
  // still maps to that year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<Int64>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March; 10 and 11 are January and February, which belong to the following
  // civil year.
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// The calendar day and the millisecond of the day. The time is rounded to a
// whole millisecond; a time that rounds up to midnight belongs to the next
// day. False for values outside the years 1..9999.
bool SplitDateTime(TDateTime value, Int64& day, Integer& msec) {
  // The day of slack on each side lets a value just outside the range round onto a valid day; the
  // last line makes the final decision.
  if (!std::isfinite(value) || value < kFirstDay - 1 || value > kLastDay + 1) return false;
  // trunc works toward zero and the fraction is taken as an absolute value, so -1.25 reads as day
  // -1 at 06:00, matching CombineDateTime.
  double whole = std::trunc(value);
  day = static_cast<Int64>(whole);
  // A fraction of 0.999999999 gives 86399999.9 ms, which rounds to 86400000 and is carried into
  // the day below.
  double ms = std::round(std::fabs(value - whole) * MSecsPerDay);
  msec = static_cast<Integer>(ms);
  if (msec >= MSecsPerDay) {
    msec -= MSecsPerDay;
    day += 1;
  }
  return day >= kFirstDay && day <= kLastDay;
}

// Only pads and never cuts, so Padded(2024, 2) is "2024"; callers that want two digits reduce the
// value first.
std::string Padded(Int64 v, size_t width) {
  std::string s = std::to_string(v);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

// ASCII only: bytes of multibyte UTF-8 characters pass through unchanged.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool StartsWithNoCase(std::string_view s, size_t pos, std::string_view word) {
  // Callers keep pos within s, so the unsigned subtraction does not wrap. An empty word never
  // matches, so an empty AM or PM string in the settings is passed over.
  if (word.empty() || s.size() - pos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (UpperAscii(s[pos + i]) != UpperAscii(word[i])) return false;
  return true;
}

// FormatDateTime's writer; nested formats (c, ddddd, t, ...) go two levels
// deep at most, so a format that names itself cannot recurse forever.
class DateTimeWriter {
 public:
  // When the value is outside years 1..9999 every field stays 0, and the writer prints zeros and
  // skips month names.
  DateTimeWriter(TDateTime value, const TFormatSettings& fs) : fs_(fs) {
    Int64 day = 0;
    Integer msec = 0;
    if (SplitDateTime(value, day, msec)) {
      Int64 y;
      unsigned m, d;
      CivilDate(day, y, m, d);
      year_ = static_cast<Integer>(y);
      month_ = static_cast<Integer>(m);
      day_ = static_cast<Integer>(d);
      // Adds 7 so that negative day numbers stay non-negative, then adds 6 because day 0 is a
      // Saturday: day 0 gives 6 and day 1 gives 0, Sunday.
      dayOfWeek_ = static_cast<Integer>(((day % 7) + 7 + 6) % 7);  // 0 Sunday
      hour_ = msec / 3600000;
      minute_ = msec / 60000 % 60;
      second_ = msec / 1000 % 60;
      msec_ = msec % 1000;
    }
  }

  // level counts how deep a nested format is; FormatDateTime starts at 0.
  void Append(std::string_view f, int level) {
    char lastToken = ' ';
    size_t i = 0;
    while (i < f.size()) {
      char c = f[i];
      // A multibyte UTF-8 character is copied whole, so its bytes are never read as field letters.
      // The max with 1 keeps the loop moving on a bad byte.
      if (static_cast<unsigned char>(c) >= 0x80) {
        size_t len = std::max<size_t>(Utf8CharLength(f, i), 1);
        out_.append(f.substr(i, len));
        i += len;
        continue;
      }
      // A letter takes in the run of the same letter in either case, so "YYyy" has a count of 4;
      // any other character counts as 1.
      char token = UpperAscii(c);
      size_t count = 1;
      if (IsAsciiLetter(c)) {
        while (i + count < f.size() && UpperAscii(f[i + count]) == token) ++count;
        // "m" or "mm" right after an hour run means minutes. In "hh:mm" the colon is not a letter
        // and leaves lastToken at H, while "mmm" stays a month name.
        if (token == 'M' && lastToken == 'H' && count <= 2) token = 'N';
        lastToken = token;
      }
      switch (token) {
        case 'Y':
          // Reads "yy" as the last two digits (2024 gives 24); three or more letters give the full
          // year, at least four digits wide.
          out_ += count <= 2 ? Padded(year_ % 100, 2) : Padded(year_, 4);
          break;
        // The month_ >= 1 guard keeps an undecoded value from indexing the name arrays at -1.
        case 'M':
          if (count <= 2)
            out_ += Padded(month_, count);
          else if (month_ >= 1)
            out_ += (count == 3 ? fs_.ShortMonthNames : fs_.LongMonthNames)[month_ - 1u];
          break;
        // "d" and "dd" give the day number, "ddd" and "dddd" the weekday name, "ddddd" the short
        // date, and six or more letters the long date.
        case 'D':
          if (count <= 2)
            out_ += Padded(day_, count);
          else if (count == 3)
            out_ += fs_.ShortDayNames[static_cast<size_t>(dayOfWeek_)];
          else if (count == 4)
            out_ += fs_.LongDayNames[static_cast<size_t>(dayOfWeek_)];
          else
            Nested(count == 5 ? fs_.ShortDateFormat : fs_.LongDateFormat, level);
          break;
        case 'E':
          // Padded never cuts, so "e" and "ee" both print the whole year; "ee" only adds a zero
          // below 10.
          out_ += Padded(year_, count == 1 ? 1 : 2);
          break;
        case 'G':
          out_ += "A.D.";
          break;
        case 'H': {
          Integer h = hour_;
          // Only when a marker follows does the hour use the 12-hour clock: 13 becomes 1, and both
          // 0 and 12 become 12.
          if (UsesTwelveHourClock(f, i + count)) h = h % 12 == 0 ? 12 : h % 12;
          out_ += Padded(h, count == 1 ? 1 : 2);
          break;
        }
        case 'N':
          out_ += Padded(minute_, count == 1 ? 1 : 2);
          break;
        case 'S':
          out_ += Padded(second_, count == 1 ? 1 : 2);
          break;
        case 'Z':
          out_ += Padded(msec_, count == 1 ? 1 : 3);
          break;
        case 'T':
          // "t" gives the short time; "tt" or longer gives the long time.
          Nested(count == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, level);
          break;
        case 'C':
          Nested(fs_.ShortDateFormat, level);
          // The time is left out at exactly midnight to the second; milliseconds are not checked,
          // so 00:00:00.500 prints the date alone.
          if (hour_ != 0 || minute_ != 0 || second_ != 0) {
            out_.push_back(' ');
            Nested(fs_.LongTimeFormat, level);
          }
          break;
        case 'A': {
          bool pm = hour_ >= 12;
          // "AM/PM" and "A/P" copy the picture's own letters, so "am/pm" yields "am" or "pm" in
          // that case. "AMPM" uses the strings in the settings.
          if (StartsWithNoCase(f, i, "AM/PM")) {
            out_.append(f.substr(i + (pm ? 3 : 0), 2));
            count = 5;
          } else if (StartsWithNoCase(f, i, "A/P")) {
            out_.push_back(f[i + (pm ? 2 : 0)]);
            count = 3;
          } else if (StartsWithNoCase(f, i, "AMPM")) {
            out_ += pm ? fs_.TimePMString : fs_.TimeAMString;
            count = 4;
          } else {
            out_.push_back(c);
            count = 1;
          }
          break;
        }
        case '/':
          // The '/' and ':' placeholders take the separators from the settings.
          out_.push_back(fs_.DateSeparator);
          break;
        case ':':
          out_.push_back(fs_.TimeSeparator);
          break;
        case '\'':
        case '"': {
          // Quoted text is copied without its quotes. For "'at' h", close is 3 and count is 4; an
          // unclosed quote runs to the end of the picture.
          size_t close = f.find(c, i + 1);
          if (close == std::string_view::npos) close = f.size();
          out_.append(f.substr(i + 1, close - i - 1));
          count = close < f.size() ? close - i + 1 : close - i;
          break;
        }
        // Letters that are not fields, and every other character, are copied as written, the whole
        // run at once.
        default:
          out_.append(f.substr(i, count));
      }
      i += count;
    }
  }

  // Moves the buffer out, so Result gives the text only once.
  std::string Result() { return std::move(out_); }

 private:
  void Nested(std::string_view f, int level) {
    if (level < 2) Append(f, level + 1);
  }

  // An hour is on the 12-hour clock when an am/pm marker follows it before
  // the next hour letter.
  static bool UsesTwelveHourClock(std::string_view f, size_t from) {
    // Skips quoted text, so a quoted "am" does not switch the hour to the 12-hour clock.
    char quote = 0;
    for (size_t i = from; i < f.size(); ++i) {
      char c = f[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == 'a' || c == 'A') {
        return StartsWithNoCase(f, i, "AM/PM") || StartsWithNoCase(f, i, "A/P") ||
               StartsWithNoCase(f, i, "AMPM");
      } else if (c == 'h' || c == 'H') {
        return false;
      }
    }
    return false;
  }

  // A reference: the settings must outlive the writer, which FormatDateTime makes sure of by
  // keeping the writer within its call.
  const TFormatSettings& fs_;
  std::string out_;
  Integer year_ = 0, month_ = 0, day_ = 0, dayOfWeek_ = 0;
  Integer hour_ = 0, minute_ = 0, second_ = 0, msec_ = 0;
};

// ---------------------------------------------------------------------------
// Reading dates and times.

enum class DateOrder { MDY, DMY, YMD };

// Only the first field letter outside quotes counts: "dd/mm/yyyy" gives DMY, and a picture with no
// field letter gives MDY.
DateOrder DateOrderOf(std::string_view format) {
  char quote = 0;
  for (char c : format) {
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    switch (UpperAscii(c)) {
      case '\'':
      case '"': quote = c; break;
      case 'E':
      case 'Y': return DateOrder::YMD;
      case 'M': return DateOrder::MDY;
      case 'D': return DateOrder::DMY;
      default: break;
    }
  }
  return DateOrder::MDY;
}

// The texts a picture writes between and around its fields: quoted runs and
// plain characters other than field letters and the two separator
// placeholders, with their blanks trimmed. A locale's date may read
// 2024年03月05日: its parser must step over 年, 月 and 日 as the writer put them.
std::vector<std::string> PictureLiterals(std::string_view picture) {
  std::vector<std::string> result;
  std::string run;
  auto flush = [&]() {
    const size_t first = run.find_first_not_of(' ');
    // Blanks are trimmed and runs made only of blanks are dropped, so every text is non-empty.
    // "dd. mm. yyyy" gives two "." entries.
    if (first != std::string::npos) result.push_back(run.substr(first, run.find_last_not_of(' ') - first + 1));
    run.clear();
  };
  for (size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'' || c == '"') {
      size_t close = picture.find(c, i + 1);
      if (close == std::string_view::npos) close = picture.size();
      run.append(picture.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    // AM/PM markers end a run like fields do, so the marker letters never become literal text; a
    // lone 'a' stays in the run.
    if (c == 'a' || c == 'A') {
      const size_t n = StartsWithNoCase(picture, i, "AM/PM") ? 5
                       : StartsWithNoCase(picture, i, "AMPM") ? 4
                       : StartsWithNoCase(picture, i, "A/P")  ? 3
                                                              : 0;
      if (n > 0) {
        flush();
        i += n;
        continue;
      }
    }
    // '/' and ':' are left out because the scanners match the separators from the settings on
    // their own.
    if (std::string_view("dDmMyYeEgGhHnNsSzZtTcC/:").find(c) != std::string_view::npos) {
      flush();
      ++i;
      continue;
    }
    run.push_back(c);
    ++i;
  }
  flush();
  return result;
}

// Reads a text from left to right. Each read skips leading spaces (only ' ') and moves the
// position only on success, except Number on a tenth digit.
class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}

  void SkipBlanks() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= s_.size();
  }
  bool Char(char c) {
    SkipBlanks();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Up to nine digits; `digits` tells how many were read.
  bool Number(Integer& value, int& digits) {
    SkipBlanks();
    value = 0;
    digits = 0;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
      // The nine-digit cap keeps value at or below 999999999; a tenth digit fails the read.
      if (digits == 9) return false;
      value = value * 10 + (s_[pos_] - '0');
      ++digits;
      ++pos_;
    }
    return digits > 0;
  }
  bool Keyword(std::string_view word) {
    SkipBlanks();
    if (!StartsWithNoCase(s_, pos_, word)) return false;
    pos_ += word.size();
    return true;
  }
  // Steps over any run of the given texts; answers whether it met one.
  bool Literals(const std::vector<std::string>& texts) {
    bool met = false;
    for (bool again = true; again;) {
      again = false;
      SkipBlanks();
      // The first text that matches wins. An empty text would match forever; PictureLiterals never
      // yields one.
      for (const std::string& text : texts)
        if (s_.substr(pos_, text.size()) == text) {
          pos_ += text.size();
          met = again = true;
          break;
        }
    }
    return met;
  }
  // True when only blanks stand between the last read and the next digit.
  bool BlankBeforeDigit() const {
    size_t p = pos_;
    // Needs at least one blank right at the position, and moves nothing, so Number still skips the
    // blanks afterwards.
    if (p >= s_.size() || s_[p] != ' ') return false;
    while (p < s_.size() && s_[p] == ' ') ++p;
    return p < s_.size() && s_[p] >= '0' && s_[p] <= '9';
  }
  size_t Pos() const { return pos_; }
  void SetPos(size_t pos) { pos_ = pos; }

 private:
  // A view: the scanned text must outlive the Scanner.
  std::string_view s_;
  size_t pos_ = 0;
};

// Blanks may separate the parts of a date only where the caller says so
// (texts that Variants convert), and then all three parts must be there; a
// date written so with a four-digit year first reads year, month, day.
bool ScanDateParts(Scanner& sc, TDateTime& date, const TFormatSettings& fs, bool blanksSeparate) {
  // Literal text is taken only from the short date picture.
  const std::vector<std::string> literals = PictureLiterals(fs.ShortDateFormat);
  bool blankSeparated = false;
  auto separator = [&]() {
    // A blank counts as a separator only when a digit follows it. Otherwise locale text, then the
    // date separator, is tried, and either one counts.
    if (blanksSeparate && sc.BlankBeforeDigit()) return blankSeparated = true;
    const bool literal = sc.Literals(literals);
    return sc.Char(fs.DateSeparator) || literal;
  };
  Integer n1, n2, n3 = 0;
  int l1, l2, l3 = 0;
  // Steps over text that the picture writes before its first field.
  sc.Literals(literals);
  if (!sc.Number(n1, l1) || !separator() || !sc.Number(n2, l2)) return false;
  bool three = false;
  const size_t afterSecond = sc.Pos();
  if (separator()) {
    if (sc.Number(n3, l3)) {
      three = true;
    } else {
      // What followed was the text after the last field, not a separator.
      sc.SetPos(afterSecond);
    }
  }
  sc.Literals(literals);
  // Two numbers apart are not yet a date: "1 2" stays a text.
  if (blankSeparated && !three) return false;
  DateOrder order = DateOrderOf(fs.ShortDateFormat);
  // With blank separators, a first part of three or more digits is taken as the year: "2024 3 5"
  // reads 2024-03-05.
  if (blanksSeparate && three && l1 >= 3) order = DateOrder::YMD;
  Integer y, m, d;
  int yearDigits = 4;
  Word currentYear, unusedMonth, unusedDay;
  // The current year fills in a missing year and anchors the two-digit window; each call reads the
  // clock.
  DecodeDate(Date(), currentYear, unusedMonth, unusedDay);
  // With two parts the year comes from the clock, and a YMD picture is read as month then day.
  if (!three) {
    y = currentYear;
    if (order == DateOrder::DMY) {
      d = n1;
      m = n2;
    } else {
      m = n1;
      d = n2;
    }
  } else {
    switch (order) {
      case DateOrder::MDY: m = n1; d = n2; y = n3; yearDigits = l3; break;
      case DateOrder::DMY: d = n1; m = n2; y = n3; yearDigits = l3; break;
      default: y = n1; m = n2; d = n3; yearDigits = l1; break;
    }
  }
  // With the current year 2024 and a window of 50, the base is 1974: "05" gives 1905, which is
  // below the base and moves to 2005, while "80" stays 1980. A four-digit "0005" is year 5.
  if (yearDigits <= 2) {
    Integer centuryBase = currentYear - fs.TwoDigitYearCenturyWindow;
    y += centuryBase / 100 * 100;
    if (fs.TwoDigitYearCenturyWindow > 0 && y < centuryBase) y += 100;
  }
  // Checks the range before casting to Word, so 65537 cannot wrap into a small, valid-looking day.
  if (y < 0 || y > 65535 || m < 0 || m > 65535 || d < 0 || d > 65535) return false;
  // TryEncodeDate does the calendar check, so 2023-02-29 fails here.
  return TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d), date);
}

bool ScanDate(Scanner& sc, TDateTime& date, const TFormatSettings& fs) { return ScanDateParts(sc, date, fs, false); }

// 0 for AM, 12 for PM, -1 for no marker.
int ScanMarker(Scanner& sc, const TFormatSettings& fs) {
  // Tries the locale strings before the English ones, ignoring ASCII case.
  if (sc.Keyword(fs.TimeAMString) || sc.Keyword("AM")) return 0;
  if (sc.Keyword(fs.TimePMString) || sc.Keyword("PM")) return 12;
  return -1;
}

bool ScanTime(Scanner& sc, TDateTime& time, const TFormatSettings& fs) {
  std::vector<std::string> literals = PictureLiterals(fs.LongTimeFormat);
  for (std::string& text : PictureLiterals(fs.ShortTimeFormat)) literals.push_back(std::move(text));
  // A separator, or the text the picture writes after a field (时, 分).
  auto separator = [&]() {
    // A separator counts only when a number follows it; otherwise the position goes back, and text
    // such as a closing unit or a marker is left for the later reads.
    const size_t at = sc.Pos();
    const bool literal = sc.Literals(literals);
    if (sc.Char(fs.TimeSeparator) || literal) {
      Integer unused;
      int digits;
      const size_t before = sc.Pos();
      if (sc.Number(unused, digits)) {
        sc.SetPos(before);
        return true;
      }
    }
    sc.SetPos(at);
    return false;
  };
  int base = ScanMarker(sc, fs);
  sc.Literals(literals);
  Integer hour, minute = 0, second = 0, msec = 0;
  int digits;
  // A bare number is an hour: "7" reads as 07:00.
  if (!sc.Number(hour, digits)) return false;
  if (separator()) {
    if (!sc.Number(minute, digits)) return false;
    if (separator()) {
      if (!sc.Number(second, digits)) return false;
      if (sc.Char(fs.DecimalSeparator)) {
        Integer fraction;
        if (!sc.Number(fraction, digits)) return false;
        // The digits are a fraction of a second: ".5" is 500 ms, not 5.
        while (digits > 3) {
          // ".1234" keeps 123 ms, because digits past the third are cut, not rounded.
          fraction /= 10;
          --digits;
        }
        while (digits < 3) {
          fraction *= 10;
          ++digits;
        }
        msec = fraction;
      }
    }
  }
  sc.Literals(literals);
  if (base < 0) base = ScanMarker(sc, fs);
  sc.Literals(literals);
  // A marked hour must be 1 to 12. 12 AM becomes 0 and 12 PM becomes 12, while "0 AM" and "13 PM"
  // fail.
  if (base >= 0) {
    if (hour == 0 || hour > 12) return false;
    if (hour == 12) hour = 0;
    hour += base;
  }
  if (hour > 23 || minute > 59 || second > 59) return false;
  return TryEncodeTime(static_cast<Word>(hour), static_cast<Word>(minute), static_cast<Word>(second),
                       static_cast<Word>(msec), time);
}

[[noreturn]] void RaiseBad(const char* what, std::string_view s) {
  throw EConvertError("'" + std::string(s) + "' is not a valid " + what);
}

using ScanFn = bool (*)(Scanner&, TDateTime&, const TFormatSettings&);
using TryConvertFn = bool (*)(std::string_view, TDateTime&, const TFormatSettings&);

// The text must be the one value and nothing more; value is untouched otherwise.
bool ScanWhole(std::string_view s, TDateTime& value, const TFormatSettings& settings, ScanFn scan) {
  Scanner sc(s);
  TDateTime v = 0;
  // AtEnd skips trailing blanks, so spaces may follow the value; v is written back only on
  // success.
  if (!scan(sc, v, settings) || !sc.AtEnd()) return false;
  value = v;
  return true;
}

TDateTime ConvertOrRaise(std::string_view s, const TFormatSettings& settings,
                         TryConvertFn tryConvert, const char* what) {
  TDateTime v = 0;
  if (!tryConvert(s, v, settings)) RaiseBad(what, s);
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

Word DaysInAMonth(Word year, Word month) {
  static constexpr Word kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gives 0 for a month outside 1..12, which IsValidDate then rejects.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Mended: the years 1 to 99 are valid dates, which EncodeDate encodes; it
// refused them, holding dates to the range that has a text as a Variant.
bool IsValidDate(Word year, Word month, Word day) {
  return year >= 1 && year <= MaxDateTimeYear && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInAMonth(year, month);
}

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
  if (!IsValidDate(year, month, day)) return false;
  // Trace: 1899-12-30 gives 0 and 1970-01-01 gives 25569. On failure date is left untouched.
  date = static_cast<TDateTime>(DayNumber(year, month, day));
  return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
  TDateTime d = 0;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
  if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000) return false;
  // Works in double so hour * 3600000 cannot overflow; the result lies in [0, 1), with 12:00
  // giving 0.5.
  time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
  TDateTime t = 0;
  if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError("Invalid argument to time encode");
  return t;
}

TDateTime CombineDateTime(TDateTime date, TDateTime time) {
  // Before day 0 the time is subtracted: day -1 with 06:00 gives -1.25, which SplitDateTime reads
  // back as day -1 at 06:00.
  return date >= 0 ? date + time : date - time;
}

void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min,
                    Word& sec, Word& msec) {
  Int64 dayNumber = 0;
  Integer ms = 0;
  // Every field is zeroed first, so a year of 0 tells callers that the value could not be decoded.
  year = month = day = hour = min = sec = msec = 0;
  if (!SplitDateTime(value, dayNumber, ms)) return;
  Int64 y;
  unsigned m, d;
  CivilDate(dayNumber, y, m, d);
  year = static_cast<Word>(y);
  month = static_cast<Word>(m);
  day = static_cast<Word>(d);
  hour = static_cast<Word>(ms / 3600000);
  min = static_cast<Word>(ms / 60000 % 60);
  sec = static_cast<Word>(ms / 1000 % 60);
  msec = static_cast<Word>(ms % 1000);
}

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
  Word h, n, s, z;
  DecodeDateTime(date, year, month, day, h, n, s, z);
}

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
  Word y, m, d;
  DecodeDateTime(time, y, m, d, hour, min, sec, msec);
  if (y == 0) {
    // Far outside the calendar the time of day still has a meaning.
    double ms = std::isfinite(time) ? std::round(std::fabs(time - std::trunc(time)) * MSecsPerDay) : 0;
    // The modulo turns a fraction that rounds up to a full day into 00:00:00.000.
    Integer total = static_cast<Integer>(ms) % MSecsPerDay;
    hour = static_cast<Word>(total / 3600000);
    min = static_cast<Word>(total / 60000 % 60);
    sec = static_cast<Word>(total / 1000 % 60);
    msec = static_cast<Word>(total % 1000);
  }
}

Integer DayOfWeek(TDateTime date) {
  // The bound keeps the cast to Int64 in range; non-finite and huge values give 0.
  if (!std::isfinite(date) || std::fabs(date) > 1e15) return 0;
  Int64 day = static_cast<Int64>(std::trunc(date));
  // Returns 1 for Sunday through 7 for Saturday; day 0 gives 7.
  return static_cast<Integer>(((day % 7) + 7 + 6) % 7 + 1);
}

TDateTime IncMonth(TDateTime date, Integer months) {
  Word y, m, d;
  DecodeDate(date, y, m, d);
  if (y == 0) return date;
  // Counts months from year 0. For 2024-01 and -1 the total is 24287, giving year 2023 and month
  // 12.
  Int64 total = static_cast<Int64>(y) * 12 + (m - 1) + months;
  Int64 ny = total >= 0 ? total / 12 : (total - 11) / 12;
  Word nm = static_cast<Word>(total - ny * 12 + 1);
  if (ny < 1 || ny > MaxDateTimeYear) throw EConvertError("Invalid argument to date encode");
  Word dim = DaysInAMonth(static_cast<Word>(ny), nm);
  // Clamps the day to the target month, so January 31 plus one month gives February 28, or 29 in a
  // leap year.
  TDateTime result = EncodeDate(static_cast<Word>(ny), nm, d > dim ? dim : d);
  // Carries the time of day over, using CombineDateTime so that dates before day 0 keep it.
  return CombineDateTime(result, std::fabs(date - std::trunc(date)));
}

TDateTime Now() { return ClockNow(); }
// Each of these reads the clock on its own, so calling Date and then Time can straddle midnight.
TDateTime Date() { return std::trunc(ClockNow()); }
TDateTime Time() {
  TDateTime now = ClockNow();
  return now - std::trunc(now);
}

std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings) {
  DateTimeWriter writer(value, settings);
  // An empty format is treated as "c".
  writer.Append(format.empty() ? std::string_view("c") : format, 0);
  return writer.Result();
}

std::string FormatDateTime(std::string_view format, TDateTime value) {
  return FormatDateTime(format, value, DefaultFormatSettings());
}

std::string DateToStr(TDateTime date, const TFormatSettings& settings) {
  // "ddddd" is the short date picture and "tt" the long time; "c" prints the date, plus the time
  // unless it is midnight.
  return FormatDateTime("ddddd", date, settings);
}
std::string DateToStr(TDateTime date) { return DateToStr(date, DefaultFormatSettings()); }
std::string TimeToStr(TDateTime time, const TFormatSettings& settings) {
  return FormatDateTime("tt", time, settings);
}
std::string TimeToStr(TDateTime time) { return TimeToStr(time, DefaultFormatSettings()); }
std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime("c", value, settings);
}
std::string DateTimeToStr(TDateTime value) { return DateTimeToStr(value, DefaultFormatSettings()); }

bool TryStrToDate(std::string_view s, TDateTime& value, const TFormatSettings& settings) {
  return ScanWhole(s, value, settings, ScanDate);
}
bool TryStrToDate(std::string_view s, TDateTime& value) {
  return TryStrToDate(s, value, DefaultFormatSettings());
}
TDateTime StrToDate(std::string_view s, const TFormatSettings& settings) {
  return ConvertOrRaise(s, settings, TryStrToDate, "date");
}
TDateTime StrToDate(std::string_view s) { return StrToDate(s, DefaultFormatSettings()); }
TDateTime StrToDateDef(std::string_view s, TDateTime defaultValue) {
  TDateTime d = 0;
  return TryStrToDate(s, d) ? d : defaultValue;
}

bool TryStrToTime(std::string_view s, TDateTime& value, const TFormatSettings& settings) {
  return ScanWhole(s, value, settings, ScanTime);
}
bool TryStrToTime(std::string_view s, TDateTime& value) {
  return TryStrToTime(s, value, DefaultFormatSettings());
}
TDateTime StrToTime(std::string_view s, const TFormatSettings& settings) {
  return ConvertOrRaise(s, settings, TryStrToTime, "time");
}
TDateTime StrToTime(std::string_view s) { return StrToTime(s, DefaultFormatSettings()); }

bool TryStrToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& settings) {
  Scanner sc(s);
  TDateTime d = 0;
  // "12/05 10:30" reads as a date, then the time after the blank; value is written only when the
  // whole text was read.
  if (ScanDate(sc, d, settings)) {
    if (sc.AtEnd()) {
      value = d;
      return true;
    }
    TDateTime t = 0;
    if (ScanTime(sc, t, settings) && sc.AtEnd()) {
      value = CombineDateTime(d, t);
      return true;
    }
  }
  // Falls back to a time alone, such as "3:15", whose date part is day 0.
  return TryStrToTime(s, value, settings);
}
bool TryStrToDateTime(std::string_view s, TDateTime& value) {
  return TryStrToDateTime(s, value, DefaultFormatSettings());
}
TDateTime StrToDateTime(std::string_view s, const TFormatSettings& settings) {
  return ConvertOrRaise(s, settings, TryStrToDateTime, "date and time");
}
TDateTime StrToDateTime(std::string_view s) { return StrToDateTime(s, DefaultFormatSettings()); }

bool TryTextToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& settings) {
  if (TryStrToDateTime(s, value, settings)) return true;
  Scanner sc(s);
  TDateTime d = 0;
  // Retries with blank separators, so "2024 3 5 10:30" reads as 2024-03-05 10:30.
  if (!ScanDateParts(sc, d, settings, true)) return false;
  if (sc.AtEnd()) {
    value = d;
    return true;
  }
  TDateTime t = 0;
  if (!ScanTime(sc, t, settings) || !sc.AtEnd()) return false;
  value = CombineDateTime(d, t);
  return true;
}
