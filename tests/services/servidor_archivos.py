#!/usr/bin/env python3
"""A small file server on 127.0.0.1 for the background-worker tests.

Started with --puerto 0 it listens on a free port and prints "PUERTO <n>".
Routes (GET):
  /archivo/<name>        200, body "contenido de <name>"
  /cortado               the first request announces 1000 bytes, sends 10 and
                         closes the connection; later ones send all 1000 ("C")
  /s2/favicons?domain=d  200, body "ICO d"; d "redirigido.com": 302 to
                         /icono-final; d "falta.com": 404
  /icono-final           200, body "ICO FINAL"
  /__peticiones          the requests so far as JSON: [{"ruta", "agente"}]
  anything else          404
"""
import argparse
import json
import socket
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

peticiones = []
cortes = {"cortado": 0}
bloqueo = threading.Lock()


class Manejador(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, formato, *args):
        pass

    def _responder(self, estado, cuerpo, cabeceras=()):
        self.send_response(estado)
        for nombre, valor in cabeceras:
            self.send_header(nombre, valor)
        self.send_header("Content-Length", str(len(cuerpo)))
        self.end_headers()
        self.wfile.write(cuerpo)

    def do_GET(self):
        partes = urlsplit(self.path)
        if partes.path == "/__peticiones":
            with bloqueo:
                datos = json.dumps(peticiones).encode()
            self._responder(200, datos, [("Content-Type", "application/json")])
            return
        with bloqueo:
            peticiones.append({"ruta": self.path, "agente": self.headers.get("User-Agent", "")})

        if partes.path.startswith("/archivo/"):
            self._responder(200, ("contenido de " + partes.path[len("/archivo/"):]).encode())
        elif partes.path == "/cortado":
            with bloqueo:
                cortes["cortado"] += 1
                primera = cortes["cortado"] == 1
            if primera:
                self.send_response(200)
                self.send_header("Content-Length", "1000")
                self.end_headers()
                self.wfile.write(b"C" * 10)
                self.wfile.flush()
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
            else:
                self._responder(200, b"C" * 1000)
        elif partes.path == "/s2/favicons":
            dominio = parse_qs(partes.query).get("domain", [""])[0]
            if dominio == "redirigido.com":
                self._responder(302, b"", [("Location", "/icono-final")])
            elif dominio == "falta.com":
                self._responder(404, b"no hay")
            else:
                self._responder(200, ("ICO " + dominio).encode())
        elif partes.path == "/icono-final":
            self._responder(200, b"ICO FINAL")
        else:
            self._responder(404, b"no existe")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--puerto", type=int, default=0)
    a = p.parse_args()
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
