// The geometry of the lookup grid, rebuilt from scratch on every layout: a
// header band of column view infos and the laid-out rows, each with one cell
// per column whose content the column's editor lays out and draws; and the
// painter that walks the tree with the grid's look-and-feel painter.
#pragma once

#include <memory>
#include <string>

#include "platform/forms/Graphics.h"
#include "platform/forms/StaticCtrls.h"
#include "suite/data/cxDataSorting.h"
#include "suite/editors/cxEditStyles.h"
#include "suite/editors/cxEditViewData.h"
#include "suite/editors/cxEditViewInfo.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/cxLookAndFeelPainters.h"

class TcxCustomLookupGrid;
class TcxLookupGridColumn;

class TcxLookupGridPartViewInfo : public TObject {
  VXN_DECLARE_CLASS(TcxLookupGridPartViewInfo)

 public:
  TRect Bounds;
  // Inside the grid lines.
  TRect ContentBounds;
};

class TcxLookupGridColumnViewInfo : public TcxLookupGridPartViewInfo {
  VXN_DECLARE_CLASS(TcxLookupGridColumnViewInfo)

 public:
  // While a calculation runs.
  std::unique_ptr<TcxCustomEditViewData> EditViewData;
  std::unique_ptr<TcxCustomEditStyle> Style;
  TAlignment HeaderAlignment = taLeftJustify;
  TcxBorders Borders;
  TcxBorders Neighbors;
  TcxDataSortOrder SortOrder = soNone;
  std::string Text;
};

class TcxLookupGridColumnsViewInfo : public TcxObjectList {
  VXN_DECLARE_CLASS(TcxLookupGridColumnsViewInfo)

 public:
  TcxLookupGridColumnViewInfo* Items(Integer Index) const {
    return static_cast<TcxLookupGridColumnViewInfo*>(static_cast<TObject*>(TcxObjectList::Items(Index)));
  }
};

class TcxLookupGridCellViewInfo : public TcxLookupGridPartViewInfo {
  VXN_DECLARE_CLASS(TcxLookupGridCellViewInfo)

 public:
  std::unique_ptr<TcxCustomEditViewInfo> EditViewInfo;
  TcxBorders Borders;
  Integer Index = 0;
  bool IsFocused = false;
};

class TcxLookupGridRowViewInfo : public TcxObjectList {
  VXN_DECLARE_CLASS(TcxLookupGridRowViewInfo)

 public:
  TcxLookupGridCellViewInfo* Items(Integer Index) const {
    return static_cast<TcxLookupGridCellViewInfo*>(static_cast<TObject*>(TcxObjectList::Items(Index)));
  }

  TcxBorders Borders;
  TRect Bounds;
  TRect ContentBounds;
  bool Focused = false;
  Integer RecordIndex = -1;
  Integer RowIndex = -1;
};

class TcxLookupGridRowsViewInfo : public TcxObjectList {
  VXN_DECLARE_CLASS(TcxLookupGridRowsViewInfo)

 public:
  TcxLookupGridRowViewInfo* Items(Integer Index) const {
    return static_cast<TcxLookupGridRowViewInfo*>(static_cast<TObject*>(TcxObjectList::Items(Index)));
  }
  // Nil when that row is not laid out.
  TcxLookupGridRowViewInfo* FindByRowIndex(Integer ARowIndex) const;
};

enum TcxLookupGridTopRowSearch { tsNone, tsForward, tsBackward };

class TcxLookupGridViewInfo : public TObject {
  VXN_DECLARE_CLASS(TcxLookupGridViewInfo)

 public:
  explicit TcxLookupGridViewInfo(TcxCustomLookupGrid* AGrid);
  ~TcxLookupGridViewInfo() override;

  virtual Integer HeaderBandHeight();
  virtual void CalculateHeaderBand();
  virtual void CalculateFillers();
  virtual void CalculateColumns();
  virtual void CalculateRows();
  virtual void CalculateLayout();
  // The top row that fills the client area from the wanted one: rows fill
  // from the top, so near the end the top row moves up.
  virtual Integer FitTopRowIndex(Integer ATopRowIndex);
  virtual void PrepareColumnStyle(TcxLookupGridColumnViewInfo* AViewInfo, TcxLookupGridColumn* AColumn);
  virtual void BeginColumnViewData(TcxLookupGridColumnViewInfo* AViewInfo, TcxLookupGridColumn* AColumn);
  virtual void EndColumnViewData(TcxLookupGridColumnViewInfo* AViewInfo, TcxLookupGridColumn* AColumn);
  virtual TColor ContentColor();
  virtual TFont* ContentFont();
  virtual TColor ContentTextColor();
  virtual TColor LineColor() { return clBtnFace; }
  virtual Integer LineWidth() { return 1; }
  virtual TColor HeaderColor();
  virtual TFont* HeaderFont();
  virtual TColor HeaderTextColor();
  virtual TColor HighlightColor();
  virtual TColor HighlightTextColor();

  // Recomputes one laid-out row: its focused flag and its cells.
  void RecalculateRow(TcxLookupGridRowViewInfo* ARow);

  TcxCustomLookupGrid* Grid() const { return FGrid; }
  TcxLookupGridColumnsViewInfo* Columns() const { return FColumns.get(); }
  TcxLookupGridRowsViewInfo* Rows() const { return FRows.get(); }
  Integer RowHeight() const { return FRowHeight; }
  Integer FrameWidth() const { return FFrameWidth; }
  const TRect& HeaderBand() const { return FHeaderBand; }
  const TRect& BottomFiller() const { return FBottomFiller; }
  const TRect& RightFiller() const { return FRightFiller; }
  // Counts a last, partly visible row as well.
  Integer RowCount() const { return FRowCount; }
  Integer VisibleRowCount() const { return FVisibleRowCount; }
  const TRect& RowsArea() const { return FRowsArea; }
  const TRect& VisibleRowsArea() const { return FVisibleRowsArea; }

 private:
  void AddRow(Integer ARowIndex, Integer& Y);
  void CalculateCell(TcxLookupGridRowViewInfo* ARow, TcxLookupGridCellViewInfo* ACell);
  TcxCustomLookAndFeelPainterClass Painter() const;
  TcxCanvas* Canvas() const;

  std::unique_ptr<TcxLookupGridColumnsViewInfo> FColumns;
  TcxCustomLookupGrid* FGrid;
  Integer FSearchRowIndex = 0;
  TcxLookupGridTopRowSearch FSearch = tsNone;
  Integer FRowHeight = 0;
  std::unique_ptr<TcxLookupGridRowsViewInfo> FRows;
  Integer FFrameWidth = 0;
  TRect FHeaderBand;
  TRect FBottomFiller;
  TRect FRightFiller;
  Integer FRowCount = 0;
  Integer FVisibleRowCount = 0;
  TRect FRowsArea;
  TRect FVisibleRowsArea;
};

class TcxLookupGridPainter : public TObject {
  VXN_DECLARE_CLASS(TcxLookupGridPainter)

 public:
  explicit TcxLookupGridPainter(TcxCustomLookupGrid* AGrid);
  ~TcxLookupGridPainter() override;

  virtual void PaintFrame();
  virtual void PaintCell(TcxLookupGridCellViewInfo* ACell);
  virtual void PaintContent();
  virtual void PaintFillers();
  virtual void PaintHeaders();
  virtual void PaintRow(TcxLookupGridRowViewInfo* ARow);
  virtual void PaintRows();

  void PaintAll();
  void InvalidateGrid();
  // The grid's canvas while the grid paints, else a screen canvas of the
  // painter's own, so layout can measure at any time, also before the
  // window exists.
  TcxCanvas* DrawingCanvas();

  TcxCustomLookupGrid* Grid() const { return FGrid; }
  TcxCustomLookAndFeelPainterClass LookAndFeelPainter() const { return FLookAndFeelPainter; }
  void SetLookAndFeelPainter(TcxCustomLookAndFeelPainterClass Value) { FLookAndFeelPainter = Value; }

 private:
  void FillBorders(const TRect& R, TcxBorders ABorders);

  TcxCustomLookupGrid* FGrid;
  std::unique_ptr<TcxScreenCanvas> FScreenCanvas;
  TcxCustomLookAndFeelPainterClass FLookAndFeelPainter = nullptr;
  bool FPainting = false;
};
