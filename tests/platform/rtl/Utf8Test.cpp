/*
 * Tests the UTF-8 helpers: counting characters, indexing them and stepping across their bytes,
 * encoding and decoding single code points, converting to and from UTF-16, reading and writing
 * UTF-16 files with byte-order marks, and the CP1251 table. Each test stands alone. Broken byte
 * sequences are checked against one rule throughout: stepping, counting and converting all treat
 * each stray byte as one character. Utf16FileTest gives every test its own temporary folder, and
 * the CP1251 test compares the table with the system iconv converter one byte at a time.
 */
#include "platform/rtl/Utf8.h"

#include <iconv.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "tests/support/TempFolder.h"

namespace {

// "Channel name A1" in Chinese: four 3-byte characters and two ASCII ones.
const std::string kChinese = "信道名称A1";

TEST(Utf8Test, ChineseCharactersCountAndIndex) {
  // The four Chinese characters take 3 bytes each and the two ASCII characters take 1 byte each:
  // 4*3 + 2 = 14 bytes.
  EXPECT_EQ(kChinese.size(), 14u);
  EXPECT_EQ(Utf8CharCount(kChinese), 6u);
  EXPECT_EQ(Utf8CharAt(kChinese, 1), "道");
  EXPECT_EQ(Utf8CharAt(kChinese, 4), "A");
  // Index 6 equals the character count, so it is past the end and yields an empty string rather
  // than throwing.
  EXPECT_EQ(Utf8CharAt(kChinese, 6), "");
  // Character 2 starts after two 3-byte characters: 2*3 = 6.
  EXPECT_EQ(Utf8ByteOffset(kChinese, 2), 6u);
  // A character index beyond the end clamps to the byte size.
  EXPECT_EQ(Utf8ByteOffset(kChinese, 99), kChinese.size());
  // Byte 12 is 'A', which follows the four 3-byte characters, so it is character 4.
  EXPECT_EQ(Utf8CharIndex(kChinese, 12), 4u);
  EXPECT_EQ(Utf8CharIndex(kChinese, 7), 3u);  // inside 名: counts it
  EXPECT_EQ(Utf8Copy(kChinese, 1, 3), "道名称");
  EXPECT_EQ(Utf8Copy(kChinese, 4, 10), "A1");
  // A start index past the character count yields an empty result, whatever the length.
  EXPECT_EQ(Utf8Copy(kChinese, 9, 1), "");
  // Byte 4 lies inside 道 (bytes 3..5), so it is moved back to 3; byte 12 already starts a
  // character and stays.
  EXPECT_EQ(Utf8CharStart(kChinese, 4), 3u);
  EXPECT_EQ(Utf8CharStart(kChinese, 5), 3u);
  EXPECT_EQ(Utf8CharStart(kChinese, 12), 12u);
}

// Walks forwards and backwards and checks both walks see the same starts.
std::vector<size_t> WalkForward(std::string_view s) {
  std::vector<size_t> starts;
  // The loop ends only because Utf8NextCharPos always moves forward at least one byte, even on
  // broken input.
  for (size_t pos = 0; pos < s.size(); pos = Utf8NextCharPos(s, pos)) starts.push_back(pos);
  return starts;
}

std::vector<size_t> WalkBackward(std::string_view s) {
  std::vector<size_t> starts;
  for (size_t pos = s.size(); pos > 0;) {
    pos = Utf8PrevCharPos(s, pos);
    // Inserting at the front turns the backward walk into ascending order, so it can be compared
    // directly with the forward walk.
    starts.insert(starts.begin(), pos);
  }
  return starts;
}

TEST(Utf8Test, SteppingNeverSplitsAndToleratesBrokenBytes) {
  struct Case {
    std::string s;
    std::vector<size_t> starts;
  };
  // Each expected list holds the byte offsets where characters start. Truncated, overlong,
  // surrogate, out-of-range and stray bytes each count as a character of one byte.
  const Case cases[] = {
      {kChinese, {0, 3, 6, 9, 12, 13}},
      {"a\xE4\xB8"
       "b",
       {0, 1, 2, 3}},                      // truncated sequence: each byte alone
      {"\xC0\xAF", {0, 1}},                // overlong
      {"\xED\xA0\x80", {0, 1, 2}},         // encoded surrogate
      {"\xF4\x90\x80\x80", {0, 1, 2, 3}},  // beyond U+10FFFF
      {"\x80\x80信", {0, 1, 2}},           // stray continuation bytes
      {"😀x", {0, 4}},
      {"\xF0\x9F\x98", {0, 1, 2}},  // cut at the end
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WalkForward(c.s), c.starts) << c.s;
    EXPECT_EQ(WalkBackward(c.s), c.starts) << c.s;
    // The count must equal the number of starts, so counting and stepping agree on broken input
    // too.
    EXPECT_EQ(Utf8CharCount(c.s), c.starts.size()) << c.s;
  }
  EXPECT_TRUE(IsValidUtf8(kChinese));
  EXPECT_FALSE(IsValidUtf8("a\xE4\xB8"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));
  // A position past the end is clamped to the size (2), and stepping back from 0 stays at 0.
  EXPECT_EQ(Utf8NextCharPos("ab", 5), 2u);
  EXPECT_EQ(Utf8PrevCharPos("ab", 0), 0u);
}

TEST(Utf8Test, DecodeAndEncode) {
  // The list includes U+0000 and U+10FFFF, the two ends of the range, plus characters of 1, 2, 3
  // and 4 bytes.
  for (char32_t c : {U'\0', U'A', U'\u00E9', U'\u4FE1', U'\uFFFD', U'\U0001F600', U'\U0010FFFF'}) {
    std::string bytes = Utf8Encode(c);
    size_t pos = 0;
    EXPECT_EQ(Utf8Decode(bytes, pos), c);
    EXPECT_EQ(pos, bytes.size());
  }
  // A lone surrogate and a value above U+10FFFF cannot be encoded, so both come out as EF BF BD,
  // the UTF-8 form of U+FFFD.
  EXPECT_EQ(Utf8Encode(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8Encode(0x110000), "\xEF\xBF\xBD");
  std::string broken = "\xFFz";
  size_t pos = 0;
  // 0xFF never starts a valid sequence, so decoding yields the replacement character and advances
  // exactly one byte, leaving 'z' readable next.
  EXPECT_EQ(Utf8Decode(broken, pos), ReplacementChar);
  EXPECT_EQ(pos, 1u);
  EXPECT_EQ(Utf8Decode(broken, pos), U'z');
  EXPECT_EQ(Utf8Decode(broken, pos), ReplacementChar);  // at the end: does not move
  EXPECT_EQ(pos, 2u);
}

TEST(Utf16Test, RoundTripsIncludingSurrogatePairs) {
  // The text mixes 3-byte, ASCII, 4-byte, 2-byte and no-break-space characters, so every UTF-8
  // length passes through the converter.
  const std::string text = "信道 A😀Ё\u00A0€";
  std::u16string wide = Utf8ToUtf16(text);
  EXPECT_EQ(wide, u"信道 A\U0001F600Ё\u00A0€");
  // U+1F600 becomes a surrogate pair: 0x1F600 - 0x10000 = 0xF600; the high unit is 0xD800 +
  // (0xF600 >> 10) = 0xD83D, and the low unit is 0xDC00 + (0xF600 & 0x3FF) = 0xDE00.
  EXPECT_EQ(wide[4], 0xD83D);
  EXPECT_EQ(wide[5], 0xDE00);
  EXPECT_EQ(Utf16ToUtf8(wide), text);
  EXPECT_EQ(Utf8ToUtf16(""), u"");
  EXPECT_EQ(Utf16ToUtf8(u""), "");

  // A long text crosses the converter's buffer several times.
  std::string longText;
  // Each pass adds 3 + 3 + 4 = 10 bytes, so the text is 50000 bytes long.
  for (int i = 0; i < 5000; ++i) longText += "信道😀";
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(longText)), longText);

  // Broken input becomes U+FFFD and the rest survives.
  EXPECT_EQ(Utf8ToUtf16("a\xFF"
                        "b"),
            u"a\uFFFDb");
  // The two bytes of a truncated 3-byte sequence give two U+FFFD, one per byte, matching the
  // stepping helpers.
  EXPECT_EQ(Utf8ToUtf16("a\xE4\xB8"), u"a\uFFFD\uFFFD");
  // One U+FFFD per byte that the stepping helpers count as a character.
  for (std::string broken : {"\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80", "\x80\xBF"})
    EXPECT_EQ(Utf8ToUtf16(broken), std::u16string(Utf8CharCount(broken), u'\uFFFD')) << broken;
  // A high surrogate followed by a unit that is not a low surrogate becomes U+FFFD, and the 'y'
  // after it is kept.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'x', 0xD800, u'y'}), "x\uFFFDy");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'x', 0xDC00}), "x\uFFFD");
  // A high surrogate at the very end, with nothing left to pair with, also becomes U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'x', 0xD83D}), "x\uFFFD");

  // Each thread converts with converters of its own, used again and again.
  const std::string piece = longText.substr(0, 60);
  std::thread other([&] {
    for (int i = 0; i < 300; ++i) EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(piece + "\xE4")), piece + "\uFFFD");
  });
  for (int i = 0; i < 300; ++i) EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(u"\U0001F600x")), u"\U0001F600x");
  // Joining before the test returns keeps the captured piece alive for as long as the other thread
  // uses it.
  other.join();
}

class Utf16FileTest : public testing::Test {
 protected:
  std::string Path(const char* name) const { return folder_ / name; }
  void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before any later read.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string ReadBytes(const std::string& path) {
    std::ostringstream out;
    out << std::ifstream(path, std::ios::binary).rdbuf();
    return out.str();
  }

  // folder_ must be declared before dir_ because members are initialised in declaration order and
  // dir_ reads folder_.Path().
  TempFolder folder_{"utf16"};
  std::string dir_ = folder_.Path();
};

TEST_F(Utf16FileTest, WritesLittleEndianWithMarkAndReadsEveryOrder) {
  const std::u16string text = u"信A\U0001F600";
  WriteUtf16File(Path("le.txt"), text);
  // The expected bytes are the FF FE mark followed by each UTF-16 unit low byte first: 4FE1
  // becomes E1 4F, 'A' becomes 41 00, and the pair D83D DE00 becomes 3D D8 00 DE. The length 10 is
  // given explicitly because the bytes contain NULs.
  EXPECT_EQ(ReadBytes(Path("le.txt")), std::string("\xFF\xFE\xE1\x4F"
                                                   "A\0\x3D\xD8\x00\xDE",
                                                   10));
  EXPECT_EQ(ReadUtf16File(Path("le.txt")), text);

  // An FE FF mark switches reading to big-endian, so 4F E1 is read back as 信.
  WriteBytes(Path("be.txt"), std::string("\xFE\xFF\x4F\xE1\0A", 6));
  EXPECT_EQ(ReadUtf16File(Path("be.txt")), u"信A");
  // With no mark at all, the bytes are read as little-endian.
  WriteBytes(Path("plain.txt"), std::string("A\0B\0", 4));
  EXPECT_EQ(ReadUtf16File(Path("plain.txt")), u"AB");
  // After the mark, one byte is left over once 'A' has been read, and that odd trailing byte
  // becomes U+FFFD.
  WriteBytes(Path("odd.txt"), std::string("\xFF\xFE"
                                          "A\0B",
                                          5));
  EXPECT_EQ(ReadUtf16File(Path("odd.txt")), u"A\uFFFD");
  WriteBytes(Path("empty.txt"), "");
  EXPECT_EQ(ReadUtf16File(Path("empty.txt")), u"");
}

TEST_F(Utf16FileTest, FailuresRaiseStreamErrors) {
  try {
    ReadUtf16File(Path("missing.txt"));
    FAIL();
  } catch (const EFOpenError& e) {
    // The message quotes the full path and then appends the system's error text.
    EXPECT_EQ(e.Message,
              "Cannot open file \"" + Path("missing.txt") + "\". No such file or directory");
  }
  EXPECT_THROW(WriteUtf16File(Path("no/such/dir.txt"), u"x"), EFCreateError);
  EXPECT_THROW(ReadUtf16File(dir_), EReadError);  // a directory opens but cannot be read
}

// The code page as iconv knows it, or 0 where it has no character.
char32_t IconvCp1251(unsigned char b) {
  iconv_t cd = iconv_open("UTF-32LE", "CP1251");
  char in[1] = {static_cast<char>(b)};
  unsigned char out[4] = {};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  size_t inLeft = 1, outLeft = 4;
  size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // iconv reports failure as (size_t)-1, which here means the byte has no character in the code
  // page.
  if (r == static_cast<size_t>(-1)) return 0;
  return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
}

TEST(Cp1251Test, TableAgreesWithIconvBothWays) {
  for (int b = 0; b < 256; ++b) {
    char32_t c = Cp1251ToUnicode(static_cast<Byte>(b));
    EXPECT_EQ(c, IconvCp1251(static_cast<unsigned char>(b))) << std::hex << b;
    // A result of 0 marks a byte with no character, except for byte 0 itself, which really maps to
    // U+0000. Only mapped bytes are checked for the reverse direction.
    if (c != 0 || b == 0) {
      EXPECT_EQ(UnicodeToCp1251(c), b) << std::hex << b;
    }
  }
  EXPECT_EQ(Cp1251ToUnicode(0x98), 0u);
  // A character that is missing from the code page gives -1, whereas U+0000 gives 0.
  EXPECT_EQ(UnicodeToCp1251(U'信'), -1);
  EXPECT_EQ(UnicodeToCp1251(0), 0);

  // ASCII punctuation, spaces and digits pass through unchanged; only the Cyrillic letters and the
  // numero sign change to single high bytes.
  EXPECT_EQ(Utf8ToCp1251("Привет, Ёж №1"),
            "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6 \xB9"
            "1");
  EXPECT_EQ(Cp1251ToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2 \x88"), "Привет €");
  EXPECT_EQ(Cp1251ToUtf8("a\x98z"), "a\uFFFDz");
  // A character missing from the code page and a broken UTF-8 byte each become one default '?'.
  EXPECT_EQ(Utf8ToCp1251("信A\xFF"), "?A?");
  // The second argument replaces '?' as the substitute character.
  EXPECT_EQ(Utf8ToCp1251("信", '_'), "_");
}

}  // namespace
