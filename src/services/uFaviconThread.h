#pragma once
// The icon of a web application's site for its button on the main window.
//
// The icon is asked of the favicon web service (LocalPOS.URLServicioFavicon,
// a setting) for the site's bare domain and kept in the image cache under a
// name made from the request address, so a second button of the same site
// finds it there without any request. The service's address (a setting) and
// the user-agent text are read under their locks, as a reload may replace
// them while the icon is fetched. The button itself is reached only
// through `Boton`, a call queued to the main thread with the cached file's
// path: the screen loads the picture, scales it to 24 x 24 and shows it.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/TThread.h"

// The text up to the first "/" after the scheme when it holds "https://" or
// "http://", then without its first "www." (any case).
std::string ObtenerDominio(const std::string& texto);

// Fetches the icon of one web application. Created suspended with a 4 MiB
// stack, freeing itself; the creator sets URL and Boton and starts it.
class TFaviconThread : public TThread {
 public:
  static constexpr uint32_t kTamanoPila = 4194304;

  TFaviconThread();
  ~TFaviconThread() override;

  // Shows the icon file on the button; run on the main thread. Its errors
  // are logged and leave the button as it was. Unset: nothing is shown.
  std::function<void(const std::string& archivoIcono)> Boton;
  // The web application's address.
  std::string URL;
  // The cached icon's path, worked out by the run (read once it has ended).
  std::string ArchivoIcono;

 protected:
  void Execute() override;

 private:
  // Queues Boton with ArchivoIcono to the main thread.
  void AsignarIcono();
};
