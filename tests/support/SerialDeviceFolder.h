// A scratch device folder for the serial names and the port probe: plain
// files stand for /dev/ttyUSB*, /dev/ttyACM* and /dev/ttyS* (with their UART
// types), lock files go to a scratch lock folder, and the seams point there
// for the scope. Also what holds a device: a child process with a flock on
// it, or a lock file naming a live or a dead process.
#pragma once

#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/win/SerialProbe.h"
#include "platform/win/WinSerial.h"
#include "tests/support/TempFolder.h"

class SerialDeviceFolder {
 public:
  // The lock table stays the system's (/proc/locks) unless one is given.
  explicit SerialDeviceFolder(const std::string& lockTable = "") {
    std::filesystem::create_directories(Dev());
    std::filesystem::create_directories(Sys());
    std::filesystem::create_directories(Locks());
    win::SetSerialDeviceFolders(Dev(), Sys());
    win::SetSerialLockSources(lockTable, {Locks()});
  }
  ~SerialDeviceFolder() {
    win::SetSerialDeviceFolders("", "");
    win::SetSerialLockSources("", {});
  }
  SerialDeviceFolder(const SerialDeviceFolder&) = delete;
  SerialDeviceFolder& operator=(const SerialDeviceFolder&) = delete;

  std::string Dev() const { return root_ / "dev"; }
  std::string Sys() const { return root_ / "sys"; }
  std::string Locks() const { return root_ / "lock"; }
  const TempFolder& Root() const { return root_; }

  // A device entry ("ttyUSB0"); for ttyS* the UART type (0: no UART).
  // Returns its path.
  std::string Add(const std::string& name, int uartType = 4, mode_t mode = 0666) {
    std::string path = Dev() + "/" + name;
    root_.Write("dev/" + name, "");
    ::chmod(path.c_str(), mode);
    if (name.rfind("ttyS", 0) == 0) {
      std::filesystem::create_directories(Sys() + "/" + name);
      root_.Write("sys/" + name + "/type", std::to_string(uartType) + "\n");
    }
    return path;
  }

  // A UUCP lock file for a device name, in the usual ten-column form.
  void WriteLockFile(const std::string& deviceName, pid_t pid) const {
    std::string text = std::to_string(pid);
    root_.Write("lock/LCK.." + deviceName, std::string(10 - std::min<size_t>(10, text.size()), ' ') + text + "\n");
  }

 private:
  TempFolder root_{"serial-devices"};
};

// A child process that holds an exclusive flock on a file until the scope
// ends.
class FlockHolder {
 public:
  explicit FlockHolder(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::close(ready[0]);
      int fd = ::open(path.c_str(), O_RDWR);
      char ok = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
      if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = '0';
    bool got = ::read(ready[0], &ok, 1) == 1;
    ::close(ready[0]);
    if (!got || ok != '1') throw std::runtime_error("the child could not lock " + path);
  }
  ~FlockHolder() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  FlockHolder(const FlockHolder&) = delete;
  FlockHolder& operator=(const FlockHolder&) = delete;

 private:
  pid_t pid_ = -1;
};

// The number of a process that has ended (and been reaped).
inline pid_t DeadProcessId() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}
