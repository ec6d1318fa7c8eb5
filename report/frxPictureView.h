// The picture of a report: an image from the report file or from a BLOB
// field, whose kind is recognised from its bytes, drawn stretched, with its
// aspect ratio kept, centred or at its own size. It also serves as the
// background of every report page.
#pragma once

#include <memory>
#include <string>

#include "platform/forms/Graphics.h"
#include "report/frxView.h"

class TfrxPictureView : public TfrxView {
  VXN_DECLARE_CLASS(TfrxPictureView)

 public:
  explicit TfrxPictureView(TComponent* AOwner);
  ~TfrxPictureView() override;

  bool AutoSize() const { return AutoSize_; }
  // True takes the graphic's size when the picture holds one.
  void SetAutoSize(bool Value);
  bool Center = false;
  bool KeepAspectRatio = true;
  bool Stretched = true;
  TPicture* Picture() const { return Picture_.get(); }
  void SetPicture(TPicture* Value) { Picture_->Assign(Value); }

  // Set whenever the picture changes; the report's script set-up clears it.
  bool PictureChanged = false;

  // Recognises the kind of image in Stream (bitmap, JPEG, metafile, icon),
  // after an optional 8-byte BLOB header, and loads it. 0 on success,
  // E_INVALIDARG (the picture cleared) when the kind is not recognised.
  Integer LoadPictureFromStream(TStream& Stream);
  void LoadFromFile(const std::string& FileName) { Picture_->LoadFromFile(FileName); }

  void Render(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  // Loads a BLOB field's image after the view's own data.
  void FetchData() override;
  // The picture's data leads while the picture changed mark is set.
  std::string ChangedAttributes(TfrxComponent* Reference) override;
  std::string DisplayTitle() override;

  // The target rectangle of the graphic inside the device rectangle.
  TRect PictureRect() const;

 private:
  void PictureChangedEvent(TObject* Sender);

  std::unique_ptr<TPicture> Picture_;
  bool AutoSize_ = false;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterPictureViewClasses();
