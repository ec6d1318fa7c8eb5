/*
 * Parses a mask text into one item per position of the masked text, and moves text between its
 * masked form and its value form. Parse walks the decoded mask and keeps a running case setting
 * that every editable item created after it takes on. Escapes, separators and other characters
 * become literal items, and a trailing ";0" or ";1" (with an optional blank character) sets the
 * two mask settings. Format places free text greedily, while FitValueText, FitShownText, ValueText
 * and IsValid read text position by position. All of them split UTF-8 into characters, so lengths
 * are counted in characters, not bytes.
 */
#include "suite/editors/cxStandardMask.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Utf8.h"

VXN_IMPLEMENT_CLASS(TcxStandardMaskCustomItem, TObject)
VXN_IMPLEMENT_CLASS(TcxStandardMaskLiteralItem, TcxStandardMaskCustomItem)
VXN_IMPLEMENT_CLASS(TcxStandardMaskManyItem, TcxStandardMaskCustomItem)
VXN_IMPLEMENT_CLASS(TcxStandardMaskAlphaItem, TcxStandardMaskManyItem)
VXN_IMPLEMENT_CLASS(TcxStandardMaskAlphaNumericItem, TcxStandardMaskManyItem)
VXN_IMPLEMENT_CLASS(TcxStandardMaskASCIIItem, TcxStandardMaskManyItem)
VXN_IMPLEMENT_CLASS(TcxStandardMaskNumericItem, TcxStandardMaskManyItem)
VXN_IMPLEMENT_CLASS(TcxStandardMaskNumericSymbolItem, TcxStandardMaskManyItem)
VXN_IMPLEMENT_CLASS(TcxStandardMask, TObject)

namespace {

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

std::u32string Decode(std::string_view text) {
  std::u32string chars;
  size_t pos = 0;
  while (pos < text.size()) chars += Utf8Decode(text, pos);
  return chars;
}

std::string Encode(std::u32string_view chars) {
  std::string text;
  for (char32_t c : chars) text += Utf8Encode(c);
  return text;
}

// The text's characters, each kept as its own bytes, so that a character
// given back unchanged keeps its spelling even when it is not valid UTF-8.
std::vector<std::string_view> SplitChars(std::string_view text) {
  std::vector<std::string_view> chars;
  // Each view spans exactly one character's bytes; for "aé" the views are 1 and 2 bytes long.
  for (size_t pos = 0; pos < text.size();) {
    const size_t next = Utf8NextCharPos(text, pos);
    chars.push_back(text.substr(pos, next - pos));
    pos = next;
  }
  return chars;
}

// Reads only the first character of the view.
char32_t CharOf(std::string_view oneChar) {
  size_t pos = 0;
  return Utf8Decode(oneChar, pos);
}

// Only the ManyItem subclasses count as editable; literal items never do.
bool IsEditable(const TcxStandardMaskCustomItem& item) {
  return dynamic_cast<const TcxStandardMaskManyItem*>(&item) != nullptr;
}

}  // namespace

// Only ASCII letters change: subtracting 'a' - 'A' (32) turns 'q' into 'Q', and cxCaseNone leaves
// ch alone.
void TcxStandardMaskManyItem::ConvertCase(char32_t& ch) const {
  if (CaseConversion == cxCaseUpper && ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
  if (CaseConversion == cxCaseLower && ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
}

bool TcxStandardMaskAlphaItem::Accepts(char32_t ch) const { return IsAsciiLetter(ch); }
bool TcxStandardMaskAlphaNumericItem::Accepts(char32_t ch) const { return IsAsciiLetter(ch) || IsAsciiDigit(ch); }
bool TcxStandardMaskNumericItem::Accepts(char32_t ch) const { return IsAsciiDigit(ch); }
bool TcxStandardMaskNumericSymbolItem::Accepts(char32_t ch) const {
  return ch == '+' || ch == '-' || IsAsciiDigit(ch);
}

TcxStandardMask::~TcxStandardMask() { Clear(); }

// Restores the defaults '_' and storing literals, so a mask without a trailing field does not
// inherit the settings of the previous mask.
void TcxStandardMask::Clear() {
  maskText_.clear();
  blankChar_ = '_';
  storeLiterals_ = true;
  items_.clear();
}

void TcxStandardMask::SetMaskText(std::string_view mask) {
  Clear();
  // maskText_ keeps a leading '!' as given; only the view that is parsed skips it.
  maskText_ = std::string(mask);
  std::u32string chars = Decode(mask);
  std::u32string_view view = chars;
  if (!view.empty() && view.front() == '!') view.remove_prefix(1);
  Parse(view);
}

void TcxStandardMask::Parse(std::u32string_view mask) {
  const auto& settings = DefaultFormatSettings();
  // Each editable item created below copies the current value, so ">LL<l" gives two upper-case
  // items and one lower-case item.
  Byte caseSetting = cxCaseNone;
  auto literal = [&](char32_t c) { items_.push_back(std::make_unique<TcxStandardMaskLiteralItem>(c)); };
  auto editable = [&](auto* item) { items_.push_back(std::unique_ptr<TcxStandardMaskCustomItem>(item)); };
  for (size_t i = 0; i < mask.size(); ++i) {
    const char32_t c = mask[i];
    // For example, in "00;1;_" the ';' at i = 2 has rest 3.
    const size_t rest = mask.size() - i - 1;  // characters after c
    switch (c) {
      case '>': caseSetting = cxCaseUpper; break;
      case '<':
        if (rest > 0 && mask[i + 1] == '>') {
          caseSetting = cxCaseNone;
          // Skips the '>' of "<>" so it is not read again as an upper-case switch.
          ++i;
        } else {
          caseSetting = cxCaseLower;
        }
        break;
      case '\\':
        // A backslash at the very end of the mask adds no item.
        if (rest > 0) literal(mask[++i]);
        break;
      case 'L': editable(new TcxStandardMaskAlphaItem(caseSetting, false)); break;
      case 'l': editable(new TcxStandardMaskAlphaItem(caseSetting, true)); break;
      case 'A': editable(new TcxStandardMaskAlphaNumericItem(caseSetting, false)); break;
      case 'a': editable(new TcxStandardMaskAlphaNumericItem(caseSetting, true)); break;
      case 'C': editable(new TcxStandardMaskASCIIItem(caseSetting, false)); break;
      case 'c': editable(new TcxStandardMaskASCIIItem(caseSetting, true)); break;
      case '0': editable(new TcxStandardMaskNumericItem(caseSetting, false)); break;
      case '9': editable(new TcxStandardMaskNumericItem(caseSetting, true)); break;
      case '#': editable(new TcxStandardMaskNumericSymbolItem(caseSetting)); break;
      // The separator is a single char; going through unsigned char keeps a byte above 127 from
      // turning into a huge negative-derived code point.
      case ':': literal(static_cast<unsigned char>(settings.TimeSeparator)); break;
      case '/': literal(static_cast<unsigned char>(settings.DateSeparator)); break;
      case ';':
        // The two fields are recognised only at the very end of the mask.
        if (rest == 3 && (mask[i + 1] == '0' || mask[i + 1] == '1') && mask[i + 2] == ';') {
          // Returning ends parsing, so the field adds no items. For "99;0;*" the ';' has rest 3,
          // so literals are not stored and '*' becomes the blank.
          storeLiterals_ = mask[i + 1] != '0';
          blankChar_ = mask[i + 3];
          return;
        }
        if (rest == 1 && (mask[i + 1] == '0' || mask[i + 1] == '1')) {
          storeLiterals_ = mask[i + 1] != '0';
          return;
        }
        // A ';' anywhere else is literal: "99;0;" gives literal ';', a digit item '0' and a
        // literal ';'.
        literal(';');
        break;
      default: literal(c); break;
    }
  }
}

std::string TcxStandardMask::BlankTemplate() const {
  std::u32string result;
  for (const auto& item : items_) {
    auto* lit = dynamic_cast<const TcxStandardMaskLiteralItem*>(item.get());
    // With "00/00" this gives "__/__", where '/' is the locale's date separator.
    result += lit ? lit->LiteralChar : blankChar_;
  }
  return Encode(result);
}

std::string TcxStandardMask::EmptyValue() const {
  std::u32string result;
  for (const auto& item : items_) {
    if (auto* lit = dynamic_cast<const TcxStandardMaskLiteralItem*>(item.get())) {
      if (storeLiterals_) result += lit->LiteralChar;
    } else {
      // An editable position adds a space, not blankChar_; for "00-00;0" the empty value is four
      // spaces.
      result += ' ';
    }
  }
  return Encode(result);
}

// Starts from the blank template, then hands each input character to the first untaken item. For a
// given item, Check is tried before the blank rule, and characters that no free item takes are
// dropped. Mask "00-00" with text "12 3" fills items 0 and 1, the space claims item 3 (the '-'
// literal refuses it), and '3' lands in item 4, giving "12-_3".
void TcxStandardMask::Format(std::string& text, bool applyCase) const {
  std::vector<std::string> result;
  for (const auto& item : items_) {
    auto* lit = dynamic_cast<const TcxStandardMaskLiteralItem*>(item.get());
    result.push_back(Utf8Encode(lit ? lit->LiteralChar : blankChar_));
  }
  std::vector<bool> taken(items_.size(), false);
  for (std::string_view input : SplitChars(text)) {
    const char32_t c = CharOf(input);
    // Check converts case in place, so it works on a copy; without applyCase the original bytes
    // are kept.
    char32_t work = c;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (taken[i]) continue;
      if (items_[i]->Check(work)) {
        result[i] = applyCase ? Utf8Encode(work) : std::string(input);
        taken[i] = true;
        break;
      }
      // The blank writes nothing: the position keeps blankChar_ from the template.
      if ((c == blankChar_ || c == ' ') && IsEditable(*items_[i])) {
        taken[i] = true;
        break;
      }
    }
  }
  text.clear();
  for (const auto& s : result) text += s;
}

// Mended: Format puts a space of a value text onto a space literal when
// that is the first free item, so a value text of a mask that stores no
// literals came back shifted; read position by position, a value text
// gives back the masked text it was taken from.
bool TcxStandardMask::FitValueText(std::string& text, bool applyCase) const {
  const std::vector<std::string_view> chars = SplitChars(text);
  size_t editableCount = 0;
  for (const auto& item : items_)
    if (IsEditable(*item)) ++editableCount;
  // With "00-00;0" a value text must be exactly 4 characters, and with ";1" exactly 5.
  if (chars.size() != (storeLiterals_ ? items_.size() : editableCount)) return false;
  std::string result;
  size_t next = 0;
  for (const auto& item : items_) {
    if (auto* lit = dynamic_cast<const TcxStandardMaskLiteralItem*>(item.get())) {
      // When literals are not stored, next does not advance and the literal is written from the
      // mask.
      if (storeLiterals_ && CharOf(chars[next++]) != lit->LiteralChar) return false;
      result += Utf8Encode(lit->LiteralChar);
      continue;
    }
    const std::string_view input = chars[next++];
    const char32_t c = CharOf(input);
    char32_t work = c;
    // The blank test comes before Check, so even at a 'C' item a space becomes a blank.
    if (c == ' ' || c == blankChar_)
      result += Utf8Encode(blankChar_);
    else if (item->Check(work))
      result += applyCase ? Utf8Encode(work) : std::string(input);
    else
      return false;
  }
  text = std::move(result);
  return true;
}

// Here Check comes before the space test, so a 'C' item keeps a space while a digit item turns it
// into a blank; blankChar_ is tested first and always stays a blank.
bool TcxStandardMask::FitShownText(std::string& text, bool applyCase) const {
  const std::vector<std::string_view> chars = SplitChars(text);
  if (chars.size() != items_.size()) return false;
  std::string result;
  for (size_t i = 0; i < items_.size(); ++i) {
    const char32_t c = CharOf(chars[i]);
    if (auto* lit = dynamic_cast<const TcxStandardMaskLiteralItem*>(items_[i].get())) {
      if (c != lit->LiteralChar) return false;
      result += Utf8Encode(c);
      continue;
    }
    char32_t work = c;
    if (c == blankChar_)
      result += Utf8Encode(blankChar_);
    else if (items_[i]->Check(work))
      result += applyCase ? Utf8Encode(work) : std::string(chars[i]);
    else if (c == ' ')
      result += Utf8Encode(blankChar_);
    else
      return false;
  }
  text = std::move(result);
  return true;
}

void TcxStandardMask::ValueText(std::string& text) const {
  const std::vector<std::string_view> chars = SplitChars(text);
  std::string result;
  // There is no length check: positions past the shorter of text and items are dropped. "12-_3"
  // with ";0" gives "12 3".
  for (size_t i = 0; i < chars.size() && i < items_.size(); ++i) {
    if (!IsEditable(*items_[i])) {
      if (storeLiterals_) result += chars[i];
    } else if (CharOf(chars[i]) == blankChar_) {
      result += ' ';
    } else {
      result += chars[i];
    }
  }
  text = std::move(result);
}

bool TcxStandardMask::IsValid(std::string_view text) const {
  const std::vector<std::string_view> chars = SplitChars(text);
  if (chars.size() != items_.size()) return false;
  for (size_t i = 0; i < chars.size(); ++i) {
    char32_t ch = CharOf(chars[i]);
    if (items_[i]->Check(ch)) continue;
    auto* many = dynamic_cast<const TcxStandardMaskManyItem*>(items_[i].get());
    // A blank or space passes only at an optional editable item; for mask "09", "1_" is valid but
    // "_1" is not.
    if ((ch == blankChar_ || ch == ' ') && many && many->IsOptional) continue;
    return false;
  }
  return true;
}
