// The pixel budget of a picture value: a picture of up to 4096 x 4096
// pixels decodes within the memory a picture may take, in every format; a
// larger one, however small its file, is refused from its header before
// anything is decoded. The shapes that once cost seconds and most of a
// gigabyte (blank and flat pictures that compress a thousandfold) are
// made here and replayed through the picture-value fuzz target.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/forms/GraphicHeaders.h"
#include "platform/forms/PngImage.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxPictureValue.h"
#include "tests/support/FuzzReplay.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/PngFiles.h"
#include "tests/support/TempFolder.h"

extern "C" int FuzzReplay_editors_picture_value(const uint8_t* Data, size_t Size);

namespace {

// A PNG of Width x Height in one colour: 1-bit grey, 8-bit RGBA or 16-bit RGB.
std::string BlankPng1Bit(uint32_t Width, uint32_t Height) {
  return PngFileOfOneRow(Width, Height, {0, 1}, std::string((Width + 7) / 8, '\0'));
}
std::string FlatPngRgba(uint32_t Width, uint32_t Height) {
  std::string row;
  for (uint32_t x = 0; x < Width; ++x) row += std::string("\x20\x40\x60\xFF", 4);
  return PngFileOfOneRow(Width, Height, {6, 8}, row);
}
std::string FlatPng16Bit(uint32_t Width, uint32_t Height) {
  std::string row;
  for (uint32_t x = 0; x < Width; ++x) row += std::string("\x12\x34\x56\x78\x9A\xBC", 6);
  return PngFileOfOneRow(Width, Height, {2, 16}, row);
}

// A 1-bit BMP file of Width x Height, all white.
std::string BlankBmp1Bit(uint32_t Width, uint32_t Height) {
  const uint32_t stride = (Width + 31) / 32 * 4, offset = 14 + 40 + 8, size = offset + stride * Height;
  std::string bmp = "BM";
  auto put = [&bmp](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put(size, 4), put(0, 4), put(offset, 4);
  put(40, 4), put(Width, 4), put(Height, 4), put(1, 2), put(1, 2), put(0, 4), put(stride * Height, 4);
  put(2835, 4), put(2835, 4), put(2, 4), put(0, 4);
  put(0, 4), put(0x00FFFFFF, 4);  // palette: black, white
  return bmp + std::string(size_t{stride} * Height, '\xFF');
}

struct TBudgetCase {
  const char* name;
  std::string bytes;
  TGraphicClass cls;
  Integer width, height;
};

// Pictures at the budget: every format's decoder, with its buffers, stays
// within the memory a picture may take.
TEST(PictureBudget, PicturesOfTheMostPixelsLoadWithinTheMemoryBudget) {
  InitializeEditors();
  const TBudgetCase cases[] = {
      {"blank 1-bit PNG", BlankPng1Bit(4096, 4096), TPngImage::StaticClass(), 4096, 4096},
      {"flat RGBA PNG", FlatPngRgba(4096, 4096), TPngImage::StaticClass(), 4096, 4096},
      {"flat 16-bit PNG", FlatPng16Bit(4000, 4000), TPngImage::StaticClass(), 4000, 4000},
      {"JPEG", JpegFileBytes(4096, 4096, clWhite), TJPEGImage::StaticClass(), 4096, 4096},
      {"1-bit BMP", BlankBmp1Bit(4096, 4096), TBitmap::StaticClass(), 4096, 4096},
      {"32-bit BMP, read without a class", BmpFileBytes(4096, 4096, clWhite), nullptr, 4096, 4096},
  };
  for (const TBudgetCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Variant value(c.bytes);
    TPicture picture;
    bool read = false;
    const int64_t peak = PeakMemoryOf([&] { read = LoadPictureFromValue(&picture, c.cls, value); });
    EXPECT_TRUE(read);
    EXPECT_EQ(picture.Width(), c.width);
    EXPECT_EQ(picture.Height(), c.height);
    EXPECT_LT(peak, cMaxGraphicDecodeBytes) << "peak " << (peak >> 20) << " MB";
    RecordProperty(std::string("peak MB, ") + c.name, static_cast<int>(peak >> 20));
  }
}

// Past the budget by a pixel, or by four times: refused from the header,
// with no memory for pixels taken, whatever the file's size.
TEST(PictureBudget, LargerPicturesAreRefusedBeforeDecoding) {
  InitializeEditors();
  const struct {
    const char* name;
    std::string bytes;
    TGraphicClass cls;
  } cases[] = {
      {"blank 1-bit PNG, 8000 x 8000", BlankPng1Bit(8000, 8000), TPngImage::StaticClass()},
      {"flat RGBA PNG, 8000 x 8000", FlatPngRgba(8000, 8000), TPngImage::StaticClass()},
      {"flat RGBA PNG, a row past", FlatPngRgba(4096, 4097), TPngImage::StaticClass()},
      {"icon of such a PNG", IconFileOfPng(BlankPng1Bit(4097, 4096)), TIcon::StaticClass()},
      {"JPEG, a column past", JpegFileBytes(4097, 4096, clWhite), TJPEGImage::StaticClass()},
      {"1-bit BMP, 8000 x 8000", BlankBmp1Bit(8000, 8000), TBitmap::StaticClass()},
      {"1-bit BMP, a row past, read without a class", BlankBmp1Bit(4096, 4097), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(GraphicHeaderRefusal(c.bytes).find("pixels is larger than 16384 pixels a side or 16777216 in all"),
              std::string::npos)
        << GraphicHeaderRefusal(c.bytes);
    const Variant value(c.bytes);
    TPicture picture;
    FillTestBitmap(*picture.Bitmap(), 9, 9, clBlue);
    bool read = true;
    const int64_t peak = PeakMemoryOf([&] { read = LoadPictureFromValue(&picture, c.cls, value); });
    EXPECT_FALSE(read);
    EXPECT_TRUE(PictureIsBlank(&picture));
    // The value's bytes are copied once; a decode would take 64 MB.
    EXPECT_LT(peak, 2 * static_cast<int64_t>(c.bytes.size()) + (int64_t{4} << 20)) << "peak " << (peak >> 20) << " MB";
    RecordProperty(std::string("peak KB, ") + c.name, static_cast<int>(peak >> 10));
  }
}

// The three shapes through the fuzz target, as a fuzz run would give them:
// each within the replay's time for one input.
TEST(PictureBudget, TheFuzzTargetTakesTheCostlyShapesInItsStride) {
  TempFolder folder("picture-budget");
  std::filesystem::create_directories(folder / "seeds/picture_value");
  folder.Write("seeds/picture_value/blank_1bit_8000x8000.png", BlankPng1Bit(8000, 8000));
  folder.Write("seeds/picture_value/flat_rgba_8000x8000.png", FlatPngRgba(8000, 8000));
  folder.Write("seeds/picture_value/flat_16bit_4000x4000.png", FlatPng16Bit(4000, 4000));
  ReplayFuzzInputs(folder.Path().c_str(), "picture_value", FuzzReplay_editors_picture_value);
}

}  // namespace
