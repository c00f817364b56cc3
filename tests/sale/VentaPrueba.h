#pragma once
// Fixture of the sale tests: the sale-lines table built in memory with the
// layout CrearTablaRenglones gives (no database needed), the point-of-sale
// settings the lines read put at known values, the sale hooks capturing the
// messages, and everything put back when the test ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "platform/Currency.h"
#include "platform/TkbmMemTable.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uRengVentas.h"

inline Currency C(const char* texto) {
  // "30.00" → 30.0000, exactly (no binary floating point on the way).
  std::string s = texto;
  const bool neg = !s.empty() && s[0] == '-';
  if (neg) s.erase(0, 1);
  const auto punto = s.find('.');
  std::string ent = s.substr(0, punto), dec = punto == std::string::npos ? "" : s.substr(punto + 1);
  dec.resize(4, '0');
  const int64_t raw = std::stoll(ent) * Currency::kEscala + std::stoll(dec);
  return Currency::FromRaw(neg ? -raw : raw);
}

class VentaPrueba : public testing::Test {
 protected:
  void SetUp() override {
    guardado_ = std::make_unique<TrecPOS>();
    CopiarAjustes(LocalPOS, *guardado_);
    LocalPOS.iCantidadDecimales = 2;
    LocalPOS.CodeBarDecimales = 2;
    LocalPOS.bUsarPrecioNeto = false;
    LocalPOS.sPais = "Argentina";
    LocalPOS.sCondicionIVA = "Responsable Inscripto";
    LocalPOS.VersionDatos = 30;
    LocalPOS.RequiereCodigoSupervisor = false;
    LocalPOS.rMontoMaximoTicket = Currency::FromInt(99999999);
    LocalPOS.NoPermitirVentasSinStock = false;
    LocalPOS.UsarBalanza = false;
    gbGrabarPSP = false;
    EnlacesVenta = {};
    EnlacesVenta.MostrarError = [this](const std::string& titulo, const std::string& texto) {
      mensajes.push_back(titulo + "|" + texto);
    };
    EnlacesVenta.ContarOpcionales = [](const std::string&) { return 0; };
    CrearTabla(tabla);
  }

  void TearDown() override {
    CopiarAjustes(*guardado_, LocalPOS);
    gbGrabarPSP = false;
    EnlacesVenta = {};
  }

  // The layout of RENGLONES as CrearTablaRenglones gives it.
  static void CrearTabla(TkbmMemTable& t) { DefinirRenglonesEnMemoria(t); }

  // Appends a row as the sale screen does for a new product and creates its
  // line, with RecordCurrent set and recalculated.
  TRengVentas& Agregar(const char* cantidad, const char* precio, const char* iva, const char* tipo = "P",
                       const char* dgr = "0", int rg = 0) {
    const int id = ++ultimoId_;
    tabla.Append();
    tabla.FieldByName("idRenglon").SetAsFloat(id);
    tabla.FieldByName("idProducto").SetAsString("prod-" + std::to_string(id));
    tabla.FieldByName("sCodProducto").SetAsString(std::to_string(1000 + id));
    tabla.FieldByName("sTipoProducto").SetAsString(tipo);
    tabla.FieldByName("sNombre").SetAsString("Producto " + std::to_string(id));
    tabla.FieldByName("rCantidad").SetAsCurrency(C(cantidad));
    tabla.FieldByName("rPrecioU").SetAsCurrency(C(precio));
    tabla.FieldByName("rPorcIVA").SetAsCurrency(C(iva));
    tabla.FieldByName("rPorcDGR").SetAsCurrency(C(dgr));
    tabla.FieldByName("rStock").SetAsFloat(100);
    tabla.FieldByName("__TieneRG532923").SetAsInteger(rg);
    tabla.Post();
    lineas.push_back(std::make_unique<TRengVentas>(tabla, true, true, true, true));
    TRengVentas& r = *lineas.back();
    r.RecordCurrent = id;
    r.idProducto = "prod-" + std::to_string(id);
    r.Recalcular();
    return r;
  }

  // A column of the line's row.
  Currency Col(const TRengVentas& r, const char* columna) {
    EXPECT_TRUE(tabla.Locate("idRenglon", {TValor::Real(r.RecordCurrent)}));
    return tabla.FieldByName(columna).AsCurrency();
  }
  bool Nulo(const TRengVentas& r, const char* columna) {
    EXPECT_TRUE(tabla.Locate("idRenglon", {TValor::Real(r.RecordCurrent)}));
    return tabla.FieldByName(columna).IsNull();
  }

  TkbmMemTable tabla;
  std::vector<std::unique_ptr<TRengVentas>> lineas;
  std::vector<std::string> mensajes;

 private:
  static void CopiarAjustes(const TrecPOS& de, TrecPOS& a) {
    a.iCantidadDecimales = de.iCantidadDecimales;
    a.CodeBarDecimales = de.CodeBarDecimales;
    a.bUsarPrecioNeto = de.bUsarPrecioNeto;
    a.sPais = de.sPais;
    a.sCondicionIVA = de.sCondicionIVA;
    a.VersionDatos = de.VersionDatos;
    a.RequiereCodigoSupervisor = de.RequiereCodigoSupervisor.Get();
    a.rMontoMaximoTicket = de.rMontoMaximoTicket;
    a.NoPermitirVentasSinStock = de.NoPermitirVentasSinStock;
    a.UsarBalanza = de.UsarBalanza;
  }
  std::unique_ptr<TrecPOS> guardado_;
  int ultimoId_ = 0;
};
