#!/usr/bin/env python3
"""Stand-in of the mutual-credit society's credit service on 127.0.0.1.

Started with --puerto 0 it listens on a free port and prints "PUERTO <n>".
GET /CreditoKestrova?codafi=<code> with the Authorization header given by
--clave answers {"resultado": {"disponible": "<balance>"}} for the codes of
--saldo CODE=BALANCE; a wrong key answers 401, an unknown code 404.
GET /CreditoKestrova?docu=<document> answers {"resultado": {"ayn": <name>,
"codafi": <code>}} for the documents of --afiliado DOCUMENT|CODE|NAME and
{"resultado": {"ayn": "", "codafi": ""}} for any other; --crudo DOCUMENT|TEXT
answers that text as it is (a reply of another shape).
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
    p.add_argument("--afiliado", action="append", default=[])
    p.add_argument("--crudo", action="append", default=[])
    a = p.parse_args()
    saldos = dict(s.split("=", 1) for s in a.saldo)
    afiliados = {d: (c, n) for d, c, n in (x.split("|", 2) for x in a.afiliado)}
    crudos = dict(x.split("|", 1) for x in a.crudo)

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
            q = parse_qs(u.query)
            codigo = q.get("codafi", [""])[0]
            if self.headers.get("Authorization") != a.clave:
                return self.responder(401, "{}")
            if u.path == "/CreditoKestrova" and "docu" in q and len(q) == 1:
                doc = q["docu"][0]
                if doc in crudos:
                    return self.responder(200, crudos[doc])
                c, n = afiliados.get(doc, ("", ""))
                return self.responder(200, json.dumps({"resultado": {"ayn": n, "codafi": c}}))
            if u.path != "/CreditoKestrova" or codigo not in saldos:
                return self.responder(404, "{}")
            self.responder(200, json.dumps({"resultado": {"disponible": saldos[codigo]}}))

    s = ThreadingHTTPServer(("127.0.0.1", a.puerto), Manejador)
    print("PUERTO %d" % s.server_address[1], flush=True)
    sys.stdout.close()
    s.serve_forever()


if __name__ == "__main__":
    main()
