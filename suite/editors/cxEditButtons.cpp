/*
 * Defines the items of an editor's button list and the owned collection that holds them. Each
 * setter stores a value only when it differs from the current one and then calls Changed: false
 * for most properties, true for Default, which also clears the flag on every sibling. The
 * collection's Update turns each change into one OnChange call with the collection as sender.
 * Assign copies every property through those same setters inside one collection update, and Add
 * creates its item inside an update as well. The glyph bitmap is created on first read and reports
 * its own edits back through GlyphChanged.
 */
#include "suite/editors/cxEditButtons.h"

#include "platform/rtl/UpdateBracket.h"
#include "suite/editors/cxEdit.h"
#include "suite/editors/cxEditPainting.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditButton, TCollectionItem)
VXN_IMPLEMENT_CLASS(TcxEditButtons, TOwnedCollection)

VXN_PUBLISH(TcxEditButton) {
  using B = TcxEditButton;
  // Properties equal to their Default value are not written out; Glyph is written only when
  // HasGlyph allows it, and Caption always is.
  P.Property("Caption", &B::Caption, &B::SetCaption);
  P.Property("Default", &B::Default, &B::SetDefault).Default(false);
  P.Property("Enabled", &B::Enabled, &B::SetEnabled).Default(true);
  P.Property("Glyph", &B::Glyph, &B::SetGlyph).Stored(&B::HasGlyph);
  P.Property("Kind", &B::Kind, &B::SetKind).Default(bkDown);
  P.Property("LeftAlignment", &B::LeftAlignment, &B::SetLeftAlignment).Default(false);
  P.Property("Stretchable", &B::Stretchable, &B::SetStretchable).Default(true);
  P.Property("Visible", &B::Visible, &B::SetVisible).Default(true);
  P.Property("Width", &B::Width, &B::SetWidth).Default(0);
}

TcxEditButton::TcxEditButton(TCollection* Collection) : TCollectionItem(Collection) {
  // Only a collection that holds exactly this one item, with this item at index 0, can make it the
  // default.
  if (!Collection || Collection->Count() != 1 || Collection->Items(0) != this) return;
  TComponent* component = GetOwnerComponent(Collection);
  // At design time the first button added becomes the default, but not while the form is loading,
  // so that a loaded value is not overridden.
  if (component && component->ComponentState().Contains(csDesigning) &&
      !component->ComponentState().Contains(csLoading))
    FDefault = true;
}

TcxEditButton::~TcxEditButton() {
  // The bitmap's OnChange is cleared before the unique_ptr frees it, so nothing the bitmap does
  // while being freed reaches GlyphChanged on a half-destroyed item.
  if (FGlyph) FGlyph->OnChange = nullptr;
}

void TcxEditButton::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  // The visible caption is recomputed with each change; for example, "&Open" gives "Open".
  FVisibleCaption = RemoveAccelChars(Value);
  Changed(false);
}

void TcxEditButton::SetDefault(bool Value) {
  if (Value == FDefault) return;
  // Every item's flag is cleared directly, this one included, without going through the setters,
  // so the siblings raise no notices of their own and only the single Changed(true) below does;
  // setting the flag to false touches only this item.
  if (Value && Collection()) {
    for (Integer i = 0; i < Collection()->Count(); ++i)
      static_cast<TcxEditButton*>(Collection()->Items(i))->FDefault = false;
  }
  FDefault = Value;
  Changed(true);
}

void TcxEditButton::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Changed(false);
}

TBitmap* TcxEditButton::Glyph() {
  // The bitmap is created on first read, so this getter never returns null.
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->OnChange = TNotifyEvent(this, &TcxEditButton::GlyphChanged);
  }
  return FGlyph.get();
}

void TcxEditButton::SetGlyph(TBitmap* Value) {
  // A non-null value is copied into this item's own bitmap, creating it if needed, and that copy
  // may fire GlyphChanged; a null value frees the bitmap. In both cases Changed runs, even when
  // nothing differed.
  if (Value) {
    Glyph()->Assign(Value);
  } else {
    if (FGlyph) FGlyph->OnChange = nullptr;
    FGlyph.reset();
  }
  Changed(false);
}

void TcxEditButton::GlyphChanged(TObject*) { Changed(false); }

void TcxEditButton::SetKind(TcxEditButtonKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  Changed(false);
}

void TcxEditButton::SetLeftAlignment(bool Value) {
  if (Value == FLeftAlignment) return;
  FLeftAlignment = Value;
  Changed(false);
}

void TcxEditButton::SetStretchable(bool Value) {
  if (Value == FStretchable) return;
  FStretchable = Value;
  Changed(false);
}

void TcxEditButton::SetTextColor(TColor Value) {
  if (Value == FTextColor) return;
  FTextColor = Value;
  Changed(false);
}

void TcxEditButton::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Changed(false);
}

void TcxEditButton::SetWidth(Integer Value) {
  // A negative width would have no meaning to the layout; refusing it keeps
  // the width one the layout can use.
  if (Value < 0 || Value == FWidth) return;
  FWidth = Value;
  Changed(false);
}

void TcxEditButton::Assign(TPersistent* Source) {
  // A source that is not a button is handed to the base Assign.
  auto* source = dynamic_cast<TcxEditButton*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  auto copy = [this, source] {
    SetCaption(source->Caption());
    // SetCaption returns early when the captions are equal, so the visible caption is set directly
    // to match the source's in every case.
    FVisibleCaption = source->VisibleCaption();
    // Passing true here clears Default on every sibling in this item's collection.
    SetDefault(source->Default());
    SetEnabled(source->Enabled());
    // The source's bitmap field is read instead of calling Glyph(), so a source without a bitmap
    // frees this item's bitmap rather than creating an empty one in the source.
    SetGlyph(source->FGlyph.get());
    SetKind(source->Kind());
    SetLeftAlignment(source->LeftAlignment());
    SetStretchable(source->Stretchable());
    SetTextColor(source->TextColor());
    SetVisible(source->Visible());
    SetWidth(source->Width());
  };
  // Mended: the update ends after the copy, where a change handler that
  // raises reaches the caller.
  if (TCollection* collection = Collection())
    InUpdate(*collection, copy);
  else
    copy();
}

// ---------------------------------------------------------------------------

TcxEditButtons::TcxEditButtons(TPersistent* AOwner) : TOwnedCollection(AOwner, TcxEditButton::StaticClass()) {}

TcxEditButton* TcxEditButtons::Add() {
  // Mended: the update ends after the button is added, not in a clean-up
  // step, so a change notice that raises reaches the caller.
  TcxEditButton* button = nullptr;
  // The new item is captured inside the update, and that pointer is returned after the update
  // ends.
  InUpdate(*this, [&] { button = static_cast<TcxEditButton*>(TCollection::Add()); });
  return button;
}

// Only items whose Visible property is true are counted; an empty collection gives 0.
Integer TcxEditButtons::VisibleCount() const {
  Integer count = 0;
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Visible()) ++count;
  return count;
}

void TcxEditButtons::Update(TCollectionItem*) {
  // The item that changed is ignored; every change, to one item or to all, produces the same
  // OnChange call with the collection as sender.
  if (OnChange) OnChange(this);
}

// Only the button item class is registered here.
void RegisterEditButtonsClasses() { RegisterClasses({TcxEditButton::StaticClass()}); }
