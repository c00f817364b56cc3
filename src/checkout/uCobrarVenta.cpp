// The checkout object: construction, the worker jobs and their waits, the
// validations and payment preparation, the voucher identity, the exchange
// split, the loyalty points, the re-issue support and the one-voucher and
// closing procedures. The saving steps are in uGuardarVenta.cpp.
#include "checkout/uCobrarVenta.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosApi.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasLocales.h"
#include "data/uTotalesCaja.h"
#include "entities/company/uOperadores.h"
#include "entities/sales/Giftcards.h"
#include "entities/sales/Movpuntos.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TThread.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sale/uTarjetas.h"

// A worker of the checkout: runs one job, keeps its error text. The job
// holds only what was copied into it, so a worker that outlives its wait
// touches nothing of the checkout.
class THiloCobro : public TThread {
 public:
  explicit THiloCobro(std::function<void()> trabajo) : TThread(true, 4194304), trabajo_(std::move(trabajo)) {}
  ~THiloCobro() override { TerminarYEsperar(); }
  // The job's error text; read once Execute has returned (the completion
  // handler runs after it).
  const std::string& Error() const { return error_; }

 protected:
  void Execute() override {
    try {
      trabajo_();
    } catch (const std::exception& e) {
      error_ = e.what();
    } catch (...) {
      error_ = "Error desconocido";
    }
  }

 private:
  std::function<void()> trabajo_;
  std::string error_;
};

namespace {

std::string Campo(const TDataSet* ds, const std::string& nombre) {
  if (!ds || !ds->Active() || ds->IsEmpty()) return "";
  const TField* f = ds->FindField(nombre);
  return f && !f->IsNull() ? f->AsString() : "";
}

// Adds `importe` to the total of the current line of `r`, in its VAT (its
// net when it bears no VAT), so its net and taxes still make its total.
void SumarAlRenglon(TkbmMemTable& r, Currency importe) {
  const bool conIVA = r.FieldByName("rPorcIVA").AsCurrency() != Currency();
  r.Edit();
  try {
    const auto sumar = [&](TField& f) { f.SetAsCurrency(f.AsCurrency() + importe); };
    sumar(r.FieldByName("rTotal"));
    if (conIVA) {
      sumar(r.FieldByName("rImpuestos"));
      if (TField* iva = r.FindField("rValorIVA"); iva && !iva->IsNull()) sumar(*iva);
    } else {
      sumar(r.FieldByName("rNeto"));
    }
    r.Post();
  } catch (...) {
    r.Cancel();
    throw;
  }
}

// Serves the application's events while a step waits, when there is an
// application and this is its thread.
void ProcesarEventos() {
  if (QCoreApplication::instance() && TThread::EsHiloPrincipal()) QCoreApplication::processEvents();
}

// The end of a worker's job, told by its completion handler and waited for
// by the step that handed the job over: the wait wakes at the end itself
// instead of looking every few milliseconds.
class FinDeTrabajo {
 public:
  using Reloj = std::chrono::steady_clock;

  // Any thread; wakes the wait wherever it runs.
  void Avisar() {
    {
      std::lock_guard<std::mutex> l(m_);
      hecho_ = true;
    }
    cv_.notify_all();
    if (QCoreApplication* app = QCoreApplication::instance())
      if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(app->thread())) d->wakeUp();
  }

  bool Hecho() const {
    std::lock_guard<std::mutex> l(m_);
    return hecho_;
  }

  // Until the end is told or `hasta` passes; true when it was told. On the
  // application's thread the application's events are served meanwhile (the
  // handler itself arrives as one of them); elsewhere it just sleeps.
  bool Esperar(Reloj::time_point hasta) {
    if (QCoreApplication::instance() && TThread::EsHiloPrincipal()) {
      QTimer despertador;  // its event ends the wait for events at `hasta`
      despertador.setSingleShot(true);
      for (;;) {
        QCoreApplication::processEvents();
        if (Hecho()) return true;
        const auto ahora = Reloj::now();
        if (ahora >= hasta) return false;
        const auto resta = std::chrono::ceil<std::chrono::milliseconds>(hasta - ahora).count();
        despertador.start(static_cast<int>(std::min<int64_t>(resta, 60000)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      }
    }
    std::unique_lock<std::mutex> l(m_);
    return cv_.wait_until(l, hasta, [this] { return hecho_; });
  }

 private:
  mutable std::mutex m_;
  std::condition_variable cv_;
  bool hecho_ = false;
};

constexpr int32_t kIdRenglonIntereses = 2147483647;

// The INSERT `s` ("?" markers bound in column order) with the column
// ipuntosfidelizacion given by `expresion` (with its own bound values),
// read inside the transaction: no row when it is not above 0.
TSentenciaSQL ConPuntosLeidos(TSentenciaSQL s, const std::string& expresion, const std::vector<TValor>& valores) {
  const std::string separador = ") VALUES (";
  const size_t marcas = s.Texto.find(separador);
  if (marcas == std::string::npos || s.Texto.back() != ')')
    throw Exception("No se pudieron guardar los puntos de fidelización: sentencia inválida.");
  const size_t desde = marcas + separador.size();
  s.Texto = s.Texto.substr(0, marcas) + ",ipuntosfidelizacion) SELECT " +
            s.Texto.substr(desde, s.Texto.size() - 1 - desde) + ",p FROM (SELECT " + expresion + " AS p) WHERE p > 0";
  for (const TValor& v : valores) s.Parametros.emplace_back(static_cast<int>(s.Parametros.size()) + 1, v);
  return s;
}

}  // namespace

// The local table of the loyalty movements: the cloud's model list does not
// name it, so the first sale that earns points makes it, from the row
// class's own layout. Raises when it cannot be made: the voucher is not
// stored without its points.
void TCobrarVenta::AsegurarTablaMovpuntos() {
  if (ExisteTabla("Movpuntos")) return;
  std::string sql, error;
  TMovpuntos::ObtenerSQLCreateTable(sql);
  // A false result without a text is a statement that ran with no
  // transaction to commit: the table is there.
  if (!EjecutarQuery("Movpuntos", sql, error) && !error.empty())
    throw Exception("No se pudieron guardar los puntos de fidelización. Error: " + error);
  TMovpuntos::ListaColumnas().Refrescar();
}

std::atomic<bool> DocumentoEnCurso{false};

void LimpiarResultadoFE(TResultadoFE& r) { r = TResultadoFE{}; }

TCobrarVenta::TCobrarVenta() {
  SinContingencia = false;
  ImporteIntereses = Currency();
  Comensales = 0;
  LimpiarResultadoFE(ResultadoFE);
  AfipTerminado = false;
  ImpresionTerminada = false;
  ErrorFE.clear();
  NumeroDocumento.clear();
  Pausa = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
}

TCobrarVenta::~TCobrarVenta() {
  // A worker whose wait ended may still be running: the checkout stays
  // until it ends, so nothing it was given goes away under it.
  try {
    EsperarHilos();
  } catch (...) {
    LogExcepcion("TCobrarVenta.Destroy");
  }
}

void TCobrarVenta::MostrarInfo(const std::string& texto) const {
  if (!Pantalla.Info) return;
  try {
    Pantalla.Info(texto);
  } catch (const std::exception& e) {
    LogErrorRutina("EtiquetaInfo", e.what());
  }
}

int TCobrarVenta::Mensaje(const std::string& titulo, const std::string& texto, uint8_t tipo, uint8_t botones,
                          uint8_t predeterminado) {
  if (EnlacesCobro.Mensaje) return EnlacesCobro.Mensaje(titulo, texto, tipo, botones, predeterminado);
  LogDebug("[CobrarVenta] " + titulo + ": " + texto);
  return (botones & kBtnNo) ? kResNo : kResCancelar;
}

// ---------------------------------------------------------------------------
// Worker threads.

bool TCobrarVenta::HiloEnCurso() const {
  auto vivo = [](const std::unique_ptr<THiloCobro>& h) { return h && h->Started() && !h->Finished(); };
  return vivo(hiloAfip_) || vivo(hiloImpresion_);
}

void TCobrarVenta::EsperarHilos() {
  // WaitFor serves the calls a worker makes to this thread (its completion
  // handler among them) and returns at its end.
  if (hiloAfip_) hiloAfip_->WaitFor();
  if (hiloImpresion_) hiloImpresion_->WaitFor();
  hiloAfip_.reset();
  hiloImpresion_.reset();
}

void TCobrarVenta::SolicitarCAEEnHilo() {
  // A worker runs one job: an earlier voucher's worker is replaced (after
  // it ended: the checkout never runs two jobs of a kind at once).
  if (hiloAfip_) {
    hiloAfip_->WaitFor();
    hiloAfip_.reset();
  }
  AfipTerminado = false;
  auto trabajo = std::make_shared<TTrabajoAfip>();
  trabajo->NotaCredito = TipoVenta == TTipoVenta::tvNC || TipoVenta == TTipoVenta::tvNCVenta;
  trabajo->PercepcionRG532923 = PercepcionRG532923;
  trabajo->SinContingencia = SinContingencia;
  trabajo->SinPreguntas = SinPreguntas;
  trabajo->TipoComprobante = TipoComprobante;
  trabajo->NCNumero = NCNumero;
  trabajo->NCPuntoVenta = NCPuntoVenta;
  trabajo->Total = TotalComprobante().ToDouble();
  trabajo->PuntoVenta = PuntoVenta;
  trabajo->UsaCAEA = UsaCAEA;
  trabajo->EsPSP = EsPSP;
  trabajo->NumeroComprobante = NumeroComprobante;
  trabajo->IdVenta = IdVenta;
  trabajo->Renglones = std::make_shared<TkbmMemTable>();
  if (dsRenglones) CopiarDatasetEnMemoria(*trabajo->Renglones, *dsRenglones, true);
  trabajo->Cliente = {Campo(dsClientes, "sCUIT"), Campo(dsClientes, "sDocumento"), Campo(dsClientes, "sCondicionIVA")};
  trabajo->EtiquetaEstado = Pantalla.Info;
  LimpiarResultadoFE(trabajo->ResultadoFE);
  auto ejecutar = EnlacesCobro.SolicitarCAE;
  hiloAfip_ = std::make_unique<THiloCobro>([trabajo, ejecutar] {
    if (ejecutar) ejecutar(*trabajo);
  });
  THiloCobro* hilo = hiloAfip_.get();
  // The finished flag is shared with the handler so the wait sees it even
  // when the handler runs on the worker (no application object).
  auto terminado = std::make_shared<FinDeTrabajo>();
  hilo->SetOnTerminate([this, trabajo, hilo, terminado](TThread*) {
    AfipThreadTerminado(*trabajo, hilo->Error());
    terminado->Avisar();
  });
  const auto inicio = std::chrono::steady_clock::now();
  hilo->Start();
  if (!DocumentoEnCurso) MostrarInfo("Solicitando Aprobación en ARCA");
  // Until the end or the limit; an early end still waits out the minimum,
  // serving events.
  if (terminado->Esperar(inicio + LimiteEsperaAfip) && EsperaMinimaAfip > std::chrono::milliseconds(0))
    FinDeTrabajo().Esperar(std::min(inicio + EsperaMinimaAfip, inicio + LimiteEsperaAfip));
  if (!terminado->Hecho()) {
    // A late end must not touch this checkout: the handler goes, and the
    // voucher fails before anything of it is saved.
    hilo->SetOnTerminate(nullptr);
    // The abandoned request must not make the next document wait as busy.
    DocumentoEnCurso = false;
    ErrorFE = "Error de Factura Electrónica: no se obtuvo respuesta en el tiempo límite.";
    LogErrorRutina("SolicitarCAEEnHilo", ErrorFE);
    return;
  }
  LanzarErrorDeHilo();
}

void TCobrarVenta::EnviarTrabajoAlHiloImpresion(int32_t Tipo, std::function<void(TTrabajoHiloImpresion&)> Ejecutar) {
  MostrarInfo("Imprimiendo");
  if (hiloImpresion_) {
    hiloImpresion_->WaitFor();
    hiloImpresion_.reset();
  }
  auto trabajo = std::make_shared<TTrabajoHiloImpresion>();
  trabajo->Tipo = Tipo;
  trabajo->TipoComprobante = TipoComprobante;
  trabajo->NotaCredito = TipoVenta == TTipoVenta::tvNC || TipoVenta == TTipoVenta::tvNCVenta;
  trabajo->VentaACredito = VentaACredito;
  trabajo->Total = Total;
  trabajo->Neto = Neto;
  trabajo->CashOut = MontoCashOut;
  trabajo->NumeroComprobante = NumeroComprobante;
  trabajo->CAE = ResultadoFE.CAE;
  trabajo->CAEFchVto = ResultadoFE.CAEFchVto;
  trabajo->NombreCliente = NombreCliente;
  trabajo->DomicilioCliente = DomicilioCliente;
  trabajo->UsaCAEA = UsaCAEA;
  trabajo->IdVenta = IdVenta;
  trabajo->NumeroDocumento = NumeroDocumento;
  CopiarTablasTrabajo(*trabajo);
  auto ejecutar = Ejecutar ? std::move(Ejecutar) : EnlacesCobro.EjecutarTrabajoImpresion;
  hiloImpresion_ = std::make_unique<THiloCobro>([trabajo, ejecutar] {
    if (ejecutar) ejecutar(*trabajo);
  });
  THiloCobro* hilo = hiloImpresion_.get();
  auto terminado = std::make_shared<FinDeTrabajo>();
  hilo->SetOnTerminate([this, trabajo, hilo, terminado](TThread*) {
    ImprimirThreadTerminado(*trabajo, hilo->Error());
    terminado->Avisar();
  });
  ImpresionTerminada = false;
  const auto inicio = std::chrono::steady_clock::now();
  hilo->Start();
  if (!terminado->Esperar(inicio + LimiteEsperaImpresion)) {
    hilo->SetOnTerminate(nullptr);
    DocumentoEnCurso = false;
    const std::string texto = "La impresora no respondió en el tiempo límite.";
    LogErrorRutina("EnviarTrabajoAlHiloImpresion", texto);
    throw Exception(texto);
  }
  LanzarErrorDeHilo();
}

namespace {

// A table with the layout of `origen` holding only its current row (none
// when it is closed or empty).
std::shared_ptr<TkbmMemTable> CopiaFilaActual(TDataSet* origen) {
  auto t = std::make_shared<TkbmMemTable>();
  if (!origen || !origen->Active()) return t;
  CopiarDatasetEnMemoria(*t, *origen, false);
  if (origen->IsEmpty()) return t;
  std::vector<TValor> fila;
  for (int i = 0; i < origen->FieldCount(); ++i) fila.push_back(origen->Fields(i).Value());
  t->AppendRecord(fila);
  return t;
}

}  // namespace

void TCobrarVenta::CopiarTablasTrabajo(TTrabajoHiloImpresion& t) {
  t.Renglones = std::make_shared<TkbmMemTable>();
  if (dsRenglones && dsRenglones->Active()) CopiarDatasetEnMemoria(*t.Renglones, *dsRenglones, true);
  t.Cliente = CopiaFilaActual(dsClientes);
  // The sale's seller first, then the other sellers.
  t.Vendedores = CopiaFilaActual(dsVendedores);
  if (dsVendedores && dsVendedores->Active() && !dsVendedores->IsEmpty()) {
    const TDataSet::Bookmark marca = dsVendedores->GetBookmark();
    dsVendedores->DisableControls();
    for (dsVendedores->First(); !dsVendedores->Eof(); dsVendedores->Next()) {
      if (dsVendedores->GetBookmark() == marca) continue;
      std::vector<TValor> fila;
      for (int c = 0; c < dsVendedores->FieldCount(); ++c) fila.push_back(dsVendedores->Fields(c).Value());
      t.Vendedores->AppendRecord(fila);
    }
    if (dsVendedores->BookmarkValid(marca)) dsVendedores->GotoBookmark(marca);
    dsVendedores->EnableControls();
    t.Vendedores->First();
  }
  t.Productos = std::make_shared<TkbmMemTable>();
  if (dsProductos && dsProductos->Active() && dsRenglones && dsRenglones->Active() &&
      dsRenglones->FindField("idProducto")) {
    CopiarDatasetEnMemoria(*t.Productos, *dsProductos, false);
    const TDataSet::Bookmark marca = dsProductos->GetBookmark();
    const bool filtrado = dsProductos->Filtered();
    dsProductos->DisableControls();
    if (filtrado) dsProductos->SetFiltered(false);
    for (t.Renglones->First(); !t.Renglones->Eof(); t.Renglones->Next()) {
      const std::string id = t.Renglones->FieldByName("idProducto").AsString();
      if (id.empty() || t.Productos->Locate("id", {TValor::Texto(id)})) continue;
      if (!dsProductos->Locate("id", {TValor::Texto(id)})) continue;
      std::vector<TValor> fila;
      for (int c = 0; c < dsProductos->FieldCount(); ++c) fila.push_back(dsProductos->Fields(c).Value());
      t.Productos->AppendRecord(fila);
    }
    if (filtrado) dsProductos->SetFiltered(true);
    if (dsProductos->BookmarkValid(marca)) dsProductos->GotoBookmark(marca);
    dsProductos->EnableControls();
    t.Renglones->First();
  }
  t.Tarjeta = CobroTarjeta;
  t.TarjetaTerminal = CobroPinPad;
  t.Clover = CobroClover;
  t.MercadoPago = CobroMercadoPago;
  t.Efectivo = CobroEfectivo;
  t.Transferencia = CobroTransferencia;
  t.Cheque = CobroCheque;
  t.QRBind = CobroQRBind;
  t.SuperPos = CobroSuperPos;
  t.Unicobros = CobroUnicobros;
  t.Payway = CobroPayway;
  t.TarjetaCuentaCorriente = CobroCuentaCorriente;
  t.PercepcionIVA = PercepcionRG532923;
  for (size_t i = 0; i < 5; ++i) t.OtrosMedios[i] = CobroPagar[i];
  for (const auto& l : ListaTarjetas)
    if (l->Tipo == "tarjeta")
      t.LineasTarjeta.push_back(LocalPOS.bPedirNumerosTarjeta ? l->Nombre + " " + l->NumerosTarjeta : l->Nombre);
  const Currency descuento = FormCobrar.TotalSinDescuento - FormCobrar.TotalACobrar;
  t.DescuentoEfectivo = TextoDescuentoEfectivo;
  t.ImporteDescuentoEfectivo = TextoDescuentoEfectivo.empty() ? Currency() : descuento;
  t.DescuentoMedioPago = TextoDescuentoMedioPago;
  t.ImporteDescuentoMedioPago = TextoDescuentoMedioPago.empty() ? Currency() : descuento;
  if (EsFacturaElectronica() && ResultadoFE.CAE.size() > 5) t.QRFactura = DireccionQR;
  t.QRPanama = UrlCufe;
  t.DireccionConsultaPanama = UrlCufe;
  t.CUFE = CUFE;
  t.ProtocoloPanama = ProtocoloAutorizacion;
  t.FechaProtocolo = FechaProcesamiento;
  t.NCTipoDoc = NCTipoDoc;
  t.NCPuntoVenta = NCPuntoVenta;
  t.NCNumero = NCNumero;
  t.Abierto = false;
}

void TCobrarVenta::AfipThreadTerminado(const TTrabajoAfip& t, const std::string& error) {
  ResultadoFE.Aprobado = t.ResultadoFE.Aprobado;
  ResultadoFE.PSP = t.ResultadoFE.PSP;
  ResultadoFE.CAE = t.ResultadoFE.CAE;
  ResultadoFE.CAEFchVto = t.ResultadoFE.CAEFchVto;
  ResultadoFE.Numero = t.ResultadoFE.Numero;
  EsPSP = t.EsPSP;
  UsaCAEA = t.UsaCAEA;
  NumeroComprobante = t.NumeroComprobante;
  TipoComprobante = t.TipoComprobante;
  ErrorHilo = error;
  AfipTerminado = true;
}

void TCobrarVenta::ImprimirThreadTerminado(const TTrabajoHiloImpresion& t, const std::string& error) {
  ErrorHilo = error;
  if (t.NumeroAsignado > 0) NumeroComprobante = t.NumeroAsignado;
  ImpresionTerminada = true;
}

// The worker's error leaves the waiting step as an exception with exactly
// the worker's text; without one the after-steps of the authorisation run.
void TCobrarVenta::LanzarErrorDeHilo() {
  if (!ErrorHilo.empty()) throw Exception(ErrorHilo);
  if (AfipTerminado && EnlacesCobro.DespuesDeAutorizar) EnlacesCobro.DespuesDeAutorizar(*this);
}

// ---------------------------------------------------------------------------
// Validations and payment preparation.

bool TCobrarVenta::HayErroresDeValidacion() {
  const std::string razon = AMayusculas(RecortarBlancos(Campo(dsClientes, "sRazonSocial")));
  const Currency maxCF = LocalPOS.rMontoMaximoTicketConsumidorFinal;
  if (razon == "CONSUMIDOR FINAL" && maxCF != Currency() && Total > maxCF) {
    Mensaje("Información",
            "El total (" + FormatearMoneda(Total) +
                ") supera el monto máximo configurado para los ticket a Consumidor Final (" + FormatearMoneda(maxCF) +
                ").",
            kMsgInformacion, kBtnOK | kBtnCancelar);
    return true;
  }
  const Currency max = LocalPOS.rMontoMaximoTicket;
  if (max != Currency() && Total > max) {
    Mensaje("Información",
            "El total (" + FormatearMoneda(Total) + ") supera el monto máximo configurado para los ticket (" +
                FormatearMoneda(max) + ").",
            kMsgInformacion, kBtnOK | kBtnCancelar);
    return true;
  }
  if (!dsClientes || !dsClientes->Active() || dsClientes->IsEmpty()) {
    Mensaje("Información", "Seleccione el cliente al que quiere realizar la Factura de Venta.", kMsgInformacion,
            kBtnOK | kBtnCancelar);
    return true;
  }
  if (ConfirmarFechaHora &&
      Mensaje("Confirmación",
              "Aparentemente la fecha y hora del equipo NO es correcta. ¿Confirma emitir el comprobante?",
              kMsgInformacion, kBtnOK | kBtnCancelar) != kResOK)
    return true;
  return false;
}

bool TCobrarVenta::HayRenglones() const { return dsRenglones && dsRenglones->Active() && !dsRenglones->IsEmpty(); }

bool TCobrarVenta::RevisarLimitesDescuento(const std::function<bool()>& Comprobar) {
  if (!Comprobar || Comprobar()) return false;
  Mensaje("Error",
          "Error guardando el comprobante: \nLos descuentos aplicados superan los limites del "
          "Cliente/Producto/Punto de Venta/Operador. Reviselos.",
          kMsgError, kBtnOK | kBtnCancelar);
  return true;
}

void TCobrarVenta::InicializarCondicionDeVenta() { CondicionVenta = VentaACredito ? "CRE" : "CDO"; }

bool TCobrarVenta::VerificarErrorLimiteDeCredito() {
  LimiteCreditoVerificado.reset();
  if (!EsVentaCredito()) return false;
  const std::string idCliente = Campo(dsClientes, "id");
  const std::string razon = Campo(dsClientes, "sRazonSocial");
  // The customer's local rows as they are before the balance is read: the
  // write compares them with what they are then (read first, a row written
  // in between counts, never one missed).
  std::optional<Currency> localAntes;
  try {
    const auto f = LeerFilasComprobante("Ventas", "SELECT " + ExpresionSaldoLocalCliente(),
                                        {TParametroSQL("idCliente", TValor::Texto(idCliente))});
    if (!f.empty() && f[0][0].tipo() == TValor::Tipo::Real) localAntes = Currency::FromDouble(f[0][0].real());
    if (!f.empty() && f[0][0].tipo() == TValor::Tipo::Entero) localAntes = Currency::FromInt(f[0][0].entero());
  } catch (...) {
    LogExcepcion("VerificarErrorLimiteDeCredito/SaldoLocal");  // the balance read below fails the same way
  }
  bool local = false;
  Currency saldo = CalcularSaldoCliente(idCliente, local, true, false);
  SaldoLocal = local;
  if (local) LogDebug("[CobrarVenta] Saldo local - Cliente: " + razon + " - Saldo: " + FormatearMoneda(saldo));
  if (saldo - Total >= Currency()) {
    // A sale voucher only: the credit note of an exchange raises the balance
    // and is written after the sale half.
    if (localAntes && TipoVenta == TTipoVenta::tvVenta)
      LimiteCreditoVerificado = TLimiteCreditoVerificado{idCliente, saldo - *localAntes};
    return false;
  }
  if (local) {
    bool permitido = false;
    try {
      std::string error;
      permitido = VerificarPermiso("", "", "VENDER_CON_SALDO_LOCAL", error);
    } catch (...) {
      LogExcepcion("VerificarErrorLimiteDeCredito/VENDER_CON_SALDO_LOCAL");  // not granted
    }
    if (permitido) {
      const std::string aviso =
          "⚠️  ADVERTENCIA: Saldo calculado LOCALMENTE\r\n"
          "(La API no respondió después de 3 intentos con timeout de 5 seg c/u)\r\n\r\n"
          "Este saldo NO incluye:\r\n"
          "   • Pagos realizados en otros puntos de venta\r\n"
          "   • Ventas/pagos no sincronizados aún\r\n\r\n"
          "Cliente: " +
          razon + "\r\nSaldo local: " + FormatearMoneda(saldo) + "\r\nVenta: " + FormatearMoneda(Total) +
          "\r\nQuedaría: " + FormatearMoneda(saldo - Total);
      if (Mensaje("Advertencia", aviso + "\r\n\r\n¿Continuar con la venta?", kMsgAdvertencia, kBtnSi | kBtnNo, 2) ==
          kResSi) {
        LogDebug("[Auditoría] VENTA_CON_SALDO_LOCAL - Cliente: " + razon + " - Saldo: " + FormatearMoneda(saldo) +
                 " - Venta: " + FormatearMoneda(Total));
        return false;
      }
    }
  }
  // The limit and the balance read again for the message.
  Currency limite;
  try {
    const auto f = LeerFilasComprobante("Clientes", "SELECT rLimiteCredito FROM Clientes WHERE id = ?",
                                        {TParametroSQL(1, TValor::Texto(idCliente))});
    if (!f.empty() && f[0][0].tipo() == TValor::Tipo::Real) limite = Currency::FromDouble(f[0][0].real());
    if (!f.empty() && f[0][0].tipo() == TValor::Tipo::Entero) limite = Currency::FromInt(f[0][0].entero());
  } catch (...) {
    LogExcepcion("VerificarErrorLimiteDeCredito/rLimiteCredito");  // the message shows 0
  }
  bool local2 = false;
  saldo = CalcularSaldoCliente(idCliente, local2, true, local);
  Mensaje("Error",
          "Error guardando el comprobante: \nSe supero el Limite de Credito del cliente ($ " + FormatearMoneda(limite) +
              "). \nEl Saldo negativo incluida la venta actual es de $ " + FormatearMoneda(saldo - Total),
          kMsgError, kBtnOK | kBtnCancelar);
  return true;
}

bool TCobrarVenta::EsPedidoFacturado() const {
  return (!IdPedidoDelivery.empty() || !IdPedidoACerrar.empty()) && PedidoFacturado;
}

bool TCobrarVenta::VentaEnCeroNoConfirmada() {
  if (Total != Currency()) return false;
  const std::string texto = "La venta tiene un Total de " + LocalPOS.sSimboloMoneda + " " +
                            FormatearMoneda(Currency()) + " . ¿Continuar con la facturación?";
  return Mensaje(kNombreAplicacion, texto, kMsgConfirmacion, kBtnSi | kBtnNo, 1) != kResSi;
}

void TCobrarVenta::GenerarIdVenta() {
  for (;;) {
    IdVenta = NuevoGUID();
    const auto filas =
        LeerFilasComprobante("Ventas", "SELECT 1 FROM Ventas WHERE id = ?", {TParametroSQL(1, TValor::Texto(IdVenta))});
    if (filas.empty()) return;
  }
}

void TCobrarVenta::ConfirmarVentaACredito() {
  if (EsPedidoFacturado()) {
    if (Mensaje("Confirmación", "¿Confirma guardar la venta ya facturada a " + NombreCliente + "?", kMsgInformacion,
                kBtnOK | kBtnCancelar) == kResOK) {
      CreditoConfirmado = true;
      VentaACredito = true;
    }
    return;
  }
  if (Mensaje("Confirmación", "Confirma emitir el comprobante a " + Campo(dsClientes, "sRazonSocial") + " a CREDITO?",
              kMsgInformacion, kBtnOK | kBtnCancelar) == kResOK)
    CreditoConfirmado = true;
}

bool TCobrarVenta::MostrarFormCobrar() {
  try {
    FormCobrar = TFormCobrar{};
    FormCobrar.TotalACobrar = Total;
    FormCobrar.TotalSinDescuento = Total;
    FormCobrar.PorcDescuentoEfectivo = PorcDescEfectivo;
    FormCobrar.PorcDescuentoDebito = PorcDescDebito;
    FormCobrar.TextoDescuentoEfectivo = LeyendaDescuentoEfectivo;
    FormCobrar.TextoDescuentoMedioPago = LeyendaDescuentoDebito;
    FormCobrar.IdVenta = IdVenta;
    FormCobrar.Titulo = "¿Confirma emitir el comprobante a " + NombreCliente + "?";
    if (GiftCard) {
      const std::string tipo = GiftCard->stipo.ValueOrDefault();
      const Currency valor = GiftCard->rvalor.ValueOrDefault();
      if (tipo == "M") {
        FormCobrar.MontoGiftCard = valor;
      } else if (tipo == "P") {
        // The card covers whole cents: its movement and what is left to pay
        // add up to the sale at two decimals.
        FormCobrar.MontoGiftCard = RedondearMoneda(Total * valor / Currency::FromInt(100), 2);
      } else if (tipo == "I" && !GiftCard->idproducto.ValueOrDefault().empty() && dsProductos) {
        const std::string columna = ListaPrecios <= 1 ? "rPrecioU" : "rPrecioU" + std::to_string(ListaPrecios);
        if (dsProductos->Locate("id", {TValor::Texto(GiftCard->idproducto.ValueOrDefault())}) &&
            dsProductos->FindField(columna))
          // The whole units the code entry added to the sale, not the
          // fraction the cloud may hold (2.4 added 2).
          FormCobrar.MontoGiftCard =
              Currency::FromInt(UnidadesGiftCard(*GiftCard)) * dsProductos->FieldByName(columna).AsCurrency();
      }
      // A card pays at most the sale, in whole cents: what it is worth
      // beyond the sale is not change (the drawer never held it), and its
      // cash movement and what is left to pay add up to the sale at two
      // decimals.
      const Currency venta = Total < Currency() ? -Total : Total;
      FormCobrar.MontoGiftCard = RedondearMoneda(std::min(FormCobrar.MontoGiftCard, venta), 2);
    }
    if (!EnlacesCobro.MostrarFormCobrar) {
      LogDebug("MostrarFormCobrar: no hay pantalla de cobro");
      return false;
    }
    return EnlacesCobro.MostrarFormCobrar(*this, FormCobrar);
  } catch (const std::exception& e) {
    LogError("Error al ejecutar MostrarFormCobrar: " + std::string(e.what()));
    return false;
  }
}

void TCobrarVenta::TomarImportesDeCobro(bool EsPrueba) {
  const TListaTarjetas& l = ListaTarjetas;
  MontoGiftCard = FormCobrar.MontoGiftCard;
  CobroEfectivo = TotalEfectivo(l);
  CobroTarjeta = TotalTarjetaConCoeficiente(l);
  CobroCuentaCorriente = TotalCuentaCorriente(l);
  CobroMercadoPago = TotalMercadoPago(l);
  CobroPinPad = TotalPinPad(l);
  CobroClover = TotalClover(l);
  CobroQRBind = TotalQRBind(l);
  CobroSuperPos = TotalSuperPos(l);
  CobroCheque = TotalCheque(l);
  CobroTransferencia = TotalTransferencia(l);
  CobroUnicobros = TotalUnicobros(l);
  CobroPayway = TotalPayway(l);
  for (int i = 0; i < 5; ++i) CobroPagar[i] = TotalPagar(20 + i, l);
  Vuelto = FormCobrar.Vuelto;
  MontoCashOut = FormCobrar.MontoCashOut;
  Total = FormCobrar.TotalACobrar + MontoCashOut;
  if (EsPrueba) {
    CobroEfectivo = Currency::FromInt(1);
    Total = Currency::FromInt(1);
  }
}

void TCobrarVenta::TomarCondicionDePagoTarjeta() {
  DescripcionTarjeta = FormCobrar.TarjetaSeleccionada;
  const auto filas = LeerFilasComprobante("TiposCondPago", "SELECT sCondPago FROM TiposCondPago WHERE sDescripcion = ?",
                                          {TParametroSQL(1, TValor::Texto(DescripcionTarjeta))});
  if (!filas.empty() && !filas[0][0].EsNulo()) CondicionPago = std::string(filas[0][0].texto());
}

void TCobrarVenta::CalcularCoeficienteCobrado() {
  try {
    if (Total == Currency()) throw Exception("Total en cero");
    Coeficiente = TotalConCoeficientes(ListaTarjetas) / Total;
  } catch (...) {
    Coeficiente = Currency::FromInt(1);
  }
}

void TCobrarVenta::CalcularCoeficienteDescuento() {
  Coeficiente = FormCobrar.TotalSinDescuento == Currency() ? Currency::FromInt(1)
                                                           : FormCobrar.TotalACobrar / FormCobrar.TotalSinDescuento;
}

bool TCobrarVenta::HayCoeficienteARecargar() const {
  // Coeficiente is kept to four decimals already: 1.00004 was stored as 1.
  if (Coeficiente == Currency::FromInt(1)) return false;
  return TotalTarjetaConCoeficiente(ListaTarjetas) != Currency() || TotalPinPad(ListaTarjetas) != Currency() ||
         TotalClover(ListaTarjetas) != Currency() || PorcDescEfectivo > Currency() || PorcDescDebito > Currency();
}

bool TCobrarVenta::DebeRecalcularTotales() const {
  // Either discount went to the line prices: the voucher's net and taxes are
  // those of the discounted lines, as its total is.
  return (PorcDescEfectivo > Currency() || PorcDescDebito > Currency()) &&
         (FormCobrar.DescuentoEfectivoAplicado || FormCobrar.DescuentoMedioPagoAplicado);
}

void TCobrarVenta::AgregarRenglonIntereses() {
  if (!dsRenglones) throw Exception("No hay renglones de venta.");
  TkbmMemTable& r = *dsRenglones;
  r.Append();
  auto poner = [&](const char* campo, const TValor& v) {
    if (TField* f = r.FindField(campo)) f->SetValue(v);
  };
  poner("idRenglon", TValor::Entero(kIdRenglonIntereses));
  for (const char* c : {"idProducto", "idFamilia", "sEAN", "sLeyendaTicket"}) poner(c, TValor::Texto(""));
  poner("sCodProducto", TValor::Texto("INT."));
  poner("sTipoProducto", TValor::Texto("S"));
  poner("sNombre", TValor::Texto(Coeficiente > Currency::FromInt(1) ? "RECARGO DE TARJETA" : "BONIFICACION"));
  poner("rCantidad", TValor::Entero(1));
  for (const char* c : {"rPrecioU", "rNeto", "rTotal"}) poner(c, TValor::Real(ImporteIntereses.ToDouble()));
  for (const char* c :
       {"rCostoU", "rImpuestos", "rDescuentos", "rPromociones", "rValorImpInterno", "rPorcIVA", "rPorcDGR", "rStock"})
    poner(c, TValor::Entero(0));
  poner("bPromocionConImpuestos", TValor::Texto("F"));
  poner("bImpreso", TValor::Texto("F"));
  r.Post();
  NetoIntereses = r.FieldByName("rNeto").AsCurrency();
  r.Locate("idRenglon", {TValor::Entero(kIdRenglonIntereses)});
}

void TCobrarVenta::EliminarRenglonIntereses() {
  if (!dsRenglones || !dsRenglones->Active()) return;
  const bool filtrado = dsRenglones->Filtered();
  dsRenglones->SetFiltered(false);
  if (dsRenglones->Locate("idRenglon", {TValor::Entero(kIdRenglonIntereses)})) dsRenglones->Delete();
  dsRenglones->SetFiltered(filtrado);
  NetoIntereses = Currency();
}

void TCobrarVenta::PrepararImportesCobro(bool EsPrueba, Currency TotalVenta) {
  try {
    TomarImportesDeCobro(EsPrueba);
    TomarReferenciaPago();
    if (CobroTarjeta > Currency() && HayTarjetaSeleccionada()) TomarCondicionDePagoTarjeta();
    CalcularCoeficienteCobrado();
    if (FormCobrar.DescuentoEfectivoAplicado) {
      CalcularCoeficienteDescuento();
      TextoDescuentoEfectivo = FormCobrar.DescripcionPago;
    }
    if (FormCobrar.DescuentoMedioPagoAplicado) {
      CalcularCoeficienteDescuento();
      TextoDescuentoMedioPago = FormCobrar.DescripcionPago;
    }
    if (HayCoeficienteARecargar()) {
      // In cents: the line, the stored voucher and its e-invoice carry it.
      const Currency recargo = RedondearMoneda(TotalVenta * Coeficiente - TotalVenta, 2);
      // A sales table without the interest column has nowhere to keep a
      // surcharge line: the coefficient goes to the prices.
      const bool conIntereses = VentasConIntereses();
      if (conIntereses && recargo > Currency::FromRaw(5000)) {
        LogDebug("AgregarRenglonIntereses");
        ImporteIntereses = recargo;
        AgregarRenglonIntereses();
      } else if (!conIntereses || recargo < Currency()) {
        LogDebug("AplicarCoeficiente");
        if (!Pantalla.AplicarCoeficiente) throw Exception("No se puede aplicar el coeficiente a los precios.");
        // Marked before the call: a failure half-way through the lines still
        // restores the ones already changed.
        coeficienteEnPrecios_ = true;
        Pantalla.AplicarCoeficiente(Coeficiente);
        if (FormCobrar.DescuentoEfectivoAplicado || FormCobrar.DescuentoMedioPagoAplicado)
          AjustarRestoDescuentoEnRenglones();
      }
    }
  } catch (const std::exception& e) {
    LogError("Error al ejecutar cobrar venta: " + std::string(e.what()));
    DeshacerImportesCobro();
    throw;
  }
}

bool TCobrarVenta::VentasConIntereses() {
  std::vector<std::string> columnas;
  // Unreadable: the schema this program creates, which has it.
  if (!CreaEstructuraEnStringList("Ventas", columnas) || columnas.empty()) return true;
  return std::any_of(columnas.begin(), columnas.end(),
                     [](const std::string& c) { return AMinusculas(c) == "rintereses"; });
}

// The discounted total is rounded once for the whole sale, each line's
// discounted price on its own: three lines of 33.33 with 10 % off charge
// 89.99 while their lines make 90.00. The gap goes to the largest line, in
// its VAT as a line's own rounding gap does (in its net when it bears no
// VAT), so the stored lines, the ticket and the e-invoice add up to the
// charged total. A gap beyond rounding is a real difference and is left.
void TCobrarVenta::AjustarRestoDescuentoEnRenglones() {
  if (!dsRenglones || !dsRenglones->Active() || dsRenglones->IsEmpty()) return;
  TkbmMemTable& r = *dsRenglones;
  const auto abs = [](Currency v) { return v < Currency() ? -v : v; };
  Currency suma, unidades, mayor;
  int32_t renglon = 0;
  for (r.First(); !r.Eof(); r.Next()) {
    const Currency total = r.FieldByName("rTotal").AsCurrency();
    suma += total;
    unidades += abs(r.FieldByName("rCantidad").AsCurrency());
    if (abs(total) > mayor) {
      mayor = abs(total);
      renglon = r.FieldByName("idRenglon").AsInteger();
    }
  }
  const Currency cobrado = suma < Currency() ? -abs(FormCobrar.TotalACobrar) : abs(FormCobrar.TotalACobrar);
  const Currency resto = cobrado - suma;
  if (resto == Currency() || mayor == Currency()) return;
  const Currency tolerancia = Currency::FromRaw(500) * std::max(Currency::FromInt(1), unidades);
  if (abs(resto) > tolerancia) {
    LogDebug("Cobro: los renglones suman " + FormatearMoneda(suma) + " y se cobra " + FormatearMoneda(cobrado));
    return;
  }
  if (!r.Locate("idRenglon", {TValor::Entero(renglon)})) return;
  SumarAlRenglon(r, resto);
  renglonRestoDescuento_ = renglon;
  restoDescuento_ = resto;
}

void TCobrarVenta::QuitarRestoDescuentoDeRenglones() {
  const Currency resto = restoDescuento_;
  restoDescuento_ = Currency();
  if (resto == Currency() || !dsRenglones || !dsRenglones->Active()) return;
  TkbmMemTable& r = *dsRenglones;
  if (!r.Locate("idRenglon", {TValor::Entero(renglonRestoDescuento_)})) return;
  SumarAlRenglon(r, -resto);
}

void TCobrarVenta::DeshacerImportesCobro() {
  ImporteIntereses = Currency();
  EliminarRenglonIntereses();
  if (!coeficienteEnPrecios_) return;
  coeficienteEnPrecios_ = false;
  // The remainder leaves its line before the prices are restored, so the
  // line computes its row again from its own prices.
  QuitarRestoDescuentoDeRenglones();
  if (Pantalla.ResetearCoeficiente) Pantalla.ResetearCoeficiente();
}

// ---------------------------------------------------------------------------
// Voucher identity, exchange, loyalty points, re-issue.

void TCobrarVenta::InicializarComprobante() {
  if (CondicionPago.empty()) CondicionPago = "EFE";
  PuntoVenta = std::to_string(LocalPOS.IdPVActual);
  DeterminarTipoComprobante();
  const auto filas = LeerFilasComprobante(
      "Ventas", "SELECT MAX(idNumDoc) FROM Ventas WHERE idPV = ? AND idTipoDoc = ?",
      {TParametroSQL(1, TValor::Entero(LocalPOS.IdPVActual)), TParametroSQL(2, TValor::Texto(TipoComprobante))});
  // The highest number may be a synced row's: one whose next number a voucher
  // number does not hold is refused rather than numbering another voucher.
  const auto fueraDeRango = [this] {
    return Exception("El último número de comprobante " + TipoComprobante + " del punto de venta " + PuntoVenta +
                     " está fuera de rango: no se puede numerar el siguiente.");
  };
  int64_t maximo = 0;
  if (!filas.empty() && !filas[0][0].EsNulo()) {
    if (filas[0][0].tipo() == TValor::Tipo::Real) {
      const double r = filas[0][0].real();
      if (!(r >= 0 && r < std::numeric_limits<int32_t>::max())) throw fueraDeRango();
      maximo = static_cast<int64_t>(r);
    } else {
      maximo = filas[0][0].entero();
    }
  }
  if (maximo < 0 || maximo >= std::numeric_limits<int32_t>::max()) throw fueraDeRango();
  NumeroComprobante = static_cast<int32_t>(maximo + 1);
}

void TCobrarVenta::DeterminarTipoComprobante() {
  const std::string emisor = LocalPOS.sCondicionIVA;
  const std::string cliente = Campo(dsClientes, "sCondicionIVA");
  const bool venta = TipoVenta == TTipoVenta::tvVenta;
  std::string clase;
  if (emisor == "Responsable Inscripto" || emisor == "Juridico") {
    if (cliente == "Responsable Inscripto" || cliente == "Juridico" || cliente == "Monotributista")
      clase = LocalPOS.bEmitirTipoM ? "M" : "A";
    else
      clase = "B";
  } else {
    clase = "C";
  }
  TipoComprobante = (venta ? "FC" : "NC") + clase;
  iAplicStock = venta ? -1 : 1;
  if (cliente == "Eventual" || EsPSP) TipoComprobante = venta ? "PSP" : "NCP";
}

void TCobrarVenta::SepararRenglonesCambio() {
  if (!dsRenglones) throw Exception("No hay renglones de venta.");
  TkbmMemTable& r = *dsRenglones;
  auto copiar = [&](bool positivos) {
    auto t = std::make_unique<TkbmMemTable>();
    r.SetFilter([positivos](const TDataSet& d) {
      const Currency total = d.FieldByName("rTotal").AsCurrency();
      return positivos ? total > Currency() : total < Currency();
    });
    r.SetFiltered(true);
    CopiarDatasetEnMemoria(*t, r, true);
    r.SetFiltered(false);
    return t;
  };
  dsRenglonesPositivos = copiar(true);
  dsRenglonesNegativos = copiar(false);
  r.SetFilter(nullptr);
  // A returned line of the exchange holds its units as negative; its credit
  // note holds them as any credit note does, positive, so that the note's
  // sign puts them back in stock.
  TkbmMemTable& n = *dsRenglonesNegativos;
  if (n.FindField("rCantidad"))
    for (n.First(); !n.Eof(); n.Next()) {
      const Currency q = n.FieldByName("rCantidad").AsCurrency();
      if (q >= Currency()) continue;
      n.Edit();
      n.FieldByName("rCantidad").SetAsCurrency(-q);
      n.Post();
    }
  n.First();
}

void TCobrarVenta::CalcularTotalesRenglones() {
  Total = Impuestos = Neto = Descuentos = Promociones = Currency();
  if (!dsRenglones) return;
  TkbmMemTable& r = *dsRenglones;
  r.DisableControls();
  try {
    for (r.First(); !r.Eof(); r.Next()) {
      // The surcharge line's amounts are ImporteIntereses and NetoIntereses,
      // which the sale's row adds to these sums itself.
      if (const TField* id = r.FindField("idRenglon"); id && !id->IsNull() && id->AsInteger() == kIdRenglonIntereses)
        continue;
      Total += r.FieldByName("rTotal").AsCurrency();
      Impuestos += r.FieldByName("rImpuestos").AsCurrency();
      Neto += r.FieldByName("rNeto").AsCurrency();
      Descuentos += r.FieldByName("rDescuentos").AsCurrency();
      Promociones += r.FieldByName("rPromociones").AsCurrency();
    }
  } catch (const std::exception& e) {
    LogError("Error al calcular totales: " + std::string(e.what()));
    Mensaje("Error", "Error al calcular totales: " + std::string(e.what()), kMsgError, kBtnOK);
  }
  r.EnableControls();
}

void TCobrarVenta::GuardarPuntosFidelizacion() {
  if (PuntosFidelizacion <= 0 || MontoGiftCard > Currency()) return;
  // One movement per sale, with the id and time it got the first time, also
  // when the voucher's transaction is tried again.
  if (idMovPuntos_.empty() || idVentaMovPuntos_ != IdVenta) {
    idMovPuntos_ = NuevoGUID();
    idVentaMovPuntos_ = IdVenta;
    fechaMovPuntos_ = FechaAISO(Now());
  }
  // The movement is one more row of the voucher, stored in its transaction
  // and left pending: the synchronisation uploads it like the sale's other
  // rows, under its id, so neither an offline sale nor a post whose answer
  // was lost loses or doubles the points, and the cashier is never told
  // that points failed that the next pass settles.
  AsegurarTablaMovpuntos();
  TMovpuntos m;
  m.id = idMovPuntos_;
  m.idempresa = LocalPOS.idEmpresa;
  m.idcliente = Campo(dsClientes, "id");
  m.idmovimiento = IdVenta;
  m.stipo = std::string("V");
  m.isumaresta = Currency::FromInt(TipoVenta == TTipoVenta::tvVenta ? 1 : -1);
  if (!puntosDevueltos_) m.ipuntosfidelizacion = PuntosFidelizacion;
  m.soperadorcreacion = ExtraerUsuario(LocalPOS.lastuser);
  m.fcreacion = fechaMovPuntos_;
  m.insertedon = fechaMovPuntos_;
  TSentenciaSQL s = m.ObtenerSentenciaInsert(false);
  // A credit note of a stored sale takes back what is left of that sale's
  // points, as its header does.
  if (puntosDevueltos_) s = ConPuntosLeidos(std::move(s), puntosDevueltos_->Expresion, puntosDevueltos_->Valores);
  transaccion_.Agregar(std::move(s), "Movpuntos", "No se pudieron guardar los puntos de fidelización. Error: ");
}

bool TCobrarVenta::EsClienteEventual() {
  if (Campo(dsClientes, "sCondicionIVA") != "Eventual" && !EsPSP) return false;
  Mensaje("Información", "No se puede convertir a Factura de Venta si elige un cliente eventual.", kMsgInformacion,
          kBtnOK | kBtnCancelar);
  return true;
}

void TCobrarVenta::CargarRenglonesDesdeItems(TDataSet& Items) {
  if (!dsRenglones || !Items.Active() || Items.IsEmpty()) return;
  TkbmMemTable& r = *dsRenglones;
  r.DisableControls();
  if (Interactivo) ProcesarEventos();
  const bool filtrado = dsProductos && dsProductos->Filtered();
  if (filtrado) {
    dsProductos->DisableControls();
    dsProductos->SetFiltered(false);
  }
  try {
    int32_t linea = 1;
    for (Items.First(); !Items.Eof(); Items.Next(), ++linea) {
      r.Append();
      r.FieldByName("idRenglon").SetAsInteger(linea);
      for (const char* c : {"idProducto", "rCantidad", "sCodProducto", "sTipoProducto", "sNombre", "rPrecioU", "rNeto",
                            "rPorcIVA", "rDescuentos", "rPromociones", "rTotal", "rImpuestos", "rCostoU", "sEAN"}) {
        const TField* origen = Items.FindField(c);
        TField* destino = r.FindField(c);
        if (origen && destino && !origen->IsNull()) destino->SetAsString(origen->AsString());
      }
      r.Post();
    }
  } catch (const std::exception& e) {
    if (r.State() == TDataSetState::dsInsert || r.State() == TDataSetState::dsEdit) r.Cancel();
    Mensaje("Error", "Error Cargando los items de la venta: " + std::string(e.what()), kMsgError, kBtnOK);
  }
  if (filtrado) {
    dsProductos->SetFiltered(true);
    dsProductos->EnableControls();
  }
  r.EnableControls();
}

bool TCobrarVenta::EsFacturaElectronica() const {
  return LocalPOS.iTipoPV == 3 && TipoComprobante != "PSP" && TipoComprobante != "NCP";
}

bool TCobrarVenta::HayProductosParaComanda() {
  if (TipoVenta != TTipoVenta::tvVenta || Mesa != 0 || !IdPedidoACerrar.empty()) return false;
  if (!LocalPOS.UsarKVS && !LocalPOS.UsarImpresoraPOSComanda) return false;
  if (!dsRenglones || !dsRenglones->Active() || !dsProductos || !dsProductos->Active()) return false;
  auto marcada = [](const TField* f) { return f && !f->IsNull() && f->AsFloat() != 0; };
  auto etiquetaFamilia = [](const std::string& idFamilia) {
    if (idFamilia.empty()) return 0;
    try {
      const int32_t tag =
          ObtenerValorTablaInt("iTag", "Familias", "id = ?", {TParametroSQL(1, TValor::Texto(idFamilia))});
      return tag == kSinValorEntero ? 0 : tag;
    } catch (const std::exception& e) {
      LogErrorRutina("HayProductosParaComanda", e.what());
      return 0;
    }
  };
  TkbmMemTable& r = *dsRenglones;
  TkbmMemTable& p = *dsProductos;
  // Both tables belong to the sale screen: their rows stay where they were.
  const TDataSet::Bookmark marcaRenglon = r.GetBookmark(), marcaProducto = p.GetBookmark();
  // A product the screen's search filters out is still the line's product.
  const bool filtrado = p.Filtered();
  if (filtrado) {
    p.DisableControls();
    p.SetFiltered(false);
  }
  bool hay = false;
  for (r.First(); !r.Eof() && !hay; r.Next()) {
    const std::string id = Campo(&r, "idProducto");
    if (id.empty() || !p.Locate("id", {TValor::Texto(id)})) continue;
    hay = marcada(p.FindField("iTag")) || etiquetaFamilia(Campo(&p, "idFamilia")) != 0 ||
          marcada(p.FindField("iTag2"));
  }
  if (filtrado) {
    p.SetFiltered(true);
    p.EnableControls();
  }
  if (r.BookmarkValid(marcaRenglon)) r.GotoBookmark(marcaRenglon);
  if (p.BookmarkValid(marcaProducto)) p.GotoBookmark(marcaProducto);
  return hay;
}

void TCobrarVenta::ActualizarVentaConvertida() {
  TTransaccionComprobante t;
  const TValor id = TValor::Texto(IdVenta);
  t.Agregar({"UPDATE Ventas SET idNumDoc = ? WHERE id = ?",
             {TParametroSQL(1, TValor::Entero(NumeroComprobante)), TParametroSQL(2, id)}},
            "Ventas", "Error al actualizar la venta: ");
  t.Agregar({"UPDATE VentasItems SET idNumDoc = ? WHERE idVenta = ?",
             {TParametroSQL(1, TValor::Entero(NumeroComprobante)), TParametroSQL(2, id)}},
            "VentasItems", "Error al actualizar los items de la venta: ");
  t.Agregar({"UPDATE Ventas SET idCliente = ? WHERE id = ?",
             {TParametroSQL(1, TValor::Texto(Campo(dsClientes, "id"))), TParametroSQL(2, id)}},
            "Ventas", "Error al actualizar la venta: ");
  t.Agregar({"UPDATE Ventas SET idTipoDoc = ?, UpdatedOn = NULL WHERE id = ?",
             {TParametroSQL(1, TValor::Texto(TipoComprobante)), TParametroSQL(2, id)}},
            "Ventas", "Error al actualizar la venta: ");
  if (EsFacturaElectronica() && AMayusculas(RecortarBlancos(LocalPOS.sPais)) == "ARGENTINA")
    t.Agregar({"UPDATE Ventas SET CAE = ?, CAEFchVto = ? WHERE id = ?",
               {TParametroSQL(1, TValor::Texto(ResultadoFE.CAE)),
                TParametroSQL(2, TValor::Texto(ResultadoFE.CAEFchVto)), TParametroSQL(3, id)}},
              "Ventas", "Error al actualizar la venta: ");
  t.Confirmar();
}

// ---------------------------------------------------------------------------
// One voucher and the closing.

void TCobrarVenta::AbrirFactura(bool ConImportes) {
  LogDebug("---------ABRIR FACTURA---------");
  // Run again after a later step failed: this voucher is stored already,
  // only its prints are made again.
  if (!ComprobanteActualGuardado()) GuardarComprobante(ConImportes);
  try {
    LogDebug("Imprimir");
    if (EnlacesCobro.ImprimirDespuesDeGuardar) EnlacesCobro.ImprimirDespuesDeGuardar(*this);
  } catch (const std::exception& e) {
    // An electronic-invoice point of sale keeps its authorised voucher
    // whatever the printer did.
    if (LocalPOS.iTipoPV != 3) throw;
    LogErrorRutina("AbrirFactura/Imprimir", e.what());
  }
}

void TCobrarVenta::GuardarComprobante(bool ConImportes) {
  InicializarComprobante();
  // A credit note that would credit its invoice past the invoice's total is
  // refused before it is authorised or printed.
  if (const std::string rechazo = RechazoImporteNotaDeCredito(); !rechazo.empty()) throw Exception(rechazo);
  // Before anything is printed or authorised: what the write of such a
  // voucher no longer checks against other stations is reserved now, or
  // the sale is refused here.
  ReservarControlesEntreEstaciones();
  try {
    if (EnlacesCobro.CrearComanda && HayProductosParaComanda()) {
      LogDebug("CrearPedidoGeneral");
      EnlacesCobro.CrearComanda(*this);
    }
    UsaCAEA = false;
    ErrorFE.clear();
    LogDebug("VerificarYHacerFacturaElectronica");
    if (EnlacesCobro.EmitirAntesDeGuardar) EnlacesCobro.EmitirAntesDeGuardar(*this);
    if (!ErrorFE.empty()) throw Exception(ErrorFE);
    EscribirVenta(ConImportes, puntosDelCierre_);
  } catch (...) {
    LiberarReservasEntreEstaciones();
    throw;
  }
  ImprimirCuponesMercadoPago();
}

bool TCobrarVenta::CerrarFactura() {
  TkbmMemTable* lineasVenta = dsRenglones;
  const TTipoVenta tipoInicial = TipoVenta;
  // The two vouchers of an exchange earn no points.
  puntosDelCierre_ = tipoInicial != TTipoVenta::tvNCVenta;
  try {
    if (tipoInicial != TTipoVenta::tvNCVenta) {
      AbrirFactura(true);
      if (EnlacesCobro.CerrarPedidoYComanda) EnlacesCobro.CerrarPedidoYComanda(*this);
      LogDebug("---------CERRAR FACTURA---------\n");
    } else {
      SepararRenglonesCambio();
      if (!cambioVentaEmitida_ && !dsRenglonesPositivos->IsEmpty()) {
        TipoVenta = TTipoVenta::tvVenta;
        dsRenglones = dsRenglonesPositivos.get();
        CalcularTotalesRenglones();
        AbrirFactura(true);
        cambioVentaEmitida_ = true;
        // The credit note's own id at once: whatever fails from here on, a
        // retry never takes the stored sale half for the note.
        GenerarIdVenta();
        // The issued lines leave the sale, their line objects with them: a
        // retry issues only what is left.
        const auto emitida = [](const TDataSet& fila) { return fila.FieldByName("rTotal").AsCurrency() > Currency(); };
        if (Pantalla.QuitarRenglones) {
          Pantalla.QuitarRenglones(emitida);
        } else if (lineasVenta) {
          lineasVenta->SetFiltered(false);
          for (lineasVenta->First(); !lineasVenta->Eof();) {
            if (emitida(*lineasVenta))
              lineasVenta->Delete();
            else
              lineasVenta->Next();
          }
        }
        LogDebug("Esperando 2 segundos antes de emitir NC...");
        if (Pausa) Pausa(std::chrono::milliseconds(2000));
      }
      TipoVenta = TTipoVenta::tvNC;
      // The surcharge went with the sale half (its line is positive): the
      // credit note carries none.
      ImporteIntereses = NetoIntereses = Currency();
      dsRenglones = dsRenglonesNegativos.get();
      CalcularTotalesRenglones();
      AbrirFactura(false);
      dsRenglones = lineasVenta;
      TipoVenta = tipoInicial;
    }
    if (Pantalla.LimpiarVenta) Pantalla.LimpiarVenta();
    return true;
  } catch (const std::exception& e) {
    const std::string mensaje = e.what();
    LogError("Error al Cobrar la Venta: " + mensaje);
    dsRenglones = lineasVenta;
    TipoVenta = tipoInicial;
    // The document-in-progress flag is not touched: every print and the
    // e-invoice request give back what they took, and a flag another
    // document holds stays with it.
    MostrarInfo("");
    // The sale half of an exchange is stored with the payment: its credit
    // note is still to be issued, by the same checkout, with that payment.
    const bool faltaNotaDeCredito =
        tipoInicial == TTipoVenta::tvNCVenta && cambioVentaEmitida_ && !ComprobanteActualGuardado();
    if (!ComprobanteActualGuardado() && !faltaNotaDeCredito) DeshacerImportesCobro();
    Mensaje("Error",
            "Error al Cobrar la Venta: \n" + mensaje +
                (faltaNotaDeCredito ? std::string("\n") + kMensajeNotaDeCreditoPendiente : std::string()),
            kMsgError, kBtnOK);
    return false;
  }
}
