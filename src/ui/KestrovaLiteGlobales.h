#pragma once
// The small helpers of the compact control kit and the few screens built on
// it. Most are twins of the shared helpers; where they differ it is said.
#include <string>

#include "platform/FechaHora.h"

class QLineEdit;
class TDataSet;
class TKestrovaLiteComboBox;

// Appends one entry per row of the data set (opened here) with the two
// fields' texts, then selects the combo box's first entry. Unlike
// CargarComboDesdeDataSet the combo box is not cleared first.
void LlenarComboDesdeDataSet(TKestrovaLiteComboBox& combo, TDataSet& datos, const std::string& campoID,
                             const std::string& campoTexto);
// The text to every log channel as an information message (kind 0),
// without the debug-output line; never raises.
void EnviarLog(const std::string& texto);
// The name of the tax identification of the country (compared exactly):
// "C.U.I.T." for "Argentina", "NIT", "RUT", "RUC", "RIF" for their
// countries, "CUIT" for any other text.
std::string EtiquetaIdentificacionFiscal(const std::string& pais);
// FechaAISO: the UTC time as "yyyy-mm-ddThh:nn:ss.zzzZ".
std::string FechaAISOLite(TDateTime fecha);
// Prepares an edit for a key from an on-screen keypad (as EnfocarEdit).
void PosicionarEnEdit(QLineEdit* edit);
// "#,##0.00" with the locale's separators, halves away from zero; two
// decimals whatever the settings say.
std::string FormatearMonedaLite(double valor);
// The locale's thousands separator removed, read with its decimal
// separator; the default when unreadable.
double StrToFloatSinMiles(const std::string& texto, double porDefecto);
// Halves away from zero: (int part of v + int part of twice the fraction of
// v) / 10^decimales, with v = valor x 10^decimales in extended precision.
double RedondearLite(int decimales, double valor);
// Writes the text under "/<profile>/<key>" of config.json (profile:
// PerfilLite in lower case, "local" when empty) and also under
// "/local/<key>" when the profile is not "local". Never raises: a failure
// is logged and the setting is not stored.
void GuardarValorConfigLite(const std::string& clave, const std::string& valor);
