/*
 * Emulates the Win32 image list API on a handle whose struct holds one pixel vector and one mask
 * vector per image, kept in step at the same index, plus an overlay table of image indices.
 * Bitmaps and icons are read into 0x00RRGGBB pixels and split or scaled into cells of the list's
 * size. Drawing composes an image with its overlay in memory and blends it onto the destination.
 * The second half keeps one global drag state: BeginDrag copies an image, SetDragCursorImage
 * merges a cursor picture into it, and the Drag calls move a layered topmost popup that shows the
 * result.
 */
#include "platform/win/ImageLists.h"
#include "platform/win/ImageListRecord.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/GdiBlit.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/Painting.h"
#include "platform/win/SysColors.h"
#include "platform/win/Windows.h"
#include "platform/win/GdiScopes.h"

namespace win {

namespace {

// COLORREF stores red in the low byte, while a 32-bit DIB pixel read as uint32_t has red in bits
// 16-23, so the bytes are swapped: RGB(255,0,0), which is 0x000000FF, becomes 0x00FF0000.
uint32_t ToImagePixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// The pixels of a bitmap, top row first.
bool ReadBitmap(HBITMAP bitmap, int* width, int* height, std::vector<uint32_t>* pixels) {
  BITMAP bm;
  // On failure the outputs are left untouched; on success width and height are set even if the
  // line count check below then fails.
  if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return false;
  *width = bm.bmWidth;
  *height = bm.bmHeight;
  BITMAPINFO info;
  info.bmiHeader.biWidth = bm.bmWidth;
  // A negative height asks GetDIBits for a top-down layout, so row 0 of the vector is the top row.
  info.bmiHeader.biHeight = -bm.bmHeight;
  info.bmiHeader.biBitCount = 32;
  pixels->assign(static_cast<size_t>(bm.bmWidth) * static_cast<size_t>(bm.bmHeight), 0);
  MemoryDc dc;
  int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(bm.bmHeight), pixels->data(), &info, DIB_RGB_COLORS);
  // The high byte is cleared so pixels compare equal to ToImagePixel keys in ImageList_AddMasked.
  for (uint32_t& p : *pixels) p &= 0x00FFFFFF;
  return lines == bm.bmHeight;
}

// Cuts a horizontal strip into cells of the list's width and appends them, returning the index of
// the first new image, or -1 when the strip is narrower than one cell. With cx 16, a 48-wide strip
// gives 3 images; a 40-wide strip gives 2, and its last 8 columns are dropped.
int AddImages(HIMAGELIST himl, const std::vector<uint32_t>& pixels, int width, int height,
              const std::vector<uint8_t>* mask) {
  if (!himl || width < himl->cx) return -1;
  int first = static_cast<int>(himl->images.size());
  int count = width / himl->cx;
  for (int i = 0; i < count; ++i) {
    std::vector<uint32_t> img(static_cast<size_t>(himl->cx) * himl->cy, 0);
    std::vector<uint8_t> m(img.size(), 0);
    // Rows beyond the list's height are dropped; when the strip is shorter, the missing rows stay
    // black and opaque.
    for (int y = 0; y < std::min(height, himl->cy); ++y)
      for (int x = 0; x < himl->cx; ++x) {
        size_t from = static_cast<size_t>(y) * width + i * himl->cx + x;
        size_t to = static_cast<size_t>(y) * himl->cx + x;
        img[to] = pixels[from];
        // A mask is copied only if the list was created with ILC_MASK; otherwise every cell stays
        // opaque.
        if (mask && (himl->flags & ILC_MASK)) m[to] = (*mask)[from];
      }
    himl->images.push_back(std::move(img));
    himl->masks.push_back(std::move(m));
  }
  return first;
}

// Mixes each 8-bit channel with integer division: a channel of 200 blended with 100 at 25 percent
// gives (200*75 + 100*25) / 100 = 175.
uint32_t Blend(uint32_t a, uint32_t b, int percentB) {
  auto ch = [&](int shift) {
    int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    return static_cast<uint32_t>((x * (100 - percentB) + y * percentB) / 100) << shift;
  };
  return ch(16) | ch(8) | ch(0);
}

// Keeps overlay slots valid after a removal: a slot naming the removed image is cleared to -1, and
// slots naming later images shift down. Removing image 2 turns 2 into -1 and 5 into 4, and leaves
// 1 alone. An index of -1 clears every slot.
void ForgetImage(HIMAGELIST himl, int index) {
  for (int& o : himl->overlays) {
    if (o == index || index == -1)
      o = -1;
    else if (o > index)
      --o;
  }
}

// A 32-bit top-down DIB section of the given size.
HBITMAP TopDownDib(HDC dc, int width, int height, void** bits) {
  BITMAPINFO info;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biBitCount = 32;
  *bits = nullptr;
  return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// A 32-bit top-down DIB holding the pixels.
HBITMAP MakeDib(int width, int height, const std::vector<uint32_t>& pixels) {
  void* bits;
  HBITMAP dib = TopDownDib(nullptr, width, height, &bits);
  // The vector must hold width*height pixels; the copy relies on the DIB's top-down rows matching
  // the vector's row order.
  if (dib) std::memcpy(bits, pixels.data(), pixels.size() * sizeof(uint32_t));
  return dib;
}

}  // namespace

// An image as it is drawn: its pixels and mask (1: see-through), with the
// overlay the style names put over it.
void ComposeImage(HIMAGELIST himl, int index, UINT style, std::vector<uint32_t>* pixels, std::vector<uint8_t>* mask) {
  // For an unmasked list the stored mask is not consulted and the image is treated as fully
  // opaque.
  bool masked = (himl->flags & ILC_MASK) != 0;
  *pixels = himl->images[index];
  *mask = masked ? himl->masks[index] : std::vector<uint8_t>(pixels->size(), 0);
  // The overlay number sits in bits 8 and up of the style and is 1-based; 0 means no overlay.
  int overlay = static_cast<int>((style & ILD_OVERLAYMASK) >> 8);
  int over = overlay >= 1 ? himl->overlays[overlay - 1] : -1;
  if (over < 0 || over >= static_cast<int>(himl->images.size())) return;
  const auto& op = himl->images[over];
  const auto& om = himl->masks[over];
  // Overlay pixels replace the image wherever the overlay is opaque, and those pixels become
  // opaque even where the base image was see-through.
  for (size_t i = 0; i < pixels->size(); ++i)
    if (!masked || !om[i]) {
      (*pixels)[i] = op[i];
      (*mask)[i] = 0;
    }
}

// The initial and grow counts are ignored because the vectors grow on demand.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto* himl = new HIMAGELIST__;
  himl->cx = cx;
  himl->cy = cy;
  himl->flags = flags;
  return himl;
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
  if (!himl) return FALSE;
  delete himl;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST himl) { return himl ? static_cast<int>(himl->images.size()) : 0; }

BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT count) {
  if (!himl) return FALSE;
  // Growing adds black, opaque cells of the current size; shrinking drops images from the end
  // without touching the overlay slots.
  himl->images.resize(count, std::vector<uint32_t>(static_cast<size_t>(himl->cx) * himl->cy, 0));
  himl->masks.resize(count, std::vector<uint8_t>(static_cast<size_t>(himl->cx) * himl->cy, 0));
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  if (!himl) return FALSE;
  if (cx) *cx = himl->cx;
  if (cy) *cy = himl->cy;
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy) {
  if (!himl || cx <= 0 || cy <= 0) return FALSE;
  himl->cx = cx;
  himl->cy = cy;
  // Existing images no longer fit the new size, so all of them and every overlay slot are dropped.
  himl->images.clear();
  himl->masks.clear();
  ForgetImage(himl, -1);
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF color) {
  if (!himl) return CLR_NONE;
  COLORREF old = himl->bk;
  himl->bk = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) { return himl ? himl->bk : CLR_NONE; }

int ImageList_Add(HIMAGELIST himl, HBITMAP image, HBITMAP mask) {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  if (!himl || !ReadBitmap(image, &w, &h, &pixels)) return -1;
  std::vector<uint8_t> m;
  if (mask) {
    int mw = 0, mh = 0;
    std::vector<uint32_t> mp;
    if (!ReadBitmap(mask, &mw, &mh, &mp)) return -1;
    // The mask bitmap's nonzero pixels mark see-through pixels; any part outside the mask bitmap's
    // size stays opaque.
    m.assign(pixels.size(), 0);
    for (int y = 0; y < std::min(h, mh); ++y)
      for (int x = 0; x < std::min(w, mw); ++x)
        m[static_cast<size_t>(y) * w + x] = mp[static_cast<size_t>(y) * mw + x] != 0 ? 1 : 0;
  }
  return AddImages(himl, pixels, w, h, mask ? &m : nullptr);
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF maskColor) {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  if (!himl || !ReadBitmap(image, &w, &h, &pixels)) return -1;
  // Every pixel equal to the key becomes see-through and is blacked out, but only in a list with
  // ILC_MASK; otherwise the mask stays all zero and the pixels are kept.
  uint32_t key = ToImagePixel(maskColor);
  std::vector<uint8_t> m(pixels.size(), 0);
  if (himl->flags & ILC_MASK)
    for (size_t i = 0; i < pixels.size(); ++i)
      if (pixels[i] == key) {
        m[i] = 1;
        pixels[i] = 0;
      }
  return AddImages(himl, pixels, w, h, &m);
}

BOOL ImageList_Replace(HIMAGELIST himl, int index, HBITMAP image, HBITMAP mask) {
  if (!himl || index < 0 || index >= ImageList_GetImageCount(himl)) return FALSE;
  // The new picture is appended first and then moved into place, so a failed read leaves the old
  // image untouched. Resizing back to `at` also discards any extra cells a wide bitmap produced.
  int at = ImageList_Add(himl, image, mask);
  if (at < 0) return FALSE;
  himl->images[index] = std::move(himl->images[at]);
  himl->masks[index] = std::move(himl->masks[at]);
  himl->images.resize(at);
  himl->masks.resize(at);
  return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST himl, int index) {
  if (!himl) return FALSE;
  if (index == -1) {
    himl->images.clear();
    himl->masks.clear();
    ForgetImage(himl, -1);
    return TRUE;
  }
  if (index < 0 || index >= ImageList_GetImageCount(himl)) return FALSE;
  himl->images.erase(himl->images.begin() + index);
  himl->masks.erase(himl->masks.begin() + index);
  // Overlays keep naming the images they named.
  ForgetImage(himl, index);
  return TRUE;
}

BOOL ImageList_Copy(HIMAGELIST dst, int dstIndex, HIMAGELIST src, int srcIndex, UINT) {
  // Both lists must share a cell size and both indices must exist; copying never appends. The
  // flags argument is ignored.
  if (!dst || !src || dst->cx != src->cx || dst->cy != src->cy) return FALSE;
  if (srcIndex < 0 || srcIndex >= ImageList_GetImageCount(src) || dstIndex < 0 ||
      dstIndex >= ImageList_GetImageCount(dst))
    return FALSE;
  dst->images[dstIndex] = src->images[srcIndex];
  dst->masks[dstIndex] = src->masks[srcIndex];
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST himl, int index, HDC dc, int x, int y, UINT style) {
  return ImageList_DrawEx(himl, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_DrawEx(HIMAGELIST himl, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
                      UINT style) {
  if (!himl || !dc || index < 0 || index >= ImageList_GetImageCount(himl)) return FALSE;
  // A positive dx or dy draws only the top-left part of the image, never more than one cell.
  int w = dx > 0 ? std::min(dx, himl->cx) : himl->cx;
  int h = dy > 0 ? std::min(dy, himl->cy) : himl->cy;
  // The destination's pixels are fetched, composed in memory and put back.
  void* bits;
  // The DIB is created with the clipped size, so its row stride is w, while the composed source
  // rows use the list's cx.
  HBITMAP dib = TopDownDib(dc, w, h, &bits);
  if (!dib) return FALSE;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, w, h, dc, x, y, SRCCOPY);
  auto* out = static_cast<uint32_t*>(bits);
  if (bk == CLR_DEFAULT) bk = himl->bk;
  // With no background colour, or with ILD_TRANSPARENT, see-through pixels keep what the
  // destination already showed.
  bool transparent = (style & ILD_TRANSPARENT) || bk == CLR_NONE;
  int blend = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
  uint32_t blendColor = ToImagePixel(fg == CLR_DEFAULT || fg == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : fg);
  std::vector<uint32_t> img;
  std::vector<uint8_t> mask;
  ComposeImage(himl, index, style, &img, &mask);
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      size_t s = static_cast<size_t>(row) * himl->cx + col;
      uint32_t& d = out[static_cast<size_t>(row) * w + col];
      bool clear = mask[s] != 0;
      if (style & ILD_MASK) {
        // ILD_MASK draws the mask itself: white for see-through pixels and black for opaque ones.
        d = clear ? 0xFFFFFF : 0;
        continue;
      }
      if (clear) {
        if (!transparent) d = ToImagePixel(bk);
        continue;
      }
      uint32_t p = img[s];
      if (blend && fg != CLR_NONE) p = Blend(p, blendColor, blend);
      d = p;
    }
  BitBlt(dc, x, y, w, h, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(dib);
  return TRUE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST himl, int image, int overlay) {
  // Overlay numbers run from 1 to kMaxOverlays, and an image of -1 clears the slot.
  if (!himl || overlay < 1 || overlay > kMaxOverlays) return FALSE;
  if (image < -1 || image >= ImageList_GetImageCount(himl)) return FALSE;
  himl->overlays[overlay - 1] = image;
  return TRUE;
}

int ImageList_GetOverlayImage(HIMAGELIST himl, int overlay) {
  if (!himl || overlay < 1 || overlay > kMaxOverlays) return -1;
  return himl->overlays[overlay - 1];
}

HICON ImageList_GetIcon(HIMAGELIST himl, int index, UINT flags) {
  if (!himl || index < 0 || index >= ImageList_GetImageCount(himl)) return nullptr;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> mask;
  ComposeImage(himl, index, flags, &pixels, &mask);
  // Colour with straight alpha (opaque or see-through), and the AND mask
  // for an icon that is see-through all over (no alpha to go by).
  std::vector<uint32_t> colour(pixels.size()), andPlane(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Opaque pixels get full alpha and see-through pixels get alpha 0. The AND plane is white
    // exactly where the colour plane is clear.
    colour[i] = mask[i] ? 0 : (pixels[i] | 0xFF000000u);
    andPlane[i] = mask[i] ? 0xFFFFFF : 0;
  }
  ICONINFO info;
  info.fIcon = TRUE;
  // CreateIconIndirect builds its own bitmaps from these, so both DIBs are deleted whether or not
  // it succeeds.
  info.hbmColor = MakeDib(himl->cx, himl->cy, colour);
  info.hbmMask = MakeDib(himl->cx, himl->cy, andPlane);
  HICON icon = info.hbmColor && info.hbmMask ? CreateIconIndirect(&info) : nullptr;
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return icon;
}

int ImageList_ReplaceIcon(HIMAGELIST himl, int index, HICON icon) {
  CursorImage picture;
  if (!himl || index < -1 || index >= ImageList_GetImageCount(himl) || !GetCursorImage(icon, &picture) ||
      picture.width <= 0 || picture.height <= 0)
    return -1;
  size_t n = static_cast<size_t>(himl->cx) * himl->cy;
  std::vector<uint32_t> img(n, 0);
  std::vector<uint8_t> mask(n, 0);
  // Nearest pixel when the icon has another size than the list.
  for (int y = 0; y < himl->cy; ++y)
    for (int x = 0; x < himl->cx; ++x) {
      // Nearest-pixel scaling: a 32x32 icon in a 16x16 list maps x = 5 to sx = 5*32/16 = 10.
      int sx = x * picture.width / himl->cx, sy = y * picture.height / himl->cy;
      uint32_t p = picture.argb[static_cast<size_t>(sy) * picture.width + sx];
      size_t i = static_cast<size_t>(y) * himl->cx + x;
      // Alpha below half turns a pixel see-through. The mask is written even for a list without
      // ILC_MASK, where drawing ignores it.
      if ((p >> 24) < 0x80)
        mask[i] = 1;
      else
        img[i] = p & 0x00FFFFFF;
    }
  // An index of -1 appends the icon and returns its new index; otherwise the image at that index
  // is replaced.
  if (index == -1) {
    himl->images.push_back(std::move(img));
    himl->masks.push_back(std::move(mask));
    return static_cast<int>(himl->images.size()) - 1;
  }
  himl->images[index] = std::move(img);
  himl->masks[index] = std::move(mask);
  return index;
}

// The drag image -----------------------------------------------------------------------

namespace {

constexpr const char* kDragImageClass = "VxnDragImage";

// The single drag in progress. Everything is null or zero between EndDrag and the next BeginDrag,
// and the Drag calls return FALSE while `shown` is null.
struct DragImage {
  HIMAGELIST base = nullptr;   // the image BeginDrag copied
  POINT baseHotspot{0, 0};
  HIMAGELIST shown = nullptr;  // base with the cursor image in it
  POINT hotspot{0, 0};
  HWND lock = nullptr;
  POINT pos{0, 0};  // lock window coordinates
  bool visible = false;
  HWND window = nullptr;
} TheDrag;

LRESULT DragImageWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // HTTRANSPARENT lets mouse input pass through the image to the windows under it during the
    // drag.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Returning 1 skips erasing, since the paint below covers the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PaintScope paint(hwnd);
      // Both drag lists hold one image, so index 0 is always the picture shown.
      if (TheDrag.shown) ImageList_Draw(TheDrag.shown, 0, paint.Dc(), 0, 0, ILD_NORMAL);
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The see-through pixels are cut out of the window, so what lies under
// them shows in every backend's composition.
HRGN MaskRegion(HIMAGELIST himl) {
  // An unmasked list gets no region, so the window stays a full rectangle.
  if (!(himl->flags & ILC_MASK)) return nullptr;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  const auto& mask = himl->masks[0];
  for (int y = 0; y < himl->cy; ++y)
    for (int x = 0; x < himl->cx;) {
      if (mask[static_cast<size_t>(y) * himl->cx + x]) {
        ++x;
        continue;
      }
      int start = x;
      while (x < himl->cx && !mask[static_cast<size_t>(y) * himl->cx + x]) ++x;
      HRGN run = CreateRectRgn(start, y, x, y + 1);
      CombineRgn(region, region, run, RGN_OR);
      DeleteObject(run);
    }
  return region;
}

POINT DragScreenPoint() {
  RECT r{0, 0, 0, 0};
  // Without a live lock window the origin is the screen's top-left. The hot spot is subtracted so
  // that it, not the image corner, lands on pos.
  if (TheDrag.lock && IsWindow(TheDrag.lock)) GetWindowRect(TheDrag.lock, &r);
  return POINT{r.left + TheDrag.pos.x - TheDrag.hotspot.x, r.top + TheDrag.pos.y - TheDrag.hotspot.y};
}

// Brings the window in line with the drag: its picture, place and visibility.
void UpdateDragWindow(bool newPicture) {
  if (!TheDrag.visible) {
    if (TheDrag.window) ShowWindow(TheDrag.window, SW_HIDE);
    return;
  }
  // The window class is registered once, on the first visible update, through a function-local
  // static.
  static const bool registered = [] {
    WNDCLASSEX wc;
    wc.lpfnWndProc = DragImageWindowProc;
    wc.lpszClassName = kDragImageClass;
    return RegisterClassEx(&wc) != 0;
  }();
  (void)registered;
  POINT at = DragScreenPoint();
  if (!TheDrag.window) {
    TheDrag.window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_LAYERED |
                                        WS_EX_TRANSPARENT,
                                    kDragImageClass, "", WS_POPUP, at.x, at.y, TheDrag.shown->cx,
                                    TheDrag.shown->cy, nullptr, nullptr, nullptr, nullptr);
    if (!TheDrag.window) return;
    // A newly created window has no region yet, so it is treated as a new picture.
    newPicture = true;
  }
  if (newPicture) {
    SetWindowPos(TheDrag.window, nullptr, 0, 0, TheDrag.shown->cx, TheDrag.shown->cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // The region makes the see-through pixels part of no window at all, so the popup shows through
    // them even without layered-window attributes.
    SetWindowRgn(TheDrag.window, MaskRegion(TheDrag.shown), FALSE);
    InvalidateRect(TheDrag.window, nullptr, FALSE);
  }
  // Each call raises the window to the top again and shows it at the current point.
  SetWindowPos(TheDrag.window, HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(TheDrag.window);
}

// A list of one image of the size of the source list's images.
HIMAGELIST CopyOne(HIMAGELIST src, int index) {
  // The copy always has ILC_MASK; an unmasked source gets an all-zero mask, which means fully
  // opaque.
  HIMAGELIST copy = ImageList_Create(src->cx, src->cy, src->flags | ILC_MASK, 1, 1);
  copy->images.push_back(src->images[index]);
  bool masked = (src->flags & ILC_MASK) != 0;
  copy->masks.push_back(masked ? src->masks[index] : std::vector<uint8_t>(src->masks[index].size(), 0));
  return copy;
}

}  // namespace

BOOL ImageList_BeginDrag(HIMAGELIST himlTrack, int iTrack, int dxHotspot, int dyHotspot) {
  if (!himlTrack || iTrack < 0 || iTrack >= ImageList_GetImageCount(himlTrack)) return FALSE;
  // Starting a drag ends any earlier one, destroying its window and images.
  ImageList_EndDrag();
  TheDrag.base = CopyOne(himlTrack, iTrack);
  TheDrag.baseHotspot = POINT{dxHotspot, dyHotspot};
  // Two copies are made: `base` stays pristine so each cursor image is merged onto the original,
  // while `shown` is what gets drawn.
  TheDrag.shown = CopyOne(himlTrack, iTrack);
  TheDrag.hotspot = TheDrag.baseHotspot;
  return TRUE;
}

BOOL ImageList_DragEnter(HWND hwndLock, int x, int y) {
  if (!TheDrag.shown) return FALSE;
  // A null lock window means screen coordinates, by way of the desktop window.
  TheDrag.lock = hwndLock ? hwndLock : GetDesktopWindow();
  TheDrag.pos = POINT{x, y};
  TheDrag.visible = true;
  UpdateDragWindow(false);
  return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
  if (!TheDrag.shown) return FALSE;
  TheDrag.pos = POINT{x, y};
  if (TheDrag.visible) UpdateDragWindow(false);
  return TRUE;
}

BOOL ImageList_DragLeave(HWND hwndLock) {
  if (!TheDrag.shown) return FALSE;
  (void)hwndLock;
  TheDrag.visible = false;
  UpdateDragWindow(false);
  TheDrag.lock = nullptr;
  return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
  if (!TheDrag.shown) return FALSE;
  TheDrag.visible = show != FALSE;
  UpdateDragWindow(false);
  return TRUE;
}

void ImageList_EndDrag() {
  if (TheDrag.window) DestroyWindow(TheDrag.window);
  ImageList_Destroy(TheDrag.base);
  ImageList_Destroy(TheDrag.shown);
  // Resetting to a default DragImage clears every field, so later Drag calls fail until BeginDrag
  // runs again.
  TheDrag = DragImage{};
}

BOOL ImageList_SetDragCursorImage(HIMAGELIST himlDrag, int iDrag, int dxHotspot, int dyHotspot) {
  if (!TheDrag.base || !himlDrag || iDrag < 0 || iDrag >= ImageList_GetImageCount(himlDrag)) return FALSE;
  const HIMAGELIST base = TheDrag.base;
  // The cursor picture's top left in the drag image's coordinates, and the
  // rectangle holding both.
  // Hot spots far off the pictures would make an image of absurd size.
  constexpr int kFar = 4096;
  // Each hot spot is bounded to 4096 so the merged size stays at most a few thousand pixels
  // across.
  if (std::abs(dxHotspot) > kFar || std::abs(dyHotspot) > kFar || std::abs(TheDrag.baseHotspot.x) > kFar ||
      std::abs(TheDrag.baseHotspot.y) > kFar)
    return FALSE;
  // The cursor picture's top-left is placed so both hot spots coincide. With base hot spot (8,8),
  // cursor hot spot (0,0), a 16x16 base and a 32x32 cursor: ox = 8, the bounds are 0 to 40, and
  // the merged image is 40x40. With base hot spot (2,2) and cursor hot spot (10,10): ox = -8, so
  // left = -8 and the base is shifted to 8.
  int ox = TheDrag.baseHotspot.x - dxHotspot, oy = TheDrag.baseHotspot.y - dyHotspot;
  int left = std::min(0, ox), top = std::min(0, oy);
  int right = std::max(base->cx, ox + himlDrag->cx), bottom = std::max(base->cy, oy + himlDrag->cy);
  HIMAGELIST merged = ImageList_Create(right - left, bottom - top, ILC_COLOR32 | ILC_MASK, 1, 1);
  if (!merged) return FALSE;
  size_t n = static_cast<size_t>(merged->cx) * merged->cy;
  std::vector<uint32_t> img(n, 0);
  // The merged image starts fully see-through; only opaque pixels of the two pictures clear the
  // mask.
  std::vector<uint8_t> mask(n, 1);
  auto put = [&](HIMAGELIST from, int index, int dx, int dy, bool masked) {
    for (int y = 0; y < from->cy; ++y)
      for (int x = 0; x < from->cx; ++x) {
        size_t s = static_cast<size_t>(y) * from->cx + x;
        if (masked && from->masks[index][s]) continue;
        size_t d = static_cast<size_t>(y + dy) * merged->cx + (x + dx);
        img[d] = from->images[index][s];
        mask[d] = 0;
      }
  };
  // The base is drawn first, so the cursor picture lies on top wherever both are opaque.
  put(base, 0, -left, -top, true);
  put(himlDrag, iDrag, ox - left, oy - top, (himlDrag->flags & ILC_MASK) != 0);
  merged->images.push_back(std::move(img));
  merged->masks.push_back(std::move(mask));
  ImageList_Destroy(TheDrag.shown);
  TheDrag.shown = merged;
  // The hot spot moves by the same shift as the base picture: in the second example it goes from
  // (2,2) to (10,10).
  TheDrag.hotspot = POINT{TheDrag.baseHotspot.x - left, TheDrag.baseHotspot.y - top};
  if (TheDrag.visible) UpdateDragWindow(true);
  return TRUE;
}

HIMAGELIST ImageList_GetDragImage(POINT* ppt, POINT* pptHotspot) {
  if (!TheDrag.shown) return nullptr;
  // The position is in the lock window's coordinates as last passed to DragEnter or DragMove. The
  // returned list stays owned by the drag and is destroyed by EndDrag.
  if (ppt) *ppt = TheDrag.pos;
  if (pptHotspot) *pptHotspot = TheDrag.hotspot;
  return TheDrag.shown;
}

HWND DragImageWindow() { return TheDrag.window; }

}  // namespace win
