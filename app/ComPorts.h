// The serial ports the program offers: those that can be opened now.
#pragma once

class TStrings;

inline constexpr int HighestProbedPort = 256;

// Appends "COM" and the number of every port from 1 to 256 that exists, may
// be read and written by the user and is held by no other program; the list
// is not cleared first.
// Mended: the ports are looked at, not opened: opening a serial device
// raises its modem lines and can reset what is attached.
void EnumerateComPorts(TStrings* List);
