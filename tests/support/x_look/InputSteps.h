// The input steps and window queries the smoke drivers give the X server
// (keys, typed text, pointer moves and clicks, the focus, a window's place),
// sent through the XTest extension on x_look's one connection, so that a
// driver's step costs no process of its own.
#pragma once

#include <X11/Xlib.h>

#include "platform/rtl/ScopeExit.h"

#include <string>
#include <vector>

// The status of a request these steps do not serve (an option, a key or a
// character they do not know): the caller runs the real input tool with the
// same arguments. Nothing was sent to the X server then.
constexpr int kNotServed = 3;

// The X error handler of x_look's connection: it notes the first error since
// the last ClearXError (a look ignores it; a step fails with it).
int RecordXError(Display* D, XErrorEvent* Error);
void ClearXError();

// A window's children, bottom first; none when the window is gone.
std::vector<Window> ChildrenOf(Display* D, Window Parent);

// Runs a walk of the window tree (ChildrenOf, level after level) with the X
// server held (XGrabServer), so that no other client changes the tree while
// it is read; then lets it go at once. A window manager puts a window it
// takes into a frame of its own and gives it back to the root when it lets
// it go: moved between two reads of a walk, the window was missed (a window
// still there was taken for gone) or found twice.
template <typename Walk>
auto WithTreeHeld(Display* D, Walk&& W) {
  XGrabServer(D);
  ScopeExit release([D] {
    XUngrabServer(D);
    XFlush(D);
  });
  return W();
}

// Runs the steps the arguments name, as the input tool's command line
// names them (e.g. {"mousemove", "--sync", "10", "20", "click", "1"}):
// 0 done, 1 failed (Err says why), kNotServed. What a query prints goes to
// Out. Each step reaches the X server (XSync) before the next one starts.
int RunInputSteps(Display* D, const std::vector<std::string>& Args, std::string& Out, std::string& Err);
