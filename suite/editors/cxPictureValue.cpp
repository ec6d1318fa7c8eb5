/*
 * Keeps one process-wide list of the graphic classes that editors may read values with, and turns
 * pictures into string values and back. Saving writes the bytes the graphic's own SaveToStream
 * produces, with no header. Loading takes an optional 8-byte header off the front and checks the
 * bytes with GraphicHeaderRefusal. It then decodes them into a new instance of the chosen class,
 * checks that instance's size and hands it to the picture; without a class it loads the picture's
 * bitmap. Any std::exception raised while loading clears the picture and makes the load report
 * false.
 */
#include "suite/editors/cxPictureValue.h"

#include <exception>
#include <memory>
#include <string_view>

#include "platform/forms/GraphicHeaders.h"
#include "platform/forms/Jpeg.h"
#include "platform/forms/Metafile.h"
#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

namespace {

// A function-local static, so the list exists on first use whatever the order of static
// initialisation. RegisterGraphicClass appends to this same vector, so the four built-in classes
// always come first, then the registered ones in call order.
std::vector<TGraphicClass>& Classes() {
  static std::vector<TGraphicClass> list = {TBitmap::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                                            TJPEGImage::StaticClass()};
  return list;
}

// Builds a little-endian number from bytes at..at+bytes-1; for example the bytes 0x34, 0x12 give
// 0x1234. The caller must keep the range inside d; GraphicBytes checks the size against 8 before
// its reads.
uint32_t LittleEndianAt(std::string_view d, size_t at, size_t bytes) {
  uint32_t v = 0;
  for (size_t i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(d[at + i])) << (8 * i);
  return v;
}

// The graphic's file inside a value: past the header when all three of its
// fields match, else the whole string.
std::string_view GraphicBytes(std::string_view Value) {
  constexpr size_t kHeader = 8;
  // The length field must equal the bytes left exactly: a 108-byte value whose length field reads
  // 100 gives its last 100 bytes. If any field differs, the whole string is kept, so a value with
  // no header passes through untouched.
  if (Value.size() >= kHeader && LittleEndianAt(Value, 0, 2) == 1 && LittleEndianAt(Value, 2, 2) == 0x0100 &&
      LittleEndianAt(Value, 4, 4) == Value.size() - kHeader)
    return Value.substr(kHeader);
  return Value;
}

std::unique_ptr<TGraphic> NewGraphic(TGraphicClass Class) {
  // A nil class, or one outside TGraphic's tree, gives nullptr rather than an object.
  if (!Class || !Class->InheritsFrom(TGraphic::StaticClass())) return nullptr;
  std::unique_ptr<TObject> made(CreateInstance(Class));
  auto* graphic = dynamic_cast<TGraphic*>(made.get());
  if (!graphic) return nullptr;
  // The unique_ptr<TObject> owns the instance until the cast is known to succeed, so a failed cast
  // frees it; release and rewrap then pass ownership with a single owner.
  made.release();
  return std::unique_ptr<TGraphic>(graphic);
}

}  // namespace

const std::vector<TGraphicClass>& GraphicClassList() { return Classes(); }

void RegisterGraphicClass(TGraphicClass AGraphicClass) {
  if (!AGraphicClass) return;
  // A linear scan keeps each class in the list once; a nil class is ignored above.
  for (TGraphicClass c : Classes())
    if (c == AGraphicClass) return;
  Classes().push_back(AGraphicClass);
}

TGraphicClass FindGraphicClass(const std::string& Name) {
  for (TGraphicClass c : Classes())
    if (SameText(c->Name, Name)) return c;
  return nullptr;
}

TGraphicClass DefaultGraphicClassOfList() { return Classes().empty() ? nullptr : Classes().front(); }

std::string GraphicClassNameOf(TGraphicClass AGraphicClass) {
  return AGraphicClass ? std::string(AGraphicClass->Name) : std::string();
}

TGraphicClass GraphicClassOrPastedBitmap(TGraphicClass AGraphicClass, bool APastingFromClipboard) {
  if (!AGraphicClass && APastingFromClipboard) return TBitmap::StaticClass();
  return AGraphicClass;
}

void DefineEmptyGraphicClassName(TFiler* Filer, const std::string& Name, bool Empty,
                                 const std::function<void()>& ClearClass) {
  // The writer always writes True. The Empty argument alone decides whether the property is
  // written at all, and reading True runs ClearClass.
  Filer->DefineProperty(
      Name,
      [ClearClass](TReader& Reader) {
        if (Reader.ReadBoolean()) ClearClass();
      },
      [](TWriter& Writer) { Writer.WriteBoolean(true); }, Empty);
}

bool PictureIsBlank(TPicture* Picture) { return !Picture || !Picture->Graphic() || Picture->Graphic()->Empty(); }

std::string SavePictureToValue(TPicture* Picture) {
  if (PictureIsBlank(Picture)) return {};
  TMemoryStream stream;
  Picture->Graphic()->SaveToStream(stream);
  return {static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size())};
}

bool LoadPictureFromValue(TPicture* Picture, TGraphicClass AGraphicClass, const Variant& Value) {
  // A non-string value clears the picture and counts as a success.
  if (!VarIsStr(Value)) {
    Picture->SetGraphic(nullptr);
    return true;
  }
  const std::string value = VarToStr(Value);
  // A string shorter than the header gives an empty stream.
  if (value.size() < 8) {
    Picture->SetGraphic(nullptr);
    // An empty string is a success; a string of 1 to 7 bytes counts as a failure.
    return value.empty();
  }
  const std::string_view bytes = GraphicBytes(value);
  try {
    // Mended: a file whose header declares more than the limits, or more
    // pixels than its bytes can describe, is refused before any pixel is
    // made; a picture read is kept as read, not copied.
    const std::string refusal = GraphicHeaderRefusal(bytes);
    if (!refusal.empty()) throw EInvalidGraphic(refusal);
    // The stream reads in place from the bytes of value, which stays alive until the function
    // returns.
    TCustomMemoryStream stream(bytes.data(), static_cast<Int64>(bytes.size()));
    if (AGraphicClass) {
      std::unique_ptr<TGraphic> graphic = NewGraphic(AGraphicClass);
      // Thrown inside the try, so it ends in the catch below and the call answers false.
      if (!graphic) throw EInvalidGraphic("Unknown picture class");
      graphic->LoadFromStream(stream);
      // Mended: a picture whose header says nothing of its size (a
      // metafile) is held to the same limits once read.
      if (graphic->Width() > cMaxGraphicSide || graphic->Height() > cMaxGraphicSide ||
          int64_t{graphic->Width()} * graphic->Height() > cMaxGraphicPixels)
        throw EInvalidGraphic("Picture too large");
      Picture->TakeGraphic(std::move(graphic));
    } else {
      Picture->Bitmap()->LoadFromStream(stream);
    }
    return true;
  } catch (const std::exception&) {
    Picture->SetGraphic(nullptr);
    return false;
  }
}
