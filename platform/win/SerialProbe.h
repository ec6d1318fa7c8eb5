// Which serial ports could be opened now, found without opening them.
//
// Opening a serial device raises its modem lines, which can reset what is
// attached, so a probe only looks: the device must exist, the user must be
// allowed to read and write it, and no program may hold it as far as can be
// seen from outside. A device is held when the lock table (/proc/locks)
// shows a lock on its inode (how this program's own open ports and other
// flock users hold a device), or when a UUCP lock file ("LCK..ttyUSB0" in
// /var/lock or /run/lock) names a process that is alive. An exclusive mode
// set by a program that takes no lock cannot be seen without opening.
#pragma once

#include <string>
#include <vector>

namespace win {

enum class SerialPortState {
  Absent,        // no device stands behind the name
  Free,          // exists, may be opened and is held by nobody
  Held,          // exists, but another open (or a live lock file) holds it
  NotPermitted,  // exists, but the user may not read and write it
};

// One port: "COM3", "\\.\COM3" or a device path.
SerialPortState ProbeSerialPort(const std::string& name);
// COM1 to COM<highest> at once (element n - 1 is COMn): one scan of the
// device folder, one read of the lock table and one listing of each
// lock-file folder, whatever the count.
std::vector<SerialPortState> ProbeSerialPorts(int highest);

// Test seams: the lock table read and the folders searched for lock files
// (an empty table name restores /proc/locks, an empty list /var/lock and
// /run/lock).
void SetSerialLockSources(const std::string& lockTable, const std::vector<std::string>& lockFileFolders);

}  // namespace win
