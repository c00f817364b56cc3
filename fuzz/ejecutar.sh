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
python3 - "$CORPUS" "$(dirname "$0")/../tests/support/afip/afip.py" <<'PY'
import gzip, importlib.util, io, json, os, sys, threading, zipfile, zlib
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
semilla("fuzz_solicitud_http", "dos", b"\x05GET /api/productos?param_idvendedor=V1&param_codigo=1234 HTTP/1.1\r\n"
        b"Authorization: Bearer  tok \r\nX-Device-Mac: AA:BB\r\n\r\n"
        b"POST /api/login HTTP/1.0\r\nContent-Type: application/json\r\nContent-Length: 9\r\n\r\n{\r\n\"a\":1}")
semilla("fuzz_solicitud_http", "limites", b"\x3fGET / HTTP/1.1\r\nContent-Length: 12abc\r\nConnection: close\r\n\r\n")
semilla("fuzz_gzip", "gzip", gzip.compress(filas.encode()))
semilla("fuzz_gzip", "zlib", zlib.compress(filas.encode()))
b = io.BytesIO()
with zipfile.ZipFile(b, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("respaldo/datos.txt", "hola")
    z.writestr("respaldo/", "")
semilla("fuzz_zip", "respaldo", b.getvalue())

# The tax authority's answers as the tests' stand-in gives them (its answer
# functions called directly, the signature check of the login left out); the
# first byte of the WSFEv1 and WSMTXCA inputs picks the operation.
cargador = importlib.util.spec_from_file_location("afip", sys.argv[2])
afip = importlib.util.module_from_spec(cargador)
cargador.loader.exec_module(afip)
class Estado:
    certificado, demora_login, logins, lock = "", 0, 0, threading.Lock()
afip.verificar_cms = lambda certificado, firmado: (True, "")
semilla("fuzz_wsaa", "login", afip.respuesta_login(Estado(), "", {})[1])
semilla("fuzz_wsaa", "falla", afip.falla("CMS no valido")[1])
pedido = "<PtoVta>3</PtoVta><CbteTipo>6</CbteTipo><CbteNro>16</CbteNro><Periodo>202612</Periodo><Orden>1</Orden>"
for n, op in enumerate(["FECAESolicitar", "FEDummy", "FECompUltimoAutorizado", "FECompConsultar",
                        "FECAEASolicitar", "FECAEAConsultar", "FECompConsultar"]):
    semilla("fuzz_wsfev1", op + str(n), bytes([n]) + afip.respuesta_wsfe(afip.FEV1 + op, pedido)[1].encode())
semilla("fuzz_a5", "persona", afip.respuesta_a5("<idPersona>20123456786</idPersona>")[1])
semilla("fuzz_a5", "falla", afip.respuesta_a5("<idPersona>1</idPersona>")[1])
pedido = ("<cuitRepresentada>30712345671</cuitRepresentada><codigoTipoComprobante>1</codigoTipoComprobante>"
          "<numeroPuntoVenta>3</numeroPuntoVenta><numeroComprobante>42</numeroComprobante>"
          "<periodo>202612</periodo><orden>2</orden>")
for n, (accion, cuerpo) in enumerate([
        ("", "autorizarComprobanteRequest" + pedido), ("", "consultarComprobanteRequest" + pedido),
        ("", "consultarUltimoComprobanteAutorizadoRequest"), (afip.MTXCA + "consultarCotizacionMoneda", ""),
        (afip.MTXCA + "consultarPuntosVenta", ""), (afip.MTXCA + "solicitarCAEA", pedido),
        ("", "consultarComprobanteRequest" + pedido)]):
    semilla("fuzz_wsmtxca", "op" + str(n), bytes([n]) + afip.respuesta_mtxca(accion, cuerpo)[1].encode())
semilla("fuzz_wsmtxca", "importe", b"\x03" + afip.SOBRE.format(
    '<ns2:consultarCotizacionMonedaResponse xmlns:ns2="x"><cotizacionMoneda>922337203685477.5807'
    '</cotizacionMoneda></ns2:consultarCotizacionMonedaResponse>').encode())

# A layout of two tabs with a table button and an action button.
semilla("fuzz_panel", "dos_pestanias", json.dumps([
    {"Tipo": "config", "Tabs": "General\nBebidas\n"},
    {"Caption": "5", "Tag": 5, "Hint": "Cuadrado", "Left": 10, "Top": 10, "Width": 96, "Height": 60,
     "Tipo": "mesa", "Grande": False, "Redondo": True, "Tab": 1},
    {"Caption": "Pan", "Tag": 1, "Hint": "p1", "Left": 110.5, "Top": 0, "Width": 96, "Height": 60,
     "Tipo": "general", "Color": "$00F0CAA6", "Tab": 0, "ShortCut": "Ctrl+1", "Value": 10},
    {"Caption": "viejo", "Tag": 0, "Hint": "", "Left": 0, "Top": 70, "Width": 96, "Height": 60}],
    separators=(",", ":")) + "\n")

# Promotion rows: one line per column (the driver's order), empty for NULL.
def fila(tipo, ref, idref, cant, bonifcant, monto, porc, texto=""):
    return [tipo + "-" + ref, "Promo", tipo, "2026-01-01T00:00:00.000Z", "2026-12-31T23:59:00.000Z", "T"] + \
           ["T"] * 7 + [idref, "", texto, ref, "", "", "", cant, "", "", bonifcant, monto, porc, "F", "", "", "LEY"]
semilla("fuzz_promociones", "tipos", "\n".join(
    fila("3", "4", "prod-1", "", "", "", "10") + fila("6", "5", "fam", "3", "", "5", "") +
    fila("8", "5", "fam", "1", "1", "", "") + fila("6", "7", "", "2", "", "7", "", "2x") +
    fila("4", "4", "prod-3", "3", "1", "", "") + fila("9", "4", "prod-3", "10", "", "", "5")))

# Stored items: idProducto, sCodProducto, sTipoProducto, sProducto, then the
# ten amounts of the driver's order.
semilla("fuzz_venta_guardada", "items", "\n".join(
    ["aaaa-0001", "A", "P", "Agua", "2", "25", "41.32", "21", "0", "5", "0", "45", "0", "10",
     "ffff-0002", "F", "P", "Queso", "0.5", "30", "12.40", "21", "0", "0", "2", "13", "0", "8",
     "aaaa-0001", "A", "P", "Agua", "1", "25", "20.66", "21", "0", "0", "0", "25", "0", "10"]))

# A stored invoice B: the sale's columns, the customer's, two items.
semilla("fuzz_comprobante", "factura_b", "\n".join(
    ["FCB", "3", "0", "77", "2026-12-17T13:30:00.000Z", "2026-12-17T13:30:05.000Z", "190.5382", "245", "V1",
     "76123456789012", "20261231",
     "C001", "Juan Perez", "Exento", "20-12345678-6", "12345678", "Calle 1", "Rosario",
     "p1", "2", "100", "165.2893", "20", "21", "180", "pr1", "", "", "0",
     "p9", "1", "50", "45.2489", "", "10.5", "45", "", "5", "Azucar suelta", "0"]))

# Backup archives: an archive as is (first byte even) and a database entry
# the driver packs (first byte odd).
b = io.BytesIO()
with zipfile.ZipFile(b, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("empresa.bak", "SQLite format 3\x00" + "\x00" * 84)
    z.writestr("empresa_pp.json.bak", "[]")
semilla("fuzz_restaurar", "archivo", b"\x00" + b.getvalue())
semilla("fuzz_restaurar", "entrada", b"\x01SQLite format 3\x00" + b"\x00" * 84)

# Spreadsheets: a workbook with shared and inline texts, and an OpenDocument
# sheet with repeated cells and rows (the hand-made parts of the tests).
b = io.BytesIO()
with zipfile.ZipFile(b, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("xl/workbook.xml", '<workbook xmlns:r="r"><sheets><sheet name="Uno" sheetId="1" r:id="rId7"/>'
               '</sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels",
               '<Relationships><Relationship Id="rId7" Target="worksheets/primera.xml"/></Relationships>')
    z.writestr("xl/sharedStrings.xml", "<sst><si><r><t>co</t></r><r><t>digo</t></r><rPh><t>x</t></rPh></si>"
               "<si><t>Stock_Fisico</t></si></sst>")
    z.writestr("xl/worksheets/primera.xml",
               '<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
               '<row r="2"><c r="A2" t="inlineStr"><is><t>001</t></is></c><c r="B2"><v>2.5</v></c>'
               '<c r="C2" t="b"><v>1</v></c></row></sheetData></worksheet>')
semilla("fuzz_planilla", "xlsx", b.getvalue())
b = io.BytesIO()
with zipfile.ZipFile(b, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("mimetype", "application/vnd.oasis.opendocument.spreadsheet")
    z.writestr("content.xml",
               '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
               'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
               'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>'
               '<table:table><table:table-row table:number-rows-repeated="2"><table:table-cell '
               'table:number-columns-repeated="2" office:value-type="string"><text:p>a<text:s text:c="2"/>b'
               '</text:p></table:table-cell></table:table-row><table:table-row><table:table-cell/>'
               '<table:table-cell office:value-type="float" office:value="3.25"><text:p>3,25</text:p>'
               '</table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>'
               '</office:document-content>')
semilla("fuzz_planilla", "ods", b.getvalue())

# The LAN table state: the document itself, as a text frame (Base64 of its
# gzip) and as a binary frame (the gzip).
mesas = json.dumps({"pedidos": [{"imesa": 3.0, "iestado": 7.0, "rtotbruto": 1250.5,
                                 "fecha": "2026-05-01T13:00:00.000Z"}, {"imesa": 25.0, "iestado": 4.0}]})
import base64
semilla("fuzz_mensajes_lan", "documento", b"\x02" + mesas.encode())
semilla("fuzz_mensajes_lan", "texto", b"\x00" + base64.b64encode(gzip.compress(mesas.encode())))
semilla("fuzz_mensajes_lan", "binaria", b"\x01" + gzip.compress(mesas.encode()))

# A Clover device's messages (the tests' device stand-in).
def clover(metodo, payload, id="7"):
    return json.dumps({"id": id, "method": metodo, "payload": json.dumps(payload)})
semilla("fuzz_clover", "pairing", clover("PAIRING_RESPONSE", {"pairingState": "PAIRED", "authenticationToken": "t" * 20}))
semilla("fuzz_clover", "discovery", clover("DISCOVERY_RESPONSE", {"merchantId": "MID-1", "merchantName": "Kiosco",
                                                                  "model": "Flex", "serial": "C045UQ99",
                                                                  "ready": True, "version": 2}))
semilla("fuzz_clover", "ui", clover("UI_STATE", {"uiState": "START", "uiText": "Inserte la tarjeta",
                                                 "inputOptions": [{"keyPress": "ESC", "description": "Cancelar"}]}))
semilla("fuzz_clover", "aprobado", clover("FINISH_OK", {"payment": {
    "id": "P1", "amount": 12345, "externalPaymentId": "VENTA-1", "result": "SUCCESS",
    "cardTransaction": {"cardType": "MC", "last4": "5454", "extra": {"terminalId": "TERM-3"}},
    "transactionInfo": {"installmentsQuantity": "1", "batchNumber": "LOTE-8", "receiptNumber": "CUPON-55"}}}))
semilla("fuzz_clover", "rechazo", clover("TX_START_RESPONSE", {"success": False, "message": "Dispositivo ocupado"}))

# The web cart's messages and orders (the tests' cloud stand-in and orders).
pedido = {"id": "web-1", "snombre": "Ana \"la\" Gómez", "sdomicilio": "Calle 1", "stelefono": "555",
          "sobservacion": "sin sal \\ gracias", "imodoenvio": 1, "itipopago": 2,
          "items": [{"id": "lin-1", "idproducto": "p1", "rcantidad": 2, "sopcionales": ["p2"]}]}
semilla("fuzz_carrito_web", "login", '{"method":"LOGIN_RESPONSE","payload":{"ready":true}}')
semilla("fuzz_carrito_web", "pedido", json.dumps({"method": "NEW_ORDER", "payload": pedido}))
# A payload 20,000 levels deep: the reader refuses it before any copy recurses.
semilla("fuzz_carrito_web", "profundo", '{"method":"NEW_ORDER","payload":' + "[" * 20000 + "]" * 20000 + "}")
semilla("fuzz_carrito_web", "pedido_texto", json.dumps({"method": "NEW_ORDER", "payload": json.dumps(pedido)}))
semilla("fuzz_carrito_web", "cambio", json.dumps({"method": "CHANGE_ORDER", "payload": {"id": "web-1", "iestado": 1}}))
semilla("fuzz_pedidos", "web", b"\x00" + json.dumps(pedido).encode())
semilla("fuzz_pedidos", "estado", b"\x01" + b'{"id":"web-1","iestado":"1"}')
semilla("fuzz_pedidos", "pedidosya", b"\x02" + json.dumps({
    "id": 101, "state": "PENDING", "registeredDate": "2026-12-20T10:15:00Z", "notes": "Sin sal",
    "user": {"name": "Ana Gómez", "identityCard": "30111222", "email": "ana@correo.com"},
    "address": {"description": "Belgrano 742", "phone": "381555"},
    "payment": {"total": 2150.5, "subtotal": 2300.5, "discount": 150},
    "details": [{"id": 1011, "quantity": 2, "unitPrice": 1000, "discount": 0, "total": 2000,
                 "product": {"name": "Pizza"}, "optionGroups": [{"name": "Bebida", "options": [{"name": "Agua"}]}]},
                {"id": 1012, "quantity": 1, "unitPrice": 300.5, "discount": 150, "total": 150.5,
                 "product": {"name": "Fainá"}, "optionGroups": []}]}).encode())

# Payment answers: Cashlogy replies per mode, the providers' bodies per request.
for n, (modo, r) in enumerate([(2, "#0#1#123456#200000#"), (2, "#WR:LEVEL#123456#200000#"), (3, "#0#5000#0#"),
                                (0, "#0#"), (4, "#0#1000:3;500:2#")]):
    semilla("fuzz_pagos", "cashlogy" + str(n), bytes([0, modo]) + r.encode())
semilla("fuzz_pagos", "token", b"\x01\x00" + b'{"access_token":"OTRO","expires_in":3600}')
semilla("fuzz_pagos", "pago", b"\x02\x00" + b'{"id":"pay-1","status":"PENDING"}')
semilla("fuzz_pagos", "estado", b"\x03\x00" + b'{"id":"pay-1","status":"APPROVED","terminal_id":"T1",'
        b'"batch_number":8,"ticket_number":55,"amount":10000}')
semilla("fuzz_pagos", "reversa", b"\x04\x00" + b'{"id":"rev-1","status":"APPROVED"}')
semilla("fuzz_pagos", "cierre", b"\x05\x00" + b'{"status": "done"}')
semilla("fuzz_pagos", "pendientes", b"\x06\x00" + b'{"results":[{"id":"p1","status":"PENDING"}],'
        b'"total_pages":2,"page_size":10}')
semilla("fuzz_pagos", "superpos", b"\x08\x00" + b'{"idOperacion":"op-1","status":1,"txe":0}')
semilla("fuzz_pagos", "superpos_estado", b"\x09\x00" + b'{"status":3,"txe":0,"message":"Aprobada"}')
semilla("fuzz_pagos", "mp_token", b"\x0b\x00" + b'{"access_token":"APP-1","user_id":123456}')
semilla("fuzz_pagos", "mp_qr", b"\x0c\x00" + b'{"id":"ord-1","status":"opened"}')
semilla("fuzz_pagos", "mp_busqueda", b"\x0d\x00" + b'{"results":[{"id":9,"status":"approved",'
        b'"transaction_amount":100,"external_reference":"ref-1"}]}')
semilla("fuzz_pagos", "mp_orden", b"\x0e\x00" + b'{"status":"closed","order_status":"paid","payments":[{"id":9,'
        b'"status":"approved","transaction_amount":100,"payment_type_id":"credit_card"}]}')
semilla("fuzz_pagos", "mp_point", b"\x0f\x00" + b'{"id":"int-1","state":"OPEN","amount":10000}')
semilla("fuzz_pagos", "yappy_sesion", b"\x10\x00" + b'{"body":{"token":"tok-1"}}')
semilla("fuzz_pagos", "yappy_qr", b"\x11\x00" + b'{"body":{"transactionId":"tx-1","hash":"QR-HASH"}}')
semilla("fuzz_pagos", "yappy_estado", b"\x12\x00" + b'{"body":{"status":"COMPLETED"}}')
semilla("fuzz_pagos", "bind_qr", b"\x13\x00" + b'{"qrCode":"00020101021143"}')
semilla("fuzz_pagos", "bind_orden", b"\x14\x00" + b'{"idOrdenVenta":4711}')
semilla("fuzz_pagos", "bind_notificacion", b"\x15\x07" + b'[{"mensaje":{"transaccion":{"identificadorOrdenVenta":"OV-1",'
        b'"estadoTransaccion":"APROBADA","importeBruto":100,"idOrdenVentaQr":"7"}}}]')
semilla("fuzz_pagos", "bind_contracargo", b"\x16\x00" + b'{"id":99}')
semilla("fuzz_pagos", "bind_notif_contracargo", b"\x17\x00" + b'{"mensaje":{"transaccion":{'
        b'"identificadorTransaccion":"T-1","estadoTransaccion":"APROBADA","importeBruto":100.5}}}')
semilla("fuzz_pagos", "unicobros_terminales", b"\x18\x00" + json.dumps(
    {"data": {"docs": [{"terminalSN": "S" + str(n)} for n in range(15)]}}).encode())
semilla("fuzz_pagos", "unicobros_pago", b"\x19\x00" + b'{"data":{"uid":"op-1"}}')
semilla("fuzz_pagos", "unicobros_cancelar", b"\x1a\x00" + b'{"result":true}')
semilla("fuzz_pagos", "unicobros_cupon", b"\x1b\x00" + b'{"data":[{"id":"c-1","status":"200","total":150.5,'
        b'"installment_count":3,"source":{"name":"VISA"},"card_number":"4509xxxxxxxx1234","updated":"2026-12-01"}]}')
semilla("fuzz_pagos", "clover_token", b"\x1c\x00" + b'{"access_token":"tok","merchant_id":"MID-1","environment":"sandbox"}')
semilla("fuzz_pagos", "clover_dispositivos", b"\x1d\x00" + b'{"elements":[{"id":"d1","serial":"C045","model":"Flex",'
        b'"name":"Caja","productName":"Clover Flex"}]}')
semilla("fuzz_pagos", "clover_venta", b"\x1e\x00" + json.dumps({"access_token": "tok", "payment": {
    "id": "P1", "result": "SUCCESS", "cardTransaction": {"cardType": "MC", "last4": "5454",
    "extra": {"terminalId": "TERM-3", "batchNumber": "8", "receiptNumber": "55"}},
    "transactionInfo": {"installmentsQuantity": "3"}}}).encode())
semilla("fuzz_pagos", "clover_pendiente", b"\x1e\x00" + b'{"access_token":"tok","id":"P2","status":"SUCCEEDED"}')
semilla("fuzz_pagos", "mutual_documento", b"\x1f\x00" + b'{"resultado":{"ayn":"Ana Perez","codafi":"A-1"}}')
semilla("fuzz_pagos", "mutual_saldo", b"\x1f\x01" + b'{"resultado":{"disponible":"1250.75"}}')
# Whole answers to the Yappy session's closing and the bank QR order's
# deletion (status line and headers included), and an affiliate roll.
semilla("fuzz_pagos", "yappy_cierre", b"\x21\x00" + b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
        b"Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n")
semilla("fuzz_pagos", "bind_baja", b"\x22\x00" + b"HTTP/1.1 204 No Content\r\nx-correlation-id: KESTROVA\r\n\r\n")
semilla("fuzz_pagos", "bind_baja_continua", b"\x22\x00" + b"HTTP/1.1 100 Continue\r\n\r\n"
        b"HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\n{}")
semilla("fuzz_pagos", "padron", b"\x23\x01" + "sin punto y coma\nJuan;2\n;\n Ana Pérez ; 30111222 \r\n".encode())
# CliSiTef: the library's steps, records apart by 0x1E, a step's command,
# field type, lengths and text apart by 0x1F ("F<n>" ends a transaction,
# "I<n>" is a start's result); the clean-up first, then the payment.
def paso(cmd, tipo=0, texto="", minimo=0, maximo=0):
    return "\x1f".join([str(cmd), str(tipo), str(minimo), str(maximo), texto])
def guion(*registros):
    return "\x1e".join(registros).encode()
semilla("fuzz_pagos", "clisitef_credito", b"\x20\x04" + guion(
    paso(0, 210, "1"), paso(0, 160, "FAC-9"), paso(0, 163, "20261201"), paso(0, 164, "101010"), "F0",
    paso(4, 0, "Elija la forma"), paso(21, 0, "1:Debito;2:Credito;3:Billetera"), paso(14), paso(0, 146),
    paso(34, 146, "Importe", 1, 12), paso(30, 505, "Cuotas", 1, 2), paso(30, 500, "Supervisor", 4, 8),
    paso(3, 0, "Aguarde..."), paso(20, 0, "Confirma la operacion?"), paso(0, 121, "COMPROBANTE\nVISA 1234\n$ 123,45"),
    paso(0, 132, "00001"), paso(0, 134, "NSU-778"), paso(-1, 0, "1:Uno;2:Dos;3:Tres"), paso(22, 0, "Aprobada"), "F0"))
semilla("fuzz_pagos", "clisitef_devolucion", b"\x20\x80" + guion(
    "I0", paso(0, 515), paso(0, 516), paso(30, 515, "Fecha"), paso(30, 516, "Referencia"),
    paso(30, 0, "Codigo de autorizacion", 1, 6), paso(11), paso(15, 0, "Retire la tarjeta"), "F-2"))
semilla("fuzz_pagos", "clisitef_rechazo", b"\x20\x02" + guion("I0", "I-5"))

# Fiscal answers: a serial frame (STX, sequence, command, status fields,
# ETX, check sum) per family, and the HTTP printers' JSON answers.
def trama(cuerpo):
    t = b"\x02" + cuerpo + b"\x03"
    return t + ("%04X" % (sum(t) & 0xFFFF)).encode()
for n in range(7):
    semilla("fuzz_fiscal_serial", "familia" + str(n), bytes([n]) + trama(b"\x20*\x1c0080\x1c0600\x1c00000042") * 6)
semilla("fuzz_fiscal_hasar", "estado", b"\x00" + b'{"ConsultarEstado":{"Estado":{"Impresora":["BitVacio"],'
        b'"Fiscal":["MemoriaFiscalInicializada"]},"EstadoAuxiliar":[],"CodigoComprobante":"TiqueFacturaB",'
        b'"NumeroUltimoComprobante":"42","CantidadEmitidos":"1","CantidadCancelados":"0"}}')
semilla("fuzz_fiscal_hasar", "cierre", b"\x01" + b'{"CerrarJornadaFiscal":{"Estado":{"Impresora":[],"Fiscal":[]},'
        b'"Numero":"7","Reporte":"ReporteZ","Fecha":"261231","DF_Total":"1210.00","DF_TotalIVA":"210.00"}}')
semilla("fuzz_fiscal_hasar", "copia", b"\x02" + b'{"CopiarComprobante":{"Estado":{"Impresora":[],"Fiscal":[]}}}')
semilla("fuzz_fiscal_hasar", "copia_profunda", b"\x02" + b'{"CopiarComprobante":' + b"[" * 20000 + b"]" * 20000 + b"}")
semilla("fuzz_fiscal_hasar", "ocupado", b"\x03" + b'{"ControladorOcupado":{}}')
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
