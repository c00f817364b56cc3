// Returns 0 at once, without opening a window or dialog.
int MostrarVenta() { return 0; }
