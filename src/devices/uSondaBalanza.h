#pragma once
// The scale set-up assistant's probe: which way a counter scale on a serial
// port gives its weight. It knows nothing of the settings: it listens for a
// scale that streams weights, then asks the way the chosen brand answers.
#include <functional>
#include <string>

inline constexpr const char* kModoSondaContinuo = "Envio de pesaje continuo";
inline constexpr const char* kModoSondaKretz = "Kretz a demanda";
inline constexpr const char* kModoSondaSystel = "Systel a demanda";
inline constexpr const char* kModoSondaError = "Revise el puerto este configurado a 9600 en la balanza.";

// Reads the scale on `puerto` (9600 baud, 8N1): up to 11 reads of a streamed
// weight ended by CR; when they gave no weight (-1 or 0), up to 6 requests
// of the brand ("KRETZ": "P" CR, "SYSTEL": ENQ, answered in grams; both
// replies end at ETX). Returns the weight in kilograms, -1 when the port did
// not open, 0 or less when nothing valid came. `modo` gets the mode that was
// tried last (the texts above), kModoSondaError when the port could not be
// opened or failed. `procesarMensajes`, when given, lets the screen paint
// after each read. Blocks for up to about 9.4 s (TiemposSerie.SondaLecturaMs
// per read).
double LeerPesoEnBalanza(const std::string& puerto, const std::string& marca, std::string& modo,
                         const std::function<void()>& procesarMensajes = {});
