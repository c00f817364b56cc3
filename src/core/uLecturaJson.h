#pragma once
// Members of a JSON object read with a default: the getters of rows and
// answers whose members may be missing, null or of another kind. They never
// raise.
#include <string>

#include <nlohmann/json.hpp>

// The member as text: a string as it is, any other value in its JSON form;
// the default when the object is not one or the member is missing or null.
std::string JSONObtenerTexto(const nlohmann::ordered_json& objeto, const std::string& miembro,
                             const std::string& porDefecto);
// The member as a number: a number, a flag (1 or 0) or a text holding a
// number written with "."; the default otherwise (callers use -1 for
// "absent").
double JSONObtenerReal(const nlohmann::ordered_json& objeto, const std::string& miembro, double porDefecto);
