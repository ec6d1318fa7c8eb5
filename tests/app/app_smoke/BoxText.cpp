// Draws a message box's text as the program's message boxes draw it (their
// message label on the box's face), headless, into a picture: what a smoke
// run looks for in a picture of a box it sees, to tell the box by its text.
//
// Usage: box_text PICTURE TEXT
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "platform/forms/Forms.h"
#include "platform/forms/FormsStartup.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UnitsStartup.h"
#include "tests/support/GalleryProgram.h"

extern "C" const char* __lsan_default_options() {
  return "suppressions=" VXN_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

void InitializeUnits() { InitializeForms(); }

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PICTURE TEXT\n", argv[0]);
    return 2;
  }
  try {
    InitializeForms();
    std::unique_ptr<TForm> box(CreateMessageDialog(argv[2], mtInformation, {mbOK}));
    box->Show();
    Application->ProcessMessages();
    auto* label = dynamic_cast<TLabel*>(box->FindComponent("Message"));
    if (!label) throw Exception("the box has no message label");
    TBitmap window;
    SnapshotWindow(box->Handle(), window);
    win::RECT frame;
    win::GetWindowRect(box->Handle(), &frame);
    const TPoint at = label->ClientToScreen({0, 0});
    TBitmap text;
    text.SetPixelFormat(pf32bit);
    text.SetSize(label->Width(), label->Height());
    for (Integer y = 0; y < label->Height(); ++y)
      std::memcpy(text.ScanLine(y), window.ScanLine(at.Y - frame.top + y) + (at.X - frame.left),
                  static_cast<size_t>(label->Width()) * 4);
    SavePng(text, argv[1]);
    return 0;
  } catch (const Exception& e) {
    std::fprintf(stderr, "box_text: %s\n", e.Message.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "box_text: %s\n", e.what());
  }
  return 1;
}
