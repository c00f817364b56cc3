#!/usr/bin/env python3
"""Stand-in of the Panama e-invoice provider for the tests: HTTPS on a free
port of 127.0.0.1 (prints "PUERTO <n>"), with the given certificate.

Every POST is appended to the --registro file as one JSON line (ruta, the
values of the headers api-key, ocp-apim-subscription-key and Content-Type,
cuerpo) and answered with the next of the --respuesta answers
("<status>:<body file>"), the last one repeated.
"""
import argparse
import json
import ssl
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

candado = threading.Lock()


class Manejador(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, formato, *args):
        pass

    def do_POST(self):
        largo = int(self.headers.get("Content-Length") or 0)
        cuerpo = self.rfile.read(largo).decode("utf-8") if largo else ""
        srv = self.server
        with candado:
            with open(srv.registro, "a", encoding="utf-8") as f:
                f.write(json.dumps({
                    "ruta": self.path,
                    "api-key": self.headers.get("api-key"),
                    "ocp-apim-subscription-key": self.headers.get("ocp-apim-subscription-key"),
                    "Content-Type": self.headers.get("Content-Type"),
                    "cuerpo": cuerpo,
                }) + "\n")
            estado, archivo = srv.respuestas[min(srv.siguiente, len(srv.respuestas) - 1)]
            srv.siguiente += 1
        with open(archivo, "rb") as f:
            datos = f.read()
        self.send_response(estado)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(datos)))
        self.end_headers()
        self.wfile.write(datos)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--certificado", nargs=2, required=True)
    p.add_argument("--registro", required=True)
    p.add_argument("--respuesta", action="append", required=True)
    a = p.parse_args()
    srv = ThreadingHTTPServer(("127.0.0.1", 0), Manejador)
    srv.registro = a.registro
    srv.respuestas = [(int(r.split(":", 1)[0]), r.split(":", 1)[1]) for r in a.respuesta]
    srv.siguiente = 0
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.minimum_version = ssl.TLSVersion.TLSv1_2
    contexto.load_cert_chain(a.certificado[0], a.certificado[1])
    srv.socket = contexto.wrap_socket(srv.socket, server_side=True, do_handshake_on_connect=False)
    print("PUERTO %d" % srv.server_address[1], flush=True)
    try:
        srv.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
