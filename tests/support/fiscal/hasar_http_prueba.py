#!/usr/bin/env python3
"""A stand-in of a fiscal printer that takes one JSON command per POST on
"/fiscal.json".

    hasar_http_prueba.py --guion GUION.json --registro REGISTRO.jsonl

Listens on a free port of 127.0.0.1 and prints "PUERTO <n>". Each request is
recorded, before it is answered, as one JSON line: metodo, ruta, version,
cabeceras (name: value, names in lower case), cuerpo (as received, decoded
as UTF-8) and comando (the first member of the body when it is a JSON
object, else null).

The script is an object:
  "secuencia": answers given in order, one per request, each
      {"cuerpo": "<text>", "estado": 200, "demora": <seconds>}
      ("estado" and "demora" optional);
  "repetir_ultima": true to give the last answer of the sequence for ever
      once it is used up;
  "miembros": {"<Comando>": {...}} members added to the default answer.
Once the sequence is used up (and not repeated), a command gets its default
answer: {"<Comando>": {"Estado": {"Impresora": [], "Fiscal": []}, ...its
"miembros"}}.
"""
import argparse
import http.server
import json
import socketserver
import threading
import time
# Waits are select() on no file: time.sleep fails under faketime.
import select


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--guion", required=True)
    p.add_argument("--registro", required=True)
    args = p.parse_args()
    with open(args.guion, encoding="utf-8") as f:
        guion = json.load(f)
    secuencia = guion.get("secuencia", [])
    repetir = guion.get("repetir_ultima", False)
    miembros = guion.get("miembros", {})
    registro = open(args.registro, "a", encoding="utf-8")
    estado = {"n": 0}
    bloqueo = threading.Lock()

    def por_defecto(comando):
        valor = {"Estado": {"Impresora": [], "Fiscal": []}}
        valor.update(miembros.get(comando, {}))
        return {"cuerpo": json.dumps({comando or "Desconocido": valor})}

    class Manejador(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *a):
            pass

        def do_POST(self):
            largo = int(self.headers.get("Content-Length", "0"))
            cuerpo = self.rfile.read(largo).decode("utf-8", "replace")
            comando = None
            try:
                pedido = json.loads(cuerpo)
                if isinstance(pedido, dict) and pedido:
                    comando = next(iter(pedido))
            except ValueError:
                pass
            with bloqueo:
                registro.write(json.dumps({
                    "metodo": self.command,
                    "ruta": self.path,
                    "version": self.request_version,
                    "cabeceras": {k.lower(): v for k, v in self.headers.items()},
                    "cuerpo": cuerpo,
                    "comando": comando,
                }) + "\n")
                registro.flush()
                n = estado["n"]
                estado["n"] += 1
                if n < len(secuencia):
                    r = secuencia[n]
                elif repetir and secuencia:
                    r = secuencia[-1]
                else:
                    r = por_defecto(comando)
            if r.get("demora"):
                select.select([], [], [], r["demora"])
            datos = r.get("cuerpo", "").encode("utf-8")
            try:
                self.send_response(r.get("estado", 200))
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(datos)))
                self.end_headers()
                self.wfile.write(datos)
            except OSError:
                pass  # the client gave up waiting

    class Servidor(socketserver.ThreadingMixIn, http.server.HTTPServer):
        daemon_threads = True
        allow_reuse_address = True

    s = Servidor(("127.0.0.1", 0), Manejador)
    print("PUERTO %d" % s.server_address[1], flush=True)
    try:
        s.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
