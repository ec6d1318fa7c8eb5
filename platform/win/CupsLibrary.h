// libcups, loaded when the print system is first asked for something. Most
// sessions never print, and the library brings a score of others with it
// (TLS, Kerberos, service discovery) that would otherwise be mapped and
// relocated at every start of the program.
#pragma once

#include <cups/cups.h>

#include <string>

namespace win {

// Every call the print system makes, one list.
#define VXN_CUPS_CALLS(X)                                                                                        \
  X(cupsAddOption) X(cupsCancelDestJob) X(cupsConnectDest) X(cupsCopyDestInfo) X(cupsCreateDestJob)             \
  X(cupsFindDestDefault) X(cupsFindDestSupported) X(cupsFinishDestDocument) X(cupsFreeDestInfo) X(cupsFreeDests) \
  X(cupsFreeOptions) X(cupsGetDestMediaByIndex) X(cupsGetDestMediaByName) X(cupsGetDestMediaCount)               \
  X(cupsGetDests2) X(cupsGetNamedDest) X(cupsGetOption) X(cupsLastError) X(cupsLastErrorString)                  \
  X(cupsLocalizeDestMedia) X(cupsSetServer) X(cupsStartDestDocument) X(cupsWriteRequestData) X(httpClose)        \
  X(ippGetCount) X(ippGetRange) X(ippGetResolution) X(ippGetString) X(ippGetValueTag)

// The calls, each typed as the library's header declares it.
struct CupsCalls {
#define VXN_CUPS_CALL_MEMBER(name) decltype(&::name) name = nullptr;
  VXN_CUPS_CALLS(VXN_CUPS_CALL_MEMBER)
#undef VXN_CUPS_CALL_MEMBER
};

// The file name of the library the program was built against.
extern const char* const kCupsLibrary;

// Loads library (a file name, found as the loader finds any library) and
// every call of the list. False, with the call that failed and the loader's
// reason, when the library or one of its calls is missing.
bool LoadCupsCalls(const std::string& library, CupsCalls& calls, std::string& error);

// kCupsLibrary's calls, loaded on the first request and kept for the life
// of the process; null, with the reason, when they cannot be loaded.
const CupsCalls* Cups(std::string& error);

}  // namespace win
