/*
 * Checks that an ImageChangeScope sets ALL->Dirty at its end only when the memory image then
 * differs from what it held at the start. This holds even when the store inside the scope throws.
 * A table of cases runs in turn, and each case sets its starting Dirty flag and restores the image
 * afterwards.
 */
#include "app/ImageChangeScope.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/rtl/SysUtils.h"
#include "tests/app/AppGlobals.h"

namespace {

using ImageChangeScopeTest = AppGlobalsTest;

TEST_F(ImageChangeScopeTest, OnlyAChangedByteMarksTheImageDirty) {
  struct Case {
    const char* Name;
    bool DirtyBefore;
    std::function<void()> Store;
    bool Raises;
    bool DirtyAfter;
  };
  // Changing a byte and changing it back stays clean, so the scope compares contents rather than
  // counting writes. A throw after a change still marks the image dirty as the scope unwinds.
  const Case cases[] = {
      {"no byte written", false, [] {}, false, false},
      {"the same value written again", false, [] { ALL->AtRadio(0x120) = ALL->AtRadio(0x120); }, false, false},
      {"a byte changed", false, [] { ALL->AtRadio(0x120) ^= 1; }, false, true},
      {"a byte changed and changed back", false,
       [] {
         ALL->AtRadio(0x120) ^= 1;
         ALL->AtRadio(0x120) ^= 1;
       },
       false, false},
      {"a password byte changed", false, [] { ALL->MemoryImage[OldPasswordIndex] ^= 0x80; }, false, true},
      {"a byte changed, then the store raised", false,
       [] {
         ALL->AtRadio(0x1BF) ^= 1;
         throw EConvertError("bad value");
       },
       true, true},
      {"nothing changed, then the store raised", false, [] { throw EConvertError("bad value"); }, true, false},
      {"already dirty, nothing changed", true, [] {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The scope never clears a flag that is already set.
    ALL->Dirty = c.DirtyBefore;
    const TMemoryImage start = ALL->MemoryImage;
    bool raised = false;
    try {
      ImageChangeScope scope;
      c.Store();
    } catch (const EConvertError&) {
      raised = true;
    }
    EXPECT_EQ(raised, c.Raises);
    EXPECT_EQ(ALL->Dirty, c.DirtyAfter);
    // Restoring the image makes each case start from the same bytes.
    ALL->MemoryImage = start;
  }
}

}  // namespace
