/*
 * Drives one write session over TRadioLinkForm's exchange. FormShow opens the port, and OK stamps
 * the model identity and starts a session. ReceiveNotice then handles the port's replies, and the
 * overrides here accept the radio, send the blocks and end the session. HeadTime guards the
 * handshake and TryTime guards each block. CloseTime closes the dialog after a refusal or a failed
 * open.
 */
#include "app/WriteRadio.h"

#include "app/AllClass.h"
#include "app/FormTranslation.h"
#include "app/MeMode.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/TypInfo.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxProgressBar.h"

TfWriteRadio* fWriteRadio = nullptr;

namespace {

constexpr Integer kWriteBlockLength = 12;

}  // namespace

VXN_IMPLEMENT_CREATABLE_CLASS(TfWriteRadio, TRadioLinkForm)
VXN_PUBLISH(TfWriteRadio) {
  using C = TfWriteRadio;
  P.Handler("FormShow", &C::FormShow);
  P.Handler("FormClose", &C::FormClose);
  P.Handler("btnOkClick", &C::btnOkClick);
  P.Handler("btnCancelClick", &C::btnCancelClick);
  P.Handler("TryTimeTimer", &C::TryTimeTimer);
  P.Handler("HeadTimeTimer", &C::HeadTimeTimer);
  P.Handler("CloseTimeTimer", &C::CloseTimeTimer);
  P.Handler("myPortTrigger", &C::myPortTrigger);
  P.Handler("myPortTriggerLineError", &C::myPortTriggerLineError);
}

void RegisterWriteRadioClasses() { RegisterClasses({TfWriteRadio::StaticClass()}); }

TfWriteRadio::~TfWriteRadio() {
  if (fWriteRadio == this) fWriteRadio = nullptr;
}

// ---------------------------------------------------------------------------
// Showing, opening and starting.

void TfWriteRadio::FormShow(TObject*) {
  if (ALL->LangIndex > 0) TranslateForm(this, ALL->LangName, false);
  pBar->Properties()->SetMax(BarMaximum);
  // Because the open failed, the dialog closes through the CloseTime timer, queued by
  // PostAfterMessages, rather than from inside FormShow.
  if (!OpenPort()) PostAfterMessages([this] { CloseTime->SetEnabled(true); });
}

bool TfWriteRadio::OpenPort() {
  try {
    Sleep(LinkSettlePauseMs);
    SessionState = 0;
    ApplyLinkSettings();
    Port().SetOpen(true);
    return true;
  } catch (const Exception& E) {
    ReportPortError(E);
    return false;
  }
}

void TfWriteRadio::btnOkClick(TObject*) {
  StampModelId();
  Sleep(LinkStartPauseMs);
  StartSession();
}

void TfWriteRadio::StartSession() {
  try {
    SessionState = 0;
    // These flags are cleared so that a new session can report its own errors and refusal again.
    MessageShown = false;
    IdentityRefused = false;
    pBar->SetPosition(0);
    // The purge keeps bytes left from an earlier session from being taken as replies to this
    // handshake.
    Port().PurgeInput();
    Port().PurgeOutput();
    btnOk->SetEnabled(false);
    CollectedCount = 0;
    Sleep(LinkSettlePauseMs);
    // HeadTime is armed before the handshake goes out, so a radio that never answers is still
    // reported.
    HeadTime->SetEnabled(true);
    SendProgramHandshake();
  } catch (const Exception& E) {
    ReportPortError(E);
  }
}

void TfWriteRadio::btnCancelClick(TObject*) { Close(); }

void TfWriteRadio::FormClose(TObject*, TCloseAction&) { ClosePort(); }

// ---------------------------------------------------------------------------
// The exchange.

void TfWriteRadio::myPortTrigger(TObject*, Word Msg, Word, Word Data) { ReceiveNotice(Msg, Data); }

bool TfWriteRadio::CheckIdentity() {
  if (IdentityModelCode() != ALL->ModelCode) return false;
  // The write time is stamped only after the model code matches, so a refused radio leaves the
  // image unchanged.
  EncodeDateTime7(&ALL->AtRadio(WriteTimeAddress), CurrentTimeText());
  return true;
}

void TfWriteRadio::AfterIdentityRefused() { CloseTime->SetEnabled(true); }

void TfWriteRadio::StepBlock() {
  // Every complete reply of the block phase is an acknowledgement; anything
  // but 0x06 is left to TryTime, which reports the failure.
  if (Collected[0] != LinkAck) return;
  // The acknowledgement arrived, so the block's timeout is stopped before the next block is sent
  // or the session ends.
  TryTime->SetEnabled(false);
  BlockAddress += 8;
  if (BlockAddress < WriteEndAddress) {
    // The block has 4 header bytes and 8 data bytes, 12 in all. Example: BlockAddress 0x120 gives
    // the bytes LinkWriteCommand, 0x01, 0x20, LinkBlockBytes, then the data.
    Byte block[kWriteBlockLength] = {LinkWriteCommand, static_cast<Byte>(BlockAddress >> 8),
                                     static_cast<Byte>(BlockAddress), LinkBlockBytes};
    // The data comes from the image BlockCount blocks past RadioOffset. For example, BlockCount 2
    // reads RadioOffset + 16 through RadioOffset + 23.
    const Byte* data = &ALL->MemoryImage[static_cast<size_t>(RadioOffset + 8 * BlockCount)];
    std::copy(data, data + 8, block + 4);
    ++BlockCount;
    ExpectReply(1);
    AwaitingAck = false;
    SendAndAwait(block, kWriteBlockLength, TryTime);
    pBar->SetPosition(pBar->Position() + 1);
    return;
  }
  // The address has reached WriteEndAddress. For example, 0x198 + 8 = 0x1A0 is not below it, so
  // the end byte is sent instead of a block.
  ExpectReply(1);
  AwaitingAck = false;
  Send({LinkEnd});
  // The output is drained before success is reported, so the message box never appears while the
  // end byte is still queued.
  WaitWriteOutputDrained();
  SessionState = 0;
  pBar->SetPosition(pBar->Properties()->Max());
  PostMessageBox(LangTexts->WriteOk);
  // The bar is reset and OK is enabled again so that OK can start another write in the same
  // dialog.
  PostAfterMessages([this] {
    pBar->SetPosition(0);
    btnOk->SetEnabled(true);
  });
}

bool TfWriteRadio::WaitWriteOutputDrained() { return WaitOutputDrained(LinkWriteDrainLimitMs); }

// ---------------------------------------------------------------------------
// Timers, the port's line errors and its failures.

void TfWriteRadio::TryTimeTimer(TObject*) {
  // A reply came in before the timeout, so there is nothing to report.
  if (AnsweredAtExpiry()) return;
  // If a line error already showed its box, OK stays disabled.
  if (!MessageShown) btnOk->SetEnabled(true);
  ReportSilence(TryTime, 0);
}

void TfWriteRadio::HeadTimeTimer(TObject*) {
  // Unlike TryTime, a silent handshake is reported after a pause of LinkSilencePauseMs.
  if (!AnsweredAtExpiry()) ReportSilence(HeadTime, LinkSilencePauseMs);
}

void TfWriteRadio::CloseTimeTimer(TObject*) { CloseOnTimer(); }

void TfWriteRadio::myPortTriggerLineError(TObject*, Word, bool) {
  // The dialog stays open with OK disabled; timers still running end silently.
  SessionState = 0;
  // Only the first line error of a session shows a box; MessageShown is cleared again only by
  // StartSession.
  if (MessageShown) return;
  MessageShown = true;
  PostMessageBox(LangTexts->ComError);
}

void TfWriteRadio::EndSessionOnPortFailure() {
  // As after a block found no answer: OK usable again, then the close.
  btnOk->SetEnabled(true);
  TRadioLinkForm::EndSessionOnPortFailure();
}
