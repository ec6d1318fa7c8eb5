// A simulated radio. RadioProtocol is the radio's side of the link protocol
// apart from any line: "PROGRAM" -> 0x06; 0x02 -> the 16-byte identity
// (model code in bytes 1-4); 0x06 -> 0x06; 'R' hi lo 0x08 -> 12 bytes ('W'
// hi lo 0x08, then 8 data bytes); 'W' hi lo 0x08 + 8 bytes -> 0x06; 'E' ends
// the session. It keeps a 448-byte memory, can be told to misbehave for a
// whole session, and can disturb single answers on the line (a stray byte
// before or after, a duplicate, a split at every byte, a delay, a pause
// inside, a hang-up). SimulatedRadio serves it on the master side of a
// pseudo-terminal and can pace its answers at the wire rate (2400 baud, 8N2:
// 11 bits a byte); a test's own port can serve it on a fake clock.
//
// On the pseudo-terminal the line behaves as a UART's: a byte the PC wrote
// counts as not yet sent (ClearCommError's output count, through the serial
// layer's seam) until the radio has taken it, which on a paced line is when
// its 11 bits have passed.
//
// The slave side is published as COMn through VXN_COMn for the lifetime of
// the object. A transcript keeps both directions' bytes and the hang-up with
// their monotonic times, so a test measures from the radio's last answer or
// from the moment it hung up.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The radio's side of the protocol: the PC's bytes go in one at a time, and
// the answer to each comes out as pieces, each sent a pause after the one
// before it (the first after the byte that completed the command).
class RadioProtocol {
 public:
  enum class Fault {
    None,
    Silence,              // never answers anything
    WrongHandshakeByte,   // answers the handshake with 0x15 instead of 0x06
    WrongIdentity,        // the identity carries another model code
    SilenceAfterBlock,    // stops answering after FaultBlock read blocks
    HangUpAfterBlock,     // hangs up after FaultBlock read blocks
    StrayInSameBurst,     // answers the handshake with 0x00 0x06 in one write
    StrayInOwnBurst,      // answers the handshake with 0x00, a pause, then 0x06
    OverlongIdentity,     // answers the identity request with 60 bytes in one write
    SilenceAfterWrite,    // stops answering after FaultBlock write blocks
    HangUpAfterWrite,     // hangs up after FaultBlock write blocks
    NakToWrite,           // answers write block FaultBlock (from 0) with 0x15 and keeps it out of memory
  };

  // What can happen to one answer on the line. Ms is a pause; for a stray
  // byte or a duplicate, 0 puts it into the answer's own burst.
  enum class LineFault {
    StrayBefore,     // Byte comes Ms before the answer
    StrayAfter,      // Byte comes Ms after the answer
    Duplicated,      // the answer comes again Ms after itself
    SplitEveryByte,  // each byte of the answer comes Ms after the one before
    Delayed,         // the answer comes Ms later than it would
    PausedInside,    // the answer stops after its first byte for Ms
    HangUp,          // the radio carries the command out and hangs up instead of answering
  };
  // A line fault of the answer numbered Answer in its session (0: the
  // handshake's; see the numbering below). Each is used once.
  struct LineFaultAt {
    int Answer = 0;
    LineFault Kind = LineFault::Delayed;
    uint8_t Byte = 0;
    int Ms = 0;
  };
  // Part of an answer: its bytes, sent PauseMs after the piece before; or
  // the hang-up.
  struct Piece {
    int PauseMs = 0;
    std::vector<uint8_t> Bytes;
    bool HangUp = false;
  };

  static constexpr int MemorySize = 448;
  // The answers of a session, numbered from 0: the handshake's 0x06, the
  // identity, the start's 0x06, then in a read each block's reply and the
  // 0x06 after it, in a write each block's 0x06.
  static constexpr int AnswerToRead(int block) { return 3 + 2 * block; }
  static constexpr int AckAfterRead(int block) { return 4 + 2 * block; }
  static constexpr int AckOfWrite(int block) { return 3 + block; }

  // Model code: four ASCII characters. The memory holds Pattern.
  explicit RadioProtocol(std::string modelCode = "N41A");

  void SetFault(Fault fault, int block = 0) {
    fault_ = fault;
    faultBlock_ = block;
  }
  void AddLineFault(const LineFaultAt& fault) { lineFaults_.push_back(fault); }
  // The radio's memory from now on (MemorySize bytes; its identity block at
  // 0x170 is read like any other). The identity answer keeps the model code.
  void SetMemory(const std::vector<uint8_t>& memory);
  const std::vector<uint8_t>& Memory() const { return memory_; }
  // The bytes a memory holds at radio addresses 0..count-1 unless set.
  static std::vector<uint8_t> Pattern(int count);

  // The radio takes the PC's next byte; its answer to it, if any.
  std::vector<Piece> Take(uint8_t byte);

  int BlocksRead() const { return blocksRead_; }
  int BlocksWritten() const { return blocksWritten_; }
  bool SessionEnded() const { return ended_; }
  bool HungUp() const { return hungUp_; }

 private:
  // The answer numbered next in the session, with its line faults.
  std::vector<Piece> Answer(std::vector<uint8_t> bytes);
  static void Disturb(std::vector<Piece>& pieces, const std::vector<uint8_t>& answer, const LineFaultAt& fault);
  // Stops answering, or hangs up, as the fault says.
  std::vector<Piece> FailInBlockPhase(bool hangUp);

  std::string modelCode_;
  std::vector<uint8_t> memory_;
  Fault fault_ = Fault::None;
  int faultBlock_ = 0;
  std::vector<LineFaultAt> lineFaults_;
  std::vector<uint8_t> pending_;  // the command being collected
  int phase_ = 0;                 // 0 handshake, 1 identity, 2 start, 3 blocks
  int answers_ = 0;               // answers begun in this session
  int blocksRead_ = 0;
  int blocksWritten_ = 0;
  bool ended_ = false;
  bool silent_ = false;
  bool hungUp_ = false;
};

class SimulatedRadio {
 public:
  using Fault = RadioProtocol::Fault;
  using LineFault = RadioProtocol::LineFault;
  using LineFaultAt = RadioProtocol::LineFaultAt;

  // One byte on the line, or the hang-up, with its time.
  struct Event {
    enum Kind { FromPc, FromRadio, HungUp } What;
    uint8_t Byte;
    std::chrono::steady_clock::time_point Time;
  };

  static constexpr int MemorySize = RadioProtocol::MemorySize;

  // Publishes the slave as COM<comNumber>. Model code: four ASCII characters.
  explicit SimulatedRadio(int comNumber, std::string modelCode = "N41A");
  ~SimulatedRadio();
  SimulatedRadio(const SimulatedRadio&) = delete;
  SimulatedRadio& operator=(const SimulatedRadio&) = delete;

  void SetFault(Fault fault, int block = 0);
  void AddLineFault(const LineFaultAt& fault);
  // Paces every byte at 11 bits at the given baud rate (0: no pacing): a
  // byte from the PC is taken, and a byte of the radio sent, 11 bit times
  // after the later of its arrival and the end of the byte before it on the
  // line, in either direction (a pseudo-terminal hands the PC's bytes over
  // at once), so a session lasts what it lasts on the wire.
  void SetPacing(int baud) { pacingBaud_ = baud; }

  // The radio's memory from now on (see RadioProtocol::SetMemory).
  void SetMemory(const std::vector<uint8_t>& memory);
  // Starts answering; unless SetMemory was called, the memory holds the
  // pattern byte(i) = i * 7 + 3.
  void Start();
  // Stops answering and closes the master (a hang-up seen from the slave).
  void HangUp();

  const std::string& SlavePath() const { return slavePath_; }
  // Bytes sent that no reader of the slave has taken from the line yet (a
  // hang-up discards them); -1 after the hang-up.
  int PendingOnSlave() const;
  // Bytes the PC wrote that the radio has not taken yet (0 after the
  // hang-up): what the PC's port still has to send. Counts the bytes the
  // kernel still carries from the slave to the master as well.
  int UnsentByPc();
  int Master() const { return master_; }
  std::vector<uint8_t> Memory() const;
  static std::vector<uint8_t> Pattern(int count) { return RadioProtocol::Pattern(count); }
  // Everything received from the PC so far.
  std::vector<uint8_t> Received() const;
  // Both directions and the hang-up, in order.
  std::vector<Event> Transcript() const;
  // Waits until the transcript holds more than Seen events, at most
  // Timeout; the count it holds then.
  size_t WaitForEvents(size_t Seen, std::chrono::milliseconds Timeout) const;
  int BlocksRead() const;
  int BlocksWritten() const;
  bool SessionEnded() const;

 private:
  void Run();
  void Send(const std::vector<uint8_t>& bytes);
  void Handle(uint8_t byte);
  void Record(Event::Kind kind, uint8_t byte);
  // Lets that time pass unless the radio is stopped first.
  void Pause(int ms);
  // Closes both of the radio's descriptors; called under lock_.
  void CloseLine();

  int comNumber_;
  std::string envName_;
  std::string slavePath_;
  int master_ = -1;
  int slaveKeeper_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> pacingBaud_{0};
  mutable std::mutex lock_;
  mutable std::condition_variable recorded_;  // told of every event of the transcript
  RadioProtocol protocol_;                    // under lock_
  std::vector<uint8_t> received_;
  std::vector<Event> transcript_;
  // Paces a byte on the line: it ends 11 bit times after the later of the
  // moment it was ready (arrived from the PC, or the answer it belongs to
  // began) and the end of the byte before it, in either direction; waits
  // until then. A late wake-up is not passed on to the bytes after it.
  void PaceOnLine(int baud, std::chrono::steady_clock::time_point ready);
  std::chrono::steady_clock::time_point lineEnd_{};  // end of the latest byte on the line
  // A byte read off the master, with the moment it was.
  struct LineByte {
    uint8_t Byte;
    std::chrono::steady_clock::time_point Arrived;
  };
  // Reads what the master holds into line_, until its poll, which first
  // hands over what a pseudo-terminal still carries from the slave in its
  // deferred step, shows nothing more; the count read. Caller holds lock_.
  size_t TakeLineLocked();
  std::deque<LineByte> line_;  // read off the master, not yet begun by the radio
  std::atomic<int> untaken_{0};  // begun by the radio, not yet taken
};
