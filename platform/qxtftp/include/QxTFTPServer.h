/*
 * qxTftp: a TFTP server (RFC 1350) that takes files written to it.
 *
 * One QxTFTPServer serves one root folder on one UDP port.  Clients write
 * files into the root (write requests only; read requests are refused), with
 * the option extension when they ask for it: blksize (8 to 65464 bytes),
 * tsize and timeout (1 to 255 seconds).
 *
 * Contract
 *  - Calling order: construct, SetTimeout, SetTransferringMsgCallback, Run;
 *    later Stop and delete (the destructor stops a running server).  All on
 *    the thread the object lives on, the thread of its Qt event loop.
 *  - Run returns false when the server cannot serve, for instance when its
 *    port is taken or needs privileges (port 69 does on most systems);
 *    ErrorString() then says why in a sentence fit to show a user.  Port 0
 *    asks the system for a free port; Port() gives the one in use.
 *  - Transfers run on a thread of the server's own, several at once; the
 *    callback is called later on the object's thread, once when a transfer
 *    starts and once when it ends (finished or failed).  Setting the bool to
 *    true in a Started message ends that transfer.
 *  - A file appears under its name only when its last block has arrived; it
 *    is written under a hidden temporary name until then and removed if the
 *    transfer fails.  Names that would leave the root (absolute names, "..",
 *    symbolic links) are refused.  Files larger than MaxFileSize() (64 MiB
 *    unless set) are refused, before any data moves when the client
 *    announces the size.
 */
#ifndef QXTFTPSERVER_H
#define QXTFTPSERVER_H

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#define QXTFTP_EXPORT __attribute__((visibility("default")))

struct QXTFTP_EXPORT QxTFTPMsg {
  enum Kind { Started, Finished, Failed };
  Kind kind = Started;
  quint64 transferId = 0;  // the same in the messages of one transfer
  QString fileName;        // as the client sent it
  QString peer;            // client address and port, "a.b.c.d:port"
  quint64 bytes = 0;       // received so far (Finished: the file's size)
  QString errorString;     // Failed: why
};

class QXTFTP_EXPORT QxTFTPServer : public QObject {
 public:
  // (message, abort): set abort to stop the transfer of a Started message.
  using MsgCallback = std::function<void(QxTFTPMsg*, bool&)>;

  static constexpr int kDefaultPort = 69;
  static constexpr quint64 kDefaultMaxFileSize = quint64{64} << 20;

  explicit QxTFTPServer(QObject* parent = nullptr);
  ~QxTFTPServer() override;

  // Retransmission interval in milliseconds and how many times an
  // unanswered packet is sent again before the transfer is given up.  A
  // client's timeout option replaces the interval for its transfer.  Takes
  // effect for transfers started afterwards.  Defaults: 500 ms, 3.
  void SetTimeout(unsigned long intervalMs, int retries);
  void SetTransferringMsgCallback(MsgCallback callback);
  void SetMaxFileSize(quint64 bytes);
  quint64 MaxFileSize() const;

  // Serves root (made when missing) on UDP port on every IPv4 address.  A
  // running server is stopped first.
  bool Run(const QString& root, int port = kDefaultPort);
  // Ends every transfer (their temporary files are removed) and closes the
  // port.
  void Stop();

  bool IsRunning() const;
  int Port() const;
  QString ErrorString() const;
  // Transfers in progress, counting those waiting for a repeat of their last
  // block.
  int ActiveTransfers() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

#endif
