#include "data/api/uDescargaTablas.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <vector>

#include "core/globales.h"
#include "core/uArchivos.h"
#include "core/uContextoPOS.h"
#include "core/uFormatos.h"
#include "core/uPeriodoStock.h"
#include "core/uTelemetria.h"
#include "data/api/uClienteApi.h"
#include "data/api/uEstructuraApi.h"
#include "data/api/uModelosTablas.h"
#include "data/api/uPeticionesApi.h"
#include "data/uConsultas.h"
#include "data/uInsertarDesdeJson.h"
#include "data/uTablasLocales.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TMemoryStream.h"
#include "platform/TextoAscii.h"

using nlohmann::ordered_json;

namespace {

const char* const kSinDatosRemotos = "Error al cargar datos remotos para estado de sincronizacion";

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

// The parser's message without the fragment of the answer it quotes: log
// lines carry no answer content.
std::string SinFragmento(const std::string& mensaje) {
  const size_t p = mensaje.find(" (cerca de");
  return p == std::string::npos ? mensaje : mensaje.substr(0, p);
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

}  // namespace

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
    if (fila.is_object()) {
      const auto id = fila.find("id");
      if (id != fila.end() && id->is_string() && !id->get_ref<const std::string&>().empty()) {
        if (!IdsActualizados.empty()) IdsActualizados += ',';
        IdsActualizados += '\'';
        for (char c : id->get_ref<const std::string&>()) {
          if (c == '\'') IdsActualizados += '\'';
          IdsActualizados += c;
        }
        IdsActualizados += '\'';
      }
    }
    if (estado) {
      if (!guardada)
        estado->FilaFallida = true;
      else if (fila.is_object())
        AnotarStampFila(fila, estado->MayorStampFilas);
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

int32_t CargarTablaDesdeApi(const std::string& tabla, std::string& CambiosDePrecio, std::string& IdsActualizados,
                            const std::string& stampLocal, const std::string& stampServidor) {
  const std::string minusculas = AMinusculas(tabla);
  if (minusculas == "productos") LogTiempo("Productos");
  int32_t resultado = -1;
  CambiosDePrecio.clear();
  IdsActualizados.clear();
  std::string Lc = stampLocal, Sv = stampServidor;
  const TParametrosSQL porTabla{TParametroSQL(1, TValor::Texto(tabla))};

  if (Lc.empty() && Sv.empty()) {
    if (minusculas == "modelos") {
      Sv = "--";  // never equal to a local stamp: Modelos always comes down
    } else {
      const std::string respuesta = ObtenerValorTablaDesdeApi("Modelos", "[idtabla]=" + tabla);
      if (respuesta.empty()) throw Exception(kSinDatosRemotos);
      std::string errorJson;
      const auto modelos = IntentarTextoAJson(respuesta, &errorJson);
      if (!modelos) {
        errorJson = SinFragmento(errorJson);
        LogTiempo("Error de JSON / CargarTablaDesdeApi (" + tabla + "):" + errorJson);
        throw Exception("Error de JSON: " + errorJson);
      }
      if (!modelos->is_array() || modelos->empty() || !modelos->front().is_object()) throw Exception(kSinDatosRemotos);
      const ordered_json& modelo = modelos->front();
      const auto it = modelo.find("ultimamodificaciondml");
      if (it == modelo.end()) throw Exception("El modelo de la tabla " + tabla + " no tiene ultimamodificaciondml");
      if (it->is_string())
        Sv = it->get<std::string>();
      else if (!it->is_null())
        throw Exception("El modelo de la tabla " + tabla + " no tiene ultimamodificaciondml");
    }
    Lc = ObtenerValorTabla("UltimaModificacionDML", "Modelos", "idTabla=?", porTabla);
    if (EsTablaVacia(tabla)) Lc.clear();
  }

  if (Sv == Lc) return -1;

  int32_t tipo = ObtenerValorTablaInt("iTipoSincro", "Modelos", "idTabla=?", porTabla);
  if (tipo == kSinValorEntero) tipo = 1;
  if (AMayusculas(tabla) == "RENGLONES") tipo = 0;
  if (tipo != 1 && tipo != 3) return -1;

  LogTiempo("Cargando Tabla (" + tabla + ") desde API ");
  std::string H;
  TEstadoDescarga estado;
  const int32_t cuenta = DescargarCambiosTabla(tabla, Lc, CambiosDePrecio, IdsActualizados, H, &estado);

  const std::string terminado = "Cargando Tabla (" + tabla + ") en BD Local - Terminado";
  LogTiempo(terminado);
  resultado = cuenta;
  if (cuenta > 0) InsertarRegistro(15, terminado);

  if (!CancelarSincro && !estado.Cancelada && cuenta > 0) {
    // The stamp moves only past rows that are all stored: otherwise the next
    // pass asks for the same changes again (storing a row twice is harmless).
    if (estado.FilaFallida) {
      LogTiempo("Hubo filas sin guardar en " + tabla + ": no se actualiza UltimaModificacionDML");
    } else if (H.empty()) {
      LogTiempo("Sin timestamp del servidor para " + tabla + ": no se actualiza UltimaModificacionDML");
    } else {
      LogTiempo(!estado.StampCabecera.empty() ? "Usando timestamp del servidor (header): " + H
                                              : "Usando timestamp del servidor (filas): " + H);
      ActualizarModeloDML(tabla, H);
    }
  }
  return resultado;
}

int32_t ActualizarTablaDesdeApi(const std::string& tabla, std::string& CambiosDePrecio,
                                std::string& IdsActualizados, const std::string& stampLocal,
                                const std::string& stampServidor) {
  try {
    if (!ExisteTabla(tabla)) CreaTablaDesdeApi(tabla);
    return CargarTablaDesdeApi(tabla, CambiosDePrecio, IdsActualizados, stampLocal, stampServidor);
  } catch (...) {
    const std::string error = MensajeDe(std::current_exception());
    const std::string texto = "Error Sincronizando Tabla (" + tabla + "): " + error;
    LogTiempo(texto);
    InsertarRegistro(6, texto);
    LogError(Operador() + ": ActualizarTablaDesdeApi/" + tabla + " ERROR Sincronizando Tabla: " + error);
    return -1;
  }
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
