/*
 * Wraps the win clipboard in a nesting open count. Open calls OpenClipboard only when the count is
 * zero, and Close calls CloseClipboard only when the count returns to zero, so each reading or
 * writing method can open and close around itself yet join an opening its caller already holds.
 * Writes go through SetAsHandle, which empties the clipboard once per opening before the first
 * format is put. Pictures are read back with their header limits checked before any decoding, and
 * a non-bitmap graphic's class is recreated from its stored name.
 */
#include "platform/forms/Clipbrd.h"

#include <cstring>
#include <memory>

#include "platform/forms/GraphicHeaders.h"
#include "platform/forms/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypInfo.h"

using namespace win;

VXN_IMPLEMENT_CLASS(TClipboard, TObject)

TClipboard::~TClipboard() {
  // Closes only if an Open is still unbalanced; the count itself is not consulted beyond that.
  if (OpenRefCount_ > 0) CloseClipboard();
}

void TClipboard::Open() {
  if (OpenRefCount_ == 0) {
    if (!OpenClipboard(nullptr)) throw Exception(SCannotOpenClipboard);
    // Reset on each real opening, so the first SetAsHandle in it replaces the old contents.
    Emptied_ = false;
  }
  ++OpenRefCount_;
}

void TClipboard::Close() {
  // An unmatched Close is ignored rather than taking the count below zero.
  if (OpenRefCount_ == 0) return;
  if (--OpenRefCount_ == 0) CloseClipboard();
}

void TClipboard::Clear() {
  Open();
  EmptyClipboard();
  Emptied_ = true;
  Close();
}

bool TClipboard::HasFormat(UINT Format) { return IsClipboardFormatAvailable(Format) != 0; }

std::string TClipboard::AsText() {
  std::string text;
  Open();
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (auto* p = static_cast<const char*>(GlobalLock(data))) {
      // strnlen is bounded by the block's size, so text lacking a terminating zero is not read
      // past the block.
      text.assign(p, strnlen(p, GlobalSize(data)));
      GlobalUnlock(data);
    }
  }
  Close();
  return text;
}

Integer TClipboard::GetTextBuf(char* Buffer, Integer BufSize) {
  if (!Buffer || BufSize <= 0) return 0;
  std::string text = AsText();
  // One byte is kept for the terminator: with BufSize 1 nothing is copied and Buffer holds just
  // the zero.
  size_t n = std::min(text.size(), static_cast<size_t>(BufSize - 1));
  std::memcpy(Buffer, text.data(), n);
  Buffer[n] = '\0';
  return static_cast<Integer>(n);
}

void TClipboard::SetTextBuf(const char* Buffer) {
  const char* text = Buffer ? Buffer : "";
  // The size counts the terminator; a null Buffer puts an empty string.
  size_t size = std::strlen(text) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(block), text, size);
  GlobalUnlock(block);
  SetAsHandle(CF_TEXT, block);
}

void TClipboard::SetAsHandle(UINT Format, HANDLE Value) {
  {
    // The block was handed over: it must not outlive a refusal.
    ScopeExit refused([&] { GlobalFree(Value); });
    Open();
    refused.Dismiss();
  }
  // Declared only after Open succeeded, so Close runs for a real opening, also when
  // SetClipboardData fails and throws.
  ScopeExit closed([this] { Close(); });
  if (!Emptied_) {
    EmptyClipboard();
    Emptied_ = true;
  }
  if (!SetClipboardData(Format, Value)) {
    // A refused block is still this code's, so it is freed before raising.
    GlobalFree(Value);
    throw Exception(SCannotOpenClipboard);
  }
}

HANDLE TClipboard::GetAsHandle(UINT Format) {
  Open();
  HANDLE data = GetClipboardData(Format);
  Close();
  return data;
}

UINT CF_PICTURE() {
  // Registered on the first call only; later calls return the stored value.
  static const UINT format = RegisterClipboardFormat("Picture");
  return format;
}

namespace {

std::string SavedBytes(TGraphic* Graphic) {
  TMemoryStream stream;
  Graphic->SaveToStream(stream);
  return {static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size())};
}

// Reads Bytes into Graphic when their header is within the limits; false
// for a refused or unreadable picture.
bool LoadWithinLimits(TGraphic* Graphic, const std::string& Bytes) {
  if (!GraphicHeaderWithinLimits(Bytes)) return false;
  try {
    TCustomMemoryStream stream(Bytes.data(), static_cast<Int64>(Bytes.size()));
    Graphic->LoadFromStream(stream);
    return !Graphic->Empty();
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

void TClipboard::Assign(TPersistent* Source) {
  TGraphic* graphic = dynamic_cast<TGraphic*>(Source);
  if (auto* picture = dynamic_cast<TPicture*>(Source)) graphic = picture->Graphic();
  if (!graphic || graphic->Empty()) return;
  std::string block;
  UINT format = CF_BITMAP;
  if (dynamic_cast<TBitmap*>(graphic)) {
    block = SavedBytes(graphic);
  } else {
    format = CF_PICTURE();
    const std::string name = graphic->ClassName();
    // One length byte, then the name, then the saved file: a 3-letter name gives byte 3, the three
    // letters, and the data from offset 4.
    block.push_back(static_cast<char>(name.size()));
    block += name + SavedBytes(graphic);
  }
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, block.size());
  std::memcpy(GlobalLock(mem), block.data(), block.size());
  GlobalUnlock(mem);
  SetAsHandle(format, mem);
}

namespace {

std::string BlockBytes(HANDLE Data) {
  std::string bytes;
  if (!Data) return bytes;
  if (auto* p = static_cast<const char*>(GlobalLock(Data))) {
    bytes.assign(p, GlobalSize(Data));
    GlobalUnlock(Data);
  }
  return bytes;
}

}  // namespace

bool TClipboard::GetBitmap(TBitmap* Bitmap) {
  Open();
  ScopeExit closed([this] { Close(); });
  std::string bytes = BlockBytes(GetClipboardData(CF_BITMAP));
  TBitmap read;
  // Taken when CF_BITMAP is absent (no bytes) or its bytes are refused or unreadable.
  if (!LoadWithinLimits(&read, bytes)) {
    // A picture of another kind is drawn into the bitmap.
    TPicture picture;
    // GetPicture's own Open nests inside this one, so the clipboard stays open throughout.
    if (!GetPicture(&picture) || !picture.Graphic()) return false;
    read.SetSize(picture.Width(), picture.Height());
    read.Canvas()->StretchDraw(TRect{0, 0, picture.Width(), picture.Height()}, picture.Graphic());
  }
  Bitmap->Assign(&read);
  return true;
}

bool TClipboard::GetPicture(TPicture* Picture) {
  Open();
  ScopeExit closed([this] { Close(); });
  std::unique_ptr<TGraphic> graphic;
  if (HasFormat(CF_BITMAP)) {
    auto bitmap = std::make_unique<TBitmap>();
    if (LoadWithinLimits(bitmap.get(), BlockBytes(GetClipboardData(CF_BITMAP)))) graphic = std::move(bitmap);
  }
  if (!graphic && HasFormat(CF_PICTURE())) {
    const std::string block = BlockBytes(GetClipboardData(CF_PICTURE()));
    const size_t nameLength = block.empty() ? 0 : static_cast<uint8_t>(block[0]);
    // For a first byte of 3 the block needs at least 4 bytes: the name is bytes 1 to 3, the
    // graphic data starts at 4.
    if (nameLength == 0 || block.size() < 1 + nameLength) return false;
    TClass cls = GetClass(block.substr(1, nameLength));
    // Only classes found by name that derive from TGraphic are created.
    if (!cls || !cls->InheritsFrom(TGraphic::StaticClass())) return false;
    std::unique_ptr<TObject> made(CreateInstance(cls));
    auto* g = dynamic_cast<TGraphic*>(made.get());
    if (!g || !LoadWithinLimits(g, block.substr(1 + nameLength))) return false;
    // Ownership passes from made to graphic; releasing first keeps the object from being deleted
    // twice.
    made.release();
    graphic.reset(g);
  }
  // Every false return leaves Picture as it was.
  if (!graphic) return false;
  Picture->SetGraphic(graphic.get());
  return true;
}

TClipboard* Clipboard() {
  static TClipboard* clipboard = new TClipboard;  // lives as long as the program
  return clipboard;
}
