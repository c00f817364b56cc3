#pragma once
// The read-only list grid of the screens: whole rows, one selected at a
// time, no editing, no row numbers.
class QTableView;
class QWidget;

QTableView* CrearGrillaFilas(QWidget* padre, const char* nombre);
