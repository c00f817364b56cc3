// Yields a fixed 0, the definition behind uVenta.h's declaration.
int TotalVenta() { return 0; }
