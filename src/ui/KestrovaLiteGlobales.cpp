/*
 * Fills combo boxes, rounds, writes and reads amounts, logs and stores settings for the compact
 * controls. FormatearMonedaLite rounds through RedondearLite and takes its separators from the
 * functions StrToFloatSinMiles also uses, so its text can be read back while they stay the same.
 * EnviarLog and GuardarValorConfigLite swallow their exceptions.
 */
#include "ui/KestrovaLiteGlobales.h"

#include <QLineEdit>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosNumeros.h"
#include "core/uJSONConfig.h"
#include "platform/Logger.h"
#include "platform/TDataSet.h"
#include "ui/uEscritorio.h"
#include "ui/uKestrovaLiteComboBox.h"

void LlenarComboDesdeDataSet(TKestrovaLiteComboBox& combo, TDataSet& datos, const std::string& campoID,
                             const std::string& campoTexto) {
  if (!datos.Active()) datos.Open();
  for (datos.First(); !datos.Eof(); datos.Next())
    combo.AddItem(datos.FieldByName(campoID).AsString(), datos.FieldByName(campoTexto).AsString());
  // Entries present before the call stay in front, so index 0 may be one of them.
  if (combo.count() > 0) combo.setCurrentIndex(0);
}

void EnviarLog(const std::string& texto) {
  try {
    TLogMessage m;
    m.MsgType = 0;
    m.MsgTime = Now();
    m.MsgText = texto;
    Logger().Send(m);
  } catch (...) {
    // The log is the last resort; a failure there has nowhere to go.
  }
}

std::string EtiquetaIdentificacionFiscal(const std::string& pais) {
  if (pais == "Argentina") return "C.U.I.T.";
  if (pais == "Bolivia" || pais == "Colombia") return "NIT";
  if (pais == "Chile" || pais == "Uruguay") return "RUT";
  // The accent counts: "Peru" without it falls through to "CUIT".
  if (pais == "Ecuador" || pais == "Paraguay" || pais == "Perú") return "RUC";
  if (pais == "Venezuela") return "RIF";
  return "CUIT";
}

std::string FechaAISOLite(TDateTime fecha) { return FechaAISO(fecha); }

void PosicionarEnEdit(QLineEdit* edit) { EnfocarEdit(edit); }

std::string FormatearMonedaLite(double valor) {
  // Rounding comes first because "%.2f" alone would turn the exact tie 0.125 into 0.12; here it
  // becomes 0.13.
  const double r = RedondearLite(2, valor);
  char b[64];
  std::snprintf(b, sizeof b, "%.2f", std::fabs(r));
  std::string entero(b, std::strchr(b, '.') - b);
  const std::string decimales(std::strchr(b, '.') + 1);
  std::string agrupado;
  const char g = SeparadorGrupo();
  for (size_t i = 0; i < entero.size(); ++i) {
    // "1234567" gets a separator before index 1 (6 digits left) and index 4 (3 left).
    if (i > 0 && (entero.size() - i) % 3 == 0) agrupado += g;
    agrupado += entero[i];
  }
  // The sign comes from the rounded value, so -0.004 gives a zero without a minus.
  return (r < 0 ? "-" : "") + agrupado + SeparadorDecimal() + decimales;
}

double StrToFloatSinMiles(const std::string& texto, double porDefecto) {
  std::string t = texto;
  const char g = SeparadorGrupo();
  // Positions are not checked: with '.' for groups and ',' for decimals, "1.234,5" reads as 1234.5
  // and "1.5" as 15.
  t.erase(std::remove(t.begin(), t.end(), g), t.end());
  const char d = SeparadorDecimal();
  if (d != '.' && t.find('.') != std::string::npos) return porDefecto;
  std::replace(t.begin(), t.end(), d, '.');
  // Blanks around the number are allowed, nothing else.
  const auto inicio = t.find_first_not_of(' '), fin = t.find_last_not_of(' ');
  if (inicio == std::string::npos) return porDefecto;
  t = t.substr(inicio, fin - inicio + 1);
  char* resto = nullptr;
  const double v = std::strtod(t.c_str(), &resto);
  // The whole text must be a finite number: "12abc", a lone sign and an overflowing "1e999" all
  // give the default.
  if (resto == t.c_str() || *resto != '\0' || !std::isfinite(v)) return porDefecto;
  return v;
}

double RedondearLite(int decimales, double valor) {
  const long double p = std::pow(10.0L, decimales);
  const long double v = static_cast<long double>(valor) * p;
  const long double entera = std::trunc(v);
  // The fraction keeps the sign of the value, so negatives round outwards too: -0.125 at 2
  // decimals is -12.5, then -12 plus trunc(-1.0), giving -0.13.
  const long double fraccion = v - entera;
  return static_cast<double>((entera + std::trunc(2 * fraccion)) / p);
}

void GuardarValorConfigLite(const std::string& clave, const std::string& valor) {
  try {
    std::string perfil = PerfilLite.Get();
    std::transform(perfil.begin(), perfil.end(), perfil.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (perfil.empty()) perfil = "local";
    // The settings store reads the file before each save; holding its lock
    // keeps this write out of the middle of one.
    TGuardaBloqueo bloqueo(BloqueoConfiguracion);
    // Declared after the lock, so it is destroyed before the lock is released.
    TJSONConfig config;
    config.SetFilename(ObtenerDirectorioApp() + "config.json");
    config.SetValue("/" + perfil + "/" + clave, valor);
    if (perfil != "local") config.SetValue("/local/" + clave, valor);
    config.Flush();
  } catch (const std::exception& e) {
    LogError(std::string("GuardarValorConfigLite: no se pudo guardar ") + clave + ": " + e.what());
  } catch (...) {
    LogError("GuardarValorConfigLite: no se pudo guardar " + clave);
  }
}
