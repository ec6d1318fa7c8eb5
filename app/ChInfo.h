// The channel table: every channel of the current model as one row of a cell
// grid. Frequencies are typed into the grid, the other settings picked from
// drop-down editors laid over the cell; every change goes straight into the
// memory image, which is the only store (the grid is a view of it).
//
// Row 1 holds the column titles, row r (2 to channel count + 1) channel
// r - 1. A value column keeps its combo's item index as the cell's back
// text; the frequency and tone columns store the shown text itself.
#pragma once

#include "app/MainFrm.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/StaticCtrls.h"

class TCellGrid;
class TcxComboBox;

class TfChInfo : public TForm, public IChannelTableWindow {
  VXN_DECLARE_CLASS(TfChInfo)

 public:
  explicit TfChInfo(TComponent* AOwner) : TForm(AOwner) {}
  ~TfChInfo() override;

  TCellGrid* gvData = nullptr;
  TListBox* BColText = nullptr;
  TLabel* lNone = nullptr;
  TcxComboBox* cxRxDcts = nullptr;
  TcxComboBox* cxTxDcts = nullptr;
  TcxComboBox* cxPower = nullptr;
  TcxComboBox* cxWn = nullptr;
  TcxComboBox* cxHave = nullptr;
  TcxComboBox* cxOnOff = nullptr;
  TcxComboBox* cxCts = nullptr;
  TcxComboBox* cxDcs = nullptr;

  // The current cell as the grid last reported it.
  Integer EditCol = 0;
  Integer EditRow = 0;

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void gvDataKeyPress(TObject* Sender, char32_t& Key);
  void gvDataMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void gvDataSelectCell(TObject* Sender, Integer ACol, Integer ARow, bool& CanSelect);
  void gvDataSetForeText(TObject* Sender, Integer ACol, Integer ARow, std::string& Value);
  void ComBoxKeyPress(TObject* Sender, char32_t& Key);
  void ComBoxExit(TObject* Sender);
  void ComBoxSetData(TObject* Sender);
  void ComBoxDblClick(TObject* Sender);

  // Columns from BColText, then the rows.
  void BuildColumns();
  // Makes one row per channel, or clears the rows when their count is right.
  void BuildRows();
  // Reloads row Row (channel Row - 1) from the image.
  void DecodeRow(Integer Row) override;
  // Reloads every channel row; the grid repaints once.
  void DecodeAllRows();
  // Writes column Col of row Row into the image.
  void StoreCell(Integer Row, Integer Col);
  // A frequency typed into an empty row: the row's defaults shown and stored.
  void StartNewChannel(Integer Row);
  // The row emptied and its channel deleted.
  void ClearChannelRow(Integer Row);
  // Lays the current cell's combo over it (EditCol, EditRow).
  void ShowCellEditor();
  // The print rows of the channel table into the data module's detail table.
  void AppendPrintRows();

 protected:
  void Loaded() override;

 private:
  // The combo of a value column (6 to 12), nil for the others.
  TcxComboBox* ValueCombo(Integer Col) const;
  // The item of a combo by its index; empty when the index is none of them.
  static std::string ItemText(TcxComboBox* Combo, Integer Index);
  // The combo that edits a cell; nil for a cell without one (no channel in
  // the row, a frequency column, a TX tone without a TX frequency).
  TcxComboBox* CellCombo(Integer Col, Integer Row) const;
  // The epilogue column's combo for the TX tone a row shows.
  TcxComboBox* EpilogueCombo(const std::string& TxToneText) const;
  std::string NoneText() const;
  // A tone combo's text as the cell shows and stores it: "None" for an empty
  // text, else the normalised tone.
  std::string ToneText(const std::string& Typed) const;
  // The combo's value into the current cell and the image; the TX tone
  // brings the epilogue column along.
  void SetCellValue(TcxComboBox* Combo, const std::string& Text);
  // The TX tone text is a CTCSS tone: neither "None" nor a DCS code.
  bool IsCtcssText(const std::string& Text) const;
  // The frequency typed into a cell, checked and snapped as it is stored.
  void CheckFrequency(std::string& Value);
  void SetRowTxEditable(Integer Row, bool Editable);
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterChInfoClasses();
