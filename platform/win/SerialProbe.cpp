#include "platform/win/SerialProbe.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/rtl/SystemCalls.h"
#include "platform/win/WinSerial.h"

namespace win {

namespace {

std::mutex g_lockSourcesLock;
std::string g_lockTable = "/proc/locks";
std::vector<std::string> g_lockFileFolders = {"/var/lock", "/run/lock"};

// An inode as the lock table names it: device major and minor, inode number.
using InodeKey = std::tuple<unsigned long, unsigned long, unsigned long>;

// "08:01:1234567" (major and minor in hexadecimal, the inode in decimal).
bool ParseInodeField(const std::string& field, InodeKey& key) {
  size_t first = field.find(':');
  size_t second = first == std::string::npos ? first : field.find(':', first + 1);
  if (second == std::string::npos || first == 0 || second == first + 1 || second + 1 == field.size()) return false;
  try {
    size_t used = 0;
    unsigned long major = std::stoul(field.substr(0, first), &used, 16);
    if (used != first) return false;
    unsigned long minor = std::stoul(field.substr(first + 1, second - first - 1), &used, 16);
    if (used != second - first - 1) return false;
    unsigned long inode = std::stoul(field.substr(second + 1), &used, 10);
    if (used != field.size() - second - 1) return false;
    key = {major, minor, inode};
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The process a UUCP lock file names: ten ASCII digits padded with blanks
// (the usual form), or a binary int of four bytes (the old one). 0 when the
// file says nothing readable.
pid_t LockFileOwner(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  long pid = 0;
  bool digits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits = true;
      if (pid > 1000000000L) return 0;
      pid = pid * 10 + (c - '0');
    } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      if (digits) break;
    } else {
      digits = false;
      pid = 0;
      break;
    }
  }
  if (digits) return static_cast<pid_t>(pid);
  if (text.size() == sizeof(int)) {
    int binary = 0;
    text.copy(reinterpret_cast<char*>(&binary), sizeof binary);
    return binary > 0 ? binary : 0;
  }
  return 0;
}

// A process is alive while the process table shows it.
bool ProcessAlive(pid_t pid) {
  if (pid <= 0) return false;
  struct stat status {};
  return sys::PathStatus("/proc/" + std::to_string(pid), status).Error == 0;
}

// The lock file name of a device: "LCK.." and its name under /dev, with
// slashes as underscores ("/dev/pts/7" gives "LCK..pts_7").
std::string LockFileName(const std::string& devicePath) {
  std::string name = devicePath.rfind("/dev/", 0) == 0 ? devicePath.substr(5)
                                                        : devicePath.substr(devicePath.rfind('/') + 1);
  for (char& c : name)
    if (c == '/') c = '_';
  return "LCK.." + name;
}

// What holds devices, read once for any number of ports.
class Holders {
 public:
  Holders() {
    std::string table;
    std::vector<std::string> folders;
    {
      std::lock_guard<std::mutex> guard(g_lockSourcesLock);
      table = g_lockTable;
      folders = g_lockFileFolders;
    }
    // No lock table (another system, a closed /proc): nothing is seen held.
    std::ifstream in(table);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string field;
      InodeKey key;
      while (fields >> field)
        if (ParseInodeField(field, key)) {
          lockedInodes_.insert(key);
          break;
        }
    }
    for (const std::string& folder : folders) {
      std::vector<std::string> names;
      sys::ListFolder(folder, names);  // a missing folder holds no lock files
      for (const std::string& name : names)
        if (name.rfind("LCK..", 0) == 0) lockFiles_.emplace(name, folder + "/" + name);
    }
  }

  bool Hold(const std::string& devicePath, const struct stat& status) const {
    InodeKey key{major(status.st_dev), minor(status.st_dev), status.st_ino};
    if (lockedInodes_.count(key)) return true;
    auto [first, last] = lockFiles_.equal_range(LockFileName(devicePath));
    for (auto it = first; it != last; ++it)
      if (ProcessAlive(LockFileOwner(it->second))) return true;
    return false;
  }

 private:
  std::set<InodeKey> lockedInodes_;
  std::multimap<std::string, std::string> lockFiles_;  // file name -> path, one per folder
};

SerialPortState StateOf(const std::string& devicePath, const Holders& holders) {
  if (devicePath.empty()) return SerialPortState::Absent;
  struct stat status {};
  if (sys::CallResult r = sys::PathStatus(devicePath, status); r.Failed())
    return r.Error == EACCES ? SerialPortState::NotPermitted : SerialPortState::Absent;
  // Permission first: a device the user may not use is reported as such,
  // whoever holds it.
  if (sys::Access(devicePath, R_OK | W_OK).Failed()) return SerialPortState::NotPermitted;
  return holders.Hold(devicePath, status) ? SerialPortState::Held : SerialPortState::Free;
}

}  // namespace

SerialPortState ProbeSerialPort(const std::string& name) {
  std::string path = SerialDevicePath(name);
  if (path.empty()) return SerialPortState::Absent;
  return StateOf(path, Holders());
}

std::vector<SerialPortState> ProbeSerialPorts(int highest) {
  std::vector<SerialPortState> states;
  if (highest <= 0) return states;
  std::vector<std::string> present = PresentSerialDevices();
  Holders holders;
  states.reserve(static_cast<size_t>(highest));
  for (int n = 1; n <= highest; ++n) states.push_back(StateOf(ComDevicePath(n, present), holders));
  return states;
}

void SetSerialLockSources(const std::string& lockTable, const std::vector<std::string>& lockFileFolders) {
  std::lock_guard<std::mutex> guard(g_lockSourcesLock);
  g_lockTable = lockTable.empty() ? "/proc/locks" : lockTable;
  g_lockFileFolders = lockFileFolders.empty() ? std::vector<std::string>{"/var/lock", "/run/lock"} : lockFileFolders;
}

}  // namespace win
