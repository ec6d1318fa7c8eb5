// The C picture libraries (libjpeg, libpng) report a fatal error through a
// function that must not return: it jumps back to the frame that started
// the failing step, which then raises. Every call into such a library goes
// through RunUntilErrorJump, whose frame the jump returns to; nothing
// between that frame and the library may have a destructor.
#pragma once

#include <csetjmp>

// Runs Step; false when the library's error function jumped to Jump.
template <class TStep>
bool RunUntilErrorJump(std::jmp_buf& Jump, TStep& Step) {
  if (setjmp(Jump)) return false;
  Step();
  return true;
}
