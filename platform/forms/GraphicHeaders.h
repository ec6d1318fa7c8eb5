// The pixel size a picture file declares, read from its header without
// decoding it, so that a picture too large to hold, or larger than its bytes
// can describe, can be refused before any pixel buffer is made. Read: BMP
// files, icons (every image of the directory), PNG images and JPEG images
// (the first frame header).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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
  // False when the file's bytes (for an icon, one image's) cannot describe
  // that many pixels of its format (see the densities below).
  bool Describable = true;
};

TGraphicHeaderSize ReadGraphicHeaderSize(std::string_view Bytes);

// The limits every picture is read within: 16384 pixels a side and 4096 x
// 4096 pixels in all (a 64 MB bitmap), more than a picture shown in an
// editor, kept in a record or printed in a report needs. A larger one is
// refused from its header, before anything is decoded.
inline constexpr Integer cMaxGraphicSide = 16384;
inline constexpr int64_t cMaxGraphicPixels = int64_t{4096} * 4096;

// What one load (GraphicBudget.h) may decode over every picture it reads,
// nested ones included: as many pixels as the largest picture, and the work
// of 96 passes over them, where a pixel decoded is one unit and a JPEG's
// scan costs 64 units for each 8 x 8 block it walks (a progressive file
// walks its blocks once a scan). Both are drawn before the work is done.
// The work is about a second of decoding, measured (optimised build, one
// core of a fully loaded machine) on progressive files in the most scans
// the format allows: their first scans, which carry the data, are decoded
// at 1 to 2 G units a second, the later ones at up to 7. So any such file
// of 1024 x 1024 (0.7 to 1.1 G units, 0.1 s) is read, and one of 4096 x
// 4096 (12 G units, 3 to 4 s whole) is refused after about a second.
inline constexpr int64_t cMaxLoadPixels = cMaxGraphicPixels;
inline constexpr int64_t cMaxLoadWork = cMaxLoadPixels * 96;

// The memory one picture may take while it is decoded: its pixels (4 bytes
// each) and the decoder's own buffers. A file that would need more is
// refused before anything is made.
inline constexpr int64_t cMaxGraphicDecodeBytes = int64_t{512} << 20;

// The most pixels one byte of a file can describe, by format. A JPEG codes
// every 8 x 8 block of its fullest component with at least one bit (512
// pixels a byte), taken twice over; a PNG compresses at most 1032 to 1
// (deflate) rows of at least 1 bit a pixel; an uncompressed BMP holds at
// least 1 bit a pixel. A file that declares more pixels than that does not
// hold the picture it declares: decoding it would only make up the rest.
// A run-length compressed BMP (RLE8, RLE4) ends a row, or the whole
// picture, in 2 bytes, so a few bytes describe a picture of any size: only
// the limits and the load's budget bound it (0: no bound).
inline constexpr int64_t cJpegPixelsPerByte = 1024;
inline constexpr int64_t cPngPixelsPerByte = 8 * 1032;
inline constexpr int64_t cDibPixelsPerByte = 8;
inline constexpr int64_t cRleDibPixelsPerByte = 0;

// The density of a device-independent bitmap by its compression field.
int64_t DibPixelsPerByte(uint32_t Compression);

// Raises EInvalidGraphic, naming the size, when a picture of Width x Height
// pixels needs more than cMaxGraphicDecodeBytes (Buffers buffers of its
// pixels at 4 bytes each, and ExtraBytes of the decoder's) or has more
// pixels than Bytes bytes can describe at PixelsPerByte (0: any).
void CheckGraphicDecodeSize(int64_t Width, int64_t Height, size_t Bytes, int64_t PixelsPerByte, int Buffers = 1,
                            int64_t ExtraBytes = 0);

// Why a picture of Width x Height pixels is larger than one picture may be
// (cMaxGraphicSide, cMaxGraphicPixels); empty when it is not.
std::string GraphicSizeRefusal(int64_t Width, int64_t Height);

// Why a picture from outside is refused from its header alone: a header of
// a known format that is cut short, declares more than the limits or more
// pixels than the file's bytes can describe. Empty for one within them and
// for formats whose header says nothing (their own reader decides).
std::string GraphicHeaderRefusal(std::string_view Bytes);
bool GraphicHeaderWithinLimits(std::string_view Bytes);
