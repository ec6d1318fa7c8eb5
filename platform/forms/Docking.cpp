/*
 * Runs dock drags and programmatic docking. StartDockDrag builds the drag object, DockDragTo runs
 * on each mouse move and moves a halftone XOR frame over the screen, and DockDragDone ends the
 * drag by erasing the frame and then docking, floating or cancelling. The registry of dock sites
 * in Sites() and the FrameShown flag are shared across those three calls, so they must run in that
 * order for one drag at a time. TControl::Dock does the host bookkeeping that every path goes
 * through: the host pointer, the host's client list and the removal notice.
 */
#include "platform/forms/Docking.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/forms/CustomForms.h"
#include "platform/forms/DockForm.h"
#include "platform/forms/Forms.h"
#include "platform/forms/FormsPrivate.h"
#include "platform/forms/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/GdiBlit.h"
#include "platform/win/GdiScopes.h"
#include "platform/win/Painting.h"

using namespace win;

// The dock machinery below reaches the controls' protected dock handlers.
struct TDockAccess {
  // The start handler may hand back its own drag object through the reference; StartDockDrag reads
  // it to decide who owns the object.
  static void StartDock(TControl* c, TDragDockObject*& o) { c->DoStartDock(o); }
  static void EndDock(TControl* c, TObject* t, TPoint p) { c->DoEndDock(t, p.X, p.Y); }
  static void Canceled(TControl* c) { c->DragCanceled(); }
  static void PositionDockRect(TControl* c, TDragDockObject* o) { c->PositionDockRect(o); }
  static void CalcDockSizes(TControl* c) { c->CalcDockSizes(); }
  static TWinControl* CreateFloatHost(TControl* c, const TRect& r) { return c->CreateFloatingDockSite(r); }
  // Returned by reference, so the forget functions can clear a client's host directly, without
  // Dock and its events.
  static TWinControl*& Host(TControl* c) { return c->HostDockSite_; }
  static std::vector<TControl*>& Clients(TWinControl* w) { return w->DockClients_; }
};

namespace {

// Holds every control whose DockSite is set, in the order each became a site; FindDockSite falls
// back to the first candidate in this order. As a function-local static, it is built on first use.
std::vector<TWinControl*>& Sites() {
  static std::vector<TWinControl*> sites;
  return sites;
}

// The dock rect's frame is on the screen (drawn by a move past the threshold).
bool FrameShown = false;

// Removes every occurrence of c, so a duplicate entry goes as well.
void Erase(std::vector<TControl*>& list, TControl* c) { list.erase(std::remove(list.begin(), list.end(), c), list.end()); }

// An 8 by 8 checkerboard: the frame inverts every other pixel.
std::unique_ptr<TBitmap> HalftoneBitmap() {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(8, 8);
  // An odd x + y gives black, so (0,0) is white and (1,0) is black.
  for (Integer y = 0; y < 8; ++y)
    for (Integer x = 0; x < 8; ++x) bmp->Canvas()->SetPixels(x, y, (x + y) % 2 ? clBlack : clWhite);
  return bmp;
}

// Draws the frame as four strips of width w with PATINVERT, so drawing the same rect a second time
// restores the screen. The strips never overlap, which matters because an overlap would invert
// twice and vanish. For 100 by 50 with w 4, the top and bottom strips are 96 by 4 and the side
// strips are 4 by 46.
void InvertFrame(const TRect& r, Integer w, TBrush* brush) {
  WindowDc dc(nullptr);
  ObjectSelection selected(dc.Dc(), brush->Handle());
  PatBlt(dc.Dc(), r.Left + w, r.Top, r.Width() - w, w, PATINVERT);
  PatBlt(dc.Dc(), r.Right - w, r.Top + w, w, r.Height() - w, PATINVERT);
  PatBlt(dc.Dc(), r.Left, r.Bottom - w, r.Width() - w, w, PATINVERT);
  PatBlt(dc.Dc(), r.Left, r.Top, w, r.Height() - w, PATINVERT);
}

// Only a control with a floating class can float; CMFloat and DockDragDone both check this.
bool CanFloat(TControl* c) { return c->FloatingDockSiteClass != nullptr; }

// A control that is itself an instance of its floating class floats as its own top-level window
// with no host, and CreateFloatingDockSite returns null for it.
bool FloatsItself(const TControl* c) { return c->FloatingDockSiteClass && c->InheritsFrom(c->FloatingDockSiteClass); }

// Forms go through Show so their show handling and window state apply; any other window is made
// visible and its native window is shown directly.
void ShowTopLevel(TWinControl* w) {
  if (auto* form = dynamic_cast<TForm*>(w)) {
    if (form->Visible() && !form->HandleAllocated()) form->SetVisible(false);  // Show makes the window
    form->Show();
    return;
  }
  w->SetVisible(true);
  ShowWindow(w->Handle(), SW_SHOW);
}

// Floats a control at a screen rectangle: in a new host, or as a window of
// its own.
void FloatControl(TControl* c, const TRect& r) {
  // This is null when the control floats itself or when its class makes no window control; the
  // control then undocks to r with no parent.
  if (TWinControl* host = TDockAccess::CreateFloatHost(c, r)) {
    c->Dock(host, host->ClientRect());
    ShowTopLevel(host);
    return;
  }
  c->Dock(nullptr, r);
  if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Visible()) ShowTopLevel(w);
}

}  // namespace

// ---------------------------------------------------------------------------

VXN_IMPLEMENT_CLASS(TDragDockObject, TBaseDragControlObject)

TDragDockObject::TDragDockObject(TControl* AControl)
    : TBaseDragControlObject(AControl), Brush_(std::make_unique<TBrush>()) {
  Brush_->SetBitmap(HalftoneBitmap().get());
}

TDragDockObject::~TDragDockObject() = default;

// Gives the default cursor whatever the acceptance or position.
TCursor TDragDockObject::GetDragCursor(bool Accepted, Integer X, Integer Y) {
  (void)Accepted;
  (void)X;
  (void)Y;
  return crDefault;
}

// On each axis where the mouse lies outside ARect, shifts DockRect by the distance to ARect's
// nearer edge. Example: with Left 100, Right 200 and DragPos.X 250, the offsets are -150 and -50,
// so dx is -50 and the rect moves 50 to the right, which puts its right edge on the mouse when
// ARect is DockRect.
void TDragDockObject::AdjustDockRect(const TRect& ARect) {
  // The nearer edge moves onto the mouse.
  auto nearer = [](Integer a, Integer b) { return std::abs(a) < std::abs(b) ? a : b; };
  Integer dx = 0, dy = 0;
  if (ARect.Left > DragPos.X || ARect.Right < DragPos.X) dx = nearer(ARect.Left - DragPos.X, ARect.Right - DragPos.X);
  if (ARect.Top > DragPos.Y || ARect.Bottom < DragPos.Y) dy = nearer(ARect.Top - DragPos.Y, ARect.Bottom - DragPos.Y);
  DockRect = {DockRect.Left - dx, DockRect.Top - dy, DockRect.Right - dx, DockRect.Bottom - dy};
}

// Drawing uses DockRect and erasing uses EraseDockRect. DockDragTo copies DockRect into
// EraseDockRect after each draw, so the erase inverts exactly what is on screen.
void TDragDockObject::DrawDragDockImage() { InvertFrame(DockRect, FrameWidth(), Brush_.get()); }

void TDragDockObject::EraseDragDockImage() { InvertFrame(EraseDockRect, FrameWidth(), Brush_.get()); }

// Dock sites ------------------------------------------------------------------

Integer DockSiteCount() { return static_cast<Integer>(Sites().size()); }

// at() throws std::out_of_range for an index outside 0 to DockSiteCount() - 1.
TWinControl* DockSites(Integer Index) { return Sites().at(static_cast<size_t>(Index)); }

// Keeps the sites that are showing and are neither the client nor inside it, and whose influence
// rect (from GetSiteInfo and its handler) contains Pos while CanDock stays true.
TWinControl* FindDockSite(TControl* Client, const TPoint& Pos) {
  std::vector<TWinControl*> candidates;
  auto* clientWindow = dynamic_cast<TWinControl*>(Client);
  for (TWinControl* site : Sites()) {
    if (site == Client || !site->Showing() || (clientWindow && clientWindow->ContainsControl(site))) continue;
    TRect influence;
    bool canDock = true;
    site->GetSiteInfo(Client, influence, Pos, canDock);
    if (canDock && forms::PtInRect(influence, Pos)) candidates.push_back(site);
  }
  if (candidates.empty()) return nullptr;
  // In front: the innermost candidate under the mouse; near a site but over
  // none, the first.
  for (TControl* c = FindControl(WindowFromPoint(POINT{Pos.X, Pos.Y})); c; c = c->Parent())
    if (std::find(candidates.begin(), candidates.end(), c) != candidates.end()) return static_cast<TWinControl*>(c);
  return candidates.front();
}

// The early return keeps at most one registry entry per site.
void TWinControl::SetDockSite(bool Value) {
  if (DockSite_ == Value) return;
  DockSite_ = Value;
  auto& sites = Sites();
  if (Value)
    sites.push_back(this);
  else
    sites.erase(std::remove(sites.begin(), sites.end(), this), sites.end());
}

// Drops a departing site from the registry and clears each client's host pointer without any
// undock events.
void forms::ForgetDockSite(TWinControl* Site) {
  auto& sites = Sites();
  sites.erase(std::remove(sites.begin(), sites.end(), Site), sites.end());
  for (TControl* c : TDockAccess::Clients(Site)) TDockAccess::Host(c) = nullptr;
  TDockAccess::Clients(Site).clear();
}

// When the host is itself being destroyed, only the bookkeeping is done. Otherwise the client
// undocks in place, and Dock removes it from the host's client list and tells the host through
// DoRemoveDockClient.
void forms::ForgetDockClient(TControl* Control) {
  TWinControl* host = TDockAccess::Host(Control);
  if (!host) return;
  if (host->ComponentState().Contains(csDestroying)) {
    Erase(TDockAccess::Clients(host), Control);
    TDockAccess::Host(Control) = nullptr;
    return;
  }
  // The host hears of the client's going as of an undock.
  host->Perform(CM_UNDOCKCLIENT, 0, reinterpret_cast<LPARAM>(Control));
  Control->SetParent(nullptr);
  Control->Dock(nullptr, Control->BoundsRect());
  TDockAccess::Host(Control) = nullptr;
}

// Docking a control ----------------------------------------------------------------

bool TControl::Floating() const {
  // A control that is its own floating class floats when it has neither host nor parent. Any other
  // control floats while its host is an instance of its floating class.
  if (!FloatingDockSiteClass) return false;
  if (FloatsItself(this)) return !HostDockSite_ && !Parent_;
  return HostDockSite_ && HostDockSite_->InheritsFrom(FloatingDockSiteClass);
}

// The undock size is taken only while floating, so a size a site imposed on a docked control never
// becomes the floating size.
void TControl::CalcDockSizes() {
  if (!Floating()) return;
  UndockWidth_ = Width_;
  UndockHeight_ = Height_;
}

// ARect is in the new site's client coordinates, and a null site undocks. The old host is told
// last, through DoRemoveDockClient, once the client lists and HostDockSite_ already describe the
// new state.
void TControl::Dock(TWinControl* NewDockSite, const TRect& ARect) {
  TWinControl* previous = HostDockSite_;
  TRect r = ARect;
  {
    // During DoDock, HostDockSite_ still holds the old host. The ScopeExit clears csDocking even
    // when DoDock throws.
    ControlState += csDocking;
    ScopeExit docked([this] { ControlState -= csDocking; });
    DoDock(NewDockSite, r);
  }
  if (previous != NewDockSite) {
    if (previous) Erase(previous->DockClients_, this);
    // A target that is not a dock site becomes the parent but does not list the control as a
    // client.
    if (NewDockSite && NewDockSite->DockSite()) NewDockSite->DockClients_.push_back(this);
  }
  HostDockSite_ = NewDockSite;
  if (previous && previous != NewDockSite) previous->DoRemoveDockClient(this);
}

void TControl::DoDock(TWinControl* NewDockSite, TRect& ARect) {
  // A graphic control's old place is repainted before it moves.
  if (!dynamic_cast<TWinControl*>(this)) InvalidateControl(Visible_, false);
  if (Parent_ != NewDockSite)
    UpdateBoundsRect(ARect);
  else
    SetBoundsRect(ARect);
  // With no site the control loses its parent, so ARect stands for its top-level place.
  if (NewDockSite)
    NewDockSite->DoAddDockClient(this, ARect);
  else
    SetParent(nullptr);
}

// With no site, the control floats at its current screen top-left with its undock size; for
// example, Left 10 and Top 20 in a parent whose client origin is at (100,200) give (110,220).
// Otherwise the drop is simulated: the drag rect is the control's current screen bounds, dropped
// at its top-left, so CMDockClient places it on the same screen spot.
bool TControl::ManualDock(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide) {
  if (!NewDockSite) {
    TPoint topLeft{Left_, Top_};
    if (Parent_) topLeft = Parent_->ClientToScreen(topLeft);
    return ManualFloat({topLeft.X, topLeft.Y, topLeft.X + UndockWidth(), topLeft.Y + UndockHeight()});
  }
  CalcDockSizes();
  // Returns false, with nothing changed, when the current host's OnUnDock refuses.
  if (HostDockSite_ && !HostDockSite_->DoUnDock(NewDockSite, this)) return false;
  TDragDockObject object(this);
  TRect r = BoundsRect();
  if (Parent_) {
    TPoint origin = Parent_->ClientToScreen({0, 0});
    r = {r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y};
  }
  object.DragTarget = NewDockSite;
  object.DropAlign = ControlSide;
  object.DropOnControl = DropControl;
  object.DockRect = r;
  TPoint drop = NewDockSite->ScreenToClient({r.Left, r.Top});
  NewDockSite->DockDrop(&object, drop.X, drop.Y);
  return true;
}

bool TControl::ManualFloat(const TRect& ScreenPos) {
  if (HostDockSite_ && !HostDockSite_->DoUnDock(nullptr, this)) return false;
  FloatControl(this, ScreenPos);
  return true;
}

// The host is owned by Application. It gets Bounds' top-left and keeps its own size, then its
// client area takes Bounds' size, so the control can fill the client area and the frame adds to
// the outer size.
TWinControl* TControl::CreateFloatingDockSite(const TRect& Bounds) {
  if (!FloatingDockSiteClass || FloatsItself(this)) return nullptr;
  auto* host = dynamic_cast<TWinControl*>(CreateComponent(FloatingDockSiteClass, Application));
  if (!host) return nullptr;
  host->SetBounds(Bounds.Left, Bounds.Top, host->Width(), host->Height());
  host->SetClientWidth(Bounds.Width());
  host->SetClientHeight(Bounds.Height());
  return host;
}

// LParam carries the drag object that DockDragDone sends.
void TControl::CMFloat(TMessage& Message) {
  auto* source = reinterpret_cast<TDragDockObject*>(Message.LParam);
  if (CanFloat(this)) FloatControl(this, source->DockRect);
}

// Keeps the mouse at the same fraction of the rect as when the drag began. Example: an undock size
// of 200 by 100, fractions 0.25 and 0.5 and DragPos (500,300) give left 450, top 250 and the rect
// 450,250,650,350. AdjustDockRect pulls the rect onto the mouse only when a fraction lay outside 0
// to 1.
void TControl::PositionDockRect(TDragDockObject* DragDockObject) {
  TControl* c = DragDockObject->Control;
  Integer w = c->UndockWidth(), h = c->UndockHeight();
  // The mouse keeps its place in the control, scaled to the floating size.
  auto left = static_cast<Integer>(std::lround(DragDockObject->DragPos.X - w * DragDockObject->MouseDeltaX));
  auto top = static_cast<Integer>(std::lround(DragDockObject->DragPos.Y - h * DragDockObject->MouseDeltaY));
  DragDockObject->DockRect = {left, top, left + w, top + h};
  DragDockObject->AdjustDockRect(DragDockObject->DockRect);
}

// Left null by the handler, the object is made by StartDockDrag.
void TControl::DoStartDock(TDragDockObject*& DragObject) { OnStartDock(this, DragObject); }

void TControl::DoEndDock(TObject* Target, Integer X, Integer Y) { OnEndDock(this, Target, X, Y); }

// Skipped when undocked, during a drag, or while loading or destroying. The record lives on the
// stack, which is enough for the synchronous Perform.
void TControl::SendDockNotification(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!HostDockSite_ || DragObject() || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDestroying))
    return;
  TDockNotifyRec rec{Msg, WParam, LParam};
  HostDockSite_->Perform(CM_DOCKNOTIFICATION, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&rec));
}

// The dock site's side --------------------------------------------------------------

void TWinControl::DoAddDockClient(TControl* Client, const TRect& ARect) {
  (void)ARect;
  // ARect goes unused because DoDock has already set the bounds.
  Client->SetParent(this);
}

// X and Y travel as 16-bit words of LParam. OnDockDrop runs only when CM_DOCKCLIENT gives a result
// of 0 or more, as CMDockClient does.
void TWinControl::DockDrop(TDragDockObject* Source, Integer X, Integer Y) {
  if (Perform(CM_DOCKCLIENT, reinterpret_cast<WPARAM>(Source), MAKELPARAM(static_cast<WORD>(X), static_cast<WORD>(Y))) >= 0 &&
      OnDockDrop)
    OnDockDrop(this, Source, X, Y);
}

// The rect is first placed at the floating size, so a handler in DoDockOver sees it and may
// replace it with a docked shape.
void TWinControl::DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  PositionDockRect(Source);
  DoDockOver(Source, X, Y, State, Accept);
}

void TWinControl::DoDockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  if (OnDockOver) OnDockOver(this, Source, X, Y, State, Accept);
}

// CanDock stays as the caller set it (FindDockSite passes true) unless OnGetSiteInfo changes it. A
// window rect of 100,100,300,200 gives an influence rect of 90,90,310,210.
void TWinControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
  RECT r{};
  GetWindowRect(Handle(), &r);
  // A drag docks a little before it reaches the site.
  InfluenceRect = {r.left - 10, r.top - 10, r.right + 10, r.bottom + 10};
  if (OnGetSiteInfo) OnGetSiteInfo(this, Client, InfluenceRect, MousePos, CanDock);
}

// A null NewTarget means the client is being floated.
bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  bool allow = true;
  if (OnUnDock) OnUnDock(this, Client, NewTarget, allow);
  return allow;
}

// Converts DockRect to client coordinates: with the origin at (100,200), a DockRect of
// 150,250,350,350 becomes 50,50,250,150.
void TWinControl::CMDockClient(TMessage& Message) {
  auto* source = reinterpret_cast<TDragDockObject*>(Message.WParam);
  TPoint origin = ClientToScreen({0, 0});
  TRect r = source->DockRect;
  r = {r.Left - origin.X, r.Top - origin.Y, r.Right - origin.X, r.Bottom - origin.Y};
  // Mended: the realign after the dock runs in the normal path, where a
  // resize or align handler that raises reaches the caller; a dock that
  // raises drops the align count quietly.
  DisableAlign();
  ScopeExit quiet([this] { EnableAlignQuietly(); });
  source->Control->Dock(this, r);
  // The ScopeExit is dismissed only after Dock returns, so exactly one of the two re-enables runs.
  quiet.Dismiss();
  EnableAlign();
  Message.Result = 0;
}

void TWinControl::CMUnDockClient(TMessage& Message) { Message.Result = 0; }

void TWinControl::CMDockNotification(TMessage& Message) { (void)Message; }

// A dock drag ---------------------------------------------------------------------

TDragDockObject* forms::StartDockDrag(TControl* Control, const TPoint& Pos, bool& OwnsObject) {
  // OwnsObject tells the caller to delete the object, and it is true only when the start handler
  // supplied none.
  TDragDockObject* object = nullptr;
  TDockAccess::StartDock(Control, object);
  OwnsObject = object == nullptr;
  if (!object) object = new TDragDockObject(Control);
  // Refreshes the undock size before the drag, so PositionDockRect uses the current floating size.
  TDockAccess::CalcDockSizes(Control);
  TPoint origin = Control->Parent() ? Control->Parent()->ClientToScreen({Control->Left(), Control->Top()})
                                    : TPoint{Control->Left(), Control->Top()};
  object->DockRect = {origin.X, origin.Y, origin.X + Control->Width(), origin.Y + Control->Height()};
  object->EraseDockRect = object->DockRect;
  object->DragPos = Pos;
  // The fraction of the control's width at the mouse: a control at screen x 100 and 200 wide, with
  // the mouse at 150, gives 0.25. A zero size leaves the field as it was.
  if (Control->Width() > 0) object->MouseDeltaX = double(Pos.X - origin.X) / Control->Width();
  if (Control->Height() > 0) object->MouseDeltaY = double(Pos.Y - origin.Y) / Control->Height();
  // Nothing is drawn yet, so the first move draws without erasing.
  FrameShown = false;
  return object;
}

namespace {

// The answer starts as true, and the site's handler may clear it.
bool AskDockOver(TDragDockObject& Object, TWinControl* Site, TDragState State) {
  bool accept = true;
  Site->DockOver(&Object, Object.DragTargetPos.X, Object.DragTargetPos.Y, State, accept);
  return accept;
}

}  // namespace

// Sends dsDragLeave to the old target, dsDragEnter to the new one, then dsDragMove. After each
// call it returns at once if the handler left another control, or none, being dragged.
void forms::DockDragTo(TDragDockObject& Object, const TPoint& Pos) {
  TControl* control = Object.Control;
  Object.DragPos = Pos;
  TWinControl* site = FindDockSite(control, Pos);
  auto* current = static_cast<TWinControl*>(Object.DragTarget);
  if (site != current) {
    if (current) {
      AskDockOver(Object, current, dsDragLeave);
      if (DragControl() != control) return;
    }
    Object.DragTarget = site;
    if (site) {
      Object.DragTargetPos = site->ScreenToClient(Pos);
      AskDockOver(Object, site, dsDragEnter);
      if (DragControl() != control) return;
    }
  }
  bool accepted = false;
  if (site) {
    Object.DragTargetPos = site->ScreenToClient(Pos);
    accepted = AskDockOver(Object, site, dsDragMove);
    if (DragControl() != control) return;
  }
  // Over no site that takes it, the control would float.
  Object.Floating = !accepted;
  if (!accepted) TDockAccess::PositionDockRect(control, &Object);
  // Redraws only when the rect changed: the old frame is inverted back first, then the new one is
  // drawn and remembered.
  if (FrameShown && Object.DockRect == Object.EraseDockRect) return;
  if (FrameShown) Object.EraseDragDockImage();
  Object.DrawDragDockImage();
  Object.EraseDockRect = Object.DockRect;
  FrameShown = true;
}

// The drop goes to the target if it accepts once more and Drop is set. Otherwise the control
// floats if the last move found no accepting site and it can float. The current host may veto
// either.
void forms::DockDragDone(TDragDockObject& Object, bool Drop) {
  if (FrameShown) Object.EraseDragDockImage();
  FrameShown = false;
  TControl* control = Object.Control;
  auto* site = static_cast<TWinControl*>(Object.DragTarget);
  // Asking once more decides whether the site takes the drop.
  bool accepted = site && AskDockOver(Object, site, dsDragLeave) && Drop;
  TPoint pos = accepted ? Object.DragTargetPos : TPoint{0, 0};
  TObject* target = nullptr;
  // Set before any drop, so handlers called below can see it.
  Object.Cancelling = !Drop;
  TWinControl* host = control->HostDockSite();
  if (accepted) {
    if (!host || host->DoUnDock(site, control)) {
      site->DockDrop(&Object, pos.X, pos.Y);
      Object.Dropped = true;
      target = site;
    }
  } else if (Drop && Object.Floating && CanFloat(control)) {
    if (!host || host->DoUnDock(nullptr, control)) {
      control->Perform(CM_FLOAT, 0, reinterpret_cast<LPARAM>(&Object));
      Object.Dropped = true;
      target = control->HostDockSite();  // the floating host; nil for a control floating itself
    }
  }
  // Reached when nothing was dropped or floated, including after a veto; OnEndDock runs in every
  // case, with pos (0,0) unless docked.
  if (!Object.Dropped) TDockAccess::Canceled(control);
  TDockAccess::EndDock(control, target, pos);
}
