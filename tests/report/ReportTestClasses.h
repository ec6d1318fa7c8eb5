// Report object classes of the report tests: a view that publishes every
// property kind the report file knows (with a frame-like sub-object, a
// reference and custom binary values), a text object and a page that
// publish their geometry, and a form-file root that holds a report.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/TypInfo.h"
#include "report/frxBands.h"
#include "report/frxClass.h"
#include "report/frxMemoView.h"
#include "report/frxPages.h"
#include "report/frxView.h"

VXN_ENUM(TTestShade, shNone, shLight, shDark)

class TTestFrame : public TPersistent {
  VXN_DECLARE_CLASS(TTestFrame)

 public:
  Integer Typ = 0;
  double Width = 1;
};

class TTestView : public TfrxView {
  VXN_DECLARE_CLASS(TTestView)

 public:
  explicit TTestView(TComponent* AOwner);

  Integer Number = 0;
  Int64 Big = 0;
  TTestShade Shade = shNone;
  TSet<TTestShade> Shades;
  bool Flag = false;
  double Ratio = 0;
  std::string Caption;
  std::u16string Wide;
  Variant Data = Variant();
  TStringList* Lines() const { return Lines_.get(); }
  void SetLines(TStrings* Value) { Lines_->Assign(Value); }
  TTestFrame* Frame() const { return Frame_.get(); }
  void SetFrame(TTestFrame* Value) {
    Frame_->Typ = Value->Typ;
    Frame_->Width = Value->Width;
  }
  TfrxComponent* Link = nullptr;
  // Custom values: raw bytes and a list of integers.
  std::string Blob;
  std::vector<Integer> Counts;

  void DefineProperties(TFiler* Filer) override;

 private:
  std::unique_ptr<TStringList> Lines_;
  std::unique_ptr<TTestFrame> Frame_;
};

class TTestMemo : public TfrxCustomMemoView {
  VXN_DECLARE_CLASS(TTestMemo)

 public:
  explicit TTestMemo(TComponent* AOwner) : TfrxCustomMemoView(AOwner) {}
};

class TTestPage : public TfrxPage {
  VXN_DECLARE_CLASS(TTestPage)

 public:
  explicit TTestPage(TComponent* AOwner) : TfrxPage(AOwner) {}
};

class TTestBand : public TfrxBand {
  VXN_DECLARE_CLASS(TTestBand)

 public:
  explicit TTestBand(TComponent* AOwner) : TfrxBand(AOwner) {}
};

// A view that counts the notices it hears.
class TNoticeCounter : public TfrxView {
  VXN_DECLARE_CLASS(TNoticeCounter)

 public:
  explicit TNoticeCounter(TComponent* AOwner) : TfrxView(AOwner) {}
  Integer Notices = 0;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    ++Notices;
    TfrxView::Notification(AComponent, Operation);
  }
};

// A dialog control around a button captioned "Go".
class TTestButtonControl : public TfrxDialogControl {
 public:
  explicit TTestButtonControl(TComponent* AOwner);
};

// A form-file root: lists the components it owns that have no parent.
class TTestHolder : public TComponent {
  VXN_DECLARE_CLASS(TTestHolder)

 public:
  explicit TTestHolder(TComponent* AOwner) : TComponent(AOwner) {}
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
};

// Registers the classes above (once).
void RegisterReportTestClasses();
