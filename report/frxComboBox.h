// The flat combo box of the report engine's tool bars (the preview's zoom
// box): an editable drop-down list drawn flat, with a narrow button, that
// lights up while the mouse is over it, its edit part has the focus or its
// list is open. Its list opens as high as its items need (at most
// DropDownCount of them), and above the box when there is no room below.
#pragma once

#include <string>

#include "platform/forms/ListCtrls.h"

class TfrxCustomComboBox : public TCustomComboBox {
  VXN_DECLARE_CLASS(TfrxCustomComboBox)

 public:
  explicit TfrxCustomComboBox(TComponent* AOwner);
  ~TfrxCustomComboBox() override;

  // The width of the drop-down button.
  Integer ButtonWidth = 11;
  // The width of an area left of the text, filled with the window colour.
  Integer EditOffset = 0;
  // The list's width; 0 gives the box's width - 1.
  Integer ListWidth = 0;
  bool ReadOnly() const { return ReadOnly_; }
  void SetReadOnly(bool Value);
  bool MouseInControl() const { return MouseInControl_; }
  // The list last opened above the box.
  bool DropsUp() const { return DropsUp_; }
  // The list's height for the present items.
  Integer ListHeight() const;

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& Message) override;
  void PaintWindow(win::HDC DC) override;
  void CMFontChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CloseUp() override;
  // Choosing an item is a click.
  void Select() override;

 private:
  // Button states: 0 plain, 1 hot, 2 dropped down.
  void DrawFrame(win::HDC DC, bool Hot);
  void DrawButton(win::HDC DC, Integer State);
  void DrawArrow(win::HDC DC, Integer State);
  // Frame and button in a state, drawn at once.
  void ShowState(bool Hot, Integer State);
  bool IsHot();
  bool EditFocused();
  void PlaceEdit();
  // The text height of the font on the screen.
  Integer FontTextHeight();
  static win::LRESULT ListWindowProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  win::LRESULT ListMessage(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);

  bool ReadOnly_ = false;
  bool MouseInControl_ = false;
  bool DropsUp_ = false;
  // The list window and the procedure it had before ours.
  win::HWND ListWindow_ = nullptr;
  win::WNDPROC PreviousListProc_ = nullptr;
};

class TfrxComboBox : public TfrxCustomComboBox {
  VXN_DECLARE_CLASS(TfrxComboBox)

 public:
  explicit TfrxComboBox(TComponent* AOwner) : TfrxCustomComboBox(AOwner) {}
  Integer GetListWidth() const { return ListWidth; }
  void SetListWidth(Integer Value) { ListWidth = Value; }
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterFrxComboBoxClasses();
