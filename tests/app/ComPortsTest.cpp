#include "app/ComPorts.h"

#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "platform/rtl/Classes.h"
#include "platform/win/WinSerial.h"
#include "tests/support/SerialDeviceFolder.h"

namespace {

TEST(ComPorts, ListsThePortsThatCanBeOpenedNow) {
  SerialDeviceFolder devices;
  devices.Add("ttyS0");
  devices.Add("ttyS1", 0);  // no UART
  devices.Add("ttyACM0");
  devices.Add("ttyUSB0");
  std::string held = devices.Add("ttyUSB1");
  devices.Add("ttyUSB2");
  devices.Add("ttyUSB3", 4, 0600);
  devices.WriteLockFile("ttyACM0", getpid());
  devices.WriteLockFile("ttyUSB2", DeadProcessId());
  int master = -1, slave = -1;
  char pty[128] = {};
  ASSERT_EQ(openpty(&master, &slave, pty, nullptr, nullptr), 0);
  setenv("VXN_COM9", pty, 1);
  FlockHolder holder(held);
  std::atomic<int> opens{0};
  win::SetSerialOpenFunction([&](const char*, int) {
    ++opens;
    errno = EIO;
    return -1;
  });

  auto list = std::make_unique<TStringList>();
  list->Add("kept");
  EnumerateComPorts(list.get());
  // COM1 ttyUSB0, COM2 held by a flock, COM3 a stale lock file, COM4 root's
  // alone (listed only when the tests run as root, who may open it), COM5
  // ttyACM0 locked by a live process, COM6 the UART, COM9 the pseudo-terminal.
  std::string expected = geteuid() == 0 ? "kept,COM1,COM3,COM4,COM6,COM9" : "kept,COM1,COM3,COM6,COM9";
  EXPECT_EQ(list->CommaText(), expected);
  EXPECT_EQ(opens, 0);
  win::SetSerialOpenFunction(nullptr);
  unsetenv("VXN_COM9");
  close(master);
  close(slave);
}

}  // namespace
