// The defaults an editor bound to a data-set field takes from that field:
// alignment, formats, mask, length, range, precision, read-only and required
// state, and which characters may be typed. The field is watched, not
// owned: once it is freed every answer returns to the plain defaults.
#pragma once

#include "platform/rtl/OwnedObject.h"

#include "platform/db/Field.h"
#include "suite/editors/cxEditDefaultValuesProvider.h"
#include "suite/foundation/cxClasses.h"

class TcxCustomDBEditDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
  VXN_DECLARE_CLASS(TcxCustomDBEditDefaultValuesProvider)

 public:
  explicit TcxCustomDBEditDefaultValuesProvider(TPersistent* AOwner);
  ~TcxCustomDBEditDefaultValuesProvider() override;

  TAlignment DefaultAlignment() override;
  Integer DefaultBlobKind() override;
  bool DefaultCanModify() override;
  std::string DefaultDisplayFormat() override;
  std::string DefaultEditFormat() override;
  std::string DefaultEditMask() override;
  bool DefaultIsFloatValue() override;
  Integer DefaultMaxLength() override;
  Extended DefaultMaxValue() override;
  Extended DefaultMinValue() override;
  Integer DefaultPrecision() override;
  bool DefaultReadOnly() override;
  bool DefaultRequired() override;
  bool IsBlobData() override;
  bool DefaultIsCurrency() override;
  // A field that belongs to a data set that is open.
  bool IsDataAvailable() override;
  bool IsDataAware() override { return true; }
  bool DefinesDisplayFormat(bool IncludeCurrency) override;
  // The field shows its own text: it defines a display format that is not a
  // number picture handed to the editor.
  bool DefinesEditFormat() override;
  bool AcceptsTypedChar(char32_t Ch) override;

  TField* Field() const { return FField; }
  // Stops watching the previous field and watches this one.
  void WatchField(TField* AField);

 private:
  void FieldFreed(TObject* Sender);
  Extended RangeValue(bool AMaximum);

  TField* FField = nullptr;
  OwnedObject<TcxFreeNotificator> FFreeNotificator;
};
