#pragma once
// The text records that load products and prices into Kretz label scales.
// Two generations are in use:
//  - the product list's: each record starts with the model's letter (the
//    Report 3600 product record with no letter) and the scale number 01,
//    and carries its checksum from AgregarChecksumKretz
//    (AgregarChecksumKretzSimple for the Report 3600 product record);
//  - the sync jobs': the device letter of TipoEquipoNuevo and a two-digit
//    scale number; the link of uBalanzaKretz adds the checksum.
// Numbers go through NumeroConCeros and texts through TextoConAncho.
#include <optional>
#include <string>

// What the records take from the settings and the company.
struct TConfigRegistrosKretz {
  std::string CodeBarIncio;
  int CodeBarContiene = 0;
  int CodeBarFormato = 0;
  std::string CodeBarCodigoDeSuma;
  int CodeBarDecimales = 0;
  std::string NombreFantasia;  // trade name (product-list header)
  std::string RazonSocial;     // business name (sync header)
  std::string Direccion;       // company address (sync header)
  std::string FechaHora;       // ddmmyyHHMM
};
// The settings and company data in force, and the local time now.
TConfigRegistrosKretz ConfigRegistrosKretz();
// ddmmyyHHMM of the local time now.
std::string FechaHoraKretz();

// The maker's promotional line of the header records.
inline constexpr const char* TextoPromocionalBalanza = "www.kestrova.com.ar";

// Fixed record R1 to R12 of the product-list generation for letter `letra`,
// without checksum. `tcp` gives the header R9 the scale number 02.
std::string RegistroKretz(int numero, char letra, const TConfigRegistrosKretz& c, bool tcp = false);
// The record with its checksum characters, framed: STX, record, checksum,
// EOT, and CR LF when asked.
std::string TramaKretz(const std::string& registroConChecksum, bool crlf = false);

// One product as the records take it.
struct TProductoKretz {
  int Codigo = 0;               // 0 to 999999
  std::string Nombre;
  double Precio = 0;
  bool Pesable = true;          // sold by weight (bEsFraccionado other than "F")
  int DiasVencimiento = 0;
  int DiasConsumoPreferente = 0;
  bool ImprimirFechaEnvasado = false;
};

// The product record of a model (codes 0, 1, 3, 4, 5, 7), checksum included
// and not framed. Nothing when the model has no such record, or when the
// code, the scaled price or a day count does not fit its field or the price
// is negative: such a product would reach the scale with another code or
// price, so it is not sent.
std::optional<std::string> ArmarRegistroProductoKretz(int modelo, const TProductoKretz& p);
// The letter a product's acceptance is looked for with: the record letter,
// F for the Report 3600.
char LetraAceptacionKretz(int modelo);
// Whether an answer accepts a product record: it holds letter + "0105",
// "ACK", or letter + "020".
bool RespuestaAceptaKretz(const std::string& respuesta, char letra);

// Fixed record S1 to S9 of the sync generation, without checksum: letter,
// scale number (two digits), body. `clave` is the scale's index in the
// registry (S5).
std::string RegistroSincroKretz(int numero, const std::string& letra, int equipo, int clave,
                                const TConfigRegistrosKretz& c);
// The sync generation's product record, without checksum; letter F has the
// long layout, C and H the short one. Empty when the code or the price in
// cents does not fit its field or the price is negative.
std::string ArmarRegistroPLUKretz(const std::string& letra, int equipo, const std::string& codigo,
                                  const std::string& nombre, bool pesable, double precio, int decimales);
