/*
 * Relabels whichever of four standard buttons the box already holds, so it must run after they are
 * added; absent ones are skipped.
 */
#include "ui/uBotonesCaja.h"

#include <QAbstractButton>
#include <QMessageBox>

void BotonesEnCastellano(QMessageBox& caja) {
  const std::pair<QMessageBox::StandardButton, const char*> textos[] = {
      {QMessageBox::Yes, "Sí"}, {QMessageBox::No, "No"}, {QMessageBox::Ok, "Aceptar"}, {QMessageBox::Cancel, "Cancelar"}};
  for (const auto& [boton, texto] : textos)
    if (QAbstractButton* b = caja.button(boton)) b->setText(QString::fromUtf8(texto));
}
