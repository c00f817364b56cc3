#pragma once
// One scale-synchronisation job: a worker thread with its own copy of the
// selected product rows that sends them to one scale by the route of its
// model and connection (Kretz over TCP or serial, Report TV, Systel PLU
// messages, the Systel scale database), reporting in its panel's memo and
// progress bar through calls synchronised on the main thread.
//
// The screen that starts a job owns it: it gives the job its panel's
// services (which reach the panel's widgets through guarded pointers), and
// before the panel or the screen goes it asks the job to stop and waits for
// it (TerminarYEsperar). Every route reads the stop request between records.
#include <functional>
#include <memory>
#include <string>

#include "devices/uSalidaSubida.h"
#include "platform/TThread.h"
#include "platform/TkbmMemTable.h"

class TConexionBalanzaPG;

// The receive waits of the jobs' reply collectors, in one record so that
// tests can shrink them.
struct TTiemposSincro {
  int EsperaTCPMs = 1000;
  int EsperaSerialMs = 250;
};
extern TTiemposSincro TiemposSincro;

// The job panel as the worker sees it; each member runs on the main thread.
struct TPanelTrabajo {
  // The bar to position 0, step 1, maximum `maximo`.
  std::function<void(int maximo)> IniciarBarra;
  // The bar one step on (never beyond its maximum).
  std::function<void()> AvanzarBarra;
  // One more memo line.
  std::function<void(const std::string& linea)> AgregarLinea;
};

class TSincroBalanzasThread : public TThread, public TSalidaSubida {
 public:
  // Created suspended with a 4 MiB stack; the creator fills it and Start()s it.
  TSincroBalanzasThread();
  ~TSincroBalanzasThread() override;

  TkbmMemTable Productos;
  // The screen's connection set, shared by its jobs (the database route only).
  std::shared_ptr<TConexionBalanzaPG> BaseDatos;
  int Registros = 0;
  std::string Clave;  // the scale's index in ListaBalanzas
  int Modelo = 0;
  std::string Tipo;  // "1" TCP, anything else serial
  std::string Conexion;
  std::string Letra;
  bool EnviarConfiguracion = false;
  std::string Mensaje;
  TPanelTrabajo Panel;

  // The services of the routes, synchronised on the main thread.
  void IniciarProgreso();
  void AvanzarProgreso() override;
  void MostrarMensaje();
  void Reportar(const std::string& linea) {
    Mensaje = linea;
    MostrarMensaje();
  }

  // The routes (run by Execute; public so that their steps can be driven
  // directly).
  void ActualizarBalanzaKretzTCP(const std::string& host, const std::string& puerto, const std::string& letra,
                                 int numeroEquipo);
  void ActualizarBalanzaKretzSerial(const std::string& puerto);
  void ActualizarReportTVKretzTCP(const std::string& direccion);
  void ActualizarBalanzaSystelTCP(const std::string& direccion);
  void ActualizarBalanzaSystelSerial(const std::string& puerto);
  void ActualizarBalanzaSystelPostgres(const std::string& direccion);

  // TSalidaSubida: the job's form of the shared uploads.
  bool EsTrabajo() const override { return true; }
  void IniciarProgreso(int registros) override {
    Registros = registros;
    IniciarProgreso();
  }
  void Informar(const std::string&, const std::string& texto, int) override { Reportar(texto); }
  bool Preguntar(const std::string&) override { return true; }
  bool Detener() const override { return Terminated(); }
  // Receives of TiemposSincro's waits until one brings nothing (or 10 s or
  // 4 KiB have come).
  void EsperarRespuestaTCP(std::string& respuesta, TSocketBalanza& socket) override;
  void EsperarRespuestaSerial(std::string& respuesta, TPuertoSerie& puerto) override;

 protected:
  void Execute() override;

 private:
  // The Kretz routes' shared part, from the fixed records to the summary.
  void EnviarKretz(class TKretzComunicacion& enlace, const std::string& letra, int numeroEquipo);
  std::vector<TDataSet::Bookmark> TodasLasFilas();
};
