// Window messages between the module, its pages and the host, carried as
// Qt events.  A message number n travels as event type QEvent::User + n;
// sendMessage waits for the receiver like a direct call and returns the
// result the receiver stored, postMessage queues it.
#pragma once

#include <QByteArray>
#include <QEvent>
#include <QString>
#include <cstdint>

class QObject;
class QWidget;

namespace kav::win {

// Message numbers used between the module and the host window.
inline constexpr int kMsgGetHomeFolder = 1231;  // host writes its FTP home folder into the settings
inline constexpr int kMsgSetHomeFolder = 1232;  // host moves its FTP server to the stored home folder
inline constexpr int kMsgServeFile = 1233;      // host serves one file for a page's transfer (FileTransferEvent)
inline constexpr int kMsgFileTransferEnded = 1234;  // that transfer has ended (FileTransferEvent)
inline constexpr int kMsgCopyData = 0x004A;     // progress text for the host's log
inline constexpr uint32_t kCopyDataProgress = 3005;

QEvent::Type messageType(int msg);

class MessageEvent : public QEvent {
 public:
  MessageEvent(int msg, intptr_t wParam = 0, intptr_t lParam = 0);
  int message() const { return msg_; }
  intptr_t wParam() const { return wParam_; }
  intptr_t lParam() const { return lParam_; }
  intptr_t result = 0;

 private:
  int msg_;
  intptr_t wParam_;
  intptr_t lParam_;
};

// The copy-data message: a data word and the bytes it carries.
class CopyDataEvent : public QEvent {
 public:
  CopyDataEvent(uint32_t word, QByteArray data);
  uint32_t word() const { return word_; }
  const QByteArray& data() const { return data_; }
  static QEvent::Type eventType();

 private:
  uint32_t word_;
  QByteArray data_;
};

// A page's file transfer through the host's own FTP server, sent to the
// host window (the sender waits): before the device is told to move the
// file (kMsgServeFile), the host serves that one file in that one
// direction; once the device has answered (kMsgFileTransferEnded), it stops
// and, for a file the device stored, puts it at its path.  The host marks
// the event handled and says whether it did what was asked.  The two
// messages travel only as this event.
class FileTransferEvent : public QEvent {
 public:
  explicit FileTransferEvent(int msg);
  int message() const { return msg_; }

  // kMsgServeFile: the file on this computer; whether the device fetches it
  // (else it stores it there); the address of this computer it is told.
  QString path;
  bool toDevice = true;
  QString server;
  // kMsgFileTransferEnded: whether the device reported success.
  bool succeeded = false;

  // The host's answer: it took the message; it serves the file, or the
  // file the device stored is in place; why not.
  bool handled = false;
  bool ok = false;
  QString error;

 private:
  int msg_;
};

intptr_t sendMessage(QObject* receiver, int msg, intptr_t wParam = 0, intptr_t lParam = 0);
void postMessage(QObject* receiver, int msg, intptr_t wParam = 0, intptr_t lParam = 0);

// The host's top-level window titled "Orvane2", or null.
QWidget* findHostWindow();
// The window that takes the host's messages: the parent of "Orvane2", or
// the window itself when it has no parent; null when there is no host window.
QWidget* hostMessageWindow();

// Sends a progress text to the host window (copy-data, word 3005): the
// text's bytes without a terminator.  Returns false when no host window exists.
bool sendProgressText(const QByteArray& text);

}  // namespace kav::win
