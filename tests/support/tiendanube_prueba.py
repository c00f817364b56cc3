#!/usr/bin/env python3
"""A scripted stand-in of the online store's REST interface (Tienda Nube)
on 127.0.0.1, over HTTPS with the certificate and key given.

Started with --puerto 0 it listens on a free port and prints "PUERTO <n>".
Every request under /v1/ is recorded (method, path, headers with lower-case
names, body text) and listed by GET /__peticiones; POST /__reiniciar forgets
requests and scripts. POST /__guion with {"metodo", "ruta", "respuestas"}
queues answers for requests of that method whose path starts with "ruta":
{"estado", "cuerpo"} or {"estado", "texto"}, with an optional "demora" in
seconds (an answer held that long); the last one stays when it has "fija".
A request without a script gets 404.
"""
import argparse
import json
import ssl
import sys
import threading
from http.server import ThreadingHTTPServer

from manejador_prueba import ManejadorJSON


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--puerto", type=int, default=0)
    p.add_argument("--tls", nargs=2, required=True, metavar=("CERT", "CLAVE"))
    a = p.parse_args()
    bloqueo = threading.Lock()
    estado = {"peticiones": [], "guiones": []}

    class Manejador(ManejadorJSON):
        def atender(self, metodo):
            cuerpo = self.leer()
            ruta = self.path
            if ruta == "/__peticiones":
                with bloqueo:
                    return self.responder(200, estado["peticiones"])
            if ruta == "/__reiniciar":
                with bloqueo:
                    estado["peticiones"], estado["guiones"] = [], []
                return self.responder(200, {})
            if ruta == "/__guion":
                g = json.loads(cuerpo)
                with bloqueo:
                    estado["guiones"].append([g["metodo"], g["ruta"], list(g["respuestas"])])
                return self.responder(200, {})
            respuesta = None
            with bloqueo:
                estado["peticiones"].append({
                    "metodo": metodo, "ruta": ruta, "cuerpo": cuerpo,
                    "cabeceras": {k.lower(): v for k, v in self.headers.items()},
                })
                for g in estado["guiones"]:
                    if g[0] == metodo and ruta.startswith(g[1]) and g[2]:
                        respuesta = g[2][0]
                        if len(g[2]) > 1 or not respuesta.get("fija"):
                            g[2].pop(0)
                        break
            if respuesta is None:
                return self.responder(404, {"code": 404, "message": "Not Found"})
            try:
                return self.responder_guion(respuesta)
            except (BrokenPipeError, ConnectionError, ssl.SSLError):
                return None

    servidor = ThreadingHTTPServer(("127.0.0.1", a.puerto), Manejador)
    servidor.daemon_threads = True
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.load_cert_chain(a.tls[0], a.tls[1])
    servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
    print("PUERTO %d" % servidor.server_address[1], flush=True)
    try:
        servidor.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
