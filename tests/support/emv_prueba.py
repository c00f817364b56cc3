#!/usr/bin/env python3
"""Stand-in of the EMV terminal program: one transaction per run.

It appends its only argument (the request line) and a line feed to the file
named by EMV_PRUEBA_REGISTRO and its process id to EMV_PRUEBA_PIDS,
prints the text of the file EMV_PRUEBA_SALIDA (a JSON reply, or anything
else) on its standard output, appends a line to EMV_PRUEBA_RESPONDIDO once
the reply is out, waits EMV_PRUEBA_ESPERA_MS milliseconds and exits with
EMV_PRUEBA_ESTADO (0 when unset).
"""
import os
import sys
import time
# Waits are select() on no file: time.sleep fails under faketime.
import select


def main():
    registro = os.environ.get("EMV_PRUEBA_REGISTRO")
    if registro:
        with open(registro, "a", encoding="utf-8") as f:
            f.write(" ".join(sys.argv[1:]) + "\n")
    pids = os.environ.get("EMV_PRUEBA_PIDS")
    if pids:
        with open(pids, "a", encoding="utf-8") as f:
            f.write("%d\n" % os.getpid())
    salida = os.environ.get("EMV_PRUEBA_SALIDA")
    if salida:
        with open(salida, encoding="utf-8") as f:
            sys.stdout.write(f.read())
        sys.stdout.flush()
    respondido = os.environ.get("EMV_PRUEBA_RESPONDIDO")
    if respondido:
        with open(respondido, "a", encoding="utf-8") as f:
            f.write("respondido\n")
    select.select([], [], [], int(os.environ.get("EMV_PRUEBA_ESPERA_MS", "0")) / 1000)
    sys.exit(int(os.environ.get("EMV_PRUEBA_ESTADO", "0")))


if __name__ == "__main__":
    main()
