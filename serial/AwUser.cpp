/*
 * Implements the platform-independent half of a serial port dispatcher. Each instance claims a
 * slot in a process-wide registry, and the slot's index is its handle. It opens the device through
 * abstract platform operations, then keeps an InputRingSize input ring and an output ring sized by
 * the transmit size. Every line-setting change goes through WriteSettingsRecordWithLines, which
 * puts the tracked DTR and RTS states back after the write. Teardown runs BeforeDestruction, which
 * releases the port and waits for the workers, and then the destructor, which frees the handle
 * slot.
 */
#include "serial/AwUser.h"

#include <algorithm>
#include <cstring>

#include "serial/AdExcept.h"
#include "platform/rtl/Clock.h"
#include "serial/OoMisc.h"
#include "platform/win/Windows.h"

VXN_IMPLEMENT_CLASS(TApdBaseDispatcher, TObject)

namespace {

// Allocated once and never freed, so a dispatcher destroyed during static teardown can still lock
// it.
TCriticalSection& RegistryLock() {
  static TCriticalSection* lock = new TCriticalSection;  // lives for the whole run
  return *lock;
}

// Entry i holds the dispatcher whose handle is i; null marks a freed slot that the next
// constructor reuses.
std::vector<TApdBaseDispatcher*>& Registry() {
  static std::vector<TApdBaseDispatcher*>* list = new std::vector<TApdBaseDispatcher*>;
  return *list;
}

// Scoped Enter/Leave, so every early return below leaves the lock; copying is deleted so one guard
// leaves exactly once.
struct LockGuard {
  explicit LockGuard(TCriticalSection& l) : lock(l) { lock.Enter(); }
  ~LockGuard() { lock.Leave(); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;
  TCriticalSection& lock;
};

// Driver codes 0xFF10-0xFF27; 0 keeps the code.
constexpr Cardinal kBaudCodes[24] = {110,  300, 600, 1200,  2400, 4800, 9600, 14400, 19200, 0, 0, 38400,
                                     0,    0,   0,   56000, 0,    0,    0,    128000, 0,    0, 0, 256000};

constexpr Integer kEscSetRTS = 3;
constexpr Integer kEscClrRTS = 4;
constexpr Integer kEscSetDTR = 5;
constexpr Integer kEscClrDTR = 6;

}  // namespace

// Example: 0xFF14 indexes kBaudCodes[4] and gives 2400; 0xFF19 hits a zero entry and comes back
// unchanged; 9600 is outside both ranges and passes through.
Cardinal MapBaudCode(Cardinal Baud) {
  if (Baud == 0xFEFF) return 115200;
  if (Baud >= 0xFF10 && Baud <= 0xFF27) {
    Cardinal rate = kBaudCodes[Baud - 0xFF10];
    return rate ? rate : Baud;
  }
  return Baud;
}

TCriticalSection& PortListLock() {
  return RegistryLock();
}

// Takes no lock itself, so the result stays valid only while the caller holds PortListLock;
// out-of-range handles give null instead of indexing past the list.
TApdBaseDispatcher* DispatcherOfHandle(Integer Handle) {
  auto& list = Registry();
  if (Handle < 0 || Handle >= static_cast<Integer>(list.size())) return nullptr;
  return list[Handle];
}

// Life -------------------------------------------------------------------------------

TApdBaseDispatcher::TApdBaseDispatcher(TComponent* Owner) : Owner_(Owner) {
  // The first null slot is reused before the list grows, so no existing dispatcher's handle ever
  // shifts. Example: with [A, null, C] a new dispatcher gets handle 1.
  LockGuard guard(RegistryLock());
  auto& list = Registry();
  auto empty = std::find(list.begin(), list.end(), nullptr);
  if (empty != list.end()) {
    *empty = this;
    Handle_ = static_cast<Integer>(empty - list.begin());
  } else {
    list.push_back(this);
    Handle_ = static_cast<Integer>(list.size()) - 1;
  }
}

// Released_ makes a second call a no-op. When a delivery deferred the close, ReleasePort already
// closed the device, so only the primitive release is left.
void TApdBaseDispatcher::BeforeDestruction() {
  if (Released_) return;
  Released_ = true;
  if (ClosePending_)
    ReleasePortPrim();
  else
    ReleasePort();
  // Worker threads end by sending their last messages to this thread.
  while (RunningThreads > 0) {
    // Each pass handles one pending message, so a worker sending its last message can finish and
    // lower RunningThreads.
    PumpOneMessage();
    YieldSlice();
  }
}

TApdBaseDispatcher::~TApdBaseDispatcher() {
  LockGuard guard(RegistryLock());
  auto& list = Registry();
  // Clears the slot only if it still points here, then pops trailing nulls. Example: [A, B, C]
  // becomes [A, null, C] when B goes, and [A] when C goes next.
  if (Handle_ >= 0 && Handle_ < static_cast<Integer>(list.size()) && list[Handle_] == this) list[Handle_] = nullptr;
  while (!list.empty() && list.back() == nullptr) list.pop_back();
}

void TApdBaseDispatcher::ReleasePortPrim() {
  {
    LockGuard guard(DispatcherLock_);
    // Threads stop before the rings are freed, so no worker is still filling or draining a
    // released buffer.
    if (ThreadsStarted) StopThreads();
  }
  // A ring lock is never taken while the dispatcher lock is held.
  {
    LockGuard in(InputLock_);
    // Swapping with an empty vector releases the storage; InBuff.empty() then tells InputCount,
    // InputReady and FillInputRing that the port is closed.
    std::vector<Byte>().swap(InBuff);
  }
  {
    LockGuard out(OutputLock_);
    std::vector<Byte>().swap(OutBuff);
  }
}

void TApdBaseDispatcher::ApplyThreadBoost() {}

void TApdBaseDispatcher::RecomputeDeliveryNeed(Integer Mode) {
  LockGuard guard(DispatcherLock_);
  if (Mode == 1) PortHandlerInstalled = true;
  if (Mode == 2) PortHandlerInstalled = false;
  // Modes 1 and 2 set or clear the port-handler flag; any other mode only recomputes. Service is
  // needed with more than one window handler or with a port handler.
  HandlerServiceNeeded_ = WindowHandlerCount > 1 || PortHandlerInstalled;
}

// Opening and closing -----------------------------------------------------------------

Integer TApdBaseDispatcher::DispatcherOpenDevice(const std::string& DeviceName, Cardinal Baud, Word Options,
                                                 Integer TransmitSize, Integer ReceiveSize, Integer StopBits,
                                                 Integer DataBits, Integer Parity) {
  // Per-open state is reset so a reopened dispatcher starts with empty rings and no pending close;
  // clearing Released_ lets BeforeDestruction release again.
  DeviceName_ = DeviceName;
  Released_ = false;
  InHead = InTail = OutHead = OutTail = 0;
  InBuffFull = OutBuffFull = false;
  InDelivery_ = false;
  ClosePending_ = false;
  DataMessage = false;
  HandlersDeleted = false;
  DeviceEventReady = std::make_unique<TEvent>(false, false);
  PassDone = std::make_unique<TEvent>(false, false);
  GeneralEvent = std::make_unique<TEvent>(false, false);
  OutputQueued = std::make_unique<TEvent>(false, false);
  WriteDone = std::make_unique<TEvent>(true, false);
  PurgeOutputEvent = std::make_unique<TEvent>(false, false);

  Integer opened = OpenHandle(DeviceName, ReceiveSize, TransmitSize);
  if (opened < 0) {
    // ecOutOfMemory passes through; any other failure becomes the negated system error, read
    // before ReleasePort runs more system calls.
    Integer result = opened == ecOutOfMemory ? ecOutOfMemory : -static_cast<Integer>(win::GetLastError());
    ReleasePort();
    return result;
  }
  // Set here so that ReleasePort closes the device on every later failure path.
  DeviceOpen = true;

  Integer sized = SizeQueues(ReceiveSize, TransmitSize);
  if (sized != 0) {
    ReleasePort();
    return sized;
  }

  // The input ring always holds InputRingSize bytes, whatever ReceiveSize is. A zero or negative
  // TransmitSize gives an empty output ring, which WriteOutputBlock refuses.
  InBuff.assign(InputRingSize, 0);
  OutBuff.assign(std::max<Integer>(TransmitSize, 0), 0);
  ReceiveSize_ = ReceiveSize;
  TransmitSize_ = TransmitSize;
  LineErrors_ = 0;
  RS485Mode_ = false;

  ReadSettingsRecord(SettingsRecord);
  // An automatic line is driven by the driver, so only the other lines take the asserted state
  // from Options.
  DTRFlowControlled_ = (Options & ipAutoDTR) != 0;
  if (!DTRFlowControlled_) SetDTRLine((Options & ipAssertDTR) != 0);
  RTSFlowControlled_ = (Options & ipAutoRTS) != 0;
  if (!RTSFlowControlled_) SetRTSLine((Options & ipAssertRTS) != 0);

  DataScanPos = 0;
  LengthTrigger = 0;
  NotifyPos = 0;
  ReadAheadCount = ReadAheadMax = 0;
  ModemStatus_ = 0;
  // Masking with 0xF0 starts the session with every change flag clear.
  RefreshModemStatus(0xF0);
  // ApplyLineSettings scales its settle pause by LastBaud_, so it is seeded before the first call.
  LastBaud_ = 115200;

  Integer applied = ApplyLineSettings(Baud, Parity, StopBits, DataBits);
  if (applied != 0) {
    ReleasePort();
    return applied;
  }
  CollectDeviceStatus();
  LogStart = MillisecondClock();
  // Threads start only after every step succeeded; each failure above returns after ReleasePort
  // without starting them.
  StartThreads();
  return 0;
}

void TApdBaseDispatcher::ReleasePort() {
  if (DeviceOpen) {
    // Both purges run while the handle is still open, before CloseDevice.
    PurgeOutputRing();
    PurgeInputRing();
    CloseDevice();
    DeviceOpen = false;
  }
  // During a delivery, freeing the rings and stopping the threads is deferred; ClosePending_
  // records that ReleasePortPrim is still owed, and BeforeDestruction honours it.
  if (InDelivery_)
    ClosePending_ = true;
  else
    ReleasePortPrim();
}

// Line settings ---------------------------------------------------------------------------

Integer TApdBaseDispatcher::ApplyLineSettings(Cardinal Baud, Integer Parity, Integer StopBits, Integer DataBits) {
  win::BYTE targetParity, targetSize, targetStop;
  Cardinal targetBaud;
  {
    // Targets are worked out under the lock, but the lock is dropped before the drain wait so
    // other callers are not held for seconds.
    LockGuard guard(DispatcherLock_);
    ReadSettingsRecord(SettingsRecord);
    targetBaud = Baud == 0 ? SettingsRecord.BaudRate : Baud;
    targetParity = Parity == KeepParity ? SettingsRecord.Parity : static_cast<win::BYTE>(Parity);
    targetSize = DataBits == KeepDataBits ? SettingsRecord.ByteSize : static_cast<win::BYTE>(DataBits);
    if (StopBits == KeepStopBits) {
      targetStop = SettingsRecord.StopBits;
    } else {
      // KeepStopBits was handled above, so any other value is forced to 1 or 2: 0 gives one stop
      // bit, 7 gives two.
      Integer stops = std::clamp<Integer>(StopBits, 1, 2);
      targetStop = stops == 1 ? win::ONESTOPBIT : win::TWOSTOPBITS;
    }
    if (targetSize == 5) targetStop = win::ONE5STOPBITS;
    // When nothing differs, 0 is returned with no drain, pause or write.
    if (targetBaud == SettingsRecord.BaudRate && targetParity == SettingsRecord.Parity &&
        targetSize == SettingsRecord.ByteSize && targetStop == SettingsRecord.StopBits)
      return 0;
  }

  // Let what is queued leave at the old settings before they change.
  for (Integer pauses = 0; OutputCount() > 0 && pauses < 5000; ++pauses) ::Sleep(2);
  // bits is ByteSize plus two, one more with parity and one more for a stop setting other than
  // one; units is rounded up to whole milliseconds. Example: 9600 8N1 gives 1041*10*18 = 187380, a
  // 19 ms sleep; 115200 gives 15480, 2 ms.
  if (LastBaud_ > 0) {
    Integer bits = SettingsRecord.ByteSize + 2;
    if (SettingsRecord.Parity != win::NOPARITY) ++bits;
    if (SettingsRecord.StopBits != win::ONESTOPBIT) ++bits;
    Int64 units = static_cast<Int64>(10000000 / LastBaud_) * bits * 18;
    if (units < 10000) units *= 2;
    ::Sleep(static_cast<Cardinal>((units + 9999) / 10000));
  }

  LockGuard guard(DispatcherLock_);
  // Read again because the record may have changed while the lock was dropped; only the four line
  // fields are overwritten.
  ReadSettingsRecord(SettingsRecord);
  SettingsRecord.BaudRate = targetBaud;
  SettingsRecord.Parity = targetParity;
  SettingsRecord.ByteSize = targetSize;
  SettingsRecord.StopBits = targetStop;
  return WriteSettingsRecordWithLines(SettingsRecord);
}

void TApdBaseDispatcher::ReadLineSettings(Cardinal& Baud, Integer& Parity, Integer& DataBits, Integer& StopBits) {
  LockGuard guard(DispatcherLock_);
  ReadSettingsRecord(SettingsRecord);
  Baud = MapBaudCode(SettingsRecord.BaudRate);
  Parity = SettingsRecord.Parity;
  DataBits = SettingsRecord.ByteSize;
  // Any stop setting other than one, 1.5 included, reports as 2.
  StopBits = SettingsRecord.StopBits == win::ONESTOPBIT ? 1 : 2;
}

Integer TApdBaseDispatcher::WriteSettingsRecordWithLines(win::DCB& Record) {
  // Lines not under flow control carry their tracked state in the record, so the write does not
  // flip them.
  if (!DTRFlowControlled_) Record.fDtrControl = DTRState_ ? win::DTR_CONTROL_ENABLE : win::DTR_CONTROL_DISABLE;
  if (!RTSFlowControlled_) Record.fRtsControl = RTSState_ ? win::RTS_CONTROL_ENABLE : win::RTS_CONTROL_DISABLE;
  Integer result = WriteSettingsRecord(Record);
  LastBaud_ = MapBaudCode(Record.BaudRate);
  SetDTRLine(DTRState_);
  // In RS485 mode RTS is not signalled, because SetHardwareFlow gives it toggle control.
  if (!RS485Mode_) SetRTSLine(RTSState_);
  return result;
}

Integer TApdBaseDispatcher::SetDTRLine(bool On) {
  // Returns 1 without signalling; a refused SignalLine leaves DTRState_ unchanged.
  if (DTRFlowControlled_) return 1;
  if (SignalLine(On ? kEscSetDTR : kEscClrDTR) < 0) return ecBadArgument;
  DTRState_ = On;
  return 0;
}

Integer TApdBaseDispatcher::SetRTSLine(bool On) {
  if (RTSFlowControlled_) return 1;
  if (SignalLine(On ? kEscSetRTS : kEscClrRTS) < 0) return ecBadArgument;
  RTSState_ = On;
  return 0;
}

Integer TApdBaseDispatcher::SetHardwareFlow(Integer Full, Integer Resume, Word Options) {
  // Full must be at least Resume and no more than the receive size.
  if (Full < Resume || Full > ReceiveSize_) return ecBadArgument;
  LockGuard guard(DispatcherLock_);
  ReadSettingsRecord(SettingsRecord);
  win::DCB& r = SettingsRecord;
  // Starts from no output flow and both lines disabled, then turns on only what Options asks for;
  // a line not handshaking keeps its tracked state.
  r.fOutxCtsFlow = 0;
  r.fOutxDsrFlow = 0;
  r.fDtrControl = win::DTR_CONTROL_DISABLE;
  r.fRtsControl = win::RTS_CONTROL_DISABLE;
  DTRFlowControlled_ = RTSFlowControlled_ = false;
  if (Options & hfUseDTR) {
    r.fDtrControl = win::DTR_CONTROL_HANDSHAKE;
    DTRFlowControlled_ = true;
  } else if (DTRState_) {
    r.fDtrControl = win::DTR_CONTROL_ENABLE;
  }
  if (Options & hfUseRTS) {
    r.fRtsControl = win::RTS_CONTROL_HANDSHAKE;
    RTSFlowControlled_ = true;
  } else if (RTSState_) {
    r.fRtsControl = win::RTS_CONTROL_ENABLE;
  }
  if (RS485Mode_) {
    // RS485 overrides the RTS choice with toggle mode and marks RTS flow controlled, so SetRTSLine
    // then returns 1.
    r.fRtsControl = win::RTS_CONTROL_TOGGLE;
    RTSFlowControlled_ = true;
  }
  // Example: ReceiveSize 4096, Full 3000 and Resume 1000 give XoffLim 1096 and XonLim 1000.
  r.XoffLim = static_cast<win::WORD>(ReceiveSize_ - Full);
  r.XonLim = static_cast<win::WORD>(Resume);
  if (Options & hfRequireDSR) r.fOutxDsrFlow = 1;
  if (Options & hfRequireCTS) r.fOutxCtsFlow = 1;
  return WriteSettingsRecordWithLines(r);
}

Integer TApdBaseDispatcher::SetSoftwareFlow(Integer Full, Integer Resume, Word Mode) {
  if (Full < Resume || Full > ReceiveSize_) return ecBadArgument;
  LockGuard guard(DispatcherLock_);
  ReadSettingsRecord(SettingsRecord);
  win::DCB& r = SettingsRecord;
  // Only turns directions on, with the standard XON 17 and XOFF 19 characters. A direction not in
  // Mode keeps its setting; SoftwareFlowOff clears both.
  if (Mode & sfReceiveFlow) {
    r.fInX = 1;
    r.XoffLim = static_cast<win::WORD>(ReceiveSize_ - Full);
    r.XonLim = static_cast<win::WORD>(Resume);
    r.XonChar = 17;
    r.XoffChar = 19;
  }
  if (Mode & sfTransmitFlow) {
    r.fOutX = 1;
    r.XonChar = 17;
    r.XoffChar = 19;
  }
  return WriteSettingsRecordWithLines(r);
}

Integer TApdBaseDispatcher::SoftwareFlowOff() {
  LockGuard guard(DispatcherLock_);
  ReadSettingsRecord(SettingsRecord);
  SettingsRecord.fInX = 0;
  SettingsRecord.fOutX = 0;
  return WriteSettingsRecordWithLines(SettingsRecord);
}

Integer TApdBaseDispatcher::SetXOnXOffChars(char XOn, char XOff) {
  LockGuard guard(DispatcherLock_);
  ReadSettingsRecord(SettingsRecord);
  SettingsRecord.XonChar = XOn;
  SettingsRecord.XoffChar = XOff;
  return WriteSettingsRecordWithLines(SettingsRecord);
}

void TApdBaseDispatcher::SetRS485Mode(bool On) {
  LockGuard guard(DispatcherLock_);
  // Only the flag changes; toggle control reaches the record at the next SetHardwareFlow.
  RS485Mode_ = On;
  // The output thread's priority follows (one step up while on); this
  // platform takes priorities without effect, and needs no base address.
  ApplyThreadBoost();
}

Integer TApdBaseDispatcher::SizeQueues(Integer ReceiveSize, Integer TransmitSize) {
  if (!SizeDeviceQueues(ReceiveSize, TransmitSize)) return -static_cast<Integer>(win::GetLastError());
  return 0;
}

// Input ring -------------------------------------------------------------------------------

Integer TApdBaseDispatcher::InputCount() {
  LockGuard guard(InputLock_);
  if (InBuff.empty()) return 0;
  // Example: InHead 10 and InTail 8190 give (10 - 8190 + 8192) % 8192 = 12; head equal to tail is
  // empty unless InBuffFull.
  Integer count = InBuffFull ? InputRingSize : (InHead - InTail + InputRingSize) % InputRingSize;
  if (DataMessage) count -= ReadAheadCount;
  return std::max<Integer>(count, 0);
}

Integer TApdBaseDispatcher::PeekInputByte(Integer N) {
  LockGuard guard(InputLock_);
  if (N < 1 || InputCount() < N) return ecBufferIsEmpty;
  Integer skip = DataMessage ? ReadAheadCount : 0;
  // N = 1 is the byte TakeInputByte would give next, past any read-ahead.
  return InBuff[(InTail + skip + N - 1) % InputRingSize];
}

Integer TApdBaseDispatcher::TakeInputByte() {
  LockGuard guard(InputLock_);
  if (InputCount() < 1) return ecBufferIsEmpty;
  if (DataMessage) {
    // Inside a data message the tail stays put; EndDataMessage moves it.
    ++ReadAheadCount;
    return InBuff[(InTail + ReadAheadCount - 1) % InputRingSize];
  }
  Byte b = InBuff[InTail];
  InTail = (InTail + 1) % InputRingSize;
  InBuffFull = false;
  return b;
}

bool TApdBaseDispatcher::InputReady() {
  LockGuard guard(InputLock_);
  if (InBuff.empty()) return false;
  if (DataMessage) return InputCount() > 0;
  return InHead != InTail || InBuffFull;
}

void TApdBaseDispatcher::FillInputRing() {
  {
    LockGuard guard(InputLock_);
    if (InBuff.empty() || InBuffFull) return;
  }
  // The status query takes the output lock, so it runs before the input lock
  // is taken: a thread never holds both ring locks.
  Integer waiting = static_cast<Integer>(CollectDeviceStatus().cbInQue);
  if (waiting <= 0) return;
  LockGuard guard(InputLock_);
  if (InBuff.empty() || InBuffFull) return;
  // Reads one contiguous span: to the buffer end when the head is at or past the tail, otherwise
  // up to the tail.
  Integer room = InHead >= InTail ? InputRingSize - InHead : InTail - InHead;
  Integer wanted = std::min(waiting, room);
  Integer got = ReadDevice(InBuff.data() + InHead, wanted);
  if (got < 0) got = 0;
  InHead = (InHead + got) % InputRingSize;
  if (got > 0 && InHead == InTail) InBuffFull = true;
  // When the first read ended at the buffer end and more waits, the start fills up to the tail.
  // Example: head 8000, tail 100, 300 waiting: 192 bytes wrap the head to 0, then 100 more reach
  // the tail and set InBuffFull.
  if (got == wanted && waiting > got && !InBuffFull && InHead == 0 && InTail > 0) {
    Integer second = std::min(waiting - got, InTail);
    Integer more = ReadDevice(InBuff.data(), second);
    if (more > 0) {
      InHead = more % InputRingSize;
      if (InHead == InTail) InBuffFull = true;
    }
  }
}

void TApdBaseDispatcher::PurgeInputRing() {
  PurgeQueue(1);
  LockGuard guard(InputLock_);
  if (DataMessage) {
    // The delivery's end skips everything; the full flag goes with it there.
    Integer content = InBuffFull ? InputRingSize : (InHead - InTail + InputRingSize) % InputRingSize;
    ReadAheadCount = ReadAheadMax = content;
    return;
  }
  // Outside a message the ring empties at once by moving the tail to the head.
  InTail = InHead;
  ReadAheadCount = 0;
  InBuffFull = false;
}

void TApdBaseDispatcher::BeginDataMessage() {
  LockGuard guard(InputLock_);
  DataMessage = true;
  ReadAheadCount = 0;
  ReadAheadMax = 0;
}

void TApdBaseDispatcher::NextDataHandler() {
  LockGuard guard(InputLock_);
  // The next handler rereads from the same tail; the largest amount any handler took is kept.
  ReadAheadMax = std::max(ReadAheadMax, ReadAheadCount);
  ReadAheadCount = 0;
}

bool TApdBaseDispatcher::EndDataMessage(Integer Announced) {
  LockGuard guard(InputLock_);
  ReadAheadMax = std::max(ReadAheadMax, ReadAheadCount);
  DataMessage = false;
  if (ReadAheadMax > 0) {
    // Example: handlers that read 5 and 3 bytes advance the tail by 5; the result is true when 5
    // were announced.
    InTail = (InTail + ReadAheadMax) % InputRingSize;
    InBuffFull = false;
  }
  bool all = Announced < 0 || ReadAheadMax == Announced;
  ReadAheadCount = 0;
  ReadAheadMax = 0;
  return all;
}

// Output ring ----------------------------------------------------------------------------

Integer TApdBaseDispatcher::OutputRingCount() const {
  // Checked first because a full ring has head equal to tail, which the formula counts as zero.
  if (OutBuffFull) return TransmitSize_;
  if (OutBuff.empty()) return 0;
  return (OutHead - OutTail + TransmitSize_) % TransmitSize_;
}

void TApdBaseDispatcher::CopyToOutputRing(const Byte* Block, Integer Length) {
  // Example: TransmitSize 1024, OutHead 1000, Length 50: 24 bytes go at the end, 26 at the start,
  // and OutHead becomes 26.
  Integer first = std::min(Length, TransmitSize_ - OutHead);
  std::memcpy(OutBuff.data() + OutHead, Block, first);
  if (first < Length) std::memcpy(OutBuff.data(), Block + first, Length - first);
  OutHead = (OutHead + Length) % TransmitSize_;
}

Integer TApdBaseDispatcher::WriteOutputBlock(const Byte* Block, Integer Length) {
  if (Length <= 0) return 0;
  {
    LockGuard guard(OutputLock_);
    if (OutBuff.empty()) return ecOutputBufferTooSmall;
    // The device counts the ring's bytes; Replace restarts the error bits from this query.
    // Example: 1024 - 1000 leaves 24, so a 24-byte block fits and marks the ring full.
    Integer free = TransmitSize_ - static_cast<Integer>(CollectDeviceStatus(true).cbOutQue);
    if (free < Length) return ecOutputBufferTooSmall;
    bool fills = Length == free;
    Integer queued = QueueOutput(Block, Length);
    if (queued <= 0) return ecPutBlockFail;
    if (fills) OutBuffFull = true;
    OutputSent = true;
  }
  return 0;
}

Integer TApdBaseDispatcher::OutputCount() {
  LockGuard guard(OutputLock_);
  return static_cast<Integer>(CollectDeviceStatus().cbOutQue);
}

Integer TApdBaseDispatcher::UnsentCount() {
  // Both counts of one query: no other query replaces the device's between.
  LockGuard guard(OutputLock_);
  const win::COMSTAT stat = CollectDeviceStatus();
  return static_cast<Integer>(stat.cbOutQue) + DeviceUnsent_;
}

Integer TApdBaseDispatcher::OutputFree() {
  return TransmitSize_ - OutputCount();
}

void TApdBaseDispatcher::PurgeOutputRing() {
  PurgeQueue(0);
}

// Status ---------------------------------------------------------------------------------

win::COMSTAT TApdBaseDispatcher::CollectDeviceStatus(bool Replace) {
  // The query takes the output lock, so it runs before the dispatcher lock.
  win::COMSTAT stat;
  // Only the five line-error bits, 0x01 to 0x10, are kept.
  Byte errors = static_cast<Byte>(QueryDeviceStatus(stat) & 0x1F);
  LockGuard guard(DispatcherLock_);
  DeviceStatus = stat;
  LineErrors_ = Replace ? errors : static_cast<Byte>(LineErrors_ | errors);
  return stat;
}

Integer TApdBaseDispatcher::TakeLineError() {
  LockGuard guard(DispatcherLock_);
  Integer result = 0;
  // One error per call, by priority: overflow 1, overrun 2, parity 3, framing 4, break 9. Any
  // result clears the four non-break flags together; break stays until TakeLineBreak.
  if (LineErrors_ & leRxOverflow)
    result = 1;
  else if (LineErrors_ & leOverrun)
    result = 2;
  else if (LineErrors_ & leParity)
    result = 3;
  else if (LineErrors_ & leFraming)
    result = 4;
  else if (LineErrors_ & leBreak)
    result = 9;
  if (result != 0) LineErrors_ &= static_cast<Byte>(~(leRxOverflow | leOverrun | leParity | leFraming));
  return result;
}

bool TApdBaseDispatcher::TakeLineBreak() {
  LockGuard guard(DispatcherLock_);
  bool seen = (LineErrors_ & leBreak) != 0;
  LineErrors_ &= static_cast<Byte>(~leBreak);
  return seen;
}

Byte TApdBaseDispatcher::RefreshModemStatus(Byte Mask) {
  LockGuard guard(DispatcherLock_);
  Byte lines = static_cast<Byte>(ReadModemLines() & 0xF0);
  // Lines refresh the high nibble, the low nibble's flags stay, and a ring seen by the event
  // thread is latched once into RingMask.
  ModemStatus_ = static_cast<Byte>(lines | (ModemStatus_ & 0x0F));
  if (RingSeen_.exchange(false)) ModemStatus_ |= RingMask;
  // Gives the status before masking; Mask picks what survives, so 0xF0 clears every change flag.
  Byte before = ModemStatus_;
  ModemStatus_ &= Mask;
  return before;
}

void TApdBaseDispatcher::UpdateModemDeltas() {
  LockGuard guard(DispatcherLock_);
  Byte oldLines = ModemStatus_ & 0xF0;
  RefreshModemStatus(0xFF);
  Byte newLines = ModemStatus_ & 0xF0;
  // Old and new lines XORed and shifted into the low nibble replace it. Example: old 0x30, new
  // 0x10 give 0x02, DeltaDSRMask.
  ModemStatus_ = static_cast<Byte>(newLines | ((oldLines ^ newLines) >> 4));
}
