// PNG files of every kind decoded into straight-alpha pixels (0xAARRGGBB),
// and the decoding's memory: one bitmap of the picture's pixels.
#include "platform/forms/PngImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/GraphicBudget.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/PngFiles.h"

namespace {

// Decodes a file as the one picture of its load.
bool DecodePngAlone(std::string_view File, TAlphaImage& Out) {
  // A fresh TGraphicBudget for each call, so nothing decoded earlier has spent any of what this
  // picture may use.
  TGraphicBudget budget;
  return DecodePng(File, Out, budget);
}

// Values above 127 wrap into char, so 0xFF is stored as the byte '\xFF'.
std::string Bytes(std::initializer_list<int> Values) {
  std::string s;
  for (int v : Values) s.push_back(static_cast<char>(v));
  return s;
}

TEST(PngImageDecoding, EveryKindGivesStraightAlphaPixels) {
  struct Case {
    const char* name;
    TPngKind kind;
    // Row 0 at 1 bit is 0xA0, that is 101 followed by five unused bits, which gives white, black,
    // white; row 1 is 0x40, giving black, white, black.
    std::vector<std::string> rows;  // 3 x 2 pixels, packed
    // Expected pixels with alpha in the top byte and the colour not multiplied by it. A 16-bit
    // sample keeps its high byte: grey 0x1234 becomes 0xFF121212, and grey 0x80 with alpha 0x40
    // becomes 0x40808080.
    std::vector<uint32_t> pixels;
  } cases[] = {
      {"grey, 1 bit", {0, 1}, {Bytes({0xA0}), Bytes({0x40})},
       {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000}},
      {"grey, 16 bits",
       {0, 16},
       {Bytes({0x12, 0x34, 0xFF, 0xFF, 0, 0}), Bytes({0x80, 0, 0x7F, 0xFF, 1, 0})},
       {0xFF121212, 0xFFFFFFFF, 0xFF000000, 0xFF808080, 0xFF7F7F7F, 0xFF010101}},
      {"RGB, 16 bits",
       {2, 16},
       {Bytes({0xAB, 1, 0xCD, 2, 0xEF, 3, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0}), std::string(18, '\x10')},
       {0xFFABCDEF, 0xFF000000, 0xFFFF0000, 0xFF101010, 0xFF101010, 0xFF101010}},
      {"grey and alpha", {4, 8}, {Bytes({0x80, 0x40, 0, 0, 0xFF, 0xFF}), Bytes({1, 2, 3, 4, 5, 6})},
       {0x40808080, 0x00000000, 0xFFFFFFFF, 0x02010101, 0x04030303, 0x06050505}},
      // A faint alpha keeps the pixel's colour whole.
      {"RGBA, faint alpha",
       {6, 8},
       {Bytes({200, 100, 50, 3, 200, 100, 50, 1, 9, 8, 7, 0}), Bytes({1, 2, 3, 255, 4, 5, 6, 128, 7, 8, 9, 254})},
       {0x03C86432, 0x01C86432, 0x00090807, 0xFF010203, 0x80040506, 0xFE070809}},
      {"RGBA, 16 bits",
       {6, 16},
       {Bytes({200, 1, 100, 2, 50, 3, 128, 4, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0}),
        std::string(24, '\xFF')},
       {0x80C86432, 0x00000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
      {"palette of 4 bits with transparency",
       {3, 4, false, Bytes({255, 0, 0, 0, 255, 0, 0, 0, 255}), Bytes({255, 0})},
       {Bytes({0x01, 0x20}), Bytes({0x21, 0x00})},
       {0xFFFF0000, 0x0000FF00, 0xFF0000FF, 0xFF0000FF, 0x0000FF00, 0xFFFF0000}},
      {"grey with a transparent value", {0, 8, false, {}, Bytes({0, 0x40})}, {Bytes({0x40, 0x41, 0}), Bytes({0, 0x40, 0xFF})},
       {0x00404040, 0xFF414141, 0xFF000000, 0xFF000000, 0x00404040, 0xFFFFFFFF}},
  };
  for (const Case& c : cases) {
    // Names the case in any failure reported inside this loop.
    SCOPED_TRACE(c.name);
    const std::string file = PngFileOfRows(3, 2, c.kind, [&c](uint32_t y) { return c.rows[y]; });
    TAlphaImage image;
    ASSERT_TRUE(DecodePngAlone(file, image));
    EXPECT_EQ(image.Width, 3);
    EXPECT_EQ(image.Height, 2);
    EXPECT_EQ(image.Pixels, c.pixels);
  }
}

// Every pass of an interlaced file lands on its own pixels.
TEST(PngImageDecoding, InterlacedFilesGiveTheSamePixels) {
  // Each of the nine RGB pixels spells out its own place, red from x and green from y, so a pixel
  // put in the wrong spot shows. The largest values (8 * 20 = 160 and 8 + 8 = 16) still fit in a
  // byte.
  const auto row = [](uint32_t y) {
    std::string r;
    for (uint32_t x = 0; x < 9; ++x) r += Bytes({int(x * 20), int(y * 20), int(x + y)});
    return r;
  };
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced);
    TAlphaImage image;
    // Kind {2, 8, interlaced} is 8-bit RGB. At nine pixels a side the eight-pixel interlace blocks
    // are cut off at the last row and column, and each of the seven passes has pixels. Both
    // layouts must give the same formula below.
    ASSERT_TRUE(DecodePngAlone(PngFileOfRows(9, 9, {2, 8, interlaced}, row), image));
    for (uint32_t y = 0; y < 9; ++y)
      for (uint32_t x = 0; x < 9; ++x)
        ASSERT_EQ(image.Pixels[y * 9 + x], 0xFF000000u | (x * 20 << 16) | (y * 20 << 8) | (x + y)) << x << "," << y;
  }
}

// A picture of the most pixels a picture from outside may have decodes
// with no second buffer of its pixels beside the one that keeps them.
TEST(PngImageDecoding, DecodesIntoTheOneBitmapThatKeepsIt) {
  // 4096 * 4096 = 16,777,216 pixels; at four bytes each the bitmap is 64 MB.
  const uint32_t side = 4096;
  std::string row;
  for (uint32_t x = 0; x < side; ++x) row += Bytes({0x20, 0x40, 0x60, 0xFF});
  const std::string file = PngFileOfOneRow(side, side, {6, 8}, row);
  const int64_t bitmap = int64_t{side} * side * 4;
  TAlphaImage image;
  const int64_t peak = PeakMemoryOf([&] { ASSERT_TRUE(DecodePngAlone(file, image)); });
  EXPECT_EQ(image.Pixels.size(), size_t{side} * side);
  // Bytes 0x20, 0x40, 0x60, 0xFF read as R, G, B, A, so any pixel is 0xFF204060.
  EXPECT_EQ(image.Pixels[12345], 0xFF204060u);
  // Below 96 MB, half a bitmap above the 64 MB one, so a second whole copy of the pixels would
  // fail this.
  EXPECT_LT(peak, bitmap * 3 / 2) << "peak " << (peak >> 20) << " MB for a bitmap of " << (bitmap >> 20) << " MB";
  // Puts the peak into the test report, so it can be followed between runs.
  RecordProperty("peak MB", static_cast<int>(peak >> 20));
}

TEST(PngImageDecoding, BrokenFilesRaise) {
  // 40 RGBA pixels at 8 bits make 160 bytes a row.
  const std::string file = PngFileOfOneRow(40, 40, {6, 8}, std::string(160, '\x33'));
  std::string badSum = file;
  // The 8 signature bytes, plus the chunk's length and type (4 each) and its 13 data bytes, put
  // the header check sum at byte 29.
  badSum[29] = static_cast<char>(badSum[29] ^ 1);  // the header chunk's check sum
  // The file's end cut off, cutting 20 bytes (more than the last chunk's 12), a cut at byte 40
  // just past the header chunk, and a wrong check sum.
  const std::string cases[] = {file.substr(0, file.size() - 20), file.substr(0, 40), badSum};
  for (const std::string& broken : cases) {
    TAlphaImage image;
    EXPECT_THROW(DecodePngAlone(broken, image), EInvalidGraphic);
  }
}

}  // namespace
