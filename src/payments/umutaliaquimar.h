#pragma once
// Affiliates identified by document number (DNI).
//
// The mutual society's accounts ("mutaliaquimar" and its pharmacy
// "farmaciaquimar") ask the society's credit service on the local network
// ("/DireccionCreditoMutual", plain HTTP, the "Authorization" header
// "/AutorizacionCreditoMutual"): TMutaliaDocuThread finds name and affiliate
// code by document, TMutaliaCodAfiThread the affiliate's available credit
// (checkout/uSaldoAfiliado.h). The document and the code go into the query
// percent-encoded. Any failure (network, status, time-out, a reply of
// another shape) leaves the results empty (0 for the credit), logged.
//
// Every other account looks the document up in a local roll: the file
// <data folder>"cache_"<account>"/"<customer-type name>, one affiliate a line
// as "name;document" (blanks around either part ignored). A name that holds
// "/", "\" or ".." names no roll (it would leave the account's folder).
#include <string>

#include "platform/Currency.h"
#include "platform/TThread.h"

// Whether the company account uses the society's credit service.
bool EsCuentaMutual(const std::string& cuenta);

// The roll file of the account and customer type; "" when either name is
// empty or would leave the account's folder.
std::string RutaPadronAfiliados(const std::string& cuenta, const std::string& tipoCliente);
// The name of the first affiliate of the roll whose document is
// `documento`; false when the file cannot be read or lists no such line.
bool BuscarEnPadronAfiliados(const std::string& ruta, const std::string& documento, std::string& nombre);

// Name and affiliate code of a document (blocking).
void ConsultarDocumentoMutual(const std::string& direccion, const std::string& autorizacion,
                              const std::string& documento, std::string& nombre, std::string& codigoAfiliado);

// The two query workers: one query each, created suspended; the owner sets
// the input, starts it and waits (WaitFor keeps the interface served), then
// reads the output. The service's address and key are the settings'.
class TMutaliaDocuThread : public TThread {
 public:
  TMutaliaDocuThread() : TThread(true) {}
  ~TMutaliaDocuThread() override { TerminarYEsperar(); }
  std::string Documento;               // in
  std::string CodigoAfiliado, Nombre;  // out

 protected:
  void Execute() override;
};

class TMutaliaCodAfiThread : public TThread {
 public:
  TMutaliaCodAfiThread() : TThread(true) {}
  ~TMutaliaCodAfiThread() override { TerminarYEsperar(); }
  std::string CodigoAfiliado;  // in
  Currency Disponible;         // out

 protected:
  void Execute() override;
};
