#include "payments/uCliSiTefConnector.h"

#include <QCoreApplication>
#include <QLibrary>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "checkout/uCobrarVenta.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

namespace {

std::unique_ptr<TCliSiTefConnector> gConector;

// The library's C signatures as the program calls them.
using FConfigura = int (*)(const char*, const char*, const char*, short, const char*);
using FInicia = int (*)(int, const char*, const char*, const char*, const char*, const char*, const char*);
using FContinua = int (*)(int*, int*, short*, short*, char*, int, int);
using FFinaliza = void (*)(short, const char*, const char*, const char*, const char*);
using FPresencia = int (*)();
using FTexto = int (*)(const char*);
using FDosTextos = int (*)(const char*, const char*);

template <typename F>
F Como(void* p) {
  return reinterpret_cast<F>(p);
}

}  // namespace

const std::vector<const char*>& TCliSiTefConnector::NombresEntrada() {
  static const std::vector<const char*> nombres = {
      "AbrePinPad",
      "FechaPinPad",
      "ConfiguraIntSiTefInterativoEx",
      "IniciaFuncaoSiTefInterativo",
      "IniciaFuncaoAASiTefInterativo",
      "IniciaCancelamentoIdentificadoSiTefInterativoEx",
      "FinalizaFuncaoSiTefInterativo",
      "FinalizaTransacaoIdentificadaSiTef",
      "ContinuaFuncaoSiTefInterativo",
      "CorrespondenteBancarioSiTefInterativo",
      "LeCartaoInterativo",
      "LeCartaoSeguro",
      "LeTrilha3",
      "LeCartaoDireto",
      "LeCartaoDiretoSeguro",
      "InterrompeLeCartaoDireto",
      "LeSenhaInterativo",
      "VerificaPresencaPinPad",
      "EscreveMensagemPinPad",
      "EscreveMensagemPermanentePinPad",
      "LeSenhaDireto",
      "LeCartaoDiretoEx",
      "LeSimNaoPinPad",
      "IniciaFuncaoSiTefInterativoConsultaPBM",
      "LeTrilhaChipInterativo",
      "LeTrilhaChipInterativoEx",
      "ObtemDadoPinPadDiretoEx",
      "LeSenhaValidaPAN",
      "ValidaCampoCodigoEmBarras",
      "IniciaFuncaoSiTefInterativoConsultaVidalink",
      "InformaProdutoVendaVidalink",
      "IniciaFuncaoSiTefInterativoVendaVidalink",
      "InformaProdutoCancelamentoVidalink",
      "IniciaFuncaoSiTefInterativoCancelamentoVidalink",
      "EnviaRecebeSiTefDireto",
      "ConsultaDescontoSocioTorcedor",
      "RegistraDescontoSocioTorcedor",
      "DesCargaMensagens",
      "LeSenhaAbecsDireto",
      "LeSenhaAbecsInterativo",
      "VerificaCapacidadePinpadDireto",
      "ObtemDadoPinPadAbecsDireto",
      "ImprimePOS",
      "EnviaInformacoesSiTef",
  };
  return nombres;
}

TCliSiTefConnector::TCliSiTefConnector(const std::string& carpeta, const std::string& rutaLibreria)
    : carpeta_(carpeta), pinPad_(std::make_unique<TPinPad>(*this)) {
  if (!carpeta_.empty() && carpeta_.back() != '/') carpeta_ += '/';
  ruta_ = RecortarBlancos(rutaLibreria).empty() ? carpeta_ + kArchivoLibreria : RecortarBlancos(rutaLibreria);
  EntrePasos = [] {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  std::error_code ec;
  if (!std::filesystem::exists(ruta_, ec)) return;
  auto lib = std::make_unique<QLibrary>(QString::fromStdString(ruta_));
  if (!lib->load()) {
    LogDebug("CliSiTef: no se pudo cargar la libreria " + ruta_ + ": " + lib->errorString().toStdString());
    return;
  }
  for (const char* nombre : NombresEntrada())
    if (QFunctionPointer f = lib->resolve(nombre)) entradas_[nombre] = reinterpret_cast<void*>(f);
  libreria_ = std::move(lib);
}

TCliSiTefConnector::~TCliSiTefConnector() {
  entradas_.clear();
  if (libreria_) libreria_->unload();
}

bool TCliSiTefConnector::LibreriaCargada() const { return libreria_ != nullptr; }

bool TCliSiTefConnector::Enlazado(const std::string& nombre) const { return entradas_.count(nombre) != 0; }

void* TCliSiTefConnector::Entrada(const char* nombre) const {
  const auto i = entradas_.find(nombre);
  if (i == entradas_.end()) throw Exception(std::string(nombre) + " no dispobible en " + ruta_);
  return i->second;
}

int TCliSiTefConnector::ConfiguraIntSiTefInterativoEx(const std::string& servidor, const std::string& comercio,
                                                      const std::string& terminal, const std::string& parametros) {
  const auto f = Como<FConfigura>(Entrada("ConfiguraIntSiTefInterativoEx"));
  return f(servidor.c_str(), comercio.c_str(), terminal.c_str(), 0, parametros.c_str());
}

int TCliSiTefConnector::IniciaFuncaoSiTefInterativo(int funcion, const std::string& valor, const std::string& factura,
                                                    const std::string& fecha, const std::string& hora,
                                                    const std::string& operador, const std::string& parametros) {
  if (!OnCliSiTef) throw Exception("Evento OnCliSiTef NO implementado");
  const auto inicia = Como<FInicia>(Entrada("IniciaFuncaoSiTefInterativo"));
  int resultado = inicia(funcion, valor.c_str(), factura.c_str(), fecha.c_str(), hora.c_str(), operador.c_str(),
                         parametros.c_str());
  if (resultado != kContinuar) return resultado;
  // The continuation is looked up at the first step: a library without it
  // configures and starts, and fails here.
  const auto continua = Como<FContinua>(Entrada("ContinuaFuncaoSiTefInterativo"));
  std::vector<char> buffer(kTamanoBuffer, '\0');
  // Never reset: once -1, the library gets -1 until it ends the transaction.
  int continuar = 0;
  while (resultado == kContinuar) {
    int comando = 0, tipo = 0;
    short minimo = 0, maximo = 0;
    resultado = continua(&comando, &tipo, &minimo, &maximo, buffer.data(), kTamanoBuffer, continuar);
    if (resultado == kContinuar) {
      const std::string entrada(buffer.data(), strnlen(buffer.data(), kTamanoBuffer));
      std::string salida;
      if (!OnCliSiTef) {
        // The dialog is gone (cancelled): nobody answers; the library is
        // told to interrupt until it ends.
        continuar = -1;
      } else {
        // A copy: the handler may empty OnCliSiTef (its dialog closing).
        const TOnCliSiTef manejador = OnCliSiTef;
        try {
          manejador(comando, tipo, minimo, maximo, entrada, salida, continuar);
        } catch (const std::exception& e) {
          LogError(std::string("CliSiTef: error al atender el paso: ") + e.what());
          salida.clear();
          continuar = -1;
        }
        // The dialog closed while it answered: from here on, interrupt.
        if (!OnCliSiTef) continuar = -1;
      }
      if (salida.size() > kLargoRespuesta) salida.resize(kLargoRespuesta);
      std::memcpy(buffer.data(), salida.data(), salida.size());
      buffer[salida.size()] = '\0';
    }
    if (EntrePasos) EntrePasos();
  }
  return resultado;
}

void TCliSiTefConnector::FinalizaFuncaoSiTefInterativo(int confirma, const std::string& factura,
                                                       const std::string& fecha, const std::string& hora,
                                                       const std::string& parametros) {
  const auto finaliza = Como<FFinaliza>(Entrada("FinalizaFuncaoSiTefInterativo"));
  // "Aprobado" goes to the PIN pad's printer only for a confirmed
  // transaction (an undone one was not approved); it is a courtesy print,
  // whose failure never keeps a paid transaction from being confirmed.
  if (confirma == 1) try {
      ImprimePOS("Aprobado");
    } catch (const std::exception& e) {
      LogDebug(std::string("CliSiTef: ") + e.what());
    }
  finaliza(static_cast<short>(confirma), factura.c_str(), fecha.c_str(), hora.c_str(), parametros.c_str());
}

int TCliSiTefConnector::ImprimePOS(const std::string& texto) {
  return Como<FDosTextos>(Entrada("ImprimePOS"))(texto.c_str(), "");
}

int TCliSiTefConnector::EnviaInformacoesSiTef(const std::string& texto) {
  return Como<FDosTextos>(Entrada("EnviaInformacoesSiTef"))(texto.c_str(), "");
}

bool TPinPad::IsPresent() {
  const int r = Como<FPresencia>(conector_.Entrada("VerificaPresencaPinPad"))();
  if (r != 0 && r != 1) throw Exception("PinPad.IsPresent err[" + std::to_string(r) + "]");
  conector_.PinPadPresente = r == 1;
  return conector_.PinPadPresente;
}

void TPinPad::WriteMessage(const std::string& texto, bool permanente) {
  const char* nombre = permanente ? "EscreveMensagemPermanentePinPad" : "EscreveMensagemPinPad";
  Como<FTexto>(conector_.Entrada(nombre))(texto.c_str());
}

TCliSiTefConnector* ConectorCliSiTef() { return gConector.get(); }
void AsignarConectorCliSiTef(std::unique_ptr<TCliSiTefConnector> c) { gConector = std::move(c); }
void LiberarConectorCliSiTef() { gConector.reset(); }

void InformarVentaCliSiTef(TCobrarVenta& cobro) {
  TCliSiTefConnector* c = ConectorCliSiTef();
  if (!LocalPOS.CliSiTefInformarVentas || !LocalPOS.UsarCliSiTef || c == nullptr) return;
  try {
    std::string informe;
    cobro.GenerarJsonVentaCliSiTef(informe);
    const int r = c->EnviaInformacoesSiTef(informe);
    if (r != 0) throw Exception("Resultado con Error informado por la libreria (" + std::to_string(r) + ")");
  } catch (const std::exception& e) {
    LogError(std::string("CliSiTef: Error al informar la venta ") + e.what());
  }
}
