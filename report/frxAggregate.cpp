/*
 * Finds the SUM, AVG, MIN, MAX and COUNT calls in a page's text objects and keeps one running
 * accumulator per call while the report prints. TfrxAggregateList::AddPage starts the scan, which
 * runs AddPage → ScanDataBand → ScanBand → ScanMemo → ScanExpression → AddItem; report variables
 * are expanded in place, and VariableChain_ holds the variables currently open so that a loop
 * between variables is caught. During printing, AddValue feeds the items whose DataBand matches
 * the band being printed. TakeBack undoes the last record, StartKeep/EndKeep hold page-footer
 * totals apart, and Reset restarts totals by the band that shows them. GetValue finds an item
 * again by its parent band, kind, expression, data band and flags.
 */
#include "report/frxAggregate.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "report/frxBands.h"
#include "report/frxClass.h"
#include "report/frxDataSet.h"
#include "report/frxMemoView.h"
#include "report/frxPages.h"
#include "report/frxUtils.h"

VXN_IMPLEMENT_CLASS(TfrxAggregateItem, TObject)
VXN_IMPLEMENT_CLASS(TfrxAggregateList, TObject)

namespace {

// Byte 0 is left out, so the end of a C string never counts as a control character.
bool IsControl(unsigned char C) { return C >= 1 && C <= 31; }

// Characters passed over between the words of an expression.
bool IsSkipped(unsigned char C) {
  // Digits are passed over, so numbers are never read as variable names. The C != 0 test is needed
  // because strchr matches the terminating nul. '(' is missing here but present in EndsWord, so
  // brackets reach the nesting branch of ScanExpression.
  return IsControl(C) || (C >= '0' && C <= '9') || (C != 0 && std::strchr(" !#$%&*+,-./=[]^|", C) != nullptr);
}

// Characters that end a word.
bool EndsWord(unsigned char C) { return IsControl(C) || (C != 0 && std::strchr(" !#$%&(*+,-./=[]^|", C) != nullptr); }

// The position of the Close that matches the Open at Start, nesting and
// quoted text respected; the last position when there is none.
size_t Matching(const std::string& S, size_t Start, char Open, char Close) {
  // Each Open adds one level and each Close removes one; the first Close that brings the level
  // back to 0 is the match. For "SUM(f(x))" from Start 3 the levels go 1, 2, 1, 0, which returns
  // 8.
  Integer depth = 0;
  char quote = 0;
  for (size_t i = Start; i < S.size(); ++i) {
    const char c = S[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == Open) {
      ++depth;
    } else if (c == Close && --depth == 0) {
      return i;
    }
  }
  // With no match, the last index comes back, so a caller's close + 1 lands on the end of the text
  // and its scan stops. An empty text gives 0.
  return S.empty() ? 0 : S.size() - 1;
}

// The arguments of a call, split at the commas outside single quotes and
// nested parentheses, each trimmed.
std::vector<std::string> SplitArguments(const std::string& Text) {
  std::vector<std::string> result;
  std::string current;
  Integer depth = 0;
  bool quoted = false;
  for (char c : Text) {
    // Only single quotes are treated as quoting here; double quotes do not protect commas.
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')') --depth;
    if (!quoted && depth == 0 && c == ',') {
      result.push_back(Trim(current));
      current.clear();
      continue;
    }
    current += c;
  }
  // The last piece is always pushed, so "" yields one empty argument and "a, f(b,c), 1" yields
  // "a", "f(b,c)" and "1".
  result.push_back(Trim(current));
  return result;
}

bool IsAggregateName(const std::string& Upper) {
  return Upper == "SUM" || Upper == "MIN" || Upper == "MAX" || Upper == "AVG" || Upper == "COUNT";
}

// Walks up the parent chain and returns the nearest band, or null when the object sits in no band.
TfrxBand* BandOf(TfrxComponent* Object) {
  for (TfrxComponent* c = Object; c; c = c->Parent())
    if (auto* band = dynamic_cast<TfrxBand*>(c)) return band;
  return nullptr;
}

// The bands whose printing reads totals over records printed before them.
bool IsFooterLike(TfrxBand* Band) {
  return dynamic_cast<TfrxReportSummary*>(Band) || dynamic_cast<TfrxPageFooter*>(Band) ||
         dynamic_cast<TfrxFooter*>(Band) || dynamic_cast<TfrxGroupFooter*>(Band);
}

}  // namespace

// ---------------------------------------------------------------------------
// TfrxAggregateItem

TfrxAggregateKind TfrxAggregateItem::KindOf(const std::string& FunctionName) {
  // Trimmed and upper-cased first, so " sum " gives akSum.
  const std::string name = UpperCase(Trim(FunctionName));
  if (name == "SUM") return akSum;
  if (name == "AVG") return akAvg;
  if (name == "MIN") return akMin;
  if (name == "MAX") return akMax;
  return akCount;
}

Variant TfrxAggregateItem::Combine(const Variant& Old, const Variant& New) const {
  // The first value is taken as it is, so MIN and MAX start from the first record and not from
  // zero.
  if (VarIsNull(Old)) return New;
  switch (Kind) {
    case akMin:
      return VarCmpLt(New, Old) ? New : Old;
    case akMax:
      return VarCmpGt(New, Old) ? New : Old;
    default:
      // SUM and AVG both add; AVG divides only when read in GetValue. COUNT never gets here,
      // because its hasValue is false.
      return VarAdd(Old, New);
  }
}

void TfrxAggregateItem::AddValue(Integer Column) {
  Variant value = Null();
  // COUNT evaluates no expression. The others set CurObject to the text object's name before Calc.
  if (Kind != akCount) {
    Report->CurObject = MemoName;
    value = Report->Calc(Expression);
    // Booleans become 1 or 0, so SUM of a condition counts the records where it holds.
    if (VarType(value) == varBoolean) value = Variant(value.AsBoolean() ? 1 : 0);
  }
  // AVG counts only non-null values, so nulls do not pull the average down; every other kind
  // counts each record.
  const bool counts = Kind != akAvg || !VarIsNull(value);
  const bool hasValue = Kind != akCount && !VarIsNull(value);
  // Column totals go to the per-column arrays and skip the main total and the keep buffer.
  if (Column >= 1) {
    // Mended: the columns grow with the band's columns, however many.
    const auto column = static_cast<size_t>(Column);
    if (ColumnValues.size() <= column) {
      // Grows to at least 1001 slots: column 3 gives 1001 slots, column 1500 gives 1501. The
      // counts are kept the same length.
      ColumnValues.resize(std::max<size_t>(column + 1, 1001), Null());
      ColumnCounts.resize(ColumnValues.size(), 0);
    }
    if (counts) ++ColumnCounts[column];
    if (hasValue) ColumnValues[column] = Combine(ColumnValues[column], value);
  } else if (Keeping) {
    if (counts) ++KeepCount;
    if (hasValue) KeepValue = Combine(KeepValue, value);
  } else {
    // The state is saved just before the record is added, so TakeBack removes exactly that record.
    // Only this branch saves.
    SavedCount = Count;
    SavedValue = Value;
    if (counts) ++Count;
    if (hasValue) Value = Combine(Value, value);
  }
}

void TfrxAggregateItem::Reset(bool Always) {
  // A running total that has counted something survives a reset that is not forced; one that has
  // counted nothing is still cleared.
  if (!Always && Running && Count > 0) return;
  Count = 0;
  Value = Null();
  ColumnValues.clear();
  ColumnCounts.clear();
}

void TfrxAggregateItem::StartKeep() {
  // Only page-footer items keep. A second StartKeep during keeping leaves the buffer as it is.
  if (!PageFooter || Keeping) return;
  Keeping = true;
  KeepCount = 0;
  KeepValue = Null();
}

void TfrxAggregateItem::EndKeep() {
  if (!PageFooter || !Keeping) return;
  Keeping = false;
  // Merges the buffer: a Count of 5 with a KeepCount of 2 becomes 7.
  Count += KeepCount;
  if (!VarIsNull(KeepValue)) Value = Combine(Value, KeepValue);
}

void TfrxAggregateItem::TakeBack() {
  Count = SavedCount;
  Value = SavedValue;
}

Variant TfrxAggregateItem::GetValue() {
  Integer count = Count;
  Variant value = Value;
  // Once the column arrays are in use, the value is read from column CurrentColumn. A negative
  // column reads column 0, and a column past the arrays reads as nothing counted.
  if (!ColumnValues.empty()) {
    const auto column = static_cast<size_t>(std::max(CurrentColumn, 0));
    count = column < ColumnCounts.size() ? ColumnCounts[column] : 0;
    value = column < ColumnValues.size() ? ColumnValues[column] : Variant(Null());
  }
  Variant result = value;
  // AVG divides the summed value by the number of non-null values, for example 10 by 4.
  if (Kind == akAvg) result = count > 0 && !VarIsNull(value) ? VarDiv(value, Variant(count)) : Variant(Null());
  if (Kind == akCount) result = count;
  // Nothing counted reads as 0, so MIN over no records gives 0.
  return VarIsNull(result) ? Variant(0) : result;
}

// ---------------------------------------------------------------------------
// TfrxAggregateList

TfrxAggregateList::TfrxAggregateList(TfrxReport* AReport) : Report_(AReport) {}

TfrxAggregateList::~TfrxAggregateList() = default;

void TfrxAggregateList::Clear() { Items_.clear(); }

void TfrxAggregateList::AddPage(TfrxReportPage* Page) {
  // Data bands in both the horizontal and the vertical sub-band lists are scanned, along with
  // their footers and details.
  for (TList* list : {Page->SubBands(), Page->VSubBands()})
    for (Integer i = 0; i < list->Count(); ++i) ScanDataBand(static_cast<TfrxBand*>(list->Items(i)));
  // A page with no sub-bands has no default band, so its page footer, column footer and summary
  // are not scanned.
  if (Page->SubBands()->Count() == 0) return;
  auto* first = static_cast<TfrxBand*>(Page->SubBands()->Items(0));
  // Calls in these footers that name no band total over the page's first sub-band.
  for (TClass kind : {TfrxPageFooter::StaticClass(), TfrxColumnFooter::StaticClass(), TfrxReportSummary::StaticClass()})
    if (TfrxBand* band = Page->FindBand(kind)) ScanBand(band, first);
}

void TfrxAggregateList::ScanDataBand(TfrxBand* DataBand) {
  // Calls in a data band's footer that name no band total over that data band.
  if (DataBand->FooterBand) ScanBand(DataBand->FooterBand, DataBand);
  if (TfrxBand* group = DataBand->GroupBand) {
    // The nested groups are used when there are any, otherwise the group itself. Each group footer
    // defaults to this data band.
    std::vector<TfrxBand*> groups = group->NestedGroups;
    if (groups.empty()) groups.push_back(group);
    for (TfrxBand* g : groups)
      if (g->GroupFooterBand) ScanBand(g->GroupFooterBand, DataBand);
  }
  // A vertical band scans its own texts, because totals shown inside it read its own records.
  if (DataBand->Vertical) ScanBand(DataBand, DataBand);
  for (TfrxBand* detail : DataBand->Details) ScanDataBand(detail);
}

void TfrxAggregateList::ScanBand(TfrxBand* Band, TfrxBand* DefaultBand) {
  // The object list is copied before the scan begins.
  const std::vector<TfrxComponent*> objects = Band->AllObjects();
  for (TfrxComponent* c : objects)
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(c)) ScanMemo(memo, DefaultBand);
}

void TfrxAggregateList::ScanMemo(TfrxCustomMemoView* Memo, TfrxBand* DefaultBand) {
  // A text object that does not evaluate expressions holds no calls.
  if (!Memo->AllowExpressions) return;
  std::u16string open16, close16;
  Memo->Delimiters(open16, close16);
  const std::string open = Utf16ToUtf8(open16), close = Utf16ToUtf8(close16);
  const std::string text = Utf16ToUtf8(Memo->Text());
  size_t at = text.find(open);
  while (at != std::string::npos) {
    Integer end = 0;
    bool closed = false;
    const std::string expression = ScanBrackets(text, open, close, static_cast<Integer>(at) + 1, end, &closed);
    // An unclosed delimiter ends the scan of the rest of the text.
    if (!closed) break;
    ScanExpression(expression, Memo, DefaultBand);
    at = text.find(open, static_cast<size_t>(end));
  }
}

bool TfrxAggregateList::ScanVariable(const std::string& Name, TfrxCustomMemoView* Memo, TfrxBand* DefaultBand) {
  const Integer index = Report_->Variables()->IndexOf(Trim(Name));
  if (index < 0) return false;
  // Mended: variables naming each other in a circle end the scan with an
  // error instead of scanning for ever.
  const std::string key = AnsiUpperCase(Trim(Name));
  if (std::find(VariableChain_.begin(), VariableChain_.end(), key) != VariableChain_.end())
    throw Exception(Format("The report variable \"%s\" refers to itself", {Trim(Name)}));
  VariableChain_.push_back(key);
  // The pop runs even when the nested scan throws, which keeps the chain balanced.
  ScopeExit pop([this] { VariableChain_.pop_back(); });
  const Variant value = Report_->Variables()->Items(index)->Value;
  // A null variable value is scanned as empty text.
  ScanExpression(VarIsNull(value) ? std::string() : VarToStr(value), Memo, DefaultBand);
  return true;
}

void TfrxAggregateList::ScanExpression(const std::string& Expr, TfrxCustomMemoView* Memo, TfrxBand* DefaultBand) {
  const std::string trimmed = Trim(Expr);
  if (ScanVariable(trimmed, Memo, DefaultBand)) return;
  // A field of a dataset holds no call.
  const size_t mark = trimmed.find(".\"");
  if (mark != std::string::npos && trimmed.size() >= mark + 3 && trimmed.back() == '"') {
    TfrxDataSet* ds = Report_->GetDataset(trimmed.substr(0, mark));
    if (ds && ds->HasField(trimmed.substr(mark + 2, trimmed.size() - mark - 3))) return;
  }

  const std::string& e = Expr;
  size_t i = 0;
  while (i < e.size()) {
    const auto c = static_cast<unsigned char>(e[i]);
    if (IsSkipped(c)) {
      ++i;
    } else if (c == '"' || c == '\'') {
      // A quoted literal is skipped whole; an unclosed quote ends the scan.
      const size_t close = e.find(static_cast<char>(c), i + 1);
      i = close == std::string::npos ? e.size() : close + 1;
    } else if (c == '(' || c == '<') {
      const size_t close = Matching(e, i, static_cast<char>(c), c == '(' ? ')' : '>');
      // The text inside brackets is scanned the same way. When Matching falls back to this same
      // position, nothing is scanned and the loop ends.
      if (close > i) ScanExpression(e.substr(i + 1, close - i - 1), Memo, DefaultBand);
      i = close + 1;
    } else {
      size_t end = i;
      while (end < e.size() && !EndsWord(static_cast<unsigned char>(e[end]))) ++end;
      // This guard keeps the loop moving forward by at least one character.
      if (end == i) end = i + 1;
      const std::string word = e.substr(i, end - i);
      // The '(' must follow the name directly: "SUM (x)" is not taken as a call. The call text
      // runs from the name to its matching ')'.
      if (IsAggregateName(UpperCase(word)) && end < e.size() && e[end] == '(') {
        const size_t close = Matching(e, end, '(', ')');
        AddItem(e.substr(i, close - i + 1), Memo, DefaultBand);
        i = close + 1;
      } else {
        // Any other word is tried as a report variable.
        ScanVariable(word, Memo, DefaultBand);
        i = end;
      }
    }
  }
}

void TfrxAggregateList::AddItem(const std::string& CallText, TfrxCustomMemoView* Memo, TfrxBand* DefaultBand) {
  const std::string call = Trim(CallText);
  const size_t open = call.find('(');
  const size_t close = call.rfind(')');
  const std::string name = UpperCase(Trim(call.substr(0, open)));
  const std::string inside =
      close != std::string::npos && close > open ? call.substr(open + 1, close - open - 1) : call.substr(open + 1);
  std::vector<std::string> args = SplitArguments(inside);
  // Padding to three arguments makes an omitted band or flags argument read as empty.
  // "SUM(<Amount>, MasterData1, 2)" gives an expression, a band name and a running total;
  // "COUNT(MasterData1)" has the band as its first argument.
  args.resize(std::max<size_t>(args.size(), 3));

  auto item = std::make_unique<TfrxAggregateItem>();
  item->Kind = TfrxAggregateItem::KindOf(name);
  const bool count = item->Kind == akCount;
  const std::string& bandArg = count ? args[0] : args[1];
  const std::string& flagsArg = count ? args[1] : args[2];
  if (!count) item->Expression = args[0];
  // An empty band argument takes the default band. A name that finds nothing, or finds something
  // that is not a band, leaves DataBand null.
  item->DataBand = bandArg.empty() ? DefaultBand : dynamic_cast<TfrxBand*>(Report_->FindObject(bandArg));
  // Flags that are not a number read as 0.
  const Integer flags = StrToIntDef(flagsArg, 0);
  item->IncludeInvisible = (flags & 1) != 0;
  item->Running = (flags & 2) != 0;
  item->ParentBand = BandOf(Memo);
  // A text moved from a footer-like horizontal band into a vertical band
  // is read while that horizontal band prints.
  if (TfrxBand* origin = Memo->HorizontalBand; origin && item->ParentBand && item->ParentBand->Vertical &&
      IsFooterLike(origin))
    item->ParentBand = origin;
  // Worked out after the horizontal-band swap, so a text moved out of a page footer keeps its
  // page-footer behaviour.
  item->PageFooter = dynamic_cast<TfrxPageFooter*>(item->ParentBand) != nullptr;
  item->CallText = call;
  item->MemoName = Memo->Name();
  item->Report = Report_;
  // Each item starts with nothing counted.
  item->Reset(true);
  Items_.push_back(std::move(item));
}

void TfrxAggregateList::AddValue(TfrxBand* DataBand, Integer Column) {
  for (const auto& item : Items_)
    if (item->DataBand == DataBand && (DataBand->Visible() || item->IncludeInvisible)) item->AddValue(Column);
}

void TfrxAggregateList::TakeBack(TfrxBand* DataBand) {
  for (const auto& item : Items_)
    if (item->DataBand == DataBand) item->TakeBack();
}

void TfrxAggregateList::Reset(TfrxBand* ParentBand) {
  for (const auto& item : Items_)
    if (item->ParentBand == ParentBand) item->Reset();
}

void TfrxAggregateList::StartKeep() {
  for (const auto& item : Items_) item->StartKeep();
}

void TfrxAggregateList::EndKeep() {
  for (const auto& item : Items_) item->EndKeep();
}

void TfrxAggregateList::ClearAll() {
  for (const auto& item : Items_) item->Reset(true);
}

Variant TfrxAggregateList::GetValue(TfrxBand* CurrentBand, Integer Column, const std::string& Name,
                                   const std::string& Expression, TfrxBand* Band, Integer Flags) {
  const TfrxAggregateKind kind = TfrxAggregateItem::KindOf(Name);
  const std::string expression = Trim(Expression);
  for (const auto& item : Items_) {
    // Mended: expressions match with their letter case, as the compiled
    // expressions do: 'a' and 'A' are different texts.
    if (item->ParentBand != CurrentBand || item->Kind != kind || item->Expression != expression) continue;
    if (Band && item->DataBand != Band) continue;
    // Only the low two bits of Flags are compared.
    if (item->Flags() != (Flags & 3)) continue;
    // The column stays set on the item after this read.
    item->CurrentColumn = Column;
    return item->GetValue();
  }
  // Null here means no accumulator matched, unlike an item's own GetValue, which gives 0 for
  // nothing counted.
  return Null();
}
