#include "script/TfsStatements.h"

#include <exception>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "script/TfsDesignator.h"
#include "script/TfsExpression.h"

VXN_IMPLEMENT_CLASS(TfsAssignmentStmt, TfsStatement)
VXN_IMPLEMENT_CLASS(TfsAssignPlusStmt, TfsAssignmentStmt)
VXN_IMPLEMENT_CLASS(TfsAssignMinusStmt, TfsAssignmentStmt)
VXN_IMPLEMENT_CLASS(TfsAssignMulStmt, TfsAssignmentStmt)
VXN_IMPLEMENT_CLASS(TfsAssignDivStmt, TfsAssignmentStmt)
VXN_IMPLEMENT_CLASS(TfsCallStmt, TfsStatement)
VXN_IMPLEMENT_CLASS(TfsIfStmt, TfsStatement)
VXN_IMPLEMENT_CLASS(TfsCaseSelector, TfsStatement)
VXN_IMPLEMENT_CLASS(TfsCaseStmt, TfsStatement)
VXN_IMPLEMENT_CLASS(TfsRepeatStmt, TfsStatement)
VXN_IMPLEMENT_CLASS(TfsWhileStmt, TfsStatement)
VXN_IMPLEMENT_CLASS(TfsForStmt, TfsStatement)
VXN_IMPLEMENT_CLASS(TfsVbForStmt, TfsStatement)
VXN_IMPLEMENT_CLASS(TfsCppForStmt, TfsStatement)
VXN_IMPLEMENT_CLASS(TfsTryStmt, TfsStatement)
VXN_IMPLEMENT_CLASS(TfsBreakStmt, TfsStatement)
VXN_IMPLEMENT_CLASS(TfsContinueStmt, TfsStatement)
VXN_IMPLEMENT_CLASS(TfsExitStmt, TfsStatement)
VXN_IMPLEMENT_CLASS(TfsWithStmt, TfsStatement)

namespace {

// RunLine, then whether the statement may go on (no stop requested).
bool Guarded(TfsStatement& s) {
  s.RunLine();
  return !s.Script->StopRequested;
}

bool LeaveLoop(const TfsScript* s) { return s->BreakRequested || s->ExitRequested; }

void ClearFlowRequests(TfsScript* s) {
  s->BreakRequested = s->ContinueRequested = s->ExitRequested = false;
}

// Mended: a loop's break and continue requests end with the loop, however it
// is left. Only break was cleared, and only when the loop ended normally: a
// continue standing beside a break or an exit, or a request that an
// exception carried out of the loop, cut every later statement list of the
// script short after its first statement.
auto LoopRequestsEnd(TfsScript* s) {
  return ScopeExit([s] { s->BreakRequested = s->ContinueRequested = false; });
}

// Mended: every round after the first announces the loop again and stops on
// a stop request. A loop whose body announces nothing (an empty body, or
// only break, continue or with) never reached the host, so its stop never
// came and the run hung.
bool NextRound(TfsStatement& loop) { return Guarded(loop); }

}  // namespace

// ---------------------------------------------------------------------------
// Assignments

TfsAssignmentStmt::~TfsAssignmentStmt() = default;

namespace {

// Whether item lives outside d: neither d itself nor what one of its links
// owns, so it outlasts d.
bool OutsideOf(const TfsDesignator& d, const TfsCustomVariable* item) {
  if (item == &d) return false;
  for (Integer i = 0; i < d.ItemCount(); ++i)
    if (d.Links(i)->OwnedResolved.get() == item) return false;
  return true;
}

}  // namespace

void TfsAssignmentStmt::SetParts(std::unique_ptr<TfsDesignator> target,
                                 std::unique_ptr<TfsExpression> value) {
  TargetItem = target->DirectItem();
  if (!TargetItem || !OutsideOf(*target, TargetItem)) {
    TargetDesignator = std::move(target);
    if (!TargetItem) TargetItem = TargetDesignator.get();
  }
  SourceItem = value->SingleOperand();
  const TfsDesignatorNode* read = fsAsDesignatorNode(value->Root());
  if (!SourceItem) {
    SourceItem = value->Root();  // what the expression's GetValue reads
    ValueExpr = std::move(value);
  } else if (SourceItem == value->Root()) {
    OwnedSource = value->ReleaseRoot();  // a constant
  } else if (!read || !OutsideOf(*read->Designator(), SourceItem)) {
    ValueExpr = std::move(value);
  }
  IntegerSource = nullptr;
  IntegerCall = nullptr;
  if (ValueExpr && ValueExpr->Root()->TypeCode == fvtInt) {
    if (SourceItem->ClassType() == TfsRoutineCallDesignator::StaticClass())
      IntegerCall = static_cast<TfsRoutineCallDesignator*>(SourceItem);
    else if (fsAsOperator(ValueExpr->Root()))
      IntegerSource = ValueExpr->Root();
  }
  FAppendFrom = nullptr;
  if (FAddsInPlace && TargetItem->ReadsValue()) {
    if (SourceItem->ReadsValue())
      FAppendFrom = &SourceItem->Value;
    else if (auto* node = dynamic_cast<TfsExpressionNode*>(SourceItem))
      FAppendFrom = node->StandingValue();
  }
  if (FAppendFrom)
    FForm = Form::Append;
  else if (FCompound)
    FForm = Form::Compound;
  else if (IntegerSource || IntegerCall)
    FForm = Form::Integer;
  else if (SourceItem->ReadsValue() && TargetItem->StoresValue())
    FForm = Form::Direct;
  else
    FForm = Form::General;
}

namespace {

// Whether v is still the value the variable holds: the same shared text, or
// an equal value of the same kind.
bool StillHolds(const TfsCustomVariable& variable, const Variant& v) {
  if (const std::string* text = v.StringData()) return text == variable.Value.StringData();
  return VarSameTypeAndValue(v, variable.Value);
}

}  // namespace

inline void TfsAssignmentStmt::Store(Variant&& v) {
  if (!TargetItem->StoresValue())
    TargetItem->SetValue(v);
  else if (!TargetItem->ReadOnly)
    TargetItem->StoreTyped(std::move(v));
}

inline void TfsAssignmentStmt::ExecuteInteger() {
  Int64 n;
  Variant other;
  if (!(IntegerCall ? IntegerCall->ReadInteger(n, other) : IntegerSource->ReadInteger(n, other))) {
    Store(std::move(other));
  } else if (!TargetItem->StoresValue()) {
    TargetItem->SetValue(fsIntegerValue(n));
  } else if (!TargetItem->ReadOnly) {
    TargetItem->StoreInteger(n);
  }
}

void TfsAssignmentStmt::Execute() {
  if (!Guarded(*this)) return;
  const Form form = FForm;
  if (form == Form::Compound) {
    ExecuteCompound();
    return;
  }
  if (form == Form::Integer) {
    ExecuteInteger();
    return;
  }
  if (form == Form::Direct) {
    // A variable or parameter read into one that stores as its type takes
    // the value where it stands, without a copy on the way (x := x
    // included: the store keeps what it is given until it has it).
    if (!TargetItem->ReadOnly) TargetItem->StoreTyped(SourceItem->Value);
    return;
  }
  if (form == Form::Append) {
    ExecuteAppend();
    return;
  }
  Store(SourceItem->ReadsValue() ? SourceItem->Value : SourceItem->GetValue());
}


void TfsAssignmentStmt::ExecuteAppend() {
  Variant& v = TargetItem->Value;
  // Anything but a text added onto a variable's own text goes the compound way.
  if (v.VType() != varString || TargetItem->ReadOnly) {
    ExecuteCompound();
    return;
  }
  // As the compound form adds in place, without the copy of v it reads first.
  const Variant& e = *FAppendFrom;
  fsCheckJoin(v, e);
  v += e;
  if (!fsHoldsAsTyped(TargetItem->TypeCode, v)) TargetItem->StoreConverted(v);
}

void TfsAssignmentStmt::ExecuteCompound() {
  if (TargetItem == TargetDesignator.get()) {
    UpdateElement();
    return;
  }
  Variant v = TargetItem->GetValue();
  const Variant e = SourceItem->GetValue();
  // Two Integers are added here, as VarAdd adds them (an Integer where the
  // sum fits, else an Int64), and stored as a plain assignment stores.
  if (FAddsInPlace && v.VType() == varInteger && e.VType() == varInteger) {
    const Int64 sum = static_cast<Int64>(v.AsInteger()) + e.AsInteger();
    Variant r = fsIntegerValue(sum);
    if (!TargetItem->StoresValue())
      TargetItem->SetValue(r);
    else if (!TargetItem->ReadOnly)
      TargetItem->StoreTyped(std::move(r));
    return;
  }
  // A variable or parameter that still holds v adds e to its own value: its
  // text, no longer shared with v, grows in place instead of being copied
  // into a new one each time (s := s + 'x' in a loop).
  if (FAddsInPlace && TargetItem->IsKind(static_cast<TfsItemKind>(fsKindVariable | fsKindParam)) &&
      !TargetItem->ReadOnly && StillHolds(*TargetItem, v)) {
    v = Variant();
    fsCheckJoin(TargetItem->Value, e);
    TargetItem->Value += e;
    if (!fsHoldsAsTyped(TargetItem->TypeCode, TargetItem->Value)) TargetItem->StoreConverted(TargetItem->Value);
    return;
  }
  TargetItem->SetValue(Combine(v, e));
}

// Mended: a target whose links are walked (an element, a property) is read
// and assigned with the index and argument values its reading took. Each
// walk ran the index expressions anew, so a[f()] += e called f twice and
// wrote the element after the one it read.
void TfsAssignmentStmt::UpdateElement() {
  TfsBoundArguments bound;
  const Variant v = TargetDesignator->ReadBound(bound);
  const Variant e = SourceItem->GetValue();
  TargetDesignator->WriteBound(bound, Combine(v, e));
}

Variant TfsAssignPlusStmt::Combine(const Variant& v, const Variant& e) const {
  fsCheckJoin(v, e);
  return VarAdd(v, e);
}
Variant TfsAssignMinusStmt::Combine(const Variant& v, const Variant& e) const { return VarSub(v, e); }
Variant TfsAssignMulStmt::Combine(const Variant& v, const Variant& e) const { return VarMul(v, e); }
Variant TfsAssignDivStmt::Combine(const Variant& v, const Variant& e) const { return VarDiv(v, e); }

// ---------------------------------------------------------------------------
// Calls

TfsCallStmt::~TfsCallStmt() = default;

void TfsCallStmt::Execute() {
  if (!Guarded(*this)) return;
  if (StepSign.empty()) {
    CallDesignator->ResultWanted = false;
    CallDesignator->GetValue();
    return;
  }
  auto step = [this](const Variant& v) { return StepSign == "-" ? VarSub(v, 1) : VarAdd(v, 1); };
  if (CallDesignator->Kind == dkVariable) {
    CallDesignator->SetValue(step(CallDesignator->GetValue()));
    return;
  }
  // Mended: a[f()]++ reads and writes the element f gave once, as a
  // compound assignment does.
  TfsBoundArguments bound;
  const Variant v = CallDesignator->ReadBound(bound);
  CallDesignator->WriteBound(bound, step(v));
}

// ---------------------------------------------------------------------------
// Conditions

TfsIfStmt::TfsIfStmt(TfsScript* script, std::string_view pos, std::string_view unit)
    : TfsStatement(script, pos, unit), ElsePart(std::make_unique<TfsStatement>(script, pos, unit)) {}

TfsIfStmt::~TfsIfStmt() = default;

void TfsIfStmt::Execute() {
  if (!Guarded(*this)) return;
  // Most ifs have no else part: it is not looked at further.
  if (Test->Holds())
    ExecuteBody();
  else if (ElsePart->ItemCount() != 0)
    ElsePart->ExecuteBody();
}

TfsCaseSelector::~TfsCaseSelector() = default;

bool TfsCaseSelector::Check(const Variant& value) { return Labels->Contains(value); }

TfsCaseStmt::TfsCaseStmt(TfsScript* script, std::string_view pos, std::string_view unit)
    : TfsStatement(script, pos, unit), ElsePart(std::make_unique<TfsStatement>(script, pos, unit)) {}

TfsCaseStmt::~TfsCaseStmt() = default;

void TfsCaseStmt::Execute() {
  const Variant value = Selector->GetValue();
  if (!Guarded(*this)) return;
  for (Integer i = 0; i < ItemCount(); ++i) {
    auto* selector = static_cast<TfsCaseSelector*>(Statements(i));
    if (selector->Check(value)) {
      selector->Execute();
      return;
    }
  }
  ElsePart->Execute();
}

// ---------------------------------------------------------------------------
// Loops

TfsRepeatStmt::~TfsRepeatStmt() = default;

void TfsRepeatStmt::Execute() {
  if (!Guarded(*this)) return;
  const auto end = LoopRequestsEnd(Script);
  for (;;) {
    ExecuteList();
    if (LeaveLoop(Script)) break;
    Script->ContinueRequested = false;
    const bool c = Test->Holds();
    // until: stop once the test holds; the while form: once it fails.
    if (c == !WhileForm || !NextRound(*this)) break;
  }
}

TfsWhileStmt::~TfsWhileStmt() = default;

void TfsWhileStmt::Execute() {
  if (!Guarded(*this)) return;
  const auto end = LoopRequestsEnd(Script);
  while (Test->Holds()) {
    ExecuteList();
    if (LeaveLoop(Script)) break;
    Script->ContinueRequested = false;
    if (!NextRound(*this)) break;
  }
}

TfsForStmt::~TfsForStmt() = default;

void TfsForStmt::Execute() {
  const Int64 start = StartExpr->GetValue().AsInt64();
  const Int64 limit = LimitExpr->GetValue().AsInt64();
  if (!Guarded(*this)) return;
  const auto end = LoopRequestsEnd(Script);
  const bool run = CountsDown ? start >= limit : limit >= start;
  if (run) {
    // The values are integers; an Extended variable takes each as a floating one.
    const bool converts = LoopVariable->TypeCode != fvtInt && LoopVariable->TypeCode != fvtVariant;
    for (Int64 i = start;; CountsDown ? --i : ++i) {
      // Stored straight into the variable: a loop variable is never read-only here.
      if (converts)
        LoopVariable->StoreTyped(fsIntegerValue(i));
      else
        LoopVariable->Value = fsIntegerValue(i);
      ExecuteList();
      if (LeaveLoop(Script)) break;
      Script->ContinueRequested = false;
      if (i == limit) break;  // checked before stepping, so the limit never overflows
      if (!NextRound(*this)) break;
    }
  }
}

TfsVbForStmt::~TfsVbForStmt() = default;

void TfsVbForStmt::Execute() {
  Variant v = StartExpr->GetValue();
  const Variant limit = LimitExpr->GetValue();
  const Variant step = StepExpr ? StepExpr->GetValue() : Variant(1);
  if (!Guarded(*this)) return;
  const auto end = LoopRequestsEnd(Script);
  const bool down = VarCmpLt(step, 0);
  while (down ? VarCmpGe(v, limit) : VarCmpLe(v, limit)) {
    LoopVariable->StoreTyped(v);
    ExecuteList();
    if (LeaveLoop(Script)) break;
    Script->ContinueRequested = false;
    v = VarAdd(v, step);
    if (!NextRound(*this)) break;
  }
}

TfsCppForStmt::TfsCppForStmt(TfsScript* script, std::string_view pos, std::string_view unit)
    : TfsStatement(script, pos, unit),
      InitPart(std::make_unique<TfsStatement>(script, pos, unit)),
      NextPart(std::make_unique<TfsStatement>(script, pos, unit)) {}

TfsCppForStmt::~TfsCppForStmt() = default;

void TfsCppForStmt::Execute() {
  if (!Guarded(*this)) return;
  const auto end = LoopRequestsEnd(Script);
  InitPart->Execute();
  if (!Script->StopRequested) {
    while (Test->Holds()) {
      ExecuteList();
      if (LeaveLoop(Script)) break;
      Script->ContinueRequested = false;
      NextPart->Execute();
      // Mended: a stop made in the next part ends the loop before it
      // announces another round; the host was told of a line that never ran.
      if (Script->StopRequested || !NextRound(*this)) break;
    }
  }
}

// ---------------------------------------------------------------------------
// Try

TfsTryStmt::TfsTryStmt(TfsScript* script, std::string_view pos, std::string_view unit)
    : TfsStatement(script, pos, unit),
      HandlerPart(std::make_unique<TfsStatement>(script, pos, unit)) {}

void TfsTryStmt::Execute() {
  if (!Guarded(*this)) return;
  if (CatchForm) {
    try {
      ExecuteList();
    } catch (const std::exception&) {
      HandlerPart->Execute();  // the exception is consumed
    }
    return;
  }
  // The finally part always runs whole: a break, continue or exit that left
  // the try part is set aside while it runs (only exit was, before, so a
  // break in the try part cut the finally part short) and stands again
  // afterwards, together with whatever the finally part requested itself.
  try {
    ExecuteList();
  } catch (...) {
    // Mended: while an exception passes, a break, continue or exit of the
    // finally part is dropped: the exception goes on. The request stayed
    // standing and cut the statement lists that ran after the exception was
    // taken short after their first statement.
    ClearFlowRequests(Script);
    HandlerPart->Execute();
    ClearFlowRequests(Script);
    throw;
  }
  const bool breakRequested = Script->BreakRequested;
  const bool continueRequested = Script->ContinueRequested;
  const bool exitRequested = Script->ExitRequested;
  ClearFlowRequests(Script);
  HandlerPart->Execute();
  Script->BreakRequested = Script->BreakRequested || breakRequested;
  Script->ContinueRequested = Script->ContinueRequested || continueRequested;
  Script->ExitRequested = Script->ExitRequested || exitRequested;
}

// ---------------------------------------------------------------------------
// Flow

void TfsBreakStmt::Execute() { Script->BreakRequested = true; }
void TfsContinueStmt::Execute() { Script->ContinueRequested = true; }
void TfsExitStmt::Execute() { Script->ExitRequested = true; }

TfsWithStmt::~TfsWithStmt() = default;

void TfsWithStmt::Execute() {
  ExecuteList();
  WithVariable->SetValue(WithDesignator->GetValue());
}
