#!/usr/bin/env python3
"""Stand-in of the taxpayer registry on 127.0.0.1 for the record editor tests.

Started with --puerto 0 it listens on a free port and prints "PUERTO <n>".
  GET /Rest/GetContribuyenteFull?cuit=<c>  answers the scripted body of <c>
      (--guion FILE: a JSON object tax id -> {"cuerpo": text, "espera": ms});
      a tax id without a script gets {"errorGetData": true}
  GET /pedidos                             the paths asked so far, as a JSON list
"""
import argparse
import json
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse
# Waits are select() on no file: time.sleep fails under faketime.
import select

PEDIDOS = []
GUION = {}


class Manejador(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, formato, *args):
        pass

    def responder(self, cuerpo):
        datos = cuerpo.encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(datos)))
        self.end_headers()
        self.wfile.write(datos)

    def do_GET(self):
        url = urlparse(self.path)
        if url.path == "/pedidos":
            self.responder(json.dumps(PEDIDOS))
            return
        if url.path != "/Rest/GetContribuyenteFull":
            self.send_error(404)
            return
        PEDIDOS.append(self.path)
        cuit = parse_qs(url.query).get("cuit", [""])[0]
        paso = GUION.get(cuit, {"cuerpo": json.dumps({"errorGetData": True})})
        if paso.get("espera"):
            select.select([], [], [], paso["espera"] / 1000.0)
        self.responder(paso["cuerpo"])


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--puerto", type=int, default=0)
    p.add_argument("--guion", default="")
    a = p.parse_args()
    if a.guion:
        with open(a.guion, encoding="utf-8") as f:
            GUION.update(json.load(f))
    servidor = ThreadingHTTPServer(("127.0.0.1", a.puerto), Manejador)
    servidor.daemon_threads = True
    print("PUERTO %d" % servidor.server_address[1], flush=True)
    servidor.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
