#!/usr/bin/env python3
"""A small HTTP(S) server on 127.0.0.1 for the HTTP client tests.

Started with --puerto 0 it listens on a free port and prints "PUERTO <n>".
Routes (any method):
  /estado/<code>/<reason>  answers that status and reason, body "cuerpo <code>"
  /gzip                    a gzip-compressed body with Content-Encoding: gzip
                           (X-Original holds the text before compressing)
  /lento/<ms>              waits <ms> milliseconds, then echoes
  /cabeceras               answers repeated and mixed-case headers
  /redirigir               302 to /eco
  anything else            echoes the request as JSON: metodo, ruta (path and
                           query), cabeceras ([name, value] in order), cuerpo
                           (text) and cuerpo_hex (the exact bytes)
--tls CERT KEY serves HTTPS with that certificate.
"""
import argparse
import gzip
import json
import ssl
import sys
import time
from urllib.parse import unquote
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
# Waits are select() on no file: time.sleep fails under faketime.
import select


class Manejador(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, formato, *args):
        pass

    def _leer_cuerpo(self):
        largo = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(largo) if largo > 0 else b""

    def _responder(self, estado, cuerpo, razon=None, cabeceras=()):
        self.send_response(estado, razon)
        for nombre, valor in cabeceras:
            self.send_header(nombre, valor)
        self.send_header("Content-Length", str(len(cuerpo)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(cuerpo)

    def _eco(self, cuerpo):
        datos = {
            "metodo": self.command,
            "ruta": self.path,
            "cabeceras": [[n, v] for n, v in self.headers.items()],
            "cuerpo": cuerpo.decode("utf-8", "replace"),
            "cuerpo_hex": cuerpo.hex(),
        }
        self._responder(200, json.dumps(datos).encode(), cabeceras=[("Content-Type", "application/json")])

    def _atender(self):
        cuerpo = self._leer_cuerpo()
        partes = self.path.split("?", 1)[0].strip("/").split("/")
        if partes[0] == "estado" and len(partes) >= 2:
            codigo = int(partes[1])
            razon = unquote("/".join(partes[2:])) if len(partes) > 2 else None
            self._responder(codigo, ("cuerpo %d" % codigo).encode(), razon)
        elif partes[0] == "gzip":
            original = "texto comprimido " * 20
            self._responder(200, gzip.compress(original.encode()), cabeceras=[
                ("Content-Encoding", "gzip"), ("X-Original", original.strip())])
        elif partes[0] == "lento" and len(partes) == 2:
            select.select([], [], [], int(partes[1]) / 1000.0)
            self._eco(cuerpo)
        elif partes[0] == "cabeceras":
            self._responder(200, b"{}", cabeceras=[
                ("Ultima-Modificacion-DML", "2024-05-01 10:00:00"),
                ("X-Repetida", "primera"), ("X-Repetida", "segunda")])
        elif partes[0] == "redirigir":
            self._responder(302, b"", cabeceras=[("Location", "/eco")])
        else:
            self._eco(cuerpo)

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = _atender


class Servidor(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, peticion, direccion):
        # A client that gave up (time-out, refused certificate) is expected.
        pass


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--puerto", type=int, default=0)
    p.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    a = p.parse_args()
    servidor = Servidor(("127.0.0.1", a.puerto), Manejador)
    if a.tls:
        contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        contexto.load_cert_chain(a.tls[0], a.tls[1])
        # The handshake runs in the request's thread, so a client that refuses
        # the certificate never stalls the accepting loop.
        servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True, do_handshake_on_connect=False)
    print("PUERTO %d" % servidor.server_address[1], flush=True)
    try:
        servidor.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
