"""What the JSON-over-HTTP stand-ins of this folder share: a handler that
answers JSON (or a given text) and sends every method to its atender(metodo),
and the start on 127.0.0.1 that prints "PUERTO <n>" (a free port for 0)."""
import json
import socket
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
# Waits are select() on no file: time.sleep fails under faketime.
import select


class ManejadorJSON(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, formato, *args):
        pass

    def responder(self, codigo, cuerpo=None, texto=None, tipo="application/json", razon=None, cabeceras=None):
        if texto is None:
            texto = b"" if cuerpo is None else json.dumps(cuerpo).encode()
        elif isinstance(texto, str):
            texto = texto.encode()
        self.send_response(codigo, razon)
        self.send_header("Content-Type", tipo)
        for nombre, valor in (cabeceras or {}).items():
            self.send_header(nombre, valor)
        self.send_header("Content-Length", str(len(texto)))
        self.end_headers()
        self.wfile.write(texto)

    def leer(self):
        n = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(n).decode("utf-8", "replace") if n else ""

    # A scripted answer: {"estado", "cuerpo"} or {"estado", "texto"}, with an
    # optional "demora" in seconds, "razon" for the status line and
    # "cabeceras" ({name: value}) for extra answer headers; {"cortar": true}
    # closes the connection without an answer (the answer lost).
    def responder_guion(self, guion):
        if guion.get("demora"):
            select.select([], [], [], float(guion["demora"]))
        if guion.get("cortar"):
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return None
        estado = int(guion.get("estado", 200))
        extra = guion.get("cabeceras")
        if "texto" in guion:
            return self.responder(estado, texto=guion["texto"], razon=guion.get("razon"), cabeceras=extra)
        return self.responder(estado, guion.get("cuerpo"), razon=guion.get("razon"), cabeceras=extra)

    def atender(self, metodo):
        self.responder(501, {"error": "sin manejador"})

    def do_GET(self):
        self.atender("GET")

    def do_POST(self):
        self.atender("POST")

    def do_PUT(self):
        self.atender("PUT")

    def do_DELETE(self):
        self.atender("DELETE")

    def do_PATCH(self):
        self.atender("PATCH")


def servir(puerto, manejador, tls=None):
    servidor = ThreadingHTTPServer(("127.0.0.1", puerto), manejador)
    servidor.daemon_threads = True
    if tls:
        # HTTPS with the certificate and key files given.
        import ssl
        contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        contexto.load_cert_chain(tls[0], tls[1])
        servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
    print("PUERTO %d" % servidor.server_address[1], flush=True)
    try:
        servidor.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0
