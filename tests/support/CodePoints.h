// UTF-8 text as code points and back, for tests that count characters the
// way the editors' carets do.
#pragma once

#include <string>

#include "platform/rtl/Utf8.h"

namespace code_points {

inline std::u32string Decode(const std::string& Text) {
  std::u32string chars;
  for (size_t pos = 0; pos < Text.size();) chars += Utf8Decode(Text, pos);
  return chars;
}

inline std::string Encode(const std::u32string& Chars) {
  std::string text;
  for (char32_t c : Chars) text += Utf8Encode(c);
  return text;
}

// The text with its line breaks written out, for messages.
inline std::string WithBreaksShown(const std::u32string& Text) {
  std::string s;
  for (char32_t c : Text) s += c == U'\r' ? "\\r" : c == U'\n' ? "\\n" : Utf8Encode(c);
  return s;
}

}  // namespace code_points
