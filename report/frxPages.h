// The pages of a report: the report page (paper, orientation, margins,
// columns, bins, duplex, background, bands) and the dialog page, a window
// the report shows before preparing to ask the user for values.
#pragma once

#include <memory>
#include <string>

#include "platform/forms/CustomForms.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/StaticCtrls.h"
#include "report/frxClass.h"
#include "report/frxDataSet.h"
#include "report/frxView.h"

class TfrxBand;
class TfrxDialogForm;
class TfrxPictureView;
class TfrxSubreport;

// The class library's paper orientation.
VXN_ENUM(TPrinterOrientation, poPortrait, poLandscape)
VXN_ENUM(TfrxDuplexMode, dmNone, dmVertical, dmHorizontal, dmSimplex)

// Millimetres to report units (pixels at 96 dots per inch).
inline constexpr double frxMmToUnits = 3.77953;

class TfrxPage : public TfrxComponent {
  VXN_DECLARE_CLASS(TfrxPage)

 public:
  explicit TfrxPage(TComponent* AOwner) : TfrxComponent(AOwner) {}
};

class TfrxReportPage : public TfrxPage, public TfrxDataSetBound<TfrxReportPage> {
  VXN_DECLARE_CLASS(TfrxReportPage)

 public:
  explicit TfrxReportPage(TComponent* AOwner);
  ~TfrxReportPage() override;

  // A paper code of the printing system; 256 is a custom size.
  Integer PaperSize() const { return PaperSize_; }
  // Codes below 256 take their size from the paper table (turned for a
  // landscape page).
  virtual void SetPaperSize(Integer Value);
  // Millimetres; writing either makes the paper a custom size.
  double PaperWidth() const { return PaperWidth_; }
  virtual void SetPaperWidth(double Value);
  double PaperHeight() const { return PaperHeight_; }
  virtual void SetPaperHeight(double Value);
  TPrinterOrientation Orientation() const { return Orientation_; }
  // Turning the page turns the paper and the margins with it.
  void SetOrientation(TPrinterOrientation Value);

  double LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
  bool MirrorMargins = false;
  Integer Columns() const { return Columns_; }
  // Divides the printable width into Columns columns.
  void SetColumns(Integer Value);
  double ColumnWidth = 0;
  TStrings* ColumnPositions() const;
  void SetColumnPositions(TStrings* Value) { ColumnPositions()->Assign(Value); }
  Integer Bin = 7;
  Integer BinOtherPages = 7;
  TfrxDuplexMode Duplex = dmNone;
  bool LargeDesignHeight = false;
  std::string OutlineText;
  bool PrintIfEmpty = true;
  bool PrintOnPreviousPage = false;
  bool TitleBeforeHeader = true;
  TStrings* HGuides() const;
  void SetHGuides(TStrings* Value) { HGuides()->Assign(Value); }
  TStrings* VGuides() const;
  void SetVGuides(TStrings* Value) { VGuides()->Assign(Value); }
  std::string OnAfterPrint, OnBeforePrint, OnManualBuild;

  // Held by the background view.
  TPicture* BackPicture() const;
  void SetBackPicture(TPicture* Value);
  TColor Color() const;
  void SetColor(TColor Value);
  TfrxFrame* Frame() const;
  void SetFrame(TfrxFrame* Value);
  // The view that draws colour, frame and picture inside the margins.
  TfrxPictureView* BackgroundView() const;

  // What the engine keeps for the page while it prepares.
  TList* SubBands() const;
  TList* VSubBands() const;
  // The subreport that prints this page; nil for a page of its own.
  TfrxSubreport* Subreport = nullptr;
  bool IsSubreportPage() const { return Subreport != nullptr; }

  // Margins of 10 mm and the current printer's paper.
  virtual void SetDefaultsFromPrinter();
  // The first band on the page of Class or a descendant; nil when none.
  TfrxBand* FindBand(TClass Class) const;
  // Colour, frame and picture fill the printable area.
  void DrawPageBackground(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY);
  // Arranges within the printable area; bands take its whole width (height
  // for vertical bands).
  void ArrangeByAlign() override;
  std::string BaseName() const override { return "Page"; }
  std::string DisplayTitle() override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Sets the paper's width and height (millimetres) without changing the
  // paper code, and the page's dimensions with them.
  void SetPaperDimensions(double AWidth, double AHeight);

 private:
  // Width and Height in report units from the paper size.
  void UpdateDimensions();

  Integer PaperSize_ = 9;
  double PaperWidth_ = 210;
  double PaperHeight_ = 297;
  TPrinterOrientation Orientation_ = poPortrait;
  Integer Columns_ = 0;
  // Made on first use: most pages of a definition, and every page read
  // back from prepared pages, never touch them, and a page without them
  // takes a third of the memory.
  mutable std::unique_ptr<TStringList> ColumnPositions_, HGuides_, VGuides_;
  mutable std::unique_ptr<TfrxPictureView> Background_;
  mutable std::unique_ptr<TList> SubBands_, VSubBands_;
};

// A page that shows as a dialog window before the report is prepared.
// Positions on it do not add the page's own.
class TfrxDialogPage : public TfrxPage {
  VXN_DECLARE_CLASS(TfrxDialogPage)

 public:
  explicit TfrxDialogPage(TComponent* AOwner);
  ~TfrxDialogPage() override;

  TFormBorderStyle BorderStyle = bsSizeable;
  std::string Caption() const { return Caption_; }
  void SetCaption(const std::string& Value);
  TColor Color() const { return Color_; }
  void SetColor(TColor Value);
  TPosition Position = poScreenCenter;
  TWindowState WindowState = wsNormal;
  std::string OnActivate, OnClick, OnCloseQuery, OnDeactivate, OnHide, OnKeyDown, OnKeyPress, OnKeyUp, OnShow,
      OnResize;

  void SetLeft(double Value) override;
  void SetTop(double Value) override;
  void SetWidth(double Value) override;
  void SetHeight(double Value) override;
  void FontUpdated() override;

  TfrxDialogForm* DialogForm() const { return Form_.get(); }
  // The window's modal result.
  TModalResult ModalResult() const;
  void SetModalResult(TModalResult Value);
  // Shows the window modally (through the dialog hook when one is set)
  // with its events routed to the page's script handlers.
  TModalResult ShowModal();
  std::string DisplayTitle() override;

 private:
  void PrepareForm();
  void UpdateBounds();
  void FormActivate(TObject* Sender);
  void FormClick(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormDeactivate(TObject* Sender);
  void FormHide(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, char32_t& Key);
  void FormKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  void FormShow(TObject* Sender);
  void FormResize(TObject* Sender);
  void RunHandler(TObject* Sender, const std::string& Handler);
  void RunKeyHandler(TObject* Sender, const std::string& Handler, Word& Key, TShiftState Shift);

  std::string Caption_;
  TColor Color_ = clBtnFace;
  std::unique_ptr<TfrxDialogForm> Form_;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterPageClasses();
