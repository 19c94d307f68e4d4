/*
 * qxTftp: a TFTP server (RFC 1350) that takes the files it was told to
 * expect, and nothing else.
 *
 * One QxTFTPServer listens on one UDP port of one address (or of every
 * address) and takes a write request only when it matches a request of its
 * owner made with Expect(): that file name, from that IPv4 address, while
 * the request is outstanding (from Expect() until Withdraw(), Stop() or the
 * file's arrival; a failed transfer may be tried again).  Each request has
 * a private folder (mode 0700) of its own inside the server's root; its file
 * lands there and nowhere else, and never replaces a file.  Read requests
 * are refused.  Options: blksize (8 to 65464 bytes), tsize, and timeout (1
 * to MaxClientTimeout seconds; a larger one is not acknowledged).
 *
 * Contract
 *  - Calling order: construct, SetTimeout, SetTransferringMsgCallback, Run;
 *    Expect and Withdraw as often as needed; later Stop and delete (the
 *    destructor stops a running server).  All on the thread the object
 *    lives on, the thread of its Qt event loop.
 *  - Run returns false when the server cannot serve, for instance when its
 *    port is taken or needs privileges (port 69 does on most systems);
 *    ErrorString() then says why in a sentence fit to show a user and
 *    PortRefused() whether the port was the reason.  Port 0 asks the system
 *    for a free port; Port() gives the one in use.
 *  - Transfers run on a thread of the server's own, several at once; the
 *    callback is called later on the object's thread, once when a transfer
 *    starts and once when it ends (Finished, with the file's path, or
 *    Failed), each time after the server has done with what the message
 *    reports (a failed transfer's socket and partial file are gone).
 *    A request for an expected file that is refused for a bound or its
 *    options gives a Failed message too (transferId 0), so the owner learns
 *    why its file will not come; one refused because the file is under
 *    way or has arrived does not.
 *    Setting the bool to true in a Started message ends that transfer.  When
 *    the server stops serving by itself, IsRunning() turns false and one
 *    Stopped message says why.
 *  - A file appears under its name only when its last block has arrived; it
 *    stays until its request is withdrawn (or the server stopped), when its
 *    folder is removed.
 *  - Bounds: the size given to Expect, per file; a few transfers per request
 *    and TransfersPerSource at once from one address; the bytes held (being
 *    received, or arrived and not withdrawn) per source address and in all.
 *  - Packets nobody asked for: datagrams that are not requests get no
 *    answer; requests that match no outstanding request, and strangers'
 *    packets at a transfer's port, get an error packet no larger than
 *    themselves.
 */
#ifndef QXTFTPSERVER_H
#define QXTFTPSERVER_H

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#define QXTFTP_EXPORT __attribute__((visibility("default")))

struct QXTFTP_EXPORT QxTFTPMsg {
  enum Kind { Started, Finished, Failed, Stopped };
  Kind kind = Started;
  quint64 transferId = 0;  // the same in the messages of one transfer
  quint64 requestId = 0;   // the Expect() the transfer answers (0: Stopped)
  QString fileName;        // as the client sent it
  QString filePath;        // Finished: where the file is
  QString peer;            // client address and port, "a.b.c.d:port"
  quint64 bytes = 0;       // received so far (Finished: the file's size)
  QString errorString;     // Failed, Stopped: why
};

class QXTFTP_EXPORT QxTFTPServer : public QObject {
 public:
  // (message, abort): set abort to stop the transfer of a Started message.
  using MsgCallback = std::function<void(QxTFTPMsg*, bool&)>;

  static constexpr int kDefaultPort = 69;
  static constexpr unsigned kDefaultMaxClientTimeout = 5;
  static constexpr int kDefaultTransfersPerSource = 2;
  static constexpr quint64 kDefaultBytesPerSource = quint64{64} << 20;
  static constexpr quint64 kDefaultBytesTotal = quint64{256} << 20;
  // Transfers one request admits in all (a failed one may be retried).
  static constexpr int kAttemptsPerRequest = 4;

  explicit QxTFTPServer(QObject* parent = nullptr);
  ~QxTFTPServer() override;

  // Retransmission interval in milliseconds and how many times an
  // unanswered packet is sent again before the transfer is given up.  A
  // client's timeout option replaces the interval for its transfer.  Takes
  // effect for transfers started afterwards.  Defaults: 500 ms, 3.
  void SetTimeout(unsigned long intervalMs, int retries);
  void SetTransferringMsgCallback(MsgCallback callback);
  // The largest timeout option acknowledged, in seconds (1 to 255).
  void SetMaxClientTimeout(unsigned seconds);
  // Transfers at once from one address; bytes held for one address and in
  // all.  Take effect for data that arrives afterwards.
  void SetLimits(int transfersPerSource, quint64 bytesPerSource, quint64 bytesTotal);

  // Serves on UDP port of address (dotted IPv4; empty: every address);
  // request folders are made inside root (made when missing).  A running
  // server is stopped first.
  bool Run(const QString& root, int port = kDefaultPort, const QString& address = QString());
  // Ends every transfer (their temporary files are removed), withdraws
  // every request and closes the port.
  void Stop();

  // Admits one file named fileName (a plain name, no folder) from
  // peerAddress (dotted IPv4) of at most maxSize bytes.  The request's id,
  // or 0 with ErrorString() set (not running, a name with a folder, not an
  // address, no room for its folder).
  quint64 Expect(const QString& fileName, const QString& peerAddress, quint64 maxSize);
  // The request's private folder; empty for an unknown request.
  QString RequestFolder(quint64 request) const;
  // Ends a request: a transfer in progress for it is cut, its folder and
  // file removed.  Unknown or ended requests are ignored.
  void Withdraw(quint64 request);
  int OutstandingRequests() const;

  bool IsRunning() const;
  int Port() const;
  // The address given to Run.
  QString Address() const;
  QString ErrorString() const;
  bool PortRefused() const;
  // Transfers in progress, counting those waiting for a repeat of their last
  // block.
  int ActiveTransfers() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

#endif
