#include "platform/forms/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "platform/forms/GraphicBudget.h"
#include "platform/forms/LibraryErrorJump.h"
#include "platform/rtl/SysUtils.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TJPEGImage, TGraphic)

namespace {

// libjpeg reports fatal errors through error_exit (LibraryErrorJump.h).
struct JpegError {
  jpeg_error_mgr Manager;
  jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
  // Set when the picture is refused by its budget rather than by libjpeg.
  bool Refused = false;
};

void ErrorExit(j_common_ptr info) {
  auto* e = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, e->Message);
  std::longjmp(e->Jump, 1);
}

void NoOutput(j_common_ptr) {}

// The decoding work of a scan: every 8 x 8 block of each component it
// holds is walked once (64 units, a pixel's worth each), and 64 blocks'
// worth more for the scan's own set-up (its tables built anew), so that
// many scans of a small picture count too.
int64_t ScanWork(const jpeg_decompress_struct& info) {
  int64_t blocks = 64;
  for (int i = 0; i < info.comps_in_scan; ++i)
    blocks += int64_t{info.cur_comp_info[i]->width_in_blocks} * info.cur_comp_info[i]->height_in_blocks;
  return blocks * 64;
}

// Counts the scans libjpeg has come to and draws their work from the
// budget. libjpeg calls the progress monitor before it reads each piece of
// input, so a scan is counted after its header is read and before any of
// its data is decoded; a scan the budget cannot pay for ends the decoding
// through the error jump.
struct ScanCounter {
  jpeg_progress_mgr Manager;  // first: libjpeg sees only this
  TGraphicBudget* Budget = nullptr;
  JpegError* Error = nullptr;
  int Counted = 0;
};

void DrawScanWork(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  auto* counter = reinterpret_cast<ScanCounter*>(info->progress);
  for (; counter->Counted < info->input_scan_number; ++counter->Counted) {
    if (counter->Budget->TryDrawWork(ScanWork(*info))) continue;
    {
      const std::string text = "JPEG picture of " + IntToStr(static_cast<int64_t>(info->image_width)) + " x " +
                               IntToStr(static_cast<int64_t>(info->image_height)) + " pixels in more than " +
                               IntToStr(counter->Counted) + " scans: " + counter->Budget->WorkRefusal();
      std::snprintf(counter->Error->Message, sizeof counter->Error->Message, "%s", text.c_str());
    }
    counter->Error->Refused = true;
    std::longjmp(counter->Error->Jump, 1);
  }
}

// One decompression, freed with the object. Every libjpeg call goes
// through Run.
class JpegReader {
 public:
  JpegReader(const std::string& Data, TGraphicBudget& Budget) : data_(Data) {
    info_.err = jpeg_std_error(&error_.Manager);
    error_.Manager.error_exit = ErrorExit;
    error_.Manager.output_message = NoOutput;
    scans_.Manager.progress_monitor = DrawScanWork;
    scans_.Budget = &Budget;
    scans_.Error = &error_;
  }
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;
  ~JpegReader() { jpeg_destroy_decompress(&info_); }

  jpeg_decompress_struct& Info() { return info_; }

  // Runs one step of libjpeg's; raises EInvalidGraphic with libjpeg's
  // message when it fails.
  template <class Step>
  void Run(Step step) {
    if (RunUntilErrorJump(error_.Jump, step)) return;
    if (error_.Refused) throw EInvalidGraphic(error_.Message);
    throw EInvalidGraphic(std::string("JPEG error: ") + error_.Message);
  }

  void Start() {
    Run([this] {
      jpeg_create_decompress(&info_);
      jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(data_.data()),
                   static_cast<unsigned long>(data_.size()));
    });
  }

  // From here on every scan draws its work from the budget; the first,
  // whose header jpeg_read_header has read, at once.
  void DrawScansFromBudget() {
    info_.progress = &scans_.Manager;
    Run([this] { DrawScanWork(reinterpret_cast<j_common_ptr>(&info_)); });
  }

 private:
  const std::string& data_;
  jpeg_decompress_struct info_{};
  JpegError error_{};
  ScanCounter scans_{};
};

// The bytes of coefficients libjpeg keeps for the whole picture when it
// reads it in several scans (progressive files): two for each of the 64
// values of every 8 x 8 block of every component.
int64_t WholePictureCoefficientBytes(const jpeg_decompress_struct& info) {
  if (!info.progressive_mode && !info.buffered_image) return 0;
  int64_t bytes = 0;
  for (int c = 0; c < info.num_components; ++c) {
    const jpeg_component_info& comp = info.comp_info[c];
    const int64_t across = (int64_t{info.image_width} * comp.h_samp_factor + 8 * info.max_h_samp_factor - 1) /
                           (8 * info.max_h_samp_factor);
    const int64_t down = (int64_t{info.image_height} * comp.v_samp_factor + 8 * info.max_v_samp_factor - 1) /
                         (8 * info.max_v_samp_factor);
    // Rounded up to whole blocks of the component's sampling, as libjpeg does.
    bytes += (across + comp.h_samp_factor) * (down + comp.v_samp_factor) * 64 * 2;
  }
  return bytes;
}

// Decodes Data into Out (rows of 0x00RRGGBB) and tells whether it is grey.
// Mended: the size a file declares is checked before anything is made: a
// picture whose pixels and libjpeg's buffers would pass the memory a
// picture may take, or that declares more pixels than its bytes can
// describe (libjpeg would make up the rest), is refused; the pixels are
// decoded straight into the one bitmap that keeps them.
// Mended: a progressive file walks every block once for each of its scans,
// and a few bytes make a scan; each scan's walk is drawn from the load's
// budget before it is decoded, so that many scans cost a clear refusal,
// not minutes.
void DecodeJpeg(const std::string& Data, TBitmap& Out, bool& Gray, TGraphicBudget& Budget) {
  JpegReader reader(Data, Budget);
  reader.Start();
  jpeg_decompress_struct& info = reader.Info();
  reader.Run([&info] { jpeg_read_header(&info, TRUE); });
  const int64_t extra = WholePictureCoefficientBytes(info);
  Budget.DrawPicture(info.image_width, info.image_height, Data.size(), cJpegPixelsPerByte, 1, extra);
  reader.DrawScansFromBudget();
  // libjpeg's own buffers stay within what is left of the budget.
  info.mem->max_memory_to_use =
      static_cast<long>(cMaxGraphicDecodeBytes - int64_t{info.image_width} * info.image_height * 4);
  info.out_color_space = info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
  reader.Run([&info] { jpeg_start_decompress(&info); });
  const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
  const int components = info.output_components;
  Gray = info.out_color_space == JCS_GRAYSCALE;
  Out.SetMonochrome(false);
  Out.SetSize(width, height);
  Out.SetPixelFormat(pf24bit);
  // Each row is read into the end of its own bitmap row (3 bytes a pixel
  // fit in 4) and widened in place from left to right.
  uint32_t* const first = Out.ScanLine(0);
  reader.Run([&info, first, width, components] {
    while (info.output_scanline < info.output_height) {
      uint32_t* out = first + static_cast<size_t>(info.output_scanline) * width;
      auto* in = reinterpret_cast<unsigned char*>(out + width) - static_cast<size_t>(width) * components;
      JSAMPROW rows[1] = {in};
      jpeg_read_scanlines(&info, rows, 1);
      for (int x = 0; x < width; ++x) {
        const unsigned char* p = in + static_cast<size_t>(x) * components;
        out[x] = components == 1 ? (uint32_t{p[0]} << 16) | (uint32_t{p[0]} << 8) | p[0]
                                 : (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      }
    }
    jpeg_finish_decompress(&info);
  });
}

bool EncodeJpeg(TBitmap* bitmap, int quality, bool gray, bool progressive, std::string& out, std::string& message) {
  jpeg_compress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = ErrorExit;
  error.Manager.output_message = NoOutput;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<unsigned char> row;
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&info);
    free(buffer);
    message = error.Message;
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(bitmap->Width());
  info.image_height = static_cast<JDIMENSION>(bitmap->Height());
  info.input_components = gray ? 1 : 3;
  info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  row.resize(static_cast<size_t>(bitmap->Width()) * info.input_components);
  while (info.next_scanline < info.image_height) {
    const uint32_t* in = bitmap->ScanLine(static_cast<Integer>(info.next_scanline));
    for (int x = 0; x < bitmap->Width(); ++x) {
      uint32_t p = in[x];
      unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (gray) {
        row[x] = static_cast<unsigned char>((r * 299 + g * 587 + b * 114 + 500) / 1000);
      } else {
        row[3 * x] = static_cast<unsigned char>(r);
        row[3 * x + 1] = static_cast<unsigned char>(g);
        row[3 * x + 2] = static_cast<unsigned char>(b);
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  out.assign(reinterpret_cast<char*>(buffer), size);
  free(buffer);
  return true;
}

}  // namespace

TJPEGImage::TJPEGImage() : Bitmap_(std::make_unique<TBitmap>()) {
  Bitmap_->OnChange = TNotifyEvent(this, &TJPEGImage::BitmapChanged);
}

TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::BitmapChanged(TObject*) {
  Data_.clear();
  Changed();
}

void TJPEGImage::SetWidth(Integer Value) { Bitmap_->SetWidth(Value); }
void TJPEGImage::SetHeight(Integer Value) { Bitmap_->SetHeight(Value); }

void TJPEGImage::SetCompressionQuality(Integer Value) {
  Value = std::clamp<Integer>(Value, 1, 100);
  if (Value == CompressionQuality_) return;
  CompressionQuality_ = Value;
  Data_.clear();
}

void TJPEGImage::SetGrayscale(bool Value) {
  if (Value == Grayscale_) return;
  Grayscale_ = Value;
  Data_.clear();
}

void TJPEGImage::Compress() {
  if (Bitmap_->Empty()) {
    Data_.clear();
    return;
  }
  if (Bitmap_->Monochrome()) Bitmap_->SetMonochrome(false);
  std::string message;
  if (!EncodeJpeg(Bitmap_.get(), CompressionQuality_, Grayscale_, ProgressiveEncoding, Data_, message))
    throw EInvalidGraphic("JPEG error: " + message);
}

void TJPEGImage::ReadPicture(TStream& Stream, TGraphicBudget& Budget) {
  std::string data(static_cast<size_t>(std::max<Int64>(Stream.Size() - Stream.Position(), 0)), '\0');
  data.resize(static_cast<size_t>(Stream.Read(data.data(), static_cast<Int64>(data.size()))));
  auto decoded = std::make_unique<TBitmap>();
  bool gray = false;
  DecodeJpeg(data, *decoded, gray, Budget);
  Bitmap_ = std::move(decoded);
  Bitmap_->OnChange = TNotifyEvent(this, &TJPEGImage::BitmapChanged);
  Grayscale_ = gray;
  Data_ = std::move(data);
  Changed();
}

void TJPEGImage::SaveToStream(TStream& Stream) {
  JPEGNeeded();
  if (!Data_.empty()) Stream.WriteBuffer(Data_.data(), static_cast<Int64>(Data_.size()));
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& R) { Bitmap_->Draw(ACanvas, R); }

void TJPEGImage::Assign(TPersistent* Source) {
  if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
    Bitmap_->Assign(j->Bitmap_.get());
    Data_ = j->Data_;
    CompressionQuality_ = j->CompressionQuality_;
    Grayscale_ = j->Grayscale_;
    Changed();
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    Bitmap_->Assign(g);  // clears the encoded data through BitmapChanged
  } else {
    TGraphic::Assign(Source);
  }
}
