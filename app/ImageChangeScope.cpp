/*
 * Compares the image at scope end with its copy from construction.
 */
#include "app/ImageChangeScope.h"

ImageChangeScope::ImageChangeScope() : Before_(ALL->MemoryImage) {}

ImageChangeScope::~ImageChangeScope() {
  if (ALL->MemoryImage != Before_) ALL->Dirty = true;
}
