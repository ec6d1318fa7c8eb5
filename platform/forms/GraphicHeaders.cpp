#include "platform/forms/GraphicHeaders.h"

#include <algorithm>

#include "platform/forms/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

uint32_t Le16(std::string_view d, size_t at) {
  return static_cast<uint8_t>(d[at]) | (static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 8);
}
uint32_t Le32(std::string_view d, size_t at) { return Le16(d, at) | (Le16(d, at + 2) << 16); }
uint32_t Be16(std::string_view d, size_t at) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(d[at])) << 8) | static_cast<uint8_t>(d[at + 1]);
}
uint32_t Be32(std::string_view d, size_t at) { return (Be16(d, at) << 16) | Be16(d, at + 2); }

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

TGraphicHeaderSize Truncated() { return {TGraphicHeaderKind::Truncated, 0, 0}; }

// Width x Height <= Bytes x PixelsPerByte, for sides up to 2^32 (whose
// product would overflow); any size for a density of 0.
bool Describable(int64_t Width, int64_t Height, size_t Bytes, int64_t PixelsPerByte) {
  if (PixelsPerByte == 0) return true;
  const int64_t most = static_cast<int64_t>(std::min<size_t>(Bytes, size_t{1} << 40)) * PixelsPerByte;
  return Width <= most / Height;
}

// Sides beyond the 32-bit range are kept at its end: they are over every
// limit either way.
TGraphicHeaderSize Sized(int64_t Width, int64_t Height, size_t Bytes, int64_t PixelsPerByte) {
  if (Width <= 0 || Height <= 0) return Truncated();
  constexpr int64_t most = 0x7FFFFFFF;
  return {TGraphicHeaderKind::Sized, static_cast<Integer>(std::min(Width, most)),
          static_cast<Integer>(std::min(Height, most)), Describable(Width, Height, Bytes, PixelsPerByte)};
}

// PNG: signature(8), then the IHDR chunk: length(4) "IHDR" width(4) height(4),
// big-endian.
TGraphicHeaderSize PngSize(std::string_view d) {
  if (d.size() < 24 || d.substr(12, 4) != "IHDR") return Truncated();
  return Sized(Be32(d, 16), Be32(d, 20), d.size(), cPngPixelsPerByte);
}

// A device-independent bitmap's info header at `at`: size(4), then either
// width(2) height(2) (the 12-byte core header) or width(4) height(4)
// planes(2) bits(2) compression(4), the height negative for top-down rows;
// an icon's holds twice the height.
TGraphicHeaderSize DibSize(std::string_view d, size_t at, bool icon) {
  if (d.size() < at + 12) return Truncated();
  int64_t width, height;
  uint32_t compression = 0;
  if (Le32(d, at) == 12) {
    width = Le16(d, at + 4);
    height = static_cast<int16_t>(Le16(d, at + 6));
  } else {
    width = static_cast<int32_t>(Le32(d, at + 4));
    height = static_cast<int32_t>(Le32(d, at + 8));
    if (d.size() >= at + 20) compression = Le32(d, at + 16);
  }
  if (height < 0) height = -height;
  if (icon) height /= 2;
  return Sized(width, height, d.size() - at, DibPixelsPerByte(compression));
}

// BMP file: "BM" size(4) reserved(4) bits offset(4), then the info header.
TGraphicHeaderSize BmpSize(std::string_view d) { return DibSize(d, 14, false); }

// Icon: reserved(2)=0 type(2)=1 or 2 count(2), then 16 bytes per image:
// width(1) height(1) ... bytes(4) offset(4); each image is a PNG or a DIB.
TGraphicHeaderSize IconSize(std::string_view d) {
  const uint32_t count = Le16(d, 4);
  if (count == 0 || d.size() < 6 + 16 * size_t{count}) return Truncated();
  TGraphicHeaderSize largest{TGraphicHeaderKind::Sized, 0, 0};
  for (uint32_t i = 0; i < count; ++i) {
    const size_t e = 6 + 16 * size_t{i};
    const uint32_t bytes = Le32(d, e + 8), offset = Le32(d, e + 12);
    if (offset >= d.size() || bytes > d.size() - offset) return Truncated();
    const std::string_view image = d.substr(offset, bytes);
    const TGraphicHeaderSize one =
        image.substr(0, 8) == kPngSignature ? PngSize(image) : DibSize(image, 0, true);
    if (one.Kind != TGraphicHeaderKind::Sized) return one;
    largest.Width = std::max(largest.Width, one.Width);
    largest.Height = std::max(largest.Height, one.Height);
    largest.Describable = largest.Describable && one.Describable;
  }
  return largest;
}

// JPEG: SOI (FF D8), then segments FF xx length(2, big-endian, counting
// itself) ...; a frame header SOFn (C0-CF but C4, C8 and CC) holds
// precision(1) height(2) width(2). Markers without a length: TEM (01) and
// RSTn (D0-D7); fill bytes FF may stand before a marker.
TGraphicHeaderSize JpegSize(std::string_view d) {
  size_t at = 2;
  for (;;) {
    while (at < d.size() && static_cast<uint8_t>(d[at]) == 0xFF) ++at;
    if (at >= d.size() || at < 3 || static_cast<uint8_t>(d[at - 1]) != 0xFF) return Truncated();
    const uint8_t marker = static_cast<uint8_t>(d[at++]);
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    // Image data or the end before a frame header: no size.
    if (marker == 0xDA || marker == 0xD9 || at + 2 > d.size()) return Truncated();
    const uint32_t length = Be16(d, at);
    if (length < 2) return Truncated();
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (length < 7 || at + 7 > d.size()) return Truncated();
      return Sized(Be16(d, at + 5), Be16(d, at + 3), d.size(), cJpegPixelsPerByte);
    }
    at += length;
  }
}

}  // namespace

TGraphicHeaderSize ReadGraphicHeaderSize(std::string_view Bytes) {
  if (Bytes.substr(0, 8) == kPngSignature) return PngSize(Bytes);
  if (Bytes.size() >= 2 && Bytes.substr(0, 2) == "BM") return BmpSize(Bytes);
  if (Bytes.size() >= 3 && static_cast<uint8_t>(Bytes[0]) == 0xFF && static_cast<uint8_t>(Bytes[1]) == 0xD8)
    return JpegSize(Bytes);
  if (Bytes.size() >= 6 && Le16(Bytes, 0) == 0 && (Le16(Bytes, 2) == 1 || Le16(Bytes, 2) == 2)) return IconSize(Bytes);
  return {};
}

int64_t DibPixelsPerByte(uint32_t Compression) {
  constexpr uint32_t kRle8 = 1, kRle4 = 2;
  return Compression == kRle8 || Compression == kRle4 ? cRleDibPixelsPerByte : cDibPixelsPerByte;
}

std::string GraphicSizeRefusal(int64_t Width, int64_t Height) {
  if (Width <= cMaxGraphicSide && Height <= cMaxGraphicSide && Width * Height <= cMaxGraphicPixels) return {};
  return "Picture of " + IntToStr(Width) + " x " + IntToStr(Height) + " pixels is larger than " +
         IntToStr(cMaxGraphicSide) + " pixels a side or " + IntToStr(cMaxGraphicPixels) + " in all";
}

void CheckGraphicDecodeSize(int64_t Width, int64_t Height, size_t Bytes, int64_t PixelsPerByte, int Buffers,
                            int64_t ExtraBytes) {
  const std::string size = IntToStr(Width) + " x " + IntToStr(Height);
  if (Width <= 0 || Height <= 0) throw EInvalidGraphic("Picture of " + size + " pixels is not valid");
  const int64_t pixels = (cMaxGraphicDecodeBytes - std::min(ExtraBytes, cMaxGraphicDecodeBytes)) / (4 * Buffers);
  if (ExtraBytes > cMaxGraphicDecodeBytes || Width > pixels / Height)
    throw EInvalidGraphic("Picture of " + size + " pixels needs " +
                          IntToStr(static_cast<int64_t>(
                              (static_cast<long double>(Width) * Height * 4 * Buffers + ExtraBytes) / (1 << 20))) +
                          " MB to decode, more than the " + IntToStr(cMaxGraphicDecodeBytes >> 20) +
                          " MB a picture may take");
  if (!Describable(Width, Height, Bytes, PixelsPerByte))
    throw EInvalidGraphic("Picture of " + size + " pixels cannot be held in the " + IntToStr(static_cast<int64_t>(Bytes)) +
                          " bytes of its file");
}

std::string GraphicHeaderRefusal(std::string_view Bytes) {
  const TGraphicHeaderSize size = ReadGraphicHeaderSize(Bytes);
  switch (size.Kind) {
    case TGraphicHeaderKind::Unknown: return {};
    case TGraphicHeaderKind::Truncated: return "Picture file is cut short";
    case TGraphicHeaderKind::Sized: break;
  }
  std::string refusal = GraphicSizeRefusal(size.Width, size.Height);
  if (!refusal.empty()) return refusal;
  if (!size.Describable)
    return "Picture of " + IntToStr(size.Width) + " x " + IntToStr(size.Height) +
           " pixels cannot be held in the bytes of its file";
  return {};
}

bool GraphicHeaderWithinLimits(std::string_view Bytes) { return GraphicHeaderRefusal(Bytes).empty(); }
