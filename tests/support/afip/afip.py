#!/usr/bin/env python3
"""Local stand-in of the tax authority's WSAA, WSFEv1, WSMTXCA and registry A5.

Serves SOAP 1.1 on 127.0.0.1 only. The service is chosen by the path:
".../LoginCms" is WSAA, ".../wsfev1/service.asmx" WSFEv1 (any prefix, so a
test can tell production from homologation by it), ".../personaServiceA5"
the registry A5, ".../wsmtxca/services/MTXCAService" WSMTXCA.

WSAA verifies the signed request of loginCms with `openssl cms -verify`
against the test certificate (--certificado) and answers a login ticket
(token "TOKEN-<n>", sign "SIGN-<n>", twelve hours) or, when the signature
does not verify, a SOAP fault "CMS no valido". WSFEv1 answers FEDummy with
three "OK" and FECAESolicitar with an approval (CAE 76123456789012),
FECompUltimoAutorizado with number 15, FECompConsultar with an approved
voucher, FECAEAConsultar with no code, FECAEASolicitar with the code
31234567890123 valid to the fortnight's last day and FECAEARegInformativo
with every reported voucher approved under its own CAEA. WSMTXCA answers by the
request element: autorizarComprobante approves (CAE 76123456789013, expiry
2026-12-28), consultarUltimoComprobanteAutorizado gives 41,
consultarComprobante a stored voucher, dummy three "OK". A5
knows the tax id 20123456786 and faults "No existe persona con ese Id" for
any other.

Every WSFEv1 and WSMTXCA request is parsed and checked against the
services' schemas before it is answered (also when a test scripted the
answer): elements in the schema's order, each complex type's required
elements present, no element the schema does not know, WSFEv1 elements all
qualified with its namespace, WSMTXCA's request element qualified and its
children unqualified, no empty WSMTXCA list. A request that breaks a rule is
refused with a SOAP fault "Solicitud fuera del esquema: " + the reason and
the element's path; one that is not XML with "XML mal formado: ...".

As the services do, a voucher whose amounts do not add up at two decimals
is refused (also when a test scripted the answer): WSFEv1 (FECAESolicitar,
FECAEARegInformativo) answers "R" with the observation 10048 (ImpTotal is
not ImpTotConc + ImpNeto + ImpOpEx + ImpTrib + ImpIVA), 10061 (the AlicIva
bases do not sum to ImpNeto), 10062 (their amounts do not sum to ImpIVA),
10058 (the Tributos do not sum to ImpTrib) or 10059 (an amount with more
than two decimals); WSMTXCA (autorizarComprobante) answers "R" with the
error 1601 (an amount with more than two decimals), 1602 (importeSubtotal
is not gravado + noGravado + exento), 1603 (importeOtrosTributos is not the
sum of the other taxes) or 1604 (importeTotal is not subtotal + VAT
subtotals + other taxes). The refusal is kept under "rechazo" too.

The WSFEv1 ledger (off until /__control/libro turns it on) is the
service's own numbering: FECompUltimoAutorizado answers the last number of
the point of sale and type, FECAESolicitar authorises only the next one
(any other: Errors 10016) and stores the voucher with its receiver, date,
total, CAE and processing time (FchProceso, local time), FECompConsultar
answers a stored voucher (Errors 602 for another).

Control routes (plain JSON), used by AfipPrueba.h:
  POST /__control/respuesta  {"ruta": regex, "accion": regex of the SOAPAction
                              (optional), "cuerpo": text, "estado": 200,
                              "veces": 1, "demoraMs": 0}  scripted answer
  POST /__control/demora     {"ms": n}  delay of every WSAA answer
  GET  /__control/peticiones every request: ruta, soapaction, content_type,
                              cuerpo, rechazo (the fault of a request out
                              of the schema), and for loginCms cms_valido
                              and cms_contenido (the signed text, verified)
  POST /__control/limpiar    forgets the requests
  POST /__control/libro      {"ultimo": n} the ledger on, every point of
                              sale and type starting after n
  POST /__control/intruso    {"DocTipo": t, "DocNro": n, "ImpTotal": "x"}
                              another station's voucher, authorised just
                              before the next FECAESolicitar
  POST /__control/demoraCAE  {"ms": n} the next authorisation is stored at
                              once and answered n ms later
  POST /__control/cortarCAE  the next authorisation is stored and its
                              connection closed with no answer
  GET  /__control/comprobantes the ledger's vouchers, in order

    afip.py --puerto N --certificado CERT.pem

Prints "PUERTO <n>" once it listens. Standard library (and the openssl
command) only.
"""

import argparse
import base64
import datetime
import html
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ET
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
# Waits are select() on no file: time.sleep fails under faketime.
import select

SOBRE = ('<?xml version="1.0" encoding="utf-8"?>'
         '<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>{}</soap:Body>'
         '</soap:Envelope>')
FEV1 = "http://ar.gov.afip.dif.FEV1/"


def falla(texto):
    return 500, SOBRE.format('<soap:Fault><faultcode>soap:Server</faultcode><faultstring>{}</faultstring>'
                             '</soap:Fault>'.format(html.escape(texto)))


class Estado:
    def __init__(self, certificado):
        self.certificado = certificado
        self.lock = threading.Lock()
        self.peticiones = []
        self.guion = []
        self.demora_login = 0
        self.logins = 0
        self.libro = None  # {(PtoVta, CbteTipo): last number} when on
        self.ultimo_inicial = 0
        self.comprobantes = []
        self.intruso = None
        self.demora_cae = 0
        self.cortar_cae = False


def verificar_cms(certificado, firmado):
    """(valid, content) of the signed request, base64 without armour."""
    try:
        der = base64.b64decode("".join(firmado.split()), validate=True)
    except Exception:
        return False, ""
    with tempfile.TemporaryDirectory() as d:
        entrada = os.path.join(d, "tra.der")
        salida = os.path.join(d, "tra.xml")
        with open(entrada, "wb") as f:
            f.write(der)
        r = subprocess.run(["openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", entrada,
                            "-CAfile", certificado, "-purpose", "any", "-out", salida],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if r.returncode != 0 or not os.path.exists(salida):
            return False, ""
        with open(salida, "rb") as f:
            return True, f.read().decode("utf-8", "replace")


def respuesta_login(estado, cuerpo, registro):
    m = re.search(r"<(?:\w+:)?in0>(.*?)</(?:\w+:)?in0>", cuerpo, re.S)
    firmado = html.unescape(m.group(1)) if m else ""
    valido, contenido = verificar_cms(estado.certificado, firmado)
    registro["cms_valido"] = valido
    registro["cms_contenido"] = contenido
    if estado.demora_login:
        select.select([], [], [], estado.demora_login / 1000.0)
    if not valido:
        return falla("CMS no valido")
    with estado.lock:
        estado.logins += 1
        n = estado.logins
    ahora = datetime.datetime.now(datetime.timezone(datetime.timedelta(hours=-3)))
    vence = ahora + datetime.timedelta(hours=12)
    fmt = lambda t: t.isoformat(timespec="milliseconds")
    ticket = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<loginTicketResponse version="1.0">'
              '<header><source>CN=wsaahomo</source><destination>SERIALNUMBER=CUIT 20000000001</destination>'
              '<uniqueId>{n}</uniqueId><generationTime>{g}</generationTime><expirationTime>{v}</expirationTime>'
              '</header><credentials><token>TOKEN-{n}</token><sign>SIGN-{n}</sign></credentials>'
              '</loginTicketResponse>').format(n=n, g=fmt(ahora), v=fmt(vence))
    return 200, SOBRE.format('<loginCmsResponse xmlns="http://wsaa.view.sua.dvadac.desein.afip.gov">'
                             '<loginCmsReturn>{}</loginCmsReturn></loginCmsResponse>'.format(html.escape(ticket)))


def valor(cuerpo, nombre, defecto=""):
    m = re.search(r"<(?:\w+:)?{0}>([^<]*)</(?:\w+:)?{0}>".format(nombre), cuerpo)
    return m.group(1) if m else defecto


def vigencia_caea(periodo, orden):
    anio, mes = int(periodo[:4]), int(periodo[4:6])
    if orden == "1":
        return periodo + "15"
    siguiente = datetime.date(anio + mes // 12, mes % 12 + 1, 1)
    return (siguiente - datetime.timedelta(days=1)).strftime("%Y%m%d")


def respuesta_wsfe(accion, cuerpo):
    op = accion.strip('"')[len(FEV1):] if accion.strip('"').startswith(FEV1) else ""
    if op == "FECompUltimoAutorizado":
        r = "<PtoVta>{}</PtoVta><CbteTipo>{}</CbteTipo><CbteNro>15</CbteNro>".format(
            valor(cuerpo, "PtoVta", "0"), valor(cuerpo, "CbteTipo", "0"))
    elif op == "FECompConsultar":
        r = ("<ResultGet><Concepto>1</Concepto><DocTipo>99</DocTipo><DocNro>0</DocNro>"
             "<CbteDesde>{n}</CbteDesde><CbteHasta>{n}</CbteHasta><CbteFch>20261218</CbteFch>"
             "<ImpTotal>121</ImpTotal><Resultado>A</Resultado><CodAutorizacion>76123456789012</CodAutorizacion>"
             "<EmisionTipo>CAE</EmisionTipo><FchVto>20261228</FchVto><FchProceso>20261218101112</FchProceso>"
             "<PtoVta>{p}</PtoVta><CbteTipo>{t}</CbteTipo></ResultGet>").format(
            n=valor(cuerpo, "CbteNro", "0"), p=valor(cuerpo, "PtoVta", "0"), t=valor(cuerpo, "CbteTipo", "0"))
    elif op == "FECAEAConsultar":
        r = ("<Errors><Err><Code>602</Code><Msg>No existen datos en nuestros registros para los parametros "
             "ingresados.</Msg></Err></Errors>")
    elif op == "FECAEASolicitar":
        periodo, orden = valor(cuerpo, "Periodo", "202612"), valor(cuerpo, "Orden", "1")
        r = ("<ResultGet><CAEA>31234567890123</CAEA><Periodo>{p}</Periodo><Orden>{o}</Orden>"
             "<FchVigDesde>{p}01</FchVigDesde><FchVigHasta>{h}</FchVigHasta><FchTopeInf>{h}</FchTopeInf>"
             "<FchProceso>{p}01</FchProceso></ResultGet>").format(p=periodo, o=orden, h=vigencia_caea(periodo, orden))
    elif op == "FECAEARegInformativo":
        raiz = ET.fromstring(cuerpo.encode("utf-8"))
        q = lambda n: "{%s}%s" % (FEV1, n)
        pedido = raiz.find(".//" + q("FeCAEARegInfReq"))
        cab = pedido.find(q("FeCabReq")) if pedido is not None else None
        campo = lambda e, n, d="0": (e.findtext(q(n)) or d) if e is not None else d
        dets = pedido.findall("./%s/%s" % (q("FeDetReq"), q("FECAEADetRequest"))) if pedido is not None else []
        r = ("<FeCabResp><Cuit>30712345671</Cuit><PtoVta>{p}</PtoVta><CbteTipo>{t}</CbteTipo>"
             "<FchProceso>20261218</FchProceso><CantReg>{n}</CantReg><Resultado>A</Resultado>"
             "<Reproceso>N</Reproceso></FeCabResp><FeDetResp>").format(
            p=campo(cab, "PtoVta"), t=campo(cab, "CbteTipo"), n=len(dets))
        for d in dets:
            r += ("<FECAEADetResponse><Concepto>{c}</Concepto><DocTipo>{dt}</DocTipo><DocNro>{dn}</DocNro>"
                  "<CbteDesde>{de}</CbteDesde><CbteHasta>{ha}</CbteHasta><CbteFch>{f}</CbteFch>"
                  "<Resultado>A</Resultado><CAEA>{caea}</CAEA></FECAEADetResponse>").format(
                c=campo(d, "Concepto"), dt=campo(d, "DocTipo"), dn=campo(d, "DocNro"), de=campo(d, "CbteDesde"),
                ha=campo(d, "CbteHasta"), f=campo(d, "CbteFch", ""), caea=html.escape(campo(d, "CAEA", "")))
        r += "</FeDetResp>"
    elif op == "FEDummy":
        r = "<AppServer>OK</AppServer><DbServer>OK</DbServer><AuthServer>OK</AuthServer>"
    elif op == "FECAESolicitar":
        r = ("<FeCabResp><Cuit>30712345671</Cuit><PtoVta>3</PtoVta><CbteTipo>6</CbteTipo>"
             "<FchProceso>20261218</FchProceso><CantReg>1</CantReg><Resultado>A</Resultado>"
             "<Reproceso>N</Reproceso></FeCabResp><FeDetResp><FECAEDetResponse><Concepto>1</Concepto>"
             "<DocTipo>99</DocTipo><DocNro>0</DocNro><CbteDesde>16</CbteDesde><CbteHasta>16</CbteHasta>"
             "<CbteFch>20261218</CbteFch><Resultado>A</Resultado><CAE>76123456789012</CAE>"
             "<CAEFchVto>20261228</CAEFchVto></FECAEDetResponse></FeDetResp>")
    elif op:
        r = ""
    else:
        return falla("Server did not recognize the value of HTTP Header SOAPAction: " + accion)
    return 200, SOBRE.format('<{op}Response xmlns="{ns}"><{op}Result>{r}</{op}Result></{op}Response>'.format(
        op=op, ns=FEV1, r=r))


def respuesta_a5(cuerpo):
    m = re.search(r"<idPersona>(\d+)</idPersona>", cuerpo)
    if not m or m.group(1) != "20123456786":
        return falla("No existe persona con ese Id")
    return 200, SOBRE.format(
        '<ns2:getPersona_v2Response xmlns:ns2="http://a5.soap.ws.server.puc.sr/"><personaReturn>'
        '<datosGenerales><apellido>PEREZ</apellido><domicilioFiscal><codPostal>4400</codPostal>'
        '<descripcionProvincia>SALTA</descripcionProvincia><direccion>CASEROS 123</direccion>'
        '<idProvincia>17</idProvincia><localidad>SALTA CAPITAL</localidad><tipoDomicilio>FISCAL</tipoDomicilio>'
        '</domicilioFiscal><estadoClave>ACTIVO</estadoClave><idPersona>20123456786</idPersona>'
        '<nombre>JUAN</nombre><tipoClave>CUIT</tipoClave><tipoPersona>FISICA</tipoPersona></datosGenerales>'
        '<datosRegimenGeneral><actividad><descripcionActividad>VENTA AL POR MENOR</descripcionActividad>'
        '<idActividad>471100</idActividad><orden>1</orden><periodo>201901</periodo></actividad>'
        '<impuesto><descripcionImpuesto>GANANCIAS PERSONAS FISICAS</descripcionImpuesto>'
        '<idImpuesto>11</idImpuesto><periodo>201901</periodo></impuesto>'
        '<impuesto><descripcionImpuesto>IVA EXENTO</descripcionImpuesto><idImpuesto>32</idImpuesto>'
        '<periodo>201901</periodo></impuesto></datosRegimenGeneral>'
        '</personaReturn></ns2:getPersona_v2Response>')


MTXCA = "http://impl.service.wsmtxca.afip.gov.ar/service/"
SOAP_NS = "http://schemas.xmlsoap.org/soap/envelope/"

# ---- Schemas: each complex type is a sequence of (element, type, required,
# repeated); a type that is not a key of the table is a simple value.
R, O, N = True, False, "n"


def _lista(item, tipo, minimo=O):
    return [(item, tipo, minimo, N)]


_DET_FEV1 = [("Concepto", "i", R), ("DocTipo", "i", R), ("DocNro", "i", R), ("CbteDesde", "i", R),
             ("CbteHasta", "i", R), ("CbteFch", "s", O), ("ImpTotal", "d", R), ("ImpTotConc", "d", R),
             ("ImpNeto", "d", R), ("ImpOpEx", "d", R), ("ImpTrib", "d", R), ("ImpIVA", "d", R),
             ("FchServDesde", "s", O), ("FchServHasta", "s", O), ("FchVtoPago", "s", O), ("MonId", "s", O),
             ("MonCotiz", "d", O), ("CanMisMonExt", "s", O), ("CondicionIVAReceptorId", "i", O),
             ("CbtesAsoc", "ArrayOfCbteAsoc", O), ("Tributos", "ArrayOfTributo", O), ("Iva", "ArrayOfAlicIva", O),
             ("Opcionales", "ArrayOfOpcional", O), ("Compradores", "ArrayOfComprador", O),
             ("PeriodoAsoc", "Periodo", O), ("Actividades", "ArrayOfActividad", O)]
_AUTH = [("Auth", "FEAuthRequest", O)]
ESQUEMA_FEV1 = {
    "FEAuthRequest": [("Token", "s", O), ("Sign", "s", O), ("Cuit", "i", R)],
    "FECabRequest": [("CantReg", "i", R), ("PtoVta", "i", R), ("CbteTipo", "i", R)],
    "FECAEDetRequest": _DET_FEV1,
    "FECAEADetRequest": _DET_FEV1 + [("CAEA", "s", O), ("CbteFchHsGen", "s", O)],
    "ArrayOfFECAEDetRequest": _lista("FECAEDetRequest", "FECAEDetRequest"),
    "ArrayOfFECAEADetRequest": _lista("FECAEADetRequest", "FECAEADetRequest"),
    "FECAERequest": [("FeCabReq", "FECabRequest", O), ("FeDetReq", "ArrayOfFECAEDetRequest", O)],
    "FECAEARequest": [("FeCabReq", "FECabRequest", O), ("FeDetReq", "ArrayOfFECAEADetRequest", O)],
    "CbteAsoc": [("Tipo", "i", R), ("PtoVta", "i", R), ("Nro", "i", R), ("Cuit", "s", O), ("CbteFch", "s", O)],
    "ArrayOfCbteAsoc": _lista("CbteAsoc", "CbteAsoc"),
    "Tributo": [("Id", "i", R), ("Desc", "s", O), ("BaseImp", "d", R), ("Alic", "d", R), ("Importe", "d", R)],
    "ArrayOfTributo": _lista("Tributo", "Tributo"),
    "AlicIva": [("Id", "i", R), ("BaseImp", "d", R), ("Importe", "d", R)],
    "ArrayOfAlicIva": _lista("AlicIva", "AlicIva"),
    "Opcional": [("Id", "s", O), ("Valor", "s", O)],
    "ArrayOfOpcional": _lista("Opcional", "Opcional"),
    "Comprador": [("DocTipo", "i", R), ("DocNro", "i", R), ("Porcentaje", "d", R)],
    "ArrayOfComprador": _lista("Comprador", "Comprador"),
    "Periodo": [("FchDesde", "s", O), ("FchHasta", "s", O)],
    "Actividad": [("Id", "i", R)],
    "ArrayOfActividad": _lista("Actividad", "Actividad"),
    "FECompConsultaReq": [("CbteTipo", "i", R), ("CbteNro", "i", R), ("PtoVta", "i", R)],
    # The body element of each operation.
    "FECAESolicitar": _AUTH + [("FeCAEReq", "FECAERequest", O)],
    "FECompTotXRequest": _AUTH,
    "FEDummy": [],
    "FECompUltimoAutorizado": _AUTH + [("PtoVta", "i", R), ("CbteTipo", "i", R)],
    "FECompConsultar": _AUTH + [("FeCompConsReq", "FECompConsultaReq", O)],
    "FECAEARegInformativo": _AUTH + [("FeCAEARegInfReq", "FECAEARequest", O)],
    "FECAEASolicitar": _AUTH + [("Periodo", "i", R), ("Orden", "i", R)],
    "FECAEASinMovimientoConsultar": _AUTH + [("CAEA", "s", O), ("PtoVta", "i", R)],
    "FECAEASinMovimientoInformar": _AUTH + [("PtoVta", "i", R), ("CAEA", "s", O)],
    "FECAEAConsultar": _AUTH + [("Periodo", "i", R), ("Orden", "i", R)],
    "FEParamGetCotizacion": _AUTH + [("MonId", "s", O), ("FchCotiz", "s", O)],
    "FEParamGetCondicionIvaReceptor": _AUTH + [("ClaseCmp", "s", O)],
}
for _op in ("FEParamGetTiposTributos", "FEParamGetTiposMonedas", "FEParamGetTiposIva", "FEParamGetTiposOpcional",
            "FEParamGetTiposConcepto", "FEParamGetPtosVenta", "FEParamGetTiposCbte", "FEParamGetTiposDoc",
            "FEParamGetTiposPaises", "FEParamGetActividades"):
    ESQUEMA_FEV1[_op] = _AUTH

_COMPROBANTE = [
    ("codigoTipoComprobante", "i", R), ("numeroPuntoVenta", "i", R), ("numeroComprobante", "i", R),
    ("fechaEmision", "s", O), ("codigoTipoAutorizacion", "s", O), ("codigoAutorizacion", "i", O),
    ("fechaVencimiento", "s", O), ("codigoTipoDocumento", "i", O), ("numeroDocumento", "i", O),
    ("condicionIVAReceptor", "i", O), ("importeGravado", "d", O), ("importeNoGravado", "d", O),
    ("importeExento", "d", O), ("importeSubtotal", "d", R), ("importeOtrosTributos", "d", O),
    ("importeTotal", "d", R), ("codigoMoneda", "s", R), ("cotizacionMoneda", "d", O),
    ("cancelaEnMismaMonedaExtranjera", "s", O), ("observaciones", "s", O), ("codigoConcepto", "i", R),
    ("fechaServicioDesde", "s", O), ("fechaServicioHasta", "s", O), ("fechaVencimientoPago", "s", O),
    ("fechaHoraGen", "s", O), ("arrayComprobantesAsociados", "ArrayComprobantesAsociadosType", O),
    ("periodoComprobantesAsociados", "PeriodoComprobantesAsociadosType", O),
    ("arrayOtrosTributos", "ArrayOtrosTributosType", O), ("arrayItems", "ArrayItemsType", R),
    ("arraySubtotalesIVA", "ArraySubtotalesIVAType", O), ("arrayDatosAdicionales", "ArrayDatosAdicionalesType", O),
    ("arrayCompradores", "ArrayCompradoresType", O), ("arrayActividades", "ArrayActividadesType", O)]
_AUTH_MTX = [("authRequest", "AuthRequestType", R)]
ESQUEMA_MTXCA = {
    "AuthRequestType": [("token", "s", R), ("sign", "s", R), ("cuitRepresentada", "i", R)],
    "ComprobanteType": _COMPROBANTE,
    "ComprobanteAsociadoType": [("codigoTipoComprobante", "i", R), ("numeroPuntoVenta", "i", R),
                                ("numeroComprobante", "i", R), ("cuit", "i", O), ("fechaEmision", "s", O)],
    "ArrayComprobantesAsociadosType": _lista("comprobanteAsociado", "ComprobanteAsociadoType", R),
    "PeriodoComprobantesAsociadosType": [("fechaDesde", "s", R), ("fechaHasta", "s", R)],
    "OtroTributoType": [("codigo", "i", R), ("descripcion", "s", O), ("baseImponible", "d", R),
                        ("importe", "d", R)],
    "ArrayOtrosTributosType": _lista("otroTributo", "OtroTributoType", R),
    "ItemType": [("unidadesMtx", "i", O), ("codigoMtx", "s", O), ("codigo", "s", O), ("descripcion", "s", R),
                 ("cantidad", "d", O), ("codigoUnidadMedida", "i", R), ("precioUnitario", "d", O),
                 ("importeBonificacion", "d", O), ("codigoCondicionIVA", "i", R), ("importeIVA", "d", O),
                 ("importeItem", "d", R)],
    "ArrayItemsType": _lista("item", "ItemType", R),
    "SubtotalIVAType": [("codigo", "i", R), ("importe", "d", R)],
    "ArraySubtotalesIVAType": _lista("subtotalIVA", "SubtotalIVAType", R),
    "DatoAdicionalType": [("t", "i", R)] + [("c%d" % k, "s", O) for k in range(1, 7)],
    "ArrayDatosAdicionalesType": _lista("datoAdicional", "DatoAdicionalType", R),
    "CompradorType": [("codigoTipoDocumento", "i", R), ("numeroDocumento", "i", R), ("porcentaje", "d", R)],
    "ArrayCompradoresType": _lista("comprador", "CompradorType", R),
    "ActividadType": [("codigo", "i", R)],
    "ArrayActividadesType": _lista("actividad", "ActividadType", R),
    "SolicitudCAEAType": [("periodo", "i", R), ("orden", "i", R)],
    "ConsultaComprobanteRequestType": [("codigoTipoComprobante", "i", R), ("numeroPuntoVenta", "i", R),
                                       ("numeroComprobante", "i", R)],
    "ConsultaUltimoComprobanteAutorizadoRequestType": [("codigoTipoComprobante", "i", R),
                                                       ("numeroPuntoVenta", "i", R)],
    "ConsultaCondicionesIVARequestType": [("codigoTipoComprobante", "i", R)],
    # The request element of each operation.
    "autorizarComprobanteRequest": _AUTH_MTX + [("comprobanteCAERequest", "ComprobanteType", R)],
    "autorizarAjusteIVARequest": _AUTH_MTX + [("comprobanteCAERequest", "ComprobanteType", R)],
    "informarComprobanteCAEARequest": _AUTH_MTX + [("comprobanteCAEARequest", "ComprobanteType", R)],
    "informarAjusteIVACAEARequest": _AUTH_MTX + [("comprobanteCAEARequest", "ComprobanteType", R)],
    "solicitarCAEARequest": _AUTH_MTX + [("solicitudCAEA", "SolicitudCAEAType", R)],
    "consultarUltimoComprobanteAutorizadoRequest": _AUTH_MTX + [
        ("consultaUltimoComprobanteAutorizadoRequest", "ConsultaUltimoComprobanteAutorizadoRequestType", R)],
    "consultarComprobanteRequest": _AUTH_MTX + [("consultaComprobanteRequest", "ConsultaComprobanteRequestType", R)],
    "consultarCondicionesIVAReceptorRequest": _AUTH_MTX + [
        ("consultaCondicionesIVAReceptorRequest", "ConsultaCondicionesIVARequestType", R)],
    "consultarCotizacionMonedaRequest": _AUTH_MTX + [("codigoMoneda", "s", R), ("fechaCotizacion", "s", R)],
    "informarCAEANoUtilizadoRequest": _AUTH_MTX + [("CAEA", "i", R)],
    "consultarPtosVtaCAEANoInformadosRequest": _AUTH_MTX + [("CAEA", "i", R)],
    "consultarCAEARequest": _AUTH_MTX + [("CAEA", "i", R)],
    "informarCAEANoUtilizadoPtoVtaRequest": _AUTH_MTX + [("CAEA", "i", R), ("numeroPuntoVenta", "i", R)],
    "consultarCAEAEntreFechasRequest": _AUTH_MTX + [("fechaDesde", "s", R), ("fechaHasta", "s", R)],
}
for _op in ("consultarTiposComprobante", "consultarTiposDocumento", "consultarAlicuotasIVA", "consultarCondicionesIVA",
            "consultarMonedas", "consultarUnidadesMedida", "consultarTiposTributo", "consultarPuntosVenta",
            "consultarPuntosVentaCAE", "consultarPuntosVentaCAEA", "consultarTiposDatosAdicionales",
            "consultarActividadesVigentes"):
    ESQUEMA_MTXCA[_op + "Request"] = _AUTH_MTX


class FueraDeEsquema(Exception):
    pass


def _partes(etiqueta):
    """(namespace or None, local name) of an ElementTree tag."""
    if etiqueta.startswith("{"):
        ns, local = etiqueta[1:].split("}", 1)
        return ns, local
    return None, etiqueta


def validar(elemento, tipo, esquema, espacio_hijos, ruta):
    """Checks the children of `elemento` against the sequence of `tipo`."""
    secuencia = esquema[tipo]
    hijos = list(elemento)
    i = 0
    vistos = set()
    nombres = [_partes(h.tag)[1] for h in hijos]
    for k, hijo in enumerate(hijos):
        ns, local = _partes(hijo.tag)
        donde = ruta + "/" + local
        if ns != espacio_hijos:
            raise FueraDeEsquema(("elemento sin calificar: " if espacio_hijos else "elemento calificado: ") + donde)
        while i < len(secuencia) and secuencia[i][0] != local:
            nombre, _, requerido = secuencia[i][:3]
            if requerido and nombre not in vistos:
                if nombre in nombres[k + 1:]:
                    raise FueraDeEsquema("elemento fuera de orden: " + donde + " antes de " + nombre)
                raise FueraDeEsquema("falta el elemento requerido " + ruta + "/" + nombre + " antes de " + local)
            i += 1
        if i == len(secuencia):
            conocido = any(e[0] == local for e in secuencia)
            raise FueraDeEsquema(("elemento fuera de orden: " if conocido else "elemento desconocido: ") + donde)
        nombre, subtipo = secuencia[i][:2]
        repetido = len(secuencia[i]) > 3
        if nombre in vistos and not repetido:
            raise FueraDeEsquema("elemento repetido: " + donde)
        vistos.add(nombre)
        if subtipo in esquema:
            validar(hijo, subtipo, esquema, espacio_hijos, donde)
        elif len(hijo):
            raise FueraDeEsquema("un valor simple con elementos dentro: " + donde)
        if not repetido:
            i += 1
    for e in secuencia[i:]:
        if e[2] and e[0] not in vistos:
            raise FueraDeEsquema("falta el elemento requerido " + ruta + "/" + e[0])


def validar_pedido(cuerpo, servicio):
    """None when the request is within the schema, else the fault text."""
    try:
        raiz = ET.fromstring(cuerpo.encode("utf-8"))
    except ET.ParseError as e:
        return "XML mal formado: " + str(e)
    try:
        if raiz.tag != "{%s}Envelope" % SOAP_NS:
            raise FueraDeEsquema("no es un sobre SOAP 1.1: " + raiz.tag)
        cuerpos = [h for h in raiz if h.tag == "{%s}Body" % SOAP_NS]
        if len(cuerpos) != 1:
            raise FueraDeEsquema("el sobre no tiene un Body")
        pedidos = list(cuerpos[0])
        if not pedidos:
            return None  # the WSMTXCA service check has an empty body
        if len(pedidos) > 1:
            raise FueraDeEsquema("el Body tiene mas de un elemento")
        ns, local = _partes(pedidos[0].tag)
        espacio, esquema, hijos = (FEV1, ESQUEMA_FEV1, FEV1) if servicio == "wsfe" else (MTXCA, ESQUEMA_MTXCA, None)
        if ns != espacio:
            raise FueraDeEsquema("elemento de la operacion fuera del espacio del servicio: " + pedidos[0].tag)
        if local not in esquema:
            raise FueraDeEsquema("operacion desconocida: " + local)
        validar(pedidos[0], local, esquema, hijos, local)
    except FueraDeEsquema as e:
        return "Solicitud fuera del esquema: " + str(e)
    return None


# ---- Amounts that add up at two decimals, as the services check them.

from decimal import Decimal, InvalidOperation


def _importe(texto):
    try:
        return Decimal((texto or "0").strip())
    except InvalidOperation:
        return Decimal(0)


def _dos_decimales(texto):
    t = (texto or "").strip()
    return "." not in t or len(t.split(".", 1)[1]) <= 2


def cuadre_wsfe(cuerpo):
    """None when every detail's amounts add up, else "code : message"."""
    q = lambda n: "{%s}%s" % (FEV1, n)
    raiz = ET.fromstring(cuerpo.encode("utf-8"))
    dets = raiz.findall(".//" + q("FECAEDetRequest")) + raiz.findall(".//" + q("FECAEADetRequest"))
    for d in dets:
        campos = {n: d.findtext(q(n)) for n in ("ImpTotal", "ImpTotConc", "ImpNeto", "ImpOpEx", "ImpTrib", "ImpIVA")}
        ivas = d.findall("./%s/%s" % (q("Iva"), q("AlicIva")))
        tributos = d.findall("./%s/%s" % (q("Tributos"), q("Tributo")))
        textos = list(campos.values())
        for e in ivas:
            textos += [e.findtext(q("BaseImp")), e.findtext(q("Importe"))]
        for e in tributos:
            textos += [e.findtext(q("BaseImp")), e.findtext(q("Importe"))]
        for t in textos:
            if t is not None and not _dos_decimales(t):
                return "10059 : El importe {} tiene mas de dos decimales.".format(t)
        v = {n: _importe(t) for n, t in campos.items()}
        if v["ImpTotal"] != v["ImpTotConc"] + v["ImpNeto"] + v["ImpOpEx"] + v["ImpTrib"] + v["ImpIVA"]:
            return ("10048 : El campo 'Importe Total' ImpTotal, debe ser igual a la suma de ImpTotConc + ImpNeto + "
                    "ImpOpEx + ImpTrib + ImpIVA.")
        if ivas and sum(_importe(e.findtext(q("BaseImp"))) for e in ivas) != v["ImpNeto"]:
            return "10061 : La suma de los campos BaseImp en AlicIva debe ser igual al valor ingresado en ImpNeto."
        if ivas and sum(_importe(e.findtext(q("Importe"))) for e in ivas) != v["ImpIVA"]:
            return "10062 : La suma de los campos Importe en AlicIva debe ser igual al valor ingresado en ImpIVA."
        if tributos and sum(_importe(e.findtext(q("Importe"))) for e in tributos) != v["ImpTrib"]:
            return "10058 : La suma de los campos Importe en Tributos debe ser igual al valor ingresado en ImpTrib."
    return None


_IMPORTES_MTXCA = ("importeGravado", "importeNoGravado", "importeExento", "importeSubtotal", "importeOtrosTributos",
                   "importeTotal", "precioUnitario", "importeBonificacion", "importeIVA", "importeItem",
                   "baseImponible", "importe")


def cuadre_mtxca(cuerpo):
    """None when the voucher's amounts add up, else "code : message"."""
    raiz = ET.fromstring(cuerpo.encode("utf-8"))
    c = next(iter(raiz.iter("comprobanteCAERequest")), None)
    if c is None:
        return None
    for e in c.iter():
        if e.tag in _IMPORTES_MTXCA and not _dos_decimales(e.text):
            return "1601 : El importe {} de {} tiene mas de dos decimales.".format(e.text, e.tag)
    v = lambda n: _importe(c.findtext(n))
    if v("importeSubtotal") != v("importeGravado") + v("importeNoGravado") + v("importeExento"):
        return "1602 : importeSubtotal debe ser la suma de importeGravado, importeNoGravado e importeExento."
    otros = sum(_importe(t.findtext("importe")) for t in c.findall("./arrayOtrosTributos/otroTributo"))
    if otros != v("importeOtrosTributos"):
        return "1603 : importeOtrosTributos debe ser la suma de los otros tributos."
    iva = sum(_importe(t.findtext("importe")) for t in c.findall("./arraySubtotalesIVA/subtotalIVA"))
    if v("importeTotal") != v("importeSubtotal") + iva + otros:
        return "1604 : importeTotal debe ser importeSubtotal mas los subtotales de IVA y los otros tributos."
    return None


def rechazo_wsfe(op, cuerpo, motivo):
    codigo, mensaje = motivo.split(" : ", 1)
    r = ("<FeCabResp><Cuit>30712345671</Cuit><PtoVta>{p}</PtoVta><CbteTipo>{t}</CbteTipo>"
         "<FchProceso>20261218</FchProceso><CantReg>1</CantReg><Resultado>R</Resultado><Reproceso>N</Reproceso>"
         "</FeCabResp><FeDetResp><{d}><Concepto>1</Concepto><DocTipo>{dt}</DocTipo><DocNro>{dn}</DocNro>"
         "<CbteDesde>{n}</CbteDesde><CbteHasta>{n}</CbteHasta><CbteFch>{f}</CbteFch><Resultado>R</Resultado>"
         "<Observaciones><Obs><Code>{c}</Code><Msg>{m}</Msg></Obs></Observaciones></{d}></FeDetResp>").format(
        p=valor(cuerpo, "PtoVta", "0"), t=valor(cuerpo, "CbteTipo", "0"), dt=valor(cuerpo, "DocTipo", "0"),
        dn=valor(cuerpo, "DocNro", "0"), n=valor(cuerpo, "CbteDesde", "0"), f=valor(cuerpo, "CbteFch"),
        c=codigo, m=html.escape(mensaje),
        d="FECAEADetResponse" if op == "FECAEARegInformativo" else "FECAEDetResponse")
    return 200, SOBRE.format('<{op}Response xmlns="{ns}"><{op}Result>{r}</{op}Result></{op}Response>'.format(
        op=op, ns=FEV1, r=r))


def rechazo_mtxca(motivo):
    codigo, mensaje = motivo.split(" : ", 1)
    return 200, SOBRE.format(
        '<ns2:autorizarComprobanteResponse xmlns:ns2="{ns}"><resultado>R</resultado><arrayErrores>'
        '<codigoDescripcion><codigo>{c}</codigo><descripcion>{m}</descripcion></codigoDescripcion></arrayErrores>'
        '</ns2:autorizarComprobanteResponse>'.format(ns=MTXCA, c=codigo, m=html.escape(mensaje)))


def operacion_wsfe(accion):
    a = accion.strip('"')
    return a[len(FEV1):] if a.startswith(FEV1) else ""


# ---- The ledger: the service's own numbering and stored vouchers.

def _envolver(op, r):
    return 200, SOBRE.format('<{op}Response xmlns="{ns}"><{op}Result>{r}</{op}Result></{op}Response>'.format(
        op=op, ns=FEV1, r=r))


def _errores(codigo, mensaje):
    return "<Errors><Err><Code>{}</Code><Msg>{}</Msg></Err></Errors>".format(codigo, html.escape(mensaje))


def _autorizar(e, clave, det):
    """Stores the next voucher of `clave` (the lock held); its record."""
    e.libro[clave] = e.libro.get(clave, e.ultimo_inicial) + 1
    n = e.libro[clave]
    c = dict(PtoVta=clave[0], CbteTipo=clave[1], Numero=n, DocTipo=det["DocTipo"], DocNro=det["DocNro"],
             CbteFch=det["CbteFch"], ImpTotal=det["ImpTotal"], CAE="7%013d" % (len(e.comprobantes) + 1),
             FchVto=det["CbteFch"],
             FchProceso=datetime.datetime.now().strftime("%Y%m%d%H%M%S"))
    e.comprobantes.append(c)
    return c


def respuesta_libro(e, op, cuerpo):
    """The ledger's answer, or None for an operation it does not keep."""
    clave = (int(valor(cuerpo, "PtoVta", "0")), int(valor(cuerpo, "CbteTipo", "0")))
    if op == "FECompUltimoAutorizado":
        with e.lock:
            n = e.libro.get(clave, e.ultimo_inicial)
        return _envolver(op, "<PtoVta>{}</PtoVta><CbteTipo>{}</CbteTipo><CbteNro>{}</CbteNro>".format(
            clave[0], clave[1], n))
    if op == "FECompConsultar":
        n = int(valor(cuerpo, "CbteNro", "0"))
        with e.lock:
            c = next((c for c in e.comprobantes if (c["PtoVta"], c["CbteTipo"], c["Numero"]) == clave + (n,)), None)
        if c is None:
            return _envolver(op, _errores(602, "No existen datos en nuestros registros para los parametros ingresados."))
        return _envolver(op, (
            "<ResultGet><Concepto>1</Concepto><DocTipo>{DocTipo}</DocTipo><DocNro>{DocNro}</DocNro>"
            "<CbteDesde>{Numero}</CbteDesde><CbteHasta>{Numero}</CbteHasta><CbteFch>{CbteFch}</CbteFch>"
            "<ImpTotal>{ImpTotal}</ImpTotal><Resultado>A</Resultado><CodAutorizacion>{CAE}</CodAutorizacion>"
            "<EmisionTipo>CAE</EmisionTipo><FchVto>{FchVto}</FchVto><FchProceso>{FchProceso}</FchProceso>"
            "<PtoVta>{PtoVta}</PtoVta><CbteTipo>{CbteTipo}</CbteTipo></ResultGet>").format(**c))
    if op != "FECAESolicitar":
        return None
    det = {n: valor(cuerpo, n) for n in ("DocTipo", "DocNro", "CbteFch", "ImpTotal", "CbteDesde")}
    with e.lock:
        if e.intruso is not None:
            otro = dict(det)
            otro.update(e.intruso)
            _autorizar(e, clave, otro)
            e.intruso = None
        siguiente = e.libro.get(clave, e.ultimo_inicial) + 1
        if int(det["CbteDesde"] or 0) != siguiente:
            return _envolver(op, _errores(10016, "El numero o fecha del comprobante no se corresponde con el "
                                                 "proximo a autorizar. Consultar metodo FECompUltimoAutorizado."))
        c = _autorizar(e, clave, det)
        demora, e.demora_cae = e.demora_cae, 0
        cortar, e.cortar_cae = e.cortar_cae, False
    if cortar:
        return None, None
    if demora:
        select.select([], [], [], demora / 1000.0)
    return _envolver(op, (
        "<FeCabResp><Cuit>30712345671</Cuit><PtoVta>{PtoVta}</PtoVta><CbteTipo>{CbteTipo}</CbteTipo>"
        "<FchProceso>{FchProceso}</FchProceso><CantReg>1</CantReg><Resultado>A</Resultado><Reproceso>N</Reproceso>"
        "</FeCabResp><FeDetResp><FECAEDetResponse><Concepto>1</Concepto><DocTipo>{DocTipo}</DocTipo>"
        "<DocNro>{DocNro}</DocNro><CbteDesde>{Numero}</CbteDesde><CbteHasta>{Numero}</CbteHasta>"
        "<CbteFch>{CbteFch}</CbteFch><Resultado>A</Resultado><CAE>{CAE}</CAE><CAEFchVto>{FchVto}</CAEFchVto>"
        "</FECAEDetResponse></FeDetResp>").format(**c))


def respuesta_mtxca(accion, cuerpo):
    def sobre(op, r):
        return 200, SOBRE.format('<ns2:{op}Response xmlns:ns2="{ns}">{r}</ns2:{op}Response>'.format(
            op=op, ns=MTXCA, r=r))
    if "autorizarComprobanteRequest" in cuerpo:
        return sobre("autorizarComprobante", (
            "<resultado>A</resultado><comprobanteResponse><cuit>{c}</cuit>"
            "<codigoTipoComprobante>{t}</codigoTipoComprobante><numeroPuntoVenta>{p}</numeroPuntoVenta>"
            "<numeroComprobante>{n}</numeroComprobante><fechaEmision>2026-12-18</fechaEmision>"
            "<CAE>76123456789013</CAE><fechaVencimientoCAE>2026-12-28</fechaVencimientoCAE>"
            "</comprobanteResponse>").format(c=valor(cuerpo, "cuitRepresentada"),
                                               t=valor(cuerpo, "codigoTipoComprobante"),
                                               p=valor(cuerpo, "numeroPuntoVenta"),
                                               n=valor(cuerpo, "numeroComprobante")))
    if "consultarUltimoComprobanteAutorizadoRequest" in cuerpo:
        return sobre("consultarUltimoComprobanteAutorizado", "<numeroComprobante>41</numeroComprobante>")
    if "consultarComprobanteRequest" in cuerpo:
        return sobre("consultarComprobante", (
            "<comprobante><codigoTipoComprobante>{t}</codigoTipoComprobante>"
            "<numeroPuntoVenta>{p}</numeroPuntoVenta><numeroComprobante>{n}</numeroComprobante>"
            "<fechaEmision>2026-12-18</fechaEmision><codigoTipoAutorizacion>E</codigoTipoAutorizacion>"
            "<codigoAutorizacion>76123456789013</codigoAutorizacion><fechaVencimiento>2026-12-28</fechaVencimiento>"
            "<importeSubtotal>100.00</importeSubtotal><importeTotal>121.50</importeTotal>"
            "<codigoMoneda>PES</codigoMoneda><codigoConcepto>1</codigoConcepto>"
            "<fechaHoraGen>2026-12-18T10:11:12.000-03:00</fechaHoraGen><arrayItems><item>"
            "<descripcion>Yerba</descripcion><codigoUnidadMedida>7</codigoUnidadMedida>"
            "<codigoCondicionIVA>5</codigoCondicionIVA><importeItem>121.50</importeItem></item></arrayItems>"
            "</comprobante>").format(t=valor(cuerpo, "codigoTipoComprobante"),
                                     p=valor(cuerpo, "numeroPuntoVenta"), n=valor(cuerpo, "numeroComprobante")))
    op = accion.strip('"')[len(MTXCA):] if accion.strip('"').startswith(MTXCA) else ""
    if op == "solicitarCAEA":
        return sobre(op, (
            "<CAEAResponse><fechaProceso>2026-12-18</fechaProceso><CAEA>36512345678901</CAEA>"
            "<periodo>{p}</periodo><orden>{o}</orden><fechaDesde>2026-12-16</fechaDesde>"
            "<fechaHasta>2026-12-31</fechaHasta><fechaTopeInforme>2027-01-08</fechaTopeInforme>"
            "</CAEAResponse>").format(p=valor(cuerpo, "periodo"), o=valor(cuerpo, "orden")))
    if op.startswith("consultarPuntosVenta"):
        return sobre(op, "<arrayPuntosVenta><puntoVenta><numeroPuntoVenta>3</numeroPuntoVenta>"
                         "<bloqueado>N</bloqueado></puntoVenta><puntoVenta><numeroPuntoVenta>7</numeroPuntoVenta>"
                         "<bloqueado>S</bloqueado><fechaBaja>2026-06-30</fechaBaja></puntoVenta></arrayPuntosVenta>")
    if op == "informarCAEANoUtilizadoPtoVta":
        return sobre(op, ("<resultado>A</resultado><fechaProceso>2026-12-18</fechaProceso><CAEA>{c}</CAEA>"
                          "<numeroPuntoVenta>{p}</numeroPuntoVenta>").format(
                              c=valor(cuerpo, "CAEA"), p=valor(cuerpo, "numeroPuntoVenta")))
    if accion.strip('"') == MTXCA + "dummy":
        return sobre("dummy", "<appserver>OK</appserver><authserver>OK</authserver><dbserver>OK</dbserver>")
    return falla("Operacion desconocida")


class Manejador(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def responder(self, estado, cuerpo, tipo="text/xml; charset=utf-8"):
        datos = cuerpo.encode("utf-8")
        self.send_response(estado)
        self.send_header("Content-Type", tipo)
        self.send_header("Content-Length", str(len(datos)))
        self.end_headers()
        self.wfile.write(datos)

    def leer(self):
        n = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(n).decode("utf-8", "replace") if n else ""

    def do_GET(self):
        e = self.server.estado
        if self.path == "/__control/peticiones":
            with e.lock:
                self.responder(200, json.dumps(e.peticiones), "application/json")
            return
        if self.path == "/__control/comprobantes":
            with e.lock:
                self.responder(200, json.dumps(e.comprobantes), "application/json")
            return
        self.responder(404, "")

    def do_POST(self):
        e = self.server.estado
        cuerpo = self.leer()
        if self.path.startswith("/__control/"):
            datos = json.loads(cuerpo or "{}")
            with e.lock:
                if self.path == "/__control/respuesta":
                    e.guion.append(dict(ruta=datos["ruta"], accion=datos.get("accion", ""),
                                        cuerpo=datos.get("cuerpo", ""),
                                        estado=datos.get("estado", 200), veces=datos.get("veces", 1),
                                        demora=datos.get("demoraMs", 0)))
                elif self.path == "/__control/demora":
                    e.demora_login = int(datos.get("ms", 0))
                elif self.path == "/__control/limpiar":
                    e.peticiones.clear()
                elif self.path == "/__control/libro":
                    e.libro = {}
                    e.ultimo_inicial = int(datos.get("ultimo", 0))
                    e.comprobantes = []
                elif self.path == "/__control/intruso":
                    e.intruso = {k: str(datos[k]) for k in ("DocTipo", "DocNro", "ImpTotal")}
                elif self.path == "/__control/demoraCAE":
                    e.demora_cae = int(datos.get("ms", 0))
                elif self.path == "/__control/cortarCAE":
                    e.cortar_cae = True
                else:
                    self.responder(404, "")
                    return
            self.responder(200, "{}", "application/json")
            return
        registro = dict(ruta=self.path, soapaction=self.headers.get("SOAPAction", ""),
                        content_type=self.headers.get("Content-Type", ""), cuerpo=cuerpo)
        servicio = ("wsfe" if self.path.endswith("/wsfev1/service.asmx") else
                    "mtxca" if self.path.endswith("/wsmtxca/services/MTXCAService") else None)
        rechazo = validar_pedido(cuerpo, servicio) if servicio else None
        if rechazo is not None:
            registro["rechazo"] = rechazo
            with e.lock:
                e.peticiones.append(registro)
            estado, respuesta = falla(rechazo)
            self.responder(estado, respuesta)
            return
        op = operacion_wsfe(self.headers.get("SOAPAction", "")) if servicio == "wsfe" else ""
        descuadre = None
        if op in ("FECAESolicitar", "FECAEARegInformativo"):
            descuadre = cuadre_wsfe(cuerpo)
        elif servicio == "mtxca" and "autorizarComprobanteRequest" in cuerpo:
            descuadre = cuadre_mtxca(cuerpo)
        if descuadre is not None:
            registro["rechazo"] = descuadre
            with e.lock:
                e.peticiones.append(registro)
            estado, respuesta = rechazo_wsfe(op, cuerpo, descuadre) if op else rechazo_mtxca(descuadre)
            self.responder(estado, respuesta)
            return
        guion = None
        with e.lock:
            for g in e.guion:
                if re.search(g["ruta"], self.path) and re.search(g["accion"], self.headers.get("SOAPAction", "")):
                    g["veces"] -= 1
                    guion = g
                    if g["veces"] <= 0:
                        e.guion.remove(g)
                    break
        if guion is not None:
            if self.path.endswith("/LoginCms"):
                m = re.search(r"<(?:\w+:)?in0>(.*?)</(?:\w+:)?in0>", cuerpo, re.S)
                registro["cms_valido"], registro["cms_contenido"] = verificar_cms(
                    e.certificado, html.unescape(m.group(1)) if m else "")
            if guion["demora"]:
                select.select([], [], [], guion["demora"] / 1000.0)
            estado, respuesta = guion["estado"], guion["cuerpo"]
        elif self.path.endswith("/LoginCms"):
            estado, respuesta = respuesta_login(e, cuerpo, registro)
        elif self.path.endswith("/wsfev1/service.asmx"):
            libro = respuesta_libro(e, op, cuerpo) if e.libro is not None else None
            estado, respuesta = libro if libro else respuesta_wsfe(self.headers.get("SOAPAction", ""), cuerpo)
        elif self.path.endswith("/wsmtxca/services/MTXCAService"):
            estado, respuesta = respuesta_mtxca(self.headers.get("SOAPAction", ""), cuerpo)
        elif self.path.endswith("/personaServiceA5"):
            estado, respuesta = respuesta_a5(cuerpo)
        else:
            estado, respuesta = 404, ""
        with e.lock:
            e.peticiones.append(registro)
        if estado is None:
            # The authorisation is stored; the connection goes with no answer.
            self.close_connection = True
            return
        self.responder(estado, respuesta)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--puerto", type=int, default=0)
    p.add_argument("--certificado", required=True)
    a = p.parse_args()
    servidor = ThreadingHTTPServer(("127.0.0.1", a.puerto), Manejador)
    servidor.daemon_threads = True
    servidor.estado = Estado(a.certificado)
    print("PUERTO {}".format(servidor.server_address[1]), flush=True)
    servidor.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
