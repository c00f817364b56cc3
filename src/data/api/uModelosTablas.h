#pragma once
// The two stamps each synchronised table keeps in the local table Modelos:
// when its data (UltimaModificacionDML) and its structure
// (UltimaModificacionDDL) last changed on the server.
//
// Both write through EjecutarQuery (under the write lock, with the locked
// database retry); table name and stamp are bound values.
#include <string>

// Sets the table's data stamp. When Modelos has no row for the table, the
// row is fetched from the cloud (ObtenerDatosTablaDesdeApiJsonTools on
// "Modelos" with {"idtabla": "<table>"}) and stored as it comes; the given
// stamp is then not written. An empty cloud answer fails with "Error al
// cargar datos remotos para estado de sincronizacion". A locked database
// repeats the whole step; any failure raises "Error al Actaulizar Modelo DML
// desde FS: " + message. True on success.
bool ActualizarModeloDML(const std::string& tabla, const std::string& stamp);

// Sets the table's structure stamp. Without a local table Modelos: True and
// nothing done. A failed statement raises EjecutarQuery's error text.
bool ActualizarModeloDDL(const std::string& tabla, const std::string& stamp);
