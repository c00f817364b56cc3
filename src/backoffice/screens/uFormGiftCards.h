#pragma once
// The points and gift-card screens: the customers' points (TfrmGiftCards)
// with the redemption (TfrmGiftCardsCanje) and a customer's gift cards
// (TfrmGiftCardsLista), and the gift card applied to the sale in progress
// (TfrmCodigoGiftCard). The cloud work is backoffice/uGiftCards.h.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>

#include "backoffice/screens/uGrillaOficina.h"
#include "backoffice/uGiftCards.h"
#include "platform/TkbmMemTable.h"
#include "ui/uformbase.h"

// A list form: a search edit over a grid of one in-memory table and an OK.
class TfrmListaGiftCards : public TfrmBase {
  Q_OBJECT
 public:
  TfrmListaGiftCards(const char* nombre, const char* titulo, std::vector<TGrillaOficina::Columna> columnas,
                     QWidget* owner);
  ~TfrmListaGiftCards() override;
  TkbmMemTable Tabla;
  QLabel* lblTitulo;
  QLineEdit* edtBuscar;
  TGrillaOficina* dbgLista;
  QPushButton* btnOK;
  TMensajeOficina Mensaje;
  void actGrabarExecute() { done(1); }

 protected:
  virtual void Filtrar(const std::string& texto) = 0;
  void Conectar();
};

class TfrmGiftCardsCanje : public TfrmListaGiftCards {
  Q_OBJECT
 public:
  // `cargar` off: the types are not fetched at creation (a drawing).
  explicit TfrmGiftCardsCanje(TNombreProducto nombreProducto, QWidget* owner = nullptr, bool cargar = true);
  std::string IdCliente, TextoCliente, PuntosCliente;
  QLabel *lblCliente, *lblPuntos;
  QPushButton* btnCanjear;
  void CargarTiposGiftCard();
  void btnCanjearClick();

 protected:
  void FormShow() override;
  void Filtrar(const std::string& texto) override { FiltrarTipos(Tabla, texto); }

 private:
  TNombreProducto nombreProducto_;
};

class TfrmGiftCardsLista : public TfrmListaGiftCards {
  Q_OBJECT
 public:
  explicit TfrmGiftCardsLista(TNombreProducto nombreProducto, QWidget* owner = nullptr);
  std::string IdCliente, TextoCliente;
  void CargarGiftCardsCliente();

 protected:
  void FormShow() override;
  void Filtrar(const std::string& texto) override { FiltrarGiftCards(Tabla, texto); }

 private:
  TNombreProducto nombreProducto_;
};

class TfrmGiftCards : public TfrmListaGiftCards {
  Q_OBJECT
 public:
  // `cargar` off: the points are not fetched at creation (a drawing).
  explicit TfrmGiftCards(TNombreProducto nombreProducto, QWidget* owner = nullptr, bool cargar = true);
  QPushButton *btnCanjear, *btnVerGiftCards;
  // The dialogs opened (a test answers them; empty: shown modally).
  std::function<int(TfrmGiftCardsCanje&)> MostrarCanje;
  std::function<int(TfrmGiftCardsLista&)> MostrarLista;
  void CargarPuntosClientes();
  void btnCanjearClick();
  void btnVerGiftCardsClick();

 protected:
  void Filtrar(const std::string& texto) override { FiltrarPuntos(Tabla, texto); }

 private:
  TNombreProducto nombreProducto_;
};

// What the gift-card dialog needs of the sale on the screen.
struct TVentaGiftCard {
  std::string idCliente, sRazonSocial;
  std::unique_ptr<TGiftcards>* GiftCardVenta = nullptr;  // the sale's slot
  // Drops the sale's card, released in the cloud unless its voucher is
  // stored. Empty: the slot is just emptied.
  std::function<void()> SoltarGiftCard;
  TNombreProducto NombreProducto;
  // Adds `unidades` of the product to the sale. Empty: nothing.
  std::function<void(const std::string& idProducto, int unidades)> AgregarProducto;
  std::function<void()> AplicarPromociones;
  std::function<TDateTime()> Reloj = [] { return Now(); };
};

class TfrmCodigoGiftCard : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmCodigoGiftCard(TVentaGiftCard venta, QWidget* owner = nullptr);
  TVentaGiftCard Venta;
  QLabel* lblCliente;
  QLineEdit* edtCodigo;
  QPushButton* btnBuscar;
  TMensajeOficina Mensaje;
  void edtCodigoChange();
  void btnBuscarClick();
  void AplicarGiftCard();

 private:
  int Avisar(const std::string& caption, const std::string& texto, uint8_t tipo, uint8_t botones);
};
