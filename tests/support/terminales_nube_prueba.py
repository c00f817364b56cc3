#!/usr/bin/env python3
"""A stand-in of the Payway or the Unicobros card-terminal API on 127.0.0.1.

Started with --servicio payway|unicobros --puerto 0 it listens on a free
port and prints "PUERTO <n>". Every request is recorded (method, path with
query, all headers with lower-case names, body) and listed by GET
/__peticiones; POST /__reiniciar forgets requests, scripts and state.

POST /__guion {"metodo": "GET", "ruta": "/v1/...", "respuestas": [...]}
queues scripted answers for requests of that method whose path (without the
query, or with it when "ruta" has one) starts with "ruta"; each answer is
{"estado": 200, "cuerpo": <JSON>} or {"estado": 200, "texto": "..."}, with
an optional "demora" in seconds and "razon", the status line's reason
phrase. Scripted answers go first, then the
defaults. An answer with "procesar": true lets the default handling run
first (a payment is created) and then sends the scripted answer instead of
its own, or none at all with "cortar": true (the connection is closed: the
answer lost). "relleno": n answers n bytes of "x" (an answer too large).

POST /__estados {"estados": [...], "total": n} sets the statuses the
payments (Payway "payment_status") or coupons (Unicobros status code) walk
through, one per read, staying at the last; "total" replaces a coupon's
amount. A status "!<code>" answers that read with HTTP <code> and an error
body (a read that fails), then the walk goes on.

Payway defaults: GET /v1/oauth/accesstoken gives a token; POST .../payments
creates payment 5001, 5002...; GET .../payments/<id> its status with batch
7, receipt 12 and its terminal; PUT .../cancellations undoes it; POST
.../searches finds nothing; reversals and settlements are accepted.

Unicobros defaults: POST /__terminales {"series": [...]} sets the account's
terminals, listed 15 a page by GET /p/pos/?page=n; POST
/p/pos/<t>/operation opens operation OP1, OP2...; DELETE cancels it
({"result": true}); GET /2.0/transactions/coupons/<reference> the coupon of
the operation with that reference.
"""
import argparse
import json
import socket
import sys
import threading
from urllib.parse import parse_qs, unquote, urlsplit

from manejador_prueba import ManejadorJSON, servir

PAGOS = "/v1/paystore_terminals/terminal_payments/payments"


class Estado:
    def __init__(self):
        self.bloqueo = threading.Lock()
        self.reiniciar()

    def reiniciar(self):
        self.peticiones = []
        self.guiones = []
        self.estados = None
        self.total = None
        self.pagos = {}   # payway id -> {"terminal", "lecturas"}; unicobros ref -> {"total", "lecturas", "uid"}
        self.series = []


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--servicio", choices=["payway", "unicobros"], required=True)
    p.add_argument("--puerto", type=int, default=0)
    a = p.parse_args()
    estado = Estado()

    class Manejador(ManejadorJSON):
        def atender(self, metodo):
            cuerpo = self.leer()
            partes = urlsplit(self.path)
            ruta, q = partes.path, parse_qs(partes.query)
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
            if ruta == "/__estados":
                g = json.loads(cuerpo)
                with estado.bloqueo:
                    estado.estados = list(g["estados"])
                    estado.total = g.get("total")
                return self.responder(200, {})
            if ruta == "/__terminales":
                with estado.bloqueo:
                    estado.series = list(json.loads(cuerpo)["series"])
                return self.responder(200, {})
            with estado.bloqueo:
                estado.peticiones.append({
                    "metodo": metodo, "ruta": self.path, "cuerpo": cuerpo,
                    "cabeceras": {k.lower(): v for k, v in self.headers.items()},
                })
                guion = None
                for g in estado.guiones:
                    objetivo = self.path if "?" in g[1] else ruta
                    if g[0] == metodo and objetivo.startswith(g[1]) and g[2]:
                        guion = g[2].pop(0)
                        break
            if guion is not None and guion.get("procesar"):
                propio = self.responder
                self.responder = lambda *args, **kw: None
                try:
                    with estado.bloqueo:
                        if a.servicio == "payway":
                            self.payway(metodo, ruta, q, cuerpo)
                        else:
                            self.unicobros(metodo, ruta, q, cuerpo)
                finally:
                    self.responder = propio
                if guion.get("cortar"):
                    self.close_connection = True
                    self.connection.shutdown(socket.SHUT_RDWR)
                    return None
            if guion is not None and "relleno" in guion:
                try:
                    return self.responder(int(guion.get("estado", 200)), texto=b"x" * int(guion["relleno"]))
                except (BrokenPipeError, ConnectionResetError):
                    # The client stopped reading at its cap, as it should.
                    self.close_connection = True
                    return None
            if guion is not None:
                return self.responder_guion(guion)
            with estado.bloqueo:
                if a.servicio == "payway":
                    return self.payway(metodo, ruta, q, cuerpo)
                return self.unicobros(metodo, ruta, q, cuerpo)

        def siguiente(self, registro, inicial):
            estados = estado.estados or [inicial]
            e = estados[min(registro["lecturas"], len(estados) - 1)]
            registro["lecturas"] += 1
            return e

        def payway(self, metodo, ruta, q, cuerpo):
            if metodo == "GET" and ruta == "/v1/oauth/accesstoken":
                return self.responder(200, {"access_token": "TOKEN-PAYWAY-PRUEBA", "token_type": "bearer"})
            if metodo == "POST" and ruta == PAGOS:
                d = json.loads(cuerpo)["payment_request_data"]
                pid = str(5001 + len(estado.pagos))
                estado.pagos[pid] = {"terminal": d["terminals_list"][0]["terminal_id"], "lecturas": 0,
                                     "ecr": d.get("ecr_transaction_id")}
                return self.responder(201, {"payment_data": {"payment_id": pid, "payment_status": "PAYMENT_REQUEST"}})
            if metodo == "POST" and ruta == PAGOS + "/searches":
                # Only a search by "ecr_transaction_id" finds anything.
                ecr = [f["values"][0] for f in json.loads(cuerpo).get("filters", [])
                       if f.get("field") == "ecr_transaction_id"]
                hallados = [{"payment_data": {"payment_id": pid, "payment_status": "PAYMENT_REQUEST",
                                              "ecr_transaction_id": p["ecr"]}}
                            for pid, p in estado.pagos.items() if ecr and p.get("ecr") == ecr[0]]
                return self.responder(200, {"total_pages": 1, "page_size": 10, "content_response": hallados})
            if ruta.startswith(PAGOS + "/"):
                resto = ruta[len(PAGOS) + 1:].split("/")
                pago = estado.pagos.get(unquote(resto[0]))
                if pago is None:
                    return self.responder(404, {"errors": [{"code": "404", "message": "payment not found"}]})
                if metodo == "PUT" and len(resto) > 1 and resto[1] == "cancellations":
                    return self.responder(200, {"payment_data": {"payment_id": resto[0], "payment_status": "UNDONE"}})
                if metodo == "GET":
                    e = self.siguiente(pago, "CONFIRMED")
                    if e.startswith("!"):
                        return self.responder(int(e[1:]), {"errors": [{"code": e[1:], "message": "falla"}]})
                    return self.responder(200, {"payment_data": {
                        "payment_id": resto[0], "payment_status": e,
                        "terminal_id": pago["terminal"], "batch_number": "7", "transaction_receipt": 12}})
            if metodo == "POST" and ruta == "/v1/paystore_terminals/terminal_reversals/reversals":
                d = json.loads(cuerpo)["reversal_request_data"]
                return self.responder(201, {"reversal_data": {"payment_id": d["payment_id"]}})
            if metodo == "POST" and ruta == "/v1/paystore_terminals/terminal_settlements/settlements":
                return self.responder(201, {"settlements_data": {"settlement_id": "S-77"}})
            return self.responder(404, {"errors": [{"code": "404", "message": "sin ruta " + ruta}]})

        def unicobros(self, metodo, ruta, q, cuerpo):
            if metodo == "GET" and ruta == "/p/pos/":
                pagina = int((q.get("page") or ["0"])[0])
                docs = [{"terminalSN": s, "id": i} for i, s in enumerate(estado.series)][pagina * 15:pagina * 15 + 15]
                return self.responder(200, {"data": {"docs": docs, "page": pagina}})
            if ruta.startswith("/p/pos/") and ruta.endswith("/operation"):
                if metodo == "POST":
                    d = json.loads(cuerpo)
                    uid = "OP%d" % (len(estado.pagos) + 1)
                    estado.pagos[d["reference"]] = {"total": d["total"], "lecturas": 0, "uid": uid}
                    return self.responder(200, {"data": {"uid": uid}})
                if metodo == "DELETE":
                    return self.responder(200, {"result": True})
            if metodo == "GET" and ruta.startswith("/2.0/transactions/coupons/"):
                ref = unquote(ruta.rsplit("/", 1)[1])
                op = estado.pagos.get(ref)
                if op is None:
                    return self.responder(200, {"data": []})
                codigo = self.siguiente(op, "200")
                if codigo.startswith("!"):
                    return self.responder(int(codigo[1:]), {"error": True, "message": "falla"})
                total = estado.total if estado.total is not None else op["total"]
                return self.responder(200, {"data": [{
                    "id": "CUP-" + op["uid"], "status": codigo, "total": total, "source": {"name": "VISA"},
                    "installment_count": 1, "updated": "2026-12-19T10:11:12Z",
                    "card_number": "4509000000001234"}]})
            return self.responder(404, {"error": True, "message": "sin ruta " + ruta})

    return servir(a.puerto, Manejador)


if __name__ == "__main__":
    sys.exit(main())
