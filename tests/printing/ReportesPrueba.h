/*
 * Fills a sales database with the rows a report reads back. SetUp creates the tables and two
 * customers, Venta writes a voucher header, and Item and Pago write rows that point to it by its
 * id. No foreign key ties them, so the insert order is free and nothing checks that the amounts
 * agree. With the defaults, one Item of net 100 and one Pago of 121 match a Venta of 121.
 */
#pragma once
// Fixture of the report documents: the demo company with stored sales
// (Ventas, VentasItems, MovCaja, Clientes, Productos) that a test writes
// with a few calls, a QGuiApplication for the fonts, and the real invoice QR
// address of the e-invoice library.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <string>

#include "einvoice/uFacturaElectronica.h"
#include "printing/DocumentosPrueba.h"
#include "printing/uEnlacesImpresion.h"
#include "support/AplicacionPrueba.h"
#include "support/PdfPrueba.h"

class BaseReportes : public BaseDocumentos {
 protected:
  // The base runs first because the statements below need its setup. None says IF NOT EXISTS, so
  // these tables must not exist yet.
  void SetUp() override {
    BaseDocumentos::SetUp();
    // Customer c1 holds the same name, code, CUIT and VAT condition that Venta writes by default,
    // while cf has blank contact data. Productos, Vendedores and MovCaja start empty.
    Sql("CREATE TABLE Ventas (id TEXT(36) PRIMARY KEY, idTipoDoc TEXT(3), idPV INTEGER, idPVCAEA INTEGER, "
        "idNumDoc INTEGER, Comprobante TEXT(20), fDocumento TEXT(24), fCarga TEXT(24), idCliente TEXT(36), "
        "sRazonSocial TEXT(100), sCodCliente TEXT(10), sCuit TEXT(20), sDNI TEXT(20), sCondicionIVA TEXT(40), "
        "sDomicilio TEXT(100), sLocalidad TEXT(50), sProvincia TEXT(50), sCondVenta TEXT(3), sNotaDeCredito TEXT(30), "
        "rTotNeto REAL, rTotDescuento REAL, rTotPromociones REAL, rTotBruto REAL, CAE TEXT(20), CAEFchVto TEXT(8), "
        "LeyendaCAE TEXT(60), LeyendaVtoCAE TEXT(60), doctipo INTEGER, docnro INTEGER, sCUFE TEXT(100), "
        "sCodVendedor TEXT(10));"
        "CREATE TABLE VentasItems (id TEXT(36), idVenta TEXT(36), idNumLinea INTEGER, idProducto TEXT(36), "
        "sCodProducto TEXT(20), sProducto TEXT(100), sEAN TEXT(20), rCantidad REAL, rPrecioU REAL, rNeto REAL, "
        "rTotal REAL, rDescuentos REAL, rPromociones REAL, rPorcIVA REAL, rPorcDGR REAL, rValorImpInterno REAL, "
        "rPorcOtrosImpuestos REAL, bPromocionConImpuestos TEXT(1), idPromocion TEXT(36), "
        "sConcepto TEXT(100), rValorPercepIVA REAL);"
        "CREATE TABLE Productos (id TEXT(36) PRIMARY KEY, sNombre TEXT(100), sCodProducto TEXT(20), sEAN TEXT(20));"
        "CREATE TABLE Promociones (id TEXT(36) PRIMARY KEY, sLeyendaTicket TEXT(40));"
        "INSERT INTO Promociones VALUES ('promo-2x1', '2X1');"
        "CREATE TABLE Clientes (id TEXT(36) PRIMARY KEY, sRazonSocial TEXT(100), sCodCliente TEXT(10), "
        "sCondicionIVA TEXT(40), sCUIT TEXT(20), sDocumento TEXT(20), sDomicilio TEXT(100), sLocalidad TEXT(50), "
        "sTelefono TEXT(30));"
        "CREATE TABLE Vendedores (sCodVendedor TEXT(10), sApellido TEXT(50), sNombre TEXT(50));"
        "CREATE TABLE MovCaja (id TEXT(36), idVenta TEXT(36), sCondPago TEXT(40), rImporte REAL, fMovimiento TEXT(24));"
        "INSERT INTO Clientes VALUES ('c1', 'Maria Lopez', '7', 'Responsable Inscripto', '20-12345678-6', '12345678', "
        "'Belgrano 10', 'Rosario', '341 1');"
        "INSERT INTO Clientes VALUES ('cf', 'Consumidor Final', '1', 'Consumidor Final', '', '', '', '', '');");
    // Set for each test because a test may replace this shared hook; with a null one, a reprinted
    // sale gets no QR address.
    EnlacesImpresion.URLQRFactura = URLQRComprobante;
  }

  // A stored sale of one customer; its lines and payments are added apart.
  void Venta(const std::string& id, const std::string& tipo, const std::string& cae = "",
             const std::string& cliente = "c1", const std::string& condicion = "Responsable Inscripto",
             double total = 121, const std::string& razon = "Maria Lopez") {
    // Only the arguments vary: the number 25, the net 100, the customer code, the CUIT and the CAE
    // due date are fixed, even for another customer or an empty cae. The id is the primary key, so
    // each sale needs its own.
    Sql("INSERT INTO Ventas (id, idTipoDoc, idPV, idPVCAEA, idNumDoc, Comprobante, fDocumento, fCarga, idCliente, "
        "sRazonSocial, sCodCliente, sCuit, sCondicionIVA, sCondVenta, rTotNeto, rTotDescuento, rTotPromociones, "
        "rTotBruto, CAE, CAEFchVto, doctipo, docnro) VALUES ('" +
        id + "', '" + tipo + "', 3, 0, 25, '0003-00000025', '2026-03-05T10:00:00.000', '2026-03-05T10:00:00.000', '" +
        cliente + "', '" + razon + "', '7', '20-12345678-6', '" + condicion + "', 'CDO', 100, 0, 0, " +
        std::to_string(total) + ", '" + cae + "', '20260315', 80, 20123456786)");
  }
  void Item(const std::string& venta, int linea, const std::string& producto, double neto, double iva = 21,
            double percepcion = 0, double promocion = 0, const std::string& conImpuestos = "F") {
    // The quantity is 1, so price and total are both the net with VAT: 100 at 21 gives 121.
    // Neither percepcion, stored in rPorcOtrosImpuestos, nor promocion changes that total. The
    // promotion id is written even when promocion is 0.
    Sql("INSERT INTO VentasItems (id, idVenta, idNumLinea, idProducto, sCodProducto, sProducto, rCantidad, rPrecioU, "
        "rNeto, rTotal, rDescuentos, rPromociones, rPorcIVA, rPorcDGR, rValorImpInterno, rPorcOtrosImpuestos, "
        "idPromocion, bPromocionConImpuestos) VALUES ('" +
        venta + std::to_string(linea) + "', '" + venta + "', " + std::to_string(linea) + ", 'p', 'COD-" +
        std::to_string(linea) + "', '" + producto + "', 1, " + std::to_string(neto * (1 + iva / 100)) + ", " +
        std::to_string(neto) + ", " + std::to_string(neto * (1 + iva / 100)) + ", 0, " + std::to_string(promocion) +
        ", " + std::to_string(iva) + ", 0, 0, " + std::to_string(percepcion) + ", 'promo-2x1', '" + conImpuestos + "')");
  }
  void Pago(const std::string& venta, const std::string& medio, double importe) {
    // There is no column list, so the values must follow the column order of MovCaja. Two payments
    // of one sale by the same medio share an id, which the table accepts.
    Sql("INSERT INTO MovCaja VALUES ('" + venta + medio + "', '" + venta + "', '" + medio + "', " +
        std::to_string(importe) + ", '2026-03-05T10:00:00.000')");
  }

  // As a member it is built before SetUp runs and outlives the test body, so fonts are available
  // throughout.
  AplicacionPrueba<QGuiApplication> app_;
};
