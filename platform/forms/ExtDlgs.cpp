/*
 * Builds file filters and default extensions from a fixed table of picture kinds, keeping each
 * kind whose graphic class is the given class or descends from it. Both picture dialogs set their
 * filter from it for TGraphic when built.
 */
#include "platform/forms/ExtDlgs.h"

#include "platform/forms/Jpeg.h"
#include "platform/forms/Metafile.h"
#include "platform/forms/PngImage.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TOpenPictureDialog, TOpenDialog)
VXN_IMPLEMENT_CREATABLE_CLASS(TSavePictureDialog, TSaveDialog)

namespace {

struct GraphicFileKind {
  TGraphicClass Class;
  const char* Description;
  const char* Masks;  // the first is the default extension
};

// The table's order is the filter's order and decides which kind GraphicExtension picks first.
const std::vector<GraphicFileKind>& GraphicFileKinds() {
  static const std::vector<GraphicFileKind> kinds = {
      {TBitmap::StaticClass(), "Bitmaps", "*.bmp"},
      {TIcon::StaticClass(), "Icons", "*.ico"},
      {TMetafile::StaticClass(), "Metafiles", "*.emf"},
      {TJPEGImage::StaticClass(), "JPEG Image File", "*.jpg;*.jpeg"},
      {TPngImage::StaticClass(), "Portable Network Graphics", "*.png"},
  };
  return kinds;
}

}  // namespace

// For TBitmap, the result is "All (*.bmp)|*.bmp|Bitmaps (*.bmp)|*.bmp". A null class matches
// nothing and gives an empty string.
std::string GraphicFilter(TGraphicClass GraphicClass) {
  std::string all, each;
  for (const GraphicFileKind& k : GraphicFileKinds()) {
    if (!GraphicClass || !k.Class->InheritsFrom(GraphicClass)) continue;
    all += (all.empty() ? "" : ";") + std::string(k.Masks);
    each += "|" + std::string(k.Description) + " (" + k.Masks + ")|" + k.Masks;
  }
  if (all.empty()) return "";
  return "All (" + all + ")|" + all + each;
}

// The first matching kind wins, so TGraphic gives "bmp".
std::string GraphicExtension(TGraphicClass GraphicClass) {
  for (const GraphicFileKind& k : GraphicFileKinds())
    if (GraphicClass && k.Class->InheritsFrom(GraphicClass)) {
      std::string first = k.Masks;
      // Cuts "*." and anything from the first ";": "*.jpg;*.jpeg" has ";" at 5, so substr(2, 3)
      // gives "jpg", and "*.png" gives "png".
      first = first.substr(2, first.find(';') == std::string::npos ? std::string::npos : first.find(';') - 2);
      return first;
    }
  return "";
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  SetFilter(GraphicFilter(TGraphic::StaticClass()));
}

TSavePictureDialog::TSavePictureDialog(TComponent* AOwner) : TSaveDialog(AOwner) {
  SetFilter(GraphicFilter(TGraphic::StaticClass()));
}

void RegisterExtDlgsClasses() {
  RegisterClasses({TOpenPictureDialog::StaticClass(), TSavePictureDialog::StaticClass()});
}
