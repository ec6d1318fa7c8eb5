#include "platform/win/GdiFonts.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/ScopeExit.h"
#include "platform/win/FontEngine.h"
#include "platform/win/GdiSurface.h"
#include "platform/win/WinUser.h"
#include "tests/platform/win/GdiTextFixture.h"
#include "tests/support/TempFolder.h"

using namespace win;

// Fonts ------------------------------------------------------------------------------------

// The set holds the fixed families' chosen files and nothing else of their
// folders: not the narrow, condensed, light or mathematical cuts installed
// beside them, which would be picked for a plain family name now and then
// (a file comes whole: WenQuanYi's holds its monospaced face too).
TEST(GdiFonts, TheFontSetHoldsTheFixedFamiliesOnly) {
  const std::vector<std::string> expected = {"DejaVu Sans",      "DejaVu Sans Mono", "DejaVu Serif",
                                             "Liberation Mono",  "Liberation Sans",  "Liberation Serif",
                                             "WenQuanYi Micro Hei", "WenQuanYi Micro Hei Mono"};
  // The font map adds its generic names (Sans, Serif, Monospace, System-ui).
  std::vector<std::string> families = InstalledFontFamilies();
  std::erase_if(families, [](const std::string& f) {
    return f == "Sans" || f == "Serif" || f == "Monospace" || f == "System-ui";
  });
  EXPECT_EQ(families, expected);
}

// The font set's files are found in fontconfig's standard folders without
// reading the machine's configuration files; they must be the files the
// whole configuration lists, or the text would be drawn in other faces.
TEST(GdiFonts, TheStandardFoldersListTheFilesOfTheWholeConfiguration) {
  gdi::FontLibraryCall quiet;
  FcConfig* standard = gdi::StandardFoldersConfig();
  ASSERT_NE(standard, nullptr) << "the test machine has a font configuration of its own";
  FcConfig* whole = FcInitLoadConfigAndFonts();
  ASSERT_NE(whole, nullptr);
  const gdi::FixedFamilyFiles quick = gdi::ListFixedFamilyFiles(standard);
  const gdi::FixedFamilyFiles read = gdi::ListFixedFamilyFiles(whole);
  FcConfigDestroy(standard);
  FcConfigDestroy(whole);
  EXPECT_TRUE(quick.Complete);
  EXPECT_TRUE(read.Complete);
  EXPECT_EQ(quick.Files, read.Files);
  // A configuration without the families is not complete, and the whole
  // configuration is read instead.
  FcConfig* empty = FcConfigCreate();
  const gdi::FixedFamilyFiles none = gdi::ListFixedFamilyFiles(empty);
  FcConfigDestroy(empty);
  EXPECT_FALSE(none.Complete);
  EXPECT_TRUE(none.Files.empty());
}

// Where the environment names a configuration, or the user or the machine
// keeps configuration files that may add folders, the standard folders
// alone are not used.
TEST(GdiFonts, OwnConfigurationsAreReadWhole) {
  gdi::FontLibraryCall quiet;
  const char* const kNames[] = {"HOME", "XDG_CONFIG_HOME", "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"};
  std::vector<std::optional<std::string>> saved;
  for (const char* name : kNames) {
    const char* v = std::getenv(name);
    saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
  }
  ScopeExit restore([&] {
    for (size_t i = 0; i < saved.size(); ++i)
      if (saved[i])
        setenv(kNames[i], saved[i]->c_str(), 1);
      else
        unsetenv(kNames[i]);
  });
  struct Case {
    const char* name;
    const char* variable;  // set to a value, or null
    const char* made;      // a file or folder made under the home folder, or null
    bool standard;         // the standard folders are used
  } cases[] = {
      {"nothing of one's own", nullptr, nullptr, true},
      {"a file named", "FONTCONFIG_FILE", nullptr, false},
      {"a folder named", "FONTCONFIG_PATH", nullptr, false},
      {"a root named", "FONTCONFIG_SYSROOT", nullptr, false},
      {"the user's folder", nullptr, ".config/fontconfig/", false},
      {"the user's old file", nullptr, ".fonts.conf", false},
      {"the user's old folder", nullptr, ".fonts.conf.d/", false},
      {"the desktop's config folder", "XDG_CONFIG_HOME", "elsewhere/fontconfig/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder home("fonthome");
    setenv("HOME", home.Path().c_str(), 1);
    for (const char* name : kNames)
      if (std::string(name) != "HOME") unsetenv(name);
    if (c.variable) setenv(c.variable, (home / "elsewhere").c_str(), 1);
    if (c.made) {
      const std::string path = home / c.made;
      if (path.back() == '/')
        std::filesystem::create_directories(path);
      else
        home.Write(c.made, "<fontconfig/>");
    }
    FcConfig* config = gdi::StandardFoldersConfig();
    EXPECT_EQ(config != nullptr, c.standard);
    if (config) FcConfigDestroy(config);
  }
}

TEST(GdiFonts, FaceNamesMapToInstalledFamilies) {
  struct Case {
    const char* face;
    BYTE charSet;
    BYTE pitch;
    const char* family;
  };
  const Case cases[] = {
      {"MS Sans Serif", DEFAULT_CHARSET, 0, "Liberation Sans"},
      {"Tahoma", DEFAULT_CHARSET, 0, "Liberation Sans"},
      {"arial", DEFAULT_CHARSET, 0, "Liberation Sans"},
      {"Verdana", DEFAULT_CHARSET, 0, "DejaVu Sans"},
      {"Courier New", DEFAULT_CHARSET, 0, "Liberation Mono"},
      {"Times New Roman", DEFAULT_CHARSET, 0, "Liberation Serif"},
      {"宋体", GB2312_CHARSET, 0, "WenQuanYi Micro Hei"},
      {"SimSun", DEFAULT_CHARSET, 0, "WenQuanYi Micro Hei"},
      {"MS Song", DEFAULT_CHARSET, 0, "WenQuanYi Micro Hei"},
      {"@宋体", DEFAULT_CHARSET, 0, "WenQuanYi Micro Hei"},
      {"DejaVu Sans Mono", DEFAULT_CHARSET, 0, "DejaVu Sans Mono"},
      // Names nobody installed fall back by charset, then pitch and family.
      {"No Such Face", GB2312_CHARSET, 0, "WenQuanYi Micro Hei"},
      {"No Such Face", DEFAULT_CHARSET, FIXED_PITCH, "Liberation Mono"},
      {"No Such Face", DEFAULT_CHARSET, FF_ROMAN, "Liberation Serif"},
      {"", DEFAULT_CHARSET, 0, "Liberation Sans"},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Case& c : cases) {
    LOGFONT lf;
    std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", c.face);
    lf.lfCharSet = c.charSet;
    lf.lfPitchAndFamily = c.pitch;
    EXPECT_EQ(MappedFontFamily(lf), c.family) << c.face;
    // The selected font is drawn with that family.
    HFONT f = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, f);
    char name[LF_FACESIZE];
    EXPECT_EQ(GetTextFace(dc, sizeof name, name), static_cast<int>(std::strlen(c.family)) + 1);
    EXPECT_STREQ(name, c.family);
    SelectObject(dc, old);
    DeleteObject(f);
  }
  DeleteDC(dc);
}

TEST_F(TextCanvas, FontObjectsSelectDescribeAndOutliveTheirDeletion) {
  HFONT f = MakeFont("Courier New", -20, FW_BOLD);
  EXPECT_EQ(GetObjectType(f), static_cast<DWORD>(OBJ_FONT));
  LOGFONT lf;
  ASSERT_EQ(GetObject(f, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -20);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_STREQ(lf.lfFaceName, "Courier New");

  HGDIOBJ previous = SelectObject(dc, f);
  EXPECT_EQ(GetObjectType(previous), static_cast<DWORD>(OBJ_FONT));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), f);
  // Deleted while selected: the handle dies, the DC keeps drawing with it.
  EXPECT_TRUE(DeleteObject(f));
  EXPECT_EQ(GetObjectType(f), 0u);
  EXPECT_EQ(Metrics().tmWeight, FW_BOLD);
  Out(2, 2, "Still drawn");
  EXPECT_NE(Ink().right, 0);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));

  // Every DC starts with the system font; stock fonts exist.
  HDC fresh = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetCurrentObject(fresh, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(fresh, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  DeleteDC(fresh);
  for (int i : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEFAULT_GUI_FONT, SYSTEM_FIXED_FONT})
    EXPECT_EQ(GetObjectType(GetStockObject(i)), static_cast<DWORD>(OBJ_FONT)) << i;
}

// A font made again with a description, or with bytes after its face name's
// end, measures as the first one made with it; one field changed makes a face
// of its own.
TEST_F(TextCanvas, AFontMadeAgainMeasuresAsTheFirstAndEachFieldCounts) {
  LOGFONT base;
  base.lfHeight = -15;
  std::snprintf(base.lfFaceName, LF_FACESIZE, "%s", "Arial");
  auto measure = [this](const LOGFONT& lf) {
    HFONT f = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, f);
    const TEXTMETRIC tm = Metrics();
    const SIZE s = Extent("Measured text");
    SelectObject(dc, old);
    DeleteObject(f);
    return std::vector<long>{tm.tmHeight,     tm.tmWeight,        tm.tmItalic,        tm.tmUnderlined,
                             tm.tmStruckOut,  tm.tmPitchAndFamily, tm.tmAveCharWidth, s.cx};
  };
  const std::vector<long> first = measure(base);
  LOGFONT trailing = base;
  std::memcpy(trailing.lfFaceName + 6, "junk", 4);
  EXPECT_EQ(measure(base), first);
  EXPECT_EQ(measure(trailing), first);
  struct Case {
    const char* Name;
    void (*Change)(LOGFONT&);
  };
  const Case cases[] = {
      {"height", [](LOGFONT& lf) { lf.lfHeight = -21; }},
      {"cell height", [](LOGFONT& lf) { lf.lfHeight = 15; }},
      {"weight", [](LOGFONT& lf) { lf.lfWeight = FW_BOLD; }},
      {"italic", [](LOGFONT& lf) { lf.lfItalic = 1; }},
      {"underline", [](LOGFONT& lf) { lf.lfUnderline = 1; }},
      {"strike-out", [](LOGFONT& lf) { lf.lfStrikeOut = 1; }},
      {"face", [](LOGFONT& lf) { std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", "Courier New"); }},
  };
  for (const Case& c : cases) {
    LOGFONT lf = base;
    c.Change(lf);
    EXPECT_NE(measure(lf), first) << c.Name;
  }
}

TEST_F(TextCanvas, MetricsFollowTheRequestedHeight) {
  struct Case {
    const char* face;
    int height;
    bool fixed;
  };
  const Case cases[] = {{"Arial", -11, false},      {"Arial", -16, false},     {"Arial", 20, false},
                        {"Courier New", -13, true}, {"Times New Roman", 16, false}, {"宋体", -12, false}};
  for (const Case& c : cases) {
    Use(c.face, c.height);
    TEXTMETRIC tm = Metrics();
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    if (c.height > 0)
      EXPECT_EQ(tm.tmHeight, c.height);  // the cell height
    else
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);  // the character height
    EXPECT_GT(tm.tmAscent, tm.tmDescent);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_GE(tm.tmExternalLeading, 0);
    EXPECT_EQ(tm.tmBreakChar, 0x20u);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_TRUETYPE, TMPF_TRUETYPE);
    // Set means variable pitch, as on Windows.
    EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixed);
    if (c.fixed) {
      EXPECT_EQ(Extent("iiii").cx, Extent("WWWW").cx);
    }
  }
  Use("Arial", -13);
  int regular = Extent("Bold text").cx;
  Use("Arial", -13, FW_BOLD);
  EXPECT_EQ(Metrics().tmWeight, FW_BOLD);
  EXPECT_GT(Extent("Bold text").cx, regular);
}
