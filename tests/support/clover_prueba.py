#!/usr/bin/env python3
"""A stand-in of the Clover cloud REST service on 127.0.0.1.

Started with --puerto 0 it listens on a free port and prints "PUERTO <n>".
Every request is recorded (method, path with query, headers with lower-case
names, body) and listed by GET /__peticiones; POST /__reiniciar forgets
requests and scripts.

POST /__guion with {"metodo": "POST", "ruta": "/connect/v1/payments",
"respuestas": [...]} queues scripted answers for requests of that method
whose path (without the query) starts with "ruta"; each answer is
{"estado": 200, "cuerpo": <JSON value>}, {"estado": 200, "texto": "..."}
(a body as is) or {"cortar": true} (the connection is closed unanswered),
with an optional "demora" in seconds before it. Scripted answers are used
first, in order; then the defaults:

  POST /connect/v1/payments        the payment approved at once, card VISA 4242,
                                   batch "12", receipt "345", terminal "T-9"
  GET  /connect/v1/payments/<id>   "SUCCEEDED" with the approved payment
  POST /connect/v1/device/cancel   {}
  POST /connect/v1/device/display  {}
  GET  /v3/merchants/<m>/devices   two devices
"""
import argparse
import json
import sys
import threading
import time
from urllib.parse import urlsplit

from manejador_prueba import ManejadorJSON, servir
# Waits are select() on no file: time.sleep fails under faketime.
import select


def pago(id_pago, monto=0, externo=""):
    return {"id": id_pago, "result": "SUCCESS", "amount": monto, "externalPaymentId": externo,
            "cardTransaction": {"cardType": "VISA", "last4": "4242",
                                "extra": {"batchNumber": "12", "receiptNumber": "345", "terminalId": "T-9"}},
            "transactionInfo": {"installmentsQuantity": "1"}}


class Estado:
    def __init__(self):
        self.bloqueo = threading.Lock()
        self.reiniciar()

    def reiniciar(self):
        self.peticiones = []
        self.guiones = []  # [metodo, ruta, [respuestas]]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--puerto", type=int, default=0)
    a = p.parse_args()
    estado = Estado()

    class Manejador(ManejadorJSON):
        def atender(self, metodo):
            cuerpo = self.leer()
            ruta = urlsplit(self.path).path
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
            with estado.bloqueo:
                estado.peticiones.append({
                    "metodo": metodo, "ruta": self.path, "cuerpo": cuerpo,
                    "cabeceras": {k.lower(): v for k, v in self.headers.items()},
                })
                guion = None
                for g in estado.guiones:
                    if g[0] == metodo and ruta.startswith(g[1]) and g[2]:
                        guion = g[2].pop(0)
                        break
            if guion is not None:
                if guion.get("demora"):
                    select.select([], [], [], float(guion["demora"]))
                if guion.get("cortar"):
                    self.close_connection = True
                    self.connection.close()
                    return None
                if "texto" in guion:
                    return self.responder(int(guion.get("estado", 200)), texto=guion["texto"])
                return self.responder(int(guion.get("estado", 200)), guion.get("cuerpo"))
            return self.por_defecto(metodo, ruta, cuerpo)

        def por_defecto(self, metodo, ruta, cuerpo):
            if metodo == "POST" and ruta == "/connect/v1/payments":
                datos = json.loads(cuerpo or "{}")
                return self.responder(200, {"payment": pago("PAY-1", datos.get("amount", 0),
                                                            datos.get("externalPaymentId", ""))})
            if metodo == "GET" and ruta.startswith("/connect/v1/payments/"):
                id_pago = ruta.rsplit("/", 1)[1]
                return self.responder(200, {"id": id_pago, "status": "SUCCEEDED", "payment": pago(id_pago)})
            if metodo == "POST" and ruta in ("/connect/v1/device/cancel", "/connect/v1/device/display"):
                return self.responder(200, {})
            if metodo == "GET" and ruta.startswith("/v3/merchants/") and ruta.endswith("/devices"):
                return self.responder(200, {"elements": [
                    {"id": "D1", "serial": "C045UQ01", "model": "Clover_C405", "name": "Caja 1",
                     "productName": "Clover Flex"},
                    {"id": "D2", "serial": "C045UQ02", "model": "Clover_C500", "productName": "Clover Mini"}]})
            return self.responder(404, {"message": "sin ruta " + ruta})

    return servir(a.puerto, Manejador)


if __name__ == "__main__":
    sys.exit(main())
