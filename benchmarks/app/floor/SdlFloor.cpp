// The floor under the program's first frame: the least an SDL2 program does
// to show one window. It opens the display as the program's display layer
// does (the plain framebuffer, no renderer), shows one borderless window of
// the size it is given at the screen's top left, fills it once and shows
// that, then waits for events until it is ended.
// Usage: bench_sdl_floor WIDTH HEIGHT
#include <SDL.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  if (width <= 0 || height <= 0) return 2;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("floor", 0, 0, width, height, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  if (!window) return 1;
  SDL_ShowWindow(window);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return 1;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xf0, 0xf0, 0xf0));
  if (SDL_UpdateWindowSurface(window) != 0) return 1;
  for (SDL_Event e; SDL_WaitEvent(&e);)
    if (e.type == SDL_QUIT) break;
  SDL_Quit();
  return 0;
}
