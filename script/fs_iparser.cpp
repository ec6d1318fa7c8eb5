/*
 * Implements a configurable byte lexer over a UTF-8 script text, plus the conversions between
 * character codes and UTF-8 that #nnn codes and \x escapes use. SetText copies the source with a
 * trailing #0 and builds a table of line starts. Every read works at the 1-based FPosition.
 * ReadWord, ReadNumber and ReadString first call SkipSpaces when AutoSkip is on; it passes blanks,
 * comments and continuation marks and sets FTokenStart. A token read that finds nothing returns an
 * empty text or false and leaves the position where it was before the call. Keywords stay sorted
 * without regard to case, so AddKeyword and IsKeyword work by binary search, and PositionToText
 * and TextToPosition convert between positions and line:col through the line-start table.
 */
#include "script/fs_iparser.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "platform/rtl/Utf8.h"

namespace {

// Folds only the ASCII letters A to Z, so the bytes of a multi-byte UTF-8 character pass through
// unchanged and compare as they are.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Returns -1, 0 or 1, comparing folded bytes as unsigned values; when one text is a prefix of the
// other the shorter sorts first, so "ab" against "AbC" gives -1.
int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char x = LowerAscii(a[i]), y = LowerAscii(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// Expects a byte that IsHexDigit accepts: 'F' folds to 'f' and gives 'f' - 'a' + 10 = 15.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  return LowerAscii(c) - 'a' + 10;
}

// Splits at the first comma only: "(*,*)" gives "(*" and "*)". A text without a comma gives an
// empty closer, and SkipSpaces then runs such a block comment to the end of the text.
std::pair<std::string, std::string> SplitCommaText(std::string_view text) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return {std::string(text), std::string()};
  return {std::string(text.substr(0, comma)), std::string(text.substr(comma + 1))};
}

}  // namespace

// Codes below zero or past U+10FFFF give the replacement character instead of reaching the
// encoder.
std::string fsCharOfCode(Int64 code) {
  if (code < 0 || code > 0x10FFFF) return Utf8Encode(ReplacementChar);
  return Utf8Encode(static_cast<char32_t>(code));
}

// A lead byte below 0x80, or one that Utf8CharLength measures as a single byte, is returned as its
// own value; otherwise the sequence at the start is decoded, so the bytes C3 A9 give 233.
Integer fsCodeOfChar(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80 || Utf8CharLength(text, 0) == 1) return lead;
  size_t pos = 0;
  return static_cast<Integer>(Utf8Decode(text, pos));
}

TfsParser::TfsParser() { Reset(); }

// Keeps the current text but moves the position back to its start; the keyword list is emptied.
void TfsParser::Reset() {
  CommentLine1 = "//";
  CommentLine2.clear();
  SetCommentBlock1("{,}");
  SetCommentBlock2("(*,*)");
  HexSequence = "$";
  StringQuotes = "'";
  SkipChar.clear();
  SkipEOL = true;
  CaseSensitive = false;
  AutoSkip = true;
  FKeywords.clear();
  // Digits are identifier characters so that they may follow the first one; ReadWord refuses a
  // digit in first place.
  SetIdentChars("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
  FPosition = FTokenStart = 1;
}

// Only settings are copied; the line table and the FLastLine hint stay with this parser's own
// text.
void TfsParser::CopySettings(const TfsParser& source) {
  CommentLine1 = source.CommentLine1;
  CommentLine2 = source.CommentLine2;
  CommentBlockOpen1 = source.CommentBlockOpen1;
  CommentBlockClose1 = source.CommentBlockClose1;
  CommentBlockOpen2 = source.CommentBlockOpen2;
  CommentBlockClose2 = source.CommentBlockClose2;
  HexSequence = source.HexSequence;
  StringQuotes = source.StringQuotes;
  SkipChar = source.SkipChar;
  SkipEOL = source.SkipEOL;
  CaseSensitive = source.CaseSensitive;
  AutoSkip = source.AutoSkip;
  FKeywords = source.FKeywords;
  FIdentChars = source.FIdentChars;
}

void TfsParser::SetText(std::string_view text) {
  // Fresh storage, so that the storage of a longer text before is let go.
  std::string own;
  own.reserve(text.size() + 1);
  own.assign(text);
  // The #0 after the last byte lets At(FSize + 1) be read as a stop byte; ReadQuotedPiece reads a
  // byte before it tests the bound, and it fails on this one.
  own.push_back('\0');
  // Zero-based offsets of each line's first byte: "a\nb" gives {0, 2}. Both PositionToText and
  // TextToPosition read this table.
  std::vector<Integer> starts{0};
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') starts.push_back(static_cast<Integer>(i + 1));
  // Both tables are built before either is swapped in, so a failed allocation leaves the parser on
  // its previous text.
  FText.swap(own);
  FLineStarts.swap(starts);
  FSize = static_cast<Integer>(text.size());
  FPosition = FTokenStart = 1;
}

void TfsParser::SetCommentBlock1(std::string_view commaText) {
  std::tie(CommentBlockOpen1, CommentBlockClose1) = SplitCommaText(commaText);
}

void TfsParser::SetCommentBlock2(std::string_view commaText) {
  std::tie(CommentBlockOpen2, CommentBlockClose2) = SplitCommaText(commaText);
}

void TfsParser::SetIdentChars(std::string_view chars) {
  FIdentChars.reset();
  for (char c : chars) FIdentChars.set(static_cast<unsigned char>(c));
}

// Inserts at the first entry not less than the word without regard to case, so the list stays
// sorted and a second spelling such as "Begin" is placed before an equal "BEGIN".
void TfsParser::AddKeyword(std::string_view word) {
  auto it = std::lower_bound(FKeywords.begin(), FKeywords.end(), word,
                             [](const std::string& a, std::string_view b) {
                               return CompareNoCase(a, b) < 0;
                             });
  FKeywords.insert(it, std::string(word));
}

bool TfsParser::IsKeyword(std::string_view word) const {
  auto lo = std::lower_bound(FKeywords.begin(), FKeywords.end(), word,
                             [](const std::string& a, std::string_view b) {
                               return CompareNoCase(a, b) < 0;
                             });
  // Walks every entry that is equal without regard to case; with CaseSensitive on, only an exact
  // spelling among them matches, otherwise the first equal one does.
  for (auto it = lo; it != FKeywords.end() && CompareNoCase(*it, word) == 0; ++it)
    if (!CaseSensitive || *it == word) return true;
  return false;
}

void TfsParser::SkipSpaces() {
  // A continuation character is followed by a line end that it swallows once
  // no more blanks, comments or continuations stand before it. The pending
  // count replaces the recursion through SkipLineEnd, so any number of
  // continuation characters in a row costs no stack.
  Integer pendingLineEnds = 0;
  for (;;) {
    // Bytes up to 32 are blanks; with SkipEOL off, only a carriage return stops the skip, and a
    // lone LF is still passed over.
    while (FPosition <= FSize) {
      const auto c = static_cast<unsigned char>(At(FPosition));
      if (c > 32 || (c == 13 && !SkipEOL)) break;
      ++FPosition;
    }
    // Only the first byte of SkipChar counts as a continuation mark.
    if (FPosition <= FSize && !SkipChar.empty() && At(FPosition) == SkipChar[0]) {
      ++FPosition;
      ++pendingLineEnds;
      continue;
    }
    // Comments are looked for only while at least two bytes remain, so a one-byte opener in last
    // place is left for the token reads.
    if (FPosition < FSize) {
      // The line comment ends before its '\n', which the blank loop or SkipLineEnd then meets.
      if (StartsWithAt(FPosition, CommentLine1) || StartsWithAt(FPosition, CommentLine2)) {
        while (FPosition <= FSize && At(FPosition) != '\n') ++FPosition;
        continue;
      }
      const std::string* closer = nullptr;
      if (StartsWithAt(FPosition, CommentBlockOpen1)) {
        FPosition += static_cast<Integer>(CommentBlockOpen1.size());
        closer = &CommentBlockClose1;
      } else if (StartsWithAt(FPosition, CommentBlockOpen2)) {
        FPosition += static_cast<Integer>(CommentBlockOpen2.size());
        closer = &CommentBlockClose2;
      }
      if (closer) {
        // The closer is searched from the byte after the opener. For "{ab}x" the opener at 1
        // leaves position 2, "}" is found at offset 3 and the position becomes 5, on 'x'. A
        // missing or empty closer moves past the end of the text.
        const size_t found =
            closer->empty() ? std::string::npos
                            : std::string_view(FText.data(), static_cast<size_t>(FSize))
                                  .find(*closer, static_cast<size_t>(FPosition - 1));
        FPosition = found == std::string::npos
                        ? FSize + 1
                        : static_cast<Integer>(found + closer->size()) + 1;
        continue;
      }
    }
    if (pendingLineEnds > 0) {
      // Each waiting continuation swallows one run of CR and LF bytes, however many line ends that
      // run holds.
      const Integer before = FPosition;
      while (FPosition <= FSize && (At(FPosition) == '\r' || At(FPosition) == '\n')) ++FPosition;
      // Without a line end here, the continuations still waiting find none either.
      pendingLineEnds = FPosition == before ? 0 : pendingLineEnds - 1;
      if (FPosition != before) continue;
    }
    break;
  }
  FTokenStart = FPosition;
}

bool TfsParser::SkipLineEnd() {
  // With SkipEOL on, SkipSpaces has already eaten every CR and LF, so a line end is found here
  // only when SkipEOL is off and a carriage return stopped the skip.
  SkipSpaces();
  bool found = false;
  while (FPosition <= FSize && (At(FPosition) == '\r' || At(FPosition) == '\n')) {
    ++FPosition;
    found = true;
  }
  return found;
}

std::string TfsParser::ReadWord() {
  // A failed read restores this entry position, taken before skipping, so blanks skipped for
  // nothing are given back.
  const Integer entry = FPosition;
  if (AutoSkip) SkipSpaces();
  const Integer start = FPosition;
  if (FPosition > FSize || IsDigit(At(FPosition)) ||
      !FIdentChars.test(static_cast<unsigned char>(At(FPosition)))) {
    FPosition = entry;
    return {};
  }
  while (FPosition <= FSize && FIdentChars.test(static_cast<unsigned char>(At(FPosition))))
    ++FPosition;
  return FText.substr(static_cast<size_t>(start - 1), static_cast<size_t>(FPosition - start));
}

// A keyword gives an empty text and the position before any skipped blanks, so the same place can
// be read again as a keyword.
std::string TfsParser::ReadIdent() {
  const Integer entry = FPosition;
  std::string word = ReadWord();
  if (!word.empty() && IsKeyword(word)) {
    FPosition = entry;
    return {};
  }
  return word;
}

// Skips no blanks and takes only an ASCII punctuation byte (! to /, : to @, [ to `, { to ~);
// letters, digits, blanks and bytes from 127 up give an empty text.
std::string TfsParser::ReadChar() {
  if (FPosition > FSize) return {};
  const auto c = static_cast<unsigned char>(At(FPosition));
  const bool punctuation = (c >= 33 && c <= 47) || (c >= 58 && c <= 64) ||
                           (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
  if (!punctuation) return {};
  ++FPosition;
  return std::string(1, static_cast<char>(c));
}

bool TfsParser::ReadInteger() {
  const Integer start = FPosition;
  // With the default "$", "$1F" is taken whole, while a prefix with no hex digit after it restores
  // the position and fails. An empty HexSequence never matches, so then only decimal digits are
  // read.
  if (StartsWithAt(FPosition, HexSequence)) {
    FPosition += static_cast<Integer>(HexSequence.size());
    const Integer digits = FPosition;
    while (FPosition <= FSize && IsHexDigit(At(FPosition))) ++FPosition;
    if (FPosition == digits) {
      FPosition = start;
      return false;
    }
    return true;
  }
  while (FPosition <= FSize && IsDigit(At(FPosition))) ++FPosition;
  if (FPosition == start) return false;
  return true;
}

std::string TfsParser::ReadNumber() {
  const Integer entry = FPosition;
  if (AutoSkip) SkipSpaces();
  const Integer start = FPosition;
  bool ok = ReadInteger();
  if (ok) {
    bool real = true;
    // A dot joins the number only when a digit follows it, so the first dot of a range stays for
    // the next token.
    if (FPosition <= FSize && At(FPosition) == '.') {
      if (FPosition + 1 <= FSize && IsDigit(At(FPosition + 1))) {
        FPosition += 1;
        while (FPosition <= FSize && IsDigit(At(FPosition))) ++FPosition;
      } else {
        real = false;  // "1..5" and "1." read as the integer alone
      }
    }
    if (!real) {
      FPosition = start;
      ok = ReadInteger();
    } else if (FPosition <= FSize && (At(FPosition) == 'E' || At(FPosition) == 'e')) {
      Integer p = FPosition + 1;
      if (p <= FSize && (At(p) == '+' || At(p) == '-')) ++p;
      if (p <= FSize && IsDigit(At(p))) {
        while (p <= FSize && IsDigit(At(p))) ++p;
        FPosition = p;
      }
    }
  }
  if (!ok) {
    FPosition = entry;
    return {};
  }
  std::string result =
      FText.substr(static_cast<size_t>(start - 1), static_cast<size_t>(FPosition - start));
  // Any other hex prefix is rewritten to "$" in the result, so with the prefix "0x" the text
  // "0x1F" becomes "$1F".
  if (HexSequence != "$" && !HexSequence.empty()) {
    for (size_t at = result.find(HexSequence); at != std::string::npos;
         at = result.find(HexSequence, at + 1))
      result.replace(at, HexSequence.size(), "$");
  }
  return result;
}

bool TfsParser::ReadQuotedPiece(std::string& out) {
  if (StringQuotes.empty() || FPosition > FSize || At(FPosition) != StringQuotes[0]) return false;
  const char quote = StringQuotes[0];
  // A double quote turns on backslash escapes; any other quote is escaped by doubling it, so
  // 'it''s' gives it's.
  const bool escapes = quote == '"';
  const Integer start = FPosition;
  std::string piece;
  ++FPosition;
  for (;;) {
    const auto c = static_cast<unsigned char>(At(FPosition));
    // Control bytes other than tab end the piece as a failure, so a string never spans a line end.
    // The bound is tested after the read because the byte at FSize + 1 is the #0, which also
    // fails.
    if ((c <= 8 || (c >= 10 && c <= 31)) || FPosition > FSize) {
      FPosition = start;
      return false;
    }
    if (static_cast<char>(c) == quote) {
      if (!escapes && FPosition + 1 <= FSize && At(FPosition + 1) == quote) {
        piece.push_back(quote);
        FPosition += 2;
        continue;
      }
      ++FPosition;
      break;
    }
    if (escapes && c == '\\') {
      ++FPosition;
      const char e = At(FPosition);
      if (FPosition > FSize) continue;  // the #0 ends the piece as a failure above
      if (e == 'n' || e == 'N') {
        piece.push_back('\n');
        ++FPosition;
      } else if (e == 'r' || e == 'R') {
        piece.push_back('\r');
        ++FPosition;
      } else if (e == 'x' || e == 'X') {
        ++FPosition;
        if (FPosition <= FSize && IsHexDigit(At(FPosition))) {
          Int64 code = 0;
          while (FPosition <= FSize && IsHexDigit(At(FPosition))) {
            // The code stops growing at 0x110000, so a long run of hex digits cannot overflow and
            // gives U+FFFD; a \x with no hex digit after it adds nothing.
            code = std::min<Int64>(code * 16 + HexValue(At(FPosition)), 0x110000);
            ++FPosition;
          }
          piece += fsCharOfCode(code);  // the same character as #nnn and Chr
        }
      } else {
        piece.push_back(e);
        ++FPosition;
      }
      continue;
    }
    piece.push_back(static_cast<char>(c));
    ++FPosition;
  }
  // The piece reaches out only on success, so a failed piece leaves out as it was.
  out += piece;
  return true;
}

bool TfsParser::ReadCharCode(std::string& out) {
  // Takes '#' and a decimal or hex number, so "#65" and, with the "$" prefix, "#$41" both append
  // "A". No blanks are skipped after the '#'.
  if (FPosition > FSize || At(FPosition) != '#') return false;
  const Integer start = FPosition;
  ++FPosition;
  const Integer digits = FPosition;
  if (!ReadInteger()) {
    FPosition = start;
    return false;
  }
  std::string_view text(FText.data() + digits - 1, static_cast<size_t>(FPosition - digits));
  // Past the last code point the value stops growing: it names no character.
  Int64 code = 0;
  auto add = [&code](int base, int digit) { code = std::min<Int64>(code * base + digit, 0x110000); };
  // Whether ReadInteger took the hex branch is seen from the prefix at the first digit position.
  if (StartsWithAt(digits, HexSequence)) {
    for (char c : text.substr(HexSequence.size())) add(16, HexValue(c));
  } else {
    for (char c : text) add(10, c - '0');
  }
  // Mended: the code is a character of the UTF-8 text, as Chr gives it; the
  // low byte alone was no valid text past #127.
  out += fsCharOfCode(code);
  return true;
}

// Quoted pieces and character codes are joined in any order with nothing between them, so
// 'a'#13#10'b' is one string and a blank ends it.
std::string TfsParser::ReadString() {
  const Integer entry = FPosition;
  if (AutoSkip) SkipSpaces();
  std::string value;
  bool any = false;
  for (;;) {
    if (!StringQuotes.empty() && FPosition <= FSize && At(FPosition) == StringQuotes[0]) {
      if (!ReadQuotedPiece(value)) {
        FPosition = entry;
        return {};
      }
      any = true;
    } else if (ReadCharCode(value)) {
      any = true;
    } else {
      break;
    }
  }
  if (!any) {
    FPosition = entry;
    return {};
  }
  // The value is wrapped in single quotes whatever StringQuotes holds, and quotes inside it are
  // not doubled.
  return "'" + value + "'";
}

// Reads from the current position up to the bracket that closes depth 1, without taking that
// bracket. '<' and '[' open and '>' and ']' close interchangeably, and quoted text of either kind
// hides brackets. With no closer, the rest of the text is returned.
std::string TfsParser::ReadBracketedText() {
  const Integer start = FPosition;
  int depth = 1;
  bool inSingle = false, inDouble = false;
  while (FPosition <= FSize) {
    const char c = At(FPosition);
    if (c == '"' && !inSingle) {
      inDouble = !inDouble;
    } else if (c == '\'' && !inDouble) {
      inSingle = !inSingle;
    } else if (!inSingle && !inDouble) {
      if (c == '<' || c == '[') {
        ++depth;
      } else if (c == '>' || c == ']') {
        if (--depth == 0) break;
      }
    }
    ++FPosition;
  }
  return FText.substr(static_cast<size_t>(start - 1), static_cast<size_t>(FPosition - start));
}

std::string TfsParser::PositionToText(Integer position) const {
  // Positions asked for follow the text: the line of the last answer, or
  // the next one, is tried before a search.
  Integer line;
  const auto lines = static_cast<Integer>(FLineStarts.size());
  auto within = [&](Integer l) {
    // Line l holds position p when its start offset is below p and p is at most the next start,
    // because offsets count from 0 and positions from 1; a '\n' belongs to the line it ends.
    return l >= 1 && l <= lines && FLineStarts[static_cast<size_t>(l - 1)] < position &&
           (l == lines || position <= FLineStarts[static_cast<size_t>(l)]);
  };
  if (within(FLastLine)) {
    line = FLastLine;
  } else if (within(FLastLine + 1)) {
    line = FLastLine + 1;
  } else {
    line = static_cast<Integer>(
        std::lower_bound(FLineStarts.begin(), FLineStarts.end(), position) - FLineStarts.begin());
  }
  FLastLine = line;
  const Integer col = position - FLineStarts[static_cast<size_t>(std::max(line, 1) - 1)];
  // Written in place: every token and element of a compile asks for one.
  // An Integer takes 11 characters at most.
  char text[24];
  char* colon = std::to_chars(text, text + 11, std::max(line, 1)).ptr;
  colon[0] = ':';
  return std::string(text, std::to_chars(colon + 1, text + sizeof text, col).ptr);
}

Integer TfsParser::TextToPosition(Integer col, Integer line) const {
  if (line < 1 || line > static_cast<Integer>(FLineStarts.size())) return -1;
  return FLineStarts[static_cast<size_t>(line - 1)] + col;
}
