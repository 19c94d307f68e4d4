#include "shell/avi_player.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <QTimerEvent>

namespace {

// The file read last, kept while it stays the same on disk: every wait
// dialog opens the same animation, and reading and parsing it again each
// time cost more than the rest of the dialog.  Small files only.
struct LastFile {
  QString path;
  qint64 size = -1;
  QDateTime modified;
  CAviReader reader;
};
constexpr qint64 kKeepBytes = 1 << 20;

LastFile& Last() {
  static LastFile last;
  return last;
}

}  // namespace

CAviPlayer::CAviPlayer(QWidget* parent) : QWidget(parent) {}

bool CAviPlayer::Open(const QString& path) {
  Close();
  const QFileInfo file(path);
  LastFile& last = Last();
  if (file.exists() && last.path == path && last.size == file.size() && last.modified == file.lastModified()) {
    reader_ = last.reader;
  } else {
    last = LastFile();
    if (!reader_.LoadFile(path.toStdString())) return false;
    if (file.size() <= kKeepBytes) last = LastFile{path, file.size(), file.lastModified(), reader_};
  }
  ShowFrame(0);
  updateGeometry();
  return true;
}

void CAviPlayer::Close() {
  Stop();
  reader_.Clear();
  image_ = QImage();
  firstImage_ = QImage();
  current_ = -1;
  update();
}

bool CAviPlayer::Play(int first, int last, int repeat) {
  if (!IsOpen()) return false;
  const int count = reader_.FrameCount();
  if (last < 0 || last >= count) last = count - 1;
  if (first < 0 || first > last) return false;
  first_ = first;
  last_ = last;
  repeatsLeft_ = repeat < 0 ? -1 : repeat;
  if (repeat == 0) return true;
  ShowFrame(first_);
  timer_.start(std::max<int>(1, reader_.FrameIntervalUs() / 1000), this);
  return true;
}

void CAviPlayer::Stop() { timer_.stop(); }

void CAviPlayer::Step() {
  if (!IsOpen()) return;
  if (current_ < first_ || current_ >= last_) {
    // End of one pass: start the next one, or stop on the last frame.
    if (repeatsLeft_ > 0 && --repeatsLeft_ == 0) return Stop();
    ShowFrame(first_);
    return;
  }
  ShowFrame(current_ + 1);
}

void CAviPlayer::ShowFrame(int index) {
  // Every start of a loop shows the first frame again (a wait dialog kept
  // for reuse starts it on every opening): that picture is kept.  The
  // reader decodes later frames from the first one by itself, so skipping
  // it here changes no frame.
  if (index == 0 && !firstImage_.isNull()) {
    image_ = firstImage_;
  } else {
    reader_.DecodeFrame(index, pixels_);  // a damaged frame shows as far as it decoded
    image_ = QImage(reinterpret_cast<const uchar*>(pixels_.data()), reader_.Width(),
                    reader_.Height(), reader_.Width() * 4, QImage::Format_RGB32)
                 .copy();
    if (index == 0) firstImage_ = image_;
  }
  current_ = index;
  update();
}

QSize CAviPlayer::sizeHint() const {
  return image_.isNull() ? QSize(0, 0) : image_.size();
}

void CAviPlayer::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter p(this);
  p.drawImage((width() - image_.width()) / 2, (height() - image_.height()) / 2, image_);
}

void CAviPlayer::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timer_.timerId()) Step();
  else QWidget::timerEvent(event);
}
