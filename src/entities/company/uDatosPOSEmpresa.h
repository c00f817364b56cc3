#pragma once
// Reading the company row (Empresas), the depot of the point of sale
// (DepositoXPtoVta) and the logged-in operator (Operadores) into the
// point-of-sale context LocalPOS.
//
// The loaders run at login and again after a synchronisation pass that
// downloaded their table. None raises: a failure is written to the event log
// with code 7 (and, for the depot and operator loaders, to the error log) and
// leaves the fields read so far. Tokens and secrets of the company row are
// copied into the context and never logged.
#include <string>

#include "platform/Compartido.h"

// Texts handed to the payment clients when the company row is read: the
// merchant tax id as "NN-NNNNNNNN-N" (Payway) and the Unicobros credentials.
extern TextoCompartido CuitComercioPayway;
extern TextoCompartido UnicobrosApiKey;
extern TextoCompartido UnicobrosAccessToken;

// The first live row of Empresas into the company fields, then the station's
// configured point of sale, branch and the branch's points of sale; fails
// ("No esta inicializado el punto de venta") when either is not configured.
// Runs the company-logo download afterwards, also for an empty table.
void CargarDatosPOSEmpresas();

// The depot of the point of sale: 1 when DepositoXPtoVta has live rows, then
// the depot of the row of this point of sale when there is one; an empty
// table leaves it as it was.
void CargarDatosPOSDepositoXPtoVta();

// The e-mail of the logged-in operator (the live Operadores row whose
// sOperador is the user part of lastuser).
void CargarDatosPOSOperadores();

// Company name, trade name and tax id: the settings file's value when it is
// not blank and really differs (trimmed, upper case) from the server's, else
// the server's.
void AplicarDatosEmpresaLocales();
