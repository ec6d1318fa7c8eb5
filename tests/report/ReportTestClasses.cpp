/*
 * Implements and registers the classes the report tests stream. The macros make each class
 * creatable by the class system. The VXN_PUBLISH blocks declare published properties, with
 * defaults and a stored test for Font. TTestView adds a binary Blob and an integer list Counts
 * through DefineProperties. TTestHolder hands out only the components it owns that have no parent.
 * RegisterReportTestClasses registers six of these classes by name.
 */
#include "tests/report/ReportTestClasses.h"

#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/Graphics.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TTestFrame, TPersistent)
VXN_IMPLEMENT_CREATABLE_CLASS(TTestView, TfrxView)
VXN_IMPLEMENT_CREATABLE_CLASS(TTestMemo, TfrxCustomMemoView)
VXN_IMPLEMENT_CREATABLE_CLASS(TTestPage, TfrxPage)
VXN_IMPLEMENT_CREATABLE_CLASS(TTestBand, TfrxBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TTestHolder, TComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TNoticeCounter, TfrxView)

TTestButtonControl::TTestButtonControl(TComponent* AOwner) : TfrxDialogControl(AOwner) {
  // The button is created without an owner and handed to the control through SetControl.
  auto* button = new TButton(nullptr);
  button->SetCaption("Go");
  SetControl(button);
}

VXN_PUBLISH(TTestFrame) {
  // Typ declares a default of 0; Width declares none.
  P.Property("Typ", &TTestFrame::Typ).Default(0);
  P.Property("Width", &TTestFrame::Width);
}

// The geometry and font every test object publishes.
template <typename T>
void PublishGeometry(TPublisher<T>& P) {
  P.Property("Left", &T::Left, &T::SetLeft);
  P.Property("Top", &T::Top, &T::SetTop);
  P.Property("Width", &T::Width, &T::SetWidth);
  P.Property("Height", &T::Height, &T::SetHeight);
  // Font is streamed only when IsFontStored allows it. ParentFont and Visible both default to 1.
  P.Property("Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);
  P.Property("ParentFont", &T::ParentFont, &T::SetParentFont).Default(1);
  P.Property("Visible", &T::Visible, &T::SetVisible).Default(1);
}

VXN_PUBLISH(TTestView) {
  PublishGeometry(P);
  // Align uses the same member as both its getter and its setter.
  P.Property("Align", &TTestView::Align, &TTestView::Align).Default(baNone);
  P.Property("Number", &TTestView::Number).Default(0);
  P.Property("Big", &TTestView::Big);
  P.Property("Shade", &TTestView::Shade).Default(shNone);
  P.Property("Shades", &TTestView::Shades).Default(0);
  P.Property("Flag", &TTestView::Flag).Default(0);
  P.Property("Ratio", &TTestView::Ratio);
  P.Property("Caption", &TTestView::Caption);
  P.Property("Wide", &TTestView::Wide);
  P.Property("Data", &TTestView::Data);
  P.Property("Lines", &TTestView::Lines, &TTestView::SetLines);
  P.Property("Frame", &TTestView::Frame, &TTestView::SetFrame);
  P.Property("Link", &TTestView::Link);
}

VXN_PUBLISH(TTestMemo) {
  PublishGeometry(P);
  P.Property("AutoWidth", &TTestMemo::AutoWidth, &TTestMemo::AutoWidth).Default(0);
}

VXN_PUBLISH(TTestPage) { PublishGeometry(P); }
VXN_PUBLISH(TTestBand) { PublishGeometry(P); }

TTestView::TTestView(TComponent* AOwner)
    : TfrxView(AOwner), Lines_(new TStringList), Frame_(new TTestFrame) {}

void TTestView::DefineProperties(TFiler* Filer) {
  TfrxView::DefineProperties(Filer);
  // On reading, Blob is resized to the whole stream and filled from it. The last argument writes
  // Blob only when it is not empty.
  Filer->DefineBinaryProperty(
      "Blob", [this](TStream& S) { Blob.resize(static_cast<size_t>(S.Size())); S.ReadBuffer(Blob.data(), S.Size()); },
      [this](TStream& S) { S.WriteBuffer(Blob.data(), static_cast<Int64>(Blob.size())); }, !Blob.empty());
  Filer->DefineProperty(
      "Counts",
      [this](TReader& R) {
        // Counts is cleared first, so reading replaces the list rather than appending to it.
        Counts.clear();
        R.ReadListBegin();
        while (!R.EndOfList()) Counts.push_back(R.ReadInteger());
        R.ReadListEnd();
      },
      [this](TWriter& W) {
        W.WriteListBegin();
        // The counts are written as one list of integers, and only when Counts is not empty.
        for (Integer c : Counts) W.WriteInteger(c);
        W.WriteListEnd();
      },
      !Counts.empty());
}

void TTestHolder::GetChildren(TGetChildProc Proc, TComponent*) {
  // Only owned components without a parent are passed to Proc.
  for (Integer i = 0; i < ComponentCount(); ++i)
    if (!Components(i)->HasParent()) Proc(Components(i));
}

void RegisterReportTestClasses() {
  // Six classes are registered together.
  RegisterClasses({TTestView::StaticClass(), TTestMemo::StaticClass(), TTestPage::StaticClass(),
                   TTestBand::StaticClass(), TTestHolder::StaticClass(), TNoticeCounter::StaticClass()});
}
