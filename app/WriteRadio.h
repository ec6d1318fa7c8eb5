// The write dialog: writes the memory image's radio bytes 0x000-0x19F into
// the radio in 52 blocks of 8, after stamping the current model's identity
// and the time of the write into the image. The user starts the session
// with OK; after a success the dialog stays open, and OK writes again.
#pragma once

#include "app/RadioLink.h"

class TfWriteRadio : public TRadioLinkForm {
  VXN_DECLARE_CLASS(TfWriteRadio)

 public:
  explicit TfWriteRadio(TComponent* AOwner) : TRadioLinkForm(AOwner) {}
  ~TfWriteRadio() override;

  static constexpr Integer WriteBlocks = 52;
  static constexpr Integer WriteEndAddress = 0x1A0;
  // The bar reaches its end after 46 blocks and stays there until the end.
  static constexpr Integer BarMaximum = 46;

  // The index of the next block to write.
  Integer BlockCount = 0;

  // Event handlers of the form file.
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnOkClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void TryTimeTimer(TObject* Sender);
  void HeadTimeTimer(TObject* Sender);
  void CloseTimeTimer(TObject* Sender);
  void myPortTrigger(TObject* CP, Word Msg, Word TriggerHandle, Word Data);
  void myPortTriggerLineError(TObject* CP, Word Error, bool LineBreak);

  // Sets the port up for the link and opens it; false (after "PortError")
  // when that fails.
  bool OpenPort();
  // Starts a session from the handshake.
  void StartSession();
  // Accepts only a radio of the current model, and then stamps the time of
  // the write into the image.
  bool CheckIdentity() override;
  void StepBlock() override;
  bool WaitWriteOutputDrained();

 protected:
  bool DrainOutput() override { return WaitWriteOutputDrained(); }
  void EndSessionOnPortFailure() override;
  void StartBlockPhase() override { BlockCount = 0; }
  // Nothing was written: the dialog closes.
  void AfterIdentityRefused() override;
};

// The dialog while it is shown, else nil.
extern TfWriteRadio* fWriteRadio;

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterWriteRadioClasses();
