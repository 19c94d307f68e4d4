// Serves a folder with the module's TFTP server until killed, on a free port
// (or the one given), and prints "port N" once it listens:
//   tftp-serve ROOT [PORT]
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "QxTFTPServer.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: tftp-serve ROOT [PORT]\n");
    return 2;
  }
  QxTFTPServer server;
  server.SetTimeout(500, 3);
  if (!server.Run(QString::fromLocal8Bit(argv[1]), argc > 2 ? std::atoi(argv[2]) : 0)) {
    std::fprintf(stderr, "%s\n", qPrintable(server.ErrorString()));
    return 1;
  }
  std::printf("port %d\n", server.Port());
  std::fflush(stdout);
  return app.exec();
}
