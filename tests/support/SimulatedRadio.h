// A radio on the master side of a pseudo-terminal. It answers the radio's
// side of the link protocol: "PROGRAM" -> 0x06; 0x02 -> the 16-byte identity
// (model code in bytes 1-4); 0x06 -> 0x06; 'R' hi lo 0x08 -> 12 bytes (4 echo
// bytes, then 8 data bytes); 'W' hi lo 0x08 + 8 bytes -> 0x06; 'E' ends the
// session. It keeps a 448-byte memory, can pace its answers at the wire rate
// (2400 baud, 8N2: 11 bits a byte) and can be told to misbehave.
//
// The line behaves as a UART's: a byte the PC wrote counts as not yet sent
// (ClearCommError's output count, through the serial layer's seam) until
// the radio has taken it, which on a paced line is when its 11 bits have
// passed.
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

class SimulatedRadio {
 public:
  enum class Fault {
    None,
    Silence,              // never answers anything
    WrongHandshakeByte,   // answers the handshake with 0x15 instead of 0x06
    WrongIdentity,        // the identity carries another model code
    SilenceAfterBlock,    // stops answering after FaultBlock read blocks
    HangUpAfterBlock,     // closes the master after FaultBlock read blocks
    StrayInSameBurst,     // answers the handshake with 0x00 0x06 in one write
    StrayInOwnBurst,      // answers the handshake with 0x00, a pause, then 0x06
    OverlongIdentity,     // answers the identity request with 60 bytes in one write
    SilenceAfterWrite,    // stops answering after FaultBlock write blocks
    HangUpAfterWrite,     // closes the master after FaultBlock write blocks
    NakToWrite,           // answers write block FaultBlock (from 0) with 0x15 and keeps it out of memory
  };

  // One byte on the line, or the hang-up, with its time.
  struct Event {
    enum Kind { FromPc, FromRadio, HungUp } What;
    uint8_t Byte;
    std::chrono::steady_clock::time_point Time;
  };

  static constexpr int MemorySize = 448;

  // Publishes the slave as COM<comNumber>. Model code: four ASCII characters.
  explicit SimulatedRadio(int comNumber, std::string modelCode = "N41A");
  ~SimulatedRadio();
  SimulatedRadio(const SimulatedRadio&) = delete;
  SimulatedRadio& operator=(const SimulatedRadio&) = delete;

  void SetFault(Fault fault, int block = 0) {
    fault_ = fault;
    faultBlock_ = block;
  }
  // Paces every byte at 11 bits at the given baud rate (0: no pacing): a
  // byte from the PC is taken, and a byte of the radio sent, 11 bit times
  // after the later of its arrival and the end of the byte before it on the
  // line, in either direction (a pseudo-terminal hands the PC's bytes over
  // at once), so a session lasts what it lasts on the wire.
  void SetPacing(int baud) { pacingBaud_ = baud; }

  // The radio's memory from now on (MemorySize bytes; its identity block at
  // 0x170 is read like any other). The identity answer keeps the model code
  // given to the constructor.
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
  // The bytes the radio's memory holds at radio addresses 0..count-1.
  static std::vector<uint8_t> Pattern(int count);
  // Everything received from the PC so far.
  std::vector<uint8_t> Received() const;
  // Both directions and the hang-up, in order.
  std::vector<Event> Transcript() const;
  // Waits until the transcript holds more than Seen events, at most
  // Timeout; the count it holds then.
  size_t WaitForEvents(size_t Seen, std::chrono::milliseconds Timeout) const;
  int BlocksRead() const { return blocksRead_; }
  int BlocksWritten() const { return blocksWritten_; }
  bool SessionEnded() const { return ended_; }

 private:
  void Run();
  void Send(const std::vector<uint8_t>& bytes);
  void Handle(uint8_t byte);
  void Record(Event::Kind kind, uint8_t byte);
  // Stops answering, or hangs up, as the fault says.
  void FailInBlockPhase(bool hangUp);
  // Closes both of the radio's descriptors; called under lock_.
  void CloseLine();

  int comNumber_;
  std::string envName_;
  std::string modelCode_;
  std::string slavePath_;
  int master_ = -1;
  int slaveKeeper_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<Fault> fault_{Fault::None};
  std::atomic<int> faultBlock_{0};
  std::atomic<int> pacingBaud_{0};
  mutable std::mutex lock_;
  mutable std::condition_variable recorded_;  // told of every event of the transcript
  std::vector<uint8_t> memory_;
  std::vector<uint8_t> received_;
  std::vector<Event> transcript_;
  std::vector<uint8_t> pending_;  // the command being collected
  std::atomic<int> blocksRead_{0};
  std::atomic<int> blocksWritten_{0};
  std::atomic<bool> ended_{false};
  bool silent_ = false;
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
  int phase_ = 0;  // 0 handshake, 1 identity, 2 start, 3 blocks
};
