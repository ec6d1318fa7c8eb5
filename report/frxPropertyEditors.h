// Property editors: how an object inspector would show, list and change a
// published property of the objects it edits. The report engine registers
// one per named property type (see RegisterPropertyEditor); the editors
// turn values into texts and back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Graphics.h"
#include "platform/forms/ListCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"

// The attribute bits GetAttributes answers.
inline constexpr Integer paValueList = 1;
inline constexpr Integer paSortList = 2;
inline constexpr Integer paDialog = 4;
inline constexpr Integer paMultiSelect = 8;
inline constexpr Integer paSubProperties = 16;
inline constexpr Integer paReadOnly = 32;
inline constexpr Integer paOwnerDraw = 64;

class TfrxPropertyEditor : public TObject {
  VXN_DECLARE_CLASS(TfrxPropertyEditor)

 public:
  TfrxPropertyEditor();
  ~TfrxPropertyEditor() override;

  // Made through the editor's class: the designer it serves comes here.
  virtual void Construct(TObject* ADesigner);
  // Takes Edit's value from the values list (the next after the current
  // text, the first after the last); true when a value was set.
  virtual bool Edit();
  virtual Integer GetAttributes();
  virtual std::string GetName();
  virtual Integer GetExtraListWidth();
  virtual std::string GetValue();
  // Clears Values (sorted with paSortList); descendants then fill it.
  virtual void GetValues();
  virtual void SetValue(const std::string& Value);
  virtual void DrawListItem(TCustomListBox* List, Integer Index, const TRect& ARect);
  virtual void DrawValue(TCanvas* Canvas, const TRect& ARect);

  // Edits Prop of Object too (one object per property description).
  void AddObject(TPersistent* Object, const TPropInfo* Prop);
  TObject* Designer() const { return Designer_; }
  Integer Count() const { return static_cast<Integer>(Objects_.size()); }
  TPersistent* Objects(Integer Index) const { return Objects_[static_cast<size_t>(Index)]; }
  const TPropInfo* PropInfo() const { return Props_.empty() ? nullptr : Props_.front(); }
  TStringList* Values() const { return Values_.get(); }
  // Room left of list items (a colour swatch).
  Integer ExtraWidth = 0;

  // The first object's value; writing sets it on every edited object.
  double GetFloatValue();
  int64_t GetOrdValue();
  std::string GetStrValue();
  void SetFloatValue(double Value);
  void SetOrdValue(int64_t Value);
  void SetStrValue(const std::string& Value);

 private:
  TObject* Designer_ = nullptr;
  std::vector<TPersistent*> Objects_;
  std::vector<const TPropInfo*> Props_;
  std::unique_ptr<TStringList> Values_;
};

// The string as it is.
class TfrxStringProperty : public TfrxPropertyEditor {
  VXN_DECLARE_CLASS(TfrxStringProperty)

 public:
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
};

// An object-valued property, shown as "(TypeName)" with its own properties
// below it.
class TfrxClassProperty : public TfrxPropertyEditor {
  VXN_DECLARE_CLASS(TfrxClassProperty)

 public:
  Integer GetAttributes() override;
  std::string GetValue() override;
};

class TfrxNameProperty : public TfrxStringProperty {
  VXN_DECLARE_CLASS(TfrxNameProperty)

 public:
  Integer GetAttributes() override;
};

// An integer shown by the name a table gives it, else as a number; typed
// texts are names (any letter case) or numbers.
class TfrxNamedIntegerProperty : public TfrxPropertyEditor {
  VXN_DECLARE_CLASS(TfrxNamedIntegerProperty)

 public:
  Integer GetAttributes() override;
  std::string GetValue() override;
  void GetValues() override;
  void SetValue(const std::string& Value) override;

 protected:
  // The names with their values.
  virtual const std::vector<TIdentMapEntry>& Names() const = 0;
};

class TfrxColorProperty : public TfrxNamedIntegerProperty {
  VXN_DECLARE_CLASS(TfrxColorProperty)

 public:
  TfrxColorProperty();
  Integer GetAttributes() override;
  std::string GetValue() override;
  // The colour dialog.
  bool Edit() override;
  void DrawListItem(TCustomListBox* List, Integer Index, const TRect& ARect) override;
  void DrawValue(TCanvas* Canvas, const TRect& ARect) override;

 protected:
  const std::vector<TIdentMapEntry>& Names() const override;
};

class TfrxFontProperty : public TfrxClassProperty {
  VXN_DECLARE_CLASS(TfrxFontProperty)

 public:
  Integer GetAttributes() override;
  // The font dialog.
  bool Edit() override;
};

class TfrxFontNameProperty : public TfrxStringProperty {
  VXN_DECLARE_CLASS(TfrxFontNameProperty)

 public:
  Integer GetAttributes() override;
  // The screen's font names.
  void GetValues() override;
};

class TfrxFontCharsetProperty : public TfrxNamedIntegerProperty {
  VXN_DECLARE_CLASS(TfrxFontCharsetProperty)

 public:
  Integer GetAttributes() override;

 protected:
  const std::vector<TIdentMapEntry>& Names() const override;
};

// "mrNone" to "mrYesToAll" for 0 to 10; an empty text sets 0.
class TfrxModalResultProperty : public TfrxNamedIntegerProperty {
  VXN_DECLARE_CLASS(TfrxModalResultProperty)

 public:
  Integer GetAttributes() override;
  void SetValue(const std::string& Value) override;

 protected:
  const std::vector<TIdentMapEntry>& Names() const override;
};

// The shortcut's text, "(None)" for none; the list holds "(None)" and 108
// common shortcuts.
class TfrxShortCutProperty : public TfrxPropertyEditor {
  VXN_DECLARE_CLASS(TfrxShortCutProperty)

 public:
  Integer GetAttributes() override;
  std::string GetValue() override;
  void GetValues() override;
  void SetValue(const std::string& Value) override;
};

class TfrxCursorProperty : public TfrxNamedIntegerProperty {
  VXN_DECLARE_CLASS(TfrxCursorProperty)

 public:
  Integer GetAttributes() override;

 protected:
  const std::vector<TIdentMapEntry>& Names() const override;
};

// Date and time texts; 0 shows as "" and "" sets 0.
class TfrxDateTimeProperty : public TfrxPropertyEditor {
  VXN_DECLARE_CLASS(TfrxDateTimeProperty)

 public:
  Integer GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;

 protected:
  virtual std::string ToText(double Value);
  virtual double FromText(const std::string& Text);
};

class TfrxDateProperty : public TfrxDateTimeProperty {
  VXN_DECLARE_CLASS(TfrxDateProperty)

 protected:
  std::string ToText(double Value) override;
  double FromText(const std::string& Text) override;
};

class TfrxTimeProperty : public TfrxDateTimeProperty {
  VXN_DECLARE_CLASS(TfrxTimeProperty)

 protected:
  std::string ToText(double Value) override;
  double FromText(const std::string& Text) override;
};
// Registers the eleven standard editors.
void RegisterStandardPropertyEditors();
