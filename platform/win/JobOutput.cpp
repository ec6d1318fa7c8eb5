#include "platform/win/JobOutput.h"

#include <unistd.h>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/SystemCalls.h"
#include "platform/win/Printers.h"
#include "platform/win/WinSpool.h"

namespace win {

JobOutput::JobOutput() = default;

JobOutput::~JobOutput() { Abort(); }

std::unique_ptr<JobOutput> JobOutput::ToFile(const std::string& path) {
  // The file is only written when the job finishes (an aborted job must not
  // have emptied a file the user had), so what would refuse it then is
  // looked at now, while the job can still be refused at its start.
  const std::string folder = ExtractFilePath(path);
  sys::CallResult writable = sys::Access(folder.empty() ? "." : folder, W_OK);
  if (writable && sys::Access(path, F_OK)) writable = sys::Access(path, W_OK);
  if (writable.Failed()) {
    PrintFail(ERROR_WRITE_FAULT, Format(SFCreateErrorEx, {path, SysErrorMessage(writable.Error)}));
    return nullptr;
  }
  std::unique_ptr<JobOutput> out(new JobOutput);
  out->path_ = path;
  return out;
}

std::unique_ptr<JobOutput> JobOutput::ToPrinter(const std::string& printer, const PrintJobTicket& ticket) {
  std::string error;
  std::unique_ptr<PrintJobStream> job = CurrentPrintSystem().OpenJob(printer, ticket, error);
  if (!job) {
    PrintFail(ERROR_PRINT_SYSTEM, error);
    return nullptr;
  }
  std::unique_ptr<JobOutput> out(new JobOutput);
  out->job_ = std::move(job);
  return out;
}

bool JobOutput::Write(const void* data, size_t size) {
  if (closed_) return PrintFail(ERROR_SPL_NO_STARTDOC, "The job is closed");
  if (size == 0) return true;
  if (job_) return job_->Write(data, size) || PrintFail(ERROR_PRINT_SYSTEM, job_->ErrorText());
  pending_.append(static_cast<const char*>(data), size);
  return true;
}

bool JobOutput::Finish(int& jobId) {
  jobId = 0;
  if (closed_) return PrintFail(ERROR_SPL_NO_STARTDOC, "The job is closed");
  if (job_) {
    if (!job_->Finish(jobId)) {
      std::string text = job_->ErrorText();
      Abort();
      return PrintFail(ERROR_PRINT_SYSTEM, text);
    }
    closed_ = true;
    return true;
  }
  // Replaced whole: a failure leaves the file as it was.
  try {
    ReplaceFileAtomically(path_, pending_);
  } catch (const Exception& e) {
    Abort();
    return PrintFail(ERROR_WRITE_FAULT, e.Message);
  }
  closed_ = true;
  pending_.clear();
  return true;
}

void JobOutput::Abort() {
  if (closed_) return;
  closed_ = true;
  if (job_) {
    job_->Cancel();
    return;
  }
  pending_.clear();
  pending_.shrink_to_fit();
}

}  // namespace win
