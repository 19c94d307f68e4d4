// Serves the module's TFTP server until killed, on 127.0.0.1 at a free port
// (or the one given), and prints "port N" once it listens:
//   tftp-serve ROOT [PORT [NAME]]
// It expects NAME (default out.bin) from 127.0.0.1 again and again; each
// arrival is moved to ROOT/NAME (replacing the previous one) once the next
// is expected, so a client may send the next copy as soon as it sees the
// file.  Request folders live in ROOT/.requests.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "QxTFTPServer.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: tftp-serve ROOT [PORT [NAME]]\n");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  const QString name = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("out.bin");
  constexpr quint64 kCap = quint64{1} << 30;
  QxTFTPServer server;
  server.SetTimeout(500, 3);
  server.SetLimits(QxTFTPServer::kDefaultTransfersPerSource, 2 * kCap, 2 * kCap);
  server.SetTransferringMsgCallback([&](QxTFTPMsg* msg, bool&) {
    if (msg->kind == QxTFTPMsg::Stopped) {
      std::fprintf(stderr, "%s\n", qPrintable(msg->errorString));
      QCoreApplication::exit(1);
    }
    if (msg->kind != QxTFTPMsg::Finished) return;
    if (!server.Expect(name, QStringLiteral("127.0.0.1"), kCap)) {
      std::fprintf(stderr, "%s\n", qPrintable(server.ErrorString()));
      QCoreApplication::exit(1);
    }
    const QString target = root + u'/' + name;
    if (::rename(QFile::encodeName(msg->filePath).constData(), QFile::encodeName(target).constData()) != 0)
      std::perror("rename");
    server.Withdraw(msg->requestId);
  });
  if (!server.Run(root + QStringLiteral("/.requests"), argc > 2 ? std::atoi(argv[2]) : 0,
                  QStringLiteral("127.0.0.1")) ||
      !server.Expect(name, QStringLiteral("127.0.0.1"), kCap)) {
    std::fprintf(stderr, "%s\n", qPrintable(server.ErrorString()));
    return 1;
  }
  std::printf("port %d\n", server.Port());
  std::fflush(stdout);
  return app.exec();
}
