"""The host's FTP server for devices, on Debian's pyftpdlib.

Reads one JSON line on standard input (so the password never shows in a
process list): {"home": DIR, "user": NAME, "password": TEXT,
"addresses": [ADDR, ...], "port": N, "rights": "fetch" | "store" | "both",
"only": NAME (optional), "workers": N (optional, default 1)}.
Prints "ready PORT" once it listens on every address, or one line
"error TEXT" and exits 1 when it cannot; then serves until killed.

The account gets only what the job needs:
- fetch: download files of the folder by name (no listing, no writes);
- store: upload new files (no download, listing, deleting or renaming);
- both: the two together.
Only files directly in the folder are reachable, never a subfolder; with
"only", the one file of that name and nothing else.  Nobody may overwrite
or append to an existing file.  An upload is written under a temporary name
and takes its own name only when it is complete, so an upload cut short
never leaves a truncated file under a good name.

With several workers, that many processes share the listening sockets, each
with its own event loop, so that many devices are served at once; they end
with this process.
"""
import ctypes
import errno
import hashlib
import json
import logging
import os
import secrets
import signal
import socket
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.ioloop import IOLoop
from pyftpdlib.servers import FTPServer

RIGHTS = {"fetch": "r", "store": "w", "both": "rw"}
# Names of the server's own bookkeeping in the folder: never served.
PART_PREFIX = ".upload-"
PART_SUFFIX = ".part"
CLAIM_PREFIX = ".claim-"
# Connections a listening socket keeps waiting: a whole fleet may knock at
# once, and a refused connection costs a device a second or more.
BACKLOG = 1024
MAX_WORKERS = 8
PR_SET_PDEATHSIG = 1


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
        if self.receive and not self._closed:
            # Closed while settling: the control connection went first.
            if getattr(self, "_settling", False) and not getattr(self, "_settled", False):
                self.transfer_finished = False
            if self.transfer_finished and self.file_obj is not None:
                # The file is complete under its own name before the client
                # hears so: a client that reports the upload done at once
                # must never send a reader to a name that is not there yet.
                error = self.cmd_channel.keep_upload(self.file_obj)
                if error is not None:
                    self.transfer_finished = False
                    self._resp = ("451 %s." % error, logging.debug)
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


def claim_path(final):
    """The file whose exclusive creation reserves an upload's final name, over
    every worker process (a hash keeps it within the length of a name)."""
    digest = hashlib.sha256(os.path.basename(final).encode("utf-8", "surrogateescape")).hexdigest()[:32]
    return os.path.join(os.path.dirname(final), CLAIM_PREFIX + digest)


class Handler(FTPHandler):
    dtp_handler = Dtp
    banner = "Orvane FTP server ready."
    # Clients ask a file's size and time before they fetch it: that takes the
    # right to fetch, not the right to list the folder.
    proto_cmds = dict(FTPHandler.proto_cmds)
    proto_cmds["SIZE"] = dict(proto_cmds["SIZE"], perm="r")
    proto_cmds["MDTM"] = dict(proto_cmds["MDTM"], perm="r")
    # The folder served, and the one name served when the job names one.
    root = None
    only = None
    # Uploads under way in this process: temporary name -> (final name, claim).
    incoming = {}

    def reachable(self, file):
        """Whether a path may be fetched or stored: a file directly in the
        folder, not one of the server's own, and the job's one name when it
        has one."""
        name = os.path.basename(file)
        if os.path.dirname(os.path.realpath(file)) != Handler.root or not name:
            return False
        if name.startswith(PART_PREFIX) or name.startswith(CLAIM_PREFIX):
            return False
        return Handler.only is None or name == Handler.only

    def refuse(self):
        self.respond("550 No such file.")

    def ftp_RETR(self, file):
        if not self.reachable(file):
            return self.refuse()
        return super().ftp_RETR(file)

    def ftp_SIZE(self, path):
        if not self.reachable(path):
            return self.refuse()
        return super().ftp_SIZE(path)

    def ftp_MDTM(self, path):
        if not self.reachable(path):
            return self.refuse()
        return super().ftp_MDTM(path)

    def ftp_STOR(self, file, mode="w"):
        if "a" in mode:
            self.respond("550 Appending is not allowed.")
            return None
        if not self.reachable(file):
            self.respond("550 Not allowed.")
            return None
        if os.path.lexists(file):
            self.respond("550 The file exists already.")
            return None
        claim = claim_path(file)
        try:
            os.close(os.open(claim, os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o600))
        except FileExistsError:
            self.respond("550 The file exists already.")
            return None
        except OSError as err:
            self.respond("550 %s." % (err.strerror or "Cannot store the file"))
            return None
        part = os.path.join(os.path.dirname(file),
                            PART_PREFIX + secrets.token_hex(8) + PART_SUFFIX)
        Handler.incoming[part] = (file, claim)
        if super().ftp_STOR(part, mode) is None:
            Handler.incoming.pop(part, None)
            remove(claim)
            return None
        return file

    def ftp_STOU(self, line):
        self.respond("502 Not allowed.")

    def ftp_APPE(self, file):
        self.respond("550 Appending is not allowed.")

    def keep_upload(self, file_obj):
        """Gives a complete upload its own name; None, or why it could not
        (the upload is then gone and the client is told it failed)."""
        part = file_obj.name
        entry = Handler.incoming.pop(part, None)
        if entry is None:
            return None
        final, claim = entry
        try:
            # Written out before it counts: a full disk shows here.  (The
            # library closes the file itself, and still looks at it first.)
            if not file_obj.closed:
                file_obj.flush()
            # A link never replaces a file that appeared meanwhile.
            os.link(part, final)
            return None
        except OSError as err:
            if err.errno == errno.EEXIST:
                return "The file exists already"
            logging.warning("cannot keep the upload %s: %s", final, err)
            return "Cannot store the file"
        finally:
            remove(part)
            remove(claim)

    def on_file_received(self, file):
        # Kept by keep_upload before the reply; only a transfer that ended
        # some other way is still listed here.
        self.on_incomplete_file_received(file)

    def on_incomplete_file_received(self, file):
        entry = Handler.incoming.pop(file, None)
        remove(file)
        if entry is not None:
            remove(entry[1])


def remove(path):
    try:
        os.unlink(path)
    except OSError:
        pass


def fail(text):
    print("error", text, flush=True)
    sys.exit(1)


def listen(addresses, port):
    """One listening socket per address, all on one port (port 0: the first
    address picks it)."""
    sockets = []
    for address in addresses:
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.set_inheritable(True)
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            sock.bind((address, port))
            sock.listen(BACKLOG)
        except OSError as err:
            fail("cannot listen on %s port %d: %s" % (address, port, err.strerror or err))
        sockets.append(sock)
        port = sock.getsockname()[1]
    return sockets, port


def serve(sockets):
    """Serves the listening sockets on an event loop of this process's own."""
    ioloop = IOLoop()
    servers = [FTPServer(sock, Handler, ioloop=ioloop, backlog=BACKLOG) for sock in sockets]
    for server in servers:
        server.max_cons = 1024
    try:
        ioloop.loop()
    except (KeyboardInterrupt, SystemExit):
        pass


def end_with_parent(parent):
    """A worker ends when the process that started it does, however it ends."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)
    if os.getppid() != parent:
        os._exit(0)


def run_workers(sockets, count):
    parent = os.getpid()
    workers = {}
    stopping = []

    def start():
        pid = os.fork()
        if pid == 0:
            signal.signal(signal.SIGTERM, signal.SIG_DFL)
            end_with_parent(parent)
            serve(sockets)
            os._exit(0)
        workers[pid] = True

    def stop(signum, frame):
        stopping.append(signum)
        for pid in list(workers):
            try:
                os.kill(pid, signal.SIGTERM)
            except OSError:
                pass

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    for _ in range(count):
        start()
    restarts = 0
    while workers:
        try:
            pid, status = os.wait()
        except ChildProcessError:
            break
        except InterruptedError:
            continue
        if workers.pop(pid, None) is None or stopping:
            continue
        # A worker that died takes its connections with it; the others and
        # a replacement carry on with the listening sockets.
        logging.warning("FTP worker %d ended (status %d)", pid, status)
        if restarts < 10 * count:
            restarts += 1
            start()


def main():
    cfg = json.loads(sys.stdin.readline())
    rights = RIGHTS.get(cfg.get("rights", "both"))
    if rights is None:
        fail("unknown rights %r" % cfg.get("rights"))
    only = cfg.get("only") or None
    if only is not None and (os.path.basename(only) != only or only in (".", "..")):
        fail("not a file name: %r" % only)
    try:
        workers = int(cfg.get("workers", 1))
    except (TypeError, ValueError):
        fail("not a number of workers: %r" % cfg.get("workers"))
    workers = max(1, min(workers, MAX_WORKERS))
    # Backups hold the devices' secrets: files are private to this user.
    os.umask(0o077)
    home = os.path.realpath(cfg["home"])
    authorizer = DummyAuthorizer()
    authorizer.add_user(cfg["user"], cfg["password"], home, perm=rights)
    Handler.authorizer = authorizer
    Handler.root = home
    Handler.only = only
    # Commands are not logged: a log of them would hold the account.
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    addresses = cfg.get("addresses") or [cfg.get("address", "127.0.0.1")]
    sockets, port = listen(addresses, int(cfg.get("port", 2121)))
    print("ready", port, flush=True)
    if workers == 1:
        serve(sockets)
    else:
        run_workers(sockets, workers)


if __name__ == "__main__":
    main()
