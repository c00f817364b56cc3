#pragma once
// How the system panel opens things outside the program: web addresses in
// the default browser (QDesktopServices) and the system tools by path. The
// tool paths are blank on this platform, so those entries stay hidden; a
// platform that has them supplies the paths. Tests put a spy in its place.
#include <string>

class TLanzador {
 public:
  virtual ~TLanzador() = default;
  virtual void AbrirDireccion(const std::string& url);
  // Starts the program or panel at `ruta`, without waiting for it. Raises
  // Exception when it cannot be started.
  virtual void EjecutarApp(const std::string& ruta);
};

// The program's launcher (the desktop's), unless a test has set another.
TLanzador& LanzadorSistema();
void EstablecerLanzadorSistema(TLanzador* lanzador);  // nullptr: the desktop's

// The paths of the five system tools on this platform (all blank on Linux).
struct TRutasHerramientas {
  std::string Impresoras;
  std::string AsistenteHP;
  std::string Explorador;
  std::string Terminal;
  std::string AdministradorDeRedes;
};
TRutasHerramientas RutasHerramientasSistema();
