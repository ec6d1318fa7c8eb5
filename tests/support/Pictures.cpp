#include "tests/support/Pictures.h"

#include <filesystem>

// The folder is known to this one source only, so that no other test source
// carries the build folder's path and their compiled objects stay the same
// in every build folder.
std::string PicturePath(const std::string& Name) {
  std::filesystem::create_directories(VXN_PICTURE_DIR);
  return std::string(VXN_PICTURE_DIR) + "/" + Name;
}
