/*
 * Builds the rows of a stock document in memory tables and sorts them by the sync kind of their
 * table. The working tables are made first, then filled with lines and tax rows, and each row is
 * handed to TFilasDocumento, which queues its INSERT in the caller's transaction or sets a copy
 * aside. Nothing here commits: the transaction's owner does so after the last Guardar and before
 * SubirANube. The field writers skip a column the table lacks, so one routine serves tables of
 * differing structure.
 */
#include "stock/uDocumentoStock.h"

#include <limits>

#include "catalogue/uNuevoProducto.h"
#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasMemoria.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

namespace {

// A missing column, a closed or empty table and a null field all read as "", so callers convert
// the result without checking first.
std::string Texto(const TDataSet& d, const std::string& campo) {
  const TField* f = d.FindField(campo);
  return f != nullptr && d.Active() && !d.IsEmpty() && !f->IsNull() ? f->AsString() : "";
}
void Poner(TDataSet& d, const std::string& campo, const TValor& v) {
  if (TField* f = d.FindField(campo)) f->SetValue(v);
}
void PonerTexto(TDataSet& d, const std::string& campo, const std::string& v) {
  if (TField* f = d.FindField(campo)) f->SetAsString(v);
}
void PonerMoneda(TDataSet& d, const std::string& campo, Currency v) {
  if (TField* f = d.FindField(campo)) f->SetAsCurrency(v);
}

}  // namespace

void CrearTablaDocumento(TkbmMemTable& t, const std::string& tabla,
                         const std::vector<std::pair<std::string, TFieldType>>& extras,
                         const std::string& sinEstructura) {
  if (!CreaEstructura(tabla, t)) throw Exception(sinEstructura);
  if (!extras.empty()) {
    // The extra columns are defined with the table closed; CreateTable then builds it anew with
    // them.
    t.Close();
    for (const auto& [nombre, tipo] : extras)
      t.AddFieldDef(nombre, tipo, tipo == TFieldType::ftString ? (nombre == "__sCodProducto" ? 100 : 250) : 0);
    t.CreateTable();
  }
  if (!t.Active()) t.Open();
}

void CargarFilasImpuestos(TDataSet& impuestos, TkbmMemTable& filas, const std::string& idDocumento,
                          const std::function<std::string()>& nuevoId) {
  if (!impuestos.Active() || !filas.Active()) return;
  TkbmMemTable& t = filas;
  for (impuestos.First(); !impuestos.Eof(); impuestos.Next()) {
    try {
      // The id is asked for before Append, so a failing nuevoId leaves no half-made row behind.
      const std::string id = nuevoId();
      t.Append();
      PonerTexto(t, "id", id);
      PonerTexto(t, "idEmpresa", LocalPOS.idEmpresa);
      PonerTexto(t, "idCompra", idDocumento);
      PonerTexto(t, "idImpuesto", Texto(impuestos, "id"));
      PonerTexto(t, "__sImpuesto", Texto(impuestos, "sImpuesto"));
      PonerMoneda(t, "__rPorc", Currency::FromDouble(StrToFloatSeguro(Texto(impuestos, "rPorc"), 0)));
      // A kind no int holds (as a download may store it) is no kind.
      Poner(t, "__idTipoImpuesto",
            TValor::Entero(EnteroEnRango(StrToFloatSeguro(Texto(impuestos, "idTipoImpuesto"), 0),
                                         std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
                               .value_or(0)));
      PonerMoneda(t, "rMonto", Currency());
      // The column is written only when the data version is above 23.
      if (LocalPOS.VersionDatos > 23) Poner(t, "idSucursal", TValor::Entero(LocalPOS.IdSucursalActual.Get()));
      t.Post();
    } catch (const std::exception& e) {
      // If nuevoId raised, no insert is open and there is nothing to cancel. The loop then goes on
      // with the next tax.
      if (t.State() == TDataSetState::dsInsert) t.Cancel();
      LogDebug(std::string("CargarImpuestos: ") + e.what());
    }
  }
}

void AgregarFila(TkbmMemTable& t, const std::function<void()>& llenar) {
  t.Append();
  try {
    llenar();
    t.Post();
  } catch (...) {
    if (t.State() == TDataSetState::dsInsert) t.Cancel();
    throw;
  }
}

// The row must already be in insert or edit state, since nothing here opens or posts it. With
// Cantidad 3, PrecioNeto 100, PrecioU 121 and no Neto or Total given, rNeto becomes 300 and rTotal
// 363.
void PonerImportesLinea(TDataSet& linea, const TImportesLinea& l) {
  PonerMoneda(linea, "rCantidad", l.Cantidad);
  PonerMoneda(linea, "rPrecioNeto", l.PrecioNeto);
  PonerMoneda(linea, "rPrecioU", l.PrecioU);
  PonerMoneda(linea, "rNeto", l.Neto ? *l.Neto : l.PrecioNeto * l.Cantidad);
  PonerMoneda(linea, "rDescuentos", Currency());
  PonerMoneda(linea, "rImpuestos", l.Impuestos);
  PonerMoneda(linea, "rPorcIVA", l.PorcIVA);
  PonerMoneda(linea, "rPorcDGR", l.PorcDGR);
  PonerMoneda(linea, "rValorImpInterno", l.ValorImpInterno);
  PonerMoneda(linea, "rTotal", l.Total ? *l.Total : l.PrecioU * l.Cantidad);
}

void FiltrarProductos(TkbmMemTable& productos, const std::string& texto) {
  productos.SetFiltered(false);
  if (RecortarBlancos(texto).empty()) {
    productos.SetFilter(nullptr);
  } else {
    // The text is captured by value because the table keeps the filter and runs it after this call
    // has returned.
    productos.SetFilter([texto](const TDataSet& d) { return ProductoPasaBusquedaLinea(d, texto); });
    productos.SetFiltered(true);
  }
  productos.Refresh();
  productos.First();
}

void TFilasDocumento::Guardar(const std::string& tabla, TDataSet& fila, const char* prefijo,
                              const std::function<void(TSentenciaSQL&)>& ajustar) {
  const int32_t tipo = TipoSincroTabla(tabla);
  if (tipo == 1) {
    auto copia = std::make_unique<TkbmMemTable>();
    // A copy is needed because `fila` is a cursor: GuardarTodas moves it to the next row long
    // before SubirANube runs.
    CopiarRegistroEnMemoria(*copia, fila);
    nube_.push_back({tabla, std::move(copia)});
  } else if (EsTipoSincroLocal(tipo)) {
    TSentenciaSQL s = SentenciaAgregarRegistroLocal(tabla, "id", fila);
    // Only a local INSERT is adjusted; a row waiting for the cloud keeps the values of `fila`.
    if (ajustar) ajustar(s);
    transaccion_.Agregar(std::move(s), tabla, prefijo);
  } else {
    throw Exception(prefijo + std::string("tipo de sincronizacion ") + std::to_string(tipo) + " desconocido");
  }
}

// A row that raises ends the loop, and the rows before it stay queued, so the caller must then
// give up the whole document.
void TFilasDocumento::GuardarTodas(const std::string& tabla, TkbmMemTable& filas, const char* prefijo,
                                   const std::function<void(TSentenciaSQL&)>& ajustar) {
  for (filas.First(); !filas.Eof(); filas.Next()) Guardar(tabla, filas, prefijo, ajustar);
}

// Call it once per document: the rows stay in nube_, and a second call would send them again. A
// refusal, returned or raised, does not hold back the rows after it.
void TFilasDocumento::SubirANube(const std::string& documento, std::vector<std::string>& avisos) {
  for (TFilaNube& f : nube_) {
    std::string error;
    try {
      if (!AgregarRegistro(f.tabla, "id", *f.fila, error))
        avisos.push_back(documento + " se guardó, pero la nube rechazó la fila de " + f.tabla + ": " + error);
    } catch (const std::exception& e) {
      avisos.push_back(documento + " se guardó, pero la nube rechazó la fila de " + f.tabla + ": " + e.what());
    }
  }
}
