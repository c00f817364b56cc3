#include "data/api/uDescargaTablas.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <string_view>
#include <vector>

#include "core/globales.h"
#include "core/uArchivos.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uPeriodoStock.h"
#include "core/uTelemetria.h"
#include "data/api/uClienteApi.h"
#include "data/api/uPeticionesApi.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uInsertarDesdeJson.h"
#include "data/uTablasLocales.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TMemoryStream.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"

using nlohmann::ordered_json;

namespace {

bool EstaVacio(const std::string& filtro) { return EsBlanco(filtro); }

bool Contiene(const std::string& texto, std::string_view parte) { return texto.find(parte) != std::string::npos; }

std::string Operador() { return LocalPOS.lastuser; }

// A text as the inside of a JSON string literal (quotes and backslashes
// escaped; bytes that are not UTF-8 replaced), so a stored stamp cannot
// change the shape of the filter it goes into.
std::string DentroDeCadenaJson(const std::string& texto) {
  const std::string s = ordered_json(texto).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return s.substr(1, s.size() - 2);
}

// "yyyy-mm-dd?hh:nn:ss": the start of an ISO stamp of the server.
bool PareceStampISO(const std::string& s) {
  static constexpr std::string_view kForma = "9999-99-99?99:99:99";
  if (s.size() < kForma.size()) return false;
  for (size_t i = 0; i < kForma.size(); ++i) {
    const char f = kForma[i];
    if (f == '9' && (s[i] < '0' || s[i] > '9')) return false;
    if (f == '-' && s[i] != '-') return false;
    if (f == ':' && s[i] != ':') return false;
  }
  return true;
}

// ListaPVSucursal goes into the filters as it is, so only a list of whole
// numbers separated by commas is taken; anything else counts as empty.
bool EsListaDeEnteros(const std::string& lista) {
  if (EstaVacio(lista)) return true;
  size_t inicio = 0;
  while (true) {
    const size_t coma = lista.find(',', inicio);
    const std::string_view parte = RecortarBlancosVista(
        std::string_view(lista).substr(inicio, coma == std::string::npos ? std::string::npos : coma - inicio));
    if (parte.empty() || parte.size() > 10) return false;
    if (!std::all_of(parte.begin(), parte.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    if (coma == std::string::npos) return true;
    inicio = coma + 1;
  }
}

std::string ListaPVValidada(const std::string& tabla) {
  const std::string lista = LocalPOS.ListaPVSucursal.Get();
  if (EsListaDeEnteros(lista)) return lista;
  LogError(Operador() + ": FiltroAlcanceTabla/" + tabla +
           " ERROR ListaPVSucursal no es una lista de numeros; se toma vacia");
  return "";
}

bool EnLista(const std::string& valor, std::initializer_list<std::string_view> lista) {
  return std::find(lista.begin(), lista.end(), valor) != lista.end();
}

std::string UnirConY(const std::string& filtro, const std::string& condicion) {
  return "{\"and\": [" + filtro + "," + condicion + "]}";
}

// The change filter of a since-stamp.
std::string FiltroCambios(const std::string& desde) {
  const std::string t = DentroDeCadenaJson(desde);
  return "{\"or\": [{\"insertedon\": {\"gt\":\"" + t + "\"}}, {\"updatedon\": {\"gt\":\"" + t + "\"}}]}";
}

// Two conditions joined by "and" (with a blank after the comma).
std::string UnirCondiciones(const std::string& a, const std::string& b) { return "{\"and\": [" + a + ", " + b + "]}"; }

// The page part of the filter. Rows that share insertedon are ordered by id
// too, so no row falls between two pages or appears on both.
std::string PartePagina(int32_t limite, int32_t skip) {
  return "\"limit\":" + std::to_string(limite) + ",\"skip\":" + std::to_string(skip) +
         ",\"order\":\"insertedon ASC, id ASC\"";
}

std::string FiltroConPagina(const std::string& condicion, bool paginada, int32_t limite, int32_t skip) {
  std::string filtro;
  if (paginada) {
    filtro = EstaVacio(condicion) ? "{" + PartePagina(limite, skip) + "}"
                                  : "{\"where\":" + condicion + "," + PartePagina(limite, skip) + "}";
  } else {
    if (EstaVacio(condicion)) return "";
    filtro = "{\"where\":" + condicion + "}";
  }
  return "?filter=" + TClienteHttp::CodificarURL(filtro);
}

// The client of one download: made once for all its pages.
void PrepararClienteDescarga(TClienteHttp& cliente) {
  PrepararClienteHttp(cliente);
  cliente.EstablecerCabecera("Accept-Encoding", "gzip");
  cliente.EstablecerCabecera("Content-Encoding", "application/json");
}

// A status error as every cloud request words it; "code: 401" in it marks an
// expired token.
std::string ErrorDeEstado(int32_t estado) { return "Unexpected response status code: " + std::to_string(estado); }

bool EsErrorDeToken(const std::string& error) {
  return Contiene(error, "code: 401") || Contiene(AMayusculas(error), "UNAUTHORIZED");
}

std::string Inflar(const std::string& bytes) {
  TMemoryStream origen(bytes), destino;
  if (!DescomprimirGZip(origen, destino)) throw Exception("No se pudo descomprimir la respuesta");
  return destino.ToString();
}

void RegistrarErrorPagina(const std::string& tabla, const std::string& error, const std::string& url,
                          const TClienteHttp& cliente) {
  LogError(Operador() + ": ObtenerDatosTablaDesdeApi/" + tabla + " ERROR " + error);
  LogError("  URL: " + url);
  LogError("  HTTP Status: " + std::to_string(cliente.Estado()) + " " + cliente.Razon());
  LogError("  bUseGZip: True");
}

// Takes the row's largest server stamp into account (updatedon and
// insertedon, compared as ISO texts).
void AnotarStampFila(const ordered_json& fila, std::string& mayor) {
  for (const char* miembro : {"updatedon", "insertedon"}) {
    const auto it = fila.find(miembro);
    if (it == fila.end() || !it->is_string()) continue;
    const std::string& valor = it->get_ref<const std::string&>();
    if (PareceStampISO(valor) && valor > mayor) mayor = valor;
  }
}

// The row's "id" when it is a non-empty JSON string, else null.
const std::string* IdDeFila(const ordered_json& fila) {
  if (!fila.is_object()) return nullptr;
  const auto id = fila.find("id");
  if (id == fila.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) return nullptr;
  return &id->get_ref<const std::string&>();
}

// ---------------------------------------------------------------------------
// Rows the local database refused, kept by id for another try.

constexpr const char* kTablaRechazadas = "FilasRechazadas";
constexpr const char* kCrearRechazadas =
    "CREATE TABLE IF NOT EXISTS FilasRechazadas (tabla TEXT NOT NULL, id TEXT NOT NULL, "
    "intentos INTEGER NOT NULL DEFAULT 0, fRechazo TEXT(24), PRIMARY KEY (tabla, id));\n";

// Ids of a list as a JSON array text: bound as one value and read back by
// json_each, so no id is ever spliced into the statement.
std::string ListaJson(const std::vector<std::string>& ids) {
  return ordered_json(ids).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Which of the table's kept ids to read.
enum class TRechazadas { Todas, PorReintentar, Agotadas };

// The ids kept for the table, in id order. Raises when the list cannot be
// read.
std::vector<std::string> IdsRechazadosDe(const std::string& tabla, TRechazadas cuales = TRechazadas::Todas) {
  std::vector<std::string> ids;
  if (!ExisteTabla(kTablaRechazadas)) return ids;
  std::string sql = "SELECT id FROM FilasRechazadas WHERE lower(tabla) = lower(:tabla)";
  if (cuales == TRechazadas::PorReintentar) sql += " AND intentos < :intentos";
  if (cuales == TRechazadas::Agotadas) sql += " AND intentos >= :intentos";
  sql += " ORDER BY id";
  TParametrosSQL parametros{TParametroSQL("tabla", TValor::Texto(tabla))};
  if (cuales != TRechazadas::Todas) parametros.emplace_back("intentos", TValor::Entero(kIntentosFilaRechazada));
  TkbmMemTable lista;
  CargarQueryDesdeFS(sql, parametros, lista);
  if (!lista.Active()) throw Exception("No se pudo leer la lista de filas rechazadas de " + tabla);
  for (lista.First(); !lista.Eof(); lista.Next()) ids.push_back(lista.Fields(0).AsString());
  return ids;
}

// Runs one statement on the ids of the table (":tabla", ":ids" as a JSON
// array); raises its error.
void SobreIdsRechazados(const std::string& tabla, const std::string& sql, const std::vector<std::string>& ids) {
  if (ids.empty()) return;
  std::string error;
  if (!EjecutarQuery(kTablaRechazadas, sql,
                     {TParametroSQL("tabla", TValor::Texto(tabla)), TParametroSQL("ids", TValor::Texto(ListaJson(ids)))},
                     error))
    throw Exception("No se pudo actualizar la lista de filas rechazadas de " + tabla);
}

void OlvidarRechazadas(const std::string& tabla, const std::vector<std::string>& ids) {
  SobreIdsRechazados(tabla,
                     "DELETE FROM FilasRechazadas WHERE lower(tabla) = lower(:tabla) "
                     "AND id IN (SELECT value FROM json_each(:ids))",
                     ids);
}

void ContarIntento(const std::string& tabla, const std::vector<std::string>& ids) {
  SobreIdsRechazados(tabla,
                     "UPDATE FilasRechazadas SET intentos = intentos + 1 WHERE lower(tabla) = lower(:tabla) "
                     "AND id IN (SELECT value FROM json_each(:ids))",
                     ids);
}

// The first ids of a list, for a message: at most ten, then "...".
std::string AlgunosIds(const std::vector<std::string>& ids) {
  std::string r;
  for (size_t i = 0; i < ids.size() && i < 10; ++i) r += (i ? "," : "") + std::string("'") + ids[i] + "'";
  if (ids.size() > 10) r += ",...";
  return r;
}

// An error line and a code-6 event with the same text.
void InformarRechazo(const std::string& tabla, const std::string& texto) {
  LogError(Operador() + ": FilasRechazadas/" + tabla + " ERROR " + texto);
  InsertarRegistro(kRegistroErrorSincronizacion, texto);
}

// Ids that leave the list after their last try: reported and forgotten.
void AbandonarAgotadas(const std::string& tabla) {
  const std::vector<std::string> fuera = IdsRechazadosDe(tabla, TRechazadas::Agotadas);
  if (fuera.empty()) return;
  InformarRechazo(tabla, "Filas de la tabla (" + tabla + ") rechazadas por la BD local tras " +
                             std::to_string(kIntentosFilaRechazada) + " intentos, no se reintentan: " +
                             std::to_string(fuera.size()) + " (" + AlgunosIds(fuera) + ")");
  OlvidarRechazadas(tabla, fuera);
}

}  // namespace

std::string SinFragmento(const std::string& mensaje) {
  const size_t p = mensaje.find(" (cerca de");
  return p == std::string::npos ? mensaje : mensaje.substr(0, p);
}

bool EsTablaPaginada(const std::string& tabla) {
  return EnLista(AMinusculas(tabla), {"ventas", "ventasitems", "compras", "comprasitems", "movstock", "movstockitems",
                                     "movcaja", "cajas", "productos", "stockenfecha"});
}

std::string FiltroAlcanceTabla(const std::string& tabla, const std::string& filtro) {
  const std::string t = AMayusculas(tabla);
  const bool conFiltro = !EstaVacio(filtro);
  const auto conAlcance = [&](const std::string& condicion) {
    return conFiltro ? UnirConY(filtro, condicion) : condicion;
  };
  const auto sucursal = [] { return "{\"idsucursal\":" + std::to_string(LocalPOS.IdSucursalActual.Get()) + "}"; };
  const auto deposito = [] { return "{\"iddeposito\":" + std::to_string(LocalPOS.IdDepositoActual.Get()) + "}"; };
  const auto puntosVenta = [&] { return "{\"idpv\":{\"inq\": [" + ListaPVValidada(tabla) + "]}}"; };

  if (EnLista(t, {"DELIVERY", "PUNTOSVENTA", "SUCURSALES", "COMPRAS", "COMPRASITEMS", "IMPUESTOSXCOMPRA"}))
    return conAlcance(sucursal());
  if (EnLista(t, {"CAJAS", "MOVSTOCKITEMS", "STOCKENFECHA"})) return conAlcance(deposito());
  if (t == "MOVSTOCK") {
    const std::string d = std::to_string(LocalPOS.IdDepositoActual.Get());
    return conAlcance("{\"or\":[{\"iddeporigen\":" + d + "}, {\"iddepdestino\":" + d + "}]}");
  }
  if (EnLista(t, {"MOVCAJA", "PARAMETROS", "VENTAS", "VENTASITEMS"})) return conAlcance(puntosVenta());
  // Alone it is limited to the depot; with a condition, to the points of sale.
  if (t == "VENTASSTOCK") return conFiltro ? UnirConY(filtro, puntosVenta()) : deposito();
  return filtro;
}

std::string LimitarPeriodoSincro(const std::string& tabla, const std::string& filtro) {
  if (LocalPOS.SincronizarTodo) return filtro;
  if (!EnLista(AMayusculas(tabla), {"CAJAS", "MOVCAJA", "MOVSTOCK", "MOVSTOCKITEMS", "VENTAS", "VENTASITEMS",
                                   "VENTASSTOCK", "COMPRAS", "COMPRASITEMS", "IMPUESTOSXCOMPRA", "STOCKENFECHA"}))
    return filtro;
  std::string inicio = InicioPeriodoSincroISO();
  if (inicio.size() >= 2 && inicio.front() == '\'' && inicio.back() == '\'') inicio = inicio.substr(1, inicio.size() - 2);
  const std::string periodo = "{\"insertedon\": {\"gt\":\"" + inicio + "\"}}";
  return EstaVacio(filtro) ? periodo : UnirConY(filtro, periodo);
}

std::string ArmarFiltroDescarga(const std::string& tabla, const std::string& desde, int32_t skip, int32_t limite,
                                bool paginada) {
  const std::string alcance = FiltroAlcanceTabla(tabla, "");
  std::string condicion;
  if (!desde.empty()) {
    // A change download is not limited to the period: a row changed now may
    // have been inserted long ago.
    const std::string cambios = FiltroCambios(desde);
    condicion = EstaVacio(alcance) ? cambios : UnirCondiciones(alcance, cambios);
  } else {
    const std::string periodo = LimitarPeriodoSincro(tabla, "");
    if (!EstaVacio(alcance) && !EstaVacio(periodo))
      condicion = UnirCondiciones(alcance, periodo);
    else
      condicion = EstaVacio(alcance) ? periodo : alcance;
  }
  return FiltroConPagina(condicion, paginada, limite, skip);
}

std::string PedirPaginaApi(TClienteHttp& cliente, const std::string& tabla, const std::string& consulta,
                           std::string& stampCabecera) {
  stampCabecera.clear();
  std::string errorLogin;
  cliente.EstablecerCabecera("Authorization", AsegurarToken(errorLogin));
  cliente.Get(BaseApi() + NombreModeloApi(tabla) + consulta);
  if (cliente.Estado() != 200) throw Exception(ErrorDeEstado(cliente.Estado()));

  const std::string& bytes = cliente.Cuerpo();
  std::string cuerpo;
  if (bytes.size() < 11)
    cuerpo = "[]";
  else if (Contiene(AMinusculas(cliente.CabeceraRespuesta("Content-Encoding")), "gzip"))
    cuerpo = Inflar(bytes);
  else
    cuerpo = bytes;

  try {
    const std::string valor = cliente.CabeceraRespuesta("Ultima-Modificacion-DML");
    if (valor.empty()) {
      LogTiempo("Header Ultima-Modificacion-DML no encontrado en respuesta");
    } else {
      stampCabecera = valor;
      LogTiempo("Header Ultima-Modificacion-DML recibido: " + valor);
    }
  } catch (const std::exception& e) {
    stampCabecera.clear();
    LogTiempo(std::string("Error leyendo header Ultima-Modificacion-DML: ") + e.what());
  }
  return cuerpo;
}

int32_t GuardarFilasYContar(const std::string& tabla, const ordered_json& lote, std::string& CambiosDePrecio,
                            std::string& IdsActualizados, TEstadoDescarga* estado) {
  int32_t cuenta = 0;
  // What follows the store of each row, in batch order.
  const auto anotar = [&](const ordered_json& fila, bool guardada) {
    const std::string* id = IdDeFila(fila);
    if (id) {
      if (!IdsActualizados.empty()) IdsActualizados += ',';
      IdsActualizados += '\'';
      for (char c : *id) {
        if (c == '\'') IdsActualizados += '\'';
        IdsActualizados += c;
      }
      IdsActualizados += '\'';
    }
    if (estado) {
      if (!guardada) {
        estado->FilaFallida = true;
        if (id)
          estado->IdsRechazados.push_back(*id);
        else
          ++estado->RechazadasSinId;
      } else if (fila.is_object()) {
        AnotarStampFila(fila, estado->MayorStampFilas);
      }
    }
    ++cuenta;
  };
  // A row stored by itself, one statement and one commit.
  const auto guardarSola = [&](const ordered_json& fila) {
    std::string error;
    return GuardarFilaDesdeJson(tabla, fila, CambiosDePrecio, error);
  };
  const auto cancelar = [&] {
    if (!CancelarSincro) return false;
    if (estado) estado->Cancelada = true;
    return true;
  };

  const size_t total = lote.size();
  if (total == 0 || cancelar()) return 0;
  // The layout is read once for the batch.
  TEscritorFilasJson escritor(tabla);

  // The batch goes in chunks of kFilasPorTramo rows, each in one transaction
  // that holds the write lock; between chunks the lock is free for others.
  // Whatever keeps a chunk from being committed, its rows are stored one by
  // one instead, so each row is stored or failed on its own as always.
  size_t i = 0;
  bool cancelada = false;
  std::vector<char> guardadas;
  while (i < total && !cancelada) {
    const size_t inicio = i;
    const size_t fin = std::min(total, inicio + static_cast<size_t>(kFilasPorTramo));
    if (!escritor.Comenzar()) {
      for (; i < fin; ++i) {
        if ((cancelada = cancelar())) break;
        anotar(lote[i], guardarSola(lote[i]));
      }
      continue;
    }
    const size_t largoCambios = CambiosDePrecio.size();
    guardadas.clear();
    bool repetir = false;
    try {
      for (; i < fin; ++i) {
        if ((cancelada = cancelar())) break;
        const size_t largoFila = CambiosDePrecio.size();
        const auto r = escritor.Guardar(lote[i], CambiosDePrecio);
        if (r == TEscritorFilasJson::TResultado::Repetir) {
          CambiosDePrecio.resize(largoFila);
          repetir = true;
          break;
        }
        guardadas.push_back(r == TEscritorFilasJson::TResultado::Guardada);
      }
    } catch (...) {
      // The rows before the one that raised stay stored.
      escritor.Confirmar();
      throw;
    }
    if (!escritor.Confirmar() && !guardadas.empty()) {
      CambiosDePrecio.resize(largoCambios);
      for (size_t k = 0; k < guardadas.size(); ++k) guardadas[k] = guardarSola(lote[inicio + k]);
    }
    for (size_t k = 0; k < guardadas.size(); ++k) anotar(lote[inicio + k], guardadas[k] != 0);
    if (repetir) {
      anotar(lote[i], guardarSola(lote[i]));
      ++i;
    }
  }
  return cuenta;
}

int32_t DescargarCambiosTabla(const std::string& tabla, const std::string& desde, std::string& CambiosDePrecio,
                              std::string& IdsActualizados, std::string& stampServidor, TEstadoDescarga* estado,
                              int32_t filasPorPagina) {
  TEstadoDescarga propio;
  TEstadoDescarga& e = estado ? *estado : propio;
  e = TEstadoDescarga{};
  stampServidor.clear();
  if (filasPorPagina < 1) filasPorPagina = kFilasPorPagina;

  const bool paginada = EsTablaPaginada(tabla);
  TClienteHttp cliente;
  PrepararClienteDescarga(cliente);

  int32_t skip = 0, paginas = 0, cuenta = 0, reintentos = 0;
  ordered_json lote = ordered_json::array();
  while (true) {
    if (CancelarSincro) {
      // Nothing more would be stored: stop asking for pages.
      e.Cancelada = true;
      break;
    }
    const std::string consulta = ArmarFiltroDescarga(tabla, desde, skip, filasPorPagina, paginada);
    LogTiempo(Operador() + ": ObtenerDatosTablaDesdeApi/" + tabla + " Filtro: " + consulta);
    std::string url;
    bool fin = false;
    try {
      url = BaseApi() + NombreModeloApi(tabla) + consulta;
      std::string cabecera;
      const std::string cuerpo = PedirPaginaApi(cliente, tabla, consulta, cabecera);
      reintentos = 0;
      if (e.StampCabecera.empty() && !cabecera.empty()) {
        try {
          ISOAFecha(cabecera);
          e.StampCabecera = cabecera;
          LogTiempo("Timestamp del header validado: " + cabecera);
        } catch (const std::exception& ex) {
          LogTiempo("Header Ultima-Modificacion-DML inválido, será ignorado: " + cabecera + " Error: " + ex.what());
        }
      }
      ordered_json pagina = ProcesarRespuestaJson(cuerpo);
      if (!pagina.is_array()) throw Exception("La respuesta no es una lista de filas");
      if (pagina.empty()) {
        fin = true;
      } else {
        for (ordered_json& fila : pagina) lote.push_back(std::move(fila));
        if (++paginas >= kPaginasPorLote) {
          cuenta += GuardarFilasYContar(tabla, lote, CambiosDePrecio, IdsActualizados, &e);
          lote = ordered_json::array();
          paginas = 0;
        }
        if (!paginada) fin = true;
      }
    } catch (...) {
      const std::string error = SinFragmento(MensajeDe(std::current_exception()));
      RegistrarErrorPagina(tabla, error, url, cliente);
      if (EsErrorDeToken(error) && reintentos < kReintentosLogin) {
        // An expired token: log in again (the token rule of the next
        // request does it) and ask for the same page.
        ++reintentos;
        LocalPOS.TokenAPI = "login failed";
        continue;
      }
      throw Exception("Error al descargar: " + error);
    }
    if (fin) break;
    skip += filasPorPagina;
  }
  if (!lote.empty()) cuenta += GuardarFilasYContar(tabla, lote, CambiosDePrecio, IdsActualizados, &e);

  stampServidor = !e.StampCabecera.empty() ? e.StampCabecera : e.MayorStampFilas;
  return cuenta;
}

bool HayFilasRechazadas(const std::string& tabla) {
  try {
    return !IdsRechazadosDe(tabla, TRechazadas::PorReintentar).empty();
  } catch (...) {
    LogError(Operador() + ": HayFilasRechazadas/" + tabla + " ERROR " + MensajeDe(std::current_exception()));
    return false;
  }
}

bool GuardarFilasRechazadas(const std::string& tabla, const TEstadoDescarga& estado) {
  try {
    std::vector<std::string> ids = estado.IdsRechazados;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<std::string> nuevas;
    if (!ids.empty()) {
      const std::vector<std::string> guardadas = IdsRechazadosDe(tabla);
      std::set_difference(ids.begin(), ids.end(), guardadas.begin(), guardadas.end(), std::back_inserter(nuevas));
      std::string error;
      if (!EjecutarQuery(kTablaRechazadas,
                         std::string(kCrearRechazadas) +
                             "INSERT OR IGNORE INTO FilasRechazadas (tabla, id, intentos, fRechazo) "
                             "SELECT :tabla, value, 0, :fecha FROM json_each(:ids);",
                         {TParametroSQL("tabla", TValor::Texto(tabla)),
                          TParametroSQL("fecha", TValor::Texto(FechaAISO(Now()))),
                          TParametroSQL("ids", TValor::Texto(ListaJson(ids)))},
                         error))
        throw Exception("No se pudo guardar la lista de filas rechazadas de " + tabla);
    }
    if (!nuevas.empty())
      InformarRechazo(tabla, "Filas de la tabla (" + tabla + ") rechazadas por la BD local, se reintentan por id: " +
                                 std::to_string(nuevas.size()) + " (" + AlgunosIds(nuevas) + ")");
    if (estado.RechazadasSinId > 0)
      InformarRechazo(tabla, "Filas sin id de la tabla (" + tabla + ") rechazadas por la BD local, no se pueden "
                             "reintentar: " + std::to_string(estado.RechazadasSinId));
    return true;
  } catch (...) {
    LogError(Operador() + ": GuardarFilasRechazadas/" + tabla + " ERROR " + MensajeDe(std::current_exception()));
    return false;
  }
}

int32_t ReintentarFilasRechazadas(const std::string& tabla, std::string& CambiosDePrecio,
                                  std::string& IdsActualizados) {
  int32_t guardadas = 0;
  try {
    const std::vector<std::string> ids = IdsRechazadosDe(tabla, TRechazadas::PorReintentar);
    if (ids.empty()) return 0;
    LogTiempo("Reintentando filas rechazadas de " + tabla + ": " + std::to_string(ids.size()));
    for (size_t inicio = 0; inicio < ids.size() && !CancelarSincro; inicio += kIdsPorPedidoReintento) {
      std::vector<std::string> tramo(ids.begin() + static_cast<std::ptrdiff_t>(inicio),
                                     ids.begin() + static_cast<std::ptrdiff_t>(
                                                       std::min(ids.size(), inicio + kIdsPorPedidoReintento)));
      std::sort(tramo.begin(), tramo.end());
      ordered_json filas;
      TEstadoDescarga estado;
      int32_t entregadas = 0;
      try {
        filas = ObtenerDatosTablaDesdeApiJsonTools(tabla, "{\"id\":{\"inq\":" + ListaJson(tramo) + "}}");
        if (!filas.is_array()) throw Exception("La respuesta no es una lista de filas");
        entregadas = GuardarFilasYContar(tabla, filas, CambiosDePrecio, IdsActualizados, &estado);
      } catch (...) {
        // Whatever failed, the try counts: the retry stays bounded.
        LogError(Operador() + ": ReintentarFilasRechazadas/" + tabla + " ERROR " +
                 MensajeDe(std::current_exception()));
        ContarIntento(tabla, tramo);
        continue;
      }
      // Only the rows handed to the store before a cancellation count.
      std::vector<std::string> recibidas;
      for (int32_t k = 0; k < entregadas; ++k)
        if (const std::string* id = IdDeFila(filas[static_cast<size_t>(k)])) recibidas.push_back(*id);
      std::sort(recibidas.begin(), recibidas.end());
      std::vector<std::string> rechazadas = estado.IdsRechazados;
      std::sort(rechazadas.begin(), rechazadas.end());
      std::vector<std::string> guardadasTramo, ausentes;
      std::set_difference(recibidas.begin(), recibidas.end(), rechazadas.begin(), rechazadas.end(),
                          std::back_inserter(guardadasTramo));
      if (!estado.Cancelada)
        std::set_difference(tramo.begin(), tramo.end(), recibidas.begin(), recibidas.end(),
                            std::back_inserter(ausentes));
      if (!ausentes.empty())
        LogTiempo("Filas rechazadas de " + tabla + " que el servidor ya no envia, se olvidan: " + AlgunosIds(ausentes));
      OlvidarRechazadas(tabla, guardadasTramo);
      OlvidarRechazadas(tabla, ausentes);
      ContarIntento(tabla, rechazadas);
      guardadas += static_cast<int32_t>(guardadasTramo.size());
    }
    AbandonarAgotadas(tabla);
  } catch (...) {
    LogError(Operador() + ": ReintentarFilasRechazadas/" + tabla + " ERROR " + MensajeDe(std::current_exception()));
  }
  return guardadas;
}

ordered_json ObtenerDatosTablaDesdeApiJsonTools(const std::string& tabla, const std::string& filtro) {
  TClienteHttp cliente;
  PrepararClienteDescarga(cliente);
  ordered_json resultado = ordered_json::array();

  const bool paginada = EsTablaPaginada(tabla);
  std::string condicion = LimitarPeriodoSincro(tabla, FiltroAlcanceTabla(tabla, filtro));
  if (EstaVacio(condicion)) condicion.clear();

  int32_t skip = 0, reintentos = 0;
  while (true) {
    const std::string consulta = FiltroConPagina(condicion, paginada, kFilasPorPagina, skip);
    LogTiempo(Operador() + ": ObtenerDatosTablaDesdeApi/" + tabla + " Filtro: " + consulta +
              " ; Paginar: " + (paginada ? "Si" : "No"));
    std::string url;
    bool fin = false;
    try {
      url = BaseApi() + NombreModeloApi(tabla) + consulta;
      std::string errorLogin;
      cliente.EstablecerCabecera("Authorization", AsegurarToken(errorLogin));
      cliente.Get(url);
      if (cliente.Estado() != 200) throw Exception(ErrorDeEstado(cliente.Estado()));
      const std::string cuerpo = CuerpoDeRespuesta(cliente.Cuerpo());
      reintentos = 0;

      std::string errorJson;
      auto pagina = IntentarTextoAJson(cuerpo, &errorJson);
      if (!pagina) {
        errorJson = SinFragmento(errorJson);
        LogTiempo("Error de JSON / ObtenerDatosTablaDesdeApiJsonTools (" + tabla + "):" + errorJson);
        LogError(Operador() + ": ObtenerDatosTablaDesdeApi/" + tabla + " ERROR JSON Parse: " + errorJson);
        LogError("  URL: " + url);
        LogError("  HTTP Status: " + std::to_string(cliente.Estado()) + " " + cliente.Razon());
        LogError("  Response Length: " + std::to_string(cuerpo.size()));
        LogError("  bUseGZip: True");
        LogError("  Condicion: " + filtro);
        throw Exception("Error de JSON: " + errorJson);
      }
      if (!pagina->is_array()) throw Exception("La respuesta no es una lista de filas");
      if (pagina->empty()) {
        fin = true;
      } else {
        for (ordered_json& fila : *pagina) resultado.push_back(std::move(fila));
        if (!paginada) fin = true;
      }
    } catch (...) {
      const std::string error = SinFragmento(MensajeDe(std::current_exception()));
      LogError(Operador() + ": ObtenerDatosTablaDesdeApi/" + tabla + "/" + filtro + " ERROR " + error);
      if (EsErrorDeToken(error) && reintentos < kReintentosLogin) {
        ++reintentos;
        LocalPOS.TokenAPI = "";
        continue;
      }
      throw Exception("Error al descargar: " + error);
    }
    if (fin) break;
    skip += kFilasPorPagina;
  }
  return resultado;
}

ordered_json ObtenerTablaCompletaDesdeApi(const std::string& tabla) {
  return ObtenerDatosTablaDesdeApiJsonTools(tabla, "");
}
