/*
 * Implements the print system over the CUPS call table: listing queues, describing one printer's
 * capabilities and streaming a job to it. Each public method first calls Prepare, which fetches
 * the shared table and points the calling thread at the configured server. Destination bundles a
 * queue, its HTTP connection and its capability data, opened in that order and freed in reverse by
 * its destructor. Describe reads resolution, media, sources, sides, copies and collation through
 * it; OpenJob creates the job and starts its document, then hands the Destination to a CupsJob,
 * which owns it until the job is finished or cancelled.
 */
#include "platform/win/CupsPrintSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/win/CupsLibrary.h"

namespace win {

namespace {

// Every CUPS call that can fail leaves its text here.
std::string LastCupsText(const CupsCalls& c, const char* what) {
  // The text belongs to the last CUPS call made on this thread, so this has to run right after the
  // call that failed.
  const char* text = c.cupsLastErrorString();
  std::string message = what;
  if (text && *text) message += std::string(": ") + text;
  return message;
}

// Statuses up to IPP_STATUS_OK_EVENTS_COMPLETE are the successful ones; anything above, such as
// redirections or client and server errors, counts as failure.
bool Failed(ipp_status_t status) { return status > IPP_STATUS_OK_EVENTS_COMPLETE; }

// A destination with its connection and capabilities, freed together.
struct Destination {
  explicit Destination(const CupsCalls& calls) : c(calls) {}
  const CupsCalls& c;
  cups_dest_t* dest = nullptr;
  http_t* http = nullptr;
  cups_dinfo_t* info = nullptr;

  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;
  // Frees in the reverse order of Open, so a Destination whose Open stopped partway frees just
  // what it got.
  ~Destination() {
    if (info) c.cupsFreeDestInfo(info);
    if (http) c.httpClose(http);
    if (dest) c.cupsFreeDests(1, dest);
  }

  bool Open(const std::string& name, std::string& error) {
    dest = c.cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
    if (!dest) {
      error = LastCupsText(c, ("No printer \"" + name + "\"").c_str());
      return false;
    }
    char resource[1024];
    // Waits up to 30000 ms for the connection to the queue.
    http = c.cupsConnectDest(dest, CUPS_DEST_FLAGS_NONE, 30000, nullptr, resource, sizeof resource, nullptr,
                           nullptr);
    if (!http) {
      error = LastCupsText(c, ("Cannot reach printer \"" + name + "\"").c_str());
      return false;
    }
    // The capabilities are read over the live connection, so info can only be copied once http is
    // open.
    info = c.cupsCopyDestInfo(http, dest);
    if (!info) {
      error = LastCupsText(c, ("Cannot read the capabilities of printer \"" + name + "\"").c_str());
      return false;
    }
    return true;
  }

  // Null when the printer advertises no values for option.
  ipp_attribute_t* Supported(const char* option) { return c.cupsFindDestSupported(http, dest, info, option); }

  // The destination's own default (lpoptions) first, then the printer's.
  std::string Default(const char* option) {
    if (const char* v = c.cupsGetOption(option, dest->num_options, dest->options)) return v;
    ipp_attribute_t* a = c.cupsFindDestDefault(http, dest, info, option);
    const char* v = a ? c.ippGetString(a, 0, nullptr) : nullptr;
    return v ? v : "";
  }
};

// A null attribute gives an empty list, and values with no text are skipped.
std::vector<std::string> Strings(const CupsCalls& c, ipp_attribute_t* a) {
  std::vector<std::string> values;
  for (int i = 0; a && i < c.ippGetCount(a); ++i)
    if (const char* s = c.ippGetString(a, i, nullptr)) values.emplace_back(s);
  return values;
}

// The port to show: the device's URI without any user name or password in
// it, else the queue's own URI.
std::string PortOf(const CupsCalls& c, const cups_dest_t& dest) {
  const char* device = c.cupsGetOption("device-uri", dest.num_options, dest.options);
  if (device && *device) {
    std::string uri = device;
    size_t scheme = uri.find("://");
    if (scheme != std::string::npos) {
      size_t hostStart = scheme + 3;
      size_t at = uri.find('@', hostStart);
      size_t slash = uri.find('/', hostStart);
      if (at != std::string::npos && (slash == std::string::npos || at < slash)) uri.erase(hostStart, at + 1 - hostStart);
    }
    return uri;
  }
  const char* queue = c.cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
  return queue ? queue : "";
}

void ReadResolution(Destination& d, PrintDeviceInfo& info) {
  const CupsCalls& c = d.c;
  ipp_attribute_t* a = c.cupsFindDestDefault(d.http, d.dest, d.info, "printer-resolution");
  // The default resolution wins; the first supported one is used when the default is missing or
  // not a resolution value.
  if (!a || c.ippGetValueTag(a) != IPP_TAG_RESOLUTION) a = d.Supported("printer-resolution");
  if (a && c.ippGetValueTag(a) == IPP_TAG_RESOLUTION) {
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    int x = c.ippGetResolution(a, 0, &y, &units);
    // Dots per centimetre become dots per inch: 118 per cm gives 299.72, rounded to 300.
    double scale = units == IPP_RES_PER_CM ? 2.54 : 1.0;
    info.dpiX = static_cast<int>(std::lround(x * scale));
    info.dpiY = static_cast<int>(std::lround(y * scale));
  }
  // A printer that does not say prints vector pages as finely as it can.
  if (info.dpiX <= 0 || info.dpiY <= 0) info.dpiX = info.dpiY = 600;
}

void ReadMedia(Destination& d, PrintDeviceInfo& info) {
  const CupsCalls& c = d.c;
  int count = c.cupsGetDestMediaCount(d.http, d.dest, d.info, CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t size;
    // Indexes the printer cannot describe are skipped, so info.media can hold fewer entries than
    // count.
    if (!c.cupsGetDestMediaByIndex(d.http, d.dest, d.info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size)) continue;
    PrintMedia m;
    m.name = size.media;
    const char* shown = c.cupsLocalizeDestMedia(d.http, d.dest, d.info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
    m.displayName = shown ? shown : "";
    // Sizes and margins are copied as cups_size_t gives them, in hundredths of a millimetre.
    m.width = size.width;
    m.length = size.length;
    m.left = size.left;
    m.top = size.top;
    m.right = size.right;
    m.bottom = size.bottom;
    info.media.push_back(std::move(m));
  }
  std::string wanted = d.Default("media");
  auto known = [&](const std::string& name) {
    return std::any_of(info.media.begin(), info.media.end(), [&](const PrintMedia& m) { return m.name == name; });
  };
  if (!wanted.empty() && !known(wanted)) {
    // The default may be named differently from the list's entry of that size.
    cups_size_t size;
    if (c.cupsGetDestMediaByName(d.http, d.dest, d.info, wanted.c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &size))
      wanted = size.media;
  }
  // A default that matches no listed entry, even after the lookup by name, leaves defaultMedia
  // empty rather than naming a size the list does not hold.
  info.defaultMedia = known(wanted) ? wanted : "";
}

// Streams one created job's document and owns the Destination whose connection carries it.
// finished_ marks a job finished or cancelled, failed_ one whose transfer broke; either one makes
// Write and Finish refuse.
class CupsJob : public PrintJobStream {
 public:
  CupsJob(std::unique_ptr<Destination> d, int jobId) : d_(std::move(d)), jobId_(jobId) {}
  ~CupsJob() override {
    // A job dropped before Finish succeeded is withdrawn from the printer.
    if (!finished_) Cancel();
  }

  bool Write(const void* data, size_t size) override {
    if (finished_ || failed_) return Fail("The job is closed");
    const CupsCalls& c = d_->c;
    // Any status other than HTTP_STATUS_CONTINUE means the document data was not accepted.
    if (c.cupsWriteRequestData(d_->http, static_cast<const char*>(data), size) != HTTP_STATUS_CONTINUE) {
      failed_ = true;
      return Fail(LastCupsText(c, "Sending the document failed"));
    }
    return true;
  }

  bool Finish(int& jobId) override {
    // After a failure the stored error text is given again rather than the generic one.
    if (finished_ || failed_) return Fail(error_.empty() ? "The job is closed" : error_);
    const CupsCalls& c = d_->c;
    ipp_status_t status = c.cupsFinishDestDocument(d_->http, d_->dest, d_->info);
    if (Failed(status)) {
      failed_ = true;
      return Fail(LastCupsText(c, "The printer refused the document"));
    }
    finished_ = true;
    jobId = jobId_;
    return true;
  }

  void Cancel() override {
    // Setting finished_ first keeps the destructor from cancelling a second time and makes later
    // Write and Finish report a closed job.
    if (finished_) return;
    finished_ = true;
    const CupsCalls& c = d_->c;
    // The connection may be in the middle of the document: a fresh one
    // withdraws the job.
    c.httpClose(d_->http);
    d_->http = nullptr;
    char resource[1024];
    d_->http = c.cupsConnectDest(d_->dest, CUPS_DEST_FLAGS_NONE, 30000, nullptr, resource, sizeof resource,
                                 nullptr, nullptr);
    // If the new connection cannot be made, no cancel request is sent.
    if (d_->http) c.cupsCancelDestJob(d_->http, d_->dest, jobId_);
  }

  std::string ErrorText() const override { return error_; }

 private:
  bool Fail(std::string text) {
    error_ = std::move(text);
    return false;
  }

  std::unique_ptr<Destination> d_;
  int jobId_;
  bool finished_ = false;
  bool failed_ = false;
  std::string error_;
};

}  // namespace

CupsPrintSystem::CupsPrintSystem(std::string server) : server_(std::move(server)) {}

const CupsCalls* CupsPrintSystem::Prepare(std::string& error) const {
  const CupsCalls* c = Cups(error);
  if (!c) return nullptr;
  thread_local std::string selected;  // empty: libcups' own choice
  // selected is per thread, matching the per-thread server setting in libcups, so cupsSetServer
  // runs only when this thread last chose another server; an empty server_ passes null.
  if (selected != server_) {
    c->cupsSetServer(server_.empty() ? nullptr : server_.c_str());
    selected = server_;
  }
  return c;
}

bool CupsPrintSystem::ListDestinations(std::vector<PrintDestination>& destinations, std::string& error) {
  destinations.clear();
  const CupsCalls* calls = Prepare(error);
  if (!calls) return false;
  const CupsCalls& c = *calls;
  cups_dest_t* dests = nullptr;
  // cupsGetDests2 returns 0 both when there are no queues and when it fails; only the last error
  // tells them apart, so an empty list without an error still returns true.
  int count = c.cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  if (count == 0 && Failed(c.cupsLastError())) {
    error = LastCupsText(c, "The print system cannot be reached");
    c.cupsFreeDests(count, dests);
    return false;
  }
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& d = dests[i];
    // Instances are option sets of a queue, not printers of their own.
    if (d.instance) continue;
    // Each entry holds the queue name, its port and whether it is the default.
    destinations.push_back({d.name, PortOf(c, d), d.is_default != 0});
  }
  c.cupsFreeDests(count, dests);
  return true;
}

bool CupsPrintSystem::Describe(const std::string& name, PrintDeviceInfo& info, std::string& error) {
  info = PrintDeviceInfo{};
  const CupsCalls* calls = Prepare(error);
  if (!calls) return false;
  const CupsCalls& c = *calls;
  Destination d(c);
  if (!d.Open(name, error)) return false;
  ReadResolution(d, info);
  ReadMedia(d, info);
  info.sources = Strings(c, d.Supported("media-source"));
  info.defaultSource = d.Default("media-source");
  info.sides = Strings(c, d.Supported("sides"));
  info.defaultSides = d.Default("sides");
  // One copy is the fallback when copies is not advertised as a range; an upper bound below 1 is
  // raised to 1.
  info.maxCopies = 1;
  if (ipp_attribute_t* copies = d.Supported("copies"); copies && c.ippGetValueTag(copies) == IPP_TAG_RANGE) {
    int upper = 1;
    c.ippGetRange(copies, 0, &upper);
    info.maxCopies = std::max(1, upper);
  }
  std::vector<std::string> handling = Strings(c, d.Supported("multiple-document-handling"));
  // Collation counts as supported only when the printer lists the collated handling value.
  info.collate = std::find(handling.begin(), handling.end(), "separate-documents-collated-copies") != handling.end();
  return true;
}

std::unique_ptr<PrintJobStream> CupsPrintSystem::OpenJob(const std::string& name, const PrintJobTicket& ticket,
                                                         std::string& error) {
  const CupsCalls* calls = Prepare(error);
  if (!calls) return nullptr;
  const CupsCalls& c = *calls;
  auto d = std::make_unique<Destination>(c);
  if (!d->Open(name, error)) return nullptr;
  int count = 0;
  cups_option_t* options = nullptr;
  auto add = [&](const char* option, const std::string& value) {
    // Empty values are left out, so the printer's own defaults apply to those options.
    if (!value.empty()) count = c.cupsAddOption(option, value.c_str(), count, &options);
  };
  add(CUPS_MEDIA, ticket.media);
  add(CUPS_MEDIA_SOURCE, ticket.source);
  add(CUPS_SIDES, ticket.sides);
  // Orientation 0 and copies of 0 or less are not sent, and a collate below 0 leaves document
  // handling to the printer.
  if (ticket.orientation) add(CUPS_ORIENTATION, std::to_string(ticket.orientation));
  if (ticket.copies > 0) add(CUPS_COPIES, std::to_string(ticket.copies));
  if (ticket.collate >= 0)
    add("multiple-document-handling",
        ticket.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies");
  int jobId = 0;
  ipp_status_t status = c.cupsCreateDestJob(d->http, d->dest, d->info, &jobId, ticket.title.c_str(), count, options);
  c.cupsFreeOptions(count, options);
  // A job id of zero or less counts as a refusal even when the status is successful.
  if (Failed(status) || jobId <= 0) {
    error = LastCupsText(c, ("Printer \"" + name + "\" refused the job").c_str());
    return nullptr;
  }
  // The document is sent as PDF unless the ticket names a format.
  const char* format = ticket.format.empty() ? CUPS_FORMAT_PDF : ticket.format.c_str();
  // The final 1 marks this as the job's last document, so finishing it completes the job.
  if (c.cupsStartDestDocument(d->http, d->dest, d->info, jobId, ticket.title.c_str(), format, 0, nullptr, 1) !=
      HTTP_STATUS_CONTINUE) {
    error = LastCupsText(c, ("Printer \"" + name + "\" refused the document").c_str());
    // A temporary CupsJob withdraws the job already created on the printer and frees d when it
    // goes out of scope.
    CupsJob(std::move(d), jobId).Cancel();
    return nullptr;
  }
  // From here the caller's Write and Finish calls drive the transfer over d's connection.
  return std::make_unique<CupsJob>(std::move(d), jobId);
}

}  // namespace win
