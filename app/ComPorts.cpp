/*
 * Lists the serial ports that are free by probing them; no port is ever opened.
 */
#include "app/ComPorts.h"

#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/win/SerialProbe.h"

void EnumerateComPorts(TStrings* List) {
  std::vector<win::SerialPortState> states = win::ProbeSerialPorts(HighestProbedPort);
  // Entry n - 1 of the probe result is port COMn.
  for (int n = 1; n <= static_cast<int>(states.size()); ++n)
    if (states[n - 1] == win::SerialPortState::Free) List->Add("COM" + std::to_string(n));
}
