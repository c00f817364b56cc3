#!/usr/bin/env python3
"""Writes demo.json, the cloud stand-in's fixture: a small demo company.

The model definitions come from our entity record classes, through the
exportar_modelos tool (tests/support/tools/exportar_modelos.cpp), so the
stand-in serves exactly the columns our local tables have:

    cmake --build <build> --target exportar_modelos
    python3 tests/support/nube/generar_demo.py <build>/tests/exportar_modelos

(or pass a JSON file saved from the tool's output instead of the program).
Everything else is fixed here and deterministic: rerunning gives the same
file.

Type mapping (declared SQL type -> LoopBack/PostgreSQL dataType), chosen so
that the station's reader of model definitions maps each one back to the
declared type: TEXT(36) of an id column -> "uuid"; TEXT(n) -> "varchar" with
"length" n; REAL -> "double precision"; INTEGER -> "integer"; BLOB -> "blob";
a bare TEXT -> "varchar" without length.
"""

import hashlib
import json
import os
import re
import subprocess
import sys
import uuid

AQUI = os.path.dirname(os.path.abspath(__file__))
ID_EMPRESA = "7d3f6c2e-1a4b-4c5d-8e9f-0a1b2c3d4e5f"  # also in NubePrueba.cpp
ESPACIO = uuid.UUID("0b7e7a52-4a57-4f3e-9d0c-6b9a8f1e2d3c")
SELLO_DATOS = "2025-06-01T12:00:00.000Z"
SELLO_ESQUEMA = "2025-01-01T00:00:00.000Z"

# Table names as the cloud spells them in its Modelos rows.
NOMBRE_API = {
    "Comprasitems": "ComprasItems", "Depositoxptovta": "DepositoXPtoVta",
    "Impuestosxcompra": "ImpuestosXCompra", "Movstock": "MovStock", "Movstockitems": "MovStockItems",
    "Productosextendido": "ProductosExtendido", "Productosxproveedor": "ProductosXProveedor",
    "Tiposmovstock": "TiposMovStock", "Permisosxrol": "PermisosXRol", "Puntosventa": "PuntosVenta",
    "Billetesxmovcaja": "BilletesXMovCaja", "Cuotasxcondpago": "CuotasXCondPago", "Movcaja": "MovCaja",
    "Pedidositems": "PedidosItems", "Pedidosstock": "PedidosStock", "Tiposcliente": "TiposCliente",
    "Tiposcondpago": "TiposCondPago", "Tiposcondventa": "TiposCondVenta", "Tiposmovcaja": "TiposMovCaja",
    "Ventasitems": "VentasItems", "Ventasstock": "VentasStock",
}
# Sync kinds: master data 1 (downloaded), the station's log 2 (uploaded),
# rows the stations also write 3 (both ways).
KIND_2 = {"Registro", "Fperrores"}
KIND_3 = {"Ventas", "Ventasitems", "Ventasstock", "Movcaja", "Cajas", "Movstock", "Movstockitems", "Compras",
          "Comprasitems", "Impuestosxcompra", "Stockenfecha", "Pedidos", "Pedidositems", "Pedidosstock",
          "Billetesxmovcaja", "Clientes", "Configuracion", "Secuencias", "PedidosXProveedor",
          "DetallePedidosXProveedor"}
# Local-only tables and tables reached only through the API: no Modelos row.
SIN_MODELO_SINCRO = {"Renglones", "Giftcards", "Movpuntos"}

# Cloud tables the station has no record class for, described here as the
# exporting tool describes the others, each with its Modelos row (master
# data, downloaded). WebApps: the web applications the main window's header
# offers (name and address); the demo company has none, so no button is
# shown and nothing is fetched.
# The number of tables of the restaurant floor (the company's setting): the
# demo company serves 20 tables besides its counter.
COLUMNAS_EXTRA = {"Empresas": [{"nombre": "icantidaddemesas", "tipo": "INTEGER", "noNulo": False}]}
DESCRIPTORES_PROPIOS = [
    {"tabla": "WebApps", "clave": "id", "columnas": [
        {"nombre": "id", "tipo": "TEXT(36)", "noNulo": True},
        {"nombre": "idempresa", "tipo": "TEXT(36)", "noNulo": True},
        {"nombre": "snombre", "tipo": "TEXT(100)", "noNulo": False},
        {"nombre": "surl", "tipo": "TEXT(250)", "noNulo": False},
        {"nombre": "soperadorcreacion", "tipo": "TEXT(50)", "noNulo": False},
        {"nombre": "fcreacion", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "soperadormodificacion", "tipo": "TEXT(50)", "noNulo": False},
        {"nombre": "fmodificacion", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "insertedon", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "updatedon", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "deletedon", "tipo": "TEXT(36)", "noNulo": False},
    ]},
    # The orders to suppliers and their lines, written by the stations
    # (kind 3).
    {"tabla": "PedidosXProveedor", "clave": "id", "columnas": [
        {"nombre": "id", "tipo": "TEXT(36)", "noNulo": True},
        {"nombre": "idempresa", "tipo": "TEXT(36)", "noNulo": True},
        {"nombre": "idsucursal", "tipo": "INTEGER", "noNulo": False},
        {"nombre": "srazonsocial", "tipo": "TEXT(250)", "noNulo": False},
        {"nombre": "idproveedor", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "fcreacion", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "fmodificacion", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "fanulacion", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "fpedido", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "fpreparacion", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "fenvio", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "fentrega", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "rtotneto", "tipo": "REAL", "noNulo": False},
        {"nombre": "rtotdescuento", "tipo": "REAL", "noNulo": False},
        {"nombre": "rtotimpuestos", "tipo": "REAL", "noNulo": False},
        {"nombre": "rtotbruto", "tipo": "REAL", "noNulo": False},
        {"nombre": "scondpago", "tipo": "TEXT(10)", "noNulo": False},
        {"nombre": "scondventa", "tipo": "TEXT(10)", "noNulo": False},
        {"nombre": "sestado", "tipo": "TEXT(50)", "noNulo": False},
        {"nombre": "banulado", "tipo": "TEXT(1)", "noNulo": False},
        {"nombre": "insertedon", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "updatedon", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "deletedon", "tipo": "TEXT(36)", "noNulo": False},
    ]},
    {"tabla": "DetallePedidosXProveedor", "clave": "id", "columnas": [
        {"nombre": "id", "tipo": "TEXT(36)", "noNulo": True},
        {"nombre": "idpedido", "tipo": "TEXT(36)", "noNulo": True},
        {"nombre": "idempresa", "tipo": "TEXT(36)", "noNulo": True},
        {"nombre": "idsucursal", "tipo": "INTEGER", "noNulo": False},
        {"nombre": "idnumlinea", "tipo": "INTEGER", "noNulo": False},
        {"nombre": "idproducto", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "idproveedor", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "rcantidad", "tipo": "REAL", "noNulo": False},
        {"nombre": "rprecioneto", "tipo": "REAL", "noNulo": False},
        {"nombre": "rpreciou", "tipo": "REAL", "noNulo": False},
        {"nombre": "rneto", "tipo": "REAL", "noNulo": False},
        {"nombre": "rdescuentos", "tipo": "REAL", "noNulo": False},
        {"nombre": "rimpuestos", "tipo": "REAL", "noNulo": False},
        {"nombre": "rporciva", "tipo": "REAL", "noNulo": False},
        {"nombre": "rporcdgr", "tipo": "REAL", "noNulo": False},
        {"nombre": "rvalorimpinterno", "tipo": "REAL", "noNulo": False},
        {"nombre": "rtotal", "tipo": "REAL", "noNulo": False},
        {"nombre": "soperadorcreacion", "tipo": "TEXT(100)", "noNulo": False},
        {"nombre": "insertedon", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "updatedon", "tipo": "TEXT(36)", "noNulo": False},
        {"nombre": "deletedon", "tipo": "TEXT(36)", "noNulo": False},
    ]},
]


def gid(*partes):
    return str(uuid.uuid5(ESPACIO, "/".join(str(p) for p in partes)))


def md5(t):
    return hashlib.md5(t.encode("utf-8")).hexdigest()


def tipo_api(col, tipo):
    t = tipo.strip().upper()
    m = re.fullmatch(r"TEXT\((\d+)\)", t)
    if m:
        largo = int(m.group(1))
        if largo == 36 and (col == "id" or col.startswith("id")):
            return "string", "uuid", largo
        return "string", "varchar", largo
    if t == "TEXT":
        return "string", "varchar", None
    if t == "REAL":
        return "number", "double precision", None
    if t == "INTEGER":
        return "number", "integer", None
    if t == "BLOB":
        return "buffer", "blob", None
    raise SystemExit("unknown declared type %r of column %s" % (tipo, col))


def definicion_modelo(desc):
    props = {}
    for c in desc["columnas"]:
        nombre = c["nombre"]
        tipo, dato, largo = tipo_api(nombre, c["tipo"])
        p = {"type": tipo, "required": bool(c["noNulo"])}
        if largo is not None:
            p["length"] = largo
        if nombre == desc["clave"]:
            p["id"] = 1
        p["postgresql"] = {"columnName": nombre, "dataType": dato,
                           "nullable": "NO" if c["noNulo"] else "YES"}
        props[nombre.lower()] = p
    return {"name": desc["tabla"], "base": "PersistedModel", "idInjection": False,
            "options": {"validateUpsert": True},
            "postgresql": {"schema": "public", "table": desc["tabla"].lower()},
            "properties": props}


class Filas:
    """Builds full rows: every column of the table, given values first, NOT
    NULL columns defaulted by type, the rest null."""

    def __init__(self, descriptores):
        self.desc = {d["tabla"]: d for d in descriptores}
        self.filas = {}
        self.n = 0

    def agregar(self, tabla, **valores):
        d = self.desc[tabla]
        self.n += 1
        fila = {}
        for c in d["columnas"]:
            col = c["nombre"].lower()
            if col in valores:
                v = valores[col]
            elif col == "id":
                v = gid(tabla, len(self.filas.get(tabla, [])) + 1)
            elif col == "idempresa":
                v = ID_EMPRESA
            elif col in ("insertedon", "updatedon"):
                # One second apart per row, in fixture order.
                s = self.n
                v = "2025-05-%02dT%02d:%02d:%02d.000Z" % (1 + s // 86400, (s // 3600) % 24, (s // 60) % 60, s % 60)
            elif col in ("soperadorcreacion", "soperadormodificacion"):
                v = "admin"
            elif col == "bactivo":
                v = "T"
            elif c["noNulo"]:
                tipo, _, _ = tipo_api(col, c["tipo"])
                v = 0 if tipo == "number" else ("F" if col.startswith("b") else "")
            else:
                v = None
            fila[col] = v
        desconocidas = set(valores) - set(fila)
        if desconocidas:
            raise SystemExit("%s has no columns %s" % (tabla, sorted(desconocidas)))
        self.filas.setdefault(tabla, []).append(fila)
        return fila


FAMILIAS = [("Almacen", 21.0), ("Bebidas", 21.0), ("Lacteos", 10.5), ("Panaderia", 10.5), ("Limpieza", 21.0)]
PRODUCTOS = {
    "Almacen": ["Arroz largo fino 1 kg", "Fideos tirabuzon 500 g", "Harina 000 1 kg", "Azucar 1 kg",
                "Yerba mate 1 kg", "Aceite girasol 900 ml", "Sal fina 500 g", "Cafe molido 250 g",
                "Te en saquitos x 25", "Lentejas 400 g", "Pure de tomate 520 g",
                "Aceitunas verdes 200 g"],
    "Bebidas": ["Agua mineral 1,5 l", "Gaseosa cola 2,25 l", "Gaseosa lima 2,25 l", "Jugo naranja 1 l",
                "Cerveza rubia 473 ml", "Vino tinto 750 ml", "Agua saborizada 1,5 l", "Soda 2 l",
                "Energizante 250 ml", "Gaseosa cola 500 ml"],
    "Lacteos": ["Leche entera 1 l", "Leche descremada 1 l", "Yogur bebible 1 l", "Queso cremoso kg",
                "Manteca 200 g", "Dulce de leche 400 g", "Crema de leche 200 ml", "Queso rallado 150 g",
                "Yogur firme 190 g", "Leche chocolatada 1 l"],
    "Panaderia": ["Pan frances kg", "Medialunas docena", "Facturas surtidas docena", "Pan lactal",
                  "Bizcochos de grasa 200 g", "Galletitas de agua 300 g", "Budin de vainilla",
                  "Prepizza x 2", "Tapas de empanada x 12"],
    "Limpieza": ["Detergente 500 ml", "Lavandina 1 l", "Jabon en polvo 800 g", "Suavizante 900 ml",
                 "Esponja multiuso", "Papel higienico x 4", "Rollo de cocina x 3", "Limpiador piso 900 ml",
                 "Bolsas de residuo x 10", "Jabon de tocador"],
}


# The everyday products a cashier reaches from the quick-access tiles.
FAVORITOS = {"Leche entera 1 l", "Pan frances kg", "Gaseosa cola 2,25 l", "Yerba mate 1 kg", "Azucar 1 kg",
             "Agua mineral 1,5 l", "Medialunas docena", "Cerveza rubia 473 ml", "Arroz largo fino 1 kg",
             "Fideos tirabuzon 500 g", "Aceite girasol 900 ml", "Detergente 500 ml"}
# The moment of the stock snapshot, before any sale of the demo company.
SELLO_STOCK = "2025-06-01T00:00:00.000Z"


def construir(descriptores):
    f = Filas(descriptores)
    tablas = [d["tabla"] for d in descriptores]

    f.agregar("Empresas", id=ID_EMPRESA, srazonsocial="Kestrova Demo S.A.", sdominio="demo",
              sdomicilio="Av. Siempre Viva 742", scondicioniva="Responsable Inscripto", scuit="30-71234567-1",
              slocalidad="Cordoba", ssimbolomoneda="$", icantidaddecimales=2, sprovincia="Cordoba",
              spais="ARGENTINA", scurrencycode="ARS", imesesstock=3, snombrefantasia="Kestrova Demo",
              singresosbrutos="901-123456-7", siniciodeactividades="2020-03-01", itimezoneoffset=-3,
              bnorepetircodigos="T", busarprecioneto="F", ilistadepreciosorder=1, itemaorder=1,
              rmontomaximoticket=99999999, rmontomaximoticketconsumidorfinal=99999999,
              rpoliticaderedondeocompras=0.1, sencabezado1="Kestrova Demo S.A.", spie="Gracias por su compra",
              icantidaddemesas=20)
    f.agregar("Sucursales", idsucursal=1, sdescripcion="Casa Central", sdomicilio="Av. Siempre Viva 742",
              slocalidad="Cordoba", sprovincia="Cordoba", spais="ARGENTINA", stelefonosucursal="0351-4000000",
              ilistadepreciospredeterminada=1, bnoverproductosconpreciocero="F")
    f.agregar("Puntosventa", idsucursal=1, idpv=1, sdescripcion="Caja 1", sdomicilio="Av. Siempre Viva 742",
              slocalidad="Cordoba", sprovincia="Cordoba", spais="ARGENTINA", itipo=1, rtopedescuento=10,
              bfeenproduccion="F")
    f.agregar("Depositos", iddeposito=1, sdescripcion="Deposito central", sdomicilio="Av. Siempre Viva 742")
    f.agregar("Depositoxptovta", iddeposito=1, idpv=1)
    # Data version 11: the cloud has instalment plans (CuotasXCondPago).
    f.agregar("Parametros", idpv=1, isegundosentresincro=300, sformatofecha="dd/mm/yyyy", sversion="11",
              bagruparproductosidenticos=1, bpuedeeditarpreciounitario=1, bpuedeeditarcantidad=1,
              bpermitecantidadesnegativas=0, bforzarloginalcerrarcaja="F")

    rol = f.agregar("Roles", srol="Administrador", sdescripcion="Acceso completo")
    for permiso in ("Ventas", "Caja", "Productos", "Clientes", "Stock", "Configuracion", "Reportes"):
        f.agregar("Permisosxrol", idrol=rol["id"], spermiso=permiso, sdescripcion="Permiso de " + permiso,
                  bpermitido="T", idtabla=permiso, bpuedeeditar="T", bpuedeagregar="T", bpuedeeliminar="T")
    f.agregar("Operadores", soperador="admin", sclave=md5("admin"), snombre="Admin", sapellido="Demo",
              semail="admin@demo.com", idrol=rol["id"], rtopedescuento=100, icodigosupervisor=1234,
              idsucursal=1)

    iva = {}
    for i, (nombre, porc, tipo) in enumerate([("IVA 21%", 21.0, 5), ("IVA 10.5%", 10.5, 4), ("IVA 0%", 0.0, 3),
                                              ("Percepcion IIBB", 3.0, 2)]):
        fila = f.agregar("Impuestos", simpuesto=nombre, rporc=porc, idtipoimpuesto=tipo, itipo=1 if i < 3 else 2)
        iva[porc] = fila
    familias = {}
    for i, (nombre, _) in enumerate(FAMILIAS):
        familias[nombre] = f.agregar("Familias", sfamilia=nombre, bfavorito="T" if i < 2 else "F", iorden=i + 1)

    n = 0
    for fam, porc in FAMILIAS:
        for nombre in PRODUCTOS[fam]:
            n += 1
            precio = round(150 + (n * 137) % 4850, 2) + (0.5 if n % 3 == 0 else 0)
            precios = {"rpreciou": precio}
            for k in range(2, 10):
                precios["rpreciou%d" % k] = round(precio * (1 + 0.05 * (k - 1)), 2)
            pesable = nombre.endswith(" kg")
            # Products sold by the kilogram (not the 1 kg packages) carry
            # five-digit codes, 1 and the product's number: the scale label
            # of the default layout holds the product code in five digits
            # (positions 3 to 7).
            por_kilo = pesable and not nombre[:-3].rstrip()[-1:].isdigit()
            f.agregar("Productos", scodproducto=("1%04d" if por_kilo else "%04d") % n, sean="779%010d" % (1000 + n * 7),
                      snombre=nombre, rcostou=round(precio * 0.6, 2), rmargenganancia=66.67,
                      rporciva=porc, rporcdgr=0, rvalorimpinterno=0, stipoproducto="P",
                      bfavorito="T" if nombre in FAVORITOS else "F", sfamilia=fam, idfamilia=familias[fam]["id"],
                      rtopedescuento=10, besfraccionado="T" if pesable else "F", idecimales=3 if pesable else 0,
                      bivaexento="F", rstock=float(20 + n % 17), rstockminimo=5, brg532923="F",
                      bpublicarweb="F", icanventas=0, **precios)
    # Two dishes for the kitchen (tag 1): a counter sale of them makes a
    # kitchen order, a table's lines go to the kitchen.
    for nombre, precio in (("Empanada de carne", 900.0), ("Pizza muzzarella", 7500.0)):
        n += 1
        precios = {"rpreciou": precio}
        for k in range(2, 10):
            precios["rpreciou%d" % k] = round(precio * (1 + 0.05 * (k - 1)), 2)
        f.agregar("Productos", scodproducto="%04d" % n, sean="779%010d" % (1000 + n * 7), snombre=nombre,
                  rcostou=round(precio * 0.6, 2), rmargenganancia=66.67, rporciva=10.5, rporcdgr=0,
                  rvalorimpinterno=0, stipoproducto="P", bfavorito="F", sfamilia="Panaderia",
                  idfamilia=familias["Panaderia"]["id"], rtopedescuento=10, besfraccionado="F", idecimales=0,
                  bivaexento="F", rstock=50.0, rstockminimo=5, brg532923="F", bpublicarweb="F", icanventas=0,
                  itag=1, **precios)
    # The stock snapshot of the depot: each product's stock as counted before
    # the first sale. Its rows carry no insertion time: the stand-in stamps
    # them when it starts, so the station's download of the recent stock
    # history brings them.
    for p in f.filas["Productos"]:
        f.agregar("Stockenfecha", iddeposito=1, idproducto=p["id"], fstock=SELLO_STOCK, rstock=p["rstock"],
                  insertedon=None, updatedon=None)

    tipos_cliente = [f.agregar("Tiposcliente", stipocliente=t) for t in ("Consumidor final", "Mayorista",
                                                                           "Empresa")]
    vendedores = [f.agregar("Vendedores", scodvendedor=c, sapellido=a, snombre=nm, idsucursal=1)
                  for c, a, nm in (("1", "Gomez", "Laura"), ("2", "Perez", "Martin"))]
    clientes = [
        ("0", "Consumidor Final", "Consumidor Final", "", 0.0, 0),
        ("1", "Cliente Mostrador", "Responsable Inscripto", "30-70000001-6", 0.0, 0),
        ("2", "Cliente Cuenta Corriente", "Responsable Monotributo", "20-30111222-0", 50000.0, 1),
        ("100", "Almacen Don Pedro", "Responsable Inscripto", "30-71111112-4", 100000.0, 1),
        ("101", "Kiosco La Esquina", "Responsable Monotributo", "20-28222333-4", 20000.0, 0),
        ("102", "Distribuidora Norte S.R.L.", "Responsable Inscripto", "30-72222222-5", 250000.0, 2),
    ]
    saldos = {}
    for i, (cod, razon, cond, cuit, limite, tipo) in enumerate(clientes):
        # The final consumer has the generic document an electronic invoice
        # names when the buyer is not identified.
        c = f.agregar("Clientes", scodcliente=cod, srazonsocial=razon, scondicioniva=cond, scuit=cuit or None,
                      sdocumento=None if cuit else "99999999",
                      sdomicilio="Calle %d" % (100 + i), slocalidad="Cordoba", sprovincia="Cordoba",
                      bcredito="T" if limite > 0 else "F", rlimitecredito=limite, ilistadeprecios=1,
                      rtopedescuento=0, idtipocliente=tipos_cliente[tipo]["id"],
                      idvendedor=vendedores[i % 2]["id"], bfidelizar="F")
        if limite > 0:
            saldos[c["id"]] = {"totventas": -round(limite * 0.15, 2), "totmovcaja": round(limite * 0.05, 2),
                               "limitecredito": limite}

    # The cards of the collection screen (cash is a medium of its own): a
    # debit card (type 1) and a credit card (type 2) with instalment plans.
    for cod, desc, tipo in (("TD", "Tarjeta de debito", 1), ("TC", "Tarjeta de credito", 2)):
        f.agregar("Tiposcondpago", scondpago=cod, sdescripcion=desc, itipo=tipo)
    for cuota, coef in ((1, 1.0), (3, 1.15), (6, 1.3)):
        f.agregar("Cuotasxcondpago", scondpago="TC", icuota=cuota, rcoeficiente=coef)
    # The sale conditions the checkout writes and reads: "CDO" cash, "CRE" credit.
    for cod, desc, contado in (("CDO", "Contado", "T"), ("CRE", "Cuenta corriente", "F")):
        f.agregar("Tiposcondventa", scondventa=cod, sdescripcion=desc, bcontado=contado)
    for desc, signo, tipo in (("Apertura de caja", 1, 1), ("Ingreso de efectivo", 1, 2), ("Retiro de efectivo", -1, 3),
                              ("Cobranza cuenta corriente", 1, 4), ("Pago a proveedor", -1, 5)):
        f.agregar("Tiposmovcaja", stipomovcaja=desc, isumaresta=signo, itipo=tipo)
    for desc, signo, tipo in (("Ingreso de mercaderia", 1, 1), ("Egreso de mercaderia", -1, 2),
                              ("Ajuste de inventario", 1, 3), ("Transferencia entre depositos", -1, 4)):
        f.agregar("Tiposmovstock", stipomovstock=desc, isumaresta=signo, itipo=tipo)
    billetes_ar = [10, 20, 50, 100, 200, 500, 1000, 2000, 10000, 20000]
    for v in billetes_ar:
        f.agregar("Billetes", sdescripcion="$ %d" % v, rvalor=float(v))

    # The server's Modelos rows: one per synchronised table.
    orden = 0
    for t in tablas:
        if t in SIN_MODELO_SINCRO:
            continue
        orden += 1
        kind = 2 if t in KIND_2 else 3 if t in KIND_3 else 1
        f.agregar("Modelos", idtabla=NOMBRE_API.get(t, t), itiposincro=kind, iordersincro=orden,
                  sdescripcion=NOMBRE_API.get(t, t), bvisible="T", ultimamodificaciondml=SELLO_DATOS,
                  ultimamodificacionddl=SELLO_ESQUEMA)

    return {
        "empresa": {"id": ID_EMPRESA, "cuenta": "demo", "srazonsocial": "Kestrova Demo S.A."},
        "usuarios": [
            {"id": 1, "username": "admin@demo", "password": "admin", "email": "admin@demo.com"},
            {"id": 2, "username": "inactivo@demo", "password": "inactivo", "email": "inactivo@demo.com",
             "estado": "inactivo"},
            {"id": 3, "username": "noverificado@demo", "password": "noverificado",
             "email": "noverificado@demo.com", "estado": "no_verificado"},
            # The cloud compares login names exactly: the account spelled with
            # a capital, as the shell's login tests type it, is a login of
            # its own.
            {"id": 4, "username": "admin@Demo", "password": "admin", "email": "admin-mayuscula@demo.com"},
        ],
        "tokenClima": "clima-demo",
        "billetesPorPais": {
            "ARGENTINA": [100, 200, 500, 1000],
            "URUGUAY": [100, 200, 500, 1000, 2000, 50, 20],
            "CHILE": [1000, 2000, 5000, 10000, 20000],
        },
        "saldos": saldos,
        "pedidos": [gid("Pedidos", "demo", 1), gid("Pedidos", "demo", 2)],
        "modelos": {d["tabla"]: definicion_modelo(d) for d in descriptores},
        "filas": f.filas,
    }


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    fuente = sys.argv[1]
    if os.access(fuente, os.X_OK) and not fuente.endswith(".json"):
        texto = subprocess.run([fuente], check=True, capture_output=True, text=True).stdout
    else:
        with open(fuente, encoding="utf-8") as fh:
            texto = fh.read()
    descriptores = json.loads(texto)
    # Columns the cloud's tables have beyond the row classes' own: the local
    # tables made from these models get them too.
    for d in descriptores:
        d["columnas"] += COLUMNAS_EXTRA.get(d["tabla"], [])
    propias = {d["tabla"] for d in DESCRIPTORES_PROPIOS}
    datos = construir([d for d in descriptores if d["tabla"] not in propias] + DESCRIPTORES_PROPIOS)
    destino = os.path.join(AQUI, "demo.json")
    with open(destino, "w", encoding="utf-8") as fh:
        # One model and one row per line: small, and readable in a diff.
        fh.write("{\n")
        claves = list(datos)
        for i, k in enumerate(claves):
            fin = "," if i + 1 < len(claves) else ""
            v = datos[k]
            if k in ("modelos", "filas"):
                fh.write(json.dumps(k) + ": {\n")
                sub = list(v)
                for j, s in enumerate(sub):
                    fin2 = "," if j + 1 < len(sub) else ""
                    if k == "modelos":
                        fh.write("  " + json.dumps(s) + ": " + json.dumps(v[s], ensure_ascii=False,
                                                                      separators=(",", ":")) + fin2 + "\n")
                    else:
                        fh.write("  " + json.dumps(s) + ": [\n")
                        for m, fila in enumerate(v[s]):
                            fin3 = "," if m + 1 < len(v[s]) else ""
                            fh.write("   " + json.dumps(fila, ensure_ascii=False, separators=(",", ":")) + fin3 + "\n")
                        fh.write("  ]" + fin2 + "\n")
                fh.write("}" + fin + "\n")
            else:
                fh.write(json.dumps(k) + ": " + json.dumps(v, ensure_ascii=False, separators=(",", ":")) + fin + "\n")
        fh.write("}\n")
    print("%s: %d bytes" % (destino, os.path.getsize(destino)))


if __name__ == "__main__":
    main()
