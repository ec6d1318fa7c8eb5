// The print system over libcups: destinations of a CUPS server, their media,
// sources and resolution, and jobs sent as IPP documents. libcups is loaded
// on the first request (CupsLibrary.h).
#pragma once

#include <string>

#include "platform/win/PrintSystem.h"

namespace win {

struct CupsCalls;

class CupsPrintSystem : public PrintSystem {
 public:
  // server: "host:port" or a socket path; empty means the user's default
  // server (CUPS_SERVER, client.conf, the local scheduler).
  explicit CupsPrintSystem(std::string server = std::string());

  bool ListDestinations(std::vector<PrintDestination>& destinations, std::string& error) override;
  bool Describe(const std::string& name, PrintDeviceInfo& info, std::string& error) override;
  std::unique_ptr<PrintJobStream> OpenJob(const std::string& name, const PrintJobTicket& ticket,
                                          std::string& error) override;

 private:
  // The library's calls, loaded on first use, with libcups pointed at our
  // server (it keeps its server per thread); null, with the reason, when
  // the library cannot be loaded.
  const CupsCalls* Prepare(std::string& error) const;

  std::string server_;
};

}  // namespace win
