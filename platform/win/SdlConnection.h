// What the display backend asks of the display system behind an SDL window
// beyond SDL's own calls, kept apart because the display system's headers
// define names that clash with ours.
#pragma once

struct SDL_Window;

namespace win {

// Readable whenever the display server has sent something; -1 when the
// window's video driver has no connection to wait on (a dummy driver, or one
// not known here).
int SdlConnectionDescriptor(SDL_Window* window);

// Shows or hides a window that must never take the input focus (menus,
// drop-down lists, hints). SDL hands the focus to every window it shows when
// no window manager runs; the focus moving to a popup and back makes it
// report keys going up and down that nobody pressed. False when the window
// is not on a display these calls know (SDL's own calls are used then).
bool ShowWithoutFocus(SDL_Window* window, bool show);

// Tells the window manager that a window belongs to an owner (it stays
// above it, and leaves and comes back with it), and, for a dialog, that it
// is one. A null owner clears the tie.
void SetWindowOwner(SDL_Window* window, SDL_Window* owner, bool dialog);

}  // namespace win
