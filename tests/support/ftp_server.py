#!/usr/bin/python3
"""A real FTP server for the publisher's tests: pyftpdlib on 127.0.0.1.

Serves ROOT to the user "shop" with password "secret" on a free port, prints
"port N" when it is ready and runs until killed. Modes make it misbehave on
purpose:
  refuse-login    every login fails
  drop-upload     the connection is dropped in the middle of every upload
                  of a file whose name starts with "drop"
  refuse-cwd      changing into a directory named "forbidden" fails
  refuse-delete   every deletion fails
  refuse-list     every listing fails
  dos             listings come in the DOS form
A file "commands.log" beside ROOT (ROOT + ".commands") receives every command
the server got, one a line, so tests can count and check them.
"""
import argparse
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--mode", default="normal")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    if args.mode != "refuse-login":
        authorizer.add_user("shop", "secret", args.root, perm="elradfmwMT")
    log = open(args.root.rstrip("/") + ".commands", "a", buffering=1)

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            log.write(line + "\n")
            return super().pre_process_command(line, cmd, arg)

        def ftp_CWD(self, path):
            if args.mode == "refuse-cwd" and path.rstrip("/").endswith("forbidden"):
                self.respond("550 Not allowed here.")
                return
            return super().ftp_CWD(path)

        def ftp_DELE(self, path):
            if args.mode == "refuse-delete":
                self.respond("550 Deleting is not allowed.")
                return
            return super().ftp_DELE(path)

        def ftp_LIST(self, path):
            if args.mode == "refuse-list":
                self.respond("550 Listing is not allowed.")
                return
            return super().ftp_LIST(path)

        def ftp_STOR(self, file, mode="w"):
            if args.mode == "drop-upload" and file.rsplit("/", 1)[-1].startswith("drop"):
                self.respond("150 Sending...")
                self.close()
                return
            return super().ftp_STOR(file, mode)

    if args.mode == "dos":
        from pyftpdlib.filesystems import AbstractedFS

        class DosFS(AbstractedFS):
            def format_list(self, basedir, listing, ignore_err=True):
                for basename in listing:
                    path = self.ftp2fs(self.fs2ftp(basedir)) if False else basedir + "/" + basename
                    try:
                        st = self.lstat(path)
                    except OSError:
                        continue
                    stamp = time.strftime("%m-%d-%y  %I:%M%p", time.localtime(st.st_mtime))
                    if self.isdir(path):
                        line = "%s       <DIR>          %s\r\n" % (stamp, basename)
                    else:
                        line = "%s %20d %s\r\n" % (stamp, st.st_size, basename)
                    yield line.encode("utf8", self.cmd_channel.unicode_errors)

        Handler.abstracted_fs = DosFS

    Handler.authorizer = authorizer
    Handler.auth_failed_timeout = 0.01  # no pause after a refused login
    Handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), Handler)
    server.max_cons = 64
    print("port %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
