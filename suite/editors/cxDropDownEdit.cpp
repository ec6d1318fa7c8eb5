/*
 * A mask edit with a down button that opens a popup window beside it. The file also holds the
 * settings that shape that popup and the view data that paints the edit while the popup is open.
 * Opening takes two steps: OpenPopup fires OnInitPopup, arranges and positions the window, then
 * posts CM_SHOWPOPUPWINDOW to the window's handle. The handlers wired in MakePopupWindow then
 * place the lookup list, fire OnPopup and, on closing, fire OnCloseUp and post the value.
 * ClosePopup records a reason (tab, toggle, accept, cancel or unknown); that reason decides
 * whether the lookup's item index is committed, and FireCloseUp reports it. A popup the user
 * resized keeps its size in the settings, or for an in-place edit in its edit data.
 */
#include "suite/editors/cxDropDownEdit.h"

#include <algorithm>

#include "platform/forms/Clipbrd.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "suite/editors/ChangeEventsScope.h"
#include "suite/editors/cxEditStyles.h"
#include "suite/editors/cxEditViewInfo.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxVariants.h"

using editors::ChangeEventsScope;

using namespace win;

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomDropDownEditProperties, TcxCustomMaskEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomDropDownEditViewData, TcxCustomTextEditViewData)
VXN_IMPLEMENT_CLASS(TcxEditPopupControlLookAndFeel, TcxLookAndFeel)
VXN_IMPLEMENT_CLASS(TcxCustomDropDownEdit, TcxCustomMaskEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomDropDownInnerEdit, TcxCustomInnerTextEdit)

TcxCustomEditKind DropDownEditKind(TcxCustomEditPropertiesClass APropertiesClass) {
  // The drop-down kind is the text kind with only the inner edit swapped, so the inner control
  // also suppresses hints while the popup is open.
  TcxCustomEditKind kind = TextEditKind(APropertiesClass);
  kind.InnerEditClass = &CreateInnerEditObject<TcxCustomDropDownInnerEdit>;
  return kind;
}

void TcxCustomDropDownInnerEdit::WndProc(TMessage& Message) {
  // While the owner's popup is visible, a hint request is answered with Result 1 and not passed
  // on; the editor's own WndProc does the same for its window.
  if (Message.Msg == CM_HINTSHOW) {
    auto* edit = dynamic_cast<TcxCustomDropDownEdit*>(OwnerEdit());
    if (edit && edit->IsPopupShown()) {
      Message.Result = 1;
      return;
    }
  }
  TcxCustomInnerTextEdit::WndProc(Message);
}

// --- properties ----------------------------------------------------------------------------------------

TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  // Every drop-down settings object starts with one button of kind bkDown.
  Buttons()->Add()->SetKind(bkDown);
}

TcxCustomDropDownEditProperties::~TcxCustomDropDownEditProperties() = default;

TcxEditButton* TcxCustomDropDownEditProperties::GlyphButton() {
  const Integer index = GlyphButtonIndex();
  // An index outside 0..Count-1 gives nullptr, so the glyph settings touch no button; for example,
  // index 2 with one button gives nullptr.
  return index >= 0 && index < Buttons()->Count() ? Buttons()->Items(index) : nullptr;
}

void TcxCustomDropDownEditProperties::ApplyGlyphKind() {
  TcxEditButton* button = GlyphButton();
  if (!button) return;
  // A non-empty glyph forces the glyph button to bkGlyph. An absent or empty glyph turns bkGlyph
  // back to bkDown and leaves any other kind as it is.
  const bool hasGlyph = FButtonGlyph && !FButtonGlyph->Empty();
  if (hasGlyph)
    button->SetKind(bkGlyph);
  else if (button->Kind() == bkGlyph)
    button->SetKind(bkDown);
}

TBitmap* TcxCustomDropDownEditProperties::ButtonGlyph() {
  // The bitmap is created on first read, so this getter never returns null;
  // SetButtonGlyph(nullptr) frees it, and a null FButtonGlyph then means no glyph.
  if (!FButtonGlyph) FButtonGlyph = std::make_unique<TBitmap>();
  return FButtonGlyph.get();
}

void TcxCustomDropDownEditProperties::SetButtonGlyph(TBitmap* Value) {
  // A non-null value is copied into the own bitmap through Assign; null frees it. The button then
  // gets the bitmap only when it is not empty.
  if (Value)
    ButtonGlyph()->Assign(Value);
  else
    FButtonGlyph.reset();
  if (TcxEditButton* button = GlyphButton()) {
    button->SetGlyph(FButtonGlyph && !FButtonGlyph->Empty() ? FButtonGlyph.get() : nullptr);
    ApplyGlyphKind();
  }
}

void TcxCustomDropDownEditProperties::SetGlyphButtonIndex(Integer Value) {
  if (Value == GlyphButtonIndex()) return;
  // The index moves first: a button change notifies, and the kind rule must
  // then look at the new button.
  TcxEditButton* old = GlyphButton();
  FGlyphButtonIndex = Value;
  // For example, moving the index from 0 to 1: button 1 gets the glyph and bkGlyph only when a
  // non-empty glyph exists, while button 0 loses its glyph and returns to bkDown if it was
  // bkGlyph.
  const bool hasGlyph = FButtonGlyph && !FButtonGlyph->Empty();
  if (TcxEditButton* button = GlyphButton(); button && hasGlyph) {
    button->SetGlyph(FButtonGlyph.get());
    button->SetKind(bkGlyph);
  }
  if (old) {
    old->SetGlyph(nullptr);
    if (old->Kind() == bkGlyph) old->SetKind(bkDown);
  }
}

void TcxCustomDropDownEditProperties::NotifyChanged() {
  // A NotifyChanged reached while this one is running returns at once. The ScopeExit clears the
  // flag even when the base notification throws.
  if (FNotifying) return;
  FNotifying = true;
  ScopeExit done([this] { FNotifying = false; });
  ApplyGlyphKind();
  TcxCustomMaskEditProperties::NotifyChanged();
}

TcxCustomEditViewDataClass TcxCustomDropDownEditProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomDropDownEditViewData>();
}

TClass TcxCustomDropDownEditProperties::EditClass() { return TcxCustomDropDownEdit::StaticClass(); }

TAlignment TcxCustomDropDownEditProperties::PopupAlignment() const {
  // Any stored value other than right or centre reads as left.
  switch (FPopupHorzAlignment) {
    case PopupHorzRight: return taRightJustify;
    case PopupHorzCentre: return taCenter;
    default: return taLeftJustify;
  }
}

void TcxCustomDropDownEditProperties::SetPopupAlignment(TAlignment Value) {
  // Any alignment other than right or centre is stored as left. A change notice is sent only when
  // the stored byte changes.
  Byte horz = PopupHorzLeft;
  if (Value == taRightJustify)
    horz = PopupHorzRight;
  else if (Value == taCenter)
    horz = PopupHorzCentre;
  if (horz == FPopupHorzAlignment) return;
  FPopupHorzAlignment = horz;
  NotifyChanged();
}

void TcxCustomDropDownEditProperties::SetPopupClientEdge(bool Value) {
  if (Value == FPopupClientEdge) return;
  FPopupClientEdge = Value;
  NotifyChanged();
}

void TcxCustomDropDownEditProperties::SetPopupSizeable(bool Value) {
  if (Value == FPopupSizeable) return;
  FPopupSizeable = Value;
  NotifyChanged();
}

void TcxCustomDropDownEditProperties::SetPopupSysPanelStyle(bool Value) {
  if (Value == FPopupSysPanelStyle) return;
  FPopupSysPanelStyle = Value;
  NotifyChanged();
}

// The sizes are read again at every opening: no change notice.
void TcxCustomDropDownEditProperties::SetPopupHeight(Integer Value) {
  // The height never goes below the minimum. With a minimum of 100, a value of 50 is stored as
  // 100, and so is 0.
  FPopupHeight = std::max(Value, FPopupMinHeight);
}

void TcxCustomDropDownEditProperties::SetPopupWidth(Integer Value) {
  // A width of 0 or less is stored as 0 whatever the minimum. A positive width is raised to the
  // minimum; with a minimum of 200, a value of 150 is stored as 200.
  FPopupWidth = Value <= 0 ? 0 : std::max(Value, FPopupMinWidth);
}

void TcxCustomDropDownEditProperties::SetPopupMinHeight(Integer Value) {
  // A negative minimum is clamped to 0. The current size is then set again so that it respects the
  // new minimum; lowering the minimum never shrinks a size that was raised earlier.
  FPopupMinHeight = std::max<Integer>(Value, 0);
  SetPopupHeight(FPopupHeight);
}

void TcxCustomDropDownEditProperties::SetPopupMinWidth(Integer Value) {
  FPopupMinWidth = std::max<Integer>(Value, 0);
  SetPopupWidth(FPopupWidth);
}

void TcxCustomDropDownEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDropDownEditProperties*>(Source);
  // A source that is not drop-down settings goes only to the base Assign.
  if (!source) {
    TcxCustomMaskEditProperties::Assign(Source);
    return;
  }
  editors::PropertiesChangesScope changes(this);
  TcxCustomMaskEditProperties::Assign(Source);
  // The source's raw pointer is passed, so a source without a bitmap frees this one's. Calling
  // source->ButtonGlyph() would instead create an empty bitmap on the source.
  SetButtonGlyph(source->FButtonGlyph.get());
  SetImmediateDropDown(source->ImmediateDropDown());
  SetImmediatePopup(source->ImmediatePopup());
  SetPopupAlignment(source->PopupAlignment());
  SetPopupAutoSize(source->PopupAutoSize());
  SetPopupClientEdge(source->PopupClientEdge());
  // The minimums first, so that the sizes are not raised by stale ones.
  SetPopupMinHeight(source->PopupMinHeight());
  SetPopupMinWidth(source->PopupMinWidth());
  SetPopupHeight(source->PopupHeight());
  SetPopupWidth(source->PopupWidth());
  SetPopupSizeable(source->PopupSizeable());
  SetPopupSysPanelStyle(source->PopupSysPanelStyle());
  SetPostPopupValueOnTab(source->PostPopupValueOnTab());
  // The event handlers are copied as they stand and send no change notice of their own.
  OnCloseQuery = source->OnCloseQuery;
  OnCloseUp = source->OnCloseUp;
  OnInitPopup = source->OnInitPopup;
  OnPopup = source->OnPopup;
  changes.Unlock();
}

// --- view data --------------------------------------------------------------------------------------------

bool TcxCustomDropDownEditViewData::CanButtonBeHot(Integer AIndex) {
  auto* props = dynamic_cast<TcxCustomDropDownEditProperties*>(Properties);
  // While HotWhileOpen is set, the drop-down button cannot show as hot. Other buttons, and
  // settings of any other type, are unaffected.
  return !(HotWhileOpen && props && AIndex == props->DropDownButtonIndex());
}

void TcxCustomDropDownEditViewData::ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                  Integer AButton, TShiftState AShift,
                                                  TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomTextEditViewData::ComputeLayout(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(EditControl());
  // In list-pick style, a focused, enabled edit outside design time paints its text as selected,
  // unless its own selection highlight already shows. When the control is not a text edit, edit is
  // null and the highlight check passes.
  if (vi->EditingStyle == esListPick && Focused && Enabled && !IsDesigning && !(edit && edit->SelectionHighlight()))
    vi->DrawTextAsSelected = true;
}

// --- look and feel of the popup's controls ------------------------------------------------------------

TcxEditPopupControlLookAndFeel::TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* AEdit)
    : TcxLookAndFeel(AEdit), FEdit(AEdit) {
  UpdateCache();
}

TcxLookAndFeelKind TcxEditPopupControlLookAndFeel::EffectiveKind() const {
  // Without an edit, the kind is standard. An in-place edit follows the look and feel of its
  // active style. A standalone edit maps the style of its first button: flat, simple and hot-flat
  // give lfFlat, ultra-flat and Office11 give their own kinds, and any other style, or no button
  // at all, gives standard.
  if (!FEdit) return lfStandard;
  if (FEdit->IsInplace()) {
    TcxContainerStyle* style = FEdit->ActiveStyle();
    return style && style->LookAndFeel() ? style->LookAndFeel()->Kind() : lfStandard;
  }
  TcxCustomEditViewInfo* vi = FEdit->EditViewInfo();
  if (!vi || vi->ButtonCount() == 0) return lfStandard;
  switch (vi->Button(0)->Style) {
    case btsFlat:
    case btsSimple:
    case btsHotFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    case btsOffice11: return lfOffice11;
    default: return lfStandard;
  }
}

bool TcxEditPopupControlLookAndFeel::EffectiveNativeStyle() const {
  TcxCustomEditViewInfo* vi = FEdit ? FEdit->EditViewInfo() : nullptr;
  return vi && vi->NativeDrawing;
}

void TcxEditPopupControlLookAndFeel::SyncWithEdit() {
  // Only the values that differ from the edit go into the set passed to Changed; the set can be
  // empty. RefreshState calls this on every refresh.
  TcxLookAndFeelValues changed;
  if (EffectiveKind() != Kind()) changed += lfvKind;
  if (EffectiveNativeStyle() != NativeStyle()) changed += lfvNativeStyle;
  Changed(changed);
}

// --- the editor ------------------------------------------------------------------------------------------

TcxCustomDropDownEdit::TcxCustomDropDownEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomMaskEdit(AOwner, AIsInplace, AKind) {
  // At design time no popup window is made, so the methods that check FPopupWindow do nothing
  // there.
  if (!IsDesigning()) MakePopupWindow();
  FPopupControlsLookAndFeel = std::make_unique<TcxEditPopupControlLookAndFeel>(this);
  FPopupControlsLookAndFeel->OnChanged =
      TcxLookAndFeelChangedEvent(this, &TcxCustomDropDownEdit::PopupLookAndFeelChanged);
}

TcxCustomDropDownEdit::~TcxCustomDropDownEdit() {
  // A queued show request is removed while the window and its handle still exist. Only then are
  // the window and the look-and-feel object freed.
  CancelPendingPopup();
  FPopupWindow.reset();
  FPopupControlsLookAndFeel.reset();
}

void TcxCustomDropDownEdit::BeforeDestruction() {
  // The window's events must not reach an editor on its way out.
  if (FPopupWindow) {
    FPopupWindow->OnPopupClosed = nullptr;
    FPopupWindow->OnPopupShown = nullptr;
    FPopupWindow->OnCloseQuery = nullptr;
    // The handlers are cleared before the window closes, so this close reaches neither
    // PopupWindowClosed nor the close query: no OnCloseUp fires and nothing is posted.
    FPopupWindow->ClosePopup();
  }
  TcxCustomMaskEdit::BeforeDestruction();
}

void TcxCustomDropDownEdit::MakePopupWindow() {
  TcxCustomDropDownEditProperties* props = ActiveDropDownProperties();
  // The window class comes from the active settings. The window is top-most with its owner only
  // for a standalone edit.
  FPopupWindow = props->PopupWindowClass()(this);
  FPopupWindow->SetTakesFocus(props->PopupTakesFocus());
  FPopupWindow->SetTopMostWithOwner(!IsInplace());
  FPopupWindow->SetBiDiMode(BiDiMode());
  FPopupWindow->OnPopupClosed = TNotifyEvent(this, &TcxCustomDropDownEdit::PopupWindowClosed);
  FPopupWindow->OnCloseQuery = TCloseQueryEvent(this, &TcxCustomDropDownEdit::PopupWindowCloseQuery);
  FPopupWindow->OnPopupClosing = TNotifyEvent(this, &TcxCustomDropDownEdit::PopupWindowClosing);
  FPopupWindow->OnBeforePopup = TNotifyEvent(this, &TcxCustomDropDownEdit::PopupWindowShowing);
  FPopupWindow->OnPopupShown = TNotifyEvent(this, &TcxCustomDropDownEdit::PopupWindowShown);
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomDropDownEdit::CreateViewData() {
  std::unique_ptr<TcxCustomEditViewData> viewData = TcxCustomMaskEdit::CreateViewData();
  if (auto* d = dynamic_cast<TcxCustomDropDownEditViewData*>(viewData.get())) {
    // The view data takes the popup state at the moment it is created.
    d->PopupOpen = IsPopupShown();
    d->HotWhileOpen = FHotWhileOpen;
  }
  return viewData;
}

// A popup whose show request is still queued does not count as shown yet.
bool TcxCustomDropDownEdit::IsPopupShown() { return FPopupWindow && FPopupWindow->Visible(); }

// The edit counts as focused while its popup is shown, even when focus has moved into the popup.
bool TcxCustomDropDownEdit::Focused() { return TcxCustomMaskEdit::Focused() || IsPopupShown(); }

IcxTextEditLookupData* TcxCustomDropDownEdit::PopupLookupList() {
  return HasLookupData() && ActiveTextProperties()->PopupShowsLookupList() ? ILookupData() : nullptr;
}

// --- opening -------------------------------------------------------------------------------------------

bool TcxCustomDropDownEdit::ShowRequestQueued() {
  if (!FPopupWindow || !FPopupWindow->HandleAllocated()) return false;
  MSG msg;
  // PM_NOREMOVE leaves the request in the queue for the window to handle.
  return PeekMessage(&msg, FPopupWindow->Handle(), CM_SHOWPOPUPWINDOW, CM_SHOWPOPUPWINDOW, PM_NOREMOVE);
}

void TcxCustomDropDownEdit::SetPopupShown(bool Value) {
  // A request to open while a show request is already queued does nothing, so repeated requests
  // before the message is handled queue only one show.
  if (Value == IsPopupShown()) return;
  if (!Value)
    ClosePopup(PopupCloseReasonUnknown);
  else if (!ShowRequestQueued())
    OpenPopup();
}

void TcxCustomDropDownEdit::OpenPopup() {
  // Opening needs the window, the edit's handle and a visible edit window.
  if (!FPopupWindow || !HandleAllocated() || !IsWindowVisible(Handle())) return;
  // OnInitPopup fires before the CanOpenPopup check, so it also fires when the popup then stays
  // closed.
  FireInitPopup();
  if (!CanOpenPopup()) return;
  if (ActiveTextProperties()->HasLookupData() && ILookupData()) ILookupData()->BeforeDropDown();
  ArrangePopupWindow();
  // The handle is needed because the show request is posted to it and the focus target is set on
  // it.
  FPopupWindow->HandleNeeded();
  FPopupWindow->SetFocusControl(PopupFocusTarget());
  // The window shows later, when it handles this posted message. Until then IsPopupShown is false
  // and ShowRequestQueued is true.
  PostMessage(FPopupWindow->Handle(), CM_SHOWPOPUPWINDOW, 0, 0);
}

void TcxCustomDropDownEdit::FireInitPopup() {
  FireOwnThenItem([this](TcxCustomDropDownEditProperties* p) {
    if (p->OnInitPopup) p->OnInitPopup(this);
  });
}

void TcxCustomDropDownEdit::FirePopup() {
  // The reason from an earlier close is cleared, so a close without a reason reports Unknown.
  FCloseReason = PopupCloseReasonUnknown;
  FireOwnThenItem([this](TcxCustomDropDownEditProperties* p) {
    if (p->OnPopup) p->OnPopup(this);
  });
}

TWinControl* TcxCustomDropDownEdit::PopupFocusTarget() {
  // The target is the inner control, or the edit itself when it has no inner edit. When the popup
  // shows the lookup list and takes focus, the list control is used instead, if one exists.
  TWinControl* target = InnerEdit() ? InnerEdit()->Control() : this;
  if (HasLookupData() && ActiveTextProperties()->PopupShowsLookupList() &&
      ActiveDropDownProperties()->PopupTakesFocus())
    if (TWinControl* list = ILookupData()->ListControl()) target = list;
  return target;
}

void TcxCustomDropDownEdit::AttachLookupList() {
  // The list is attached to the popup only outside design time and only when the popup shows it.
  // CreateWnd and every opening call this.
  if (HasLookupData() && !IsDesigning() && ActiveTextProperties()->PopupShowsLookupList() && FPopupWindow)
    ILookupData()->InitializeList(FPopupWindow.get());
}

void TcxCustomDropDownEdit::ApplyPopupSettings() {
  TcxCustomDropDownEditProperties* props = ActiveDropDownProperties();
  TcxCustomEditPopupWindow* w = FPopupWindow.get();
  w->SetOwnerParent(Parent());
  w->SetDirection(props->PopupDirection());
  w->SetHorzAlignment(props->PopupHorzAlignment());
  w->SetVertAlignment(props->PopupVertAlignment());
  w->SetPopupClientEdge(props->PopupClientEdge());
  w->SetPopupMinHeight(props->PopupMinHeight());
  w->SetPopupMinWidth(props->PopupMinWidth());
  w->SetPopupAutoSize(props->PopupAutoSize());
  w->SetPopupSizeable(props->PopupSizeable());
  w->SetPopupSysPanelStyle(props->PopupSysPanelStyle());
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  // An in-place, sizeable popup that the user resized uses the size kept in its edit data; in
  // every other case the size comes from the settings.
  if (IsInplace() && props->PopupSizeable() && data && data->UserSized) {
    w->SetPopupWidth(data->Width);
    w->SetPopupHeight(data->Height);
  } else {
    w->SetPopupWidth(props->PopupWidth());
    w->SetPopupHeight(props->PopupHeight());
  }
  auto* style = dynamic_cast<TcxCustomEditStyle*>(ActiveStyle());
  // Without an edit style, the close button is shown.
  w->SetCloseButton(style ? style->MasterPopupOption() : true);
  TcxCustomEditViewInfo* vi = EditViewInfo();
  w->SetPopupBorderStyle(vi->PopupBorderStyle);
  w->SetNativeStyle(vi->NativeDrawing);
  w->SetShadow(vi->ShadowOn);
}

void TcxCustomDropDownEdit::ArrangePopupWindow() {
  TcxCustomEditPopupWindow* w = FPopupWindow.get();
  // The settings are applied before FitToChildren sizes the window to its content. The position is
  // then computed and fitted into the work area before SetBounds places the window.
  w->SetTakesFocus(ActiveDropDownProperties()->PopupTakesFocus());
  AttachLookupList();
  ApplyPopupSettings();
  w->FitToChildren();
  TPoint p;
  w->CalculatePosition(p);
  w->FitToWorkArea(p);
  w->SetBounds(p.X, p.Y, w->Width(), w->Height());
  w->RelayoutContent();
  // The popup copies the parent form's alpha blending and transparent colour.
  if (TForm* form = GetParentForm(this)) {
    w->AlphaBlend = form->AlphaBlend;
    w->AlphaBlendValue = form->AlphaBlendValue;
    w->TransparentColor = form->TransparentColor;
    w->TransparentColorValue = form->TransparentColorValue;
  }
}

TRect TcxCustomDropDownEdit::PopupOwnerBounds() {
  // The bounds are the border rectangle, or the in-place bounds when those are not empty. They are
  // widened on the right by the shadow width when a shadow shows, then offset by Left and Top.
  TRect r = GetBorderDrawRect();
  if (IsInplace() && !cxRectIsEmpty(InplaceBounds())) r = InplaceBounds();
  if (EditViewInfo()->ShadowOn) r.Right += cxContainerShadowWidth;
  return cxRectOffset(r, Left(), Top());
}

void TcxCustomDropDownEdit::PlacePopupContent(const TRect& AClientRect) {
  if (HasLookupData()) ILookupData()->PositionList(AClientRect);
}

void TcxCustomDropDownEdit::PopupWindowShown(TObject*) {
  RecalculateAtCursor();
  // The popup view info must be computed before the list is placed in its client rectangle;
  // OnPopup fires only after that placement.
  FPopupWindow->CalculatePopupViewInfo();
  PlacePopupContent(FPopupWindow->PopupViewInfo()->ClientRect);
  FirePopup();
  RefreshDrawnText();
  TcxCustomDropDownEditProperties* props = ActiveDropDownProperties();
  // With ImmediateDropDown and a popup that takes focus, the lookup gets the text before the caret
  // as the typed text. For example, "Berlin" with SelStart 3 gives "Ber"; a negative SelStart
  // gives an empty text.
  if (HasLookupData() && SelectionHighlight() && props->ImmediateDropDown() && props->PopupTakesFocus())
    ILookupData()->TypedTextChanged(Utf8Copy(CurrentDisplayText(), 0, static_cast<size_t>(std::max<Integer>(SelStart(), 0))));
  // The flag is cleared once the popup is shown; PopupWindowClosed saves the size only when the
  // flag has been set again since.
  FResizedInOpening = false;
}

// --- closing -----------------------------------------------------------------------------------------------

void TcxCustomDropDownEdit::ClosePopup(Integer AReason) {
  // A popup that is not shown fires no events and posts nothing. A show request still queued is
  // not removed here; ValidateInput and DestroyWnd call CancelPendingPopup for that.
  if (!IsPopupShown()) return;
  {
    // An exception from the events or the posting leaves no lock behind; the
    // held-back change events fire only at the end of a normal close.
    // Mended: they fire in the normal path, not in a clean-up step, so an
    // event that raises reaches the caller.
    ChangeEventsScope held(*this);
    // Only tab, toggle and accept commit the lookup's item index; cancel and unknown leave it
    // unchanged.
    if (AReason == PopupCloseReasonTab || AReason == PopupCloseReasonToggle || AReason == PopupCloseReasonAccept) {
      if (HasLookupData()) {
        const Variant oldKey = ILookupData()->CurrentKey();
        {
          // Clicks are locked during the commit. One MarkModifiedAndClick follows, and only for a
          // user change whose key actually changed.
          LockClick(true);
          ScopeExit clicks([this] { LockClick(false); });
          ILookupData()->CommitItemIndex();
        }
        if (UserChanging() && !VariantsAreEqual(oldKey, ILookupData()->CurrentKey())) MarkModifiedAndClick();
      }
      // Posting happens here only when PostAfterPopupClosed is false. Otherwise PopupWindowClosed
      // posts after the text is validated; the date settings return true, so a date edit posts
      // there.
      if (!ActiveDropDownProperties()->PostAfterPopupClosed() && ActiveProperties()->ImmediatePost() &&
          CanPostEditValue())
        PostEditValue(true);
    }
    held.Unlock(true);
  }
  // The reason is stored before the window closes, because FireCloseUp reports FCloseReason.
  FCloseReason = AReason;
  FPopupWindow->ClosePopup();
}

void TcxCustomDropDownEdit::PopupWindowCloseQuery(TObject*, bool& CanClose) { CanClose = FireCloseQuery(); }

bool TcxCustomDropDownEdit::FireCloseQuery() {
  // The answer starts as true, and each OnCloseQuery handler may change it.
  bool can = true;
  FireOwnThenItem([&](TcxCustomDropDownEditProperties* p) {
    if (p->OnCloseQuery) p->OnCloseQuery(this, can);
  });
  return can;
}

void TcxCustomDropDownEdit::FireCloseUp() {
  NotifyPopupClosed(FCloseReason);
  FireOwnThenItem([this](TcxCustomDropDownEditProperties* p) {
    if (p->OnCloseUp) p->OnCloseUp(this);
  });
}

void TcxCustomDropDownEdit::PopupWindowClosed(TObject*) {
  TcxCustomDropDownEditProperties* props = ActiveDropDownProperties();
  // A sizeable popup resized during this opening keeps its size. An in-place edit keeps it in its
  // edit data; otherwise it goes into the settings, whose setters clamp it to the minimums.
  if (props->PopupSizeable() && FResizedInOpening) {
    FUserSized = true;
    auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
    if (IsInplace() && data) {
      data->UserSized = true;
      data->Width = FPopupWindow->Width();
      data->Height = FPopupWindow->Height();
    } else {
      props->SetPopupWidth(FPopupWindow->Width());
      props->SetPopupHeight(FPopupWindow->Height());
    }
  }
  if (HasLookupData()) ILookupData()->CloseUp();
  if (ActiveTextProperties()->EditingStyle() == esListPick) RecalculateAtCursor();
  FireCloseUp();
  {
    ChangeEventsScope held(*this);
    // Posting after the close also requires ValidateDisplayText(true) to pass.
    if (props->PostAfterPopupClosed() && ActiveProperties()->ImmediatePost() && CanPostEditValue() &&
        ValidateDisplayText(true))
      PostEditValue(false);
    held.Unlock(true);
  }
  RecalculateAtCursor();
}

void TcxCustomDropDownEdit::CancelPendingPopup() {
  if (!FPopupWindow || !FPopupWindow->HandleAllocated()) return;
  MSG msg;
  // When a queued show is removed, the closed handler runs as if the popup had closed, so close-up
  // events and posting also happen for an opening that never showed.
  if (PeekMessage(&msg, FPopupWindow->Handle(), CM_SHOWPOPUPWINDOW, CM_SHOWPOPUPWINDOW, PM_REMOVE))
    PopupWindowClosed(FPopupWindow.get());
}

// --- keys ----------------------------------------------------------------------------------------------------

void TcxCustomDropDownEdit::EditKeyDown(Word& Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  // Alt+Up, Alt+Down and F4 without Alt toggle the popup, and the key is consumed either way.
  if (((Key == VK_UP || Key == VK_DOWN) && alt) || (Key == VK_F4 && !alt)) {
    if (IsPopupShown())
      ClosePopup(PopupCloseReasonToggle);
    else
      SetPopupShown(true);
    Key = 0;
    return;
  }
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && !alt && IsPopupShown()) {
    {
      // The close runs as a user change. Enter accepts only when QueryEditing allows it; Escape,
      // and Enter without editing, cancel.
      const bool wasUser = UserChanging();
      SetUserChanging(true);
      ScopeExit user([&] { SetUserChanging(wasUser); });
      const bool accept = Key == VK_RETURN && QueryEditing();
      ClosePopup(accept ? PopupCloseReasonAccept : PopupCloseReasonCancel);
    }
    SetPopupClosedKey(true);
    // When the popup closed, the key is consumed, and Escape also releases a mouse capture held by
    // the edit or a child. When a close query kept the popup open, the key goes on to the base
    // handler.
    if (!IsPopupShown()) {
      if (Key == VK_ESCAPE && HandleAllocated() && IsWindowOrInside(Handle(), GetCapture())) ReleaseCapture();
      Key = 0;
      return;
    }
  }
  TcxCustomMaskEdit::EditKeyDown(Key, Shift);
}

void TcxCustomDropDownEdit::EditKeyPress(char32_t& Key) {
  TcxCustomDropDownEditProperties* props = ActiveDropDownProperties();
  // A key from 32 to 255 with ImmediateDropDown opens the popup. When the popup takes focus, the
  // character is posted to the window and consumed, so it comes after the show request posted to
  // the same window and reaches the popup, not the edit.
  if (Key >= 32 && Key <= 255 && props->ImmediateDropDown() && !IsPopupShown()) {
    SetPopupShown(true);
    if (props->PopupTakesFocus() && Key != 13 && CanOpenPopup() && PopupFocusTarget() &&
        FPopupWindow->HandleAllocated()) {
      PostMessage(FPopupWindow->Handle(), CM_POPUPTYPEDCHAR, static_cast<WPARAM>(Key), 0);
      Key = 0;
      return;
    }
  }
  TcxCustomMaskEdit::EditKeyPress(Key);
}

bool TcxCustomDropDownEdit::ShouldSendActivationKey(char32_t Key) {
  TcxCustomDropDownEditProperties* props = ActiveDropDownProperties();
  if (!props->ImmediateDropDown()) return true;
  // The result is false only when ImmediateDropDown is on, the popup takes focus and the key is
  // not 13; then the key goes to the popup.
  return !(props->PopupTakesFocus() && Key != 13);
}

void TcxCustomDropDownEdit::ActivateByKey(char32_t Key, std::unique_ptr<TcxCustomEditData>& AEditData) {
  TcxCustomMaskEdit::ActivateByKey(Key, AEditData);
  TcxCustomDropDownEditProperties* props = ActiveDropDownProperties();
  // ImmediatePopup is left out because ActivateEditing opens the popup in that case. The key is
  // posted to the popup only when ShouldSendActivationKey says the edit does not take it.
  if (Key < 32 || !props->ImmediateDropDown() || props->ImmediatePopup() || ShouldSendActivationKey(Key)) return;
  SetPopupShown(true);
  if (CanOpenPopup() && PopupFocusTarget() && FPopupWindow && FPopupWindow->HandleAllocated())
    PostMessage(FPopupWindow->Handle(), CM_POPUPTYPEDCHAR, static_cast<WPARAM>(Key), 0);
}

bool TcxCustomDropDownEdit::IsClickKey(Word Key, TShiftState Shift) {
  if (TcxCustomMaskEdit::IsClickKey(Key, Shift)) return true;
  // Keys of an open popup stay away from the in-place host.
  return IsInplace() && IsPopupShown() &&
         (Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || Key < 32 || Key > 255);
}

bool TcxCustomDropDownEdit::CanNavigateLookup(bool ByWheel) {
  if (InnerEditPending()) return false;
  // Lookup navigation is never allowed while the inner edit is pending. An in-place edit with a
  // closed popup navigates only by the wheel.
  return !(IsInplace() && !IsPopupShown() && !ByWheel);
}

void TcxCustomDropDownEdit::BeforeTabNavigation(TShiftState Shift) {
  // Closing with the tab reason commits the lookup and posts before focus moves on.
  if (IsPopupShown() && ActiveDropDownProperties()->PostPopupValueOnTab()) ClosePopup(PopupCloseReasonTab);
  TcxCustomMaskEdit::BeforeTabNavigation(Shift);
}

// --- activation, focus and validation -------------------------------------------------------------------------------

TcxCustomEditDataClass TcxCustomDropDownEdit::EditDataClass() {
  return [](TcxCustomEdit* AEdit) -> std::unique_ptr<TcxCustomEditData> {
    return std::make_unique<TcxCustomDropDownEditData>(AEdit);
  };
}

void TcxCustomDropDownEdit::StoreEditData(TcxCustomEditData* AEditData) {
  if (auto* data = dynamic_cast<TcxCustomDropDownEditData*>(AEditData)) {
    // Each activation starts from the settings' size, marked as not user-sized.
    data->UserSized = false;
    data->Width = ActiveDropDownProperties()->PopupWidth();
    data->Height = ActiveDropDownProperties()->PopupHeight();
  }
}

void TcxCustomDropDownEdit::ActivateEditing(std::unique_ptr<TcxCustomEditData>& AEditData) {
  TcxCustomMaskEdit::ActivateEditing(AEditData);
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  // A size kept in the edit data counts only while the popup is still sizeable.
  FUserSized = data && data->UserSized && ActiveDropDownProperties()->PopupSizeable();
  if (ActiveDropDownProperties()->ImmediatePopup()) SetPopupShown(true);
}

void TcxCustomDropDownEdit::ActivateByMouse(TShiftState Shift, Integer X, Integer Y,
                                            std::unique_ptr<TcxCustomEditData>& AEditData) {
  // The earlier value is restored, not false, so a nested activation keeps the outer flag.
  // MouseDown reads the flag so that the activating press does not open the popup.
  const bool was = FActivatingByMouse;
  FActivatingByMouse = true;
  ScopeExit restore([&] { FActivatingByMouse = was; });
  TcxCustomMaskEdit::ActivateByMouse(Shift, X, Y, AEditData);
}

void TcxCustomDropDownEdit::ValidateInput() {
  // The popup is closed and the user-size flag copied into the edit data before validation.
  // Afterwards any show request queued meanwhile is removed.
  ClosePopup(PopupCloseReasonUnknown);
  if (auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData())) data->UserSized = FUserSized;
  TcxCustomMaskEdit::ValidateInput();
  CancelPendingPopup();
}

void TcxCustomDropDownEdit::FocusChanged() {
  const bool popupHasFocus = ActiveDropDownProperties()->PopupTakesFocus();
  const bool innerFocused = InnerEdit() && InnerEdit()->Control()->Focused();
  // A popup that takes focus stays open when focus moves into it. Otherwise it closes once the
  // inner control loses focus.
  if (!popupHasFocus && !innerFocused) ClosePopup(PopupCloseReasonUnknown);
  TcxCustomMaskEdit::FocusChanged();
}

void TcxCustomDropDownEdit::DoExit() {
  ClosePopup(PopupCloseReasonUnknown);
  FocusChanged();
  TcxCustomMaskEdit::DoExit();
}

void TcxCustomDropDownEdit::DoStartDock(TDragDockObject*& DragObject) {
  ClosePopup(PopupCloseReasonUnknown);
  TcxCustomMaskEdit::DoStartDock(DragObject);
}

void TcxCustomDropDownEdit::PropertiesChanged(TObject* Sender) {
  // Turning PopupSizeable off forgets the user's size. An open popup is arranged again with the
  // new settings.
  if (!ActiveDropDownProperties()->PopupSizeable()) FUserSized = false;
  if (IsPopupShown()) ArrangePopupWindow();
  TcxCustomMaskEdit::PropertiesChanged(Sender);
}

void TcxCustomDropDownEdit::ButtonDown(Integer AIndex) {
  TcxCustomMaskEdit::ButtonDown(AIndex);
  // The drop-down button only opens the popup here.
  if (AIndex == ActiveDropDownProperties()->DropDownButtonIndex() && !IsPopupShown()) SetPopupShown(true);
}

// --- mouse ------------------------------------------------------------------------------------------------------

void TcxCustomDropDownEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The hot-while-open flag is the state before this press: a press that
  // closed the popup must not open it again.
  const bool wasOpen = FHotWhileOpen;
  TcxCustomMaskEdit::MouseDown(Button, Shift, X, Y);
  // The activating press, any button other than the left one, and ClickOpensPopup being off never
  // open the popup.
  if (FActivatingByMouse || Button != mbLeft || !ActiveDropDownProperties()->ClickOpensPopup()) return;
  // The press must fall inside the client rectangle, with focus in the edit or one of its
  // children.
  if (cxRectPtIn(EditViewInfo()->ClientRect, {X, Y}) && HandleAllocated() &&
      IsWindowOrInside(Handle(), GetFocus()) && !IsPopupShown() && !wasOpen)
    SetPopupShown(true);
}

bool TcxCustomDropDownEdit::RefreshState(const TPoint& P, Integer AButton, TShiftState Shift, bool AIsMouseEvent) {
  const bool changed = TcxCustomMaskEdit::RefreshState(P, AButton, Shift, AIsMouseEvent);
  TcxCustomEditViewInfo* vi = EditViewInfo();
  // A press (not the release) on the edit outside its buttons.
  if (IsPopupShown() && AIsMouseEvent && AButton == cxmbLeft && Shift.Contains(ssLeft) && vi->PressedButton == -1 &&
      cxRectPtIn(GetBorderDrawRect(), P))
    ClosePopup(PopupCloseReasonUnknown);
  // The flag changes only on mouse events without the left button held, so during a press it keeps
  // the value from before it, which MouseDown reads.
  if (AIsMouseEvent && !Shift.Contains(ssLeft))
    FHotWhileOpen = IsPopupShown() && (vi->StateFlags & csHot) != 0;
  // The popup's look follows the edit on every refresh.
  FPopupControlsLookAndFeel->SyncWithEdit();
  return changed;
}

bool TcxCustomDropDownEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TcxCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // The base handler gets the wheel first. Otherwise the wheel goes to the lookup list only while
  // the popup is open and the list has items.
  if (!CanNavigateLookup(true) || !IsPopupShown() || !HasLookupData() || ILookupData()->HasNoItems()) return false;
  // The delta goes in the high word of WPARAM and the position is packed into LPARAM. The wheel
  // counts as handled even when the list has no handle.
  if (TWinControl* list = ILookupData()->ListControl(); list && list->HandleAllocated())
    SendMessage(list->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<Word>(WheelDelta)),
                MAKELPARAM(static_cast<Word>(MousePos.X), static_cast<Word>(MousePos.Y)));
  return true;
}

// --- paste and lookup sync -------------------------------------------------------------------------------------

void TcxCustomDropDownEdit::PasteFromClipboard() {
  // A paste that is not a user change, or an edit without an inner text edit, is a plain paste.
  if (!UserChanging() || !InnerTextEdit()) {
    TcxCustomMaskEdit::PasteFromClipboard();
    return;
  }
  const std::string before = InnerTextEdit()->Control()->GetText();
  TcxCustomMaskEdit::PasteFromClipboard();
  // A paste that leaves the text unchanged, a disabled ImmediateDropDown or an already open popup
  // ends here.
  if (InnerTextEdit()->Control()->GetText() == before || !ActiveDropDownProperties()->ImmediateDropDown() ||
      IsPopupShown())
    return;
  SetPopupShown(true);
  // The lookup sync is posted, not run now, because the popup shows only when its own posted
  // request is handled. SyncLookupWithText does nothing unless the popup is shown by the time it
  // runs.
  if (HasLookupData() && HandleAllocated()) PostMessage(Handle(), CM_DROPDOWNSYNCLOOKUP, 0, 0);
}

void TcxCustomDropDownEdit::SyncLookupWithText() {
  if (!IsPopupShown() || !HasLookupData()) return;
  const Variant oldKey = ILookupData()->CurrentKey();
  {
    LockClick(true);
    ScopeExit clicks([this] { LockClick(false); });
    ILookupData()->SyncItemIndexWithText();
  }
  // Clicks are locked during the sync, and one click follows only when the key changed.
  if (!VariantsAreEqual(oldKey, ILookupData()->CurrentKey())) MarkModifiedAndClick();
  switch (ActiveTextProperties()->EditingStyle()) {
    case esFreeText: {
      const std::string text = CurrentDisplayText();
      // Free text shows the highlight only when the caret is at the end of the text and the lookup
      // contains that text; for example, "Ber" with SelStart 3.
      ShowSelectionHighlight(static_cast<size_t>(SelStart()) == Utf8CharIndex(text, text.size()) && ILookupData()->ContainsText(text));
      break;
    }
    case esListPick: ShowSelectionHighlight(true); break;
    default: break;
  }
}

// --- window -----------------------------------------------------------------------------------------------------------

void TcxCustomDropDownEdit::CreateWnd() {
  TcxCustomMaskEdit::CreateWnd();
  // The lookup list is attached again after a new handle is created.
  AttachLookupList();
}

void TcxCustomDropDownEdit::DestroyWnd() {
  if (FPopupWindow) {
    ClosePopup(PopupCloseReasonUnknown);
    // A show request queued for the handle would go with it, leaving the
    // popup neither shown nor closed.
    CancelPendingPopup();
    FPopupWindow->DestroyHandle();
  }
  TcxCustomMaskEdit::DestroyWnd();
}

void TcxCustomDropDownEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DROPDOWNSYNCLOOKUP: SyncLookupWithText(); return;
    case CM_HINTSHOW:
      if (IsPopupShown()) {
        Message.Result = 1;
        return;
      }
      break;
    case CM_BIDIMODECHANGED:
      TcxCustomMaskEdit::WndProc(Message);
      // The popup takes the edit's bidi mode after the base class has handled the change.
      if (FPopupWindow) FPopupWindow->SetBiDiMode(BiDiMode());
      return;
    default: break;
  }
  TcxCustomMaskEdit::WndProc(Message);
}

void RegisterDropDownEditClasses() {
  // The drop-down settings, view data, inner edit and editor classes are registered by name.
  RegisterClasses({TcxCustomDropDownEditProperties::StaticClass(), TcxCustomDropDownEditViewData::StaticClass(),
                   TcxCustomDropDownInnerEdit::StaticClass(), TcxCustomDropDownEdit::StaticClass()});
}
