/*
 * Strips inline formatting tags from report text and records the formatting of each character that
 * stays. TfrxHTMLTagsList keeps the current style, colour, size and baseline shift across source
 * lines. ParseTags lets ApplyTag change that state and erase each recognised tag, and
 * AddCurrentTag appends one record per visible character to the last output line. Reset must run
 * first to set the defaults. SplitLastLine cuts the last line where text wraps, and
 * frxReopeningTags writes a record's formatting back as tags.
 */
#include "report/frxHTMLTags.h"

#include <cstdio>

#include "platform/rtl/NamedInts.h"
#include "platform/rtl/Utf8.h"

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Text at Pos starts with Word (lower case), letters compared in any case.
bool StartsWithText(const std::u16string& Text, size_t Pos, std::u16string_view Word) {
  if (Text.size() - Pos < Word.size()) return false;
  for (size_t i = 0; i < Word.size(); ++i)
    if (Lower(Text[Pos + i]) != Word[i]) return false;
  return true;
}

// A "#RRGGBB" value in double quotes as a colour, or -1 when it is not one.
Integer HexColor(const std::u16string& Value) {
  if (Value.size() <= 3 || Value.front() != u'"' || Value[1] != u'#' || Value.back() != u'"') return -1;
  std::u16string digits = Value.substr(2, Value.size() - 3);
  if (digits.empty() || digits.size() > 6) return -1;
  Integer rgb = 0;
  for (char16_t c : digits) {
    char16_t l = Lower(c);
    int d = l >= u'0' && l <= u'9' ? l - u'0' : l >= u'a' && l <= u'f' ? l - u'a' + 10 : -1;
    if (d < 0) return -1;
    rgb = rgb * 16 + d;
  }
  // The digits are read as red, green, blue from the high byte down; the result puts red in the
  // low byte and blue in the high one, so "#FF8000" becomes 0x0080FF.
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace

// Example: ten records from Start_ 0 and Keep 4. The rest takes all ten with Start_ 4 (a count of
// six), and this line copies records 0 to 3 into a fresh vector. Keep must not exceed Count.
std::unique_ptr<TfrxHTMLTags> TfrxHTMLTags::SplitOff(Integer Keep) {
  auto rest = std::make_unique<TfrxHTMLTags>();
  const size_t keep = static_cast<size_t>(Keep);
  // The move comes first because the kept records are copied out of the rest's storage afterwards.
  rest->Tags_ = std::move(Tags_);
  rest->Start_ = Start_ + keep;
  Tags_.assign(rest->Tags_.begin() + static_cast<std::ptrdiff_t>(Start_),
               rest->Tags_.begin() + static_cast<std::ptrdiff_t>(Start_ + keep));
  Start_ = 0;
  return rest;
}

void TfrxHTMLTagsList::Reset(TColor ADefColor, Integer ADefSize, TFontStyles ADefStyle) {
  DefColor = CurColor = ADefColor;
  DefSize = CurSize = ADefSize;
  DefStyle = CurStyle = ADefStyle;
  CurShift = 0;
  CurPos = 1;
  Lines_.clear();
}

void TfrxHTMLTagsList::NewLine() {
  if (!Lines_.empty()) Lines_.push_back(std::make_unique<TfrxHTMLTags>());
}

TfrxHTMLTag& TfrxHTMLTagsList::AddTag() {
  if (Lines_.empty()) Lines_.push_back(std::make_unique<TfrxHTMLTags>());
  return Lines_.back()->Add();
}

TfrxHTMLTag* TfrxHTMLTagsList::PreviousTag() {
  if (Lines_.empty()) return nullptr;
  TfrxHTMLTags& last = *Lines_.back();
  // This is called after the new record is added, so the previous record is second to last. With a
  // single record on the line, it is the last record of the line before.
  if (last.Count() >= 2) return &last.Items(last.Count() - 2);
  if (Lines_.size() < 2) return nullptr;
  TfrxHTMLTags& before = *Lines_[Lines_.size() - 2];
  return before.Count() > 0 ? &before.Items(before.Count() - 1) : nullptr;
}

size_t TfrxHTMLTagsList::ApplyTag(const std::u16string& Text, size_t Pos) {
  const size_t left = Text.size() - Pos;
  // <b>, <i>, <u>
  if (left >= 3 && Text[Pos + 2] == u'>') {
    switch (Lower(Text[Pos + 1])) {
      case u'b': CurStyle += fsBold; return 3;
      case u'i': CurStyle += fsItalic; return 3;
      case u'u': CurStyle += fsUnderline; return 3;
      default: break;
    }
  }
  // <sub>, <sup>; any other five-character form vanishes.
  if (left >= 5 && Text[Pos + 4] == u'>') {
    if (StartsWithText(Text, Pos, u"<sub>") || StartsWithText(Text, Pos, u"<sup>")) {
      // Both forms get the same reduced size, e.g. DefSize 10 gives Round(6.67) = 7. Only "<sub>",
      // whose fourth character is "b", is lowered.
      CurSize = static_cast<Integer>(Round(DefSize / 1.5));
      CurShift = Lower(Text[Pos + 3]) == u'b' ? 1 : 0;
    }
    return 5;
  }
  if (left >= 2 && Lower(Text[Pos + 1]) == u's') {
    if (!StartsWithText(Text, Pos, u"<strike>")) return 0;
    CurStyle += fsStrikeOut;
    return 8;
  }
  if (left >= 2 && Text[Pos + 1] == u'/') {
    if (left >= 4 && Text[Pos + 3] == u'>') {
      switch (Lower(Text[Pos + 2])) {
        case u'b': CurStyle -= fsBold; return 4;
        case u'i': CurStyle -= fsItalic; return 4;
        case u'u': CurStyle -= fsUnderline; return 4;
        default: return 0;
      }
    }
    if (StartsWithText(Text, Pos, u"</strike>")) {
      CurStyle -= fsStrikeOut;
      return 9;
    }
    if (StartsWithText(Text, Pos, u"</font>")) {
      // Colours do not nest: closing returns to the default, not to the colour before.
      CurColor = DefColor;
      return 7;
    }
    if (StartsWithText(Text, Pos, u"</sub>") || StartsWithText(Text, Pos, u"</sup>")) {
      CurSize = DefSize;
      CurShift = 0;
      return 6;
    }
    return 0;
  }
  if (StartsWithText(Text, Pos, u"<font color")) {
    // The value runs from the first non-blank after "=" to the next ">", or to the end of the text
    // when there is none.
    size_t eq = Text.find(u'=', Pos + 11);
    if (eq == std::u16string::npos) return 0;
    size_t start = eq + 1;
    while (start < Text.size() && Text[start] == u' ') ++start;
    size_t close = Text.find(u'>', start);
    size_t end = close == std::u16string::npos ? Text.size() : close;
    std::u16string value = Text.substr(start, end - start);
    Integer color = HexColor(value);
    if (color < 0) {
      // A colour name of the class library, without its "cl".
      if (value.empty() || !IdentToColor("cl" + Utf16ToUtf8(value), color)) return 0;
    }
    CurColor = static_cast<TColor>(color);
    // The tag is consumed through its ">", e.g. 22 characters for "<font color="#FF0000">", or to
    // the end of Text when unclosed.
    return (close == std::u16string::npos ? Text.size() : close + 1) - Pos;
  }
  return 0;
}

void TfrxHTMLTagsList::AddCurrentTag() {
  TfrxHTMLTag& tag = AddTag();
  tag.SourcePos = CurPos;
  tag.FontSize = CurSize;
  tag.FontStyle = CurStyle;
  tag.FontColor = CurColor;
  tag.BaselineShift = CurShift;
  if (AllowTags) {
    // The first record of the object is compared with the defaults, so text that starts in the
    // default font is not marked as a change.
    const TfrxHTMLTag* previous = PreviousTag();
    // The shift counts too: a subscript next to a superscript of the same
    // size is drawn at another height.
    tag.SameAsPrevious = previous ? previous->FontStyle == CurStyle && previous->FontColor == CurColor &&
                                        previous->FontSize == CurSize && previous->BaselineShift == CurShift
                                  : DefStyle == CurStyle && DefColor == CurColor && DefSize == CurSize &&
                                        CurShift == 0;
  } else {
    tag.SameAsPrevious = true;
  }
  tag.Reduced = CurSize != DefSize;
}

void TfrxHTMLTagsList::ParseTags(std::u16string& Text) {
  if (Text.empty()) return;
  size_t i = 0;
  while (i < Text.size()) {
    if (AllowTags && Text[i] == u'<') {
      size_t length = ApplyTag(Text, i);
      if (length > 0) {
        // The tag is erased and i stays put, so the character after it is examined next. CurPos
        // still counts the tag: "<b>Hi" from CurPos 1 leaves "Hi" with SourcePos 4 and 5.
        Text.erase(i, length);
        CurPos += static_cast<Integer>(length);
        continue;
      }
    }
    AddCurrentTag();
    ++i;
    ++CurPos;
  }
  if (Text.empty()) {
    // Only tags: one blank keeps the line.
    AddCurrentTag();
    Text.assign(1, u' ');
  }
}

void TfrxHTMLTagsList::SplitLastLine(Integer Keep, bool AddHyphen) {
  if (Lines_.empty()) return;
  TfrxHTMLTags& old = *Lines_.back();
  if (old.Count() <= Keep) return;
  std::unique_ptr<TfrxHTMLTags> moved = old.SplitOff(Keep);
  if (Keep > 0) {
    const TfrxHTMLTag& lastKept = old.Items(Keep - 1);
    // The copy is appended after the kept records, giving the hyphen the formatting of the
    // character before it.
    if (AddHyphen) old.Add(TfrxHTMLTag(lastKept));
    else if (moved->Items(0).SameAsPrevious) {
      // The record takes the formatting of the line before it but keeps its
      // own place in the source, from which continued text is cut.
      Integer pos = moved->Items(0).SourcePos;
      moved->Items(0) = lastKept;
      moved->Items(0).SourcePos = pos;
    }
  }
  Lines_.push_back(std::move(moved));
}

std::u16string frxReopeningTags(const TfrxHTMLTag& Tag) {
  std::u16string styles;
  if (Tag.FontStyle.Contains(fsBold)) styles = u"<b>" + styles;
  if (Tag.FontStyle.Contains(fsItalic)) styles = u"<i>" + styles;
  if (Tag.FontStyle.Contains(fsUnderline)) styles = u"<u>" + styles;
  win::COLORREF rgb = ColorToRGB(Tag.FontColor);
  char color[32];
  std::snprintf(color, sizeof color, "<font color=\"#%02X%02X%02X\">", rgb & 0xFF, (rgb >> 8) & 0xFF,
                (rgb >> 16) & 0xFF);
  // The colour comes first. The styles are prepended, so bold italic red gives "<font
  // color="#FF0000"><i><b>". ColorToRGB resolves system colours before the low byte is printed as
  // red.
  return Utf8ToUtf16(color) + styles;
}
