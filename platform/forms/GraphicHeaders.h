// The pixel size a picture file declares, read from its header without
// decoding it, so that a picture too large to hold can be refused before any
// pixel buffer is made. Read: BMP files, icons (every image of the
// directory), PNG images and JPEG images (the first frame header).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/rtl/System.h"

// What a header says.
enum class TGraphicHeaderKind {
  Unknown,    // not one of the formats above: the header says nothing
  Truncated,  // one of them, cut short before its size (or its size is 0)
  Sized,      // one of them with the size found
};

struct TGraphicHeaderSize {
  TGraphicHeaderKind Kind = TGraphicHeaderKind::Unknown;
  // For icons the largest side and the largest image of the directory.
  Integer Width = 0;
  Integer Height = 0;
};

TGraphicHeaderSize ReadGraphicHeaderSize(std::string_view Bytes);

// The limits pictures from outside (values, the clipboard) are read within.
inline constexpr Integer cMaxGraphicSide = 16384;
inline constexpr int64_t cMaxGraphicPixels = 64'000'000;

// False for a header of a known format that is cut short or declares more
// than the limits; true for one within them and for formats whose header
// says nothing (their own reader decides).
bool GraphicHeaderWithinLimits(std::string_view Bytes);
