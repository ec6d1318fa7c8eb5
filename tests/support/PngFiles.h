// PNG files of every kind the format has, written here with zlib, so that a
// test can make kinds the program never writes (grey, 1 to 16 bits a
// sample, a palette, interlaced) and pictures too large to hold unpacked:
// the rows are made one at a time and compressed as they come.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TPngKind {
  TPngKind(uint8_t AColorType, uint8_t ABitDepth, bool AInterlaced = false, std::string APalette = {},
           std::string ATransparency = {})
      : ColorType(AColorType),
        BitDepth(ABitDepth),
        Interlaced(AInterlaced),
        Palette(std::move(APalette)),
        Transparency(std::move(ATransparency)) {}
  uint8_t ColorType;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  uint8_t BitDepth;   // bits a sample
  bool Interlaced;
  std::string Palette;       // PLTE: R G B per entry
  std::string Transparency;  // tRNS as the format lays it out
};

namespace png_files {

inline void PutBigEndian32(std::string& Out, uint32_t Value) {
  for (int shift = 24; shift >= 0; shift -= 8) Out.push_back(static_cast<char>((Value >> shift) & 0xFF));
}

inline void PutChunk(std::string& Out, const char* Type, const std::string& Data) {
  PutBigEndian32(Out, static_cast<uint32_t>(Data.size()));
  const std::string typed = std::string(Type, 4) + Data;
  Out += typed;
  PutBigEndian32(Out, static_cast<uint32_t>(
                          crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

inline int Channels(uint8_t ColorType) {
  switch (ColorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

// Deflates what is fed to it into IDAT chunks, at zlib's level Level.
class TIdatWriter {
 public:
  explicit TIdatWriter(std::string& AOut, int Level = Z_BEST_COMPRESSION) : out_(AOut) {
    if (deflateInit(&z_, Level) != Z_OK) throw std::runtime_error("deflateInit");
  }
  ~TIdatWriter() { deflateEnd(&z_); }
  void Feed(std::string_view Bytes, bool Last) {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Bytes.data()));
    z_.avail_in = static_cast<uInt>(Bytes.size());
    int status;
    do {
      char buffer[65536];
      z_.next_out = reinterpret_cast<Bytef*>(buffer);
      z_.avail_out = sizeof buffer;
      status = deflate(&z_, Last ? Z_FINISH : Z_NO_FLUSH);
      const size_t made = sizeof buffer - z_.avail_out;
      if (made) PutChunk(out_, "IDAT", std::string(buffer, made));
    } while (z_.avail_out == 0 || (Last && status != Z_STREAM_END));
  }

 private:
  std::string& out_;
  z_stream z_{};
};

// The BitsPerPixel bits of pixel X of a packed row.
inline uint32_t PixelBits(const std::string& Row, uint32_t X, int BitsPerPixel) {
  uint32_t value = 0;
  for (int bit = 0; bit < BitsPerPixel; ++bit) {
    const size_t at = size_t{X} * BitsPerPixel + bit;
    value = (value << 1) | ((static_cast<uint8_t>(Row[at / 8]) >> (7 - at % 8)) & 1);
  }
  return value;
}

inline void PutPixelBits(std::string& Row, uint32_t X, int BitsPerPixel, uint32_t Value) {
  for (int bit = 0; bit < BitsPerPixel; ++bit) {
    const size_t at = size_t{X} * BitsPerPixel + bit;
    if ((Value >> (BitsPerPixel - 1 - bit)) & 1) Row[at / 8] = static_cast<char>(Row[at / 8] | (0x80 >> (at % 8)));
  }
}

}  // namespace png_files

// A PNG file of Width x Height of the given kind whose unfiltered, packed
// row Y (Width pixels of the kind's bits) Row(Y) makes. An interlaced file
// asks for every row first and keeps them all. Level: zlib's, 1 (fastest)
// to 9 (smallest).
inline std::string PngFileOfRows(uint32_t Width, uint32_t Height, const TPngKind& Kind,
                                 const std::function<std::string(uint32_t Y)>& Row, int Level = Z_BEST_COMPRESSION) {
  using namespace png_files;
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  PutBigEndian32(header, Width);
  PutBigEndian32(header, Height);
  header += std::string{static_cast<char>(Kind.BitDepth), static_cast<char>(Kind.ColorType), 0, 0,
                        static_cast<char>(Kind.Interlaced ? 1 : 0)};
  PutChunk(out, "IHDR", header);
  if (!Kind.Palette.empty()) PutChunk(out, "PLTE", Kind.Palette);
  if (!Kind.Transparency.empty()) PutChunk(out, "tRNS", Kind.Transparency);
  const int bits = Channels(Kind.ColorType) * Kind.BitDepth;
  TIdatWriter idat(out, Level);
  if (!Kind.Interlaced) {
    for (uint32_t y = 0; y < Height; ++y) {
      idat.Feed(std::string_view("\0", 1), false);  // no filter
      idat.Feed(Row(y), y + 1 == Height);
    }
  } else {
    std::vector<std::string> rows;
    for (uint32_t y = 0; y < Height; ++y) rows.push_back(Row(y));
    // Adam7: each pass's first column and row, and its steps.
    const uint32_t passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::string data;
    for (const auto& p : passes) {
      if (p[0] >= Width) continue;
      const uint32_t across = (Width - p[0] + p[2] - 1) / p[2];
      for (uint32_t y = p[1]; y < Height; y += p[3]) {
        std::string row((size_t{across} * bits + 7) / 8, '\0');
        for (uint32_t i = 0; i < across; ++i) PutPixelBits(row, i, bits, PixelBits(rows[y], p[0] + i * p[2], bits));
        data += '\0' + row;
      }
    }
    idat.Feed(data, true);
  }
  PutChunk(out, "IEND", "");
  return out;
}

namespace png_files {

// Data deflated at the best compression as a raw stream of its own, ended
// by a full flush (Z_FULL_FLUSH: no match reaches back before its end, the
// end on a byte) or by the final block (Z_FINISH).
inline std::string Deflated(std::string_view Data, int Flush) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&z, static_cast<uLong>(Data.size())) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
  z.avail_in = static_cast<uInt>(Data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Flush);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  if (status != (Flush == Z_FINISH ? Z_STREAM_END : Z_OK) || z.avail_in != 0) throw std::runtime_error("deflate");
  return out;
}

}  // namespace png_files

// A PNG of one value repeated: every row the same packed bytes. The rows,
// each with its filter byte, are laid out in a block of about a megabyte,
// which is compressed once and repeated: a stretch of deflated data that
// ends on a full flush refers to nothing before it, so copies of it in a
// row decode to the block repeated. A picture of hundreds of megabytes
// costs the compression of one block, not of every row.
inline std::string PngFileOfOneRow(uint32_t Width, uint32_t Height, const TPngKind& Kind, const std::string& Row) {
  if (Kind.Interlaced) return PngFileOfRows(Width, Height, Kind, [&Row](uint32_t) { return Row; });
  using namespace png_files;
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  PutBigEndian32(header, Width);
  PutBigEndian32(header, Height);
  header += std::string{static_cast<char>(Kind.BitDepth), static_cast<char>(Kind.ColorType), 0, 0, 0};
  PutChunk(out, "IHDR", header);
  if (!Kind.Palette.empty()) PutChunk(out, "PLTE", Kind.Palette);
  if (!Kind.Transparency.empty()) PutChunk(out, "tRNS", Kind.Transparency);
  const std::string filtered = '\0' + Row;  // no filter
  const uint32_t perBlock = std::max<uint32_t>(1, std::min<uint32_t>(Height, (1u << 20) / filtered.size()));
  std::string block;
  block.reserve(size_t{perBlock} * filtered.size());
  for (uint32_t i = 0; i < perBlock; ++i) block += filtered;
  const uint32_t blocks = Height / perBlock, rest = Height % perBlock;
  const std::string repeated = Deflated(block, Z_FULL_FLUSH);
  const std::string last = Deflated(std::string_view(block.data(), size_t{rest} * filtered.size()), Z_FINISH);
  const auto adler = [](std::string_view Data) {
    return adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(Data.data()), static_cast<uInt>(Data.size()));
  };
  const uLong blockSum = adler(block);
  uLong sum = adler32(0, nullptr, 0);
  for (uint32_t i = 0; i < blocks; ++i) sum = adler32_combine(sum, blockSum, static_cast<z_off_t>(block.size()));
  sum = adler32_combine(sum, adler(std::string_view(block.data(), size_t{rest} * filtered.size())),
                        static_cast<z_off_t>(size_t{rest} * filtered.size()));
  std::string stream("\x78\xDA", 2);  // zlib's header: deflate, a window of 32 KB, the best compression
  stream.reserve(2 + size_t{blocks} * repeated.size() + last.size() + 4);
  for (uint32_t i = 0; i < blocks; ++i) stream += repeated;
  stream += last;
  PutBigEndian32(stream, static_cast<uint32_t>(sum));
  for (size_t at = 0; at < stream.size(); at += 65536) PutChunk(out, "IDAT", stream.substr(at, 65536));
  PutChunk(out, "IEND", "");
  return out;
}

// A PNG of Width x Height black pixels of 1 bit: about 2 KB for 4096 x 4096.
inline std::string BlankPng(uint32_t Width, uint32_t Height) {
  return PngFileOfOneRow(Width, Height, {0, 1}, std::string((Width + 7) / 8, '\0'));
}
