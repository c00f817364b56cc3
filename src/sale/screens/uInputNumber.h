#pragma once
// The discount keypad TfrmInputNumber: a touch-friendly modal dialog that
// takes the discount of the whole sale either as a percentage ("Descuento
// %") or as an amount ("Descuento $"), converting an amount into the
// percentage of Cantidad × Precio it stands for (at most 100 %). One
// instance is made by the sale screen and reused.
//
// The caller sets the caption, Cantidad, Precio and DescuentoPorc, shows it
// modally and, on result 1, reads DescuentoPorc (and DescuentoMonto); the
// keypad refuses nothing on accept, the caller checks the range.
//
// Opened on a sale line (sale/screens/uTecladoRenglon.h) it also shows the
// quantity ("Cantidad") and price ("Precio") modes and the comment button
// ("Comentario"), which closes the keypad with kResultadoComentario so the
// caller opens the line's comment; the global discount hides them. The keys
// build the entry themselves (sale/uEntradaDescuento.h); typing into the
// edit passes the keypads' key filter (ui/uFormTeclado.h).
#include <QLineEdit>
#include <string>

#include "platform/Currency.h"
#include "sale/uEntradaDescuento.h"
#include "ui/uFormTeclado.h"

class QWidget;
class TBotonBC;
class TTemaBotonSVG;

class TfrmInputNumber : public TfrmTeclado {
  Q_OBJECT

 public:
  // The modal result of the comment button.
  static constexpr int kResultadoComentario = 20;

  explicit TfrmInputNumber(QWidget* owner = nullptr);

  // The state of the entry and the values (Cantidad, Precio, DescuentoPorc,
  // DescuentoMonto).
  TEntradaDescuento Datos;

  QWidget* pnlModos;
  TBotonBC* btnDescuentoPorc;   // "Descuento %"
  TBotonBC* btnDescuentoMonto;  // "Descuento $"
  QWidget* pnlRenglon;          // the line's buttons
  TBotonBC* btnCantidad;        // "Cantidad"
  TBotonBC* btnPrecio;          // "Precio"
  TBotonBC* btnComentario;      // "Comentario"
  QWidget* pnlNumeros;
  TTemaBotonSVG* BGRASVGTheme2;

  // The mode opened when the keypad shows.
  TModoDescuento ModoInicial = TModoDescuento::Porcentaje;

  // Opens a mode: its value in the edit, selected; the caption its name.
  void ElegirModo(TModoDescuento modo);
  // Shows or hides the line's quantity, price and comment buttons (their
  // row goes when none is shown).
  void MostrarBotonesRenglon(bool cantidad, bool precio, bool comentario);

 public slots:
  void SpeedButton1Click();  // every digit key
  void SpeedButtonPuntoClick();
  void SpeedButton12Click();  // "<-"
  void actGrabarExecute();
  void actCancelarExecute();

 protected:
  void FormShow() override;

 private:
  void MostrarEntrada(const std::string& texto);
  void edtNumberChange();
  bool cambioDelTeclado_ = false;
};
