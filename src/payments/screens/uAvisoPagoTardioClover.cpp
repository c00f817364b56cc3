#include "payments/screens/uAvisoPagoTardioClover.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "core/globales.h"
#include "platform/Exception.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

TfrmAvisoPagoTardioClover::TfrmAvisoPagoTardioClover(const TPagoClover& pago,
                                                     const std::vector<TOpcionPagoTardio>& opciones, QWidget* owner)
    : QDialog(owner) {
  setObjectName("frmAvisoPagoTardioClover");
  setWindowTitle("Clover");
  setModal(true);
  setMinimumWidth(520);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(20, 20, 20, 20);
  capas->setSpacing(12);
  lblTexto = new QLabel(QString::fromStdString(pago.Texto()), this);
  lblTexto->setObjectName("lblTexto");
  lblTexto->setWordWrap(true);
  capas->addWidget(lblTexto);
  lblError = new QLabel(this);
  lblError->setObjectName("lblError");
  lblError->setWordWrap(true);
  lblError->hide();
  capas->addWidget(lblError);
  auto* botones = new QHBoxLayout();
  btnRegistrar = new QPushButton(kTextoRegistrarPagoTardio, this);
  btnRegistrar->setObjectName("btnRegistrar");
  btnAnular = new QPushButton(kTextoAnularPagoTardio, this);
  btnAnular->setObjectName("btnAnular");
  for (QPushButton* b : {btnRegistrar, btnAnular}) {
    b->setMinimumHeight(44);
    b->setAutoDefault(false);
    botones->addWidget(b);
  }
  capas->addLayout(botones);
  connect(btnRegistrar, &QPushButton::clicked, this, [this] { Pulsar(TOpcionPagoTardio::Registrar); });
  connect(btnAnular, &QPushButton::clicked, this, [this] { Pulsar(TOpcionPagoTardio::Anular); });
  Mostrar(opciones);
}

void TfrmAvisoPagoTardioClover::Mostrar(const std::vector<TOpcionPagoTardio>& opciones) {
  const auto hay = [&](TOpcionPagoTardio o) {
    return std::find(opciones.begin(), opciones.end(), o) != opciones.end();
  };
  btnRegistrar->setVisible(hay(TOpcionPagoTardio::Registrar));
  btnAnular->setVisible(hay(TOpcionPagoTardio::Anular));
}

std::vector<TOpcionPagoTardio> TfrmAvisoPagoTardioClover::Opciones() const {
  std::vector<TOpcionPagoTardio> r;
  if (!btnRegistrar->isHidden()) r.push_back(TOpcionPagoTardio::Registrar);
  if (!btnAnular->isHidden()) r.push_back(TOpcionPagoTardio::Anular);
  return r;
}

void TfrmAvisoPagoTardioClover::Pulsar(TOpcionPagoTardio opcion) {
  std::string error;
  std::vector<TOpcionPagoTardio> quedan;
  if (Elegir && Elegir(opcion, error, quedan)) {
    accept();
    return;
  }
  lblError->setText(QString::fromStdString(error));
  lblError->show();
  if (!quedan.empty()) Mostrar(quedan);
}

void OfrecerPagoTardioClover(const TPagoClover& pago, TProveedoresPago* proveedores, const std::string& aviso) {
  const auto opciones = [&] {
    return proveedores != nullptr ? OpcionesPagoTardio(pago, *proveedores)
                                  : std::vector<TOpcionPagoTardio>{TOpcionPagoTardio::Anular};
  };
  TfrmAvisoPagoTardioClover d(pago, opciones(), QApplication::activeWindow());
  if (!aviso.empty()) {
    d.lblError->setText(QString::fromStdString(aviso));
    d.lblError->show();
  }
  d.Elegir = [&](TOpcionPagoTardio opcion, std::string& error, std::vector<TOpcionPagoTardio>& quedan) {
    try {
      if (opcion == TOpcionPagoTardio::Registrar) {
        if (proveedores == nullptr)
          throw Exception("La venta del pago " + pago.Id + " ya no está en pantalla: anule el pago en la terminal.");
        RegistrarPagoTardio(pago, *proveedores);
      } else {
        ICloverConnector* c = CloverConnector();
        if (c == nullptr)
          throw Exception("No hay una terminal Clover configurada: anule el pago " + pago.Id + " en la terminal.");
        AnularPagoTardio(pago, *c);
      }
      return true;
    } catch (const std::exception& e) {
      LogError(std::string("TfrmAvisoPagoTardioClover: ") + e.what());
      error = e.what();
      quedan = opciones();
      return false;
    }
  };
  AplicarTema(&d);
  d.exec();
}

void MostrarAnulacionClover(const std::string& id, bool anulado, const std::string& motivo,
                            TProveedoresPago* proveedores) {
  const TPagoClover pago = TomarAnulacionPendiente(id);
  if (anulado) {
    MessageDlg("Clover", TextoPagoAnuladoClover(id), mtInformation, mbOK);
  } else if (!pago.Id.empty()) {
    OfrecerPagoTardioClover(pago, proveedores, TextoPagoNoAnuladoClover(pago, motivo));
  } else {
    TPagoClover sinDatos;
    sinDatos.Id = id;
    MessageDlg("Clover", TextoPagoNoAnuladoClover(sinDatos, motivo), mtWarning, mbOK);
  }
}
