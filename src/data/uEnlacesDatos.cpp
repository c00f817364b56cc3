/*
 * Gives the data layer's shared hooks their storage.
 */
#include "data/uEnlacesDatos.h"

#include <nlohmann/json.hpp>

// Every std::function starts empty.
TEnlacesDatos EnlacesDatos;
