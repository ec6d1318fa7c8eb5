// A radio-profile form as the program's windows would hold it: an image
// editor with the radio's picture, a BLOB editor of notes shown by their
// first line and a button edit for the port: drawn headless to
// <directory>/picture.png and, with the BLOB editor's memo popup open,
// <directory>/picture-blob.png, checking that the picture, the notes' first
// line and the popup's buttons show; then a line is typed into the popup
// memo and the popup is closed with OK. With --show it stays on the desktop
// backend for the virtual-X run, telling the script (ready file) where the
// picture and the BLOB editor's button are and (popup file) where OK is
// once the popup is open, and checks the stored notes when asked to end
// (SIGTERM).
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/win/Display.h"
#include "platform/win/Input.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxBlobEdit.h"
#include "suite/editors/cxButtonEdit.h"
#include "suite/editors/cxImage.h"
#include "tests/support/ControlMiddle.h"
#include "tests/support/GalleryProgram.h"
#include "tests/support/galleries/GalleryPrograms.h"

namespace picture_gallery {

namespace {

constexpr TColor kRed = 0x0000FF;

int Fail(const char* what, TColor seen = clNone, TColor wanted = clNone) {
  std::fprintf(stderr, "picture gallery: %s (%06X, wanted %06X)\n", what, unsigned(seen), unsigned(wanted));
  return 1;
}

template <typename T>
T* Add(TForm* form, const TRect& r) {
  auto* e = new T(form);
  e->SetParent(form);
  e->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  return e;
}

std::string Point(const TPoint& p) { return std::to_string(p.X) + " " + std::to_string(p.Y); }

TPoint Centre(TControl* c) { return ScreenMiddle(c, c->ClientRect()); }

// Takes the next step each time the popup's own loop has nothing to do.
class PopupSteps : public TObject {
 public:
  explicit PopupSteps(TcxCustomBlobEdit* AEdit) : Edit(AEdit) {}
  void Idle(TObject*, bool& Done) {
    Done = false;
    if (!Edit->IsPopupShown() || Next >= Steps.size()) return;
    Steps[Next++]();
  }
  TcxCustomBlobEdit* Edit;
  std::vector<std::function<void()>> Steps;
  size_t Next = 0;
};

// In the shown run: where OK is, once the popup is open.
struct PopupReporter : TObject {
  std::string Dir;
  TcxCustomBlobEdit* Edit = nullptr;
  void Popped(TObject*) {
    TcxButton* ok = Edit->PopupOKButton();
    if (!ok) return;
    {
      std::ofstream out(Dir + "/popup.tmp");
      out << "okbutton " << Point(Centre(ok)) << "\n";
    }
    std::rename((Dir + "/popup.tmp").c_str(), (Dir + "/popup").c_str());
  }
  // The popup closed, with what the editor then holds: the script waits for
  // this before it asks the program to end.
  void Closed(TObject*) {
    {
      std::ofstream out(Dir + "/closed.tmp");
      out << VarToStr(Edit->EditValue()) << "\n";
    }
    std::rename((Dir + "/closed.tmp").c_str(), (Dir + "/closed").c_str());
  }
};

}  // namespace

int Main(int argc, char** argv) {
  GalleryArgs args;
  if (int exitCode = ParseGalleryArgs(argc, argv, "picture_gallery", args)) return exitCode;
  const std::string& dir = args.Dir;
  const bool show = args.Show;
  if (!show) win::SetScreenSize(800, 600);
  InitializeEditors();

  auto* form = new TForm(nullptr);
  form->AfterConstruction();
  form->SetCaption("Radio profile");
  form->SetBounds(40, 40, 320, 260);
  auto* image = Add<TcxImage>(form, {10, 10, 160, 120});
  TBitmap radio;
  radio.SetSize(90, 60);
  radio.Canvas()->Brush()->SetColor(kRed);
  radio.Canvas()->FillRect({0, 0, 90, 60});
  image->Picture()->SetGraphic(&radio);
  auto* blob = Add<TcxBlobEdit>(form, {10, 130, 230, 151});
  auto* blobProps = static_cast<TcxBlobEditProperties*>(blob->GetProperties());
  blobProps->SetBlobEditKind(bekMemo);
  blobProps->SetBlobPaintStyle(bpsText);
  blob->SetEditValue(Variant(std::string("Repeater notes\r\nSecond line")));
  auto* port = Add<TcxButtonEdit>(form, {10, 160, 230, 181});
  port->SetText("COM1");
  form->Show();
  image->SetFocus();
  Application->ProcessMessages();

  TBitmap picture;
  SnapshotWindow(form->Handle(), picture);
  SavePng(picture, dir + "/picture.png");
  const TRect client = image->EditViewInfo()->ClientRect;
  const TRect at = static_cast<TcxImageViewInfo*>(image->EditViewInfo())->PictureRect(client);
  const TPoint pictureAt = image->ClientToScreen({(at.Left + at.Right) / 2, (at.Top + at.Bottom) / 2});
  const TColor seen = SnapshotPixel(picture, form->Handle(), pictureAt);
  if (seen != kRed) return Fail("the image editor does not show its picture", seen, kRed);
  if (static_cast<TcxBlobEditViewInfo*>(blob->EditViewInfo())->Text != "Repeater notes")
    return Fail("the BLOB editor does not show the notes' first line");
  if (port->EditViewInfo()->ButtonCount() != 1) return Fail("the button edit does not show its one button");
  const auto& blobButtons = blob->EditViewInfo()->Buttons;
  if (blobButtons.empty()) return Fail("the BLOB editor has no button");
  const TRect b = blobButtons[0]->Bounds;
  const TPoint blobButton = blob->ClientToScreen({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});

  if (show) {
    PopupReporter reporter;
    reporter.Dir = dir;
    reporter.Edit = blob;
    blobProps->OnPopup = TNotifyEvent(&reporter, &PopupReporter::Popped);
    blobProps->OnCloseUp = TNotifyEvent(&reporter, &PopupReporter::Closed);
    RunShownGallery(form, dir,
                    "picture " + Point(pictureAt) + " " + RgbText(kRed) + "\n" + "blobbutton " + Point(blobButton) +
                        "\n");
    if (VarToStr(blob->EditValue()).find("Typed on screen") == std::string::npos)
      return Fail("the notes do not hold the line typed into the popup");
  } else {
    PopupSteps steps(blob);
    bool popupDrawn = false;
    steps.Steps = {
        [&] {
          TBitmap popup;
          SnapshotWindow(blob->PopupWindow()->Handle(), popup);
          SavePng(popup, dir + "/picture-blob.png");
          popupDrawn = blob->PopupOKButton() && blob->PopupCancelButton() && blob->PopupEditor();
          win::InjectKeyPress(win::VK_END, false, true);
          win::InjectKeyPress(win::VK_RETURN);
          win::InjectText("Typed headless");
        },
        [&] {
          const TPoint ok = Centre(blob->PopupOKButton());
          win::InjectClick({ok.X, ok.Y});
        },
    };
    Application->OnIdle = TIdleEvent(&steps, &PopupSteps::Idle);
    win::InjectClick({blobButton.X, blobButton.Y});
    Application->ProcessMessages();
    Application->OnIdle = nullptr;
    Application->ProcessMessages();
    if (!popupDrawn) return Fail("the BLOB editor's popup does not show its memo and buttons");
    if (blob->IsPopupShown()) return Fail("OK does not close the popup");
    if (VarToStr(blob->EditValue()) != "Repeater notes\r\nSecond line\r\nTyped headless")
      return Fail("the notes do not hold the line typed into the popup");
    SnapshotWindow(form->Handle(), picture);
    SavePng(picture, dir + "/picture-typed.png");
  }
  delete form;
  if (show) win::InstallDisplay(nullptr);
  return 0;
}

}  // namespace picture_gallery

VXN_GALLERY(picture_gallery)
