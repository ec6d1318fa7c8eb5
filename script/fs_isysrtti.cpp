/*
 * Supplies the scripts' standard library. The TFunctions constructor declares the basic types, the
 * constants True, False, nil and Null, the var type codes, a string helper item, an array helper
 * item and each library function by its Pascal-style syntax, handing each group to one dispatcher.
 * A dispatcher receives the called name and a TfsMethodHelper and compares the name against
 * upper-case names. It reads arguments by index, writes var parameters back through SetArg and
 * returns the result as a Variant, with 0 for a name it does not know. The sizes of texts and
 * arrays that a call would build are checked with fsCheckTextBytes or fsCheckArrayElements before
 * they are built, and Register installs the module's factory once.
 */
#include "script/fs_isysrtti.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/forms/Mask.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "script/fs_iparser.h"

namespace fs_isysrtti {

VXN_IMPLEMENT_CLASS(TFunctions, TfsRTTIModule)

namespace {

// Category names passed with each declaration, so that the functions are grouped by kind.
const char* const ctString = "ctString";
const char* const ctDate = "ctDate";
const char* const ctConv = "ctConv";
const char* const ctFormat = "ctFormat";
const char* const ctMath = "ctMath";
const char* const ctOther = "ctOther";

// Parameters are read by 0-based index in their declared order.
Variant Arg(TfsMethodHelper* caller, Integer i) { return caller->ParamValueAt(i); }
std::string Str(TfsMethodHelper* caller, Integer i) { return VarToStr(Arg(caller, i)); }
// The text of v: its own when it holds one, else its conversion, kept in
// converted.
const std::string& TextOf(const Variant& v, std::string& converted) {
  // The returned reference is either v's own text or converted, so both must outlive its use; no
  // copy is made when v already holds text.
  if (const std::string* text = v.StringData()) return *text;
  return converted = VarToStr(v);
}
Double Num(TfsMethodHelper* caller, Integer i) { return Arg(caller, i).AsDouble(); }
// Integer arguments are read in the scripts' one integer width, 64 bits.
Int64 Int(TfsMethodHelper* caller, Integer i) { return Arg(caller, i).AsInt64(); }
// A text made here is moved in (SetArg(c, i, std::move(text))): the Variant
// takes it without a copy, and the parameter shares it.
void SetArg(TfsMethodHelper* caller, Integer i, const Variant& v) { caller->Params(i)->SetValue(v); }

// An integer result: an Integer when it fits 32 bits, else a 64-bit one.
Variant IntegerValue(Int64 n) {
  // 3000000000 does not fit and stays 64-bit; -5 becomes an Integer.
  if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<Integer>(n);
  return n;
}

// A position or count of the class library's string routines, brought into
// the range where it means the same for a text of size bytes: below 1 is
// before the start, past size + 1 is past the end.
Integer TextPlace(Int64 n, size_t size) {
  // With size 5, -3 becomes 0 and 100 becomes 6; the size is capped below INT32_MAX so that size +
  // 1 still fits an Integer.
  const Int64 end = static_cast<Int64>(std::min<size_t>(size, INT32_MAX - 1)) + 1;
  return static_cast<Integer>(std::clamp<Int64>(n, 0, end));
}

// A length that a text or an array can be given; a longer one is refused.
Integer NewLength(Int64 n) {
  // A negative length becomes 0.
  if (n > INT32_MAX) throw ERangeError(SRangeError);
  return static_cast<Integer>(std::max<Int64>(0, n));
}

// A date or time part: one outside the range of a Word is a value the
// encoder refuses (every part of 65535 is invalid), never another value.
Word DatePart(TfsMethodHelper* caller, Integer i) {
  const Int64 n = Int(caller, i);
  // Wrapping would turn 70000 into 4464, which could pass as a year; 65535 makes the encoder
  // refuse it instead.
  return n < 0 || n > 65535 ? Word{65535} : static_cast<Word>(n);
}

// The Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool LeapYear(Int64 year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// ---------------------------------------------------------------------------
// Format over a script's array: each conversion is formatted on its own with
// its own argument, so every argument is type-checked by the class library's
// Format (a mismatch raises its conversion error) and no text is cut short.

Variant ArgumentAt(const Variant& args, Integer index) {
  // A single value that is not an array serves as argument 0; an empty value gives no arguments.
  if (!VarIsArray(args)) {
    if (index == 0 && !VarIsClear(args)) return args;
    throw EConvertError("No argument for format '" + std::to_string(index) + "'");
  }
  const Integer low = VarArrayLowBound(args, 1), high = VarArrayHighBound(args, 1);
  // Indices count from the array's low bound: for bounds 1..3, index 0 is element 1 and index 3
  // fails.
  if (index < 0 || low + index > high) throw EConvertError("No argument for format");
  return VarArrayGet(args, {low + index});
}

std::string FormatOne(const std::string& spec, const Variant& v) {
  // The Variant's type chooses the C++ type handed to Format, so the conversion letter is checked
  // against it. Small integer kinds go as int, LongWord and Int64 as long long, floating kinds,
  // currency and dates as double, text kinds as a string, and any other kind as 0.
  switch (VarType(v)) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord: return Format(spec, {static_cast<int>(v.AsInteger())});
    case varLongWord:
    case varInt64: return Format(spec, {static_cast<long long>(v.AsInt64())});
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate: return Format(spec, {v.AsDouble()});
    case varBoolean: return Format(spec, {v.AsBoolean()});
    case varString:
    case varOleStr: {
      const std::string s = VarToStr(v);
      return Format(spec, {s});
    }
    default: return Format(spec, {0});
  }
}

// A width or precision past the script's text limit is refused before the
// class library pads the text out to it.
void CheckFormatWidths(const std::string& spec) {
  // Each run of digits is checked as it grows, so "%5.10d" checks 5 and then 10. The running value
  // is capped one past fsMaxValueBytes so a long run of digits cannot overflow.
  uint64_t n = 0;
  for (char ch : spec) {
    if (ch >= '0' && ch <= '9') {
      n = std::min<uint64_t>(n * 10 + static_cast<uint64_t>(ch - '0'), fsMaxValueBytes + 1);
      fsCheckTextBytes(n);
    } else {
      n = 0;
    }
  }
}

std::string ScriptFormat(const std::string& format, const Variant& args) {
  std::string out;
  Integer next = 0;
  size_t i = 0;
  // Plain bytes are copied and "%%" gives one '%'. Each conversion is cut out into its own spec
  // without the index, formatted with one argument and appended.
  while (i < format.size()) {
    if (format[i] != '%') {
      out.push_back(format[i++]);
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out.push_back('%');
      i += 2;
      continue;
    }
    // %[index:][-][width][.prec]type, with "*" for width or precision.
    size_t j = i + 1;
    std::string spec = "%";
    auto digits = [&](size_t from) {
      size_t k = from;
      while (k < format.size() && format[k] >= '0' && format[k] <= '9') ++k;
      return k;
    };
    size_t k = digits(j);
    // Digits followed by ':' are an argument index and set next, so later conversions go on from
    // it: "%1:s %s" uses arguments 1 and 2. A ':' with no digits before it is not an index.
    if (k < format.size() && format[k] == ':' && k > j) {
      next = static_cast<Integer>(std::stol(format.substr(j, k - j)));
      j = k + 1;
    }
    if (j < format.size() && format[j] == '-') spec += format[j++];
    // A '*' takes the next argument as the number, before the conversion's own argument: "%*d"
    // over [5, 42] builds "%5d" and formats 42.
    auto widthOrStar = [&]() {
      if (j < format.size() && format[j] == '*') {
        spec += std::to_string(ArgumentAt(args, next++).AsInteger());
        ++j;
      } else {
        k = digits(j);
        spec += format.substr(j, k - j);
        j = k;
      }
    };
    widthOrStar();
    if (j < format.size() && format[j] == '.') {
      spec += format[j++];
      widthOrStar();
    }
    // A format that ends inside a conversion has no type letter and raises.
    if (j >= format.size()) throw EConvertError("Format '" + format + "' invalid or incompatible with argument");
    spec += format[j++];
    // The widths are checked on the finished spec, after each '*' has been replaced by its number.
    CheckFormatWidths(spec);
    out += FormatOne(spec, ArgumentAt(args, next++));
    // The growing output is checked after each conversion, so a long result is refused before the
    // next conversion is added.
    fsCheckTextBytes(out.size());
    i = j;
  }
  return out;
}

// Every letter is lowered first; then the first character and each character after a space are
// raised, so "jOHN smith" gives "John Smith". Only a space starts a new name, not a tab or a
// hyphen.
std::string NameCase(const std::string& s) {
  std::string r = AnsiLowerCase(s);
  bool start = true;
  std::string out;
  for (size_t i = 0; i < r.size();) {
    // Whole characters, so a multi-byte character is cased as one.
    size_t len = 1;
    const auto c = static_cast<unsigned char>(r[i]);
    // The character's byte count comes from its lead byte; a stray continuation byte counts as
    // one.
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    const std::string ch = r.substr(i, len);
    out += start ? AnsiUpperCase(ch) : ch;
    start = ch == " ";
    i += len;
  }
  return out;
}

// Length: the elements of an array's first dimension, else the bytes of the
// value as text.
Int64 LengthOf(const Variant& v) {
  // Bounds 0..4 give 5; only the first dimension is counted.
  if (VarIsArray(v)) return Int64{VarArrayHighBound(v, 1)} - VarArrayLowBound(v, 1) + 1;
  if (const std::string* text = v.StringData()) return static_cast<Int64>(text->size());
  return static_cast<Int64>(VarToStr(v).size());
}

Variant StringFunctions(TObject*, TClass, const std::string& name, TfsMethodHelper* c) {
  if (name == "LENGTH") return IntegerValue(LengthOf(Arg(c, 0)));
  if (name == "COPY") {
    const std::string s = Str(c, 0);
    // Start and count are clamped on the text's size before Copy: Copy of 'abc' from -5 for 100
    // passes 0 and 4.
    return Copy(s, TextPlace(Int(c, 1), s.size()), TextPlace(Int(c, 2), s.size()));
  }
  if (name == "POS") return Pos(Str(c, 0), Str(c, 1));
  if (name == "DELETE" || name == "DELETESTR") {
    std::string s = Str(c, 0);
    Delete(s, TextPlace(Int(c, 1), s.size()), TextPlace(Int(c, 2), s.size()));
    // The changed text is written back to the var parameter s.
    SetArg(c, 0, std::move(s));
    return Null();
  }
  if (name == "INSERT") {
    // The lengths are checked on the arguments' own texts, before either is
    // copied: a refused insert takes no memory for them.
    const Variant source = Arg(c, 0), target = Arg(c, 1);
    std::string sourceText, targetText;
    const std::string& s = TextOf(source, sourceText);
    fsCheckTextBytes(uint64_t{s.size()} + TextOf(target, targetText).size());
    // The target's own text is copied out of its Variant, or its already converted text is moved
    // in.
    std::string s2 = target.StringData() ? *target.StringData() : std::move(targetText);
    // The position is clamped on the target's size, because the source is inserted into the
    // target.
    Insert(s, s2, TextPlace(Int(c, 2), s2.size()));
    SetArg(c, 1, std::move(s2));
    return Null();
  }
  if (name == "UPPERCASE") return AnsiUpperCase(Str(c, 0));
  if (name == "LOWERCASE") return AnsiLowerCase(Str(c, 0));
  if (name == "TRIM") return Trim(Str(c, 0));
  if (name == "NAMECASE") return NameCase(Str(c, 0));
  if (name == "COMPARETEXT") return AnsiCompareText(Str(c, 0), Str(c, 1));
  // Mended: Chr, Ord and #nnn agree on what a character code is (the code
  // point of a UTF-8 character), so Ord(Chr(n)) = n; Chr took the low byte and
  // Ord read the first byte of the character's UTF-8 form.
  if (name == "CHR") return fsCharOfCode(Int(c, 0));
  if (name == "ORD") return fsCodeOfChar(Str(c, 0));
  if (name == "SETLENGTH") {
    Variant v = Arg(c, 0);
    const Integer length = NewLength(Int(c, 1));
    // A text is checked against the limit before it is converted and resized; a longer length pads
    // it with spaces, so 'ab' set to 4 becomes 'ab  '.
    if (VarIsStr(v)) {
      fsCheckTextBytes(static_cast<uint64_t>(length));
      std::string s = VarToStr(v);
      s.resize(static_cast<size_t>(length), ' ');
      SetArg(c, 0, std::move(s));
    } else {
      // The last dimension is redimensioned: the others multiply it.
      Int64 elements = length;
      // For a 3 by 4 array set to length 10, 3 * 10 = 30 elements are checked.
      if (VarIsArray(v))
        for (Integer d = 1; d < VarArrayDimCount(v); ++d)
          elements *= std::max<Int64>(0, Int64{VarArrayHighBound(v, d)} - VarArrayLowBound(v, d) + 1);
      fsCheckArrayElements(elements);
      // The last dimension gets length - 1 as its high bound, and the changed array is written
      // back.
      VarArrayRedim(v, length - 1);
      SetArg(c, 0, v);
    }
    return Null();
  }
  return 0;
}

Variant DateFunctions(TObject*, TClass, const std::string& name, TfsMethodHelper* c) {
  if (name == "ENCODEDATE") return VarFromDateTime(EncodeDate(DatePart(c, 0), DatePart(c, 1), DatePart(c, 2)));
  if (name == "DECODEDATE") {
    Word y = 0, m = 0, d = 0;
    // The year, month and day are written back to the var parameters 1 to 3 as Integers.
    DecodeDate(Num(c, 0), y, m, d);
    SetArg(c, 1, Integer{y});
    SetArg(c, 2, Integer{m});
    SetArg(c, 3, Integer{d});
    return Null();
  }
  if (name == "ENCODETIME")
    return VarFromDateTime(EncodeTime(DatePart(c, 0), DatePart(c, 1), DatePart(c, 2), DatePart(c, 3)));
  if (name == "DECODETIME") {
    Word h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(Num(c, 0), h, m, s, ms);
    SetArg(c, 1, Integer{h});
    SetArg(c, 2, Integer{m});
    SetArg(c, 3, Integer{s});
    SetArg(c, 4, Integer{ms});
    return Null();
  }
  if (name == "DATE") return VarFromDateTime(Date());
  if (name == "TIME") return VarFromDateTime(Time());
  if (name == "NOW") return VarFromDateTime(Now());
  if (name == "DAYOFWEEK") return DayOfWeek(Num(c, 0));
  if (name == "ISLEAPYEAR") return LeapYear(Int(c, 0));
  if (name == "DAYSINMONTH") {
    static const Integer kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const Int64 year = Int(c, 0), month = Int(c, 1);
    // A month outside 1..12 has no days (the table is never read outside).
    if (month < 1 || month > 12) return 0;
    // February gains a day in leap years: 2024 gives 29, 2023 gives 28.
    return kDays[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0);
  }
  return 0;
}

Variant ConvFunctions(TObject*, TClass, const std::string& name, TfsMethodHelper* c) {
  if (name == "INTTOSTR") return IntToStr(Arg(c, 0).AsInt64());
  if (name == "FLOATTOSTR") return FloatToStr(Num(c, 0));
  if (name == "DATETOSTR") return DateToStr(Num(c, 0));
  if (name == "TIMETOSTR") return TimeToStr(Num(c, 0));
  if (name == "DATETIMETOSTR") return DateTimeToStr(Num(c, 0));
  if (name == "VARTOSTR") return VarToStr(Arg(c, 0));
  // The full 64-bit range is read and only results that fit 32 bits are narrowed, so "5000000000"
  // stays 64-bit.
  if (name == "STRTOINT") return IntegerValue(StrToInt64(Str(c, 0)));
  if (name == "STRTOFLOAT") return static_cast<Double>(StrToFloat(Str(c, 0)));
  if (name == "STRTODATE") return VarFromDateTime(StrToDate(Str(c, 0)));
  if (name == "STRTOTIME") return VarFromDateTime(StrToTime(Str(c, 0)));
  if (name == "STRTODATETIME") return VarFromDateTime(StrToDateTime(Str(c, 0)));
  return 0;
}

Variant FormatFunctions(TObject*, TClass, const std::string& name, TfsMethodHelper* c) {
  if (name == "FORMAT") return ScriptFormat(Str(c, 0), Arg(c, 1));
  if (name == "FORMATFLOAT") return FormatFloat(Str(c, 0), Num(c, 1));
  if (name == "FORMATDATETIME") return FormatDateTime(Str(c, 0), Num(c, 1));
  if (name == "FORMATMASKTEXT") {
    const EditMaskFormat mask(Str(c, 0));
    // The mask turns the value into its edit text; each of the mask's blank characters becomes a
    // space before the characters are encoded back to UTF-8.
    std::u32string edit = mask.ToEditText(Str(c, 1));
    for (char32_t& ch : edit)
      if (ch == mask.Blank()) ch = U' ';
    std::string out;
    for (char32_t ch : edit) out += Utf8Encode(ch);
    return out;
  }
  return 0;
}

// Round halves to the even neighbour, as the class library does.
Variant RoundToEven(Double e) {
  // Under the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  const Double r = std::nearbyint(e);
  // NaN, infinities and results outside the 64-bit range raise. The upper test uses 2^63 itself
  // because INT64_MAX is not exact as a Double.
  if (!std::isfinite(r) || r < static_cast<Double>(INT64_MIN) || r >= 9223372036854775808.0)
    throw EInvalidOp("Invalid floating point operation");
  const auto n = static_cast<Int64>(r);
  if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<Integer>(n);
  return n;
}

Variant MathFunctions(TObject*, TClass, const std::string& name, TfsMethodHelper* c) {
  // Pi takes no parameter, so it is answered before argument 0 is read.
  if (name == "PI") return M_PI;
  const Double e = Num(c, 0);
  if (name == "ROUND") return RoundToEven(e);
  // The truncated value is already whole, so RoundToEven serves only for its range check and its
  // Integer or Int64 result.
  if (name == "TRUNC") return RoundToEven(std::trunc(e));
  // INT keeps the truncated value as a Double.
  if (name == "INT") return std::trunc(e);
  if (name == "FRAC") return e - std::trunc(e);
  if (name == "SQRT") return std::sqrt(e);
  if (name == "ABS") return std::fabs(e);
  if (name == "SIN") return std::sin(e);
  if (name == "COS") return std::cos(e);
  if (name == "ARCTAN") return std::atan(e);
  // TAN is computed as the quotient of sine and cosine.
  if (name == "TAN") return std::sin(e) / std::cos(e);
  if (name == "EXP") return std::exp(e);
  if (name == "LN") return std::log(e);
  return 0;
}

Variant OtherFunctions(TObject*, TClass, const std::string& name, TfsMethodHelper* c) {
  if (name == "INC" || name == "DEC") {
    // The step comes from argument 1, which the declarations give a default of 1; only INC passes
    // both values to fsCheckJoin before they are combined.
    const Variant v = Arg(c, 0), step = Arg(c, 1);
    if (name == "INC") fsCheckJoin(v, step);
    SetArg(c, 0, name == "INC" ? VarAdd(v, step) : VarSub(v, step));
    return Null();
  }
  if (name == "RAISEEXCEPTION") throw Exception(Str(c, 0));
  if (name == "SHOWMESSAGE") {
    ShowMessage(Str(c, 0));
    return Null();
  }
  if (name == "RANDOMIZE") {
    Randomize();
    return Null();
  }
  // Random's result is returned as a Double.
  if (name == "RANDOM") return static_cast<Double>(Random());
  if (name == "VALIDINT") {
    Int64 n = 0;
    // Validity is judged by the 64-bit conversion, so any text that it accepts counts.
    return TryStrToInt64(Str(c, 0), n);
  }
  if (name == "VALIDFLOAT") {
    // Any Exception from the conversion means the text is not valid; the converted value is
    // discarded.
    try {
      StrToFloat(Str(c, 0));
      return true;
    } catch (const Exception&) {
      return false;
    }
  }
  if (name == "VALIDDATE") {
    try {
      StrToDate(Str(c, 0));
      return true;
    } catch (const Exception&) {
      return false;
    }
  }
  if (name == "CREATEOLEOBJECT")
    throw Exception("Automation objects are not supported on this system (" + Str(c, 0) + ")");
  if (name == "VARARRAYCREATE") {
    const Variant bounds = Arg(c, 0);
    std::vector<Int64> b;
    // The bounds array gives a low and a high bound for each dimension; a value that is not an
    // array leaves no bounds and is refused below.
    if (VarIsArray(bounds))
      for (Integer i = VarArrayLowBound(bounds, 1); i <= VarArrayHighBound(bounds, 1); ++i)
        b.push_back(VarArrayGet(bounds, {i}).AsInt64());
    // One to three dimensions are accepted, and each bound must fit 32 bits so that it can be
    // narrowed below.
    if (b.empty() || b.size() % 2 != 0 || b.size() > 6 ||
        std::any_of(b.begin(), b.end(), [](Int64 n) { return n < INT32_MIN || n > INT32_MAX; }))
      throw EVariantArrayCreateError("Error creating variant or safe array");
    Int64 elements = 1;
    // The element count is checked after each dimension, so bounds [0, 9, 0, 9] check 10 and then
    // 100. A dimension whose high bound is below its low bound counts 0.
    for (size_t i = 0; i < b.size(); i += 2) {
      elements *= std::max<Int64>(0, b[i + 1] - b[i] + 1);
      fsCheckArrayElements(elements);
    }
    const std::vector<Integer> narrow(b.begin(), b.end());
    const Int64 type = Int(c, 1);
    // The element type must lie within 0..varTypeMask.
    if (type < 0 || type > varTypeMask) throw EVariantArrayCreateError("Error creating variant or safe array");
    return VarArrayCreate(narrow.data(), static_cast<int>(narrow.size()), static_cast<TVarType>(type));
  }
  if (name == "VARTYPE") return static_cast<Integer>(VarType(Arg(c, 0)));
  return 0;
}

// The declaration text of a function and its category.
struct Declaration {
  const char* Syntax;
  const char* Category;
};

}  // namespace

TFunctions::TFunctions(TfsScript* script) : TfsRTTIModule(script) {
  TfsScript& s = *script;
  // All integer-like type names share one script type.
  for (const char* name : {"Byte", "Word", "Integer", "Longint", "Cardinal", "TColor"})
    s.DeclareType(name, fvtInt);
  s.DeclareType("Boolean", fvtBool);
  for (const char* name : {"Real", "Single", "Double", "Extended", "Currency", "TDate", "TTime", "TDateTime"})
    s.DeclareType(name, fvtFloat);
  s.DeclareType("Char", fvtChar);
  s.DeclareType("String", fvtString);
  s.DeclareType("Array", fvtArray);
  s.DeclareType("Variant", fvtVariant);
  s.DeclareType("Pointer", fvtVariant);
  s.DeclareType("Constructor", fvtConstructor);

  s.DeclareConstant("True", "Boolean", true);
  s.DeclareConstant("False", "Boolean", false);
  s.DeclareConstant("nil", "Variant", 0);
  s.DeclareConstant("Null", "Variant", Null());
  // Each pair is declared as an Integer constant under its name.
  const std::pair<const char*, Integer> varTypes[] = {
      {"varEmpty", 0},       {"varNull", 1},       {"varSmallint", 2},  {"varInteger", 3},
      {"varSingle", 4},      {"varDouble", 5},     {"varCurrency", 6},  {"varDate", 7},
      {"varOleStr", 8},      {"varDispatch", 9},   {"varError", 10},    {"varBoolean", 11},
      {"varVariant", 12},    {"varUnknown", 13},   {"varShortInt", 16}, {"varByte", 17},
      {"varWord", 18},       {"varLongWord", 19},  {"varInt64", 20},    {"varStrArg", 72},
      {"varString", 256},    {"varAny", 257},      {"varTypeMask", 4095}, {"varArray", 8192},
      {"varByRef", 16384},
  };
  for (const auto& [name, value] : varTypes) s.DeclareConstant(name, "Integer", value);

  // The string helper item is added under its own Name.
  auto* chars = new TfsStringHelper;
  s.AddItem(chars->Name, chars);
  auto* elements = new TfsArrayHelper("__ArrayHelper", "Variant", fvtVariant);
  elements->Add(new TfsParamItem("", false, false, "Integer", fvtInt));
  elements->Add(new TfsParamItem("", false, true, "Integer", fvtInt));
  elements->Add(new TfsParamItem("", false, true, "Integer", fvtInt));
  s.AddItem(elements->Name, elements);

  const Declaration conv[] = {
      {"function IntToStr(i: Integer): String", ctConv},
      {"function FloatToStr(e: Extended): String", ctConv},
      {"function DateToStr(e: Extended): String", ctConv},
      {"function TimeToStr(e: Extended): String", ctConv},
      {"function DateTimeToStr(e: Extended): String", ctConv},
      {"function VarToStr(v: Variant): String", ctConv},
      {"function StrToInt(s: String): Integer", ctConv},
      {"function StrToFloat(s: String): Extended", ctConv},
      {"function StrToDate(s: String): Extended", ctConv},
      {"function StrToTime(s: String): Extended", ctConv},
      {"function StrToDateTime(s: String): Extended", ctConv},
  };
  for (const Declaration& d : conv) s.DeclareModuleFunction(d.Syntax, ConvFunctions, d.Category);
  for (const char* syntax : {"function Format(Fmt: String; Args: array): String",
                             "function FormatFloat(Fmt: String; Value: Extended): String",
                             "function FormatDateTime(Fmt: String; DateTime: TDateTime): String",
                             "function FormatMaskText(EditMask: string; Value: string): string"})
    s.DeclareModuleFunction(syntax, FormatFunctions, ctFormat);
  for (const char* syntax : {"function EncodeDate(Year, Month, Day: Word): TDateTime",
                             "procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Word)",
                             "function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime",
                             "procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Word)",
                             "function Date: TDateTime", "function Time: TDateTime",
                             "function Now: TDateTime", "function DayOfWeek(aDate: TDateTime): Integer",
                             "function IsLeapYear(Year: Word): Boolean",
                             "function DaysInMonth(nYear, nMonth: Integer): Integer"})
    s.DeclareModuleFunction(syntax, DateFunctions, ctDate);
  // LengthOf is also set as this declaration's ValueMeasure, the same count of array elements or
  // text bytes that Length returns.
  s.DeclareModuleFunction("function Length(s: Variant): Integer", StringFunctions, ctString)->ValueMeasure =
      LengthOf;
  for (const char* syntax : {"function Copy(s: String; from, count: Integer): String",
                             "function Pos(substr, s: String): Integer",
                             "procedure Delete(var s: String; from, count: Integer)",
                             "procedure DeleteStr(var s: String; from, count: Integer)",
                             "procedure Insert(s: String; var s2: String; pos: Integer)",
                             "function Uppercase(s: String): String",
                             "function Lowercase(s: String): String",
                             "function Trim(s: String): String", "function NameCase(s: String): String",
                             "function CompareText(s, s1: String): Integer",
                             "function Chr(i: Integer): Char", "function Ord(ch: Char): Integer",
                             "procedure SetLength(var S: Variant; L: Integer)"})
    s.DeclareModuleFunction(syntax, StringFunctions, ctString);
  for (const char* syntax :
       {"function Round(e: Extended): Integer", "function Trunc(e: Extended): Integer",
        "function Int(e: Extended): Integer", "function Frac(X: Extended): Extended",
        "function Sqrt(e: Extended): Extended", "function Abs(e: Extended): Extended",
        "function Sin(e: Extended): Extended", "function Cos(e: Extended): Extended",
        "function ArcTan(X: Extended): Extended", "function Tan(X: Extended): Extended",
        "function Exp(X: Extended): Extended", "function Ln(X: Extended): Extended",
        "function Pi: Extended"})
    s.DeclareModuleFunction(syntax, MathFunctions, ctMath);
  for (const char* syntax :
       {"procedure Inc(var i: Integer; incr: Integer = 1)",
        "procedure Dec(var i: Integer; decr: Integer = 1)",
        "procedure RaiseException(Param: String)", "procedure ShowMessage(Msg: Variant)",
        "procedure Randomize", "function Random: Extended",
        "function ValidInt(cInt: String): Boolean", "function ValidFloat(cFlt: String): Boolean",
        "function ValidDate(cDate: String): Boolean",
        "function CreateOleObject(ClassName: String): Variant",
        "function VarArrayCreate(Bounds: Array; Typ: Integer): Variant",
        "function VarType(V: Variant): Integer"})
    s.DeclareModuleFunction(syntax, OtherFunctions, ctOther);
}

void Register() {
  // The static flag makes later calls do nothing, so the factory is installed once; the factory
  // builds a new TFunctions for each script it is given.
  static bool done = false;
  if (done) return;
  done = true;
  fsRegisterHostModule([](TfsScript* script) -> TfsRTTIModule* { return new TFunctions(script); });
}

}  // namespace fs_isysrtti
