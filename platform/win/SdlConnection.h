// What the display backend asks of the display system behind an SDL window
// beyond SDL's own calls, kept apart because the display system's headers
// define names that clash with ours.
#pragma once

#include <cstdint>

struct SDL_Window;
struct SDL_Rect;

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

// Shows a window that a window manager looks after (a main window, a
// dialog), or asks for it back from the minimised state, and returns at
// once. SDL's own calls wait, without a limit, for the display to report the
// window shown, which never comes when a window manager took the request
// and does not answer it (one caught in its start, or one that ends before
// it answers). mapRequest receives the number of the request (see
// Unmapping). False when the window is not on a display these calls know
// (SDL's calls are used then).
bool ShowManaged(SDL_Window* window, unsigned long* mapRequest);

// Whether the display has mapped the window (shown, or inside a window
// manager's frame that is); asks the display server and waits for its answer.
// True when the window is not on a display these calls know.
bool ShownByTheDisplay(SDL_Window* window);

// Hides such a window and tells its window manager that it is withdrawn,
// also when the display has not shown it yet; returns at once. False when
// the window is not on a display these calls know.
bool WithdrawManaged(SDL_Window* window);

// Tells the window manager that a window belongs to an owner (it stays
// above it, and leaves and comes back with it), and, for a dialog, that it
// is one. A null owner clears the tie.
void SetWindowOwner(SDL_Window* window, SDL_Window* owner, bool dialog);

// Copies rectangles of a picture (32-bit pixels 0x00RRGGBB, rows of
// strideBytes, the window's size) to the same places of the window, straight
// over the display connection: no copy into a surface of SDL's between, and
// no wait for the server to answer, so presenting never makes the program
// sleep. False when the window is not on such a display or does not take
// pixels of that layout (the caller then goes through SDL's surface).
// firstRequest receives the number of the first request sent (see
// ExposedArea). What the copy needs on the server is kept until
// ForgetWindow.
bool PutPixels(SDL_Window* window, const uint32_t* pixels, int width, int height, int strideBytes,
               const SDL_Rect* rects, int count, unsigned long* firstRequest);

// Lets go of what PutPixels keeps for a window; before it is destroyed.
void ForgetWindow(SDL_Window* window);

// Moves and sizes a window without waiting for the server; false when the
// window is not on a display these calls know (SDL's calls are used then).
// SDL learns the new place from the server's notice.
bool PlaceWindow(SDL_Window* window, int x, int y, int width, int height);

// The display system's own number of a window; 0 when it has none these
// calls know.
unsigned long NativeWindowId(SDL_Window* window);

// Asks SDL to hand over the display system's own events too, so that
// ExposedArea can read them.
void ReceiveNativeEvents();

// Makes the loss of the connection to the display server end the program at
// once, with a message and a failure status. Left to the display library,
// the loss ran the program's exit clean-up, which talks to the lost server
// again (destroying the windows) and spun there for ever. A request the
// server refuses (an error of one request, not of the connection) ends
// nothing: the program goes on, and tells it on standard error unless a race
// with another client explains it.
void EndProgramWhenDisplayIsLost();

// An event that says which part of a window the display server lost (SDL's
// own event says only that something was): the window's number, the part
// in window pixels, and the number of the last request the server had
// carried out when it lost it; an exposure that comes before the first
// request of a present that covered the whole window is already repaired.
bool ExposedArea(const void* sdlEvent, unsigned long* window, SDL_Rect* area, unsigned long* lastRequest);

// An event that says the display server unmapped (hid) a window: the
// window's number, and the number of the last request the server had
// carried out then; an unmapping that comes before the window's last map
// request was carried out is over already.
bool Unmapping(const void* sdlEvent, unsigned long* window, unsigned long* lastRequest);

// What a display system's own event (an SDL_SYSWMEVENT) is, as far as the
// keys are concerned: a key going down or up, or something else (a change
// of focus, a keyboard-state notice); Unknown when it is not an event of a
// display these calls know.
enum class NativeEventKind { Unknown, Key, Other };
NativeEventKind NativeEventKindOf(const void* sdlEvent);

}  // namespace win
