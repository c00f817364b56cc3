#!/usr/bin/env python3
"""Stand-in of the mutual-credit society's credit service on 127.0.0.1.

Started with --puerto 0 it listens on a free port and prints "PUERTO <n>".
GET /CreditoKestrova?codafi=<code> with the Authorization header given by
--clave answers {"resultado": {"disponible": "<balance>"}} for the codes of
--saldo CODE=BALANCE; a wrong key answers 401, an unknown code 404.
"""
import argparse
import json
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlparse, parse_qs


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--puerto", type=int, default=0)
    p.add_argument("--clave", required=True)
    p.add_argument("--saldo", action="append", default=[])
    a = p.parse_args()
    saldos = dict(s.split("=", 1) for s in a.saldo)

    class Manejador(BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def responder(self, estado, cuerpo):
            datos = cuerpo.encode()
            self.send_response(estado)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(datos)))
            self.end_headers()
            self.wfile.write(datos)

        def do_GET(self):
            u = urlparse(self.path)
            codigo = parse_qs(u.query).get("codafi", [""])[0]
            if self.headers.get("Authorization") != a.clave:
                return self.responder(401, "{}")
            if u.path != "/CreditoKestrova" or codigo not in saldos:
                return self.responder(404, "{}")
            self.responder(200, json.dumps({"resultado": {"disponible": saldos[codigo]}}))

    s = ThreadingHTTPServer(("127.0.0.1", a.puerto), Manejador)
    print("PUERTO %d" % s.server_address[1], flush=True)
    sys.stdout.close()
    s.serve_forever()


if __name__ == "__main__":
    main()
