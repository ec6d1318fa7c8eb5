// What the picture fuzz targets share: one picture of a class read
// straight through LoadFromStream, and the list of pictures the targets
// that read many pictures in one load take as their input.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/GraphicHeaders.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Metafile.h"

// Reads the input as one picture of class T: it loads or is refused with
// EInvalidGraphic, and what loads is within the limits of one picture. A
// small one saves and loads again to the same size and draws onto a small
// bitmap (saving and drawing are not what a large one is read for).
template <class T>
int FuzzOnePicture(const uint8_t* Data, size_t Size) {
  TCustomMemoryStream in(Data, static_cast<Int64>(Size));
  T picture;
  try {
    picture.LoadFromStream(in);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  const int64_t width = picture.Width(), height = picture.Height();
  if (width > cMaxGraphicSide || height > cMaxGraphicSide || width * height > cMaxGraphicPixels) __builtin_trap();
  if (width * height > 256 * 256) return 0;
  TMemoryStream saved;
  picture.SaveToStream(saved);
  saved.SetPosition(0);
  T again;
  again.LoadFromStream(saved);
  if (again.Width() != width || again.Height() != height) __builtin_trap();
  TBitmap target;
  target.SetSize(16, 16);
  target.Canvas()->StretchDraw(TRect{0, 0, 16, 16}, &again);
  return 0;
}

// The classes a picture of the list may be of, by its first byte.
inline const char* const kListedPictureClasses[] = {"TBitmap", "TIcon", "TPngImage", "TJPEGImage", "TMetafile"};

// The input of the targets that read many pictures in one load: pictures
// one after another, each its class (one byte, an index into
// kListedPictureClasses modulo their number), its length (3 bytes,
// little-endian) and that many bytes of its file (fewer where the input
// ends).
inline std::vector<std::pair<std::string, std::string>> ListedPictures(const uint8_t* Data, size_t Size) {
  std::vector<std::pair<std::string, std::string>> pictures;
  size_t at = 0;
  while (Size - at >= 4) {
    const std::string name = kListedPictureClasses[Data[at] % 5];
    const size_t length = Data[at + 1] | (size_t{Data[at + 2]} << 8) | (size_t{Data[at + 3]} << 16);
    at += 4;
    const size_t taken = std::min(length, Size - at);
    pictures.emplace_back(name, std::string(reinterpret_cast<const char*>(Data + at), taken));
    at += taken;
  }
  return pictures;
}

// The pixels a graphic holds, with those of the pictures a metafile holds
// (in place of its own size, which it draws into, not holds).
inline int64_t PixelsHeld(const TGraphic& Graphic) {
  const auto* metafile = dynamic_cast<const TMetafile*>(&Graphic);
  if (!metafile) return int64_t{Graphic.Width()} * Graphic.Height();
  int64_t pixels = 0;
  for (const TMetafileRecord& r : metafile->Records())
    if (r.Graphic) pixels += PixelsHeld(*r.Graphic);
  return pixels;
}
