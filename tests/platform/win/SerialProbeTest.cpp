#include "platform/win/SerialProbe.h"

#include <pty.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/WinSerial.h"
#include "tests/support/SerialDeviceFolder.h"

using namespace win;
using State = SerialPortState;

namespace {

const char* Name(State s) {
  switch (s) {
    case State::Absent: return "absent";
    case State::Free: return "free";
    case State::Held: return "held";
    case State::NotPermitted: return "not permitted";
  }
  return "?";
}

// The probe runs in a child that cannot read or write what only root may,
// also when the tests run as root; the child's exit code is the state.
State ProbeAsAnotherUser(const std::string& name, const std::string& openFolder) {
  std::filesystem::permissions(openFolder, std::filesystem::perms::all);
  pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(static_cast<int>(ProbeSerialPort(name)));
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 100) << "could not become another user";
  return static_cast<State>(WEXITSTATUS(status));
}

// Ports are looked at, never opened: opening would raise the modem lines.
class CountedOpens {
 public:
  CountedOpens() {
    SetSerialOpenFunction([this](const char*, int) {
      ++count;
      errno = EIO;
      return -1;
    });
  }
  ~CountedOpens() { SetSerialOpenFunction(nullptr); }
  std::atomic<int> count{0};
};

TEST(SerialProbe, StatesOfEveryNumberInComOrder) {
  SerialDeviceFolder devices;
  devices.Add("ttyS0");
  devices.Add("ttyS1", 0);  // no UART behind it: not a port
  std::string heldByFlock = devices.Add("ttyACM0");
  devices.Add("ttyUSB1");
  devices.Add("ttyUSB0");
  devices.Add("ttyUSB2");
  devices.WriteLockFile("ttyUSB1", getpid());         // a live process
  devices.WriteLockFile("ttyUSB2", DeadProcessId());  // stale
  int master = -1, slave = -1;
  char pty[128] = {};
  ASSERT_EQ(openpty(&master, &slave, pty, nullptr, nullptr), 0);
  setenv("VXN_COM6", pty, 1);
  FlockHolder holder(heldByFlock);
  CountedOpens opens;

  std::vector<State> states = ProbeSerialPorts(256);
  ASSERT_EQ(states.size(), 256u);
  // COM1-3 the USB family in numbers' order, COM4 ACM, COM5 the UART, COM6
  // the pseudo-terminal named in the environment, then nothing.
  const State expected[] = {State::Free, State::Held, State::Free, State::Held, State::Free, State::Free};
  for (int n = 1; n <= 256; ++n) {
    State want = n <= 6 ? expected[n - 1] : State::Absent;
    EXPECT_EQ(Name(states[n - 1]), std::string(Name(want))) << "COM" << n;
  }
  // One name at a time answers the same.
  for (int n = 1; n <= 7; ++n)
    EXPECT_EQ(ProbeSerialPort("COM" + std::to_string(n)), states[n - 1]) << "COM" << n;
  EXPECT_EQ(ProbeSerialPort("\\\\.\\COM2"), State::Held);
  EXPECT_EQ(ProbeSerialPort(pty), State::Free);
  EXPECT_EQ(opens.count, 0);
  unsetenv("VXN_COM6");
  close(master);
  close(slave);
}

TEST(SerialProbe, ADeviceWithoutReadAndWriteRightsIsNotPermitted) {
  SerialDeviceFolder devices;
  devices.Add("ttyUSB0", 4, 0600);  // root's alone
  devices.Add("ttyUSB1", 4, 0666);
  devices.Add("ttyUSB2", 4, 0644);  // read only
  EXPECT_EQ(Name(ProbeAsAnotherUser("COM1", devices.Root().Path())), std::string("not permitted"));
  EXPECT_EQ(Name(ProbeAsAnotherUser("COM2", devices.Root().Path())), std::string("free"));
  EXPECT_EQ(Name(ProbeAsAnotherUser("COM3", devices.Root().Path())), std::string("not permitted"));
}

// The lock table's inode field is "major:minor:inode", the device numbers in
// hexadecimal; other lines and fields are passed over.
TEST(SerialProbe, ReadsTheLockTablesInodeField) {
  TempFolder scratch("locks");
  std::string table = scratch / "locks";
  SerialDeviceFolder devices(table);
  std::string path = devices.Add("ttyUSB0");
  devices.Add("ttyUSB1");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  char line[160];
  std::snprintf(line, sizeof line, "2: FLOCK  ADVISORY  WRITE 4242 %02x:%02x:%lu 0 EOF\n", major(st.st_dev),
                minor(st.st_dev), static_cast<unsigned long>(st.st_ino));
  // The same inode with the device numbers written in decimal must not
  // match when they differ from the hexadecimal form.
  char decimal[160];
  std::snprintf(decimal, sizeof decimal, "1: POSIX  ADVISORY  WRITE 17 %u:%u:%lu 0 EOF\n", major(st.st_dev) + 10,
                minor(st.st_dev), static_cast<unsigned long>(st.st_ino));
  scratch.Write("locks", std::string("garbage\n") + decimal + "3: FLOCK ADVISORY WRITE 1 zz:01:x 0 EOF\n");
  EXPECT_EQ(Name(ProbeSerialPort("COM1")), std::string("free"));
  scratch.Write("locks", std::string("garbage\n") + decimal + line);
  EXPECT_EQ(Name(ProbeSerialPort("COM1")), std::string("held"));
  EXPECT_EQ(Name(ProbeSerialPort("COM2")), std::string("free"));
}

TEST(SerialProbe, LockFileForms) {
  SerialDeviceFolder devices;
  devices.Add("ttyUSB0");
  const int self = getpid();
  struct Case {
    std::string contents;
    State state;
  } cases[] = {
      {"      " + std::to_string(getpid()) + "\n", State::Held},
      {std::to_string(getpid()), State::Held},
      {std::string(reinterpret_cast<const char*>(&self), sizeof self), State::Held},  // the old binary form
      {"  " + std::to_string(DeadProcessId()) + "\n", State::Free},
      {"", State::Free},
      {"not a number\n", State::Free},
      {"0\n", State::Free},
  };
  for (const Case& c : cases) {
    devices.Root().Write("lock/LCK..ttyUSB0", c.contents);
    EXPECT_EQ(Name(ProbeSerialPort("COM1")), std::string(Name(c.state))) << c.contents;
  }
}

}  // namespace
