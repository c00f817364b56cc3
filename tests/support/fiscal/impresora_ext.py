#!/usr/bin/env python3
"""A stand-in of a fiscal printer that takes JSON commands over HTTP.

    impresora_ext.py --guion GUION.json --registro REGISTRO.jsonl

Listens on a free port of 127.0.0.1 and prints "PUERTO <n>". Each POST is
recorded as one JSON line (ruta, content_type, cuerpo as received, decoded
as UTF-8) and answered with the next answer of the script, a list of
{"estado": 200, "cuerpo": "<text>"} (the last one repeats; without a script
the answer is {"return code":"0000"}).
"""
import argparse
import http.server
import json
import socketserver
import sys
import threading


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--guion", required=True)
    p.add_argument("--registro", required=True)
    args = p.parse_args()
    with open(args.guion, encoding="utf-8") as f:
        respuestas = json.load(f)
    registro = open(args.registro, "a", encoding="utf-8")
    estado = {"n": 0}
    bloqueo = threading.Lock()

    class Manejador(http.server.BaseHTTPRequestHandler):
        def log_message(self, *a):
            pass

        def do_POST(self):
            largo = int(self.headers.get("Content-Length", "0"))
            cuerpo = self.rfile.read(largo)
            with bloqueo:
                registro.write(json.dumps({"ruta": self.path,
                                           "content_type": self.headers.get("Content-Type", ""),
                                           "cuerpo": cuerpo.decode("utf-8", "replace")}) + "\n")
                registro.flush()
                if respuestas:
                    r = respuestas[min(estado["n"], len(respuestas) - 1)]
                else:
                    r = {"estado": 200, "cuerpo": '{"return code":"0000"}'}
                estado["n"] += 1
            datos = r.get("cuerpo", "").encode("utf-8")
            self.send_response(r.get("estado", 200))
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(datos)))
            self.end_headers()
            self.wfile.write(datos)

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
