// The gallery and smoke programs that show forms (their sources live beside
// the tests of their folders) are one executable, `galleries`, with a link
// of each program's name to it in the build folder: the name it is started
// under picks the program. One executable links and parses the libraries'
// headers once instead of once a program, which was a tenth of the test
// build. Each source holds its program in a namespace of the program's name
// with a Main of the usual signature, and registers it with VXN_GALLERY.
#pragma once

using GalleryMain = int (*)(int argc, char** argv);

// Adds a program under Name; answers true (for a static initialiser).
bool RegisterGallery(const char* Name, GalleryMain Main);

#define VXN_GALLERY(Name) \
  [[maybe_unused]] static const bool vxn_gallery_registered_##Name = RegisterGallery(#Name, &Name::Main);
