/*
 * Tests blob and memo fields on tables built by the DbTest fixture's MakeTable, where the type
 * letters in the field list choose each field's class. One test writes bytes through
 * LoadFromStream, posts, reopens and reads them back with SaveToStream. Another reads and writes
 * the current record through CreateBlobStream and checks that writing needs edit or insert mode. A
 * table-driven test checks when a blob stream's writes reach the field and which handlers hear
 * them. The last checks DisplayText.
 */
#include "platform/db/BlobFields.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/DataSource.h"
#include "tests/platform/db/DbFixture.h"

namespace {

class BlobFieldsTest : public DbTest {};

TEST_F(BlobFieldsTest, BytesRoundTripThroughStreamsAndPost) {
  TADODataSet* ds = MakeTable("Pics", "Name:S10;Data:L;Notes:M");
  ds->Open();
  std::string bytes;
  // Byte i is i*7 mod 256, so i = 0 and i = 256 give zero bytes; a length taken up to the first
  // zero would fail the size and content checks below.
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i * 7 % 256);  // zeros included
  TStringStream source(bytes);
  ds->Append();
  auto* blob = static_cast<TBlobField*>(ds->FieldByName("Data"));
  blob->LoadFromStream(source);
  ds->FieldByName("Notes")->SetAsString("line 1\r\nline 2");
  ds->Post();
  // Closing and reopening means the values checked are the ones Post stored, not the ones left in
  // the record being appended.
  ds->Close();
  ds->Open();
  blob = static_cast<TBlobField*>(ds->FieldByName("Data"));
  EXPECT_TRUE(blob->IsBlob());
  EXPECT_EQ(blob->BlobSize(), 5000);
  TMemoryStream out;
  blob->SaveToStream(out);
  // The comparison uses Size(), so embedded zero bytes count.
  EXPECT_EQ(std::string(static_cast<const char*>(out.Memory()), static_cast<size_t>(out.Size())), bytes);
  EXPECT_EQ(ds->FieldByName("Notes")->AsString(), "line 1\r\nline 2");
  EXPECT_EQ(ds->FieldByName("Notes")->ClassName(), "TMemoField");
}

TEST_F(BlobFieldsTest, BlobStreamReadsAndWritesTheCurrentRecord) {
  TADODataSet* ds = MakeTable("Pics", "Data:L");
  ds->Open();
  ds->AppendRecord({"abcdef"});
  TField* data = ds->FieldByName("Data");
  {
    std::unique_ptr<TStream> reader(ds->CreateBlobStream(data, bmRead));
    char buf[4] = {};
    // From "abcdef", offset 2 plus 3 bytes gives "cde".
    reader->Seek(Int64{2}, soBeginning);
    EXPECT_EQ(reader->Read(buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "cde");
  }
  // In browse state a write stream is refused, and the message begins with the data set's name.
  EXPECT_EQ(ErrorOf([&] { std::unique_ptr<TStream> s(ds->CreateBlobStream(data, bmWrite)); }),
            "Pics: Dataset not in edit or insert mode");
  ds->Edit();
  {
    // bmReadWrite keeps the current bytes, so seeking to the end and writing "gh" appends to them;
    // freeing the stream at the end of the block puts the result in the field.
    std::unique_ptr<TStream> writer(ds->CreateBlobStream(data, bmReadWrite));
    writer->Seek(Int64{0}, soEnd);
    writer->WriteBuffer("gh", 2);
  }
  EXPECT_EQ(data->AsString(), "abcdefgh");
  {
    // bmWrite discards the old "abcdefgh", so only "xy" remains.
    std::unique_ptr<TStream> writer(ds->CreateBlobStream(data, bmWrite));  // starts empty
    writer->WriteBuffer("xy", 2);
  }
  ds->Post();
  EXPECT_EQ(data->AsString(), "xy");
}

// Commit writes on the caller's path: the field's and the data set's
// reactions run there and their error reaches the caller. A stream freed
// with writes not committed writes them only where that runs no handler and
// no error unwinds; else they are dropped and no handler runs.
TEST_F(BlobFieldsTest, AStreamWritesOnCommitAndItsFreeRunsNoHandler) {
  // Records each notification it gets. Refuse names the one handler that throws.
  struct Handlers : TObject {
    std::vector<std::string> Log;
    std::string Refuse;
    void Validate(TField*) {
      Log.push_back("validate");
      if (Refuse == "validate") throw EDatabaseError("value refused");
    }
    void Change(TField*) {
      Log.push_back("change");
      if (Refuse == "change") throw EDatabaseError("change refused");
    }
    void DataChange(TObject*, TField* f) { Log.push_back("data " + (f ? f->FieldName() : std::string("nil"))); }
  } h;
  TADODataSet* ds = MakeTable("Pics", "Data:L");
  ds->Open();
  ds->AppendRecord({"old"});
  TField* data = ds->FieldByName("Data");
  auto* source = new TDataSource(Owner());
  source->OnDataChange = TDataChangeEvent(&h, &Handlers::DataChange);
  struct Case {
    const char* What;
    const char* Handler;  // "validate", "change", "source" or ""
    bool Refuses;
    bool Commit;
    bool Unwinding;
    const char* Error;
    const char* Value;
    std::vector<std::string> Heard;
  };
  const Case cases[] = {
      {"committed", "change", false, true, false, "", "new", {"change"}},
      {"committed, the change handler raises", "change", true, true, false, "change refused", "new", {"change"}},
      {"committed, the value refused", "validate", true, true, false, "value refused", "old", {"validate"}},
      {"committed with a data source", "source", false, true, false, "", "new", {"data Data"}},
      {"not committed, no handler", "", false, false, false, "", "new", {}},
      {"not committed, a change handler", "change", true, false, false, "", "old", {}},
      {"not committed, a validation handler", "validate", true, false, false, "", "old", {}},
      {"not committed, a data source", "source", false, false, false, "", "old", {}},
      {"not committed, an error unwinds", "", false, false, true, "first error", "old", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::string handler = c.Handler;
    // Each case installs at most one listener: the field's change handler, its validation handler,
    // or the data source.
    data->OnChange = handler == "change" ? TFieldNotifyEvent(&h, &Handlers::Change) : TFieldNotifyEvent();
    data->OnValidate = handler == "validate" ? TFieldNotifyEvent(&h, &Handlers::Validate) : TFieldNotifyEvent();
    source->SetDataSet(handler == "source" ? ds : nullptr);
    h.Refuse = c.Refuses ? handler : "";
    ds->Edit();
    // The log is cleared after Edit, so only the notifications caused by the stream are compared.
    h.Log.clear();
    EXPECT_EQ(ErrorOf([&] {
                std::unique_ptr<TBlobStream> writer(ds->CreateBlobStream(data, bmWrite));
                writer->WriteBuffer("new", 3);
                if (c.Commit) writer->Commit();
                // This throw runs while the writer is still alive, so the stream is freed during
                // unwinding and its uncommitted write is dropped.
                if (c.Unwinding) throw EDatabaseError("first error");
              }),
              c.Error);
    EXPECT_EQ(h.Log, c.Heard);
    EXPECT_EQ(data->AsString(), c.Value);
    // Cancel restores "old", so every case starts from the same value.
    ds->Cancel();
    EXPECT_EQ(data->AsString(), "old");
  }
}

TEST_F(BlobFieldsTest, DisplayTextNamesTheKind) {
  TADODataSet* ds = MakeTable("T", "Data:L;Notes:M");
  ds->Open();
  ds->Append();
  // An empty blob shows "(Blob)" and an empty memo "(Memo)". Once the memo holds text it shows
  // "(MEMO)" in capitals.
  EXPECT_EQ(ds->FieldByName("Data")->DisplayText(), "(Blob)");
  EXPECT_EQ(ds->FieldByName("Notes")->DisplayText(), "(Memo)");
  ds->FieldByName("Notes")->SetAsString("x");
  EXPECT_EQ(ds->FieldByName("Notes")->DisplayText(), "(MEMO)");
  ds->FieldByName("Notes")->SetAsString("");
  // Assigning an empty string makes the memo null, not an empty value.
  EXPECT_TRUE(ds->FieldByName("Notes")->IsNull());
}

}  // namespace
