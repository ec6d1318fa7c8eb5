/*
 * Decodes and encodes the BMP and icon formats and wraps GDI drawing for forms. Fonts, pens and
 * brushes build their GDI handle on first use and drop it on each change, which TCanvas hears
 * through OnChange; RequiredState selects all three into the DC before each drawing call, and each
 * drawing call is framed by Changing and Changed. TBitmap keeps a 32-bit top-down DIB section (or
 * a 1-bit bitmap) selected into its own memory DC, so its canvas and ScanLine share the same
 * pixels. Loads pass the bytes through ReadDibHeader, which charges the picture to a
 * TGraphicBudget, and then through DecodeDibPixels. TPicture owns one graphic, makes it from a
 * file extension or a registered class name, and forwards its changes.
 */
#include "platform/forms/Graphics.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/forms/GraphicBudget.h"
#include "platform/forms/Jpeg.h"
#include "platform/forms/Metafile.h"
#include "platform/forms/PngImage.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiBlit.h"
#include "platform/win/GdiFonts.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/GdiText.h"
#include "platform/win/Input.h"
#include "platform/win/SysColors.h"
#include "platform/win/GdiScopes.h"

using namespace win;

VXN_IMPLEMENT_CLASS(EInvalidGraphic, Exception)
VXN_IMPLEMENT_CLASS(EInvalidGraphicOperation, Exception)

namespace {

constexpr const char* SInvalidBitmap = "Bitmap image is not valid";
constexpr const char* SInvalidIcon = "Icon image is not valid";

// Bitmaps larger than this are refused rather than allocated.
constexpr int64_t kMaxPixels = int64_t{1} << 28;

// COLORREF holds red in the low byte (0x00BBGGRR); swapping the outer bytes gives the 0x00RRGGBB
// pixel the DIB sections use, so pure red 0x000000FF becomes 0x00FF0000.
uint32_t ColorRefToPixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Returns everything from the current position to the end. A negative remainder gives an empty
// string, and a short read shrinks the string to the bytes that actually arrived.
std::string ReadRest(TStream& Stream) {
  Int64 left = Stream.Size() - Stream.Position();
  std::string data(static_cast<size_t>(std::max<Int64>(left, 0)), '\0');
  if (!data.empty()) data.resize(static_cast<size_t>(Stream.Read(data.data(), left)));
  return data;
}

// Little-endian reads with no bounds check: the caller must already have made sure that the two
// (Get32: four) bytes from `at` exist.
uint16_t Get16(const std::string& d, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | (static_cast<uint8_t>(d[at + 1]) << 8));
}
uint32_t Get32(const std::string& d, size_t at) { return Get16(d, at) | (static_cast<uint32_t>(Get16(d, at + 2)) << 16); }
// Put16 and Put32 append little-endian, which is the byte order of every field in a BMP file.
void Put16(std::string& d, uint32_t v) {
  d.push_back(static_cast<char>(v & 0xFF));
  d.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& d, uint32_t v) {
  Put16(d, v & 0xFFFF);
  Put16(d, v >> 16);
}

// Bytes of one DIB row, padded up to a multiple of 4. For example, 3 pixels at 24 bits take 72
// bits, and (72 + 31) / 32 = 3 words, so 12 bytes; 10 pixels at 1 bit take 4 bytes.
size_t RowBytes(int64_t width, int bpp) { return static_cast<size_t>(((width * bpp + 31) / 32) * 4); }

// A device-independent bitmap as found in BMP files and icons:
//
//   info header  size(4) width(4) height(4, < 0 = top-down) planes(2) bpp(2)
//                compression(4) imageSize(4) xppm(4) yppm(4) used(4) important(4)
//                [V4/V5: red, green, blue, alpha masks(4 each) ...]
//   or the old core header: size(4)=12 width(2) height(2) planes(2) bpp(2)
//   [3 masks(4 each) for BI_BITFIELDS after a 40-byte header]
//   palette      RGBQUAD (B, G, R, 0) per entry, RGBTRIPLE after a core header
//   pixels       rows padded to 4 bytes, bottom-up unless height < 0; or,
//                compressed RLE8 or RLE4, imageSize bytes of run codes
//                (DecodeRunLengths)
struct DibImage {
  int Width = 0;
  int Height = 0;
  int Bpp = 0;
  // After ReadDibHeader accepts a header this is BI_RGB, BI_BITFIELDS, kRle8 or kRle4; every other
  // value is refused there.
  uint32_t Compression = BI_RGB;
  // Set when the header's height is negative; the rows are then stored top row first.
  bool TopDown = false;
  // Red, green and blue bit masks for 16- and 32-bit pixels; a 16-bit BI_RGB picture gets the
  // 5-5-5 masks.
  uint32_t Masks[3] = {0, 0, 0};
  // Colours as 0x00RRGGBB, at most 256 entries.
  std::vector<uint32_t> Palette;
  size_t Bits = 0;     // offset of the pixel rows or the run codes
  size_t BitsEnd = 0;  // where the run codes end
  size_t End = 0;      // offset just past the pixel rows (run codes: once decoded)
};

// The compressions a DIB may name besides BI_RGB and BI_BITFIELDS.
constexpr uint32_t kRle8 = 1, kRle4 = 2, kJpegInDib = 4, kPngInDib = 5;

// Run-length coded rows (RLE8: a byte an index; RLE4: 4 bits an index),
// bottom row first, in codes of two bytes:
//
//   n c        n > 0: n pixels of index c (RLE4: c's high and low index by turns)
//   0 0        end of the row
//   0 1        end of the picture
//   0 2 dx dy  move dx pixels right and dy rows up
//   0 n ...    n >= 3: n indices as they stand (RLE4: two a byte), padded
//              to a whole 16-bit word
//
// Pixels no code reaches keep palette entry 0; a run past a row's end is
// cut there. Data that ends without the end code ends the picture; a code
// cut short is an error. Sets img.End just past the last code read.
void DecodeRunLengths(const std::string& d, DibImage& img, uint32_t* Out, const char* error) {
  const int64_t width = img.Width, height = img.Height;
  const std::vector<uint32_t>& palette = img.Palette;
  const bool four = img.Compression == kRle4;
  auto colour = [&palette](unsigned index) { return index < palette.size() ? palette[index] : 0u; };
  // The whole picture starts as palette entry 0 (black when the palette is empty), so skipped
  // pixels and rows need no code of their own.
  std::fill(Out, Out + width * height, colour(0));
  auto byte = [&](size_t i) { return static_cast<uint8_t>(d[i]); };
  size_t at = img.Bits;
  const size_t end = img.BitsEnd;
  // Only the bytes before BitsEnd are codes. `at` is never moved past `end`, so end - at cannot
  // wrap.
  auto need = [&](size_t bytes) {
    if (end - at < bytes) throw EInvalidGraphic(error);
  };
  int64_t x = 0, y = 0;
  // Index i of a run or an absolute stretch of RLE4 pairs.
  auto put = [&](int64_t count, auto indexAt) {
    // Runs on rows above the picture are skipped, but x still advances. y counts from the bottom,
    // so code row 0 lands in output row height - 1.
    if (y < height) {
      uint32_t* row = Out + (height - 1 - y) * width;
      // stop is the part of the run that fits in the row; once x has passed the width it is
      // negative and nothing is written.
      for (int64_t i = 0, stop = std::min(count, width - x); i < stop; ++i) row[x + i] = colour(indexAt(i));
    }
    x += count;
  };
  // The loop stops on the end code, once y has passed the top row, or when fewer than two bytes
  // are left; the last case ends the picture without an error.
  while (y < height && end - at >= 2) {
    const uint8_t n = byte(at), c = byte(at + 1);
    at += 2;
    if (n > 0) {
      // Worked example: RLE8 `03 05` writes index 5 three times; RLE4 `05 12` writes 1, 2, 1, 2,
      // 1, taking the high nibble on even i.
      put(n, [&](int64_t i) -> unsigned { return four ? (i % 2 ? c & 0x0F : c >> 4) : c; });
    } else if (c == 0) {
      x = 0;
      ++y;
    } else if (c == 1) {
      break;
    } else if (c == 2) {
      // A delta needs its two offset bytes; if they are missing, the data are cut short and the
      // picture is refused.
      need(2);
      x += byte(at);
      y += byte(at + 1);
      at += 2;
    } else {
      // Absolute stretch: RLE4 packs two indices a byte, so c = 5 takes (5 + 1) / 2 = 3 bytes,
      // padded to 4 to keep the codes on 16-bit words; RLE8 c = 3 takes 3 bytes, also padded to 4.
      const size_t bytes = four ? (size_t{c} + 1) / 2 : c;
      need(bytes + bytes % 2);
      const size_t from = at;
      put(c, [&](int64_t i) -> unsigned {
        if (!four) return byte(from + static_cast<size_t>(i));
        const uint8_t pair = byte(from + static_cast<size_t>(i / 2));
        return i % 2 ? pair & 0x0F : pair >> 4;
      });
      at += bytes + bytes % 2;
    }
  }
  // TIcon::ReadPicture looks for the AND mask at End, so End must follow the codes actually
  // consumed rather than imageSize.
  img.End = at;
}

// Reads the header, masks and palette of the DIB whose info header starts
// at `at`; bitsAt is where the rows start (0: right after the palette).
// Rows beyond the data are an error, never read past. The picture is
// drawn from Budget before any of its pixels is made.
DibImage ReadDibHeader(const std::string& d, size_t at, size_t bitsAt, bool icon, const char* error,
                       TGraphicBudget& Budget) {
  auto need = [&](size_t end) {
    // The end < at test catches an end that wrapped around the top of size_t.
    if (end > d.size() || end < at) throw EInvalidGraphic(error);
  };
  // The first 12 bytes hold the header size and, for the core header, all of its fields.
  need(at + 12);
  DibImage img;
  uint32_t headerSize = Get32(d, at);
  int64_t width, height;
  uint32_t used = 0;
  uint32_t imageSize = 0;
  // A size of 12 marks the old core header with 16-bit fields. Any other size below 40 is refused,
  // and larger headers (V4, V5) are read by their first 40 bytes plus the masks at offset 40.
  bool core = headerSize == 12;
  if (core) {
    // Mended: the core header's height is the 16 bits after the width (the
    // planes follow), not the planes.
    width = Get16(d, at + 4);
    height = static_cast<int16_t>(Get16(d, at + 6));
    img.Bpp = Get16(d, at + 10);
  } else {
    if (headerSize < 40) throw EInvalidGraphic(error);
    need(at + headerSize);
    // Width and height are signed 32-bit values; a negative width fails the check below.
    width = static_cast<int32_t>(Get32(d, at + 4));
    height = static_cast<int32_t>(Get32(d, at + 8));
    img.Bpp = Get16(d, at + 14);
    img.Compression = Get32(d, at + 16);
    imageSize = Get32(d, at + 20);
    used = Get32(d, at + 32);
  }
  // An icon image stores its colour rows and its AND mask under one doubled height, so a 32 x 64
  // header describes a 32 x 32 picture.
  if (icon) height /= 2;
  img.TopDown = height < 0;
  height = height < 0 ? -height : height;
  // Only after the sign of the height has been moved into TopDown are zero or negative widths and
  // zero heights refused.
  if (width <= 0 || height <= 0) throw EInvalidGraphic(error);
  const uint32_t compression = img.Compression;
  const bool runLengths = compression == kRle8 || compression == kRle4;
  if (compression == kJpegInDib || compression == kPngInDib)
    throw EInvalidGraphic("Bitmap image holding a JPEG or PNG picture is not read");
  if (compression != BI_RGB && compression != BI_BITFIELDS && !runLengths)
    throw EInvalidGraphic("Bitmap image of an unknown compression (" + IntToStr(static_cast<int64_t>(compression)) +
                          ") is not read");
  // Run-length rows are coded bottom-up, RLE8 at 8 bits a pixel and RLE4
  // at 4.
  if (runLengths && (img.TopDown || img.Bpp != (compression == kRle8 ? 8 : 4))) throw EInvalidGraphic(error);
  // Mended: the pixels are decoded straight into the picture that keeps
  // them; they must fit what a picture may take and what is left of the
  // load's budget.
  // Mended: the file's bytes are held to the density of its own compression,
  // so that run-length coded bitmaps (a flat colour in a few bytes a row)
  // are read, not refused by the density of uncompressed rows.
  Budget.DrawPicture(width, height, d.size() - at, DibPixelsPerByte(compression));
  img.Width = static_cast<int>(width);
  img.Height = static_cast<int>(height);
  size_t pos = at + headerSize;
  // BI_BITFIELDS masks sit inside headers of 52 bytes and more, at offset 40. After a 40-byte
  // header they follow it and move the palette position on by 12.
  if (compression == BI_BITFIELDS) {
    if (img.Bpp != 16 && img.Bpp != 32) throw EInvalidGraphic(error);
    if (headerSize >= 52) {
      for (int i = 0; i < 3; ++i) img.Masks[i] = Get32(d, at + 40 + 4 * i);
    } else {
      need(pos + 12);
      for (int i = 0; i < 3; ++i) img.Masks[i] = Get32(d, pos + 4 * i);
      pos += 12;
    }
  } else if (img.Bpp == 16) {
    img.Masks[0] = 0x7C00, img.Masks[1] = 0x03E0, img.Masks[2] = 0x001F;
  }
  // Paletted depths read `used` entries, or 2^bpp when `used` is 0: 2 for 1 bit, 16 for 4 bits,
  // 256 for 8 bits. Core headers store 3-byte entries; the others store 4-byte ones with a padding
  // byte.
  if (img.Bpp == 1 || img.Bpp == 4 || img.Bpp == 8) {
    size_t count = used ? used : (size_t{1} << img.Bpp);
    if (count > 256) throw EInvalidGraphic(error);
    size_t entry = core ? 3 : 4;
    need(pos + count * entry);
    for (size_t i = 0; i < count; ++i) {
      size_t e = pos + i * entry;
      // Entries are stored blue, green, red, so the bytes are turned round into 0x00RRGGBB.
      img.Palette.push_back((static_cast<uint8_t>(d[e + 2]) << 16) | (static_cast<uint8_t>(d[e + 1]) << 8) |
                            static_cast<uint8_t>(d[e]));
    }
    pos += count * entry;
  } else if (img.Bpp != 16 && img.Bpp != 24 && img.Bpp != 32) {
    throw EInvalidGraphic(error);
  }
  // A BMP file's bits offset (file header bytes 10..13) wins over the computed position, skipping
  // any gap after the palette.
  if (bitsAt) pos = bitsAt;
  img.Bits = pos;
  if (runLengths) {
    need(pos);
    // imageSize bounds the codes when it is given, but never reaches past the data; 0 means the
    // codes run to the end.
    img.BitsEnd = imageSize ? pos + std::min<size_t>(imageSize, d.size() - pos) : d.size();
    return img;
  }
  const size_t stride = RowBytes(width, img.Bpp);
  // All rows must lie inside the data, which is why DecodeDibPixels reads them without further
  // checks.
  need(pos + stride * img.Height);
  img.End = pos + stride * img.Height;
  return img;
}

// Decodes the pixels of a DIB read by ReadDibHeader into Out (Width x
// Height 0x00RRGGBB pixels, top row first) and, for a 32-bit one, their
// alpha into Alpha when it is given.
void DecodeDibPixels(const std::string& d, DibImage& img, uint32_t* Out, uint8_t* Alpha, const char* error) {
  // Run-length pictures go to DecodeRunLengths, which works without a row stride.
  if (img.Compression == kRle8 || img.Compression == kRle4) return DecodeRunLengths(d, img, Out, error);
  const size_t stride = RowBytes(img.Width, img.Bpp);
  const uint32_t* masks = img.Masks;
  const std::vector<uint32_t>& palette = img.Palette;
  // Scales a masked field to 0..255. With mask 0x7C00 the shift is 10 and max is 31, so a field of
  // 31 gives 255 and 16 gives 16 * 255 / 31 = 131. An empty mask yields 0, which also keeps
  // __builtin_ctz away from its undefined zero case.
  auto channel = [](uint32_t v, uint32_t mask) -> uint32_t {
    if (!mask) return 0;
    int shift = __builtin_ctz(mask);
    uint32_t max = mask >> shift;
    return ((v & mask) >> shift) * 255 / max;
  };
  for (int y = 0; y < img.Height; ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(d.data() + img.Bits + stride * y);
    // Stored row y goes to output row y for top-down data and to Height - 1 - y otherwise, so Out
    // is always top row first.
    const size_t first = static_cast<size_t>(img.TopDown ? y : img.Height - 1 - y) * img.Width;
    uint32_t* out = Out + first;
    for (int x = 0; x < img.Width; ++x) {
      uint32_t p = 0;
      switch (img.Bpp) {
        case 1:
        case 4:
        case 8: {
          int bit = x * img.Bpp;
          // Pixels are packed from the high bit down: at 4 bits, x = 2 reads the high nibble of
          // byte 1 and x = 3 its low nibble. An index past the palette gives black.
          unsigned index = (row[bit / 8] >> (8 - img.Bpp - bit % 8)) & ((1u << img.Bpp) - 1);
          p = index < palette.size() ? palette[index] : 0;
          break;
        }
        case 16: {
          uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
          p = (channel(v, masks[0]) << 16) | (channel(v, masks[1]) << 8) | channel(v, masks[2]);
          break;
        }
        // The bytes are stored blue, green, red, which read little-endian is already 0x00RRGGBB.
        case 24: p = row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16); break;
        case 32: {
          uint32_t v = row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) |
                       (static_cast<uint32_t>(row[4 * x + 3]) << 24);
          // A 32-bit BI_RGB pixel is B, G, R, A; its top byte goes only to Alpha and never into
          // Out.
          if (img.Compression == BI_BITFIELDS)
            p = (channel(v, masks[0]) << 16) | (channel(v, masks[1]) << 8) | channel(v, masks[2]);
          else
            p = v & 0xFFFFFF;
          if (Alpha) Alpha[first + x] = static_cast<uint8_t>(v >> 24);
          break;
        }
      }
      out[x] = p;
    }
  }
}

// Maps a file's depth to the pixel format that SaveToStream later writes with. 16 bits becomes
// pf16bit only when the green mask said 5-6-5, and unknown depths give pfCustom.
TPixelFormat FormatOfDepth(int bpp, bool bitfields565) {
  switch (bpp) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return bitfields565 ? pf16bit : pf15bit;
    case 24: return pf24bit;
    case 32: return pf32bit;
  }
  return pfCustom;
}

// The palette of a 4- or 8-bit save: the picture's first distinct colours;
// further colours take the nearest of them.
std::vector<uint32_t> BuildPalette(const std::vector<uint32_t>& pixels, size_t max) {
  std::vector<uint32_t> palette;
  for (uint32_t p : pixels) {
    if (std::find(palette.begin(), palette.end(), p) == palette.end()) {
      palette.push_back(p);
      if (palette.size() == max) break;
    }
  }
  // An empty picture still gets one black entry, so NearestIndex always has an entry to return.
  if (palette.empty()) palette.push_back(0);
  return palette;
}

// Linear search by squared RGB distance; ties keep the lower index, and an exact match stops the
// search. For example, 0x00FF0000 against {black, 0x00F00000} gives distances 65025 and 225, so
// the answer is index 1.
unsigned NearestIndex(const std::vector<uint32_t>& palette, uint32_t p) {
  unsigned best = 0;
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (unsigned i = 0; i < palette.size(); ++i) {
    int dr = static_cast<int>((palette[i] >> 16) & 0xFF) - static_cast<int>((p >> 16) & 0xFF);
    int dg = static_cast<int>((palette[i] >> 8) & 0xFF) - static_cast<int>((p >> 8) & 0xFF);
    int db = static_cast<int>(palette[i] & 0xFF) - static_cast<int>(p & 0xFF);
    int64_t distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) bestDistance = distance, best = i;
    if (distance == 0) break;
  }
  return best;
}

// Writes a complete bottom-up BMP file from pixels given top row first as 0x00RRGGBB. Formats
// without a case here, such as pf24bit, pfDevice and pfCustom, are written at 24 bits.
std::string EncodeBmp(const std::vector<uint32_t>& pixels, int width, int height, TPixelFormat format) {
  int bpp;
  switch (format) {
    case pf1bit: bpp = 1; break;
    case pf4bit: bpp = 4; break;
    case pf8bit: bpp = 8; break;
    case pf15bit:
    case pf16bit: bpp = 16; break;
    case pf32bit: bpp = 32; break;
    default: bpp = 24; break;
  }
  std::vector<uint32_t> palette;
  // One-bit output uses a fixed black-and-white palette; 4- and 8-bit output take the picture's
  // first 16 or 256 distinct colours.
  if (bpp == 1)
    palette = {0x000000, 0xFFFFFF};
  else if (bpp <= 8)
    palette = BuildPalette(pixels, size_t{1} << bpp);
  // Only pf16bit writes BI_BITFIELDS with 5-6-5 masks; pf15bit writes plain BI_RGB, which
  // ReadDibHeader reads as 5-5-5.
  bool bitfields = format == pf16bit;
  size_t stride = RowBytes(width, bpp);
  // The pixels start after the 14-byte file header, the 40-byte info header, the optional masks
  // and the palette: an 8-bit picture with 200 colours puts them at 14 + 40 + 800 = 854.
  uint32_t bitsAt = 14 + 40 + (bitfields ? 12 : 0) + static_cast<uint32_t>(palette.size() * 4);
  uint32_t imageSize = static_cast<uint32_t>(stride * height);
  std::string d;
  d.reserve(bitsAt + imageSize);
  d += "BM";
  Put32(d, bitsAt + imageSize);
  Put32(d, 0);
  Put32(d, bitsAt);
  Put32(d, 40);
  Put32(d, static_cast<uint32_t>(width));
  Put32(d, static_cast<uint32_t>(height));
  Put16(d, 1);
  Put16(d, static_cast<uint32_t>(bpp));
  Put32(d, bitfields ? BI_BITFIELDS : BI_RGB);
  Put32(d, imageSize);
  Put32(d, 3780);  // 96 dpi
  Put32(d, 3780);
  Put32(d, static_cast<uint32_t>(palette.size()));
  Put32(d, 0);
  if (bitfields) Put32(d, 0xF800), Put32(d, 0x07E0), Put32(d, 0x001F);
  // Put32 of 0x00RRGGBB lays down B, G, R, 0, which is an RGBQUAD.
  for (uint32_t p : palette) Put32(d, p);
  std::string row(stride, '\0');
  // Rows go out bottom row first to match the positive height written above. row is cleared each
  // time because the packed cases only OR bits in.
  for (int y = height - 1; y >= 0; --y) {
    std::fill(row.begin(), row.end(), '\0');
    auto* r = reinterpret_cast<uint8_t*>(row.data());
    const uint32_t* in = &pixels[static_cast<size_t>(y) * width];
    for (int x = 0; x < width; ++x) {
      uint32_t p = in[x];
      switch (bpp) {
        case 1:
          // Only pure white sets a bit (palette index 1); every other colour stays black.
          if (p == 0xFFFFFF) r[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
          break;
        // Even x takes the high nibble and odd x the low one.
        case 4: r[x / 2] |= static_cast<uint8_t>(NearestIndex(palette, p) << (x % 2 ? 0 : 4)); break;
        case 8: r[x] = static_cast<uint8_t>(NearestIndex(palette, p)); break;
        case 16: {
          // 5-6-5 keeps the top 5 bits of red, 6 of green and 5 of blue, so 0x00FF8040 gives
          // 0xFC08; 5-5-5 keeps 5 bits of each.
          uint32_t v = bitfields ? (((p >> 19) & 0x1F) << 11) | (((p >> 10) & 0x3F) << 5) | ((p >> 3) & 0x1F)
                                 : (((p >> 19) & 0x1F) << 10) | (((p >> 11) & 0x1F) << 5) | ((p >> 3) & 0x1F);
          r[2 * x] = static_cast<uint8_t>(v), r[2 * x + 1] = static_cast<uint8_t>(v >> 8);
          break;
        }
        case 24:
          r[3 * x] = static_cast<uint8_t>(p), r[3 * x + 1] = static_cast<uint8_t>(p >> 8);
          r[3 * x + 2] = static_cast<uint8_t>(p >> 16);
          break;
        case 32:
          // The alpha byte of a 32-bit row stays 0.
          r[4 * x] = static_cast<uint8_t>(p), r[4 * x + 1] = static_cast<uint8_t>(p >> 8);
          r[4 * x + 2] = static_cast<uint8_t>(p >> 16);
          break;
      }
    }
    d += row;
  }
  return d;
}

// The pixels of any bitmap, monochrome ones included, as 0x00RRGGBB.
std::vector<uint32_t> PixelsOf(TBitmap* Bitmap) {
  std::vector<uint32_t> out(static_cast<size_t>(Bitmap->Width()) * Bitmap->Height());
  // Colour bitmaps are 32-bit top-down DIB sections, so each scan line copies straight across. A
  // monochrome bitmap has no scan lines and is read pixel by pixel through its DC.
  if (!Bitmap->Monochrome()) {
    for (int y = 0; y < Bitmap->Height(); ++y)
      std::memcpy(&out[static_cast<size_t>(y) * Bitmap->Width()], Bitmap->ScanLine(y),
                  sizeof(uint32_t) * Bitmap->Width());
    return out;
  }
  HDC dc = Bitmap->DC();
  for (int y = 0; y < Bitmap->Height(); ++y)
    for (int x = 0; x < Bitmap->Width(); ++x)
      out[static_cast<size_t>(y) * Bitmap->Width() + x] = ColorRefToPixel(GetPixel(dc, x, y)) & 0xFFFFFF;
  return out;
}

}  // namespace

// A negative TColor names a system colour by its low byte and is looked up with GetSysColor; any
// other value already is a COLORREF.
COLORREF ColorToRGB(TColor Color) {
  if (Color < 0) return GetSysColor(Color & 0xFF);
  return static_cast<COLORREF>(Color);
}

// Graphics objects ------------------------------------------------------------

VXN_IMPLEMENT_CLASS(TGraphicsObject, TPersistent)

TGraphicsObject::~TGraphicsObject() { FreeHandle(); }

// Each subclass's Handle() builds its handle lazily; dropping it here makes the next Handle()
// build it again from the current properties.
void TGraphicsObject::FreeHandle() {
  if (Handle_) DeleteObject(Handle_);
  Handle_ = nullptr;
}

// The handle is dropped before OnChange is told, so a listener that asks for Handle() gets one
// made from the new values.
void TGraphicsObject::Changed() {
  FreeHandle();
  OnChange(this);
}

// Fonts -------------------------------------------------------------------------

VXN_IMPLEMENT_CREATABLE_CLASS(TFont, TGraphicsObject)
VXN_PUBLISH(TFont) {
  P.Property("Charset", &TFont::GetCharset, &TFont::SetCharset).Type(TypeInfoFontCharset()).Default(1);
  P.Property("Color", &TFont::GetColor, &TFont::SetColor).Type(TypeInfoColor()).Default(clWindowText);
  P.Property("Height", &TFont::GetHeight, &TFont::SetHeight);
  P.Property("Name", &TFont::GetName, &TFont::SetName);
  P.Property("Pitch", &TFont::GetPitch, &TFont::SetPitch).Default(fpDefault);
  // Height carries the size in form files.
  P.Property("Size", &TFont::GetSize, &TFont::SetSize).Stored(false);
  P.Property("Style", &TFont::GetStyle, &TFont::SetStyle).Default(0);
}

void TFont::SetName(const std::string& Value) {
  // An empty name is ignored, and the previous face is kept.
  if (Value == Name_ || Value.empty()) return;
  Name_ = Value;
  Changed();
}

// Size in points from the height in pixels: Height -16 at 96 pixels an inch gives -MulDiv(-16, 72,
// 96) = 12, and SetSize(12) gives back -16. The negative height asks GDI for the character height
// without internal leading.
Integer TFont::GetSize() const { return -MulDiv(Height_, 72, PixelsPerInch_); }

void TFont::SetSize(Integer Value) { SetHeight(-MulDiv(Value, PixelsPerInch_, 72)); }

void TFont::SetHeight(Integer Value) {
  if (Value == Height_) return;
  Height_ = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == Color_) return;
  Color_ = Value;
  Changed();
}

void TFont::SetCharset(Integer Value) {
  if (Value == Charset_) return;
  Charset_ = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == Pitch_) return;
  Pitch_ = Value;
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == Style_) return;
  Style_ = Value;
  Changed();
}

// The handle is built on demand from the properties, so each change (Changed frees the handle)
// costs one CreateFontIndirect at the next use. Colour is not part of the GDI font; RequiredState
// sets it as the text colour.
HFONT TFont::Handle() {
  if (!Handle_) {
    LOGFONT lf;
    lf.lfHeight = Height_;
    lf.lfWeight = Style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = Style_.Contains(fsItalic);
    lf.lfUnderline = Style_.Contains(fsUnderline);
    lf.lfStrikeOut = Style_.Contains(fsStrikeOut);
    lf.lfCharSet = static_cast<BYTE>(Charset_);
    lf.lfPitchAndFamily = Pitch_ == fpFixed ? FIXED_PITCH : Pitch_ == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
    // Cut the face name on a character boundary.
    size_t n = std::min(Name_.size(), static_cast<size_t>(LF_FACESIZE - 1));
    while (n > 0 && n < Name_.size() && (static_cast<uint8_t>(Name_[n]) & 0xC0) == 0x80) --n;
    std::memcpy(lf.lfFaceName, Name_.data(), n);
    Handle_ = CreateFontIndirect(&lf);
  }
  return static_cast<HFONT>(Handle_);
}

// Adopts an existing font. A null or unreadable handle is ignored, and Color and PixelsPerInch
// stay as they are because LOGFONT does not hold them.
void TFont::SetHandle(HFONT Value) {
  if (Value == Handle_) return;
  LOGFONT lf;
  if (!Value || GetObject(Value, sizeof(lf), &lf) == 0) return;
  Height_ = lf.lfHeight;
  Charset_ = lf.lfCharSet;
  // The low two bits of lfPitchAndFamily carry the pitch; the family bits above them are dropped.
  Pitch_ = (lf.lfPitchAndFamily & 3) == FIXED_PITCH      ? fpFixed
           : (lf.lfPitchAndFamily & 3) == VARIABLE_PITCH ? fpVariable
                                                           : fpDefault;
  Style_ = {};
  // Any weight from FW_BOLD up counts as bold; lighter weights count as plain.
  if (lf.lfWeight >= FW_BOLD) Style_ += fsBold;
  if (lf.lfItalic) Style_ += fsItalic;
  if (lf.lfUnderline) Style_ += fsUnderline;
  if (lf.lfStrikeOut) Style_ += fsStrikeOut;
  // A font without a face name keeps the current Name.
  if (lf.lfFaceName[0]) Name_ = std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  // Changed runs before the handle is taken: it frees the handle held so far and notifies. Value
  // then becomes the cached handle, which this font deletes when it is destroyed or changed again.
  Changed();
  Handle_ = Value;
}

// PixelsPerInch is not compared, since it only converts Size to Height.
bool TFont::Equals(const TFont& Other) const {
  return Name_ == Other.Name_ && Height_ == Other.Height_ && Color_ == Other.Color_ &&
         Charset_ == Other.Charset_ && Pitch_ == Other.Pitch_ && Style_ == Other.Style_;
}

void TFont::Assign(TPersistent* Source) {
  // The registered class tree answers in a few steps, where a cross cast
  // searches the whole type (fonts are assigned thousands of times a start).
  if (Source && Source->InheritsFrom(TFont::StaticClass())) {
    auto* f = static_cast<TFont*>(Source);
    // PixelsPerInch is copied even when everything else is equal; no change is signalled then,
    // because the GDI font depends only on the compared fields.
    PixelsPerInch_ = f->PixelsPerInch_;
    if (Equals(*f)) return;
    Name_ = f->Name_;
    Height_ = f->Height_;
    Color_ = f->Color_;
    Charset_ = f->Charset_;
    Pitch_ = f->Pitch_;
    Style_ = f->Style_;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// Pens ----------------------------------------------------------------------------

VXN_IMPLEMENT_CREATABLE_CLASS(TPen, TGraphicsObject)
VXN_PUBLISH(TPen) {
  P.Property("Color", &TPen::GetColor, &TPen::SetColor).Type(TypeInfoColor()).Default(clBlack);
  P.Property("Mode", &TPen::GetMode, &TPen::SetMode).Default(pmCopy);
  P.Property("Style", &TPen::GetStyle, &TPen::SetStyle).Default(psSolid);
  P.Property("Width", &TPen::GetWidth, &TPen::SetWidth).Default(1);
}

void TPen::SetColor(TColor Value) {
  if (Value == Color_) return;
  Color_ = Value;
  Changed();
}

void TPen::SetMode(TPenMode Value) {
  if (Value == Mode_) return;
  Mode_ = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == Style_) return;
  Style_ = Value;
  Changed();
}

void TPen::SetWidth(Integer Value) {
  // Negative widths are ignored.
  if (Value < 0 || Value == Width_) return;
  Width_ = Value;
  Changed();
}

HPEN TPen::Handle() {
  if (!Handle_) {
    static constexpr int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    // Style_ indexes kStyles directly, so the order of TPenStyle's values must match this table.
    Handle_ = CreatePen(kStyles[Style_], Width_, ColorToRGB(Color_));
  }
  return static_cast<HPEN>(Handle_);
}

// Maps Mode_ to the ROP2 code that RequiredState sets. The table is indexed by Mode_, so its order
// follows the order of TPenMode's values.
int TPen::Rop2() const {
  static constexpr int kRops[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                  R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                  R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                  R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
  return kRops[Mode_];
}

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    Color_ = p->Color_;
    Mode_ = p->Mode_;
    Style_ = p->Style_;
    Width_ = p->Width_;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// Brushes -------------------------------------------------------------------------

VXN_IMPLEMENT_CREATABLE_CLASS(TBrush, TGraphicsObject)
VXN_PUBLISH(TBrush) {
  P.Property("Color", &TBrush::GetColor, &TBrush::SetColor).Type(TypeInfoColor()).Default(clWhite);
  P.Property("Style", &TBrush::GetStyle, &TBrush::SetStyle).Default(bsSolid);
}

TBrush::~TBrush() { FreeHandle(); }

// The brush keeps its own copy of the pattern. Null or an empty bitmap removes the pattern, and
// the brush falls back to Style and Color.
void TBrush::SetBitmap(TBitmap* Value) {
  if (!Value || Value->Empty()) {
    Bitmap_.reset();
  } else {
    if (!Bitmap_) Bitmap_ = std::make_unique<TBitmap>();
    Bitmap_->Assign(Value);
  }
  Changed();
}

void TBrush::SetColor(TColor Value) {
  if (Value == Color_) return;
  Color_ = Value;
  if (Style_ == bsClear) Style_ = bsSolid;  // a colour asks for paint
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == Style_) return;
  Style_ = Value;
  Changed();
}

// A pattern bitmap wins over Style and Color. Otherwise the brush is solid, the stock null brush
// for bsClear, or a hatch whose index is the style's distance from bsHorizontal, so the hatch
// styles from bsHorizontal on map to hatch indices 0, 1, 2 and onwards.
HBRUSH TBrush::Handle() {
  if (!Handle_) {
    if (Bitmap_)
      Handle_ = CreatePatternBrush(Bitmap_->Handle());
    else if (Style_ == bsSolid)
      Handle_ = CreateSolidBrush(ColorToRGB(Color_));
    else if (Style_ == bsClear)
      Handle_ = GetStockObject(NULL_BRUSH);
    else
      Handle_ = CreateHatchBrush(Style_ - bsHorizontal, ColorToRGB(Color_));
  }
  return static_cast<HBRUSH>(Handle_);
}

void TBrush::Assign(TPersistent* Source) {
  // The pattern is copied too, into a bitmap the brush owns; Changed then drops the handle so the
  // next use rebuilds it.
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    Color_ = b->Color_;
    Style_ = b->Style_;
    if (b->Bitmap_) {
      if (!Bitmap_) Bitmap_ = std::make_unique<TBitmap>();
      Bitmap_->Assign(b->Bitmap_.get());
    } else {
      Bitmap_.reset();
    }
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// Canvas ----------------------------------------------------------------------------

VXN_IMPLEMENT_CREATABLE_CLASS(TCanvas, TPersistent)

TCanvas::TCanvas() : Font_(new TFont), Pen_(new TPen), Brush_(new TBrush) {
  // The canvas listens to its font, pen and brush, but only a brush change matters to it, through
  // ObjectChanged.
  Font_->OnChange = TNotifyEvent(this, &TCanvas::ObjectChanged);
  Pen_->OnChange = TNotifyEvent(this, &TCanvas::ObjectChanged);
  Brush_->OnChange = TNotifyEvent(this, &TCanvas::ObjectChanged);
}

TCanvas::~TCanvas() {
  DeselectHandles();
}

void TCanvas::ObjectChanged(TObject* Sender) {
  // A new brush makes the next RequiredState set the background mode from the brush again.
  if (Sender == Brush_.get()) BackgroundModeSet_ = false;
}

// Selects stock objects into the DC, so the canvas's own pen, brush and font are no longer
// selected when their handles are freed or the DC is given up; GDI does not delete an object that
// is still selected.
void TCanvas::DeselectHandles() {
  if (!Handle_) return;
  SelectObject(Handle_, GetStockObject(BLACK_PEN));
  SelectObject(Handle_, GetStockObject(WHITE_BRUSH));
  SelectObject(Handle_, GetStockObject(SYSTEM_FONT));
}

// CreateHandle lets a subclass supply the DC (TBitmapCanvas uses its bitmap's DC); if none comes,
// drawing is refused with an exception.
HDC TCanvas::Handle() {
  if (!Handle_) CreateHandle();
  if (!Handle_) throw EInvalidOperation("Canvas does not allow drawing");
  return Handle_;
}

// The old DC gets stock objects back before it is left; the new one gets its background mode at
// the next RequiredState.
void TCanvas::SetHandle(HDC Value) {
  if (Value == Handle_) return;
  DeselectHandles();
  Handle_ = Value;
  BackgroundModeSet_ = false;
}

// Called before each drawing call. It selects pen, brush and font and sets the colours every time,
// since the handles may have been rebuilt since the last call. The font colour becomes the text
// colour and the brush colour the background colour.
void TCanvas::RequiredState() {
  HDC dc = Handle();
  SelectObject(dc, Pen_->Handle());
  SetROP2(dc, Pen_->Rop2());
  SelectObject(dc, Brush_->Handle());
  SelectObject(dc, Font_->Handle());
  SetTextColor(dc, ColorToRGB(Font_->GetColor()));
  SetBkColor(dc, ColorToRGB(Brush_->GetColor()));
  // The background mode follows the brush when the brush comes to the DC (a
  // new handle, a changed brush); in between, a mode set on Handle by the
  // caller (transparent text over a picture) stays in force.
  if (!BackgroundModeSet_) {
    SetBkMode(dc, Brush_->GetStyle() == bsSolid && !Brush_->GetBitmap() ? OPAQUE : TRANSPARENT);
    BackgroundModeSet_ = true;
  }
}

// Changing fires before a drawing call and Changed after it; TBitmap marks itself modified on
// Changed.
void TCanvas::Changing() { OnChanging(this); }
void TCanvas::Changed() { OnChange(this); }

TPoint TCanvas::PenPos() {
  POINT p;
  GetCurrentPositionEx(Handle(), &p);
  return {p.x, p.y};
}

TRect TCanvas::ClipRect() {
  RECT r;
  GetClipBox(Handle(), &r);
  return {r.left, r.top, r.right, r.bottom};
}

// The COLORREF from GetPixel is cast unchanged, so red sits in the low byte, as in a non-negative
// TColor.
TColor TCanvas::Pixels(Integer X, Integer Y) { return static_cast<TColor>(GetPixel(Handle(), X, Y)); }

void TCanvas::SetPixels(Integer X, Integer Y, TColor Value) {
  Changing();
  SetPixel(Handle(), X, Y, ColorToRGB(Value));
  Changed();
}

// Moves the current position without drawing, so no change is signalled.
void TCanvas::MoveTo(Integer X, Integer Y) { MoveToEx(Handle(), X, Y, nullptr); }

void TCanvas::LineTo(Integer X, Integer Y) {
  Changing();
  RequiredState();
  // Handle_ is used directly because RequiredState has just made sure it exists.
  win::LineTo(Handle_, X, Y);
  Changed();
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Changing();
  RequiredState();
  win::Rectangle(Handle_, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  Changing();
  RequiredState();
  win::RoundRect(Handle_, X1, Y1, X2, Y2, X3, Y3);
  Changed();
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Changing();
  RequiredState();
  win::Ellipse(Handle_, X1, Y1, X2, Y2);
  Changed();
}

namespace {
std::vector<POINT> ToPoints(const std::vector<TPoint>& Points) {
  std::vector<POINT> out;
  out.reserve(Points.size());
  for (const TPoint& p : Points) out.push_back({p.X, p.Y});
  return out;
}
RECT ToRECT(const TRect& R) { return {R.Left, R.Top, R.Right, R.Bottom}; }
}  // namespace

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  // An empty list draws nothing and signals nothing.
  if (Points.empty()) return;
  Changing();
  RequiredState();
  auto pts = ToPoints(Points);
  win::Polygon(Handle_, pts.data(), static_cast<int>(pts.size()));
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  Changing();
  RequiredState();
  auto pts = ToPoints(Points);
  win::Polyline(Handle_, pts.data(), static_cast<int>(pts.size()));
  Changed();
}

void TCanvas::FillRect(const TRect& R) {
  Changing();
  RequiredState();
  RECT r = ToRECT(R);
  win::FillRect(Handle_, &r, Brush_->Handle());
  Changed();
}

void TCanvas::FrameRect(const TRect& R) {
  Changing();
  RequiredState();
  RECT r = ToRECT(R);
  win::FrameRect(Handle_, &r, Brush_->Handle());
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& R) {
  Changing();
  RequiredState();
  RECT r = ToRECT(R);
  // DrawFocusRect draws by XOR, so drawing the same rectangle twice removes it.
  win::DrawFocusRect(Handle_, &r);
  Changed();
}

void TCanvas::TextOut(Integer X, Integer Y, const std::string& Text) {
  Changing();
  RequiredState();
  ExtTextOut(Handle_, X, Y, 0, nullptr, Text.data(), static_cast<UINT>(Text.size()), nullptr);
  // Leaves the current position at the end of the text, so a following TextOut can continue there.
  MoveTo(X + TextWidth(Text), Y);
  Changed();
}

void TCanvas::TextRect(const TRect& R, Integer X, Integer Y, const std::string& Text) {
  Changing();
  RequiredState();
  RECT r = ToRECT(R);
  UINT options = ETO_CLIPPED;
  // The clip rectangle is filled with the background colour unless the brush is clear.
  if (Brush_->GetStyle() != bsClear) options |= ETO_OPAQUE;
  ExtTextOut(Handle_, X, Y, options, &r, Text.data(), static_cast<UINT>(Text.size()), nullptr);
  Changed();
}

void TCanvas::TextRun(Integer X, Integer Y, const std::string& Text, const std::vector<Integer>& Advances,
                      UINT Options, const TRect* Clip, Integer Escapement) {
  Changing();
  RequiredState();
  HFONT turned = nullptr;
  HGDIOBJ previous = nullptr;
  // Escapement is in tenths of a degree. A whole number of turns (0, 3600, -3600) keeps the
  // selected font; any other value draws with a turned copy of it.
  if (Escapement % 3600 != 0) {
    LOGFONT lf;
    GetObject(Font_->Handle(), sizeof lf, &lf);
    lf.lfEscapement = lf.lfOrientation = Escapement;
    turned = CreateFontIndirect(&lf);
    previous = SelectObject(Handle_, turned);
  }
  // On every way out the canvas font is selected again and the turned font is deleted.
  ScopeExit restore([&] {
    if (!turned) return;
    SelectObject(Handle_, previous);
    DeleteObject(turned);
  });
  RECT r = Clip ? ToRECT(*Clip) : RECT{};
  std::vector<INT> dx(Advances.begin(), Advances.end());
  // ExtTextOut reads one advance per byte of Text, so missing advances become 0 and extra ones are
  // cut off: Text of 5 bytes with 3 advances gets two zeros.
  dx.resize(Text.size(), 0);
  ExtTextOut(Handle_, X, Y, Options, Clip ? &r : nullptr, Text.data(), static_cast<UINT>(Text.size()), dx.data());
  Changed();
}

TSize TCanvas::TextExtent(const std::string& Text) {
  // Needs the font selected, but signals no change because nothing is drawn.
  RequiredState();
  SIZE s;
  GetTextExtentPoint32(Handle_, Text.data(), static_cast<int>(Text.size()), &s);
  return {s.cx, s.cy};
}

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  // Draws at the graphic's own size; StretchDraw scales it to R instead.
  Graphic->Draw(this, Rect(X, Y, X + Graphic->Width(), Y + Graphic->Height()));
  Changed();
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  Graphic->Draw(this, R);
  Changed();
}

// Stretches Source of the other canvas onto Dest with the raster operation in CopyMode.
void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  Changing();
  RequiredState();
  StretchBlt(Handle_, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->Handle(), Source.Left, Source.Top,
             Source.Width(), Source.Height(), CopyMode);
  Changed();
}

// Copies Source of Bitmap onto Dest with every pixel of Color replaced by the brush colour; with
// Color clWhite and a red brush, the bitmap's white parts are painted red. A monochrome source
// becomes black and white through the text and background colours set on the work DC.
void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (!Bitmap || Bitmap->Empty() || Source.Width() <= 0 || Source.Height() <= 0) return;
  Changing();
  TBitmap work;
  work.SetSize(Source.Width(), Source.Height());
  HDC src = Bitmap->DC();
  SetTextColor(work.DC(), RGB(0, 0, 0));
  SetBkColor(work.DC(), RGB(255, 255, 255));
  BitBlt(work.DC(), 0, 0, Source.Width(), Source.Height(), src, Source.Left, Source.Top, SRCCOPY);
  // Both colours are turned into 0x00RRGGBB so they can be compared with the work bitmap's pixels.
  uint32_t key = ColorRefToPixel(ColorToRGB(Color));
  uint32_t fill = ColorRefToPixel(ColorToRGB(Brush_->GetColor()));
  for (int y = 0; y < work.Height(); ++y) {
    uint32_t* row = work.ScanLine(y);
    for (int x = 0; x < work.Width(); ++x)
      if ((row[x] & 0xFFFFFF) == key) row[x] = fill;
  }
  RequiredState();
  StretchBlt(Handle_, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), work.DC(), 0, 0, work.Width(),
             work.Height(), SRCCOPY);
  Changed();
}

// LockCount_ counts the holds taken by Lock and a successful TryLock; each one must be paired with
// an Unlock.
void TCanvas::Lock() {
  Mutex_.lock();
  ++LockCount_;
}

bool TCanvas::TryLock() {
  if (!Mutex_.try_lock()) return false;
  ++LockCount_;
  return true;
}

void TCanvas::Unlock() {
  --LockCount_;
  Mutex_.unlock();
}

// Graphics ---------------------------------------------------------------------------

VXN_IMPLEMENT_CLASS(TGraphic, TPersistent)

void TGraphic::SetTransparent(bool Value) {
  if (Value == Transparent_) return;
  Transparent_ = Value;
  Changed();
}

void TGraphic::SetModified(bool Value) {
  // Setting Modified fires a change; clearing it is silent.
  if (Value)
    Changed();
  else
    Modified_ = false;
}

void TGraphic::Changed() {
  Modified_ = true;
  OnChange(this);
}

void TGraphic::LoadFromStream(TStream& Stream) {
  // Each load gets a fresh TGraphicLoad, whose budget is what the pictures of this load are drawn
  // from.
  TGraphicLoad load;
  ReadPicture(Stream, load.Budget());
}

void TGraphic::LoadFromFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& FileName) {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(stream);
}

// The 4-byte size is checked against what is left before copying. The graphic then reads from a
// memory stream that holds exactly those bytes, so readers that take the rest of the stream
// (TIcon) stop at its own data.
void TGraphic::ReadData(TStream& Stream) {
  uint32_t size = 0;
  Stream.ReadBuffer(&size, 4);
  if (size > Stream.Size() - Stream.Position()) throw EInvalidGraphic("Picture data are truncated");
  TMemoryStream data;
  data.CopyFrom(Stream, size);
  data.SetPosition(0);
  LoadFromStream(data);
}

void TGraphic::WriteData(TStream& Stream) {
  // The graphic is saved into memory first so that its size can be written ahead of the data.
  TMemoryStream data;
  SaveToStream(data);
  uint32_t size = static_cast<uint32_t>(data.Size());
  Stream.WriteBuffer(&size, 4);
  data.SetPosition(0);
  Stream.CopyFrom(data, size);
}

// Bitmaps ------------------------------------------------------------------------------

VXN_IMPLEMENT_CREATABLE_CLASS(TBitmap, TGraphic)

class TBitmap::TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* Owner) : Owner_(Owner) {}

 protected:
  // The canvas draws into the bitmap's memory DC, which is created on first use.
  void CreateHandle() override { SetHandle(Owner_->DC()); }

 private:
  TBitmap* Owner_;
};

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // The DC gets its original bitmap back before it is deleted.
  DestroyImage();
  if (DC_) {
    SelectObject(DC_, OldBitmap_);
    DeleteDC(DC_);
  }
}

// OldBitmap_ is the DC's default bitmap. It is selected again whenever Bitmap_ must be deleted,
// since GDI cannot delete a bitmap that is selected into a DC.
HDC TBitmap::DC() {
  if (!DC_) {
    DC_ = CreateCompatibleDC(nullptr);
    OldBitmap_ = GetCurrentObject(DC_, OBJ_BITMAP);
    if (Bitmap_) SelectObject(DC_, Bitmap_);
  }
  return DC_;
}

TCanvas* TBitmap::Canvas() {
  if (!Canvas_) {
    Canvas_.reset(new TBitmapCanvas(this));
    // Drawing on the canvas marks the bitmap changed.
    Canvas_->OnChange = TNotifyEvent(this, &TBitmap::CanvasChanged);
  }
  return Canvas_.get();
}

void TBitmap::CanvasChanged(TObject*) { Changed(); }

void TBitmap::DestroyImage() {
  if (!Bitmap_) return;
  if (DC_) SelectObject(DC_, OldBitmap_);
  DeleteObject(Bitmap_);
  Bitmap_ = nullptr;
  Bits_ = nullptr;
}

// Builds the new image fully before dropping the old one, so a failure leaves the bitmap as it
// was. Colour images are 32-bit top-down DIB sections (negative height), so Bits_ is the top row
// and rows follow Width pixels apart; monochrome images are 1-bit device bitmaps without Bits_.
// Without Fill, the image starts white and the old picture's top-left part is copied in, so a
// resize keeps the content.
void TBitmap::NewImage(Integer AWidth, Integer AHeight, bool AMonochrome,
                       const std::function<void(uint32_t*)>& Fill) {
  // Sizes above kMaxPixels are refused: 16384 x 16384 = 2^28 passes, while 16385 x 16384 does not.
  if (AWidth < 0 || AHeight < 0 || int64_t{AWidth} * AHeight > kMaxPixels)
    throw EInvalidGraphic(SInvalidBitmap);
  HBITMAP fresh = nullptr;
  uint32_t* bits = nullptr;
  // With either side 0 no GDI object is made, and Bitmap_ becomes null.
  if (AWidth > 0 && AHeight > 0) {
    if (AMonochrome) {
      fresh = CreateBitmap(AWidth, AHeight, 1, 1, nullptr);
    } else {
      BITMAPINFO info;
      info.bmiHeader.biWidth = AWidth;
      info.bmiHeader.biHeight = -AHeight;
      info.bmiHeader.biBitCount = 32;
      void* p = nullptr;
      fresh = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
      bits = static_cast<uint32_t*>(p);
    }
    if (!fresh) throw EOutOfResources("Out of system resources");
    // Fill only serves colour images; a monochrome one takes the white-and-copy path even when
    // Fill is given.
    if (Fill && bits) {
      // Every pixel comes from Fill; when it raises, the new image goes and
      // the bitmap keeps the one it had.
      ScopeExit drop([fresh] { DeleteObject(fresh); });
      Fill(bits);
      drop.Dismiss();
    } else {
      MemoryDc dc;
      ObjectSelection selected(dc, fresh);
      PatBlt(dc, 0, 0, AWidth, AHeight, WHITENESS);
      if (Bitmap_) {
        // The text and background colours decide how black and white map when the copy crosses
        // between monochrome and colour.
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        SetBkColor(DC(), RGB(255, 255, 255));
        BitBlt(dc, 0, 0, std::min(AWidth, Width_), std::min(AHeight, Height_), DC(), 0, 0, SRCCOPY);
      }
    }
  }
  DestroyImage();
  Bitmap_ = fresh;
  Bits_ = bits;
  // A size with one side 0 is kept without an image, so that Width and
  // Height set one after the other make the picture.
  Width_ = AWidth;
  Height_ = AHeight;
  Monochrome_ = AMonochrome;
  // A DC that already exists goes on showing the bitmap, because the new image is selected into
  // it.
  if (DC_ && Bitmap_) SelectObject(DC_, Bitmap_);
}

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  if (AWidth == Width_ && AHeight == Height_) return;
  NewImage(AWidth, AHeight, Monochrome_);
  Changed();
}

void TBitmap::SetMonochrome(bool Value) {
  if (Value == Monochrome_) return;
  // A monochrome bitmap saves at 1 bit, and leaving monochrome sets pfDevice. Without an image
  // only the flag changes, and Handle() later builds the right kind.
  PixelFormat_ = Value ? pf1bit : pfDevice;
  if (Bitmap_)
    NewImage(Width_, Height_, Value);
  else
    Monochrome_ = Value;
  Changed();
}

// Only a switch between pf1bit and the other formats rebuilds the image. The other formats keep
// the 32-bit pixels and only choose the depth that SaveToStream writes.
void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == PixelFormat_) return;
  bool mono = Value == pf1bit;
  if (mono != Monochrome_) {
    if (Bitmap_) NewImage(Width_, Height_, mono);
    Monochrome_ = mono;
  }
  PixelFormat_ = Value;
  Changed();
}

TColor TBitmap::TransparentColor() const {
  // A fixed colour wins; otherwise the bottom-left pixel, read from the DC as a COLORREF, is the
  // key.
  if (TransparentMode_ == tmFixed && TransparentColor_ != clDefault) return TransparentColor_;
  if (!Bitmap_) return clDefault;
  // The bottom-left pixel says which colour is the background.
  auto* self = const_cast<TBitmap*>(this);
  return static_cast<TColor>(GetPixel(self->DC(), 0, Height_ - 1));
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == TransparentColor_) return;
  TransparentColor_ = Value;
  TransparentMode_ = Value == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == TransparentMode_) return;
  // Switching to fixed without a colour freezes the current bottom-left pixel as the key.
  if (Value == tmAuto)
    TransparentColor_ = clDefault;
  else if (TransparentColor_ == clDefault)
    TransparentColor_ = TransparentColor();
  TransparentMode_ = Value;
  Changed();
}

HBITMAP TBitmap::Handle() {
  // The image is made on first use when the bitmap is not empty but holds no GDI object yet.
  if (!Bitmap_ && !Empty()) NewImage(Width_, Height_, Monochrome_);
  return Bitmap_;
}

// Takes ownership of Value: its picture is copied into a bitmap of this class's own kind, and
// Value is then deleted. A null handle empties the bitmap.
void TBitmap::SetHandle(HBITMAP Value) {
  if (Value == Bitmap_) return;
  if (!Value) {
    DestroyImage();
    Width_ = Height_ = 0;
    Changed();
    return;
  }
  BITMAP bm;
  if (!GetObject(Value, sizeof(bm), &bm)) throw EInvalidGraphic(SInvalidBitmap);
  // Copied into a bitmap of our own kind, so that ScanLine always works.
  TBitmap copy;
  {
    MemoryDc src;
    ObjectSelection selected(src, Value);
    copy.NewImage(bm.bmWidth, bm.bmHeight, bm.bmBitsPixel == 1);
    BitBlt(copy.DC(), 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
  }
  DeleteObject(Value);
  PixelFormat_ = bm.bmBitsPixel == 1 ? pf1bit : pfDevice;
  DestroyImage();
  // copy's DC lets go of the image and copy.Bitmap_ is cleared, so copy's destructor deletes only
  // its DC and not the image that is now owned here.
  if (copy.DC_) SelectObject(copy.DC_, copy.OldBitmap_);
  Bitmap_ = copy.Bitmap_;
  Bits_ = copy.Bits_;
  Width_ = copy.Width_;
  Height_ = copy.Height_;
  Monochrome_ = copy.Monochrome_;
  copy.Bitmap_ = nullptr;
  if (DC_) SelectObject(DC_, Bitmap_);
  Changed();
}

// The caller gets the GDI bitmap and must delete it; this bitmap becomes empty, with size 0.
HBITMAP TBitmap::ReleaseHandle() {
  HBITMAP h = Bitmap_;
  if (DC_) SelectObject(DC_, OldBitmap_);
  Bitmap_ = nullptr;
  Bits_ = nullptr;
  Width_ = Height_ = 0;
  return h;
}

// Works only for colour images, since monochrome ones have no Bits_ and throw. Row r starts r *
// Width pixels in, because 32-bit rows need no padding.
uint32_t* TBitmap::ScanLine(Integer Row) {
  if (Row < 0 || Row >= Height_ || !Bits_) throw EInvalidGraphicOperation("Scan line index out of range");
  return Bits_ + static_cast<size_t>(Row) * Width_;
}

// Accepts either a whole BMP file or a DIB that starts at the info header, as resources store it.
// PixelFormat_ afterwards records the file's depth for later saves.
void TBitmap::ReadBmp(const std::string& Data, TGraphicBudget& Budget) {
  bool file = Data.size() >= 2 && Data[0] == 'B' && Data[1] == 'M';
  // Resources may hold the bitmap without the file header.
  size_t headerAt = file ? 14 : 0;
  size_t bitsAt = 0;
  if (file) {
    if (Data.size() < 14) throw EInvalidGraphic(SInvalidBitmap);
    // The file header's bytes 10..13 give where the pixel rows start; an offset at or past the end
    // is refused.
    bitsAt = Get32(Data, 10);
    if (bitsAt >= Data.size()) throw EInvalidGraphic(SInvalidBitmap);
  }
  DibImage img = ReadDibHeader(Data, headerAt, bitsAt, false, SInvalidBitmap, Budget);
  uint32_t headerSize = Get32(Data, headerAt);
  bool is565 = false;
  // A 16-bit BI_BITFIELDS file is 5-6-5 when its green mask is 0x07E0. The mask is at offset 40 in
  // headers of 52 bytes and more, and right after the header otherwise.
  if (img.Bpp == 16 && headerSize >= 40 && Get32(Data, headerAt + 16) == BI_BITFIELDS) {
    size_t greenAt = headerAt + (headerSize >= 52 ? 40 : headerSize) + 4;
    is565 = Get32(Data, greenAt) == 0x07E0;
  }
  // Monochrome images have no scan lines, so the decoded pixels are set one by one through the DC,
  // and any colour other than pure white is set black.
  if (img.Bpp == 1) {
    std::vector<uint32_t> pixels(static_cast<size_t>(img.Width) * img.Height);
    DecodeDibPixels(Data, img, pixels.data(), nullptr, SInvalidBitmap);
    NewImage(img.Width, img.Height, true);
    HDC dc = DC();
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x)
        if ((pixels[static_cast<size_t>(y) * img.Width + x] & 0xFFFFFF) != 0xFFFFFF) SetPixel(dc, x, y, RGB(0, 0, 0));
  } else {
    // Colour pixels decode straight into the new DIB section; if decoding throws, the new section
    // is dropped and the old image stays.
    NewImage(img.Width, img.Height, false,
             [&](uint32_t* Bits) { DecodeDibPixels(Data, img, Bits, nullptr, SInvalidBitmap); });
  }
  PixelFormat_ = FormatOfDepth(img.Bpp, is565);
}

void TBitmap::ReadPicture(TStream& Stream, TGraphicBudget& Budget) {
  Int64 start = Stream.Position();
  char header[14];
  if (Stream.Read(header, 14) != 14 || header[0] != 'B' || header[1] != 'M') throw EInvalidGraphic(SInvalidBitmap);
  std::string data(header, 14);
  uint32_t size = Get32(data, 2);
  Int64 left = Stream.Size() - start;
  // A file-header size below 14 or past the stream's end is replaced by everything left, so a
  // wrong size field never makes the read run past the stream: size 0 with 5000 bytes left reads
  // 5000 bytes.
  if (size < 14 || size > left) size = static_cast<uint32_t>(left);
  data.resize(size);
  Stream.ReadBuffer(data.data() + 14, size - 14);
  ReadBmp(data, Budget);
  Changed();
}

void TBitmap::SaveToStream(TStream& Stream) {
  // Empty bitmaps write nothing. Monochrome ones always save at 1 bit and the others at
  // PixelFormat_.
  if (Empty()) return;
  TPixelFormat format = Monochrome_ ? pf1bit : PixelFormat_;
  std::string data = EncodeBmp(PixelsOf(this), Width_, Height_, format);
  Stream.WriteBuffer(data.data(), static_cast<Int64>(data.size()));
}

void TBitmap::LoadFromResourceName(const std::string& ResName) {
  TGraphicLoad load;
  // Resource bitmaps go through the same reader and budget as files do.
  ReadBmp(std::string(LoadResource(ResName, "BITMAP")), load.Budget());
  Changed();
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& R) {
  if (Empty()) return;
  ACanvas->RequiredState();
  HDC dest = ACanvas->Handle();
  if (Monochrome_) {
    // Monochrome pictures keep their black and white on any canvas.
    COLORREF text = SetTextColor(dest, RGB(0, 0, 0));
    COLORREF back = SetBkColor(dest, RGB(255, 255, 255));
    StretchBlt(dest, R.Left, R.Top, R.Width(), R.Height(), DC(), 0, 0, Width_, Height_, ACanvas->CopyMode);
    SetTextColor(dest, text);
    SetBkColor(dest, back);
  } else if (Transparent()) {
    // Pixels of the transparent colour are left out, and TransparentBlt stretches the rest to R.
    TransparentBlt(dest, R.Left, R.Top, R.Width(), R.Height(), DC(), 0, 0, Width_, Height_,
                   ColorToRGB(TransparentColor()) & 0xFFFFFF);
  } else {
    StretchBlt(dest, R.Left, R.Top, R.Width(), R.Height(), DC(), 0, 0, Width_, Height_, ACanvas->CopyMode);
  }
}

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    // Null empties the bitmap.
    NewImage(0, 0, false);
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    // Dropping the image first keeps NewImage from copying the old pixels into the new one.
    DestroyImage();
    NewImage(b->Width_, b->Height_, b->Monochrome_);
    if (!b->Empty()) {
      SetTextColor(DC(), RGB(0, 0, 0));
      SetBkColor(DC(), RGB(255, 255, 255));
      BitBlt(DC(), 0, 0, Width_, Height_, b->DC(), 0, 0, SRCCOPY);
    }
    Monochrome_ = b->Monochrome_;
    PixelFormat_ = b->PixelFormat_;
    TransparentColor_ = b->TransparentColor_;
    TransparentMode_ = b->TransparentMode_;
    Transparent_ = b->Transparent_;
    Changed();
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    // Any other picture is drawn over white.
    DestroyImage();
    Width_ = Height_ = 0;
    NewImage(g->Width(), g->Height(), false);
    // Other pictures are recorded as pf24bit, so a later save writes 24 bits.
    PixelFormat_ = pf24bit;
    if (!Empty()) g->Draw(Canvas(), Rect(0, 0, Width_, Height_));
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

// Alpha pictures ------------------------------------------------------------------------

void TAlphaImage::DrawTo(TCanvas* ACanvas, const TRect& R) const {
  // Pixels are 0xAARRGGBB. The destination area is read into a work bitmap, blended there and
  // written back, since BitBlt itself copies without blending.
  int w = R.Width(), h = R.Height();
  if (Pixels.empty() || w <= 0 || h <= 0) return;
  HDC dest = ACanvas->Handle();
  TBitmap work;
  work.SetSize(w, h);
  BitBlt(work.DC(), 0, 0, w, h, dest, R.Left, R.Top, SRCCOPY);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = work.ScanLine(y);
    // Nearest-neighbour scaling: output row y reads source row y * Height / h, so a 16-row image
    // drawn 32 high repeats each row twice.
    const uint32_t* src = &Pixels[static_cast<size_t>(int64_t{y} * Height / h) * Width];
    for (int x = 0; x < w; ++x) {
      uint32_t s = src[int64_t{x} * Width / w];
      uint32_t a = s >> 24;
      // Fully transparent pixels leave the destination as it was.
      if (a == 0) continue;
      uint32_t d = row[x];
      uint32_t out = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        // Each channel is s * a + d * (255 - a), rounded: s 255, d 0 and a 128 give (32640 + 127)
        // / 255 = 128.
        uint32_t c = (((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a) + 127) / 255;
        out |= c << shift;
      }
      row[x] = out;
    }
  }
  BitBlt(dest, R.Left, R.Top, w, h, work.DC(), 0, 0, SRCCOPY);
}

// Flattens the picture onto Background at its own size. Monochrome is switched off first so that
// SetSize makes a colour image with scan lines.
void TAlphaImage::ToBitmap(TBitmap* Bitmap, TColor Background) const {
  Bitmap->SetMonochrome(false);
  Bitmap->SetSize(Width, Height);
  Bitmap->SetPixelFormat(pf32bit);
  uint32_t bg = ColorRefToPixel(ColorToRGB(Background));
  for (int y = 0; y < Height; ++y) {
    uint32_t* row = Bitmap->ScanLine(y);
    for (int x = 0; x < Width; ++x) {
      uint32_t s = Pixels[static_cast<size_t>(y) * Width + x];
      uint32_t a = s >> 24, out = 0;
      for (int shift = 0; shift < 24; shift += 8)
        out |= ((((s >> shift) & 0xFF) * a + ((bg >> shift) & 0xFF) * (255 - a) + 127) / 255) << shift;
      row[x] = out;
    }
  }
}

void TAlphaImage::FromBitmap(TBitmap* Bitmap) {
  Width = Bitmap->Width();
  Height = Bitmap->Height();
  Pixels = PixelsOf(Bitmap);
  uint32_t key = Bitmap->Transparent() ? ColorRefToPixel(ColorToRGB(Bitmap->TransparentColor())) : 0xFFFFFFFF;
  // Every pixel becomes opaque except those of the transparent colour, which become 0 (fully
  // clear). When the bitmap is not transparent, the key 0xFFFFFFFF cannot match a 24-bit colour,
  // so all pixels stay opaque.
  for (uint32_t& p : Pixels) p = (p & 0xFFFFFF) == key ? 0 : (p | 0xFF000000);
}

// Icons -------------------------------------------------------------------------------------

VXN_IMPLEMENT_CREATABLE_CLASS(TIcon, TGraphic)

void TIcon::SetWidth(Integer) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }
void TIcon::SetHeight(Integer) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }

// An icon file:
//
//   header   reserved(2)=0 type(2)=1 (2 = cursor) count(2)
//   entries  width(1, 0 = 256) height(1) colours(1) reserved(1) planes(2)
//            bitCount(2) bytes(4) offset(4), count times
//   images   a DIB with doubled height: colour rows, then the 1-bit AND
//            mask (1 = transparent); or a whole PNG file
void TIcon::ReadPicture(TStream& Stream, TGraphicBudget& Budget) {
  std::string d = ReadRest(Stream);
  if (d.size() < 6 || Get16(d, 0) != 0 || (Get16(d, 2) != 1 && Get16(d, 2) != 2)) throw EInvalidGraphic(SInvalidIcon);
  unsigned count = Get16(d, 4);
  // The whole directory of count 16-byte entries must be present.
  if (count == 0 || d.size() < 6 + 16 * size_t{count}) throw EInvalidGraphic(SInvalidIcon);
  int best = -1;
  int bestDistance = 0, bestDepth = 0;
  // Chooses the entry nearest to 32 x 32 by |w - 32| + |h - 32|, with ties going to the deeper
  // colour and then to the earlier entry: of a 16 x 16 8-bit entry and a 48 x 48 32-bit entry,
  // both at distance 32, the 48 x 48 one wins.
  for (unsigned i = 0; i < count; ++i) {
    size_t e = 6 + 16 * size_t{i};
    int w = static_cast<uint8_t>(d[e]) ? static_cast<uint8_t>(d[e]) : 256;
    int h = static_cast<uint8_t>(d[e + 1]) ? static_cast<uint8_t>(d[e + 1]) : 256;
    int depth = Get16(d, e + 6);
    int distance = std::abs(w - 32) + std::abs(h - 32);
    if (best < 0 || distance < bestDistance || (distance == bestDistance && depth > bestDepth))
      best = static_cast<int>(i), bestDistance = distance, bestDepth = depth;
  }
  size_t e = 6 + 16 * static_cast<size_t>(best);
  uint32_t bytes = Get32(d, e + 8), offset = Get32(d, e + 12);
  // The chosen image must lie inside the file; the test is written so that offset + bytes cannot
  // wrap.
  if (offset >= d.size() || bytes > d.size() - offset) throw EInvalidGraphic(SInvalidIcon);
  std::string image = d.substr(offset, bytes);
  TAlphaImage decoded;
  // A PNG signature selects the PNG decoder; anything else is read as a DIB with doubled height.
  if (image.size() >= 8 && image.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    if (!DecodePng(image, decoded, Budget)) throw EInvalidGraphic(SInvalidIcon);
  } else {
    DibImage dib = ReadDibHeader(image, 0, 0, true, SInvalidIcon, Budget);
    decoded.Width = dib.Width;
    decoded.Height = dib.Height;
    decoded.Pixels.resize(static_cast<size_t>(dib.Width) * dib.Height);
    std::vector<uint8_t> alphas(dib.Bpp == 32 ? decoded.Pixels.size() : 0);
    DecodeDibPixels(image, dib, decoded.Pixels.data(), alphas.empty() ? nullptr : alphas.data(), SInvalidIcon);
    // A 32-bit image whose alphas are all 0 is taken as having no alpha, and the AND mask decides
    // instead.
    bool alpha = std::any_of(alphas.begin(), alphas.end(), [](uint8_t a) { return a != 0; });
    size_t stride = RowBytes(dib.Width, 1);
    // The mask is 1 bit a pixel, with rows padded to 4 bytes and stored bottom-up right after the
    // colour rows (End). It is used only when all of it is present; otherwise every pixel stays
    // opaque.
    bool hasMask = image.size() >= dib.End + stride * dib.Height;
    for (int y = 0; y < dib.Height; ++y) {
      for (int x = 0; x < dib.Width; ++x) {
        size_t i = static_cast<size_t>(y) * dib.Width + x;
        uint32_t a = 255;
        if (alpha) {
          a = alphas[i];
        } else if (hasMask) {
          size_t row = dib.End + stride * (dib.Height - 1 - y);
          if ((static_cast<uint8_t>(image[row + x / 8]) >> (7 - x % 8)) & 1) a = 0;
        }
        decoded.Pixels[i] = (decoded.Pixels[i] & 0xFFFFFF) | (a << 24);
      }
    }
  }
  // The file is kept whole, so SaveToStream writes back every image it held and not just the one
  // shown. Nothing is replaced until decoding has succeeded.
  Data_ = std::move(d);
  Image_ = std::move(decoded);
  Changed();
}

void TIcon::SaveToStream(TStream& Stream) {
  if (!Data_.empty()) Stream.WriteBuffer(Data_.data(), static_cast<Int64>(Data_.size()));
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& R) { Image_.DrawTo(ACanvas, R); }

TIcon::~TIcon() { ReleaseHandle(); }

// Handle() builds the icon handle lazily, and each change drops it through Changed.
void TIcon::ReleaseHandle() {
  if (Handle_) win::DestroyIcon(Handle_);
  Handle_ = nullptr;
}

void TIcon::Changed() {
  ReleaseHandle();
  TGraphic::Changed();
}

win::HICON TIcon::Handle() {
  // Returns the cached handle, or null for an empty icon.
  if (Handle_ || Empty()) return Handle_;
  // A 32-bit colour plane with the alpha channel, and an AND mask that
  // marks the see-through pixels for whoever reads masks.
  const int w = Image_.Width, h = Image_.Height;
  std::vector<uint32_t> colour(Image_.Pixels);
  // CreateBitmap wants rows on 16-bit boundaries: 20 pixels take (20 + 15) / 16 * 2 = 4 bytes.
  const size_t maskStride = static_cast<size_t>((w + 15) / 16 * 2);
  std::vector<uint8_t> mask(maskStride * static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t& p = colour[static_cast<size_t>(y) * w + x];
      // Visible pixels keep their colour and alpha. Clear ones become black with their mask bit
      // set, as an AND mask expects.
      if (p >> 24) continue;
      p = 0;
      mask[static_cast<size_t>(y) * maskStride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  win::HBITMAP colourPlane = win::CreateBitmap(w, h, 1, 32, colour.data());
  win::HBITMAP maskPlane = win::CreateBitmap(w, h, 1, 1, mask.data());
  // Once CreateIconIndirect has run, both planes are deleted on the way out; the icon keeps its
  // own copies of them.
  ScopeExit planes([&] {
    if (colourPlane) win::DeleteObject(colourPlane);
    if (maskPlane) win::DeleteObject(maskPlane);
  });
  win::ICONINFO info;
  info.fIcon = TRUE;
  info.hbmColor = colourPlane;
  info.hbmMask = maskPlane;
  Handle_ = win::CreateIconIndirect(&info);
  return Handle_;
}

void TIcon::Assign(TPersistent* Source) {
  if (auto* i = dynamic_cast<TIcon*>(Source)) {
    Data_ = i->Data_;
    Image_ = i->Image_;
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

// Pictures -------------------------------------------------------------------------------------

VXN_IMPLEMENT_CREATABLE_CLASS(TPicture, TPersistent)

TPicture::~TPicture() = default;

// Case-insensitive, with or without the leading dot. An unknown extension gives null, which
// LoadFromFile turns into an error.
TClass TPicture::GraphicClassForExtension(const std::string& Ext) {
  std::string e = LowerCase(Ext);
  if (!e.empty() && e[0] == '.') e.erase(0, 1);
  if (e == "bmp" || e == "dib") return TBitmap::StaticClass();
  if (e == "ico") return TIcon::StaticClass();
  if (e == "png") return TPngImage::StaticClass();
  if (e == "jpg" || e == "jpeg" || e == "jpe") return TJPEGImage::StaticClass();
  if (e == "emf") return TMetafile::StaticClass();
  return nullptr;
}

namespace {
// Refuses non-picture classes before anything is created; if the made object still is not a
// TGraphic, the unique_ptr frees it.
TGraphic* NewGraphicOf(TClass Class) {
  // A form file may name any class; only pictures are made.
  if (!Class->InheritsFrom(TGraphic::StaticClass()))
    throw EInvalidGraphic(Format("Unknown picture format %s", {std::string(Class->Name)}));
  std::unique_ptr<TObject> made(CreateInstance(Class));
  auto* g = dynamic_cast<TGraphic*>(made.get());
  if (!g) throw EInvalidGraphic(Format("Unknown picture format %s", {std::string(Class->Name)}));
  made.release();
  return g;
}
}  // namespace

// Takes ownership of Value, which may be null, frees the previous graphic, and forwards the new
// graphic's changes as changes of the picture.
void TPicture::NewGraphic(TGraphic* Value) {
  Graphic_.reset(Value);
  if (Graphic_) Graphic_->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
  OnChange(this);
}

void TPicture::GraphicChanged(TObject*) { OnChange(this); }

// Keeps a copy made from a new instance of the same class, so the caller keeps ownership of Value.
void TPicture::SetGraphic(TGraphic* Value) {
  if (!Value) {
    NewGraphic(nullptr);
    return;
  }
  std::unique_ptr<TGraphic> copy(NewGraphicOf(Value->ClassType()));
  copy->Assign(Value);
  NewGraphic(copy.release());
}

TBitmap* TPicture::Bitmap() {
  // A graphic of another kind is thrown away and replaced by an empty bitmap; Icon() does the same
  // with an empty icon.
  if (!dynamic_cast<TBitmap*>(Graphic_.get())) NewGraphic(new TBitmap);
  return static_cast<TBitmap*>(Graphic_.get());
}

TIcon* TPicture::Icon() {
  if (!dynamic_cast<TIcon*>(Graphic_.get())) NewGraphic(new TIcon);
  return static_cast<TIcon*>(Graphic_.get());
}

void TPicture::LoadFromFile(const std::string& FileName) {
  std::string ext = ExtractFileExt(FileName);
  TClass cls = GraphicClassForExtension(ext);
  if (!cls) throw EInvalidGraphic(Format("Unknown picture file extension (%s)", {ext}));
  // The graphic is loaded before it replaces the old one, so a failed load leaves the picture
  // unchanged.
  std::unique_ptr<TGraphic> g(NewGraphicOf(cls));
  g->LoadFromFile(FileName);
  NewGraphic(g.release());
}

void TPicture::SaveToFile(const std::string& FileName) {
  if (Graphic_) Graphic_->SaveToFile(FileName);
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    NewGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    SetGraphic(p->Graphic_.get());
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(Source);
  }
}

void TPicture::DefineProperties(TFiler* Filer) {
  // Data is written only for a non-empty graphic.
  Filer->DefineBinaryProperty(
      "Data", [this](TStream& S) { ReadData(S); }, [this](TStream& S) { WriteData(S); },
      Graphic_ && !Graphic_->Empty());
}

// Picture.Data: the graphic's class name (length byte and name), then the
// graphic's own data.
void TPicture::ReadData(TStream& Stream) {
  uint8_t length = 0;
  Stream.ReadBuffer(&length, 1);
  std::string name(length, '\0');
  Stream.ReadBuffer(name.data(), length);
  // The class must be registered, as RegisterGraphicsClasses does, for GetClass to find it by the
  // name of up to 255 bytes that follows the length byte.
  TClass cls = GetClass(name);
  if (!cls) throw EInvalidGraphic(Format("Unknown picture format %s", {name}));
  std::unique_ptr<TGraphic> g(NewGraphicOf(cls));
  g->ReadData(Stream);
  NewGraphic(g.release());
}

void TPicture::WriteData(TStream& Stream) {
  if (!Graphic_) return;
  std::string name = Graphic_->ClassName();
  uint8_t length = static_cast<uint8_t>(name.size());
  Stream.WriteBuffer(&length, 1);
  Stream.WriteBuffer(name.data(), length);
  Graphic_->WriteData(Stream);
}

// Registers the picture and drawing-object classes under their names, so form data can make them
// by name through GetClass.
void RegisterGraphicsClasses() {
  RegisterClasses({TBitmap::StaticClass(), TIcon::StaticClass(), TPngImage::StaticClass(),
                   TJPEGImage::StaticClass(), TPicture::StaticClass(), TFont::StaticClass(),
                   TPen::StaticClass(), TBrush::StaticClass()});
}
