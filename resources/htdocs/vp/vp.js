// The price checker: a scanned or typed code, matched against the barcodes
// and the product code.
"use strict";

document.getElementById("consulta").addEventListener("submit", async (ev) => {
  ev.preventDefault();
  const codigo = document.getElementById("codigo").value.trim();
  const $ = (id) => document.getElementById(id);
  $("nombre").textContent = "";
  $("precio").textContent = "";
  $("estado").textContent = "";
  if (!codigo) return;
  try {
    const q = encodeURIComponent(codigo);
    const r = await fetch(`${location.origin}/api/precioproductos?sean=${q}&sean2=${q}&scodproducto=${q}`);
    const filas = await r.json();
    if (!filas.length) { $("estado").textContent = "Producto no encontrado"; return; }
    $("nombre").textContent = filas[0].snombre;
    $("precio").textContent = "$ " + parseFloat(filas[0].rpreciou).toFixed(2);
  } catch (e) {
    $("estado").textContent = "No se pudo consultar el precio";
  }
  document.getElementById("codigo").select();
});
