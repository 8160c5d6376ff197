/*
 * Checks how a texture atlas hands out ids and places images, using small filled squares and
 * colour-stop pens in place of files. Ids count up from 0 in order of adding, and -1 stands for no
 * image. Each test builds its own atlas, but within a test the steps build on each other, so their
 * order matters. Expected messages are captured from stderr and, where compared, must match to the
 * letter.
 */
#include "gl/NameIdMap.h"
#include "gl/TextureAtlas.h"

#include <gtest/gtest.h>

namespace {

QImage Filled(int w, int h, QColor c)
{
   QImage image(w, h, QImage::Format_RGBA8888);
   image.fill(c);
   return image;
}

} // namespace

TEST(Atlas, SameImageTwiceIsOneIdAndOneUpload)
{
   opengl::TextureAtlas atlas(QSize(256, 256), "images");
   const int a = atlas.AddImage(Filled(10, 10, Qt::red), "");
   const int b = atlas.AddImage(Filled(10, 10, Qt::red), "");
   const int c = atlas.AddImage(Filled(10, 10, Qt::blue), "");
   EXPECT_EQ(a, 0);
   EXPECT_EQ(b, 0);
   EXPECT_EQ(c, 1);
   // Three adds but two distinct images, so only red and blue wait for upload.
   EXPECT_EQ(atlas.GetPendingCount(), 2u);
   EXPECT_EQ(atlas.GetPixelSize(a), QSize(10, 10));
   EXPECT_EQ(atlas.GetRect(a), QRectF(0, 0, 10 / 256.0, 10 / 256.0));
   EXPECT_EQ(atlas.AddImage(Filled(4, 4, Qt::green), "named"), 2);
   // The name decides here: the 5 x 5 image gets the id of the 4 x 4 one already stored.
   EXPECT_EQ(atlas.AddImage(Filled(5, 5, Qt::green), "named"), 2);
}

TEST(Atlas, UnknownIdsAndFullAtlas)
{
   opengl::TextureAtlas atlas(QSize(64, 64), "images/");
   EXPECT_EQ(atlas.GetRect(-1), QRectF(0, 0, 0, 0));
   EXPECT_EQ(atlas.GetPixelSize(-1), QSize(-1, -1));
   EXPECT_EQ(atlas.GetSizeScaledToHeight(7, 10), QSizeF(-1, -1));
   EXPECT_EQ(atlas.AddImage(Filled(40, 40, Qt::red), "a"), 0);
   testing::internal::CaptureStderr();
   // Two 40-pixel squares need 80 pixels side by side or stacked, and the atlas has 64 each way.
   EXPECT_EQ(atlas.AddImage(Filled(40, 40, Qt::blue), "b"), -1);
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to locate space in texture atlas.\n");
   EXPECT_TRUE(atlas.IsFull());
   // The failed add must not leave its name behind, or a later lookup would find an image that has
   // no place.
   EXPECT_EQ(atlas.FindId("b"), -1);
   atlas.Clear();
   EXPECT_FALSE(atlas.IsFull());
   // The same image now fits, and numbering starts at 0 again.
   EXPECT_EQ(atlas.AddImage(Filled(40, 40, Qt::blue), "b"), 0);
   EXPECT_EQ(atlas.GetPendingCount(), 2u); // the one queued before the clear stays
}

TEST(Atlas, PensShareByStopsAndFadeAtTheRim)
{
   opengl::TextureAtlas atlas(QSize(128, 128), "images");
   const int a = atlas.AddImage(16, {{0.0f, QColor(Qt::red)}, {1.0f, QColor(Qt::red)}}, "");
   const int b = atlas.AddImage(32, {{0.0f, QColor(Qt::red)}, {1.0f, QColor(Qt::red)}}, "");
   EXPECT_EQ(a, b);
   // The first pen's size stays; asking for 32 did not enlarge it.
   EXPECT_EQ(atlas.GetPixelSize(a), QSize(16, 16));
   const QImage disc = opengl::TextureAtlas::CreateRadial(16, {{0.0f, QColor(Qt::red)}});
   EXPECT_GT(qAlpha(disc.pixel(8, 8)), 200);
   EXPECT_EQ(qRed(disc.pixel(8, 8)), 255);
   // The corner is about 10.6 pixels from the middle, beyond the half width of 8, so it is nearly
   // transparent.
   EXPECT_LT(qAlpha(disc.pixel(0, 0)), 10);
}

TEST(Atlas, PenNameIsTheChecksumOfTheStopFields)
{
   // Per stop: position (float), colour spec (int32), alpha, red, green and
   // blue (16 bits each), no padding; CRC-32 from 0x0FFFFFFF.
   const std::vector<std::pair<float, QColor>> stops{{0.0f, QColor(Qt::red)}, {1.0f, QColor(Qt::red)}};
   EXPECT_EQ(opengl::NameIdMap::GetPenVecHash(stops), "P0xd2870ba6");
   // Built apart, after the stack held other bytes: the same name.
   std::vector<std::pair<float, QColor>> again;
   again.emplace_back(0.0f, QColor(255, 0, 0));
   again.emplace_back(1.0f, QColor(255, 0, 0));
   EXPECT_EQ(opengl::NameIdMap::GetPenVecHash(again), "P0xd2870ba6");
}

TEST(Atlas, ReplaceOnlyWithTheSameSize)
{
   opengl::TextureAtlas atlas(QSize(64, 64), "images");
   const int id = atlas.AddImage(Filled(8, 8, Qt::red), "x");
   testing::internal::CaptureStderr();
   EXPECT_FALSE(atlas.ReplaceImageIfSameSize(5, Filled(8, 8, Qt::blue)));
   // One pixel more in width is enough for a refusal.
   EXPECT_FALSE(atlas.ReplaceImageIfSameSize(id, Filled(9, 8, Qt::blue)));
   const std::string err = testing::internal::GetCapturedStderr();
   // One line each (the texts alone used to run together).
   EXPECT_EQ(err, "TextureAtlas::Replace: Key 5 not found.\n"
                  "Warning: TextureAtlas::Replace, new image has a different size.\n");
   EXPECT_TRUE(atlas.ReplaceImageIfSameSize(id, Filled(8, 8, Qt::blue)));
   // The replaced image keeps its place: 8 / 64 = 0.125 of the atlas converts back to 8 pixels.
   EXPECT_EQ(atlas.RelToAbs(atlas.GetRect(id)), QRect(0, 0, 8, 8));
}
