// Picture and line views: image kinds recognised from their bytes, picture
// placement, and lines drawn onto a bitmap through GDI (our own drawing
// layer; visual styles play no part).
#include "report/frxPictureView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/forms/Jpeg.h"
#include "platform/forms/Metafile.h"
#include "platform/rtl/Streams.h"
#include "platform/win/UxTheme.h"
#include "report/frxDataSet.h"
#include "report/frxLineView.h"
#include "report/frxPages.h"
#include "report/frxRes.h"
#include "report/frxUtils.h"
#include "report/frxReportOptions.h"
#include "tests/report/ReportPictures.h"
#include "tests/report/ReportTestClasses.h"
#include "tests/support/JpegFiles.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/PngFiles.h"

namespace {

// Saves a W x H bitmap filled with one colour and returns the bytes that TBitmap::SaveToStream
// wrote. The string takes its length from the stream's Size, so zero bytes inside the file are
// kept.
std::string BitmapBytes(Integer W, Integer H, TColor Color) {
  TBitmap b;
  b.SetSize(W, H);
  b.Canvas()->Brush()->SetColor(Color);
  b.Canvas()->FillRect({0, 0, W, H});
  TMemoryStream s;
  b.SaveToStream(s);
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// Encodes a blank 8 x 4 bitmap as JPEG. The recognition test calls this once, so the BLOB headers
// it builds can carry the length of exactly these bytes.
std::string JpegBytes() {
  TBitmap b;
  b.SetSize(8, 4);
  TJPEGImage j;
  j.Assign(&b);
  TMemoryStream s;
  j.SaveToStream(s);
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// Appends V low byte first, so Put16(S, 0x0100) adds 0x00 and then 0x01. The BLOB header and the
// icon below rely on this little-endian order.
void Put16(std::string& S, uint16_t V) {
  S += static_cast<char>(V & 0xFF);
  S += static_cast<char>(V >> 8);
}
// Writes the low half before the high half, which gives four bytes in little-endian order.
void Put32(std::string& S, uint32_t V) {
  Put16(S, static_cast<uint16_t>(V & 0xFFFF));
  Put16(S, static_cast<uint16_t>(V >> 16));
}

// An icon file with one 2 x 2 image of 32-bit pixels.
std::string IconBytes() {
  std::string image;
  // The first value, 40, is the length of the fields written before the pixels: three 32-bit
  // values (12 bytes), two 16-bit values (4) and six 32-bit zeros (24).
  Put32(image, 40);
  Put32(image, 2);
  Put32(image, 4);
  Put16(image, 1);
  Put16(image, 32);
  for (int i = 0; i < 6; ++i) Put32(image, 0);
  // One 32-bit write per pixel of the 2 x 2 image, all with the same value.
  for (int i = 0; i < 4; ++i) Put32(image, 0xFF00FF00);
  for (int i = 0; i < 2; ++i) Put32(image, 0);
  std::string file;
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, 1);
  // The braces select std::string's initializer-list constructor, so this appends the four bytes
  // 2, 2, 0, 0 rather than a run of repeated characters.
  file += std::string{2, 2, 0, 0};
  Put16(file, 1);
  Put16(file, 32);
  // The size of the image block: 40 bytes of fields plus twelve 4-byte words, 88 in all.
  Put32(file, static_cast<uint32_t>(image.size()));
  // 22 is the number of bytes in file before the image: 6 from the first three 16-bit values, 4
  // literal bytes, 4 from two more 16-bit values and 8 from these two 32-bit values. The offset
  // therefore points to where image is appended.
  Put32(file, 22);
  return file + image;
}

// The 8-byte header a BLOB may carry; Length is what it claims follows.
std::string BlobHeader(uint32_t Length) {
  // Two 16-bit values, then the 32-bit Length, for 8 bytes in all.
  std::string h;
  Put16(h, 1);
  Put16(h, 0x0100);
  Put32(h, Length);
  return h;
}

// Each test gets a fresh report, a page on it and a picture view on that page.
class frxPictureViewTest : public ::testing::Test {
 protected:
  // Copies Bytes into a memory stream and returns the loader's code. The cases below pin it to 0
  // for a recognised picture and E_INVALIDARG for rejected bytes.
  Integer Load(const std::string& Bytes) {
    TMemoryStream s;
    s.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
    return picture_->LoadPictureFromStream(s);
  }
  // The graphic held by the view's picture, or null when nothing is loaded.
  TGraphic* Graphic() { return picture_->Picture()->Graphic(); }

  // Members are initialised in declaration order. report_ therefore exists before page_ takes its
  // address, and page_ exists before picture_ is created on it. Reordering these lines would hand
  // a constructor a pointer to an unbuilt object.
  TfrxReport report_{nullptr};
  TTestPage* page_ = new TTestPage(&report_);
  TfrxPictureView* picture_ = new TfrxPictureView(page_);
};

TEST_F(frxPictureViewTest, ImageKindsAreRecognisedFromTheirBytes) {
  // One JPEG serves three cases, so the exact and the off-by-one header lengths are measured
  // against the same bytes.
  const std::string jpeg = JpegBytes();
  std::string placeable;
  // The case labelled placeable metafile is this 32-bit value followed by 40 zero bytes. It must
  // be recognised as a TMetafile yet load with nothing to draw.
  Put32(placeable, 0x9AC6CDD7);
  placeable += std::string(40, '\0');
  struct Case {
    const char* Name;
    std::string Bytes;
    Integer Result;
    TClass Kind;  // nil: no picture
  };
  // A header length one past the JPEG's size, 30 bytes of 'z' and empty input all return
  // E_INVALIDARG and leave no graphic.
  const Case cases[] = {
      {"bitmap", BitmapBytes(3, 2, clRed), 0, TBitmap::StaticClass()},
      {"JPEG", jpeg, 0, TJPEGImage::StaticClass()},
      {"JPEG after a BLOB header", BlobHeader(static_cast<uint32_t>(jpeg.size())) + jpeg, 0,
       TJPEGImage::StaticClass()},
      {"header of a wrong length", BlobHeader(static_cast<uint32_t>(jpeg.size()) + 1) + jpeg, win::E_INVALIDARG,
       nullptr},
      {"icon", IconBytes(), 0, TIcon::StaticClass()},
      {"placeable metafile (loads empty)", placeable, 0, TMetafile::StaticClass()},
      {"unknown bytes", std::string(30, 'z'), win::E_INVALIDARG, nullptr},
      {"empty", std::string(), win::E_INVALIDARG, nullptr},
  };
  for (const Case& c : cases) {
    // Clearing the picture before each case lets a rejected input be seen to leave no graphic,
    // instead of the previous case's graphic surviving.
    picture_->Picture()->Assign(nullptr);
    EXPECT_EQ(Load(c.Bytes), c.Result) << c.Name;
    if (!c.Kind) {
      EXPECT_EQ(Graphic(), nullptr) << c.Name;
      continue;
    }
    // ASSERT leaves the test at once when the graphic is missing, so ClassType is never called on
    // null.
    ASSERT_NE(Graphic(), nullptr) << c.Name;
    EXPECT_EQ(Graphic()->ClassType(), c.Kind) << c.Name;
  }
  // The foreign metafile draws nothing and does not stop drawing.
  EXPECT_TRUE(Graphic() == nullptr || Graphic()->Empty());
  // The last case, empty input, left no graphic, so the metafile is loaded again before rendering.
  Load(placeable);
  TBitmap target;
  target.SetSize(50, 50);
  // The pixel at (20, 20) lies inside the view's 40 x 40 box, so the check looks at what rendering
  // leaves where the picture would be.
  picture_->SetBounds(0, 0, 40, 40);
  picture_->Render(target.Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(target.Canvas()->Pixels(20, 20), clWhite);
}

TEST_F(frxPictureViewTest, PlacementStretchedKeptAndCentred) {
  // A 200 x 100 picture goes into a 100 x 100 box. Keeping the aspect ratio and fitting the width
  // halves it to 100 x 50.
  Load(BitmapBytes(200, 100, clRed));
  picture_->SetBounds(0, 0, 100, 100);
  TBitmap target;
  target.SetSize(120, 120);
  // The target is filled blue first, so any white pixel can only come from the view's own
  // background.
  target.Canvas()->Brush()->SetColor(clBlue);
  target.Canvas()->FillRect({0, 0, 120, 120});

  // Centred, the 50 spare pixels of height split 25 above and 25 below, giving {0, 25, 100, 75}.
  // Rows 20 and 80 fall outside that range.
  picture_->Center = true;
  picture_->Render(target.Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(picture_->PictureRect(), (TRect{0, 25, 100, 75}));
  TCanvas* c = target.Canvas();
  EXPECT_EQ(c->Pixels(50, 50), clRed);
  EXPECT_EQ(c->Pixels(50, 20), clWhite) << "the background around the picture";
  EXPECT_EQ(c->Pixels(50, 80), clWhite);

  picture_->Center = false;
  // ComputeDrawRect sets the rectangle without drawing. Uncentred, the same 100 x 50 picture sits
  // at the top-left corner.
  picture_->ComputeDrawRect(c, 1, 1, 0, 0);
  EXPECT_EQ(picture_->PictureRect(), (TRect{0, 0, 100, 50}));
  picture_->KeepAspectRatio = false;
  // This is checked without another ComputeDrawRect call, so the assignment alone must bring the
  // rectangle to the full box.
  EXPECT_EQ(picture_->PictureRect(), (TRect{0, 0, 100, 100}));
  // At its own size, scaled, centred.
  picture_->Stretched = false;
  picture_->Center = true;
  // At scale 0.5 the unstretched 200 x 100 picture is 100 x 50 and the box is 50 x 50. Centring
  // gives a left edge of (50 - 100) / 2 = -25 and a top of 0, so the picture overhangs both sides.
  picture_->ComputeDrawRect(c, 0.5, 0.5, 0, 0);
  EXPECT_EQ(picture_->PictureRect(), (TRect{-25, 0, 75, 50}));
}

TEST_F(frxPictureViewTest, AutoSizeAndTheChangedMark) {
  // The bounds are set before AutoSize, so the width of 10 shows that AutoSize changes nothing
  // while there is no graphic.
  picture_->SetBounds(0, 0, 10, 10);
  picture_->SetAutoSize(true);
  EXPECT_EQ(picture_->Width(), 10) << "no graphic yet";
  Load(BitmapBytes(30, 20, clRed));
  EXPECT_EQ(picture_->Width(), 30);
  EXPECT_EQ(picture_->Height(), 20);

  // The reference has the same bounds and AutoSize, so anything ChangedAttributes reports comes
  // from the picture alone.
  TfrxPictureView reference(nullptr);
  reference.SetBounds(0, 0, 30, 20);
  reference.SetAutoSize(true);
  EXPECT_TRUE(picture_->PictureChanged);
  const std::string changed = picture_->ChangedAttributes(&reference);
  // rfind from position 0 is a starts-with test. ASSERT stops the test before the exact comparison
  // when the prefix is absent.
  ASSERT_EQ(changed.rfind("Picture.PropData=\"", 0), 0u) << changed;
  // The data is the picture's Data property as written to a form stream.
  TMemoryStream written;
  // The picture's properties are written through a form-stream writer. The hex of that output,
  // followed by a space, must equal the attribute text.
  TWriter writer(written);
  picture_->Picture()->DefineProperties(&writer);
  EXPECT_EQ(changed, "Picture.PropData=\"" + StreamToHex(written) + "\" ");

  // Once the mark is cleared, the picture is no longer written and only the separating space
  // remains.
  picture_->PictureChanged = false;
  EXPECT_EQ(picture_->ChangedAttributes(&reference), " ");
}

// A dataset with one BLOB field holding a bitmap.
class TBlobDataSet : public TfrxUserDataSet {
 public:
  using TfrxUserDataSet::TfrxUserDataSet;
  // The bytes handed out for the Photo field; each test sets them before FetchData.
  std::string Blob;
  // Only the field named Photo counts as a BLOB.
  bool IsBlobField(const std::string& Field) override { return Field == "Photo"; }
  // Target is cast to TStream without a check, so this serves only callers that pass a stream. The
  // field name is ignored because Photo is the only BLOB.
  void CopyBlobTo(const std::string&, TObject* Target) override {
    static_cast<TStream*>(Target)->WriteBuffer(Blob.data(), static_cast<Int64>(Blob.size()));
  }
};

TEST_F(frxPictureViewTest, BlobFieldsLoadWhenDataIsFetched) {
  TBlobDataSet data(nullptr);
  const std::string bitmap = BitmapBytes(4, 4, clRed);
  // The bitmap sits behind a header with an exact length. A width of 4 shows that the header was
  // skipped and the bitmap itself was read.
  data.Blob = BlobHeader(static_cast<uint32_t>(bitmap.size())) + bitmap;
  picture_->SetDataSet(&data);
  picture_->DataField = "Photo";
  // The mark is cleared first, so the later check proves that FetchData sets it.
  picture_->PictureChanged = false;
  picture_->FetchData();
  ASSERT_NE(Graphic(), nullptr);
  EXPECT_EQ(Graphic()->Width(), 4);
  EXPECT_TRUE(picture_->PictureChanged);
}

// A picture from a BLOB is held to the limits of one picture, and a
// bitmap of one colour in run-length codes is read.
TEST_F(frxPictureViewTest, BlobPicturesAreReadWithinTheirBudget) {
  TBlobDataSet data(nullptr);
  picture_->SetDataSet(&data);
  picture_->DataField = "Photo";
  // A 4096 x 4096 JPEG in 128 scans. The refusal's message names the size, so the check searches
  // the message for that text.
  data.Blob = GreyProgressiveJpeg(4096, 4096, 128);
  try {
    picture_->FetchData();
    // Reached only if FetchData returned normally, which means the picture was decoded despite its
    // limits.
    ADD_FAILURE() << "read as " << Graphic()->Width() << " x " << Graphic()->Height();
  } catch (const EInvalidGraphic& e) {
    EXPECT_NE(e.Message.find("JPEG picture of 4096 x 4096 pixels in more than"), std::string::npos) << e.Message;
  }
  EXPECT_EQ(Graphic(), nullptr);
  // A 1000 x 1000 run-length bitmap that must load after the refusal, showing that a refused fetch
  // does not block the next one.
  data.Blob = RunLengthBmp(1000, 1000, 8, {0xFF0000, 0x00FF00}, FlatRunLengths(1000, 1000, 1));
  picture_->FetchData();
  ASSERT_NE(Graphic(), nullptr);
  EXPECT_EQ(Graphic()->Width(), 1000);
}

// The pictures of one report definition are read within one budget: each
// is held to the limits of one picture, and all of them to the pixels and
// the decoding of one load. A picture refused is left empty and named once
// among the report's errors; the rest of the definition is read.
TEST(frxPictureBudgetTest, ThePicturesOfADefinitionShareOneBudget) {
  // 4096 x 1100 is 4,505,600 pixels. Three such pictures make 13,516,800 and fit the
  // 16,777,216-pixel budget; a fourth makes 18,022,400 and is refused, hence the widths 4096,
  // 4096, 4096, 0. One picture of 4096 x 4096 uses exactly 16,777,216 and loads.
  const std::string quarter = BlankPng(4096, 1100);
  const char* spent = "The pictures of this file hold more than the 16777216 pixels";
  struct Case {
    const char* Name;
    TPictureFiles Pictures;
    std::vector<Integer> Widths;  // each view's picture, 0 for none
    const char* Error;            // empty: none
  } cases[] = {
      {"one of 4096 x 4096", {{"TPngImage", BlankPng(4096, 4096)}}, {4096}, ""},
      {"one of 8000 x 8000 in 16 KB", {{"TPngImage", BlankPng(8000, 8000)}}, {0},
       "Picture of 8000 x 8000 pixels is larger than 16384 pixels a side or 16777216 in all"},
      {"four of 4096 x 1100", TPictureFiles(4, {"TPngImage", quarter}), {4096, 4096, 4096, 0}, spent},
      {"a metafile of ten of 4096 x 4096 in 44 KB",
       {{"TMetafile", MetafileOfPictures(TPictureFiles(10, {"TPngImage", BlankPng(4096, 4096)}))}}, {0}, spent},
      {"a JPEG in 704 scans", {{"TJPEGImage", GreyProgressiveJpeg(1024, 1024)}}, {1024}, ""},
      {"a JPEG of 4096 x 4096 in 128 scans", {{"TJPEGImage", GreyProgressiveJpeg(4096, 4096, 128)}}, {0},
       "in more than"},
  };
  // Each case loads a fresh report in silent mode, so refusals are collected in Errors rather than
  // shown. The views named Picture1, Picture2 and so on are then compared with the expected
  // widths.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TfrxReport report(nullptr);
    report.EngineOptions()->NewSilentMode = simSilent;
    TStringStream stream(ReportDefinitionOfPictures(c.Pictures));
    report.LoadFromStream(stream);
    for (size_t i = 0; i < c.Widths.size(); ++i) {
      // dynamic_cast yields null for a missing view or an object of another class, and the ASSERT
      // catches both.
      auto* view = dynamic_cast<TfrxPictureView*>(report.FindObject("Picture" + std::to_string(i + 1)));
      ASSERT_NE(view, nullptr) << i;
      EXPECT_EQ(view->Picture()->Width(), c.Widths[i]) << i;
    }
    const std::string errors = report.Errors()->Text();
    // An empty Error means no error is expected. Otherwise exactly one entry must exist,
    // containing the expected text.
    if (*c.Error == '\0') {
      EXPECT_EQ(report.Errors()->Count(), 0) << errors;
    } else {
      EXPECT_EQ(report.Errors()->Count(), 1) << errors;
      EXPECT_NE(errors.find(c.Error), std::string::npos) << errors;
    }
  }
}

TEST(frxLineViewTest, StraightAndDiagonalLines) {
  TfrxReport report(nullptr);
  auto* page = new TTestPage(&report);
  TBitmap target;
  target.SetSize(60, 60);
  TCanvas* c = target.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect({0, 0, 60, 60});

  auto* horizontal = new TfrxLineView(page);
  // A box of 40 x 3. Rendering flattens it to height 0 with only the top frame, so row 10 is black
  // and row 11 stays white.
  horizontal->SetBounds(10, 10, 40, 3);
  horizontal->Render(c, 1, 1, 0, 0);
  EXPECT_EQ(horizontal->Height(), 0);
  EXPECT_EQ(horizontal->Frame()->Typ, TfrxFrameTypes{ftTop});
  EXPECT_EQ(c->Pixels(30, 10), clBlack);
  EXPECT_EQ(c->Pixels(30, 11), clWhite);

  auto* vertical = new TfrxLineView(page);
  // Width 0 gives a vertical line drawn as the left frame edge, at x = 5.
  vertical->SetBounds(5, 20, 0, 30);
  vertical->Render(c, 1, 1, 0, 0);
  EXPECT_EQ(vertical->Frame()->Typ, TfrxFrameTypes{ftLeft});
  EXPECT_EQ(c->Pixels(5, 30), clBlack);
  EXPECT_EQ(c->Pixels(6, 30), clWhite);

  // CreateForDesign with this flag value yields a line with Diagonal set, as the next expectation
  // checks.
  auto* diagonal = static_cast<TfrxLineView*>(
      TfrxCustomLineView::CreateForDesign(TfrxLineView::StaticClass(), page, 0x10001));
  EXPECT_TRUE(diagonal->Diagonal);
  // The box runs from (20, 20) to (50, 50). The point (35, 35) lies on its diagonal and (35, 25)
  // does not.
  diagonal->SetBounds(20, 20, 30, 30);
  diagonal->Frame()->Color = 0x0000FF;
  diagonal->Render(c, 1, 1, 0, 0);
  EXPECT_EQ(diagonal->Width(), 30) << "a diagonal keeps its box";
  EXPECT_EQ(c->Pixels(35, 35), 0x0000FF);
  EXPECT_EQ(c->Pixels(35, 25), clWhite);

  // The brush still holds clWhite from the first fill, so FillRect clears the whole target before
  // the line is drawn again with width 0.
  diagonal->Frame()->Width = 0;
  c->FillRect({0, 0, 60, 60});
  diagonal->Render(c, 1, 1, 0, 0);
  EXPECT_EQ(c->Pixels(35, 35), clWhite) << "no width, no line";
  // The title is whatever the resources hold under obLine.
  EXPECT_EQ(diagonal->DisplayTitle(), frxResources()->Lookup("obLine"));
}

}  // namespace
