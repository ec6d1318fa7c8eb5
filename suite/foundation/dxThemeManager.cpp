/*
 * Keeps one theme handle per theme class index, opened on demand and then reused, along with a
 * flag that says whether visual styles are active. InitializeThemeManager creates a hidden window.
 * On WM_THEMECHANGED its procedure closes every cached handle, reads the active flag again and
 * calls each subscribed TdxThemeChangedNotificator. Notificators join the list in their
 * constructor, but only after initialization, and leave it in their destructor.
 * LoadVisualStyleLibrary binds new library entry points between a finalize and a fresh initialize,
 * and keeps the subscribers across the switch.
 */
#include "suite/foundation/dxThemeManager.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/forms/Forms.h"

using namespace win;

VXN_IMPLEMENT_CLASS(TdxThemeChangedNotificator, TObject)
VXN_IMPLEMENT_CLASS(TdxThemeChangedEventReceiver, TObject)

namespace {

// Indexed by theme class index; ThemeClassName gives an empty string for any index outside the
// table.
const char16_t* const kClassNames[ThemeClassCount] = {
    u"Button",   u"Clock",      u"ComboBox", u"Edit",     u"ExplorerBar", u"Header",  u"ListView", u"Menu",
    u"Page",     u"Progress",   u"Rebar",    u"ScrollBar", u"Spin",       u"StartPanel", u"Status", u"Tab",
    u"TaskBand", u"TaskBar",    u"ToolBar",  u"ToolTip",  u"TrackBar",    u"TrayNotify", u"TreeView", u"Window"};

struct ThemeEntry {
  HTHEME handle = nullptr;
  std::u16string classList;  // what it was opened with; empty when none
};

struct ManagerState {
  ThemeEntry entries[ThemeClassCount];
  bool themesActive = false;
  std::unique_ptr<TdxThemeChangedEventReceiver> receiver;
  bool subscribersOpen = false;  // the subscriber list exists (library loaded)
  std::vector<TdxThemeChangedNotificator*> subscribers;
};

ManagerState& ThemeState() {
  static ManagerState& state = *new ManagerState;  // its window outlives the display
  return state;
}

bool ValidIndex(int index) { return index >= 0 && index < ThemeClassCount; }

bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
  // Only the ASCII letters a to z are folded, so class lists compare without regard to case in
  // ASCII and exactly otherwise.
  auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char16_t x, char16_t y) { return upper(x) == upper(y); });
}

void NotifySubscribers() {
  // A subscriber may free itself or another one while it is told.
  const std::vector<TdxThemeChangedNotificator*> snapshot = ThemeState().subscribers;
  // Only the copy is walked, so a subscriber added while the loop runs is not told this time.
  for (TdxThemeChangedNotificator* n : snapshot) {
    const auto& live = ThemeState().subscribers;
    if (std::find(live.begin(), live.end(), n) == live.end()) continue;
    if (n->OnThemeChanged) n->OnThemeChanged(n);
  }
}

}  // namespace

const char16_t* ThemeClassName(int Index) { return ValidIndex(Index) ? kClassNames[Index] : u""; }

bool ThemesActive() { return ThemeState().themesActive; }

bool AreThemesAvailable(unsigned Mask) {
  if (!ThemeState().themesActive || !VisualStyleLibraryPresent()) return false;
  // Each class in the mask must open, and the first that fails makes the answer false. With a mask
  // of 0 nothing is opened and only the active flag and the library are checked, which is how
  // OpenThemeByIndex calls it without recursing.
  for (int i = 0; i < ThemeClassCount; ++i)
    if ((Mask & ThemeClassMask(i)) && !OpenThemeByIndex(i)) return false;
  return true;
}

bool IsThemeClassAvailable(int Index) {
  return ThemeState().themesActive && VisualStyleLibraryPresent() && OpenThemeByIndex(Index) != nullptr;
}

HTHEME OpenThemeByIndex(int Index, const char16_t* ClassList) {
  if (!ValidIndex(Index) || !AreThemesAvailable(0)) return nullptr;
  ThemeEntry& entry = ThemeState().entries[Index];
  if (entry.handle) {
    // A cached handle is reused when no class list is given or the same list is asked for,
    // ignoring case; a different list closes the handle and opens it anew.
    if (!ClassList || SameTextIgnoringCase(ClassList, entry.classList)) return entry.handle;
    CloseThemeByIndex(Index);
  }
  // The list is the one given, else the one remembered from the last open, else the class's own
  // name. CloseAllThemes keeps the remembered list, so a handle reopened after a theme change uses
  // the same list.
  std::u16string list = ClassList ? std::u16string(ClassList)
                        : !entry.classList.empty() ? entry.classList
                                                   : std::u16string(kClassNames[Index]);
  const auto& ux = UxThemeEntryPoints();
  HTHEME handle = ux.OpenThemeData ? ux.OpenThemeData(nullptr, list.c_str()) : nullptr;
  if (handle) {
    entry.handle = handle;
    entry.classList = std::move(list);
  } else {
    // A failed open forgets the list, so the next call falls back to the class name.
    entry.classList.clear();
  }
  return handle;
}

HRESULT CloseThemeByIndex(int Index) {
  if (!ValidIndex(Index)) return 0;
  // While themes are unavailable, the cached handle is left open and 1 is returned.
  if (!AreThemesAvailable(0)) return 1;
  ThemeEntry& entry = ThemeState().entries[Index];
  if (!entry.handle) return 0;
  const auto& ux = UxThemeEntryPoints();
  const HRESULT result = ux.CloseThemeData ? ux.CloseThemeData(entry.handle) : E_FAIL;
  entry.handle = nullptr;
  entry.classList.clear();
  return result;
}

void CloseAllThemes() {
  const auto& ux = UxThemeEntryPoints();
  for (ThemeEntry& entry : ThemeState().entries) {
    if (entry.handle && ux.CloseThemeData) ux.CloseThemeData(entry.handle);
    entry.handle = nullptr;
  }
}

// ---------------------------------------------------------------------------

TdxThemeChangedNotificator::TdxThemeChangedNotificator() {
  // A notificator built before InitializeThemeManager or after FinalizeThemeManager is never told
  // of theme changes.
  if (ThemeState().subscribersOpen) ThemeState().subscribers.push_back(this);
}

TdxThemeChangedNotificator::~TdxThemeChangedNotificator() {
  auto& list = ThemeState().subscribers;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

TdxThemeChangedEventReceiver::TdxThemeChangedEventReceiver() {
  FWindowHandle = AllocateHWnd(TWndMethod(this, &TdxThemeChangedEventReceiver::WndProc));
}

TdxThemeChangedEventReceiver::~TdxThemeChangedEventReceiver() {
  // Once the receiver is gone, themes count as inactive.
  ThemeState().themesActive = false;
  DeallocateHWnd(FWindowHandle);
}

void TdxThemeChangedEventReceiver::WndProc(TMessage& Message) {
  // Default processing runs for every message. For WM_THEMECHANGED the handles are dropped before
  // subscribers run, so any OpenThemeByIndex call they make opens fresh handles.
  Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
  if (Message.Msg != WM_THEMECHANGED) return;
  CloseAllThemes();
  ThemeState().themesActive = UxIsThemeActive();
  Message.Result = 0;
  try {
    NotifySubscribers();
  } catch (...) {
    // No exception leaves the window procedure; the application's handler reports it.
    Application->HandleException(this);
  }
}

HWND ThemeChangedReceiverWindow() { return ThemeState().receiver ? ThemeState().receiver->Handle() : nullptr; }

// ---------------------------------------------------------------------------

void InitializeThemeManager() {
  ManagerState& s = ThemeState();
  // Does nothing without the style library or when a receiver already exists, so repeated calls
  // keep the first receiver.
  if (!VisualStyleLibraryPresent() || s.receiver) return;
  s.themesActive = UxIsThemeActive();
  s.receiver = std::make_unique<TdxThemeChangedEventReceiver>();
  s.subscribersOpen = true;
}

void FinalizeThemeManager() {
  ManagerState& s = ThemeState();
  if (!VisualStyleLibraryPresent()) return;
  s.receiver.reset();
  CloseAllThemes();
  s.themesActive = false;
  s.subscribersOpen = false;
  // Subscribers are dropped here, so only notificators created afterwards, or those kept by
  // LoadVisualStyleLibrary, hear of later changes.
  s.subscribers.clear();
}

void LoadVisualStyleLibrary(TdxUxThemeLookup Lookup) {
  ManagerState& s = ThemeState();
  // The subscribers of a test's library stay subscribed over the switch.
  std::vector<TdxThemeChangedNotificator*> keep = std::move(s.subscribers);
  FinalizeThemeManager();
  // Remembered class lists are cleared, so the next open of each class uses its own name.
  for (ThemeEntry& entry : s.entries) entry.classList.clear();
  BindVisualStyleLibrary(Lookup);
  InitializeThemeManager();
  if (s.subscribersOpen) s.subscribers = std::move(keep);
}
