/*
 * Relays a data set's state and data notices to its data links, then raises the source's own
 * events. Each link derives Active and Editing from the source's state and keeps a window of rows
 * over the data set's buffers. Links join and leave only through TDataLink::SetDataSource, and
 * each change makes the data set recount its buffers. When a close must stay silent, the source
 * and its links drop to inactive without reactions. They queue owed notices in one process-wide
 * list, and each entry posts one message-loop step that delivers the oldest. A newer state change,
 * or the object's own teardown, erases its entry.
 */
#include "platform/db/DataSource.h"

#include <algorithm>
#include <exception>

#include "platform/db/DataSet.h"
#include "platform/db/DbConsts.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/Forms.h"

namespace {

// An entry belongs to Link when Link is set and to Source otherwise; delivery and forgetting both
// test Link first.
struct TOwedNotice {
  TDataSource* Source;
  TDataLink* Link;
};

// Never destroyed: links freed during the program's exit still look here.
std::vector<TOwedNotice>& OwedNotices() {
  static auto* notices = new std::vector<TOwedNotice>;
  return *notices;
}

}  // namespace

// std::uncaught_exceptions counts exceptions thrown but not yet caught on this thread, so a free
// during stack unwinding counts even when the component is not destroying.
bool FreedInsideDestructor(const TComponent* Component) {
  return Component->ComponentState().Contains(csDestroying) || std::uncaught_exceptions() > 0;
}

// ---------------------------------------------------------------------------
// TDataSource

VXN_IMPLEMENT_CREATABLE_CLASS(TDataSource, TComponent)

VXN_PUBLISH(TDataSource) {
  P.Property("AutoEdit", &TDataSource::AutoEdit).Default(true);
  P.Property("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
  P.Property("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled).Default(true);
  P.Event("OnStateChange", &TDataSource::OnStateChange);
  P.Event("OnDataChange", &TDataSource::OnDataChange);
  P.Event("OnUpdateData", &TDataSource::OnUpdateData);
}

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

void TDataSource::BeforeDestruction() {
  // Sampled before the base class's own step runs, so it reflects how the free began.
  bool quiet = FreedInsideDestructor(this);
  TComponent::BeforeDestruction();
  // Freed by code that hears an error: the links hear that the source leaves.
  if (!quiet) SetDataSet(nullptr);
}

TDataSource::~TDataSource() {
  Destroying();
  // DropStateQuietly sets State_ to dsInactive first, so the SetDataSet(nullptr) below finds no
  // state change and sends the links no deUpdateState.
  OnStateChange = nullptr;
  // Mended: the links that stay are cut loose without their reactions, which
  // ran in this destructor where their error could reach no one; the message
  // loop tells them.
  DropStateQuietly();
  // Removes only this source's own entry; the links' entries stay until the links change state or
  // are freed.
  ForgetOwedNotice(this);
  SetDataSet(nullptr);
  while (!DataLinks_.empty()) DataLinks_.back()->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* ADataSet) {
  if (DataSet_ == ADataSet) return;
  // Example: ADataSet reads from source S2, whose data set reads from this source; linking would
  // form a loop, so it raises.
  if (ADataSet && IsLinkedTo(ADataSet)) DatabaseError(SCircularDataLink, this);
  if (DataSet_) {
    TDataSet* old = DataSet_;
    // Cleared before RemoveDataSource, so anything called from there sees no data set.
    DataSet_ = nullptr;
    old->RemoveDataSource(this);
    RemoveFreeNotification(old);
  }
  DataSet_ = ADataSet;
  if (ADataSet) {
    ADataSet->FreeNotification(this);
    ADataSet->AddDataSource(this);
  }
  // The old data set is detached and the new one attached before this, so the links hear one state
  // change, not two.
  UpdateState();
}

void TDataSource::SetEnabled(bool Value) {
  Enabled_ = Value;
  UpdateState();
}

void TDataSource::Edit() {
  if (AutoEdit && State_ == dsBrowse && DataSet_) DataSet_->Edit();
}

// Walks data set, then its source, then that source's data set, and stops at a data set with no
// source.
bool TDataSource::IsLinkedTo(TDataSet* ADataSet) const {
  while (ADataSet) {
    TDataSource* source = ADataSet->GetDataSource();
    if (!source) break;
    if (source == this) return true;
    ADataSet = source->DataSet();
  }
  return false;
}

void TDataSource::UpdateState() {
  SetState(Enabled_ && DataSet_ ? DataSet_->State() : dsInactive);
}

void TDataSource::SetState(TDataSetState Value) {
  if (State_ == Value) return;
  TDataSetState prior = State_;
  State_ = Value;
  // This notice supersedes any owed one, so the loop must not repeat it later.
  ForgetOwedNotice(this);
  NotifyLinkTypes(deUpdateState, 0, false);
  NotifyLinkTypes(deUpdateState, 0, true);
  // Links still learn the state while destroying; only the source's own handlers are skipped.
  if (ComponentState().Contains(csDestroying)) return;
  if (OnStateChange) OnStateChange(this);
  // Leaving dsInactive also reports fresh data with no field, as a whole-record change.
  if (prior == dsInactive && OnDataChange) OnDataChange(this, nullptr);
}

void TDataSource::DropStateQuietly() {
  bool wasActive = State_ != dsInactive;
  State_ = dsInactive;
  // Copied because a link's ClosedQuietly may add or remove links; each link is rechecked before
  // use.
  std::vector<TDataLink*> links = DataLinks_;
  for (TDataLink* link : links)
    if (std::find(DataLinks_.begin(), DataLinks_.end(), link) != DataLinks_.end()) link->DropStateQuietly();
  // Queued only when the state really changed and the source will live to hear it.
  if (wasActive && !ComponentState().Contains(csDestroying)) OweNotice(this, nullptr);
}

void TDataSource::DeliverOwedNotice() {
  if (!ComponentState().Contains(csDestroying) && OnStateChange) OnStateChange(this);
}

void TDataSource::OweNotice(TDataSource* Source, TDataLink* Link) {
  OwedNotices().push_back({Source, Link});
  // One step per entry; surplus steps, left when entries were forgotten, find the list empty and
  // return.
  if (Application) Application->PostStep(&TDataSource::DeliverOldestOwedNotice);
}

void TDataSource::DeliverOldestOwedNotice() {
  auto& notices = OwedNotices();
  if (notices.empty()) return;
  TOwedNotice notice = notices.front();
  // Erased before delivery, so a handler that queues or forgets notices works on the current list.
  notices.erase(notices.begin());
  if (notice.Link)
    notice.Link->DeliverOwedNotice();
  else
    notice.Source->DeliverOwedNotice();
}

void TDataSource::ForgetOwedNotice(const TPersistent* Who) {
  auto& notices = OwedNotices();
  std::erase_if(notices, [Who](const TOwedNotice& n) {
    return n.Link ? static_cast<const TPersistent*>(n.Link) == Who : static_cast<const TPersistent*>(n.Source) == Who;
  });
}

void TDataSource::DataEvent(TDataEvent Event, NativeInt Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  // Only deUpdateState passes while inactive, since only it can make the source active.
  if (State_ == dsInactive) return;
  NotifyLinkTypes(Event, Info, false);
  NotifyLinkTypes(Event, Info, true);
  switch (Event) {
    case deFieldChange:
      // For field changes Info carries the TField pointer.
      if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(Info));
      break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

void TDataSource::NotifyLinkTypes(TDataEvent Event, NativeInt Info, bool Visual) {
  // A link may leave (or another arrive) while it handles the notice.
  std::vector<TDataLink*> links = DataLinks_;
  for (TDataLink* link : links) {
    // Non-visual and visual links are sent in separate passes; the data set can mute the visual
    // pass.
    if (link->VisualControl() != Visual) continue;
    if (std::find(DataLinks_.begin(), DataLinks_.end(), link) == DataLinks_.end()) continue;
    link->DataEvent(Event, Info);
  }
}

void TDataSource::AddDataLink(TDataLink* Link) {
  DataLinks_.push_back(Link);
  Link->DataSource_ = this;
  // The data set recounts buffers with the link listed; then the link takes the current state, so
  // joining an active source fires ActiveChanged.
  if (DataSet_) DataSet_->UpdateBufferCount();
  Link->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* Link) {
  // Cleared first, so UpdateState below sees no source and turns the link inactive.
  Link->DataSource_ = nullptr;
  auto it = std::find(DataLinks_.begin(), DataLinks_.end(), Link);
  if (it != DataLinks_.end()) DataLinks_.erase(it);
  Link->UpdateState();
  if (DataSet_) DataSet_->UpdateBufferCount();
}

void TDataSource::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  DefineDesignPosition(Filer, DesignPosition);
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The data set is being freed: detach so DataSet_ never points at it.
  if (Operation == opRemove && AComponent == DataSet_) SetDataSet(nullptr);
}

// ---------------------------------------------------------------------------
// TDataLink

VXN_IMPLEMENT_CLASS(TDataLink, TPersistent)

TDataLink::~TDataLink() {
  // Drops the link's queued entry so the message loop never calls into a freed link.
  TDataSource::ForgetOwedNotice(this);
  Active_ = false;
  Editing_ = false;
  DataSourceFixed_ = false;
  // No reactions from a link that is going away: remove it quietly.
  if (DataSource_) {
    TDataSource* source = DataSource_;
    DataSource_ = nullptr;
    auto& links = source->DataLinks_;
    auto it = std::find(links.begin(), links.end(), this);
    // Erased directly rather than through RemoveDataLink, which would run UpdateState and the
    // link's virtual reactions.
    if (it != links.end()) links.erase(it);
    if (source->DataSet()) source->DataSet()->UpdateBufferCount();
  }
}

TDataSet* TDataLink::DataSet() const { return DataSource_ ? DataSource_->DataSet() : nullptr; }

void TDataLink::SetDataSource(TDataSource* ADataSource) {
  if (DataSource_ == ADataSource) return;
  // Raises only when the source would actually change.
  if (DataSourceFixed_) DatabaseError(SDataSourceChange);
  if (DataSource_) DataSource_->RemoveDataLink(this);
  if (ADataSource) ADataSource->AddDataLink(this);
}

void TDataLink::SetReadOnly(bool Value) {
  if (ReadOnly_ == Value) return;
  ReadOnly_ = Value;
  UpdateState();
}

void TDataLink::SetBufferCount(Integer Value) {
  // Example: 0 or a negative value becomes 1.
  if (Value < 1) Value = 1;
  if (BufferCount_ == Value) return;
  BufferCount_ = Value;
  if (Active_) {
    DataSet()->UpdateBufferCount();
    UpdateRange();
  }
}

Integer TDataLink::RecordCount() const {
  if (!Active_) return 0;
  if (DataSource_->State() == dsSetKey) return 1;
  Integer rows = DataSet()->WindowRecordCount() - FirstRecord_;
  // Example: 10 rows in the data set's window, FirstRecord_ 7, BufferCount_ 5 gives 3.
  return std::clamp<Integer>(rows, 0, BufferCount_);
}

Integer TDataLink::ActiveRecord() const {
  // In dsSetKey the window is one row, row 0.
  if (!Active_ || DataSource_->State() == dsSetKey) return 0;
  return DataSet()->ActiveRecord() - FirstRecord_;
}

void TDataLink::SetActiveRecord(Integer Value) {
  if (!Active_ || DataSource_->State() == dsSetKey) return;
  DataSet()->SetActiveRecordIndex(Value + FirstRecord_);
}

// No data set reads as both ends at once: an empty window.
bool TDataLink::Bof() const { return DataSet() ? DataSet()->Bof() : true; }
bool TDataLink::Eof() const { return DataSet() ? DataSet()->Eof() : true; }

bool TDataLink::Edit() {
  if (!ReadOnly_ && DataSource_) DataSource_->Edit();
  return Editing_;
}

void TDataLink::UpdateRecord() {
  // Set so record or field notices raised by this link's own UpdateData skip RecordChanged.
  Updating_ = true;
  try {
    UpdateData();
  } catch (...) {
    Updating_ = false;
    throw;
  }
  Updating_ = false;
}

void TDataLink::UpdateState() {
  TDataSetState state = DataSource_ ? DataSource_->State() : dsInactive;
  SetActive(state != dsInactive);
  // A read-only link never counts as editing, even when the data set edits.
  SetEditing(IsEditState(state) && !ReadOnly_);
}

void TDataLink::SetActive(bool Value) {
  if (Active_ == Value) return;
  Active_ = Value;
  // This notice supersedes one owed.
  TDataSource::ForgetOwedNotice(this);
  // Any editing notice still owed is dropped along with the active one.
  EditingNoticeOwed_ = false;
  if (Value)
    UpdateRange();
  else
    FirstRecord_ = 0;
  ActiveChanged();
}

void TDataLink::DropStateQuietly() {
  bool editing = Editing_;
  Editing_ = false;
  // Editing_ is cleared even for an inactive link, but only an active link is owed a notice.
  if (!Active_) return;
  Active_ = false;
  FirstRecord_ = 0;
  EditingNoticeOwed_ = editing;
  TDataSource::OweNotice(nullptr, this);
  ClosedQuietly();
}

void TDataLink::DeliverOwedNotice() {
  bool editing = EditingNoticeOwed_;
  EditingNoticeOwed_ = false;
  ActiveChanged();
  // EditingChanged follows ActiveChanged only when the link was editing when dropped.
  if (editing) EditingChanged();
}

void TDataLink::SetEditing(bool Value) {
  if (Editing_ == Value) return;
  Editing_ = Value;
  EditingChanged();
}

void TDataLink::UpdateRange() {
  TDataSet* ds = DataSet();
  if (!ds) return;
  Integer active = ds->ActiveRecord();
  // Example: active record 4, BufferCount_ 3, data set buffers 10: lowest 2, highest min(4, 7) =
  // 4, so FirstRecord_ 0 becomes 2.
  Integer lowest = std::max<Integer>(0, active - BufferCount_ + 1);
  Integer highest = std::min<Integer>(active, std::max<Integer>(0, ds->BufferCount() - BufferCount_));
  if (FirstRecord_ < lowest) FirstRecord_ = lowest;
  if (FirstRecord_ > highest) FirstRecord_ = highest;
  if (FirstRecord_ < 0) FirstRecord_ = 0;
}

void TDataLink::DataEvent(TDataEvent Event, NativeInt Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!Active_) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      if (!Updating_) RecordChanged(reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
      Integer distance = 0;
      if (DataSource_->State() != dsSetKey) {
        // Info of a scroll: how far the rows moved in the data set's
        // buffers; the window follows its rows, then the active record.
        Integer before = FirstRecord_ + (Event == deDataSetScroll ? static_cast<Integer>(Info) : 0);
        FirstRecord_ = before;
        UpdateRange();
        // Example: FirstRecord_ 2, scroll Info -1 gives before 1; if UpdateRange raises it back to
        // 2, distance is 1.
        distance = FirstRecord_ - before;
      }
      if (Event == deDataSetChange)
        DataSetChanged();
      else if (Event == deDataSetScroll)
        DataSetScrolled(distance);
      else
        LayoutChanged();
      break;
    }
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deFocusControl:
      FocusControl(reinterpret_cast<TField**>(Info));
      break;
    default:
      break;
  }
}

bool TDataLink::ExecuteAction(TBasicAction* Action) {
  // True only when the action accepts the data source as its target.
  if (!Action || !DataSource_ || !Action->HandlesTarget(DataSource_)) return false;
  Action->ExecuteTarget(DataSource_);
  return true;
}

bool TDataLink::UpdateAction(TBasicAction* Action) {
  if (!Action || !DataSource_ || !Action->HandlesTarget(DataSource_)) return false;
  Action->UpdateTarget(DataSource_);
  return true;
}
