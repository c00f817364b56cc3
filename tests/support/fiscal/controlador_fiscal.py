#!/usr/bin/env python3
"""A scripted fiscal controller on one end of a pseudo-terminal pair.

It reads the frames of one printer family, checks their framing, sequence
byte and checksum as the printers do, records each frame as one JSON line,
and answers each with the next step of its script (the last step repeats;
"defecto" answers when the script has none). "por_comando" maps a command
(hex, as recorded) to a list of steps: each frame of that command takes the
next one, and the general steps go on when the list is used up. A key
"command/field" (both hex, e.g. "2A/44": the status query with the field
"D") serves only the frames of that command whose first field is that one,
before the command's own list.

    controlador_fiscal.py --dispositivo PTY --familia epson|epson2|hasar|
        bematech|bixolon|fiscat --guion GUION.json --registro REGISTRO.jsonl

A step (all members optional):
    campos          reply fields; "hex:" in front gives raw bytes
    silencio        answer nothing
    enq             answer the byte ENQ (a refusal)
    checksum_malo   answer with a wrong checksum
    checksum_corto  send only that many checksum characters
    delta_secuencia answer with the sequence byte moved by that much
    crudo           hexadecimal bytes written as they are (no framing)
    retraso_ms      wait before answering
    hostil          a printer that never finishes its reply: "bytes" (an
                    endless run of data bytes, no frame), "sin_etx" (a frame
                    that starts and never ends) or "dc2" (an endless "still
                    working"); it streams for duracion_ms (default 10000),
                    one byte every cada_ms (0: as fast as the line takes them)

The registro file is created (empty) once the device is open: the tests wait
for it. Each record: secuencia, comando (hex), campos (hex), checksum_ok,
trama (hex) and acks (ACK bytes seen since the previous frame). On the epson
family it also holds "total": the amount the printer has summed for the
document open (opened by the invoice command 0x60), as it prints it: each
item "b" is quantity (3 decimals) times unit price (4 decimals; net of VAT
on letter A, VAT included on B and C), VAT added on letter A, and the sum
rounded to cents.
"""
import argparse
import decimal
import json
import os
# Waits are select() on no file: time.sleep fails under faketime.
import select
import sys
import time

STX, ETX, EOT, ENQ, ACK, NAK, FS, SOH, TAB, ESC = 0x02, 0x03, 0x04, 0x05, 0x06, 0x15, 0x1C, 0x01, 0x09, 0x1B


def campo(texto):
    if texto.startswith("hex:"):
        return bytes.fromhex(texto[4:])
    return texto.encode("latin-1")


def hex_fiscat(texto):
    return bytes(0x30 + int(c, 16) for c in texto)


def suma4(datos):
    return ("%04X" % (sum(datos) & 0xFFFF)).encode()


class Controlador:
    def __init__(self, args):
        self.familia = args.familia
        with open(args.guion, encoding="utf-8") as f:
            guion = json.load(f)
        self.pasos = guion.get("respuestas", [])
        self.defecto = guion.get("defecto", {})
        self.por_comando = {k.upper(): list(v) for k, v in guion.get("por_comando", {}).items()}
        self.fd = os.open(args.dispositivo, os.O_RDWR | os.O_NOCTTY)
        self.registro = open(args.registro, "a", encoding="utf-8")
        self.buf = bytearray()
        self.acks = 0
        self.letra = None
        self.suma = decimal.Decimal(0)

    # --- reading --------------------------------------------------------
    def leer(self, n=1, espera=None):
        while len(self.buf) < n:
            r, _, _ = select.select([self.fd], [], [], espera)
            if not r:
                return None
            try:
                datos = os.read(self.fd, 4096)
            except OSError:
                sys.exit(0)
            if not datos:
                sys.exit(0)
            self.buf += datos
        salida = bytes(self.buf[:n])
        del self.buf[:n]
        return salida

    def byte(self):
        return self.leer(1)[0]

    def hasta(self, fin):
        datos = bytearray()
        while True:
            b = self.byte()
            if b == fin:
                return bytes(datos)
            datos.append(b)

    def trama(self):
        """One frame: (sequence, command, fields, checksum_ok, raw)."""
        while True:
            b = self.byte()
            inicio = {"bematech": STX, "bixolon": STX, "fiscat": SOH}.get(self.familia, STX)
            if self.familia == "bixolon" and b == NAK:
                return None, bytes([NAK]), [], True, bytes([NAK])
            if b == inicio:
                break
            if b == ACK:
                self.acks += 1
        if self.familia == "epson2":
            # ESC takes the next byte as data (a 02, 03, 1B or 1C inside a
            # command or a field); the checksum covers the bytes as sent.
            cuerpo = bytearray()
            partes = [bytearray()]
            while True:
                b = self.byte()
                if b == ETX:
                    break
                cuerpo.append(b)
                if b == ESC:
                    e = self.byte()
                    cuerpo.append(e)
                    partes[-1].append(e)
                elif b == FS:
                    partes.append(bytearray())
                else:
                    partes[-1].append(b)
            cuerpo = bytes(cuerpo)
            chk = self.leer(4)
            crudo = bytes([STX]) + cuerpo + bytes([ETX]) + chk
            ok = suma4(bytes([STX]) + cuerpo + bytes([ETX])) == chk
            return cuerpo[0], bytes(partes[0][1:]), [bytes(p) for p in partes[1:]], ok, crudo
        if self.familia in ("epson", "hasar"):
            cuerpo = self.hasta(ETX)
            chk = self.leer(4)
            crudo = bytes([STX]) + cuerpo + bytes([ETX]) + chk
            ok = suma4(bytes([STX]) + cuerpo + bytes([ETX])) == chk
            partes = cuerpo[1:].split(bytes([FS]))
            comando = partes[0][:1]
            return cuerpo[0], comando, partes[1:], ok, crudo
        if self.familia == "bematech":
            nb = self.leer(2)
            largo = nb[0] + 256 * nb[1]
            cuerpo = self.leer(largo - 2)
            cs = self.leer(2)
            ok = (sum(cuerpo) & 0xFFFF) == cs[0] + 256 * cs[1]
            return None, cuerpo, [], ok, bytes([STX]) + nb + cuerpo + cs
        if self.familia == "bixolon":
            cuerpo = self.hasta(ETX)
            x = self.byte()
            calc = 0
            for b in cuerpo + bytes([ETX]):
                calc ^= b
            return None, cuerpo, [], calc == x, bytes([STX]) + cuerpo + bytes([ETX, x])
        # fiscat: SOH LEN(4) seq cmd(4) fields+TAB... ENQ CHK(4) ETX
        largo = self.leer(4)
        resto = self.hasta(ENQ) + bytes([ENQ])
        chk = self.leer(4)
        fin = self.byte()
        esperado_largo = hex_fiscat("%04X" % (len(resto) + 36))
        esperado_chk = hex_fiscat("%04X" % (sum(largo + resto) % 65536))
        ok = largo == esperado_largo and chk == esperado_chk and fin == ETX
        campos = resto[5:-1].split(bytes([TAB]))[:-1] if len(resto) > 6 else []
        return resto[0], resto[1:5], campos, ok, bytes([SOH]) + largo + resto + chk + bytes([fin])

    # --- answering ------------------------------------------------------
    def respuesta(self, paso, secuencia, comando):
        if paso.get("crudo") is not None:
            return bytes.fromhex(paso["crudo"])
        campos = [campo(c) for c in paso.get("campos", ["0000", "0000"])]
        sec = (secuencia or 0) + paso.get("delta_secuencia", 0)
        if self.familia in ("epson", "hasar"):
            datos = bytes([sec & 0xFF]) + comando + b"".join(bytes([FS]) + c for c in campos)
        elif self.familia == "epson2":
            # A data byte that reads as a control byte goes after ESC.
            def escapar(c):
                return b"".join(bytes([ESC, b]) if b in (STX, ETX, ESC, FS) else bytes([b]) for b in c)

            campos = [escapar(c) for c in campos]
            primero = campos[0] if campos else b""
            datos = bytes([sec & 0xFF]) + primero + b"".join(bytes([FS]) + c for c in campos[1:])
        elif self.familia == "fiscat":
            estado = campo(paso.get("estado", "hex:000000000000"))
            cuerpo = bytes([sec & 0xFF]) + comando + bytes([TAB]) + b"".join(c + bytes([TAB]) for c in campos)
            cuerpo += bytes([EOT]) + estado + bytes([ENQ])
            largo = hex_fiscat("%04X" % (len(cuerpo) + 36))
            return bytes([SOH]) + largo + cuerpo + hex_fiscat("%04X" % (sum(largo + cuerpo) % 65536)) + bytes([ETX])
        else:  # bematech, bixolon: an acknowledgement
            return bytes([ACK])
        trama = bytes([STX]) + datos + bytes([ETX])
        chk = suma4(trama)
        if paso.get("checksum_malo"):
            chk = b"0000" if chk != b"0000" else b"0001"
        if "checksum_corto" in paso:
            chk = chk[: paso["checksum_corto"]]
        return trama + chk

    def hostil(self, paso, secuencia, comando):
        modo = paso["hostil"]
        cada = paso.get("cada_ms", 0) / 1000.0
        fin = time.monotonic() + paso.get("duracion_ms", 10000) / 1000.0
        relleno = {"bytes": b"A", "sin_etx": b"0", "dc2": bytes([0x12])}[modo]
        if modo == "sin_etx":
            os.write(self.fd, bytes([STX, (secuencia or 0) & 0xFF]) + comando + bytes([FS]))
        bloque = relleno if cada else relleno * 1024
        while time.monotonic() < fin:
            os.write(self.fd, bloque)
            if cada:
                select.select([], [], [], cada)

    def sumar(self, comando, campos):
        if comando == b"\x60" and len(campos) > 2:
            self.letra = campos[2].decode("latin-1")
            self.suma = decimal.Decimal(0)
        elif comando == b"b" and len(campos) > 3 and self.letra:
            cantidad = decimal.Decimal(int(campos[1])) / 1000
            precio = decimal.Decimal(int(campos[2])) / 10000
            linea = cantidad * precio
            if self.letra == "A":
                linea *= 1 + decimal.Decimal(int(campos[3])) / 10000
            self.suma += -linea if campos[4] == b"m" else linea
        return str(self.suma.quantize(decimal.Decimal("0.01"), rounding=decimal.ROUND_HALF_UP))

    def correr(self):
        n = 0
        while True:
            secuencia, comando, campos, ok, crudo = self.trama()
            registro = {
                "secuencia": secuencia,
                "comando": comando.hex().upper(),
                "campos": [c.hex().upper() for c in campos],
                "checksum_ok": ok,
                "trama": crudo.hex().upper(),
                "acks": self.acks,
            }
            self.acks = 0
            if self.familia == "epson":
                registro["total"] = self.sumar(comando, campos)
            self.registro.write(json.dumps(registro) + "\n")
            self.registro.flush()
            primero = registro["campos"][0] if registro["campos"] else ""
            propios = self.por_comando.get(registro["comando"] + "/" + primero) or self.por_comando.get(
                registro["comando"])
            if propios:
                paso = propios.pop(0)
            else:
                paso = self.pasos[n] if n < len(self.pasos) else self.defecto
                n += 1
            if paso.get("retraso_ms"):
                select.select([], [], [], paso["retraso_ms"] / 1000.0)
            if paso.get("silencio"):
                continue
            if paso.get("hostil"):
                self.hostil(paso, secuencia, comando)
                continue
            if paso.get("enq"):
                os.write(self.fd, bytes([ENQ]))
                continue
            os.write(self.fd, self.respuesta(paso, secuencia, comando))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--dispositivo", required=True)
    p.add_argument("--familia", required=True)
    p.add_argument("--guion", required=True)
    p.add_argument("--registro", required=True)
    args = p.parse_args()
    c = Controlador(args)
    c.registro.flush()
    try:
        c.correr()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
