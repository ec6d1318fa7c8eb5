/*
 * Implements a tagged value whose kind (FType) selects either an inline integer or double, or a
 * reference-counted box holding text, a BCD number, a time stamp or an array. Conversions bring
 * each kind into a few common forms (Int64, double, scaled Currency, Boolean, text, date). The
 * public conversions, VarAsType and the arithmetic and comparison operators are built on those
 * forms. Arithmetic first maps both operands to a Num and works in the wider of the two number
 * kinds; text concatenation, logical operators and date arithmetic are picked off before that.
 * Boxes are copied before a write only when another Variant holds them. Text and array boxes can
 * be metered into a process-wide byte count between VarMeterBegin and VarMeterEnd.
 */
#include "platform/rtl/Variants.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/SqlTimSt.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

// Each variant error kind derives from EVariantError, so a handler for that base catches the
// variant failures thrown below; division by zero raises EZeroDivide or EDivByZero instead.
VXN_IMPLEMENT_CLASS(EVariantError, Exception)
VXN_IMPLEMENT_CLASS(EVariantTypeCastError, EVariantError)
VXN_IMPLEMENT_CLASS(EVariantOverflowError, EVariantError)
VXN_IMPLEMENT_CLASS(EVariantInvalidOpError, EVariantError)
VXN_IMPLEMENT_CLASS(EVariantInvalidArgError, EVariantError)
VXN_IMPLEMENT_CLASS(EVariantBadIndexError, EVariantError)
VXN_IMPLEMENT_CLASS(EVariantArrayCreateError, EVariantError)

namespace variant_detail {

// Payload of a varString Variant; Release picks this type from FType to delete it, and MeterText
// counts its capacity.
struct StringBox : Box {
  std::string Text;
};

// Payload of a varOleStr Variant, held as UTF-16; Add and += keep two of these wide instead of
// going through UTF-8.
struct WideBox : Box {
  std::u16string Text;
};

// Payload of varFMTBcd; unlike text boxes it is never metered.
struct BcdBox : Box {
  TBcd Value;
};

// Payload of varSQLTimeStamp; never metered.
struct StampBox : Box {
  TSQLTimeStamp Value;
};

// Bound on dimensions and the size of the Low and Count arrays; VarArrayCreate rejects more bound
// pairs than this.
constexpr int MaxArrayDims = 3;

// Elements are stored with the first dimension varying fastest, so the last
// dimension can grow or shrink without moving any element.
struct ArrayBox : Box {
  // Kind that VarArrayPut converts each stored value to; varVariant stores values as given.
  TVarType ElementType = varVariant;
  int DimCount = 0;
  // Low bound per dimension; the high bound is Low + Count - 1, so a Count of 0 gives an empty
  // dimension.
  Integer Low[MaxArrayDims] = {};
  Integer Count[MaxArrayDims] = {};
  // Holds the product of all Count entries; for Low {1,0} and Count {3,4}, element (2,3) sits at
  // offset (2-1) + (3-0)*3 = 10.
  std::vector<Variant> Items;
};

}  // namespace variant_detail

using namespace variant_detail;

// The representation, for this module only.
struct VariantAccess {
  // Integer-payload kinds all use FInt: the integer kinds, Boolean, Currency in scaled form, and
  // Null.
  static Variant Int(TVarType type, int64_t value) {
    Variant v;
    v.FType = type;
    v.FInt = value;
    return v;
  }
  static Variant Real(TVarType type, double value) {
    Variant v;
    v.FType = type;
    v.FDouble = value;
    return v;
  }
  // Marks the Variant boxed and stores box without touching its reference count.
  static Variant Boxed(TVarType type, Box* box) {
    Variant v;
    v.FType = type;
    v.FBoxed = true;
    v.FBox = box;
    return v;
  }
  static int64_t IntOf(const Variant& v) { return v.FInt; }
  static double RealOf(const Variant& v) { return v.FDouble; }
  static Box* BoxOf(const Variant& v) { return v.FBox; }
  // True while another Variant holds the same box; writers test this to decide whether to copy
  // before changing the payload.
  static bool IsShared(const Variant& v) { return v.FBox->Refs.load(std::memory_order_acquire) != 1; }
};

using VA = VariantAccess;

// Process-wide metered byte total; threads add to it only through Settle, in batches.
std::atomic<int64_t> variant_detail::MeteredBytes{0};
// This thread's change not yet added to MeteredBytes; it is negative when frees outweigh growth.
constinit thread_local int64_t variant_detail::UnsettledBytes = 0;

namespace {

// ---------------------------------------------------------------------------
// Metering.

thread_local int tMetering = 0;
// A thread settles once its pending change reaches 64 KiB in either direction, which bounds how
// far MeteredBytes lags behind.
constexpr int64_t kSettleBytes = 64 * 1024;

// Moves the pending change into the shared total and zeroes it; VarMeterEnd calls it so the total
// is current when a metered section ends.
void Settle() noexcept {
  MeteredBytes.fetch_add(UnsettledBytes, std::memory_order_relaxed);
  UnsettledBytes = 0;
}

// Texts are made and freed by the million: each change goes to this
// thread's part, which is settled into the shared total now and then.
void AddMetered(int64_t bytes) noexcept {
  // After +40 KiB and then +30 KiB, the pending 70 KiB passes the threshold and is settled; -70
  // KiB settles the same way.
  UnsettledBytes += bytes;
  if (UnsettledBytes >= kSettleBytes || UnsettledBytes <= -kSettleBytes) Settle();
}

// Counts box as bytes while metering is on here, and again at its new size
// once it counts; what it counts goes when it is freed (Variant::Release).
void Meter(Box* box, uint64_t bytes) noexcept {
  // A box never counted is ignored outside a metering section. Once counted, it keeps being
  // re-metered on growth and is uncounted in Release, whether metering is still on or not.
  if (box->Metered == 0 && tMetering == 0) return;
  // Sizes are kept in 16-byte units, capped to fit the uint32 Metered field: 100 bytes become (100
  // + 15) / 16 = 7 units, counted as 112 bytes.
  const uint64_t units = std::min<uint64_t>((bytes + 15) / 16, std::numeric_limits<uint32_t>::max());
  if (units == box->Metered) return;
  // Only the difference from what the box already counted is added, so metering again after growth
  // counts each byte once.
  AddMetered((static_cast<int64_t>(units) - box->Metered) * 16);
  box->Metered = static_cast<uint32_t>(units);
}

template <typename Text>
void MeterText(Box* box, const Text& text) noexcept {
  // Counts the box, the string object and its whole capacity plus the terminator, not just the
  // current length.
  Meter(box, sizeof(Box) + sizeof(Text) + (text.capacity() + 1) * sizeof(typename Text::value_type));
}

void MeterArray(ArrayBox* box) noexcept {
  // Counts the reserved Items slots, not what the elements' own boxes hold.
  Meter(box, sizeof(ArrayBox) + box->Items.capacity() * sizeof(Variant));
}

// ---------------------------------------------------------------------------
// Payload access.

const std::string& Str(const Variant& v) { return static_cast<StringBox*>(VA::BoxOf(v))->Text; }
// These accessors cast without checking the kind, so callers test VType first.
const std::u16string& WStr(const Variant& v) { return static_cast<WideBox*>(VA::BoxOf(v))->Text; }
const TBcd& Bcd(const Variant& v) { return static_cast<BcdBox*>(VA::BoxOf(v))->Value; }
const TSQLTimeStamp& Stamp(const Variant& v) { return static_cast<StampBox*>(VA::BoxOf(v))->Value; }
ArrayBox* Arr(const Variant& v) { return static_cast<ArrayBox*>(VA::BoxOf(v)); }

// Builds a String Variant around the moved text, metering it when a section is active.
Variant MakeString(std::string text) {
  auto* box = new StringBox;
  box->Text = std::move(text);
  MeterText(box, box->Text);
  return VA::Boxed(varString, box);
}

Variant MakeWide(std::u16string text) {
  auto* box = new WideBox;
  box->Text = std::move(text);
  MeterText(box, box->Text);
  return VA::Boxed(varOleStr, box);
}

// BCD and time stamp boxes are not metered.
Variant MakeBcd(const TBcd& value) {
  auto* box = new BcdBox;
  box->Value = value;
  return VA::Boxed(varFMTBcd, box);
}

Variant MakeStamp(const TSQLTimeStamp& value) {
  auto* box = new StampBox;
  box->Value = value;
  return VA::Boxed(varSQLTimeStamp, box);
}

// The two text kinds; String holds UTF-8, OleStr holds UTF-16.
bool IsStrType(TVarType t) { return t == varString || t == varOleStr; }
bool IsDateType(TVarType t) { return t == varDate || t == varSQLTimeStamp; }

// The integer kinds keep their value alike, so conversions test for them
// ahead of their switch over the other kinds.
bool IsIntType(TVarType t) {
  switch (t) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return true;
    default:
      return false;
  }
}

// The text of a String or OleStr Variant.
std::string TextOf(const Variant& v) {
  // Returns a copy of the text; OleStr text is converted to UTF-8.
  return v.VType() == varString ? Str(v) : Utf16ToUtf8(WStr(v));
}

// ---------------------------------------------------------------------------
// Errors.

[[noreturn]] void CastError(TVarType from, TVarType to) {
  // Messages name both kinds through VarTypeAsText, so array and unnamed kinds show with their
  // prefixes.
  throw EVariantTypeCastError(Format("Could not convert variant of type (%s) into type (%s)",
                                     {VarTypeAsText(from), VarTypeAsText(to)}));
}

[[noreturn]] void OverflowError(TVarType from, TVarType to) {
  throw EVariantOverflowError(Format("Overflow while converting variant of type (%s) into type (%s)",
                                     {VarTypeAsText(from), VarTypeAsText(to)}));
}

[[noreturn]] void OperationOverflow() {
  throw EVariantOverflowError("Overflow in variant operation");
}

// Raised for operands that have no meaning in an operation, such as arrays.
[[noreturn]] void InvalidOp() { throw EVariantInvalidOpError("Invalid variant operation"); }

// ---------------------------------------------------------------------------
// Conversions.

bool IsBooleanText(std::string_view text, bool& value) {
  // Trims first, so padding around True or False still counts; any other text leaves value
  // unchanged and returns false.
  std::string t = Trim(text);
  if (SameText(t, "True")) {
    value = true;
    return true;
  }
  if (SameText(t, "False")) {
    value = false;
    return true;
  }
  return false;
}

// Integer text first, float text second.
bool ParseNumberText(std::string_view text, const TFormatSettings& fs, bool& isInt, Int64& i,
                     double& d) {
  std::string t = Trim(text);
  // "42" ends here as an Int64; "42.5" fails the integer parse and is read as a double using fs.
  if (TryStrToInt64(t, i)) {
    isInt = true;
    return true;
  }
  if (TryStrToFloat(t, d, fs)) {
    isInt = false;
    return true;
  }
  return false;
}

// Rounds halves to even; false when the result does not fit an Int64.
bool RoundToInt64(double d, Int64& result) {
  // NaN and infinities never convert.
  if (!std::isfinite(d)) return false;
  double r = std::nearbyint(d);
  // The bounds are -2^63 and 2^63; the upper one is exclusive because 2^63 itself lies outside
  // Int64, while every double below it fits.
  if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
  result = static_cast<Int64>(r);
  return true;
}

// A Currency's scaled value to whole units, halves to even.
Int64 CurrencyToInt64(int64_t scaled) {
  // C++ division truncates toward zero, so q and r share a sign. With Scale 10000: 25000 gives q 2
  // and r 5000, a half with even q, so 2; 35000 gives 4; -35000 gives -4.
  int64_t q = scaled / Currency::Scale, r = scaled % Currency::Scale;
  int64_t ar = r < 0 ? -r : r;
  if (ar > Currency::Scale / 2 || (ar == Currency::Scale / 2 && (q % 2 != 0))) q += r < 0 ? -1 : 1;
  return q;
}

double StampToDateTime(const Variant& v, TVarType target) {
  TDateTime value;
  // A stamp that TrySQLTimeStampToDateTime rejects is a cast error to target, not an overflow.
  if (!TrySQLTimeStampToDateTime(Stamp(v), value)) CastError(varSQLTimeStamp, target);
  return value;
}

// Shared Int64 conversion; target only names the kind in error messages, and range checks for
// narrower kinds are left to callers such as VarAsType and ConvertToInteger.
Int64 ToInt64(const Variant& v, TVarType target) {
  TVarType t = v.VType();
  if (IsIntType(t)) return VA::IntOf(v);
  Int64 result = 0;
  switch (t) {
    case varEmpty:
      return 0;
    case varBoolean:
      // True becomes -1, so VarAsType(True, varByte) overflows.
      return VA::IntOf(v) ? -1 : 0;
    case varCurrency:
      return CurrencyToInt64(VA::IntOf(v));
    case varSingle:
    case varDouble:
    case varDate:
      if (!RoundToInt64(VA::RealOf(v), result)) OverflowError(t, target);
      return result;
    case varSQLTimeStamp:
      if (!RoundToInt64(StampToDateTime(v, target), result)) OverflowError(t, target);
      return result;
    case varFMTBcd:
      if (!TryBcdToInt64(Bcd(v), result)) OverflowError(t, target);
      return result;
    case varString:
    case varOleStr: {
      bool isInt;
      double d;
      // Text like "2.5" parses as a double and is then rounded; text that is neither kind of
      // number is a cast error, and a number too large is an overflow.
      if (!ParseNumberText(TextOf(v), DefaultFormatSettings(), isInt, result, d)) CastError(t, target);
      if (!isInt && !RoundToInt64(d, result)) OverflowError(t, target);
      return result;
    }
    default:
      // Null, arrays and other kinds cannot become integers.
      CastError(t, target);
  }
}

// Widening an Int64 to double can lose precision above 2^53; there is no range check here.
double ToDouble(const Variant& v, TVarType target) {
  TVarType t = v.VType();
  if (IsIntType(t)) return static_cast<double>(VA::IntOf(v));
  switch (t) {
    case varEmpty:
      return 0;
    case varBoolean:
      return VA::IntOf(v) ? -1 : 0;
    case varCurrency:
      // Currency is divided back into whole units, so scaled 15000 gives 1.5.
      return static_cast<double>(VA::IntOf(v)) / Currency::Scale;
    case varSingle:
    case varDouble:
    case varDate:
      return VA::RealOf(v);
    case varSQLTimeStamp:
      return StampToDateTime(v, target);
    case varFMTBcd:
      return BcdToDouble(Bcd(v));
    case varString:
    case varOleStr: {
      bool isInt;
      Int64 i;
      double d;
      if (!ParseNumberText(TextOf(v), DefaultFormatSettings(), isInt, i, d)) CastError(t, target);
      return isInt ? static_cast<double>(i) : d;
    }
    default:
      CastError(t, target);
  }
}

// Largest whole number whose scaled form fits an int64.
constexpr int64_t MaxCurrencyUnits = std::numeric_limits<int64_t>::max() / Currency::Scale;

int64_t WholeUnitsToCurrency(int64_t units, TVarType from) {
  // Checks before multiplying, so the product never overflows.
  if (units > MaxCurrencyUnits || units < -MaxCurrencyUnits) OverflowError(from, varCurrency);
  return units * Currency::Scale;
}

// Returns Currency in its scaled form, the same form stored in FInt.
int64_t ToCurrencyScaled(const Variant& v) {
  TVarType t = v.VType();
  if (IsIntType(t)) return WholeUnitsToCurrency(VA::IntOf(v), t);
  switch (t) {
    case varEmpty:
      return 0;
    case varBoolean:
      return VA::IntOf(v) ? -Currency::Scale : 0;
    case varCurrency:
      return VA::IntOf(v);
    case varFMTBcd: {
      Currency c;
      if (!BcdToCurr(Bcd(v), c)) OverflowError(t, varCurrency);
      return c.Value;
    }
    case varString:
    case varOleStr: {
      Currency c;
      std::string text = Trim(TextOf(v));
      // Currency text is tried first, which avoids a trip through double. When it fails, the
      // general number parse is used: integers are scaled exactly and other values go through
      // TryFloatToCurr.
      if (TryStrToCurr(text, c, DefaultFormatSettings())) return c.Value;
      bool isInt;
      Int64 i;
      double d;
      if (!ParseNumberText(text, DefaultFormatSettings(), isInt, i, d)) CastError(t, varCurrency);
      if (isInt) return WholeUnitsToCurrency(i, t);
      if (!TryFloatToCurr(d, c)) OverflowError(t, varCurrency);
      return c.Value;
    }
    default: {
      double d = ToDouble(v, varCurrency);
      Currency c;
      if (!TryFloatToCurr(d, c)) OverflowError(t, varCurrency);
      return c.Value;
    }
  }
}

// Any nonzero value is true, whatever its kind.
bool ToBoolean(const Variant& v) {
  TVarType t = v.VType();
  if (IsIntType(t)) return VA::IntOf(v) != 0;
  switch (t) {
    case varEmpty:
      return false;
    case varBoolean:
    case varCurrency:
      return VA::IntOf(v) != 0;
    case varSingle:
    case varDouble:
    case varDate:
      return VA::RealOf(v) != 0;
    case varSQLTimeStamp:
      return StampToDateTime(v, varBoolean) != 0;
    case varFMTBcd:
      return !BcdIsZero(Bcd(v));
    case varString:
    case varOleStr: {
      std::string text = TextOf(v);
      bool b;
      // Boolean text is tried before number text, so "False" and "0" are both false, while "abc"
      // is a cast error.
      if (IsBooleanText(text, b)) return b;
      bool isInt;
      Int64 i;
      double d;
      if (!ParseNumberText(text, DefaultFormatSettings(), isInt, i, d)) CastError(t, varBoolean);
      return isInt ? i != 0 : d != 0;
    }
    default:
      CastError(t, varBoolean);
  }
}

TDateTime ToDateTime(const Variant& v, TVarType target) {
  TVarType t = v.VType();
  if (t == varSQLTimeStamp) return StampToDateTime(v, target);
  if (IsStrType(t)) {
    std::string text = TextOf(v);
    TDateTime value;
    if (TryTextToDateTime(text, value, DefaultFormatSettings())) return value;
    bool isInt;
    Int64 i;
    double d;
    if (!ParseNumberText(text, DefaultFormatSettings(), isInt, i, d)) CastError(t, target);
    return isInt ? static_cast<double>(i) : d;
  }
  return ToDouble(v, target);
}

// Dates name days of the years 100..9999 only (after rounding to the
// millisecond); outside them there is no text and no time stamp.
bool IsDateInRange(TDateTime value) {
  if (!std::isfinite(value)) return false;
  Word year, month, day;
  // DecodeDate supplies the year; only the lower limit MinDateTimeYear is checked here.
  DecodeDate(value, year, month, day);
  return year >= MinDateTimeYear;
}

TSQLTimeStamp StampOf(TDateTime value, TVarType from) {
  // An out-of-range date is an overflow error from the caller's kind to SQLTimeStamp.
  if (!IsDateInRange(value)) OverflowError(from, varSQLTimeStamp);
  return DateTimeToSQLTimeStamp(value);
}

std::string DateText(TDateTime value, const TFormatSettings& fs) {
  // An undecodable date is a cast error to String.
  if (!IsDateInRange(value)) CastError(varDate, varString);
  Word hour, minute, second, msec;
  DecodeTime(value, hour, minute, second, msec);
  // The output is the time alone when the day part is zero and the time is not midnight (0.5), the
  // date alone at midnight (2.0), and otherwise the date, a blank and the time (2.5).
  bool midnight = hour == 0 && minute == 0 && second == 0 && msec == 0;
  if (std::trunc(value) == 0 && !midnight) return TimeToStr(value, fs);
  std::string text = DateToStr(value, fs);
  if (!midnight) {
    text += ' ';
    text += TimeToStr(value, fs);
  }
  return text;
}

// Null and Empty become empty text here; AsString rejects Null before calling this.
std::string ToText(const Variant& v, const TFormatSettings& fs) {
  TVarType t = v.VType();
  if (IsIntType(t)) return IntToStr(VA::IntOf(v));
  switch (t) {
    case varEmpty:
    case varNull:
      return {};
    case varBoolean:
      // Booleans print as True or False, not as -1 or 0.
      return VA::IntOf(v) ? "True" : "False";
    case varSingle:
    case varDouble:
      return FloatToStr(VA::RealOf(v), fs);
    case varCurrency:
      return CurrToStr(Currency::FromScaled(VA::IntOf(v)), fs);
    case varDate:
      return DateText(VA::RealOf(v), fs);
    case varSQLTimeStamp:
      return DateText(StampToDateTime(v, varString), fs);
    case varFMTBcd:
      return BcdToStr(Bcd(v), fs);
    case varString:
      return Str(v);
    case varOleStr:
      return Utf16ToUtf8(WStr(v));
    default:
      CastError(t, varString);
  }
}

TBcd ToBcdValue(const Variant& v) {
  TVarType t = v.VType();
  // Empty, Boolean and integers go through Int64, so True becomes BCD -1.
  if (t == varEmpty || t == varBoolean || IsIntType(t)) return IntegerToBcd(ToInt64(v, varFMTBcd));
  switch (t) {
    case varFMTBcd:
      return Bcd(v);
    case varCurrency:
      return CurrToBcd(Currency::FromScaled(VA::IntOf(v)));
    case varString:
    case varOleStr: {
      TBcd bcd;
      if (!TryStrToBcd(TextOf(v), bcd, DefaultFormatSettings())) CastError(t, varFMTBcd);
      return bcd;
    }
    case varSingle:
    case varDouble:
    case varDate:
    case varSQLTimeStamp: {
      double d = ToDouble(v, varFMTBcd);
      // Non-finite doubles have no BCD form and raise an overflow.
      if (!std::isfinite(d)) OverflowError(t, varFMTBcd);
      return DoubleToBcd(d);
    }
    default:
      CastError(t, varFMTBcd);
  }
}

// Integer kinds narrower than Int64 with their ranges.
bool IntRange(TVarType t, int64_t& low, int64_t& high) {
  // VarAsType uses these ranges to reject, for example, 300 as varByte or -1 as varWord.
  switch (t) {
    case varSmallint:
      low = -32768, high = 32767;
      return true;
    case varInteger:
      low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max();
      return true;
    case varShortInt:
      low = -128, high = 127;
      return true;
    case varByte:
      low = 0, high = 255;
      return true;
    case varWord:
      low = 0, high = 65535;
      return true;
    case varLongWord:
      low = 0, high = std::numeric_limits<uint32_t>::max();
      return true;
    case varInt64:
      low = std::numeric_limits<int64_t>::min(), high = std::numeric_limits<int64_t>::max();
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Arrays.

bool IsArrayElementType(TVarType t) {
  // Kinds VarArrayCreate accepts; Empty, Null and the remaining kinds are rejected.
  switch (t) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varOleStr:
    case varBoolean:
    case varVariant:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varString:
    case varFMTBcd:
    case varSQLTimeStamp:
      return true;
    default:
      return false;
  }
}

// Starting value of each new slot: Empty for Variant, empty text, and False for Boolean. Other
// element kinds get 0 converted by VarAsType, so the slot already has the element kind.
Variant InitialElement(TVarType elementType) {
  switch (elementType) {
    case varVariant:
      return Variant();
    case varString:
      return MakeString({});
    case varOleStr:
      return MakeWide({});
    case varBoolean:
      return Variant(false);
    default:
      return VarAsType(Variant(0), elementType);
  }
}

ArrayBox* ArrayOf(const Variant& v) {
  // Every array operation rejects non-arrays with an argument error.
  if (!VarIsArray(v)) throw EVariantInvalidArgError("Variant is not an array");
  return Arr(v);
}

// The array's box, copied first when another Variant shares it.
ArrayBox* MutableArray(Variant& v) {
  ArrayBox* box = ArrayOf(v);
  // A box held by more than one Variant is copied and v is repointed to the copy, so the other
  // holders keep the old elements.
  if (VA::IsShared(v)) {
    auto* copy = new ArrayBox;
    copy->ElementType = box->ElementType;
    copy->DimCount = box->DimCount;
    std::memcpy(copy->Low, box->Low, sizeof box->Low);
    std::memcpy(copy->Count, box->Count, sizeof box->Count);
    // The copy is held by made before its items are copied, so a throw while copying them leaves
    // the box with an owner.
    Variant made = VA::Boxed(v.VType(), copy);
    copy->Items = box->Items;
    MeterArray(copy);
    // Moving made into v drops v's reference to the shared box; the other holders keep it alive.
    v = std::move(made);
    return copy;
  }
  return box;
}

size_t ElementOffset(const ArrayBox* box, const Integer* indices, int indexCount) {
  // The index count must equal the dimension count exactly.
  if (indexCount != box->DimCount)
    throw EVariantInvalidArgError(Format("Variant array has %d dimensions, not %d",
                                         {box->DimCount, indexCount}));
  size_t offset = 0, stride = 1;
  // Each index is made zero-based for its dimension and scaled by the product of the earlier
  // counts. With Low {0} and Count {5}, index 4 is offset 4 and index 5 is out of bounds.
  for (int d = 0; d < box->DimCount; ++d) {
    int64_t i = static_cast<int64_t>(indices[d]) - box->Low[d];
    if (i < 0 || i >= box->Count[d]) throw EVariantBadIndexError("Variant array index out of bounds");
    offset += static_cast<size_t>(i) * stride;
    stride *= static_cast<size_t>(box->Count[d]);
  }
  return offset;
}

ArrayBox* CheckedDim(const Variant& array, Integer dim) {
  ArrayBox* box = ArrayOf(array);
  // Dimensions are numbered from 1.
  if (dim < 1 || dim > box->DimCount)
    throw EVariantInvalidArgError(Format("Variant array has no dimension %d", {dim}));
  return box;
}

// ---------------------------------------------------------------------------
// Operands of arithmetic: the numbers they stand for.

enum class NumKind { Int, Curr, Bcd, Float };

// Numeric view of an operand. Kind says which of I, D or B holds the value, and the enum order
// Int, Curr, Bcd, Float ranks how wide a kind is, so mixed operations use std::max of the two
// kinds.
struct Num {
  NumKind Kind = NumKind::Int;
  bool Wide = false;  // an Int64 (the result may not shrink to Integer)
  int64_t I = 0;      // Int; Curr scaled by 10000
  // The value for the Float kind.
  double D = 0;
  // The value for the Bcd kind.
  TBcd B;
};

Num ToNum(const Variant& v) {
  Num n;
  TVarType t = v.VType();
  // Only Int64 operands set Wide; Smallint through LongWord still allow an Integer result.
  if (IsIntType(t)) {
    n.I = VA::IntOf(v);
    n.Wide = t == varInt64;
    return n;
  }
  switch (t) {
    case varEmpty:
      return n;
    case varBoolean:
      // Boolean True counts as -1, so True + 1 is 0.
      n.I = VA::IntOf(v) ? -1 : 0;
      return n;
    case varCurrency:
      n.Kind = NumKind::Curr;
      n.I = VA::IntOf(v);
      return n;
    case varSingle:
    case varDouble:
    case varDate:
      n.Kind = NumKind::Float;
      n.D = VA::RealOf(v);
      return n;
    case varSQLTimeStamp:
      n.Kind = NumKind::Float;
      // Time stamps become date serials and are treated as floats.
      n.D = StampToDateTime(v, varDouble);
      return n;
    case varFMTBcd:
      n.Kind = NumKind::Bcd;
      n.B = Bcd(v);
      return n;
    case varString:
    case varOleStr: {
      bool isInt;
      if (!ParseNumberText(TextOf(v), DefaultFormatSettings(), isInt, n.I, n.D)) CastError(t, varDouble);
      if (isInt) {
        // Integer text outside the Integer range marks the operand wide, so "3000000000" + 1 gives
        // an Int64.
        n.Wide = n.I < std::numeric_limits<int32_t>::min() || n.I > std::numeric_limits<int32_t>::max();
      } else {
        n.Kind = NumKind::Float;
      }
      return n;
    }
    default:
      // Binary, VarNeg and Compare handle Null and arrays before calling this; any other kind left
      // over is an invalid operand.
      InvalidOp();
  }
}

// Converts any kind to double for float arithmetic and comparison.
double AsFloat(const Num& n) {
  switch (n.Kind) {
    case NumKind::Int:
      return static_cast<double>(n.I);
    case NumKind::Curr:
      return static_cast<double>(n.I) / Currency::Scale;
    case NumKind::Bcd:
      return BcdToDouble(n.B);
    case NumKind::Float:
      return n.D;
  }
  return 0;
}

TBcd AsBcd(const Num& n) {
  switch (n.Kind) {
    case NumKind::Int:
      return IntegerToBcd(n.I);
    case NumKind::Curr:
      return CurrToBcd(Currency::FromScaled(n.I));
    case NumKind::Bcd:
      return n.B;
    case NumKind::Float:
      return DoubleToBcd(n.D);
  }
  return TBcd{};
}

// Int operands are scaled up, so 3 becomes 30000; an integer too large to scale is an operation
// overflow.
int64_t AsScaled(const Num& n) {
  if (n.Kind == NumKind::Curr) return n.I;
  int64_t r;
  if (__builtin_mul_overflow(n.I, Currency::Scale, &r)) OperationOverflow();
  return r;
}

// An integer result: Integer when it fits and no operand was an Int64.
Variant IntResult(int64_t value, bool wide) {
  // 2000000000 + 2000000000 gives Int64 4000000000; 1 + 2 gives Integer 3 unless an operand was
  // wide.
  if (!wide && value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
    return VA::Int(varInteger, value);
  return VA::Int(varInt64, value);
}

Variant FloatResult(double value, double a, double b) {
  // Overflow is reported only when finite operands give an infinite or NaN result; a result from
  // non-finite operands is returned as it is.
  if (!std::isfinite(value) && std::isfinite(a) && std::isfinite(b)) OperationOverflow();
  return VA::Real(varDouble, value);
}

Variant DateResult(TVarType kind, double value) {
  // A time stamp result must still decode to a supported date; a Date result is not checked.
  if (kind == varSQLTimeStamp) return MakeStamp(StampOf(value, varDouble));
  return VA::Real(varDate, value);
}

// Halves to even, for Currency products.
int64_t RoundScaledProduct(__int128 product) {
  // The product carries Scale twice, and one factor of Scale is divided out with halves to even:
  // 1.5 * 2.5 is 15000 * 25000 = 375000000, which becomes 37500, that is 3.75.
  __int128 q = product / Currency::Scale, r = product % Currency::Scale;
  __int128 ar = r < 0 ? -r : r;
  if (ar > Currency::Scale / 2 || (ar == Currency::Scale / 2 && (q % 2 != 0))) q += r < 0 ? -1 : 1;
  // The 128-bit product cannot overflow, but the rounded quotient may not fit an int64.
  if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
    OperationOverflow();
  return static_cast<int64_t>(q);
}

enum class Op { Add, Sub, Mul, Div, IntDiv, Mod, And, Or, Xor, Shl, Shr };

template <typename F>
TBcd BcdOp(F f) {
  try {
    return f();
  } catch (const EBcdOverflowException&) {
    OperationOverflow();
  }
}

Variant Arithmetic(Op op, const Variant& a, const Variant& b) {
  TVarType ta = a.VType(), tb = b.VType();
  // Both operands are converted up front, so a non-number string fails with a cast error before
  // any operation is chosen.
  Num x = ToNum(a), y = ToNum(b);

  // Dates keep their kind through "date +/- number".
  bool da = IsDateType(ta), db = IsDateType(tb);
  // Date + number and date - number keep the date's kind, and number + date takes the date's kind.
  // Date - date and number - date give a Double. Date 10.25 + 2 is Date 12.25, and a time stamp
  // result goes back through StampOf.
  if ((da || db) && (op == Op::Add || op == Op::Sub)) {
    double fa = AsFloat(x), fb = AsFloat(y);
    double r = op == Op::Add ? fa + fb : fa - fb;
    if (da && !db) return DateResult(ta, r);
    if (db && !da && op == Op::Add) return DateResult(tb, r);
    return FloatResult(r, fa, fb);
  }

  // The wider kind wins: Integer + Currency works in Currency, and anything with a Double works in
  // floating point.
  NumKind kind = std::max(x.Kind, y.Kind);
  // Division yields Double unless the widest kind is BCD; integers are divided as doubles, so 7 /
  // 2 is 3.5.
  if (op == Op::Div) {
    if (kind == NumKind::Bcd) {
      return MakeBcd(BcdOp([&] { return BcdDivide(AsBcd(x), AsBcd(y)); }));
    }
    double fa = AsFloat(x), fb = AsFloat(y);
    // A zero divisor raises EZeroDivide, even for 0 / 0, rather than giving NaN or infinity.
    if (fb == 0) throw EZeroDivide(SZeroDivide);
    return FloatResult(fa / fb, fa, fb);
  }

  switch (kind) {
    case NumKind::Int: {
      int64_t r;
      bool overflow = false;
      // Div was handled above, so op here is Add, Sub or Mul, each checked for int64 overflow.
      if (op == Op::Add) overflow = __builtin_add_overflow(x.I, y.I, &r);
      else if (op == Op::Sub) overflow = __builtin_sub_overflow(x.I, y.I, &r);
      else overflow = __builtin_mul_overflow(x.I, y.I, &r);
      if (overflow) OperationOverflow();
      return IntResult(r, x.Wide || y.Wide);
    }
    case NumKind::Curr: {
      int64_t r;
      if (op == Op::Mul) {
        // An integer factor multiplies the scaled value as it is, so it is
        // never scaled itself (and cannot overflow on the way).
        if (x.Kind == NumKind::Int || y.Kind == NumKind::Int) {
          int64_t scaled = x.Kind == NumKind::Curr ? x.I : y.I;
          int64_t factor = x.Kind == NumKind::Curr ? y.I : x.I;
          if (__builtin_mul_overflow(scaled, factor, &r)) OperationOverflow();
        } else {
          r = RoundScaledProduct(static_cast<__int128>(x.I) * y.I);
        }
        return VA::Int(varCurrency, r);
      }
      // Add and Sub line both sides up as scaled values: 2 + Currency 1.5 is 20000 + 15000 =
      // 35000, which is Currency 3.5.
      int64_t sa = AsScaled(x), sb = AsScaled(y);
      if (op == Op::Add ? __builtin_add_overflow(sa, sb, &r) : __builtin_sub_overflow(sa, sb, &r))
        OperationOverflow();
      return VA::Int(varCurrency, r);
    }
    case NumKind::Bcd:
      return MakeBcd(BcdOp([&] {
        TBcd p = AsBcd(x), q = AsBcd(y);
        // Every operand kind converts to BCD here; Float never reaches this case because it
        // outranks Bcd.
        return op == Op::Add ? BcdAdd(p, q) : op == Op::Sub ? BcdSubtract(p, q) : BcdMultiply(p, q);
      }));
    case NumKind::Float: {
      double fa = AsFloat(x), fb = AsFloat(y);
      double r = op == Op::Add ? fa + fb : op == Op::Sub ? fa - fb : fa * fb;
      return FloatResult(r, fa, fb);
    }
  }
  InvalidOp();
}

// A Boolean, or a string that reads as one.
bool LogicalOperand(const Variant& v, bool& value) {
  TVarType t = v.VType();
  if (t == varBoolean) {
    value = VA::IntOf(v) != 0;
    return true;
  }
  // Text counts only when it reads as True or False; other text falls back to the integer path.
  if (IsStrType(t)) return IsBooleanText(TextOf(v), value);
  return false;
}

// Operands of div, mod, shifts and bitwise operators: integers; wide when an
// Int64 or a text too large for an Integer.
int64_t IntOperand(const Variant& v, bool& wide) {
  TVarType t = v.VType();
  // Int64 operands mark the result wide; other kinds, including Double, convert through ToInt64
  // with rounding.
  if (t == varInt64) wide = true;
  Int64 i = ToInt64(v, varInt64);
  if (IsStrType(t) && (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()))
    wide = true;
  return i;
}

Variant Binary(Op op, const Variant& a, const Variant& b) {
  TVarType ta = a.VType(), tb = b.VType();
  // Null wins over every other check, arrays included: Null + anything is Null.
  if (ta == varNull || tb == varNull) return Null();
  if (VarIsArray(a) || VarIsArray(b)) InvalidOp();

  if (op == Op::Add) {
    bool sa = IsStrType(ta), sb = IsStrType(tb);
    // Concatenation applies when both sides are text or Empty and at least one is text, so 1 + "2"
    // is arithmetic and gives Integer 3.
    if ((sa || ta == varEmpty) && (sb || tb == varEmpty) && (sa || sb)) {
      // Only two OleStr values stay wide; any mix ends as a UTF-8 String.
      if (ta == varOleStr && tb == varOleStr) return MakeWide(WStr(a) + WStr(b));
      // Empty + String returns the String Variant itself, sharing its box, while Empty + OleStr
      // converts to a String.
      if (ta == varEmpty) return tb == varString ? b : MakeString(TextOf(b));
      if (tb == varEmpty) return ta == varString ? a : MakeString(TextOf(a));
      if (ta == varString && tb == varString) {
        std::string text;
        // Reserving the joined length first means the text grows at most once.
        text.reserve(Str(a).size() + Str(b).size());
        text += Str(a);
        text += Str(b);
        return MakeString(std::move(text));
      }
      return MakeString(TextOf(a) + TextOf(b));
    }
  }

  switch (op) {
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
      return Arithmetic(op, a, b);
    case Op::And:
    case Op::Or:
    case Op::Xor: {
      bool la = false, lb = false;
      bool isLa = LogicalOperand(a, la), isLb = LogicalOperand(b, lb);
      // Boolean or boolean text on both sides, with Empty counting as False, gives a Boolean, so
      // "True" and Empty is False. A Boolean with a number takes the integer path instead: True
      // and 3 is -1 & 3 = 3.
      if ((isLa || ta == varEmpty) && (isLb || tb == varEmpty) && (isLa || isLb)) {
        bool r = op == Op::And ? (la && lb) : op == Op::Or ? (la || lb) : (la != lb);
        return Variant(r);
      }
      bool wide = false;
      int64_t x = IntOperand(a, wide), y = IntOperand(b, wide);
      int64_t r = op == Op::And ? (x & y) : op == Op::Or ? (x | y) : (x ^ y);
      return IntResult(r, wide);
    }
    case Op::IntDiv:
    case Op::Mod: {
      bool wide = false;
      int64_t x = IntOperand(a, wide), y = IntOperand(b, wide);
      // A zero divisor raises EDivByZero here, unlike / which raises EZeroDivide.
      if (y == 0) throw EDivByZero(SDivByZero);
      // Int64 minimum div -1 has no Int64 result, while its remainder is 0.
      if (x == std::numeric_limits<int64_t>::min() && y == -1) {
        if (op == Op::Mod) return IntResult(0, wide);
        OperationOverflow();
      }
      // Division truncates toward zero and the remainder takes the dividend's sign: -7 div 2 is
      // -3, and -7 mod 2 is -1.
      return IntResult(op == Op::IntDiv ? x / y : x % y, wide);
    }
    case Op::Shl:
    case Op::Shr: {
      bool wide = false, ignored = false;
      // Only the left operand decides the width; the width flag of the shift count is discarded.
      int64_t x = IntOperand(a, wide), n = IntOperand(b, ignored);
      if (!wide && (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max()))
        wide = true;
      if (wide) {
        uint64_t u = static_cast<uint64_t>(x);
        // Counts are masked to the width, so 1 shl 33 on an Integer is 2 and 1 shl 64 on an Int64
        // is 1. Shifts are unsigned, so -1 shr 28 on an Integer is 15.
        u = op == Op::Shl ? u << (n & 63) : u >> (n & 63);
        return VA::Int(varInt64, static_cast<int64_t>(u));
      }
      uint32_t u = static_cast<uint32_t>(x);
      u = op == Op::Shl ? u << (n & 31) : u >> (n & 31);
      // The 32-bit result is read back as signed, so 1 shl 31 is -2147483648.
      return VA::Int(varInteger, static_cast<int32_t>(u));
    }
  }
  InvalidOp();
}

// ---------------------------------------------------------------------------
// Comparison.

template <typename T>
TVariantRelationship Order(T a, T b) {
  // Uses only <, so the type needs no equality operator; doubles must have NaN filtered out first.
  return a < b ? vrLessThan : (b < a ? vrGreaterThan : vrEqual);
}

TVariantRelationship OrderDoubles(double a, double b) {
  // Any NaN makes the pair unordered: equality and both orderings fail, and VarCmpNe holds.
  if (std::isnan(a) || std::isnan(b)) return vrNotEqual;
  return Order(a, b);
}

TVariantRelationship CompareNums(const Num& x, const Num& y) {
  NumKind kind = std::max(x.Kind, y.Kind);
  switch (kind) {
    case NumKind::Int:
      return Order(x.I, y.I);
    case NumKind::Curr: {
      // A 128-bit product lets an integer be scaled without overflow before it is compared with a
      // Currency.
      __int128 a = x.Kind == NumKind::Curr ? x.I : static_cast<__int128>(x.I) * Currency::Scale;
      __int128 b = y.Kind == NumKind::Curr ? y.I : static_cast<__int128>(y.I) * Currency::Scale;
      return Order(a, b);
    }
    case NumKind::Bcd:
      // The sign of BcdCompare decides the order.
      return Order(BcdCompare(AsBcd(x), AsBcd(y)), 0);
    case NumKind::Float:
      return OrderDoubles(AsFloat(x), AsFloat(y));
  }
  return vrNotEqual;
}

TVariantRelationship Compare(const Variant& a, const Variant& b) {
  TVarType ta = a.VType(), tb = b.VType();
  // Fast paths for two Integers and two Strings skip the general rules below.
  if (ta == varInteger && tb == varInteger) return Order(VA::IntOf(a), VA::IntOf(b));
  if (ta == varString && tb == varString) return Order(Str(a).compare(Str(b)), 0);
  if (VarIsArray(a) || VarIsArray(b)) InvalidOp();
  // Null equals only Null and is unordered against everything else.
  if (ta == varNull || tb == varNull) return ta == tb ? vrEqual : vrNotEqual;
  if (ta == varEmpty && tb == varEmpty) return vrEqual;

  bool sa = IsStrType(ta), sb = IsStrType(tb);
  // Text against text or Empty compares bytes, with Empty acting as empty text. Numeric text is
  // not read as a number, so "10" is less than "9".
  if ((sa || ta == varEmpty) && (sb || tb == varEmpty)) {
    // UTF-8 byte order is code point order.
    std::string left = sa ? TextOf(a) : std::string(), right = sb ? TextOf(b) : std::string();
    return Order(left.compare(right), 0);
  }

  if (ta == varBoolean || tb == varBoolean) {
    // A Boolean compares as a Boolean only against a Boolean, Empty or text, with False below
    // True. Against a number it falls through to CompareNums, where True is -1, so True < 1.
    bool other = ta == varBoolean ? tb == varBoolean || tb == varEmpty || sb : sa || ta == varEmpty;
    if (other) return Order(ToBoolean(a), ToBoolean(b));
  }

  if (ta == varSQLTimeStamp && tb == varSQLTimeStamp)
    return Order(CompareSQLTimeStamps(Stamp(a), Stamp(b)), 0);
  // A date against text reads the text as a date first, then as a number.
  if ((IsDateType(ta) && sb) || (sa && IsDateType(tb)))
    return OrderDoubles(ToDateTime(a, varDate), ToDateTime(b, varDate));

  // Everything else compares as numbers in the wider kind; non-numeric text raises a cast error.
  return CompareNums(ToNum(a), ToNum(b));
}

// Names used by VarTypeAsText; nullptr marks a kind that it prints in hex.
const char* TypeName(TVarType t) {
  switch (t) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varSingle: return "Single";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varOleStr: return "OleStr";
    case varDispatch: return "Dispatch";
    case varError: return "Error";
    case varBoolean: return "Boolean";
    case varVariant: return "Variant";
    case varUnknown: return "Unknown";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varLongWord: return "LongWord";
    case varInt64: return "Int64";
    case varStrArg: return "StrArg";
    case varString: return "String";
    case varAny: return "Any";
    case varFMTBcd: return "FMTBcd";
    case varSQLTimeStamp: return "SQLTimeStamp";
    default: return nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Variant members.

Variant::Variant(const char* text) : Variant(std::string_view(text ? text : "")) {}

// A text that cannot be copied (no memory) frees its box on the way out.
Variant::Variant(std::string_view text) : FType(varString), FBoxed(true) {
  auto box = std::make_unique<StringBox>();
  box->Text.assign(text.data(), text.size());
  MeterText(box.get(), box->Text);
  FBox = box.release();
}

Variant::Variant(std::string&& text) : FType(varString), FBoxed(true) {
  auto* box = new StringBox;
  box->Text = std::move(text);
  MeterText(box, box->Text);
  FBox = box;
}

Variant::Variant(std::u16string_view text) : FType(varOleStr), FBoxed(true) {
  auto box = std::make_unique<WideBox>();
  box->Text.assign(text.data(), text.size());
  MeterText(box.get(), box->Text);
  FBox = box.release();
}

Variant::Variant(const TBcd& value) : FType(varFMTBcd), FBoxed(true) {
  auto* box = new BcdBox;
  box->Value = value;
  FBox = box;
}

Variant::Variant(const TSQLTimeStamp& value) : FType(varSQLTimeStamp), FBoxed(true) {
  auto* box = new StampBox;
  box->Value = value;
  FBox = box;
}

// Drops one reference and frees the box only when this was the last one. Any metered bytes are
// uncounted first, and the box is deleted through a cast to the type that FType names.
void Variant::Release() noexcept {
  if (FBox->Refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  if (FBox->Metered) AddMetered(-int64_t{FBox->Metered} * 16);
  if (FType & varArray) delete static_cast<ArrayBox*>(FBox);
  else if (FType == varString) delete static_cast<StringBox*>(FBox);
  else if (FType == varOleStr) delete static_cast<WideBox*>(FBox);
  else if (FType == varFMTBcd) delete static_cast<BcdBox*>(FBox);
  else if (FType == varSQLTimeStamp) delete static_cast<StampBox*>(FBox);
}

Integer Variant::ConvertToInteger() const {
  // Null cannot become an Integer, while Empty gives 0.
  if (FType == varNull) CastError(FType, varInteger);
  Int64 value = ToInt64(*this, varInteger);
  // The range is checked after Int64 conversion, so 3000000000 or the text "3000000000" overflows
  // while 2.5 is rounded first.
  if (value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max())
    OverflowError(FType, varInteger);
  return static_cast<Integer>(value);
}

// Unlike ConvertToInteger, Null reaches ToInt64 and fails there as a cast error.
Int64 Variant::ConvertToInt64() const { return ToInt64(*this, varInt64); }
Double Variant::AsDouble() const { return ToDouble(*this, varDouble); }
Currency Variant::AsCurrency() const { return Currency::FromScaled(ToCurrencyScaled(*this)); }
Boolean Variant::AsBoolean() const { return ToBoolean(*this); }
TDateTime Variant::AsDateTime() const { return ToDateTime(*this, varDate); }

// A String gives a copy of its text without formatting. Null is a cast error here, although
// VarToStr gives empty text for it.
std::string Variant::AsString() const {
  if (FType == varString) return Str(*this);
  if (FType == varNull) CastError(FType, varString);
  return ToText(*this, DefaultFormatSettings());
}

std::u16string Variant::AsWideString() const {
  // Non-wide kinds go through the UTF-8 text and are then converted.
  if (FType == varOleStr) return WStr(*this);
  return Utf8ToUtf16(AsString());
}

// Points into the box, so the pointer is valid only while this Variant keeps that box.
const std::string* Variant::StringData() const noexcept {
  return FType == varString ? &Str(*this) : nullptr;
}

std::string* Variant::MutableStringData() {
  if (FType != varString) return nullptr;
  // A shared text is copied first, so the caller can change it without affecting the other
  // holders.
  if (VA::IsShared(*this)) *this = MakeString(Str(*this));
  return &static_cast<StringBox*>(FBox)->Text;
}

// Sections nest through a per-thread counter; only boxes created or resized while it is positive
// start being metered.
void VarMeterBegin() noexcept { ++tMetering; }
void VarMeterEnd() noexcept {
  --tMetering;
  // Settles so that the shared total includes this thread's changes once the section ends.
  Settle();
}

Variant& Variant::operator+=(const Variant& right) {
  TVarType tr = right.FType;
  // Appends in place only to a String or OleStr that this Variant holds alone. Every other case
  // builds a new value through VarAdd, so the result matches Add.
  if (FType == varString && IsStrType(tr) && !VA::IsShared(*this)) {
    std::string& text = static_cast<StringBox*>(FBox)->Text;
    if (tr == varOleStr) text += Utf16ToUtf8(WStr(right));
    // A text appended to itself needs no copy first: append reads its
    // argument before it lets the old storage go.
    else if (right.FBox == FBox) text.append(text);
    else text += Str(right);
    // Re-meters the box at its new capacity.
    MeterText(FBox, text);
    return *this;
  }
  if (FType == varOleStr && tr == varOleStr && !VA::IsShared(*this)) {
    std::u16string& text = static_cast<WideBox*>(FBox)->Text;
    if (right.FBox == FBox) text.append(text);
    else text += WStr(right);
    MeterText(FBox, text);
    return *this;
  }
  *this = VarAdd(*this, right);
  return *this;
}

// ---------------------------------------------------------------------------
// Kinds and tests.

std::string VarTypeAsText(TVarType type) {
  std::string prefix;
  if (type & varByRef) prefix += "ByRef ";
  if (type & varArray) prefix += "Array ";
  // Flags print as prefixes, so an array of Variant prints Array Variant; a base kind without a
  // name prints $ and four hex digits.
  TVarType base = type & varTypeMask;
  const char* name = TypeName(base);
  if (name) return prefix + name;
  prefix += '$';
  return prefix + IntToHex(static_cast<Word>(base), 4);
}

// Null carries no payload; its FInt is zero.
Variant Null() { return VA::Int(varNull, 0); }
Variant Unassigned() { return Variant(); }
Variant VarFromDateTime(TDateTime value) { return VA::Real(varDate, value); }

bool VarIsOrdinal(const Variant& v) noexcept { return IsIntType(v.VType()) || v.VType() == varBoolean; }

bool VarIsFloat(const Variant& v) noexcept {
  TVarType t = v.VType();
  // Currency and FMTBcd count as float kinds here, while Date does not.
  return t == varSingle || t == varDouble || t == varCurrency || t == varFMTBcd;
}

bool VarIsNumeric(const Variant& v) noexcept { return VarIsOrdinal(v) || VarIsFloat(v); }
bool VarIsStr(const Variant& v) noexcept { return IsStrType(v.VType()); }

// ---------------------------------------------------------------------------
// Conversions.

std::string VarToStr(const Variant& v, const TFormatSettings& settings) {
  // Differs from AsString: Null gives empty text instead of an error.
  if (v.VType() == varString) return Str(v);
  return ToText(v, settings);
}

std::string VarToStr(const Variant& v) { return VarToStr(v, DefaultFormatSettings()); }

std::u16string VarToWideStr(const Variant& v) {
  if (v.VType() == varOleStr) return WStr(v);
  return Utf8ToUtf16(VarToStr(v));
}

TDateTime VarToDateTime(const Variant& v) { return v.AsDateTime(); }

Variant VarAsType(const Variant& v, TVarType type) {
  TVarType t = v.VType();
  // The same kind or varVariant returns v unchanged, sharing any box; Empty and Null targets
  // succeed from any kind, arrays included.
  if (type == t || type == varVariant) return v;
  if (type == varEmpty) return Variant();
  if (type == varNull) return Null();
  // Past this point, Null and arrays fail.
  if (t == varNull || (t & varArray)) CastError(t, type);
  int64_t low, high;
  if (IntRange(type, low, high)) {
    int64_t value = ToInt64(v, type);
    // Integer kinds are checked against the target's range after rounding: 256 to Byte overflows,
    // and so does True, which is -1.
    if (value < low || value > high) OverflowError(t, type);
    return VA::Int(type, value);
  }
  switch (type) {
    case varSingle: {
      double d = ToDouble(v, type);
      // Only finite values beyond the float range overflow; infinities and NaN convert as they
      // are.
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) OverflowError(t, type);
      return VA::Real(varSingle, static_cast<float>(d));
    }
    case varDouble:
      return VA::Real(varDouble, ToDouble(v, type));
    case varCurrency:
      return VA::Int(varCurrency, ToCurrencyScaled(v));
    case varDate:
      return VA::Real(varDate, ToDateTime(v, type));
    case varBoolean:
      return Variant(ToBoolean(v));
    case varString:
      return MakeString(ToText(v, DefaultFormatSettings()));
    case varOleStr:
      return MakeWide(Utf8ToUtf16(ToText(v, DefaultFormatSettings())));
    case varFMTBcd:
      return MakeBcd(ToBcdValue(v));
    case varSQLTimeStamp:
      // The time stamp is checked against the supported years, with the source kind named in the
      // error.
      return MakeStamp(StampOf(ToDateTime(v, type), t));
    default:
      CastError(t, type);
  }
}

// ---------------------------------------------------------------------------
// Operators.

Variant VarAdd(const Variant& left, const Variant& right) {
  // Two Integers cannot overflow an int64 sum, so this fast path skips the overflow check and
  // widens to Int64 when needed.
  if (left.VType() == varInteger && right.VType() == varInteger)
    return IntResult(VA::IntOf(left) + VA::IntOf(right), false);
  if (left.VType() == varDouble && right.VType() == varDouble)
    return FloatResult(VA::RealOf(left) + VA::RealOf(right), VA::RealOf(left), VA::RealOf(right));
  return Binary(Op::Add, left, right);
}

Variant VarSub(const Variant& left, const Variant& right) {
  // The same reasoning holds for the difference of two Integers.
  if (left.VType() == varInteger && right.VType() == varInteger)
    return IntResult(VA::IntOf(left) - VA::IntOf(right), false);
  return Binary(Op::Sub, left, right);
}

Variant VarMul(const Variant& left, const Variant& right) { return Binary(Op::Mul, left, right); }
Variant VarDiv(const Variant& left, const Variant& right) { return Binary(Op::Div, left, right); }
Variant VarIntDiv(const Variant& left, const Variant& right) { return Binary(Op::IntDiv, left, right); }
Variant VarMod(const Variant& left, const Variant& right) { return Binary(Op::Mod, left, right); }
Variant VarAnd(const Variant& left, const Variant& right) { return Binary(Op::And, left, right); }
Variant VarOr(const Variant& left, const Variant& right) { return Binary(Op::Or, left, right); }
Variant VarXor(const Variant& left, const Variant& right) { return Binary(Op::Xor, left, right); }
Variant VarShl(const Variant& left, const Variant& right) { return Binary(Op::Shl, left, right); }
Variant VarShr(const Variant& left, const Variant& right) { return Binary(Op::Shr, left, right); }

Variant VarNot(const Variant& v) {
  TVarType t = v.VType();
  // Null stays Null, Boolean and boolean text negate logically, and everything else is bitwise:
  // not 5 is -6.
  if (t == varNull) return v;
  if (VarIsArray(v)) InvalidOp();
  bool b;
  if (LogicalOperand(v, b)) return Variant(!b);
  bool wide = false;
  int64_t x = IntOperand(v, wide);
  return IntResult(~x, wide);
}

Variant VarNeg(const Variant& v) {
  TVarType t = v.VType();
  switch (t) {
    case varNull:
      return v;
    case varSingle:
    case varDouble:
    case varDate:
      // Float kinds keep their kind, so negating a Date gives a Date.
      return VA::Real(t, -VA::RealOf(v));
    case varCurrency:
      // The Currency minimum has no positive counterpart.
      if (VA::IntOf(v) == std::numeric_limits<int64_t>::min()) OperationOverflow();
      return VA::Int(varCurrency, -VA::IntOf(v));
    case varFMTBcd:
      return MakeBcd(BcdNegate(Bcd(v)));
    case varSQLTimeStamp:
      // A negated time stamp becomes a Date.
      return VA::Real(varDate, -StampToDateTime(v, varDate));
    default:
      break;
  }
  if (VarIsArray(v)) InvalidOp();
  // The rest go through Num: integers, Boolean and Empty give Integer or Int64 by width, so -True
  // is 1; number text gives Integer, Int64 or Double.
  Num n = ToNum(v);
  if (n.Kind == NumKind::Float) return VA::Real(varDouble, -n.D);
  if (n.I == std::numeric_limits<int64_t>::min()) OperationOverflow();
  return IntResult(-n.I, n.Wide);
}

// ---------------------------------------------------------------------------
// Comparisons.

TVariantRelationship VarCompareValue(const Variant& left, const Variant& right) {
  // Exposes the raw relationship, including vrNotEqual for Null or NaN.
  return Compare(left, right);
}

bool VarCmpEq(const Variant& left, const Variant& right) { return Compare(left, right) == vrEqual; }
bool VarCmpNe(const Variant& left, const Variant& right) { return Compare(left, right) != vrEqual; }
bool VarCmpLt(const Variant& left, const Variant& right) { return Compare(left, right) == vrLessThan; }
bool VarCmpGt(const Variant& left, const Variant& right) { return Compare(left, right) == vrGreaterThan; }

// vrNotEqual makes both Le and Ge false.
bool VarCmpLe(const Variant& left, const Variant& right) {
  TVariantRelationship r = Compare(left, right);
  return r == vrLessThan || r == vrEqual;
}

bool VarCmpGe(const Variant& left, const Variant& right) {
  TVariantRelationship r = Compare(left, right);
  return r == vrGreaterThan || r == vrEqual;
}

bool VarSameTypeAndValue(const Variant& left, const Variant& right) noexcept {
  TVarType t = left.VType();
  if (t != right.VType()) return false;
  // Kinds up to varNull match on their kind alone.
  if (t <= varNull) return true;
  // Any throw, such as a comparison that fails to convert, counts as not the same.
  try {
    if (t & varArray) {
      const ArrayBox* a = Arr(left);
      const ArrayBox* b = Arr(right);
      // The same box always matches. Otherwise dimensions, bounds and every element must match;
      // since the kinds matched, the element types match too.
      if (a == b) return true;
      if (a->DimCount != b->DimCount) return false;
      for (int d = 0; d < a->DimCount; ++d)
        if (a->Low[d] != b->Low[d] || a->Count[d] != b->Count[d]) return false;
      for (size_t i = 0; i < a->Items.size(); ++i)
        if (!VarSameTypeAndValue(a->Items[i], b->Items[i])) return false;
      return true;
    }
    // Scalars of equal kind compare by value, so two NaN doubles are not the same.
    return Compare(left, right) == vrEqual;
  } catch (...) {
    return false;
  }
}

// ---------------------------------------------------------------------------
// Arrays.

Variant VarArrayCreate(const Integer* bounds, int boundCount, TVarType elementType) {
  // bounds holds a low, high pair for each dimension: {1, 3, 0, 1} makes 2 dimensions of 3 and 2
  // elements.
  if (boundCount < 2 || boundCount % 2 != 0 || boundCount / 2 > MaxArrayDims)
    throw EVariantArrayCreateError("Variant arrays have 1 to 3 dimensions, each with two bounds");
  if (!IsArrayElementType(elementType))
    throw EVariantArrayCreateError(
        Format("Cannot create a variant array of %s", {VarTypeAsText(elementType)}));
  auto* box = new ArrayBox;
  // The box gets an owner before any check below can throw.
  Variant result = VA::Boxed(varArray | elementType, box);
  box->ElementType = elementType;
  box->DimCount = boundCount / 2;
  size_t total = 1;
  for (int d = 0; d < box->DimCount; ++d) {
    int64_t count = static_cast<int64_t>(bounds[2 * d + 1]) - bounds[2 * d] + 1;
    // A high of low - 1 gives an empty dimension; any lower high fails.
    if (count < 0 || count > std::numeric_limits<Integer>::max())
      throw EVariantArrayCreateError("Variant array bounds out of order");
    box->Low[d] = bounds[2 * d];
    box->Count[d] = static_cast<Integer>(count);
    total *= static_cast<size_t>(count);
  }
  // At most 2^28 elements in all.
  if (total > (size_t{1} << 28)) throw EVariantArrayCreateError("Variant array too large");
  // Every slot starts as a copy of one initial element.
  box->Items.assign(total, InitialElement(elementType));
  MeterArray(box);
  return result;
}

Variant VarArrayCreate(std::initializer_list<Integer> bounds, TVarType elementType) {
  return VarArrayCreate(bounds.begin(), static_cast<int>(bounds.size()), elementType);
}

// One dimension with low bound 0, holding copies of values as Variant elements.
Variant VarArrayOf(const std::vector<Variant>& values) {
  auto* box = new ArrayBox;
  Variant result = VA::Boxed(varArray | varVariant, box);
  box->DimCount = 1;
  box->Count[0] = static_cast<Integer>(values.size());
  box->Items = values;
  MeterArray(box);
  return result;
}

Variant VarArrayOf(std::initializer_list<Variant> values) {
  return VarArrayOf(std::vector<Variant>(values));
}

Integer VarArrayDimCount(const Variant& array) noexcept {
  // Non-arrays report zero dimensions instead of throwing.
  return VarIsArray(array) ? Arr(array)->DimCount : 0;
}

Integer VarArrayLowBound(const Variant& array, Integer dim) {
  return CheckedDim(array, dim)->Low[dim - 1];
}

Integer VarArrayHighBound(const Variant& array, Integer dim) {
  const ArrayBox* box = CheckedDim(array, dim);
  // An empty dimension reports a high bound one below its low bound.
  return box->Low[dim - 1] + box->Count[dim - 1] - 1;
}

Variant VarArrayGet(const Variant& array, const Integer* indices, int indexCount) {
  const ArrayBox* box = ArrayOf(array);
  // Returns a copy of the element; the array is not detached.
  return box->Items[ElementOffset(box, indices, indexCount)];
}

Variant VarArrayGet(const Variant& array, std::initializer_list<Integer> indices) {
  return VarArrayGet(array, indices.begin(), static_cast<int>(indices.size()));
}

void VarArrayPut(Variant& array, const Variant& value, const Integer* indices, int indexCount) {
  const ArrayBox* shared = ArrayOf(array);
  // The index is checked before any conversion or copy, so a bad index leaves the array untouched.
  size_t offset = ElementOffset(shared, indices, indexCount);
  // Convert (and keep a reference) before the array may be copied: the value
  // can be the array itself.
  Variant element = shared->ElementType == varVariant ? value : VarAsType(value, shared->ElementType);
  MutableArray(array)->Items[offset] = std::move(element);
}

Variant& VarArrayElementForChange(Variant& array, const Integer* indices, int indexCount) {
  // The offset is taken before MutableArray may copy the box; the copy has the same layout. The
  // reference points into the items vector, so it lasts only until the array's storage changes,
  // for example through VarArrayRedim. Writing through it skips the element-type conversion that
  // VarArrayPut does.
  const size_t offset = ElementOffset(ArrayOf(array), indices, indexCount);
  return MutableArray(array)->Items[offset];
}

void VarArrayPut(Variant& array, const Variant& value, std::initializer_list<Integer> indices) {
  VarArrayPut(array, value, indices.begin(), static_cast<int>(indices.size()));
}

void VarArrayRedim(Variant& array, Integer highBound) {
  // Only the last dimension changes. Since it varies slowest, existing items keep their offsets
  // and resize only adds or drops slots at the end: Count {3,2} with low bound 0 grows from 6 to
  // 12 items at high bound 3.
  ArrayBox* box = MutableArray(array);
  int last = box->DimCount - 1;
  int64_t count = static_cast<int64_t>(highBound) - box->Low[last] + 1;
  // A high bound one below the low bound empties the array.
  if (count < 0) throw EVariantArrayCreateError("Variant array bounds out of order");
  size_t slice = 1;
  for (int d = 0; d < last; ++d) slice *= static_cast<size_t>(box->Count[d]);
  if (slice * static_cast<size_t>(count) > (size_t{1} << 28))
    throw EVariantArrayCreateError("Variant array too large");
  // New slots get the element kind's initial value.
  box->Items.resize(slice * static_cast<size_t>(count), InitialElement(box->ElementType));
  box->Count[last] = static_cast<Integer>(count);
  MeterArray(box);
}

// ---------------------------------------------------------------------------
// The custom kinds' Variant glue.

Variant VarFMTBcdCreate(const TBcd& bcd) { return MakeBcd(bcd); }
Variant VarFMTBcdCreate(std::string_view text) { return MakeBcd(StrToBcd(text)); }

TBcd VarToBcd(const Variant& v) {
  // Null and arrays are cast errors; other kinds follow ToBcdValue.
  if (v.VType() == varNull || VarIsArray(v)) CastError(v.VType(), varFMTBcd);
  return ToBcdValue(v);
}

Variant VarSQLTimeStampCreate(const TSQLTimeStamp& stamp) { return MakeStamp(stamp); }
// Dates outside the supported years overflow.
Variant VarSQLTimeStampCreate(TDateTime value) { return MakeStamp(StampOf(value, varDate)); }

TSQLTimeStamp VarToSQLTimeStamp(const Variant& v) {
  // A time stamp is returned as stored, without the year check applied to other kinds.
  if (v.VType() == varSQLTimeStamp) return Stamp(v);
  if (v.VType() == varNull || VarIsArray(v)) CastError(v.VType(), varSQLTimeStamp);
  return StampOf(ToDateTime(v, varSQLTimeStamp), v.VType());
}

// ---------------------------------------------------------------------------

std::ostream& operator<<(std::ostream& out, const Variant& v) {
  TVarType t = v.VType();
  // Prints the kind, then the value: Integer(5), String("a"), or for arrays the bounds and
  // elements, as in Array Variant[0..1](Integer(1), Integer(2)).
  out << VarTypeAsText(t);
  if (t <= varNull) return out;
  if (t & varArray) {
    const ArrayBox* box = Arr(v);
    out << '[';
    for (int d = 0; d < box->DimCount; ++d)
      out << (d ? "," : "") << box->Low[d] << ".." << box->Low[d] + box->Count[d] - 1;
    out << "](";
    for (size_t i = 0; i < box->Items.size(); ++i) out << (i ? ", " : "") << box->Items[i];
    return out << ')';
  }
  std::string text;
  try {
    // English settings keep the output independent of the default format settings; a conversion
    // error is shown as ? followed by its message instead of being thrown.
    text = VarToStr(v, TFormatSettings::English());
  } catch (const Exception& e) {
    text = "?" + e.Message;
  }
  if (IsStrType(t)) return out << "(\"" << text << "\")";
  return out << '(' << text << ')';
}
