// Totals: SUM, AVG, MIN, MAX and COUNT in the texts of footers. Before a run
// the engine finds every such call in the text objects of a page's footers
// and makes an accumulator for it; the accumulators take each record as its
// data band prints, and a call only reads the accumulator that matches it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Variants.h"

class TfrxBand;
class TfrxCustomMemoView;
class TfrxReport;
class TfrxReportPage;

// The kinds of total, in the order their numbers give.
enum TfrxAggregateKind : Integer { akSum = 0, akAvg = 1, akMin = 2, akMax = 3, akCount = 4 };

// One accumulator: a total of one call in one text object.
class TfrxAggregateItem : public TObject {
  VXN_DECLARE_CLASS(TfrxAggregateItem)

 public:
  // The kind a function name gives; any name but SUM, AVG, MIN and MAX
  // counts.
  static TfrxAggregateKind KindOf(const std::string& FunctionName);

  TfrxAggregateKind Kind = akCount;
  TfrxBand* DataBand = nullptr;
  bool IncludeInvisible = false;
  bool Running = false;
  std::string Expression;
  bool PageFooter = false;
  Integer Count = 0;
  Variant Value = Null();
  Integer SavedCount = 0;
  Variant SavedValue = Null();
  bool Keeping = false;
  Integer KeepCount = 0;
  Variant KeepValue = Null();
  // Per column, for totals fed by vertical bands; empty until first used.
  std::vector<Variant> ColumnValues;
  std::vector<Integer> ColumnCounts;
  Integer CurrentColumn = 0;
  TfrxBand* ParentBand = nullptr;
  std::string CallText;
  std::string MemoName;
  TfrxReport* Report = nullptr;

  // The two flag bits: 1 counts invisible records, 2 runs on.
  Integer Flags() const { return (IncludeInvisible ? 1 : 0) | (Running ? 2 : 0); }
  // Takes the current record (in Column, when 1 or more).
  void AddValue(Integer Column);
  // Back to nothing counted, unless a running total counted already (or
  // Always).
  void Reset(bool Always = false);
  void StartKeep();
  void EndKeep();
  void TakeBack();
  // The total; 0 for nothing counted.
  Variant GetValue();

 private:
  // Value combined with what was there, by kind.
  Variant Combine(const Variant& Old, const Variant& Value) const;
};

class TfrxAggregateList : public TObject {
  VXN_DECLARE_CLASS(TfrxAggregateList)

 public:
  explicit TfrxAggregateList(TfrxReport* AReport);
  ~TfrxAggregateList() override;

  Integer Count() const { return static_cast<Integer>(Items_.size()); }
  TfrxAggregateItem* Items(Integer Index) const { return Items_.at(static_cast<size_t>(Index)).get(); }

  void Clear();
  // Finds the calls in the texts of the page's footers (the page's band
  // tree must be built) and makes their accumulators.
  void AddPage(TfrxReportPage* Page);
  void AddValue(TfrxBand* DataBand, Integer Column = 0);
  void TakeBack(TfrxBand* DataBand);
  // The totals the band reads restart.
  void Reset(TfrxBand* ParentBand);
  void StartKeep();
  void EndKeep();
  // Every total restarts, running ones too.
  void ClearAll();
  // The value of the call Name(Expression, Band, Flags) that CurrentBand
  // shows; Null when there is no such total.
  Variant GetValue(TfrxBand* CurrentBand, Integer Column, const std::string& Name, const std::string& Expression,
                   TfrxBand* Band, Integer Flags);

  // Scans one text object with DefaultBand as the data band of calls that
  // name none.
  void ScanMemo(TfrxCustomMemoView* Memo, TfrxBand* DefaultBand);

 private:
  void ScanDataBand(TfrxBand* DataBand);
  void ScanBand(TfrxBand* Band, TfrxBand* DefaultBand);
  void ScanExpression(const std::string& Expr, TfrxCustomMemoView* Memo, TfrxBand* DefaultBand);
  // A report variable's text scanned in its place; false for no variable.
  bool ScanVariable(const std::string& Name, TfrxCustomMemoView* Memo, TfrxBand* DefaultBand);
  void AddItem(const std::string& CallText, TfrxCustomMemoView* Memo, TfrxBand* DefaultBand);

  TfrxReport* Report_;
  std::vector<std::unique_ptr<TfrxAggregateItem>> Items_;
  // The variables being scanned, in upper case: a name met again is a
  // cycle.
  std::vector<std::string> VariableChain_;
};
