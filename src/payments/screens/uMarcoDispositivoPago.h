#pragma once
// The plain frame of the dialogs of the cash machine and the BAC terminal:
// the title bar, the body with the status text and the "Total:" row, the
// themed footer (its Eliminar button hidden) and the actions "Ok" (F10) and
// "Cancelar" (Esc), added to the dialog; each dialog binds them.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/uKestrovaLiteBarras.h"

struct TMarcoDispositivoPago {
  TKestrovaLiteFormHeader* CaptionTitulo;
  QVBoxLayout* Cuerpo;  // the status text and the total row are in it
  QLabel *lblEstado, *lblVentasTit2, *lblTotal;
  TKestrovaLiteFormFooter* Footer;
  QAction *actGrabar, *actCancelar;
};

TMarcoDispositivoPago CrearMarcoDispositivoPago(QDialog& d, const char* titulo, const char* estado);
