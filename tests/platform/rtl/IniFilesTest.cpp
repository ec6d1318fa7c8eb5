/*
 * Checks the ini-file classes on fixed text, with TMemIniFile and TIniFile expected to give the
 * same answers. The sample mixes padding, duplicates, comments, a line without '=', leading bytes
 * before the first line and mixed line ends. Further tests cover typed reads and writes, where
 * writes land in the text, and TIniLines answers staying right after chained edits while touching
 * only the written section. They also check that file replacement keeps mode and symlinks, and the
 * messages of open and create errors. Each test works in its own temporary folder held by the
 * fixture.
 */
#include "platform/rtl/IniFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/Classes.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TempFolder.h"

namespace {

// folder_ is declared before dir_, so it is built first; dir_ is initialized from it.
class IniFiles : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return (dir_ / name).string(); }
  // Binary mode writes the text byte for byte, with no newline translation; the full path is
  // returned for the classes under test.
  std::string write(const char* name, std::string_view text) const {
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
  }
  // Returns the file unchanged, so tests can compare line ends and leading bytes exactly.
  std::string read(const std::string& name) const {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TempFolder folder_{"ini"};
  std::filesystem::path dir_ = folder_.Path();
};

// Each line exercises one rule checked below. In order: a line before any section, padding around
// name and value, a key differing only in case, a ';' comment, a lone '\r' line end, a line
// without '=', an empty key name, an empty value, a '$' hex value, a padded header, and a second
// section differing only in case.
const char* const kSample =
    "\xEF\xBB\xBF"
    "orphan=before any section\r\n"
    "[Main]\r\n"
    "  Port  =  COM3  \r\n"
    "port=second\r\n"
    "; Port=commented\n"
    "Quoted=\"a b\"\r"
    "no equals sign\n"
    "=empty key\n"
    "Empty=\n"
    "Hex=$1F\n"
    "[ Lang ]\n"
    "Name=中文\n"
    "[main]\n"
    "Later=duplicate section\n";

TEST_F(IniFiles, ReadingFollowsTheWrittenRules) {
  const std::string name = write("sample.ini", kSample);
  TMemIniFile mem(name);
  TIniFile direct(name);
  // Both readers must give every answer below.
  for (TCustomIniFile* ini : std::initializer_list<TCustomIniFile*>{&mem, &direct}) {
    struct Case {
      const char* section;
      const char* key;
      const char* expected;
    };
    const Case cases[] = {
        {"Main", "Port", "COM3"},           // trimmed; the first of duplicates
        {"MAIN", "pORT", "COM3"},           // case-insensitive
        {"Main", "Quoted", "\"a b\""},      // quotes kept
        {"Main", "Empty", ""},
        {"Main", "no equals sign", "dflt"},
        {"Main", "", "dflt"},
        {"Main", "orphan", "dflt"},         // before any section
        {"Main", "Later", "dflt"},          // the second [main] is not the section
        {"Lang", "Name", "中文"},           // the BOM is not part of the first line
        {"Missing", "Port", "dflt"},
    };
    for (const Case& c : cases)
      EXPECT_EQ(ini->ReadString(c.section, c.key, "dflt"), c.expected) << ini->ClassName() << " " << c.key;

    // ReadInteger reads "$1F" as hexadecimal, 31.
    EXPECT_EQ(ini->ReadInteger("Main", "Hex", 0), 31);
    EXPECT_TRUE(ini->ValueExists("main", "empty"));
    EXPECT_FALSE(ini->ValueExists("main", "commented"));
    EXPECT_TRUE(ini->SectionExists("LANG"));
    EXPECT_FALSE(ini->SectionExists("Other"));

    TStringList list;
    ini->ReadSection("Main", list);
    // Each key appears once, under the spelling of its first occurrence. The comment, the line
    // without '=' and the empty key are skipped, and so is the key of the second [main].
    EXPECT_EQ(list.CommaText(), "Port,Quoted,Empty,Hex");
    ini->ReadSectionValues("Main", list);
    // CommaText quotes an entry containing a blank and doubles its inner quotes.
    EXPECT_EQ(list.CommaText(), "Port=COM3,\"Quoted=\"\"a b\"\"\",Empty=,Hex=$1F");
    ini->ReadSections(list);
    // The duplicate [main] is not listed again, and " Lang " is listed trimmed.
    EXPECT_EQ(list.CommaText(), "Main,Lang");
  }
}

// Counts its calls and always throws.
class RaisingOnChange : public TObject {
 public:
  void Changed(TObject*) {
    ++calls;
    throw Exception("handler failed");
  }
  int calls = 0;
};

// The list is filled inside one update; its end notifies after the fill, so
// an OnChange that raises reaches the caller and leaves the list usable.
TEST_F(IniFiles, AnOnChangeThatRaisesWhileFillingAListReachesTheCaller) {
  const std::string name = write("fill.ini", "[S]\nA=1\nB=2\n");
  TMemIniFile mem(name);
  TIniFile direct(name);
  for (TCustomIniFile* ini : std::initializer_list<TCustomIniFile*>{&mem, &direct}) {
    TStringList list;
    RaisingOnChange handler;
    list.OnChange = TNotifyEvent(&handler, &RaisingOnChange::Changed);
    // The handler runs once for the whole fill, when the update ends, and its exception passes
    // through ReadSectionValues.
    EXPECT_THROW(ini->ReadSectionValues("S", list), Exception) << ini->ClassName();
    EXPECT_EQ(handler.calls, 1) << ini->ClassName();
    // The update count is back to 0 despite the throw, so later changes notify again.
    EXPECT_EQ(list.UpdateCount(), 0) << ini->ClassName();
    // The values stay, because the raise comes after the fill.
    EXPECT_EQ(list.CommaText(), "A=1,B=2") << ini->ClassName();
    // A later Add notifies, and so throws, a second time.
    EXPECT_THROW(list.Add("C=3"), Exception) << ini->ClassName();
    EXPECT_EQ(handler.calls, 2) << ini->ClassName();
  }
}

// The limit counts characters, not bytes. The ASCII value keeps 2047 bytes, and the Chinese one
// keeps 2047 three-byte characters, 6141 bytes, so no character is split.
TEST_F(IniFiles, LongValuesAreCutAt2047Characters) {
  const std::string ascii(3000, 'x');
  std::string chinese;
  for (int i = 0; i < 2100; ++i) chinese += "文";
  const std::string name = write("long.ini", "[S]\nA=" + ascii + "\nC=" + chinese + "\n");
  TMemIniFile ini(name);
  EXPECT_EQ(ini.ReadString("S", "A", ""), ascii.substr(0, 2047));
  EXPECT_EQ(ini.ReadString("S", "C", ""), chinese.substr(0, 2047 * 3));
  TStringList values;
  ini.ReadSectionValues("S", values);
  // ReadSectionValues applies the same cut.
  EXPECT_EQ(values.Values("A").size(), 2047u);
}

// ReadInteger trims blanks, accepts "0x" and "$" prefixes, and falls back to the default for text,
// a missing key or a float. ReadBool treats 0 as false and any other integer as true; on
// non-integer text it returns the default. ReadFloat rejects "1,5" under the default settings in
// force here.
TEST_F(IniFiles, TypedValues) {
  const std::string name = write("typed.ini",
                                 "[T]\ndec=42\nneg= -7 \nhex=0x10\ndollar=$ff\ntext=abc\nzero=0\n"
                                 "two=2\nfloat=1.5\ncomma=1,5\ndate=3/5/2024\n");
  TMemIniFile ini(name);
  struct IntCase {
    const char* key;
    Integer expected;
  };
  for (const IntCase& c : {IntCase{"dec", 42}, IntCase{"neg", -7}, IntCase{"hex", 16}, IntCase{"dollar", 255},
                           IntCase{"text", 99}, IntCase{"missing", 99}, IntCase{"float", 99}})
    EXPECT_EQ(ini.ReadInteger("T", c.key, 99), c.expected) << c.key;

  struct BoolCase {
    const char* key;
    bool dflt;
    bool expected;
  };
  for (const BoolCase& c : {BoolCase{"zero", true, false}, BoolCase{"two", false, true},
                            BoolCase{"neg", false, true}, BoolCase{"text", true, true},
                            BoolCase{"text", false, false}, BoolCase{"missing", true, true}})
    EXPECT_EQ(ini.ReadBool("T", c.key, c.dflt), c.expected) << c.key;

  EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "float", 0), 1.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "comma", -1), -1);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "text", -1), -1);
  EXPECT_DOUBLE_EQ(ini.ReadDate("T", "date", 0), 45356.0);  // 2024-03-05, English settings
  EXPECT_DOUBLE_EQ(ini.ReadDateTime("T", "text", 7), 7);

  // Floats keep '.' even when the process uses a comma.
  const TFormatSettings saved = DefaultFormatSettings();
  // The defaults are put back right after the calls that depend on them and before the checks.
  TFormatSettings comma = saved;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  SetDefaultFormatSettings(comma);
  ini.WriteFloat("T", "pi", 3.25);
  const std::string written = ini.ReadString("T", "pi", "");
  const Double back = ini.ReadFloat("T", "pi", 0);
  SetDefaultFormatSettings(saved);
  EXPECT_EQ(written, "3.25");
  EXPECT_DOUBLE_EQ(back, 3.25);

  ini.WriteInteger("T", "dec", -12);
  ini.WriteBool("T", "zero", true);
  EXPECT_EQ(ini.ReadString("T", "dec", ""), "-12");
  // WriteBool stores true as "1".
  EXPECT_EQ(ini.ReadString("T", "zero", ""), "1");
}

// A write replaces the first key matching without regard to case, keeping its spelling. Otherwise
// it appends after the section's last non-blank line (after "; note", before the blank line) or
// adds a section at the end. Line breaks in a value become blanks, so "[Evil]" stays inside the
// value. UpdateFile writes CRLF line ends and keeps the three leading bytes.
TEST_F(IniFiles, WritesReplaceTheFirstMatchOrAppendToTheSection) {
  const std::string name = write("w.ini",
                                 "\xEF\xBB\xBF; header comment\n[A]\nx=1\nX=2\n; note\n\n[B]\ny=1\n");
  TMemIniFile ini(name);
  ini.WriteString("a", "X", "10");       // the first x, keeping its spelling
  ini.WriteString("A", "new", "v");      // after the last line of [A], before the blank
  ini.WriteString("C", "z", "3");        // a new section at the end
  ini.WriteString("B", "multi", "one\r\ntwo\n[Evil]");  // cannot break the structure
  ini.UpdateFile();
  EXPECT_EQ(read(name),
            "\xEF\xBB\xBF; header comment\r\n[A]\r\nx=10\r\nX=2\r\n; note\r\nnew=v\r\n\r\n"
            "[B]\r\ny=1\r\nmulti=one  two [Evil]\r\n[C]\r\nz=3\r\n");
  TMemIniFile again(name);
  EXPECT_FALSE(again.SectionExists("Evil"));
  EXPECT_EQ(again.ReadString("B", "multi", ""), "one  two [Evil]");

  // DeleteKey takes the duplicates too; EraseSection every copy of the section.
  again.DeleteKey("A", "x");
  // Both x=1 and X=2 are gone.
  EXPECT_FALSE(again.ValueExists("A", "X"));
  // "b" writes into [B] just before the erase, so EraseSection must take the added key with the
  // section.
  again.WriteString("b", "k", "v");
  again.EraseSection("B");
  EXPECT_FALSE(again.SectionExists("B"));
  TStringList lines;
  again.GetStrings(lines);
  // GetStrings gives the lines without the three leading bytes of the file.
  EXPECT_EQ(lines.Text(), "; header comment\r\n[A]\r\n; note\r\nnew=v\r\n\r\n[C]\r\nz=3\r\n");
}

// Every change moves the lines below it; the answers after a chain of
// changes are those of the same text read afresh.
TEST_F(IniFiles, AnswersFollowEveryChange) {
  // Parse splits text into the store, Compose joins it with CRLF, and Find, Write, DeleteKey and
  // EraseSection work on it in place.
  TIniLines lines;
  lines.Parse("top=1\n[A]\na=1\n\n[B]\nb=1\n[a]\nlater=1\n[C]\nc=1\n[B]\nb=2\n");
  // Compares every answer with a store parsed from the composed text, so any position left stale
  // by an edit shows as a mismatch.
  const auto same = [&](const char* step) {
    TIniLines fresh;
    fresh.Parse(lines.Compose());
    EXPECT_EQ(lines.SectionNames(), fresh.SectionNames()) << step;
    for (const std::string& section : fresh.SectionNames()) {
      EXPECT_EQ(lines.SectionValues(section), fresh.SectionValues(section)) << step << " " << section;
      for (const std::string& key : fresh.SectionKeys(section)) {
        std::string mine, theirs;
        EXPECT_TRUE(lines.Find(section, key, mine)) << step << " " << section << " " << key;
        fresh.Find(section, key, theirs);
        EXPECT_EQ(mine, theirs) << step << " " << section << " " << key;
      }
    }
  };
  lines.Write("a", "new", "x");  // inserted inside [A]: everything below moves
  same("insert");
  std::string value;
  EXPECT_TRUE(lines.Find("C", "c", value));
  EXPECT_FALSE(lines.Find("A", "later", value));  // the second [a] is not the section
  lines.Write("C", "c", " changed ");             // in place
  lines.Write("c", "appended", "y");             // after the last line of [C], in the middle of the file
  lines.Write("B", "b", "3");
  same("in place and appended");
  EXPECT_TRUE(lines.Find("C", "appended", value) && value == "y");
  // Section and key names both match without regard to case.
  EXPECT_TRUE(lines.Find("b", "B", value) && value == "3");
  lines.Write("D", "d", "4");  // a new section at the end
  lines.AddSection("E");
  lines.Write("E", "e", "5");
  same("new sections");
  lines.EraseSection("a");  // both copies, [a]'s later key with them
  same("erased");
  EXPECT_FALSE(lines.HasSection("A"));
  // An empty section name finds nothing: top=1 lies before any header and stays the first line.
  EXPECT_TRUE(lines.Find("", "top", value) == false && lines.Lines().front() == "top=1");
  lines.Write("B", "b", "again");
  lines.DeleteKey("B", "b");  // the first copy's key; the second copy's stays hidden
  same("deleted");
  EXPECT_FALSE(lines.Find("B", "b", value));
  EXPECT_EQ(lines.Compose(), "top=1\r\n[B]\r\n[C]\r\nc= changed \r\nappended=y\r\n[B]\r\nb=2\r\n"
                             "[D]\r\nd=4\r\n[E]\r\ne=5\r\n");
  // Compose keeps " changed " with its blanks; Find returns it trimmed.
  EXPECT_TRUE(lines.Find("C", "c", value) && value == "changed");
  lines.Write("C", "[F", "6");  // a key that reads as a header: [C] ends before it
  same("header inside");
  // The written line begins with '[', so it reads back as the header of a section named "F=6".
  EXPECT_TRUE(lines.HasSection("F=6"));
  EXPECT_FALSE(lines.Find("C", "[F", value));
  lines.Write("C", "after", "7");
  same("after the header inside");
}

// A write costs what it changes: a new key in the first or a middle section
// of a large file looks at the lines of that section, not at the file's.
TEST_F(IniFiles, AWriteLooksAtItsOwnSectionOnly) {
  // 2000 sections of a header, four keys and a blank line: 12000 lines in all.
  std::string text;
  for (int s = 0; s < 2000; ++s) {
    text += "[S" + std::to_string(s) + "]\n";
    for (int k = 0; k < 4; ++k) text += "k" + std::to_string(k) + "=v\n";
    text += "\n";
  }
  TIniLines lines;
  lines.Parse(text);
  struct Case {
    const char* section;
    const char* key;
  };
  // New keys at the start, in the middle (matched as "s1000") and at the end, an existing key, a
  // new section, and a second new key in the first section.
  for (const Case c : {Case{"S0", "new"}, Case{"s1000", "new"}, Case{"S1999", "new"}, Case{"S5", "k2"},
                       Case{"Fresh", "new"}, Case{"S0", "new2"}}) {
    // Each write may grow IndexedLines by at most 8, near one section's six lines and far below
    // the file's 12000.
    const size_t before = lines.IndexedLines();
    lines.Write(c.section, c.key, "w");
    EXPECT_LE(lines.IndexedLines() - before, 8u) << c.section << " " << c.key;
    std::string value;
    EXPECT_TRUE(lines.Find(c.section, c.key, value) && value == "w") << c.section << " " << c.key;
  }
  TIniLines fresh;
  fresh.Parse(lines.Compose());
  // Read afresh, the first section has its own keys followed by both additions in write order.
  EXPECT_EQ(fresh.SectionValues("S0"), (std::vector<std::string>{"k0=v", "k1=v", "k2=v", "k3=v", "new=w", "new2=w"}));
  EXPECT_EQ(fresh.SectionValues("S1000"), lines.SectionValues("S1000"));
  EXPECT_EQ(fresh.SectionNames(), lines.SectionNames());
}

// A read of a missing file creates nothing, and the first write creates the file with CRLF lines.
// Deletions rewrite it, leaving the bare header and, once the section is erased, an empty file.
// Erasing an absent section changes nothing.
TEST_F(IniFiles, TIniFileWritesAtOnce) {
  const std::string name = path("direct.ini");
  TIniFile ini(name);
  EXPECT_EQ(ini.ReadString("S", "k", "none"), "none");  // a missing file reads as empty
  EXPECT_FALSE(std::filesystem::exists(name));
  ini.WriteString("S", "k", "v");
  EXPECT_EQ(read(name), "[S]\r\nk=v\r\n");
  TMemIniFile other(name);
  EXPECT_EQ(other.ReadString("s", "K", ""), "v");
  ini.DeleteKey("S", "k");
  ini.EraseSection("Nothing");
  EXPECT_EQ(read(name), "[S]\r\n");
  ini.EraseSection("S");
  EXPECT_EQ(read(name), "");
}

// UpdateFile through a relative symlink rewrites the target and keeps the link, and the target's
// permission bits stay 0640. The folder ends with just the target and the link.
TEST_F(IniFiles, ReplacementKeepsModeAndFollowsLinks) {
  const std::string target = write("target.ini", "[S]\nk=old\n");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  const std::string link = path("link.ini");
  std::filesystem::create_symlink("target.ini", link);  // relative link

  TMemIniFile ini(link);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
  ini.WriteString("S", "k", "new");
  ini.UpdateFile();

  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read(target), "[S]\r\nk=new\r\n");
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 2);

  // A dangling link creates its target.
  const std::string dangling = path("dangling.ini");
  // The link points at an absolute path that does not exist yet; writing through it creates that
  // file.
  std::filesystem::create_symlink(path("created.ini"), dangling);
  TIniFile viaLink(dangling);
  viaLink.WriteInteger("N", "v", 5);
  EXPECT_EQ(read(path("created.ini")), "[N]\r\nv=5\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
}

// Messages quote the path, then give the system's error text. A missing folder raises
// EFCreateError on writing, both in UpdateFile and in a direct write. A folder at the path raises
// EFOpenError already in the TMemIniFile constructor.
TEST_F(IniFiles, FailuresNameTheFileAndTheReason) {
  const std::string missingFolder = path("no/such.ini");
  TMemIniFile ini(missingFolder);
  ini.WriteString("S", "k", "v");
  try {
    ini.UpdateFile();
    ADD_FAILURE();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message, "Cannot create file \"" + missingFolder + "\". No such file or directory");
  }
  TIniFile direct(missingFolder);
  EXPECT_THROW(direct.WriteString("S", "k", "v"), EFCreateError);

  // A folder in the way of the file: reading and writing both fail loudly.
  std::filesystem::create_directory(path("folder.ini"));
  try {
    TMemIniFile folder(path("folder.ini"));
    ADD_FAILURE();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message, "Cannot open file \"" + path("folder.ini") + "\". Is a directory");
  }
  TMemIniFile empty(path("other.ini"));
  // Renaming only changes the target path, so the failure waits for UpdateFile.
  empty.Rename(path("folder.ini"), false);
  EXPECT_THROW(empty.UpdateFile(), EFCreateError);
}

}  // namespace
