#!/usr/bin/env bash
# Runs every fuzz program of a build folder for a bounded time each, on a
# corpus kept in the build folder and seeded with a few valid inputs, and
# fails on the first finding (the crashing input is left under hallazgos/).
#
#   fuzz/ejecutar.sh <build/fuzz> [seconds per program]
set -euo pipefail

BUILD="$1"
SEGUNDOS="${2:-30}"
CORPUS="$BUILD/corpus"
HALLAZGOS="$BUILD/hallazgos"
mkdir -p "$CORPUS" "$HALLAZGOS"

# A few valid inputs per program, so the fuzzer starts inside each format.
python3 - "$CORPUS" <<'PY'
import gzip, io, json, os, sys, zipfile, zlib
raiz = sys.argv[1]
def semilla(programa, nombre, datos):
    carpeta = os.path.join(raiz, programa)
    os.makedirs(carpeta, exist_ok=True)
    ruta = os.path.join(carpeta, "semilla-" + nombre)
    if not os.path.exists(ruta):
        with open(ruta, "wb") as f:
            f.write(datos if isinstance(datos, bytes) else datos.encode("utf-8"))
filas = json.dumps([{"id": "a1", "sdescripcion": "Pan", "rprecio": 12.5, "insertedon": "2025-06-01T12:00:00.000Z"},
                    {"id": "a2", "sdescripcion": "Leche", "rprecio": 3, "updatedon": None}])
semilla("fuzz_json", "filas", filas)
semilla("fuzz_json", "anidado", '{"a":[1,{"b":[true,null,"x\\u0000y"]}],"a":2} // fin')
semilla("fuzz_registro", "filas", filas)
semilla("fuzz_configuracion", "perfil",
        '{"local":{"CodeBarDecimales":"2","Zoom":"100","PanelButtonSize":"1.25","Impresoras":"a\\nb"},"acme":{}}')
semilla("fuzz_balanza", "importe", b"\x02\x00\x00\x00\x00\x01\x02" + b"2001234015003")
semilla("fuzz_balanza", "suma", b"\x02\x00\x00\x00\x01\x04\x02" + b"2099998123454" + b"99998")
semilla("fuzz_textos", "moneda", "1.234,56")
semilla("fuzz_textos", "fecha", "2025-06-01T12:00:00.000-03:00")
semilla("fuzz_gzip", "gzip", gzip.compress(filas.encode()))
semilla("fuzz_gzip", "zlib", zlib.compress(filas.encode()))
b = io.BytesIO()
with zipfile.ZipFile(b, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("respaldo/datos.txt", "hola")
    z.writestr("respaldo/", "")
semilla("fuzz_zip", "respaldo", b.getvalue())
PY

programas=()
for p in "$BUILD"/fuzz/fuzz_*; do
  [ -f "$p" ] && [ -x "$p" ] && programas+=("$p")
done
if [ ${#programas[@]} -eq 0 ]; then
  echo "fuzz: no fuzz programs in $BUILD/fuzz" >&2
  exit 1
fi
for p in "${programas[@]}"; do
  n="$(basename "$p")"
  mkdir -p "$CORPUS/$n"
  echo "== $n (${SEGUNDOS}s)"
  # A finding (crash, sanitizer report, leak, time-out, memory beyond the
  # limit) ends the program with a non-zero status and fails the run.
  if ! "$p" -max_total_time="$SEGUNDOS" -timeout=20 -rss_limit_mb=3072 -max_len=65536 \
       -artifact_prefix="$HALLAZGOS/$n-" -print_final_stats=1 "$CORPUS/$n" >"$BUILD/$n.log" 2>&1; then
    tail -n 60 "$BUILD/$n.log" >&2
    echo "fuzz: $n found a fault; the input is under $HALLAZGOS" >&2
    exit 1
  fi
  grep -aE "^stat::number_of_executed_units|^Done " "$BUILD/$n.log" || true
done
echo "fuzz: no finding"
