#pragma once
// The Systel "Cuora Neo" scale keeps its products in a PostgreSQL database
// on the scale. The upload connects as a client (libpq, loaded at run time)
// and calls the scale's functions to merge each product and its price, and
// writes each cached product picture into its picture table. Every value
// from the product table is a bound parameter; every statement runs in a
// transaction of its own.
//
// One TConexionBalanzaPG is one set of connection components: the product
// list's page owns one, the synchronisation screen one that all its jobs
// share (a job holds Exclusion() from connecting to its end).
#include <memory>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/TDataSet.h"

class TSalidaSubida;

// A bound value: a text (sent as an untyped literal, so the server resolves
// it as it would a quoted one), a whole number (int4), a decimal number
// (numeric) or bytes (bytea, binary).
struct TParametroPG {
  enum class Tipo { Texto, Entero, Numero, Bytes };
  Tipo tipo = Tipo::Texto;
  std::string valor;
  static TParametroPG Texto(std::string v) { return {Tipo::Texto, std::move(v)}; }
  static TParametroPG Entero(long long v) { return {Tipo::Entero, std::to_string(v)}; }
  static TParametroPG Numero(std::string v) { return {Tipo::Numero, std::move(v)}; }
  static TParametroPG Bytes(std::string v) { return {Tipo::Bytes, std::move(v)}; }
};

class TConexionBalanzaPG {
 public:
  TConexionBalanzaPG();
  ~TConexionBalanzaPG();
  TConexionBalanzaPG(const TConexionBalanzaPG&) = delete;
  TConexionBalanzaPG& operator=(const TConexionBalanzaPG&) = delete;

  // The library looked for when "libpq.5.dylib" is not in the resources
  // folder.
  std::string NombreLibreria = "libpq.so.5";

  // Loads the client library once (it then stays loaded). False with
  // `error` set to the loader's reason when it cannot be loaded.
  bool CargarLibreriaPostgres(std::string& error);
  // Opens the connection to `host` (database "cuora", user "user", the
  // password /ClaveBaseDatosBalanza, the port /PuertoBaseDatosBalanza or the
  // library's default). Kept when already open to that host; reopened for
  // another. Raises Exception with the server's reason.
  void Conectar(const std::string& host);
  bool Conectada() const;
  // Logs the statement (its text, never the values), runs it with `params`
  // bound and commits; on failure rolls back and raises Exception.
  void EjecutarEnBalanza(const std::string& sentencia, const std::vector<TParametroPG>& params = {});
  void Desconectar();
  // Held by a job from connecting to the end of its upload.
  std::timed_mutex& Exclusion() { return exclusion_; }

 private:
  struct Libreria;
  std::unique_ptr<Libreria> lib_;
  void* conn_ = nullptr;
  std::string host_;
  std::timed_mutex exclusion_;
};

// A file's whole content, unchanged (the bytes of a bytea value). Raises
// Exception when it cannot be read.
std::string LeerImagenComoBytea(const std::string& archivo);

// The upload of the rows `filas` of `productos` (read: Seleccionado, Codigo,
// Nombre, Precio, sUrlImage1, id) into the scale database at `direccion`.
// A library that cannot be loaded is reported and ends it; a connection or
// statement failure raises (the validity update of the price list excepted),
// leaving what was committed before.
void ActualizarBalanzaSystelPostgres(const std::string& direccion, TDataSet& productos,
                                     const std::vector<TDataSet::Bookmark>& filas, TSalidaSubida& salida,
                                     TConexionBalanzaPG& conexion);
