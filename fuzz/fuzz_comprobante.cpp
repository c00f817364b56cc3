// The voucher text of a stored sale (the reprint): the input's lines fill the
// stored sale, its customer and up to four items in the local database (an
// empty line is NULL; numeric columns take what SQLite makes of the text),
// then the sale is read back and its ticket text made at 42 and 32 columns.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "BaseLocalFuzz.h"
#include "entities/catalogue/Productos.h"
#include "entities/catalogue/Promociones.h"
#include "entities/sales/Clientes.h"
#include "entities/sales/Vendedores.h"
#include "entities/sales/Ventas.h"
#include "entities/sales/Ventasitems.h"
#include "printing/uImprimirComprobante.h"
#include "printing/uTextoComprobante.h"

namespace {

const std::vector<std::string> kVenta = {"idtipodoc", "idpv",      "idpvcaea",     "idnumdoc", "fdocumento", "fcarga",
                                         "rtotneto",  "rtotbruto", "scodvendedor", "cae",      "caefchvto"};
const std::vector<std::string> kCliente = {"scodcliente", "srazonsocial", "scondicioniva", "scuit",
                                           "sdocumento",  "sdomicilio",   "slocalidad"};
const std::vector<std::string> kItem = {"idproducto",   "rcantidad", "rpreciou",       "rneto",
                                        "rpromociones", "rporciva",  "rtotal",         "idpromocion",
                                        "rdescuentos",  "sconcepto", "rvalorpercepiva"};

// INSERT INTO tabla(fijas..., the columns with a value) VALUES(...).
void Insertar(const std::string& tabla, std::vector<std::pair<std::string, std::string>> fijas,
              const std::vector<std::string>& columnas, const std::vector<std::string>& lineas, size_t& siguiente) {
  std::string nombres, marcas;
  std::vector<std::string> valores;
  for (auto& [c, v] : fijas) {
    nombres += (nombres.empty() ? "" : ",") + c;
    marcas += marcas.empty() ? "?" : ",?";
    valores.push_back(v);
  }
  for (const std::string& c : columnas) {
    if (siguiente >= lineas.size()) break;
    const std::string& v = lineas[siguiente++];
    if (v.empty()) continue;
    nombres += "," + c;
    marcas += ",?";
    valores.push_back(v);
  }
  EjecutarEnBase("INSERT INTO " + tabla + "(" + nombres + ") VALUES(" + marcas + ")", valores);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PrepararBaseLocal();
  TrecPOS& p = LocalPOS;
  p.VersionDatos = 35;
  p.sRazonSocial = "Kestrova Demo S.A.";
  p.sNombreFantasia = "Kestrova Demo S.A.";
  p.sCUIT = "30-71234567-1";
  p.sCondicionIVA = "Responsable Inscripto";
  p.sPais = "ARGENTINA";
  p.iTipoPV = 3;
  EscribirDatoPOS(&TrecPOS::idPV, std::string("3"));
  p.bFEEnProduccion = true;
  p.iCantidadDecimales = 2;
  p.sSimboloMoneda = "$";
  p.ImprimirBarCode = 2;
  std::string sql;
  for (auto crear : {&TVentas::ObtenerSQLCreateTable, &TVentasitems::ObtenerSQLCreateTable,
                     &TClientes::ObtenerSQLCreateTable, &TVendedores::ObtenerSQLCreateTable,
                     &TProductos::ObtenerSQLCreateTable, &TPromociones::ObtenerSQLCreateTable}) {
    crear(sql);
    if (!EjecutarEnBase(sql)) std::abort();
  }
  EjecutarEnBase("INSERT INTO Vendedores(id, scodvendedor, sapellido, snombre) VALUES('s1','V1','Gomez','Ana')");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  for (const char* t : {"Ventas", "VentasItems", "Clientes"}) EjecutarEnBase(std::string("DELETE FROM ") + t);
  const std::vector<std::string> lineas = Lineas(datos, tamano);
  size_t siguiente = 0;
  Insertar("Ventas", {{"id", "v1"}, {"idcliente", "c1"}}, kVenta, lineas, siguiente);
  Insertar("Clientes", {{"id", "c1"}}, kCliente, lineas, siguiente);
  for (int i = 1; i <= 4 && siguiente < lineas.size(); ++i)
    Insertar("VentasItems", {{"id", "i" + std::to_string(i)}, {"idventa", "v1"}, {"idnumlinea", std::to_string(i)}},
             kItem, lineas, siguiente);
  try {
    const TDatosComprobante d = CargarVentaParaReimpresion("v1");
    for (const int ancho : {42, 32}) {
      LocalPOS.AnchoLineaImpresora = ancho;
      (void)GenerarTextoComprobante(d);
    }
  } catch (const std::exception&) {
    // A stored value the reprint cannot take: its error reaches the caller.
  }
  return 0;
}
