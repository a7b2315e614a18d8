#!/usr/bin/python3
"""A private FTP server for the tests (pyftpdlib, from python3-pyftpdlib).

Serves ROOT to one user on 127.0.0.1, on a free port unless --port names one, and prints
"PORT <n>" on standard output once it listens. Every command it receives is appended to the
log file as one line "<command> <argument>" (the argument of PASS is written as "***"); every
file sent in full adds "SENT <path below ROOT>". Runs until it is terminated.

  --cut NAME:BYTES   sends only the first BYTES bytes of the file NAME, then aborts the
                     transfer (426)
  --tls              offers AUTH TLS with a self-signed certificate made at start (needs
                     python3-openssl)
"""

import argparse
import os
import shutil
import sys
import tempfile

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class CutFile:
    """A file that breaks off after a number of bytes."""

    def __init__(self, fileobj, limit):
        self._file = fileobj
        self._left = limit

    def read(self, size=-1):
        if self._left <= 0:
            raise OSError(5, "transfer cut by the test server")
        data = self._file.read(min(size, self._left) if size >= 0 else self._left)
        self._left -= len(data)
        return data

    def __getattr__(self, name):
        return getattr(self._file, name)


def make_certificate(folder):
    from OpenSSL import crypto

    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.get_subject().CN = "127.0.0.1"
    cert.set_serial_number(1)
    cert.gmtime_adj_notBefore(-60)
    cert.gmtime_adj_notAfter(24 * 3600)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.sign(key, "sha256")
    path = os.path.join(folder, "server.pem")
    with open(path, "wb") as out:
        out.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
        out.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
    return path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cut", default="")
    parser.add_argument("--tls", action="store_true")
    parser.add_argument("--banner", default="Vexlor test server ready.")
    args = parser.parse_args()

    root = os.path.realpath(args.root)
    log = open(args.log, "a", buffering=1, encoding="utf-8")
    cut_name, cut_bytes = "", 0
    if args.cut:
        cut_name, _, count = args.cut.rpartition(":")
        cut_bytes = int(count)

    class CutFS(AbstractedFS):
        def open(self, filename, mode):
            f = super().open(filename, mode)
            if cut_name and os.path.basename(filename) == cut_name and "r" in mode:
                return CutFile(f, cut_bytes)
            return f

    base = FTPHandler
    if args.tls:
        from pyftpdlib.handlers import TLS_FTPHandler

        base = TLS_FTPHandler

    class Handler(base):
        abstracted_fs = CutFS
        use_sendfile = False  # transfers go through the file object, so a cut file cuts
        auth_failed_timeout = 0

        def pre_process_command(self, line, cmd, arg):
            shown = "***" if cmd == "PASS" else (arg or "")
            log.write(("%s %s" % (cmd, shown)).rstrip() + "\n")
            return super().pre_process_command(line, cmd, arg)

        def on_file_sent(self, file):
            log.write("SENT %s\n" % os.path.relpath(file, root))

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, root, perm="elr")
    Handler.authorizer = authorizer
    Handler.banner = args.banner
    Handler.passive_ports = None
    if args.tls:
        # the context holds the certificate, so its folder goes at once: the tests kill the server
        folder = tempfile.mkdtemp(prefix="vxftp-")
        try:
            Handler.certfile = make_certificate(folder)
            Handler.get_ssl_context()
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    import logging

    logging.basicConfig(level=logging.CRITICAL)
    server = FTPServer(("127.0.0.1", args.port), Handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
