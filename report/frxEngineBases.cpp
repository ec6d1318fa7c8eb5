/*
 * Implements the shared parts of the abstract engine, outline and preview-pages bases: registers
 * their classes, publishes the engine properties scripts see, passes the two-pass setting and stop
 * requests through to the report, and keeps the one factory table the concrete modules fill in.
 */
#include "report/frxEngineBases.h"

#include "platform/rtl/Streams.h"
#include "report/frxReportOptions.h"

VXN_IMPLEMENT_CLASS(TfrxCustomEngine, TPersistent)
VXN_IMPLEMENT_CLASS(TfrxCustomOutline, TPersistent)
VXN_IMPLEMENT_CLASS(TfrxCustomPreviewPages, TObject)
VXN_IMPLEMENT_CLASS(TfrxCustomPreview, TCustomControl)
VXN_IMPLEMENT_CLASS(TfrxCustomPreviewForm, TForm)

VXN_PUBLISH(TfrxCustomEngine) {
  using C = TfrxCustomEngine;
  P.Property("CurColumn", &C::CurColumn, &C::CurColumn).NoDefault();
  P.Property("CurVColumn", &C::CurVColumn, &C::CurVColumn).NoDefault();
  P.Property("CurX", &C::CurX, &C::CurX);
  P.Property("CurY", &C::CurY, &C::CurY);
  // Published with no setter, so scripts can only read it; the value comes from the report's
  // engine options.
  P.Property("DoublePass", &C::DoublePass, nullptr).NoDefault();
  P.Property("FinalPass", &C::FinalPass, &C::FinalPass).NoDefault();
  P.Property("PageHeight", &C::PageHeight, &C::PageHeight);
  P.Property("PageWidth", &C::PageWidth, &C::PageWidth);
  P.Property("StartDate", &C::StartDate, &C::StartDate).Type(TypeInfoDateTime());
  P.Property("StartTime", &C::StartTime, &C::StartTime).Type(TypeInfoDateTime());
  P.Property("TotalPages", &C::TotalPages, &C::TotalPages).NoDefault();
}

TfrxCustomEngine::TfrxCustomEngine(TfrxReport* AReport) : Report_(AReport), NotifyList_(new TList) {}

TfrxCustomEngine::~TfrxCustomEngine() = default;

// Without a report this is false.
bool TfrxCustomEngine::DoublePass() const { return Report_ && Report_->EngineOptions()->DoublePass; }

void TfrxCustomEngine::StopReport() {
  if (Report_) Report_->SetTerminated(true);
}

TfrxCustomEngine* TfrxCustomOutline::Engine() const { return PreviewPages_ ? PreviewPages_->Engine : nullptr; }

TfrxCustomPreviewPages::~TfrxCustomPreviewPages() = default;

void TfrxCustomPreviewPages::LoadFromStream(TStream& Stream) {
  // The caller keeps its stream: the pages read a copy of the rest of it.
  auto copy = std::make_unique<TMemoryStream>();
  // Only the bytes after the current position are copied: size 100 at position 30 copies 70. With
  // nothing left, an empty stream is still loaded.
  const Int64 rest = Stream.Size() - Stream.Position();
  if (rest > 0) copy->CopyFrom(Stream, rest);
  copy->SetPosition(0);
  LoadFromStream(std::move(copy), false);
}

TfrxReportFactories& frxReportFactories() {
  // A function-local static is built on first call, so every module registering at start-up gets
  // the same table whatever order they run in.
  static TfrxReportFactories factories;
  return factories;
}
