#include "app/RadioLink.h"

#include <algorithm>
#include <limits>

#include "app/AllClass.h"
#include "app/FormParts.h"
#include "app/MeMode.h"
#include "app/UserPrompt.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUser.h"
#include "serial/AdExcept.h"
#include "serial/AdPort.h"
#include "serial/AwWin32.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxProgressBar.h"

namespace {

// Posted to the dialog: run the pending message boxes and steps.
constexpr win::UINT WM_RUNPENDINGSTEPS = win::WM_APP + 0x150;

constexpr Byte kHandshake[] = {0x50, 0x52, 0x4F, 0x47, 0x52, 0x41, 0x4D};  // "PROGRAM"
constexpr Cardinal kHandshakePauseMs = 2;
constexpr Cardinal kIdentityPauseMs = 5;

}  // namespace

// ---------------------------------------------------------------------------
// The com-port seam.

void TComPortLink::SetOpen(bool Value) { Port_->SetOpen(Value); }

void TComPortLink::SetLinkSettings(Word ComNumber, Integer Baud) {
  Port_->SetComNumber(ComNumber);
  Port_->SetBaud(Baud);
  Port_->SetParity(pNone);
  Port_->SetDataBits(8);
  Port_->SetStopBits(2);
}

void TComPortLink::PurgeInput() { Port_->PurgeInput(); }
void TComPortLink::PurgeOutput() { Port_->PurgeOutput(); }
bool TComPortLink::InputAvailable() { return Port_->InputAvailable(); }
Byte TComPortLink::ReadInputByte() { return static_cast<Byte>(Port_->ReadInputByte()); }
void TComPortLink::FetchArrivedInput() { Port_->FetchArrivedInput(); }
void TComPortLink::WriteBlock(const Byte* Block, Integer Length) { Port_->WriteBlock(Block, Length); }
Integer TComPortLink::OutputPending() { return Port_->OutputUnsent(); }

Word LinkPortNumber(const std::string& PortName) {
  return static_cast<Word>(StrToIntDef(Copy(PortName, 4, Length(PortName)), 0));
}

bool IsPortFailure(const Exception& E) {
  return dynamic_cast<const EAPDException*>(&E) != nullptr || dynamic_cast<const EInOutError*>(&E) != nullptr;
}

// ---------------------------------------------------------------------------
// The transfer dialog.

VXN_IMPLEMENT_CLASS(TRadioLinkForm, TForm)

TRadioLinkForm::TRadioLinkForm(TComponent* AOwner) : TForm(AOwner) {}
TRadioLinkForm::~TRadioLinkForm() = default;

void TRadioLinkForm::Loaded() {
  TForm::Loaded();
  pBar = FormPart<TcxProgressBar>(this, "pBar");
  btnOk = FormPart<TcxButton>(this, "btnOk");
  btnCancel = FormPart<TcxButton>(this, "btnCancel");
  CloseTime = FormPart<TTimer>(this, "CloseTime");
  TryTime = FormPart<TTimer>(this, "TryTime");
  HeadTime = FormPart<TTimer>(this, "HeadTime");
  myPort = FormPart<TApdComPort>(this, "myPort");
  ComPortLink_ = TComPortLink(myPort);
}

void TRadioLinkForm::WndProc(TMessage& Message) {
  if (Message.Msg == WM_RUNPENDINGSTEPS)
    RunPendingSteps();
  else
    TForm::WndProc(Message);
}

void TRadioLinkForm::Post(TPendingStep Pending) {
  Pending_.push_back(std::move(Pending));
  win::PostMessage(Handle(), WM_RUNPENDINGSTEPS, 0, 0);
}

void TRadioLinkForm::PostMessageBox(const std::string& Text) { Post({true, Text, nullptr}); }
void TRadioLinkForm::PostAfterMessages(std::function<void()> Step) { Post({false, "", std::move(Step)}); }

void TRadioLinkForm::RunPendingSteps() {
  // A box's own loop dispatches the notices of later steps: they wait
  // until the box has been answered.
  if (RunningPending_) return;
  RunningPending_ = true;
  ScopeExit done([this] { RunningPending_ = false; });
  while (!Pending_.empty()) {
    TPendingStep pending = std::move(Pending_.front());
    Pending_.pop_front();
    if (pending.ShowBox) AskUser(LangTexts->Confirmation, pending.Text, AskInformation);
    if (pending.Step) pending.Step();
  }
}

void TRadioLinkForm::HandleReply() {
  switch (SessionState) {
    case 1:
      if (HandshakeAcknowledged()) RequestIdentity();
      break;
    case 2:
      if (IdentityRefused) {
        // Mended: the refusal is answered once; later bytes are dropped.
        CollectedCount = 0;
        break;
      }
      if (!ReplyIsTheAwaitedOne()) {
        EndSessionOnPortFailure();
        break;
      }
      HeadTime->SetEnabled(false);
      if (CheckIdentity()) {
        SessionState = 3;
        BlockAddress = -8;
        StartBlockPhase();
        SendAck();
      } else {
        // Nothing has been transferred: the radio is told the session ends.
        IdentityRefused = true;
        ExpectReply(0);
        Send({LinkEnd});
        PostMessageBox(LangTexts->ModError);
        PostAfterMessages([this] { AfterIdentityRefused(); });
      }
      break;
    case 3:
      if (ReplyIsTheAwaitedOne())
        StepBlock();
      else
        EndSessionOnPortFailure();
      break;
    default: break;
  }
}

bool TRadioLinkForm::ReplyIsTheAwaitedOne() const {
  // Mended: a byte more than the reply's length, or a read block whose
  // header is not its request's, means the line lost or gained a byte; the
  // reply's data would land shifted, so it is refused, not taken.
  if (CollectedCount != ExpectedLength) return false;
  if (SessionState != 3 || ExpectedLength != ReadReplyLength) return true;
  const Byte header[] = {LinkReadReplyCommand, static_cast<Byte>(BlockAddress >> 8),
                         static_cast<Byte>(BlockAddress), LinkBlockBytes};
  return std::equal(std::begin(header), std::end(header), Collected.begin());
}

void TRadioLinkForm::ReceiveNotice(Word Msg, Word Data) {
  RunPortStep([&] {
    if (CollectReply(Msg, Data)) HandleReply();
  });
}

void TRadioLinkForm::ClosePort() {
  RunPortStep([this] { Port().SetOpen(false); });
}

void TRadioLinkForm::CloseOnTimer() {
  CloseTime->SetEnabled(false);
  Close();
}

void TRadioLinkForm::ApplyLinkSettings() { Port().SetLinkSettings(LinkPortNumber(ALL->PortName), ALL->LinkBaud); }

bool TRadioLinkForm::CollectReply(Word Msg, Word Data) {
  if (Msg != APW_TRIGGERAVAIL) return false;
  CollectAvailable(Data);
  return CollectedCount >= ExpectedLength && CollectedCount <= CollectorLastProcessed;
}

Integer TRadioLinkForm::CollectAvailable(Integer Limit) {
  Integer read = 0;
  for (; read < Limit; ++read) {
    // Mended: only bytes the port delivers are stored; the rest of the
    // notice's count is announced again with the next arrival.
    if (!Port().InputAvailable()) break;
    const Byte b = Port().ReadInputByte();
    if (CollectedCount < CollectorFilled) Collected[CollectedCount++] = b;
  }
  return read;
}

bool TRadioLinkForm::AnsweredAtExpiry() {
  if (SessionState == 0) return false;
  const Cardinal exchange = ExchangeCount;
  // Mended: a time-out takes the answer that already waits at the port
  // instead of failing a transfer whose radio did answer in time.
  RunPortStep([this] {
    Port().FetchArrivedInput();
    if (CollectAvailable(std::numeric_limits<Integer>::max()) > 0 && CollectedCount >= ExpectedLength &&
        CollectedCount <= CollectorLastProcessed)
      HandleReply();
  });
  return ExchangeCount != exchange;
}

void TRadioLinkForm::ExpectReply(Integer Length) {
  ExpectedLength = Length;
  CollectedCount = 0;
  ++ExchangeCount;
}

bool TRadioLinkForm::HandshakeAcknowledged() const {
  // Mended: byte 1 counts only when this exchange filled it; an older
  // exchange's 0x06 left in the buffer is no acknowledgement.
  return (CollectedCount >= 1 && Collected[0] == LinkAck) || (CollectedCount >= 2 && Collected[1] == LinkAck);
}

std::string TRadioLinkForm::IdentityModelCode() const {
  return Copy(BytesToText(Collected.data(), 8), 2, 4);
}

void TRadioLinkForm::Send(std::initializer_list<Byte> Bytes) {
  Port().WriteBlock(Bytes.begin(), static_cast<Integer>(Bytes.size()));
}

void TRadioLinkForm::SendBlock(const Byte* Block, Integer Length) { Port().WriteBlock(Block, Length); }

void TRadioLinkForm::SendAndAwait(const Byte* Block, Integer Length, TTimer* ReplyTimer) {
  SendBlock(Block, Length);
  ReplyTimer->SetEnabled(true);
  // Mended: the reply time starts once the request has left the port; a PC slow to send it no longer eats the radio's time.
  if (DrainOutput() && ReplyTimer->Enabled()) {
    ReplyTimer->SetEnabled(false);
    ReplyTimer->SetEnabled(true);
  }
}

bool TRadioLinkForm::WaitOutputDrained(Cardinal LimitMs) {
  // Mended: waits until the device has sent the bytes too, so a closing 'E' is on the line before a close purges.
  const UInt64 start = GetTickCount64();
  const Integer baud = std::max<Integer>(ALL->LinkBaud, 1);
  for (;;) {
    const Integer pending = Port().OutputPending();
    const UInt64 spent = GetTickCount64() - start;
    if (pending <= 0) return true;
    if (spent >= LimitMs) return false;
    // All but the last pending byte surely take their wire time; the last
    // one, perhaps under way already, is looked at every millisecond.
    const Int64 lineMs = (static_cast<Int64>(pending - 1) * LinkBitsPerByte * 1000 + baud - 1) / baud;
    Sleep(static_cast<Cardinal>(std::clamp<Int64>(lineMs, 1, static_cast<Int64>(LimitMs - spent))));
  }
}

void TRadioLinkForm::SendProgramHandshake() {
  SessionState = 1;
  ExpectReply(1);
  const size_t last = std::size(kHandshake) - 1;
  for (size_t i = 0; i < last; ++i) {
    SendBlock(&kHandshake[i], 1);
    Sleep(kHandshakePauseMs);
  }
  SendAndAwait(&kHandshake[last], 1, HeadTime);
}

void TRadioLinkForm::RequestIdentity() {
  AwaitingAck = false;
  HeadTime->SetEnabled(false);
  SessionState = 2;
  ExpectReply(IdentityReplyLength);
  Sleep(kIdentityPauseMs);
  const Byte request = LinkIdentityRequest;
  SendAndAwait(&request, 1, HeadTime);
}

void TRadioLinkForm::SendAck() {
  AwaitingAck = true;
  ExpectReply(1);
  const Byte ack = LinkAck;
  SendAndAwait(&ack, 1, TryTime);
}

void TRadioLinkForm::StopTimers() {
  CloseTime->SetEnabled(false);
  TryTime->SetEnabled(false);
  HeadTime->SetEnabled(false);
}

void TRadioLinkForm::RunPortStep(const std::function<void()>& Step) {
  try {
    Step();
  } catch (const Exception& E) {
    // Mended: a port that fails while a session runs (a pulled cable, a
    // vanished adapter) ends the session with a message instead of being
    // swallowed; other errors are dropped and the timers report the silence.
    if (IsPortFailure(E)) EndSessionOnPortFailure();
  }
}

void TRadioLinkForm::EndSessionOnPortFailure() {
  SessionState = 0;
  StopTimers();
  if (!MessageShown) {
    MessageShown = true;
    PostMessageBox(LangTexts->ComError);
  }
  PostAfterMessages([this] { CloseTime->SetEnabled(true); });
}

void TRadioLinkForm::ReportSilence(TTimer* Timer, Cardinal PauseMs) {
  Timer->SetEnabled(false);
  SessionState = 0;
  if (MessageShown) return;
  if (PauseMs > 0) Sleep(PauseMs);
  MessageShown = true;
  PostMessageBox(LangTexts->ComError);
  PostAfterMessages([this] { CloseTime->SetEnabled(true); });
}

void TRadioLinkForm::ReportPortError(const Exception& E) {
  if (MessageShown) return;
  MessageShown = true;
  // The port's message names the device and says why it could not be
  // opened (missing, held by another program, not permitted).
  std::string text = LangTexts->PortError;
  if (!E.Message.empty()) text += "\n" + E.Message;
  PostMessageBox(text);
}
