/*
 * Runs the drop-down combo box editor. The properties choose the editing style and list metrics.
 * The view data and view info decide whether the edit area is drawn by an OnDrawItem handler. The
 * list box owns mouse tracking, capture and owner-draw heights. The lookup data sizes the list to
 * the room beside the edit, and the popup window fits its bounds around that content. The editor
 * ties it together: inner-edit changes and double-clicks move the lookup key and fire Click. The
 * ListSelectionByCode flag is shared by the list's ChangeItemIndex, the editor's PopupWindowShown
 * and the list's MouseMove, so a selection made by code survives the next unmoved pointer report.
 */
#include "suite/editors/cxComboBox.h"

#include <algorithm>
#include <climits>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/ListBoxControl.h"
#include "platform/win/Messages.h"
#include "platform/win/SysParams.h"
#include "platform/win/Windows.h"
#include "suite/editors/ChangeEventsScope.h"
#include "suite/editors/cxContainerViewInfo.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxControlRoutines.h"

using namespace win;

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomComboBoxProperties, TcxCustomDropDownEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxComboBoxProperties, TcxCustomComboBoxProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomComboBoxViewData, TcxCustomDropDownEditViewData)
VXN_IMPLEMENT_CLASS(TcxCustomComboBoxViewInfo, TcxCustomTextEditViewInfo)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomComboBoxInnerEdit, TcxCustomDropDownInnerEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomComboBoxListBox, TcxCustomEditListBox)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxComboBoxListBox, TcxCustomComboBoxListBox)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxComboBoxLookupData, TcxCustomTextEditLookupData)
VXN_IMPLEMENT_CLASS(TcxComboBoxPopupWindow, TcxCustomEditPopupWindow)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomComboBox, TcxCustomDropDownEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxComboBox, TcxCustomComboBox)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryComboBoxItem, TcxEditRepositoryItem)

VXN_PUBLISH(TcxComboBoxProperties) {
  using T = TcxComboBoxProperties;
  using D = TcxCustomDropDownEditProperties;
  using B = TcxCustomEditProperties;
  // Properties with a Stored predicate are written only when the predicate holds. The others name
  // the value that counts as their default when streaming.
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  P.Property("ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph);
  P.Property("CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  P.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  P.Property("DropDownAutoWidth", &T::DropDownAutoWidth, &T::SetDropDownAutoWidth).Default(true);
  P.Property("DropDownListStyle", &T::DropDownListStyle, &T::SetDropDownListStyle).Default(lsEditList);
  P.Property("DropDownRows", &T::DropDownRows, &T::SetDropDownRows).Default(8);
  P.Property("DropDownSizeable", &T::DropDownSizeable, &T::SetDropDownSizeable).Default(false);
  P.Property("DropDownWidth", &T::DropDownWidth, &T::SetDropDownWidth).Default(0);
  P.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property("IgnoreMaskBlank", &T::IgnoreMaskBlank, &T::SetIgnoreMaskBlank).Default(false);
  P.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &T::ImeName, &T::SetImeName);
  P.Property("ImmediateDropDown", &T::ImmediateDropDown, &T::SetImmediateDropDown).Default(true);
  P.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property("ImmediateUpdateText", &T::ImmediateUpdateText, &T::SetImmediateUpdateText).Default(false);
  P.Property("IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  P.Property("ItemHeight", &T::ItemHeight, &T::SetItemHeight).Default(0);
  P.Property("Items", &T::Items, &T::SetItems);
  P.Property("MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  // Published under the name EditMask but read through OwnEditMask. The streamed value is whatever
  // OwnEditMask returns, and IsEditMaskStored decides whether it is written.
  P.Property("EditMask", &T::OwnEditMask, &T::SetEditMask).Stored(&T::IsEditMaskStored);
  P.Property("MaxLength", &T::MaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  P.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  P.Property("PopupAlignment", &T::PopupAlignment, &T::SetPopupAlignment).Default(taLeftJustify);
  P.Property("PostPopupValueOnTab", &T::PostPopupValueOnTab, &T::SetPostPopupValueOnTab).Default(false);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property("Revertable", &T::Revertable, &T::SetRevertable).Default(false);
  P.Property("Sorted", &T::Sorted, &T::SetSorted).Default(false);
  P.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  // Events declared on the drop-down and base edit properties (the D and B aliases) are published
  // here under this class.
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnCloseUp", &D::OnCloseUp, &D::OnCloseUp);
  P.Property("OnDrawItem", &T::OnDrawItem, &T::OnDrawItem);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
  P.Property("OnInitPopup", &D::OnInitPopup, &D::OnInitPopup);
  P.Property("OnMeasureItem", &T::OnMeasureItem, &T::OnMeasureItem);
  P.Property("OnNewLookupDisplayText", &T::OnNewLookupDisplayText, &T::OnNewLookupDisplayText);
  P.Property("OnPopup", &D::OnPopup, &D::OnPopup);
  P.Property("OnValidate", &B::OnValidate, &B::OnValidate);
}

VXN_PUBLISH(TcxComboBox) {
  using C = TcxComboBox;
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  P.Property("BeepOnEnter", &C::BeepOnEnter, &C::SetBeepOnEnter).Default(true);
  // Redeclare keeps the inherited ParentColor and TabStop properties but gives them this control's
  // defaults.
  P.Redeclare("ParentColor").Default(false);
  P.Redeclare("TabStop").Default(true);
  P.Property("Properties", &C::GetProperties, &C::SetPropertiesObject);
  // ItemIndex is exposed to the designer but marked Stored(false), so it is never streamed; Text,
  // published below, is.
  P.Property("ItemIndex", &C::GetItemIndex, &C::SetItemIndex).Stored(false);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  P.Property("Text", &C::GetText, &C::SetText);
  PublishEditorEvents(P, cxpeEditing | cxpeDock | cxpeMouseEnter);
}

// --- properties -------------------------------------------------------------------------------------------

TcxCustomComboBoxProperties::TcxCustomComboBoxProperties(TPersistent* AOwner)
    : TcxCustomDropDownEditProperties(AOwner) {}

// Returns TcxComboBox even for the custom properties class, so any combo properties object creates
// the published editor.
TClass TcxCustomComboBoxProperties::EditClass() { return TcxComboBox::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomComboBoxProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomComboBoxViewData>();
}

TcxContainerViewInfoClass TcxCustomComboBoxProperties::ViewInfoClass() {
  return &CreateContainerViewInfo<TcxCustomComboBoxViewInfo>;
}

TClass TcxCustomComboBoxProperties::LookupDataClass() { return TcxComboBoxLookupData::StaticClass(); }

TcxEditPopupWindowClass TcxCustomComboBoxProperties::PopupWindowClass() {
  return &CreateEditPopupWindow<TcxComboBoxPopupWindow>;
}

// lsEditFixedList maps to esListText and lsFixedList to esListPick. Every other style, including
// the default lsEditList, is free text. InnerEditChanged reads this result to decide when the
// lookup item must follow the typed text.
TcxEditingStyle TcxCustomComboBoxProperties::EditingStyle() {
  switch (FDropDownListStyle) {
    case lsEditFixedList: return esListText;
    case lsFixedList: return esListPick;
    default: return esFreeText;
  }
}

void TcxCustomComboBoxProperties::SetDropDownListStyle(TcxEditDropDownListStyle Value) {
  // Returning on an unchanged value keeps NotifyChanged, and the relayout it leads to, for real
  // changes only.
  if (Value == FDropDownListStyle) return;
  FDropDownListStyle = Value;
  NotifyChanged();
}

void TcxCustomComboBoxProperties::SetDropDownRows(Integer Value) {
  // Zero and negative row counts are ignored, so the value stays positive. CalculateListSize takes
  // the smaller of it and the item count.
  if (Value <= 0 || Value == FDropDownRows) return;
  FDropDownRows = Value;
  NotifyChanged();
}

// Any value is kept. TcxComboBoxListBox::ItemHeightOf treats zero or less as no fixed height and
// asks the list for its own.
void TcxCustomComboBoxProperties::SetItemHeight(Integer Value) {
  if (Value == FItemHeight) return;
  FItemHeight = Value;
  NotifyChanged();
}

// A source that is not combo properties gets only the base Assign. For a combo source, the scope
// gathers the change notifications of the base Assign and the four setters, and Unlock releases
// them at the end. The two events are copied directly and raise no notification of their own.
void TcxCustomComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomComboBoxProperties*>(Source);
  if (!source) {
    TcxCustomDropDownEditProperties::Assign(Source);
    return;
  }
  editors::PropertiesChangesScope changes(this);
  TcxCustomDropDownEditProperties::Assign(Source);
  SetDropDownListStyle(source->DropDownListStyle());
  SetDropDownRows(source->DropDownRows());
  SetItemHeight(source->ItemHeight());
  SetRevertable(source->Revertable());
  OnDrawItem = source->OnDrawItem;
  OnMeasureItem = source->OnMeasureItem;
  changes.Unlock();
}

// --- view data and view info ---------------------------------------------------------------------------------

namespace {

// The static cast relies on the view info coming from ViewInfoClass. ComboProperties becomes null
// when the properties are not combo properties, and both callers test it before use.
TcxCustomComboBoxViewInfo* ComboViewInfo(TcxCustomEditViewInfo* AViewInfo, TcxCustomEditProperties* AProperties) {
  auto* vi = static_cast<TcxCustomComboBoxViewInfo*>(AViewInfo);
  vi->ComboProperties = dynamic_cast<TcxCustomComboBoxProperties*>(AProperties);
  return vi;
}

}  // namespace

void TcxCustomComboBoxViewData::ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                              Integer AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                              bool AIsMouseEvent) {
  // The base layout runs first; the combo fields are then filled on top of it.
  TcxCustomDropDownEditViewData::ComputeLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  TcxCustomComboBoxViewInfo* vi = ComboViewInfo(AViewInfo, Properties);
  auto* edit = dynamic_cast<TcxCustomComboBox*>(EditControl());
  vi->ComboEdit = edit;
  // Without a combo editor, ItemIndex and CustomDrawn keep the values CalculateDisplayText left.
  if (!edit) return;
  vi->ItemIndex = -1;
  // Only a fixed-list combo with an OnDrawItem handler hands its item to the handler. A fixed list
  // with nothing selected keeps -1 and is drawn as plain text, because CustomDrawn follows the
  // index.
  if (vi->ComboProperties && vi->ComboProperties->DropDownListStyle() == lsFixedList && edit->HasCustomDrawItem())
    vi->ItemIndex = edit->ItemIndex();
  vi->CustomDrawn = vi->ItemIndex != -1;
}

// Serves painting with no editor, such as a cell drawn from a value. The item is found by text:
// with Items {"A","B"} and text "B", ItemIndex becomes 1 and the cell is custom drawn; text not in
// Items gives -1 and normal drawing.
void TcxCustomComboBoxViewData::CalculateDisplayText(TcxCanvas* ACanvas, const Variant& AValue,
                                                     TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomDropDownEditViewData::CalculateDisplayText(ACanvas, AValue, AViewInfo);
  // With an editor the layout takes the editor's item.
  if (EditControl()) return;
  TcxCustomComboBoxViewInfo* vi = ComboViewInfo(AViewInfo, Properties);
  vi->ComboEdit = nullptr;
  TcxCustomComboBoxProperties* props = vi->ComboProperties;
  vi->ItemIndex = -1;
  // Only the properties' handler is consulted here, since there is no editor to carry a handler of
  // its own.
  if (props && props->DropDownListStyle() == lsFixedList && props->OnDrawItem)
    vi->ItemIndex = props->Items()->IndexOf(vi->Text);
  vi->CustomDrawn = vi->ItemIndex != -1;
}

TcxCustomComboBoxViewInfo::TcxCustomComboBoxViewInfo() {
  // Routes every text paint of this view info through DrawItemText, which picks between plain and
  // owner drawing.
  CustomDraw = TcxTextEditCustomDrawEvent(this, &TcxCustomComboBoxViewInfo::DrawItemText);
}

// Without custom drawing, the selection fill is painted and the text is drawn only when the inner
// edit is hidden, since a visible inner edit shows its own text. With custom drawing, the brush,
// font and colors are set before the handler runs, so the handler only has to draw. The state
// always carries odComboBoxEdit, and also odSelected and odFocused when focused.
void TcxCustomComboBoxViewInfo::DrawItemText(TcxCustomTextEditViewInfo*, TcxCanvas* ACanvas, const TRect& R) {
  if (!CustomDrawn) {
    if (DrawTextAsSelected) {
      ACanvas->Brush()->SetColor(clHighlight);
      ACanvas->Canvas->FillRect(R);
    }
    if (!InnerEditVisible) DrawTextContent(ACanvas);
    return;
  }
  ACanvas->Brush()->SetColor(DrawTextAsSelected ? clHighlight : FillColor);
  if (Font) ACanvas->AssignFont(Font);
  ACanvas->Font()->SetColor(DrawTextAsSelected ? clHighlightText : TextColor);
  TOwnerDrawState state{odComboBoxEdit};
  if (Focused) state += {odSelected, odFocused};
  // A live editor fires its own handler and the repository item's through FireDrawItem. Otherwise
  // the properties' handler is called with a null sender.
  if (TcxCustomComboBox* edit = ComboEdit)
    edit->FireDrawItem(ACanvas, ItemIndex, R, state);
  else if (ComboProperties && ComboProperties->OnDrawItem)
    ComboProperties->OnDrawItem(nullptr, ACanvas, ItemIndex, R, state);
}

// --- inner edit --------------------------------------------------------------------------------------------

void TcxCustomComboBoxInnerEdit::WndProc(TMessage& Message) {
  // Clicks come from value changes, never from a button release.
  if (Message.Msg == WM_LBUTTONUP) ControlState -= csClicked;
  TcxCustomDropDownInnerEdit::WndProc(Message);
}

// --- list boxes ----------------------------------------------------------------------------------------------

TcxCustomComboBoxListBox::TcxCustomComboBoxListBox(TComponent* AOwner) : TcxCustomEditListBox(AOwner) {
  // Starts as variable-height owner draw. TcxComboBoxListBox::ApplyListSettings later switches to
  // fixed height when no OnMeasureItem handler is set.
  SetStyle(lbOwnerDrawVariable);
}

// Null when the owner is not a combo box; each caller then falls back to the base behavior.
TcxCustomComboBox* TcxCustomComboBoxListBox::Edit() { return dynamic_cast<TcxCustomComboBox*>(OwnerEdit()); }

bool TcxCustomComboBoxListBox::OwnerDrawsItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  TcxCustomComboBox* edit = Edit();
  // Returning false lets the base list draw the item itself when there is no OnDrawItem handler.
  if (!edit || !edit->HasCustomDrawItem()) return false;
  edit->FireDrawItem(SuiteCanvas(), Index, Rect, State);
  return true;
}

std::string TcxCustomComboBoxListBox::ItemText(Integer Index) {
  TcxCustomComboBox* edit = Edit();
  // Item text comes from the lookup data when there is one, so the list shows what the lookup
  // holds.
  if (!edit || !edit->LookupData()) return TcxCustomEditListBox::ItemText(Index);
  std::string text;
  edit->LookupData()->ItemText(Index, text);
  return text;
}

// Sums each item's own height. With heights 16, 16 and 20, a count of 3 gives 52; a count of 0
// gives 0.
Integer TcxCustomComboBoxListBox::HeightForItemCount(Integer Count) {
  Integer height = 0;
  for (Integer i = 0; i < Count; ++i) height += ItemHeightOf(i);
  return height;
}

void TcxCustomComboBoxListBox::MeasureItem(Integer Index, Integer& Height) { Height = ItemHeightOf(Index); }

// Stores the pointer in screen coordinates so that a MouseMove report at this same spot counts as
// unmoved.
void TcxCustomComboBoxListBox::RememberPointer() { FPointer = GetMouseScreenPos(); }

void TcxCustomComboBoxListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // Mended: the display reports the pointer where it rests when the list
  // appears under it and when a window takes the capture, more than once;
  // the one move skipped after the keys let the next such report take the
  // highlight from them, and Enter took the item under the pointer. Only a
  // pointer that moves leads the selection.
  const TPoint screen = HandleAllocated() ? ClientToScreen({X, Y}) : TPoint{X, Y};
  // Positions are compared in screen coordinates, so a list that moves under a still pointer is
  // not taken as pointer movement.
  const bool moved = screen.X != FPointer.X || screen.Y != FPointer.Y;
  FPointer = screen;
  // An unmoved report is still handled while this list holds the capture, which is the case while
  // a press is dragged through it.
  if (!moved && GetCapture() != Handle()) return;
  TcxCustomComboBox* edit = Edit();
  // The first real move after a selection made by code only clears the flag, so the keyboard's
  // item keeps the highlight for that report.
  if (edit && edit->ListSelectionByCode()) {
    edit->SetListSelectionByCode(false);
    return;
  }
  TcxCustomEditListBox::MouseMove(Shift, X, Y);
}

// A press picks the item under the pointer and captures the mouse for the
// release, but leaves the focus in the edit: the list taking it would close
// the popup.
void TcxCustomComboBoxListBox::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) {
    TcxCustomComboBox* edit = Edit();
    if (edit && !edit->ActiveDropDownProperties()->PopupTakesFocus() && HandleAllocated()) {
      // The press position comes in client coordinates in LParam, and GET_X_LPARAM and
      // GET_Y_LPARAM keep negative values.
      const Integer item = ItemAtPos({GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}, true);
      // Calls the base ChangeItemIndex directly, which skips the override that raises
      // ListSelectionByCode, so a mouse pick is not treated as code.
      if (item != -1 && item != ItemIndex()) TcxCustomEditListBox::ChangeItemIndex(item);
      SetCapture(Handle());
      // The message is consumed here; passing it on would let the list take the focus.
      Message.Result = 0;
      return;
    }
  }
  TcxCustomEditListBox::WndProc(Message);
}

void TcxCustomComboBoxListBox::ApplyListSettings() {
  // Owner-draw list styles are fixed when the window is created, so a new style needs a new
  // window.
  if (HandleAllocated()) RecreateWnd();
}

// A positive ItemHeight fixes the height; otherwise the list's own height is used. OnMeasureItem
// may then change it for real items. Index -1 asks for the default height without firing the
// handler.
Integer TcxComboBoxListBox::ItemHeightOf(Integer Index) {
  TcxCustomComboBox* edit = Edit();
  if (!edit) return TcxCustomComboBoxListBox::ItemHeightOf(Index);
  const Integer fixed = edit->ActiveComboProperties()->ItemHeight();
  Integer height = fixed > 0 ? fixed : TcxCustomComboBoxListBox::ItemHeightOf(Index);
  if (Index >= 0 && edit->HasCustomItemHeight()) edit->FireMeasureItem(Index, SuiteCanvas(), height);
  return height;
}

void TcxComboBoxListBox::ApplyListSettings() {
  // The height and style are set before the base recreates the window, so the new window is built
  // with them.
  SetItemHeight(ItemHeightOf(-1));
  TcxCustomComboBox* edit = Edit();
  SetStyle(edit && edit->HasCustomItemHeight() ? lbOwnerDrawVariable : lbOwnerDrawFixed);
  TcxCustomComboBoxListBox::ApplyListSettings();
}

void TcxComboBoxListBox::ChangeItemIndex(Integer Value) {
  // Marks the selection as made by code before it happens. The mouse paths call the base
  // ChangeItemIndex directly and so avoid this flag.
  if (TcxCustomComboBox* edit = Edit()) edit->SetListSelectionByCode(true);
  TcxCustomComboBoxListBox::ChangeItemIndex(Value);
}

void TcxComboBoxListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomComboBoxListBox::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const Integer item = ItemAtPos({X, Y}, true);
  // A release over no item leaves the popup open.
  if (item == -1) return;
  // Capture is released before the pick, so closing the popup does not leave this list holding the
  // mouse.
  SetMouseCapture(false);
  TcxCustomEditListBox::ChangeItemIndex(item);
  if (TcxCustomComboBox* edit = Edit()) edit->ClosePopup(PopupCloseReasonAccept);
}

void TcxComboBoxListBox::Resize() {
  TcxCustomComboBoxListBox::Resize();
  TcxCustomComboBox* edit = Edit();
  const TRect corner = SizeGripBounds();
  // The grip is repainted only when the popup is showing and the grip has area.
  if (!edit || !edit->IsPopupShown() || !HandleAllocated() || corner.Width() <= 0 || corner.Height() <= 0) return;
  HRGN region = CreateRectRgn(corner.Left, corner.Top, corner.Right, corner.Bottom);
  ScopeExit free([region] { DeleteObject(region); });
  // SendMessage returns after WM_NCPAINT is handled, so the ScopeExit frees the region only after
  // the repaint has used it.
  SendMessage(Handle(), WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
}

// --- lookup data ---------------------------------------------------------------------------------------------

TClass TcxComboBoxLookupData::ListBoxClass() { return TcxComboBoxListBox::StaticClass(); }

// Null when the lookup's list is not a TcxComboBoxListBox; both users return early in that case.
TcxComboBoxListBox* TcxComboBoxLookupData::ComboList() const { return dynamic_cast<TcxComboBoxListBox*>(List()); }

void TcxComboBoxLookupData::InitializeList(TWinControl* Parent) {
  TcxCustomTextEditLookupData::InitializeList(Parent);
  // The list takes the popup's look and feel as its master, so it follows the editor's popup
  // controls.
  if (auto* edit = dynamic_cast<TcxCustomDropDownEdit*>(Owner()); edit && List())
    List()->OwnLookAndFeel()->SetMasterLookAndFeel(edit->PopupControlsLookAndFeel());
}

TSize TcxComboBoxLookupData::CalculateListSize(Integer AAvailableHeight, Integer AAvailableWidth) {
  TcxComboBoxListBox* list = ComboList();
  if (!list) return TSize{0, 0};
  const Integer count = ItemCount();
  Integer widest = 0;
  for (Integer i = 0; i < count; ++i) widest = std::max(widest, list->ItemWidthOf(i));
  // The width is the widest item plus 4. The list's horizontal scroll extent is then set to that
  // width.
  TSize size{widest + 4, 0};
  if (list->HandleAllocated()) {
    SendMessage(list->Handle(), LB_SETHORIZONTALEXTENT, 0, 0);
    SendMessage(list->Handle(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(size.cx), 0);
  }
  Integer rows = std::min(ActiveProperties()->DropDownRowCount(), count);
  // A horizontal bar is needed when a positive available width is smaller than the content,
  // counting the vertical bar when items overflow the rows.
  const bool horizontalBar =
      AAvailableWidth > 0 && AAvailableWidth < size.cx + (count > rows ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  const Integer barHeight = horizontalBar ? GetSystemMetrics(SM_CYHSCROLL) : 0;
  // Mended: a list taller than the room beside the edit shows the whole rows
  // that fit, rather than being cut through a row by the work area's edge.
  if (AAvailableHeight > 0)
    while (rows > 1 && list->HeightForItemCount(rows) + barHeight > AAvailableHeight) --rows;
  size.cy = list->HeightForItemCount(rows) + barHeight;
  if (count > rows) size.cx += GetSystemMetrics(SM_CXVSCROLL);
  return size;
}

// A sized list grows only to the last whole item under the pointer and
// shrinks only once the pointer passes an item boundary.
bool TcxComboBoxLookupData::AdjustListSize(TSize& Size, Integer AMaxHeight) {
  TcxComboBoxListBox* list = ComboList();
  if (!list) return true;
  // Nothing is recomputed when the requested size is the current one.
  if (Size.cx == list->Width() && Size.cy == list->Height()) return true;
  // A maximum of 0 means no limit.
  const Integer max = AMaxHeight == 0 ? INT_MAX : AMaxHeight;
  const Integer count = ItemCount();
  const Integer vbar = GetSystemMetrics(SM_CXVSCROLL);
  const Integer hbarHeight = GetSystemMetrics(SM_CYHSCROLL);
  const Integer extent =
      list->HandleAllocated() ? static_cast<Integer>(SendMessage(list->Handle(), LB_GETHORIZONTALEXTENT, 0, 0)) : 0;
  // Adds the horizontal bar's height when the scroll extent exceeds the width left beside the
  // vertical bar, which is counted only while items remain below.
  auto withBars = [&](Integer sum, bool vertical) {
    return sum + (extent > Size.cx - (vertical ? vbar : 0) ? hbarHeight : 0);
  };
  Integer sum = 0;
  Integer h = 0;
  bool hidden = false;
  for (Integer i = 0; i < count; ++i) {
    const Integer itemHeight = list->ItemHeightOf(i);
    sum += itemHeight;
    const bool remaining = i < count - 1;
    h = withBars(sum, remaining);
    if (h == Size.cy && h <= max) {
      hidden = remaining;
      break;
    }
    if (h < Size.cy && h <= max) continue;
    // On overshoot, the last item is dropped when the limit is passed or the list is growing (the
    // request is at least the current height). When shrinking, the item is kept. With 16-pixel
    // items at 64, a request of 70 gives 64, a request of 60 keeps 64, and 47 gives 48.
    if (h > max || Size.cy >= list->Height()) {
      sum -= itemHeight;
      h = withBars(sum, true);
      hidden = true;
    } else {
      hidden = remaining;
    }
    break;
  }
  // A request taller than all the items stops at their full height with nothing hidden, and an
  // empty list gives 0.
  Size.cy = h;
  Integer minWidth = 0;
  // The minimum width counts one scroll-bar width when items are hidden, and another when a
  // horizontal bar made h exceed the item sum.
  if (hidden) minWidth += vbar;
  if (h > sum) minWidth += vbar;
  Size.cx = std::max(Size.cx, minWidth);
  return true;
}

// --- popup window --------------------------------------------------------------------------------------------

void TcxComboBoxPopupWindow::FitToChildren() {
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  // The size grip sits at the bottom-right corner.
  vi->SizeGripCorner = GripBottomRight;
  EditPopupOwner* owner = OwnerEdit();
  const TRect ownerBounds = owner ? owner->PopupOwnerBounds() : AnchorRect;
  const TRect e = vi->ClientExtents();
  const TSize minimal = MinimalPopupSize();
  const TSize content = owner ? owner->PopupContentSize() : TSize{};
  auto* edit = dynamic_cast<TcxCustomDropDownEdit*>(owner);
  const bool userSized = edit && edit->UserSized() && PopupSizeable();
  Integer w;
  // A user-sized popup, or a set width without auto size, keeps PopupWidth. Auto size takes the
  // larger of content plus extents and the owner's width. With 120 content, side extents of 1 and
  // a 200-pixel owner, that gives 200.
  if (userSized || (!PopupAutoSize() && PopupWidth() > 0))
    w = PopupWidth();
  else if (PopupAutoSize())
    w = std::max<Integer>(content.cx + e.Left + e.Right, ownerBounds.Width());
  else
    w = ownerBounds.Width();
  if (PopupSizeable() && PopupMinWidth() > 0) w = std::max(w, PopupMinWidth());
  Integer h;
  // The content height is used when no height is set and the user has not sized the popup, or
  // always for an auto-sized popup that cannot be sized. A 96-pixel content with extents of 1
  // gives 98.
  if ((!userSized && PopupHeight() == 0) || (!PopupSizeable() && PopupAutoSize()))
    h = content.cy + e.Top + e.Bottom;
  else
    h = PopupHeight();
  if (PopupSizeable() && PopupMinHeight() > 0) h = std::max(h, PopupMinHeight());
  // The position is kept; only the size changes, and never below the minimal popup size.
  SetBounds(Left(), Top(), std::max<Integer>(w, minimal.cx), std::max<Integer>(h, minimal.cy));
}

// --- the editor ----------------------------------------------------------------------------------------------

TcxCustomEditKind ComboBoxKind(TcxCustomEditPropertiesClass APropertiesClass) {
  // Takes the drop-down kind and swaps in the combo view info and inner edit factories; both
  // constructors pass a kind built here.
  TcxCustomEditKind kind = DropDownEditKind(APropertiesClass);
  kind.ViewInfoClass = &CreateContainerViewInfo<TcxCustomComboBoxViewInfo>;
  kind.InnerEditClass = &CreateInnerEditObject<TcxCustomComboBoxInnerEdit>;
  return kind;
}

TcxCustomComboBox::TcxCustomComboBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomComboBox(AOwner, AIsInplace, ComboBoxKind(TcxCustomComboBoxProperties::StaticClass())) {}

TcxCustomComboBox::TcxCustomComboBox(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomDropDownEdit(AOwner, AIsInplace, AKind) {
  // Together with WndProc clearing csClicked on each left release, this keeps mouse releases from
  // firing Click. Click instead follows value changes such as MarkModifiedAndClick.
  ControlStyle -= csClickEvents;
}

void TcxCustomComboBox::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONUP) ControlState -= csClicked;
  TcxCustomDropDownEdit::WndProc(Message);
}

void TcxCustomComboBox::ActivateEditing(std::unique_ptr<TcxCustomEditData>& AEditData) {
  TcxCustomDropDownEdit::ActivateEditing(AEditData);
  // Brings the lookup's current item in line with the text the editing starts with.
  if (LookupData()) LookupData()->SyncItemIndexWithText();
}

// The popup opens only when there is lookup data with at least one item.
bool TcxCustomComboBox::CanOpenPopup() { return HasLookupData() && !ILookupData()->HasNoItems(); }

void TcxCustomComboBox::InnerEditChanged(TObject* Sender) {
  if (!HasLookupData()) {
    TcxCustomDropDownEdit::InnerEditChanged(Sender);
    return;
  }
  // The key is taken before the change, so a Click fires when the text moves the lookup to another
  // item.
  const Variant oldKey = ILookupData()->CurrentKey();
  {
    // Clicks stay locked during the base change and the sync, and the ScopeExit unlocks them even
    // if either raises.
    LockClick(true);
    ScopeExit unlock([this] { LockClick(false); });
    TcxCustomDropDownEdit::InnerEditChanged(Sender);
    const TcxEditingStyle style = ActiveTextProperties()->EditingStyle();
    // The lookup follows the text when not already changing through the lookup, and the popup is
    // shown, a show is queued without incremental search, or the style is a list style.
    if (!LookupChanging() &&
        (IsPopupShown() || (ShowRequestQueued() && !ActiveTextProperties()->IncrementalSearch()) ||
         style == esListText || style == esListPick))
      ILookupData()->SyncItemIndexWithText();
  }
  // Fires at most once per change, after the lock is gone. For example, typing text that matches
  // another item in a list style moves the key and clicks once.
  if (!VarEqualsSameType(oldKey, ILookupData()->CurrentKey())) MarkModifiedAndClick();
}

void TcxCustomComboBox::DblClick() {
  TcxCustomDropDownEdit::DblClick();
  if (!HasLookupData()) return;
  // Mended: the held change events fire after the step, where a handler that
  // raises reaches the caller; a step that raises drops them.
  editors::ChangeEventsScope events(*this);
  {
    // The navigating flag is raised for the step and restored by the ScopeExit when the inner
    // block ends, before Unlock releases the held events.
    const bool wasNavigating = LookupNavigating();
    SetLookupNavigating(true);
    ScopeExit navigated([&] { SetLookupNavigating(wasNavigating); });
    const Variant oldKey = ILookupData()->CurrentKey();
    // With the popup closed, a Revertable combo steps to the next item on double-click. It posts
    // only if the key moved, posting is allowed, ImmediatePost is on and the display text
    // validates.
    if (!IsPopupShown() && ActiveComboProperties()->Revertable()) ILookupData()->Navigate(lnNext, true);
    if (!VarEqualsSameType(oldKey, ILookupData()->CurrentKey()) && CanPostEditValue() &&
        ActiveProperties()->ImmediatePost() && ValidateDisplayText(true))
      PostEditValue(false);
  }
  events.Unlock(true);
}

TSize TcxCustomComboBox::PopupContentSize() {
  TcxCustomEditPopupWindow* popup = PopupWindow();
  TcxComboBoxLookupData* data = ComboLookupData();
  if (!popup || !data) return TSize{0, 0};
  TcxCustomDropDownEditProperties* props = ActiveDropDownProperties();
  const TRect e = popup->PopupViewInfo()->ClientExtents();
  // The owner bounds are moved to screen coordinates when there is a parent, so they can be
  // compared with the monitor work areas.
  TRect r = PopupOwnerBounds();
  if (Parent()) {
    const TPoint origin = Parent()->ClientToScreen({0, 0});
    r = cxRectOffset(r, origin.X, origin.Y);
  }
  // The top and bottom corners may lie on different monitors, so each side uses its own work area.
  const TRect areaTop = GetMonitorWorkArea({r.Left, r.Top});
  const TRect areaBottom = GetMonitorWorkArea({r.Left, r.Bottom});
  // The room on each side excludes the popup's top and bottom extents, and a shadow adds 3 above.
  // For an edit spanning 300 to 320 in a 0 to 1000 work area with extents of 1, above is 298 and
  // below is 678, so 678 is used.
  Integer above = r.Top - areaTop.Top - e.Top - e.Bottom;
  if (popup->PopupViewInfo()->Shadow) above += 3;
  const Integer below = areaBottom.Bottom - r.Bottom - e.Top - e.Bottom;
  const Integer height = std::max(above, below);
  Integer width;
  // A sizeable or auto-sized popup may use the whole work-area width. Otherwise a set popup width
  // is used, or else the owner's width, each less the side extents.
  if (props->PopupSizeable() || props->PopupAutoSize())
    width = areaTop.Width() - e.Left - e.Right;
  else if (popup->PopupWidth() >= 1)
    width = popup->PopupWidth() - e.Left - e.Right;
  else
    width = r.Width() - e.Left - e.Right;
  return data->CalculateListSize(height, width);
}

void TcxCustomComboBox::ApplyPopupSettings() {
  TcxCustomDropDownEdit::ApplyPopupSettings();
  // The system panel is shown only for a sizeable popup.
  PopupWindow()->SetPopupSysPanelStyle(ActiveDropDownProperties()->PopupSizeable());
}

void TcxCustomComboBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomDropDownEdit::MouseMove(Shift, X, Y);
  // A press on the edit dragged into the open list selects there, as in a
  // native combo box.
  // The press may have gone to the inner edit, which then holds the capture.
  const HWND capture = GetCapture();
  if (!HandleAllocated() || !capture || (capture != Handle() && !IsChild(Handle(), capture)) || !IsPopupShown() ||
      !HasLookupData())
    return;
  TWinControl* list = ILookupData()->ListControl();
  if (!list || !list->HandleAllocated()) return;
  const TPoint screen = ClientToScreen({X, Y});
  TcxCustomEditPopupWindow* popup = PopupWindow();
  const TPoint inPopup = popup->ScreenToClient(screen);
  // Only a pointer inside both the popup's client area and the list is forwarded.
  if (!cxRectPtIn(popup->PopupViewInfo()->ClientRect, inPopup) || !ILookupData()->IsPointInList(screen)) return;
  const TPoint p = list->ScreenToClient(screen);
  // The synthetic press goes to the list's WndProc, which picks the item and takes the capture.
  // The Word casts keep negative coordinates as 16-bit values, which GET_X_LPARAM sign-extends
  // back.
  SendMessage(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<Word>(p.X), static_cast<Word>(p.Y)));
}

void TcxCustomComboBox::PopupWindowShown(TObject* Sender) {
  TcxCustomDropDownEdit::PopupWindowShown(Sender);
  if (!HasLookupData()) return;
  TWinControl* list = ILookupData()->ListControl();
  // Records where the pointer rests as the list appears, so the list ignores reports at that spot.
  if (auto* comboList = dynamic_cast<TcxCustomComboBoxListBox*>(list)) comboList->RememberPointer();
  // A pointer already over the list marks the current selection as made by code, so the item
  // chosen from the text keeps the highlight.
  if (list && list->HandleAllocated() && ILookupData()->IsPointInList(GetMouseScreenPos()))
    SetListSelectionByCode(true);
}

void TcxCustomComboBox::ResetPopupHeight() {
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  // An in-place sizeable combo clears the height in its per-edit data; otherwise the height is
  // cleared in the active properties.
  if (IsInplace() && ActiveDropDownProperties()->PopupSizeable() && data)
    data->Height = 0;
  else
    ActiveDropDownProperties()->SetPopupHeight(0);
}

void TcxCustomComboBox::FireDrawItem(TcxCanvas* ACanvas, Integer AIndex, const TRect& ARect,
                                     TOwnerDrawState AState) {
  // FireOwnThenItem hands each properties object to the lambda, which calls the handler only when
  // it is set.
  FireOwnThenItem<TcxCustomComboBoxProperties>([&](TcxCustomComboBoxProperties* p) {
    if (p->OnDrawItem) p->OnDrawItem(this, ACanvas, AIndex, ARect, AState);
  });
}

void TcxCustomComboBox::FireMeasureItem(Integer AIndex, TcxCanvas* ACanvas, Integer& AHeight) {
  FireOwnThenItem<TcxCustomComboBoxProperties>([&](TcxCustomComboBoxProperties* p) {
    if (p->OnMeasureItem) p->OnMeasureItem(this, AIndex, ACanvas, AHeight);
  });
}

bool TcxCustomComboBox::HasCustomDrawItem() {
  // Either the control's own properties or the active properties, which can differ from them, may
  // carry the handler.
  return static_cast<TcxCustomComboBoxProperties*>(Properties())->OnDrawItem ||
         ActiveComboProperties()->OnDrawItem;
}

bool TcxCustomComboBox::HasCustomItemHeight() {
  return static_cast<TcxCustomComboBoxProperties*>(Properties())->OnMeasureItem ||
         ActiveComboProperties()->OnMeasureItem;
}

TcxComboBox::TcxComboBox(TComponent* AOwner, bool AIsInplace)
    : TcxCustomComboBox(AOwner, AIsInplace, ComboBoxKind(TcxComboBoxProperties::StaticClass())) {}

void RegisterComboBoxClasses() {
  // Registers each class by name so it can be created from its class name when streaming.
  RegisterClasses({TcxCustomComboBoxProperties::StaticClass(), TcxComboBoxProperties::StaticClass(),
                   TcxCustomComboBoxViewData::StaticClass(), TcxCustomComboBoxInnerEdit::StaticClass(),
                   TcxCustomComboBoxListBox::StaticClass(), TcxComboBoxListBox::StaticClass(),
                   TcxComboBoxLookupData::StaticClass(), TcxCustomComboBox::StaticClass(),
                   TcxComboBox::StaticClass(), TcxEditRepositoryComboBoxItem::StaticClass()});
  // The published properties class is also listed among the editor kinds under the translated
  // repository caption.
  GetRegisteredEditProperties()->Register(TcxComboBoxProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryComboBoxItem));
}
