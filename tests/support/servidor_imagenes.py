#!/usr/bin/env python3
"""A stand-in of the advertising image store on 127.0.0.1.

Started with --puerto 0 it listens on a free port and prints "PUERTO <n>".
HEAD and GET of /<name> answer 200 when <name> is one of --presentes
(comma-separated), else 404. With --portal FILE every request waits until
FILE exists, so a test can hold the answers back. With --png the GET of a
present name carries a real 2x2 PNG picture (otherwise an empty body);
names of --texto (comma-separated) answer 200 with a body that is no
picture. GET /_pedidos answers a JSON object of the requests seen so far,
path (without its query) to count; it is neither held nor counted.
Names of --prohibidos answer 403. GET /redir/<n>/<name> answers 302 to
/redir/<n-1>/<name>, and /redir/1/<name> to /<name> (n redirects). Names of --grande
answer 200 with a PNG signature followed by 6 MiB of zeros. --demora MS
holds every counted answer that long (two requests then overlap).
"""
import argparse
import json
import os
import struct
import sys
import threading
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
# Waits are select() on no file: time.sleep fails under faketime.
import select


def png():
    """A 2x2 red RGB picture."""
    def trozo(tipo, datos):
        c = struct.pack(">I", len(datos)) + tipo + datos
        return c + struct.pack(">I", zlib.crc32(tipo + datos) & 0xFFFFFFFF)
    filas = b"".join(b"\x00" + b"\xff\x00\x00" * 2 for _ in range(2))
    return (b"\x89PNG\r\n\x1a\n" + trozo(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)) +
            trozo(b"IDAT", zlib.compress(filas)) + trozo(b"IEND", b""))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--puerto", type=int, default=0)
    p.add_argument("--presentes", default="")
    p.add_argument("--portal", default="")
    p.add_argument("--png", action="store_true")
    p.add_argument("--texto", default="")
    p.add_argument("--prohibidos", default="")
    p.add_argument("--grande", default="")
    p.add_argument("--demora", type=int, default=0)
    a = p.parse_args()
    prohibidos = set(x for x in a.prohibidos.split(",") if x)
    grandes = set(x for x in a.grande.split(",") if x)
    presentes = set(x for x in a.presentes.split(",") if x)
    textos = set(x for x in a.texto.split(",") if x)
    pedidos = {}
    cerrojo = threading.Lock()

    class Manejador(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, formato, *args):
            pass

        def enviar(self, codigo, tipo, datos, con_cuerpo):
            self.send_response(codigo)
            self.send_header("Content-Type", tipo)
            self.send_header("Content-Length", str(len(datos)))
            self.end_headers()
            if con_cuerpo and datos:
                self.wfile.write(datos)

        def responder(self, cuerpo):
            ruta = self.path.split("?")[0]
            if ruta == "/_pedidos":
                with cerrojo:
                    datos = json.dumps(pedidos).encode()
                self.enviar(200, "application/json", datos, cuerpo)
                return
            with cerrojo:
                pedidos[ruta] = pedidos.get(ruta, 0) + 1
            while a.portal and not os.path.exists(a.portal):
                select.select([], [], [], 0.02)
            if a.demora:
                select.select([], [], [], a.demora / 1000.0)
            nombre = ruta.lstrip("/")
            partes = nombre.split("/", 2)
            if len(partes) == 3 and partes[0] == "redir" and partes[1].isdigit():
                n = int(partes[1])
                destino = "/" + partes[2] if n <= 1 else "/redir/%d/%s" % (n - 1, partes[2])
                self.send_response(302)
                self.send_header("Location", destino)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if nombre in prohibidos:
                self.enviar(403, "text/plain", b"prohibido", cuerpo)
            elif nombre in grandes:
                self.enviar(200, "image/png", png()[:8] + b"\0" * (6 * 1024 * 1024), cuerpo)
            elif nombre in textos:
                self.enviar(200, "image/png", b"esto no es una imagen", cuerpo)
            elif nombre in presentes:
                self.enviar(200, "image/png", png() if a.png else b"", cuerpo)
            else:
                self.enviar(404, "image/png", b"", cuerpo)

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
