// Bands: the horizontal strips of a report page that hold views and are
// printed once per report, page, column, group or record according to their
// kind. Here they are data: their kinds and published properties, the kind
// number, the snapping of bands on character-grid pages, the data band's
// built-in record counter and its columns. Also the subreport, the view that
// prints another page in its place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "report/frxClass.h"
#include "report/frxDataSet.h"
#include "report/frxView.h"

class TfrxChild;
class TfrxReportPage;

class TfrxBand : public TfrxReportComponent {
  VXN_DECLARE_CLASS(TfrxBand)

 public:
  explicit TfrxBand(TComponent* AOwner);
  ~TfrxBand() override;

  bool Vertical = false;
  std::string OnAfterCalcHeight;

  // Declared here, published by the kinds that use them.
  bool AllowSplit = false;
  bool KeepChild = false;
  std::string OutlineText;
  bool PrintChildIfInvisible = false;
  bool StartNewPage = false;
  bool Stretched = false;
  // The band printed after this one; cleared when that band goes.
  TfrxChild* Child() const { return Child_; }
  void SetChild(TfrxChild* Value);

  // What the band engine keeps while it prints the band.
  std::unique_ptr<TList> EngineObjects;
  TfrxBand* FooterBand = nullptr;
  TfrxBand* HeaderBand = nullptr;
  // The band tree the engine builds per page: a data band's detail bands
  // and its outermost group header; a group header's nested group headers
  // (itself first) and its group footer.
  std::vector<TfrxBand*> Details;
  TfrxBand* GroupBand = nullptr;
  std::vector<TfrxBand*> NestedGroups;
  TfrxBand* GroupFooterBand = nullptr;
  Integer LineNumber = 0;
  Integer LineCount = -1;
  bool Overflow = false;
  // The engine's line-through counter (records of this run of the band),
  // the views hanging directly from the band's top (built once per run),
  // the number of the band's own objects (objects after them were added
  // while printing), the mark of a band printed again at the top of a page
  // or column, and the mark of a band whose objects lie in vertical bands.
  Integer LineThrough = 0;
  std::vector<TfrxView*> ShiftChildren;
  bool ShiftsBuilt = false;
  size_t TemplateCount = 0;
  bool Reprinted = false;
  bool IsCrossBand = false;

  // The position of the band's class in the kind table (the last entry it
  // is or descends from); 0 when none.
  Integer BandKindNumber() const;

  // On a character-grid page a band sits on whole character columns and
  // lines.
  void SetLeft(double Value) override;
  void SetTop(double Value) override;
  void SetHeight(double Value) override;

  void Render(TCanvas*, double, double, double, double) override {}
  std::string DisplayTitle() override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool OnCharacterGrid() const;
  TfrxChild* Child_ = nullptr;
};

class TfrxReportTitle : public TfrxBand {
  VXN_DECLARE_CLASS(TfrxReportTitle)

 public:
  using TfrxBand::TfrxBand;
};

class TfrxReportSummary : public TfrxBand {
  VXN_DECLARE_CLASS(TfrxReportSummary)

 public:
  using TfrxBand::TfrxBand;
};

class TfrxPageHeader : public TfrxBand {
  VXN_DECLARE_CLASS(TfrxPageHeader)

 public:
  using TfrxBand::TfrxBand;
  bool PrintOnFirstPage = true;
};

class TfrxPageFooter : public TfrxBand {
  VXN_DECLARE_CLASS(TfrxPageFooter)

 public:
  using TfrxBand::TfrxBand;
  bool PrintOnFirstPage = true;
  bool PrintOnLastPage = true;
};

class TfrxHeader : public TfrxBand {
  VXN_DECLARE_CLASS(TfrxHeader)

 public:
  using TfrxBand::TfrxBand;
  bool ReprintOnNewPage = false;
};

class TfrxFooter : public TfrxBand {
  VXN_DECLARE_CLASS(TfrxFooter)

 public:
  using TfrxBand::TfrxBand;
};

// A band printed once per record of its dataset, or RowCount times over its
// own record counter when it has none; in Columns columns across the page.
class TfrxDataBand : public TfrxBand, public TfrxDataSetBound<TfrxDataBand> {
  VXN_DECLARE_CLASS(TfrxDataBand)

 public:
  explicit TfrxDataBand(TComponent* AOwner);
  ~TfrxDataBand() override;

  Integer Columns = 0;
  double ColumnWidth = 0;
  double ColumnGap = 0;
  bool FooterAfterEach = false;
  bool KeepFooter = false;
  bool KeepHeader = false;
  bool KeepTogether = false;
  bool PrintIfDetailEmpty = false;
  std::string OnMasterDetail;

  Integer RowCount() const { return RowCount_; }
  // Also the number of records the built-in dataset counts.
  void SetRowCount(Integer Value);
  // The record counter the band runs over without a dataset.
  TfrxUserDataSet* VirtualDataSet() const { return VirtualDataSet_.get(); }

  // The column the band prints in next (1-based) and what the engine
  // counts per column.
  Integer CurColumn() const { return CurColumn_; }
  // The lowest position the records of the current row of columns reached.
  double MaxY = 0;
  Integer ColumnsLine = 0;
  Integer ColumnsTop = 0;
  // Past the last column goes back to the first; column 1 resets the
  // per-column counters. Left follows the column.
  void SetCurrentColumn(Integer Value);

  std::string DisplayTitle() override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  Integer RowCount_ = 0;
  Integer CurColumn_ = 1;
  std::unique_ptr<TfrxUserDataSet> VirtualDataSet_;
};

class TfrxMasterData : public TfrxDataBand {
  VXN_DECLARE_CLASS(TfrxMasterData)

 public:
  using TfrxDataBand::TfrxDataBand;
};

class TfrxDetailData : public TfrxDataBand {
  VXN_DECLARE_CLASS(TfrxDetailData)

 public:
  using TfrxDataBand::TfrxDataBand;
};

class TfrxSubdetailData : public TfrxDataBand {
  VXN_DECLARE_CLASS(TfrxSubdetailData)

 public:
  using TfrxDataBand::TfrxDataBand;
};

class TfrxDataBand4 : public TfrxDataBand {
  VXN_DECLARE_CLASS(TfrxDataBand4)

 public:
  using TfrxDataBand::TfrxDataBand;
};

class TfrxDataBand5 : public TfrxDataBand {
  VXN_DECLARE_CLASS(TfrxDataBand5)

 public:
  using TfrxDataBand::TfrxDataBand;
};

class TfrxDataBand6 : public TfrxDataBand {
  VXN_DECLARE_CLASS(TfrxDataBand6)

 public:
  using TfrxDataBand::TfrxDataBand;
};

class TfrxGroupHeader : public TfrxBand {
  VXN_DECLARE_CLASS(TfrxGroupHeader)

 public:
  using TfrxBand::TfrxBand;
  std::string Condition;
  bool KeepTogether = false;
  bool ReprintOnNewPage = false;
  // The condition's value at the group's last record.
  Variant LastValue = Null();
};

class TfrxGroupFooter : public TfrxBand {
  VXN_DECLARE_CLASS(TfrxGroupFooter)

 public:
  using TfrxBand::TfrxBand;
};

class TfrxChild : public TfrxBand {
  VXN_DECLARE_CLASS(TfrxChild)

 public:
  using TfrxBand::TfrxBand;
};

class TfrxColumnHeader : public TfrxBand {
  VXN_DECLARE_CLASS(TfrxColumnHeader)

 public:
  using TfrxBand::TfrxBand;
};

class TfrxColumnFooter : public TfrxBand {
  VXN_DECLARE_CLASS(TfrxColumnFooter)

 public:
  using TfrxBand::TfrxBand;
};

class TfrxOverlay : public TfrxBand {
  VXN_DECLARE_CLASS(TfrxOverlay)

 public:
  using TfrxBand::TfrxBand;
  bool PrintOnTop = false;
};

class TfrxNullBand : public TfrxBand {
  VXN_DECLARE_CLASS(TfrxNullBand)

 public:
  using TfrxBand::TfrxBand;
};

// A view that prints another report page in its place.
class TfrxSubreport : public TfrxView {
  VXN_DECLARE_CLASS(TfrxSubreport)

 public:
  explicit TfrxSubreport(TComponent* AOwner);
  ~TfrxSubreport() override;

  TfrxReportPage* Page() const { return Page_; }
  // The page learns that this subreport prints it.
  void SetPage(TfrxReportPage* Value);
  bool PrintOnParent = false;

  // Draws as a view with its name in the corner.
  void Render(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  std::string DisplayTitle() override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TfrxReportPage* Page_ = nullptr;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterBandClasses();
