#pragma once
// The sales tab without widgets: the list of stored sales and credit notes
// of a period (CargarVentas), the lines and payments of the selected one,
// which of the tab's actions the selected voucher allows, and the one-sale
// print datasets (CargarVentaImpresion) the printing subsystem reads.
//
// The list shows amounts signed (sales positive, credit notes negative);
// rTotSaldo is as stored. Without the "actVerVentas" permission the list is
// only the n newest vouchers (n from "/CantidadDeVentasSinPermisos", taken
// into 1..10), whatever the filters. Every value is bound.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "data/uEjecutarQuery.h"
#include "platform/TkbmMemTable.h"

// The selected voucher of the list, as the actions read it.
struct TFilaVenta {
  std::string id, idTipoDoc, bAnulado, sCondVenta, CAE, idCliente, sRazonSocial, sEmail;
  int64_t idPV = 0;        // as shown (the advance-code point of sale when above 0)
  int64_t idPVCAEA = 0;
  int64_t idNumDoc = 0;
  bool CAEAInformado = false;
  Currency rTotBruto;                // signed as listed
  std::optional<Currency> rTotSaldo; // as stored
};

// Which actions of the tab the selected voucher allows.
struct TAccionesVenta {
  bool AnularVenta = false, PagarVentaACredito = false, GenerarNC = false, GenerarNCVenta = false,
       ConvertirPSPaFV = false, InformarCAEA = false, ReimprimirTicket = false, ImprimirVenta = false,
       EnviarPorCorreo = false, ReImprimirEnLaComandera = false, ExportarVentas = false, ExportarVentasItems = false;
};

// The voucher types the fiscal printer or the tax authority issued.
bool EsTipoFiscal(const std::string& idTipoDoc);
// The rules of the tab for the row under the point of sale's invoicing mode
// (1 other, 2 fiscal printer, 3 electronic). Fiscal and electronic types in
// modes 2 and 3 cannot be annulled by anyone.
TAccionesVenta AccionesVenta(const TFilaVenta& fila, int32_t iTipoPV);
// The row a data set of the list is on.
TFilaVenta LeerFilaVenta(const TDataSet& ventas);

// The list's row cap without "actVerVentas".
int32_t CantidadVentasSinPermisos();

class TOficinaVentas {
 public:
  TOficinaVentas();

  // Filter panel gbFiltroVentas.
  TDateTime Desde = 0, Hasta = 0;
  bool FiltrarEstado = false;
  bool SoloAnuladas = true;       // "Anuladas" / "No Anuladas"
  bool FiltrarCondicion = false;
  bool SoloContado = true;        // "Contado" / "Credito"
  bool SoloEstePV = true;
  std::string Busqueda;
  std::string CampoBusqueda = "sRazonSocial";

  TkbmMemTable sqlqyVentas, sqlqyVentasItems, sqlqyDetallePagos;
  TkbmMemTable sqlqyVentas1, sqlqyVentasItems1;

  // Reloads the list (one sale when idVenta is not empty) and the details
  // of its first row. Raises when the load fails.
  void CargarVentas(const std::string& idVenta = "");
  // The lines and payments of the selected row (emptied when there is none).
  void CargarDetalle();
  // The actions of the selected row (none when the list is empty).
  TAccionesVenta Acciones() const;
  // The one-sale print datasets; no permission check.
  void CargarVentaImpresion(const std::string& idVenta);

  // The statement of the list (exposed for the benchmark and the tests).
  std::string SqlVentas(const std::string& idVenta, bool conPermiso, TParametrosSQL& parametros) const;

  // The permission the last load used.
  bool VerVentas = false;
};

// The SELECT of the lines of one sale (:idVenta), as both the tab's lines
// and the print lines use it.
std::string SqlItemsVenta();
