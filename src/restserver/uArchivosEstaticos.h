#pragma once
// The web apps of the document root, as the router's static-file step: the
// path rewrites ("/" -> "/index.html", the app folders, the price checker's
// switch, the guests' ordering page under "/order/<domain>/<depot>/"), the
// served types, the 404 page, and the two fill-ins on the way out (the app
// scripts talk back to the address the client reached; the ordering page
// carries the company's name).
//
// A path is percent-decoded once, then resolved (symbolic links included);
// a path with a ".." segment or one that resolves outside the document root
// gets the 404 page, whatever its type. While the price checker is
// switched off, every path that resolves to its page "/vp/index.html" ends
// with status 200 and an empty body.
#include <string>

class TTCPHttpThrd;

// The URI after the rewrite table and the ordering-page rules; "" when the
// request ends here with status 200 and an empty body ("/order/" alone, the
// price checker while it is switched off).
std::string ReescribirURIEstatica(const std::string& uri);

// The rewrite of "app.js", "appventas.js" and "order.js" for a client that
// reached this computer at `direccionLocal`.
std::string ReescribirScript(const std::string& texto, const std::string& direccionLocal);
// The fill-in of the ordering page (the company's name with its markup
// characters escaped).
std::string CompletarPaginaPedido(const std::string& texto);

// The router's static step: writes the file (or the 404 page) into the
// thread's answer; true when it answered.
bool ServirArchivoEstatico(TTCPHttpThrd& hilo, const std::string& uri);
