#pragma once
// Every handler of the local server's read API and its web apps registered
// in the route table: the static files of the document root, the image
// proxy, the generic table routes, the company, catalogue and settings
// routes and the catalogue, login and file endpoints. Called once at start-up
// before the main window starts the server.
void RegistrarRutasLecturaHTTP();
