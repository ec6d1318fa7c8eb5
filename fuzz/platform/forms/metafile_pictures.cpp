// Reads the input as a list of pictures (fuzz/platform/forms/PictureFuzz.h)
// made into one metafile's picture records, and loads the metafile: it
// loads or is refused with EInvalidGraphic; what loads holds at most the
// pixels of one load in all, its nested metafiles' pictures counted, and
// replays onto a small bitmap. Seeds: pictures of every kind, metafiles
// nested in metafiles, and lists that cost far more than their size (many
// pictures of 4096 x 4096 in a few kilobytes each, JPEG files of hundreds
// of scans).
#include <cstddef>
#include <cstdint>

#include "fuzz/platform/forms/PictureFuzz.h"
#include "platform/forms/GraphicBudget.h"
#include "tests/support/PictureFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = MetafileOfPictures(ListedPictures(data, size));
  TCustomMemoryStream in(file.data(), static_cast<Int64>(file.size()));
  TMetafile metafile;
  try {
    metafile.LoadFromStream(in);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  if (PixelsHeld(metafile) > cMaxLoadPixels) __builtin_trap();
  TBitmap target;
  target.SetSize(24, 16);
  target.Canvas()->StretchDraw(TRect{2, 2, 22, 14}, &metafile);
  return 0;
}
