#include "einvoice/uMTXCAService.h"

#include <cctype>
#include <type_traits>

#include "core/uFormatosMoneda.h"
#include "einvoice/uSoapEscritor.h"
#include "einvoice/uSoapLector.h"

namespace {

// An amount of the service: sign, digits, "." and decimals; a fifth decimal
// and beyond are rounded (halves away from zero). A value beyond the range of
// money (its fraction and rounding included: "922337203685477.5808") raises
// ESoapLectura; anything else that is not such a number reads as 0.
Currency LeerImporte(const std::string& t) {
  const auto fueraDeRango = [&] {
    return ESoapLectura("El importe \"" + t.substr(0, 40) +
                        "\" de la respuesta está fuera del rango de los importes.");
  };
  size_t i = 0;
  bool negativo = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negativo = t[i++] == '-';
  // Built in 128 bits: one more digit of a value already past the range
  // still fits, and the digits go on being checked for the format.
  constexpr __int128 kTope = static_cast<__int128>(INT64_MAX) + 1;
  __int128 entero = 0;
  bool digitos = false, excedido = false;
  for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i, digitos = true) {
    if (!excedido) entero = entero * 10 + (t[i] - '0');
    excedido = excedido || entero > kTope / Currency::kEscala;
  }
  int64_t fraccion = 0;
  int cifras = 0;
  if (i < t.size() && t[i] == '.') {
    ++i;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i, digitos = true) {
      if (cifras < 4) {
        fraccion = fraccion * 10 + (t[i] - '0');
        ++cifras;
      } else if (cifras == 4) {
        if (t[i] >= '5') ++fraccion;
        cifras = 5;
      }
    }
  }
  if (!digitos || i != t.size()) return Currency();
  if (excedido) throw fueraDeRango();
  for (int k = cifras; k < 4; ++k) fraccion *= 10;
  const __int128 crudo = (negativo ? -1 : 1) * (entero * Currency::kEscala + fraccion);
  if (crudo > INT64_MAX || crudo <= INT64_MIN) throw fueraDeRango();  // the range is kept symmetric
  return Currency::FromRaw(static_cast<int64_t>(crudo));
}


// The table of fields of each record: Campos(v, x) hands every element to
// the visitor v in the order of the service description, with its name and
// whether it is optional. Item records also name their list item element.
constexpr bool kOpc = true;

template <class T>
struct Desc;

#define CAMPOS(T) \
  template <>     \
  struct Desc<T> { \
    template <class V, class X> \
    static void Campos(V& v, X& x)

CAMPOS(AuthRequestType) {
  v("token", x.token);
  v("sign", x.sign);
  v("cuitRepresentada", x.cuitRepresentada);
}
};
CAMPOS(CodigoDescripcionType) {
  v("codigo", x.codigo);
  v("descripcion", x.descripcion);
}
static constexpr const char* kItem = "codigoDescripcion";
};
CAMPOS(CodigoDescripcionStringType) {
  v("codigo", x.codigo);
  v("descripcion", x.descripcion);
}
static constexpr const char* kItem = "codigoDescripcion";
};
CAMPOS(ComprobanteAsociadoType) {
  v("codigoTipoComprobante", x.codigoTipoComprobante);
  v("numeroPuntoVenta", x.numeroPuntoVenta);
  v("numeroComprobante", x.numeroComprobante);
  v("cuit", x.cuit, kOpc);
  v("fechaEmision", x.fechaEmision, kOpc);
}
static constexpr const char* kItem = "comprobanteAsociado";
};
CAMPOS(OtroTributoType) {
  v("codigo", x.codigo);
  v("descripcion", x.descripcion, kOpc);
  v("baseImponible", x.baseImponible);
  v("importe", x.importe);
}
static constexpr const char* kItem = "otroTributo";
};
CAMPOS(ItemType) {
  v("unidadesMtx", x.unidadesMtx, kOpc);
  v("codigoMtx", x.codigoMtx, kOpc);
  v("codigo", x.codigo, kOpc);
  v("descripcion", x.descripcion);
  v("cantidad", x.cantidad, kOpc);
  v("codigoUnidadMedida", x.codigoUnidadMedida);
  v("precioUnitario", x.precioUnitario, kOpc);
  v("importeBonificacion", x.importeBonificacion, kOpc);
  v("codigoCondicionIVA", x.codigoCondicionIVA);
  v("importeIVA", x.importeIVA, kOpc);
  v("importeItem", x.importeItem);
}
static constexpr const char* kItem = "item";
};
CAMPOS(SubtotalIVAType) {
  v("codigo", x.codigo);
  v("importe", x.importe);
}
static constexpr const char* kItem = "subtotalIVA";
};
CAMPOS(DatoAdicionalType) {
  v("t", x.t);
  v("c1", x.c1, kOpc);
  v("c2", x.c2, kOpc);
  v("c3", x.c3, kOpc);
  v("c4", x.c4, kOpc);
  v("c5", x.c5, kOpc);
  v("c6", x.c6, kOpc);
}
static constexpr const char* kItem = "datoAdicional";
};
CAMPOS(CompradorType) {
  v("codigoTipoDocumento", x.codigoTipoDocumento);
  v("numeroDocumento", x.numeroDocumento);
  v("porcentaje", x.porcentaje);
}
static constexpr const char* kItem = "comprador";
};
CAMPOS(ActividadType) { v("codigo", x.codigo); }
static constexpr const char* kItem = "actividad";
};
CAMPOS(ActividadVigenteType) {
  v("codigo", x.codigo);
  v("orden", x.orden);
  v("descripcion", x.descripcion);
}
static constexpr const char* kItem = "actividad";
};
CAMPOS(PeriodoComprobantesAsociadosType) {
  v("fechaDesde", x.fechaDesde);
  v("fechaHasta", x.fechaHasta);
}
};
CAMPOS(PuntoVentaType) {
  v("numeroPuntoVenta", x.numeroPuntoVenta);
  v("bloqueado", x.bloqueado);
  v("fechaBaja", x.fechaBaja, kOpc);
}
static constexpr const char* kItem = "puntoVenta";
};
CAMPOS(SolicitudCAEAType) {
  v("periodo", x.periodo);
  v("orden", x.orden);
}
};
CAMPOS(CAEAResponseType) {
  v("fechaProceso", x.fechaProceso);
  v("CAEA", x.CAEA);
  v("periodo", x.periodo);
  v("orden", x.orden);
  v("fechaDesde", x.fechaDesde);
  v("fechaHasta", x.fechaHasta);
  v("fechaTopeInforme", x.fechaTopeInforme);
  v("arrayObservaciones", x.arrayObservaciones, kOpc);
}
static constexpr const char* kItem = "CAEAResponse";
};
CAMPOS(ComprobanteCAEResponseType) {
  v("cuit", x.cuit);
  v("codigoTipoComprobante", x.codigoTipoComprobante);
  v("numeroPuntoVenta", x.numeroPuntoVenta);
  v("numeroComprobante", x.numeroComprobante);
  v("fechaEmision", x.fechaEmision);
  v("CAE", x.CAE);
  v("fechaVencimientoCAE", x.fechaVencimientoCAE);
}
};
CAMPOS(ComprobanteCAEAResponseType) {
  v("CAEA", x.CAEA);
  v("codigoTipoComprobante", x.codigoTipoComprobante);
  v("numeroPuntoVenta", x.numeroPuntoVenta);
  v("numeroComprobante", x.numeroComprobante);
}
};
CAMPOS(ConsultaComprobanteRequestType) {
  v("codigoTipoComprobante", x.codigoTipoComprobante);
  v("numeroPuntoVenta", x.numeroPuntoVenta);
  v("numeroComprobante", x.numeroComprobante);
}
};
CAMPOS(ConsultaUltimoComprobanteAutorizadoRequestType) {
  v("codigoTipoComprobante", x.codigoTipoComprobante);
  v("numeroPuntoVenta", x.numeroPuntoVenta);
}
};
CAMPOS(ConsultaCondicionesIVARequestType) { v("codigoTipoComprobante", x.codigoTipoComprobante); }
};
CAMPOS(ExceptionResponseType) { v("exception", x.exception, kOpc); }
};
CAMPOS(DummyResponseType) {
  v("appserver", x.appserver);
  v("authserver", x.authserver);
  v("dbserver", x.dbserver);
}
};

CAMPOS(ComprobanteType) {
  v("codigoTipoComprobante", x.codigoTipoComprobante);
  v("numeroPuntoVenta", x.numeroPuntoVenta);
  v("numeroComprobante", x.numeroComprobante);
  v("fechaEmision", x.fechaEmision, kOpc);
  v("codigoTipoAutorizacion", x.codigoTipoAutorizacion, kOpc);
  v("codigoAutorizacion", x.codigoAutorizacion, kOpc);
  v("fechaVencimiento", x.fechaVencimiento, kOpc);
  v("codigoTipoDocumento", x.codigoTipoDocumento, kOpc);
  v("numeroDocumento", x.numeroDocumento, kOpc);
  v("condicionIVAReceptor", x.condicionIVAReceptor, kOpc);
  v("importeGravado", x.importeGravado, kOpc);
  v("importeNoGravado", x.importeNoGravado, kOpc);
  v("importeExento", x.importeExento, kOpc);
  v("importeSubtotal", x.importeSubtotal);
  v("importeOtrosTributos", x.importeOtrosTributos, kOpc);
  v("importeTotal", x.importeTotal);
  v("codigoMoneda", x.codigoMoneda);
  v("cotizacionMoneda", x.cotizacionMoneda, kOpc);
  v("cancelaEnMismaMonedaExtranjera", x.cancelaEnMismaMonedaExtranjera, kOpc);
  v("observaciones", x.observaciones, kOpc);
  v("codigoConcepto", x.codigoConcepto);
  v("fechaServicioDesde", x.fechaServicioDesde, kOpc);
  v("fechaServicioHasta", x.fechaServicioHasta, kOpc);
  v("fechaVencimientoPago", x.fechaVencimientoPago, kOpc);
  v("fechaHoraGen", x.fechaHoraGen, kOpc);
  v("arrayComprobantesAsociados", x.arrayComprobantesAsociados, kOpc);
  v("periodoComprobantesAsociados", x.periodoComprobantesAsociados, kOpc);
  v("arrayOtrosTributos", x.arrayOtrosTributos, kOpc);
  v("arrayItems", x.arrayItems);
  v("arraySubtotalesIVA", x.arraySubtotalesIVA, kOpc);
  v("arrayDatosAdicionales", x.arrayDatosAdicionales, kOpc);
  v("arrayCompradores", x.arrayCompradores, kOpc);
  v("arrayActividades", x.arrayActividades, kOpc);
}
};

// Requests.
CAMPOS(ConsultarComprobanteRequestType) {
  v("authRequest", x.authRequest);
  v("consultaComprobanteRequest", x.consultaComprobanteRequest);
}
};
CAMPOS(AutorizarComprobanteRequestType) {
  v("authRequest", x.authRequest);
  v("comprobanteCAERequest", x.comprobanteCAERequest);
}
};
CAMPOS(InformarComprobanteCAEARequestType) {
  v("authRequest", x.authRequest);
  v("comprobanteCAEARequest", x.comprobanteCAEARequest);
}
};
CAMPOS(SolicitarCAEARequestType) {
  v("authRequest", x.authRequest);
  v("solicitudCAEA", x.solicitudCAEA);
}
};
CAMPOS(ConsultarUltimoComprobanteAutorizadoRequestType) {
  v("authRequest", x.authRequest);
  v("consultaUltimoComprobanteAutorizadoRequest", x.consultaUltimoComprobanteAutorizadoRequest);
}
};
CAMPOS(ConsultarCondicionesIVAReceptorRequestType) {
  v("authRequest", x.authRequest);
  v("consultaCondicionesIVAReceptorRequest", x.consultaCondicionesIVAReceptorRequest);
}
};
CAMPOS(ConsultarCotizacionMonedaRequestType) {
  v("authRequest", x.authRequest);
  v("codigoMoneda", x.codigoMoneda);
  v("fechaCotizacion", x.fechaCotizacion);
}
};
CAMPOS(ConsultarCAEARequestType) {
  v("authRequest", x.authRequest);
  v("CAEA", x.CAEA);
}
};
CAMPOS(InformarCAEANoUtilizadoPtoVtaRequestType) {
  v("authRequest", x.authRequest);
  v("CAEA", x.CAEA);
  v("numeroPuntoVenta", x.numeroPuntoVenta);
}
};
CAMPOS(ConsultarCAEAEntreFechasRequestType) {
  v("authRequest", x.authRequest);
  v("fechaDesde", x.fechaDesde);
  v("fechaHasta", x.fechaHasta);
}
};
CAMPOS(ConsultarTiposComprobanteRequestType) { v("authRequest", x.authRequest); }
};

// Responses. The last two elements of most: errors and event, optional.
#define ERRORES_Y_EVENTO                          \
  v("arrayErrores", x.arrayErrores, kOpc);        \
  v("evento", x.evento, kOpc)

CAMPOS(ConsultarComprobanteResponseType) {
  v("comprobante", x.comprobante, kOpc);
  v("arrayObservaciones", x.arrayObservaciones, kOpc);
  ERRORES_Y_EVENTO;
}
};
CAMPOS(AutorizarComprobanteResponseType) {
  v("resultado", x.resultado);
  v("comprobanteResponse", x.comprobanteResponse, kOpc);
  v("arrayObservaciones", x.arrayObservaciones, kOpc);
  ERRORES_Y_EVENTO;
}
};
CAMPOS(InformarComprobanteCAEAResponseType) {
  v("resultado", x.resultado);
  v("fechaProceso", x.fechaProceso);
  v("comprobanteCAEAResponse", x.comprobanteCAEAResponse, kOpc);
  v("arrayObservaciones", x.arrayObservaciones, kOpc);
  ERRORES_Y_EVENTO;
}
};
CAMPOS(SolicitarCAEAResponseType) {
  v("CAEAResponse", x.CAEAResponse, kOpc);
  ERRORES_Y_EVENTO;
}
};
CAMPOS(ConsultarUltimoComprobanteAutorizadoResponseType) {
  v("numeroComprobante", x.numeroComprobante, kOpc);
  ERRORES_Y_EVENTO;
}
};
CAMPOS(ConsultarCotizacionMonedaResponseType) {
  v("cotizacionMoneda", x.cotizacionMoneda, kOpc);
  ERRORES_Y_EVENTO;
}
};
CAMPOS(InformarCAEANoUtilizadoResponseType) {
  v("resultado", x.resultado);
  v("fechaProceso", x.fechaProceso);
  v("CAEA", x.CAEA);
  ERRORES_Y_EVENTO;
}
};
CAMPOS(InformarCAEANoUtilizadoPtoVtaResponseType) {
  v("resultado", x.resultado);
  v("fechaProceso", x.fechaProceso);
  v("CAEA", x.CAEA);
  v("numeroPuntoVenta", x.numeroPuntoVenta);
  ERRORES_Y_EVENTO;
}
};
CAMPOS(ConsultarPtosVtaCAEANoInformadosResponseType) {
  v("arrayPuntosVenta", x.arrayPuntosVenta, kOpc);
  ERRORES_Y_EVENTO;
}
};
CAMPOS(ConsultarCAEAEntreFechasResponseType) {
  v("arrayCAEAResponse", x.arrayCAEAResponse, kOpc);
  ERRORES_Y_EVENTO;
}
};
CAMPOS(ConsultarActividadesVigentesResponseType) {
  v("arrayActividades", x.arrayActividades, kOpc);
  ERRORES_Y_EVENTO;
}
};
CAMPOS(ConsultarCondicionesIVAReceptorResponseType) {
  v("arrayCondicionesIVAReceptor", x.arrayCondicionesIVAReceptor, kOpc);
  ERRORES_Y_EVENTO;
}
};
#define LISTA_Y_EVENTO(T, lista) \
  CAMPOS(T) {                    \
    v(#lista, x.lista);          \
    v("evento", x.evento, kOpc); \
  }                              \
  }
LISTA_Y_EVENTO(ConsultarTiposComprobanteResponseType, arrayTiposComprobante);
LISTA_Y_EVENTO(ConsultarTiposDocumentoResponseType, arrayTiposDocumento);
LISTA_Y_EVENTO(ConsultarAlicuotasIVAResponseType, arrayAlicuotasIVA);
LISTA_Y_EVENTO(ConsultarCondicionesIVAResponseType, arrayCondicionesIVA);
LISTA_Y_EVENTO(ConsultarUnidadesMedidaResponseType, arrayUnidadesMedida);
LISTA_Y_EVENTO(ConsultarTiposTributoResponseType, arrayTiposTributo);
LISTA_Y_EVENTO(ConsultarTiposDatosAdicionalesResponseType, arrayTiposDatosAdicionales);
LISTA_Y_EVENTO(ConsultarMonedasResponseType, arrayMonedas);
LISTA_Y_EVENTO(ConsultarPuntosVentaResponseType, arrayPuntosVenta);
#undef LISTA_Y_EVENTO
#undef ERRORES_Y_EVENTO
#undef CAMPOS

template <class T>
struct EsVector : std::false_type {};
template <class T>
struct EsVector<std::vector<T>> : std::true_type {};
template <class T>
struct EsOpcional : std::false_type {};
template <class T>
struct EsOpcional<std::optional<T>> : std::true_type {};

bool LeerEnum(const std::string& t, SiNoSimpleType& v) {
  if (t == "S") v = SiNoSimpleType::S;
  else if (t == "N") v = SiNoSimpleType::N;
  else return false;
  return true;
}
bool LeerEnum(const std::string& t, CodigoTipoAutorizacionSimpleType& v) {
  if (t == "A") v = CodigoTipoAutorizacionSimpleType::A;
  else if (t == "E") v = CodigoTipoAutorizacionSimpleType::E;
  else return false;
  return true;
}
bool LeerEnum(const std::string& t, ResultadoSimpleType& v) {
  const auto r = LeerResultadoSimpleType(t);
  if (r) v = *r;
  return r.has_value();
}

// Writes each element by the rules of the service: a required one always,
// an optional number when not 0, an optional text when not empty, an
// enumeration always, an object-valued member while it is assigned.
struct EscritorCampos {
  TEscritorSoap& w;

  template <class T>
  void operator()(const char* nombre, const T& x, bool opcional = false) {
    if constexpr (std::is_enum_v<T>) {
      w.Texto(nombre, TextoEnum(x));
    } else if constexpr (std::is_integral_v<T>) {
      if (!opcional || x != 0) w.Entero(nombre, x);
    } else if constexpr (std::is_same_v<T, Currency>) {
      if (!opcional || x != Currency()) w.Texto(nombre, ImporteMTXCA(x));
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (opcional) w.TextoOpcional(nombre, x);
      else w.Texto(nombre, x);
    } else if constexpr (EsOpcional<T>::value) {
      if (x) (*this)(nombre, *x);
    } else if constexpr (std::is_same_v<T, ArrayCodigosDescripcionesType>) {
      (*this)(nombre, x.codigoDescripcion);
    } else if constexpr (std::is_same_v<T, ArrayObservacionesType>) {
      w.Abrir(nombre);
      for (int i = 0; i < x.Length(); ++i) w.Texto("observacion", x.Item(i));
      w.Cerrar();
    } else if constexpr (EsVector<T>::value) {
      w.Abrir(nombre);
      for (const auto& e : x) (*this)(Desc<typename T::value_type>::kItem, e);
      w.Cerrar();
    } else {
      w.Abrir(nombre);
      Desc<T>::Campos(*this, x);
      w.Cerrar();
    }
  }
};

// Reads each element the node carries; one it lacks keeps the value the
// record was built with (0, empty text, an empty record or list).
struct LectorCampos {
  const TNodoXml& n;

  template <class T>
  void operator()(const char* nombre, T& x, bool /*opcional*/ = false) {
    const TNodoXml* h = n.Hijo(nombre);
    if (!h) return;
    if constexpr (std::is_enum_v<T>) {
      LeerEnum(h->Texto, x);
    } else if constexpr (std::is_integral_v<T>) {
      x = static_cast<T>(n.EnteroDe(nombre));
    } else if constexpr (std::is_same_v<T, Currency>) {
      x = LeerImporte(h->Texto);
    } else if constexpr (std::is_same_v<T, std::string>) {
      x = h->Texto;
    } else if constexpr (EsOpcional<T>::value) {
      if (!x) x.emplace();
      (*this)(nombre, *x);
    } else if constexpr (std::is_same_v<T, ArrayCodigosDescripcionesType>) {
      (*this)(nombre, x.codigoDescripcion);
    } else if constexpr (std::is_same_v<T, ArrayObservacionesType>) {
      const auto items = h->HijosLlamados("observacion");
      x.SetLength(static_cast<int>(items.size()));
      for (size_t i = 0; i < items.size(); ++i) x.Item(static_cast<int>(i)) = items[i]->Texto;
    } else if constexpr (EsVector<T>::value) {
      using E = typename T::value_type;
      for (const auto* i : h->HijosLlamados(Desc<E>::kItem)) x.push_back(LeerMTXCA<E>(*i));
    } else {
      x = LeerMTXCA<T>(*h);
    }
  }
};

}  // namespace

template <class T>
void EscribirMTXCA(TEscritorSoap& w, const T& registro) {
  EscritorCampos v{w};
  Desc<T>::Campos(v, registro);
}

template <class T>
T LeerMTXCA(const TNodoXml& n) {
  T r;
  LectorCampos v{n};
  Desc<T>::Campos(v, r);
  return r;
}

#define INSTANCIAR(T)                                               \
  template void EscribirMTXCA<T>(TEscritorSoap&, const T&); \
  template T LeerMTXCA<T>(const TNodoXml&);
INSTANCIAR(AuthRequestType)
INSTANCIAR(CodigoDescripcionType)
INSTANCIAR(CodigoDescripcionStringType)
INSTANCIAR(ComprobanteAsociadoType)
INSTANCIAR(OtroTributoType)
INSTANCIAR(ItemType)
INSTANCIAR(SubtotalIVAType)
INSTANCIAR(DatoAdicionalType)
INSTANCIAR(CompradorType)
INSTANCIAR(ActividadType)
INSTANCIAR(ActividadVigenteType)
INSTANCIAR(PeriodoComprobantesAsociadosType)
INSTANCIAR(PuntoVentaType)
INSTANCIAR(SolicitudCAEAType)
INSTANCIAR(CAEAResponseType)
INSTANCIAR(ComprobanteCAEResponseType)
INSTANCIAR(ComprobanteCAEAResponseType)
INSTANCIAR(ConsultaComprobanteRequestType)
INSTANCIAR(ConsultaUltimoComprobanteAutorizadoRequestType)
INSTANCIAR(ConsultaCondicionesIVARequestType)
INSTANCIAR(ExceptionResponseType)
INSTANCIAR(DummyResponseType)
INSTANCIAR(ComprobanteType)
INSTANCIAR(ConsultarComprobanteRequestType)
INSTANCIAR(AutorizarComprobanteRequestType)
INSTANCIAR(InformarComprobanteCAEARequestType)
INSTANCIAR(SolicitarCAEARequestType)
INSTANCIAR(ConsultarUltimoComprobanteAutorizadoRequestType)
INSTANCIAR(ConsultarCondicionesIVAReceptorRequestType)
INSTANCIAR(ConsultarCotizacionMonedaRequestType)
INSTANCIAR(ConsultarCAEARequestType)
INSTANCIAR(InformarCAEANoUtilizadoPtoVtaRequestType)
INSTANCIAR(ConsultarCAEAEntreFechasRequestType)
INSTANCIAR(ConsultarTiposComprobanteRequestType)
INSTANCIAR(ConsultarComprobanteResponseType)
INSTANCIAR(AutorizarComprobanteResponseType)
INSTANCIAR(InformarComprobanteCAEAResponseType)
INSTANCIAR(SolicitarCAEAResponseType)
INSTANCIAR(ConsultarUltimoComprobanteAutorizadoResponseType)
INSTANCIAR(ConsultarCotizacionMonedaResponseType)
INSTANCIAR(InformarCAEANoUtilizadoResponseType)
INSTANCIAR(InformarCAEANoUtilizadoPtoVtaResponseType)
INSTANCIAR(ConsultarPtosVtaCAEANoInformadosResponseType)
INSTANCIAR(ConsultarCAEAEntreFechasResponseType)
INSTANCIAR(ConsultarActividadesVigentesResponseType)
INSTANCIAR(ConsultarCondicionesIVAReceptorResponseType)
INSTANCIAR(ConsultarTiposComprobanteResponseType)
INSTANCIAR(ConsultarTiposDocumentoResponseType)
INSTANCIAR(ConsultarAlicuotasIVAResponseType)
INSTANCIAR(ConsultarCondicionesIVAResponseType)
INSTANCIAR(ConsultarUnidadesMedidaResponseType)
INSTANCIAR(ConsultarTiposTributoResponseType)
INSTANCIAR(ConsultarTiposDatosAdicionalesResponseType)
INSTANCIAR(ConsultarMonedasResponseType)
INSTANCIAR(ConsultarPuntosVentaResponseType)
#undef INSTANCIAR

const std::vector<TTipoMTXCA>& RegistroTiposMTXCA() {
  static const std::vector<TTipoMTXCA> tipos = [] {
    std::vector<TTipoMTXCA> t;
    for (const char* e : {"SiNoSimpleType", "CodigoTipoAutorizacionSimpleType", "ResultadoSimpleType"})
      t.push_back({e, ""});
    t.push_back({"DummyResponseType", ""});
    // The request and answer classes of each operation but the service check.
    const char* operaciones[] = {"AutorizarComprobante", "SolicitarCAEA", "InformarComprobanteCAEA",
                                 "ConsultarUltimoComprobanteAutorizado", "ConsultarComprobante",
                                 "ConsultarTiposComprobante", "ConsultarTiposDocumento", "ConsultarAlicuotasIVA",
                                 "ConsultarCondicionesIVA", "ConsultarMonedas", "ConsultarCotizacionMoneda",
                                 "ConsultarUnidadesMedida", "ConsultarTiposTributo", "ConsultarPuntosVenta",
                                 "ConsultarPuntosVentaCAE", "ConsultarPuntosVentaCAEA", "InformarCAEANoUtilizado",
                                 "InformarCAEANoUtilizadoPtoVta", "ConsultarPtosVtaCAEANoInformados",
                                 "ConsultarCAEA", "ConsultarCAEAEntreFechas", "AutorizarAjusteIVA",
                                 "InformarAjusteIVACAEA", "ConsultarTiposDatosAdicionales",
                                 "ConsultarActividadesVigentes", "ConsultarCondicionesIVAReceptor"};
    for (const std::string o : operaciones) {
      t.push_back({o + "RequestType", ""});
      // The CAE and CAEA point-of-sale queries answer with the plain one's class.
      if (o != "ConsultarPuntosVentaCAE" && o != "ConsultarPuntosVentaCAEA") t.push_back({o + "ResponseType", ""});
    }
    for (const char* r : {"ExceptionResponseType", "AuthRequestType", "ComprobanteType", "ComprobanteAsociadoType",
                          "PeriodoComprobantesAsociadosType", "OtroTributoType", "ItemType", "SubtotalIVAType",
                          "CodigoDescripcionType", "CodigoDescripcionStringType", "PuntoVentaType",
                          "SolicitudCAEAType", "CAEAResponseType", "ComprobanteCAEResponseType",
                          "ComprobanteCAEAResponseType", "ConsultaComprobanteRequestType",
                          "ConsultaUltimoComprobanteAutorizadoRequestType", "ConsultaCondicionesIVARequestType",
                          "DatoAdicionalType", "CompradorType", "ActividadVigenteType", "ActividadType"})
      t.push_back({r, ""});
    const std::pair<const char*, const char*> listas[] = {
        {"ArrayComprobantesAsociadosType", Desc<ComprobanteAsociadoType>::kItem},
        {"ArrayOtrosTributosType", Desc<OtroTributoType>::kItem},
        {"ArrayItemsType", Desc<ItemType>::kItem},
        {"ArraySubtotalesIVAType", Desc<SubtotalIVAType>::kItem},
        {"ArrayCodigosDescripcionesType", Desc<CodigoDescripcionType>::kItem},
        {"ArrayTiposComprobanteType", Desc<CodigoDescripcionType>::kItem},
        {"ArrayTiposDocumentoType", Desc<CodigoDescripcionType>::kItem},
        {"ArrayCodigosDescripcionesStringType", Desc<CodigoDescripcionStringType>::kItem},
        {"ArrayPuntosVentaType", Desc<PuntoVentaType>::kItem},
        {"ArrayCAEAResponseType", Desc<CAEAResponseType>::kItem},
        {"ArrayDatosAdicionalesType", Desc<DatoAdicionalType>::kItem},
        {"ArrayCompradoresType", Desc<CompradorType>::kItem},
        {"ArrayActividadesVigentesType", Desc<ActividadVigenteType>::kItem},
        {"ArrayActividadesType", Desc<ActividadType>::kItem},
        {"ArrayObservacionesType", "observacion"}};
    for (const auto& [l, i] : listas) t.push_back({l, i});
    return t;
  }();
  return tipos;
}

// The named writers and readers the client and the tests use.
void Escribir(TEscritorSoap& w, const AuthRequestType& a) { EscribirMTXCA(w, a); }
void Escribir(TEscritorSoap& w, const ComprobanteType& c) { EscribirMTXCA(w, c); }
void Escribir(TEscritorSoap& w, const ConsultarComprobanteRequestType& p) { EscribirMTXCA(w, p); }
ComprobanteType LeerComprobante(const TNodoXml& n) { return LeerMTXCA<ComprobanteType>(n); }
ArrayCodigosDescripcionesType LeerCodigosDescripciones(const TNodoXml& n) {
  ArrayCodigosDescripcionesType r;
  for (const auto* h : n.HijosLlamados("codigoDescripcion"))
    r.codigoDescripcion.push_back(LeerMTXCA<CodigoDescripcionType>(*h));
  return r;
}
ConsultarComprobanteResponseType LeerConsultarComprobanteResponse(const TNodoXml& n) {
  return LeerMTXCA<ConsultarComprobanteResponseType>(n);
}
DummyResponseType LeerDummyResponse(const TNodoXml& n) { return LeerMTXCA<DummyResponseType>(n); }

std::string TextoEnum(SiNoSimpleType v) { return v == SiNoSimpleType::S ? "S" : "N"; }
std::string TextoEnum(CodigoTipoAutorizacionSimpleType v) {
  return v == CodigoTipoAutorizacionSimpleType::A ? "A" : "E";
}
std::string TextoEnum(ResultadoSimpleType v) {
  switch (v) {
    case ResultadoSimpleType::ResultadoSimpleType_A:
      return "A";
    case ResultadoSimpleType::O:
      return "O";
    case ResultadoSimpleType::R:
      return "R";
  }
  return "A";
}
std::optional<ResultadoSimpleType> LeerResultadoSimpleType(const std::string& t) {
  if (t == "A") return ResultadoSimpleType::ResultadoSimpleType_A;
  if (t == "O") return ResultadoSimpleType::O;
  if (t == "R") return ResultadoSimpleType::R;
  return std::nullopt;
}

std::string ImporteMTXCA(Currency c) {
  std::string t = MonedaATextoPunto(c, 4);
  // Trailing zeros go, down to two decimals.
  while (t.size() > 3 && t.back() == '0' && t[t.size() - 3] != '.') t.pop_back();
  return t;
}

