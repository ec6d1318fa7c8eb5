// Where the bytes of a print job go: a file (print to file, the virtual
// printer) or a job of the print system. Failures are recorded as the last
// printing error (Printers.h).
#pragma once

#include <memory>
#include <string>

#include "platform/win/PrintSystem.h"

namespace win {

class JobOutput {
 public:
  // A job into the file at path: checked now (its folder, and the file if it
  // exists, must be writable), null on failure. The file is written whole
  // when the job finishes, replacing what it held at once; until then it
  // stays as it was, and an aborted or failed job leaves it so.
  static std::unique_ptr<JobOutput> ToFile(const std::string& path);
  // Opens a job on the printer now; null on failure.
  static std::unique_ptr<JobOutput> ToPrinter(const std::string& printer, const PrintJobTicket& ticket);

  JobOutput(const JobOutput&) = delete;
  JobOutput& operator=(const JobOutput&) = delete;
  // An output neither finished nor aborted is aborted.
  ~JobOutput();

  bool Write(const void* data, size_t size);
  // Writes the file or hands the job over; jobId is the print system's
  // number of the job (0 for a file).
  bool Finish(int& jobId);
  // Drops what a file's job holds (the file stays as it was) or withdraws
  // the job.
  void Abort();

  const std::string& Path() const { return path_; }

 private:
  JobOutput();

  std::string path_;
  std::string pending_;  // a file's contents until the job finishes
  std::unique_ptr<PrintJobStream> job_;
  bool closed_ = false;
};

}  // namespace win
