#!/usr/bin/env bash
# make run: starts the built program against the local stand-in of the cloud
# API (tests/support/nube, demo company: operator admin@demo, password admin)
# and the local stand-in of the tax authority (tests/support/afip), so that a
# demo sale gets its electronic invoice (CAE) in homologation.
#
# The tax-authority stand-in checks the logins against a test certificate:
# a key and a self-signed certificate made here with openssl into the data
# folder (afip-demo/, renewed when it is about to expire), which the cloud
# stand-in hands to the demo's point of sale. Both stand-ins listen on free
# ports of 127.0.0.1 and stop when the program ends. When the settings
# already name another API address (not the maker's default and not a
# stand-in of an earlier run), no stand-in is started and the program talks
# to that address. Without a display the program runs under xvfb-run, and
# this script says so.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PROGRAMA="${KESTROVA_PROGRAMA:-$ROOT/build/run/src/kestrova}"
DATOS="${XDG_CONFIG_HOME:-$HOME/.config}/Kestrova"
CONFIG="$DATOS/config.json"
DEFECTO="https://api.kestrova.com/api/"

# Prints the first API address of the settings that is neither the default
# nor a loopback stand-in; with a second argument, writes that address over
# every default or loopback one instead, with a third, that world-time
# address over the public one (the clock check then stays on this computer),
# with a fourth, that update address over the public one, and with a fifth,
# the tax-authority stand-in's host in every tax-authority address that is
# the published one or a stand-in of an earlier run.
ajustar_config() {
  python3 - "$CONFIG" "$DEFECTO" "$@" <<'PY'
import json, os, sys
ruta, defecto = sys.argv[1], sys.argv[2]
nueva = sys.argv[3] if len(sys.argv) > 3 else None
hora = sys.argv[4] if len(sys.argv) > 4 else None
actualizaciones = sys.argv[5] if len(sys.argv) > 5 else None
afip = sys.argv[6] if len(sys.argv) > 6 else None
SERVICIOS_AFIP = {
    "AFIPWSAAProduccion": ("https://wsaa.afip.gov.ar/ws/services/LoginCms", "/prod/ws/services/LoginCms"),
    "AFIPWSAAHomologacion": ("https://wsaahomo.afip.gov.ar/ws/services/LoginCms", "/homo/ws/services/LoginCms"),
    "AFIPWSFEProduccion": ("https://servicios1.afip.gov.ar/wsfev1/service.asmx", "/prod/wsfev1/service.asmx"),
    "AFIPWSFEHomologacion": ("https://wswhomo.afip.gov.ar/wsfev1/service.asmx", "/homo/wsfev1/service.asmx"),
    "AFIPA5Produccion": ("https://aws.afip.gov.ar/sr-padron/webservices/personaServiceA5",
                         "/sr-padron/webservices/personaServiceA5"),
    "AFIPWSMTXCAProduccion": ("https://serviciosjava.afip.gob.ar/wsmtxca/services/MTXCAService",
                              "/prod/wsmtxca/services/MTXCAService"),
    "AFIPWSMTXCAHomologacion": ("https://fwshomo.afip.gov.ar/wsmtxca/services/MTXCAService",
                                "/homo/wsmtxca/services/MTXCAService"),
}
if not os.path.exists(ruta):
    sys.exit(0)
try:
    with open(ruta, encoding="utf-8") as f:
        datos = json.load(f)
except (OSError, ValueError):
    sys.exit(0)
def propia(url):
    return url in ("", defecto) or url.startswith("http://127.0.0.1:")
cambiado = False
for perfil in datos.values():
    if not isinstance(perfil, dict) or not isinstance(perfil.get("URLApi"), str):
        continue
    if not propia(perfil["URLApi"]):
        if nueva is None:
            print(perfil["URLApi"])
            sys.exit(0)
    elif nueva is not None and perfil["URLApi"] != nueva:
        perfil["URLApi"] = nueva
        cambiado = True
    for clave, publica, local in (("URLHoraInternet", "https://worldtimeapi.org", hora),
                                  ("URLActualizaciones", "https://www.kestrova.com/descargas", actualizaciones)):
        actual = str(perfil.get(clave, ""))
        if local is not None and actual != local and (actual in ("", publica) or actual.startswith("http://127.0.0.1:")):
            perfil[clave] = local
            cambiado = True
    for clave, (publica, camino) in SERVICIOS_AFIP.items():
        actual = str(perfil.get(clave, ""))
        local = None if afip is None else afip + camino
        if local is not None and actual != local and (actual in ("", publica) or actual.startswith("http://127.0.0.1:")):
            perfil[clave] = local
            cambiado = True
if cambiado:
    temporal = ruta + ".run.tmp"
    with open(temporal, "w", encoding="utf-8") as f:
        json.dump(datos, f, ensure_ascii=False, indent=2)
    os.replace(temporal, ruta)
PY
}

# The demo runs in the Argentine locale (amounts read "4.436,00"), generated
# by the set-up; KESTROVA_LOCALE names another one (KESTROVA_LOCALE= keeps the
# system's).
LOCALE_DEMO="${KESTROVA_LOCALE-es_AR.UTF-8}"
if [ -n "$LOCALE_DEMO" ]; then
  if locale -a 2>/dev/null | grep -qix "$(printf '%s' "$LOCALE_DEMO" | sed 's/UTF-8/utf8/I')"; then
    export LANG="$LOCALE_DEMO" LC_ALL="$LOCALE_DEMO"
  else
    echo "run: el idioma $LOCALE_DEMO no está generado en este equipo; se usa el del sistema" >&2
  fi
fi

correr() {
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no hay pantalla (DISPLAY vacío): Kestrova corre bajo xvfb-run, sin ventana visible"
    xvfb-run -a -s "-screen 0 1280x800x24" "$PROGRAMA" "$@"
  else
    "$PROGRAMA" "$@"
  fi
}

otra="$(ajustar_config)"
if [ -n "$otra" ]; then
  echo "run: la configuración usa la API $otra; no se inicia el simulador de la nube"
  correr "$@"
  exit $?
fi

# Starts one stand-in in the background (its output in a file of its own)
# and waits for its "PUERTO <n>" line; sets PID and PUERTO. The stand-ins
# end with this script (the trap below).
PIDS=()
SALIDAS=()
terminar() {
  local p
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -f "${SALIDAS[@]}"
}
trap terminar EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
arrancar() {
  local nombre="$1" salida
  shift
  salida="$(mktemp)"
  SALIDAS+=("$salida")
  python3 "$@" >"$salida" 2>&1 </dev/null &
  PID=$!
  PIDS+=("$PID")
  PUERTO=""
  for _ in $(seq 1 100); do
    PUERTO="$(sed -n 's/^PUERTO \([0-9]*\)$/\1/p' "$salida" | head -n1)"
    [ -n "$PUERTO" ] && return 0
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "run: el simulador $nombre no arrancó:" >&2
  cat "$salida" >&2
  exit 1
}

# The test key and certificate of the demo's electronic invoices: made once
# into the data folder (never kept in the sources), again when they are
# about to expire or missing.
CLAVES="$DATOS/afip-demo"
LLAVE="$CLAVES/llave.pem"
CERTIFICADO="$CLAVES/certificado.pem"
if [ ! -s "$LLAVE" ] || ! openssl x509 -checkend 86400 -noout -in "$CERTIFICADO" >/dev/null 2>&1; then
  mkdir -p "$CLAVES"
  chmod 700 "$CLAVES"
  (umask 077 && openssl req -x509 -newkey rsa:2048 -nodes -keyout "$LLAVE" -out "$CERTIFICADO" -days 365 \
     -subj "/CN=kestrova-demo/serialNumber=CUIT 30712345671" >/dev/null 2>&1) || {
    echo "run: openssl no pudo crear el certificado de prueba de la factura electrónica" >&2
    exit 1
  }
fi

arrancar "de ARCA" "$ROOT/tests/support/afip/afip.py" --puerto 0 --certificado "$CERTIFICADO"
afip="http://127.0.0.1:$PUERTO"
echo "run: simulador de ARCA (factura electrónica en homologación) en $afip"
arrancar "de la nube" "$ROOT/tests/support/nube/nube.py" --puerto 0 --datos "$ROOT/tests/support/nube/demo.json" \
  --afip "$LLAVE" "$CERTIFICADO" --silencioso
puerto="$PUERTO"
api="http://127.0.0.1:$puerto/api/"
echo "run: simulador de la nube en $api (empresa demo: usuario admin@demo, contraseña admin)"
hora="http://127.0.0.1:$puerto"
actualizaciones="http://127.0.0.1:$puerto/descargas"
ajustar_config "$api" "$hora" "$actualizaciones" "$afip"
export KESTROVA_URLAPI="$api"
export KESTROVA_URLHORAINTERNET="$hora"
export KESTROVA_URLACTUALIZACIONES="$actualizaciones"
export KESTROVA_URLAFIP="$afip"
set +e
correr "$@"
codigo=$?
set -e
echo "run: Kestrova terminó con código $codigo"
exit "$codigo"
