/*
 * Lets includers call the int function that uVenta.cpp defines.
 */
#pragma once
int TotalVenta();
