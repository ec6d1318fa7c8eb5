// A port without a device or threads for the transfer dialogs' tests, and a
// scripted radio behind it that reads and writes its memory. Every write is recorded with its time on the
// program's clock; the radio's answers queue up as bursts, and DeliverNext
// hands the next burst to the dialog as a data-available notice, the way
// the port's delivery does: the handler reads ahead, and the bytes it read
// leave the input only when it returns. ArriveUnannounced puts the next
// burst at the device without a notice, as when the port's delivery is held
// up; FetchArrivedInput moves it into the input. Failures are injected by hooks that
// run before a write or a pending-output query and may throw. In place of
// the scripted radio, a simulated radio of the tests' support (Simulated) may
// answer, with its line faults: its answers arrive at their times on the
// program's clock (ArriveDue).
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/AllClass.h"
#include "app/RadioLink.h"
#include "platform/rtl/Clock.h"
#include "serial/AdExcept.h"
#include "serial/AwWin32.h"
#include "tests/support/SimulatedRadio.h"

class FakeRadioPort : public IRadioPort {
 public:
  // The radio's side of the protocol, with the faults the tests need.
  struct Radio {
    std::string ModelCode = "N41A";
    std::vector<Byte> Memory = std::vector<Byte>(ImageSize - RadioOffset, 0);
    Byte HandshakeReply = 0x06;
    std::vector<Byte> BeforeHandshakeReply;  // stray bytes sent in the same burst
    int SilentAfterBlocks = -1;              // stops answering read requests after that many
    int SilentAfterWrites = -1;              // stops answering write blocks after that many
    int WrongAnswerToWrite = -1;             // the write block of that index is answered with 0x15
    bool Silent = false;
  };

  Radio Sim;
  // When set, this radio answers instead of Sim. Each piece of its answer
  // is due its pause after the piece before it, the first counted from when
  // the command has left the port (and, with LineBaud, once its own bytes
  // have passed the line); a hang-up makes the port fail from then on.
  RadioProtocol* Simulated = nullptr;
  struct TimedPiece {
    UInt64 Due;
    std::vector<Byte> Bytes;
    bool HangUp;
  };
  std::deque<TimedPiece> Scheduled;  // the simulated radio's answers not yet due
  bool HungUp = false;
  std::vector<std::vector<Byte>> Writes;  // every WriteBlock, in order
  std::vector<UInt64> WriteTicks;         // its time on the program's clock
  std::deque<std::vector<Byte>> Bursts;   // answers not yet arrived
  std::deque<Byte> AtDevice;              // arrived at the device, not yet fetched into the input
  std::deque<Byte> Input;                 // arrived, not yet taken
  bool Open = false;
  int OpenCount = 0;
  Word ComNumber = 0;
  Integer Baud = 0;
  int Purges = 0;
  int BlocksRead = 0;
  int BlocksWritten = 0;
  // Output that stays pending for that many queries after each write.
  int PendingQueriesPerWrite = 0;
  // When set, written bytes leave the port at that rate on the program's
  // clock, 11 bits a byte, as from a UART: pending until their bits passed.
  Integer LineBaud = 0;
  std::function<void(const std::vector<Byte>&)> BeforeWrite;
  std::function<void()> BeforePendingQuery;
  std::function<void()> BeforeOpen;  // runs when the port would open
  std::function<void()> BeforePurge;

  // Every byte written, in order.
  std::vector<Byte> Written() const {
    std::vector<Byte> all;
    for (const auto& w : Writes) all.insert(all.end(), w.begin(), w.end());
    return all;
  }

  void SetOpen(bool Value) override {
    if (Value) Opening();
    Open = Value;
  }
  void SetLinkSettings(Word Number, Integer Rate) override {
    ComNumber = Number;
    Baud = Rate;
  }
  void PurgeInput() override {
    if (BeforePurge) BeforePurge();
    Opening();
    ++Purges;
    Input.clear();
    AtDevice.clear();
    readAhead_ = 0;
  }
  void PurgeOutput() override {
    if (BeforePurge) BeforePurge();
    Opening();
    ++Purges;
  }
  bool InputAvailable() override { return readAhead_ < Input.size(); }
  // Inside a delivery the handler reads ahead; outside one a byte read
  // leaves the input at once.
  Byte ReadInputByte() override {
    if (readAhead_ >= Input.size()) throw EBufferIsEmpty(ecBufferIsEmpty);
    if (delivering_) return Input[readAhead_++];
    const Byte b = Input.front();
    Input.pop_front();
    return b;
  }
  void FetchArrivedInput() override {
    Input.insert(Input.end(), AtDevice.begin(), AtDevice.end());
    AtDevice.clear();
  }
  void WriteBlock(const Byte* Block, Integer Length) override {
    std::vector<Byte> bytes(Block, Block + Length);
    if (BeforeWrite) BeforeWrite(bytes);
    FailWhenHungUp();
    Writes.push_back(bytes);
    WriteTicks.push_back(GetTickCount64());
    pending_ = PendingQueriesPerWrite;
    if (LineBaud > 0)
      lineEndUs_ = std::max(lineEndUs_, GetTickCount64() * 1000) + bytes.size() * 11000000ull / LineBaud;
    for (Byte b : bytes)
      if (Simulated)
        Schedule(Simulated->Take(b));
      else
        Answer(b);
  }
  Integer OutputPending() override {
    if (BeforePendingQuery) BeforePendingQuery();
    FailWhenHungUp();
    if (LineBaud > 0) {
      const UInt64 nowUs = GetTickCount64() * 1000;
      const UInt64 byteUs = 11000000ull / LineBaud;
      return lineEndUs_ > nowUs ? static_cast<Integer>((lineEndUs_ - nowUs + byteUs - 1) / byteUs) : 0;
    }
    return pending_ > 0 ? pending_-- : 0;
  }

  // The next burst arrives; its notice announces every unread byte (or
  // Announce, when given) to the handler. False when no burst was waiting.
  template <typename Handler>
  bool DeliverNext(Handler&& OnTrigger, int Announce = -1) {
    if (Bursts.empty()) return false;
    std::vector<Byte> burst = std::move(Bursts.front());
    Bursts.pop_front();
    FetchArrivedInput();
    Input.insert(Input.end(), burst.begin(), burst.end());
    const int count = Announce >= 0 ? Announce : static_cast<int>(Input.size());
    readAhead_ = 0;
    delivering_ = true;
    OnTrigger(static_cast<Word>(APW_TRIGGERAVAIL), static_cast<Word>(count));
    delivering_ = false;
    Input.erase(Input.begin(), Input.begin() + static_cast<long>(readAhead_));
    readAhead_ = 0;
    return true;
  }

  // The next burst arrives at the device, and no notice tells of it yet (the
  // port's delivery is held up). False when no burst was waiting.
  bool ArriveUnannounced() {
    if (Bursts.empty()) return false;
    AtDevice.insert(AtDevice.end(), Bursts.front().begin(), Bursts.front().end());
    Bursts.pop_front();
    return true;
  }

  // The simulated radio's pieces due by now arrive, each as a burst of its
  // own, or, when the program is HeldUp, at the device without a notice.
  void ArriveDue(bool HeldUp = false) {
    while (!Scheduled.empty() && Scheduled.front().Due <= GetTickCount64()) {
      TimedPiece piece = std::move(Scheduled.front());
      Scheduled.pop_front();
      if (piece.HangUp) {
        HungUp = true;
        Scheduled.clear();
        return;
      }
      if (HeldUp)
        AtDevice.insert(AtDevice.end(), piece.Bytes.begin(), piece.Bytes.end());
      else
        Bursts.push_back(std::move(piece.Bytes));
    }
  }

 private:
  void FailWhenHungUp() const {
    if (HungUp) throw EInOutError(5, "Input/output error");
  }

  void Schedule(const std::vector<RadioProtocol::Piece>& Answer) {
    const UInt64 byteUs = LineBaud > 0 ? 11000000ull / LineBaud : 0;
    UInt64 atUs = std::max({GetTickCount64() * 1000, LineBaud > 0 ? lineEndUs_ : 0, lastDueUs_});
    for (const RadioProtocol::Piece& piece : Answer) {
      atUs += static_cast<UInt64>(piece.PauseMs) * 1000 + piece.Bytes.size() * byteUs;
      Scheduled.push_back({(atUs + 999) / 1000, piece.Bytes, piece.HangUp});
    }
    lastDueUs_ = atUs;
  }

  void Opening() {
    if (Open) return;
    if (BeforeOpen) BeforeOpen();
    Open = true;
    ++OpenCount;
  }

  void Reply(std::vector<Byte> bytes) {
    if (!Sim.Silent) Bursts.push_back(std::move(bytes));
  }

  void Answer(Byte b) {
    command_.push_back(b);
    static const std::string handshake = "PROGRAM";
    // A 'P' where a command starts begins a new session.
    if (phase_ != 0 && command_.size() == 1 && b == 'P') phase_ = 0;
    if (phase_ == 0) {
      if (command_.size() > handshake.size()) command_.erase(command_.begin());
      if (std::string(command_.begin(), command_.end()) != handshake) return;
      command_.clear();
      phase_ = 1;
      std::vector<Byte> reply = Sim.BeforeHandshakeReply;
      reply.push_back(Sim.HandshakeReply);
      Reply(reply);
      return;
    }
    const Byte command = command_[0];
    if (command == 0x02 && phase_ == 1) {
      command_.clear();
      std::vector<Byte> identity(16, 0x20);
      identity[0] = 0x49;
      for (int i = 0; i < 4; ++i) identity[1 + i] = static_cast<Byte>(Sim.ModelCode[i]);
      phase_ = 2;
      Reply(identity);
    } else if (command == 0x06) {
      command_.clear();
      Reply({0x06});
    } else if (command == 0x45) {
      command_.clear();
      phase_ = 0;
    } else if (command == 0x52) {
      if (command_.size() < 4) return;
      const int address = (command_[1] << 8) | command_[2];
      command_.clear();
      if (Sim.SilentAfterBlocks >= 0 && BlocksRead >= Sim.SilentAfterBlocks) Sim.Silent = true;
      if (Sim.Silent) return;
      ++BlocksRead;
      std::vector<Byte> reply = {0x57, static_cast<Byte>(address >> 8), static_cast<Byte>(address), 0x08};
      for (int i = 0; i < 8; ++i)
        reply.push_back(address + i < static_cast<int>(Sim.Memory.size()) ? Sim.Memory[address + i] : 0xFF);
      Reply(reply);
    } else if (command == 0x57) {
      if (command_.size() < 12) return;
      const int address = (command_[1] << 8) | command_[2];
      if (Sim.SilentAfterWrites >= 0 && BlocksWritten >= Sim.SilentAfterWrites) Sim.Silent = true;
      if (Sim.Silent) {
        command_.clear();
        return;
      }
      for (int i = 0; i < 8; ++i)
        if (address + i < static_cast<int>(Sim.Memory.size())) Sim.Memory[address + i] = command_[4 + i];
      command_.clear();
      Reply({BlocksWritten == Sim.WrongAnswerToWrite ? Byte{0x15} : Byte{0x06}});
      ++BlocksWritten;
    } else {
      command_.clear();
    }
  }

  size_t readAhead_ = 0;
  bool delivering_ = false;
  int pending_ = 0;
  UInt64 lineEndUs_ = 0;  // when the last byte written has left the port
  UInt64 lastDueUs_ = 0;  // when the simulated radio's last piece is due
  int phase_ = 0;
  std::vector<Byte> command_;
};
