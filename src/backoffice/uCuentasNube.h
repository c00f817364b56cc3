#pragma once
// The cloud reads of the customer accounts and gift cards: one
// authenticated GET through the API client (its connect and exchange limits
// and its retry rule), whose failure is logged and answers "" so that the
// caller keeps its local figures.
#include <nlohmann/json_fwd.hpp>
#include <string>

// Whether the station may ask the cloud: not offline, with a cloud session
// whose token is neither empty nor "login failed".
bool NubeDisponible();
// The body of GET <BaseApi><ruta>, or "" without asking when the cloud is
// not available, or "" when the request failed (logged).
std::string PedirNube(const std::string& ruta);
// An amount of a cloud answer: a JSON number or a text holding one (the
// cloud's decimal columns come as texts); anything else raises Exception
// with `que` in its message.
double ImporteNube(const nlohmann::ordered_json& valor, const std::string& que);
