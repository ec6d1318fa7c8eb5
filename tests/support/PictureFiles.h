// Small picture files made in memory for tests, and the same files with the
// pixel size their header declares changed (the pixels stay as small as
// they were, so a reader that trusts the header would allocate for the
// declared size).
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/Graphics.h"
#include "platform/forms/Jpeg.h"
#include "platform/forms/PngImage.h"
#include "platform/rtl/Streams.h"

inline std::string SavedGraphicBytes(TGraphic& Graphic) {
  TMemoryStream stream;
  Graphic.SaveToStream(stream);
  return {static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size())};
}

// A bitmap of Width x Height in one colour.
inline void FillTestBitmap(TBitmap& Bitmap, Integer Width, Integer Height, TColor Colour) {
  Bitmap.SetSize(Width, Height);
  Bitmap.Canvas()->Brush()->SetColor(Colour);
  Bitmap.Canvas()->FillRect(TRect{0, 0, Width, Height});
}

inline std::string BmpFileBytes(Integer Width, Integer Height, TColor Colour = clRed) {
  TBitmap bitmap;
  FillTestBitmap(bitmap, Width, Height, Colour);
  return SavedGraphicBytes(bitmap);
}

inline std::string PngFileBytes(Integer Width, Integer Height, TColor Colour = clRed) {
  TBitmap bitmap;
  FillTestBitmap(bitmap, Width, Height, Colour);
  TPngImage png;
  png.Assign(&bitmap);
  return SavedGraphicBytes(png);
}

inline std::string JpegFileBytes(Integer Width, Integer Height, TColor Colour = clRed) {
  TJPEGImage jpeg;
  FillTestBitmap(*jpeg.Bitmap(), Width, Height, Colour);
  return SavedGraphicBytes(jpeg);
}

inline void PutBigEndian(std::string& Bytes, size_t At, uint32_t Value, int Count) {
  for (int i = 0; i < Count; ++i) Bytes[At + i] = static_cast<char>((Value >> (8 * (Count - 1 - i))) & 0xFF);
}

// The PNG's IHDR width and height (the chunk's check sum no longer fits).
inline std::string PngDeclaring(std::string Png, uint32_t Width, uint32_t Height) {
  PutBigEndian(Png, 16, Width, 4);
  PutBigEndian(Png, 20, Height, 4);
  return Png;
}

// The JPEG's first frame header's width and height.
inline std::string JpegDeclaring(std::string Jpeg, uint16_t Width, uint16_t Height) {
  for (size_t at = 2; at + 9 < Jpeg.size();) {
    const uint8_t marker = static_cast<uint8_t>(Jpeg[at + 1]);
    const size_t length = (static_cast<uint8_t>(Jpeg[at + 2]) << 8) | static_cast<uint8_t>(Jpeg[at + 3]);
    if (marker >= 0xC0 && marker <= 0xC3) {
      PutBigEndian(Jpeg, at + 5, Height, 2);
      PutBigEndian(Jpeg, at + 7, Width, 2);
      return Jpeg;
    }
    at += 2 + length;
  }
  return Jpeg;
}

// The BMP file's width and height (in its info header).
inline std::string BmpDeclaring(std::string Bmp, uint32_t Width, uint32_t Height) {
  for (int i = 0; i < 4; ++i) {
    Bmp[18 + i] = static_cast<char>((Width >> (8 * i)) & 0xFF);
    Bmp[22 + i] = static_cast<char>((Height >> (8 * i)) & 0xFF);
  }
  return Bmp;
}

// An icon file holding one PNG image.
inline std::string IconFileOfPng(const std::string& Png) {
  std::string ico("\0\0\1\0\1\0", 6);
  std::string entry(16, '\0');
  entry[0] = entry[1] = 0;  // 256 x 256 in the directory; the image says
  entry[4] = 1;
  entry[6] = 32;
  const uint32_t size = static_cast<uint32_t>(Png.size()), offset = 22;
  for (int i = 0; i < 4; ++i) {
    entry[8 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    entry[12 + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
  }
  return ico + entry + Png;
}
