#pragma once
// The table state that waiter and web apps draw: GET "mesas-websocket"
// (every order of tables 1 to the company's table count, with their
// not-deleted lines, built by SQLite's JSON functions, and each line's
// add-ons, read once per order) and GET "/api/mesa-websocket/N" (the first
// order of table N with all its lines). Both read inside one read
// transaction of the connection thread's own database connection, so one
// answer never mixes the state before and after an order write; every value
// is bound. Nothing is written and the orders lock is not taken.
//
// Errors answer {"error": <message>}; a table number of 0 or less (or not
// a number) {"error": "ID de mesa inválido"}.
#include <string>

class TTCPHttpThrd;

std::string handleMesasWebSocket(TTCPHttpThrd& hilo);
std::string EndpointMesaIndividualWebSocket(TTCPHttpThrd& hilo, int mesa);
