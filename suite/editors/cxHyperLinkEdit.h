// The hyperlink edit: a text editor whose text is a link, drawn underlined in
// the link colour. A start gesture (the start key, a double click, or a
// single click when so set) hands the link to the shell, after a scheme
// prefix was put in front of a bare address; the application may take the
// start over through OnStartClick. Only web, file-transfer and mail links
// are opened: any other text is refused with an error naming it.
#pragma once

#include <string>

#include "platform/rtl/SysUtils.h"
#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxEditStyles.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/editors/cxTextEditViewData.h"
#include "suite/editors/cxTextEditViewInfo.h"

class TcxCustomHyperLinkEdit;

// The default prefix of a link typed without a scheme.
inline constexpr const char* scxSHyperLinkPrefix = "http://";

// A link that may not be opened, or that the shell could not open.
class EcxHyperLinkError : public Exception {
  VXN_DECLARE_CLASS(EcxHyperLinkError)

 public:
  using Exception::Exception;
};

class TcxCustomHyperLinkEditProperties : public TcxCustomTextEditProperties {
  VXN_DECLARE_CLASS(TcxCustomHyperLinkEditProperties)

 public:
  explicit TcxCustomHyperLinkEditProperties(TPersistent* AOwner);

  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;
  TClass EditClass() override;
  TcxContainerStyleClass StyleClass() override;
  TcxCustomEditViewDataClass ViewDataClass() override;
  TcxContainerViewInfoClass ViewInfoClass() override;
  Cardinal SupportedOperations() override;
  void ValidateDisplayValue(Variant& Value, std::string& ErrorText, bool& Error,
                            IcxEditPropertiesEditor* Edit) override;

  // The link of Text: the prefix goes in front of the trimmed text unless
  // the text is blank, already begins with the prefix (in any letter case)
  // or names a scheme of its own.
  virtual void AddPrefix(const std::string& Text, std::string& Link);
  std::string AddPrefix(const std::string& Text) {
    std::string link;
    AddPrefix(Text, link);
    return link;
  }

  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value) { FAutoComplete = Value; }
  TColor LinkColor() const { return FLinkColor; }
  void SetLinkColor(TColor Value);
  const std::string& Prefix() const { return FPrefix; }
  void SetPrefix(const std::string& Value) { FPrefix = Value; }
  bool SingleClick() const { return FSingleClick; }
  void SetSingleClick(bool Value);
  TShortCut StartKey() const { return FStartKey; }
  void SetStartKey(TShortCut Value) { FStartKey = Value; }

  TNotifyEvent OnStartClick;

 private:
  bool FAutoComplete = true;
  bool FSingleClick = false;
  TColor FLinkColor = clBlue;
  std::string FPrefix;
  TShortCut FStartKey = scCtrl | 13;
};

class TcxHyperLinkEditProperties : public TcxCustomHyperLinkEditProperties {
  VXN_DECLARE_CLASS(TcxHyperLinkEditProperties)

 public:
  using TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties;
};

// The style of a hyperlink edit: its text is underlined and takes the link
// colour of the editor's settings.
class TcxHyperLinkStyle : public TcxEditStyle {
  VXN_DECLARE_CLASS(TcxHyperLinkStyle)

 public:
  using TcxEditStyle::TcxEditStyle;

  TColor TextColor() override;
  TFontStyles TextStyle() override;
};

class TcxHyperLinkEditViewData : public TcxCustomTextEditViewData {
  VXN_DECLARE_CLASS(TcxHyperLinkEditViewData)

 public:
  void ComputeLayout(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, Integer AButton,
                     TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
};

class TcxHyperLinkEditViewInfo : public TcxCustomTextEditViewInfo {
  VXN_DECLARE_CLASS(TcxHyperLinkEditViewInfo)

 public:
  // Painted without an editor (a grid cell), the text is drawn as a link.
  void PrepareTextFont(TFont* AFont) override;
  // With a single click the whole editor acts as a button.
  bool AnyButtonPressed() override;
  bool PointOnButton(const TPoint& P) override;

  // The editor the view was computed for; nil when painted without one.
  TcxCustomHyperLinkEdit* HyperLinkEdit = nullptr;

 private:
  bool SingleClick();
};

// The classes of a hyperlink edit kind whose settings are APropertiesClass.
TcxCustomEditKind HyperLinkEditKind(TcxCustomEditPropertiesClass APropertiesClass);

class TcxCustomHyperLinkEdit : public TcxCustomTextEdit {
  VXN_DECLARE_CLASS(TcxCustomHyperLinkEdit)

 public:
  explicit TcxCustomHyperLinkEdit(TComponent* AOwner, bool AIsInplace = false);

  TcxCustomHyperLinkEditProperties* ActiveHyperLinkProperties() {
    return static_cast<TcxCustomHyperLinkEditProperties*>(ActiveProperties());
  }
  TcxCustomHyperLinkEditProperties* OwnHyperLinkProperties() const {
    return static_cast<TcxCustomHyperLinkEditProperties*>(Properties());
  }

  // Runs OnStartClick, or opens the shown text as a link when no handler
  // takes it. EcxHyperLinkError when the link may not be or was not opened.
  virtual void StartLink();

  void KeyDown(Word& Key, TShiftState Shift) override;
  void ActivateByMouse(TShiftState Shift, Integer X, Integer Y,
                       std::unique_ptr<TcxCustomEditData>& AEditData) override;
  void SelectWholeText() override;
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomTextEdit::PropertiesChanged;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 protected:
  TcxCustomHyperLinkEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind);

  void NotifyMouseEnter(TControl* AControl) override;
  void NotifyMouseLeave(TControl* AControl) override;

 private:
  // OnStartClick of the own settings, then of a linked item's; false when
  // neither has a handler.
  bool FireStartClick();
  void SetCursors(TCursor Value);
  void ShowHandCursor();

  TCursor FSavedCursor = crDefault;
};

class TcxHyperLinkEdit : public TcxCustomHyperLinkEdit {
  VXN_DECLARE_CLASS(TcxHyperLinkEdit)

 public:
  explicit TcxHyperLinkEdit(TComponent* AOwner, bool AIsInplace = false);

  TcxCustomEditProperties* GetProperties() const { return Properties(); }
  void SetPropertiesObject(TcxCustomEditProperties* Value) { SetProperties(Value); }
  TcxCustomEditStyle* GetStyle() const { return static_cast<TcxCustomEditStyle*>(Style()); }
  void SetStyleObject(TcxCustomEditStyle* Value) { SetStyle(Value); }
};

class TcxEditRepositoryHyperLinkItem : public TcxEditRepositoryItemOf<TcxHyperLinkEditProperties> {
  VXN_DECLARE_CLASS(TcxEditRepositoryHyperLinkItem)

 public:
  explicit TcxEditRepositoryHyperLinkItem(TComponent* AOwner) : TcxEditRepositoryItemOf(AOwner) {}
};

// Opens Link through the shell when it is a web, file-transfer or mail
// link; EcxHyperLinkError names the link and the reason otherwise, or when
// the shell fails.
void OpenHyperLink(const std::string& Link);

void RegisterHyperLinkEditClasses();
