/*
 * An in-memory data set: records live in a TMemTable, which is either its own table or, when
 * nested, a table held in a column of the parent's current row. The records it shows are in View_,
 * a vector of row pointers that passes the master range, the filter expression and the filter
 * event, sorted stably by the index columns. Every row carries a ViewPos, which RebuildView,
 * PlaceInView and RemoveFromView keep equal to its index in View_, with -1 when hidden. Cursor_
 * indexes View_, where -1 means before the first record and View_.size() means after the last.
 * Bookmarks are decimal record ids. A TNestedParentLink makes a nested set follow its parent, and
 * MasterLink_ restricts rows through PrepareRange.
 */
#include "platform/db/ADODataSet.h"

#include <algorithm>

#include "platform/db/DataSetField.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbConsts.h"
#include "platform/db/Field.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/MasterDataLink.h"
#include "platform/db/MemTable.h"
#include "platform/db/PublishDataSet.h"
#include "platform/rtl/ScopeExit.h"

namespace {

// Text-like types are compared as strings in KeyMatches, and FindRow never converts their keys to
// another type.
bool IsTextType(TFieldType t) {
  return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo || t == ftFmtMemo || t == ftGuid ||
         t == ftOraClob;
}

// The Variant type a key is converted to before it is compared with a
// field's values; 0 for no conversion.
TVarType VarTypeOfField(TFieldType t) {
  // Types not listed here, including the text types, fall to 0, so the key is compared as it was
  // given.
  switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
      return varInteger;
    case ftLargeint:
      return varInt64;
    case ftFloat:
    case ftCurrency:
      return varDouble;
    case ftBCD:
      return varCurrency;
    case ftFMTBcd:
      return varFMTBcd;
    case ftDate:
    case ftTime:
    case ftDateTime:
      return varDate;
    case ftBoolean:
      return varBoolean;
    case ftTimeStamp:
      return varSQLTimeStamp;
    default:
      return 0;
  }
}

bool KeyMatches(const TField* field, const Variant& value, const Variant& key, TLocateOptions options) {
  // A clear key matches only a clear value, and a clear value matches no other key.
  if (VarIsClear(key)) return VarIsClear(value);
  if (VarIsClear(value)) return false;
  if (IsTextType(field->DataType())) {
    std::string v = VarToStr(value), k = VarToStr(key);
    if (options.Contains(loCaseInsensitive)) {
      v = AnsiUpperCase(v);
      k = AnsiUpperCase(k);
    }
    // With a partial key the value must begin with the key: key "AB" matches "ABC" but not "XAB"
    // or "A". An empty key matches every value that is not clear.
    if (options.Contains(loPartialKey)) return v.compare(0, k.size(), k) == 0;
    return v == k;
  }
  // Non-text values go to FieldValuesEqual. FindRow has already converted the key to the field's
  // Variant type.
  return FieldValuesEqual(value, key);
}

// Orders values of an index column: missing values first, then by value;
// values that cannot be compared keep their order.
int CompareSortValues(const Variant& a, const Variant& b) {
  bool na = VarIsClear(a), nb = VarIsClear(b);
  // A clear value sorts before any other value, and two clear values are equal.
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  // Two strings are compared with AnsiCompareStr, and the result is reduced to -1, 0 or 1.
  if (VarIsStr(a) && VarIsStr(b)) {
    Integer c = AnsiCompareStr(VarToStr(a), VarToStr(b));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  // VarCompareValue may raise for types it cannot compare. Those pairs, and any result other than
  // less or greater, count as equal, so stable_sort keeps them in table order.
  try {
    switch (VarCompareValue(a, b)) {
      case vrLessThan:
        return -1;
      case vrGreaterThan:
        return 1;
      default:
        return 0;
    }
  } catch (const Exception&) {
    return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The link of a nested data set to its parent.

class TCustomADODataSet::TNestedParentLink : public TDataLink {
 public:
  explicit TNestedParentLink(TCustomADODataSet* Owner) : Owner_(Owner) {}

  // The base handling runs first. After it, a deDisabledStateChange event whose Info is 0 closes
  // this nested set through ParentClosed.
  void DataEvent(TDataEvent Event, NativeInt Info) override {
    TDataLink::DataEvent(Event, Info);
    if (Event == deDisabledStateChange && Info == 0) Owner_->ParentClosed();
  }

 protected:
  // When the parent becomes active, the nested table is fetched again for the parent's current
  // record. When the parent becomes inactive, this set closes.
  void ActiveChanged() override {
    if (Active())
      Owner_->ParentRecordChanged();
    else
      Owner_->ParentClosed();
  }
  // The nested records belong to the parent's record: closed with it.
  void ClosedQuietly() override { Owner_->CloseWithoutHandlers(); }
  // The call is passed on only while this set is open, so a closed nested set is never asked to
  // post.
  void CheckBrowseMode() override {
    if (Owner_->Active()) Owner_->CheckBrowseMode();
  }
  // Only a change with no field named makes the set fetch the nested table again. A change to a
  // single parent field keeps the current table.
  void RecordChanged(TField* Field) override {
    if (!Field) Owner_->ParentRecordChanged();
  }

 private:
  // The link does not own this pointer. The owning data set destroys the link in its destructor.
  TCustomADODataSet* Owner_;
};

// ---------------------------------------------------------------------------
// TCustomADODataSet

VXN_IMPLEMENT_CLASS(TCustomADODataSet, TDataSet)

TCustomADODataSet::TCustomADODataSet(TComponent* AOwner)
    : TDataSet(AOwner), MasterLink_(std::make_unique<TMasterDataLink>(this)) {
  // Master changes and master disabling both rebuild the range and the view.
  MasterLink_->OnMasterChange = TNotifyEvent(this, &TCustomADODataSet::MasterChanged);
  MasterLink_->OnMasterDisable = TNotifyEvent(this, &TCustomADODataSet::MasterDisabled);
}

TCustomADODataSet::~TCustomADODataSet() {
  // The set is closed first, while the parent link and its source still exist. The link is then
  // destroyed before the source it is attached to.
  CloseForDestruction();
  ParentLink_.reset();
  ParentSource_.reset();
}

void TCustomADODataSet::SetCursorType(TCursorType Value) {
  // CheckInactive raises while the set is open. The cursor type is read only in InternalOpen,
  // where forward-only makes the set unidirectional.
  CheckInactive();
  CursorType_ = Value;
}

void TCustomADODataSet::SetLockType(TADOLockType Value) {
  // This can change only while the set is closed. GetCanModify reads it.
  CheckInactive();
  LockType_ = Value;
}

void TCustomADODataSet::SetReadOnly(bool Value) {
  // Nothing happens when the value is unchanged. When it changes on an open set, deUpdateState
  // tells attached controls that the set's editability changed.
  if (ReadOnly_ == Value) return;
  ReadOnly_ = Value;
  if (Active()) DataEvent(deUpdateState, 0);
}

bool TCustomADODataSet::IsFieldDefsStored() const { return StoreDefs_ && FieldDefs().Count() > 0; }

TDataSource* TCustomADODataSet::MasterSource() const { return MasterLink_->DataSource(); }

const std::string& TCustomADODataSet::MasterFields() const { return MasterLink_->FieldNames(); }

void TCustomADODataSet::SetMasterSource(TDataSource* Value) {
  if (Value == MasterSource()) return;
  // A master that is linked back to this set would make a cycle, and a nested set cannot also have
  // a master. Free notification moves from the old source to the new one, so Notification can
  // clear the link if the source is destroyed.
  if (Value && IsLinkedTo(Value)) DatabaseError(SCircularDataLink, this);
  if (Value && DataSetField()) DatabaseError(SNoNestedMasterSource, this);
  if (TDataSource* old = MasterSource()) RemoveFreeNotification(old);
  MasterLink_->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

void TCustomADODataSet::SetMasterFields(const std::string& Value) { MasterLink_->SetFieldNames(Value); }

void TCustomADODataSet::SetDataSetField(TDataSetField* Value) {
  // A data set field excludes a master source. The parent owning the field must be a
  // TCustomADODataSet, because InternalOpen asks it for the nested table.
  if (Value && MasterSource()) DatabaseError(SNoNestedMasterSource, this);
  if (Value && Value->DataSet() && !dynamic_cast<TCustomADODataSet*>(Value->DataSet()))
    DatabaseErrorFmt(SNestedDataSetClass, {"TCustomADODataSet"}, this);
  TDataSet::SetDataSetField(Value);
}

void TCustomADODataSet::SetIndexFieldNames(const std::string& Value) {
  // On an open set the new order is applied at once. If a name is unknown, for example
  // "Name;Bogus", the old names are restored and the old order is rebuilt before the error is
  // raised again.
  if (Value == IndexFieldNames_) return;
  std::string old = IndexFieldNames_;
  IndexFieldNames_ = Value;
  if (!Active()) return;
  try {
    RefreshOrder();
  } catch (...) {
    IndexFieldNames_ = old;
    RefreshOrder();
    throw;
  }
}

void TCustomADODataSet::RefreshOrder() {
  // Pending edits are posted first. The names are then resolved to FieldDefs indexes, and the
  // range is recomputed because DetailColumns reads IndexFieldNames_. The view is rebuilt with the
  // current record kept, and the buffers are resynced.
  CheckBrowseMode();
  IndexColumns_.clear();
  for (const std::string& name : SplitFieldNames(IndexFieldNames_)) {
    Integer index = FieldDefs().IndexOf(name);
    if (index < 0) DatabaseErrorFmt(SFieldNotFound, {name}, this);
    IndexColumns_.push_back(index);
  }
  PrepareRange();
  RebuildView(CurrentRecordId());
  Resync({});
}

void TCustomADODataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  // This clears the master link when its data source is destroyed, so the link holds no dangling
  // pointer.
  if (Operation == opRemove && AComponent && AComponent == MasterSource()) MasterLink_->SetDataSource(nullptr);
}

// A nested set borrows a table owned by the parent's row. Any other set uses the table it owns.
TMemTable* TCustomADODataSet::Table() const { return DataSetField() ? NestedTable_ : OwnTable_.get(); }

std::vector<TMemColumn> TCustomADODataSet::ColumnsOfDefs() const {
  std::vector<TMemColumn> columns;
  for (Integer i = 0; i < FieldDefs().Count(); ++i) {
    TFieldDef* def = FieldDefs().Items(i);
    columns.push_back({def->Name(), def->DataType(), def->Size()});
  }
  return columns;
}

std::vector<Integer> TCustomADODataSet::DetailColumns() const {
  std::vector<Integer> columns;
  // The index field names are used if any are set; otherwise the master field names are. With
  // IndexFieldNames "CustNo;OrderNo", the first master value is compared with CustNo and the
  // second with OrderNo. An unknown name raises.
  std::string names = IndexFieldNames_.empty() ? MasterFields() : IndexFieldNames_;
  for (const std::string& name : SplitFieldNames(names)) {
    Integer index = FieldDefs().IndexOf(name);
    if (index < 0) DatabaseErrorFmt(SFieldNotFound, {name}, const_cast<TCustomADODataSet*>(this));
    columns.push_back(index);
  }
  return columns;
}

Int64 TCustomADODataSet::CurrentRecordId() const {
  // 0 means there is no stored current record: the set is closed or empty, or the active buffer is
  // not a stored row (for example an insert in progress).
  if (!Active() || IsEmpty()) return 0;
  const TRecordBuffer& buf = ActiveBuffer();
  return buf.BookmarkFlag == bfCurrent ? buf.RecordId : 0;
}

// --- opening -------------------------------------------------------------------

void TCustomADODataSet::InternalInitFieldDefs() {
  // Field defs are filled only when there are none. A nested set copies the child defs of the
  // parent's field def.
  if (DataSetField() && FieldDefs().Count() == 0) {
    TDataSet* parent = DataSetField()->DataSet();
    TFieldDef* def = parent ? parent->FieldDefs().FindDef(DataSetField()->FieldName()) : nullptr;
    if (def && def->HasChildDefs()) FieldDefs().Assign(&def->ChildDefs());
  }
  // Otherwise defs are built from persistent fields of kind fkData. Calculated and lookup fields
  // get no table column.
  if (FieldDefs().Count() == 0) {
    for (TField* f : Fields().Items())
      if (f->FieldKind() == fkData) FieldDefs().Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
  }
}

void TCustomADODataSet::InternalOpen() {
  TCustomADODataSet* parent = nullptr;
  if (DataSetField()) {
    parent = dynamic_cast<TCustomADODataSet*>(DataSetField()->DataSet());
    // A nested set can open only while its parent is open.
    if (!parent || !parent->Active()) DatabaseError(SDataSetClosed, parent);
  }
  InternalInitFieldDefs();
  if (DefaultFields()) {
    CreateFields();
    // The table numbers auto-increment fields itself.
    for (TField* f : Fields().Items())
      if (f->DataType() == ftAutoInc) f->SetReadOnly(true);
  }
  BindFields(true);
  SetRecordLayout(FieldDefs().Count());
  SetUniDirectional(CursorType_ == ctOpenForwardOnly);
  // This scratch buffer is reused by RowPasses to give OnFilterRecord each row.
  FilterScratch_ = NewRecordBuffer();
  std::vector<TMemColumn> columns = ColumnsOfDefs();
  if (parent) {
    // The link and source are created on the first open and reused afterwards. The table comes
    // from the parent's current row and is null when the parent has none.
    if (!ParentSource_) {
      ParentSource_ = std::make_unique<TDataSource>(nullptr);
      ParentLink_ = std::make_unique<TNestedParentLink>(this);
      ParentLink_->SetDataSource(ParentSource_.get());
    }
    ParentSource_->SetDataSet(parent);
    NestedTable_ = parent->NestedTableOf(DataSetField(), columns);
  } else if (!OwnTable_ || OwnTable_->Columns() != columns) {
    OwnTable_ = std::make_unique<TMemTable>(std::move(columns));
  }
  // The index is resolved here as RefreshOrder does it, but without CheckBrowseMode, because
  // nothing is being edited during an open.
  IndexColumns_.clear();
  for (const std::string& name : SplitFieldNames(IndexFieldNames_)) {
    Integer index = FieldDefs().IndexOf(name);
    if (index < 0) DatabaseErrorFmt(SFieldNotFound, {name}, this);
    IndexColumns_.push_back(index);
  }
  CursorOpen_ = true;
  PrepareRowConditions();
  RebuildView();
  InternalFirst();
}

void TCustomADODataSet::InternalClose() {
  // The table's rows are not freed here; only the view, cursor, filter and range are cleared. A
  // nested set drops its borrowed table and detaches from the parent.
  CursorOpen_ = false;
  View_.clear();
  Cursor_ = -1;
  FilterExpr_.reset();
  RangeActive_ = false;
  RangeValues_.clear();
  NestedTable_ = nullptr;
  if (ParentSource_) ParentSource_->SetDataSet(nullptr);
  BindFields(false);
  if (DefaultFields()) DestroyFields();
}

std::unique_ptr<TFilterExpression> TCustomADODataSet::CompileFilter() const {
  // The result is null when filtering is off or the filter text is blank. RowPasses then relies
  // only on OnFilterRecord.
  if (!Filtered() || Trim(Filter()).empty()) return nullptr;
  return std::make_unique<TFilterExpression>(*this, Filter(), FilterOptions(), TExprParserMode::Filter);
}

void TCustomADODataSet::PrepareRange() {
  RangeActive_ = false;
  RangeValues_.clear();
  RangeColumns_.clear();
  // The range is inactive while the master link is inactive or has no fields.
  if (!MasterLink_->Active() || MasterLink_->Fields().empty()) return;
  RangeColumns_ = DetailColumns();
  RangeValues_ = MasterLink_->Values();
  // Columns and values are cut to the shorter of the two. With three detail columns and two master
  // values, only the first two columns are compared.
  if (RangeColumns_.size() > RangeValues_.size()) RangeColumns_.resize(RangeValues_.size());
  RangeValues_.resize(RangeColumns_.size());
  RangeActive_ = true;
}

void TCustomADODataSet::PrepareRowConditions() {
  FilterExpr_ = CompileFilter();
  PrepareRange();
}

bool TCustomADODataSet::RowPasses(TMemRow& Row) {
  // The master range applies even when Filtered is off. The expression and the filter event apply
  // only when it is on, and the range is checked first.
  if (RangeActive_) {
    for (size_t i = 0; i < RangeColumns_.size(); ++i)
      if (!FieldValuesEqual(Row.Values[static_cast<size_t>(RangeColumns_[i])], RangeValues_[i])) return false;
  }
  if (!Filtered()) return true;
  if (FilterExpr_ && !FilterExpr_->Evaluate(Row.Values)) return false;
  if (OnFilterRecord()) {
    FilterScratch_->RecordId = Row.Id;
    FilterScratch_->BookmarkFlag = bfCurrent;
    FilterScratch_->Values = Row.Values;
    if (!RecordPassesFilterEvent(*FilterScratch_)) return false;
  }
  return true;
}

// The comparison is lexicographic over the index columns and gives false when all are equal. That
// is the strict weak order that stable_sort and upper_bound need.
bool TCustomADODataSet::SortsBefore(const TMemRow* A, const TMemRow* B) const {
  for (Integer column : IndexColumns_) {
    int c = CompareSortValues(A->Values[static_cast<size_t>(column)], B->Values[static_cast<size_t>(column)]);
    if (c != 0) return c < 0;
  }
  return false;
}

void TCustomADODataSet::RebuildView(Int64 KeepId) {
  TMemTable* table = Table();
  // Mended: the new view is made aside and taken only when complete; a filter
  // handler that raised left a partial view whose rows kept stale positions.
  std::vector<TMemRow*> view;
  if (table) {
    for (Integer i = 0; i < table->RowCount(); ++i)
      if (TMemRow* row = table->Row(i); RowPasses(*row)) view.push_back(row);
    if (!IndexColumns_.empty())
      std::stable_sort(view.begin(), view.end(), [this](const TMemRow* a, const TMemRow* b) { return SortsBefore(a, b); });
  }
  View_ = std::move(view);
  Cursor_ = -1;
  if (!table) return;
  // Every row is reset to -1 first, so rows left out of the view are marked hidden for Find-based
  // lookups such as bookmarks and RecNo.
  for (Integer i = 0; i < table->RowCount(); ++i) table->Row(i)->ViewPos = -1;
  for (size_t i = 0; i < View_.size(); ++i) View_[i]->ViewPos = static_cast<Integer>(i);
  // With KeepId 0, or when the kept row is now hidden, the cursor stays before the first record.
  if (KeepId != 0)
    if (TMemRow* row = table->Find(KeepId); row && row->ViewPos >= 0) Cursor_ = row->ViewPos;
}

Integer TCustomADODataSet::ViewIndexForNewRow(TMemRow* Row, Integer Preferred) const {
  // In an unsorted view the preferred position is clamped to [0, size]. In a sorted view the row
  // goes after the last equal row: inserting key 2 into 1,2,2,3 gives position 3. The row must not
  // already be in View_.
  if (IndexColumns_.empty()) return std::clamp<Integer>(Preferred, 0, static_cast<Integer>(View_.size()));
  auto it = std::upper_bound(View_.begin(), View_.end(), Row,
                             [this](const TMemRow* a, const TMemRow* b) { return SortsBefore(a, b); });
  return static_cast<Integer>(it - View_.begin());
}

void TCustomADODataSet::PlaceInView(TMemRow* Row, Integer Position) {
  View_.insert(View_.begin() + Position, Row);
  // Every row from Position on is renumbered, so the cost grows with the rows after the insertion
  // point.
  for (size_t i = static_cast<size_t>(Position); i < View_.size(); ++i) View_[i]->ViewPos = static_cast<Integer>(i);
}

void TCustomADODataSet::RemoveFromView(Integer Position) {
  // The removed row is marked hidden, and the rows after it move down one position.
  View_[static_cast<size_t>(Position)]->ViewPos = -1;
  View_.erase(View_.begin() + Position);
  for (size_t i = static_cast<size_t>(Position); i < View_.size(); ++i) View_[i]->ViewPos = static_cast<Integer>(i);
}

// --- cursor ------------------------------------------------------------------

void TCustomADODataSet::InternalFirst() { Cursor_ = -1; }

// This puts the cursor one past the end, so the next gmPrior lands on the last row.
void TCustomADODataSet::InternalLast() { Cursor_ = static_cast<Integer>(View_.size()); }

TGetResult TCustomADODataSet::GetRecord(TRecordBuffer& Buffer, TGetMode GetMode, bool DoCheck) {
  (void)DoCheck;
  // Cursor_ stays within [-1, count]. With count 2 and Cursor_ at 1, gmNext moves to 2, which is
  // clamped to count, and the call returns grEOF.
  auto count = static_cast<Integer>(View_.size());
  switch (GetMode) {
    case gmNext:
      if (Cursor_ < count) ++Cursor_;
      if (Cursor_ >= count) {
        Cursor_ = count;
        return grEOF;
      }
      break;
    case gmPrior:
      if (Cursor_ >= 0) --Cursor_;
      if (Cursor_ < 0) {
        Cursor_ = -1;
        return grBOF;
      }
      break;
    case gmCurrent:
      if (Cursor_ < 0) return grBOF;
      if (Cursor_ >= count) return grEOF;
      break;
  }
  const TMemRow* row = View_[static_cast<size_t>(Cursor_)];
  Buffer.RecordId = row->Id;
  Buffer.BookmarkFlag = bfCurrent;
  // The buffer gets a copy of the row's values, and calculated fields are computed on that copy.
  Buffer.Values = row->Values;
  if (HasCalcFields()) CalculateFields(Buffer);
  return grOK;
}

void TCustomADODataSet::InternalSetToRecord(const TRecordBuffer& Buffer) {
  TMemTable* table = Table();
  TMemRow* row = table ? table->Find(Buffer.RecordId) : nullptr;
  // A visible row puts the cursor on its position. An inserted buffer whose row is not in the view
  // puts the cursor at the end. In any other case the cursor does not move.
  if (row && row->ViewPos >= 0)
    Cursor_ = row->ViewPos;
  else if (Buffer.BookmarkFlag == bfInserted)
    Cursor_ = static_cast<Integer>(View_.size());
}

// A bookmark is the record id written in decimal, so it stays valid across re-sorting and
// refiltering.
TBookmark TCustomADODataSet::GetBookmarkData(const TRecordBuffer& Buffer) const { return IntToStr(Buffer.RecordId); }

Int64 TCustomADODataSet::BookmarkToId(const TBookmark& ABookmark) const {
  Int64 id = 0;
  // Text that is not a number, and ids of 0 or less, give 0, which means no record, as in
  // CurrentRecordId.
  return TryStrToInt64(ABookmark, id) && id > 0 ? id : 0;
}

void TCustomADODataSet::InternalGotoBookmark(const TBookmark& ABookmark) {
  TMemTable* table = Table();
  TMemRow* row = table ? table->Find(BookmarkToId(ABookmark)) : nullptr;
  // This raises when the row has been deleted or is hidden by the range or filter.
  if (!row || row->ViewPos < 0) DatabaseError(SRecordNotFound, this);
  Cursor_ = row->ViewPos;
}

bool TCustomADODataSet::BookmarkValid(const TBookmark& ABookmark) const {
  TMemTable* table = Table();
  if (!Active() || !table) return false;
  TMemRow* row = table->Find(BookmarkToId(ABookmark));
  return row && row->ViewPos >= 0;
}

Integer TCustomADODataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const {
  // Empty bookmarks are handled by the base class.
  if (Bookmark1.empty() || Bookmark2.empty()) return TDataSet::CompareBookmarks(Bookmark1, Bookmark2);
  Int64 id1 = BookmarkToId(Bookmark1), id2 = BookmarkToId(Bookmark2);
  TMemTable* table = Table();
  TMemRow* r1 = table ? table->Find(id1) : nullptr;
  TMemRow* r2 = table ? table->Find(id2) : nullptr;
  Int64 a = id1, b = id2;
  // When both rows are visible, the view order decides: id 7 at position 0 sorts before id 3 at
  // position 2. Otherwise the ids themselves are compared.
  if (r1 && r2 && r1->ViewPos >= 0 && r2->ViewPos >= 0) {
    a = r1->ViewPos;
    b = r2->ViewPos;
  }
  return a < b ? -1 : a > b ? 1 : 0;
}

// The count is of visible rows, not of all rows in the table.
Integer TCustomADODataSet::GetRecordCount() const { return static_cast<Integer>(View_.size()); }

Integer TCustomADODataSet::GetRecNo() const {
  Int64 id = CurrentRecordId();
  TMemTable* table = Table();
  TMemRow* row = id && table ? table->Find(id) : nullptr;
  // RecNo counts from 1 in the view and is -1 when there is no stored current record.
  return row && row->ViewPos >= 0 ? row->ViewPos + 1 : -1;
}

// RecNo 1 puts the cursor on view position 0.
void TCustomADODataSet::SetRecNoValue(Integer Value) { Cursor_ = Value - 1; }

bool TCustomADODataSet::GetCanModify() const { return Active() && !ReadOnly_ && LockType_ != ltReadOnly; }

// --- editing -------------------------------------------------------------------

void TCustomADODataSet::CheckParentState() {
  // A parent in insert state is posted first, so that its record exists to own the nested rows.
  // The call then raises if there is still no nested table.
  if (!DataSetField()) return;
  TDataSet* parent = DataSetField()->DataSet();
  if (parent && parent->State() == dsInsert) parent->Post();
  if (!Table()) DatabaseError(SDataSetEmpty, parent);
}

void TCustomADODataSet::DoOnNewRecord() {
  // Inside a master range, a new record gets the master's values in the range columns, so it
  // passes the range once posted. The base handler runs afterwards, so OnNewRecord can still
  // change them.
  if (RangeActive_) {
    for (size_t i = 0; i < RangeColumns_.size(); ++i)
      if (TField* f = FieldByNumber(RangeColumns_[i] + 1)) f->SetValue(RangeValues_[i]);
  }
  TDataSet::DoOnNewRecord();
}

void TCustomADODataSet::InternalPost() {
  TDataSet::InternalPost();
  TMemTable* table = Table();
  if (!table) DatabaseError(SDataSetEmpty, DataSetField() ? DataSetField()->DataSet() : this);
  TRecordBuffer& buf = ActiveBuffer();
  // When editing, the stored row takes the buffer's values, and each auto-increment column's value
  // is passed to the table.
  if (State() == dsEdit) {
    TMemRow* row = table->Find(buf.RecordId);
    if (!row) DatabaseError(SRecordNotFound, this);
    row->Values = buf.Values;
    for (size_t c = 0; c < table->Columns().size(); ++c)
      if (table->Columns()[c].DataType == ftAutoInc) table->NoteAutoIncValue(static_cast<Integer>(c), row->Values[c]);
    Integer pos = row->ViewPos;
    // A row that was already hidden stays out of the view.
    if (pos < 0) return;
    // The change may take the row out of the view or move it.
    if (!RowPasses(*row)) {
      RemoveFromView(pos);
      // The row fell out of the view, so the cursor stays at the same index, which now holds the
      // next row.
      Cursor_ = pos;
    } else if (!IndexColumns_.empty()) {
      RemoveFromView(pos);
      // In a sorted view the row is taken out and put back after its equals, so the preferred
      // position is ignored.
      Integer place = ViewIndexForNewRow(row, pos);
      PlaceInView(row, place);
      Cursor_ = place;
    } else {
      Cursor_ = pos;
    }
    return;
  }
  // By default the row goes to the end of the view, and storePos is -1. A buffer at BOF puts it
  // first in both the table and the view. An inserted buffer naming an existing row takes that
  // row's table index and view position.
  Integer storePos = -1;
  Integer viewPos = static_cast<Integer>(View_.size());
  if (buf.BookmarkFlag == bfBOF) {
    storePos = 0;
    viewPos = 0;
  } else if (buf.BookmarkFlag == bfInserted) {
    if (TMemRow* before = table->Find(buf.RecordId)) {
      storePos = table->IndexOf(before);
      if (before->ViewPos >= 0) viewPos = before->ViewPos;
    }
  }
  TMemRow* row = table->Add(buf.Values, storePos);
  // The buffer takes the values as the table stored them.
  buf.Values = row->Values;
  if (RowPasses(*row)) {
    Integer place = ViewIndexForNewRow(row, viewPos);
    PlaceInView(row, place);
    Cursor_ = place;
  } else {
    // A new row that fails the range or filter stays hidden, and the cursor stays at the insertion
    // point, clamped to the view size.
    Cursor_ = std::min<Integer>(viewPos, static_cast<Integer>(View_.size()));
  }
}

void TCustomADODataSet::InternalDelete() {
  TMemTable* table = Table();
  if (!table || Cursor_ < 0 || Cursor_ >= static_cast<Integer>(View_.size())) DatabaseError(SRecordNotFound, this);
  Integer pos = Cursor_;
  TMemRow* row = View_[static_cast<size_t>(pos)];
  // Nested sets that show tables of this row are detached before the row and its nested tables are
  // removed, so they hold no pointer into a removed table.
  DetachNestedViews(*row);
  RemoveFromView(pos);
  table->Remove(row);
  // The cursor keeps its index, which now holds the next row, or the end when the last row was
  // deleted.
  Cursor_ = pos;
}

void TCustomADODataSet::InternalRefresh() {
  // The filter and range are compiled again from the current settings, and the current record is
  // kept if it is still visible.
  PrepareRowConditions();
  RebuildView(CurrentRecordId());
}

void TCustomADODataSet::FilterChanged() {
  // The call is ignored while the cursor is closed, because InternalOpen compiles the filter
  // itself. If compiling raises, the old expression is untouched.
  if (!CursorOpen_) return;
  std::unique_ptr<TFilterExpression> expr = CompileFilter();
  // A filter whose records cannot be chosen leaves the one before in force.
  FilterExpr_.swap(expr);
  ScopeExit keepOld([&] { FilterExpr_.swap(expr); });
  RebuildView();
  keepOld.Dismiss();
  AggregatesChanged();
  First();
}

// --- searching ------------------------------------------------------------------

Integer TCustomADODataSet::FindRow(std::string_view KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  // The result is the view position of the first visible row, in view order, whose key fields all
  // match. It is -1 when none match or no key fields are named.
  std::vector<TField*> fields = GetFieldList(KeyFields);
  if (fields.empty()) return -1;
  std::vector<Variant> keys(fields.size());
  if (fields.size() == 1) {
    keys[0] = KeyValues;
    // For a single field, an array of one element is unwrapped: an array holding 5 is matched as
    // 5.
    if (VarIsArray(KeyValues) && VarArrayHighBound(KeyValues, 1) == VarArrayLowBound(KeyValues, 1))
      keys[0] = VarArrayGet(KeyValues, {VarArrayLowBound(KeyValues, 1)});
  } else {
    // For several fields, KeyValues must be an array with one element per field, counted from its
    // low bound.
    Integer low = VarArrayLowBound(KeyValues, 1);
    for (size_t i = 0; i < fields.size(); ++i) keys[i] = VarArrayGet(KeyValues, {low + static_cast<Integer>(i)});
  }
  bool needsCalc = false;
  for (size_t i = 0; i < fields.size(); ++i) {
    TField* f = fields[i];
    // Fields computed outside the table need CalculateFields on each scanned row.
    if (f->FieldKind() != fkData && f->FieldKind() != fkInternalCalc) needsCalc = true;
    TVarType type = VarTypeOfField(f->DataType());
    // Keys for non-text fields are converted to the field's type: "42" against an ftInteger field
    // becomes 42. A key that cannot be converted raises before any row is scanned.
    if (type && !VarIsClear(keys[i]) && !IsTextType(f->DataType())) keys[i] = VarAsType(keys[i], type);
  }
  std::unique_ptr<TRecordBuffer> scratch = NewRecordBuffer();
  for (size_t pos = 0; pos < View_.size(); ++pos) {
    TMemRow* row = View_[pos];
    scratch->RecordId = row->Id;
    scratch->Values = row->Values;
    if (needsCalc) CalculateFields(*scratch);
    bool all = true;
    for (size_t i = 0; i < fields.size() && all; ++i)
      all = KeyMatches(fields[i], BufferFieldValue(*scratch, fields[i]), keys[i], Options);
    if (all) return static_cast<Integer>(pos);
  }
  return -1;
}

bool TCustomADODataSet::Locate(std::string_view KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  // BeforeScroll fires even when the search fails. AfterScroll fires only when a record was found
  // and the cursor moved.
  DoBeforeScroll();
  Integer pos = FindRow(KeyFields, KeyValues, Options);
  if (pos < 0) return false;
  Cursor_ = pos;
  Resync(TResyncMode{rmExact, rmCenter});
  DoAfterScroll();
  return true;
}

Variant TCustomADODataSet::Lookup(std::string_view KeyFields, const Variant& KeyValues, std::string_view ResultFields) {
  CheckBrowseMode();
  // Lookup moves neither the cursor nor the active record. It gives Null on a miss, a single value
  // for one result field, and an array indexed from 0 for several.
  Integer pos = FindRow(KeyFields, KeyValues, {});
  if (pos < 0) return Null();
  std::vector<TField*> results = GetFieldList(ResultFields);
  std::unique_ptr<TRecordBuffer> scratch = NewRecordBuffer();
  TMemRow* row = View_[static_cast<size_t>(pos)];
  scratch->RecordId = row->Id;
  scratch->Values = row->Values;
  for (TField* f : results)
    if (f->FieldKind() != fkData && f->FieldKind() != fkInternalCalc) {
      CalculateFields(*scratch);
      break;
    }
  if (results.size() == 1) return BufferFieldValue(*scratch, results[0]);
  Variant array = VarArrayCreate({0, static_cast<Integer>(results.size()) - 1}, varVariant);
  for (size_t i = 0; i < results.size(); ++i)
    VarArrayPut(array, BufferFieldValue(*scratch, results[i]), {static_cast<Integer>(i)});
  return array;
}

void TCustomADODataSet::ForEachRecordValues(const std::function<void(const std::vector<Variant>& Values)>& Proc) const {
  // Only visible rows are passed, in view order.
  for (const TMemRow* row : View_) Proc(row->Values);
}

// --- master and nested ------------------------------------------------------------

void TCustomADODataSet::MasterChanged(TObject*) {
  if (!Active()) return;
  std::vector<Variant> values = MasterLink_->Values();
  // If the first RangeValues_.size() master values equal the current range, the view is left as it
  // is, so scrolling the master within the same key costs nothing. With no active range the view
  // is always rebuilt.
  if (RangeActive_ && values.size() >= RangeValues_.size()) {
    bool same = true;
    for (size_t i = 0; i < RangeValues_.size() && same; ++i) same = FieldValuesEqual(values[i], RangeValues_[i]);
    if (same) return;
  }
  CheckBrowseMode();
  PrepareRange();
  RebuildView();
  AggregatesChanged();
  First();
}

void TCustomADODataSet::MasterDisabled(TObject*) {
  // This acts only while a range is active. PrepareRange recomputes the range from the link's
  // present state before the view is rebuilt.
  if (!Active() || !RangeActive_) return;
  CheckBrowseMode();
  PrepareRange();
  RebuildView();
  AggregatesChanged();
  First();
}

TMemTable* TCustomADODataSet::NestedTableOf(const TDataSetField* Field, const std::vector<TMemColumn>& Columns) {
  Int64 id = CurrentRecordId();
  TMemTable* table = Table();
  TMemRow* row = id && table ? table->Find(id) : nullptr;
  // The result is null when the parent has no stored current record or the field has no number.
  // Column numbers are FieldNo minus 1.
  if (!row || Field->FieldNo() <= 0) return nullptr;
  Integer column = Field->FieldNo() - 1;
  TMemTable& nested = table->NestedTable(*row, column, Columns);
  // A table whose columns differ is replaced with an empty one, and the old nested rows of that
  // record are lost.
  if (nested.Columns() != Columns) {
    // The nested data set's structure changed: its old records cannot be shown.
    row->Nested[static_cast<size_t>(column)] = std::make_unique<TMemTable>(Columns);
    return row->Nested[static_cast<size_t>(column)].get();
  }
  return &nested;
}

TDataSet* TCustomADODataSet::CreateNestedDataSet(TDataSetField* Field) {
  // Owned by this data set, so that it outlives default fields.
  auto* nested = new TADODataSet(this);
  nested->SetDataSetField(Field);
  return nested;
}

void TCustomADODataSet::DetachTable() {
  // The set stays active but shows nothing and keeps no pointer into the table being removed.
  View_.clear();
  Cursor_ = -1;
  NestedTable_ = nullptr;
}

void TCustomADODataSet::DetachNestedViews(TMemRow& Row) {
  for (TField* f : Fields().Items()) {
    auto* field = dynamic_cast<TDataSetField*>(f);
    if (!field) continue;
    auto* nested = dynamic_cast<TCustomADODataSet*>(field->ExistingNestedDataSet());
    if (!nested || !nested->NestedTable_) continue;
    for (auto& table : Row.Nested)
      if (table.get() == nested->NestedTable_) nested->DetachTable();
  }
}

void TCustomADODataSet::ParentRecordChanged() {
  // Nothing is done when the parent still gives the same non-null table. Otherwise a pending edit
  // is cancelled, the new table is taken (a null table leaves the view empty), and the set moves
  // to its first record.
  if (!Active() || !DataSetField()) return;
  auto* parent = dynamic_cast<TCustomADODataSet*>(DataSetField()->DataSet());
  if (!parent) return;
  TMemTable* table = parent->NestedTableOf(DataSetField(), ColumnsOfDefs());
  if (table == NestedTable_ && table) return;
  if (IsEditState(State())) Cancel();
  NestedTable_ = table;
  RebuildView();
  AggregatesChanged();
  First();
}

void TCustomADODataSet::ParentClosed() {
  // Closing the parent closes this set too, because its records belong to the parent's record.
  if (Active()) Close();
}

// ---------------------------------------------------------------------------
// TADODataSet

VXN_IMPLEMENT_CREATABLE_CLASS(TADODataSet, TCustomADODataSet)

VXN_PUBLISH(TADODataSet) {
  // The published properties are the common data set properties, then the nesting, index and
  // master properties, then the common events.
  PublishDataSetProperties(P);
  P.Property("DataSetField", &TADODataSet::DataSetField, &TADODataSet::SetDataSetField);
  P.Property("IndexFieldNames", &TADODataSet::IndexFieldNames, &TADODataSet::SetIndexFieldNames);
  P.Property("MasterFields", &TADODataSet::MasterFields, &TADODataSet::SetMasterFields);
  P.Property("MasterSource", &TADODataSet::MasterSource, &TADODataSet::SetMasterSource);
  PublishDataSetEvents(P);
}

TADODataSet::TADODataSet(TComponent* AOwner) : TCustomADODataSet(AOwner) {}
