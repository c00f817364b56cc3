#pragma once
// Fixture of the small documents of the ticket printer: the demo company of
// BaseImpresion with the sale lines table the sale screen uses, a customer
// row and a sellers table, and the jobs of the system printer "Ticketera"
// read back as text lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/TkbmMemTable.h"
#include "printing/ImpresionPrueba.h"
#include "sale/uRenglonesVenta.h"

class BaseDocumentos : public BaseImpresion {
 protected:
  void SetUp() override {
    BaseImpresion::SetUp();
    DefinirRenglonesEnMemoria(renglones);
    for (const char* c : {"sRazonSocial", "sCodCliente", "sDomicilio", "sLocalidad", "sTelefono"})
      clientes.AddFieldDef(c, TFieldType::ftString, 100);
    clientes.CreateTable();
    Cliente("Juan Perez");
    for (const char* c : {"id", "sApellido", "sNombre"}) vendedores.AddFieldDef(c, TFieldType::ftString, 50);
    vendedores.CreateTable();
  }

  // A sale line: quantity, unit price and total (VAT 21 % unless given).
  void Linea(const std::string& nombre, double cantidad, double precio, double total, double iva = 21,
             const std::string& idProducto = "") {
    renglones.Append();
    renglones.FieldByName("idRenglon").SetAsInteger(renglones.RecordCount() + 1);
    renglones.FieldByName("idProducto").SetAsString(idProducto.empty() ? nombre : idProducto);
    renglones.FieldByName("sCodProducto").SetAsString("C-" + nombre.substr(0, 3));
    renglones.FieldByName("sNombre").SetAsString(nombre);
    renglones.FieldByName("rCantidad").SetAsFloat(cantidad);
    renglones.FieldByName("rPrecioU").SetAsFloat(precio);
    renglones.FieldByName("rTotal").SetAsFloat(total);
    renglones.FieldByName("rPorcIVA").SetAsFloat(iva);
    renglones.FieldByName("rPorcDGR").SetAsFloat(0);
    renglones.FieldByName("rDescuentos").SetAsFloat(0);
    renglones.FieldByName("rPromociones").SetAsFloat(0);
    renglones.Post();
  }

  void Cliente(const std::string& razon, const std::string& telefono = "341 555-0000") {
    clientes.EmptyDataSet();
    clientes.AppendRecord({TValor::Texto(razon), TValor::Texto("C001"), TValor::Texto("Calle 1"),
                           TValor::Texto("Rosario"), TValor::Texto(telefono)});
  }
  void Vendedor(const std::string& apellido, const std::string& nombre) {
    vendedores.AppendRecord(
        {TValor::Texto(std::to_string(vendedores.RecordCount() + 1)), TValor::Texto(apellido), TValor::Texto(nombre)});
  }

  // The jobs written to the system printers so far.
  std::vector<ImpresorasFalsas::Trabajo> Trabajos() { return impresoras_->Trabajos(); }
  // The printed lines of job `i` of the system printers.
  std::vector<std::string> LineasDelTrabajo(size_t i = 0) {
    const auto t = Trabajos();
    if (i >= t.size()) {
      ADD_FAILURE() << "no hay trabajo " << i;
      return {};
    }
    return DecodificarLineas(Unir(t[i].elementos));
  }
  static bool Contiene(const std::vector<std::string>& lineas, const std::string& texto) {
    for (const auto& l : lineas)
      if (l.find(texto) != std::string::npos) return true;
    return false;
  }
  static std::string Guiones(int w = 42) { return std::string(static_cast<size_t>(w), '-'); }

  // A 1 x 1 black PNG, as the company logo is stored.
  static constexpr const char* kLogo =
      "data:image/"
      "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGNgAAAAAgABSK+kcQAAAABJRU5ErkJggg==";

  TkbmMemTable renglones, clientes, vendedores;
};
