// The open and save dialogs for pictures, and the file filters and default
// extensions of the graphic classes they offer.
#pragma once

#include <string>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Graphics.h"

// "All (*.bmp;...)|*.bmp;...|Bitmaps (*.bmp)|*.bmp|..." over the picture
// kinds that are GraphicClass or descend from it; TGraphic gives them all.
// Empty for a class no picture kind descends from.
std::string GraphicFilter(TGraphicClass GraphicClass);
// The extension (without a dot) files of the class get; empty when unknown.
std::string GraphicExtension(TGraphicClass GraphicClass);

// An open dialog whose filter starts as every picture kind's.
class TOpenPictureDialog : public TOpenDialog {
  VXN_DECLARE_CLASS(TOpenPictureDialog)

 public:
  explicit TOpenPictureDialog(TComponent* AOwner);
};

// A save dialog whose filter starts as every picture kind's.
class TSavePictureDialog : public TSaveDialog {
  VXN_DECLARE_CLASS(TSavePictureDialog)

 public:
  explicit TSavePictureDialog(TComponent* AOwner);
  bool IsSaveDialog() const override { return true; }
};

void RegisterExtDlgsClasses();
