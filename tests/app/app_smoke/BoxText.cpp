// Draws message boxes' texts as the program's message boxes draw them (their
// message label on the box's face), headless, each into a picture (binary
// PPM): what a smoke run looks for on the screen (x_look find), to tell a box
// it sees by its text. One run draws every text a run may meet.
//
// Usage: box_text PICTURE TEXT [PICTURE TEXT]...
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

namespace {

// The box's message label as it stands on the box, into Path.
void DrawBoxText(const char* Text, const std::string& Path) {
  std::unique_ptr<TForm> box(CreateMessageDialog(Text, mtInformation, {mbOK}));
  box->Show();
  Application->ProcessMessages();
  auto* label = dynamic_cast<TLabel*>(box->FindComponent("Message"));
  if (!label) throw Exception("the box has no message label");
  TBitmap window;
  SnapshotWindow(box->Handle(), window);
  win::RECT frame;
  win::GetWindowRect(box->Handle(), &frame);
  const TPoint at = label->ClientToScreen({0, 0});
  const Integer width = label->Width(), height = label->Height();
  std::vector<char> rgb;
  rgb.reserve(static_cast<size_t>(width) * height * 3);
  for (Integer y = 0; y < height; ++y) {
    const uint32_t* row = window.ScanLine(at.Y - frame.top + y) + (at.X - frame.left);
    for (Integer x = 0; x < width; ++x) {
      rgb.push_back(static_cast<char>(row[x] >> 16 & 0xFF));
      rgb.push_back(static_cast<char>(row[x] >> 8 & 0xFF));
      rgb.push_back(static_cast<char>(row[x] & 0xFF));
    }
  }
  std::ofstream out(Path, std::ios::binary);
  out << "P6\n" << width << ' ' << height << "\n255\n";
  out.write(rgb.data(), static_cast<std::streamsize>(rgb.size()));
  if (!out.flush()) throw Exception("cannot write " + Path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 != 1) {
    std::fprintf(stderr, "usage: %s PICTURE TEXT [PICTURE TEXT]...\n", argv[0]);
    return 2;
  }
  try {
    InitializeForms();
    for (int i = 1; i < argc; i += 2) DrawBoxText(argv[i + 1], argv[i]);
    return 0;
  } catch (const Exception& e) {
    std::fprintf(stderr, "box_text: %s\n", e.Message.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "box_text: %s\n", e.what());
  }
  return 1;
}
