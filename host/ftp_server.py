"""The host's FTP server for devices, on Debian's pyftpdlib.

Reads one JSON line on standard input (so the password never shows in a
process list): {"home": DIR, "user": NAME, "password": TEXT,
"addresses": [ADDR, ...], "port": N, "rights": "fetch" | "store" | "both"}.
Prints "ready PORT" once it listens on every address, or one line
"error TEXT" and exits 1 when it cannot; then serves until killed.

The account gets only what the job needs:
- fetch: download files of the folder by name (no listing, no writes);
- store: upload new files (no download, listing, deleting or renaming);
- both: the two together.
Nobody may overwrite or append to an existing file.  An upload is written
under a temporary name and takes its own name only when it is complete, so
an upload cut short never leaves a truncated file under a good name.
"""
import errno
import json
import logging
import os
import secrets
import socket
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

RIGHTS = {"fetch": "r", "store": "w", "both": "rw"}
PART_PREFIX = ".upload-"
PART_SUFFIX = ".part"


def peer_gone(channel):
    """True when the client closed the control connection (a client that
    dies closes its data connection too, which alone looks like the end of
    an upload)."""
    sock = getattr(channel, "socket", None)
    if sock is None:
        return True
    try:
        return sock.recv(1, socket.MSG_PEEK | socket.MSG_DONTWAIT) == b""
    except (BlockingIOError, InterruptedError):
        return False
    except OSError:
        return True


class Dtp(DTPHandler):
    """The end of an upload is the client closing the data connection, which
    a client that dies does too, at about the time it closes the control
    connection (in either order).  So an upload is judged a little after its
    data connection closed: complete only if the client is still there."""

    SETTLE_SECONDS = 0.3

    def handle_close(self):
        if self.receive and not self._closed:
            if not getattr(self, "_settling", False):
                self._settling = True
                # The closed socket would keep reporting its end meanwhile.
                self.del_channel()
                self.ioloop.call_later(self.SETTLE_SECONDS, self._settle)
            return
        super().handle_close()

    def close(self):
        # Closed while settling: the control connection went first.
        if self.receive and getattr(self, "_settling", False) and not getattr(self, "_settled", False):
            self.transfer_finished = False
        super().close()

    def _settle(self):
        if self._closed:
            return
        self._settled = True
        if getattr(self.cmd_channel, "_closed", True) or peer_gone(self.cmd_channel):
            self.transfer_finished = False
            self._resp = ("426 Transfer aborted.", logging.debug)
            self.close()
            return
        self.transfer_finished = True
        self._resp = ("226 Transfer complete.", logging.debug)
        self.close()


class Handler(FTPHandler):
    dtp_handler = Dtp
    banner = "Orvane FTP server ready."
    # Clients ask a file's size and time before they fetch it: that takes the
    # right to fetch, not the right to list the folder.
    proto_cmds = dict(FTPHandler.proto_cmds)
    proto_cmds["SIZE"] = dict(proto_cmds["SIZE"], perm="r")
    proto_cmds["MDTM"] = dict(proto_cmds["MDTM"], perm="r")
    # Final names of the uploads under way, over every connection.
    incoming = {}

    def ftp_STOR(self, file, mode="w"):
        if "a" in mode:
            self.respond("550 Appending is not allowed.")
            return None
        name = os.path.basename(file)
        if (name.startswith(PART_PREFIX) or os.path.lexists(file)
                or file in Handler.incoming.values()):
            self.respond("550 The file exists already.")
            return None
        part = os.path.join(os.path.dirname(file),
                            PART_PREFIX + secrets.token_hex(8) + PART_SUFFIX)
        Handler.incoming[part] = file
        if super().ftp_STOR(part, mode) is None:
            Handler.incoming.pop(part, None)
            return None
        return file

    def ftp_STOU(self, line):
        self.respond("502 Not allowed.")

    def ftp_APPE(self, file):
        self.respond("550 Appending is not allowed.")

    def on_file_received(self, file):
        final = Handler.incoming.pop(file, None)
        if final is None:
            return
        try:
            # A link never replaces a file that appeared meanwhile.
            os.link(file, final)
        except OSError as err:
            if err.errno != errno.EEXIST:
                logging.warning("cannot keep the upload %s: %s", final, err)
        finally:
            os.unlink(file)

    def on_incomplete_file_received(self, file):
        Handler.incoming.pop(file, None)
        try:
            os.unlink(file)
        except OSError:
            pass


def fail(text):
    print("error", text, flush=True)
    sys.exit(1)


def main():
    cfg = json.loads(sys.stdin.readline())
    rights = RIGHTS.get(cfg.get("rights", "both"))
    if rights is None:
        fail("unknown rights %r" % cfg.get("rights"))
    # Backups hold the devices' secrets: files are private to this user.
    os.umask(0o077)
    authorizer = DummyAuthorizer()
    authorizer.add_user(cfg["user"], cfg["password"], cfg["home"], perm=rights)
    Handler.authorizer = authorizer
    # Commands are not logged: a log of them would hold the account.
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    addresses = cfg.get("addresses") or [cfg.get("address", "127.0.0.1")]
    port = int(cfg.get("port", 2121))
    servers = []
    for address in addresses:
        try:
            server = FTPServer((address, port), Handler)
        except OSError as err:
            fail("cannot listen on %s port %d: %s" % (address, port, err.strerror or err))
        server.max_cons = 512
        servers.append(server)
        # Port 0: the first address picks a port, the others take the same.
        port = server.socket.getsockname()[1]
    print("ready", port, flush=True)
    # The servers share one loop: serving one serves all.
    servers[0].serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
