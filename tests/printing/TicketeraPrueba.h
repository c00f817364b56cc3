#pragma once
// The point of sale's ticket printer "Ticketera" of a checkout test (ESC/POS,
// one copy, 42 columns, the printer's own barcode and QR commands) and the
// print step the shell installs after a sale is saved; all of it back to
// nothing when it goes.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "checkout/uEnlacesCobro.h"
#include "core/uContextoPOS.h"
#include "platform/TThread.h"
#include "printing/ImpresionPrueba.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImprimirCobro.h"

struct Ticketera {
  Ticketera() {
    EnlacesImpresion.ImpresorasSistema = [i = impresoras] { return i; };
    LocalPOS.Impresora = "Ticketera";
    LocalPOS.ProtocoloImpresoraPOS = "ESC/POS";
    LocalPOS.UsarImpresoraPOS = true;
    LocalPOS.TipoImpresion = 1;
    LocalPOS.CantidadDeCopias = 1;
    LocalPOS.ImprimirBarCode = 1;
    LocalPOS.AnchoLineaImpresora = 42;
    EnlacesCobro.ImprimirDespuesDeGuardar = ImprimirDespuesDeGuardar;
  }
  ~Ticketera() {
    TThread::EsperarLiberados();
    EnlacesImpresion = {};
    EnlacesCobro.ImprimirDespuesDeGuardar = nullptr;
    LocalPOS.Impresora.clear();
    LocalPOS.ProtocoloImpresoraPOS.clear();
    LocalPOS.UsarImpresoraPOS = false;
    LocalPOS.TipoImpresion = 0;
    LocalPOS.ImprimirBarCode = 0;
    LocalPOS.AnchoLineaImpresora = 0;
  }
  Ticketera(const Ticketera&) = delete;
  Ticketera& operator=(const Ticketera&) = delete;
  // The text lines of every ticket printed, in order.
  std::vector<std::string> Lineas() const {
    TThread::EsperarLiberados();
    std::vector<std::string> r;
    for (const auto& t : impresoras->Trabajos())
      for (const std::string& l : DecodificarTicket(Unir(t.elementos)).Textos()) r.push_back(l);
    return r;
  }
  std::shared_ptr<ImpresorasFalsas> impresoras = std::make_shared<ImpresorasFalsas>(std::set<std::string>{"Ticketera"});
};
