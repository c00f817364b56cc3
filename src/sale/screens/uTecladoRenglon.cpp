/*
 * Lends the shared keypad form to one sale line. It works out what the row allows, loads the
 * line's values into the form, runs it, and puts the form back before using the answer, also when
 * the run throws. Changed values go through the row's editors and not straight to the line.
 */
#include "sale/screens/uTecladoRenglon.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>

#include "sale/screens/uInputNumber.h"
#include "sale/screens/uRengVentasPanel.h"
#include "sale/uRengVentas.h"
#include "ui/uPrepararFormulario.h"

namespace {

// The value goes into the row's editor as if typed there, confirmed by an
// Enter key event sent to the editor.
void Escribir(QDoubleSpinBox* editor, Currency valor) {
  editor->setFocus();
  editor->setValue(valor.ToDouble());
  // sendEvent runs the editor's handlers before it returns, so a quantity is confirmed before the
  // price is written; the event can live on the stack because sendEvent does not take ownership.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
}

// The keypad back as the global discount expects it.
void Restaurar(TfrmInputNumber& f) {
  f.MostrarBotonesRenglon(false, false, false);
  f.pnlModos->show();
  f.ModoInicial = TModoDescuento::Porcentaje;
}

}  // namespace

TResultadoTecladoRenglon TecladoRenglon(TfrmInputNumber& f, TRengVentasPanel& fila, TModoDescuento modo,
                                        const TEjecutarTeclado& ejecutar) {
  TRengVentas& linea = fila.Renglon();
  if (linea.Eliminado()) return TResultadoTecladoRenglon::Cancelado;
  const bool cantidad = fila.EdtCantidad->isEnabled();
  const bool precio = fila.EdtPrecio->isEnabled();
  const bool comentario = linea.PuedeEditar && !linea.EsServicioORubro();
  if (!cantidad && !precio && !comentario) return TResultadoTecladoRenglon::Cancelado;
  // Asking for the price on a row whose price is locked opens the quantity; if the quantity is
  // locked and the price is not, it opens the price.
  if (modo != TModoDescuento::Precio || !precio) modo = TModoDescuento::Cantidad;
  if (modo == TModoDescuento::Cantidad && !cantidad && precio) modo = TModoDescuento::Precio;

  const Currency cantidadAntes = linea.Quantity(), precioAntes = linea.Price();
  f.Datos.Cantidad = cantidadAntes.ToDouble();
  f.Datos.Precio = precioAntes;
  f.Datos.DescuentoPorc = linea.Discount();
  f.Datos.DescuentoMonto = Currency();
  f.pnlModos->hide();
  f.MostrarBotonesRenglon(cantidad, precio, comentario);
  f.ModoInicial = modo;
  f.setWindowTitle(QString::fromStdString(linea.Nombre()));
  AplicarTemaFormulario(&f);
  int resultado = 0;
  try {
    resultado = ejecutar ? ejecutar(f) : f.exec();
  } catch (...) {
    Restaurar(f);
    throw;
  }
  Restaurar(f);
  // The comment button ends here, so a quantity or price typed before it is not written to the
  // row.
  if (resultado == TfrmInputNumber::kResultadoComentario) return TResultadoTecladoRenglon::Comentario;
  if (resultado != 1) return TResultadoTecladoRenglon::Cancelado;
  // Only what changed reaches the line, the quantity first (the price of
  // some lines follows their quantity).
  const Currency cantidadNueva = Currency::FromDouble(f.Datos.Cantidad);
  if (cantidad && cantidadNueva != cantidadAntes) Escribir(fila.EdtCantidad, cantidadNueva);
  if (precio && f.Datos.Precio != precioAntes) Escribir(fila.EdtPrecio, f.Datos.Precio);
  return TResultadoTecladoRenglon::Aplicado;
}
