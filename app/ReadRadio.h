// The read dialog: reads the radio's 432 bytes (radio 0x000-0x1AF) block by
// block and, only once the last block is in, puts them into the memory
// image and makes the radio's model and band current. The user starts the
// session with OK; the main window reads ReadComplete after the dialog
// closed.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "app/RadioLink.h"

class TfReadRadio : public TRadioLinkForm {
  VXN_DECLARE_CLASS(TfReadRadio)

 public:
  explicit TfReadRadio(TComponent* AOwner) : TRadioLinkForm(AOwner) {}
  ~TfReadRadio() override;

  static constexpr Integer ReadBlocks = 54;
  static constexpr Integer ReadBytes = ReadBlocks * 8;  // 432
  static constexpr Integer ReadEndAddress = 0x1B0;
  // The bar reaches its end after 46 blocks and stays there until the end.
  static constexpr Integer BarMaximum = 46;

  TTimer* ReTime = nullptr;

  Integer DataCount = 0;
  std::array<Byte, ReadBytes> Data{};
  std::string ModelCode;  // of an accepted identity
  bool AutoRestartAllowed = false;
  bool ReadComplete = false;
  // Called the moment the image is committed, before the completion box:
  // whoever owns the image's file name lets go of it there, so the read
  // image never stands under the old file's name.
  std::function<void()> OnImageCommitted;

  // Event handlers of the form file.
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnOkClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void TryTimeTimer(TObject* Sender);
  void HeadTimeTimer(TObject* Sender);
  void CloseTimeTimer(TObject* Sender);
  void ReTimeTimer(TObject* Sender);
  void myPortTrigger(TObject* CP, Word Msg, Word TriggerHandle, Word Data);
  void myPortTriggerLineError(TObject* CP, Word Error, bool LineBreak);
  void myPortTriggerTimer(TObject* CP, Word TriggerHandle);

  // Closes the port, sets it up for the link and opens it; false (after
  // "PortError") when that fails.
  bool OpenPort();
  // Accepts an identity whose model code the model list knows.
  bool CheckIdentity() override;
  void StepBlock() override;
  // The blocks into the image, the radio's model and band current, the
  // settings clamped, the image dirty, the read complete; then
  // OnImageCommitted.
  void CommitReadImage();
  bool WaitReadOutputDrained();

 protected:
  void Loaded() override;
  bool DrainOutput() override { return WaitReadOutputDrained(); }
  void StopTimers() override;
  void StartBlockPhase() override { DataCount = 0; }
};

// The dialog while it is shown, else nil.
extern TfReadRadio* fReadRadio;

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterReadRadioClasses();
