#!/usr/bin/env python3
"""Local stand-in of the maker's cloud REST API (LoopBack style).

Serves, on 127.0.0.1 only, what the station's cloud client uses: the login,
paged and filtered reads of the company's rows, row upserts, model
definitions, the few special routes of the API, the uptime answer of the
API host and a world-time answer (GET /api/timezone/Etc/utc, as the public
time service the station's clock check asks). Rows and model definitions come from a fixture file (demo.json) and
live in memory while the server runs.

Tests drive it through the control routes under /__control/ (scripted
answers, scripted faults of the connection, recorded requests, rows, stamps,
gzip, models, the tokens' clock); see NubePrueba.h.

Where the API's documents say nothing it behaves as a LoopBack 3 server
does: writes are validated against the model definitions (422
ValidationError), values compare exactly, a PUT replaces the whole row
(replaceOnPUT: PUT /api/<Model> is replaceOrCreate, PUT /api/<Model>/<id> is
replaceById, so the members a body lacks are gone) while PATCH merges, tokens
expire by their ttl (401 INVALID_TOKEN, then AUTHORIZATION_REQUIRED) and
every 401 says "Unauthorized".

    nube.py [--puerto N] [--datos demo.json] [--tls CERT KEY] [--afip KEY CERT] [--silencioso]

With --afip the company's points of sale issue electronic invoices (type 3)
signed with that key and certificate (PEM files, made by whoever starts the
stand-in: make run makes a test pair beside the tax-authority stand-in
tests/support/afip), their rows stamped with the start time so that a
station's next download brings them.

When it listens it prints "PUERTO <n>" on stdout (and, with --tls, a second
line "CONTROL <m>": a plain-HTTP port that serves only the control routes).

Standard library only.
"""

import base64
import argparse
import copy
import datetime
import functools
import gzip
import hashlib
import json
import os
import re
import secrets
import socket
import ssl
import struct
import sys
import threading
import time
import uuid
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import unquote
# Waits are select() on no file: time.sleep fails under faketime.
import select

# --------------------------------------------------------------------------
# Helpers


def ahora_iso():
    """Current UTC time as yyyy-mm-ddThh:nn:ss.zzzZ."""
    t = datetime.datetime.now(datetime.timezone.utc)
    return t.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (t.microsecond // 1000)


def a_json(v):
    return json.dumps(v, ensure_ascii=False, separators=(",", ":"))


def error_api(estado, mensaje, codigo=None, nombre="Error"):
    e = {"statusCode": estado, "name": nombre, "message": mensaje}
    if codigo:
        e["code"] = codigo
    return {"error": e}


def es_numero(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def a_numero(v):
    """A number for v when it is one or a text holding one, else None."""
    if es_numero(v):
        return v
    if isinstance(v, bool):
        return 1 if v else 0
    if isinstance(v, str):
        try:
            return float(v.strip())
        except ValueError:
            return None
    return None


def comparar(a, b):
    """-1/0/1 comparing two non-null JSON values: numbers as numbers, texts
    as texts, a number with a numeric text as numbers, else as texts."""
    if es_numero(a) and es_numero(b):
        return (a > b) - (a < b)
    if isinstance(a, str) and isinstance(b, str):
        return (a > b) - (a < b)
    na, nb = a_numero(a), a_numero(b)
    if na is not None and nb is not None:
        return (na > nb) - (na < nb)
    sa = a if isinstance(a, str) else json.dumps(a)
    sb = b if isinstance(b, str) else json.dumps(b)
    return (sa > sb) - (sa < sb)


def iguales(a, b, sin_caso=False):
    if a is None or b is None:
        return a is None and b is None
    if sin_caso and isinstance(a, str) and isinstance(b, str):
        return a.lower() == b.lower()
    return comparar(a, b) == 0


def like_a_regex(patron, sin_caso):
    r = ""
    for c in patron:
        if c == "%":
            r += ".*"
        elif c == "_":
            r += "."
        else:
            r += re.escape(c)
    return re.compile("^" + r + "$", re.S | (re.I if sin_caso else 0))


class ErrorFiltro(Exception):
    pass


def cumple_columna(fila, col, cond):
    # Values compare exactly, texts with their case, as the real server's
    # connectors do; only the column name is looked up in lower case (the
    # stand-in keeps member names lower-cased).
    col = col.lower()
    valor = fila.get(col)
    sin_caso = False
    if isinstance(cond, dict) and cond and all(isinstance(k, str) for k in cond):
        ops = {k.lower(): v for k, v in cond.items()}
        conocidos = {"inq", "nin", "gt", "gte", "lt", "lte", "neq", "eq", "like", "nlike",
                     "ilike", "nilike", "between", "exists"}
        if set(ops) <= conocidos:
            for op, arg in ops.items():
                if not cumple_operador(valor, op, arg, sin_caso):
                    return False
            return True
    return iguales(valor, cond, sin_caso)


def cumple_operador(valor, op, arg, sin_caso):
    if op == "eq":
        return iguales(valor, arg, sin_caso)
    if op == "neq":
        return not iguales(valor, arg, sin_caso)
    if op in ("inq", "nin"):
        lista = arg if isinstance(arg, list) else [arg]
        dentro = any(iguales(valor, x, sin_caso) for x in lista)
        return dentro if op == "inq" else not dentro
    if op == "exists":
        return (valor is not None) == bool(arg)
    if op == "between":
        if valor is None or not isinstance(arg, list) or len(arg) != 2:
            return False
        return comparar(valor, arg[0]) >= 0 and comparar(valor, arg[1]) <= 0
    if op in ("like", "nlike", "ilike", "nilike"):
        if valor is None or arg is None:
            return False
        rx = like_a_regex(str(arg), op in ("ilike", "nilike"))
        si = rx.match(valor if isinstance(valor, str) else json.dumps(valor)) is not None
        return si if op in ("like", "ilike") else not si
    if valor is None or arg is None:
        return False
    c = comparar(valor, arg)
    return {"gt": c > 0, "gte": c >= 0, "lt": c < 0, "lte": c <= 0}[op]


def cumple(fila, where):
    if where is None:
        return True
    if not isinstance(where, dict):
        raise ErrorFiltro("where must be an object")
    for clave, cond in where.items():
        k = clave.lower()
        if k == "and":
            if not isinstance(cond, list):
                raise ErrorFiltro("and must be an array")
            if not all(cumple(fila, c) for c in cond):
                return False
        elif k == "or":
            if not isinstance(cond, list):
                raise ErrorFiltro("or must be an array")
            if not any(cumple(fila, c) for c in cond):
                return False
        elif not cumple_columna(fila, clave, cond):
            return False
    return True


def partes_orden(orden):
    if orden is None or orden == "":
        return []
    if isinstance(orden, str):
        items = [p for p in orden.split(",")]
    elif isinstance(orden, list):
        items = []
        for o in orden:
            if not isinstance(o, str):
                raise ErrorFiltro("order must hold texts")
            items.extend(o.split(","))
    else:
        raise ErrorFiltro("order must be a text or an array")
    resultado = []
    for it in items:
        p = it.split()
        if not p:
            continue
        if len(p) > 2 or (len(p) == 2 and p[1].upper() not in ("ASC", "DESC")):
            raise ErrorFiltro("bad order: " + it)
        resultado.append((p[0].lower(), len(p) == 2 and p[1].upper() == "DESC"))
    return resultado


def ordenar(filas, orden):
    partes = partes_orden(orden)
    if not partes:
        return filas

    def cmp(x, y):
        for col, desc in partes:
            a, b = x.get(col), y.get(col)
            if a is None and b is None:
                c = 0
            elif a is None:
                c = -1
            elif b is None:
                c = 1
            else:
                c = comparar(a, b)
            if desc:
                c = -c
            if c:
                return c
        return 0

    return sorted(filas, key=functools.cmp_to_key(cmp))


def entero(v, nombre):
    if v is None:
        return None
    try:
        n = int(v)
    except (TypeError, ValueError):
        raise ErrorFiltro(nombre + " must be a number")
    if n < 0:
        raise ErrorFiltro(nombre + " must not be negative")
    return n


def aplicar_filtro(filas, filtro):
    if filtro is None:
        return list(filas)
    if not isinstance(filtro, dict):
        raise ErrorFiltro("filter must be an object")
    f = {k.lower(): v for k, v in filtro.items()}
    res = [r for r in filas if cumple(r, f.get("where"))]
    res = ordenar(res, f.get("order"))
    skip = entero(f.get("skip", f.get("offset")), "skip") or 0
    limit = entero(f.get("limit"), "limit")
    res = res[skip:]
    if limit:
        res = res[:limit]
    campos = f.get("fields")
    if isinstance(campos, dict) and campos:
        incluir = {k.lower() for k, v in campos.items() if v}
        excluir = {k.lower() for k, v in campos.items() if not v}
        if incluir:
            res = [{k: v for k, v in r.items() if k in incluir} for r in res]
        else:
            res = [{k: v for k, v in r.items() if k not in excluir} for r in res]
    elif isinstance(campos, list) and campos:
        incluir = {str(k).lower() for k in campos}
        res = [{k: v for k, v in r.items() if k in incluir} for r in res]
    return res


def poner_en_ruta(destino, claves, valor):
    d = destino
    for k in claves[:-1]:
        if not isinstance(d.get(k), dict):
            d[k] = {}
        d = d[k]
    d[claves[-1]] = valor


def filtro_de_consulta(consulta):
    """The filter object of a raw query text: filter=<JSON> or the bracket
    form filter[where][col]=value (brackets may come percent-encoded)."""
    filtro = None
    for parte in consulta.split("&"):
        if not parte:
            continue
        nombre, _, valor = parte.partition("=")
        nombre = unquote(nombre)
        valor = unquote(valor)
        if nombre == "filter":
            if valor.strip() == "":
                continue
            try:
                filtro = json.loads(valor)
            except ValueError as e:
                raise ErrorFiltro("filter is not JSON: " + str(e))
        elif nombre.startswith("filter["):
            claves = re.findall(r"\[([^\]]*)\]", nombre[len("filter"):])
            if not claves:
                continue
            if filtro is None:
                filtro = {}
            if not isinstance(filtro, dict):
                raise ErrorFiltro("filter mixes forms")
            poner_en_ruta(filtro, claves, valor)
    return filtro


def parametros(consulta):
    res = {}
    for parte in consulta.split("&"):
        if parte:
            n, _, v = parte.partition("=")
            res[unquote(n)] = unquote(v)
    return res


# --------------------------------------------------------------------------
# Models: validation of written rows
#
# As the real server validates a model instance before it writes it: every
# property the definition marks "required" must hold a value (null, a
# missing member and the empty text are blank), and a strict model ("strict"
# true at the top of the definition or in its "options") takes no property it
# does not define. A failure is one 422 ValidationError naming every fault,
# and nothing is written. Rows of a model without a definition are not
# checked.


def es_estricto(definicion):
    opciones = definicion.get("options") if isinstance(definicion.get("options"), dict) else {}
    return definicion.get("strict") is True or opciones.get("strict") is True


def en_blanco(v):
    return v is None or v == "" or v == []


FALTA = object()  # a member the row does not have


def valor_para_mensaje(v):
    return "undefined" if v is FALTA else a_json(v)


def validar_fila(nombre_modelo, definicion, fila):
    """None when the row (member names lower-cased) is a valid instance of
    the model, else the error body of the refusal."""
    if not isinstance(definicion, dict):
        return None
    propiedades = definicion.get("properties")
    propiedades = propiedades if isinstance(propiedades, dict) else {}
    por_nombre = {str(k).lower(): v for k, v in propiedades.items()}
    codigos, mensajes, detalles = {}, {}, []

    def anotar(prop, codigo, mensaje, valor):
        codigos.setdefault(prop, []).append(codigo)
        mensajes.setdefault(prop, []).append(mensaje)
        detalles.append("`%s` %s (value: %s)" % (prop, mensaje, valor_para_mensaje(valor)))

    for prop, d in por_nombre.items():
        if isinstance(d, dict) and d.get("required") is True and en_blanco(fila.get(prop)):
            anotar(prop, "presence", "can't be blank", fila.get(prop, FALTA))
    if es_estricto(definicion):
        for prop, v in fila.items():
            if prop not in por_nombre:
                anotar(prop, "unknown-property", "is not defined in the model", v)
    if not detalles:
        return None
    contexto = definicion.get("name") or nombre_modelo
    return {"error": {
        "statusCode": 422,
        "name": "ValidationError",
        "message": "The `%s` instance is not valid. Details: %s." % (contexto, "; ".join(detalles)),
        "details": {"context": contexto, "codes": codigos, "messages": mensajes},
    }}


# The rows that belong to a sale, and the member that names it: as a server
# whose tables hold the relation, a child whose sale is not stored is refused
# (422, nothing written). A cash movement without a sale and a loyalty
# movement of another kind than a sale ("V") name none.
HIJOS_DE_VENTA = {"ventasitems": "idventa", "ventasstock": "idventa", "movcaja": "idventa",
                  "movpuntos": "idmovimiento"}


def rechazo_sin_venta(nombre_modelo, fila, ventas):
    miembro = HIJOS_DE_VENTA.get(nombre_modelo.lower())
    if miembro is None:
        return None
    if nombre_modelo.lower() == "movpuntos" and fila.get("stipo") != "V":
        return None
    id_venta = fila.get(miembro)
    if id_venta is None or id_venta == "":
        return None
    if any(str(v.get("id")) == str(id_venta) for v in ventas):
        return None
    contexto = nombre_modelo
    mensaje = "no Ventas row has this id"
    return {"error": {
        "statusCode": 422,
        "name": "ValidationError",
        "message": "The `%s` instance is not valid. Details: `%s` %s (value: %s)." % (
            contexto, miembro, mensaje, a_json(id_venta)),
        "details": {"context": contexto, "codes": {miembro: ["foreign-key"]}, "messages": {miembro: [mensaje]}},
    }}


# --------------------------------------------------------------------------
# Access tokens
#
# A login makes a token that lives `ttl` seconds from its creation, as the
# real server's access tokens do. A request with an expired token is refused
# with 401 INVALID_TOKEN and the token is deleted, so the next request with
# it finds no token at all: 401 AUTHORIZATION_REQUIRED. Every 401 carries the
# reason phrase "Unauthorized". Tests move the tokens' clock forward through
# the control route "adelantar-reloj" instead of waiting.

TTL_POR_DEFECTO = 7200


class Tokens:
    def __init__(self):
        self.vigentes = {}   # token -> {"usuario", "creado" (seconds), "ttl"}
        self.desfase = 0.0   # seconds added to the clock by the tests

    def ahora(self):
        return time.time() + self.desfase

    def crear(self, usuario, ttl):
        token = secrets.token_urlsafe(48)
        self.vigentes[token] = {"usuario": usuario, "creado": self.ahora(), "ttl": ttl}
        return token

    def examinar(self, token):
        """"ok" for a live token, "vencido" for an expired one (deleted now),
        "ausente" for no token or an unknown one."""
        t = self.vigentes.get(token) if token else None
        if t is None:
            return "ausente"
        if t["ttl"] >= 0 and self.ahora() > t["creado"] + t["ttl"]:
            del self.vigentes[token]
            return "vencido"
        return "ok"


# --------------------------------------------------------------------------
# Scripted faults of the connection
#
# The control route "fallos" gives the next matching requests one of these
# (each one `veces` times, on every `cada`-th matching request):
#   cortar-tras-guardar  the request is carried out (a row written), then the
#                        connection is closed without an answer;
#   reset-en-cuerpo      half the request body is read, then the connection is
#                        reset: nothing is carried out;
#   500-tras-guardar     the request is carried out, then the answer is a 500;
#   lento                the request is carried out and its answer sent only
#                        after demora_ms (past the client's time-out).
# A faulted request is recorded with a member "fallo" naming its fault.

FALLOS = ("cortar-tras-guardar", "reset-en-cuerpo", "500-tras-guardar", "lento")


# --------------------------------------------------------------------------
# State


class Estado:
    def __init__(self, datos):
        self.lock = threading.RLock()
        self.inicio = time.time()
        self.inicio_iso = ahora_iso()
        self.usuarios = copy.deepcopy(datos.get("usuarios", []))
        self.token_clima = datos.get("tokenClima", "")
        self.billetes = copy.deepcopy(datos.get("billetesPorPais", {}))
        self.saldos = copy.deepcopy(datos.get("saldos", {}))
        # Clover access of each company: idempresa -> the token answer.
        self.clover = {}
        self.pedidos = {str(p): None for p in datos.get("pedidos", [])}
        # Models and rows by lower-case model name (names are compared
        # without regard to case).
        self.modelos = {}   # name -> definition
        self.filas = {}     # name -> list of rows
        for nombre, definicion in datos.get("modelos", {}).items():
            self.modelos[nombre.lower()] = definicion
        for nombre, filas in datos.get("filas", {}).items():
            self.filas[nombre.lower()] = [self._normalizar(f) for f in filas]
        # Fixture rows without an insertion time (the demo's stock snapshot)
        # were written when the stand-in started: downloads limited to the
        # recent history bring them.
        for filas in self.filas.values():
            for f in filas:
                if "insertedon" in f and f["insertedon"] is None:
                    f["insertedon"] = f["updatedon"] = self.inicio_iso
        self.tokens = Tokens()
        self.respuestas = []
        self.fallos = []
        self.peticiones = []
        self.dml = {}       # lower name -> header value ("" = none)
        self.gzip = True
        # When on, a row of a sale's child table whose sale the cloud does not
        # hold is refused (see rechazo_sin_venta).
        self.hijos_estrictos = False

    def facturacion_electronica(self, llave, certificado):
        """Every point of sale becomes an electronic-invoice one with this
        key and certificate (PEM texts)."""
        for f in self.filas_de("Puntosventa"):
            f.update(itipo=3, safipkey=llave, safipcrt=certificado, updatedon=self.inicio_iso)
        self.marcar_cambio("Puntosventa", self.inicio_iso)

    @staticmethod
    def _normalizar(fila):
        return {str(k).lower(): v for k, v in fila.items()}

    def conocido(self, nombre):
        n = nombre.lower()
        return n in self.modelos or n in self.filas

    def filas_de(self, nombre, crear=False):
        n = nombre.lower()
        if n not in self.filas:
            if not crear:
                return []
            self.filas[n] = []
        return self.filas[n]

    def cabecera_dml(self, nombre):
        n = nombre.lower()
        if n in self.dml:
            return self.dml[n]
        for r in self.filas.get("modelos", []):
            if isinstance(r.get("idtabla"), str) and r["idtabla"].lower() == n:
                v = r.get("ultimamodificaciondml")
                return v if isinstance(v, str) else ""
        return ""

    def marcar_cambio(self, nombre, sello):
        """A data change of a model moves its stamp in the Modelos rows."""
        n = nombre.lower()
        if n == "modelos":
            return
        for r in self.filas.get("modelos", []):
            if isinstance(r.get("idtabla"), str) and r["idtabla"].lower() == n:
                r["ultimamodificaciondml"] = sello


# --------------------------------------------------------------------------
# HTTP


class Manejador(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "NubeKestrova/1.0"
    sys_version = ""

    # Set on the class by main().
    estado = None
    silencioso = False
    solo_control = False

    def setup(self):
        # The TLS handshake runs here, on the connection's own thread, so a
        # slow or broken peer never holds up the accepting loop.
        contexto = getattr(self.server, "contexto_tls", None)
        if contexto is not None:
            self.request.settimeout(30)
            self.request = contexto.wrap_socket(self.request, server_side=True)
            self.request.settimeout(None)
        super().setup()

    def version_string(self):
        return self.server_version

    def log_request(self, code="-", size="-"):
        # Method, route without its query and status: never bodies, filters
        # or headers (they carry row values and tokens).
        if not self.silencioso:
            ruta = (self.path or "").partition("?")[0]
            sys.stderr.write("nube: %s %s %s\n" % (self.command, ruta, code))

    def log_message(self, fmt, *args):
        if not self.silencioso:
            sys.stderr.write("nube: %s\n" % (fmt % args))

    def _falla_interna(self, ruta, e):
        # Always shown: a fault of the stand-in itself.
        sys.stderr.write("nube: internal error on %s: %s: %s\n" % (ruta, type(e).__name__, e))

    def do_GET(self):
        self._atender("GET")

    def do_POST(self):
        self._atender("POST")

    def do_PUT(self):
        self._atender("PUT")

    def do_DELETE(self):
        self._atender("DELETE")

    def do_PATCH(self):
        self._atender("PATCH")

    def do_HEAD(self):
        self._atender("HEAD")

    # -- plumbing ----------------------------------------------------------

    def _leer_cuerpo(self):
        largo = int(self.headers.get("Content-Length") or 0)
        if largo > 0:
            return self.rfile.read(largo)
        if "chunked" in (self.headers.get("Transfer-Encoding") or "").lower():
            datos = b""
            while True:
                linea = self.rfile.readline()
                n = int(linea.split(b";")[0].strip() or b"0", 16)
                if n == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return datos
                datos += self.rfile.read(n)
                self.rfile.readline()
        return b""

    def _acepta_gzip(self):
        return "gzip" in (self.headers.get("Accept-Encoding") or "").lower()

    def _enviar(self, estado, cuerpo, razon=None, cabeceras=(), comprimir=False, tipo="application/json; charset=utf-8"):
        # A faulted request: the work is done, the answer is withheld (the
        # fault decides what the client sees instead) or comes late.
        if getattr(self, "_retener", False):
            return
        demora = getattr(self, "_demora_ms", 0)
        if demora:
            self._demora_ms = 0
            select.select([], [], [], demora / 1000.0)
        if isinstance(cuerpo, (dict, list)):
            datos = json.dumps(cuerpo, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
        elif isinstance(cuerpo, str):
            datos = cuerpo.encode("utf-8")
        elif cuerpo is None:
            datos = b""
        else:
            datos = cuerpo
        if comprimir:
            datos = gzip.compress(datos)
        self.send_response(estado, razon)
        nombres = {n.lower() for n, _ in cabeceras}
        if "content-type" not in nombres:
            self.send_header("Content-Type", tipo)
        if comprimir:
            self.send_header("Content-Encoding", "gzip")
        for n, v in cabeceras:
            self.send_header(n, v)
        self.send_header("Content-Length", str(len(datos)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(datos)

    def _error(self, estado, mensaje, codigo=None, razon=None, nombre="Error"):
        self._enviar(estado, error_api(estado, mensaje, codigo, nombre), razon)

    def _fallo_de(self, metodo, ruta):
        """The scripted fault this request gets, or None (and counts it)."""
        if ruta.startswith("/__control/") or self.solo_control:
            return None
        est = self.estado
        with est.lock:
            for f in est.fallos:
                if f["veces"] > 0 and (f["metodo"] in ("", "*") or f["metodo"].upper() == metodo) \
                        and re.search(f["ruta"], ruta):
                    f["vistas"] += 1
                    if f["vistas"] % f["cada"] != 0:
                        return None
                    f["veces"] -= 1
                    return f["fallo"], f["demora_ms"]
        return None

    def _cortar(self, abortivo):
        """Ends the connection without an answer: a plain close (the client
        reads an empty reply) or, abortive, a reset."""
        self.close_connection = True
        try:
            self.wfile.flush()
        except OSError:
            pass
        if abortivo:
            try:
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            except OSError:
                pass
        try:
            self.connection.close()
        except OSError:
            pass

    def _atender(self, metodo):
        ruta, _, consulta = self.path.partition("?")
        fallo = self._fallo_de(metodo, ruta)
        if fallo is not None and fallo[0] == "reset-en-cuerpo":
            # Half the body read, then the connection reset: nothing is
            # done with the request.
            largo = int(self.headers.get("Content-Length") or 0)
            if largo > 1:
                self.rfile.read(largo // 2)
            with self.estado.lock:
                self.estado.peticiones.append({"metodo": metodo, "ruta": self.path, "cabeceras": {},
                                               "cuerpo": "", "fallo": fallo[0]})
            self._cortar(True)
            return
        cuerpo = self._leer_cuerpo()
        self._retener = fallo is not None and fallo[0] in ("cortar-tras-guardar", "500-tras-guardar")
        self._demora_ms = fallo[1] if fallo is not None and fallo[0] == "lento" else 0
        try:
            self._atender_cuerpo(metodo, ruta, consulta, cuerpo, fallo)
        finally:
            self._retener = False
            self._demora_ms = 0
        if fallo is not None and fallo[0] == "cortar-tras-guardar":
            self._cortar(False)
        elif fallo is not None and fallo[0] == "500-tras-guardar":
            self._error(500, "Error interno del servidor")

    def _atender_cuerpo(self, metodo, ruta, consulta, cuerpo, fallo):
        try:
            if ruta.startswith("/__control/"):
                self._control(metodo, ruta[len("/__control/"):], consulta, cuerpo)
                return
            if self.solo_control:
                self._error(404, "Not found")
                return
            est = self.estado
            with est.lock:
                peticion = {
                    "metodo": metodo,
                    "ruta": self.path,
                    "cabeceras": {k.lower(): v for k, v in self.headers.items()},
                    "cuerpo": cuerpo.decode("utf-8", errors="replace"),
                }
                if fallo is not None:
                    peticion["fallo"] = fallo[0]
                est.peticiones.append(peticion)
                guion = None
                for r in est.respuestas:
                    if r["veces"] > 0 and (r["metodo"] in ("", "*") or r["metodo"].upper() == metodo) \
                            and re.search(r["ruta"], ruta):
                        r["veces"] -= 1
                        guion = r
                        break
                est.respuestas = [r for r in est.respuestas if r["veces"] > 0]
            if guion is not None:
                self._responder_guion(guion)
                return
            self._ruta(metodo, ruta, consulta, cuerpo)
        except (BrokenPipeError, ConnectionResetError):
            raise
        except Exception as e:  # a fault of the stand-in: say so, keep serving
            self._falla_interna(ruta, e)
            try:
                self._error(500, "Internal stand-in error: " + str(e))
            except Exception:
                pass

    def _responder_guion(self, r):
        if r.get("demora_ms"):
            select.select([], [], [], r["demora_ms"] / 1000.0)
        cabeceras = [(str(n), str(v)) for n, v in r.get("cabeceras", [])]
        cuerpo = r.get("cuerpo", "")
        if r.get("cuerpo_base64"):
            cuerpo = base64.b64decode(r["cuerpo_base64"])
        self._enviar(int(r["estado"]), cuerpo, r.get("razon") or None, cabeceras,
                     bool(r.get("gzip")))

    # -- control -----------------------------------------------------------

    def _control(self, metodo, accion, consulta, cuerpo):
        est = self.estado
        try:
            datos = json.loads(cuerpo.decode("utf-8")) if cuerpo.strip() else {}
        except ValueError as e:
            self._error(400, "control body is not JSON: " + str(e))
            return
        with est.lock:
            if accion == "respuestas" and metodo == "POST":
                ruta = datos.get("ruta", "")
                try:
                    re.compile(ruta)
                except re.error as e:
                    self._error(400, "bad regex: " + str(e))
                    return
                cab = datos.get("cabeceras") or []
                if isinstance(cab, dict):
                    cab = list(cab.items())
                est.respuestas.append({
                    "metodo": datos.get("metodo", ""),
                    "ruta": ruta,
                    "estado": int(datos.get("estado", 200)),
                    "razon": datos.get("razon", ""),
                    "cuerpo": datos.get("cuerpo", ""),
                    "veces": int(datos.get("veces", 1)),
                    "demora_ms": int(datos.get("demora_ms", 0)),
                    "cabeceras": cab,
                    "gzip": bool(datos.get("gzip", False)),
                    "cuerpo_base64": datos.get("cuerpo_base64", ""),
                })
                res = {"ok": True}
            elif accion == "respuestas" and metodo == "GET":
                res = est.respuestas
            elif accion == "limpiar-respuestas" and metodo == "POST":
                est.respuestas = []
                res = {"ok": True}
            elif accion == "fallos" and metodo == "POST":
                ruta = datos.get("ruta", "")
                tipo = datos.get("fallo", "")
                if tipo not in FALLOS:
                    self._error(400, "unknown fault: " + str(tipo))
                    return
                try:
                    re.compile(ruta)
                except re.error as e:
                    self._error(400, "bad regex: " + str(e))
                    return
                est.fallos.append({
                    "metodo": datos.get("metodo", ""),
                    "ruta": ruta,
                    "fallo": tipo,
                    "veces": int(datos.get("veces", 1)),
                    "cada": max(1, int(datos.get("cada", 1))),
                    "demora_ms": int(datos.get("demora_ms", 0)),
                    "vistas": 0,
                })
                res = {"ok": True}
            elif accion == "fallos" and metodo == "GET":
                res = est.fallos
            elif accion == "limpiar-fallos" and metodo == "POST":
                est.fallos = []
                res = {"ok": True}
            elif accion == "peticiones" and metodo == "GET":
                res = est.peticiones
            elif accion == "limpiar-peticiones" and metodo == "POST":
                est.peticiones = []
                res = {"ok": True}
            elif accion == "filas" and metodo == "POST":
                modelo = datos.get("modelo", "")
                filas = datos.get("filas", [])
                if not modelo or not isinstance(filas, list):
                    self._error(400, "modelo and filas (array) are needed")
                    return
                n = modelo.lower()
                est.filas[n] = [est._normalizar(f) for f in filas]
                res = {"ok": True}
            elif accion == "filas" and metodo == "GET":
                modelo = parametros(consulta).get("modelo", "")
                res = est.filas_de(modelo)
            elif accion == "dml" and metodo == "POST":
                est.dml[datos.get("modelo", "").lower()] = datos.get("valor") or ""
                res = {"ok": True}
            elif accion == "hijos-estrictos" and metodo == "POST":
                est.hijos_estrictos = bool(datos.get("activo", True))
                res = {"ok": True}
            elif accion == "gzip" and metodo == "POST":
                est.gzip = bool(datos.get("siempre", True))
                res = {"ok": True}
            elif accion == "modelo" and metodo == "POST":
                modelo = datos.get("modelo", "")
                if not modelo:
                    self._error(400, "modelo is needed")
                    return
                n = modelo.lower()
                est.modelos[n] = datos.get("definicion")
                res = {"ok": True}
            elif accion == "modelo" and metodo == "GET":
                res = est.modelos.get(parametros(consulta).get("modelo", "").lower())
            elif accion == "tokens" and metodo == "GET":
                res = list(est.tokens.vigentes.keys())
            elif accion == "clover" and metodo == "POST":
                est.clover[str(datos.get("idempresa", ""))] = datos.get("respuesta")
                res = {"ok": True}
            elif accion == "adelantar-reloj" and metodo == "POST":
                est.tokens.desfase += float(datos.get("segundos", 0))
                res = {"ok": True}
            else:
                self._error(404, "unknown control route")
                return
            texto = a_json(res)
        self._enviar(200, texto)

    # -- API ---------------------------------------------------------------

    def _autorizado(self):
        """True for a live token; otherwise the 401 has been sent."""
        token = self.headers.get("Authorization") or ""
        with self.estado.lock:
            examen = self.estado.tokens.examinar(token)
        if examen == "ok":
            return True
        if examen == "vencido":
            self._error(401, "Invalid Access Token", "INVALID_TOKEN", "Unauthorized")
        else:
            self._error(401, "Authorization Required", "AUTHORIZATION_REQUIRED", "Unauthorized")
        return False

    def _json_cuerpo(self, cuerpo):
        try:
            return json.loads(cuerpo.decode("utf-8")) if cuerpo.strip() else None
        except (ValueError, UnicodeDecodeError):
            return ErrorFiltro("body is not JSON")

    def _ruta(self, metodo, ruta, consulta, cuerpo):
        est = self.estado
        partes = [unquote(p) for p in ruta.split("/") if p != ""]
        # Uptime of the API host: its root (and the API root).
        if metodo in ("GET", "HEAD") and (not partes or [p.lower() for p in partes] == ["api"]):
            self._enviar(200, {"started": est.inicio_iso, "uptime": time.time() - est.inicio})
            return
        if partes and partes[0] == "model":
            if metodo not in ("GET", "HEAD") or len(partes) != 2:
                self._error(404, "Unknown model route")
                return
            with est.lock:
                definicion = est.modelos.get(partes[1].lower())
                texto = a_json(definicion) if definicion is not None else None
            if texto is None:
                self._error(404, 'Unknown model "%s"' % partes[1], "MODEL_NOT_FOUND")
                return
            self._enviar(200, texto, comprimir=est.gzip and self._acepta_gzip())
            return
        if not partes or partes[0].lower() != "api" or len(partes) < 2:
            self._error(404, "Shared class not found", "NOT_FOUND")
            return
        p = partes[1:]
        pl = [x.lower() for x in p]
        datos = self._json_cuerpo(cuerpo)
        if isinstance(datos, ErrorFiltro):
            self._error(400, str(datos))
            return

        # Open routes.
        if pl == ["users", "login"] and metodo == "POST":
            self._login(datos)
            return
        if pl == ["orders", "notificarcambiodeestado"] and metodo == "POST":
            self._notificar_pedido(datos)
            return
        # The world-time answer the station's clock check reads (it asks the
        # host of its time service, here this stand-in, without a token).
        if pl == ["timezone", "etc", "utc"] and metodo == "GET":
            ahora = datetime.datetime.now(datetime.timezone.utc)
            self._enviar(200, {"utc_datetime": ahora.isoformat(timespec="microseconds"), "timezone": "Etc/UTC",
                               "unixtime": int(ahora.timestamp()), "client_ip": self.client_address[0]})
            return
        # The weather cache is asked without the token, as the station asks it.
        if pl == ["weathercaches", "getweatherdata"] and metodo == "GET":
            self._clima(consulta)
            return

        if not self._autorizado():
            return

        especiales = {
            ("PUT", "operadores", "updatepassword"): self._cambiar_password,
            ("GET", "empresas", "obtenertokenclima"): lambda d: self._enviar(200, {"token": est.token_clima}),
            ("POST", "empresas", "obtenerbilletes"): self._billetes,
            ("GET", "sucursales", "todoslospuntodeventa"): lambda d: self._puntos_de_venta(),
            ("GET", "clientes", "obtenersaldocliente"): lambda d: self._saldo(consulta),
            ("POST", "mail", "sendinvoice"): self._enviar_factura,
            ("GET", "empresas", "clovergettoken"): lambda d: self._clover_token(consulta),
            ("GET", "clientes", "extractocliente"): lambda d: self._extracto(consulta),
            ("GET", "clientes", "estadodecuenta"): lambda d: self._estado_de_cuenta(),
            ("GET", "movpuntos", "puntosclientes"): lambda d: self._puntos_clientes(),
            ("POST", "giftcards", "canjegiftcard"): self._canje_giftcard,
        }
        if len(pl) == 2 and (metodo, pl[0], pl[1]) in especiales:
            especiales[(metodo, pl[0], pl[1])](datos)
            return

        modelo = p[0]
        with est.lock:
            conocido = est.conocido(modelo)
        if not conocido:
            self._error(404, 'Shared class "%s" has no method handling %s /%s' % (modelo, metodo, "/".join(p[1:])),
                        "NOT_FOUND")
            return
        if metodo in ("GET", "HEAD") and len(p) == 1:
            self._listar(modelo, consulta)
        elif metodo in ("GET", "HEAD") and len(p) == 2:
            self._una_fila(modelo, p[1])
        elif metodo == "PUT" and len(p) == 1:
            self._upsert(modelo, datos)
        elif metodo == "POST" and len(p) == 2 and pl[1] == "update":
            self._actualizar_donde(modelo, consulta, datos)
        elif metodo in ("PUT", "PATCH") and len(p) == 2:
            self._actualizar(modelo, p[1], datos, reemplazar=metodo == "PUT")
        else:
            self._error(404, 'Shared class "%s" has no method handling %s /%s' % (modelo, metodo, "/".join(p[1:])),
                        "NOT_FOUND")

    def _clima(self, consulta):
        """The weather of the city (or the coordinates) asked, as the cloud's
        weather cache answers it (the weather service's document under
        "data"): a fixed mild day."""
        lugar = parametros(consulta).get("city", "").split(",")[0].strip()
        self._enviar(200, {"data": {"weather": [{"id": 802, "main": "Clouds", "description": "nubes dispersas",
                                                 "icon": "03d"}],
                                    "main": {"temp": 22.4, "temp_min": 14.0, "temp_max": 27.0, "humidity": 55},
                                    "name": lugar or "Cordoba"}})

    def _cabeceras_dml(self, modelo):
        with self.estado.lock:
            v = self.estado.cabecera_dml(modelo)
        return [("Ultima-Modificacion-DML", v)] if v else []

    def _listar(self, modelo, consulta):
        est = self.estado
        try:
            filtro = filtro_de_consulta(consulta)
            with est.lock:
                filas = aplicar_filtro(est.filas_de(modelo), filtro)
                texto = a_json(filas)
        except ErrorFiltro as e:
            self._error(400, str(e), "INVALID_FILTER")
            return
        self._enviar(200, texto, cabeceras=self._cabeceras_dml(modelo),
                     comprimir=est.gzip and self._acepta_gzip())

    def _una_fila(self, modelo, ident):
        est = self.estado
        with est.lock:
            fila = next((r for r in est.filas_de(modelo) if r.get("id") is not None and str(r["id"]) == ident), None)
            texto = a_json(fila) if fila is not None else None
        if texto is None:
            self._error(404, 'Unknown "%s" id "%s".' % (modelo, ident), "MODEL_NOT_FOUND")
            return
        self._enviar(200, texto, cabeceras=self._cabeceras_dml(modelo),
                     comprimir=est.gzip and self._acepta_gzip())

    def _upsert(self, modelo, datos):
        if not isinstance(datos, dict):
            self._error(400, "The body must be one object", "INVALID_BODY")
            return
        est = self.estado
        fila = Estado._normalizar(datos)
        # The row is validated as it came, before the server's own stamps.
        with est.lock:
            rechazo = validar_fila(modelo, est.modelos.get(modelo.lower()), fila)
            if rechazo is None and est.hijos_estrictos:
                rechazo = rechazo_sin_venta(modelo, fila, est.filas_de("ventas"))
        if rechazo is not None:
            self._enviar(422, rechazo)
            return
        sello = ahora_iso()
        if fila.get("id") is None:
            fila["id"] = str(uuid.uuid4())
        if fila.get("insertedon") is None:
            fila["insertedon"] = sello
        fila["updatedon"] = sello
        with est.lock:
            filas = est.filas_de(modelo, crear=True)
            for i, r in enumerate(filas):
                if r.get("id") is not None and str(r["id"]) == str(fila["id"]):
                    filas[i] = fila
                    break
            else:
                filas.append(fila)
            est.marcar_cambio(modelo, sello)
            texto = a_json(fila)
        self._enviar(200, texto)

    def _actualizar(self, modelo, ident, datos, reemplazar):
        if not isinstance(datos, dict):
            self._error(400, "The body must be one object", "INVALID_BODY")
            return
        est = self.estado
        sello = ahora_iso()
        rechazo = None
        with est.lock:
            fila = next((r for r in est.filas_de(modelo) if r.get("id") is not None and str(r["id"]) == ident), None)
            if fila is not None:
                # The instance as it would be after the change is validated;
                # a refused change leaves the stored row as it was. A PUT
                # keeps only the id of the stored row, a PATCH every member.
                nueva = {"id": fila["id"]} if reemplazar else dict(fila)
                for k, v in Estado._normalizar(datos).items():
                    if k != "id":
                        nueva[k] = v
                rechazo = validar_fila(modelo, est.modelos.get(modelo.lower()), nueva)
                if rechazo is None and est.hijos_estrictos:
                    rechazo = rechazo_sin_venta(modelo, nueva, est.filas_de("ventas"))
            if fila is not None and rechazo is None:
                fila.clear()
                fila.update(nueva)
                if fila.get("insertedon") is None:
                    fila["insertedon"] = sello
                fila["updatedon"] = sello
                est.marcar_cambio(modelo, sello)
                texto = a_json(fila)
        if fila is None:
            self._error(404, 'Unknown "%s" id "%s".' % (modelo, ident), "MODEL_NOT_FOUND")
            return
        if rechazo is not None:
            self._enviar(422, rechazo)
            return
        self._enviar(200, texto)

    def _actualizar_donde(self, modelo, consulta, datos):
        # LoopBack's updateAll: every row the "where" of the query matches
        # takes the body's members, under one lock; the answer is the count.
        if not isinstance(datos, dict):
            self._error(400, "The body must be one object", "INVALID_BODY")
            return
        donde = None
        for parte in consulta.split("&"):
            nombre, _, valor = parte.partition("=")
            if unquote(nombre) == "where" and valor.strip():
                try:
                    donde = json.loads(unquote(valor))
                except ValueError:
                    self._error(400, "where is not JSON", "INVALID_FILTER")
                    return
        est = self.estado
        sello = ahora_iso()
        cambios = {k: v for k, v in Estado._normalizar(datos).items() if k != "id"}
        try:
            with est.lock:
                filas = [r for r in est.filas_de(modelo) if cumple(r, donde)]
                for fila in filas:
                    fila.update(cambios)
                    fila["updatedon"] = sello
                if filas:
                    est.marcar_cambio(modelo, sello)
        except ErrorFiltro as e:
            self._error(400, str(e), "INVALID_FILTER")
            return
        self._enviar(200, {"count": len(filas)})

    # -- special routes ----------------------------------------------------

    def _usuario(self, nombre):
        # The login name compares exactly, case included.
        for u in self.estado.usuarios:
            if str(u.get("username", "")) == str(nombre):
                return u
        return None

    def _login(self, datos):
        est = self.estado
        if not isinstance(datos, dict):
            self._error(400, "username or email is required", "USERNAME_EMAIL_REQUIRED")
            return
        with est.lock:
            u = self._usuario(datos.get("username", ""))
            # A blocked account is refused with its own code before the
            # password is looked at.
            if u is not None and u.get("estado") == "inactivo":
                self._error(401, "Usuario inactivo", "LOGIN_FAILED_INACTIVO")
                return
            if u is not None and u.get("estado") == "no_verificado":
                self._error(401, "login failed as the email has not been verified",
                            "LOGIN_FAILED_EMAIL_NOT_VERIFIED")
                return
            if u is not None and u.get("password") != datos.get("password"):
                u = None
            ttl = datos.get("ttl", TTL_POR_DEFECTO)
            ttl = ttl if es_numero(ttl) else TTL_POR_DEFECTO
            if u is not None:
                token = est.tokens.crear(u.get("id"), ttl)
        if u is None:
            self._error(401, "login failed", "LOGIN_FAILED")
            return
        self._enviar(200, {"id": token, "ttl": ttl, "created": ahora_iso(), "userId": u.get("id")})

    def _cambiar_password(self, datos):
        est = self.estado
        if not isinstance(datos, dict):
            self._error(400, "emailVerify, oldPassword and newPassword are needed")
            return
        with est.lock:
            u = next((x for x in est.usuarios
                      if str(x.get("email", "")).lower() == str(datos.get("emailVerify", "")).lower()), None)
            if u is not None and u.get("password") == datos.get("oldPassword") \
                    and isinstance(datos.get("newPassword"), str) and datos["newPassword"] != "":
                u["password"] = datos["newPassword"]
                # The operator's row keeps the password's digest, as the
                # station's offline login reads it.
                digesto = hashlib.md5(datos["newPassword"].encode("utf-8")).hexdigest()
                for r in est.filas_de("Operadores"):
                    if str(r.get("semail", "")).lower() == str(u.get("email", "")).lower():
                        r["sclave"] = digesto
                        r["updatedon"] = ahora_iso()
                        est.marcar_cambio("Operadores", r["updatedon"])
                ok = True
            else:
                ok = False
        if not ok:
            self._error(401, "Password actual incorrecto", "INVALID_PASSWORD")
            return
        self._enviar(200, '{"passwordChange":{"affectedRows":1,"count":1,"rows":[]}}')

    def _billetes(self, datos):
        pais = datos.get("pais", "") if isinstance(datos, dict) else ""
        with self.estado.lock:
            lista = next((v for k, v in self.estado.billetes.items()
                          if k.upper() == str(pais).strip().upper()), [])
            texto = a_json(lista)
        self._enviar(200, texto)

    def _puntos_de_venta(self):
        est = self.estado
        with est.lock:
            sucursales = {}
            for s in est.filas_de("Sucursales"):
                if s.get("deletedon") is None:
                    sucursales[str(s.get("idsucursal"))] = s
            res = []
            for pv in est.filas_de("Puntosventa"):
                if pv.get("deletedon") is not None or pv.get("bactivo") == "F":
                    continue
                s = sucursales.get(str(pv.get("idsucursal")), {})
                res.append({
                    "idEmpresa": pv.get("idempresa"),
                    "idSucursal": pv.get("idsucursal"),
                    "sSucursal": s.get("sdescripcion"),
                    "idPV": pv.get("idpv"),
                    "sDescripcion": pv.get("sdescripcion"),
                })
            texto = a_json(res)
        self._enviar(200, texto)

    def _saldo(self, consulta):
        est = self.estado
        idc = parametros(consulta).get("idcliente", "")
        with est.lock:
            s = est.saldos.get(idc)
            if s is None:
                cliente = next((c for c in est.filas_de("Clientes") if str(c.get("id")) == idc), None)
                if cliente is not None:
                    s = {"totventas": 0, "totmovcaja": 0, "limitecredito": cliente.get("rlimitecredito") or 0}
            texto = a_json([s] if s is not None else [])
        self._enviar(200, texto)

    # --- Customer accounts, points and gift cards, computed from the rows
    # the stand-in holds (what the stations uploaded). Callers hold est.lock.

    @staticmethod
    def _numero(v):
        try:
            return float(v) if v is not None else 0.0
        except (TypeError, ValueError):
            return 0.0

    def _saldo_de(self, idc):
        """The account balance: the unallocated parts of the customer's
        movements plus its sales' open balances by their sign (sales owe)."""
        est = self.estado
        ventas = sum(self._numero(v.get("rtotsaldo")) * self._numero(v.get("iaplicstock") or -1)
                     for v in est.filas_de("Ventas")
                     if str(v.get("idcliente")) == idc and v.get("banulado") != "T")
        movs = sum(self._numero(m.get("rsaldodisponible")) for m in est.filas_de("MovCaja")
                   if str(m.get("idcliente")) == idc and m.get("banulado") != "T")
        return round(ventas + movs, 4)

    def _extracto(self, consulta):
        """The statement of one customer: its sales on account and its
        movements with an unallocated part, newest first."""
        est = self.estado
        idc = parametros(consulta).get("idcliente", "")
        filas = []
        with est.lock:
            for v in est.filas_de("Ventas"):
                if str(v.get("idcliente")) != idc or v.get("banulado") == "T" or v.get("scondventa") != "CRE":
                    continue
                nc = v.get("idtipodoc") in ("NCA", "NCB", "NCC", "NCP")
                filas.append({"fecha": v.get("fdocumento"),
                              "comprobante": "%s %04d-%08d" % (v.get("idtipodoc"), int(self._numero(v.get("idpv"))),
                                                               int(self._numero(v.get("idnumdoc")))),
                              "tipo": "Nota de Crédito" if nc else "Venta en Cuenta Corriente",
                              "saldo": self._numero(v.get("rtotsaldo")) * self._numero(v.get("iaplicstock") or -1)})
            for m in est.filas_de("MovCaja"):
                if str(m.get("idcliente")) != idc or m.get("banulado") == "T" or not m.get("rsaldodisponible"):
                    continue
                filas.append({"fecha": m.get("fmovimiento"), "comprobante": m.get("sobservacion"),
                              "tipo": "Cobranza de Cuenta Corriente", "saldo": self._numero(m.get("rsaldodisponible"))})
        filas.sort(key=lambda f: str(f.get("fecha") or ""), reverse=True)
        self._enviar(200, a_json(filas))

    def _estado_de_cuenta(self):
        """One row per customer on credit with its balance."""
        est = self.estado
        with est.lock:
            filas = [{"id": c.get("id"), "sCodCliente": c.get("scodcliente"), "sRazonSocial": c.get("srazonsocial"),
                      "sNombreFantasia": c.get("snombrefantasia"), "sDomicilio": c.get("sdomicilio"),
                      "sCUIT": c.get("scuit"), "rSaldo": self._saldo_de(str(c.get("id"))),
                      "bActivo": c.get("bactivo")}
                     for c in est.filas_de("Clientes") if c.get("bcredito") == "T"]
        self._enviar(200, a_json(filas))

    def _puntos_de(self, idc):
        return int(sum(self._numero(m.get("ipuntos")) for m in self.estado.filas_de("MovPuntos")
                       if str(m.get("idcliente")) == idc and not m.get("deletedon")))

    def _puntos_clientes(self):
        """The points of every customer that has point movements, every
        member a string."""
        est = self.estado
        with est.lock:
            ids = {str(m.get("idcliente")) for m in est.filas_de("MovPuntos")}
            filas = [{"id": str(c.get("id")), "scodcliente": str(c.get("scodcliente") or ""),
                      "srazonsocial": str(c.get("srazonsocial") or ""), "sdomicilio": str(c.get("sdomicilio") or ""),
                      "scuit": str(c.get("scuit") or ""), "ipuntos": str(self._puntos_de(str(c.get("id")))),
                      "bactivo": str(c.get("bactivo") or "")}
                     for c in est.filas_de("Clientes") if str(c.get("id")) in ids]
        self._enviar(200, a_json(filas))

    def _canje_giftcard(self, datos):
        """Issues a gift card of the type for the customer's points: 404 for
        an unknown type, 400 when the points do not reach."""
        est = self.estado
        if not isinstance(datos, dict) or not datos.get("idtipogiftcard") or not datos.get("idcliente"):
            self._error(400, "idtipogiftcard and idcliente are needed")
            return
        idc = str(datos["idcliente"])
        with est.lock:
            tipo = next((t for t in est.filas_de("TiposGiftCard") if str(t.get("id")) == str(datos["idtipogiftcard"])),
                        None)
            if tipo is None:
                texto = None
            else:
                costo = int(self._numero(tipo.get("ipuntosfidelizacion")))
                if self._puntos_de(idc) < costo:
                    texto = ""
                else:
                    ahora = datetime.datetime.now(datetime.timezone.utc)
                    dias = int(self._numero(tipo.get("idiasdevigencia")) or 30)
                    fmt = "%Y-%m-%dT%H:%M:%S.000Z"
                    tarjeta = {"id": str(uuid.uuid4()), "idempresa": tipo.get("idempresa"), "idcliente": idc,
                               "scodigo": "".join(secrets.choice("ABCDEFGHJKLMNPQRSTUVWXYZ23456789") for _ in range(6)),
                               "fvigenciadesde": ahora.strftime(fmt),
                               "fvigenciahasta": (ahora + datetime.timedelta(days=dias)).strftime(fmt),
                               "stipo": tipo.get("stipo"), "idproducto": tipo.get("idproducto"),
                               "rvalor": tipo.get("rvalor"), "bactivo": "T", "faplicacion": None,
                               "soperadoraplicacion": None, "insertedon": ahora.strftime(fmt)}
                    est.filas_de("Giftcards", crear=True).append(tarjeta)
                    est.filas_de("MovPuntos", crear=True).append(
                        {"id": str(uuid.uuid4()), "idcliente": idc, "ipuntos": -costo, "deletedon": None})
                    texto = a_json(tarjeta)
        if texto is None:
            self._error(404, "Tipo de GiftCard inexistente", "NOT_FOUND")
        elif texto == "":
            self._error(400, "Puntos insuficientes")
        else:
            self._enviar(200, texto)

    def _clover_token(self, consulta):
        """The company's current Clover access ({"access_token", "merchant_id",
        "environment"}), as set by the control call; 404 for a company without
        Clover."""
        est = self.estado
        with est.lock:
            r = est.clover.get(parametros(consulta).get("idempresa", ""))
        if r is None:
            self._error(404, "Clover no configurado para esta empresa", "NOT_FOUND")
            return
        self._enviar(200, r)

    def _enviar_factura(self, datos):
        if not isinstance(datos, dict) or not datos.get("file") or not datos.get("email"):
            self._error(400, "file and email are needed")
            return
        self._enviar(200, {"ok": True})

    def _notificar_pedido(self, datos):
        est = self.estado
        if not isinstance(datos, dict):
            self._enviar(200, {"estado": "ERROR", "mensaje": "Solicitud incorrecta"})
            return
        idorder = str(datos.get("idorder", ""))
        with est.lock:
            conocido = idorder in est.pedidos or any(
                str(r.get("id")) == idorder for r in est.filas_de("Pedidos"))
            if conocido:
                est.pedidos[idorder] = datos.get("iestado")
        if conocido:
            self._enviar(200, {"estado": "OK", "mensaje": "Estado del pedido actualizado"})
        else:
            self._enviar(200, {"estado": "ERROR", "mensaje": "Pedido inexistente"})


def main():
    ap = argparse.ArgumentParser(description="Local stand-in of the cloud API")
    ap.add_argument("--puerto", type=int, default=0)
    ap.add_argument("--datos", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "demo.json"))
    ap.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    ap.add_argument("--afip", nargs=2, metavar=("KEY", "CERT"),
                    help="the points of sale issue electronic invoices with this key and certificate")
    ap.add_argument("--silencioso", action="store_true")
    ap.add_argument("--vigilar-stdin", action="store_true",
                    help="end when stdin closes (the test program that started it is gone)")
    args = ap.parse_args()

    if args.vigilar_stdin:
        def vigilar():
            try:
                while sys.stdin.buffer.read(4096):
                    pass
            finally:
                os._exit(0)
        threading.Thread(target=vigilar, daemon=True).start()

    with open(args.datos, encoding="utf-8") as f:
        datos = json.load(f)
    Manejador.estado = Estado(datos)
    if args.afip:
        with open(args.afip[0], encoding="ascii") as f:
            llave = f.read()
        with open(args.afip[1], encoding="ascii") as f:
            certificado = f.read()
        Manejador.estado.facturacion_electronica(llave, certificado)
    Manejador.silencioso = args.silencioso

    class Servidor(ThreadingHTTPServer):
        daemon_threads = True
        allow_reuse_address = True

        def handle_error(self, request, client_address):
            # A peer that drops the connection or refuses our certificate is
            # part of the tests, not a fault of the stand-in: one line at most.
            e = sys.exc_info()[1]
            if isinstance(e, (ssl.SSLError, ConnectionError, TimeoutError, OSError)):
                if not args.silencioso:
                    sys.stderr.write("nube: connection dropped: %s\n" % type(e).__name__)
                return
            super().handle_error(request, client_address)

    servidor = Servidor(("127.0.0.1", args.puerto), Manejador)
    control = None
    if args.tls:
        contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        contexto.load_cert_chain(args.tls[0], args.tls[1])
        servidor.contexto_tls = contexto

        class ManejadorControl(Manejador):
            solo_control = True

        control = Servidor(("127.0.0.1", 0), ManejadorControl)
        threading.Thread(target=control.serve_forever, daemon=True).start()

    print("PUERTO %d" % servidor.server_address[1], flush=True)
    if control is not None:
        print("CONTROL %d" % control.server_address[1], flush=True)
    try:
        servidor.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
