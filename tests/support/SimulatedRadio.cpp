/*
 * Serves RadioProtocol on the master side of a pseudo-terminal whose slave the PC opens as a COM
 * port. The constructor opens the pair in raw mode, keeps its own slave open, makes a wake pipe,
 * publishes the slave path in the environment and hooks UnsentByPc into the serial layer. Start
 * runs Run on its own thread: it moves the PC's bytes from the master into line_, hands them one
 * by one to Handle, which asks protocol_ for an answer and sends its pieces with their pauses.
 * lock_ guards protocol_, line_, the transcript and received_; stop_ and a byte on the wake pipe
 * end the thread, as HangUp and the destructor do. RadioProtocol is a state machine driven by
 * phase_ that turns single bytes into answers.
 */
#include "tests/support/SimulatedRadio.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "platform/win/WinSerial.h"

namespace {

constexpr uint8_t kAck = 0x06;
constexpr uint8_t kNak = 0x15;
const std::string kHandshake = "PROGRAM";

}  // namespace

SimulatedRadio::SimulatedRadio(int comNumber, std::string modelCode)
    : comNumber_(comNumber), protocol_(std::move(modelCode)) {
  int slave = -1;
  char name[128] = {};
  if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
  slavePath_ = name;
  termios t{};
  tcgetattr(master_, &t);
  // Raw mode: the PC's bytes reach the master unchanged, without echo or line editing.
  cfmakeraw(&t);
  tcsetattr(master_, TCSANOW, &t);
  // Without any open slave a master reads EIO and polls as hung up; the
  // radio's own slave descriptor keeps the line up until the PC opens it.
  slaveKeeper_ = slave;
  int pipeFds[2];
  // Non-blocking, so Run can drain the pipe until it is empty without blocking, and a wake-up
  // write never blocks.
  if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  // For example comNumber 3 sets VXN_COM3 to the slave path, replacing any earlier value.
  envName_ = "VXN_COM" + std::to_string(comNumber_);
  setenv(envName_.c_str(), slavePath_.c_str(), 1);
  win::SetSerialUnsentFunction(slavePath_, [this] { return UnsentByPc(); });
}

// The seam is removed first so the serial layer stops calling into this object; the thread is
// stopped and joined before any descriptor it polls is closed.
SimulatedRadio::~SimulatedRadio() {
  win::SetSerialUnsentFunction(slavePath_, nullptr);
  stop_ = true;
  if (wakeWrite_ >= 0) {
    char c = 0;
    (void)!write(wakeWrite_, &c, 1);
  }
  if (thread_.joinable()) thread_.join();
  if (master_ >= 0) close(master_);
  if (slaveKeeper_ >= 0) close(slaveKeeper_);
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
  unsetenv(envName_.c_str());
}

void SimulatedRadio::Start() {
  thread_ = std::thread([this] { Run(); });
}

// The thread is joined before CloseLine so that closing the master cannot race Run's reads; the
// slave then sees the hang-up.
void SimulatedRadio::HangUp() {
  stop_ = true;
  char c = 0;
  (void)!write(wakeWrite_, &c, 1);
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> guard(lock_);
  CloseLine();
}

// Bytes read off the master but not yet handled are dropped, and waiters in WaitForEvents wake on
// the HungUp event.
void SimulatedRadio::CloseLine() {
  if (master_ >= 0) close(master_);
  master_ = -1;
  if (slaveKeeper_ >= 0) close(slaveKeeper_);
  slaveKeeper_ = -1;
  line_.clear();
  transcript_.push_back({Event::HungUp, 0, std::chrono::steady_clock::now()});
  recorded_.notify_all();
}

void SimulatedRadio::SetFault(Fault fault, int block) {
  std::lock_guard<std::mutex> guard(lock_);
  protocol_.SetFault(fault, block);
}

void SimulatedRadio::AddLineFault(const LineFaultAt& fault) {
  std::lock_guard<std::mutex> guard(lock_);
  protocol_.AddLineFault(fault);
}

void SimulatedRadio::SetMemory(const std::vector<uint8_t>& memory) {
  std::lock_guard<std::mutex> guard(lock_);
  protocol_.SetMemory(memory);
}

int SimulatedRadio::BlocksRead() const {
  std::lock_guard<std::mutex> guard(lock_);
  return protocol_.BlocksRead();
}

int SimulatedRadio::BlocksWritten() const {
  std::lock_guard<std::mutex> guard(lock_);
  return protocol_.BlocksWritten();
}

bool SimulatedRadio::SessionEnded() const {
  std::lock_guard<std::mutex> guard(lock_);
  return protocol_.SessionEnded();
}

void SimulatedRadio::Record(Event::Kind kind, uint8_t byte) {
  std::lock_guard<std::mutex> guard(lock_);
  transcript_.push_back({kind, byte, std::chrono::steady_clock::now()});
  if (kind == Event::FromPc) received_.push_back(byte);
  recorded_.notify_all();
}

std::vector<SimulatedRadio::Event> SimulatedRadio::Transcript() const {
  std::lock_guard<std::mutex> guard(lock_);
  return transcript_;
}

// After a time-out the count is returned unchanged: with Seen 5 and no new event, 5 comes back
// after Timeout.
size_t SimulatedRadio::WaitForEvents(size_t Seen, std::chrono::milliseconds Timeout) const {
  std::unique_lock<std::mutex> guard(lock_);
  recorded_.wait_for(guard, Timeout, [&] { return transcript_.size() > Seen; });
  return transcript_.size();
}

int SimulatedRadio::PendingOnSlave() const {
  std::lock_guard<std::mutex> guard(lock_);
  int pending = 0;
  if (slaveKeeper_ < 0 || ioctl(slaveKeeper_, FIONREAD, &pending) != 0) return -1;
  return pending;
}

// Bytes still in line_ plus the batch's untaken ones: 3 queued and 2 untaken give 5.
int SimulatedRadio::UnsentByPc() {
  std::lock_guard<std::mutex> guard(lock_);
  if (master_ < 0) return 0;
  // The radio's thread is told of bytes taken off the master here, which
  // its own wait on the master no longer sees.
  if (TakeLineLocked() > 0) {
    char wake = 0;
    (void)!write(wakeWrite_, &wake, 1);
  }
  return static_cast<int>(line_.size()) + untaken_;
}

// At 2400 baud a byte takes 11 * 1000000 / 2400 = 4583 microseconds; two bytes ready at t end at
// t+4583 and t+9166 us. The end is measured from lineEnd_, not from the moment of waking, so
// oversleeping once does not shift later bytes.
void SimulatedRadio::PaceOnLine(int baud, std::chrono::steady_clock::time_point ready) {
  lineEnd_ = std::max(ready, lineEnd_) + std::chrono::microseconds(11 * 1000000LL / baud);
  std::this_thread::sleep_until(lineEnd_);
}

std::vector<uint8_t> SimulatedRadio::Memory() const {
  std::lock_guard<std::mutex> guard(lock_);
  return protocol_.Memory();
}

std::vector<uint8_t> SimulatedRadio::Received() const {
  std::lock_guard<std::mutex> guard(lock_);
  return received_;
}

// A zero-timeout poll, then FIONREAD to size the read (at most 256 bytes at a time); each chunk
// gets one arrival time.
size_t SimulatedRadio::TakeLineLocked() {
  size_t taken = 0;
  for (;;) {
    pollfd line = {master_, POLLIN, 0};
    if (poll(&line, 1, 0) <= 0 || !(line.revents & POLLIN)) return taken;
    int waiting = 0;
    if (ioctl(master_, FIONREAD, &waiting) != 0 || waiting <= 0) return taken;
    uint8_t buf[256];
    const ssize_t got = read(master_, buf, std::min<size_t>(sizeof buf, static_cast<size_t>(waiting)));
    if (got <= 0) return taken;
    const auto arrived = std::chrono::steady_clock::now();
    for (ssize_t i = 0; i < got; ++i) line_.push_back({buf[i], arrived});
    taken += static_cast<size_t>(got);
  }
}

void SimulatedRadio::Run() {
  // Set when the master polled readable but gave nothing (an error, no
  // slave open): the next wait backs off instead of spinning.
  bool stuck = false;
  while (!stop_) {
    std::vector<LineByte> batch;
    {
      // Moved and counted as one step: the PC's bytes are never out of
      // both the line and the untaken count.
      std::lock_guard<std::mutex> guard(lock_);
      if (master_ >= 0) TakeLineLocked();
      // At most 256 bytes are handled per pass; untaken_ is set under the same lock so UnsentByPc
      // still counts them.
      const size_t count = std::min<size_t>(line_.size(), 256);
      batch.assign(line_.begin(), line_.begin() + static_cast<std::ptrdiff_t>(count));
      line_.erase(line_.begin(), line_.begin() + static_cast<std::ptrdiff_t>(count));
      untaken_ = static_cast<int>(count);
    }
    if (batch.empty()) {
      // A back-off, not a wait for the PC: poll reports a line without an
      // open slave as hung up at once each time.
      if (stuck) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      // Waits up to 100 ms for the PC's bytes or a wake-up from HangUp, the destructor or
      // UnsentByPc.
      pollfd fds[2] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
      if (poll(fds, 2, 100) < 0 || stop_) break;
      if (fds[1].revents & POLLIN) {
        char drained[64];
        // The pipe is emptied so the next poll does not return at once for an old wake-up.
        while (read(wakeRead_, drained, sizeof drained) > 0) {
        }
      }
      stuck = (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
      continue;
    }
    stuck = false;
    for (const LineByte& b : batch) {
      if (stop_) break;
      // The byte counts as taken only after its 11 bit times have passed, so untaken_ drops just
      // then.
      if (const int baud = pacingBaud_; baud > 0) PaceOnLine(baud, b.Arrived);
      --untaken_;
      Handle(b.Byte);
    }
    // Bytes left in the batch when stop_ ends the loop are dropped, so the count goes back to
    // zero.
    untaken_ = 0;
  }
}

// Sleeps in slices of at most 10 ms so that a stop is not held up by a long pause.
void SimulatedRadio::Pause(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!stop_ && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        until - std::chrono::steady_clock::now(), std::chrono::milliseconds(10)));
}

// Paced, every byte of an answer uses the answer's start as its ready time, so the bytes follow
// each other at the wire rate after the last byte on the line.
void SimulatedRadio::Send(const std::vector<uint8_t>& bytes) {
  int baud = pacingBaud_;
  if (baud <= 0) {
    // One write: the PC sees the answer as one burst.
    for (uint8_t b : bytes) Record(Event::FromRadio, b);
    (void)!write(master_, bytes.data(), bytes.size());
    return;
  }
  const auto began = std::chrono::steady_clock::now();
  for (uint8_t b : bytes) {
    PaceOnLine(baud, began);
    if (stop_) return;
    Record(Event::FromRadio, b);
    (void)!write(master_, &b, 1);
  }
}

// The answer is computed under lock_ but sent outside it, so pauses and pacing do not block the
// test's getters.
void SimulatedRadio::Handle(uint8_t byte) {
  Record(Event::FromPc, byte);
  std::vector<RadioProtocol::Piece> answer;
  {
    std::lock_guard<std::mutex> guard(lock_);
    answer = protocol_.Take(byte);
  }
  for (const RadioProtocol::Piece& piece : answer) {
    Pause(piece.PauseMs);
    if (stop_) return;
    if (piece.HangUp) {
      std::lock_guard<std::mutex> guard(lock_);
      stop_ = true;
      CloseLine();
      return;
    }
    Send(piece.Bytes);
  }
}

// ---------------------------------------------------------------------------
// The radio's side of the protocol.

RadioProtocol::RadioProtocol(std::string modelCode) : modelCode_(std::move(modelCode)), memory_(Pattern(MemorySize)) {}

// The value is truncated to a byte: index 40 gives 283, stored as 27.
std::vector<uint8_t> RadioProtocol::Pattern(int count) {
  std::vector<uint8_t> bytes(count);
  for (int i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

// A shorter memory is padded with 0xFF, a longer one cut to MemorySize.
void RadioProtocol::SetMemory(const std::vector<uint8_t>& memory) {
  memory_ = memory;
  memory_.resize(MemorySize, 0xFF);
}

// silent_ lasts until the next handshake clears it; hungUp_ is never cleared, so Take answers
// nothing from then on.
std::vector<RadioProtocol::Piece> RadioProtocol::FailInBlockPhase(bool hangUp) {
  if (!hangUp) {
    silent_ = true;
    return {};
  }
  hungUp_ = true;
  return {{0, {}, true}};
}

// Answer always passes at least one piece. With a pause, a stray byte before takes the answer's
// own pause and the answer follows Ms later: pause 0 and Ms 20 give the stray at once and the
// answer 20 ms after it.
void RadioProtocol::Disturb(std::vector<Piece>& pieces, const std::vector<uint8_t>& answer,
                            const LineFaultAt& fault) {
  const int ms = fault.Ms;
  switch (fault.Kind) {
    case LineFault::StrayBefore:
      if (ms == 0) {
        pieces.front().Bytes.insert(pieces.front().Bytes.begin(), fault.Byte);
      } else {
        pieces.insert(pieces.begin(), {pieces.front().PauseMs, {fault.Byte}, false});
        pieces[1].PauseMs = ms;
      }
      break;
    case LineFault::StrayAfter:
      if (ms == 0)
        pieces.back().Bytes.push_back(fault.Byte);
      else
        pieces.push_back({ms, {fault.Byte}, false});
      break;
    case LineFault::Duplicated:
      if (ms == 0)
        pieces.back().Bytes.insert(pieces.back().Bytes.end(), answer.begin(), answer.end());
      else
        pieces.push_back({ms, answer, false});
      break;
    // The first byte of each piece keeps that piece's pause; pieces with no bytes drop out.
    case LineFault::SplitEveryByte: {
      std::vector<Piece> split;
      for (const Piece& piece : pieces)
        for (size_t i = 0; i < piece.Bytes.size(); ++i)
          split.push_back({i == 0 ? piece.PauseMs : ms, {piece.Bytes[i]}, false});
      pieces = std::move(split);
      break;
    }
    case LineFault::Delayed: pieces.front().PauseMs += ms; break;
    // A one-byte answer cannot be split, so it is only delayed.
    case LineFault::PausedInside:
      if (pieces.front().Bytes.size() < 2) {
        pieces.front().PauseMs += ms;
      } else {
        std::vector<uint8_t> rest(pieces.front().Bytes.begin() + 1, pieces.front().Bytes.end());
        pieces.front().Bytes.resize(1);
        pieces.insert(pieces.begin() + 1, {ms, std::move(rest), false});
      }
      break;
    case LineFault::HangUp: pieces = {{ms, {}, true}}; break;
  }
}

// answers_ is counted even when nothing is sent, so the numbering keeps to the session's answers.
// A line fault is removed when used; one for a number not reached stays for a later session.
std::vector<RadioProtocol::Piece> RadioProtocol::Answer(std::vector<uint8_t> bytes) {
  const int number = answers_++;
  if (silent_ || fault_ == Fault::Silence) return {};
  std::vector<Piece> pieces = {{0, bytes, false}};
  if (number == 0 && fault_ == Fault::StrayInSameBurst) Disturb(pieces, bytes, {0, LineFault::StrayBefore, 0x00, 0});
  if (number == 0 && fault_ == Fault::StrayInOwnBurst) Disturb(pieces, bytes, {0, LineFault::StrayBefore, 0x00, 20});
  for (auto it = lineFaults_.begin(); it != lineFaults_.end();) {
    if (it->Answer != number) {
      ++it;
      continue;
    }
    Disturb(pieces, bytes, *it);
    it = lineFaults_.erase(it);
  }
  // Any hang-up piece makes every later Take return nothing.
  for (const Piece& piece : pieces)
    if (piece.HangUp) hungUp_ = true;
  return pieces;
}

std::vector<RadioProtocol::Piece> RadioProtocol::Take(uint8_t byte) {
  if (hungUp_) return {};
  pending_.push_back(byte);
  // A 'P' where a command starts begins a new session, whatever came before
  // (the PC gave up on the last one).
  if (phase_ != 0 && pending_.size() == 1 && byte == kHandshake[0]) phase_ = 0;
  switch (phase_) {
    case 0: {  // the handshake word, wherever it starts
      // A sliding window of the last seven bytes, so "xxPROGRAM" matches too.
      if (pending_.size() > kHandshake.size()) pending_.erase(pending_.begin());
      if (std::string(pending_.begin(), pending_.end()) != kHandshake) return {};
      pending_.clear();
      phase_ = 1;
      silent_ = false;
      ended_ = false;
      answers_ = 0;
      // answers_ is reset before Answer, so the handshake's reply is answer 0.
      return Answer({fault_ == Fault::WrongHandshakeByte ? kNak : kAck});
    }
    case 1: {
      pending_.clear();
      // Any other byte is dropped and the phase keeps waiting.
      if (byte != 0x02) return {};
      std::string code = fault_ == Fault::WrongIdentity ? std::string("ZZ99") : modelCode_;
      std::vector<uint8_t> identity(16, 0x20);
      identity[0] = 0x49;
      // Reads four characters of the code; the model code must hold at least four.
      for (int i = 0; i < 4; ++i) identity[1 + i] = static_cast<uint8_t>(code[i]);
      identity[15] = 0x00;
      if (fault_ == Fault::OverlongIdentity) identity.resize(60, 0x20);
      phase_ = 2;
      return Answer(identity);
    }
    case 2: {
      pending_.clear();
      // The byte that ends a session is accepted here as in the block phase, with no answer.
      if (byte == 0x45) {
        phase_ = 0;
        ended_ = true;
        return {};
      }
      if (byte != kAck) return {};
      phase_ = 3;
      return Answer({kAck});
    }
    default: break;
  }

  // Block phase: one command at a time.
  const uint8_t command = pending_[0];
  if (command == kAck) {
    pending_.clear();
    return Answer({kAck});
  }
  if (command == 0x45) {
    pending_.clear();
    phase_ = 0;
    ended_ = true;
    return {};
  }
  if (command == 0x52) {
    if (pending_.size() < 4) return {};
    // Big-endian from bytes 1 and 2: 0x01 0x70 gives 368; byte 3 is not checked.
    const int address = (pending_[1] << 8) | pending_[2];
    pending_.clear();
    // faultBlock_ counts blocks already answered: with 2, reads 0 and 1 are answered and the third
    // fails.
    if ((fault_ == Fault::SilenceAfterBlock || fault_ == Fault::HangUpAfterBlock) && blocksRead_ >= faultBlock_)
      return FailInBlockPhase(fault_ == Fault::HangUpAfterBlock);
    std::vector<uint8_t> reply = {0x57, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address), 0x08};
    // Addresses past MemorySize read as 0xFF.
    for (int i = 0; i < 8; ++i) reply.push_back(address + i < MemorySize ? memory_[address + i] : 0xFF);
    ++blocksRead_;
    return Answer(reply);
  }
  if (command == 0x57) {
    // Command, two address bytes, count and eight data bytes.
    if (pending_.size() < 12) return {};
    const int address = (pending_[1] << 8) | pending_[2];
    if ((fault_ == Fault::SilenceAfterWrite || fault_ == Fault::HangUpAfterWrite) && blocksWritten_ >= faultBlock_) {
      pending_.clear();
      return FailInBlockPhase(fault_ == Fault::HangUpAfterWrite);
    }
    // The refused write is not counted and leaves memory as it was.
    if (fault_ == Fault::NakToWrite && blocksWritten_ == faultBlock_) {
      pending_.clear();
      return Answer({kNak});
    }
    // Bytes aimed past MemorySize are ignored.
    for (int i = 0; i < 8; ++i)
      if (address + i < MemorySize) memory_[address + i] = pending_[4 + i];
    pending_.clear();
    ++blocksWritten_;
    return Answer({kAck});
  }
  // Anything else is line noise to the radio.
  pending_.clear();
  return {};
}
