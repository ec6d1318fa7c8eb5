#include "platform/forms/Clipbrd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/forms/Jpeg.h"
#include "platform/win/Clipboard.h"
#include "tests/support/PictureFiles.h"

using namespace win;

namespace {

class ClipbrdTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetClipboard(); }
  void TearDown() override { ResetClipboard(); }
};

TEST_F(ClipbrdTest, TextRoundTripsAndFormatsAppear) {
  EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_EQ(Clipboard()->AsText(), "");
  Clipboard()->SetTextBuf("频道 12");
  EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));  // synthesised by the clipboard
  EXPECT_EQ(Clipboard()->AsText(), "频道 12");
  std::string viaWin;
  ASSERT_TRUE(GetClipboardText(nullptr, &viaWin));
  EXPECT_EQ(viaWin, "频道 12");

  char buf[5];
  EXPECT_EQ(Clipboard()->GetTextBuf(buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "频\xE9");  // bytes, cut at the buffer's size

  Clipboard()->Clear();
  EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
}

TEST_F(ClipbrdTest, OpenNestsAndFailsWhileSomeoneElseHoldsIt) {
  Clipboard()->Open();
  Clipboard()->Open();
  Clipboard()->SetAsText("one");  // first put of an opening empties what was there
  Clipboard()->Close();
  bool otherOpened = true;
  std::thread([&] { otherOpened = OpenClipboard(nullptr); }).join();
  EXPECT_FALSE(otherOpened);  // still held by the outer Open
  Clipboard()->Close();
  EXPECT_EQ(Clipboard()->AsText(), "one");

  std::thread([&] { otherOpened = OpenClipboard(nullptr); }).join();  // another thread keeps it open
  ASSERT_TRUE(otherOpened);
  EXPECT_THROW(Clipboard()->AsText(), Exception);
  EXPECT_THROW(Clipboard()->SetAsText("two"), Exception);
  ResetClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "");
}

}  // namespace

namespace {

// Pictures: a bitmap goes as CF_BITMAP, other kinds under the registered
// picture format with their class; reading back gives the same kind and
// size, and a picture whose header declares too many pixels is refused
// without touching the target.
TEST_F(ClipbrdTest, PicturesRoundTripByKindAndOversizedOnesAreRefused) {
  TBitmap bitmap;
  FillTestBitmap(bitmap, 6, 4, clLime);
  Clipboard()->Assign(&bitmap);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_FALSE(Clipboard()->HasFormat(CF_PICTURE()));
  TPicture picture;
  ASSERT_TRUE(Clipboard()->GetPicture(&picture));
  ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 6);
  EXPECT_EQ(picture.Bitmap()->Canvas()->Pixels(2, 2), clLime);

  TJPEGImage jpeg;
  FillTestBitmap(*jpeg.Bitmap(), 9, 5, clWhite);
  TPicture holder;
  holder.SetGraphic(&jpeg);
  Clipboard()->Assign(&holder);
  EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE()));
  ASSERT_TRUE(Clipboard()->GetPicture(&picture));
  EXPECT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 9);
  // Asked for a bitmap, the JPEG is drawn into one.
  TBitmap drawn;
  ASSERT_TRUE(Clipboard()->GetBitmap(&drawn));
  EXPECT_EQ(drawn.Width(), 9);
  EXPECT_EQ(drawn.Height(), 5);

  // A PNG under the picture format that declares 20000 x 20000 pixels.
  const std::string png = PngDeclaring(PngFileBytes(2, 2), 20000, 20000);
  std::string block(1, static_cast<char>(9));
  block += "TPngImage" + png;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, block.size());
  std::memcpy(GlobalLock(mem), block.data(), block.size());
  GlobalUnlock(mem);
  Clipboard()->SetAsHandle(CF_PICTURE(), mem);
  EXPECT_FALSE(Clipboard()->GetPicture(&picture));
  EXPECT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr) << "the target stays as it was";
  EXPECT_FALSE(Clipboard()->GetBitmap(&drawn));
  EXPECT_EQ(drawn.Width(), 9);

  // An empty picture puts nothing.
  Clipboard()->Clear();
  TPicture empty;
  Clipboard()->Assign(&empty);
  EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_FALSE(Clipboard()->GetPicture(&picture));
}

}  // namespace
