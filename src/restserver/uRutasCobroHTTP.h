#pragma once
// Registers the charging routes of the local server in the route table:
// "cobrar-mesa", "crear-venta", "impresionventas", "imprimir",
// "abrirpagompqr", "consultarpagompqr", "cierrex", "cierrez",
// "register-device", "generarqrwebjwt", "generar-qr-pago",
// "validarpagowebjwt", "validar-pago". Called once at start-up, after the
// order routes (it replaces their refusal of the two sale-printing routes).
void RegistrarRutasCobro();
