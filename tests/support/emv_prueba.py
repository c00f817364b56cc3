#!/usr/bin/env python3
"""Stand-in of the EMV terminal program: one transaction per run.

It appends its only argument (the request line) and a line feed to the file
named by EMV_PRUEBA_REGISTRO, prints the text of the file EMV_PRUEBA_SALIDA
(a JSON reply, or anything else) on its standard output, waits
EMV_PRUEBA_ESPERA_MS milliseconds and exits with EMV_PRUEBA_ESTADO (0 when
unset).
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
    salida = os.environ.get("EMV_PRUEBA_SALIDA")
    if salida:
        with open(salida, encoding="utf-8") as f:
            sys.stdout.write(f.read())
        sys.stdout.flush()
    select.select([], [], [], int(os.environ.get("EMV_PRUEBA_ESPERA_MS", "0")) / 1000)
    sys.exit(int(os.environ.get("EMV_PRUEBA_ESTADO", "0")))


if __name__ == "__main__":
    main()
