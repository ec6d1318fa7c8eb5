// The preview control: an outline tree, a splitter and the workspace showing
// a report's prepared pages, with the current page, the zoom and the mouse
// tool, and the commands the preview window reaches through its buttons and
// keys: moving between pages, zooming, printing, exporting, opening and
// saving prepared reports, finding text, page settings, adding and deleting
// pages. While the report prepares into it, the control fills in as the
// pages arrive.
#pragma once

#include <memory>
#include <string>

#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Splitter.h"
#include "platform/forms/StaticCtrls.h"
#include "report/frxEngineBases.h"
#include "report/frxPreviewWorkspace.h"
#include "report/frxReportOptions.h"

class TfrxCustomExportFilter;
class TfrxPreview;
class TfrxPreviewForm;

using TfrxPageChangedEvent = TDelegate<void(TfrxPreview* Sender, Integer PageNo)>;

// The mouse tools of the workspace.
inline constexpr Integer frxHandTool = 0;
inline constexpr Integer frxZoomTool = 1;

// Every zoom stays within 25 % and 1,000 %.
inline constexpr double frxMinZoom = 0.25;
inline constexpr double frxMaxZoom = 10.0;

class TfrxPreview : public TfrxCustomPreview {
  VXN_DECLARE_CLASS(TfrxPreview)

 public:
  explicit TfrxPreview(TComponent* AOwner);
  ~TfrxPreview() override;

  // Published.
  TColor BackColor() const { return BackColor_; }
  void SetBackColor(TColor Value);
  TColor FrameColor() const { return FrameColor_; }
  void SetFrameColor(TColor Value);
  bool OutlineVisible() const;
  void SetOutlineVisible(bool Value);
  Integer OutlineWidth() const;
  void SetOutlineWidth(Integer Value);
  TfrxPageChangedEvent OnPageChanged;

  TTreeView* OutlineTree() const { return OutlineTree_; }
  TSplitter* Splitter() const { return Splitter_; }
  TfrxPreviewWorkspace* Workspace() const { return Workspace_; }
  TPanel* MessagePanel() const { return MessagePanel_; }
  TLabel* MessageLabel() const { return MessageLabel_; }
  TButton* CancelButton() const { return CancelButton_; }

  // The page shown (1-based; 0 without pages).
  Integer PageNo() override { return PageNo_; }
  // Clamped to 1 .. PageCount; scrolls to the page and tells OnPageChanged.
  void SetPageNo(Integer Value) override;
  Integer PageCount();
  void FirstPage();
  void PriorPage();
  void NextPage();
  void LastPage();

  double Zoom() const { return Zoom_; }
  TfrxZoomMode ZoomMode() const { return ZoomMode_; }
  // Zoom within 25 % .. 1,000 %; a two-page view goes back to one column.
  void SetZoom(double Value);
  void SetZoomMode(TfrxZoomMode Value);
  // The zoom the zoom mode asks for at the present size, the scroll ranges
  // and a repaint.
  void UpdateZoom();
  // Lays the pages out again (two columns for the two-page view).
  void UpdatePages();
  Integer Tool() const { return Tool_; }
  void SetTool(Integer Value);

  // The commands; none runs while a report prepares into the control.
  void Print();
  void Export(TfrxCustomExportFilter* Filter);
  void SaveReport();
  void SaveReportTo(const std::string& FileName);
  void OpenReport();
  void OpenReportFrom(const std::string& FileName);
  void Find();
  void FindNextMatch();
  void PageSetup();
  void InsertPage();
  void DeletePage();
  void EditPage();
  void ShowTemplate();
  void Clear();
  // Stops the report preparing into the control.
  void Cancel();
  // The message panel in the middle of the control, painted at once.
  void ShowMessage(const std::string& Text);
  void HideMessage();
  // Scrolls to Top (millimetres below the page's top margin, scaled) of
  // the page PageN; 0 gives the sheet's top.
  void SetPosition(Integer PageN, Integer Top) override;
  // The outline tree from the prepared pages' outline.
  void UpdateOutline();
  void OutlineClick(TObject* Sender);
  // The wheel: with Zoom the zoom changes by a tenth a notch (not below
  // 0.3), else the view scrolls by 20 pixels (Horizontal: sideways).
  void MouseWheelScroll(Integer Delta, bool Horizontal, bool Zoom);
  // Takes the focus to the workspace.
  void SetFocus() override;

  void Init() override;
  void Lock() override;
  void Unlock() override;
  // Unlocks without the zoom's and the page's notices: for a step that
  // failed, where no handler runs.
  void UnlockQuietly();
  void BeginPreparing() override;
  void PagePrepared(Integer PageIndex) override;
  void EndPreparing() override;

  bool Locked() const { return Locked_; }
  // A report is being prepared into the control.
  bool Running() const { return Running_; }
  bool FindNextEnabled() const { return FindNextEnabled_; }
  // Pages between two refreshes while preparing.
  Integer RefreshInterval() const { return RefreshInterval_; }
  // The preview window owning the control, or nil.
  TfrxPreviewForm* PreviewForm() const;
  // The workspace's keys, then the report's short cuts; the workspace hands
  // its keys here.
  void KeyDown(Word& Key, TShiftState Shift) override;
  // OnPageChanged with the present page.
  void PageChanged();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void Resize() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void CancelButtonClick(TObject* Sender);
  bool HasButton(TfrxPreviewButton Button) const;
  // The report's preview options; nil without a report.
  TfrxPreviewOptions* Options() const;

  TTreeView* OutlineTree_ = nullptr;
  TSplitter* Splitter_ = nullptr;
  TfrxPreviewWorkspace* Workspace_ = nullptr;
  TPanel* MessagePanel_ = nullptr;
  TLabel* MessageLabel_ = nullptr;
  TButton* CancelButton_ = nullptr;
  TColor BackColor_ = static_cast<TColor>(8421504);
  TColor FrameColor_ = clBlack;
  Integer PageNo_ = 1;
  double Zoom_ = 1.0;
  TfrxZoomMode ZoomMode_ = zmDefault;
  Integer Tool_ = frxHandTool;
  bool Locked_ = false;
  bool Running_ = false;
  bool FindNextEnabled_ = false;
  Integer RefreshInterval_ = 0;
  UInt64 PreparingStart_ = 0;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterPreviewClasses();
