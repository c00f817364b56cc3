#!/usr/bin/env bash
# make run: starts the built program against the local stand-in of the cloud
# API (tests/support/nube, demo company: operator admin@demo, password admin).
#
# The stand-in listens on a free port of 127.0.0.1 and stops when the program
# ends. When the settings already name another API address (not the maker's
# default and not a stand-in of an earlier run), no stand-in is started and
# the program talks to that address. Without a display the program runs
# under xvfb-run, and this script says so.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PROGRAMA="${KESTROVA_PROGRAMA:-$ROOT/build/run/src/kestrova}"
CONFIG="${XDG_CONFIG_HOME:-$HOME/.config}/Kestrova/config.json"
DEFECTO="https://api.kestrova.com/api/"

# Prints the first API address of the settings that is neither the default
# nor a loopback stand-in; with a second argument, writes that address over
# every default or loopback one instead, with a third, that world-time
# address over the public one (the clock check then stays on this computer),
# and with a fourth, that update address over the public one (the update
# check asks the stand-in, which has no update to offer).
ajustar_config() {
  python3 - "$CONFIG" "$DEFECTO" "$@" <<'PY'
import json, os, sys
ruta, defecto = sys.argv[1], sys.argv[2]
nueva = sys.argv[3] if len(sys.argv) > 3 else None
hora = sys.argv[4] if len(sys.argv) > 4 else None
actualizaciones = sys.argv[5] if len(sys.argv) > 5 else None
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

salida="$(mktemp)"
python3 "$ROOT/tests/support/nube/nube.py" --puerto 0 --datos "$ROOT/tests/support/nube/demo.json" --silencioso \
  >"$salida" 2>&1 </dev/null &
nube=$!
trap 'kill "$nube" 2>/dev/null || true; wait "$nube" 2>/dev/null || true; rm -f "$salida"' EXIT
puerto=""
for _ in $(seq 1 100); do
  puerto="$(sed -n 's/^PUERTO \([0-9]*\)$/\1/p' "$salida" | head -n1)"
  [ -n "$puerto" ] && break
  kill -0 "$nube" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$puerto" ]; then
  echo "run: el simulador de la nube no arrancó:" >&2
  cat "$salida" >&2
  exit 1
fi
api="http://127.0.0.1:$puerto/api/"
echo "run: simulador de la nube en $api (empresa demo: usuario admin@demo, contraseña admin)"
hora="http://127.0.0.1:$puerto"
actualizaciones="http://127.0.0.1:$puerto/descargas"
ajustar_config "$api" "$hora" "$actualizaciones"
export KESTROVA_URLAPI="$api"
export KESTROVA_URLHORAINTERNET="$hora"
export KESTROVA_URLACTUALIZACIONES="$actualizaciones"
set +e
correr "$@"
codigo=$?
set -e
echo "run: Kestrova terminó con código $codigo"
exit "$codigo"
