// The dirty-flag rule of the editor windows: a store marks the image dirty
// only when it changed at least one image byte. A scope takes a copy of the
// image when it starts and, when it ends, sets TALL.Dirty if any byte
// differs; it ends on a raised store too, so a store that wrote some bytes
// before failing still counts as a change.
#pragma once

#include "app/AllClass.h"

class ImageChangeScope {
 public:
  ImageChangeScope();
  ~ImageChangeScope();
  ImageChangeScope(const ImageChangeScope&) = delete;
  ImageChangeScope& operator=(const ImageChangeScope&) = delete;

 private:
  TMemoryImage Before_;
};
