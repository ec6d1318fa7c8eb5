// Reads the input as a picture value with each graphic class of the editors'
// list, with PNG images (which the program reads too) and with none: it never
// raises, and what it reads saves to a value that reads again to a picture of
// the same size. Seeds: a file of every format the program reads (BMP, icon
// and cursor with DIB and PNG images, PNG, JPEG, metafile).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/forms/Graphics.h"
#include "platform/forms/PngImage.h"
#include "suite/editors/cxPictureValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Variant value(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<TGraphicClass> classes = GraphicClassList();
  classes.push_back(TPngImage::StaticClass());
  classes.push_back(nullptr);
  for (TGraphicClass cls : classes) {
    TPicture picture;
    const bool read = LoadPictureFromValue(&picture, cls, value);
    if (!read && !PictureIsBlank(&picture)) __builtin_trap();
    if (PictureIsBlank(&picture)) continue;
    if (picture.Width() > 16384 || picture.Height() > 16384) __builtin_trap();
    TPicture again;
    if (!LoadPictureFromValue(&again, cls ? cls : TBitmap::StaticClass(), Variant(SavePictureToValue(&picture))))
      __builtin_trap();
    if (again.Width() != picture.Width() || again.Height() != picture.Height()) __builtin_trap();
  }
  return 0;
}
