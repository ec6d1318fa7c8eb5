// The preview window a report shows its prepared pages in: a tool bar whose
// buttons the report's preview options choose, the preview control filling
// the window, a status bar with the page number and progress texts, and a
// context menu that mirrors the tool bar. While the report prepares into it,
// its Close button cancels preparing and the window refuses to close.
#pragma once

#include <string>

#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "report/frxComboBox.h"
#include "report/frxEngineBases.h"
#include "report/frxPreview.h"
#include "report/frxTBPanel.h"

class TfrxCustomExportFilter;

// The message the window posts itself after the zoom box was used, so the
// box shows the zoom actually set.
inline constexpr win::UINT WM_FRX_SHOWZOOM = 1025;

class TfrxPreviewForm : public TfrxCustomPreviewForm {
  VXN_DECLARE_CLASS(TfrxPreviewForm)

 public:
  // Reads its form file; the texts come from the report's text table.
  explicit TfrxPreviewForm(TComponent* AOwner);
  ~TfrxPreviewForm() override;

  TToolBar* ToolBar = nullptr;
  TToolButton* PrintB = nullptr;
  TToolButton* OpenB = nullptr;
  TToolButton* SaveB = nullptr;
  TToolButton* ExportB = nullptr;
  TToolButton* PdfB = nullptr;
  TToolButton* EmailB = nullptr;
  TToolButton* FindB = nullptr;
  TToolButton* Sep1 = nullptr;
  TToolButton* ZoomWholePageB = nullptr;
  TToolButton* ZoomPageWidthB = nullptr;
  TToolButton* Zoom100B = nullptr;
  TToolButton* Zoom50B = nullptr;
  TfrxTBPanel* Sep3 = nullptr;
  TfrxComboBox* ZoomCB = nullptr;
  TToolButton* FullScreenBtn = nullptr;
  TToolButton* Sep2 = nullptr;
  TToolButton* PageSettingsB = nullptr;
  TToolButton* OutlineB = nullptr;
  TToolButton* Sep5 = nullptr;
  TToolButton* HandToolB = nullptr;
  TToolButton* ZoomToolB = nullptr;
  TToolButton* Sep7 = nullptr;
  TToolButton* NewPageB = nullptr;
  TToolButton* DelPageB = nullptr;
  TToolButton* DesignerB = nullptr;
  TToolButton* Sep6 = nullptr;
  TToolButton* FirstB = nullptr;
  TToolButton* PriorB = nullptr;
  TfrxTBPanel* Sep4 = nullptr;
  TEdit* PageE = nullptr;
  TToolButton* NextB = nullptr;
  TToolButton* LastB = nullptr;
  TfrxTBPanel* frTBPanel1 = nullptr;
  TSpeedButton* CancelB = nullptr;
  TStatusBar* StatusBar = nullptr;
  TPopupMenu* ExportPopup = nullptr;
  TPopupMenu* HiddenMenu = nullptr;
  TMenuItem* Showtemplate1 = nullptr;
  TPopupMenu* RightMenu = nullptr;

  // Another window of the owner already named so leaves this one the name
  // with the first free "_<n>" after it.
  void SetName(const std::string& NewName) override;

  TfrxPreview* Preview() const { return Preview_; }
  TfrxCustomPreview* PreviewControl() override { return Preview_; }
  // The report's preview options: ApplyOptions.
  void Init() override;
  void SetStatusText(const std::string& Text) override;

  // Sets the window up from the report's preview options.
  void ApplyOptions();
  // Enables the commands that have pages to work on and are not blocked by
  // preparing.
  void UpdateButtons();
  // The page texts of the status bar and the page box.
  void ShowPageText(TfrxPreview* Sender, Integer PageNo);
  // The zoom box shows the preview's zoom in per cent.
  void ShowZoomText();
  void ToggleFullScreen();
  bool FullScreen() const { return FullScreen_; }
  // Set by the report for a window that does not wait: it frees itself
  // when closed.
  bool FreeOnClose = false;
  // The export filters the quick buttons use (nil: none registered).
  TfrxCustomExportFilter* PdfFilter() const { return PdfFilter_; }
  TfrxCustomExportFilter* MailFilter() const { return MailFilter_; }

  // Event handlers of the form file.
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormMouseWheel(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void PrintBClick(TObject* Sender);
  void OpenBClick(TObject* Sender);
  void SaveBClick(TObject* Sender);
  void ExportBClick(TObject* Sender);
  void PdfBClick(TObject* Sender);
  void EmailBClick(TObject* Sender);
  void FindBClick(TObject* Sender);
  void ZoomWholePageBClick(TObject* Sender);
  void ZoomPageWidthBClick(TObject* Sender);
  void Zoom100BClick(TObject* Sender);
  void Zoom50BClick(TObject* Sender);
  void ZoomCBClick(TObject* Sender);
  void ZoomCBKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FullScreenBtnClick(TObject* Sender);
  void PageSettingsBClick(TObject* Sender);
  void OutlineBClick(TObject* Sender);
  void ToolBClick(TObject* Sender);
  void NewPageBClick(TObject* Sender);
  void DelPageBClick(TObject* Sender);
  void DesignerBClick(TObject* Sender);
  void DesignerBMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void FirstBClick(TObject* Sender);
  void PriorBClick(TObject* Sender);
  void NextBClick(TObject* Sender);
  void LastBClick(TObject* Sender);
  void PageEKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void PageEKeyPress(TObject* Sender, char32_t& Key);
  void CancelBClick(TObject* Sender);
  void Showtemplate1Click(TObject* Sender);

 protected:
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void DoClose(TCloseAction& Action) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void ExportItemClick(TObject* Sender);
  void MirrorToolBar();
  // Frees a separator of a hidden group and forgets it.
  void DropSeparator(TToolButton*& Separator);

  TfrxPreview* Preview_ = nullptr;
  bool FullScreen_ = false;
  TFormBorderStyle SavedBorderStyle_ = bsSizeable;
  TWindowState SavedWindowState_ = wsNormal;
  TfrxCustomExportFilter* PdfFilter_ = nullptr;
  TfrxCustomExportFilter* MailFilter_ = nullptr;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterPreviewFormClasses();
