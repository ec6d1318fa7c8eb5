// The simulated radio program that the program's smoke run on a virtual X
// server talks to: started as a child, spoken to on the slave it prints as
// the program's serial port would speak to it, its memory and transcript
// files read back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The simulator as a child process; asked to end by SIGTERM when it goes.
class Simulator {
 public:
  explicit Simulator(std::vector<std::string> args) {
    args.insert(args.begin(), VXN_RADIO_SIMULATOR);
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(fds[1]);
    // The first line: the slave's path (nothing when it refused to start).
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') firstLine_ += c;
    close(fds[0]);
  }
  ~Simulator() {
    if (pid_ > 0) Stop();
  }
  const std::string& FirstLine() const { return firstLine_; }
  // SIGTERM, then the exit status (-1 unless it exited).
  int Stop() {
    kill(pid_, SIGTERM);
    return Wait();
  }
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  std::string firstLine_;
};

// The PC's side of the line, raw.
class Line {
 public:
  explicit Line(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY)) {
    termios t{};
    tcgetattr(fd_, &t);
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
  }
  ~Line() { close(fd_); }
  bool IsOpen() const { return fd_ >= 0; }
  // Sends the bytes and takes the answer of count bytes (fewer when the
  // radio stays silent for 30 s: a failure bound, not a pace).
  Bytes Ask(const Bytes& bytes, size_t count) {
    if (write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return {};
    Bytes answer;
    while (answer.size() < count) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 30000) <= 0) break;
      uint8_t buf[64];
      const ssize_t got = read(fd_, buf, std::min(sizeof buf, count - answer.size()));
      if (got <= 0) break;
      answer.insert(answer.end(), buf, buf + got);
    }
    return answer;
  }

 private:
  int fd_;
};

const Bytes kHandshake = {'P', 'R', 'O', 'G', 'R', 'A', 'M'};
const Bytes kAck = {0x06};
const Bytes kWritten = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87};

Bytes WriteBlock(int address, const Bytes& data) {
  Bytes block = {'W', static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address), 0x08};
  block.insert(block.end(), data.begin(), data.end());
  return block;
}

// Whether the file holds the bytes at the offset.
bool Holds(const Bytes& file, size_t offset, const Bytes& bytes) {
  return file.size() >= offset + bytes.size() && std::equal(bytes.begin(), bytes.end(), file.begin() + offset);
}

// The transcript's lines.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Polls until the condition holds; a minute is the failure bound of a
// loaded machine, not a pace.
template <typename Condition>
bool WaitFor(Condition condition) {
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The simulator saves after a session: its transcript ends with the PC's
// 'E', and the memory it saved with it holds what was written.
bool SavedAfterTheSession(const std::string& memory, const std::string& transcript, size_t offset,
                          const Bytes& written) {
  const std::vector<std::string> lines = Lines(transcript);
  return !lines.empty() && lines.back().find(" pc 45") != std::string::npos &&
         Holds(FileBytes(memory), offset, written);
}

TEST(RadioSimulatorTest, ServesItsMemoryFileWithTheGivenIdentityPacedAndSavesWhatWasWritten) {
  TempFolder folder("simulator");
  // 432 bytes: the rest of the 448 are filled up with 0xFF.
  std::string stored(0x1B0, '\0');
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<char>(i * 3 + 1);
  const std::string memory = folder.Write("radio.mem", stored);
  const std::string transcript = folder / "radio.log";
  Simulator simulator({"N41A", "0xF4", memory, "2400", "none", transcript});
  ASSERT_EQ(simulator.FirstLine().rfind("/dev/pts/", 0), 0u) << simulator.FirstLine();
  Line line(simulator.FirstLine());
  ASSERT_TRUE(line.IsOpen());

  EXPECT_EQ(line.Ask(kHandshake, 1), kAck);
  const auto askedIdentity = Clock::now();
  const Bytes identity = line.Ask({0x02}, 16);
  // 16 bytes of 11 bits at 2400 baud.
  EXPECT_GE(Clock::now() - askedIdentity, std::chrono::microseconds(16 * 11 * 1000000 / 2400));
  ASSERT_EQ(identity.size(), 16u);
  EXPECT_EQ(std::string(identity.begin() + 1, identity.begin() + 5), "N41A");
  EXPECT_EQ(line.Ask(kAck, 1), kAck);

  // The identity block carries the model and band codes over the file's bytes.
  const Bytes block = line.Ask({'R', 0x01, 0x70, 0x08}, 12);
  ASSERT_EQ(block.size(), 12u);
  EXPECT_EQ(Bytes(block.begin() + 4, block.end()),
            (Bytes{'P', 'N', '4', '1', 'A', 0xF4, static_cast<uint8_t>(stored[0x176]),
                   static_cast<uint8_t>(stored[0x177])}));
  EXPECT_EQ(line.Ask(kAck, 1), kAck);
  const Bytes beyond = line.Ask({'R', 0x01, 0xB8, 0x08}, 12);
  ASSERT_EQ(beyond.size(), 12u);
  EXPECT_EQ(Bytes(beyond.begin() + 4, beyond.end()), Bytes(8, 0xFF));
  EXPECT_EQ(line.Ask(kAck, 1), kAck);
  EXPECT_EQ(line.Ask(WriteBlock(0x010, kWritten), 1), kAck);
  line.Ask({'E'}, 0);

  // Saved after the session, before it is asked to end.
  EXPECT_TRUE(WaitFor([&] { return SavedAfterTheSession(memory, transcript, 0x010, kWritten); }))
      << "last line: " << (Lines(transcript).empty() ? "none" : Lines(transcript).back());
  const Bytes saved = FileBytes(memory);
  ASSERT_EQ(saved.size(), 448u);
  EXPECT_EQ(saved[0x000], static_cast<uint8_t>(stored[0]));
  EXPECT_EQ(Bytes(saved.begin() + 0x170, saved.begin() + 0x176), (Bytes{'P', 'N', '4', '1', 'A', 0xF4}));
  EXPECT_EQ(saved[0x1BF], 0xFF);
  const std::vector<std::string> lines = Lines(transcript);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find(" pc 50"), std::string::npos) << lines.front();

  EXPECT_EQ(simulator.Stop(), 0);
}

TEST(RadioSimulatorTest, AFaultOfTheBlockPhaseIsNamedWithItsBlock) {
  TempFolder folder("simulator");
  const std::string memory = folder / "radio.mem";
  Simulator simulator({"N41A", "244", memory, "0", "nak-to-write:1", folder / "radio.log"});
  Line line(simulator.FirstLine());
  ASSERT_TRUE(line.IsOpen());
  EXPECT_EQ(line.Ask(kHandshake, 1), kAck);
  EXPECT_EQ(line.Ask({0x02}, 16).size(), 16u);
  EXPECT_EQ(line.Ask(kAck, 1), kAck);
  EXPECT_EQ(line.Ask(WriteBlock(0x000, kWritten), 1), kAck);
  EXPECT_EQ(line.Ask(WriteBlock(0x008, kWritten), 1), Bytes{0x15});
  line.Ask({'E'}, 0);
  EXPECT_TRUE(WaitFor([&] { return SavedAfterTheSession(memory, folder / "radio.log", 0x000, kWritten); }));
  // The refused block stays out of the memory (the pattern is there still).
  const Bytes saved = FileBytes(memory);
  ASSERT_EQ(saved.size(), 448u);
  EXPECT_NE(Bytes(saved.begin() + 8, saved.begin() + 16), kWritten);
}

TEST(RadioSimulatorTest, RefusesArgumentsItCannotServe) {
  TempFolder folder("simulator");
  const std::vector<std::vector<std::string>> cases = {
      {"N41", "0xF4", "0", "none"},         // a model code of three characters
      {"N41A", "0x100", "0", "none"},       // a band code beyond a byte
      {"N41A", "0xF4", "fast", "none"},     // no baud rate
      {"N41A", "0xF4", "0", "noise"},       // no such fault
      {"N41A", "0xF4", "0", "nak-to-write:x"},  // no block count
  };
  for (const auto& c : cases) {
    Simulator simulator({c[0], c[1], folder / "radio.mem", c[2], c[3], folder / "radio.log"});
    EXPECT_EQ(simulator.FirstLine(), "") << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
    EXPECT_EQ(simulator.Wait(), 2) << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
  }
}

}  // namespace
