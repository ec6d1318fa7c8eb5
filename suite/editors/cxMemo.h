// The memo: the multi-line text editor. Its inner control is a multi-line
// edit window; the edit value is the whole text with CR LF line breaks, also
// reachable line by line through Lines. The editor draws the border and its
// own scroll bars over the inner window's, and draws the text itself where
// no inner window shows it, where a single-line display shows the first
// line only.
#pragma once

#include <string>

#include "platform/forms/StdCtrls.h"
#include "suite/editors/cxCustomInnerMemo.h"
#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/editors/cxTextEditViewData.h"
#include "suite/editors/cxTextEditViewInfo.h"

// The longest first line a single-line display of a memo value shows.
inline constexpr Integer cxMemoDisplayTextLength = 250;

// Text cut at its first CR or LF among its first Max characters (all of
// them when Max is not positive), else to Max characters.
std::string CutFirstLine(const std::string& Text, Integer Max);

class TcxCustomMemoProperties : public TcxCustomTextEditProperties {
  VXN_DECLARE_CLASS(TcxCustomMemoProperties)

 public:
  explicit TcxCustomMemoProperties(TPersistent* AOwner);

  // VisibleLineCount stays the target's own.
  void Assign(TPersistent* Source) override;
  TClass EditClass() override;
  TcxCustomEditViewDataClass ViewDataClass() override;
  TcxContainerViewInfoClass ViewInfoClass() override;
  std::u16string DisplayTextOf(const Variant& Value, bool FullText) override;
  Integer EditValueSource(bool Focused) override;
  bool IsMultiLine() override { return true; }
  bool WantsTabs() override { return FWantTabs; }

  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  Integer VisibleLineCount() const { return FVisibleLineCount; }
  void SetVisibleLineCount(Integer Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

  // The published Alignment is the horizontal part alone.
  TAlignment HorzAlignment() { return Alignment()->Horz(); }
  void SetHorzAlignment(TAlignment Value) { Alignment()->SetHorz(Value); }
  bool IsHorzAlignmentStored() { return Alignment()->IsHorzStored(); }

 private:
  TScrollStyle FScrollBars = ssNone;
  Integer FVisibleLineCount = 0;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
};

class TcxMemoProperties : public TcxCustomMemoProperties {
  VXN_DECLARE_CLASS(TcxMemoProperties)

 public:
  using TcxCustomMemoProperties::TcxCustomMemoProperties;
};

class TcxCustomMemoViewData : public TcxCustomTextEditViewData {
  VXN_DECLARE_CLASS(TcxCustomMemoViewData)

 public:
  TcxTextRowsFlags DrawTextFlags() override;
  Integer MaxLineCount() override;
  void TextBounds(TRect& AMargins) override;
  void TotalContentOffsets(TSize& ASize) override;
  void MeasureFixedPart(TcxCanvas* ACanvas, bool AIsInplace, const TcxEditSizeLimits& ALimits, TSize& AExtraSize,
                        TcxCustomEditViewInfo* AViewInfo, TSize& AFixedSize) override;
  void CalculateEditSize(TcxCanvas* ACanvas, const Variant& AValue, const TcxEditSizeLimits& ALimits,
                         TSize& ASize) override;

 private:
  TcxCustomMemoProperties* MemoProperties() const;
};

class TcxCustomMemoViewInfo : public TcxCustomTextEditViewInfo {
  VXN_DECLARE_CLASS(TcxCustomMemoViewInfo)
};

// The classes of a memo kind whose settings are APropertiesClass.
TcxCustomEditKind MemoKind(TcxCustomEditPropertiesClass APropertiesClass);

class TcxCustomMemo : public TcxCustomTextEdit {
  VXN_DECLARE_CLASS(TcxCustomMemo)

 public:
  explicit TcxCustomMemo(TComponent* AOwner, bool AIsInplace = false);

  TcxCustomMemoProperties* ActiveMemoProperties() {
    return static_cast<TcxCustomMemoProperties*>(ActiveProperties());
  }
  // Nil while the inner memo is not made yet.
  IcxInnerMemo* InnerMemo() const { return dynamic_cast<IcxInnerMemo*>(InnerEdit()); }
  TStrings* Lines();
  void SetLines(TStrings* Value);
  // The memo's own clearing of the selection is under way.
  bool ErasingSelection() const { return FErasingSelection; }

  // Enter when returns are wanted or Ctrl is held; Tab when tabs are.
  virtual bool IsMemoEditingKey(Word Key, TShiftState Shift);
  // After a change of the text through the program: the value follows it.
  void NotifyTextChanged();

  bool HasOwnScrollBars() const override { return true; }
  bool AutoSizeEnabled() override;
  bool IsEditingKey(Word Key, TShiftState Shift) override;
  bool IsEditingChar(char32_t Ch) override;
  bool ShouldSendActivationKey(char32_t Key) override { return Key != U'\r'; }
  bool InnerEditVisible() override { return true; }
  void KeyDown(Word& Key, TShiftState Shift) override;
  void EditKeyDown(Word& Key, TShiftState Shift) override;
  void PositionInnerEdit() override;
  void AlignInnerControl() override;
  void InitializeViewData(TcxCustomEditViewData* AViewData) override;
  void InnerEditChanged(TObject* Sender) override;
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomTextEdit::PropertiesChanged;
  void EraseSelection() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void InsertText(const std::string& Text) override;

 protected:
  TcxCustomMemo(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind);

  void Loaded() override;
  void CreateParams(TCreateParams& Params) override;
  void ScrollContent(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) override;
  void WndProc(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;

 private:
  TcxCustomInnerMemo* InnerMemoControl() const;

  bool FErasingSelection = false;
  // Where the editor stood when its scroll bars were last asked for.
  TRect FScrollBarsPlacedFor;
};

class TcxMemo : public TcxCustomMemo {
  VXN_DECLARE_CLASS(TcxMemo)

 public:
  explicit TcxMemo(TComponent* AOwner, bool AIsInplace = false);

  TcxCustomEditProperties* GetProperties() const { return Properties(); }
  void SetPropertiesObject(TcxCustomEditProperties* Value) { SetProperties(Value); }
  TcxCustomEditStyle* GetStyle() const { return static_cast<TcxCustomEditStyle*>(Style()); }
  void SetStyleObject(TcxCustomEditStyle* Value) { SetStyle(Value); }
};

class TcxEditRepositoryMemoItem : public TcxEditRepositoryItemOf<TcxMemoProperties> {
  VXN_DECLARE_CLASS(TcxEditRepositoryMemoItem)

 public:
  explicit TcxEditRepositoryMemoItem(TComponent* AOwner) : TcxEditRepositoryItemOf(AOwner) {}
};

void RegisterMemoClasses();
