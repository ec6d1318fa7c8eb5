// The calculator keypad: 27 buttons over a four-function engine with a
// memory register, percent, square root, reciprocal and an error state. It
// has no display of its own: the text it shows and computes with is read
// and written through DisplayText and AssignDisplayText, which a descendant
// supplies (the popup calculator shows the text of its calc edit). The
// buttons fill the control, whose size follows the button height; a press
// acts when the mouse is released over the same button, and keys press the
// buttons of their characters.
#pragma once

#include <array>
#include <string>

#include "platform/forms/StaticCtrls.h"
#include "suite/foundation/cxControl.h"
#include "suite/foundation/cxLookAndFeelPainters.h"

// The buttons by index; cbNone stands for "no button".
inline constexpr Byte cbBack = 0;
inline constexpr Byte cbCancelEntry = 1;
inline constexpr Byte cbClear = 2;
inline constexpr Byte cbMC = 3;
inline constexpr Byte cbMR = 4;
inline constexpr Byte cbMS = 5;
inline constexpr Byte cbMP = 6;
inline constexpr Byte cbNum0 = 7;
inline constexpr Byte cbNum9 = 16;
inline constexpr Byte cbSign = 17;
inline constexpr Byte cbDecimal = 18;
inline constexpr Byte cbDiv = 19;
inline constexpr Byte cbMul = 20;
inline constexpr Byte cbSub = 21;
inline constexpr Byte cbAdd = 22;
inline constexpr Byte cbSqrt = 23;
inline constexpr Byte cbPercent = 24;
inline constexpr Byte cbRev = 25;
inline constexpr Byte cbEqual = 26;
inline constexpr Byte cbNone = 27;
inline constexpr Integer CalcButtonCount = 27;

// What the display shows: a value (the next digit starts a new number), a
// number being entered, or the error text.
inline constexpr Byte cesValue = 0;
inline constexpr Byte cesEntering = 1;
inline constexpr Byte cesError = 2;

inline constexpr const char* scxSCalcError = "Error";

struct TcxCalcButton {
  Byte Kind = cbNone;
  std::string Caption;
  TColor CaptionColor = clBlack;
  TRect Bounds;
  bool Down = false;
  bool Disabled = false;
};

using TcxCalcButtonPressedEvent = TDelegate<void(TObject* Sender, Byte& Button)>;
using TcxCalcCloseRequestEvent = TDelegate<void(TObject* Sender, Byte Reason)>;

class TcxCustomCalculator : public TcxControl {
  VXN_DECLARE_CLASS(TcxCustomCalculator)

 public:
  explicit TcxCustomCalculator(TComponent* AOwner);
  ~TcxCustomCalculator() override;

  // Introduced here, in slot order.
  // The stand-alone calculator always draws in the standard look.
  virtual TcxCustomLookAndFeelPainterClass ButtonPainter();
  virtual std::string DisplayText() { return {}; }
  virtual void AssignDisplayText(const std::string& Text) { (void)Text; }
  virtual void RequestClose(Byte Reason);

  // The engine.
  void PressButton(Byte AButton);
  void StartEntry();
  void ClearAll();
  void ResetEngine();
  void ShowError();
  // The display read as a number; 0 in the error state. A display that is
  // no number the engine can hold shows the error state and reads as 0.
  long double DisplayValue();
  void ShowValue(long double Value);
  void UpdateMemoryButtons();
  void RepaintMemoryButtons();
  void CopyValue();
  void PasteValue();
  static Byte ButtonOfChar(char32_t Ch);
  static Byte ButtonOfKey(Word Key, TShiftState Shift);
  void PressKeyButton(Byte AButton);
  void ReleaseKeyButtonDown(Byte AButton);

  // Geometry and painting.
  Byte ButtonAt(Integer X, Integer Y) const;
  void InvalidateButton(Byte AButton);
  void FitToSize(Integer AWidth, Integer AHeight);
  void LayoutButtons();
  static Integer TotalHeightFor(Integer AButtonHeight);

  const TcxCalcButton& Button(Byte AIndex) const { return FButtons[AIndex]; }
  bool AutoScaleFont() const { return FAutoScaleFont; }
  void SetAutoScaleFont(bool Value);
  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool Value) { FBeepOnError = Value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value);
  Byte Precision() const { return FPrecision; }
  void SetPrecision(Byte Value) { FPrecision = Value; }
  long double Memory() const { return FMemory; }
  long double Operand() const { return FOperand; }
  Byte PendingOperator() const { return FPendingOperator; }
  Byte EntryState() const { return FEntryState; }
  Byte HotButton() const { return FHotButton; }
  Byte TrackedButton() const { return FTrackedButton; }
  Byte KeyButton() const { return FKeyButton; }
  bool IsPopup() const { return FIsPopup; }
  Integer CaptionFontSize() const { return FCaptionFontSize; }
  Integer ButtonWidth() const { return FButtonWidth; }
  Integer ButtonHeight() const { return FButtonHeight; }
  Integer WideButtonWidth() const { return FWideButtonWidth; }
  Integer ButtonGap() const { return FHorzGap; }
  Integer TotalWidth() const { return FTotalWidth; }
  Integer TotalHeight() const { return FTotalHeight; }

  void SetEnabled(bool Value) override;

  TNotifyEvent OnDisplayChanged;
  TcxCalcButtonPressedEvent OnButtonPressed;
  TNotifyEvent OnResultShown;
  TcxCalcCloseRequestEvent OnCloseRequest;

 protected:
  void SetIsPopup(bool Value) { FIsPopup = Value; }
  void SetKeyButton(Byte Value) { FKeyButton = Value; }

  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void NotifyFontListeners() override;
  void FocusChanged() override;
  void NotifyMouseLeave(TControl* AControl) override;

 private:
  void Beep();
  void AppendToDisplay(const std::string& Text);
  void ApplyOperator(Byte AButton);
  void TrackPressed(Integer X, Integer Y);
  void StopTracking();
  bool HotTracks();

  bool FAutoScaleFont = true;
  bool FBeepOnError = true;
  TBorderStyle FBorderStyle = bsNone;
  bool FShowFocusRect = true;
  Integer FCaptionFontSize = 8;
  Integer FButtonWidth = 28;
  Integer FButtonHeight = 22;
  Integer FWideButtonWidth = 47;
  Integer FHorzGap = 3;
  Integer FVertGap = 3;
  Integer FTotalWidth = 198;
  Integer FTotalHeight = 131;
  long double FMemory = 0;
  Byte FPendingOperator = cbEqual;
  long double FOperand = 0;
  Byte FPrecision = 15;
  Byte FEntryState = cesValue;
  std::array<TcxCalcButton, CalcButtonCount> FButtons;
  Byte FHotButton = cbNone;
  Byte FTrackedButton = cbNone;
  Byte FKeyButton = cbNone;
  bool FTracking = false;
  bool FIsPopup = false;
  // The start size does not lay the buttons out anew.
  bool FConstructing = true;
};

// The number text the calculator shows: at most Precision significant
// digits, fixed notation while the integer digits fit the precision and the
// magnitude is at least 0.00001, scientific otherwise ("1.5E20", "1E-7"),
// without trailing zeros, with the locale's decimal separator.
std::string CalcValueText(long double Value, Integer Precision);

void RegisterCalcClasses();
