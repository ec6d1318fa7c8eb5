/*
 * Builds a tree view editor as a container wrapping a native tree. TcxCustomTreeView creates an
 * inner TcxCustomInnerTreeView from a class object, docks it client-aligned without a border and
 * links the two both ways. The inner tree forwards keys, mouse, clicks, focus and drags to the
 * container. After each event that can move or resize its content, it asks the container to resync
 * its own scroll bars from the tree. In the other direction, the container's scroll bars drive the
 * tree through ScrollContent, and reflected notifications addressed to the container are handed
 * back to the tree; TcxTreeView publishes the tree's properties and events with their defaults.
 */
#include "suite/editors/cxTreeView.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/UpdateBracket.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/GdiShapes.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysParams.h"
#include "platform/win/Windows.h"
#include "suite/editors/InnerControlForwarding.h"
#include "suite/editors/cxContainerViewInfo.h"

using namespace win;

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomInnerTreeView, TTreeView)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomTreeView, TcxContainer)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxTreeView, TcxCustomTreeView)

VXN_PUBLISH(TcxTreeView) {
  using C = TcxTreeView;
  // Height 100 and Width 120 match the 120 by 100 size that the container constructor gives
  // itself, so a new control starts at its published defaults.
  P.Redeclare("Height").Default(100);
  P.Redeclare("Width").Default(120);
  P.Redeclare("ParentColor").Default(false);
  P.Property("Style", &C::Style, &C::SetStyle);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
// Each use publishes a property bound to C::Name and C::SetName, e.g. Indent binds C::Indent and
// C::SetIndent.
#define CX_PUBLISH_TREE_PROPERTY(Name) P.Property(#Name, &C::Name, &C::Set##Name)
  CX_PUBLISH_TREE_PROPERTY(AutoExpand).Default(false);
  CX_PUBLISH_TREE_PROPERTY(ChangeDelay).Default(0);
  CX_PUBLISH_TREE_PROPERTY(HideSelection).Default(true);
  CX_PUBLISH_TREE_PROPERTY(HotTrack).Default(false);
  CX_PUBLISH_TREE_PROPERTY(Images);
  CX_PUBLISH_TREE_PROPERTY(Items);
  CX_PUBLISH_TREE_PROPERTY(Indent).Default(19);
  CX_PUBLISH_TREE_PROPERTY(MultiSelect).Default(false);
  // The default is the bit pattern of a set holding only msControlSelect, widened to int64_t.
  CX_PUBLISH_TREE_PROPERTY(MultiSelectStyle).Default(static_cast<int64_t>(TMultiSelectStyle{msControlSelect}.Bits()));
  CX_PUBLISH_TREE_PROPERTY(ReadOnly).Default(false);
  CX_PUBLISH_TREE_PROPERTY(RightClickSelect).Default(false);
  CX_PUBLISH_TREE_PROPERTY(RowSelect).Default(false);
  CX_PUBLISH_TREE_PROPERTY(ShowButtons).Default(true);
  CX_PUBLISH_TREE_PROPERTY(ShowLines).Default(true);
  CX_PUBLISH_TREE_PROPERTY(ShowRoot).Default(true);
  CX_PUBLISH_TREE_PROPERTY(SortType).Default(stNone);
  CX_PUBLISH_TREE_PROPERTY(StateImages);
  CX_PUBLISH_TREE_PROPERTY(ToolTips).Default(true);
#undef CX_PUBLISH_TREE_PROPERTY
// Events bind GetName and SetName, e.g. OnChange binds C::GetOnChange and C::SetOnChange.
#define CX_PUBLISH_TREE_EVENT(Name) P.Event(#Name, &C::Get##Name, &C::Set##Name)
  CX_PUBLISH_TREE_EVENT(OnAddition);
  CX_PUBLISH_TREE_EVENT(OnAdvancedCustomDraw);
  CX_PUBLISH_TREE_EVENT(OnAdvancedCustomDrawItem);
  CX_PUBLISH_TREE_EVENT(OnCancelEdit);
  CX_PUBLISH_TREE_EVENT(OnChange);
  CX_PUBLISH_TREE_EVENT(OnChanging);
  CX_PUBLISH_TREE_EVENT(OnCollapsed);
  CX_PUBLISH_TREE_EVENT(OnCollapsing);
  CX_PUBLISH_TREE_EVENT(OnCompare);
  CX_PUBLISH_TREE_EVENT(OnCustomDraw);
  CX_PUBLISH_TREE_EVENT(OnCustomDrawItem);
  CX_PUBLISH_TREE_EVENT(OnDeletion);
  CX_PUBLISH_TREE_EVENT(OnEditing);
  CX_PUBLISH_TREE_EVENT(OnEdited);
  CX_PUBLISH_TREE_EVENT(OnExpanding);
  CX_PUBLISH_TREE_EVENT(OnExpanded);
  CX_PUBLISH_TREE_EVENT(OnGetImageIndex);
  CX_PUBLISH_TREE_EVENT(OnGetSelectedIndex);
  CX_PUBLISH_TREE_EVENT(OnCreateNodeClass);
#undef CX_PUBLISH_TREE_EVENT
}

namespace {

// Messages after which the tree's scroll bars may have changed.
bool ChangesScrollBars(UINT AMsg) {
  switch (AMsg) {
    case WM_WINDOWPOSCHANGED:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case TVM_INSERTITEMA:
    // Every other message returns false, so WndProc's default path skips the resync for it.
    case CM_SHOWINGCHANGED: return true;
    default: return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TcxCustomInnerTreeView

TcxCustomInnerTreeView::TcxCustomInnerTreeView(TComponent* AOwner) : TTreeView(AOwner) {
  // FCanvas wraps the tree's own canvas. FLookAndFeel belongs to this tree, and the container
  // constructor later gives it the style's look and feel as master.
  FCanvas = std::make_unique<TcxCanvas>(Canvas());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  // The tree draws no border and keeps its own color, but takes its parent's font; csDoubleClicks
  // lets double clicks reach DblClick.
  SetBorderStyle(bsNone);
  ControlStyle += csDoubleClicks;
  SetParentColor(false);
  SetParentFont(true);
}

TcxCustomInnerTreeView::~TcxCustomInnerTreeView() {
  // The container link is dropped first, then the look and feel, then the canvas wrapper.
  FContainer = nullptr;
  FLookAndFeel.reset();
  FCanvas.reset();
}

TcxContainer* TcxCustomInnerTreeView::ControlContainer() { return FContainer; }

// Callers run this after the tree has handled its event, so the container reads the tree's updated
// scroll state; with no container it does nothing.
void TcxCustomInnerTreeView::SyncContainerScrollBars() {
  if (FContainer) FContainer->SyncScrollBarsFromInner(false);
}

// True only with a container whose horizontal and vertical bars both exist and are visible, the
// one case in which a grip corner shows.
bool TcxCustomInnerTreeView::BothContainerBarsShown() const {
  if (!FContainer) return false;
  TcxControlScrollBar* h = FContainer->HScrollBar();
  TcxControlScrollBar* v = FContainer->VScrollBar();
  return h && v && h->Visible() && v->Visible();
}

// The corner between the container's bars lies over the tree's frame, where
// neither bar paints.
void TcxCustomInnerTreeView::PaintSizeGrip() {
  if (!IsGetScrollBarInfoAvailable() || !BothContainerBarsShown() || !HandleAllocated()) return;
  // The grip rect is relative to the whole window, matching GetWindowDC, which draws over the
  // non-client frame too; ScopeExit returns the DC on every exit after it is obtained.
  const TRect grip = InnerControlSizeGripRect(this);
  const RECT r{grip.Left, grip.Top, grip.Right, grip.Bottom};
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  ScopeExit release([this, dc] { ReleaseDC(Handle(), dc); });
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
}

void TcxCustomInnerTreeView::CreateWnd() {
  TTreeView::CreateWnd();
  SyncContainerScrollBars();
}

void TcxCustomInnerTreeView::Expand(TTreeNode* Node) {
  TTreeView::Expand(Node);
  SyncContainerScrollBars();
}

void TcxCustomInnerTreeView::Collapse(TTreeNode* Node) {
  TTreeView::Collapse(Node);
  SyncContainerScrollBars();
}

void TcxCustomInnerTreeView::Change(TTreeNode* Node) {
  TTreeView::Change(Node);
  SyncContainerScrollBars();
}

void TcxCustomInnerTreeView::CNNotify(TMessage& Message) {
  // The tree handles the notification first. Only TVN_DELETEITEMA then triggers a resync, and a
  // null LParam ends the method.
  TTreeView::WndProc(Message);
  auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
  if (!header || header->code != TVN_DELETEITEMA) return;
  SyncContainerScrollBars();
  // The tree tells of a deletion before the node goes: the bars follow
  // once it has gone.
  if (FContainer) FContainer->PostUpdateScrollBars();
}

void TcxCustomInnerTreeView::DefaultHandler(TMessage& Message) {
  // The container gets the first chance at each default-handled message; a true return keeps the
  // message from the tree's default handling.
  if (FContainer && FContainer->HandleInnerDefaultMessage(Message)) return;
  TTreeView::DefaultHandler(Message);
}

// --- forwarding -------------------------------------------------------------

void TcxCustomInnerTreeView::Click() {
  // Click, double-click and mouse events run on the tree first and are then forwarded, so the
  // container sees the tree's state after the event.
  TTreeView::Click();
  InnerControlForwarding::Click(FContainer);
}

void TcxCustomInnerTreeView::DblClick() {
  TTreeView::DblClick();
  InnerControlForwarding::DblClick(FContainer);
}

bool TcxCustomInnerTreeView::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  // The container is asked first; if it returns true, the short-circuit keeps the tree from
  // scrolling.
  return InnerControlForwarding::MouseWheel(FContainer, Shift, WheelDelta, MousePos) ||
         TTreeView::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TcxCustomInnerTreeView::KeyDown(Word& Key, TShiftState Shift) {
  // The container sees the key first and can consume it by setting Key to 0, which keeps it from
  // the tree.
  InnerControlForwarding::KeyDown(FContainer, Key, Shift);
  if (Key != 0) TTreeView::KeyDown(Key, Shift);
}

void TcxCustomInnerTreeView::KeyPress(char32_t& Key) {
  // Tab is cleared before the container sees it and Enter only after. So the container can still
  // act on U'\r', but neither key reaches the tree.
  if (Key == U'\t') Key = 0;
  InnerControlForwarding::KeyPress(FContainer, Key);
  if (Key == U'\r') Key = 0;
  if (Key != 0) TTreeView::KeyPress(Key);
}

void TcxCustomInnerTreeView::KeyUp(Word& Key, TShiftState Shift) {
  // Tab key-ups are dropped for both container and tree, in line with KeyPress.
  if (Key == VK_TAB) Key = 0;
  InnerControlForwarding::KeyUp(FContainer, Key, Shift);
  if (Key != 0) TTreeView::KeyUp(Key, Shift);
}

void TcxCustomInnerTreeView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TTreeView::MouseDown(Button, Shift, X, Y);
  InnerControlForwarding::MouseDown(FContainer, this, Button, Shift, X, Y);
}

void TcxCustomInnerTreeView::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TTreeView::MouseMove(Shift, X, Y);
  InnerControlForwarding::MouseMove(FContainer, this, Shift, X, Y);
}

void TcxCustomInnerTreeView::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TTreeView::MouseUp(Button, Shift, X, Y);
  InnerControlForwarding::MouseUp(FContainer, this, Button, Shift, X, Y);
}

// Drag and drop over the tree is for the container's handlers alone.
void TcxCustomInnerTreeView::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  InnerControlForwarding::DragOver(FContainer, this, Source, X, Y, State, Accept);
}

void TcxCustomInnerTreeView::DragDrop(TObject* Source, Integer X, Integer Y) {
  InnerControlForwarding::DragDrop(FContainer, this, Source, X, Y);
}

// --- messages ------------------------------------------------------------------

void TcxCustomInnerTreeView::WndProc(TMessage& Message) {
  // The container may claim dialog keys before anything else, and then the tree never sees the
  // message.
  if (FContainer && FContainer->HandleInnerDialogKey(Message)) return;
  const bool designing = ComponentState().Contains(csDesigning);
  switch (Message.Msg) {
    // WM_RBUTTONUP passes untouched: this tree asks for its context menu
    // from the button-up itself, so that request is the only one a right
    // click makes and the container must get it, not swallow it.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // When the container is set to automatic dock dragging and is not being designed, a left
      // press or double click starts docking the container and never reaches the tree.
      if (FContainer && FContainer->DragMode() == dmAutomatic && FContainer->GetDragKind() == dkDock && !designing) {
        FContainer->BeginDrag(false);
        return;
      }
      // Otherwise a press goes to the tree here, while a double click breaks to the default path
      // below.
      if (Message.Msg == WM_LBUTTONDOWN) {
        TTreeView::WndProc(Message);
        // A drag of the tree's own is the container's.
        if (FContainer && Dragging()) {
          CancelDrag();
          FContainer->BeginDrag(false);
        }
        return;
      }
      break;
    case WM_GETDLGCODE:
      TTreeView::WndProc(Message);
      if (FContainer) {
        // Inside a container the tree wants characters, and Tab too unless Ctrl is held;
        // GetKeyState returns a negative value while the key is down.
        Message.Result |= DLGC_WANTCHARS;
        if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      }
      return;
    case WM_SETFOCUS: {
      TTreeView::WndProc(Message);
      TcxCustomTreeView* container = FContainer;
      // Nothing is forwarded while the container or this tree is being torn down.
      if (!container || container->IsBeingDestroyed() || ComponentState().Contains(csDestroying)) return;
      // Focus that arrives straight from the container's own window is not reported; focus from
      // any other source, or while the container has no handle, is.
      if (!container->HandleAllocated() || reinterpret_cast<HWND>(Message.WParam) != container->Handle())
        InnerControlForwarding::FocusChanged(container);
      return;
    }
    case WM_KILLFOCUS:
      TTreeView::WndProc(Message);
      if (FContainer && !FContainer->IsBeingDestroyed()) InnerControlForwarding::FocusChanged(FContainer);
      return;
    case CM_MOUSELEAVE:
      TTreeView::WndProc(Message);
      // After the pointer leaves the tree, the container refreshes whatever now lies under the
      // cursor.
      if (FContainer) FContainer->RefreshAtCursor();
      return;
    case WM_NCCALCSIZE:
    // Non-client recalculation and font changes alter the tree's client area or text metrics, so
    // the bars are resynced afterwards.
    case WM_FONTCHANGE:
      TTreeView::WndProc(Message);
      SyncContainerScrollBars();
      return;
    // Reflected notifications go through CNNotify, which itself passes them to the tree's WndProc.
    case CN_NOTIFY: CNNotify(Message); return;
    case WM_NCPAINT:
      TTreeView::WndProc(Message);
      // The grip corner is painted over the frame after the tree has drawn it.
      PaintSizeGrip();
      return;
    case WM_WINDOWPOSCHANGED:
      TTreeView::WndProc(Message);
      if (FContainer && !FContainer->IsBeingDestroyed() && !ComponentState().Contains(csDestroying) &&
          BothContainerBarsShown() && HandleAllocated()) {
        const TRect grip = InnerControlSizeGripRect(this);
        RECT window{};
        GetWindowRect(Handle(), &window);
        // The grip rect is shifted by the window's screen origin, as WM_NCPAINT takes its region
        // in screen coordinates. E.g. a window at (200,100) with grip (80,60,97,77) gives region
        // (280,160,297,177), which ScopeExit deletes once SendMessage returns.
        HRGN region = CreateRectRgn(window.left + grip.Left, window.top + grip.Top, window.left + grip.Right,
                                    window.top + grip.Bottom);
        ScopeExit free([region] { DeleteObject(region); });
        SendMessage(Handle(), WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
      }
      // The resync runs on every position change, even when the grip repaint is skipped.
      SyncContainerScrollBars();
      return;
    default: break;
  }
  TTreeView::WndProc(Message);
  // A message not handled above triggers a resync only when ChangesScrollBars lists it.
  if (ChangesScrollBars(Message.Msg)) SyncContainerScrollBars();
}

// ---------------------------------------------------------------------------
// TcxCustomTreeView

TcxCustomTreeView::TcxCustomTreeView(TComponent* AOwner)
    : TcxCustomTreeView(AOwner, TcxCustomInnerTreeView::StaticClass()) {}

// CreateInnerTreeView throws when the class is unusable, so construction fails before any linking
// happens.
TcxCustomTreeView::TcxCustomTreeView(TComponent* AOwner, TClass AInnerTreeViewClass) : TcxContainer(AOwner) {
  FInnerTreeView.reset(CreateInnerTreeView(AInnerTreeViewClass));
  TcxCustomInnerTreeView* inner = FInnerTreeView.get();
  inner->SetAutoSize(false);
  inner->SetAlign(alClient);
  inner->SetBorderStyle(bsNone);
  // Parent and container link are set before SetInnerControl, and the tree's look and feel then
  // follows the style's look and feel as its master.
  inner->SetParent(this);
  inner->SetContainer(this);
  SetInnerControl(inner);
  inner->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  // Keeps the position and sets 120 wide by 100 high, the published defaults.
  SetBounds(Left(), Top(), 120, 100);
}

TcxCustomTreeView::~TcxCustomTreeView() {
  // Unlinked first: nothing the tree does while it goes reaches a container
  // half destroyed.
  SetInnerControl(nullptr);
  if (FInnerTreeView) {
    FInnerTreeView->SetContainer(nullptr);
    FInnerTreeView->LookAndFeel()->SetMasterLookAndFeel(nullptr);
  }
  FInnerTreeView.reset();
}

TcxCustomInnerTreeView* TcxCustomTreeView::CreateInnerTreeView(TClass AClass) {
  // A null class, a class outside the TcxCustomInnerTreeView hierarchy, or one without
  // OwnerFactory each raise EInvalidCast. Otherwise the factory builds the tree with this
  // container as owner, and the InheritsFrom check backs the static_cast.
  if (!AClass || !AClass->InheritsFrom(TcxCustomInnerTreeView::StaticClass()) || !AClass->OwnerFactory)
    throw EInvalidCast("Invalid inner tree view class");
  return static_cast<TcxCustomInnerTreeView*>(AClass->OwnerFactory(this));
}

// Builds a new tree from InnerTreeViewClass(); the result is returned, not stored in
// FInnerTreeView.
TcxCustomInnerTreeView* TcxCustomTreeView::MakeInnerTreeView() { return CreateInnerTreeView(InnerTreeViewClass()); }

// This and the selection wrappers below pass straight to the inner tree and rely on FInnerTreeView
// being set, as it is from construction until destruction.
void TcxCustomTreeView::SelectNodeWithShift(TTreeNode* ANode, TShiftState AShiftState) {
  FInnerTreeView->Select(ANode, AShiftState);
}

void TcxCustomTreeView::SelectNodeArray(std::span<TTreeNode* const> ANodes) { FInnerTreeView->Select(ANodes); }

void TcxCustomTreeView::SelectNodeList(TList* ANodes) { FInnerTreeView->Select(ANodes); }

void TcxCustomTreeView::UnselectNode(TTreeNode* ANode) { FInnerTreeView->Deselect(ANode); }

void TcxCustomTreeView::AddToSelection(TTreeNode* ANode, bool AValidate) { FInnerTreeView->Subselect(ANode, AValidate); }

void TcxCustomTreeView::ClearNodeSelection(bool AKeepPrimary) { FInnerTreeView->ClearSelection(AKeepPrimary); }

TTreeNode* TcxCustomTreeView::NodeToSelectNext() { return FInnerTreeView->FindNextToSelect(); }

void TcxCustomTreeView::ExpandAllNodes() { FInnerTreeView->FullExpand(); }

TTreeNode* TcxCustomTreeView::NodeAtPoint(Integer X, Integer Y) const { return FInnerTreeView->GetNodeAt(X, Y); }

TTreeNode* TcxCustomTreeView::SelectedNode() const { return FInnerTreeView->Selected(); }

void TcxCustomTreeView::SetSelectedNode(TTreeNode* ANode) { FInnerTreeView->SetSelected(ANode); }

void TcxCustomTreeView::ScrollContent(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) {
  // The base class runs first; the tree then scrolls only if it exists and has a window.
  TcxContainer::ScrollContent(AKind, ACode, APosition);
  if (!FInnerTreeView || !FInnerTreeView->HandleAllocated()) return;
  const bool vertical = AKind == sbVertical;
  TcxControlScrollBar* bar = vertical ? VScrollBar() : HScrollBar();
  TMessage message;
  message.Msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  // The scroll code goes in the low word and the position in the high word, each narrowed to 16
  // bits; LParam carries the bar's window, or 0 without one.
  message.WParam = MAKEWPARAM(static_cast<WORD>(ACode), static_cast<WORD>(APosition));
  message.LParam = bar && bar->HandleAllocated() ? reinterpret_cast<LPARAM>(bar->Handle()) : 0;
  // Straight to the tree's own scrolling, past the handlers above it.
  FInnerTreeView->TTreeView::DefaultHandler(message);
  // APosition comes back as the position the tree actually settled on, which can differ from the
  // one asked for, and the container's bars are then resynced from the tree.
  APosition = GetScrollPos(FInnerTreeView->Handle(), vertical ? SB_VERT : SB_HORZ);
  SyncScrollBarsFromInner(false);
}

void TcxCustomTreeView::SyncControlWithStyle(TObject* Sender) {
  TcxContainer::SyncControlWithStyle(Sender);
  if (!FInnerTreeView) return;
  // Both bars are invalidated inside an update bracket on the tree's items.
  TTreeNodes* items = FInnerTreeView->Items();
  // Mended: the update ends in the normal path, not in a clean-up step.
  InUpdate(*items, [&] {
    if (HScrollBar()) HScrollBar()->Invalidate();
    if (VScrollBar()) VScrollBar()->Invalidate();
  });
}

void TcxCustomTreeView::AlignInnerControl() {
  // Nothing is aligned while the component is loading.
  if (ComponentState().Contains(csLoading)) return;
  // Bounds are captured first, so the purge below runs only when alignment really moved or resized
  // the tree.
  const TRect before = FInnerTreeView ? FInnerTreeView->BoundsRect() : TRect{};
  TcxContainer::AlignInnerControl();
  if (!FInnerTreeView || FInnerTreeView->BoundsRect() == before || !FInnerTreeView->HandleAllocated()) return;
  // Moves the pointer made over the old place would hit the wrong nodes.
  MSG pending;
  // PM_REMOVE discards each queued WM_MOUSEMOVE for the tree, and the empty body just loops until
  // none is left.
  while (PeekMessage(&pending, FInnerTreeView->Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
  }
}

void TcxCustomTreeView::NotifyFontListeners() {
  TcxContainer::NotifyFontListeners();
  // The base AlignInnerControl is called directly, so a font change realigns even during loading
  // and purges no mouse moves.
  TcxContainer::AlignInnerControl();
  if (FInnerTreeView) FInnerTreeView->Invalidate();
}

// Any size is accepted; the proposed width and height are left as they are.
bool TcxCustomTreeView::CanResize(Integer&, Integer&) { return true; }

void TcxCustomTreeView::WndProc(TMessage& Message) {
  // Notifications reflected to the container come from the tree, so the tree's CNNotify handles
  // them, including the resync after a deletion.
  if (Message.Msg == CN_NOTIFY) {
    if (FInnerTreeView)
      FInnerTreeView->CNNotify(Message);
    else
      DefaultHandler(Message);
    return;
  }
  TcxContainer::WndProc(Message);
}

void RegisterTreeViewClasses() {
  // Registers the inner tree class and TcxTreeView for streaming by class.
  RegisterClasses({TcxCustomInnerTreeView::StaticClass(), TcxTreeView::StaticClass()});
}
