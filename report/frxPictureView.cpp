/*
 * Holds a picture for a report view and loads it from streams whose image kind is told from the
 * leading bytes. It draws the picture into a target rectangle worked out from the view's device
 * rectangle. The picture's change notice drives both AutoSize and the PictureChanged mark, so
 * every load or assignment resizes the view when AutoSize is on and flags the picture for
 * ChangedAttributes. FetchData sends a BLOB field's bytes through the same loader.
 */
#include "report/frxPictureView.h"

#include <cmath>
#include <cstring>

#include "platform/forms/Jpeg.h"
#include "platform/forms/Metafile.h"
#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/Streams.h"
#include "platform/win/UxTheme.h"
#include "report/frxDataSet.h"
#include "report/frxRes.h"
#include "report/frxUtils.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxPictureView, TfrxView)

VXN_PUBLISH(TfrxPictureView) {
  using C = TfrxPictureView;
  // The defaults declared here match the field initialisers: AutoSize and Center false,
  // KeepAspectRatio and Stretched true.
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(0);
  P.Property("Center", &C::Center, &C::Center).Default(0);
  P.Property("Cursor", &C::Cursor, &C::Cursor).Default(0);
  P.Property("DataField", &C::DataField, &C::DataField);
  P.Property("DataSet", &C::DataSet, &C::SetDataSet).Stored(&C::IsDataSetStored);
  P.Property("DataSetName", &C::DataSetName, &C::SetDataSetName).Stored(&C::IsDataSetNameStored);
  P.Property("Frame", &C::Frame, &C::SetFrame);
  P.Property("KeepAspectRatio", &C::KeepAspectRatio, &C::KeepAspectRatio).Default(1);
  P.Property("Picture", &C::Picture, &C::SetPicture);
  P.Property("Stretched", &C::Stretched, &C::Stretched).Default(1);
  P.Property("TagStr", &C::TagStr, &C::TagStr);
  P.Property("URL", &C::URL, &C::URL);
}

void RegisterPictureViewClasses() { RegisterClasses({TfrxPictureView::StaticClass()}); }

namespace {

// Reads N bytes at the stream's position and goes back there; false when
// fewer are left.
bool Peek(TStream& Stream, void* Buffer, Int64 N) {
  // The position is left unchanged both when too few bytes remain and after a successful read.
  const Int64 at = Stream.Position();
  if (Stream.Size() - at < N) return false;
  Stream.ReadBuffer(Buffer, N);
  Stream.SetPosition(at);
  return true;
}

// Bytes are combined least significant first, whatever the host's byte order; for example, the
// bytes 0x01, 0x00 give 1.
uint16_t Word16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | (P[1] << 8)); }
uint32_t Word32(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | (static_cast<uint32_t>(P[1]) << 8) | (static_cast<uint32_t>(P[2]) << 16) |
         (static_cast<uint32_t>(P[3]) << 24);
}

enum class TImageKind { None, Bitmap, Jpeg, ForeignMetafile, Icon };

// The image kind of the bytes at the stream's position.
TImageKind SniffImage(TStream& Stream) {
  // The buffer is sized for the longest check. Each check peeks only the bytes it needs and leaves
  // the position where it was, so every test starts from the same place and the loader later reads
  // from there too. The 14-byte minimum keeps a stream that is too short from being taken as a
  // bitmap.
  uint8_t head[100];
  if (Peek(Stream, head, 14) && Word16(head) == 0x4D42) return TImageKind::Bitmap;
  if (Peek(Stream, head, 2) && head[0] == 0xFF && head[1] == 0xD8) return TImageKind::Jpeg;
  if (Peek(Stream, head, 22) && Word32(head) == 0x9AC6CDD7) return TImageKind::ForeignMetafile;
  if (Peek(Stream, head, 100) && std::memcmp(head + 40, " EMF", 4) == 0) return TImageKind::ForeignMetafile;
  // This test is reached only after every other kind has failed; it checks only whether the 16-bit
  // value at offset 2 is 0 or 1.
  if (Peek(Stream, head, 6) && Word16(head + 2) < 2) return TImageKind::Icon;
  return TImageKind::None;
}

}  // namespace

// After construction, every change to Picture_ runs PictureChangedEvent.
TfrxPictureView::TfrxPictureView(TComponent* AOwner) : TfrxView(AOwner), Picture_(new TPicture) {
  FullDescription = false;
  Color = clWhite;
  Picture_->OnChange = TNotifyEvent(this, &TfrxPictureView::PictureChangedEvent);
}

// The handler is detached before Picture_ is destroyed with the members, so no change notice
// reaches this view during destruction.
TfrxPictureView::~TfrxPictureView() { Picture_->OnChange = TNotifyEvent(); }

void TfrxPictureView::SetAutoSize(bool Value) {
  AutoSize_ = Value;
  // Only a non-empty graphic resizes the view; turning AutoSize on with no picture, or turning it
  // off, keeps the current size.
  if (AutoSize_ && Picture_->Graphic() && !Picture_->Graphic()->Empty()) {
    SetWidth(Picture_->Width());
    SetHeight(Picture_->Height());
  }
}

void TfrxPictureView::PictureChangedEvent(TObject*) {
  // AutoSize is applied again so the view follows the new graphic; for example, a 64 by 48 icon
  // makes the view 64 by 48.
  SetAutoSize(AutoSize_);
  PictureChanged = true;
}

// A BLOB may carry this header before the image:
//   offset 0  uint16  1
//   offset 2  uint16  0x0100
//   offset 4  uint32  length of what follows (stream size - 8)
Integer TfrxPictureView::LoadPictureFromStream(TStream& Stream) {
  // Reading always starts at the beginning of the stream, whatever its position on entry.
  Stream.SetPosition(0);
  if (Stream.Size() == 0) {
    Picture_->Assign(nullptr);
    return win::E_INVALIDARG;
  }
  uint8_t header[8];
  // The header is skipped only when all three fields match; for example, a 1,008-byte stream must
  // carry 1,000 as its length. Otherwise the bytes are read as an image starting from offset 0.
  if (Peek(Stream, header, 8) && Word16(header) == 1 && Word16(header + 2) == 0x0100 &&
      Word32(header + 4) == static_cast<uint32_t>(Stream.Size() - 8))
    Stream.SetPosition(8);

  std::unique_ptr<TGraphic> graphic;
  switch (SniffImage(Stream)) {
    case TImageKind::Bitmap:
      graphic = std::make_unique<TBitmap>();
      break;
    case TImageKind::Jpeg:
      graphic = std::make_unique<TJPEGImage>();
      break;
    case TImageKind::Icon:
      graphic = std::make_unique<TIcon>();
      break;
    // This case returns 0 without reading any image data from the stream.
    case TImageKind::ForeignMetafile:
      // Recorded metafiles of other formats cannot be played here: the
      // picture becomes an empty metafile, which draws nothing.
      Picture_->SetGraphic(std::make_unique<TMetafile>().get());
      return 0;
    case TImageKind::None:
      Picture_->Assign(nullptr);
      return win::E_INVALIDARG;
  }
  // Mended: the picture read is kept as read, not copied: a copy held its
  // pixels twice for a while.
  graphic->LoadFromStream(Stream);
  // Every case that does not load a graphic has already returned, so graphic is set here; the
  // picture takes over the loaded object.
  Picture_->TakeGraphic(std::move(graphic));
  return 0;
}

TRect TfrxPictureView::PictureRect() const {
  TGraphic* g = Picture_->Graphic();
  TRect r{X(), Y(), X1(), Y1()};
  // With no graphic, or an empty one, the result is the whole device rectangle.
  if (!g || g->Empty()) return r;
  const Integer gw = g->Width(), gh = g->Height();
  if (Stretched) {
    if (KeepAspectRatio) {
      // The smaller of the two factors fits the graphic inside the box. Example: a 200 by 100 box
      // and a 400 by 100 graphic give kx 0.5 and ky 1, so the height becomes 50; centring then
      // moves the rectangle down by 25.
      const double kx = static_cast<double>(DX()) / gw;
      const double ky = static_cast<double>(DY()) / gh;
      if (ky > kx)
        r.Bottom = r.Top + RoundToDevice(gh * kx);
      else
        r.Right = r.Left + RoundToDevice(gw * ky);
      if (Center) {
        const Integer dx = (DX() - (r.Right - r.Left)) / 2, dy = (DY() - (r.Bottom - r.Top)) / 2;
        r = TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
      }
    }
    // Stretched without a kept aspect ratio fills the whole rectangle.
    return r;
  }
  // Unstretched, the graphic keeps its own size scaled to the device. Centring gives negative
  // offsets when the graphic is larger than the view, so it overhangs both sides equally.
  const Integer w = RoundToDevice(gw * ScaleX()), h = RoundToDevice(gh * ScaleY());
  r.Right = r.Left + w;
  r.Bottom = r.Top + h;
  if (Center) {
    const Integer dx = (DX() - w) / 2, dy = (DY() - h) / 2;
    r = TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  }
  return r;
}

void TfrxPictureView::Render(TCanvas* ACanvas, double AScaleX, double AScaleY, double AOffsetX, double AOffsetY) {
  ComputeDrawRect(ACanvas, AScaleX, AScaleY, AOffsetX, AOffsetY);
  PaintBackground();
  TGraphic* g = Picture_->Graphic();
  if (g && !g->Empty()) {
    DrawGraphic(ACanvas, PictureRect(), g);
  } else if (IsDesigning()) {
    ACanvas->Font()->SetName("Tahoma");
    ACanvas->Font()->SetSize(8);
    ACanvas->Font()->SetColor(clBlack);
    ACanvas->Font()->SetStyle({});
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->TextOut(X() + 20, Y() + 3, frxResources()->Lookup("obPicture"));
    ACanvas->Brush()->SetStyle(bsSolid);
    TBitmap empty;
    empty.LoadFromResourceName("frxEMPTY");
    ACanvas->Draw(X() + 1, Y() + 2, &empty);
  }
  // The frame is painted last, over the picture.
  PaintFrame();
}

void TfrxPictureView::FetchData() {
  TfrxView::FetchData();
  // Only a bound view whose field is a BLOB loads anything; any other field leaves the picture as
  // it was. An unrecognised BLOB clears the picture through the loader.
  if (!IsDataBound() || !DataSet()->IsBlobField(DataField)) return;
  TMemoryStream stream;
  DataSet()->CopyBlobTo(DataField, &stream);
  LoadPictureFromStream(stream);
}

std::string TfrxPictureView::ChangedAttributes(TfrxComponent* Reference) {
  std::string s;
  // The picture's stored property data is written as a hex attribute only while PictureChanged is
  // set and the writer produced bytes. The base attributes follow after a space, so the result
  // starts with a space when there is no picture data.
  if (PictureChanged) {
    TMemoryStream stream;
    TWriter writer(stream);
    Picture_->DefineProperties(&writer);
    if (stream.Size() > 0) s = "Picture.PropData=\"" + StreamToHex(stream) + "\"";
  }
  return s + " " + TfrxView::ChangedAttributes(Reference);
}

std::string TfrxPictureView::DisplayTitle() { return frxResources()->Lookup("obPicture"); }
