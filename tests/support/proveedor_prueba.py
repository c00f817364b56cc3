#!/usr/bin/env python3
"""A scripted stand-in of a payment provider's JSON-over-HTTP interface on
127.0.0.1 (the bank-QR API, the SuperPos device, the Yappy API; the online
store's API over HTTPS with --tls CERT KEY).

Started with --puerto 0 it listens on a free port and prints "PUERTO <n>".
Every request is recorded (method, path with query, all headers with
lower-case names, body text) and listed by GET /__peticiones; POST
/__reiniciar forgets requests and scripts.

POST /__guion with {"metodo": "GET", "ruta": "/operation", "respuestas":
[...]} queues answers for requests of that method whose path (with query)
starts with "ruta"; each answer is {"estado": 200, "cuerpo": <JSON value>}
or {"estado": 200, "texto": "..."} (a body as is), with an optional
"demora" in seconds before it is sent. The last answer of a script stays
(it answers every later request) when it has "fija": true. A request
without a script gets 404 {"error": "sin guion"}.
"""
import argparse
import json
import sys
import threading

from manejador_prueba import ManejadorJSON, servir


class Estado:
    def __init__(self):
        self.bloqueo = threading.Lock()
        self.reiniciar()

    def reiniciar(self):
        self.peticiones = []
        self.guiones = []


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--puerto", type=int, default=0)
    p.add_argument("--tls", nargs=2, metavar=("CERT", "CLAVE"))
    a = p.parse_args()
    estado = Estado()

    class Manejador(ManejadorJSON):
        def atender(self, metodo):
            cuerpo = self.leer()
            ruta = self.path
            if ruta == "/__peticiones":
                with estado.bloqueo:
                    return self.responder(200, estado.peticiones)
            if ruta == "/__reiniciar":
                with estado.bloqueo:
                    estado.reiniciar()
                return self.responder(200, {})
            if ruta == "/__guion":
                g = json.loads(cuerpo)
                with estado.bloqueo:
                    estado.guiones.append([g["metodo"], g["ruta"], list(g["respuestas"])])
                return self.responder(200, {})
            respuesta = None
            with estado.bloqueo:
                estado.peticiones.append({
                    "metodo": metodo, "ruta": ruta, "cuerpo": cuerpo,
                    "cabeceras": {k.lower(): v for k, v in self.headers.items()},
                })
                for g in estado.guiones:
                    if g[0] == metodo and ruta.startswith(g[1]) and g[2]:
                        respuesta = g[2][0]
                        if len(g[2]) > 1 or not respuesta.get("fija"):
                            g[2].pop(0)
                        break
            if respuesta is None:
                return self.responder(404, {"error": "sin guion"})
            return self.responder_guion(respuesta)

    return servir(a.puerto, Manejador, a.tls)


if __name__ == "__main__":
    sys.exit(main())
