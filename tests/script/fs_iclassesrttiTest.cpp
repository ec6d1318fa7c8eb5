/*
 * Runs small PascalScript and JScript programs through a Runner and compares the space-separated
 * log it returns against the expected text for string lists, streams, XML items and lists. When a
 * script ends in an exception, the log ends with "raised: " and the message. Each test uses its
 * own Runner.
 */
#include "script/fs_iclassesrtti.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/rtl/ObjectHandles.h"
#include "tests/script/ScriptRun.h"

using scriptrun::Runner;

namespace {

TEST(ClassesBindingTest, StringListsInPascalAndJScript) {
  Runner r;
  // With Sorted set, the list becomes apple,fig,pear, so Find puts fig at index 1 and l[2] is
  // pear. k=v then sorts in at index 2, which makes the Count 4.
  EXPECT_EQ(r.Run("PascalScript", R"(var l: TStringList; i: Integer;
begin
  l := TStringList.Create;
  l.Add('pear'); l.Add('apple'); l.Add('fig');
  l.Sorted := True;
  Log(l.CommaText);
  if l.Find('fig', i) then Log(i);
  Log(l[2] + ' ' + l.Strings[0]);
  l.Values['k'] := 'v'; Log(l.Values['k']); Log(l.IndexOfName('k'));
  Log(l.Count); Log(l.ClassName);
  l.Free;
end.)"),
            "apple,fig,pear 1 pear apple v 2 4 TStringList");
  // Text splits into a and b, and Insert(0) puts z first, so the list has three lines and l[0] +
  // l[2] is zb.
  EXPECT_EQ(r.Run("JScript", R"(var l = new TStringList;
l.Text = "a\nb";
l.Insert(0, "z");
Log(l.Count); Log(l[0] + l[2]);
l.Free();)"),
            "3 zb");
}

TEST(ClassesBindingTest, StreamsReadWriteAndSeek) {
  Runner r;
  const std::string file = ::testing::TempDir() + "script_stream.bin";
  const std::string source = R"(var f: TFileStream; m: TMemoryStream; s: String; n: Integer;
begin
  f := TFileStream.Create(')" + file + R"(', fmCreate);
  Log(f.Write('abcdefgh', 8));
  f.Free;
  f := TFileStream.Create(')" + file + R"(', fmOpenRead);
  f.Seek(-3, soFromEnd);
  n := f.Read(s, 10);
  Log(n); Log(s);
  m := TMemoryStream.Create;
  f.Position := 0;
  Log(m.CopyFrom(f, 4)); Log(m.Size);
  Log(m.Write('xyz', 100));
  f.Free; m.Free;
end.)";
  // Seeking 3 from the end of the 8 bytes leaves fgh, so Read logs 3 although it asked for 10.
  // CopyFrom copies 4 bytes from position 0, and Write of 'xyz' with a count of 100 logs 3.
  EXPECT_EQ(r.Run("PascalScript", source), "8 3 fgh 4 4 3");
  std::remove(file.c_str());
}

TEST(ClassesBindingTest, FreeOnlyWhatTheScriptMade) {
  Runner r;
  TStringList hostList;
  // HostList is declared while DeclaredBy is the modules value, so the script refuses to free it.
  // DeclaredBy goes back to the script value before any run.
  r.Script->DeclaredBy = fsDeclaredByModules;
  r.Script->DeclareObject("HostList", &hostList);
  r.Script->DeclaredBy = fsDeclaredByScript;
  EXPECT_EQ(r.Run("PascalScript", "begin HostList.Free end."),
            "raised: Cannot free TStringList: the script did not create it");
  EXPECT_EQ(r.Run("PascalScript", "begin HostList.Add('x'); Log(HostList.Count) end."), "1");
  // A freed object's handle is dead everywhere.
  EXPECT_EQ(r.Run("PascalScript", R"(var a, b: TStringList;
begin a := TStringList.Create; b := a; a.Free; b.Add('x') end.)").substr(0, 8),
            "raised: ");
  // Duplicates outside its enumeration is refused.
  EXPECT_EQ(r.Run("PascalScript", R"(var l: TStringList;
begin l := TStringList.Create; try l.Duplicates := 7 finally l.Free end end.)"),
            "raised: Invalid value 7 for Duplicates");
}

TEST(ClassesBindingTest, PropertiesOfNilRaiseAsMethodsDo) {
  Runner r;
  // Each property read on the unassigned variable raises inside its try, and the unguarded Add
  // ends the run.
  EXPECT_EQ(r.Run("PascalScript", R"(var l: TStringList;
begin
  try Log(l.Count) except Log('count') end;
  try Log(l.Sorted) except Log('sorted') end;
  try Log(l.Text) except Log('text') end;
  l.Add('x');
end.)"),
            "count sorted text raised: Invalid class typecast");
  EXPECT_EQ(r.Run("PascalScript", "var l: TStringList; begin Log(l.Count) end."),
            "raised: Invalid class typecast");
}

TEST(ClassesBindingTest, XmlItemsAndLists) {
  Runner r;
  // Prop('x') reads 1 from the item's text, and the TList holds the item and then the document, so
  // IndexOf(d) is 1.
  EXPECT_EQ(r.Run("PascalScript", R"(var d: TfsXMLDocument; i: TfsXMLItem; l: TList;
begin
  d := TfsXMLDocument.Create;
  d.Root.Name := 'root';
  i := d.Root.Add; i.Name := 'a'; i.Text := 'x="1"';
  Log(d.Root.Count); Log(d.Root[0].Prop('x')); Log(d.Root.Find('A'));
  l := TList.Create;
  l.Add(i); l.Add(d);
  Log(l.Count); Log(l.IndexOf(d));
  l.Free; d.Free;
end.)"),
            "1 1 0 2 1");
}

}  // namespace
