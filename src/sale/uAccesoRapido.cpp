#include "sale/uAccesoRapido.h"

#include <algorithm>
#include <cmath>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uVentaEnCurso.h"

TEnlacesAccesoRapido EnlacesAccesoRapido;

namespace {

std::string Texto(const TDataSet& t, const char* c) {
  const TField* f = t.FindField(c);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

std::string Quitar(std::string s, const std::string& parte) {
  if (parte.empty()) return s;
  for (size_t p; (p = s.find(parte)) != std::string::npos;) s.erase(p, parte.size());
  return s;
}

// Reads the query's rows as items; `fila` fills one item and may raise
// (then, when `saltarErrores`, that row is skipped).
void Leer(const std::string& sql, const TParametrosSQL& p, bool saltarErrores,
          const std::function<TItemAccesoRapido(const TkbmMemTable&)>& fila, std::vector<TItemAccesoRapido>& destino) {
  TkbmMemTable t;
  CargarQueryDesdeFS(sql, p, t);
  if (t.FindField("id") == nullptr) throw Exception("No se pudieron leer los botones de acceso rápido.");
  for (t.First(); !t.Eof(); t.Next()) {
    try {
      destino.push_back(fila(t));
    } catch (const std::exception& e) {
      if (!saltarErrores) throw;
      LogErrorRutina("GetNavigationButtons", e.what());
    }
  }
}

TItemAccesoRapido ItemProducto(const TkbmMemTable& t, int32_t tipo) {
  TItemAccesoRapido i;
  i.Caption = Texto(t, "sPLUText");
  i.Id = Texto(t, "id");
  i.IdGrupo = Texto(t, "idFamilia");
  i.Nombre = Texto(t, "sNombre");
  const TField* ventas = t.FindField("iCanVentas");
  i.CantidadVentas = ventas == nullptr || ventas->IsNull() ? 0 : static_cast<int32_t>(ventas->AsFloat());
  i.Favorito = AMayusculas(Texto(t, "bFavorito")) == "T";
  i.Tipo = tipo;
  i.URLImagen = Texto(t, "URLImagen");
  return i;
}

// The two halves of the product selection (favourites first).
std::string SeleccionProductos(const std::string& tipos, const std::string& familia, const std::string& F) {
  const std::string orden = " order BY bFavorito DESC, iCanVentas DESC, ifNull(NULLIF(sPLUText, ''),sNombre) ASC ";
  return "SELECT id, ifNull(NULLIF(sPLUText, ''),sNombre) as sPLUText,idFamilia, sNombre, bFavorito, sTipoProducto, "
         "99999999 as iCanVentas, IFNULL(sUrlImage1, '') as URLImagen from  productos where bActivo='T' AND bFavorito "
         "= 'T' AND " +
         tipos + " AND DeletedOn IS NULL" + familia + F + " UNION ALL \r\n" +
         " SELECT id, ifNull(NULLIF(sPLUText, ''),sNombre) as sPLUText,idFamilia, sNombre, bFavorito, sTipoProducto,  "
         " ifNull(iCanVentas,0) as iCanVentas, IFNULL(sUrlImage1, '') as URLImagen from productos where bActivo='T' "
         "AND "
         "IFNULL(bFavorito,'F') <> 'T' AND " +
         tipos + " AND DeletedOn IS NULL" + familia + F + orden;
}

}  // namespace

TListasAccesoRapido GetNavigationButtons(const std::string& FiltroFamilia) {
  TListasAccesoRapido r;
  const std::string F = LocalPOS.bNoVerProductosConPrecioCero ? " AND rPrecioU <> 0 " : "";
  const std::string tiposProducto = "sTipoProducto <> 'I' AND sTipoProducto <> 'U'";
  TParametrosSQL p;
  std::string sql;
  if (FiltroFamilia.empty()) {
    sql =
        SeleccionProductos(tiposProducto, "", F) + " LIMIT " + std::to_string(std::max(0, LocalPOS.CantidadFavoritos));
  } else if (FiltroFamilia == "TODAS") {
    sql = SeleccionProductos(tiposProducto, "", F) + " LIMIT 200";
  } else {
    sql = SeleccionProductos(tiposProducto, " AND idFamilia = :familia", F) + "LIMIT 200";
    p.push_back({"familia", TValor::Texto(FiltroFamilia)});
  }
  Leer(
      sql, p, false, [](const TkbmMemTable& t) { return ItemProducto(t, TItemAccesoRapido::tpProducto); }, r.Productos);
  Leer(
      SeleccionProductos("sTipoProducto = 'U'", "", "") + " LIMIT 1000", {}, false,
      [](const TkbmMemTable& t) { return ItemProducto(t, TItemAccesoRapido::tpRubro); }, r.Rubros);
  Leer(
      "SELECT id, sRazonSocial, idTipoCliente, CASE WHEN bFavorito = 'T' THEN 99999999 ELSE ifnull(iCanVentas,0) END "
      "as iCanVentas, bFavorito FROM Clientes WHERE bActivo = 'T' AND DeletedOn IS NULL ORDER BY CASE WHEN bFavorito = "
      "'T' THEN 0 ELSE 1 END, ifnull(iCanVentas,0) DESC, sRazonSocial ASC LIMIT 1000",
      {}, true,
      [](const TkbmMemTable& t) {
        TItemAccesoRapido i;
        i.Caption = i.Nombre = Texto(t, "sRazonSocial");
        i.Id = Texto(t, "id");
        i.IdGrupo = Texto(t, "idTipoCliente");
        i.CantidadVentas = static_cast<int32_t>(t.FieldByName("iCanVentas").AsFloat());
        i.Favorito = AMayusculas(Texto(t, "bFavorito")) == "T";
        i.Tipo = TItemAccesoRapido::tpCliente;
        return i;
      },
      r.Clientes);
  Leer(
      "SELECT id, sFamilia, IFNULL(sUrlImage1, '') as sUrlImage1, bFavorito, CASE WHEN bFavorito = 'T' THEN 99999999 "
      "ELSE ifnull(iCanVentas,0) END as iCanVentas FROM Familias WHERE bActivo = 'T' AND DeletedOn IS NULL ORDER BY "
      "CASE WHEN bFavorito = 'T' THEN 0 ELSE 1 END, ifnull(iCanVentas,0) DESC, sFamilia ASC LIMIT 1000",
      {}, true,
      [](const TkbmMemTable& t) {
        TItemAccesoRapido i;
        i.Caption = i.Nombre = Texto(t, "sFamilia");
        i.Id = Texto(t, "id");
        i.CantidadVentas = static_cast<int32_t>(t.FieldByName("iCanVentas").AsFloat());
        i.Favorito = AMayusculas(Texto(t, "bFavorito")) == "T";
        i.Tipo = TItemAccesoRapido::tpFamilia;
        i.URLImagen = Texto(t, "sUrlImage1");
        return i;
      },
      r.Familias);
  std::vector<TItemAccesoRapido> caja;
  Leer(
      "SELECT id, sTipoMovCaja, iSumaResta, iTipo FROM TiposMovCaja WHERE bActivo = 'T' and iTipo = 0 AND DeletedOn IS "
      "NULL ORDER BY sTipoMovCaja LIMIT 1000",
      {}, true,
      [](const TkbmMemTable& t) {
        TItemAccesoRapido i;
        i.Caption = i.Nombre = Texto(t, "sTipoMovCaja");
        i.Id = Texto(t, "id");
        i.IdGrupo = Texto(t, "iTipo");
        i.CantidadVentas = 99999999;
        i.Tipo =
            t.FieldByName("iSumaResta").AsFloat() == -1 ? TItemAccesoRapido::tpEgreso : TItemAccesoRapido::tpIngreso;
        return i;
      },
      caja);
  for (TItemAccesoRapido& i : caja) (i.Tipo == TItemAccesoRapido::tpEgreso ? r.Egresos : r.Ingresos).push_back(i);
  return r;
}

std::string TTileAccesoRapido::Caption() const {
  switch (tipo) {
    case Item: return item.Caption;
    case Vacio: return "";
    case Ingresos: return "Ingresos";
    case Egresos: return "Egresos";
    case TodosLosRubros: return "Todos los\nRubros";
    case TodosLosClientes: return "Todos los\nClientes";
    case Favoritos: return "Favoritos";
    case Familias: return "Todas las\nFamilias";
  }
  return "";
}

TOpcionesAccesoRapido TOpcionesAccesoRapido::DeConfiguracion() {
  TOpcionesAccesoRapido o;
  o.MostrarMovCajaRubros = LocalPOS.PanelMostrarMovCajaRubros;
  o.MostrarSoloRubros = LocalPOS.PanelMostrarSoloRubros;
  o.SoloCodigoDeBarras = LocalPOS.BuscarSoloCodigoDeBarras;
  o.NoPermitirCambiarCliente = LocalPOS.NoPermitirCambiarElClientePredeterminado;
  o.NoMostrarProductos = LocalPOS.NoMostrarProductosEnPanel;
  o.FilasClientes = LocalPOS.PanelFilasClientes;
  o.FilasFamilias = LocalPOS.PanelFilasFamilias;
  return o;
}

int ColumnasAccesoRapido(int anchoArea, int anchoTile) {
  if (anchoTile <= 0) return 3;
  return std::max(3, anchoArea / anchoTile);
}

int TamanoTileAccesoRapido(double tamanoPanel) {
  return static_cast<int>(std::lround((tamanoPanel > 0 ? tamanoPanel : 1.0) * 92));
}

std::vector<TTileAccesoRapido> DisponerAccesoRapido(const TListasAccesoRapido& l, const TOpcionesAccesoRapido& o,
                                                    int columnas, int& modo) {
  std::vector<TTileAccesoRapido> r;
  auto fijo = [&](TTileAccesoRapido::Tipo t) {
    TTileAccesoRapido x;
    x.tipo = t;
    r.push_back(x);
  };
  auto seccion = [&](const TItemAccesoRapido* i) {
    TTileAccesoRapido x;
    if (i != nullptr) {
      x.tipo = TTileAccesoRapido::Item;
      x.item = *i;
    }
    r.push_back(x);
  };
  columnas = std::max(3, columnas);
  if (o.MostrarMovCajaRubros && !o.MostrarSoloRubros) {
    fijo(TTileAccesoRapido::Ingresos);
    fijo(TTileAccesoRapido::Egresos);
    if (o.SoloCodigoDeBarras) return r;
    for (int i = 0; i < columnas - 3; ++i)
      seccion(i < static_cast<int>(l.Rubros.size()) ? &l.Rubros[static_cast<size_t>(i)] : nullptr);
    fijo(TTileAccesoRapido::TodosLosRubros);
  }
  if (o.FilasClientes > 0 && !o.MostrarSoloRubros && !o.NoPermitirCambiarCliente) {
    const int lugares = o.FilasClientes * columnas - 1;
    for (int i = 0; i < lugares; ++i)
      seccion(i < static_cast<int>(l.Clientes.size()) ? &l.Clientes[static_cast<size_t>(i)] : nullptr);
    fijo(TTileAccesoRapido::TodosLosClientes);
  }
  if (!o.NoMostrarProductos && !o.MostrarSoloRubros) {
    fijo(TTileAccesoRapido::Favoritos);
    if (o.FilasFamilias > 0) {
      // The "Favoritos" tile takes the first slot of these rows and the
      // "Familias" tile the last; the families start with their second.
      const int lugares = o.FilasFamilias * columnas - 2;
      for (int i = 0; i < lugares; ++i) {
        const size_t k = static_cast<size_t>(i) + 1;
        seccion(k < l.Familias.size() ? &l.Familias[k] : nullptr);
      }
      fijo(TTileAccesoRapido::Familias);
    }
  }
  if (o.MostrarSoloRubros) modo = 5;
  auto todos = [&](const std::vector<TItemAccesoRapido>& lista) {
    for (const TItemAccesoRapido& i : lista) {
      TTileAccesoRapido x;
      x.tipo = TTileAccesoRapido::Item;
      x.item = i;
      x.MarcaFavorito = i.Favorito;
      r.push_back(x);
    }
  };
  switch (modo) {
    case 0:
      if (!o.NoMostrarProductos && !o.MostrarSoloRubros) todos(l.Productos);
      break;
    case 1: todos(l.Clientes); break;
    case 2:
      if (!o.NoMostrarProductos) todos(l.Familias);
      break;
    case 5: todos(l.Rubros); break;
    default: break;
  }
  return r;
}

Currency CantidadDesdeEntrada(const std::string& texto, Currency precioLista1, bool fraccionado) {
  const std::string simbolo = LocalPOS.sSimboloMoneda;
  const bool conSimbolo = !simbolo.empty() && texto.find(simbolo) != std::string::npos;
  std::string t = Quitar(Quitar(texto, conSimbolo ? simbolo : std::string()), "*");
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  if (conSimbolo || LocalPOS.UsarSubtotalEnCargaRapida) {
    const Currency precio = precioLista1 == Currency() ? Currency::FromInt(1) : precioLista1;
    const Currency importe = TextoAMoneda(t, precio);
    const Currency cantidad = importe / precio;  // four decimals
    if (fraccionado) return cantidad;
    return Currency::FromInt(cantidad.Raw() / Currency::kEscala);
  }
  return TextoAMoneda(t, Currency::FromInt(1));
}

namespace {
bool Localizar(TVentaEnCurso& venta, const std::string& id) {
  venta.Productos.SetFiltered(false);
  return !id.empty() && venta.Productos.Locate("id", {TValor::Texto(id)});
}
}  // namespace

TRengVentas* AgregarProductoRapido(TVentaEnCurso& venta, const std::string& idProducto, const std::string& entrada) {
  venta.CantidadIngresada = false;
  if (!Localizar(venta, idProducto)) return nullptr;
  const TkbmMemTable& p = venta.Productos;
  if (AMayusculas(Texto(p, "bActivo")) == "F" || !Texto(p, "DeletedOn").empty()) return nullptr;
  const TField* precio = p.FindField("rPrecioU");
  const Currency lista1 = precio == nullptr || precio->IsNull() ? Currency() : Currency::FromDouble(precio->AsFloat());
  venta.CantidadPendiente = CantidadDesdeEntrada(entrada, lista1, AMayusculas(Texto(p, "bEsFraccionado")) == "T");
  return venta.AgregarProducto(true);
}

TRengVentas* AgregarRubro(TVentaEnCurso& venta, const std::string& idProducto, const std::string& importe,
                          bool desdeTabla) {
  if (!Localizar(venta, idProducto)) return nullptr;
  if (!desdeTabla) venta.CantidadPendiente = Currency::FromInt(1);
  venta.PrecioPendiente = Currency();
  TRengVentas* l = venta.AgregarProducto(true);
  if (l == nullptr) return nullptr;
  Currency monto = TextoAMoneda(importe, Currency());
  if (monto < Currency()) monto = -monto;
  if (venta.Agrupar() && (l->Price() > Currency::FromRaw(10) || l->Price() < Currency::FromRaw(-10)))
    monto += l->Price();
  l->SetPrice(monto);
  l->RecalcularYNotificar();
  return l;
}

TRengVentas* actRubroExecute(TVentaEnCurso& venta, const std::string& idPreseleccionado, bool desdeTabla) {
  if (!EnlacesAccesoRapido.ElegirRubro) {
    LogError("actRubroExecute: sin diálogo de rubro todavía; no se agregó el producto " + idPreseleccionado);
    return nullptr;
  }
  const TRubroElegido r = EnlacesAccesoRapido.ElegirRubro(idPreseleccionado);
  if (r.Resultado != 1) return nullptr;
  return AgregarRubro(venta, r.idProducto, r.Importe, desdeTabla);
}

void PanelClickButtonDescuentos(TVentaEnCurso& venta, Currency porcentaje) {
  venta.DescuentoGlobal = porcentaje;
  if (EnlacesAccesoRapido.AplicarDescuentoGlobal) EnlacesAccesoRapido.AplicarDescuentoGlobal();
  if (EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
}

void CobrarConMedio(const std::string& medio) {
  if (EnlacesAccesoRapido.Cobrar)
    EnlacesAccesoRapido.Cobrar(medio, "", "");
  else
    LogError("CobrarConMedio: sin cobro todavía; no se cobró con " + medio);
}

bool CobrarConTarjeta(const std::string& idCuota) {
  const std::string condicion =
      ObtenerValorTabla("sCondPago", "CuotasXCondPago", "id=:id", {{"id", TValor::Texto(idCuota)}});
  const std::string tarjeta = condicion.empty()
                                  ? std::string()
                                  : ObtenerValorTabla("id", "TiposCondPago", "sCondPago=:c AND DeletedOn IS NULL",
                                                      {{"c", TValor::Texto(condicion)}});
  if (tarjeta.empty()) return false;
  if (EnlacesAccesoRapido.Cobrar)
    EnlacesAccesoRapido.Cobrar("Tarjeta", tarjeta, idCuota);
  else
    LogError("CobrarConTarjeta: sin cobro todavía");
  return true;
}

bool PanelClickButtonCliente(const std::string& idCliente, const std::string& caption) {
  if (LocalPOS.NoPermitirCambiarElClientePredeterminado) return false;
  const bool cambiado = EnlacesAccesoRapido.CambiarCliente && EnlacesAccesoRapido.CambiarCliente(idCliente);
  if (!caption.empty() && caption.back() == '!' && EnlacesAccesoRapido.Cobrar)
    EnlacesAccesoRapido.Cobrar("PSP", "", "");
  return cambiado;
}
