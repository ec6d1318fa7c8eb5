// Starts the gallery program named by the name this executable was started
// under (a link in the build folder), or by the first argument:
//   galleries <program> <arguments>...
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/galleries/GalleryPrograms.h"

extern "C" const char* __lsan_default_options() {
  return "suppressions=" VXN_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

namespace {

struct Gallery {
  const char* Name;
  GalleryMain Main;
};

std::vector<Gallery>& Galleries() {
  static std::vector<Gallery> galleries;
  return galleries;
}

GalleryMain Find(const std::string& name) {
  for (const Gallery& g : Galleries())
    if (name == g.Name) return g.Main;
  return nullptr;
}

// The drivers find a program's windows by their X class, which the display
// library takes from the executable's name unless told otherwise: each
// program's windows keep the program's own name.
int Run(GalleryMain Main, const std::string& Name, int argc, char** argv) {
  setenv("SDL_VIDEO_X11_WMCLASS", Name.c_str(), 0);
  return Main(argc, argv);
}

}  // namespace

bool RegisterGallery(const char* Name, GalleryMain Main) {
  Galleries().push_back({Name, Main});
  return true;
}

int main(int argc, char** argv) {
  const char* slash = argc > 0 ? std::strrchr(argv[0], '/') : nullptr;
  const std::string called = argc > 0 ? (slash ? slash + 1 : argv[0]) : "";
  if (GalleryMain run = Find(called)) return Run(run, called, argc, argv);
  if (argc > 1) {
    if (GalleryMain run = Find(argv[1])) {
      // The program sees its own name first, as when started through its link.
      return Run(run, argv[1], argc - 1, argv + 1);
    }
  }
  std::fprintf(stderr, "usage: galleries <program> [arguments], or through a link named after the program; programs:");
  for (const Gallery& g : Galleries()) std::fprintf(stderr, " %s", g.Name);
  std::fprintf(stderr, "\n");
  return 2;
}
