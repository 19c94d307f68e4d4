/*
 * Tests CAviPlayer against an animation in the binary tree: stepping and wrap-round, the widget's
 * timer, counted repeats, refusal of missing or damaged files, and reuse of the last file read
 * only while its size and modification time stay unchanged. Frames are advanced by calling Step()
 * directly, except in the timer test.
 */
#include "shell/avi_player.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <vector>

#include "platform/testing/qt_wait.h"
#include "shell/test_shots.h"

namespace {

const QString kAnimation = QStringLiteral(KAV_BIN_DIR "/KAV-7420/res/DOWNLOAD.AVI");

class AviPlayer : public ::testing::Test {
 protected:
  // Widgets need an application object, made once for the whole process.
  static void SetUpTestSuite() { kav::testing::ensureApp(); }
};

TEST_F(AviPlayer, LoopsOverAllFrames) {
  CAviPlayer player;
  ASSERT_TRUE(player.Open(kAnimation));
  // The size hint is the current image's size, here the animation's frame size.
  EXPECT_EQ(player.sizeHint(), QSize(64, 48));
  ASSERT_TRUE(player.Play());
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(player.CurrentFrame(), 0);
  const QImage first = player.CurrentImage();
  std::vector<QImage> pass{first};
  for (int i = 1; i < player.FrameCount(); ++i) {
    player.Step();
    pass.push_back(player.CurrentImage());
  }
  EXPECT_EQ(player.CurrentFrame(), player.FrameCount() - 1);
  // Proves stepping really changes the picture, so the later equality checks mean something.
  EXPECT_NE(player.CurrentImage(), first);
  player.Step();  // wraps round
  EXPECT_EQ(player.CurrentFrame(), 0);
  EXPECT_EQ(player.CurrentImage(), first);
  // The second pass, and one started again from the middle of a pass (a
  // wait dialog opened again), shows the same pictures as the first.
  for (int i = 1; i < 3 && i < player.FrameCount(); ++i) {
    player.Step();
    EXPECT_EQ(player.CurrentImage(), pass[i]) << i;
  }
  // Restarting shows the cached first frame, and the following steps must still match the first
  // pass frame by frame.
  ASSERT_TRUE(player.Play());
  EXPECT_EQ(player.CurrentImage(), first);
  for (int i = 1; i < player.FrameCount(); ++i) {
    player.Step();
    EXPECT_EQ(player.CurrentImage(), pass[i]) << i;
  }
  player.resize(80, 60);
  SaveShot(&player, "avi_player_frame0");
}

TEST_F(AviPlayer, TimerAdvancesFrames) {
  CAviPlayer player;
  ASSERT_TRUE(player.Open(kAnimation));
  player.Play();
  // QTRY runs the event loop while it waits, which lets the player's own timer fire.
  QTRY_VERIFY_WITH_TIMEOUT(player.CurrentFrame() >= 2, 5000);
}

TEST_F(AviPlayer, PlaysACountedNumberOfTimes) {
  CAviPlayer player;
  ASSERT_TRUE(player.Open(kAnimation));
  ASSERT_TRUE(player.Play(2, 4, 2));
  // The cap of 100 keeps the loop finite if playback never stops.
  int steps = 0;
  while (player.IsPlaying() && steps < 100) player.Step(), ++steps;
  // Play shows 2; ticks show 3 4 | 2 3 4, and the sixth tick stops on 4.
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(player.CurrentFrame(), 4);
}

TEST_F(AviPlayer, MissingOrDamagedFileShowsNothing) {
  const QString damaged = QStringLiteral(KAV_BUILD_DIR "/damaged.avi");
  QFile f(damaged);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The length is given explicitly because the bytes contain nul characters.
  f.write("RIFF\x10\0\0\0AVI LIST\xff\xff\xff\xff", 20);
  f.close();
  for (const QString& path : {QStringLiteral("/nonexistent/DOWNLOAD.AVI"), damaged}) {
    CAviPlayer player;
    EXPECT_FALSE(player.Open(path));
    EXPECT_FALSE(player.Play());
    player.Step();
    EXPECT_TRUE(player.CurrentImage().isNull());
    EXPECT_EQ(player.sizeHint(), QSize(0, 0));
  }
}

// A file opened again is read again when it changed on disk.
TEST_F(AviPlayer, FileChangedOnDiskIsReadAgain) {
  const QString path = QStringLiteral(KAV_BUILD_DIR "/changing.avi");
  QFile::remove(path);
  ASSERT_TRUE(QFile::copy(kAnimation, path));
  CAviPlayer player;
  ASSERT_TRUE(player.Open(path));
  const int frames = player.FrameCount();
  ASSERT_GT(frames, 1);
  // Unchanged on disk, so this open takes the kept reader instead of reading the file.
  ASSERT_TRUE(player.Open(path));
  EXPECT_EQ(player.FrameCount(), frames);

  QFile f(path);
  // Truncating changes the file's size, so the kept entry no longer matches and the file is read
  // again.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("RIFF\x10\0\0\0AVI LIST\xff\xff\xff\xff", 20);
  f.close();
  EXPECT_FALSE(player.Open(path));
  // Open() closes first, so a failed open leaves no frames behind.
  EXPECT_EQ(player.FrameCount(), 0);

  QFile::remove(path);
  // A missing file fails the existence test and never uses the kept reader.
  EXPECT_FALSE(player.Open(path));
  ASSERT_TRUE(QFile::copy(kAnimation, path));
  ASSERT_TRUE(player.Open(path));
  EXPECT_EQ(player.FrameCount(), frames);
  QFile::remove(path);
}

}  // namespace
