#pragma once
// Text utilities of the ticket and label printers, the order comments and
// the in-memory tables (UTF-8; lengths in bytes unless said otherwise), the
// 'T'/'F' flag form, and two readers of streams and "key;value" files.
//
// The helpers that cut a text to a length never split a UTF-8 character: a
// character that would be left incomplete is dropped whole. Every helper is
// a free function without state of its own.
#include <istream>
#include <string>
#include <vector>

std::string QuitarAcentos(const std::string& texto);
std::string ExtraerTalle(const std::string& nombre);
bool EstaEnListaComas(const std::string& lista, const std::string& valor);
std::string QuitarCerosIzquierda(const std::string& texto);
std::string TextoEntreParentesis(const std::string& texto);
int ContarCaracter(const std::string& texto, char caracter);
std::string BoolATF(bool valor);
int BoolToInt(bool valor);
std::string TruncarConPuntos(const std::string& texto, int largo);
std::string TextoEntre(const std::string& texto, const std::string& inicio, const std::string& fin);
void PartirTexto(const std::string& delimitador, const std::string& texto, std::vector<std::string>& lista);
int BuscarPrefijoEnLista(const std::string& texto, const std::vector<std::string>& lista);
std::string AlinearIzquierda(const std::string& texto, int ancho);
std::string AlinearDerecha(const std::string& texto, int ancho);
// Word wrap at a width counted in characters; broken lines keep their blank.
std::string AjustarTextoAncho(const std::string& texto, int ancho);
bool EsCampoInterno(const std::string& nombreCampo);
// Replaces malformed UTF-8 sequences.
std::string NormalizarTexto(const std::string& texto);
std::string SoloDigitos(const std::string& texto);
// "LEYENDA=a X b" gives a and b; otherwise False and a, b untouched.
bool SepararLeyenda(const std::string& comentario, std::string& a, std::string& b);

// The whole content of the stream from its start.
std::string StreamATexto(std::istream& stream);
// Looks for a "key;value" line whose value equals the sought one; raises when
// the file cannot be opened or read.
bool BuscarValorEnArchivo(const std::string& archivo, const std::string& valor, std::string& clave,
                          std::string& valorEncontrado);
