/*
 * Checks the report's resource table. It covers texts looked up by key, tables filled from
 * key=text blocks or from single pairs, and the language list read from a folder. It also covers
 * the cached preview button images, help addresses chosen by a window's class name, and the texts
 * the script interpreter reports. Most tests build their own table from an empty folder path; the
 * first and last use the table that frxResources() returns.
 */
#include "report/frxRes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/forms/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "script/fs_iinterpreter.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TempFolder.h"

namespace {

// An object whose class carries a given name, as a report window would.
class TNamedWindow : public TObject {
 public:
  // Builds the class info from the given name with TObject's class as its parent; ClassType hands
  // out the address of this member, so the info lives as long as the object does.
  explicit TNamedWindow(const char* name) : info_{name, TObject::StaticClass()} {}
  TClass ClassType() const override { return &info_; }

 private:
  TClassInfo info_;
};

TEST(frxResourcesTest, TheTableHoldsTheEngineTexts) {
  struct Case {
    const char* key;
    const char* text;
  } cases[] = {
      {"clPageOf", "页 %d / %d"},
      {"1", "确定"},
      {"2", "取消"},
      {"9", "输入页数/文件范围，并以逗号分隔(例如:1,3,5-12)"},
      {"100", "预览"},
      {"101", "打印"},
      {"150", "Full Screen"},
      {"303", "Replace with"},
      {"zmPageWidth", "页宽"},
      {"ppAll", "范围中所有页面"},
      {"clErrors", "发生下列的错误:"},
      {"clDSNotExist", "数据库 \"%s\" 不存在"},
      {"enUnconnGFooter", "没有群组表尾er for"},
      {"prRunning", "Preparing page %d"},
      {"5000", "密码"},
      {"5001", "请输入密码:"},
      {"clNoPages", "没有可打印的页面"},
      {"clNoPagesInRange", "指定的范围内没有页面"},
      {"no such key", "no such key"},
  };
  // The last case shows that a key with no entry comes back unchanged as its own text.
  for (const Case& c : cases) EXPECT_EQ(frxResources()->Lookup(c.key), c.text) << c.key;
  // frxGet takes the key as a number and gives the same text as the string key "2".
  EXPECT_EQ(frxGet(2), "取消");

  // The block's 160 entries and the four this program adds.
  TfrxResources fresh("");
  fresh.AddStrings(frxResourceTexts());
  EXPECT_EQ(fresh.Keys()->Count(), 164);
  EXPECT_EQ(fresh.Texts()->Count(), 164);
}

TEST(frxResourcesTest, AddReplacesAndAddStringsSkipsLinesWithoutKeyOrText) {
  TfrxResources table("");
  // Lines end at CRLF, LF or a lone CR, and only the first '=' splits, so k gets "a=b"; "=no key"
  // and the group banner have an empty key and "empty=" an empty text, so those three and the
  // blank line are dropped, leaving 1, k and last.
  table.AddStrings("1=OK\r\n=no key\r\nempty=\r\n\r\n==== group ====\nk=a=b\rlast=x");
  EXPECT_EQ(table.Keys()->Count(), 3);
  EXPECT_EQ(table.Lookup("k"), "a=b");
  EXPECT_EQ(table.Lookup("last"), "x");
  // Because "empty=" was skipped, the lookup falls back to the key itself.
  EXPECT_EQ(table.Lookup("empty"), "empty");
  // Add on an existing key replaces its text instead of adding a second entry, so the text count
  // stays at 3.
  table.Add("1", "Okay");
  EXPECT_EQ(table.Lookup("1"), "Okay");
  EXPECT_EQ(table.Texts()->Count(), 3);
  table.Add("new", "text");
  EXPECT_EQ(table.Lookup("new"), "text");
}

// A block added at once gives the table that its lines added one by one
// give: the same keys in the same order, the same texts, the same matches
// for every key in either case, under locales that order and fold text
// differently.
TEST(frxResourcesTest, ABlockAddedAtOnceIsItsLinesAddedOneByOne) {
  // The block mixes keys that differ only in case or accents, digit keys out of numeric order,
  // dotted and dotless capitals, non-Latin keys, odd bytes and an embedded NUL, then the real
  // resource texts.
  const std::string block = std::string("b=1\nB=2\n10=ten\n9=nine\näpfel=a\nÄpfel=A\nBirne=b\nİ=dotted\ni=i\n") +
                            "I=I\n\xC3=bad\n\xC3x=bad x\nk" + '\0' + "x=null\nk=plain\n北京=b\n上海=s\n" +
                            std::string(frxResourceTexts());
  TStringList lines;
  // The reference lines come from TStringList's own splitting of the block.
  lines.SetText(block);
  for (const char* locale : {"C.UTF-8", "de_DE.UTF-8", "zh_CN.UTF-8", "ru_RU.UTF-8"}) {
    SCOPED_TRACE(locale);
    ScopedLocale active(locale);
    // A missing locale fails the test rather than skipping it.
    ASSERT_TRUE(active.Active()) << "the locale is not generated: run scripts/setup.sh";
    TfrxResources whole(""), oneByOne("");
    whole.AddStrings(block);
    for (Integer i = 0; i < lines.Count(); ++i) {
      const std::string line = lines[i];
      const size_t equals = line.find('=');
      // The same rule AddStrings keeps: a non-empty key before the first '=' and a non-empty text
      // after it.
      if (equals != std::string::npos && equals > 0 && equals + 1 < line.size())
        oneByOne.Add(line.substr(0, equals), line.substr(equals + 1));
    }
    ASSERT_EQ(whole.Keys()->Count(), oneByOne.Keys()->Count());
    for (Integer i = 0; i < whole.Keys()->Count(); ++i) {
      const std::string key = whole.Keys()->Strings(i);
      ASSERT_EQ(key, oneByOne.Keys()->Strings(i)) << i;
      // Lookups with the upper- and lower-cased key must agree too, so both tables resolve case
      // variants the same way under each locale.
      for (const std::string& asked : {key, AnsiUpperCase(key), AnsiLowerCase(key)})
        EXPECT_EQ(whole.Lookup(asked), oneByOne.Lookup(asked)) << asked;
    }
    // Comparing the joined texts checks their order as well as their content.
    EXPECT_EQ(whole.Texts()->Text(), oneByOne.Texts()->Text());
  }
}

TEST(frxResourcesTest, LanguagesAreTheFrcFilesOfTheProgramFolder) {
  TempFolder folder("frxres");
  folder.Write("ENGLISH.FRC", "");
  folder.Write("chinese.frc", "");
  folder.Write("notes.txt", "");
  TfrxResources table(folder.Path() + "/");
  // Only the two .frc files count, whatever the case of their names; each is listed by its base
  // name with just the first letter capitalised, in sorted order.
  ASSERT_EQ(table.Languages()->Count(), 2);
  EXPECT_EQ(table.Languages()->Strings(0), "Chinese");
  EXPECT_EQ(table.Languages()->Strings(1), "English");
}

TEST(frxResourcesTest, PreviewButtonImagesAreCutFromTheStrip) {
  TfrxResources table("");
  // A second call returns the same list object rather than building a new one.
  TImageList* images = table.GetPreviewButtonImages();
  ASSERT_EQ(images->Count(), 25);
  EXPECT_EQ(table.GetPreviewButtonImages(), images);
  // The save button (image 1): its corner is transparent, its body blue.
  TBitmap save;
  ASSERT_TRUE(images->GetBitmap(1, &save));
  EXPECT_EQ(save.Canvas()->Pixels(0, 15), clWhite);
  EXPECT_EQ(save.Canvas()->Pixels(2, 2), static_cast<TColor>(0x804000));

  TBitmap strip;
  strip.SetSize(32, 16);
  // Refilling changes the list object returned above, so callers that kept it see the new images;
  // the 32-by-16 strip holds two 16-pixel tiles.
  table.SetPreviewButtonImages(&strip, true);
  EXPECT_EQ(images->Count(), 2);
  table.SetPreviewButtonImages(&strip, false);
  EXPECT_EQ(images->Count(), 4);
}

TEST(frxResourcesTest, HelpAddressesNameTheWindowsTopic) {
  TfrxResources table("");
  TNamedWindow memo("TfrxSyntaxMemo");
  TNamedWindow other("TfrxPreviewForm");
  // The address follows the class name the object reports: the syntax memo gets the script page
  // inside the help file, another class only the file.
  EXPECT_EQ(table.HelpAddress(&memo), "FRUser.chm::/Script/Script.htm");
  EXPECT_EQ(table.HelpAddress(&other), "FRUser.chm");
  table.ShowHelp(&memo);  // no help viewer here: nothing happens
}

TEST(frxResourcesTest, ScriptCompileMessagesComeFromTheTable) {
  // The start-up copied the table's texts to the interpreter.
  TfsScript script(nullptr);
  script.LoadHostModules();
  script.SyntaxType = "PascalScript";
  script.Lines()->SetText("var x: Integer;\nvar x: Integer;\nbegin\nend.");
  // Declaring x twice makes compilation fail; the error is the table's redeclaration text followed
  // by the quoted name.
  EXPECT_FALSE(script.CompileSource());
  EXPECT_EQ(script.ErrorText, frxResources()->Lookup("SIdRedeclared") + "'x'");
  EXPECT_EQ(script.ErrorText, "标识符重复声明: 'x'");
}

}  // namespace
