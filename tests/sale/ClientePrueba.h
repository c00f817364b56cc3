/*
 * Prepares a TClienteVenta over an in-memory customers table and the sale of the base fixture.
 * SetUp builds in order of dependency, base first and cliente last, and TearDown drops cliente
 * before the base. Tests add rows with Cliente and choose the current one with En, since the
 * object works on the row where the table stands.
 */
#pragma once
// Fixture of the customer and sale-condition tests: the product-entry
// fixture plus a small customers table like the main window's Clientes and
// the price-list settings at known values (put back when the test ends).
#include <memory>
#include <string>

#include "core/uContextoPOS.h"
#include "platform/TkbmMemTable.h"
#include "sale/EntradaPrueba.h"
#include "sale/uClienteVenta.h"

// A customer row with usable defaults. Tests fill it by position, so changing the order of the
// fields would shift their values. Flags are the texts T and F, as their columns are strings.
struct ClienteFila {
  std::string id = "", codigo = "", nombre = "", condicion = "Consumidor Final", cuit = "", documento = "",
              credito = "F";
  int lista = 0;  // 0: null
  double coeficienteDGR = 1;
  std::string activo = "T", creador = "ana", domicilio = "Calle 1", telefono = "";
};

class ClientePrueba : public EntradaPrueba {
 protected:
  void SetUp() override {
    EntradaPrueba::SetUp();
    // Saved before the lines below overwrite the settings. The order must match the fields of g_,
    // because the values are assigned by position.
    g_ = {LocalPOS.iCantidadListasDePrecios, LocalPOS.iListaDePreciosPredeterminada,
          LocalPOS.bClienteSobrescribePreciosDeSucursal, LocalPOS.bUsarFidelizacion};
    LocalPOS.iCantidadListasDePrecios = 4;
    LocalPOS.iListaDePreciosPredeterminada = 0;
    LocalPOS.bClienteSobrescribePreciosDeSucursal = false;
    LocalPOS.bUsarFidelizacion = false;
    const TFieldType T = TFieldType::ftString, R = TFieldType::ftFloat;
    for (const char* c :
         {"id", "sCodCliente", "sRazonSocial", "sNombreFantasia", "sDomicilio", "sLocalidad", "sTelefono", "sCUIT",
          "sDocumento", "sCondicionIVA", "bCredito", "bActivo", "DeletedOn", "soperadorcreacion", "bFidelizar"})
      clientes.AddFieldDef(c, T, 100);
    clientes.AddFieldDef("iListaDePrecios", TFieldType::ftInteger);
    for (const char* c : {"rCoeficienteDGR", "rTopeDescuento"}) clientes.AddFieldDef(c, R);
    clientes.CreateTable();
    cliente = std::make_unique<TClienteVenta>(clientes, *venta);
  }

  void TearDown() override {
    // cliente works on venta, so it has to go before the base fixture is torn down.
    cliente.reset();
    LocalPOS.iCantidadListasDePrecios = g_.listas;
    LocalPOS.iListaDePreciosPredeterminada = g_.predeterminada;
    LocalPOS.bClienteSobrescribePreciosDeSucursal = g_.sobrescribe;
    LocalPOS.bUsarFidelizacion = g_.fidelizacion;
    EntradaPrueba::TearDown();
  }

  void Cliente(const ClienteFila& c) {
    clientes.Append();
    clientes.FieldByName("id").SetAsString(c.id);
    clientes.FieldByName("sCodCliente").SetAsString(c.codigo);
    clientes.FieldByName("sRazonSocial").SetAsString(c.nombre);
    clientes.FieldByName("sDomicilio").SetAsString(c.domicilio);
    clientes.FieldByName("sLocalidad").SetAsString("Rosario");
    clientes.FieldByName("sTelefono").SetAsString(c.telefono);
    clientes.FieldByName("sCUIT").SetAsString(c.cuit);
    clientes.FieldByName("sDocumento").SetAsString(c.documento);
    clientes.FieldByName("sCondicionIVA").SetAsString(c.condicion);
    clientes.FieldByName("bCredito").SetAsString(c.credito);
    clientes.FieldByName("bActivo").SetAsString(c.activo);
    clientes.FieldByName("soperadorcreacion").SetAsString(c.creador);
    // With 0 the column is not written, which makes a customer without a price list of their own.
    if (c.lista != 0) clientes.FieldByName("iListaDePrecios").SetAsInteger(c.lista);
    clientes.FieldByName("rCoeficienteDGR").SetAsFloat(c.coeficienteDGR);
    clientes.Post();
  }

  // Positions the customers table on the code.
  void En(const std::string& codigo) {
    // Buscar leaves its filter on the table, and that could hide the wanted row.
    clientes.SetFiltered(false);
    // A failed ASSERT leaves this helper but not the calling test, which goes on with the table on
    // whatever row it had.
    ASSERT_TRUE(clientes.Locate("sCodCliente", {TValor::Texto(codigo)})) << codigo;
  }

  TkbmMemTable clientes;
  std::unique_ptr<TClienteVenta> cliente;

 private:
  struct {
    int listas, predeterminada;
    bool sobrescribe, fidelizacion;
  } g_{};
};
