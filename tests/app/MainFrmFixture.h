// The main window's tests: the program started by the application fixture,
// and MDI children standing in for the editor windows.
#pragma once

#include <string>
#include <vector>

#include "app/MainFrm.h"
#include "platform/forms/ComCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "suite/editors/cxTreeView.h"
#include "tests/app/AppWindowFixture.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"

// An MDI child standing in for an editor window: it logs what the main
// window asks of it, frees itself when closed and clears its reference.
class TStandIn : public TForm, public IChannelTableWindow, public IChannelEditorWindow {
 public:
  TStandIn(TForm** Reference, std::vector<std::string>* Log, const std::string& Tag)
      : TForm(Application), Reference_(Reference), Log_(Log), Tag_(Tag) {
    SetFormStyle(fsMDIChild);
    SetCaption(Tag);
    SetBounds(20, 20, 200, 120);
    OnClose = TCloseEvent(this, &TStandIn::Closing);
    if (Reference_) *Reference_ = this;
    AfterConstruction();
  }
  ~TStandIn() override {
    if (Reference_ && *Reference_ == this) *Reference_ = nullptr;
    Log_->push_back(Tag_ + " gone");
  }
  void DecodeRow(Integer Row) override { Log_->push_back(Tag_ + " row " + IntToStr(Row)); }
  void LoadChannel() override { Log_->push_back(Tag_ + " load"); }

 private:
  void Closing(TObject*, TCloseAction& Action) { Action = caFree; }
  TForm** Reference_;
  std::vector<std::string>* Log_;
  std::string Tag_;
};

class MainFrmTest : public AppWindowFixture {
 protected:
  // 2024-03-05 09:07:02 on the program's clock.
  void BeforeStart() override { UseFakeClock(1000, EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 2, 0)); }
  void TearDown() override {
    for (TForm** reference : {&fChInfo, &fBInfoEdit, &fKeyFun, &fVoxFun, &fOptFun, &fScanFun, &fDtmf, &fInfoMsg,
                              &fPassWord})
      *reference = nullptr;
    AppWindowFixture::TearDown();
  }
  static TTreeNode* Root() { return fMainFrm->cxTree->Items()->GetFirstNode(); }
  static TTreeNode* ChannelNode(Integer n) { return Root()->Item(1)->Item(n - 1); }
  static std::string Panel(Integer i) { return fMainFrm->MainBar->Panels()->Items(i)->Text(); }
  static TMenuItem* Entry(const char* Name) { return dynamic_cast<TMenuItem*>(fMainFrm->FindComponent(Name)); }
  static TToolButton* Button(const char* Name) {
    return dynamic_cast<TToolButton*>(fMainFrm->FindComponent(Name));
  }
  std::vector<std::string> Log;
};
