/*
 * Runs TRegistry and TRegistryIniFile against the per-user settings file, with XDG_CONFIG_HOME
 * pointed at a temporary folder so each test starts with no store. Keys and values written through
 * one object are read back through another, checking that names ignore case, that relative paths
 * work, and that errors are raised with the value's name in the message. Further tests cover
 * read-only opens, separate trees per root key, the ini view where each section is a subkey, names
 * holding characters special to the file's lines, and a hand-written file in the plain, unescaped
 * form.
 */
#include "platform/rtl/Registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/rtl/Classes.h"
#include "tests/support/TempFolder.h"

namespace {

// SetUp and TearDown keep XDG_CONFIG_HOME pointed at this test's folder only for the test's
// duration, so no test touches the user's real store and the variable does not leak into later
// tests.
class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text is copied into savedConfig_ because the pointer getenv returns may not survive the
    // setenv below.
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Keeping a flag separately from the string tells "unset" apart from "set to empty", so
    // TearDown can unset instead of writing an empty value.
    hadConfig_ = saved != nullptr;
    if (saved) savedConfig_ = saved;
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  }
  void TearDown() override {
    if (hadConfig_)
      setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }

  // folder_ is declared before dir_ so that it is constructed first; dir_ is initialised from
  // folder_.Path() and would read an unbuilt object if the order were swapped.
  TempFolder folder_{"store"};
  std::filesystem::path dir_ = folder_.Path();
  bool hadConfig_ = false;
  std::string savedConfig_;
};

TEST_F(SettingsStore, RoundTripThroughTheUsersFile) {
  // The store path is XDG_CONFIG_HOME plus "/vxn/registry.ini", here
  // <temp>/config/vxn/registry.ini.
  EXPECT_EQ(SettingsStoreFileName(), (dir_ / "config/vxn/registry.ini").string());
  TRegistry reg;
  // Opening without create fails on an empty store, and the next check shows a failed open writes
  // nothing to disk.
  EXPECT_FALSE(reg.OpenKey("\\Software\\Vxn\\Port", false));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config/vxn"));  // nothing written yet

  // A leading backslash means a path from the root; CurrentPath keeps it without that backslash.
  ASSERT_TRUE(reg.OpenKey("\\Software\\Vxn\\Port", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Vxn\\Port");
  reg.WriteString("Name", "COM3");
  reg.WriteInteger("Baud", 2400);
  reg.WriteBool("Open", true);
  // An empty name is the key's default value.
  reg.WriteString("", "default");
  EXPECT_TRUE(std::filesystem::exists(SettingsStoreFileName()));

  // Another object, keys in another case, relative paths.
  TRegistry other;
  // The second open is relative to the key the first one left current, and key names match
  // regardless of case.
  ASSERT_TRUE(other.OpenKey("\\software", false));
  ASSERT_TRUE(other.OpenKey("VXN\\port", false));
  EXPECT_EQ(other.ReadString("name"), "COM3");
  EXPECT_EQ(other.ReadInteger("Baud"), 2400);
  EXPECT_TRUE(other.ReadBool("Open"));
  EXPECT_EQ(other.ReadString(""), "default");
  // A missing value reads as an empty string, while ReadInteger on a missing value raises instead.
  EXPECT_EQ(other.ReadString("missing"), "");
  EXPECT_TRUE(other.ValueExists("Baud"));
  TStringList names;
  other.GetValueNames(names);
  // Four values are expected: Name, Baud, Open and the default, with the default last because it
  // was written last.
  EXPECT_EQ(names.Count(), 4);
  EXPECT_EQ(names[3], "");  // the default value

  try {
    other.ReadInteger("missing");
    ADD_FAILURE();
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message, "Failed to get data for 'missing'");
  }
  try {
    // A string value is not converted when read as an integer; the type mismatch raises.
    other.ReadInteger("Name");
    ADD_FAILURE();
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message, "Invalid data type for 'Name'");
  }

  // DeleteValue returns true only when something was removed, and reg sees the removal at once
  // because both objects share the one file.
  EXPECT_TRUE(other.DeleteValue("Baud"));
  EXPECT_FALSE(other.DeleteValue("Baud"));
  EXPECT_FALSE(reg.ValueExists("Baud"));

  // Key tree.
  EXPECT_TRUE(reg.CreateKey("\\Software\\Vxn\\Windows\\Main"));
  ASSERT_TRUE(reg.OpenKey("\\Software\\Vxn", false));
  EXPECT_TRUE(reg.HasSubKeys());
  reg.GetKeyNames(names);
  // Key names come back in creation order.
  EXPECT_EQ(names.CommaText(), "Port,Windows");
  EXPECT_TRUE(reg.KeyExists("\\Software\\Vxn\\Windows"));  // only through a key below it
  // Deleting Windows takes its subkey Main with it; a second delete finds nothing and returns
  // false.
  EXPECT_TRUE(reg.DeleteKey("Windows"));
  EXPECT_FALSE(reg.KeyExists("Windows\\Main"));
  EXPECT_FALSE(reg.DeleteKey("Windows"));
  EXPECT_TRUE(reg.KeyExists("Port"));
}

// Writes raise until a key is open for writing, and a key opened read-only refuses both writes and
// deletes.
TEST_F(SettingsStore, WritesNeedAWritableOpenKey) {
  TRegistry reg;
  try {
    reg.WriteString("x", "y");
    ADD_FAILURE();
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message, "Failed to set data for 'x'");
  }
  ASSERT_TRUE(reg.OpenKey("\\Software\\A", true));
  reg.WriteInteger("v", 1);
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\A"));
  EXPECT_EQ(reg.ReadInteger("v"), 1);
  EXPECT_THROW(reg.WriteInteger("v", 2), ERegistryException);
  EXPECT_FALSE(reg.DeleteValue("v"));

  // Other roots do not mix with the user's keys.
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(reg.CurrentPath(), "");
  EXPECT_FALSE(reg.KeyExists("\\Software\\A"));
  ASSERT_TRUE(reg.OpenKey("\\Software\\A", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\A");
  reg.WriteInteger("v", 7);
  TRegistry user;
  ASSERT_TRUE(user.OpenKey("\\Software\\A", false));
  // The user root still holds 1 although the machine root's key of the same path was given 7.
  EXPECT_EQ(user.ReadInteger("v"), 1);
  TStringList names;
  user.OpenKey("\\", false);
  user.GetKeyNames(names);
  EXPECT_EQ(names.CommaText(), "Software");
}

TEST_F(SettingsStore, IniFileViewOfAKey) {
  // The ini view maps each section to a subkey of this key and each ident to a value in it; a
  // later check opens "Preview" as a plain key.
  TRegistryIniFile ini("\\Software\\Report Engine");
  // The default is returned while the value does not exist.
  EXPECT_EQ(ini.ReadInteger("Form.TfrxDesignerForm", "Units", 0), 0);
  ini.WriteInteger("Form.TfrxDesignerForm", "Units", 1);
  ini.WriteString("Preview", "Zoom", "100");
  // Section and ident names both ignore case.
  EXPECT_EQ(ini.ReadInteger("form.tfrxdesignerform", "units", 0), 1);
  TStringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections.CommaText(), "Form.TfrxDesignerForm,Preview");

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Report Engine\\Preview", false));
  EXPECT_EQ(reg.ReadString("Zoom"), "100");

  // Erasing one section removes only its key; other sections keep their values.
  ini.EraseSection("Preview");
  EXPECT_FALSE(ini.SectionExists("Preview"));
  EXPECT_TRUE(ini.ValueExists("Form.TfrxDesignerForm", "Units"));
}

// Names the file's lines cannot hold as they stand: each is written and read
// back as given, lists as given, and leaves the others alone.
TEST_F(SettingsStore, NamesAndValuesOfEveryKindReadBackAsWritten) {
  // The 3000-byte value checks that long lines survive the file format.
  const std::string longValue(3000, 'x');
  const struct {
    const char* Name;
    std::string Value;
  } values[] = {
      {";c", "semicolon first"}, {"a=b", "$1F"},        {"[x", "bracket first"}, {"x]", "bracket last"},
      {"@", "at"},               {"", "default"},       {" pad ", "  padded  "},  {"two\r\nlines", "a\nb\r\nc"},
      {"%3D", "%3D"},            {"50%", "100%"},       {"=", "="},              {"\t", "\t"},
      {"long", longValue},       {"%25", "%20"},
  };
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Probe", true));
  // Values are written in array order, and GetValueNames is checked against that same order, the
  // default included at its own place.
  for (const auto& v : values) reg.WriteString(v.Name, v.Value);
  TRegistry other;
  ASSERT_TRUE(other.OpenKeyReadOnly("\\Software\\Probe"));
  TStringList names;
  other.GetValueNames(names);
  ASSERT_EQ(names.Count(), static_cast<Integer>(std::size(values)));
  for (size_t i = 0; i < std::size(values); ++i) {
    const std::string name = values[i].Name;
    EXPECT_EQ(names[static_cast<Integer>(i)], name);
    EXPECT_TRUE(other.ValueExists(name)) << name;
    EXPECT_EQ(other.ReadString(name), values[i].Value) << name;
  }
  // "a=b" is stored as one name; the '=' does not split it into a name "a".
  EXPECT_FALSE(other.ValueExists("a"));
  // "@" is a separate name from the default value "", so deleting it leaves the default in place.
  EXPECT_TRUE(reg.DeleteValue("@"));
  EXPECT_EQ(other.ReadString(""), "default");

  // The ini view: idents and sections alike.
  TRegistryIniFile ini("\\Software\\Probe");
  // Idents and section names may hold '=', '[' and ']'; ReadSectionValues joins name and value,
  // giving "a=b=$1F".
  ini.WriteString("Grid", "a=b", "$1F");
  ini.WriteString("x]y", "[z", " v ");
  EXPECT_EQ(ini.ReadString("Grid", "a=b", "none"), "$1F");
  EXPECT_EQ(ini.ReadString("grid", "A=B", "none"), "$1F");
  EXPECT_EQ(ini.ReadString("x]y", "[z", "none"), " v ");
  TStringList lines;
  ini.ReadSectionValues("Grid", lines);
  EXPECT_EQ(lines.CommaText(), "a=b=$1F");
  ini.ReadSections(lines);
  EXPECT_EQ(lines.Text(), "Grid\r\nx]y\r\n");

  // Key names: a ']' and names that look like other roots.
  ASSERT_TRUE(reg.OpenKey("\\Software\\Probe\\x]y", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Probe\\x]y");
  EXPECT_EQ(reg.ReadString("[z"), " v ");
  // "HKEY_LOCAL_MACHINE" here is only a key name under the user's root, so the machine root does
  // not see "Mine".
  ASSERT_TRUE(reg.OpenKey("\\HKEY_LOCAL_MACHINE\\Mine", true));
  reg.WriteInteger("v", 1);
  // Key names keep surrounding blanks: " Blank " is listed as written and "Blank" is not found.
  ASSERT_TRUE(reg.OpenKey("\\ Blank ", true));
  TRegistry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(machine.KeyExists("\\Mine"));
  ASSERT_TRUE(reg.OpenKey("\\", false));
  reg.GetKeyNames(names);
  EXPECT_EQ(names.Text(), "Software\r\nHKEY_LOCAL_MACHINE\r\n Blank \r\n");
  EXPECT_FALSE(reg.KeyExists("Blank"));
}

// A file written before names were escaped reads as it did: plain names,
// the default value "@", '%' that escapes nothing, a comment, blanks.
TEST_F(SettingsStore, FilesWrittenBeforeReadTheSame) {
  // The directory is created by hand because the file is written directly, not through TRegistry.
  std::filesystem::create_directories(dir_ / "config/vxn");
  std::ofstream(SettingsStoreFileName(), std::ios::binary)
      << "; kept\r\n[Software\\Report Engine\\Form.TfrxDesignerForm]\r\nUnits=1\r\n@=default\r\n"
         "Format=%d%%\r\n  Zoom = 100 \r\nName@x=a;b=c\r\n[Software\\Report Engine\\Preview]\r\n";
  TRegistryIniFile ini("\\Software\\Report Engine");
  TStringList lines;
  ini.ReadSectionValues("Form.TfrxDesignerForm", lines);
  // Blanks around " Zoom = 100 " are trimmed, "@" reads as the default value, '%' and ';' stay as
  // written, and the empty Preview section still counts as a section.
  EXPECT_EQ(lines.Text(), "Units=1\r\n=default\r\nFormat=%d%%\r\nZoom=100\r\nName@x=a;b=c\r\n");
  ini.ReadSections(lines);
  EXPECT_EQ(lines.CommaText(), "Form.TfrxDesignerForm,Preview");
  // Rewriting one value keeps the comment line and rewrites the neighbouring "@" and "%%" lines
  // unchanged in place.
  ini.WriteInteger("Form.TfrxDesignerForm", "Units", 2);
  std::ifstream in(SettingsStoreFileName(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("; kept\r\n"), std::string::npos);
  EXPECT_NE(text.find("Units=2\r\n@=default\r\nFormat=%d%%\r\n"), std::string::npos) << text;
}

}  // namespace
