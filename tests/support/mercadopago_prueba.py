#!/usr/bin/env python3
"""A stand-in of the Mercado Pago REST API on 127.0.0.1.

Started with --puerto 0 it listens on a free port and prints "PUERTO <n>".
Every request is recorded (method, path with query, Authorization and
Content-Type headers, body) and listed by GET /__peticiones; POST
/__reiniciar forgets requests, scripts and state.

POST /__guion with {"metodo": "GET", "ruta": "/merchant_orders",
"respuestas": [...]} queues scripted answers for requests of that method
whose path (without the query, or with it when "ruta" has one) starts with
"ruta"; each answer is
{"estado": 200, "cuerpo": <JSON value>} or {"estado": 200, "texto": "..."}
(a body as is), with an optional "demora" in seconds before it is sent and
an optional "razon", the reason phrase of the status line.
Scripted answers are used first, in order; then the defaults below.

POST /__pagar with {"pagar": true} makes the merchant orders of published
QR orders come back "closed" and paid for their total (the payment id is
990000 + the order's number); false (the start) leaves them "opened".

The Point integration API answers on a second base address, this server's
with the prefix "/point-api" (recorded with its prefix): DELETE
.../attempt/device/<reader> clears the reader, POST
/point-api/point/services/integrations/v1 opens an intent (id 12345).
POST /__pagar_intento makes the customer pay the last intent opened: an
approved payment for its amount and external reference (id 880000 + the
count of payments); GET /v1/payments/search?external_reference=<r> lists
the payments made that way for that reference, oldest first.

Point Plus: POST /__terminales {"cantidad": n} makes n terminals, listed by
GET /terminals/v1/list?limit=50&offset=k in reverse order of their ids;
PATCH /terminals/v1/setup answers the mode asked. POST /v1/orders creates
an order; POST /__orden {"estados": [...], "pagado": "1200.00"} scripts the
states its GET /v1/orders/<id> walks through, one per GET, staying at the
last ("pagado" replaces the paid amount; a state "!<code>" answers that
read with HTTP <code>); POST .../cancel and .../refund are accepted.

Every request records all its headers (lower-case names) in "cabeceras".

Defaults: POST /oauth/token gives a token; GET /users/me a brand name;
stores and POS are kept as created (POST /users/<u>/stores, POST /pos) and
found by external_id; the POS's "qr"."image" is GET /qr/<pos>.png, a PNG;
PUT .../pos/<pos>/orders publishes an order; DELETE
/mpmobile/instore/qr/... drops the POS's order; GET /merchant_orders
answers by external_reference; PUT /payouts/refunds/<id> is approved.
"""
import argparse
import json
import struct
import sys
import threading
import zlib
from urllib.parse import parse_qs, urlsplit

from manejador_prueba import ManejadorJSON, servir


def png(lado=29):
    """A black and white checkered PNG, lado x lado pixels."""
    filas = b""
    for y in range(lado):
        filas += b"\x00" + bytes(0 if (x // 3 + y // 3) % 2 else 255 for x in range(lado))

    def trozo(tipo, datos):
        c = struct.pack(">I", len(datos)) + tipo + datos
        return c + struct.pack(">I", zlib.crc32(tipo + datos) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + trozo(b"IHDR", struct.pack(">IIBBBBB", lado, lado, 8, 0, 0, 0, 0)) +
            trozo(b"IDAT", zlib.compress(filas)) + trozo(b"IEND", b""))


class Estado:
    def __init__(self):
        self.bloqueo = threading.Lock()
        self.reiniciar()

    def reiniciar(self):
        self.peticiones = []
        self.guiones = []  # [metodo, ruta, [respuestas]]
        self.tiendas = []  # {"id", "external_id", "name"}
        self.pos = []      # {"external_id", "name", "external_store_id"}
        self.ordenes = {}  # external_reference -> {"numero", "total", "pos", "activa"}
        self.pagar = False
        self.intentos = []  # the Point intents opened, as sent
        self.pagos = []     # the payments made on them
        self.terminales = []
        self.pedidos = {}  # order id -> {"ref", "monto", "terminal", "ticket", "lecturas"}
        self.estados_orden = ["created", "at_terminal", "processing", "processed"]
        self.pagado = None


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--puerto", type=int, default=0)
    a = p.parse_args()
    estado = Estado()
    imagen = png()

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
            if ruta == "/__terminales":
                n = int(json.loads(cuerpo)["cantidad"])
                with estado.bloqueo:
                    estado.terminales = [{"id": "PAX_A910__SMARTPOS%04d" % i, "pos_id": 1000 + i,
                                          "external_pos_id": "pv%d" % i, "operating_mode": "STANDALONE"}
                                         for i in range(n)]
                return self.responder(200, {})
            if ruta == "/__orden":
                g = json.loads(cuerpo)
                with estado.bloqueo:
                    estado.estados_orden = list(g.get("estados") or estado.estados_orden)
                    estado.pagado = g.get("pagado")
                return self.responder(200, {})
            if ruta == "/__pagar_intento":
                with estado.bloqueo:
                    i = estado.intentos[-1]
                    estado.pagos.append({"id": 880000 + len(estado.pagos) + 1, "status": "approved",
                                         "transaction_amount": i["amount"],
                                         "external_reference": i["external_reference"]})
                return self.responder(200, {})
            if ruta == "/__pagar":
                with estado.bloqueo:
                    estado.pagar = bool(json.loads(cuerpo).get("pagar"))
                return self.responder(200, {})
            with estado.bloqueo:
                estado.peticiones.append({
                    "metodo": metodo, "ruta": self.path, "cuerpo": cuerpo,
                    "autorizacion": self.headers.get("Authorization") or "",
                    "tipo": self.headers.get("Content-Type") or "",
                    "cabeceras": {k.lower(): v for k, v in self.headers.items()},
                })
                guion = None
                for g in estado.guiones:
                    objetivo = self.path if "?" in g[1] else ruta
                    if g[0] == metodo and objetivo.startswith(g[1]) and g[2]:
                        guion = g[2].pop(0)
                        break
            if guion is not None:
                return self.responder_guion(guion)
            return self.por_defecto(metodo, ruta, q, cuerpo)

        def por_defecto(self, metodo, ruta, q, cuerpo):
            uno = lambda k: (q.get(k) or [""])[0]
            base = "http://%s:%d" % self.server.server_address[:2]
            with estado.bloqueo:
                if metodo == "POST" and ruta == "/oauth/token":
                    return self.responder(200, {"access_token": "APP_USR-TOKEN-DE-PRUEBA", "user_id": 777})
                if metodo == "GET" and ruta == "/users/me":
                    return self.responder(200, {"id": 777, "company": {"brand_name": "Comercio de Prueba"}})
                if metodo == "GET" and ruta.endswith("/stores/search"):
                    r = [t for t in estado.tiendas if t["external_id"] == uno("external_id")]
                    return self.responder(200, {"paging": {"total": len(r)}, "results": r})
                if metodo == "POST" and ruta.endswith("/stores"):
                    t = json.loads(cuerpo)
                    t["id"] = str(5000 + len(estado.tiendas))
                    estado.tiendas.append(t)
                    return self.responder(201, t)
                if metodo == "GET" and ruta == "/pos":
                    r = [dict(x, qr={"image": base + "/qr/" + x["external_id"] + ".png"})
                         for x in estado.pos if x["external_id"] == uno("external_id")]
                    return self.responder(200, {"paging": {"total": len(r)}, "results": r})
                if metodo == "POST" and ruta == "/pos":
                    x = json.loads(cuerpo)
                    estado.pos.append(x)
                    return self.responder(201, x)
                if metodo == "GET" and ruta.startswith("/qr/"):
                    return self.responder(200, texto=imagen, tipo="image/png")
                if metodo == "PUT" and ruta.endswith("/orders") and "/pos/" in ruta:
                    x = json.loads(cuerpo)
                    pos = ruta.split("/pos/")[1].split("/")[0]
                    for o in estado.ordenes.values():
                        if o["pos"] == pos:
                            o["activa"] = False
                    numero = len(estado.ordenes) + 1
                    estado.ordenes[x["external_reference"]] = {
                        "numero": numero, "total": x["total_amount"], "pos": pos, "activa": True}
                    return self.responder(200, {"id": "orden-%d" % numero})
                if metodo == "DELETE" and ruta.startswith("/mpmobile/instore/qr/"):
                    pos = ruta.rsplit("/", 1)[1]
                    for o in estado.ordenes.values():
                        if o["pos"] == pos:
                            o["activa"] = False
                    return self.responder(200, {"status": "deleted"})
                if metodo == "GET" and ruta == "/merchant_orders":
                    o = estado.ordenes.get(uno("external_reference"))
                    if not o:
                        return self.responder(200, {"total": 0, "elements": []})
                    if estado.pagar and o["activa"]:
                        e = {"id": o["numero"], "status": "closed", "status_detail": "",
                             "paid_amount": o["total"],
                             "payments": [{"id": 990000 + o["numero"], "status": "approved",
                                           "date_approved": "2026-12-19T10:11:12.000-03:00"}]}
                    else:
                        e = {"id": o["numero"], "status": "opened", "status_detail": "",
                             "paid_amount": 0, "payments": []}
                    return self.responder(200, {"total": 1, "elements": [e]})
                if metodo == "GET" and ruta == "/v1/payments/search" and "external_reference" in q:
                    r = [x for x in estado.pagos if x["external_reference"] == uno("external_reference")]
                    return self.responder(200, {"paging": {"total": len(r)}, "results": r})
                if metodo == "PUT" and ruta.startswith("/payouts/refunds/"):
                    return self.responder(200, {"status": "approved"})
                if ruta.startswith("/point-api/point/services/integrations/v1"):
                    if metodo == "DELETE" and "/attempt/device/" in ruta:
                        return self.responder(200, {"status": "CANCELED"})
                    if metodo == "POST" and ruta == "/point-api/point/services/integrations/v1":
                        x = json.loads(cuerpo)
                        estado.intentos.append(x)
                        return self.responder(200, {"id": 12345, "status": "OPEN",
                                                    "external_reference": x.get("external_reference")})
                if metodo == "GET" and ruta == "/terminals/v1/list":
                    desde = int(uno("offset") or 0)
                    limite = int(uno("limit") or 50)
                    todas = sorted(estado.terminales, key=lambda t: t["id"], reverse=True)
                    return self.responder(200, {"data": {"terminals": todas[desde:desde + limite]},
                                                "paging": {"offset": desde, "limit": limite}})
                if metodo == "PATCH" and ruta == "/terminals/v1/setup":
                    x = json.loads(cuerpo)
                    return self.responder(200, x)
                if metodo == "POST" and ruta == "/v1/orders":
                    x = json.loads(cuerpo)
                    oid = "ORD%05d" % (len(estado.pedidos) + 1)
                    p = x["config"]["point"]
                    estado.pedidos[oid] = {"ref": x["external_reference"],
                                           "monto": x["transactions"]["payments"][0]["amount"],
                                           "terminal": p["terminal_id"], "ticket": p["ticket_number"],
                                           "lecturas": 0}
                    return self.responder(201, {"id": oid, "status": "created"})
                if ruta.startswith("/v1/orders/"):
                    partes = ruta.split("/")
                    o = estado.pedidos.get(partes[3])
                    if not o:
                        return self.responder(404, {"status": 404, "message": "The order doesn't exist!"})
                    if metodo == "POST" and len(partes) > 4 and partes[4] == "cancel":
                        return self.responder(200, {"id": partes[3], "status": "canceled"})
                    if metodo == "POST" and len(partes) > 4 and partes[4] == "refund":
                        return self.responder(200, {"id": partes[3], "status": "refunded"})
                    if metodo == "GET":
                        e = estado.estados_orden[min(o["lecturas"], len(estado.estados_orden) - 1)]
                        o["lecturas"] += 1
                        if e.startswith("!"):
                            # A read that fails with that HTTP status.
                            return self.responder(int(e[1:]))
                        monto = estado.pagado if estado.pagado is not None else o["monto"]
                        return self.responder(200, {
                            "id": partes[3], "type": "point", "status": e, "external_reference": o["ref"],
                            "transactions": {"payments": [{"id": "PAY01", "amount": monto, "status": e,
                                                           "payment_method": {"id": "visa", "installments": 1}}]},
                            "config": {"point": {"terminal_id": o["terminal"], "ticket_number": o["ticket"]}}})
            return self.responder(404, {"error": "not_found", "message": "sin ruta " + ruta})

    return servir(a.puerto, Manejador)


if __name__ == "__main__":
    sys.exit(main())
