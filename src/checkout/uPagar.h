#pragma once
// TPagar: the simple payment dialog's arithmetic, with no widget. The
// dialog (checkout/screens/uFormPagar.h, "Medios de pago") takes one amount
// due in up to five media at once (cash, card with an optional instalment
// plan, Mercado Pago QR, Mercado Pago Point, Clover), shows the change or the
// amount to charge, and charges the wallet or terminal through its
// confirmation dialog (TProveedoresPago) before it closes.
//
// The five amounts are the texts of their edits (empty reads as 0); every
// change of one runs Recalcular. Accepting (Aceptar) refuses negative
// amounts, asks "Monto Insuficiente" for a difference of at most 0.50, and
// charges at most one provider (QR, then Point, then Clover).
//
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "checkout/uCobro.h"
#include "checkout/uProveedoresPago.h"
#include "platform/Currency.h"

struct TConfigPagar {
  bool MercadoPagoQR = false;     // client id and secret set
  bool MercadoPagoPoint = false;  // and "/mpDevice_Name" set
  bool Clover = false;            // the Clover connector connected and ready
};

class TPagar {
 public:
  TPagar(TConfigPagar config, std::vector<TTipoCondPagoCobro> tipos, std::vector<TCuotaCobro> cuotas);

  TDialogosCobro Dialogos;                  // Error, Preguntar
  TProveedoresPago* Proveedores = nullptr;  // not owned
  std::function<void(const std::string& motivo)> RefrescarDisplay;
  // The sale's TipoPagoActual (the medium the customer display shows): card
  // in the card action and when the card amount changes, cash in the cash
  // action, none in the wallet and terminal actions, on cancel and when the
  // window closes. Empty: nothing.
  std::function<void(TTipoPago medio)> CambiarTipoPago;

  // ---- Inputs and outputs.
  Currency ImporteTotal;
  Currency ImporteEfectivo, ImporteTarjeta, ImporteMPQR, ImporteMPPoint, ImporteClover;
  Currency TotalACobrar, Vuelto;
  Currency CoeficienteAplicado = Currency::FromInt(1);
  std::string ReferenciaPago, IdPago;
  int ModalResult = 0;

  // ---- What the dialog shows.
  std::string TextoEfectivo, TextoTarjeta, TextoMPQR, TextoMPPoint, TextoClover;
  std::string TextoTotal, TextoVuelto, DescripcionPago, TextoInfo;
  std::string BotonesMonto[4] = {"10", "20", "50", "100"};
  bool MPQRVisible = false, MPPointVisible = false, CloverVisible = false, TarjetaVisible = false;
  std::vector<TTipoCondPagoCobro> Tarjetas;
  int TarjetaSeleccionada = -1;
  TComboCuotas Cuotas;

  void Mostrar();
  void SeleccionarTarjeta(int indice);
  void SeleccionarCuota(int indice);
  void actEfectivoExecute();
  void actTarjetaExecute() { SoloUno(TextoTarjeta, TTipoPago::tpTarjeta, "Pagar, Tarjeta"); }
  void actMPQRExecute() { SoloUno(TextoMPQR, TTipoPago::tpNinguno, "MPQR"); }
  void actMPPointExecute() { SoloUno(TextoMPPoint, TTipoPago::tpNinguno, "MPPoint"); }
  void actCloverExecute() { SoloUno(TextoClover, TTipoPago::tpNinguno, "Clover"); }
  // An amount edited by hand (the edit's text): recomputes.
  void CambiarTexto(std::string& campo, const std::string& texto);
  void btnMontoClick(int indice);
  void Recalcular();
  void Aceptar();
  void Cancelar();
  // The window closed, however: no medium, and the display refreshed.
  void FormClose();

 private:
  TConfigPagar config_;
  std::vector<TCuotaCobro> cuotas_;
  std::string efectivoInicial_;
  void SoloUno(std::string& campo, TTipoPago medio, const char* motivo);
  void Medio(TTipoPago medio);
  void Refrescar(const std::string& motivo);
};
