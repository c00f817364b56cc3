#pragma once
// The number keypad on a sale line, for a cashier without a keyboard: the
// line's quantity and price typed on the keypad's keys, and its comment
// reached from the keypad.
//
// What the keypad accepts goes to the line the way a typed value does: it
// is written into the row's quantity or price editor and an Enter key event
// is sent to that editor, so the row's own checks apply (a lower quantity
// asks for a supervisor, a price below zero is refused, the promotions run
// again). The comment button opens the line editor on its comment section.
#include <functional>

#include "sale/uEntradaDescuento.h"

class TRengVentasPanel;
class TfrmInputNumber;

enum class TResultadoTecladoRenglon { Cancelado, Aplicado, Comentario };

// Shows the keypad modally (tests answer it); empty: exec().
using TEjecutarTeclado = std::function<int(TfrmInputNumber&)>;

// The keypad on the line of `fila`: the quantity button shown while the
// row lets its quantity be edited, the price button while it lets its
// price be edited, the comment button for products (not for services or
// open-priced items); the discount modes hidden. `modo` (Cantidad or
// Precio) opens first, or the other when it is not offered. On accept the
// values that changed reach the row's editors; the keypad is left as the
// global discount expects it. Cancelado when nothing can be edited.
TResultadoTecladoRenglon TecladoRenglon(TfrmInputNumber& teclado, TRengVentasPanel& fila, TModoDescuento modo,
                                        const TEjecutarTeclado& ejecutar = {});
