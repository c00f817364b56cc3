/*
 * Supplies the fiscal-printer commands with the window's controller and with a set of dialog
 * callbacks, built afresh for each command, so the fiscal code can ask and tell without naming the
 * dialogs itself.
 */
#include "shell/ventana/uMainFiscal.h"

#include "fiscal/uControladoresFiscales.h"
#include "shell/uConfiguracion.h"
#include "ui/uInputnumbercode.h"
#include "ui/uMessageDlg.h"

TDialogosFiscales DialogosFiscalesUI() {
  TDialogosFiscales d;
  d.Mensaje = [](const std::string& titulo, const std::string& texto, uint8_t tipo, uint8_t botones) {
    return MessageDlg(titulo, texto, tipo, botones);
  };
  d.PedirTexto = PedirTextoConfiguracion;
  d.PedirCodigo = [](const std::string& caption, const std::string& prompt, std::string& codigo) {
    // The final true asks for masked input; the code typed comes back through the reference.
    return PedirCodigo(caption, prompt, codigo, true);
  };
  return d;
}

void MenuItem30Click(QObject* ventana) { CierreZFiscal(ControladorFiscal(ventana), DialogosFiscalesUI()); }

void actMainImprimirXExecute(QObject* ventana) { CierreXFiscal(ControladorFiscal(ventana), DialogosFiscalesUI()); }

void actConfigReImpirmirCierreZExecute(QObject* ventana) {
  ReimprimirCierreZFiscal(ControladorFiscal(ventana), DialogosFiscalesUI());
}

void actMainAbrirCajonDeDineroExecute(QObject* ventana) {
  AbrirCajonFiscal(ControladorFiscal(ventana), DialogosFiscalesUI());
}
