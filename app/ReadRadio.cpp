/*
 * Runs one read session of the radio over the serial link and commits the result to the memory
 * image. FormShow resets the session flags and reopens the port. OK purges the port, starts
 * HeadTime and sends the handshake, after which port notices go to the base class's ReceiveNotice.
 * StepBlock alternates between storing an 8-byte data block with an acknowledgement and, on the
 * radio's acknowledgement, requesting the next address, until the end address is reached and
 * CommitReadImage copies the blocks in. A line error restarts the session once per showing through
 * ReTime, and later errors are left to TryTime.
 */
#include "app/ReadRadio.h"

#include "app/AllClass.h"
#include "app/FormParts.h"
#include "app/FormTranslation.h"
#include "app/MacType.h"
#include "app/MeMode.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/TypInfo.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxProgressBar.h"

TfReadRadio* fReadRadio = nullptr;

VXN_IMPLEMENT_CREATABLE_CLASS(TfReadRadio, TRadioLinkForm)
VXN_PUBLISH(TfReadRadio) {
  using C = TfReadRadio;
  P.Handler("FormShow", &C::FormShow);
  P.Handler("FormClose", &C::FormClose);
  P.Handler("btnOkClick", &C::btnOkClick);
  P.Handler("btnCancelClick", &C::btnCancelClick);
  P.Handler("TryTimeTimer", &C::TryTimeTimer);
  P.Handler("HeadTimeTimer", &C::HeadTimeTimer);
  P.Handler("CloseTimeTimer", &C::CloseTimeTimer);
  P.Handler("ReTimeTimer", &C::ReTimeTimer);
  P.Handler("myPortTrigger", &C::myPortTrigger);
  P.Handler("myPortTriggerLineError", &C::myPortTriggerLineError);
  P.Handler("myPortTriggerTimer", &C::myPortTriggerTimer);
}

void RegisterReadRadioClasses() { RegisterClasses({TfReadRadio::StaticClass()}); }

TfReadRadio::~TfReadRadio() {
  // Clears the global only while it still points at this dialog, so a newer dialog's reference
  // survives.
  if (fReadRadio == this) fReadRadio = nullptr;
}

void TfReadRadio::Loaded() {
  TRadioLinkForm::Loaded();
  ReTime = FormPart<TTimer>(this, "ReTime");
}

void TfReadRadio::StopTimers() {
  TRadioLinkForm::StopTimers();
  // ReTime is stopped as well, so a pending automatic restart cannot fire after the base timers
  // are halted.
  ReTime->SetEnabled(false);
}

// ---------------------------------------------------------------------------
// Showing, opening and starting.

void TfReadRadio::FormShow(TObject*) {
  ReadComplete = false;
  // One automatic restart is granted per showing, and the first line error spends it.
  AutoRestartAllowed = true;
  if (ALL->LangIndex > 0) TranslateForm(this, ALL->LangName, false);
  pBar->Properties()->SetMax(BarMaximum);
  RunPortStep([this] { Port().SetOpen(false); });
  // When the port cannot be opened, the dialog closes itself through CloseTime, which starts only
  // after the messages already queued.
  if (!OpenPort()) PostAfterMessages([this] { CloseTime->SetEnabled(true); });
}

bool TfReadRadio::OpenPort() {
  try {
    Port().SetOpen(false);
    // Waits LinkSettlePauseMs after closing so the port settles before it is set up again.
    Sleep(LinkSettlePauseMs);
    SessionState = 0;
    ApplyLinkSettings();
    // The port is closed here: the first purge opens it with these settings.
    Port().PurgeInput();
    Port().PurgeOutput();
    Port().SetOpen(true);
    return true;
  } catch (const Exception& E) {
    ReportPortError(E);
    return false;
  }
}

void TfReadRadio::btnOkClick(TObject*) {
  try {
    ReadComplete = false;
    SessionState = 0;
    MessageShown = false;
    IdentityRefused = false;
    pBar->SetPosition(0);
    // OK stays disabled for the session, so a second click cannot start a parallel exchange;
    // ReTimeTimer enables it again before a restart.
    btnOk->SetEnabled(false);
    Sleep(LinkStartPauseMs);
    CollectedCount = 0;
    Port().PurgeInput();
    Port().PurgeOutput();
    Sleep(LinkSettlePauseMs);
    // HeadTime runs before the handshake goes out, so a radio that never answers is reported by
    // HeadTimeTimer.
    HeadTime->SetEnabled(true);
    SendProgramHandshake();
  } catch (const Exception& E) {
    ReportPortError(E);
  }
}

void TfReadRadio::btnCancelClick(TObject*) { Close(); }

void TfReadRadio::FormClose(TObject*, TCloseAction&) { ClosePort(); }

// ---------------------------------------------------------------------------
// The exchange.

void TfReadRadio::myPortTrigger(TObject*, Word Msg, Word, Word Data) { ReceiveNotice(Msg, Data); }

bool TfReadRadio::CheckIdentity() {
  const std::string code = IdentityModelCode();
  // A model code with no channels in the model list counts as unknown and the identity is refused;
  // ModelCode keeps only an accepted code, which CommitReadImage later selects.
  if (MacList->ChannelCountOfCode(code) == 0) return false;
  ModelCode = code;
  return true;
}

void TfReadRadio::StepBlock() {
  // AwaitingAck chooses the reply kind: clear means Collected holds a data block, set means a
  // one-byte acknowledgement is expected.
  if (!AwaitingAck) {
    TryTime->SetEnabled(false);
    // Bytes 4 to 11 of the reply are copied as the block's eight bytes; the bound keeps Data
    // within 432 bytes, so a reply beyond the 54th block is acknowledged but not stored.
    if (DataCount + 8 <= ReadBytes) {
      std::copy(Collected.begin() + 4, Collected.begin() + 12, Data.begin() + DataCount);
      DataCount += 8;
    }
    // With a maximum of 46 the bar is full before the last of the 54 blocks arrives.
    pBar->SetPosition(pBar->Position() + 1);
    SendAck();
    return;
  }
  // Anything but 0x06 is left to TryTime, which reports the failure.
  if (Collected[0] != LinkAck) return;
  TryTime->SetEnabled(false);
  // Example: after the block at 0x1A8, BlockAddress becomes 0x1B0, which is not below
  // ReadEndAddress, so the session ends instead of requesting more.
  BlockAddress += 8;
  if (BlockAddress < ReadEndAddress) {
    // The request is the read command, the address high byte then low byte, and the block length;
    // for address 0x0108 the address bytes are 0x01 and 0x08.
    const Byte request[] = {LinkReadCommand, static_cast<Byte>(BlockAddress >> 8), static_cast<Byte>(BlockAddress),
                            LinkBlockBytes};
    ExpectReply(ReadReplyLength);
    AwaitingAck = false;
    SendAndAwait(request, 4, TryTime);
    return;
  }
  ExpectReply(1);
  AwaitingAck = false;
  // The end byte goes out with a one-byte reply expected, and the output is drained before
  // SessionState resets.
  Send({LinkEnd});
  WaitReadOutputDrained();
  SessionState = 0;
  pBar->SetPosition(pBar->Properties()->Max());
  // The image first: the box comes after the data are in.
  CommitReadImage();
  PostMessageBox(LangTexts->ReadOk);
  PostAfterMessages([this] { CloseTime->SetEnabled(true); });
}

void TfReadRadio::CommitReadImage() {
  std::copy(Data.begin(), Data.end(), ALL->MemoryImage.begin() + ReadFirstIndex);
  // SelectModel reads the band byte from the image just filled, which is why the copy comes first.
  SelectModel(ModelCode, ALL->AtRadio(BandCodeAddress), true);
  ValidateSettings();
  ALL->Dirty = true;
  ReadComplete = true;
  if (OnImageCommitted) OnImageCommitted();
}

bool TfReadRadio::WaitReadOutputDrained() { return WaitOutputDrained(LinkReadDrainLimitMs); }

// ---------------------------------------------------------------------------
// Timers and the port's other events.

void TfReadRadio::TryTimeTimer(TObject*) {
  if (!AnsweredAtExpiry()) ReportSilence(TryTime, 0);
}

void TfReadRadio::HeadTimeTimer(TObject*) {
  // HeadTime passes LinkSilencePauseMs where TryTime passes 0; a reply already in at expiry
  // cancels either report.
  if (!AnsweredAtExpiry()) ReportSilence(HeadTime, LinkSilencePauseMs);
}

void TfReadRadio::CloseTimeTimer(TObject*) { CloseOnTimer(); }

void TfReadRadio::ReTimeTimer(TObject*) {
  // ReTime acts once: it disables itself, then OK is enabled again and the whole OK path runs from
  // reset flags.
  ReTime->SetEnabled(false);
  btnOk->SetEnabled(true);
  btnOkClick(btnOk);
}

void TfReadRadio::myPortTriggerLineError(TObject*, Word, bool) {
  RunPortStep([this] {
    Port().PurgeInput();
    Port().PurgeOutput();
    SessionState = 0;
    // Only the first line error per showing restarts; FormShow grants the restart again and
    // btnOkClick does not, so a restarted session that fails again falls to TryTime.
    if (AutoRestartAllowed) {
      // Timers still running end silently; the restart starts afresh.
      MessageShown = true;
      AutoRestartAllowed = false;
      ReTime->SetEnabled(true);
    } else {
      TryTime->SetEnabled(true);
    }
  });
}

// A port timer event only starts TryTime, and its expiry then decides whether anything arrived.
void TfReadRadio::myPortTriggerTimer(TObject*, Word) { TryTime->SetEnabled(true); }
