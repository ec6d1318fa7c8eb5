// Pictures read within the budget of their load: the pictures a metafile
// holds are summed, a JPEG pays for every scan it walks its blocks in, and
// one picture is held to the limits whichever way it is read. Files that
// cost far more than their size are refused, cheaply and by one message
// that names the problem; files within the budget still load whole.
#include "platform/forms/GraphicBudget.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/forms/Graphics.h"
#include "platform/forms/Jpeg.h"
#include "platform/forms/Metafile.h"
#include "platform/forms/PngImage.h"
#include "tests/support/JpegFiles.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/PngFiles.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr const char* kPixelsSpent = "The pictures of this file hold more than the 16777216 pixels";
constexpr const char* kWorkSpent = "take more decoding than";

// Loads Bytes into Graphic; the refusal's message, empty when it loaded.
std::string Refusal(TGraphic& Graphic, const std::string& Bytes) {
  TCustomMemoryStream stream(Bytes.data(), static_cast<Int64>(Bytes.size()));
  try {
    Graphic.LoadFromStream(stream);
  } catch (const EInvalidGraphic& e) {
    return e.Message;
  }
  return {};
}

std::vector<std::pair<std::string, std::string>> Pictures(const std::string& Class, const std::string& Bytes,
                                                          int Count) {
  return std::vector<std::pair<std::string, std::string>>(static_cast<size_t>(Count), {Class, Bytes});
}

TEST(GraphicBudget, ThePicturesOfAMetafileAreSummed) {
  const std::string half = BlankPng(4096, 2048);
  const std::string whole = BlankPng(4096, 4096);
  auto withOneMore = [&half](const std::string& Last) {
    std::vector<std::pair<std::string, std::string>> p = Pictures("TPngImage", half, 1);
    p.push_back({"TPngImage", Last});
    return p;
  };
  struct Case {
    const char* Name;
    std::string Bytes;
    const char* Refusal;  // empty: it loads
    size_t Records;
  } cases[] = {
      {"two halves of the budget", MetafileOfPictures(Pictures("TPngImage", half, 2)), "", 2},
      {"a half and a half and a row", MetafileOfPictures(withOneMore(BlankPng(4096, 2049))), kPixelsSpent, 0},
      {"ten of 4096 x 4096, 22 KB", MetafileOfPictures(Pictures("TPngImage", whole, 10)), kPixelsSpent, 0},
      {"a half in a nested metafile and a half and a row",
       MetafileOfPictures({{"TMetafile", MetafileOfPictures(Pictures("TPngImage", half, 1))},
                           {"TPngImage", BlankPng(4096, 2049)}}),
       kPixelsSpent, 0},
      {"one alone larger than a picture may be", MetafileOfPictures(Pictures("TPngImage", BlankPng(4097, 4096), 1)),
       "Picture of 4097 x 4096 pixels is larger than 16384 pixels a side or 16777216 in all", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMetafile metafile;
    const std::string refusal = Refusal(metafile, c.Bytes);
    EXPECT_NE(refusal.find(c.Refusal), std::string::npos) << refusal;
    EXPECT_EQ(refusal.empty(), *c.Refusal == '\0') << refusal;
    EXPECT_EQ(metafile.Records().size(), c.Records);
  }
}

// A progressive JPEG walks every block of a component in each of its
// scans; the most scans the format allows (704 for a grey picture) cost 70
// times an ordinary file of the same picture. A load pays for them up to
// about a second's decoding: such a picture of 1024 x 1024 loads, grey or
// colour; one of 4096 x 4096 is refused, already in the first 128 of its
// scans.
TEST(GraphicBudget, AJpegPaysForEveryScanItDecodes) {
  TJPEGImage tenScans;
  tenScans.ProgressiveEncoding = true;
  FillTestBitmap(*tenScans.Bitmap(), 1024, 1024, clGray);
  struct Case {
    const char* Name;
    std::string Bytes;
    Integer Width;        // as read; 0 when refused
    const char* Refusal;  // empty: it loads
  } cases[] = {
      {"1024 x 1024 in 704 scans", GreyProgressiveJpeg(1024, 1024), 1024, ""},
      {"1024 x 1024 in 10 scans", SavedGraphicBytes(tenScans), 1024, ""},
      {"64 x 64 in 704 scans", GreyProgressiveJpeg(64, 64), 64, ""},
      {"1024 x 1024 in colour in 2090 scans", ColourProgressiveJpeg(1024, 1024, 0), 1024, ""},
      {"4096 x 4096 in 128 scans", GreyProgressiveJpeg(4096, 4096, 128), 0,
       "JPEG picture of 4096 x 4096 pixels in more than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TJPEGImage jpeg;
    const std::string refusal = Refusal(jpeg, c.Bytes);
    EXPECT_NE(refusal.find(c.Refusal), std::string::npos) << refusal;
    EXPECT_EQ(refusal.empty(), *c.Refusal == '\0') << refusal;
    EXPECT_EQ(jpeg.Width(), c.Width);
  }
  // The scans of the pictures of one load are summed: in a load that pays
  // for two and a half of them, a metafile of two 512 x 512 pictures in 704
  // scans is read and one of three refused.
  const std::string small = GreyProgressiveJpeg(512, 512);
  int64_t one = 0;
  {
    TGraphicBudget budget;
    TGraphicLoad load(budget);
    TJPEGImage jpeg;
    ASSERT_EQ(Refusal(jpeg, small), "");
    one = cMaxLoadWork - budget.WorkLeft();
  }
  for (int count : {2, 3}) {
    SCOPED_TRACE(count);
    TGraphicBudget budget(cMaxLoadPixels, one * 5 / 2);
    TGraphicLoad load(budget);
    TMetafile metafile;
    const std::string refusal = Refusal(metafile, MetafileOfPictures(Pictures("TJPEGImage", small, count)));
    EXPECT_EQ(refusal.find(kWorkSpent) != std::string::npos, count == 3) << refusal;
  }
  // The scans that are read give the picture: a ramp from black to white.
  TJPEGImage jpeg;
  ASSERT_EQ(Refusal(jpeg, GreyProgressiveJpeg(64, 64)), "");
  TCanvas* canvas = jpeg.Bitmap()->Canvas();
  EXPECT_LE(canvas->Pixels(0, 10) & 0xFF, 8);
  EXPECT_GE(canvas->Pixels(63, 10) & 0xFF, 247);
  EXPECT_NEAR(canvas->Pixels(32, 10) & 0xFF, 129, 8);
}

// Whichever way one picture is read (a file opened, a form file's data,
// a recording), it is held to the limits of one picture and refused before
// it is decoded.
TEST(GraphicBudget, OnePictureIsHeldToTheLimitsWhicheverWayItIsRead) {
  const std::string large = BlankPng(4097, 4096);
  const char* refused = "Picture of 4097 x 4096 pixels is larger than 16384 pixels a side or 16777216 in all";
  TempFolder scratch("budget");
  const std::string path = scratch / "large.png";
  {
    TFileStream file(path, fmCreate);
    file.WriteBuffer(large.data(), static_cast<Int64>(large.size()));
  }
  TPicture picture;
  try {
    picture.LoadFromFile(path);
    ADD_FAILURE() << "opened as " << picture.Width() << " x " << picture.Height();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message, refused);
  }
  EXPECT_EQ(picture.Graphic(), nullptr);

  // A picture's data in a form file: the file's length and the file.
  const uint32_t length = static_cast<uint32_t>(large.size());
  const std::string data = std::string(reinterpret_cast<const char*>(&length), 4) + large;
  TPngImage png;
  TCustomMemoryStream stream(data.data(), static_cast<Int64>(data.size()));
  try {
    png.ReadData(stream);
    ADD_FAILURE() << "read as " << png.Width() << " x " << png.Height();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message, refused);
  }
  EXPECT_TRUE(png.Empty());
}

}  // namespace
