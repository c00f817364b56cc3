#!/usr/bin/env python3
"""Lists the units of src/ that include each other.

A unit is a header and its source file (data/uConexion.h and .cpp are the unit
data/uConexion). Unit A includes unit B when a file of A includes a header of
B. Units that reach each other through their includes (a pair A <-> B, or a
longer ring A -> B -> C -> A) are printed as one group. Pairs given with
--permitir (as "a:b", either order) are reported apart and do not fail the
check. Exit status 1 when any other group is found.
"""
import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def unidades(raiz):
    """Maps each unit of raiz to the set of units of raiz its files include."""
    incluye = {}
    for archivo in sorted(raiz.rglob("*")):
        if archivo.suffix not in (".h", ".cpp"):
            continue
        unidad = archivo.relative_to(raiz).with_suffix("").as_posix()
        destinos = incluye.setdefault(unidad, set())
        for ruta in INCLUDE.findall(archivo.read_text(encoding="utf-8", errors="replace")):
            # Includes are written from src/ ("data/uConexion.h"); a bare name
            # is taken relative to the including file's folder.
            if "/" not in ruta:
                ruta = (archivo.parent.relative_to(raiz) / ruta).as_posix()
            destino = pathlib.PurePosixPath(ruta).with_suffix("").as_posix()
            if destino != unidad:
                destinos.add(destino)
    return {u: {d for d in destinos if d in incluye} for u, destinos in incluye.items()}


def grupos(incluye):
    """The groups of two or more units that reach each other (Tarjan)."""
    orden, bajo, pila, enPila, resultado = {}, {}, [], set(), []

    def visitar(inicio):
        # Iterative depth-first walk: the include graph may be deep.
        trabajo = [(inicio, iter(sorted(incluye[inicio])))]
        orden[inicio] = bajo[inicio] = len(orden)
        pila.append(inicio)
        enPila.add(inicio)
        while trabajo:
            v, siguientes = trabajo[-1]
            w = next(siguientes, None)
            if w is not None:
                if w not in orden:
                    orden[w] = bajo[w] = len(orden)
                    pila.append(w)
                    enPila.add(w)
                    trabajo.append((w, iter(sorted(incluye[w]))))
                elif w in enPila:
                    bajo[v] = min(bajo[v], orden[w])
                continue
            trabajo.pop()
            if trabajo:
                bajo[trabajo[-1][0]] = min(bajo[trabajo[-1][0]], bajo[v])
            if bajo[v] == orden[v]:
                grupo = []
                while True:
                    w = pila.pop()
                    enPila.discard(w)
                    grupo.append(w)
                    if w == v:
                        break
                if len(grupo) > 1:
                    resultado.append(sorted(grupo))

    for unidad in sorted(incluye):
        if unidad not in orden:
            visitar(unidad)
    return sorted(resultado)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("raiz", nargs="?", default=pathlib.Path(__file__).resolve().parent.parent / "src")
    p.add_argument("--permitir", action="append", default=[], metavar="A:B")
    args = p.parse_args()

    permitidos = {frozenset(par.split(":", 1)) for par in args.permitir}
    falla = False
    for grupo in grupos(unidades(pathlib.Path(args.raiz))):
        if frozenset(grupo) in permitidos:
            print("permitido: " + " <-> ".join(grupo))
        else:
            print(" <-> ".join(grupo))
            falla = True
    return 1 if falla else 0


if __name__ == "__main__":
    sys.exit(main())
