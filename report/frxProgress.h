// The progress window a report shows while it prepares, prints or exports:
// a message, an optional bar and a Cancel button, on a borderless window
// that can be dragged by any point. While it lives, the window that was
// active when it was made is disabled.
#pragma once

#include <string>

#include "platform/forms/ButtonCtrls.h"
#include "platform/forms/CustomForms.h"
#include "platform/forms/ProgressBar.h"
#include "platform/forms/StaticCtrls.h"

class TfrxProgress : public TForm {
  VXN_DECLARE_CLASS(TfrxProgress)

 public:
  // Reads its form file, then disables the active window.
  explicit TfrxProgress(TComponent* AOwner);
  ~TfrxProgress() override;

  TPanel* Panel1 = nullptr;
  TLabel* LMessage = nullptr;
  TProgressBar* Bar = nullptr;
  TButton* CancelB = nullptr;

  // Starts over: not cancelled, the bar from 0 to MaxValue, the message,
  // and the window shown (not modally).
  void Execute(Integer MaxValue, const std::string& Msg, bool ShowBar, bool ShowCancel);
  // Back to the start of the bar, not cancelled.
  void Reset();

  std::string Message() const { return Message_; }
  void SetMessage(const std::string& Value);
  Integer Position() const { return Position_; }
  // Moves the bar and brings the window to the front.
  void SetPosition(Integer Value);
  bool ShowBar() const { return ShowBar_; }
  // Hides or shows the bar; the message moves into its place.
  void SetShowBar(bool Value);
  bool Cancelled() const { return Cancelled_; }
  // True closes the window.
  void SetCancelled(bool Value);
  // The window disabled while this one lives.
  win::HWND ActiveWindow() const { return ActiveWindow_; }

  // Event handlers of the form file.
  void CancelBClick(TObject* Sender);
  void FormHide(TObject* Sender);

 protected:
  void Loaded() override;
  void WndProc(TMessage& Message) override;

 private:
  void EnableActiveWindow();

  std::string Message_;
  Integer Position_ = 0;
  bool ShowBar_ = true;
  bool Cancelled_ = false;
  win::HWND ActiveWindow_ = nullptr;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterProgressClasses();
