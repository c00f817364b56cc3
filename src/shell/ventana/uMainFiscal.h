#pragma once
// The main window's fiscal-printer commands (menu "Impresora Fiscal" and the
// drawer button): each runs the printer half of fiscal/uComandosFiscales.h
// with the window's main serial controller and the themed dialogs.
//   MenuItem30Click                        "Cierre Z"
//   actMainImprimirXExecute                "Cierre X"
//   actConfigReImpirmirCierreZExecute      "Reimprimir Cierre Z"
//   actMainAbrirCajonDeDineroExecute       "Abrir Cajón de Dinero" (Alt+F2)
#include "fiscal/uComandosFiscales.h"

class QObject;

// The themed message box, input box and masked keypad.
TDialogosFiscales DialogosFiscalesUI();

void MenuItem30Click(QObject* ventana);
void actMainImprimirXExecute(QObject* ventana);
void actConfigReImpirmirCierreZExecute(QObject* ventana);
void actMainAbrirCajonDeDineroExecute(QObject* ventana);
