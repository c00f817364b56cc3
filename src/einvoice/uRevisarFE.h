#pragma once
// The review of the electronic invoices of this point of sale whose stored
// authorisation is doubtful (a voucher number used twice, an empty or short
// CAE), against what the tax authority holds for each (WSFEv1 voucher
// query): the sale takes over the authority's CAE, or moves under the CAEA
// of its fortnight to be reported later as a pending CAEA sale.
//
// Every value reaching SQL (the point of sale, the ids, the authority's
// codes and dates) is bound. Main thread of the review screen; the
// authority's calls block.
#include <cstdint>
#include <functional>
#include <string>

#include "einvoice/uFacturaElectronica.h"

class TkbmMemTable;

// The columns of the review list, as the export writes them.
inline constexpr const char* kColumnasRevisionFE[] = {"idPV",     "idTipoDoc", "idNumDoc",    "CAE",
                                                      "CAEFchVto", "idPVCAEA", "sRazonSocial"};

// Fills `lista` with the doubtful invoices of the station's point of sale
// (not PSP, not deleted): a number another sale of the company has with the
// same type and point of sale (both without CAEA), an empty CAE, or, on an
// electronic-invoice point of sale, a CAE shorter than 6 without CAEA; a
// sale that meets both tests is listed once (the list is keyed by the
// sale). Ordered by type, point of sale, number descending.
// Makes sure the indexes of Ventas exist first.
void CargarComprobantesConError(TkbmMemTable& lista);

enum class TAccionRevisionFE { Ninguna, CorregirCAE, AsignarCAEA };
// The decision for one row: `consulta` the authority's answer; the row's
// CAE, gross total and document day ("yyyymmdd", local).
TAccionRevisionFE DecidirRevisionFE(const TFEConsultarComprobanteResult& consulta, const std::string& caeFila,
                                    double totalFila, const std::string& fCAE);

// The authority's CAE and expiry into the sale, its CAEA point of sale 0.
// A failure is only logged (false).
bool CorregirCAE(const std::string& idVenta, const std::string& cae, const std::string& fchVto);
// The sale under the CAEA of its fortnight (period yyyymm and order 1 for
// days 1-15, 2 after, from `fDocumento` in local time; asked to the
// authority, requested when it has none) and the station's CAEA point of
// sale; fCAEAInformado stays NULL and the number is kept. Nothing without a
// CAEA point of sale or without a code (false).
bool AsignarCAEA(const std::string& idVenta, const std::string& fDocumento, const std::string& token,
                 const std::string& sign);

enum class TResultadoRevisionFE { Revisada, SinConexion };
// Reviews every row of `lista` (the authority's query, DecidirRevisionFE and
// the action), calling `progreso` with the row count from 1 before each;
// SinConexion (nothing changed) when no login ticket can be obtained. The
// list is reloaded after the loop, also when an exception ends it (which
// then goes on).
TResultadoRevisionFE RevisarComprobantes(TkbmMemTable& lista, const std::function<void(int)>& progreso = {});
