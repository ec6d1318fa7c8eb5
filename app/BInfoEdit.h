// The single-channel editor: the current channel as a form of labelled
// fields on one tabbed page. Every change of a field writes the whole channel
// back into the memory image, and the channel table's row of it is decoded
// again; choosing another channel number moves the tree's selection along.
//
// Frequencies are shown and read as the image codes them, with '.' whatever
// the locale: the fields' texts are written and read as radio numbers.
#pragma once

#include <string>

#include "app/MainFrm.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/StaticCtrls.h"

class TcxButton;
class TcxCheckBox;
class TcxComboBox;
class TcxCurrencyEdit;
class TcxPageControl;
class TcxSpinEdit;
class TcxTabSheet;

class TfBInfoEdit : public TForm, public IChannelEditorWindow {
  VXN_DECLARE_CLASS(TfBInfoEdit)

 public:
  explicit TfBInfoEdit(TComponent* AOwner) : TForm(AOwner) {}
  ~TfBInfoEdit() override;

  TLabel* Label3 = nullptr;
  TcxSpinEdit* sexd = nullptr;
  TcxPageControl* cxChInfo = nullptr;
  TcxTabSheet* cxtbBase = nullptr;
  TcxCurrencyEdit* eRx = nullptr;
  TcxCurrencyEdit* eTX = nullptr;
  TcxComboBox* cxRxDcts = nullptr;
  TcxComboBox* cxTxDcts = nullptr;
  TcxComboBox* cxWn = nullptr;
  TcxComboBox* cxPower = nullptr;
  TcxComboBox* cxPttID = nullptr;
  TcxComboBox* cxRevTx = nullptr;
  TcxCheckBox* cxScan = nullptr;
  TcxCheckBox* cxBclo = nullptr;
  TcxCheckBox* cxComp = nullptr;
  TcxCheckBox* cxScrm = nullptr;
  TcxComboBox* cxCts = nullptr;
  TcxComboBox* cxDcs = nullptr;
  TcxButton* btnClose = nullptr;

  // Set while the window fills its fields: the change handlers store nothing.
  bool Loading = false;

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void btnCloseClick(TObject* Sender);
  void sexdChange(TObject* Sender);
  void SpinEditPropertiesValidate(TObject* Sender, Variant& DisplayValue, std::string& ErrorText, bool& Error);
  void eRxKeyPress(TObject* Sender, char32_t& Key);
  void eTXKeyPress(TObject* Sender, char32_t& Key);
  void eReceivePropertiesEditValueChanged(TObject* Sender);
  void eSendPropertiesEditValueChanged(TObject* Sender);
  void cbQTExit(TObject* Sender);
  void cbDQTExit(TObject* Sender);
  void cxRxDctsKeyPress(TObject* Sender, char32_t& Key);
  void cxTxDctsKeyPress(TObject* Sender, char32_t& Key);
  void cxRxDctsDblClick(TObject* Sender);
  void cxTxDctsDblClick(TObject* Sender);
  void cbkzChange(TObject* Sender);
  void cxScanClick(TObject* Sender);
  void cxBcloClick(TObject* Sender);
  void cxCompClick(TObject* Sender);
  void cxScrmClick(TObject* Sender);
  void cxRevTxPropertiesEditValueChanged(TObject* Sender);

  // The fields from the current channel of the image.
  void LoadChannel() override;
  // The epilogue list for the TX tone shown: three items for a CTCSS tone,
  // two ("OFF", "ON") for a DCS code or none.
  void FillEpilogueItems();
  // Selects the epilogue index kept in cxRevTx's Hint; an index the list
  // lacks selects item 1.
  void SelectEpilogue();
  // Every field but the RX frequency enabled or disabled.
  void EnableFields(bool On);
  // The fields of an empty channel: a frequency typed into them starts a
  // channel with these defaults.
  void ClearFields();
  // The whole channel as the fields show it into the image; the image is
  // marked dirty when a byte changed and the channel table's row follows.
  void StoreChannel();

 protected:
  void Loaded() override;

 private:
  // The checked frequency text of a field, snapped onto the raster; false
  // (with the message shown) when the text is no number.
  bool CheckFrequency(const std::string& Text, std::string& Checked);
  // The TX frequency field as the image holds it, without running its handler.
  void ShowImageTx();
  // A tone combo's text: item 0 for an empty text, else the repaired tone.
  void NormalizeTone(TcxComboBox* Combo);
  // The text a tone combo stores: empty for item 0.
  std::string ToneOf(TcxComboBox* Combo) const;
  void PickToneInto(TcxComboBox* Combo);
  // Backspace, Enter, '.', digits; Tones also lets D, I and N through.
  static bool FilterKey(char32_t& Key, bool Tones);
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterBInfoEditClasses();
