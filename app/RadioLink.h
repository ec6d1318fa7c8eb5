// The radio link that the read and the write dialog share: the link
// settings, the port seam, the byte collector, the handshake and identity
// exchange, the acknowledgement step, the drain wait, the timers' common
// steps, the message-shown rule and the handling of a failing port.
//
// Wire protocol (every value one byte, addresses high byte first):
//
//   PC                          radio
//   'P' 'R' 'O' 'G' 'R' 'A' 'M' 0x06            handshake (2 ms after each of the first six)
//   0x02                        16 bytes        identity; bytes 1-4 the model code
//   0x06                        0x06            opens the block phase, and after every block
//   'R' hi lo 0x08              12 bytes        read block: 'W' hi lo 0x08, then the data
//   'W' hi lo 0x08 + 8 bytes    0x06            write block
//   'E'                         -               end of the session
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/forms/CustomForms.h"
#include "platform/rtl/System.h"

class TApdComPort;
class TApdCustomComPort;
class TcxButton;
class TcxProgressBar;
class TTimer;

inline constexpr Byte LinkAck = 0x06;
inline constexpr Byte LinkIdentityRequest = 0x02;
inline constexpr Byte LinkEnd = 0x45;           // 'E'
inline constexpr Byte LinkReadCommand = 0x52;   // 'R'
inline constexpr Byte LinkWriteCommand = 0x57;  // 'W'
// A read block's reply starts as the write of that block would.
inline constexpr Byte LinkReadReplyCommand = LinkWriteCommand;
inline constexpr Byte LinkBlockBytes = 0x08;
inline constexpr Integer IdentityReplyLength = 16;
inline constexpr Integer ReadReplyLength = 12;

// The pauses of a session: after the port opens or is purged, before a
// start, and before HeadTime's expiry tells of a silent radio.
inline constexpr Cardinal LinkSettlePauseMs = 50;
inline constexpr Cardinal LinkStartPauseMs = 450;
inline constexpr Cardinal LinkSilencePauseMs = 2500;
// The longest drain waits: after a read session's write about a second,
// after a write session's 2.5 s, both below the port delivery's 3 s
// time-out.
inline constexpr Cardinal LinkReadDrainLimitMs = 1020;
inline constexpr Cardinal LinkWriteDrainLimitMs = 2500;
// Bits a byte takes on the line: start, 8 data, 2 stop.
inline constexpr Integer LinkBitsPerByte = 11;

// The collector's buffer: 51 bytes, of which the first 49 are filled; a
// reply is processed only while at most 48 bytes are collected.
inline constexpr Integer CollectorSize = 51;
inline constexpr Integer CollectorFilled = 49;
inline constexpr Integer CollectorLastProcessed = 48;

// The port operations of a session. The dialogs talk to their TApdComPort
// through it; tests put a scripted port in its place.
class IRadioPort {
 public:
  virtual ~IRadioPort() = default;
  virtual void SetOpen(bool Value) = 0;
  // Port number, baud rate, no parity, 8 data bits, 2 stop bits, in that order.
  virtual void SetLinkSettings(Word ComNumber, Integer Baud) = 0;
  virtual void PurgeInput() = 0;
  virtual void PurgeOutput() = 0;
  virtual bool InputAvailable() = 0;
  virtual Byte ReadInputByte() = 0;
  // Moves what the device has received into the input at once, without
  // waiting for the port's own delivery.
  virtual void FetchArrivedInput() = 0;
  virtual void WriteBlock(const Byte* Block, Integer Length) = 0;
  // Bytes written that have not left the port yet: those it has not handed
  // to its device and those the device still holds (its driver's queue,
  // its transmitter).
  virtual Integer OutputPending() = 0;
};

// The seam over the com-port component.
class TComPortLink : public IRadioPort {
 public:
  explicit TComPortLink(TApdCustomComPort* Port) : Port_(Port) {}
  void SetOpen(bool Value) override;
  void SetLinkSettings(Word ComNumber, Integer Baud) override;
  void PurgeInput() override;
  void PurgeOutput() override;
  bool InputAvailable() override;
  Byte ReadInputByte() override;
  void FetchArrivedInput() override;
  void WriteBlock(const Byte* Block, Integer Length) override;
  Integer OutputPending() override;

 private:
  TApdCustomComPort* Port_;
};

// The port number of a port name: the text from its fourth character on
// ("COM3" gives 3, "COM12" gives 12); 0 when that is no number.
Word LinkPortNumber(const std::string& PortName);

// Whether an exception comes from the port: the serial component's own
// exceptions and the file and device errors a lost device gives.
bool IsPortFailure(const Exception& E);

// A transfer dialog: the components both dialogs' form files hold, the
// session fields they share and the steps they take alike.
class TRadioLinkForm : public TForm {
  VXN_DECLARE_CLASS(TRadioLinkForm)

 public:
  explicit TRadioLinkForm(TComponent* AOwner);
  ~TRadioLinkForm() override;

  // The components of the form file, found by name once it is read.
  TcxProgressBar* pBar = nullptr;
  TcxButton* btnOk = nullptr;
  TcxButton* btnCancel = nullptr;
  TTimer* CloseTime = nullptr;
  TTimer* TryTime = nullptr;
  TTimer* HeadTime = nullptr;
  TApdComPort* myPort = nullptr;

  // Session state: 0 idle, 1 handshake sent, 2 identity requested, 3 block phase.
  Integer SessionState = 0;
  // The collected count at which a reply is processed (0 after a refused identity).
  Integer ExpectedLength = 0;
  std::array<Byte, CollectorSize> Collected{};
  Integer CollectedCount = 0;
  // Counts the exchanges begun (each ExpectReply): a handled reply that
  // answered the awaited one has begun the next exchange or ended the session.
  Cardinal ExchangeCount = 0;
  bool AwaitingAck = false;
  Integer BlockAddress = 0;
  // Set once a failure or port message has been shown in this start;
  // further failure messages are suppressed until the next start.
  bool MessageShown = false;
  // A refused identity is answered once; later bytes of the start are dropped.
  bool IdentityRefused = false;

  // A complete reply, by session state: the handshake's acknowledgement,
  // the identity (accepted or refused), a reply of the block phase. An
  // identity or a reply of the block phase that is not the awaited one
  // whole ends the session as a failing port does.
  void HandleReply();
  // Whether the collected bytes are the awaited reply whole: exactly its
  // length, and a read block's reply headed by the echo of its request.
  bool ReplyIsTheAwaitedOne() const;
  // Whether the identity's radio may take part in the session.
  virtual bool CheckIdentity() = 0;
  // A complete reply of the block phase.
  virtual void StepBlock() = 0;

  // The port the session talks to: myPort unless a test put another in.
  IRadioPort& Port() { return *Port_; }
  void UsePort(IRadioPort* Port) { Port_ = Port ? Port : &ComPortLink_; }

 protected:
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  // The block phase starts: the dialog's own counters to their start.
  virtual void StartBlockPhase() = 0;
  // After a refused identity's "ModError" has been answered.
  virtual void AfterIdentityRefused() {}

  // The port's data-available notice: collects the bytes and handles a
  // complete reply.
  void ReceiveNotice(Word Msg, Word Data);
  // The port closed; a failing port ends the session.
  void ClosePort();
  // CloseTime's expiry: the dialog closes.
  void CloseOnTimer();

  // The link settings of TALL on the port.
  void ApplyLinkSettings();
  // Reads the bytes of a data-available notice into the collector; true
  // when the reply is complete and is to be handled.
  bool CollectReply(Word Msg, Word Data);
  // Reads at most Limit available bytes into the collector; the count read.
  Integer CollectAvailable(Integer Limit);
  // A reply timer's expiry, before it counts as silence: the bytes that have
  // arrived by now are taken and a complete reply handled, because a program
  // held up for longer than the timer's interval finds its answer waiting at
  // the port. True when they answered the exchange the timer waited for.
  bool AnsweredAtExpiry();
  // Expects a reply of that length from now on.
  void ExpectReply(Integer Length);
  // The handshake acknowledged by a byte of this exchange.
  bool HandshakeAcknowledged() const;
  // Identity bytes 1-4 as text.
  std::string IdentityModelCode() const;

  // State 1, expected length 1, then the seven handshake bytes; HeadTime,
  // which the caller armed, counts again from the moment they have left the
  // port.
  void SendProgramHandshake();
  // The handshake's acknowledgement: state 2, the identity requested, its
  // reply timer running.
  void RequestIdentity();
  // Awaiting acknowledgement, expected length 1, 0x06 sent, TryTime running.
  void SendAck();
  void Send(std::initializer_list<Byte> Bytes);
  void SendBlock(const Byte* Block, Integer Length);
  // Sends, arms the reply timer, then waits for the output to drain. Once
  // the request has left the port the timer starts over, so the radio's
  // time to answer counts from when it can have the request; the timer runs
  // during the wait too, so a port that never drains is still reported
  // within the timer's interval after the wait gave up.
  void SendAndAwait(const Byte* Block, Integer Length, TTimer* ReplyTimer);
  // Waits until the last byte written has left the port, at most LimitMs:
  // a pause lasts as long as all but the last pending byte take on the line
  // at the link's rate, and at least 1 ms, so the wait ends within a
  // millisecond of the line going quiet. False when it gave up.
  bool WaitOutputDrained(Cardinal LimitMs);
  // The dialog's own drain wait; false when it gave up.
  virtual bool DrainOutput() = 0;

  // Runs a step of a port event or timer: a failing port ends the session
  // with "ComError"; any other exception is dropped, and the timers then
  // report the silence.
  void RunPortStep(const std::function<void()>& Step);
  // State 0, every timer off, "ComError" unless a message was shown, then
  // the close: for a failing port, and for a reply that is not the awaited
  // one.
  virtual void EndSessionOnPortFailure();
  // Every timer of the dialog off.
  virtual void StopTimers();
  // A timer that found no answer: itself off, state 0, and unless a message
  // was shown, "ComError" and the close.
  void ReportSilence(TTimer* Timer, Cardinal PauseMs);
  // "PortError", with the port's own reason on a second line, once per start.
  void ReportPortError(const Exception& E);

  // Shows a message box with the "Confirmation" caption once the current
  // message (a port delivery above all) has returned: a box never holds up
  // the port's delivery. Boxes and steps run one after the other in the
  // order they were posted, each once the one before has been answered.
  void PostMessageBox(const std::string& Text);
  // Runs Step after the boxes posted before it have been answered.
  void PostAfterMessages(std::function<void()> Step);

 private:
  struct TPendingStep {
    bool ShowBox = false;
    std::string Text;
    std::function<void()> Step;
  };
  void Post(TPendingStep Pending);
  void RunPendingSteps();
  std::deque<TPendingStep> Pending_;
  bool RunningPending_ = false;
  TComPortLink ComPortLink_{nullptr};
  IRadioPort* Port_ = &ComPortLink_;
};
