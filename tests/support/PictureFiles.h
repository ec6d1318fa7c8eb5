// Small picture files made in memory for tests, and the same files with the
// pixel size their header declares changed (the pixels stay as small as
// they were, so a reader that trusts the header would allocate for the
// declared size).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

// A metafile file (the format TMetafile saves) of Pictures.size() picture
// records, each drawn into (0, 0, 10, 10): the graphic's class name and its
// file's bytes, as a recording of pictures holds them.
inline std::string MetafileOfPictures(const std::vector<std::pair<std::string, std::string>>& Pictures) {
  auto put = [](std::string& Out, uint32_t Value) {
    for (int i = 0; i < 4; ++i) Out.push_back(static_cast<char>((Value >> (8 * i)) & 0xFF));
  };
  std::string records;
  for (const auto& [name, bytes] : Pictures) {
    std::string r;
    put(r, 17);  // a picture
    put(r, 0);   // the record's size, below
    for (uint32_t v : {0, 0, 10, 10}) put(r, v);
    put(r, 2);
    for (uint32_t v : {0, 0, 10, 10}) put(r, v);
    put(r, 1);
    put(r, 0x00CC0020);  // copied as it is
    put(r, 0);           // no text
    put(r, static_cast<uint32_t>(1 + name.size() + bytes.size()));
    r += static_cast<char>(name.size()) + name + bytes;
    const uint32_t size = static_cast<uint32_t>(r.size());
    for (int i = 0; i < 4; ++i) r[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    records += r;
  }
  std::string file;
  put(file, 1);
  put(file, 100);
  put(file, 10);
  put(file, 10);
  file.resize(40, '\0');
  put(file, 0x464D4520);  // " EMF"
  put(file, 1);
  put(file, static_cast<uint32_t>(100 + records.size()));
  put(file, static_cast<uint32_t>(Pictures.size()));
  file.resize(100, '\0');
  return file + records;
}

// A BMP file of Width x Height compressed RLE8 (Bits 8) or RLE4 (Bits 4),
// bottom row first, whose palette is Palette (0x00RRGGBB) and whose run
// codes are Codes, as they stand (the end code is not added).
inline std::string RunLengthBmp(int32_t Width, int32_t Height, int Bits, const std::vector<uint32_t>& Palette,
                                const std::string& Codes) {
  auto put = [](std::string& Out, uint32_t Value, int Bytes) {
    for (int i = 0; i < Bytes; ++i) Out.push_back(static_cast<char>((Value >> (8 * i)) & 0xFF));
  };
  const uint32_t bitsAt = 14 + 40 + 4 * static_cast<uint32_t>(Palette.size());
  std::string f = "BM";
  put(f, bitsAt + static_cast<uint32_t>(Codes.size()), 4);
  put(f, 0, 4);
  put(f, bitsAt, 4);
  put(f, 40, 4);
  put(f, static_cast<uint32_t>(Width), 4);
  put(f, static_cast<uint32_t>(Height), 4);
  put(f, 1, 2);
  put(f, static_cast<uint32_t>(Bits), 2);
  put(f, Bits == 8 ? 1 : 2, 4);  // RLE8, RLE4
  put(f, static_cast<uint32_t>(Codes.size()), 4);
  put(f, 3780, 4);
  put(f, 3780, 4);
  put(f, static_cast<uint32_t>(Palette.size()), 4);
  put(f, 0, 4);
  for (uint32_t c : Palette) put(f, c, 4);
  return f + Codes;
}

// The run codes of a picture of one colour (Code: its index for RLE8, the
// byte of two indices for RLE4): runs of 255 pixels and
// the rest along each row, each row ended, then the end code.
inline std::string FlatRunLengths(int32_t Width, int32_t Height, uint8_t Code) {
  std::string codes;
  for (int32_t y = 0; y < Height; ++y) {
    for (int32_t x = 0; x < Width; x += 255) {
      codes += static_cast<char>(std::min<int32_t>(255, Width - x));
      codes += static_cast<char>(Code);
    }
    codes += std::string("\0\0", 2);
  }
  return codes + std::string("\0\1", 2);
}
