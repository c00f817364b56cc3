#pragma once
// What the back-office tabs' screens share (uPestanasOficina.cpp): texts,
// date pickers, the message box a test may answer, the filter panel's
// "more" button, the window's actions, the supervisor code, the export's
// file and a filter row.
#include <QAction>
#include <QColor>
#include <QDate>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "backoffice/screens/uGrillaOficina.h"
#include "backoffice/uOficinaGrillas.h"
#include "platform/FechaHora.h"

struct TContextoOficina;

namespace oficina {

QString Q(const std::string& s);
std::string S(const QString& s);
// A colour kept as 0xBBGGRR.
QColor ColorDe(uint32_t bgr);
TDateTime FechaDe(const QDate& d);
QDate QFecha(TDateTime t);
// The tab's message box (`m` when set, else the themed one).
int Mensajear(const TMensajeOficina& m, const std::string& caption, const std::string& texto, uint8_t tipo,
              uint8_t botones);
// The filter panel's "more" button: 40 or 95 pixels high.
void AlternarAltura(QWidget* panel);
// The window's action by name, or one of the tab's own.
QAction* AccionDe(const TContextoOficina& c, QWidget* duenio, const std::string& nombre);
// The supervisor code when codes are in use (`pedir` when set); false when
// cancelled or wrong (told).
bool PedirSupervisor(const std::function<bool(const std::string&, std::string&)>& pedir, const TMensajeOficina& m,
                     const std::string& prompt);
// The file an export writes to ("" cancelled).
std::string ArchivoExportar(const std::function<std::string(const std::string&)>& elegir, QWidget* duenio,
                            bool desdeUSB);
// A row of a filter panel; the second rows show only when it is 95 high.
QWidget* Fila(QWidget* padre, bool segunda);
// How row `fila` of a voucher list (sales, purchases) is drawn.
TEstiloFila EstiloFilaComprobante(const TDataSet& d, int fila, bool seleccionada);

}  // namespace oficina
