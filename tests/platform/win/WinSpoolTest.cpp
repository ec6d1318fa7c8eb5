/*
 * Checks the Windows printing layer against a FakePrintSystem that the fixture installs with two
 * destinations: "Office", whose device info is filled in, and "Plain", which is the default and
 * has empty device info. Tests enumerate printers, look up the default, query capabilities, merge
 * DEVMODE settings, and run raw jobs that end either as print-system jobs recorded in the fake or
 * as files in a temporary folder set as the virtual printer's folder. Tests change the fake's
 * destinations, devices and refusal strings between calls through the fake pointer. TearDown
 * removes the fake and the folder setting so later tests start from defaults.
 */
#include "platform/win/WinSpool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FakePrintSystem.h"
#include "platform/win/Windows.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TempFolder.h"

using namespace win;

namespace {

class Spooler : public testing::Test {
 protected:
  void SetUp() override {
    auto system = std::make_unique<FakePrintSystem>();
    // The raw pointer is kept so tests can edit the fake after ownership has moved into
    // SetPrintSystem.
    fake = system.get();
    // The third field is the default flag; the default-printer test clears it on Plain to make
    // Office the default.
    fake->destinations = {{"Office", "usb://Maker/Model", false}, {"Plain", "socket://10.0.0.7", true}};
    fake->devices["Office"] = FakePrintSystem::Office();
    win::PrintDeviceInfo plain;  // says nothing about itself
    fake->devices["Plain"] = plain;
    SetPrintSystem(std::move(system));
    SetVirtualPrinterFolder(folder.string());
  }
  void TearDown() override {
    SetPrintSystem(nullptr);
    SetVirtualPrinterFolder("");
  }

  // EnumPrinters the way callers do: ask for the size, then fill.
  std::vector<BYTE> Enum(DWORD flags, DWORD level, DWORD& count) {
    DWORD needed = 0;
    count = 0;
    EnumPrinters(flags, nullptr, level, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(EnumPrinters(flags, nullptr, level, buffer.data(), needed, &needed, &count));
    return buffer;
  }

  FakePrintSystem* fake = nullptr;
  // spooled is declared before folder, so it already exists when folder is initialised from its
  // path.
  TempFolder spooled{"spool"};
  std::filesystem::path folder = spooled.Path();
};

std::vector<std::string> PaperNames(const char* printer) {
  int n = DeviceCapabilities(printer, nullptr, DC_PAPERNAMES, nullptr, nullptr);
  // Each name sits in a 64-byte slot, so name i starts at byte i*64; index 8 starts at byte 512.
  std::vector<char> names(static_cast<size_t>(n) * 64, 'x');
  DeviceCapabilities(printer, nullptr, DC_PAPERNAMES, names.data(), nullptr);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.emplace_back(&names[static_cast<size_t>(i) * 64]);
  return out;
}

template <class T>
std::vector<T> SpoolCapability(const char* printer, WORD what) {
  int n = DeviceCapabilities(printer, nullptr, what, nullptr, nullptr);
  // A negative count from a failed query gives an empty vector, and the filling call must return
  // the same count as the size query.
  std::vector<T> out(static_cast<size_t>(std::max(n, 0)));
  EXPECT_EQ(DeviceCapabilities(printer, nullptr, what, reinterpret_cast<char*>(out.data()), nullptr), n);
  return out;
}

}  // namespace

TEST_F(Spooler, EnumPrintersListsTheDestinationsInTheCallersBuffer) {
  DWORD needed = 0, count = 0;
  EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The strings share the caller's buffer with the records: two PRINTER_INFO_4 records plus 7
  // bytes for "Office" and 6 for "Plain", each including its terminating NUL.
  EXPECT_EQ(needed, 2 * sizeof(PRINTER_INFO_4) + sizeof("Office") + sizeof("Plain"));
  std::vector<BYTE> small(needed - 1);
  // One byte short fails the same way and reports no printers.
  EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 4, small.data(), needed - 1, &needed, &count));
  EXPECT_EQ(count, 0u);

  std::vector<BYTE> four = Enum(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, 4, count);
  ASSERT_EQ(count, 2u);
  auto* info4 = reinterpret_cast<PRINTER_INFO_4*>(four.data());
  EXPECT_STREQ(info4[0].pPrinterName, "Office");
  EXPECT_EQ(info4[0].pServerName, nullptr);
  EXPECT_EQ(info4[0].Attributes & PRINTER_ATTRIBUTE_DEFAULT, 0u);
  EXPECT_STREQ(info4[1].pPrinterName, "Plain");
  EXPECT_NE(info4[1].Attributes & PRINTER_ATTRIBUTE_DEFAULT, 0u);

  std::vector<BYTE> five = Enum(PRINTER_ENUM_LOCAL, 5, count);
  ASSERT_EQ(count, 2u);
  auto* info5 = reinterpret_cast<PRINTER_INFO_5*>(five.data());
  EXPECT_STREQ(info5[0].pPortName, "usb://Maker/Model");
  EXPECT_STREQ(info5[1].pPortName, "socket://10.0.0.7");

  // PRINTER_ENUM_DEFAULT lists only Plain; level 2 is refused with ERROR_INVALID_LEVEL.
  Enum(PRINTER_ENUM_DEFAULT, 4, count);
  EXPECT_EQ(count, 1u);
  EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
}

TEST_F(Spooler, DefaultPrinterIsTheSystemsDefaultElseItsFirst) {
  char name[64];
  DWORD size = 2;
  // A 2-byte buffer fails and sets size to what is needed, 6 for "Plain", so the retry with the
  // same variable succeeds.
  EXPECT_FALSE(GetDefaultPrinter(name, &size));
  EXPECT_EQ(size, sizeof("Plain"));
  ASSERT_TRUE(GetDefaultPrinter(name, &size));
  EXPECT_STREQ(name, "Plain");
  // The Windows/Device profile value is built as name, "winspool", port, and its length is
  // returned.
  EXPECT_EQ(GetProfileString("Windows", "Device", "", name, sizeof name), std::strlen("Plain,winspool,socket://10.0.0.7"));
  EXPECT_STREQ(name, "Plain,winspool,socket://10.0.0.7");
  // An unknown key gives the default cut to buffer size minus one, so 5 bytes hold "fall" and
  // return 4.
  EXPECT_EQ(GetProfileString("windows", "other", "fallback", name, 5), 4u);
  EXPECT_STREQ(name, "fall");

  // With no destination marked default, the first one becomes the default.
  fake->destinations[1].isDefault = false;
  size = sizeof name;
  ASSERT_TRUE(GetDefaultPrinter(name, &size));
  EXPECT_STREQ(name, "Office");
}

TEST_F(Spooler, WithoutDestinationsTheVirtualPrinterIsTheOnePrinter) {
  // Whether the fake is reachable or not, an empty destination list leaves just the virtual
  // printer, marked default.
  for (bool reachable : {true, false}) {
    fake->reachable = reachable;
    fake->destinations.clear();
    DWORD count = 0;
    std::vector<BYTE> five = Enum(PRINTER_ENUM_LOCAL, 5, count);
    ASSERT_EQ(count, 1u) << reachable;
    auto* info = reinterpret_cast<PRINTER_INFO_5*>(five.data());
    EXPECT_STREQ(info->pPrinterName, VirtualPrinterName());
    EXPECT_EQ(info->pPortName, folder.string()) << "the port shows where its files go";
    EXPECT_NE(info->Attributes & PRINTER_ATTRIBUTE_DEFAULT, 0u);
  }
  auto papers = SpoolCapability<WORD>(VirtualPrinterName(), DC_PAPERS);
  // The virtual printer offers 66 papers, with A4 at index 8 in both the code list and the name
  // list.
  ASSERT_EQ(papers.size(), 66u);
  EXPECT_EQ(papers[8], DMPAPER_A4);
  EXPECT_EQ(PaperNames(VirtualPrinterName())[8], "A4");
  EXPECT_EQ(SpoolCapability<WORD>(VirtualPrinterName(), DC_BINS), std::vector<WORD>{DMBIN_AUTO});
  LONG dpi[2] = {};
  // One resolution pair is returned, 600 by 600.
  EXPECT_EQ(DeviceCapabilities(VirtualPrinterName(), nullptr, DC_ENUMRESOLUTIONS, reinterpret_cast<char*>(dpi), nullptr), 1);
  EXPECT_EQ(dpi[0], 600);
  EXPECT_EQ(dpi[1], 600);
  DEVMODE mode;
  ASSERT_EQ(DocumentProperties(nullptr, nullptr, VirtualPrinterName(), &mode, nullptr, DM_OUT_BUFFER), 1);
  EXPECT_EQ(mode.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(mode.dmOrientation, DMORIENT_PORTRAIT);
}

TEST_F(Spooler, DeviceCapabilitiesGivesPapersAsCodesAndBinsOfThePrinter) {
  auto codes = SpoolCapability<WORD>("Office", DC_PAPERS);
  // Borderless A4 folds into A4, and a paper with no standard code is given DMPAPER_USER.
  EXPECT_EQ(codes, (std::vector<WORD>{DMPAPER_A4, DMPAPER_LETTER, DMPAPER_USER}))
      << "A4 without borders is still A4 and is listed once; the card has no code";
  EXPECT_EQ(PaperNames("Office"), (std::vector<std::string>{"A4", "Letter", "Card 100x150mm"}));
  auto sizes = SpoolCapability<POINT>("Office", DC_PAPERSIZE);
  ASSERT_EQ(sizes.size(), 3u);
  // Sizes are in tenths of a millimetre: the card at 100x150 mm gives 1000x1500.
  EXPECT_EQ(sizes[0], (POINT{2099, 2970}));
  EXPECT_EQ(sizes[2], (POINT{1000, 1500}));
  // The bin list is 7, 1, 2, 4 and names use 24-byte slots, so the fourth name, "Manual Feed",
  // starts at byte 72.
  EXPECT_EQ(SpoolCapability<WORD>("Office", DC_BINS), (std::vector<WORD>{7, 1, 2, 4}));
  int n = DeviceCapabilities("Office", nullptr, DC_BINNAMES, nullptr, nullptr);
  std::vector<char> names(static_cast<size_t>(n) * 24);
  DeviceCapabilities("Office", nullptr, DC_BINNAMES, names.data(), nullptr);
  EXPECT_STREQ(&names[0], "Automatically Select");
  EXPECT_STREQ(&names[24 * 3], "Manual Feed");
  EXPECT_EQ(DeviceCapabilities("Office", nullptr, DC_DUPLEX, nullptr, nullptr), 1);
  EXPECT_EQ(DeviceCapabilities("Office", nullptr, DC_COPIES, nullptr, nullptr), 99);
  EXPECT_EQ(DeviceCapabilities("Office", nullptr, DC_COLLATE, nullptr, nullptr), 1);
  EXPECT_EQ(DeviceCapabilities("Office", nullptr, DC_ORIENTATION, nullptr, nullptr), 90);

  // A printer that names nothing still has a paper to print on.
  EXPECT_EQ(SpoolCapability<WORD>("Plain", DC_PAPERS), std::vector<WORD>{DMPAPER_A4});
  EXPECT_EQ(DeviceCapabilities("Plain", nullptr, DC_BINS, nullptr, nullptr), 0);
  EXPECT_EQ(DeviceCapabilities("Plain", nullptr, DC_DUPLEX, nullptr, nullptr), 0);

  EXPECT_EQ(DeviceCapabilities("Gone", nullptr, DC_PAPERS, nullptr, nullptr), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_EQ(GetLastPrintErrorText(), "The printer or class does not exist.");
  // A capability code the layer does not handle gives -1 with ERROR_NOT_SUPPORTED.
  EXPECT_EQ(DeviceCapabilities("Office", nullptr, 99, nullptr, nullptr), -1);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

TEST_F(Spooler, DocumentPropertiesGivesDefaultsAndTakesWhatThePrinterCanDo) {
  HANDLE printer = nullptr;
  EXPECT_FALSE(OpenPrinter("Gone", &printer, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  ASSERT_TRUE(OpenPrinter("Office", &printer, nullptr));
  // With mode 0 and no buffers, the call returns the size of the DEVMODE the caller must supply.
  EXPECT_EQ(DocumentProperties(nullptr, printer, nullptr, nullptr, nullptr, 0), static_cast<LONG>(sizeof(DEVMODE)));

  // The device's default bin "bottom" becomes DMBIN_LOWER, and "two-sided-short-edge" becomes
  // DMDUP_HORIZONTAL.
  fake->devices["Office"].defaultSource = "bottom";
  fake->devices["Office"].defaultSides = "two-sided-short-edge";
  DEVMODE defaults;
  ASSERT_EQ(DocumentProperties(nullptr, printer, nullptr, &defaults, nullptr, DM_OUT_BUFFER), 1);
  EXPECT_STREQ(defaults.dmDeviceName, "Office");
  EXPECT_EQ(defaults.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(defaults.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH), 0u)
      << "marked, they would override a paper code set later";
  EXPECT_EQ(defaults.dmDefaultSource, DMBIN_LOWER);
  EXPECT_EQ(defaults.dmDuplex, DMDUP_HORIZONTAL);
  EXPECT_EQ(defaults.dmPrintQuality, 600);
  EXPECT_EQ(defaults.dmCopies, 1);

  // Each wished field is checked against the printer: Letter is kept along with its form name, 500
  // copies is cut to 99, bin 300 does not exist so the default lower bin stays, and vertical
  // duplex is taken.
  DEVMODE wish{};
  wish.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_COPIES | DM_DEFAULTSOURCE | DM_DUPLEX;
  wish.dmPaperSize = DMPAPER_LETTER;
  wish.dmOrientation = DMORIENT_LANDSCAPE;
  wish.dmCopies = 500;          // more than the printer makes
  wish.dmDefaultSource = 300;   // no such bin
  wish.dmDuplex = DMDUP_VERTICAL;
  DEVMODE merged;
  ASSERT_EQ(DocumentProperties(nullptr, printer, nullptr, &merged, &wish, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
  EXPECT_EQ(merged.dmPaperSize, DMPAPER_LETTER);
  EXPECT_STREQ(merged.dmFormName, "Letter");
  EXPECT_EQ(merged.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(merged.dmCopies, 99);
  EXPECT_EQ(merged.dmDefaultSource, DMBIN_LOWER);
  EXPECT_EQ(merged.dmDuplex, DMDUP_VERTICAL);

  // No printer brings a dialog of its own; an installed one edits the mode.
  EXPECT_EQ(DocumentProperties(nullptr, printer, nullptr, &merged, &wish, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER), 2);
  // The installed prompt edits the mode and accepts only for Office, so the result is 1 and its
  // manual-feed bin is kept.
  SetPrinterPropertiesPrompt([](HWND, const char* name, DEVMODE& mode) {
    mode.dmDefaultSource = DMBIN_MANUAL;
    return std::string(name) == "Office";
  });
  EXPECT_EQ(DocumentProperties(nullptr, printer, nullptr, &merged, &wish, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER), 1);
  EXPECT_EQ(merged.dmDefaultSource, DMBIN_MANUAL);
  SetPrinterPropertiesPrompt(nullptr);

  EXPECT_TRUE(ClosePrinter(printer));
  // A second close fails with ERROR_INVALID_HANDLE, and DocumentProperties on the closed handle
  // returns a negative value.
  EXPECT_FALSE(ClosePrinter(printer));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_LT(DocumentProperties(nullptr, printer, nullptr, &merged, nullptr, DM_OUT_BUFFER), 0);
}

// Without a folder set, the virtual printer's jobs go to the documents folder
// the desktop names, else ~/Documents, else the home folder; that folder is
// its port.
TEST_F(Spooler, TheVirtualPrintersFolderIsTheUsersDocumentsFolder) {
  SetVirtualPrinterFolder("");
  const char* home = std::getenv("HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string oldHome = home ? home : "", oldConfig = config ? config : "";
  // The destructor puts HOME and XDG_CONFIG_HOME back even when an ASSERT ends the test early.
  struct Restore {
    std::string home, config;
    bool hadConfig;
    ~Restore() {
      setenv("HOME", home.c_str(), 1);
      if (hadConfig)
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      else
        unsetenv("XDG_CONFIG_HOME");
    }
  } restore{oldHome, oldConfig, config != nullptr};
  TempFolder user("spoolhome");
  setenv("HOME", user.Path().c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    const char* userDirs;  // the desktop's list of folders; null: none
    const char* made;      // a folder made under home
    const char* folder;    // the expected folder, under home
  } cases[] = {
      {"no documents folder: home", nullptr, nullptr, ""},
      {"~/Documents", nullptr, "Documents", "/Documents"},
      {"the desktop's name wins", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", "Papers",
       "/Papers"},
      {"a named folder that is missing", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", nullptr, "/Documents"},
      {"documents named as home itself", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", nullptr, "/Documents"},
  };
  // The cases share one home and run in order, so the Documents folder made in the second case is
  // what later cases fall back to when the named folder is missing or is home itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.made) fs::create_directories(user.Path() + "/" + c.made);
    // The user-dirs file is removed on every pass so only the current case's list applies.
    fs::remove(user.Path() + "/.config/user-dirs.dirs");
    if (c.userDirs) {
      fs::create_directories(user.Path() + "/.config");
      user.Write(".config/user-dirs.dirs", c.userDirs);
    }
    EXPECT_EQ(VirtualPrinterFolder(), user.Path() + c.folder);
  }
  fake->destinations.clear();
  DWORD count = 0;
  std::vector<BYTE> buffer = Enum(PRINTER_ENUM_LOCAL, 5, count);
  ASSERT_EQ(count, 1u);
  // After the last case, the user-dirs file still names home itself, so the virtual printer's port
  // is home plus /Documents.
  EXPECT_EQ(std::string(reinterpret_cast<PRINTER_INFO_5*>(buffer.data())->pPortName), user.Path() + "/Documents");
}

TEST_F(Spooler, RawJobsSendTheirBytesAsTheyAre) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinter("Office", &printer, nullptr));
  DWORD written = 0;
  // Writing before StartDocPrinter fails with ERROR_SPL_NO_STARTDOC.
  EXPECT_FALSE(WritePrinter(printer, "x", 1, &written));
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);

  DOC_INFO_1 doc{"Labels", nullptr, "RAW"};
  ASSERT_GT(StartDocPrinter(printer, 1, reinterpret_cast<const BYTE*>(&doc)), 0u);
  EXPECT_EQ(StartDocPrinter(printer, 1, reinterpret_cast<const BYTE*>(&doc)), 0u) << "one document at a time";
  EXPECT_TRUE(StartPagePrinter(printer));
  EXPECT_TRUE(WritePrinter(printer, "\x1b@line 1\r\n", 10, &written));
  EXPECT_EQ(written, 10u);
  EXPECT_TRUE(WritePrinter(printer, "\f", 1, &written));
  EXPECT_TRUE(EndPagePrinter(printer));
  EXPECT_TRUE(EndDocPrinter(printer));
  ASSERT_EQ(fake->jobs.size(), 1u);
  EXPECT_EQ(fake->jobs[0]->data, "\x1b@line 1\r\n\f");
  EXPECT_EQ(fake->jobs[0]->ticket.format, kRawFormat);
  EXPECT_EQ(fake->jobs[0]->ticket.title, "Labels");
  EXPECT_TRUE(fake->jobs[0]->finished);

  // Withdrawn, and closing the handle withdraws an open job too.
  ASSERT_GT(StartDocPrinter(printer, 1, reinterpret_cast<const BYTE*>(&doc)), 0u);
  // The print-system job is marked cancelled, whether it is withdrawn by AbortPrinter or by
  // ClosePrinter while still open.
  EXPECT_TRUE(AbortPrinter(printer));
  EXPECT_TRUE(fake->jobs[1]->cancelled);
  ASSERT_GT(StartDocPrinter(printer, 1, reinterpret_cast<const BYTE*>(&doc)), 0u);
  EXPECT_TRUE(ClosePrinter(printer));
  EXPECT_TRUE(fake->jobs[2]->cancelled);

  // Refused at the end: the caller learns it, in the print system's words.
  fake->refuseFinish = "client-error-document-format-not-supported";
  ASSERT_TRUE(OpenPrinter("Office", &printer, nullptr));
  ASSERT_GT(StartDocPrinter(printer, 1, reinterpret_cast<const BYTE*>(&doc)), 0u);
  EXPECT_TRUE(WritePrinter(printer, "x", 1, &written));
  EXPECT_FALSE(EndDocPrinter(printer));
  EXPECT_EQ(GetLastError(), ERROR_PRINT_SYSTEM);
  EXPECT_EQ(GetLastPrintErrorText(), "client-error-document-format-not-supported");
  // A refusal at job creation makes StartDocPrinter return 0 and keeps the print system's text.
  fake->refuseJob = "Destination \"Office\" is not accepting jobs.";
  EXPECT_EQ(StartDocPrinter(printer, 1, reinterpret_cast<const BYTE*>(&doc)), 0u);
  EXPECT_EQ(GetLastPrintErrorText(), fake->refuseJob);
  EXPECT_TRUE(ClosePrinter(printer));
}

TEST_F(Spooler, RawJobsGoToFilesOnTheVirtualPrinterAndWhenAsked) {
  std::string path = (folder / "out.prn").string();
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinter("Office", &printer, nullptr));
  // An output path in DOC_INFO_1 sends the bytes to that file and creates no print-system job.
  DOC_INFO_1 toFile{"Labels", path.c_str(), "RAW"};
  DWORD written = 0;
  ASSERT_GT(StartDocPrinter(printer, 1, reinterpret_cast<const BYTE*>(&toFile)), 0u);
  EXPECT_TRUE(WritePrinter(printer, "abc", 3, &written));
  EXPECT_TRUE(EndDocPrinter(printer));
  EXPECT_EQ(ReadWholeFile(path), "abc");
  EXPECT_TRUE(fake->jobs.empty());
  // An abandoned job leaves the file as it was: the earlier job's, or none.
  ASSERT_GT(StartDocPrinter(printer, 1, reinterpret_cast<const BYTE*>(&toFile)), 0u);
  EXPECT_TRUE(WritePrinter(printer, "defg", 4, &written));
  EXPECT_TRUE(AbortPrinter(printer));
  EXPECT_EQ(ReadWholeFile(path), "abc");
  std::filesystem::remove(path);
  ASSERT_GT(StartDocPrinter(printer, 1, reinterpret_cast<const BYTE*>(&toFile)), 0u);
  EXPECT_TRUE(WritePrinter(printer, "defg", 4, &written));
  EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written before the job ends";
  EXPECT_TRUE(AbortPrinter(printer));
  EXPECT_FALSE(std::filesystem::exists(path));
  // The output file is checked when the document starts, so a missing folder fails StartDocPrinter
  // at once with ERROR_WRITE_FAULT and the system's text.
  DOC_INFO_1 nowhere{"Labels", "/nonexistent-folder/out.prn", "RAW"};
  EXPECT_EQ(StartDocPrinter(printer, 1, reinterpret_cast<const BYTE*>(&nowhere)), 0u);
  EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
  EXPECT_NE(GetLastPrintErrorText().find("No such file or directory"), std::string::npos) << GetLastPrintErrorText();
  EXPECT_TRUE(ClosePrinter(printer));

  ASSERT_TRUE(OpenPrinter(VirtualPrinterName(), &printer, nullptr));
  // On the virtual printer the title becomes the file name, with '/' replaced so "a/b" gives
  // "a_b.prn"; the second job gets " (2)" instead of overwriting the first.
  DOC_INFO_1 doc{"a/b", nullptr, "RAW"};
  for (int i = 0; i < 2; ++i) {
    ASSERT_GT(StartDocPrinter(printer, 1, reinterpret_cast<const BYTE*>(&doc)), 0u);
    EXPECT_TRUE(WritePrinter(printer, "xyz", 3, &written));
    EXPECT_TRUE(EndDocPrinter(printer));
  }
  EXPECT_EQ(ReadWholeFile((folder / "a_b.prn").string()), "xyz");
  EXPECT_EQ(ReadWholeFile((folder / "a_b (2).prn").string()), "xyz") << "an earlier file is not overwritten";
  EXPECT_TRUE(ClosePrinter(printer));
}
