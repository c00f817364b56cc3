#pragma once
// "/IPKestrova", the LAN order server's address, is written by the presence
// search's thread (TZeroConfig) under the settings lock while the screens
// read it: every reader outside that thread takes a copy under the same lock.
#include <string>

std::string IPKestrovaActual();
