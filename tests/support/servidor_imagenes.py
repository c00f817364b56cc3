#!/usr/bin/env python3
"""A stand-in of the advertising image store on 127.0.0.1.

Started with --puerto 0 it listens on a free port and prints "PUERTO <n>".
HEAD and GET of /<name> answer 200 when <name> is one of --presentes
(comma-separated), else 404. With --portal FILE every request waits until
FILE exists, so a test can hold the answers back.
"""
import argparse
import os
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--puerto", type=int, default=0)
    p.add_argument("--presentes", default="")
    p.add_argument("--portal", default="")
    a = p.parse_args()
    presentes = set(x for x in a.presentes.split(",") if x)

    class Manejador(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, formato, *args):
            pass

        def responder(self, cuerpo):
            while a.portal and not os.path.exists(a.portal):
                time.sleep(0.02)
            nombre = self.path.split("?")[0].lstrip("/")
            codigo = 200 if nombre in presentes else 404
            self.send_response(codigo)
            self.send_header("Content-Type", "image/png")
            self.send_header("Content-Length", "0")
            self.end_headers()

        def do_HEAD(self):
            self.responder(False)

        def do_GET(self):
            self.responder(True)

    servidor = ThreadingHTTPServer(("127.0.0.1", a.puerto), Manejador)
    servidor.daemon_threads = True
    print("PUERTO %d" % servidor.server_address[1], flush=True)
    try:
        servidor.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
