#include "platform/forms/PngImage.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "platform/forms/GraphicBudget.h"
#include "platform/forms/LibraryErrorJump.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TPngImage, TGraphic)

namespace {

constexpr const char* SInvalidPng = "PNG image is not valid";

// libpng reports fatal errors through its error function
// (LibraryErrorJump.h); its warnings are dropped.
struct PngError {
  std::jmp_buf Jump;
  char Message[128] = {};
};

void ErrorExit(png_structp png, png_const_charp message) {
  auto* e = static_cast<PngError*>(png_get_error_ptr(png));
  std::strncpy(e->Message, message ? message : "", sizeof e->Message - 1);
  std::longjmp(e->Jump, 1);
}

void NoWarning(png_structp, png_const_charp) {}

struct ReadCursor {
  std::string_view Data;
  size_t At = 0;
};

void ReadChunk(png_structp png, png_bytep data, size_t length) {
  auto* c = static_cast<ReadCursor*>(png_get_io_ptr(png));
  if (c->Data.size() - c->At < length) png_error(png, "the file is cut short");
  std::memcpy(data, c->Data.data() + c->At, length);
  c->At += length;
}

void WriteChunk(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp) {}

// One libpng reading or writing, freed with the object. Every libpng call
// goes through Run, which raises EInvalidGraphic with libpng's message when
// the call fails.
class PngCodec {
 public:
  explicit PngCodec(bool AWriting) : writing_(AWriting) {
    png_ = writing_ ? png_create_write_struct(PNG_LIBPNG_VER_STRING, &error_, ErrorExit, NoWarning)
                    : png_create_read_struct(PNG_LIBPNG_VER_STRING, &error_, ErrorExit, NoWarning);
    if (png_) info_ = png_create_info_struct(png_);
    if (!info_) Release();
    if (!png_) throw EOutOfMemory("Out of memory for a PNG image");
  }
  PngCodec(const PngCodec&) = delete;
  PngCodec& operator=(const PngCodec&) = delete;
  ~PngCodec() { Release(); }

  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }

  template <class TStep>
  void Run(TStep Step) {
    if (!RunUntilErrorJump(error_.Jump, Step)) throw EInvalidGraphic(std::string("PNG error: ") + error_.Message);
  }

 private:
  void Release() {
    if (!png_) return;
    if (writing_)
      png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
    else
      png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    png_ = nullptr;
    info_ = nullptr;
  }

  bool writing_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  PngError error_;
};

}  // namespace

// Mended: a PNG is decoded straight into the one pixel buffer that keeps
// it, with straight alpha as the file holds it, where it went through a
// premultiplied surface first: twice the memory, and colours lost under a
// faint alpha.
bool DecodePng(std::string_view Data, TAlphaImage& Out, TGraphicBudget& Budget) {
  if (Data.size() < 8 || Data.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) return false;
  const TGraphicHeaderSize size = ReadGraphicHeaderSize(Data);
  if (size.Kind != TGraphicHeaderKind::Sized) return false;
  // The declared size is checked before anything is made: the pixels must
  // fit what a picture may take and what is left of the load's budget, and
  // the file must be able to describe them.
  Budget.DrawPicture(size.Width, size.Height, Data.size(), cPngPixelsPerByte);
  PngCodec codec(false);
  png_structp png = codec.Png();
  png_infop info = codec.Info();
  ReadCursor cursor{Data};
  png_uint_32 width = 0, height = 0;
  codec.Run([&] {
    png_set_read_fn(png, &cursor, ReadChunk);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    // Every kind of pixel becomes 8-bit blue, green, red, alpha: one
    // 0xAARRGGBB word in memory.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
  });
  if (width != static_cast<png_uint_32>(size.Width) || height != static_cast<png_uint_32>(size.Height) ||
      png_get_rowbytes(png, info) != size_t{width} * 4)
    throw EInvalidGraphic(SInvalidPng);
  // An interlaced file is read in seven passes over the rows.
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) Budget.DrawWork(int64_t{width} * height);
  std::vector<uint32_t> pixels(size_t{width} * height);
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(&pixels[size_t{y} * width]);
  png_bytepp first = rows.data();
  codec.Run([png, first] { png_read_image(png, first); });
  Out.Width = static_cast<Integer>(width);
  Out.Height = static_cast<Integer>(height);
  Out.Pixels = std::move(pixels);
  return true;
}

void TPngImage::SetSize(Integer AWidth, Integer AHeight) {
  if (AWidth < 0 || AHeight < 0) throw EInvalidGraphic(SInvalidPng);
  if (AWidth == Image_.Width && AHeight == Image_.Height) return;
  std::vector<uint32_t> pixels(static_cast<size_t>(AWidth) * AHeight, 0);
  for (int y = 0; y < std::min(AHeight, Image_.Height); ++y)
    for (int x = 0; x < std::min(AWidth, Image_.Width); ++x)
      pixels[static_cast<size_t>(y) * AWidth + x] = Image_.Pixels[static_cast<size_t>(y) * Image_.Width + x];
  Image_.Width = AWidth;
  Image_.Height = AHeight;
  Image_.Pixels = std::move(pixels);
  Changed();
}

void TPngImage::ReadPicture(TStream& Stream, TGraphicBudget& Budget) {
  std::string data(static_cast<size_t>(std::max<Int64>(Stream.Size() - Stream.Position(), 0)), '\0');
  data.resize(static_cast<size_t>(Stream.Read(data.data(), static_cast<Int64>(data.size()))));
  TAlphaImage image;
  if (!DecodePng(data, image, Budget)) throw EInvalidGraphic(SInvalidPng);
  Image_ = std::move(image);
  Changed();
}

void TPngImage::SaveToStream(TStream& Stream) {
  if (Empty()) return;
  PngCodec codec(true);
  png_structp png = codec.Png();
  png_infop info = codec.Info();
  std::string data;
  const uint32_t* first = Image_.Pixels.data();
  const auto width = static_cast<png_uint_32>(Image_.Width), height = static_cast<png_uint_32>(Image_.Height);
  codec.Run([&data, png, info, first, width, height] {
    png_set_write_fn(png, &data, WriteChunk, FlushNothing);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    for (png_uint_32 y = 0; y < height; ++y)
      png_write_row(png, reinterpret_cast<png_const_bytep>(first + size_t{y} * width));
    png_write_end(png, nullptr);
  });
  Stream.WriteBuffer(data.data(), static_cast<Int64>(data.size()));
}

void TPngImage::Draw(TCanvas* ACanvas, const TRect& R) { Image_.DrawTo(ACanvas, R); }

void TPngImage::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPngImage*>(Source)) {
    Image_ = p->Image_;
    Changed();
  } else if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    Image_.FromBitmap(b);
    Changed();
  } else {
    TGraphic::Assign(Source);
  }
}

void TPngImage::AssignTo(TPersistent* Dest) {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    Image_.ToBitmap(b, clWhite);
    return;
  }
  TGraphic::AssignTo(Dest);
}
